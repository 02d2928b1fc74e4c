#include "stage/CastMemberText.h"

#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/SDL_VideoWrapper.h"
#include "media/TextSurface.h"
#include "foundation/CallOut.h"
#include "stage/ButtonListener.h"

#include <cstdio>
#include <cstdlib>

CastMemberText::CastMemberText()
    : CastMember(), _color(0, 0, 0, 255), _color2(0, 0, 0, 255), _textShadowColor(0, 0, 0, 255) {}

CastMemberText::CastMemberText(Cast* cast, std::string text, Font* font, const Color& colour, const Color& colour2,
                               const Color& shadowColour, int width, int x, int y, int priority)
    : CastMember(cast, x, y, priority),
      _color(0, 0, 0, 255),
      _color2(0, 0, 0, 255),
      _textShadowColor(0, 0, 0, 255) {
    CastMemberText::Init(std::move(text), font, colour, colour2, shadowColour, width);
}

CastMemberText::~CastMemberText() {
    delete _surface1;
    delete _surface1Hi;
    delete _surface2;
    _surface1 = _surface1Hi = _surface2 = _current = nullptr;
}

int CastMemberText::GetClassMemberType() { return CMT_TEXT; }

void CastMemberText::Init() {
    _justify = 1;
    _shadowDist = 1;
    _font = nullptr;
    _buttonListener.reset();
    _extraShadow = false;
    _noShadow = false;
    // Freed rather than forgotten: a second Init on a live member must not leak them, and
    // the shown face may not keep pointing at one of them.
    delete _surface1;
    delete _surface1Hi;
    delete _surface2;
    _surface1 = _surface1Hi = _surface2 = nullptr;
    _current = nullptr;
}

void CastMemberText::Init(std::string text, Font* font, const Color& colour, const Color& colour2,
                          const Color& shadowColour, int width) {
    Init();
    _text = std::move(text);
    _boxWidth = width > 0 ? width : 1;
    _color = colour;
    _color2 = colour2;
    _textShadowColor = shadowColour;
    // A text input hears of the text set with the font, and the game may end it there.
    if (!CallOut([&] { SetFont(font); }, this)) return;
    if (colour != colour2) {
        AllowInput(true);
        AllowClicks(true);
    }
}

// ---- Text and font -------------------------------------------------------------------

void CastMemberText::SetFont(Font* font) {
    TYVO_ASSERT(font);
    Repaint();
    _font = font;
    // The text shown, not GetText(): a subclass may keep a longer text behind it. A copy,
    // since SetText overwrites what it is handed.
    const std::string shown = _text;
    if (!CallOut([&] { SetText(shown); }, this)) return;
    const int d = std::abs(_shadowDist);
    SetDimensions(_boxWidth + d, _textSize.h + d);
    Repaint();
}

void CastMemberText::SetText(const std::string& text) {
    Repaint();
    _text = text;
    _textSize = _font != nullptr ? _font->TextDim(_text) : Dimension(0, 0);
    const int d = std::abs(_shadowDist);
    SetDimensions(_boxWidth + d, _textSize.h + d);
    RefreshSurface2();
    RefreshSurface1();
    RefreshSurface1Hi();
    Repaint();
}

