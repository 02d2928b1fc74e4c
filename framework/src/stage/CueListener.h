#pragma once

#include "foundation/Listener.h"

#include <string>
#include <vector>

class CastMember;
class CueListenerSlot;

// Told when a timed behaviour, a screen fade, an animation script or a sound
// ends. Sounds keep a plain pointer to their listener on a mixer channel until
// the end is delivered, and screens, transitions and sprites keep theirs in
// slots (CueListenerSlot), so the destructor detaches the listener from every
// channel and empties every slot that holds it: a listener that dies before its
// cue comes is never called back.
//
// Cue has two forms; a class overriding one should add `using CueListener::Cue;`
// so the other stays visible.
//
// A cue arrives while the member is still in the middle of its frame. A listener may
// delete the member, its cast or its screen right there (the frame's work on them stops
// at that point); removing the member through its cast (Cast::SafeDelete) instead keeps
// the end-of-frame order: RemovedFromCast, the remove listener, then the deletion.
class CueListener : public Listener {
public:
    CueListener() {}
    // A copy listens to nothing yet: the slots hold the original.
    CueListener(const CueListener&) : Listener() {}
    CueListener& operator=(const CueListener&) { return *this; }
    virtual ~CueListener();

    // A behaviour of member ended (member is null for the screen fade).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // The named sound ended (member null, kind 11).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, std::string /*name*/) {}
    // An animation script reached one of its cue points.
    virtual void CuePoint(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // A sound played with an end state has ended: change to that state after delay.
    virtual void ChangeStateSound(int /*state*/, int /*delay*/) {}

private:
    friend class CueListenerSlot;
    std::vector<CueListenerSlot*> _slots;  // the slots holding this listener
};
