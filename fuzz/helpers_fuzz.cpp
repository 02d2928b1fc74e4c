// Arbitrary text through the string helpers and the cipher: no crash, no endless loop,
// and the cipher's round trip holds for every text.
#include "foundation/PC1.h"
#include "foundation/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Tokenizing written the plain way, with the string's own searches.
std::vector<std::string> TokenizeBySearch(const std::string& s, const std::string& delimiters, bool keep) {
    std::vector<std::string> tokens;
    std::string::size_type pos = s.find_first_not_of(delimiters);
    std::string::size_type end = s.find_first_of(delimiters, pos);
    while (pos != std::string::npos || end != std::string::npos) {
        tokens.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = s.find_first_not_of(delimiters, end);
        if (keep && pos != std::string::npos) tokens.push_back(s.substr(end, pos - end));
        end = s.find_first_of(delimiters, pos);
    }
    return tokens;
}

}  // namespace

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
    if (tokens != TokenizeBySearch(body, delimiter, size % 3 == 0)) std::abort();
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
