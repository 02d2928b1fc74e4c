/*
 * Turns a text into a picture that the image member shows like any other. Changes of text, font,
 * colour, spacing and justification lead to CreateImage, which renders the text as one line or
 * wrapped lines, copies them onto a new sheet and hands that sheet to the image part. Nothing is
 * built until a font is set. CreateImage ends by setting the alpha, where the game may end the
 * member, so callers with work left to do go through CallOut and stop when it returns false. The
 * TrySet methods feed in values read for the current animation state.
 */
#include "stage/CastMemberTextImage.h"

#include "foundation/CallOut.h"

#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/TextSurface.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A text sheet larger than this comes from runaway numbers (spacing, widths, an endless
// text), not from a screen: it is cut to this size.
const long long kMaxSheetSide = 4096;

// The member's 16-bit width from a requested one.
int16_t MemberWidth(int w) { return static_cast<int16_t>(std::min(32767, std::max(0, w))); }

// Width of a measured text with the spacing allowance between its characters.
long long Spaced(long long measured, size_t characters, int spacing) {
    // One gap fewer than characters: 5 characters measuring 40 pixels with spacing 2 give 40 + 4 *
    // 2 = 48. The test for 0 matters because the unsigned count would wrap around.
    return characters == 0 ? measured : measured + static_cast<long long>(characters - 1) * spacing;
}

}  // namespace

CastMemberTextImage::CastMemberTextImage() : CastMemberImage() {
    Init();
    SetName("CastMemberTextImage");
}

CastMemberTextImage::CastMemberTextImage(std::string animationFile, ConfigFile* config, CueListener* cueListener,
                                         RemoveListener* removeListener)
    : CastMemberImage(animationFile, config, cueListener, removeListener) {
    Init();
    SetName("CastMemberTextImage");
}

CastMemberTextImage::CastMemberTextImage(Cast* cast, std::string text, Font* font, const Color& colour, int x, int y,
                                         int priority, int width, int spacing)
    : CastMemberImage() {
    Init();
    // Cast, place and priority are set before the picture is built, because building it already
    // reaches the game.
    CastMember::SetCast(cast);
    CastMember::Move(x, y, true);
    CastMember::SetPriority(priority, false);
    _wrapWidth = width;
    _rect.w = MemberWidth(width);
    _spacing = spacing;
    SetName("CastMemberTextImage");
    // Stays last: the member may have been ended inside, so nothing may be touched after it.
    CastMemberTextImage::Init(text, font, colour, width, spacing);
}

// The image frees the sheet; the font is the caller's.
CastMemberTextImage::~CastMemberTextImage() { _sheet = nullptr; }

void CastMemberTextImage::Init() {
    _autoSize = true;
    _buttonListener = nullptr;
    _font = nullptr;
    _justification = 2;
}

void CastMemberTextImage::Init(std::string text, Font* font, const Color& colour, int width, int spacing) {
    // Width 0 asks for a member as wide as its picture; another width is kept whatever the text
    // measures.
    _autoSize = width == 0;
    _buttonListener = nullptr;
    _font = nullptr;
    _justification = 2;
    _text = text;
    _colour = colour;
    _wrapWidth = width;
    _rect.w = MemberWidth(width);
    _spacing = spacing;
    // Building the picture sets its alpha, a change the game hears of (OnAlpha).
    if (!CallOut([&] { SetFont(font); }, this)) return;
    if (_font == nullptr) return;
    // Measures the text as handed in, as one line, and replaces the size CreateImage stored. An
    // empty text is measured here without the blank that SetText puts in its place.
    const Dimension d = _font->TextDim(text);
    _textSize = Dimension(static_cast<int>(std::min<long long>(INT32_MAX, Spaced(d.w, text.size(), spacing))), d.h);
    // Replaces the height SetFont left, which is one pixel more: for a 20-pixel text, 21 becomes
    // 20.
    _rect.h = static_cast<int16_t>(std::min(32767, _textSize.h));
}

int CastMemberTextImage::GetClassMemberType() { return CMT_TEXT_IMAGE; }

void CastMemberTextImage::SetDropShadow(int dx, int dy, Color colour, int alpha) {
    CastMember::SetDropShadow(dx, dy, colour, alpha);
}

