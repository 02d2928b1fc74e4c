// Shared by the fuzz targets that run a screen: a settable clock, file writing, and the
// warm-up of the log's name table.
#pragma once

#include "foundation/Debug.h"
#include "foundation/GameTime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace stagefuzz {

class FakeClock : public GameTime {
public:
    uint32_t Time() override { return now; }
    uint32_t now = 0;
};

inline void Put(const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string Slurp(const char* path) {
    FILE* in = std::fopen(path, "rb");
    if (in == nullptr) std::abort();
    std::string bytes;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
    std::fclose(in);
    return bytes;
}

// Every named object takes the next slot of the log's name table, which keeps the name's
// storage after the object goes (the table is bounded and its slots are reused once it has
// gone round). Until every slot has been used once, each input therefore ends with more
// allocations than it freed, and the fuzzer takes that for a possible leak and scans the
// whole heap after every input. Going round the table once with long names first keeps
// the inputs fast; real leaks are still found. A build with no leak checker (the plain
// fuzz build, the thread sanitizer's) scans nothing: there the round would only cost a
// start-up of a tenth of a second more and 15 MB more heap for every forked copy to map.
inline void WarmUpNameTable() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    const std::string name(120, 'n');
    for (int i = 0; i < 101000; ++i) Debug named(name);
#endif
#endif
}

}  // namespace stagefuzz
