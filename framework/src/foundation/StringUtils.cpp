#include "foundation/StringUtils.h"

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
    const std::string::size_type npos = std::string::npos;
    std::string::size_type pos = s.find_first_not_of(delimiters);
    std::string::size_type end = s.find_first_of(delimiters, pos);
    while (pos != npos || end != npos) {
        tokens.push_back(s.substr(pos, end == npos ? npos : end - pos));
        pos = s.find_first_not_of(delimiters, end);
        if (keepDelimiters && pos != npos)
            tokens.push_back(s.substr(end, pos - end));
        end = s.find_first_of(delimiters, pos);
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