Color CastMemberTextImage::GetColor() { return _colour; }
Font* CastMemberTextImage::GetFont() { return _font; }
std::string CastMemberTextImage::GetText() { return _text; }
int CastMemberTextImage::GetTextW() { return _textSize.w; }
void CastMemberTextImage::SetAutoSize(bool on) { _autoSize = on; }
void CastMemberTextImage::SetWrap(bool on) { _wrap = on; }

void CastMemberTextImage::SetColor(Color& colour, bool rebuild) {
    _colour = colour;
    // Without a rebuild the old picture stays until something else calls CreateImage. Unlike
    // SetSpacing and Justify, this does not skip a value that is already set.
    if (rebuild) CreateImage();
}

void CastMemberTextImage::SetFont(Font* font) {
    TYVO_ASSERT(font);
    _font = font;
    if (!CallOut([&] { SetText(_text, false); }, this)) return;
    // Limited to 32766 before adding 1, so the sum still fits 16 bits.
    _rect.h = static_cast<int16_t>(std::min(32766, _textSize.h) + 1);
}

void CastMemberTextImage::SetText(const std::string& text, bool resetSize) {
    if (resetSize) _rect.w = _rect.h = 0;
    // An empty text becomes a blank, so there is something to render, and GetText then returns
    // that blank. The conditional yields a new string, which lets SetFont pass _text itself.
    _text = text.empty() ? std::string(" ") : text;
    CreateImage();
}

void CastMemberTextImage::SetTextNumber(int n, bool formatted) {
    SetText(formatted ? StringUtils::FormatNum(n) : std::to_string(n), false);
}

void CastMemberTextImage::SetSpacing(int spacing, bool rebuild) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    if (rebuild) CreateImage();
}

void CastMemberTextImage::Justify(int justification, bool rebuild) {
    if (justification == _justification) return;
    _justification = justification;
    if (rebuild) CreateImage();
}

