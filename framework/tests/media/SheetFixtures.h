// Shared by the tests of shadows, frame copies, sheets and images: sheets written as PNG
// files with one colour per cell, raw pixel access, and the game setting "usenewsetframe"
// through a registered application.
#pragma once

#include "ImageFixtures.h"
#include "MediaTestSupport.h"

#include "app/Framework.h"
#include "media/Canvas.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tyvo::test {

// Colours every depth stores exactly (multiples of 8 below 256).
inline Color CellColour(int column, int row) {
    return Color(static_cast<uint8_t>(8 * (1 + column * 5)), static_cast<uint8_t>(8 * (1 + row * 7)), 200, 255);
}

inline uint32_t Argb(const Color& c) {
    return (uint32_t(c.GetA()) << 24) | (uint32_t(c.GetR()) << 16) | (uint32_t(c.GetG()) << 8) | c.GetB();
}

// A sheet file of columns x rows cells of cw x ch, cell (c, r) filled with CellColour,
// except its top-left pixel, which is magenta (the usual colour key). With alpha, each
// cell's alpha channel runs 0, 1, 128, 255 along its first row and is 255 elsewhere.
inline std::string WriteSheet(const std::string& path, int columns, int rows, int cw, int ch, bool alpha = false) {
    const int w = columns * cw, h = rows * ch;
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x % cw, cy = y % ch;
            uint32_t p = Argb(CellColour(x / cw, y / ch));
            if (cx == 0 && cy == 0) p = 0xFFFF00FFu;
            if (alpha && cy == 0) {
                static const uint32_t ramp[] = {0, 1, 128, 255};
                p = (p & 0x00FFFFFFu) | (ramp[cx % 4] << 24);
            }
            px[static_cast<size_t>(y * w + x)] = p;
        }
    WriteFile(path, MakePng(w, h, px, alpha));
    return path;
}

// The raw value of pixel (x, y) in the surface's own format.
inline uint32_t RawPixel(SDL_Surface* s, int x, int y) {
    Canvas::Lock(s);
    uint32_t v = 0;
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Canvas::Unlock(s);
    return v;
}

inline void SetRawPixel(SDL_Surface* s, int x, int y, uint32_t v) {
    Canvas::Lock(s);
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(p, &v, s->format->BytesPerPixel);
    Canvas::Unlock(s);
}

inline uint8_t AlphaOf(SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t>((RawPixel(s, x, y) & s->format->Amask) >> s->format->Ashift);
}

// Registers an application whose game settings ("game.cfg" in the per-user folder) hold
// usenewsetframe = value; without one the setting is at its default, 0.
class GameSettings {
public:
    explicit GameSettings(int usenewsetframe) {
        WriteFile(SupportFolder() + "game.cfg", "[game]\nusenewsetframe=" + std::to_string(usenewsetframe) + "\n");
        _app = std::make_unique<Framework>();
    }

private:
    std::unique_ptr<Framework> _app;
};

// The sheet and image tests run over screen depth x game setting "usenewsetframe": an
// 800x600 screen of that depth, the setting registered, and a folder for sheet files.
class DepthAndSetting : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override {
        // The application first: it starts SDL and resets the pixel format the screen sets.
        settings = std::make_unique<GameSettings>(std::get<1>(GetParam()));
        ASSERT_NE(OpenScreen(std::get<0>(GetParam())), nullptr);
    }
    void TearDown() override {
        settings.reset();
        SDL_Quit();
    }
    // The setting asks sheets for pre-split cells that images share.
    bool SplitSetting() const { return std::get<1>(GetParam()) != 0; }
    TempDir dir;
    std::unique_ptr<GameSettings> settings;
};

}  // namespace tyvo::test
