/*
 * Parses a braced id text into the four-field record, clearing the record first so that a failed
 * parse leaves zeros.
 */
#include "app/GUID.h"

#include <cstdio>
#include <cstring>

bool ConvertStringToGUID(const char* text, _GUID* guid) {
    if (guid == nullptr) return false;
    std::memset(guid, 0, sizeof(*guid));
    if (text == nullptr) return false;
    // %X stores a whole unsigned int, so the narrower fields are filled from these temporaries.
    unsigned int d1 = 0, d2 = 0, d3 = 0, d4[8] = {};
    int read = std::sscanf(text, "{%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X}", &d1, &d2, &d3, &d4[0], &d4[1], &d4[2],
                           &d4[3], &d4[4], &d4[5], &d4[6], &d4[7]);
    if (read != 11) return false;
    guid->Data1 = d1;
    guid->Data2 = static_cast<uint16_t>(d2);
    guid->Data3 = static_cast<uint16_t>(d3);
    for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<uint8_t>(d4[i]);
    return true;
}
