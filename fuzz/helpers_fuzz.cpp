// Arbitrary text through the string helpers and the cipher: no crash, no endless loop,
// and the cipher's round trip holds for every text.
#include "foundation/PC1.h"
#include "foundation/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first bytes pick a delimiter; the rest is the text.
    const size_t split = size > 0 ? data[0] % 4 : 0;
    const std::string delimiter = text.substr(size > 0 ? 1 : 0, split);
    const std::string body = text.substr(size > split + 1 ? split + 1 : size);

    std::vector<std::string> pieces;
    const int count = StringUtils::SplitString(body, delimiter, pieces, size % 2 == 0);
    if (count != static_cast<int>(pieces.size())) std::abort();
    std::vector<std::string> tokens;
    StringUtils::Tokenize(body, tokens, delimiter, size % 3 == 0);
    for (const std::string& t : tokens)
        if (t.empty()) std::abort();

    std::string lower = body;
    StringUtils::ToLower(lower);
    StringUtils::ToUpper(lower);
    StringUtils::Trim(body);
    StringUtils::URLEncode(body);

    if (PC1::Decrypt(PC1::Encrypt(text)) != text) std::abort();
    PC1::Decrypt(text);
    return 0;
}
