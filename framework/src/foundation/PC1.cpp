#include "foundation/PC1.h"

#include "foundation/StringUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The key: 16 characters whose low bytes, in order, are the key bytes.
const char16_t kKey[16] = {u'7', u'w', u'r', u'b', u'4', u'6', u'1', u'9',
                           u'0', u'Q', u'Z', u'!', u'%', u'$', u'*', u'@'};

// The keyed routine's working state. Every Encrypt and Decrypt starts from a zeroed
// state and leaves nothing behind, so each call keeps its own copy: calls on
// different threads then cannot disturb each other. All words are 16 bits wide and
// the arithmetic wraps modulo 65536.
struct CipherState {
    uint16_t cle[16] = {};
    uint16_t x1a0[8] = {};
    uint16_t x1a2 = 0;
    uint16_t si = 0;
    uint16_t res = 0;
    uint16_t inter = 0;
    uint16_t cfc = 0;
    uint16_t cfd = 0;
    uint16_t cnt = 0;
    uint16_t compte = 0;
};

const uint16_t kMulA = 20021; // 0x4E35
const uint16_t kMulB = 346;   // 0x015A

inline uint16_t Mul16(uint16_t a, uint16_t b) {
    return static_cast<uint16_t>(static_cast<uint32_t>(a) * b);
}

inline uint16_t Add16(uint32_t a, uint32_t b) {
    return static_cast<uint16_t>(a + b);
}

void common(CipherState& st) {
    // Key bytes are read as unsigned values 0..255.
    for (int i = 0; i < 16; ++i)
        st.cle[i] = static_cast<uint16_t>(kKey[i] & 0xFF);
    st.compte = 16;
}

void code(CipherState& st) {
    const uint16_t d = Add16(st.x1a2, st.cnt);
    const uint16_t a = st.x1a0[st.cnt];
    const uint16_t s = st.si;
    const uint16_t cx = Add16(Mul16(d, kMulA), Mul16(a, kMulB));
    st.x1a2 = Add16(s, cx);
    st.x1a0[st.cnt] = Add16(Mul16(a, kMulA), 1);
    st.res = static_cast<uint16_t>(st.x1a2 ^ st.x1a0[st.cnt]);
    st.si = Mul16(a, kMulB);
    st.cnt = static_cast<uint16_t>(st.cnt + 1);
}

inline uint16_t KeyWord(const CipherState& st, int i) {
    return static_cast<uint16_t>(st.cle[2 * i] * 256 + st.cle[2 * i + 1]);
}

void assemble(CipherState& st) {
    st.x1a0[0] = KeyWord(st, 0);
    code(st);
    st.inter = st.res;
    for (int i = 1; i < 8; ++i) {
        st.x1a0[i] = static_cast<uint16_t>(st.x1a0[i - 1] ^ KeyWord(st, i));
        code(st);
        st.inter = static_cast<uint16_t>(st.inter ^ st.res);
    }
    st.cnt = 0;
}

void fin(CipherState& st) {
    st = CipherState();
}

// One step of the keyed stream: the mask for the next byte.
inline uint8_t NextMask(CipherState& st) {
    assemble(st);
    st.cfc = static_cast<uint16_t>(st.inter >> 8);
    st.cfd = static_cast<uint16_t>(st.inter & 0xFF);
    return static_cast<uint8_t>(st.cfc ^ st.cfd);
}

// The key evolves with the plain text.
inline void MixKey(CipherState& st, uint8_t plain) {
    for (int i = 0; i < 16; ++i)
        st.cle[i] = static_cast<uint16_t>((st.cle[i] ^ plain) & 0xFF);
}

}  // namespace

std::string PC1::Encrypt(const std::string& text) {
    CipherState st;
    common(st);
    std::string out;
    out.reserve(text.size() * 5);
    char number[8];
    for (unsigned char plain : text) {
        const uint8_t mask = NextMask(st);
        MixKey(st, plain);
        const int cipher = static_cast<int8_t>(static_cast<uint8_t>(mask ^ plain));
        const int n = std::snprintf(number, sizeof number, "%d.", cipher);
        out.append(number, static_cast<size_t>(n));
    }
    fin(st);
    return out;
}

std::string PC1::Decrypt(const std::string& text) {
    std::vector<std::string> pieces;
    StringUtils::SplitString(text, ".", pieces, false);
    if (pieces.empty())
        return std::string();

    CipherState st;
    common(st);
    std::string out;
    out.reserve(pieces.size() - 1);
    // The last piece follows the final "." and carries no number.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const uint8_t cipher = static_cast<uint8_t>(std::strtol(pieces[i].c_str(), nullptr, 10) & 0xFF);
        const uint8_t plain = static_cast<uint8_t>(NextMask(st) ^ cipher);
        MixKey(st, plain);
        out.push_back(static_cast<char>(plain));
    }
    fin(st);
    return out;
}
