#pragma once

#include "foundation/Debug.h"

// An object in a parent chain. A message goes first to the object that sends it, then
// up the chain until one object accepts it. Joining and leaving a parent are messages
// themselves, so a parent hears of every child that comes or goes.
class MessageHandler : public Debug {
public:
    static constexpr unsigned int MSGID_AddChild = 0;
    static constexpr unsigned int MSGID_RemoveChild = 1;

    MessageHandler();
    explicit MessageHandler(MessageHandler* parent);
    ~MessageHandler() override;
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    virtual void SetParent(MessageHandler* parent);
    virtual MessageHandler* GetParent();
    virtual bool HasParent();
    virtual bool SendMessage(unsigned int id, void* a, void* b, void* c, void* d);
    virtual bool OnMessage(unsigned int id, void* a, void* b, void* c, void* d);
    virtual void OnAddChild(MessageHandler* child);
    virtual void OnRemoveChild(MessageHandler* child);

    // A message id no other caller has been given.
    static unsigned int GetNextMSGID();

private:
    MessageHandler* _parent;
};

