#include "stage/CueListener.h"

// Whoever holds a listener holds it watched (a WatchedPtr): it reads null once the
// listener is deleted, so there is nothing to undo here.
CueListener::~CueListener() = default;