// Measures and renders first, then sizes the sheet, places the lines and hands the sheet over. The
// sheet is new each time; an existing one is not redrawn.
void CastMemberTextImage::CreateImage() {
    if (_font == nullptr) return;
    const int memberW = GetW();
    const int s = _spacing;
    std::vector<std::unique_ptr<TextSurface>> lines;
    long long blockW = 0, blockH = 0;

    // An empty line renders no pixels, and a line that did not render adds nothing.
    auto render = [&](const std::string& line) {
        if (line.empty()) return;
        std::unique_ptr<TextSurface> ts(new TextSurface(line, _font, _colour, 255, s));
        if (ts->GetSurface() == nullptr) return;
        blockH += ts->GetH();
        lines.push_back(std::move(ts));
    };

    if (!_wrap) {
        render(_text);
        if (!lines.empty()) {
            blockW = lines[0]->GetW();
            blockH = lines[0]->GetH();
        }
        // A text without pixels still gets a sheet with an area, 8 by 8.
        if (blockW <= 0) blockW = 8;
        if (blockH <= 0) blockH = 8;
        const Dimension d = _font->TextDim(_text);
        _textSize = Dimension(static_cast<int>(std::min<long long>(INT32_MAX, Spaced(d.w, _text.size(), s))), d.h);
    } else {
        std::vector<std::string> words;
        StringUtils::SplitString(_text, " ", words, true);
        std::string current;
        long long running = 0;
        for (const std::string& word : words) {
            // The running width counts a gap after each character, the last one included, as
            // another word may follow. With wrap width 100, no spacing and words of 40, 45 and 30
            // pixels, the sums are 40, 85 and 115, so the third word opens a new line.
            if (!word.empty()) running += _font->TextDim(word).w + static_cast<long long>(word.size()) * s;
            if (running <= _wrapWidth) {
                current += word;
                continue;
            }
            render(current);
            // The word opens the next line without the space that joined it to this one
            // (the first word has none to drop).
            current = !word.empty() && word[0] == ' ' ? word.substr(1) : word;
            // Counting restarts with the word carried over. A word wider than the wrap width is
            // not split: it gets a line of its own, and the copy below clips it if it passes the
            // sheet's edge.
            running = current.empty() ? 0 : Spaced(_font->TextDim(current).w, current.size(), s);
        }
        // The loop renders a line when the next word overflows it, so the last line is still
        // waiting here.
        render(current);
        // Two or more lines take up the full wrap width; a single line takes its own width.
        if (lines.size() >= 2)
            blockW = _wrapWidth;
        else if (lines.size() == 1)
            blockW = Spaced(lines[0]->GetW(), _text.size(), s);
        if (blockW <= 0) blockW = 8;
        if (blockH <= 0) blockH = 8;
        // Here the stored text size is that of the wrapped block, while the unwrapped branch
        // stores the measured line.
        _textSize = Dimension(static_cast<int>(std::min<long long>(INT32_MAX, blockW)),
                              static_cast<int>(std::min<long long>(INT32_MAX, blockH)));
    }

    // At least as wide as the member, which leaves room to shift a narrower text to the centre or
    // the right.
    const long long sheetW = std::min(kMaxSheetSide, std::max<long long>(blockW, memberW));
    const long long sheetH = std::min(kMaxSheetSide, blockH);
    if (sheetW < blockW || sheetH < blockH)
        DebugVar2(DEBUG_INFO, "Text image of %lld x %lld cut to %lld x %lld", blockW, blockH, sheetW, sheetH);
    ImageResource* sheet =
        new ImageResource(1, 1, static_cast<int>(sheetW), static_cast<int>(sheetH), PerPixelFormat, false);
    sheet->SetName("TextImage Resource: " + _text);

    // One offset for the whole block: lines are not justified one by one.
    const long long t = _wrap ? blockW : _textSize.w;
    // For a member 200 wide and a text of 80, centring gives 60 and right alignment 120.
    long long offset = 0;
    if (_justification == 2)
        offset = (memberW - t) / 2;
    else if (_justification == 3)
        offset = memberW - t;
    // A text wider than the member starts at the left edge and runs over on the right.
    if (offset < 0) offset = 0;

    // Each line is copied clipped to the sheet; the view lends the rendering to the copy
    // without taking it over.
    // The view is gone before the alpha below reaches the game.
    {
        Canvas view(static_cast<SDL_Surface*>(nullptr));
        long long y = 0;
        for (const auto& line : lines) {
            const long long w = std::min<long long>(line->GetW(), sheetW - offset);
            // Near the size limit this cuts or drops lines: on a sheet 4096 high, a 20-pixel line
            // at y 4090 keeps 6 rows, and the one after it has a negative height and is skipped.
            const long long h = std::min<long long>(line->GetH(), sheetH - y);
            if (w > 0 && h > 0) {
                SDL_Rect r = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
                view.SetSurface(line->GetSurface());
                view.CopyFrameInto(&r, sheet, static_cast<int>(offset), static_cast<int>(y));
                view.SetSurface(nullptr);
            }
            y += line->GetH();
        }
    }
    lines.clear();

    // From the hand-over on, the image part owns the sheet and this pointer merely refers to it.
    _sheet = sheet;
    _adoptImage = true;
    SetImageResource(sheet, 0, 0, true);
    // A requested width outlasts the new sheet: with width 100 and a 140-pixel text the sheet is
    // 140 wide, the member 100.
    if (!_autoSize) _rect.w = MemberWidth(_wrapWidth);
    // With a colour key left on, text pixels of that colour would vanish.
    if (_img != nullptr && _img->GetCanvas() != nullptr) _img->GetCanvas()->ClearColorKey();
    Repaint();
    // Gives the new picture the alpha the member already has. It must stay the last step, since
    // the member may not exist afterwards.
    SetAlpha(GetAlpha());
}

void CastMemberTextImage::TrySetText() {
    if (_animIsImage) return;
    const std::string text = ReadString(_currentStateStr, "Text", "");
    // A state without a text keeps the present one. The member may end while the new text is
    // built, and the colour must not be read then.
    if (!text.empty() && !CallOut([&] { SetText(text, false); }, this)) return;
    // The present colour is the default, so a state that names none compares equal and causes no
    // rebuild.
    const Color colour = ReadColor(_currentStateStr, "FontCol", _colour);
    if (!colour.Equals(_colour)) {
        Color c = colour;
        SetColor(c, true);
    }
}

void CastMemberTextImage::TrySetSpacing() {
    if (_animIsImage) return;
    // -999 marks a missing entry, so 0 and other negative spacings remain usable values.
    const int spacing = ReadInt(_currentStateStr, "Spacing", -999);
    if (spacing != -999 && spacing != _spacing) SetSpacing(spacing, true);
}
