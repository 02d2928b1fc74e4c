#pragma once

#include "foundation/Listener.h"

class CastMember;

// A target for drops and clicks registered with a cast. By default it
// contains no point and accepts nothing, so registering one changes no drop.
class Receiver : public Listener {
public:
    Receiver() {}
    virtual ~Receiver() {}

    // Whether the point lies in the target.
    virtual bool ReceiverContains(int /*x*/, int /*y*/) { return false; }
    // Whether the target takes the member, dropped (dragged true) or clicked.
    virtual bool ReceiverAccepts(CastMember* /*member*/, bool /*dragged*/) { return false; }
    // A member that has this receiver set finished a move.
    virtual void ReceiverMoveEnded(CastMember* /*member*/) {}
};
