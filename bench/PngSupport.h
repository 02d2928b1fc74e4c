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

}  // namespace tyvo::bench
