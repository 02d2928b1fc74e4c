// One string rendered once, in one colour and font, as a 32-bit surface with per-pixel
// alpha. It fades as a whole by rewriting its alpha from the full-opacity rendering it
// keeps (so anti-aliasing survives any number of fades), can carry a flat drop shadow,
// and is blitted onto a Canvas. A new text, font or colour needs a new object.
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/Rectangle.h"

#include <SDL.h>

#include <cstdint>
#include <string>

class Canvas;
class Font;

class TextSurface : public Debug {
public:
    // Renders text (bytes as Latin-1) with the font; alpha below 255 fades it at once.
    // spacing is accepted for the callers' sake and not used. An empty text, a font that
    // did not open or a failed rendering leave GetSurface() null.
    TextSurface(std::string text, Font* font, Color& colour, int alpha, int spacing);
    ~TextSurface() override;
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    virtual SDL_Surface* GetSurface() { return _textSurface; }
    // (0, 0, width, height) of the rendering; callers may move the destination.
    virtual Rectangle& SrcRect() { return _srcRect; }
    virtual Rectangle& DstRect() { return _dstRect; }
    virtual int GetW() { return _srcRect.w; }
    virtual int GetH() { return _srcRect.h; }
    // Draws the text at the destination moved by (x, y). The shadow is the caller's to draw.
    virtual void Blit(Canvas* canvas, int x, int y);

    // Fades the text and its shadow to alpha (0..255) of their full opacity.
    void SetAlpha(int alpha);
    // A flat silhouette of the text in colour at alpha (colour's alpha is set to it), or
    // null when drop shadows are not allowed or nothing was rendered.
    SDL_Surface* CreateDropShadow(Color& colour, int alpha);
    SDL_Surface* GetDropShadow() { return _dropShadow; }
    int GetDropShadowAlpha() { return _dropShadowAlpha; }
    // The colour key recorded in the rendering's format, opaque.
    Color GetColorKey();

private:
    SDL_Surface* _textSurfaceOrig = nullptr;  // as rendered, full opacity; never changed
    SDL_Surface* _textSurface = nullptr;      // what is shown: alpha follows _alpha
    Rectangle _srcRect;
    Rectangle _dstRect;
    int32_t _alpha = 255;
    SDL_Surface* _dropShadow = nullptr;
    int32_t _dropShadowAlpha = 0;
    uint32_t _shadowKey = 0;  // a pixel without shadow: white with alpha 0
};
