#include "media/SDL_VideoWrapper.h"

#include "foundation/Platform.h"

#include <algorithm>
#include <cstring>

int SDL_VideoWrapper::_desiredScreenX = 0;
int SDL_VideoWrapper::_desiredScreenY = 0;
int SDL_VideoWrapper::_wideScreenX = 0;
int SDL_VideoWrapper::_wideScreenY = 0;
int SDL_VideoWrapper::_wideScreenXOffset = 0;
int SDL_VideoWrapper::_wideScreenYOffset = 0;
float SDL_VideoWrapper::_wideScreenScale = 1.0f;
bool SDL_VideoWrapper::_isWideScreenFormat = false;
bool SDL_VideoWrapper::_isDoubleBuffered = false;
int SDL_VideoWrapper::_forceStretch = 0;
int SDL_VideoWrapper::_checkForBest = 0;

SDL_Surface* SDL_VideoWrapper::SDL_SetVideoModeWrapper(bool fullScreen, int w, int h, int bpp, Uint32 flags) {
    _desiredScreenX = _wideScreenX = w;
    _desiredScreenY = _wideScreenY = h;
    _isWideScreenFormat = false;
    _wideScreenXOffset = _wideScreenYOffset = 0;
    _wideScreenScale = 1.0f;

    // Read on every call, windowed ones included: the desktop size is only known before
    // the first mode is set, and a game may start in a window.
    int displayW = 0, displayH = 0;
    GetMainDisplaySize(w, h, false, displayW, displayH);
    if (!fullScreen || _forceStretch != 0) return SDL_SetVideoMode(w, h, bpp, flags);

    // The mode choice compares ratios exactly, in single precision.
    float dw = static_cast<float>(displayW), dh = static_cast<float>(displayH);
    float ratio = dw / dh;
    int modeW = w, modeH = h;
    bool letterbox = false;
    if (ratio == 4.0f / 3.0f) {
        // a 4:3 display stretches the game's own mode
    } else if (_checkForBest == 0) {
        modeW = static_cast<int>(dw);
        modeH = static_cast<int>(dh);
        letterbox = true;
    } else if (ratio == 1.6f) {
        modeW = 1152;
        modeH = 720;
        letterbox = true;
    } else if (ratio == 16.0f / 9.0f) {
        modeW = 1280;
        modeH = 720;
        letterbox = true;
    }
    // A mode smaller than the game in either direction would crop it and give negative
    // bands: the game's own mode is used instead.
    if (letterbox && (modeW < w || modeH < h)) {
        modeW = w;
        modeH = h;
        letterbox = false;
    }
    SDL_Surface* screen = SDL_SetVideoMode(modeW, modeH, bpp, flags);

    // A display that did not take the chosen mode falls back to its own size, letterboxed.
    int afterW = 0, afterH = 0;
    GetMainDisplaySize(w, h, true, afterW, afterH);
    if (static_cast<float>(afterW) != static_cast<float>(modeW) ||
        static_cast<float>(afterH) != static_cast<float>(modeH)) {
        int fallW = static_cast<int>(dw), fallH = static_cast<int>(dh);
        if (fallW >= w && fallH >= h) {
            modeW = fallW;
            modeH = fallH;
            letterbox = true;
            screen = SDL_SetVideoMode(modeW, modeH, bpp, flags);
        } else if (modeW != w || modeH != h) {
            // Too small a display to letterbox on: the game's own mode, without bands.
            modeW = w;
            modeH = h;
            letterbox = false;
            screen = SDL_SetVideoMode(modeW, modeH, bpp, flags);
        }
    }

    _wideScreenX = modeW;
    _wideScreenY = modeH;
    if (letterbox) {
        _isWideScreenFormat = true;
        _wideScreenXOffset = (modeW - w) / 2;
        _wideScreenYOffset = (modeH - h) / 2;
        _wideScreenScale = static_cast<float>(modeH) / static_cast<float>(h);
    }
    return screen;
}

void SDL_VideoWrapper::RenderBorders(SDL_Surface* screen) {
    if (!_isWideScreenFormat || screen == nullptr) return;
    SDL_Rect clip;
    SDL_GetClipRect(screen, &clip);
    SDL_SetClipRect(screen, nullptr);
    Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    int W = _wideScreenX, H = _wideScreenY, xo = _wideScreenXOffset, yo = _wideScreenYOffset;
    SDL_Rect bands[4] = {
        {0, 0, static_cast<Uint16>(W), static_cast<Uint16>(yo)},
        {0, 0, static_cast<Uint16>(xo), static_cast<Uint16>(H)},
        {static_cast<Sint16>(W - xo), 0, static_cast<Uint16>(xo), static_cast<Uint16>(H)},
        {0, static_cast<Sint16>(H - yo), static_cast<Uint16>(W), static_cast<Uint16>(yo)},
    };
    for (SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) SDL_FillRect(screen, &band, black);
    }
    SDL_SetClipRect(screen, &clip);
}

