#include "stage/CueListener.h"

#include "media/Channel.h"

CueListener::~CueListener() {
    // Channels hold plain pointers to their listeners until the end of the
    // sound is delivered; forget this one everywhere so no cue reaches a dead
    // object.
    Channel::DetachCueListener(this);
}
