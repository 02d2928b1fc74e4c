// A screen with a real TrueType font, and pixel searches over the video surface, for the
// text sprite tests. Expected sizes are always measured with the same font, never fixed.
#pragma once

#include "StageFixtures.h"

#include "media/Font.h"

#include <SDL_ttf.h>

#include <functional>
#include <memory>

namespace stagetest {

inline const char* const kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Columns and rows of the pixels that matched, or empty (x1 < x0) when none did.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
};

class TextScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        font = std::make_unique<Font>(kFontFile, 24);
        ASSERT_NE(font->GetRawFont(), nullptr);
    }
    void TearDown() override {
        ScreenTest::TearDown();  // the members go with the cast, before their font
        font.reset();
        TTF_Quit();
    }
    // Blacks the whole screen and forces a full repaint in the next frame.
    void ClearScreen() {
        SDL_Surface* s = SDL_GetVideoSurface();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        cast->AddDirtyRect(0, 0, 800, 600);
    }
    // A fresh picture: a black screen, every member painted.
    void Redraw(uint32_t t = 0) {
        ClearScreen();
        Frame(t);
    }
    Box Find(const Rectangle& area, const std::function<bool(const Color&)>& match) {
        Box b;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (match(Pixel(x, y))) {
                    b.x0 = std::min(b.x0, x);
                    b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
    static bool Lit(const Color& c) { return c.GetR() > 0 || c.GetG() > 0 || c.GetB() > 0; }
    // Mostly one channel: red, green or blue text on black.
    static bool Reddish(const Color& c) { return c.GetR() > 100 && c.GetG() < 60 && c.GetB() < 60; }
    static bool Greenish(const Color& c) { return c.GetG() > 100 && c.GetR() < 60 && c.GetB() < 60; }
    static bool Bluish(const Color& c) { return c.GetB() > 100 && c.GetR() < 60 && c.GetG() < 60; }
    static bool Whitish(const Color& c) { return c.GetR() > 100 && c.GetG() > 100 && c.GetB() > 100; }
    int TextW(const std::string& s) { return font->TextDim(s).w; }
    int TextH(const std::string& s) { return font->TextDim(s).h; }
    std::unique_ptr<Font> font;
};

}  // namespace stagetest
