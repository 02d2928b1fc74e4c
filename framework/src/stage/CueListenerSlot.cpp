/*
 * Links slot and listener both ways: the listener lists each slot that holds it.
 */
#include "stage/CueListenerSlot.h"

#include "stage/CueListener.h"

#include <algorithm>

void CueListenerSlot::Set(CueListener* listener) {
    if (listener == _listener) return;
    if (_listener != nullptr) {
        std::vector<CueListenerSlot*>& held = _listener->_slots;
        // Relies on this slot being listed: erasing end() would be undefined.
        held.erase(std::find(held.begin(), held.end(), this));
    }
    _listener = listener;
    if (listener != nullptr) listener->_slots.push_back(this);
}
