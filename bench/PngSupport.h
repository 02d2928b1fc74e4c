// Compressed PNG files for the benchmarks that load pictures: games ship deflated files, so
// a stored (uncompressed) PNG would make decoding look cheaper next to file work than it is.
#pragma once

#include "../framework/tests/media/ImageFixtures.h"

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tyvo::bench {

// A w x h RGBA PNG of argb pixels (0xAARRGGBB), deflated by the system zlib (looked up at
// run time, so no benchmark needs an extra link); stored blocks when zlib is missing.
inline std::string DeflatedPng(int w, int h, const std::vector<uint32_t>& argb) {
    using Compress2 = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
    static void* z = dlopen("libz.so.1", RTLD_NOW);
    static auto compress2 = z ? reinterpret_cast<Compress2>(dlsym(z, "compress2")) : nullptr;
    std::string stored = tyvo::test::MakePng(w, h, argb, true);
    if (compress2 == nullptr) return stored;
    std::string raw;
    raw.reserve(static_cast<size_t>(h) * (1 + 4 * static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[static_cast<size_t>(y * w + x)];
            raw.push_back(static_cast<char>(p >> 16));
            raw.push_back(static_cast<char>(p >> 8));
            raw.push_back(static_cast<char>(p));
            raw.push_back(static_cast<char>(p >> 24));
        }
    }
    unsigned long zlen = raw.size() + raw.size() / 100 + 1024;
    std::string zbuf(zlen, '\0');
    compress2(reinterpret_cast<unsigned char*>(&zbuf[0]), &zlen, reinterpret_cast<const unsigned char*>(raw.data()),
              raw.size(), 6);
    zbuf.resize(zlen);
    std::string png = stored.substr(0, 8 + 25);  // signature and IHDR chunk
    tyvo::test::PngChunk(png, "IDAT", zbuf);
    tyvo::test::PngChunk(png, "IEND", std::string());
    return png;
}

// A w x h PNG with 8 bits per sample of the given colour type (2 RGB, 3 palette, 6 RGBA)
// from its scanlines (each row its filter byte, then its samples), deflated at the given
// zlib level; a palette image takes its PLTE entries (0xRRGGBB) and, when not empty, the
// alpha of its first entries (tRNS). Empty when zlib is missing.
inline std::string DeflatedPngOf(int w, int h, int colorType, const std::string& rows,
                                 const std::vector<uint32_t>& palette = {}, const std::string& alphas = {},
                                 int level = 6) {
    using Compress2 = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
    static void* z = dlopen("libz.so.1", RTLD_NOW);
    static auto compress2 = z ? reinterpret_cast<Compress2>(dlsym(z, "compress2")) : nullptr;
    std::string zbuf;
    if (compress2 != nullptr) {
        unsigned long zlen = rows.size() + rows.size() / 100 + 1024;
        zbuf.assign(zlen, '\0');
        compress2(reinterpret_cast<unsigned char*>(&zbuf[0]), &zlen, reinterpret_cast<const unsigned char*>(rows.data()),
                  rows.size(), level);
        zbuf.resize(zlen);
    } else {
        return std::string();
    }
    std::string ihdr;
    tyvo::test::PutBE32(ihdr, static_cast<uint32_t>(w));
    tyvo::test::PutBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.push_back('\x08');
    ihdr.push_back(static_cast<char>(colorType));
    ihdr += std::string("\0\0\0", 3);
    std::string png = "\x89PNG\r\n\x1a\n";
    tyvo::test::PngChunk(png, "IHDR", ihdr);
    if (colorType == 3) {
        std::string plte;
        for (uint32_t c : palette) {
            plte.push_back(static_cast<char>((c >> 16) & 0xFF));
            plte.push_back(static_cast<char>((c >> 8) & 0xFF));
            plte.push_back(static_cast<char>(c & 0xFF));
        }
        tyvo::test::PngChunk(png, "PLTE", plte);
        if (!alphas.empty()) tyvo::test::PngChunk(png, "tRNS", alphas);
    }
    tyvo::test::PngChunk(png, "IDAT", zbuf);
    tyvo::test::PngChunk(png, "IEND", std::string());
    return png;
}

}  // namespace tyvo::bench
