/*
 * Builds a dialog from layout settings: it reads options and controls, wraps the text, rounds the
 * size to whole tiles and paints a frame from one tile sheet into a picture that serves as the
 * background. Init runs these steps in a fixed order, because the wrapped text gives the size, the
 * size gives the slack, and the slack helps to place the text. Show refuses a dialog that Init did
 * not finish. The painting methods share the background control's sheet, and _controls, _items and
 * _textItems must stay in step when something is removed. After a CallOut that returns false, the
 * methods leave without touching a member.
 */
#include "dialogs/CastMemberDialogResizable.h"

#include "app/Framework.h"
#include "dialogs/Control.h"
#include "dialogs/ControlAnimation.h"
#include "dialogs/ControlBackground.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/GameTime.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "stage/AnimationManager.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// A screen's clock is read as a step of the dialog's work: the clock answers and deletes nothing.
constexpr StepRule kClockStep{"GameTime::Time deleted what reads the clock",
                              "a clock only answers the time; end the screen from a cue or a later frame"};

// Side margins not yet given by any section: the first "margin" read fills them.
const int kUnsetMargin = -999;

// The current value is passed as the fallback, which lets two sections be read one after the
// other, the second overriding the first key by key.
int ReadInt(ConfigFile* cfg, const std::string& section, const char* key, int current, int low, int high) {
    return cfg->ValueAsInt(section, key, current, low, high);
}

// Offsets and gaps may point either way; sizes and margins only grow.
int ReadOffset(ConfigFile* cfg, const std::string& section, const char* key, int current) {
    return ReadInt(cfg, section, key, current, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
}

int ReadSize(ConfigFile* cfg, const std::string& section, const char* key, int current) {
    return ReadInt(cfg, section, key, current, 0, ConfigFile::kMaxSize);
}

// A sum of layout numbers, each in range, held where later int arithmetic stays safe.
int Held(long long v, long long low, long long high) { return static_cast<int>(std::clamp(v, low, high)); }

// The part of line between the first open tag and the next close tag after it; false
// (line unchanged) when either is missing.
bool TakeTagged(std::string& line, const char* open, const char* close) {
    // Text outside the tags is dropped with them: "a<B>b</B>c" becomes "b". The close tag is
    // searched for after the open one, so a stray close tag earlier in the line does not count.
    const size_t a = line.find(open);
    if (a == std::string::npos) return false;
    const size_t start = a + std::strlen(open);
    const size_t b = line.find(close, start);
    if (b == std::string::npos) return false;
    line = line.substr(start, b - start);
    return true;
}

// Empty parts are kept, so "a\n\nb" gives three parts and a blank line keeps its place; empty text
// gives one empty part. The separator must not be empty, as the search would then never move
// forward.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

// Whether the tile sheet is drawn with a colour key: keyed already, or a sheet that takes
// its key when first drawn. Its key pixels then leave the dialog's fill showing.
bool Keyed(Image* tile) {
    // Either sign is enough. The canvas is asked first, and the resource covers a sheet whose
    // canvas has no key yet.
    Canvas* canvas = tile->GetCanvas();
    if (canvas != nullptr && canvas->HasColorKey()) return true;
    return tile->GetImageResource() != nullptr && tile->GetImageResource()->HasTransparency();
}

// Gives 0, the plain style, when there is no font to ask, so the result can be handed back to
// SetStyle later.
int StyleOf(Font* font) {
    if (font == nullptr || font->GetRawFont() == nullptr) return 0;
    return TTF_GetFontStyle(font->GetRawFont());
}

}  // namespace

// Defined here, with the only dialog that builds itself around a background control.
ControlBackground* CastMemberDialog::GetBackgroundControl() {
    // The first background in the list wins. The pointer still belongs to the control list, and
    // null means that no control of that kind was added.
    for (Control* control : _controls)
        if (control != nullptr && control->GetKind() == CONTROL_BACKGROUND) return static_cast<ControlBackground*>(control);
    return nullptr;
}

// The layout argument is not read here. Init has to be called afterwards, or Show will refuse the
// dialog.
CastMemberDialogResizable::CastMemberDialogResizable(ConfigFile*, Cast* cast, int id, DialogAttributes* attributes,
                                                     DialogListener* listener)
    : CastMemberDialogImage(cast, id, attributes, listener) {
    SetName("CastMemberDialogResizable");
}

CastMemberDialogResizable::~CastMemberDialogResizable() {
    // _backImage points at the same picture as _bgImage once Init has finished. The base class
    // destructors run after this one, so the alias is cleared first and they never see a pointer
    // to a deleted image.
    if (_backImage == _bgImage) _backImage = nullptr;
    delete _bgImage;
    _bgImage = nullptr;
    ConfigFile::SafeFontDelete(_font);
    _font = nullptr;
}

