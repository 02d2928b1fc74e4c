/*
 * Drives the wrapper around SDL's video mode, blit and fill calls, and checks how a game picture
 * is centred on a larger display. The environment variable TYVO_DISPLAY_SIZE plays the monitor:
 * its first size is what is read before a mode is set, the optional second what is read
 * afterwards. From that the wrapper picks a mode, offsets and a scale, which it keeps as static
 * state; later blits, fills and border painting depend on them. The letterbox tests therefore set
 * the variable first, then the mode, and only then draw and read pixels back from the screen
 * surface.
 */
#include "MediaTestSupport.h"

#include "foundation/Platform.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace tyvo::test;

namespace {

class VideoMode : public ::testing::Test {
protected:
    void SetUp() override {
        // The mode, scale and flags live in static members, so each test starts from a reset and
        // leaves one behind it.
        ResetVideoWrapper();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    void TearDown() override {
        ResetVideoWrapper();
        unsetenv("TYVO_DISPLAY_SIZE");
        SDL_Quit();
    }
};

}  // namespace

TEST_F(VideoMode, LetterboxTable) {
    // Where bands are expected, each offset is half the spare space and the scale is the height
    // ratio alone. For 800x600 on 1440x900: (1440 - 800) / 2 = 320, (900 - 600) / 2 = 150 and 900
    // / 600 = 1.5. The 640x480 row tells the two ratios apart: 1280 / 640 is 2.0, but 1024 / 480,
    // about 2.13, is expected.
    struct Case {
        const char* display;  // TYVO_DISPLAY_SIZE; null: unset (the dummy driver knows no size)
        bool fullScreen;
        int forceStretch, checkForBest;
        int gameW, gameH;
        int modeW, modeH, offX, offY;
        float scale;
        bool wide;
    } cases[] = {
        // No display size known (and no mode in use yet): the game's size counts as the display's.
        {nullptr, true, 0, 0, 800, 600, 800, 600, 0, 0, 1.0f, false},
        {"1440x900", false, 0, 0, 800, 600, 800, 600, 0, 0, 1.0f, false},
        {"1440x900", true, 0, 0, 800, 600, 1440, 900, 320, 150, 1.5f, true},
        {"1440x900", true, 0, 1, 800, 600, 1152, 720, 176, 60, 1.2f, true},
        {"1920x1080", true, 0, 1, 800, 600, 1280, 720, 240, 60, 1.2f, true},
        {"1366x768", true, 0, 1, 800, 600, 800, 600, 0, 0, 1.0f, false},
        // A 4:3 display that still reports its own size after the mode set: set again.
        {"1024x768,1024x768", true, 0, 0, 800, 600, 1024, 768, 112, 84, 1.28f, true},
        // ...and one that took the game's mode.
        {"1024x768", true, 0, 0, 800, 600, 800, 600, 0, 0, 1.0f, false},
        // A display that refused the fixed wide mode: its own size, letterboxed.
        {"1440x900,1440x900", true, 0, 1, 800, 600, 1440, 900, 320, 150, 1.5f, true},
        {"1440x900", true, 1, 0, 800, 600, 800, 600, 0, 0, 1.0f, false},
        {"1280x1024", true, 0, 0, 640, 480, 1280, 1024, 320, 272, 1024.0f / 480.0f, true},
        // A display smaller than the game in one direction: the game's mode, no bands
        // (with the fixed wide modes, after the display refused 1280x720).
        {"1024x576", true, 0, 0, 800, 600, 800, 600, 0, 0, 1.0f, false},
        {"1024x576,1024x576", true, 0, 1, 800, 600, 800, 600, 0, 0, 1.0f, false},
    };
    // The rows run in one SDL session without a reset between them, so the mode of one row is
    // still in use when the next begins. Each row must therefore set or unset the variable and
    // both switches itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "unset") + (c.fullScreen ? " full" : " window") +
                     " stretch " + std::to_string(c.forceStretch) + " best " + std::to_string(c.checkForBest));
        if (c.display)
            setenv("TYVO_DISPLAY_SIZE", c.display, 1);
        else
            unsetenv("TYVO_DISPLAY_SIZE");
        SDL_VideoWrapper::ForceStretch(c.forceStretch);
        SDL_VideoWrapper::_checkForBest = c.checkForBest;
        SDL_Surface* s = SDL_VideoWrapper::SDL_SetVideoModeWrapper(c.fullScreen, c.gameW, c.gameH, 32,
                                                                   c.fullScreen ? SDL_FULLSCREEN : 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.modeW);
        EXPECT_EQ(s->h, c.modeH);
        EXPECT_EQ(SDL_VideoWrapper::_wideScreenX, c.modeW);
        EXPECT_EQ(SDL_VideoWrapper::_wideScreenY, c.modeH);
        EXPECT_EQ(SDL_VideoWrapper::_desiredScreenX, c.gameW);
        EXPECT_EQ(SDL_VideoWrapper::_desiredScreenY, c.gameH);
        EXPECT_EQ(SDL_VideoWrapper::GetOffsetX(), c.offX);
        EXPECT_EQ(SDL_VideoWrapper::GetOffsetY(), c.offY);
        EXPECT_FLOAT_EQ(SDL_VideoWrapper::_wideScreenScale, c.scale);
        EXPECT_EQ(SDL_VideoWrapper::IsWideScreen(), c.wide);
    }
}

