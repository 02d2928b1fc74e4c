#pragma once

#include <string>

class CastMember;

// Told when a timed behaviour, a screen fade, an animation script or a sound
// ends. Sounds keep a plain pointer to their listener on a mixer channel until
// the end is delivered, so the destructor detaches the listener from every
// channel: a listener that dies while its sound plays is never called back.
//
// Cue has two forms; a class overriding one should add `using CueListener::Cue;`
// so the other stays visible.
//
// A cue arrives while the member is still in the middle of its frame: a listener that
// wants the member gone removes it through its cast (Cast::SafeDelete), which deletes it
// at the end of the frame, and never deletes it directly.
class CueListener {
public:
    CueListener() {}
    virtual ~CueListener();

    // A behaviour of member ended (member is null for the screen fade).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // The named sound ended (member null, kind 11).
    virtual void Cue(CastMember* /*member*/, int /*kind*/, std::string /*name*/) {}
    // An animation script reached one of its cue points.
    virtual void CuePoint(CastMember* /*member*/, int /*kind*/, int /*value*/) {}
    // A sound played with an end state has ended: change to that state after delay.
    virtual void ChangeStateSound(int /*state*/, int /*delay*/) {}
};
