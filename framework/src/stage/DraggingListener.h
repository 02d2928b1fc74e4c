#pragma once

#include "foundation/Listener.h"

class CastMember;

// Told about one member's drag.
class DraggingListener : public Listener {
public:
    DraggingListener() {}
    virtual ~DraggingListener() {}

    virtual void StartDragging(CastMember* /*member*/) {}
    // refused: no receiver accepted the drop or the click.
    virtual void EndDragging(CastMember* /*member*/, bool /*refused*/) {}
    // The dragged member moved.
    virtual void OnDrag(CastMember* /*member*/) {}
};