TEST_F(VideoMode, DisplaySizeReadings) {
    int w = 0, h = 0;
    // The dummy driver reports no desktop: the requested size, never 0x0.
    GetMainDisplaySize(800, 600, false, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // With no size requested there is nothing to fall back on, so the test asks only for something
    // positive and fixes no value.
    GetMainDisplaySize(0, 0, false, w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // A full-screen mode is the display's size while it is in use; a window is not.
    ASSERT_NE(SDL_SetVideoMode(1024, 768, 32, SDL_FULLSCREEN), nullptr);
    GetMainDisplaySize(800, 600, true, w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    GetMainDisplaySize(800, 600, true, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    struct Case {
        const char* env;
        // False asks for the size before a mode set, true for the one after it. Given
        // "1440x900,1024x768", that yields 1440x900 and 1024x768. An unreadable size or a zero
        // width falls back to the requested 800x600.
        bool after;
        int w, h;
    } cases[] = {
        // (a window is in use: after the mode set, without a second size, the requested size)
        {"1440x900", false, 1440, 900},   {"1440x900", true, 800, 600},  {"1440x900,1024x768", false, 1440, 900},
        {"1440x900,1024x768", true, 1024, 768}, {"1440x900,junk", true, 800, 600}, {"junk", false, 800, 600},
        {"0x900", false, 800, 600},       {"-5x3", true, 800, 600},
    };
    // The 640x480 window set above is still in use, so an answer of 800x600 also shows that a
    // window's size is not taken for the display's.
    for (const Case& c : cases) {
        setenv("TYVO_DISPLAY_SIZE", c.env, 1);
        GetMainDisplaySize(800, 600, c.after, w, h);
        EXPECT_EQ(w, c.w) << c.env;
        EXPECT_EQ(h, c.h) << c.env;
    }
}

TEST_F(VideoMode, WrappersMoveDrawingOntoTheGameArea) {
    setenv("TYVO_DISPLAY_SIZE", "1440x900", 1);
    SDL_Surface* screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(true, 800, 600, 32, SDL_FULLSCREEN);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(SDL_VideoWrapper::IsWideScreen());
    Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255), red = SDL_MapRGB(screen->format, 255, 0, 0);
    Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    auto pixel = [screen](int x, int y) { return static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x]; };

    SDL_Surface* src = SDL_CreateRGBSurface(0, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 255, 0, 0));
    SDL_FillRect(screen, nullptr, white);
    SDL_Rect at = {0, 0, 0, 0};
    EXPECT_EQ(SDL_VideoWrapper::SDL_BlitSurfaceWrapper(src, nullptr, screen, &at), 0);
    EXPECT_EQ(at.x, 320);  // the caller's rectangle is moved
    EXPECT_EQ(at.y, 150);
    EXPECT_EQ(pixel(320, 150), red);
    EXPECT_EQ(pixel(0, 0), white);

    SDL_Rect fill = {1, 1, 1, 1};
    EXPECT_EQ(SDL_VideoWrapper::SDL_FillRectWrapper(screen, &fill, black), 0);
    EXPECT_EQ(pixel(321, 151), black);
    EXPECT_EQ(pixel(1, 1), white);
    EXPECT_EQ(SDL_VideoWrapper::SDL_FillRectWrapper(screen, nullptr, black), 0);
    EXPECT_EQ(pixel(0, 0), black);
    EXPECT_EQ(SDL_VideoWrapper::SDL_FillRectWrapper(nullptr, &fill, black), -1);

    // With this flag set the wrapper no longer shifts the drawing. A new rectangle is needed,
    // since the first blit moved the old one to (320, 150).
    SDL_VideoWrapper::_isDoubleBuffered = true;
    SDL_Rect origin = {0, 0, 0, 0};
    SDL_VideoWrapper::SDL_BlitSurfaceWrapper(src, nullptr, screen, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(pixel(0, 0), red);
    SDL_FreeSurface(src);
}

// The wrapper copies opaque same-format pictures itself: every clipping case must give the
// pixels and the rectangle handed back that SDL's own blit gives, and a picture SDL blends,
// keys or converts must still go through SDL.
TEST_F(VideoMode, BlitWrapperCopiesExactlyAsSdlBlits) {
    std::mt19937 rng(5);
    // The noise fills all 32 bits, including the top byte that a surface without an alpha mask
    // does not use.
    auto noisy = [&rng](int w, int h, Uint32 amask) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, amask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = rng();
        return s;
    };
    // One picture for each kind of blit: plain opaque, per-pixel alpha, colour key and
    // whole-surface alpha. The key is taken from the picture's own pixel (3, 0), so at least that
    // pixel is transparent.
    SDL_Surface* pictures[] = {noisy(40, 30, 0), noisy(40, 30, 0xFF000000u), noisy(40, 30, 0), noisy(40, 30, 0)};
    SDL_SetColorKey(pictures[2], SDL_SRCCOLORKEY, static_cast<Uint32*>(pictures[2]->pixels)[3]);
    SDL_SetAlpha(pictures[3], SDL_SRCALPHA, 100);
    SDL_Surface* targets[] = {noisy(64, 48, 0), noisy(64, 48, 0)};  // the library's copy, SDL's
    struct Case {
        bool hasSrc;
        SDL_Rect src;
        bool hasDst;
        SDL_Rect dst;
        SDL_Rect clip;  // w 0: no clip
    } cases[] = {
        {false, {}, false, {}, {}},
        {false, {}, true, {10, 7, 0, 0}, {}},
        {true, {5, 4, 20, 10}, true, {3, 2, 0, 0}, {}},
        {true, {-6, -3, 20, 10}, true, {3, 2, 0, 0}, {}},     // the source starts before its picture
        {true, {30, 25, 20, 10}, true, {3, 2, 0, 0}, {}},     // ...and ends past it
        {true, {0, 0, 40, 30}, true, {-12, -9, 0, 0}, {}},    // the target's edges clip
        {true, {0, 0, 40, 30}, true, {50, 40, 0, 0}, {}},
        {true, {2, 3, 35, 25}, true, {8, 6, 0, 0}, {12, 10, 20, 15}},
        {true, {0, 0, 40, 30}, true, {8, 6, 0, 0}, {60, 0, 4, 4}},  // nothing left
        {true, {0, 0, 0, 0}, true, {8, 6, 0, 0}, {}},
    };
    for (SDL_Surface* picture : pictures) {
        for (const Case& c : cases) {
            SCOPED_TRACE("case " + std::to_string(&c - cases) + " picture flags " + std::to_string(picture->flags));
            SDL_Rect at[2];
            int result[2];
            for (int k = 0; k < 2; ++k) {
                // SDL_FillRect obeys the clip still set from the previous case. That is enough to
                // restore the target, because a correct blit drew only inside that clip.
                SDL_FillRect(targets[k], nullptr, 0x123456);
                SDL_Rect clip = c.clip;
                SDL_SetClipRect(targets[k], c.clip.w > 0 ? &clip : nullptr);
                SDL_Rect src = c.src;
                at[k] = c.dst;
                SDL_Rect* dst = c.hasDst ? &at[k] : nullptr;
                // No letterboxed mode is set in this test, so there is no offset to add and both
                // calls should land at the same place.
                result[k] = k == 0 ? SDL_VideoWrapper::SDL_BlitSurfaceWrapper(picture, c.hasSrc ? &src : nullptr,
                                                                              targets[k], dst)
                                   : SDL_UpperBlit(picture, c.hasSrc ? &src : nullptr, targets[k], dst);
            }
            EXPECT_EQ(result[0], result[1]);
            if (c.hasDst) {
                // SDL writes the clipped target back. A source of (-6, -3, 20, 10) drawn at (3, 2)
                // loses 6 columns and 3 rows and comes back as (9, 5, 14, 7).
                EXPECT_EQ(at[0].x, at[1].x);
                EXPECT_EQ(at[0].y, at[1].y);
                EXPECT_EQ(at[0].w, at[1].w);
                EXPECT_EQ(at[0].h, at[1].h);
            }
            // Whole rows are compared as bytes, so the top byte that holds no colour must match as
            // well.
            EXPECT_EQ(0, std::memcmp(targets[0]->pixels, targets[1]->pixels,
                                     static_cast<size_t>(targets[0]->pitch) * static_cast<size_t>(targets[0]->h)));
        }
    }
    for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
    for (SDL_Surface* s : targets) SDL_FreeSurface(s);
}

TEST_F(VideoMode, RenderBordersPaintsOnlyTheBands) {
    setenv("TYVO_DISPLAY_SIZE", "1440x900", 1);
    // Not letterboxed: nothing changes.
    SDL_Surface* screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(false, 800, 600, 32, 0);
    ASSERT_NE(screen, nullptr);
    Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    SDL_FillRect(screen, nullptr, white);
    SDL_VideoWrapper::RenderBorders(screen);
    EXPECT_EQ(static_cast<Uint32*>(screen->pixels)[0], white);

    screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(true, 800, 600, 32, SDL_FULLSCREEN);
    ASSERT_NE(screen, nullptr);
    white = SDL_MapRGB(screen->format, 255, 255, 255);
    Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    auto pixel = [screen](int x, int y) { return static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x]; };
    SDL_FillRect(screen, nullptr, white);
    // The clip lies wholly inside the game area, so painting that obeyed it would leave the bands
    // white. RenderBorders has to get past it and still hand the surface back with the same clip.
    SDL_Rect clip = {400, 300, 10, 10};
    SDL_SetClipRect(screen, &clip);
    SDL_VideoWrapper::RenderBorders(screen);
    // The game area covers x from 320 to 1119 and y from 150 to 749, since 320 + 800 = 1120 and
    // 150 + 600 = 750 are already band. Pairs of probes sit on both sides of each edge to catch a
    // band that is one pixel off.
    struct Probe {
        int x, y;
        bool band;
    } probes[] = {{0, 0, true},      {1439, 899, true}, {100, 450, true},  {1300, 450, true},
                  {720, 100, true},  {720, 800, true},  {319, 450, true},  {320, 450, false},
                  {1119, 450, false}, {1120, 450, true}, {720, 149, true},  {720, 150, false},
                  {720, 749, false}, {720, 750, true},  {720, 450, false}};
    for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.band ? black : white) << p.x << "," << p.y;
    SDL_Rect after;
    SDL_GetClipRect(screen, &after);
    EXPECT_EQ(after.x, 400);
    EXPECT_EQ(after.w, 10);
}
