#include "foundation/Lifeline.h"

Lifeline::~Lifeline() {
    if (_mark == nullptr) return;
    _mark->alive = false;
    if (_mark->watches == 0) delete _mark;
}

Lifeline::Watch& Lifeline::Watch::operator=(const Watch& other) {
    if (other._mark != _mark) {
        Mark* mark = other._mark;
        if (mark != nullptr) ++mark->watches;
        Release();
        _mark = mark;
    }
    return *this;
}

Lifeline::Watch& Lifeline::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        Release();
        _mark = other._mark;
        other._mark = nullptr;
    }
    return *this;
}
