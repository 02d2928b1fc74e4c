#include "foundation/Lifeline.h"

Lifeline::Watch Lifeline::Watched() const {
    if (_token == nullptr) _token = std::make_shared<char>(0);
    return Watch(_token);
}
