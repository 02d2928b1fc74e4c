#pragma once

#include "foundation/Listener.h"

#include <string>

class CastMember;

// Told when a timed behaviour, a screen fade, an animation script or a sound
// ends. Mixer channels, screens, transitions and sprites keep their listener
// watched (WatchedPtr, through the Listener base's life mark): a listener that
// is deleted before its cue comes reads as none there, and is never called back.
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
    // A copy listens to nothing yet: whoever holds the original does not hold the copy.
    CueListener(const CueListener&) : Listener() {}
    CueListener& operator=(const CueListener&) { return *this; }
    virtual ~CueListener();

    // A behaviour of member ended (member is null for the screen fade).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // The named sound ended (member null, kind 11).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, std::string /*name*/) {}
    // An animation script reached one of its cue points.
    virtual void CuePoint(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // A sound played with an end state (0 or more) has ended, or did not play: the
    // listener is asked to change to that state after delay. The library's own listeners
    // (the shell's AppScript, sprites, dialogs) leave this empty: a game script that plays
    // sounds with an end state overrides it, typically with ChangeState(state, delay).
    virtual void ChangeStateSound(int /*state*/, int /*delay*/) {}
};
