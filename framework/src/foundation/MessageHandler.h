#pragma once

#include "foundation/Debug.h"
#include "foundation/Lifeline.h"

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

    // A watch that reports the object gone once it is deleted, for the calls the library
    // makes into a game's overrides (a message handler, the application's loop, a
    // thread's start): a game may end the object from inside one. Made and read on the
    // main thread only, as every watch.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }

private:
    MessageHandler* _parent;
    Lifeline _lifeline;
};

