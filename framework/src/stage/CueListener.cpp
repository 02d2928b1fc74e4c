#include "stage/CueListener.h"

#include "media/Channel.h"
#include "stage/CueListenerSlot.h"

CueListener::~CueListener() {
    // Channels hold plain pointers to their listeners until the end of the
    // sound is delivered; forget this one everywhere so no cue reaches a dead
    // object.
    Channel::DetachCueListener(this);
    // Screens, transitions and sprites hold their listeners in slots: empty them.
    for (CueListenerSlot* slot : _slots) slot->_listener = nullptr;
    _slots.clear();
}
