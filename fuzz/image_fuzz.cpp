// Arbitrary bytes as an image file: written as a plain file, loaded (which writes the
// scrambled copy beside it), loaded again from the scrambled copy, and loaded through the
// converting paths. No crash, no leak, whatever the bytes.
//
// The first byte picks the file name's extension, which is the decoder's type text. SDL_image
// allocates a picture of the size a header declares; TGA and BMP headers that declare more
// than 4096 x 4096 pixels are skipped, as they only test the system allocator.
#include "media/Canvas.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {"png", "tga", "bmp", "gif", "jpg", "pcx", "", "old/pic", "TGA", "xcf"};

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool DeclaresHugePicture(const std::string& ext, const uint8_t* d, size_t n) {
    const uint64_t limit = 4096ull * 4096ull;
    if ((ext == "tga" || ext == "TGA") && n >= 16) return uint64_t(Le(d + 12, 2)) * Le(d + 14, 2) > limit;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') {
        if (n < 26) return false;
        int64_t w = static_cast<int32_t>(Le(d + 18, 4)), h = static_cast<int32_t>(Le(d + 22, 4));
        uint64_t big = uint64_t(w < 0 ? -w : w) * uint64_t(h < 0 ? -h : h);
        uint64_t small = uint64_t(Le(d + 18, 2)) * Le(d + 20, 2);
        return big > limit || small > limit;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SDL_Init(SDL_INIT_VIDEO);
        static SDL_Surface* format16 = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        Canvas::SetDefaultPixelFormat(format16->format);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string ext = kExtensions[data[0] % (sizeof(kExtensions) / sizeof(kExtensions[0]))];
    ++data;
    --size;
    if (DeclaresHugePicture(ext, data, size)) return 0;

    std::string path = ext.empty() ? "fuzzpic" : ext == "old/pic" ? "fuzz.old/pic" : "fuzzpic." + ext;
    if (ext == "old/pic") mkdir("fuzz.old", 0755);
    unlink((path + "e").c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Plain (writes the scrambled copy), then scrambled, then the two converting paths.
    if (SDL_Surface* s = Canvas::LoadImgToSurface(path)) SDL_FreeSurface(s);
    if (SDL_Surface* s = Canvas::LoadImgToSurface(path)) SDL_FreeSurface(s);
    {
        Canvas perPixel(path, PerPixelFormat);
        Canvas converted(path, nullptr);
    }
    return 0;
}