int CastMemberDialogResizable::GetClassMemberType() { return CMT_DIALOG_RESIZABLE; }

// Once a picture exists its height counts, rather than the dimension stored in the cast member.
int CastMemberDialogResizable::GetH() { return _backImage != nullptr ? _backImage->GetH() : CastMember::GetH(); }

FrPoint CastMemberDialogResizable::GetCfgPos() { return _cfgPos; }

// Does nothing at this level, so a click has no extra effect here.
void CastMemberDialogResizable::HandleButtonClicked(int, int) {}

// Moves nothing and returns the top it was given; Init ignores the result.
int CastMemberDialogResizable::RepositionControls(int top, int) { return top; }

// The dialog's own font comes first, then the application's normal one, and null when there is no
// application. The fallback is borrowed: only _font is ever released here, so the result must not
// be deleted by a caller.
Font* CastMemberDialogResizable::TextFont() {
    if (_font != nullptr) return _font;
    Framework* app = Framework::GetApp();
    return app != nullptr ? app->fontNormal : nullptr;
}

// ---- Layout options --------------------------------------------------------------------

void CastMemberDialogResizable::LoadConfigOptions(ConfigFile* cfg, const std::string& section) {
    if (cfg == nullptr) return;
    // The controls list and the text are required of the dialog's own section unless the
    // "dialog" section read before it gave them; that earlier pass only supplies defaults.
    const bool ownSection = section == _sectionName;
    // An already filled value is its own fallback. An empty one falls back to "NoDefault" in the
    // dialog's own section, but to an empty string in the earlier "dialog" pass.
    auto required = [ownSection](const std::string& current) {
        return !current.empty() ? current : std::string(ownSection ? "NoDefault" : "");
    };
    _controlsSection = cfg->Value(section, "controls", required(_controlsSection)).Text();
    _text = cfg->Value(section, "text", required(_text)).Text();
    _cfgPos = cfg->ValueAsPosition(section, "pos", _cfgPos);
    _maxLines = ReadInt(cfg, section, "maxlines", _maxLines, 0, Control::kMaxCount);
    _shortestFullLine = ReadSize(cfg, section, "shortestfullline", _shortestFullLine);
    _textCombine = ReadInt(cfg, section, "textcombine", _textCombine, INT_MIN, INT_MAX) != 0 ? 1 : 0;
    _margin = ReadSize(cfg, section, "margin", _margin);
    // Sides are filled only while unset, so the first pass decides. If "dialog" gives margin 10
    // and the dialog's own section gives margin 20 with no side keys, _margin becomes 20 but the
    // four sides stay at 10.
    for (int* side : {&_marginLeft, &_marginRight, &_marginTop, &_marginBottom})
        if (*side == kUnsetMargin) *side = _margin;
    _marginLeft = ReadSize(cfg, section, "marginleft", _marginLeft);
    _marginRight = ReadSize(cfg, section, "marginright", _marginRight);
    _marginTop = ReadSize(cfg, section, "margintop", _marginTop);
    _marginBottom = ReadSize(cfg, section, "marginbottom", _marginBottom);
    _sortControls = ReadInt(cfg, section, "sort", _sortControls ? 1 : 0, INT_MIN, INT_MAX) != 0;
    _justify = ReadInt(cfg, section, "justify", _justify, 0, Control::kMaxJustify);
    _xOffset = ReadOffset(cfg, section, "xoffset", _xOffset);
    _buttonSpace = ReadOffset(cfg, section, "buttonspacebetween", _buttonSpace);
    _orientation = ReadInt(cfg, section, "orientation", _orientation, 0, Control::kMaxJustify);
    const Dimension minSize = cfg->ValueAsSize(section, "minsize", Dimension(_minSize.x, _minSize.y));
    _minSize = FrPoint(minSize.w, minSize.h);
    _shadowDepth = ReadOffset(cfg, section, "shadowdepth", _shadowDepth);
    _shadowColor = cfg->ValueAsColor(section, "shadowcol", _shadowColor);
    _fontColor = cfg->ValueAsColor(section, "fontcolor", _fontColor);
    _textOffset = cfg->ValueAsPosition(section, "textoffset", _textOffset);
    // The "dialog" pass starts from no font, so one kept from an earlier Init attempt is released
    // and cannot carry over.
    if (section == "dialog") {
        ConfigFile::SafeFontDelete(_font);
        _font = nullptr;
    }
    Font* font = cfg->GetFont(section);
    if (font != nullptr) {
        // The same pointer may come back, and releasing it before storing it would leave _font
        // pointing at a freed font.
        if (_font != font) ConfigFile::SafeFontDelete(_font);
        _font = font;
    }
}