namespace {

// Whether SDL would blit src onto dst as a plain byte copy: the same pixel layout, no
// colour key, no surface alpha, no run-length data, both in system memory and unlocked.
bool IsPlainCopy(const SDL_Surface* src, const SDL_Surface* dst) {
    if (src == dst || src->pixels == nullptr || dst->pixels == nullptr) return false;
    if (src->locked != 0 || dst->locked != 0) return false;
    const Uint32 special = SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL | SDL_HWSURFACE | SDL_HWACCEL;
    if ((src->flags & special) != 0 || (dst->flags & SDL_HWSURFACE) != 0) return false;
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = dst->format;
    return a->BytesPerPixel >= 2 && a->BitsPerPixel == b->BitsPerPixel && a->BytesPerPixel == b->BytesPerPixel &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// The opaque copy of SDL_UpperBlit, row by row with memcpy. SDL's own copy of 1.2 moves
// 8 bytes at a time with non-temporal stores: about three times slower on current
// processors, and it pushes out of the cache the very pixels the sprites are drawn on
// next. The clipping and the rectangle handed back are SDL_UpperBlit's; the pixels are
// the same bytes.
int PlainCopyBlit(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect) {
    SDL_Rect whole = {0, 0, 0, 0};
    if (dstRect == nullptr) dstRect = &whole;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcRect != nullptr) {
        sx = srcRect->x;
        w = srcRect->w;
        if (sx < 0) {
            w += sx;
            dstRect->x = static_cast<Sint16>(dstRect->x - sx);
            sx = 0;
        }
        w = std::min(w, src->w - sx);
        sy = srcRect->y;
        h = srcRect->h;
        if (sy < 0) {
            h += sy;
            dstRect->y = static_cast<Sint16>(dstRect->y - sy);
            sy = 0;
        }
        h = std::min(h, src->h - sy);
    }
    const SDL_Rect& clip = dst->clip_rect;
    int d = clip.x - dstRect->x;
    if (d > 0) {
        w -= d;
        dstRect->x = static_cast<Sint16>(dstRect->x + d);
        sx += d;
    }
    d = dstRect->x + w - clip.x - clip.w;
    if (d > 0) w -= d;
    d = clip.y - dstRect->y;
    if (d > 0) {
        h -= d;
        dstRect->y = static_cast<Sint16>(dstRect->y + d);
        sy += d;
    }
    d = dstRect->y + h - clip.y - clip.h;
    if (d > 0) h -= d;
    if (w <= 0 || h <= 0) {
        dstRect->w = dstRect->h = 0;
        return 0;
    }
    dstRect->w = static_cast<Uint16>(w);
    dstRect->h = static_cast<Uint16>(h);
    const int bpp = src->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bpp);
    const Uint8* from = static_cast<const Uint8*>(src->pixels) + sy * src->pitch + sx * bpp;
    Uint8* to = static_cast<Uint8*>(dst->pixels) + dstRect->y * dst->pitch + dstRect->x * bpp;
    for (int row = 0; row < h; ++row, from += src->pitch, to += dst->pitch) std::memcpy(to, from, rowBytes);
    return 0;
}

}  // namespace

int SDL_VideoWrapper::SDL_BlitSurfaceWrapper(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                                             SDL_Rect* dstRect) {
    if (dstRect != nullptr && ShiftsOnto(dst)) {
        dstRect->x = static_cast<Sint16>(dstRect->x + _wideScreenXOffset);
        dstRect->y = static_cast<Sint16>(dstRect->y + _wideScreenYOffset);
    }
    if (src != nullptr && dst != nullptr && IsPlainCopy(src, dst)) return PlainCopyBlit(src, srcRect, dst, dstRect);
    return SDL_UpperBlit(src, srcRect, dst, dstRect);
}

int SDL_VideoWrapper::SDL_FillRectWrapper(SDL_Surface* dst, SDL_Rect* rect, Uint32 color) {
    if (dst == nullptr) return -1;
    if (rect != nullptr && ShiftsOnto(dst)) {
        rect->x = static_cast<Sint16>(rect->x + _wideScreenXOffset);
        rect->y = static_cast<Sint16>(rect->y + _wideScreenYOffset);
    }
    return SDL_FillRect(dst, rect, color);
}
