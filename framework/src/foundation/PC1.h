#pragma once

#include <string>

// Reversible text scrambling with the PC1 stream cipher (128-bit key). The cipher
// text is written as a list of signed decimal byte values, each followed by ".".
class PC1 {
public:
    static std::string Encrypt(const std::string& text);
    static std::string Decrypt(const std::string& text);
};

