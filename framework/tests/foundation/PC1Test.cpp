#include "foundation/PC1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PC1, GoldenVectors) {
    struct Case {
        std::string plain, cipher;
    } cases[] = {
        {"", ""},
        {"A", "126."},
        {"ab", "94.94."},
        {"Hello", "119.27.-79.6.-23."},
        // Bytes from 0x80 on and a zero byte.
        {std::string("\xE9t\xE9 \x80\xFF\0z", 8), "-42.109.-54.-41.67.19.85.44."},
        {"Caf\xE9 cr\xE8me", "124.65.1.-37.-13.15.47.-19.-123.11."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PC1::Encrypt(c.plain), c.cipher) << c.plain;
        EXPECT_EQ(PC1::Decrypt(c.cipher), c.plain) << c.cipher;
    }
}

TEST(PC1, RoundTripAndForm) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += static_cast<char>('a' + i % 26);
    const std::string texts[] = {"x", "player name", std::string(5, '\0'), all, longText};
    for (const std::string& text : texts) {
        const std::string cipher = PC1::Encrypt(text);
        EXPECT_EQ(PC1::Decrypt(cipher), text);
        // One number per byte, each in -128..127 and followed by ".".
        size_t count = 0;
        const char* p = cipher.c_str();
        while (*p != '\0') {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            ASSERT_NE(end, p);
            ASSERT_EQ(*end, '.');
            EXPECT_GE(n, -128);
            EXPECT_LE(n, 127);
            ++count;
            p = end + 1;
        }
        EXPECT_EQ(count, text.size());
        // Every call starts from the same state.
        EXPECT_EQ(PC1::Encrypt(text), cipher);
    }
}

TEST(PC1, SharedPrefixGivesSharedCipherPrefix) {
    const std::string a = PC1::Encrypt("score=1200");
    const std::string b = PC1::Encrypt("score=9");
    const std::string prefix = PC1::Encrypt("score=");
    EXPECT_EQ(a.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(b.compare(0, prefix.size(), prefix), 0);
    EXPECT_NE(a, b);
}

TEST(PC1, DecryptOfMalformedText) {
    EXPECT_EQ(PC1::Decrypt(""), "");
    EXPECT_EQ(PC1::Decrypt("abc"), "");
    EXPECT_EQ(PC1::Decrypt("126"), "");
    // The text after the last "." is ignored.
    EXPECT_EQ(PC1::Decrypt("126.55"), "A");
    // Only the low 8 bits of each number count.
    EXPECT_EQ(PC1::Decrypt("382."), "A");
    EXPECT_EQ(PC1::Decrypt("-130."), PC1::Decrypt("126."));
    // Garbage pieces read as 0 and keep their place.
    EXPECT_EQ(PC1::Decrypt("x.y.").size(), 2u);
    EXPECT_EQ(PC1::Decrypt("99999999999999999999.").size(), 1u);
}

}  // namespace
