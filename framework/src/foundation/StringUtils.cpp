#include "foundation/StringUtils.h"

#include "foundation/Dimension.h"
#include "media/Font.h"
#include "shell/ConfigFileMenu.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// Characters that always need percent-encoding in a query.
const char csUnsafeString[] = "\"<>%\\^[]`+$,@:;/!#?=&";
const char hexVals[] = "0123456789ABCDEF";

}  // namespace

bool isUnsafe(char c) {
    const signed char sc = static_cast<signed char>(c);
    if (sc <= 32 || sc > 122)
        return true;
    return std::strchr(csUnsafeString, c) != nullptr;
}

std::string convert(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    std::string out("%");
    out += hexVals[u >> 4];
    out += hexVals[u & 0x0F];
    return out;
}

std::string StringUtils::Trim(const std::string& s) {
    if (s.empty())
        return s;
    const std::string::size_type first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

void StringUtils::ToLower(std::string& s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void StringUtils::ToUpper(std::string& s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string StringUtils::FormatNum(int n) {
    // The magnitude is taken in 64 bits so that the most negative int keeps its digits.
    int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
    if (magnitude == 0) return "0";

    const std::string separator = ConfigFileMenu::GetNumSeparator();
    // Groups are written back to front: at most 10 digits, 3 separators and a sign.
    std::string result(10 + 3 * separator.size() + 1, '\0');
    size_t pos = result.size();
    for (;;) {
        int group = static_cast<int>(magnitude % 1000);
        magnitude /= 1000;
        // Inner groups keep their leading zeros ("%03d"), the leading group does not.
        int digits = 0;
        do {
            result[--pos] = static_cast<char>('0' + group % 10);
            group /= 10;
            ++digits;
        } while (group != 0 || (magnitude != 0 && digits < 3));
        if (magnitude == 0) break;
        pos -= separator.size();
        separator.copy(&result[pos], separator.size());
    }
    if (n < 0) result[--pos] = '-';
    return result.substr(pos);
}

void StringUtils::Tokenize(const std::string& s, std::vector<std::string>& tokens,
                           const std::string& delimiters, bool keepDelimiters) {
    // A table of the delimiter bytes: one lookup per character where a search of the
    // delimiter set per character would cost a call each.
    bool isDelimiter[256] = {};
    for (char c : delimiters) isDelimiter[static_cast<unsigned char>(c)] = true;
    const size_t size = s.size();
    auto delimiterAt = [&](size_t i) { return isDelimiter[static_cast<unsigned char>(s[i])]; };

    // pos: the first character not in the set; end: the first one in the set after it.
    size_t pos = 0;
    while (pos < size && delimiterAt(pos)) ++pos;
    while (pos < size) {
        size_t end = pos;
        while (end < size && !delimiterAt(end)) ++end;
        tokens.push_back(s.substr(pos, end - pos));
        pos = end;
        while (pos < size && delimiterAt(pos)) ++pos;
        // Trailing delimiters never become a token.
        if (keepDelimiters && pos < size) tokens.push_back(s.substr(end, pos - end));
    }
}

int StringUtils::SplitString(const std::string& s, const std::string& delimiter,
                             std::vector<std::string>& pieces, bool keepDelimiter) {
    const std::string::size_type npos = std::string::npos;
    // An empty delimiter occurs nowhere: searching for it would never advance.
    std::string::size_type at = delimiter.empty() ? npos : s.find(delimiter);
    if (at == npos) {
        if (s.empty())
            return 0;
        pieces.push_back(s);
        return 1;
    }

    const std::string::size_type dlen = delimiter.size();
    pieces.push_back(s.substr(0, at));
    int count = 1;
    while (at != npos) {
        const std::string::size_type next = s.find(delimiter, at + dlen);
        const std::string::size_type start = keepDelimiter ? at : at + dlen;
        pieces.push_back(next == npos ? s.substr(start) : s.substr(start, next - start));
        ++count;
        at = next;
    }
    return count;
}

void StringUtils::WordWrap(const std::string& text, std::vector<std::string>& lines, int width,
                           Font* font) {
    std::vector<std::string> tokens;
    tokens.reserve(text.size() / 3 + 1);
    Tokenize(text, tokens, " -", true);

    // Each token is measured on its own and the widths are summed. Single blanks and
    // hyphens make up half the tokens; they are measured once per call.
    int blankWidth = -1, hyphenWidth = -1;
    auto measure = [font](const std::string& token) { return font != nullptr ? font->TextDim(token).w : 0; };

    std::string line;
    int used = 0;
    for (const std::string& token : tokens) {
        const bool single = token.size() == 1;
        int w;
        if (single && token[0] == ' ') {
            if (blankWidth < 0) blankWidth = measure(token);
            w = blankWidth;
        } else if (single && token[0] == '-') {
            if (hyphenWidth < 0) hyphenWidth = measure(token);
            w = hyphenWidth;
        } else {
            w = measure(token);
        }
        used += w;
        if (used < width) {
            line += token;
            continue;
        }
        lines.push_back(line);
        if (single && (token[0] == ' ' || token[0] == '-')) {
            // A blank or hyphen at the break is dropped.
            line.clear();
            used = 0;
        } else {
            line = token;
            used = w;
        }
    }
    if (used > 0)
        lines.push_back(line);
}

std::string StringUtils::URLEncode(const std::string& s) {
    if (s.empty())
        return s;
    std::string out;
    out.reserve(s.size() * 3);
    for (char c : s) {
        if (isUnsafe(c))
            out += convert(c);
        else
            out += c;
    }
    return out;
}
