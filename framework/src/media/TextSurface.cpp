/*
 * Renders a string twice with SDL_ttf, then fades, shadows and draws the result. The constructor
 * makes one rendering to keep and one to show; SetAlpha recomputes the shown one from the kept
 * one, and Blit draws the shown one. CreateDropShadow builds a silhouette from the kept
 * rendering's alpha, and later SetAlpha calls fade it along with the text. After a failed
 * construction both renderings are null, so the methods test for that before they touch pixels.
 * The pixel loops need 32 bits per pixel, which the constructor checks.
 */
#include "media/TextSurface.h"

#include "app/Application.h"
#include "media/Canvas.h"
#include "media/Font.h"

#include <SDL_ttf.h>

#include <vector>

namespace {

// Bytes widened as Latin-1 code points and cut at 1,999 units, as the debug text
// conversion does; widened locally so that texts rendered on two threads share no buffer.
std::vector<Uint16> Widen(const std::string& text) {
    size_t n = text.size() < 1999 ? text.size() : 1999;
    // The extra zero-filled unit is the terminator that SDL_ttf needs to find the end of the text,
    // so even a text cut at 1,999 units ends properly.
    std::vector<Uint16> units(n + 1, 0);
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes 0x00E9, where a signed
    // char would widen to 0xFFE9.
    for (size_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(text[i]);
    return units;
}

// The pitch counts bytes and may include padding, so the row offset is added to a byte pointer
// before the cast to pixels.
Uint32* Row(SDL_Surface* s, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }

}  // namespace

TextSurface::TextSurface(std::string text, Font* font, Color& colour, int alpha, int /*spacing*/)
    : _srcRect(0, 0, 0, 0), _dstRect(0, 0, 0, 0) {
    if (text.empty()) {
        DebugVar2(DEBUG_DETAIL1, "TextSurface called with empty STRING.");
        return;
    }
    TTF_Font* raw = font != nullptr ? font->GetRawFont() : nullptr;
    if (raw != nullptr) {
        std::vector<Uint16> units = Widen(text);
        SDL_Color c = colour;
        _textSurfaceOrig = TTF_RenderUNICODE_Blended(raw, units.data(), c);
        _textSurface = TTF_RenderUNICODE_Blended(raw, units.data(), c);
    } else {
        // Gives the shared failure branch below a reason to log; SDL_GetError would otherwise
        // return whatever error was set last.
        SDL_SetError("no font");
    }
    // Both renderings or neither: the fading loops read one and write the other.
    if (_textSurfaceOrig == nullptr || _textSurface == nullptr || _textSurfaceOrig->format->BitsPerPixel != 32) {
        DebugVar2(DEBUG_ERROR, "_textSurfaceOrig or _textSurface is NULL, GetError returns: %s", SDL_GetError());
        Debug::DebugFlush();
        if (_textSurfaceOrig != nullptr) SDL_FreeSurface(_textSurfaceOrig);
        if (_textSurface != nullptr) SDL_FreeSurface(_textSurface);
        _textSurfaceOrig = _textSurface = nullptr;
        return;
    }
    // Reached only with both renderings in place; after a failure the rectangles stay empty and
    // GetW and GetH return 0.
    _srcRect = Rectangle(0, 0, _textSurfaceOrig->w, _textSurfaceOrig->h);
    _dstRect = _srcRect;
    if (alpha < 255) SetAlpha(alpha);
    SetName("Text Surface");
}

TextSurface::~TextSurface() {
    if (_textSurface != nullptr) SDL_FreeSurface(_textSurface);
    if (_textSurfaceOrig != nullptr) SDL_FreeSurface(_textSurfaceOrig);
    if (_dropShadow != nullptr) SDL_FreeSurface(_dropShadow);
}

void TextSurface::Blit(Canvas* canvas, int x, int y) {
    if (canvas == nullptr || _textSurface == nullptr) return;
    // The destination is moved for this one draw and moved back afterwards, so repeated calls do
    // not add up their offsets.
    _dstRect.Offset(x, y);
    canvas->Blit(static_cast<const Rectangle&>(_dstRect), _textSurface, static_cast<const Rectangle&>(_srcRect));
    _dstRect.Offset(-x, -y);
}

void TextSurface::SetAlpha(int alpha) {
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    if (alpha == _alpha) return;
    if (_textSurfaceOrig == nullptr || _textSurface == nullptr) {
        _alpha = alpha;
        return;
    }
    const SDL_PixelFormat* of = _textSurfaceOrig->format;
    const int w = _textSurfaceOrig->w, h = _textSurfaceOrig->h;
    Canvas::Lock(_textSurfaceOrig);

    // Where the shadow lies is known from the text itself (any alpha in the rendering),
    // not from the shadow's pixels: a shadow of any colour fades, and one faded to 0
    // comes back.
    if (_dropShadow != nullptr) {
        const SDL_PixelFormat* sf = _dropShadow->format;
        // The shadow fades in proportion to its own opacity: alpha 128 on a shadow made at 100
        // gives 128 * 100 / 255 = 50.
        Uint32 shadowAlpha = static_cast<Uint32>((alpha * _dropShadowAlpha) / 255) << sf->Ashift;
        Canvas::Lock(_dropShadow);
        for (int y = 0; y < h; ++y) {
            const Uint32* src = Row(_textSurfaceOrig, y);
            Uint32* dst = Row(_dropShadow, y);
            for (int x = 0; x < w; ++x)
                if (src[x] & of->Amask) dst[x] = (dst[x] & ~sf->Amask) | (shadowAlpha & sf->Amask);
        }
        Canvas::Unlock(_dropShadow);
    }

    _alpha = alpha;
    Canvas::Lock(_textSurface);
    for (int y = 0; y < h; ++y) {
        const Uint32* src = Row(_textSurfaceOrig, y);
        Uint32* dst = Row(_textSurface, y);
        for (int x = 0; x < w; ++x) {
            Uint32 a0 = (src[x] & of->Amask) >> of->Ashift;
            if (a0 == 0) continue;
            // Scaling starts from the kept alpha, never from the last fade. A pixel of 200 at
            // alpha 128 becomes 100, and a later alpha of 255 brings back exactly 200.
            Uint32 a = (a0 * static_cast<Uint32>(alpha)) / 255;
            dst[x] = (src[x] & ~of->Amask) | (a << of->Ashift);
        }
    }
    Canvas::Unlock(_textSurface);
    Canvas::Unlock(_textSurfaceOrig);
}

SDL_Surface* TextSurface::CreateDropShadow(Color& colour, int alpha) {
    if (_textSurfaceOrig == nullptr) return nullptr;
    // The old shadow goes before any check, so a surface returned by an earlier call is invalid
    // from here on, even when this call returns null.
    if (_dropShadow != nullptr) SDL_FreeSurface(_dropShadow);
    _dropShadow = nullptr;
    if (!Application::DropShadowsAllowed()) return nullptr;
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    _dropShadowAlpha = alpha;
    colour.SetA(static_cast<uint8_t>(alpha));

    const SDL_PixelFormat* of = _textSurfaceOrig->format;
    SDL_Surface* shadow =
        SDL_CreateRGBSurface(0, GetW(), GetH(), of->BitsPerPixel, of->Rmask, of->Gmask, of->Bmask, 0xFF000000u);
    if (shadow == nullptr) return nullptr;
    // The mapped colour has alpha 0, so the OR fills only the top byte, which is the surface's
    // alpha mask; alpha 128 puts 0x80 there.
    Uint32 pixel = (static_cast<Uint32>(alpha) << 24) |
                   SDL_MapRGBA(shadow->format, colour.GetR(), colour.GetG(), colour.GetB(), 0);
    _shadowKey = SDL_MapRGBA(shadow->format, 255, 255, 255, 0);
    Canvas::Lock(_textSurfaceOrig);
    Canvas::Lock(shadow);
    for (int y = 0; y < shadow->h; ++y) {
        const Uint32* src = Row(_textSurfaceOrig, y);
        Uint32* dst = Row(shadow, y);
        // Any non-zero text alpha yields the full shadow pixel, so the soft edges of the text
        // become hard edges in the silhouette.
        for (int x = 0; x < shadow->w; ++x) dst[x] = (src[x] & of->Amask) ? pixel : _shadowKey;
    }
    Canvas::Unlock(shadow);
    Canvas::Unlock(_textSurfaceOrig);
    // Without SDL_SRCCOLORKEY this leaves the shadow unkeyed: its alpha channel alone
    // makes the pixels outside the text transparent.
    SDL_SetColorKey(shadow, SDL_SRCALPHA | SDL_RLEACCEL, _shadowKey);
    _dropShadow = shadow;
    return _dropShadow;
}

Color TextSurface::GetColorKey() {
    if (_textSurfaceOrig == nullptr) return Color(0, 0, 0, 255);
    Uint8 r, g, b;
    SDL_GetRGB(_textSurfaceOrig->format->colorkey, _textSurfaceOrig->format, &r, &g, &b);
    return Color(r, g, b, 255);
}
