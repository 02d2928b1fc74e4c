#pragma once

#include "foundation/Listener.h"

class CastMember;

// Told when a member has left its cast, at the end of the frame.
class RemoveListener : public Listener {
public:
    RemoveListener() {}
    virtual ~RemoveListener() {}

    // willDelete: the member is deleted right after this call.
    virtual void Remove(CastMember* /*member*/, bool /*willDelete*/) {}
};