// ---- Building --------------------------------------------------------------------------

void CastMemberDialogResizable::Init(ConfigFile* cfg, const std::string& section) {
    // Building happens once. A second call would add another set of controls and replace a picture
    // that is in use.
    if (IsBuilt()) {
        DebugVar2(DEBUG_INFO, "Init: the dialog is already built; [%s] not read", section.c_str());
        return;
    }
    if (cfg == nullptr) {
        DebugVar2(DEBUG_INFO, "Init: no layout for [%s]; the dialog is not built", section.c_str());
        return;
    }
    _sectionName = section;
    // The sides are marked unset before any section is read, so that an earlier attempt that
    // stopped halfway does not leave its margins behind.
    _marginLeft = _marginRight = _marginTop = _marginBottom = kUnsetMargin;
    // The general section goes first, so that the dialog's own section overrides it. When both are
    // the same section it is read once.
    if (section != "dialog") LoadConfigOptions(cfg, "dialog");
    LoadConfigOptions(cfg, section);

    // A layout without controls or without a usable tile sheet cannot be sized or painted
    // (the sizing divides by the tile size): it is reported and left unbuilt.
    if (_controlsSection.empty() || _controlsSection == "0") {
        DebugVar2(DEBUG_INFO, "Init: [%s] names no controls section; the dialog is not built", section.c_str());
        return;
    }
    // Adding the controls and placing the dialog reach the game, which may delete it there.
    if (!CallOut([&] { AddControlsFromConfig(cfg, _controlsSection); }, this)) return;
    // The controls have to be in the list before this point, since the tile sheet, the header and
    // footer heights and the fill colour come from one of them.
    ControlBackground* background = GetBackgroundControl();
    if (background == nullptr) {
        DebugVar2(DEBUG_INFO, "Init: the controls of [%s] give no background; the dialog is not built",
                  _controlsSection.c_str());
        return;
    }
    Image* tile = background->image;
    if (tile == nullptr || tile->GetCanvas() == nullptr || tile->GetW() < 1 || tile->GetH() < 1) {
        DebugVar2(DEBUG_INFO, "Init: the background of [%s] has no tile picture; the dialog is not built",
                  _controlsSection.c_str());
        return;
    }
    const int header = background->headerheight;
    const int footer = background->footerheight;

    int w = 0, h = 0, textY = 0, buttonsY = 0;
    // This call also wraps _text in place and sets _textWidth, _slackX and _slackY, which the text
    // placement further down relies on.
    CalculateDialogDims(w, h, textY, buttonsY, header, footer);
    SetDimensions(w, h);

    Framework* app = Framework::GetApp();
    FrPoint p = GetCfgPos();
    const int appW = app != nullptr ? app->GetAppWidth() : 800;
    const int appH = app != nullptr ? app->GetAppHeight() : 600;
    // Each axis is centred on its own, and only when it is exactly -1. A 300 pixel wide dialog in
    // an 800 pixel wide application gets x = 250, while a given y is kept.
    if (p.x == -1) p.x = (appW - w) / 2;
    if (p.y == -1) p.y = (appH - h) / 2;
    if (!CallOut([&] { Move(p.x, p.y, true); }, this, app)) return;

    Canvas* canvas = nullptr;
    SDL_PixelFormat* fmt = GetSWPixelFormat();
    // With a known pixel format the surface is made to match it; otherwise the canvas makes its
    // own. A failed surface leaves canvas null, which the check below catches.
    if (fmt != nullptr) {
        SDL_Surface* s =
            SDL_CreateRGBSurface(0, w, h, fmt->BitsPerPixel, fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask);
        if (s != nullptr) canvas = new Canvas(s);
    } else {
        canvas = new Canvas(w, h, nullptr);
    }
    if (canvas == nullptr || canvas->GetSurface() == nullptr) {
        DebugVar2(DEBUG_INFO, "Init: no %d x %d picture could be made; the dialog is not built", w, h);
        // Nothing else holds the canvas yet, so it is freed here; deleting null is harmless.
        delete canvas;
        return;
    }
    canvas->SetName("CastMemberDialogResizable Canvas");

    // The tiles do not cover the header and footer bands, and keyed tiles have holes, so the fill
    // must be laid down before painting. Clearing later would wipe out the tiles.
    if (header >= 1 || footer >= 1 || Keyed(tile)) {
        canvas->Clear(background->fillcolor);
        UseTransparentBackground(background->fillcolor);
    }
    // The order matters when the footer is not a whole number of tiles. With 32 pixel tiles, h =
    // 160, no header and a footer of 10, the bottom row starts at 118, but the last middle row
    // covers 96 to 127. The bottom edge and then the corners must be painted later to come out on
    // top.
    PaintBackground(canvas, w, h, header, footer);
    PaintEdges(canvas, w, h, header, footer);
    PaintCorners(canvas, w, h, header, footer);
    _bgImage = new Image(canvas);
    _bgImage->ForceCanvasDelete();
    // From here on the base class finds the built picture as its back image, and its Show takes
    // the size and canvas from it.
    _backImage = _bgImage;

    // Half of the slack from rounding to whole tiles goes to the left of the text, and half above
    // it. A slack of 29 shifts the text by 14.
    int x = _slackX / 2 + _marginLeft + _textOffset.x;
    const int y = textY + _slackY / 2 + _textOffset.y;
    int width = _textWidth;
    // With separate margins the block is centred between them: w = 400, margins of 20 and a text
    // width of 200 give x = 20 + (360 - 200) / 2 = 100, before the offset. With a single margin
    // the block takes the full dialog width instead, and AddText gets that width to align in.
    if (_justify == 2) {
        const bool singleMargin = app != nullptr && app->singleMarginDialogs;
        const int inner = w - _marginLeft - _marginRight;
        if (!singleMargin) {
            if (_textWidth < inner) x = _marginLeft + (inner - _textWidth) / 2 + _textOffset.x;
        } else if (_textWidth < w) {
            _textWidth = w;
            x = _textOffset.x;
            width = w;
        }
    }
    AddTextBlock(x, y, width);

    RepositionControls(buttonsY, w);
    PinAdjust(_marginLeft, _marginRight, _marginTop, _marginBottom, header, footer);
    // Comes last because it draws items into the picture and then removes them. Pinned controls
    // must have reached their final place by then.
    PaintExtras(canvas);
    AllowDragging(true);
}

