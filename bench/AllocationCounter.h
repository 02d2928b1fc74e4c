// Every benchmark binary counts its heap allocations, so a benchmark can report how many
// a call makes (the counter replaces the global operator new of the binary).
#pragma once

#include <cstddef>

// Allocations made so far by the whole binary.
size_t AllocationCount();
