// Arbitrary bytes as an image file: written as a plain file, loaded (which writes the
// scrambled copy beside it), loaded again from the scrambled copy, and loaded through the
// converting paths. No crash, no leak, whatever the bytes.
//
// The first byte picks the file name's extension, which is the decoder's type text. Headers
// that declare a picture their bytes cannot hold are refused by the loader before SDL_image
// allocates it, so they are fuzzed like any other bytes.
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
