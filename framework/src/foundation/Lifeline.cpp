#include "foundation/Lifeline.h"

Lifeline::~Lifeline() {
    if (_mark == nullptr) return;
    _mark->alive = false;
    if (_mark->watches == 0) delete _mark;
}

Lifeline::Watch& Lifeline::Watch::operator=(const Watch& other) {
    if (other._mark != _mark) {
        ++other._mark->watches;
        Release();
        _mark = other._mark;
    }
    return *this;
}
