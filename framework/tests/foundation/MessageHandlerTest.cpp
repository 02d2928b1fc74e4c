#include "foundation/MessageHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every hook call into a shared journal.
class Node : public MessageHandler {
public:
    Node(const std::string& name, std::vector<std::string>& journal, unsigned int accepts = ~0u)
        : _label(name), _journal(journal), _accepts(accepts) {}
    explicit Node(const std::string& name, std::vector<std::string>& journal, MessageHandler* parent)
        : MessageHandler(parent), _label(name), _journal(journal), _accepts(~0u) {}

    bool OnMessage(unsigned int id, void* a, void* b, void* c, void* d) override {
        _journal.push_back(_label + " sees " + std::to_string(id));
        if (id == _accepts) return true;
        return MessageHandler::OnMessage(id, a, b, c, d);
    }
    // The child may be half built or half destroyed here: only its address is kept.
    void OnAddChild(MessageHandler* child) override {
        _journal.push_back(_label + " add");
        lastAdded = child;
    }
    void OnRemoveChild(MessageHandler* child) override {
        _journal.push_back(_label + " remove");
        lastRemoved = child;
    }

    MessageHandler* lastAdded = nullptr;
    MessageHandler* lastRemoved = nullptr;

private:
    std::string _label;
    std::vector<std::string>& _journal;
    unsigned int _accepts;
};

using Journal = std::vector<std::string>;

TEST(MessageHandler, ParentsHearOfChildrenComingAndGoing) {
    Journal j;
    Node p("p", j), q("q", j);
    {
        Node child("c", j);
        EXPECT_FALSE(child.HasParent());
        child.SetParent(&p);
        EXPECT_EQ(child.GetParent(), &p);
        EXPECT_TRUE(child.HasParent());
        // The child sees its own attach message first and passes it on.
        EXPECT_EQ(j, (Journal{"c sees 0", "p sees 0", "p add"}));
        EXPECT_EQ(p.lastAdded, &child);

        j.clear();
        child.SetParent(&q);
        EXPECT_EQ(j, (Journal{"c sees 1", "p sees 1", "p remove", "c sees 0", "q sees 0", "q add"}));
        EXPECT_EQ(p.lastRemoved, &child);
        EXPECT_EQ(q.lastAdded, &child);
        j.clear();
        q.lastRemoved = nullptr;
    }
    EXPECT_NE(q.lastRemoved, nullptr);
    // The destructor detaches; by then the child is only a MessageHandler.
    EXPECT_EQ(j, (Journal{"q sees 1", "q remove"}));
}

TEST(MessageHandler, ConstructorWithParentAttaches) {
    Journal j;
    Node p("p", j);
    Node child("c", j, &p);
    EXPECT_EQ(child.GetParent(), &p);
    // Constructed through the base, the child's own OnMessage is not yet in place.
    EXPECT_EQ(j, (Journal{"p sees 0", "p add"}));
    EXPECT_EQ(p.lastAdded, &child);
}

TEST(MessageHandler, MessagesTravelUpUntilAccepted) {
    const unsigned int custom = MessageHandler::GetNextMSGID();
    Journal j;
    Node root("root", j, custom), mid("mid", j), leaf("leaf", j);
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    j.clear();

    EXPECT_TRUE(leaf.SendMessage(custom, nullptr, nullptr, nullptr, nullptr));
    const std::string id = std::to_string(custom);
    EXPECT_EQ(j, (Journal{"leaf sees " + id, "mid sees " + id, "root sees " + id}));

    j.clear();
    EXPECT_FALSE(leaf.SendMessage(custom + 100, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(j.size(), 3u);

    // An attach message naming another object as parent is accepted by nobody.
    MessageHandler lone;
    EXPECT_FALSE(lone.SendMessage(MessageHandler::MSGID_AddChild, &root, &leaf, nullptr, nullptr));
}

// A handler that ends its own object on a message, without taking it.
class SelfDeleting : public MessageHandler {
public:
    SelfDeleting(unsigned int id, MessageHandler* parent) : MessageHandler(parent), _id(id) {}
    bool OnMessage(unsigned int id, void* a, void* b, void* c, void* d) override {
        if (id == _id) {
            delete this;
            return false;
        }
        return MessageHandler::OnMessage(id, a, b, c, d);
    }

private:
    unsigned int _id;
};

TEST(MessageHandler, AHandlerDeletedByItsMessageEndsTheMessageThere) {
    const unsigned int custom = MessageHandler::GetNextMSGID();
    Journal j;
    Node root("root", j);
    auto* leaf = new SelfDeleting(custom, &root);
    j.clear();
    // The chain above is read from the deleted object no more: the message counts as taken.
    EXPECT_TRUE(leaf->SendMessage(custom, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(j, (Journal{"root sees 1", "root remove"}));
}

// Moving to another parent: the leave message passes the handler first, whose own
// OnMessage ends it there. The gone handler joins nothing: the new parent hears of no
// child, and nothing of the gone one is written.
TEST(MessageHandler, AHandlerDeletedByItsLeaveMessageTakesNoNewParent) {
    Journal j;
    Node root("root", j);
    Node other("other", j);
    auto* leaf = new SelfDeleting(MessageHandler::MSGID_RemoveChild, &root);
    j.clear();
    leaf->SetParent(&other);
    // Its destructor left the old parent; the new one never had it.
    EXPECT_EQ(j, (Journal{"root sees 1", "root remove"}));
    EXPECT_EQ(other.lastAdded, nullptr);
}

TEST(MessageHandler, FreshIdsStartAtTwo) {
    EXPECT_EQ(MessageHandler::MSGID_AddChild, 0u);
    EXPECT_EQ(MessageHandler::MSGID_RemoveChild, 1u);
    EXPECT_EQ(MessageHandler::GetNextMSGID(), 2u);
    EXPECT_EQ(MessageHandler::GetNextMSGID(), 3u);
}

}  // namespace
