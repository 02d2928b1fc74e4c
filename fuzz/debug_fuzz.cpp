// Arbitrary text through the logging calls that take caller text: it must be printed,
// never interpreted as a format, and never overflow the conversion buffers.
#include "foundation/Debug.h"
#include "foundation/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Debug* log = new Debug("Fuzz");
    std::string text(reinterpret_cast<const char*>(data), size);
    Debug::DebugCatch(text);
    log->DebugOut(text, text);
    log->DebugVar2(DEBUG_INFO, "%s", text.c_str());
    log->C2U(text.c_str());
    log->W2C(text.c_str());
    strlower(text.data());
    return 0;
}
