// The video mode and the letterbox. A game is drawn at a fixed size; in full screen on a
// display of another shape the mode may take the display's own size and the game is drawn
// centred in it with black bands around. This class chooses the mode, keeps the resulting
// geometry, paints the bands, and offers blit and fill wrappers that move drawing onto the
// centred game area when the target is the letterboxed screen.
//
// Only static members; the geometry is process-wide and recomputed at every mode set.
// Mode changes happen on the main thread under Canvas::LockAll().
#pragma once

#include <SDL.h>

class SDL_VideoWrapper {
public:
    SDL_VideoWrapper() {}
    ~SDL_VideoWrapper() {}

    // Sets the video mode for a game of w x h; returns SDL's screen surface, null on failure.
    static SDL_Surface* SDL_SetVideoModeWrapper(bool fullScreen, int w, int h, int bpp, Uint32 flags);
    static bool IsWideScreen() { return _isWideScreenFormat; }
    // Non-zero turns letterboxing off: full screen then uses the game's own size.
    static void ForceStretch(int on) { _forceStretch = on; }
    static int GetOffsetX() { return _wideScreenXOffset; }
    static int GetOffsetY() { return _wideScreenYOffset; }
    // Paints the four bands around the game area black; nothing when not letterboxed.
    static void RenderBorders(SDL_Surface* screen);

    // SDL_UpperBlit / SDL_FillRect that first move the destination rectangle (the caller's
    // rectangle is changed) by the letterbox offsets when dst is the letterboxed screen: a
    // surface exactly the mode's size while letterboxing is on and the screen manager does
    // not draw through its own off-screen buffer. A null fill rectangle is never moved.
    static int SDL_BlitSurfaceWrapper(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
    static int SDL_FillRectWrapper(SDL_Surface* dst, SDL_Rect* rect, Uint32 color);

    static int _desiredScreenX;       // the game area's size, as last asked for
    static int _desiredScreenY;
    static int _wideScreenX;          // the size of the video mode in use
    static int _wideScreenY;
    static int _wideScreenXOffset;    // the game area's corner inside the mode
    static int _wideScreenYOffset;
    static float _wideScreenScale;    // mode height / game height when letterboxed, else 1
    static bool _isWideScreenFormat;  // letterboxing is in effect
    static bool _isDoubleBuffered;    // the screen manager places its own buffer: never shift
    static int _forceStretch;
    static int _checkForBest;         // non-zero picks fixed wide modes over the display's size

private:
    static bool ShiftsOnto(const SDL_Surface* dst) {
        return _isWideScreenFormat && !_isDoubleBuffered && dst != nullptr && dst->w == _wideScreenX &&
               dst->h == _wideScreenY;
    }
};