void CastMemberDialogResizable::Show(int buttonsMode, int timeOut, int x, int y, bool stacked, int extra) {
    // An unbuilt dialog has no finished picture, so it is reported and left hidden.
    if (!IsBuilt()) {
        DebugVar2(DEBUG_INFO, "Show: the dialog was not built from its layout; not shown");
        return;
    }
    CastMemberDialogImage::Show(buttonsMode, timeOut, x, y, stacked, extra);
}

// ---- Sizing ----------------------------------------------------------------------------

void CastMemberDialogResizable::CalculateTextDims(int& width, int& height, int) {
    width = height = 0;
    if (!HasText()) return;
    Font* font = TextFont();
    if (font == nullptr) {
        DebugVar2(DEBUG_INFO, "CalculateTextDims: no font for the dialog text");
        return;
    }
    // Kept at 1 or more because the line counts below divide by it.
    const int lineHeight = std::max(1, font->TextDim("heightTest").h);
    // An at sign in the layout text stands for a line break. The change is made in _text itself,
    // so AddTextBlock later splits at the same places.
    std::replace(_text.begin(), _text.end(), '@', '\n');

    int lines = 0;
    size_t lineStart = 0;
    bool brokeAtEnd = false;
    bool cut = false;
    // Each word end is tested, with one extra step at the end of the text so the last word is
    // measured too. The text from lineStart is measured each time, and the line breaks after the
    // word that takes it past _shortestFullLine. With a limit of 100 and widths of 60, 95 and 130
    // after three words, the break follows the third.
    for (size_t i = 0; i <= _text.size(); ++i) {
        if (i < _text.size() && _text[i] != ' ' && _text[i] != '\n') continue;
        const Dimension d = font->TextDim(_text.substr(lineStart, i - lineStart));
        brokeAtEnd = false;
        if (d.w <= _shortestFullLine) continue;
        // The blank turns into the line break, so the length of the text and the index i stay
        // valid.
        if (i < _text.size()) _text[i] = '\n';
        lines += d.h / lineHeight;
        lineStart = i + 1;
        brokeAtEnd = true;
        // The line that goes over the limit is kept and what follows is cut. With _maxLines at 3
        // and single-row lines, the fourth line sets this off, so four lines remain.
        if (lines > _maxLines) {
            _text.erase(i);
            cut = true;
            DebugVerbose(1, "Text in CastMemberDialogResizable exceeded space to provided to display it.");
            break;
        }
    }
    // Counts the tail that never grew wide enough to break. The check on lineStart matters because
    // a break at the very end puts it one past the size, where substr would throw. An overflow
    // here is only reported; nothing is cut.
    if (!cut && !brokeAtEnd && lineStart <= _text.size()) {
        const int rest = font->TextDim(_text.substr(lineStart)).h / lineHeight;
        if (lines + rest > _maxLines)
            DebugVerbose(1, "Text in CastMemberDialogResizable exceeded space to provided to display it.");
    }
    // Measured again after wrapping, because the breaks put in above change both width and height.
    const Dimension all = font->TextDim(_text);
    width = all.w + _textOffset.x;
    height = all.h + _textOffset.y;
}

