/*
 * Draws a percentage bar into a canvas of its own and copies that canvas, or a scaled or turned
 * picture of it, onto the stage. The setters store values and ask for a repaint; Paint then
 * composes frame, under colour, bar and label from the stored state. The label is a rendered
 * surface kept between paints: SetText renders it at once, while a colour change marks it stale
 * for the next paint. An alpha change made through SetAlpha may end the bar, so code that
 * continues afterwards goes through CallOut and leaves without touching a member when that returns
 * false.
 */
#include "stage/CastMemberProgress.h"

#include "foundation/CallOut.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/SDL_VideoWrapper.h"
#include "media/TextSurface.h"

#include <algorithm>
#include <cstdio>

namespace {

// Stands for "label x not chosen yet"; Paint replaces it the first time it has a rendered label to
// place.
const int kUnset = -999;
const size_t kMaxLabelText = 90;

}  // namespace

CastMemberProgress::CastMemberProgress(Cast* cast, Font* font, Color& frameColour, Color& barColour, int width,
                                       int height, int x, int y, int priority)
    : CastMember(cast, x, y, priority),
      _frameColor(0, 0, 0, 255),
      _barColor(0, 0, 0, 255),
      _textColor(0, 0, 0, 255),
      _underColor(0, 0, 0, 255) {
    Init();
    SetDimensions(width, height);
    // Must follow Init, which clears the font.
    _font = font;
    SetColor(frameColour, barColour);
    SetTextColor(frameColour);
    // A bar of no area still gets a surface, so every drawing call below has one to work on.
    _barCanvas = new Canvas(std::max(width, 1), std::max(height, 1), GetSWPixelFormat());
    // Needs the canvas, since the alpha is applied to its surface. It also switches on the label's
    // own opacity, which Init had left off, so the label ignores the member's alpha until
    // SetTextAlpha gets 0 or less.
    SetTextAlpha(255);
    Show();
}

CastMemberProgress::~CastMemberProgress() {
    delete _textSurface;
    _textSurface = nullptr;
    delete _barCanvas;
    _barCanvas = nullptr;
}

void CastMemberProgress::Init() {
    SetName("CastMemberProgress");
    _textX = kUnset;
    _percent = 0;
    _text.clear();
    _font = nullptr;
    delete _textSurface;
    _textSurface = nullptr;
    _textStale = true;
    _textAlpha = 255;
    _useTextAlpha = false;
    _scalable = true;
}

int CastMemberProgress::GetClassMemberType() { return CMT_PROGRESS; }

// ---- Value, colours and label ----------------------------------------------------------

void CastMemberProgress::SetPercent(int percent) {
    // The clamp keeps the filled part within the frame: 130 is stored as 100, -5 as 0.
    _percent = std::max(0, std::min(100, percent));
    Repaint();
}

// The label's colour is separate: the constructor copies the frame colour into it once, and later
// changes here leave it alone.
void CastMemberProgress::SetColor(Color& frame, Color& bar) {
    _frameColor = frame;
    _barColor = bar;
    _textStale = true;
    Repaint();
}

void CastMemberProgress::SetTextColor(Color& c) {
    SetDirtyRect();
    _textColor = c;
    _textStale = true;
    Repaint();
}

void CastMemberProgress::SetUnderColor(Color& c) {
    SetDirtyRect();
    _underColor = c;
    _textStale = true;
    Repaint();
}

void CastMemberProgress::SetText(const std::string& text) {
    SetDirtyRect();
    _text = text;
    // The new label takes the bar's alpha, a change the game hears of (OnAlpha).
    if (!CallOut([&] { ReplaceTextSurface(); }, this)) return;
    // The surface just rendered already has the current colours, so the next paint need not
    // rebuild it. The label's x is left as it was, even if the new text has another width.
    _textStale = false;
    Repaint();
}

void CastMemberProgress::SetText(std::string text, int value) {
    if (text.size() > kMaxLabelText) text.resize(kMaxLabelText);
    // Limits the number shown and nothing else: the bar's own percentage stays as SetPercent left
    // it.
    value = std::max(0, std::min(100, value));
    // Room for the longest result: 90 characters, a space, three digits and the terminator make 95
    // of the 106 bytes.
    char buf[kMaxLabelText + 16];
    std::snprintf(buf, sizeof buf, "%s %d", text.c_str(), value);
    SetText(std::string(buf));
}

// The route for a label changed from outside a paint. SetAlpha, given the alpha the bar already
// has, passes it to the new surface but may also end the bar, so it comes last.
void CastMemberProgress::ReplaceTextSurface() {
    RenderTextSurface();
    SetAlpha(_alpha);
}

