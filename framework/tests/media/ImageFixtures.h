// Image files written byte by byte for the media tests and benchmarks: PNG (stored,
// uncompressed zlib blocks, so no codec library is needed to write them), TGA with a
// hand-written header, and BMP through SDL. Pixels are given as 0xAARRGGBB.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tyvo::test {

inline uint32_t Crc32(const std::string& bytes, size_t from = 0) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBE32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

inline void PngChunk(std::string& out, const char* type, const std::string& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, Crc32(body));
}

// The zlib stream of raw in stored (uncompressed) blocks.
inline std::string StoredZlib(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? '\x01' : '\x00');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);
    return z;
}

// A PNG with 8 bits per sample of colour type `type` (0 grey, 2 RGB, 3 palette, 6 RGBA)
// from its scanlines (each row a filter byte, then its samples); a palette picture takes
// its PLTE entries (0xRRGGBB) and, when not empty, the alpha of its first entries (tRNS).
inline std::string MakePngOf(int w, int h, int type, const std::string& rows, const std::vector<uint32_t>& palette = {},
                             const std::string& alphas = {}) {
    std::string ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(w));
    PutBE32(ihdr, static_cast<uint32_t>(h));
    ihdr += std::string("\x08", 1);
    ihdr.push_back(static_cast<char>(type));
    ihdr += std::string("\0\0\0", 3);
    std::string png = "\x89PNG\r\n\x1a\n";
    PngChunk(png, "IHDR", ihdr);
    if (type == 3) {
        std::string plte;
        for (uint32_t c : palette)
            for (int s = 16; s >= 0; s -= 8) plte.push_back(static_cast<char>((c >> s) & 0xFF));
        PngChunk(png, "PLTE", plte);
        if (!alphas.empty()) PngChunk(png, "tRNS", alphas);
    }
    PngChunk(png, "IDAT", StoredZlib(rows));
    PngChunk(png, "IEND", std::string());
    return png;
}

// A PNG of w x h pixels; with alpha, colour type 6 (RGBA), else 2 (RGB).
inline std::string MakePng(int w, int h, const std::vector<uint32_t>& argb, bool alpha) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[static_cast<size_t>(y * w + x)];
            raw.push_back(static_cast<char>((p >> 16) & 0xFF));
            raw.push_back(static_cast<char>((p >> 8) & 0xFF));
            raw.push_back(static_cast<char>(p & 0xFF));
            if (alpha) raw.push_back(static_cast<char>((p >> 24) & 0xFF));
        }
    }
    return MakePngOf(w, h, alpha ? 6 : 2, raw);
}

// A GIF of 8-bit palette indices (a 256-entry table of 0xRRGGBB, missing entries black);
// transparent >= 0 marks that index transparent. Every pixel is its own code: a clear
// code every 250 pixels keeps the codes 9 bits wide, so no compressor is needed.
inline std::string MakeGif(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette,
                           int transparent = -1) {
    auto le16 = [](std::string& out, int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    std::string out = "GIF89a";
    le16(out, w);
    le16(out, h);
    out += std::string("\xF7\0\0", 3);  // a global table of 256 entries
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        for (int s = 16; s >= 0; s -= 8) out.push_back(static_cast<char>((c >> s) & 0xFF));
    }
    if (transparent >= 0) {
        out += std::string("\x21\xF9\x04\x01\0\0", 6);
        out.push_back(static_cast<char>(transparent));
        out.push_back('\0');
    }
    out.push_back(',');
    le16(out, 0);
    le16(out, 0);
    le16(out, w);
    le16(out, h);
    out.push_back('\0');
    out.push_back('\x08');  // minimum code size
    std::string codes;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            codes.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 250 == 0) put(256);
        put(indices[i]);
    }
    put(257);
    if (count > 0) codes.push_back(static_cast<char>(bits & 0xFF));
    for (size_t pos = 0; pos < codes.size(); pos += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - pos);
        out.push_back(static_cast<char>(n));
        out.append(codes, pos, n);
    }
    out += std::string("\0;", 2);
    return out;
}

inline std::string MakePng(int w, int h, uint32_t argb, bool alpha) {
    return MakePng(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), argb), alpha);
}

// An uncompressed 32-bit TGA (BGRA, top-left origin).
inline std::string MakeTga(int w, int h, uint32_t argb) {
    std::string t(18, '\0');
    t[2] = 2;  // uncompressed true colour
    t[12] = static_cast<char>(w & 0xFF);
    t[13] = static_cast<char>(w >> 8);
    t[14] = static_cast<char>(h & 0xFF);
    t[15] = static_cast<char>(h >> 8);
    t[16] = 32;
    t[17] = 0x28;  // 8 alpha bits, top-left origin
    for (int i = 0; i < w * h; ++i) {
        t.push_back(static_cast<char>(argb & 0xFF));
        t.push_back(static_cast<char>((argb >> 8) & 0xFF));
        t.push_back(static_cast<char>((argb >> 16) & 0xFF));
        t.push_back(static_cast<char>((argb >> 24) & 0xFF));
    }
    return t;
}

// A BMP of the given depth (8: a palette holding the colour; 24) filled with one colour.
inline bool SaveBmp(const std::string& path, int w, int h, int bpp, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, bpp, bpp == 24 ? 0xFF0000 : 0, bpp == 24 ? 0xFF00 : 0,
                                          bpp == 24 ? 0xFF : 0, 0);
    if (s == nullptr) return false;
    if (bpp == 8) {
        SDL_Color c = {r, g, b, 0};
        SDL_SetColors(s, &c, 0, 1);
        SDL_FillRect(s, nullptr, 0);
    } else {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    }
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Every byte exclusive-or 0x01: the scrambled form of an image file.
inline std::string Scramble(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(c ^ 0x01);
    return bytes;
}

}  // namespace tyvo::test
