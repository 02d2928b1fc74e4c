// Shared set-up of the media tests: SDL video under the dummy driver with an 800x600
// screen of the asked depth, the game area's size for Rectangle::OnScreen, and the
// screen's format as the canvases' default.
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/SDL_VideoWrapper.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace tyvo::test {

inline SDL_Surface* OpenScreen(int bpp, int w = 800, int h = 600) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Surface* screen = SDL_SetVideoMode(w, h, bpp, SDL_SWSURFACE);
    if (screen == nullptr) return nullptr;
    Rectangle::SetScreenWH(w, h);
    Canvas::SetDefaultPixelFormat(screen->format);
    return screen;
}

inline void ResetVideoWrapper() {
    SDL_VideoWrapper::_isWideScreenFormat = false;
    SDL_VideoWrapper::_isDoubleBuffered = false;
    SDL_VideoWrapper::_wideScreenXOffset = SDL_VideoWrapper::_wideScreenYOffset = 0;
    SDL_VideoWrapper::_wideScreenX = SDL_VideoWrapper::_wideScreenY = 0;
    SDL_VideoWrapper::_wideScreenScale = 1.0f;
    SDL_VideoWrapper::_forceStretch = 0;
    SDL_VideoWrapper::_checkForBest = 0;
}

// The colour as the canvas's format stores it (16-bit formats drop the low bits).
inline Color Stored(Canvas& c, Color color) {
    Color copy = color;
    Color matched = c.MatchColor(copy);
    matched.SetA(255);
    return matched;
}

inline ::testing::AssertionResult SameRgb(const Color& a, const Color& b) {
    if (a.GetR() == b.GetR() && a.GetG() == b.GetG() && a.GetB() == b.GetB()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.GetR()) << "," << int(a.GetG()) << "," << int(a.GetB())
                                         << ") vs (" << int(b.GetR()) << "," << int(b.GetG()) << ","
                                         << int(b.GetB()) << ")";
}

}  // namespace tyvo::test