void CastMemberDialogResizable::CalculateButtonDims(int& width, int& height) {
    width = height = 0;
    // Many wide controls and gaps may add up past an int: summed in 64 bits, then held to
    // what a layout can hold.
    long long w = 0, h = 0, count = 0;
    for (Control* control : _controls) {
        const int kind = control->GetKind();
        if (kind != CONTROL_BUTTON && kind != CONTROL_CHECKBOX && kind != CONTROL_RADIO && kind != CONTROL_RADIOSET)
            continue;
        // A control that is unpinned and has its own position takes no room in the button block.
        // Pinned controls and those at (-1, -1) are counted.
        if (control->pin == 0 && !(control->pos.x == -1 && control->pos.y == -1)) continue;
        const long long cw = control->GetW(), ch = control->GetH();
        // Orientation 1 stacks the controls, adding heights and taking the widest; other values
        // put them side by side, adding widths and taking the tallest.
        if (_orientation != 1) {
            w += cw;
            h = std::max(h, ch);
        } else {
            w = std::max(w, cw);
            h += ch;
        }
        ++count;
    }
    // Gaps lie between controls, so there is one fewer than there are controls: three of height 30
    // with a space of 5 need 90 + 10 = 100.
    if (_orientation == 1 && count > 1) h += (count - 1) * _buttonSpace;
    width = Held(w, -ConfigFile::kMaxSize, ConfigFile::kMaxSize);
    height = Held(h, -ConfigFile::kMaxSize, ConfigFile::kMaxSize);
}

