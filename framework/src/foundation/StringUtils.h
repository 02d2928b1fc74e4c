#pragma once

#include <string>
#include <vector>

class Font;

// String helpers shared by the whole library: trimming, case changes, digit grouping,
// tokenizing and splitting, word wrapping in a font, and percent-encoding.
class StringUtils {
public:
    static std::string Trim(const std::string& s);
    static void ToLower(std::string& s);
    static void ToUpper(std::string& s);

    // Groups of three digits joined by the menu configuration's separator.
    static std::string FormatNum(int n);

    // Appends the runs of characters not in `delimiters`; with keepDelimiters the
    // delimiter runs between two tokens are appended too.
    static void Tokenize(const std::string& s, std::vector<std::string>& tokens,
                         const std::string& delimiters, bool keepDelimiters);

    // Appends the pieces of `s` between occurrences of `delimiter`; returns how many
    // pieces were appended.
    static int SplitString(const std::string& s, const std::string& delimiter,
                           std::vector<std::string>& pieces, bool keepDelimiter);

    // Appends the lines of `text` broken at blanks and hyphens to fit `width` pixels
    // in `font`.
    static void WordWrap(const std::string& text, std::vector<std::string>& lines, int width,
                         Font* font);

    static std::string URLEncode(const std::string& s);
};

bool isUnsafe(char c);
std::string convert(char c);

