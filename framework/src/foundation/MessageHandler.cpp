#include "foundation/MessageHandler.h"

#include "foundation/CallOut.h"

#include <atomic>

namespace {

// Ids 0 and 1 are the attach and detach messages.
std::atomic<unsigned int> _nextMSGID{2};

}  // namespace

MessageHandler::MessageHandler()
    : _parent(nullptr) {
}

MessageHandler::MessageHandler(MessageHandler* parent)
    : _parent(nullptr) {
    SetParent(parent);
}

MessageHandler::~MessageHandler() {
    SetParent(nullptr);
}

void MessageHandler::SetParent(MessageHandler* parent) {
    // The messages pass this handler first, whose own OnMessage may delete it: it then
    // takes no new parent.
    if (_parent != nullptr &&
        !CallOut([&] { SendMessage(MSGID_RemoveChild, _parent, this, nullptr, nullptr); }, this))
        return;
    _parent = parent;
    if (parent != nullptr) CallOutLast([&] { SendMessage(MSGID_AddChild, parent, this, nullptr, nullptr); });
}

MessageHandler* MessageHandler::GetParent() {
    return _parent;
}

bool MessageHandler::HasParent() {
    return _parent != nullptr;
}

bool MessageHandler::SendMessage(unsigned int id, void* a, void* b, void* c, void* d) {
    // A handler may delete its object: the message counts as taken then, and the chain
    // above it is left alone.
    bool taken = false;
    if (!CallOut([&] { taken = OnMessage(id, a, b, c, d); }, this) || taken)
        return true;
    if (_parent != nullptr)
        return _parent->SendMessage(id, a, b, c, d);
    return false;
}

bool MessageHandler::OnMessage(unsigned int id, void* a, void* b, void*, void*) {
    if (id == MSGID_AddChild && a == this) {
        CallOutStep([&] { OnAddChild(static_cast<MessageHandler*>(b)); },
                    {"OnAddChild deleted the handler told of its child", "delete it once SendMessage has returned"}, this);
        return true;
    }
    if (id == MSGID_RemoveChild && a == this) {
        CallOutStep([&] { OnRemoveChild(static_cast<MessageHandler*>(b)); },
                    {"OnRemoveChild deleted the handler told of its child", "delete it once SendMessage has returned"},
                    this);
        return true;
    }
    return false;
}

void MessageHandler::OnAddChild(MessageHandler*) {
}

void MessageHandler::OnRemoveChild(MessageHandler*) {
}

unsigned int MessageHandler::GetNextMSGID() {
    return _nextMSGID.fetch_add(1);
}
