// A game's identity as saved-game headers carry it: the usual 128-bit id in its four
// fields, read from its braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstdint>

struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Reads the text's eleven hexadecimal groups into guid and returns true; when any is
// missing (no braces, a short group, null text) every byte of guid is zero and the
// result is false.
bool ConvertStringToGUID(const char* text, _GUID* guid);