void CastMemberProgress::RenderTextSurface() {
    delete _textSurface;
    _textSurface = nullptr;
    // Without a font, or for a label wider than SDL makes surfaces (16384 pixels), there is
    // nothing to render; the renderer would report that as an error, fatal under fast
    // failure, for what is only bad data.
    const int width = _font != nullptr ? _font->TextDim(_text).w : 0;
    if (_font == nullptr || width >= 16384) {
        if (!_text.empty()) DebugVar2(DEBUG_INFO, "Progress label not shown (font %s, %d pixels wide).",
                                      _font != nullptr ? "set" : "missing", width);
    } else {
        // Rendered opaque; ApplyAlpha sets the opacity afterwards.
        _textSurface = new TextSurface(_text, _font, _textColor, 255, 0);
    }
}

// Call it once the label is rendered. Without a surface the width counts as 0, so a 200-pixel bar
// gets x 100, and later paints keep that value because it no longer reads as unset.
void CastMemberProgress::RecenterText() {
    const int w = _textSurface != nullptr ? _textSurface->GetW() : 0;
    _textX = (GetW() - w) / 2;
}

void CastMemberProgress::SetTextAlpha(int alpha) {
    if (alpha >= 1) {
        _useTextAlpha = true;
        _textAlpha = LimitAlpha(alpha);
    } else {
        _useTextAlpha = false;
    }
    SetAlpha(_alpha);
}

void CastMemberProgress::SetAlpha(int alpha) {
    // The member's part tells the game (OnAlpha), which may end the bar there.
    if (!CallOut([&] { CastMember::SetAlpha(alpha); }, this)) return;
    ApplyAlpha();
}

void CastMemberProgress::ApplyAlpha() {
    if (_barCanvas != nullptr && _barCanvas->GetSurface() != nullptr)
        SDL_SetAlpha(_barCanvas->GetSurface(), SDL_SRCALPHA | SDL_RLEACCEL, static_cast<Uint8>(_alpha));
    // The label is blended into the bar canvas, not straight onto the stage, so this value sets
    // how it mixes with the bar's colours.
    if (_textSurface != nullptr) _textSurface->SetAlpha(_useTextAlpha ? _textAlpha : _alpha);
    Repaint();
}

// ---- Drop shadow, scaling and transparency -------------------------------------------------

void CastMemberProgress::CheckDropShadow() {
    // A shadow that exists is kept; RefactorDropShadow has to delete it before a new one is built
    // here.
    if (_barCanvas == nullptr || !ShowDropShadow() || _barCanvas->GetDropShadow() != nullptr) return;
    Color c = _dropShadowColor;
    _barCanvas->CreateDropShadow(c, _shadowAlpha);
    _barCanvas->SetAlpha(_alpha);
}

SDL_Surface* CastMemberProgress::CreateScaledSurface(float angle, float scaleX, float scaleY, bool smooth) {
    return _barCanvas != nullptr ? _barCanvas->SuperZoomSurface(angle, scaleX, scaleY, smooth) : nullptr;
}

void CastMemberProgress::UpdateScaledSurface() {
    // Refreshes a scaled picture but does not make the first one: null here means the bar is shown
    // unscaled.
    if (_scaledSurface == nullptr) return;
    SDL_FreeSurface(_scaledSurface);
    _scaledSurface = CreateScaledSurface(_rotation, _scaleX, _scaleY, _smoothing);
    // When scaling fails the member returns to its unscaled state, and the size getters fall back
    // to the canvas.
    if (_scaledSurface == nullptr) SetUnscaled();
    _scaledRect.SetDim(GetScaledWidth(), GetScaledHeight());
    // The canvas may still hold the freed surface as its shadow source, so it is given the new
    // one.
    if (ShowDropShadow()) RefactorDropShadow();
}

void CastMemberProgress::RefactorDropShadow() {
    if (_barCanvas == nullptr) return;
    _barCanvas->DeleteDropShadow();
    _barCanvas->SetDropShadowSourceSurface(_scaledSurface);
}

int CastMemberProgress::GetScaledWidth() {
    if (_scaledSurface != nullptr) return _scaledSurface->w;
    return _barCanvas != nullptr ? _barCanvas->GetW() : 0;
}

int CastMemberProgress::GetScaledHeight() {
    if (_scaledSurface != nullptr) return _scaledSurface->h;
    return _barCanvas != nullptr ? _barCanvas->GetH() : 0;
}

int CastMemberProgress::GetScaledX() {
    const int w = _barCanvas != nullptr ? _barCanvas->GetW() : 0;
    // Half the size difference moves the picture back to the centre: a 200-pixel bar at x 100
    // scaled to 300 pixels starts at 100 + (200 - 300) / 2 = 50.
    return GetX() + (w - GetScaledWidth()) / 2;
}

