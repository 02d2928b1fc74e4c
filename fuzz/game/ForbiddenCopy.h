#pragma once

#include "game/CallContext.h"

#include <cstddef>
#include <string>

namespace gamefuzz {

// A forbidden deletion, played in a copy of the process: it must stop at the library's
// assertion, or run clean; anything else is a finding, reported here.
void ForbiddenInCopy(const std::string& row, size_t slot, const Ctx& c);

}  // namespace gamefuzz