void CastMemberDialogResizable::CalculateDialogDims(int& w, int& h, int& textY, int& buttonsY, int header,
                                                    int) {
    CalculateTextDims(_textWidth, _textHeight, _shortestFullLine);
    int bw = 0, bh = 0;
    CalculateButtonDims(bw, bh);
    ControlBackground* background = GetBackgroundControl();
    // The fallback of 1 keeps the tile arithmetic below valid when there is no sheet.
    const int tw = background != nullptr && background->image != nullptr ? background->image->GetW() : 1;
    const int th = background != nullptr && background->image != nullptr ? background->image->GetH() : 1;

    // Each term is a checked layout number, yet sizes, margins and item edges can still add
    // up past an int: the sums are taken in 64 bits and the dialog is kept to kMaxDialogSize.
    using Wide = long long;
    Framework* app = Framework::GetApp();
    const bool singleMargin = app != nullptr && app->singleMarginDialogs;
    Wide top = 0, buttons = 0, W = 0, H = 0;
    if (!singleMargin) {
        top = Wide{_slackY} / 2 + _marginTop + header;
        // The gap under the text is added only when there is text. With header 20, top margin 10,
        // no slack, text height 40 and space 8, top is 30 and the buttons start at 78; without
        // text they start at 30.
        buttons = top + (_textHeight != 0 ? Wide{_textHeight} + _buttonSpace : 0);
        W = Wide{std::max(_textWidth, bw)} + _marginLeft + _marginRight;
        H = buttons + bh + _marginBottom;
        // Items already placed may reach past the text and buttons, so the dialog grows until each
        // one's right and bottom edge has its margin.
        for (DialogItem* item : _items) {
            W = std::max(W, Wide{item->GetX()} + item->GetFrameWidth() + _marginRight);
            H = std::max(H, Wide{item->GetY()} + item->GetFrameHeight() + _marginBottom);
        }
        W = std::max(Wide{_minSize.x}, W);
        H = std::max(Wide{_minSize.y}, H);
    } else {
        // The margin is added once more after the maximum is taken, so text and buttons get it
        // twice but item edges and the minimum size once. With m = 10, a text width of 200 and an
        // item edge at 215, W is max(210, 215) + 10 = 225.
        const Wide m = _margin;
        top = header + m + _slackY / 2;
        buttons = top + (_textHeight != 0 ? Wide{_textHeight} + _buttonSpace : 0);
        W = Wide{std::max(_textWidth, bw)} + m;
        H = buttons + bh;
        for (DialogItem* item : _items) {
            W = std::max(W, Wide{item->GetX()} + item->GetFrameWidth());
            H = std::max(H, Wide{item->GetY()} + item->GetFrameHeight());
        }
        W = std::max(Wide{_minSize.x}, W) + m;
        H = std::max(Wide{_minSize.y}, H) + m;
    }
    if (W > kMaxDialogSize || H > kMaxDialogSize)
        DebugVar2(DEBUG_INFO, "The layout of [%s] asks for a dialog of %lld x %lld pixels; it is kept to %d x %d",
                  _sectionName.c_str(), W, H, kMaxDialogSize, kMaxDialogSize);
    textY = Held(top, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    buttonsY = Held(buttons, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    w = Held(W, 0, kMaxDialogSize);
    h = Held(H, 0, kMaxDialogSize);
    // Whole tiles: w a multiple of the tile width, h - header one of the tile height.
    // The remainders are taken of non-negative numbers so that a tiny layout still fits.
    const int modW = std::max(0, w - 1) % std::max(1, tw);
    const int modH = std::max(0, h - header - 1) % std::max(1, th);
    // The slack is one more than the pixels added, hence the - 1 below. With tw = 32, w = 100
    // gives modW 3, slack 29 and w = 128; w = 96 gives modW 31, slack 1 and stays 96.
    _slackX = tw - modW;
    _slackY = th - modH;
    w += _slackX - 1;
    h += _slackY - 1;
    // Whole tiles may carry a dialog at the cap past it, by less than a tile: one tile less.
    // That holds for a header as tall as the cap too, whose band leaves no tiles below it.
    if (w > kMaxDialogSize && w > tw) {
        // The slack shrinks by the same tile and may drop below zero: 29 with a 32 pixel tile
        // becomes -3, and text placed by half of it moves left instead of right.
        w -= tw;
        _slackX -= tw;
    }
    if (h > kMaxDialogSize && h > th) {
        // The same step for the height, taking one row of tiles away so that h - header remains a
        // whole number of them.
        h -= th;
        _slackY -= th;
    }
}

// ---- Text ------------------------------------------------------------------------------

void CastMemberDialogResizable::AddTextBlock(int x, int y, int width) {
    if (!HasText()) return;
    // Walks a copy, because each removal erases from _textItems and would break an iterator over
    // the list itself.
    for (DialogItem* item : std::vector<DialogItem*>(_textItems)) RemoveElementFromTextItems(item);
    _textItems.clear();
    Font* font = TextFont();
    if (font == nullptr) return;
    std::vector<std::string> lines = Split(_text, "\n");
    // One line more than _maxLines is allowed, matching the wrapping, which keeps the line that
    // went over the limit.
    if (lines.size() > static_cast<size_t>(std::max(0, _maxLines) + 1)) lines.resize(std::max(0, _maxLines) + 1);
    for (const std::string& line : lines) {
        // Each line becomes an item of its own, all with the same x and width, so that AddText can
        // justify them one by one.
        DialogItem* item = AddText(line, x, y, 0, _fontColor, font, _justify, width);
        if (item != nullptr) {
            item->SetTextProperties(item->GetText(), font, _fontColor, _shadowDepth);
            _textItems.push_back(item);
        }
        // Moves on by the line's own measured height, even when no item was made for it.
        y += font->TextDim(line).h;
    }
}

void CastMemberDialogResizable::SetHTMLText(std::string text, std::string link, Color colour, FrPoint, Font* font,
                                            Font* headerFont) {
    if (font == nullptr) font = TextFont();
    if (font == nullptr) {
        DebugVar2(DEBUG_INFO, "SetHTMLText: no font; the text is not shown");
        return;
    }
    if (headerFont == nullptr) headerFont = font;
    // The fonts may be shared (the application's bold and dialog fonts are styled): their
    // own styles come back when the text is done.
    const int fontStyle = StyleOf(font);
    const int headerStyle = StyleOf(headerFont);
    const int x = _marginLeft + 10;
    int y = _marginTop + GetHeaderHeight();
    font->SetStyle(0);
    headerFont->SetStyle(0);
    for (std::string line : Split(text, "<BR>")) {
        Font* lineFont = font;
        // The tags are taken from the outside in, each call leaving only the inner text.
        // "<H><B>x</B></H>" ends up as "x" in the header font, in bold. Styles replace one
        // another, so with nested style tags the last one found below applies.
        if (TakeTagged(line, "<H>", "</H>")) lineFont = headerFont;
        int style = 0;
        if (TakeTagged(line, "<B>", "</B>")) style = Font::STYLE_BOLD;
        if (TakeTagged(line, "<U>", "</U>")) style = Font::STYLE_UNDERLINE;
        if (TakeTagged(line, "<I>", "</I>")) style = Font::STYLE_ITALIC;
        lineFont->SetStyle(style);
        DialogItem* item = AddText(line, x, y, 0, colour, lineFont);
        if (item != nullptr) item->SetTextProperties(item->GetText(), lineFont, colour, _shadowDepth);
        // Both fonts go back to plain after each line, so no style leaks into the next one and
        // LineSkip is read in the plain style.
        font->SetStyle(0);
        headerFont->SetStyle(0);
        // Lines sit two pixels closer than the font's own spacing: a skip of 20 moves y by 18.
        y += lineFont->LineSkip() - 2;
    }
    // A link of one character or less counts as no link. Otherwise it goes on the line below the
    // last text line.
    if (link.size() > 1) AddClickableText(link, x, y, colour, font, 5);
    font->SetStyle(fontStyle);
    // For a shared font the line above has already restored the style.
    if (headerFont != font) headerFont->SetStyle(headerStyle);
    SetPriority(-1, false);
}

DialogItem* CastMemberDialogResizable::GetTextItem(int i) {
    // An index outside the list gives null. That includes every index once the text has been
    // merged into the background, as the list is empty then.
    if (i < 0 || i >= static_cast<int>(_textItems.size())) return nullptr;
    return _textItems[static_cast<size_t>(i)];
}

void CastMemberDialogResizable::RemoveElementFromTextItems(DialogItem* item) {
    // An item that is not in the text list is left alone. A listed one leaves _textItems before
    // RemoveElementFromItems is called, so the list does not keep a pointer to an item that has
    // been given up.
    auto it = std::find(_textItems.begin(), _textItems.end(), item);
    if (it == _textItems.end()) return;
    _textItems.erase(it);
    RemoveElementFromItems(item);
}

void CastMemberDialogResizable::SetInactive(int id, bool inactive) {
    for (DialogItem* item : _items) {
        // Only the first button with this id changes, since the search stops there; other kinds of
        // item with the same id are passed over.
        const int type = item->GetType();
        if ((type == DIALOGITEM_BUTTON || type == DIALOGITEM_CUSTOMBUTTON) && item->GetID() == id) {
            item->SetInactive(inactive);
            return;
        }
    }
}

// ---- Frame work ------------------------------------------------------------------------

void CastMemberDialogResizable::Animate(unsigned int ms) {
    // A cue or a time-out may end in the dialog being deleted.
    if (!CallOut([&] { CastMemberDialogImage::Animate(ms); }, this)) return;
    // An animation's sound may take a channel whose last sound's cue is still due, and the
    // cue reaches the game at once: it may add controls, clear the dialog or delete it
    // there. The walk goes by index, reading the list afresh at each step, so a list that
    // grew (and moved) or emptied meanwhile is walked as it is now.
    for (size_t i = 0; i < _controls.size(); ++i) {
        Control* control = _controls[i];
        if (control->GetKind() != CONTROL_ANIMATION) continue;
        if (!CallOut([&] { static_cast<ControlAnimation*>(control)->Animate(ms); }, this)) return;
    }
}

void CastMemberDialogResizable::MouseDownOutsideOfDialog() {
    // A click outside may close the dialog through its Escape key, and the game may delete it there.
    if (!CallOut([&] { CastMemberDialogImage::MouseDownOutsideOfDialog(); }, this)) return;
    // With this flag set, a click outside is meant to dispose of the dialog, so its animations are
    // not restarted.
    if (_disposeOnMouseDownOutside) return;
    AnimationManager* screen = Screen();
    GameTime* clock = screen != nullptr ? screen->GetClock() : nullptr;
    // The screen's own clock is preferred; without a screen or clock the general current time is
    // used. One reading serves all the animations, so they restart from the same moment.
    const unsigned int now =
        clock != nullptr ? CallOutStep([&] { return clock->Time(); }, kClockStep, this) : GetCurTime();
    for (Control* control : _controls)
        if (control->GetKind() == CONTROL_ANIMATION) static_cast<ControlAnimation*>(control)->Reset(now);
}

// ---- The tiled frame -------------------------------------------------------------------

int CastMemberDialogResizable::GetHeaderHeight() {
    ControlBackground* background = GetBackgroundControl();
    return background != nullptr ? background->headerheight : 0;
}

bool CastMemberDialogResizable::UsesTiles() {
    // More than one frame or row makes a tile sheet; a single picture, or no background at all,
    // answers false.
    ControlBackground* background = GetBackgroundControl();
    if (background == nullptr || background->image == nullptr) return false;
    return background->image->GetNumFrames() > 1 || background->image->GetNumRows() > 1;
}

namespace {

// The background's sheet with its cell size and grid, or an empty one that paints nothing.
struct Tiles {
    explicit Tiles(ControlBackground* background) {
        if (background == nullptr || background->image == nullptr) return;
        image = background->image;
        tw = image->GetW();
        th = image->GetH();
        // At least one column and row, so that cols - 1 and cols / 2 name an existing cell: 3
        // columns give middle 1 and last 2, and 1 column gives 0 for both.
        cols = std::max(1, background->tilecols);
        rows = std::max(1, background->tilerows);
        // The painting loops step by tw and th, so a zero size would never end. Clearing the image
        // makes the painters return early.
        if (tw < 1 || th < 1) image = nullptr;
    }
    void Put(Canvas* canvas, int col, int row, int x, int y) {
        // Selects the cell on the shared image, so the sheet is left on whichever cell was drawn
        // last. Callers must check image for null first.
        image->SetFrame(col, row);
        image->Blit(canvas, x, y);
    }
    Image* image = nullptr;
    int tw = 0, th = 0, cols = 1, rows = 1;
};

}  // namespace

void CastMemberDialogResizable::PaintBackground(Canvas* canvas, int w, int h, int header, int footer) {
    Tiles t(GetBackgroundControl());
    if (t.image == nullptr || canvas == nullptr) return;
    const int bottom = h - t.th - footer;
    // Fills the inside only, leaving one tile free on each side for the edges. With w = 128 and 32
    // pixel tiles, the columns are at 32 and 64.
    for (int y = header + t.th; y < bottom; y += t.th)
        for (int x = t.tw; x < w - t.tw; x += t.tw) t.Put(canvas, t.cols / 2, t.rows / 2, x, y);
}

void CastMemberDialogResizable::PaintEdges(Canvas* canvas, int w, int h, int header, int footer) {
    Tiles t(GetBackgroundControl());
    if (t.image == nullptr || canvas == nullptr) return;
    const int bottom = h - t.th - footer;
    // The top and bottom rows use the middle column of the sheet and skip both corner places.
    for (int x = t.tw; x < w - t.tw; x += t.tw) {
        t.Put(canvas, t.cols / 2, 0, x, header);
        t.Put(canvas, t.cols / 2, t.rows - 1, x, bottom);
    }
    // The left and right sides use the middle row of the sheet, between the top row and the bottom
    // one.
    for (int y = header + t.th; y < bottom; y += t.th) {
        t.Put(canvas, 0, t.rows / 2, 0, y);
        t.Put(canvas, t.cols - 1, t.rows / 2, w - t.tw, y);
    }
}

void CastMemberDialogResizable::PaintCorners(Canvas* canvas, int w, int h, int header, int footer) {
    Tiles t(GetBackgroundControl());
    if (t.image == nullptr || canvas == nullptr) return;
    const int bottom = h - t.th - footer;
    // Clockwise from the top left. In a dialog only one tile wide the left and right corners share
    // the same place, and the one drawn later shows.
    t.Put(canvas, 0, 0, 0, header);
    t.Put(canvas, t.cols - 1, 0, w - t.tw, header);
    t.Put(canvas, t.cols - 1, t.rows - 1, w - t.tw, bottom);
    t.Put(canvas, 0, t.rows - 1, 0, bottom);
}

void CastMemberDialogResizable::PaintExtras(Canvas* canvas) {
    if (canvas == nullptr) return;
    // Only animations and labels marked to combine are merged; other kinds stay live even when
    // marked.
    auto merged = [](Control* control) {
        return control->combine &&
               (control->GetKind() == CONTROL_ANIMATION || control->GetKind() == CONTROL_LABEL);
    };
    for (Control* control : _controls) {
        if (!merged(control) || control->GetItem() == nullptr) continue;
        if (control->GetKind() == CONTROL_ANIMATION) {
            // An animation without an image has nothing to draw, but it is still removed below
            // like the other merged controls.
            if (static_cast<ControlAnimation*>(control)->image != nullptr) control->GetItem()->DrawImg(canvas, 0, 0);
        } else {
            control->GetItem()->DrawText(canvas, 0, 0, 0, 0);
        }
    }
    // The text is drawn after the merged controls and so lies over them. The items are removed
    // only once all are drawn, from the back, which needs no shifting of the list.
    if (_textCombine != 0) {
        for (DialogItem* item : _textItems) item->DrawText(canvas, 0, 0, item->GetOffsetX(), 0);
        while (!_textItems.empty()) RemoveElementFromTextItems(_textItems.back());
    }
    // Drawing is finished, so the merged controls can go. A merged animation is no longer in
    // _controls, so Animate passes it by and its picture stays still.
    for (size_t i = 0; i < _controls.size();) {
        Control* control = _controls[i];
        if (!merged(control)) {
            ++i;
            continue;
        }
        if (control->GetItem() != nullptr) RemoveElementFromItems(control->GetItem());
        // The item went first, while the control could still name it. The index does not advance
        // after an erase, because the next control has moved into this slot; deleting after the
        // erase keeps a dead pointer out of the list.
        _controls.erase(_controls.begin() + static_cast<long>(i));
        delete control;
    }
}