int CastMemberProgress::GetScaledY() {
    const int h = _barCanvas != nullptr ? _barCanvas->GetH() : 0;
    return GetY() + (h - GetScaledHeight()) / 2;
}

Rectangle& CastMemberProgress::GetScaledRect() {
    if (_barCanvas != nullptr && !ScaleIsFullSize() && _scalable) {
        // The result is a reference to a shared member, which the next call overwrites.
        _scaledRect.Set(GetScaledX(), GetScaledY(), GetScaledWidth(), GetScaledHeight());
        return _scaledRect;
    }
    return GetRect();
}

void CastMemberProgress::UseTransparency(bool on) {
    if (_barCanvas == nullptr) return;
    if (on) {
        Color key(254, 0, 254, 255);
        _barCanvas->UseTransparency(key, false);
    } else {
        _barCanvas->ClearColorKey();
    }
}

void CastMemberProgress::UseTransparency(Color& c) {
    if (_barCanvas != nullptr) _barCanvas->UseTransparency(c, false);
}

// ---- Drawing -----------------------------------------------------------------------------

void CastMemberProgress::Paint(Canvas* canvas, Rectangle* area) {
    if (_barCanvas == nullptr || canvas == nullptr || canvas->GetSurface() == nullptr) return;
    // A copy, because the clip changes several times below and has to be put back for whatever is
    // drawn next.
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(area);
    const int w = GetW(), h = GetH();
    _barCanvas->DrawRect(Rectangle(0, 0, w, h), _frameColor);
    // Covers the whole inside before the bar goes on, so a lower percentage or a changed label
    // leaves no remains of the last paint.
    _barCanvas->FillRect(Rectangle(1, 1, w - 2, h - 2), _underColor);
    // Multiplied before dividing, as the integer quotient _percent / 100 would be 0 below 100. A
    // bar 202 wide at 50 percent fills 200 * 50 / 100 = 100 pixels.
    if (_percent > 0) _barCanvas->FillRect(Rectangle(1, 1, (w - 2) * _percent / 100, h - 2), _barColor);

    if (!_text.empty()) {
        if (_textStale) {
            // Rebuilt at the alpha the bar has: nothing the game hears of inside a paint.
            RenderTextSurface();
            ApplyAlpha();
            _textStale = false;
        }
        if (_textSurface != nullptr) {
            // Ten pixels left of centre, then fixed: a 60-pixel label on a 200-pixel bar starts at
            // 70 - 10 = 60, and a longer label set later starts there too.
            if (_textX == kUnset) _textX = (w - _textSurface->GetW()) / 2 - 10;
            _textSurface->Blit(_barCanvas, _textX, (h - _textSurface->GetH()) / 2 - 2);
        }
    }

    // The shadow is built from the drawn bar: built from the canvas before its first
    // drawing it would be the silhouette of an empty surface, that is, nothing.
    CheckDropShadow();
    SDL_Surface* dropShadow = _barCanvas->GetDropShadow();
    if (ShowDropShadow() && dropShadow != nullptr) {
        Rectangle& r = GetScaledRect();
        // The offset grows with the bar: a shadow 4 pixels away is 6 away at scale 1.5.
        const float sx = static_cast<float>(_shadowX) * _scaleX;
        const float sy = static_cast<float>(_shadowY) * _scaleY;
        SDL_Rect dst = {static_cast<Sint16>(static_cast<int>(static_cast<float>(r.x) + sx)),
                        static_cast<Sint16>(static_cast<int>(static_cast<float>(r.y) + sy)), 0, 0};
        // Drawn while the clip is still the painted area, since the shadow reaches beyond the
        // bar's own rectangle.
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(dropShadow, nullptr, canvas->GetSurface(), &dst);
    }

    if (_scaledSurface == nullptr) {
        canvas->SetClipRect(GetRect());
        const int bw = _barCanvas->GetW(), bh = _barCanvas->GetH();
        canvas->Blit(Rectangle(GetX(), GetY(), bw, bh), _barCanvas->GetSurface(), Rectangle(0, 0, bw, bh));
    } else {
        // A scaled or turned bar: the picture is made anew from this paint's bar and put
        // where the scaled geometry says, centred on the unscaled bar.
        UpdateScaledSurface();
        // Tested again because the update may have ended without a surface.
        if (_scaledSurface != nullptr) {
            Rectangle& r = GetScaledRect();
            canvas->SetClipRect(r);
            canvas->Blit(r, _scaledSurface, Rectangle(0, 0, _scaledSurface->w, _scaledSurface->h));
        }
    }
    canvas->SetClipRect(saved);
}