void CastMemberText::SetTextNumber(int n, bool formatted) {
    if (formatted) {
        SetText(StringUtils::FormatNum(n));
        return;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    SetText(buf);
}

std::string CastMemberText::GetText() { return _text; }
Font* CastMemberText::GetFont() { return _font; }
int CastMemberText::GetActualWidth() { return _surface1 != nullptr ? _surface1->GetW() : 0; }

// ---- Colours and shadow --------------------------------------------------------------

void CastMemberText::SetColor(Color& c) {
    _color = c;
    RefreshSurface1();
    Repaint();
}

void CastMemberText::SetColor2(Color& c) {
    _color2 = c;
    RefreshSurface1Hi();
    AllowInput(true);
    AllowClicks(true);
    Repaint();
}

void CastMemberText::SetColorBoth(Color& c) {
    _color = c;
    _color2 = c;
    RefreshSurface1();
    RefreshSurface1Hi();
    Repaint();
}

void CastMemberText::SetShadowColor(Color& c) {
    _textShadowColor = c;
    RefreshSurface2();
    Repaint();
}

void CastMemberText::SetShadowDist(int d) { _shadowDist = d; }
void CastMemberText::SetExtraShadow(bool on) { _extraShadow = on; }
void CastMemberText::SetNoShadow(bool on) { _noShadow = on; }
void CastMemberText::Justify(int code, bool) { _justify = code; }

int CastMemberText::JustifyOffset() {
    const int w = GetW();
    const int t = _textSize.w;
    switch (_justify) {
        case 2: return (w - t) / 2;
        case 3: return w - t - _shadowDist;
        default: return 0;
    }
}

// Without a font, or for a text wider than any surface may be (SDL refuses 16384 pixels),
// nothing can be rendered: the surfaces stay empty, with a note in the log, rather than
// asking the renderer for a failure it reports as an error, which ends a run under fast
// failure. Such a text comes from data, not from a programming error.
TextSurface* CastMemberText::Render(Color c) {
    if (_font == nullptr) return nullptr;
    int width = _textSize.w;
    if (_text.find('\n') != std::string::npos) {
        // Measured as lines, rendered as one.
        std::string line = _text;
        for (char& ch : line)
            if (ch == '\n') ch = ' ';
        width = _font->TextDim(line).w;
    }
    if (width >= 16384) {
        DebugVar2(DEBUG_INFO, "Text of %d characters is %d pixels wide; not shown.", static_cast<int>(_text.size()),
                  width);
        return nullptr;
    }
    return new TextSurface(_text, _font, c, 255, 0);
}

void CastMemberText::RefreshSurface1() {
    delete _surface1;
    _surface1 = Render(_color);
    _current = _surface1;
}

void CastMemberText::RefreshSurface1Hi() {
    delete _surface1Hi;
    _surface1Hi = Render(_color2);
    _current = _surface1;
}

void CastMemberText::RefreshSurface2() {
    delete _surface2;
    _surface2 = Render(_textShadowColor);
}

void CastMemberText::CheckDropShadow() {
    if (!ShowDropShadow() || _surface2 == nullptr || _surface2->GetDropShadow() != nullptr) return;
    Color c = _dropShadowColor;
    _surface2->CreateDropShadow(c, _shadowAlpha);
    _surface2->SetAlpha(_alpha);
}

// ---- Input ---------------------------------------------------------------------------

void CastMemberText::SetButtonListener(ButtonListener* listener) { _buttonListener = listener; }

bool CastMemberText::Clicked(Receiver*, int button) {
    if (ButtonListener* listener = _buttonListener.get())
        CallOutLast([&] { listener->ButtonClicked(GetID(), button); });
    return false;
}

bool CastMemberText::ShowFace(TextSurface* s) {
    if (_current == s) return false;
    _current = s;
    return true;
}

void CastMemberText::OnMouseEnter(int, int) {
    if (ShowFace(_surface1Hi)) Repaint();
}

void CastMemberText::OnMouseDown(int, int, int) {
    if (ShowFace(_surface1Hi)) Repaint();
}

void CastMemberText::OnMouseExit(int, int) {
    if (ShowFace(_surface1)) Repaint();
}

void CastMemberText::OnMouseUp(int, int, int) {
    if (ShowFace(_surface1)) Repaint();
}

void CastMemberText::OnMouseOver(int, int, bool inside) {
    _current = inside ? _surface1Hi : _surface1;
    Repaint();
}

// ---- Drawing -------------------------------------------------------------------------

// Painted for one dirty rectangle, the text stays inside it: the members in front of it are
// repainted only there, so anything drawn outside would land on top of them.
void CastMemberText::Paint(Canvas* canvas, Rectangle* area) {
    if (canvas == nullptr) return;
    CheckDropShadow();
    const int off = JustifyOffset();
    const int x = GetX(), y = GetY();
    Rectangle saved = canvas->GetClipRect();
    if (area != nullptr) canvas->SetClipRect(*area);
    SDL_Surface* dropShadow = _surface2 != nullptr ? _surface2->GetDropShadow() : nullptr;
    if (ShowDropShadow() && dropShadow != nullptr && canvas->GetSurface() != nullptr) {
        const float sx = static_cast<float>(_shadowX) * _scaleX;
        const float sy = static_cast<float>(_shadowY) * _scaleY;
        SDL_Rect dst = {static_cast<Sint16>(static_cast<int>(static_cast<float>(x) + sx) + off),
                        static_cast<Sint16>(static_cast<int>(static_cast<float>(y) + sy)), 0, 0};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(dropShadow, nullptr, canvas->GetSurface(), &dst);
    }
    // The face and its shadow copy are kept to the member's box as well.
    Rectangle box = GetRect();
    if (area != nullptr) box.Intersect(*area);
    canvas->SetClipRect(box);
    if (!_noShadow && _surface2 != nullptr) {
        _surface2->Blit(canvas, x + off + _shadowDist, y + _shadowDist);
        if (_extraShadow) _surface2->Blit(canvas, x + off + _shadowDist + 1, y + _shadowDist + 1);
    }
    if (_current != nullptr) _current->Blit(canvas, x + off, y);
    canvas->SetClipRect(saved);
}

void CastMemberText::OnAlpha(int) {
    for (TextSurface* s : {_surface1, _surface1Hi, _surface2})
        if (s != nullptr && s->GetSurface() != nullptr) s->SetAlpha(_alpha);
    Repaint();
}
