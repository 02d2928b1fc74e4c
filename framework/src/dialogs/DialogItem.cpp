/*
 * Implements a single element of a dialog, whatever its kind; a type code selects how it is drawn,
 * hit and clicked. Setting a text measures it and renders it to surfaces, and Paint later blits
 * them when the item is dirty, noting the rectangle it touched. List entries, the arrows' state
 * and the chosen radio value live in the dialog and are reached through the back pointer. Clicks
 * and slider moves may call the game, which can delete the item, so those paths must not touch it
 * afterwards unless told it still exists.
 */
#include "dialogs/DialogItem.h"


#include "dialogs/CastMemberDialog.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/TextSurface.h"
#include "shell/AppScript.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"

#include <algorithm>
#include <cctype>

// ---- Construction ----------------------------------------------------------------------

DialogItem::DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int boxWidth,
                       int boxHeight, Color backColor, int maxChars, bool immediate) {
    // DialogItemInit resets every setting, the box size and colours included, so it has to run
    // before the constructor's own assignments.
    DialogItemInit(dialog, type, x, y, id, alignment, 0, immediate);
    _boxSize = Dimension(boxWidth, boxHeight);
    _backColor = backColor;
    _maxChars = maxChars;
    SetName("Dialog Item 3");
}

DialogItem::DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int width,
                       bool immediate, int height, int verticalAlignment) {
    // The width serves twice: Init takes it as the alignment width and as the first frame width,
    // and the next line makes it the text size until a text is measured.
    DialogItemInit(dialog, type, x, y, id, alignment, width, immediate);
    _textSize = Dimension(width, height);
    _verticalAlignment = verticalAlignment;
    SetName("Dialog Item 2");
}

DialogItem::DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int frames, bool immediate,
                       int rows) {
    DialogItemInit(dialog, type, x, y, id, 0, 0, immediate);
    // SetImage divides the picture's size by these counts, so neither may be below 1.
    _frames = frames < 1 ? 1 : frames;
    _rows = rows < 1 ? 1 : rows;
    _frame = _row = 0;
    SetName("Dialog Item 1");
}

DialogItem::DialogItem() {
    DialogItemInit(nullptr, 0, 0, 0, 0, 0, 0, false);
    SetName("Dialog Item 0");
}

DialogItem::~DialogItem() {
    delete _hotRect;
    _hotRect = nullptr;
    DeleteTextSurfaces();
    DeleteTextBoxSurfaces();
    // Pictures usually belong to a control or a caller. Only an item told to destroy its images
    // deletes them, and then all three together.
    if (_mustDestroyImage) {
        delete _image;
        delete _secondImage;
        delete _knobImage;
    }
    _image = _secondImage = _knobImage = nullptr;
    // With false, the tooltip's configuration is freed and its sprite is hidden, but the sprite is
    // not deleted here.
    FreeTooltip(false);
}

void DialogItem::DialogItemInit(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int width,
                                bool immediate) {
    _keptTooltip.Add(_tooltip);
    _dialog = dialog;
    _paintRect = Rectangle();
    _type = type;
    _id = id;
    _subId = 0;
    _x = x;
    _y = y;
    _lineWidth = _lineHeight = 0;
    _text.clear();
    _font = nullptr;
    _lineThickness = 0;
    _indent = 8;
    _textSize = Dimension(0, 0);
    _boxSize = Dimension(0, 0);
    _verticalAlignment = 0;
    _listIndex = 0;
    _scrollPos = 0;
    _highlightColor = Color();
    _listLineHeight = 0;
    _buttonColumnWidth = 16;
    _caretShown = true;
    _maxChars = 0;
    _maskChar = 0;
    _textColor = Color(0, 0, 0, 255);
    // The colour is copied when the item is made. A list box is the exception, as it takes its
    // shadow colour from the dialog each time it draws.
    _shadowColor = dialog != nullptr ? dialog->_shadowColor : Color(0, 0, 0, 255);
    _backColor = Color();
    _alignment = alignment;
    _alignWidth = width;
    _inactive = false;
    _dirty = true;
    _visible = true;
    _state = false;
    _committedState = false;
    _image = nullptr;
    // Until a picture is set, the frame is as wide as the alignment width and has no height.
    // SetImage replaces both, and SetText can raise the height.
    _frameWidth = width;
    _frameHeight = 0;
    _frames = 1;
    _frame = 0;
    _rows = 1;
    _row = 0;
    _hover = false;
    _exitCode = 0;
    _mustDestroyImage = false;
    _immediateAction = immediate;
    _alphaNumericOnly = true;
    _uppercaseOnly = false;
    _sliderValue = 0;
    _horizontal = true;
    _knobOffset = 0;
    _secondImage = _knobImage = nullptr;
    _textOffset = 0;
    _tooltipCfg = nullptr;
    _tooltip = nullptr;
    _specialMode = false;
    _shadowDepth = 0;
    _shadowOffsets[0] = FrPoint(1, 1);
    _shadowOffsets[1] = FrPoint(2, 2);
    _pin = 0;
    _noMargins = false;
}

// ---- Geometry --------------------------------------------------------------------------

int DialogItem::GetScreenX() { return _x + (_dialog != nullptr ? _dialog->GetX() : 0); }
int DialogItem::GetScreenY() { return _y + (_dialog != nullptr ? _dialog->GetY() : 0); }

void DialogItem::Move(int x, int y) {
    _x = x;
    _y = y;
    RepaintAll();
}

int DialogItem::GetOffsetX() {
    // For an alignment width of 100 and a text 40 wide, alignment 2 gives an offset of 30 and
    // alignment 3 gives 60. A text wider than the alignment width gets a negative offset and
    // sticks out on the left: 120 wide and centred gives -10.
    if (_alignment == 2 && _alignWidth != 0) return (_alignWidth - _textSize.w) / 2;
    if (_alignment == 3 && _alignWidth != 0) return _alignWidth - _textSize.w;
    return 0;
}

void DialogItem::PinAdjust(int left, int right, int top, int bottom, int extraTop, int extraBottom) {
    if (_dialog == nullptr) return;
    const int W = _dialog->GetW(), H = _dialog->GetH();
    // The order decides between pins that conflict. Centring comes first, snapping then rounds
    // whatever position there is, and the edge pins overwrite the result, so an edge position is
    // not snapped. With both left and right set, right wins.
    if (_pin & PIN_CENTERX) _x = (W - _frameWidth) / 2;
    if (_pin & PIN_CENTERY) _y = (H - _frameHeight) / 2;
    if (_pin & PIN_SNAP) {
        // Integer division rounds towards zero to a multiple of 5: 43 becomes 40 and -7 becomes
        // -5.
        _y = _y / 5 * 5;
        _x = _x / 5 * 5;
    }
    if (_pin & PIN_LEFT) _x = _noMargins ? 0 : left;
    if (_pin & PIN_RIGHT) {
        // In a dialog 320 wide, an item 50 wide with a right margin of 10 lands at 260, or at 270
        // without margins.
        _x = _noMargins ? W - _frameWidth : W - _frameWidth - right;
        if (_noMargins && GetDebugFlag()) DebugVar2(DEBUG_DETAIL1, "PIN RIGHT NO-M %d", _x);
    }
    if (_pin & PIN_TOP) _y = _noMargins ? 0 : top + extraTop;
    if (_pin & PIN_BOTTOM) {
        _y = _noMargins ? H - _frameHeight : H - _frameHeight - bottom - extraBottom;
        if (_noMargins && GetDebugFlag()) DebugVar2(DEBUG_DETAIL1, "PIN BOTTOM NO-M %d", _y);
    }
}

void DialogItem::PinAdjust(int margin, int extraTop, int extraBottom) {
    PinAdjust(margin, margin, margin, margin, extraTop, extraBottom);
}

// ---- Flags -----------------------------------------------------------------------------

void DialogItem::SetVisible(bool on) {
    _visible = on;
    _dirty = true;
    RepaintAll();
}

void DialogItem::SetInactive(bool on) {
    _inactive = on;
    _dirty = true;
    RepaintAll();
}

void DialogItem::SetExit(int code) {
    // Other kinds of item ignore the call and keep their exit code of 0.
    if (_type == DIALOGITEM_BUTTON || _type == DIALOGITEM_CUSTOMBUTTON) _exitCode = code;
}

Cast* DialogItem::GetCast() { return _dialog != nullptr ? _dialog->GetCast() : nullptr; }

void DialogItem::RepaintAll() {
    if (_dialog != nullptr) _dialog->RepaintAll(nullptr);
}

// ---- Images ----------------------------------------------------------------------------

void DialogItem::SetImage(Image* image) {
    _image = image;
    // A null picture leaves the old frame size in place, so the item keeps its extent without an
    // image.
    if (image != nullptr) {
        // The picture is a sheet of equal cells: 200 by 30 with 4 frames and 1 row gives a frame
        // of 50 by 30. The frame and row counts must therefore be set before the picture.
        _frameWidth = image->GetW() / _frames;
        _frameHeight = image->GetH() / _rows;
    }
    _dirty = true;
}

void DialogItem::SetFrame(int frame, int row) {
    _frame = frame;
    _row = row;
    _dirty = true;
    RepaintAll();
}

bool DialogItem::SwapImages(bool over, bool force) {
    // In special mode the pointer does not change the picture unless the caller forces it. The
    // result is true only when the hover state really changed, so repeated calls with the same
    // value cost no repaint.
    if (_specialMode && !force) return false;
    if (_hover == over) return false;
    _hover = over;
    _dirty = true;
    if (_image != nullptr && _dialog != nullptr) {
        // Only the item's own rectangle is repainted, in the dialog's coordinates, and not the
        // whole dialog.
        Rectangle r(_x, _y, _frameWidth, _frameHeight);
        _dialog->RepaintAll(&r);
    }
    return true;
}

void DialogItem::SetAlpha(int alpha) {
    switch (_type) {
        case DIALOGITEM_BUTTON:
        case DIALOGITEM_IMAGE:
        case DIALOGITEM_CUSTOMBUTTON:
        case DIALOGITEM_ICON:
            if (_image != nullptr) _image->SetAlpha(alpha);
            break;
        case DIALOGITEM_CHECKBOX:
        case DIALOGITEM_RADIO:
            if (_image != nullptr) _image->SetAlpha(alpha);
            [[fallthrough]];  // then the label
        case DIALOGITEM_TEXT:
            // The alpha is set on the rendered surfaces. SetText throws these away and renders new
            // ones, so the alpha of a text has to be set again after it.
            if (_shadowSurface != nullptr) _shadowSurface->SetAlpha(alpha);
            if (_textSurface != nullptr) _textSurface->SetAlpha(alpha);
            break;
        default:
            break;
    }
}

// ---- Text ------------------------------------------------------------------------------

// Text is measured and rendered only with a font: an item made without one (a text
// input or list box given none) keeps its text and draws nothing rather than crash.
void DialogItem::SetText(std::string text) {
    _text = std::move(text);
    if (_type != DIALOGITEM_TEXTBOX && _font != nullptr) {
        _textSize = _font->TextDim(_text);
        if (_type == DIALOGITEM_TEXTINPUT || _type == DIALOGITEM_LISTBOX) {
            // A box 200 wide with a button column of 16 leaves 200 - 16 - 10 = 174 for the text.
            // The column width counts for a text input too, although it draws no column.
            const int room = _boxSize.w - _buttonColumnWidth - 10;
            // Bytes are dropped from the end until the text fits, at most 500 of them. The
            // shortened string is what the item keeps, so the part cut off cannot be read back.
            for (int i = 0; i < 500 && !_text.empty() && _textSize.w > room; ++i) {
                _text.pop_back();
                _textSize = _font->TextDim(_text);
            }
        }
    }
    if (_font != nullptr) {
        if (_type == DIALOGITEM_TEXTBOX)
            CheckTextBoxSurfaces();
        else
            CheckTextSurfaces();
    }
    // A text box takes its height from the text size. Other items only grow: a check box picture
    // 20 high stays at 20 with a text of 14 and becomes 24 with a text of 24.
    if (_type == DIALOGITEM_TEXTBOX)
        _frameHeight = _textSize.h;
    else if (_textSize.h > _frameHeight)
        _frameHeight = _textSize.h;
    _dirty = true;
    RepaintAll();
}

void DialogItem::SetColor(const Color& colour) {
    _textColor = colour;
    // The colour is part of the rendered surfaces, so the unchanged text has to be rendered again
    // to show it.
    SetText(_text);
}

void DialogItem::SetTextProperties(std::string text, Font* font, const Color& colour, int shadowDepth) {
    _textColor = colour;
    _font = font;
    _shadowDepth = shadowDepth;
    // Colour, font and depth are stored first, so that one SetText measures and renders with all
    // of them.
    SetText(std::move(text));
}

bool DialogItem::AlphaNumeric(unsigned int c) {
    return c == ' ' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool DialogItem::InsertText(const std::string& text) {
    if (text.empty()) return true;
    for (unsigned char c : text) {
        // A single refused character rejects the whole insertion and leaves the text as it was.
        // Letting through only 1 to 127 also means one byte for each character, which the length
        // check below relies on.
        if (c < 1 || c > 127) return false;
        if (_alphaNumericOnly && !AlphaNumeric(c)) return false;
    }
    // With a limit of 10 and 8 characters held, inserting 3 is refused rather than cut to 2. A
    // limit of 0 or less accepts no text at all.
    if (_text.size() + text.size() > static_cast<size_t>(std::max(0, _maxChars))) return false;
    std::string add = text;
    if (GetUppercaseOnly())
        for (char& c : add) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // SetText may still shorten the result to the width of the box, so true means the characters
    // were allowed, not that all of them are kept.
    SetText(_text + add);
    return true;
}

void DialogItem::SetCaret(bool on) {
    if (_caretShown == on) return;
    _caretShown = on;
    // Only the flag is raised; unlike the other setters, this one does not ask the dialog for a
    // repaint.
    if (_type == DIALOGITEM_TEXTINPUT) _dirty = true;
}

// ---- List box --------------------------------------------------------------------------

int DialogItem::GetListBoxNumLines() {
    if (_type != DIALOGITEM_LISTBOX) return 0;
    // The line height is measured once, from a rendered letter, and kept. Without a font it stays
    // 0 and the box counts no lines, which also avoids the division below.
    if (_listLineHeight == 0 && _font != nullptr) {
        TextSurface w("W", _font, _textColor, 255, 0);
        _listLineHeight = w.GetH();
    }
    if (_listLineHeight <= 0) return 0;
    // Only whole lines count: a box 100 high with lines of 15 holds 6.
    return _boxSize.h / _listLineHeight;
}

int DialogItem::MaxScrollPos() {
    if (_dialog == nullptr) return 0;
    const int n = static_cast<int>(_dialog->_listBoxEntries.size());
    // With 20 entries and 6 visible lines the last position is 14. A list shorter than the box
    // gives 0 and does not scroll.
    return std::max(0, n - GetListBoxNumLines());
}

void DialogItem::ClampScrollPos() {
    const int top = MaxScrollPos();
    if (_scrollPos > top) _scrollPos = top;
    if (_scrollPos < 0) _scrollPos = 0;
}

// A shorter list must not leave the box scrolled past its end: the rows would show blank
// and the scroll slider would get a value beyond its range.
void DialogItem::SetListBoxEntries(const std::vector<std::string>& entries) {
    if (_dialog == nullptr) return;
    _dialog->_listBoxEntries = entries;
    // A selection past the new end falls back to the first entry. For an empty list the index is 0
    // as well, and GetListBoxSelectedText checks the range and returns an empty string.
    if (_listIndex >= static_cast<int>(entries.size())) _listIndex = 0;
    if (_type == DIALOGITEM_LISTBOX) ClampScrollPos();
    // The arrows are checked after the position has been clamped, so they follow the new list and
    // not the old one.
    _dialog->CheckArrows();
    RepaintAll();
}

void DialogItem::SetListBoxIndex(int i) {
    // An index outside the list is ignored and the old selection stays.
    if (_dialog == nullptr || i < 0 || i >= static_cast<int>(_dialog->_listBoxEntries.size())) return;
    _listIndex = i;
    RepaintAll();
}

int DialogItem::GetListBoxIndex() { return _type == DIALOGITEM_LISTBOX ? _listIndex : -1; }

std::string DialogItem::GetListBoxSelectedText() {
    if (_type != DIALOGITEM_LISTBOX || _dialog == nullptr) return "";
    if (_listIndex < 0 || _listIndex >= static_cast<int>(_dialog->_listBoxEntries.size())) return "";
    return _dialog->_listBoxEntries[_listIndex];
}

// The ceiling comes from the dialog's list box (the one added last); a negative position
// would index the entries before their start, so it stops at 0 as well.
void DialogItem::SetListBoxScrollPos(int p) {
    _scrollPos = p;
    DialogItem* box = _dialog != nullptr ? _dialog->_listBoxItem : nullptr;
    const int top = box != nullptr ? box->MaxScrollPos() : 0;
    if (_scrollPos > top) _scrollPos = top;
    if (_scrollPos < 0) _scrollPos = 0;
}

void DialogItem::ListBoxScrollUp() {
    if (_scrollPos <= 0) return;
    --_scrollPos;
    if (_dialog != nullptr) _dialog->CheckArrows();
}

void DialogItem::ListBoxScrollDown() {
    if (_dialog == nullptr) return;
    const int n = static_cast<int>(_dialog->_listBoxEntries.size());
    // This is the same limit as in MaxScrollPos. When all entries fit, the difference is 0 or
    // negative and the position does not move.
    if (_scrollPos >= n - GetListBoxNumLines()) return;
    ++_scrollPos;
    _dialog->CheckArrows();
}

// ---- Slider ----------------------------------------------------------------------------

void DialogItem::SetSliderImages(Image* right, Image* knob, bool horizontal, int knobOffset) {
    _secondImage = right;
    _knobImage = knob;
    _horizontal = horizontal;
    _knobOffset = knobOffset;
}

// A knob as long as its track (or longer) has no travel: the value is then 0 rather than
// the result of a division by zero.
int DialogItem::SetSlider(int pointerX, int pointerY) {
    if (_image == nullptr || _knobImage == nullptr || _dialog == nullptr) return _sliderValue;
    int value = 0;
    if (_horizontal) {
        const int travel = _image->GetW() - _knobImage->GetW() - _knobOffset;
        // The distance is taken to where the knob's centre lies at value 0, so the knob is held by
        // its middle. With a track of 200, a knob of 20 and no offset the travel is 180; a pointer
        // 100 pixels into the track gives d = 90 and the value 50.
        const int d = pointerX - (_dialog->GetX() + _x + _knobImage->GetW() / 2);
        if (travel > 0)
            value = static_cast<int>(static_cast<float>(std::clamp(d, 0, travel)) / static_cast<float>(travel) * 100.0f);
    } else {
        const int travel = _image->GetH() - _knobImage->GetH() - _knobOffset;
        // A vertical slider counts upwards: the pointer at the top end of the travel gives 100 and
        // at the bottom end 0.
        const int d = pointerY - (_dialog->GetY() + _y + _knobImage->GetH() / 2);
        if (travel > 0)
            value = static_cast<int>(static_cast<float>(travel - std::clamp(d, 0, travel)) /
                                     static_cast<float>(travel) * 100.0f);
    }
    // The game is told only when the whole number changes, so small moves within one step stay
    // silent.
    if (value != _sliderValue) {
        _sliderValue = value;
        _dirty = true;
        // The game hears the value and may delete the dialog: nothing is touched after.
        CastMemberDialog* dialog = _dialog;
        const int id = _id;
        CallOutLast([&] { dialog->SliderSet(id, value); });
    }
    return value;
}

// ---- Clicks ----------------------------------------------------------------------------

bool DialogItem::Contains(int x, int y) {
    // Only these kinds can be hit. Texts, lines, images, icons and text boxes let a click pass,
    // even when they have a hot rectangle.
    switch (_type) {
        case DIALOGITEM_BUTTON:
        case DIALOGITEM_CHECKBOX:
        case DIALOGITEM_RADIO:
        case DIALOGITEM_CUSTOMBUTTON:
        case DIALOGITEM_TEXTINPUT:
        case DIALOGITEM_LISTBOX:
        case DIALOGITEM_SLIDER:
        case DIALOGITEM_CLICKABLETEXT:
            break;
        default:
            return false;
    }
    // The edges are sums of a dialog's place, an item's place and its size, which need not
    // fit an int together (nor the screen's 16-bit rectangles): they are taken in 64 bits.
    using Wide = long long;
    const Wide ox = _dialog != nullptr ? _dialog->GetX() : 0;
    const Wide oy = _dialog != nullptr ? _dialog->GetY() : 0;
    // A hot rectangle replaces the item's own area completely and is placed relative to the item,
    // so it moves along with it.
    if (_hotRect != nullptr) {
        // Half-open, as a rectangle holds its points.
        const Wide hl = ox + _x + _hotRect->x, ht = oy + _y + _hotRect->y;
        return hl <= x && x < hl + _hotRect->w && ht <= y && y < ht + _hotRect->h;
    }
    const Wide L = ox + _x, T = oy + _y;
    Wide w = 0, h = 0;
    switch (_type) {
        case DIALOGITEM_LISTBOX:
            // The button column is left out, so a click there can reach the arrows and the scroll
            // slider instead of selecting a line.
            w = Wide{_boxSize.w} - _buttonColumnWidth;
            h = _boxSize.h;
            break;
        case DIALOGITEM_TEXTINPUT:
            w = _boxSize.w;
            h = _boxSize.h;
            break;
        case DIALOGITEM_CLICKABLETEXT:
            w = _textSize.w;
            h = _textSize.h;
            break;
        case DIALOGITEM_CHECKBOX:
        case DIALOGITEM_RADIO:
            // The picture, the gap and the label all count, so clicking the words works like
            // clicking the box.
            w = Wide{_frameWidth} + _textSize.w + _indent;
            h = _frameHeight;
            break;
        default:
            w = _frameWidth;
            h = _frameHeight;
            break;
    }
    // Here the right and bottom edges belong to the item: one at 100 with a width of 50 is hit
    // from 100 to 150, while a hot rectangle of the same size ends at 149.
    return L <= x && x <= L + w && T <= y && y <= T + h;
}

bool DialogItem::Set(std::vector<DialogItem*>& items, bool current, int x, int y) {
    (void)x;
    if (_type == DIALOGITEM_CHECKBOX || _type == DIALOGITEM_RADIO) {
        if (_type == DIALOGITEM_CHECKBOX) {
            // The new state is the opposite of the value passed in, not of the item's own state,
            // so the caller has to pass the value the box has now.
            _state = !current;
        } else {
            // The radio itself is cleared too when it is in the list, so the choice below starts
            // from a group with nothing selected. Committed states are cleared only when current
            // is true; otherwise the earlier commitment remains on record.
            for (DialogItem* other : items) {
                if (other->_id != _id) continue;  // every item of the radio's id, whatever its kind
                other->_state = false;
                if (current) other->_committedState = false;
                other->_dirty = true;
            }
            if (current) {
                _state = _committedState = true;
                if (_dialog != nullptr) _dialog->_radioSetting = _subId;
            } else if (!_state) {
                if (_dialog != nullptr) _dialog->_radioSetting = _subId;
                _state = true;
            } else {
                _state = false;
            }
        }
        // When the call reports that the item or its dialog is gone, the method leaves at once,
        // because the two lines below would write to a deleted object.
        if (_immediateAction && !TellImmediateAction()) return true;
        RepaintAll();
        _dirty = true;
        return true;
    }
    if (_type == DIALOGITEM_LISTBOX) {
        bool result = false;
        // Called for its side effect: it measures the line height that the division below needs.
        // Otherwise a click before the first drawing would find the height 0 and select nothing.
        const int lines = GetListBoxNumLines();  // measures the line height first
        (void)lines;
        if (_dialog != nullptr && _listLineHeight > 0) {
            const int line = (y - (_dialog->GetY() + _y)) / _listLineHeight + _scrollPos;
            if (line >= 0 && line < static_cast<int>(_dialog->_listBoxEntries.size())) {
                const bool same = _listIndex == line;
                SetListBoxIndex(line);
                result = !(same && line != 0);
                if (!TellImmediateAction()) return result;
            }
        }
        RepaintAll();
        _dirty = true;
        return result;
    }
    if (_immediateAction) {
        // The state is committed before the dialog is told, so whoever reacts to the action
        // already finds the new value.
        _committedState = _state;
        if (!TellImmediateAction()) return true;
    }
    _dirty = true;
    return true;
}

// The dialog reports the new value to the game, which may delete the dialog (and the item
// with it) or take the item out. False when either is gone.
bool DialogItem::TellImmediateAction() {
    CastMemberDialog* dialog = _dialog;
    // Without a dialog nobody is called and nothing can have been deleted, so the item counts as
    // still there.
    if (dialog == nullptr) return true;
    return CallOut([&] { dialog->ImmediateAction(this); }, this, dialog);
}

void DialogItem::SetHotRect(int x, int y, int w, int h) {
    // The rectangle is relative to the item's position. The item owns it, and setting a new one
    // frees the old.
    delete _hotRect;
    _hotRect = new Rectangle(x, y, w, h);
}

void DialogItem::ClearHotRect() {
    delete _hotRect;
    _hotRect = nullptr;
}

// ---- Tooltips --------------------------------------------------------------------------

void DialogItem::SetTooltipCfg(ConfigFile* cfg) {
    if (cfg == nullptr) {
        FreeTooltip(true);
        return;
    }
    // Setting the configuration already held changes nothing; going on would delete it and then
    // store the dead pointer.
    if (cfg == _tooltipCfg) return;
    delete _tooltipCfg;
    // The item owns the configuration from here on and deletes it when it is replaced or the
    // tooltip is freed.
    _tooltipCfg = cfg;
}

void DialogItem::SetTooltipCfg(const std::string& name) {
    // An empty name keeps the present tooltip. Removing one takes the pointer form with null.
    if (name.empty()) return;
    SetTooltipCfg(new ConfigFile(name, false, false, false, false));
}

void DialogItem::FreeTooltip(bool deleteSprite) {
    delete _tooltipCfg;
    _tooltipCfg = nullptr;
    CastMember* tip = _tooltip;
    if (tip == nullptr) return;
    tip->Show(false);
    // When the sprite is not to be deleted it stays hidden and the pointer is kept, so the same
    // sprite remains available to the item.
    if (deleteSprite) {
        // Forgotten first: taking the sprite out of its cast may reach the game (the pointer
        // left it), and nothing of the item's is touched after that.
        _tooltip = nullptr;
        Cast* cast = tip->GetCast();
        // A sprite that sits in a cast is handed to that cast for deletion, so the cast can drop
        // it from its own records; one without a cast is deleted directly.
        if (cast != nullptr)
            cast->SafeDelete(tip);
        else
            delete tip;
    }
}

// ---- Drawing ---------------------------------------------------------------------------

bool DialogItem::Paint(Canvas* canvas, int dx, int dy, bool current) {
    // A hidden item keeps its dirty flag, so the change is drawn once it becomes visible. The
    // result tells whether the item went through its drawing.
    if (!_dirty || !_visible) return false;
    if (_dialog != nullptr) {
        // The scroll arrows and the scroll slider are skipped while inactive. They also stay dirty
        // and are drawn by the first Paint after they become active.
        if (this == _dialog->_upArrowItem && !_dialog->_upArrowActive) return false;
        if (this == _dialog->_downArrowItem && !_dialog->_downArrowActive) return false;
        if (this == _dialog->_sliderItem && !_dialog->_sliderActive) return false;
    }
    if (canvas == nullptr || canvas->GetSurface() == nullptr || canvas->GetSurface()->pixels == nullptr) {
        // With nothing to draw on, the flag is still cleared, so the item waits for the next
        // change or repaint request.
        _dirty = false;
        return false;
    }
    switch (_type) {
        case DIALOGITEM_TEXT:
        case DIALOGITEM_CLICKABLETEXT:
            DrawText(canvas, dx, dy, GetOffsetX(), 0);
            break;
        case DIALOGITEM_LINE:
            canvas->FillRect(Rectangle(dx + _x, dy + _y, _lineWidth, _lineHeight), _textColor);
            _paintRect = Rectangle(dx + _x, dy + _y, _lineWidth, _lineHeight);
            break;
        case DIALOGITEM_BUTTON:
            // Later lines overrule earlier ones: the state picks frame 0 or 1, hovering picks 2,
            // an item that is not current goes back to 0, and an inactive one shows 3 in any case.
            _frame = _state ? 1 : 0;
            if (_hover) _frame = 2;
            if (!current) _frame = 0;
            if (_inactive) _frame = 3;
            DrawImg(canvas, dx, dy);
            break;
        case DIALOGITEM_CHECKBOX:
        case DIALOGITEM_RADIO: {
            _frame = _state ? 1 : 0;
            if (_inactive) _frame = _state ? 3 : 1;
            DrawImg(canvas, dx, dy);
            // DrawText overwrites the paint rectangle, so the picture's part is kept and joined to
            // it afterwards. Otherwise only the label would be reported as drawn.
            const Rectangle imageRect = _paintRect;
            const int fontH = _font != nullptr ? _font->GetH() : 0;
            // The label is centred on the picture: a font of 16 beside a frame of 20 gives (16 -
            // 20) / 2 = -2, and since DrawText subtracts the offset, the text moves down by 2.
            DrawText(canvas, dx + _indent, dy, _frameWidth, (fontH - _frameHeight) / 2 - _textOffset);
            _paintRect.Union(imageRect);
            break;
        }
        case DIALOGITEM_IMAGE:
        case DIALOGITEM_ICON:
            DrawImg(canvas, dx, dy);
            break;
        case DIALOGITEM_CUSTOMBUTTON:
            // A button with one or two frames keeps the frame chosen through SetFrame. With more,
            // the last one serves as the inactive look; with exactly 3 frames, hovering and
            // inactive therefore share frame 2.
            if (_frames > 2) {
                _frame = _state ? 1 : 0;
                if (_hover) _frame = 2;
                if (!current) _frame = 0;
                if (_inactive) _frame = _frames - 1;
                if (_frame > _frames - 1) _frame = _frames - 1;
            }
            DrawImg(canvas, dx, dy);
            break;
        case DIALOGITEM_TEXTINPUT:
            DrawTextInput(canvas, dx, dy, 2, 0);
            break;
        case DIALOGITEM_LISTBOX:
            DrawListBox(canvas, dx, dy, 0, 0);
            break;
        case DIALOGITEM_SLIDER:
            DrawSlider(canvas, dx, dy);
            break;
        case DIALOGITEM_TEXTBOX:
            DrawTextBox(canvas, dx, dy);
            break;
        default:
            break;
    }
    _dirty = false;
    return true;
}

void DialogItem::DrawText(Canvas* canvas, int dx, int dy, int xOffset, int yOffset) {
    if (canvas == nullptr) return;
    // The vertical offset is subtracted, so a positive value lifts the text.
    const int x0 = dx + _x + xOffset, y0 = dy + _y - yOffset;
    const int tw = _textSurface != nullptr ? _textSurface->GetW() : 0;
    const int th = _textSurface != nullptr ? _textSurface->GetH() : 0;
    // The two extra pixels each way make room for the deeper shadow copy, which lies 2 pixels
    // right of and below the text.
    _paintRect = Rectangle(x0, y0 + 1, tw + 2, th + 2);
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(_paintRect);
    // The background is restored inside the clip before the new text is drawn, so an earlier text
    // does not remain underneath.
    if (_dialog != nullptr) _dialog->UpdateBackground();
    if (_shadowSurface != nullptr) {
        _shadowSurface->Blit(canvas, x0 + 1, y0 + 2);
        if (_shadowDepth > 1) _shadowSurface->Blit(canvas, x0 + 2, y0 + 3);
    }
    if (_textSurface != nullptr) _textSurface->Blit(canvas, x0, y0 + 1);
    canvas->SetClipRect(saved);
}

void DialogItem::DrawImg(Canvas* canvas, int dx, int dy) {
    if (canvas == nullptr) return;
    _paintRect = Rectangle(dx + _x, dy + _y, _frameWidth, _frameHeight);
    if (_image == nullptr) return;
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(_paintRect);
    // The picture is often a layout's own, handed to the same item of every dialog built
    // from that layout: the cell is chosen for this blit only, and the picture's own source
    // rectangle comes back after it. Left as the cell, the next dialog's SetImage would
    // measure one cell as the whole strip and cut it again at every opening.
    Rectangle* source = _image->SrcRect();
    // With cells of 50 by 30, frame 2 of row 0 is read from (100, 0).
    const Rectangle whole = *source;
    *source = Rectangle(_frameWidth * _frame, _frameHeight * _row, _frameWidth, _frameHeight);
    Canvas* sheet = _image->GetCanvas();
    if (sheet != nullptr) sheet->Lock();
    _image->Blit(canvas, dx + _x, dy + _y);
    if (sheet != nullptr) sheet->Unlock();
    *source = whole;
    canvas->SetClipRect(saved);
}

void DialogItem::DrawTextInput(Canvas* canvas, int dx, int dy, int xOffset, int yOffset) {
    if (canvas == nullptr) return;
    canvas->FillRect(Rectangle(dx + _x, dy + _y, _boxSize.w, _boxSize.h), _backColor);
    const int tx = dx + _x + xOffset + 5, ty = dy + _y - yOffset + 3;
    const int tw = _textSurface != nullptr ? _textSurface->GetW() : 0;
    const int th = _textSurface != nullptr ? _textSurface->GetH() : 0;
    // For the moment the rectangle covers only the text and its shadow and serves as their clip.
    _paintRect = Rectangle(tx, ty, tw + 2, th + 2);
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(_paintRect);
    if (_shadowSurface != nullptr) {
        _shadowSurface->Blit(canvas, tx + 1, ty + 1);
        if (_shadowDepth > 1) _shadowSurface->Blit(canvas, tx + 2, ty + 2);
    }
    if (_textSurface != nullptr) _textSurface->Blit(canvas, tx, ty);
    canvas->SetClipRect(saved);
    // The caret is drawn after the clip is restored: it begins at the right edge of the text and
    // is 3 pixels wide, while the text's clip leaves only 2 there.
    if (_caretShown) canvas->FillRect(Rectangle(tx + tw, dy + _y + 3, 3, _boxSize.h - 6), _textColor);
    // The whole box was filled, so the whole box goes to the screen.
    _paintRect = Rectangle(dx + _x, dy + _y, _boxSize.w, _boxSize.h);
}

void DialogItem::DrawSlider(Canvas* canvas, int dx, int dy) {
    if (canvas == nullptr || _image == nullptr) return;
    const int W = _image->GetW(), H = _image->GetH();
    const int X = dx + _x, Y = dy + _y;
    const int kw = _knobImage != nullptr ? _knobImage->GetW() : 0;
    const int kh = _knobImage != nullptr ? _knobImage->GetH() : 0;
    const int off = _knobOffset, v = _sliderValue;
    _paintRect = Rectangle(X, Y, W, H);
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(_paintRect);
    if (_dialog != nullptr) _dialog->UpdateBackground();
    int p;
    // For a horizontal slider p is the middle of the knob, which is also where the two pictures
    // meet. A track of 200 with a knob of 20, no offset and the value 50 gives 180 * 50 / 100 + 10
    // = 100, the same spot from which SetSlider computes 50.
    if (_horizontal)
        p = (W - kw - off) * v / 100 + kw / 2;
    else
        p = (H - kh - off) * (100 - v) / 100 + kw / 2;
    if (_horizontal)
        canvas->SetClipRect(Rectangle(X, Y, off / 2 + p, H));
    else
        canvas->SetClipRect(Rectangle(X, Y, W, off / 2 + p));
    _image->Blit(canvas, X, Y);
    // A slider whose second picture is missing shows its first one only.
    if (_secondImage != nullptr) {
        // Both pictures are drawn at the same origin and the clip alone decides how much of each
        // shows, so each should be as large as the whole track.
        if (_horizontal)
            canvas->SetClipRect(Rectangle(X + p + off / 2, Y, W - p - off / 2, H));
        else
            canvas->SetClipRect(Rectangle(X, Y + p + off / 2, W, H - p - off / 2));
        _secondImage->Blit(canvas, X, Y);
    }
    // The knob lies across the meeting point of the two pictures, so the clip is widened to the
    // whole track again. Whatever reaches beyond the track is cut off.
    canvas->SetClipRect(Rectangle(X, Y, W, H));
    if (_knobImage != nullptr) {
        if (_horizontal)
            _knobImage->Blit(canvas, X + p + off / 2 - kw / 2, Y + _indent);
        else
            _knobImage->Blit(canvas, X + _indent, Y + p - kw / 2);
    }
    canvas->SetClipRect(saved);
}

void DialogItem::DrawListBox(Canvas* canvas, int dx, int dy, int, int) {
    if (canvas == nullptr || _dialog == nullptr) return;
    const Rectangle box(dx + _x, dy + _y, _boxSize.w, _boxSize.h);
    _paintRect = box;
    // A fully transparent background is not filled, so what lies behind the list stays visible.
    if (_backColor.GetA() != 0) canvas->FillRect(box, _backColor);
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(box);
    // The returned count is not needed; the call makes sure the line height is measured before the
    // rows use it.
    GetListBoxNumLines();
    const std::vector<std::string>& entries = _dialog->_listBoxEntries;
    const int start = std::max(0, _scrollPos);
    for (int i = start; i < static_cast<int>(entries.size()) && _font != nullptr; ++i) {
        // Rows are counted from the first visible entry: scrolled to 4, entry 6 is drawn in row 2.
        const int r = i - start;
        if (i == _listIndex)
            canvas->FillRect(Rectangle(dx + _x, dy + 4 + _y + r * _listLineHeight - 2,
                                       _boxSize.w - _buttonColumnWidth, _listLineHeight + 2),
                             _highlightColor);
        TextSurface text(entries[i], _font, _textColor, 255, 0);
        const int h = text.GetH();
        // Entries are centred in the space left of the button column: in a box of 200 with a
        // column of 16, a text 84 wide starts at (184 - 84) / 2 = 50.
        const int cx = (_boxSize.w - _buttonColumnWidth - text.GetW()) / 2;
        if (_shadowDepth > 0) {
            Color shadow = _dialog->_shadowColor;
            TextSurface s(entries[i], _font, shadow, 255, 0);
            s.Blit(canvas, dx + _x + cx + _shadowDepth, dy + 4 + _y + r * h + _shadowDepth);
        }
        text.Blit(canvas, dx + _x + cx, dy + 4 + _y + r * h);
        // The walk ends after the first row that begins below the box. A row that is only partly
        // inside is still drawn and cut by the clip, and a long list costs no more than the
        // visible rows.
        if (dy + 4 + _y + r * h > box.y + box.h) break;
    }
    // The frames are drawn after the rows, so that neither the highlight nor a long text covers
    // them.
    canvas->DrawRect(box, _textColor);
    canvas->DrawRect(Rectangle(box.x + box.w - _buttonColumnWidth, box.y, _buttonColumnWidth, box.h), _textColor);
    canvas->SetClipRect(saved);
}

void DialogItem::DrawTextBox(Canvas* canvas, int dx, int dy) {
    if (canvas == nullptr || _lineSurfaces.empty()) return;
    const int h = _lineSurfaces[0]->GetH();
    int total = static_cast<int>(_lineSurfaces.size()) * h;
    // A box without a height takes that of its text and keeps it from then on. In a box with one,
    // taller text is cut: five lines of 15 in a box of 60 count as 60, so they start at the top
    // whatever the alignment and the fifth is clipped.
    if (_textSize.h <= 0)
        _textSize.h = total;
    else if (total > _textSize.h)
        total = _textSize.h;
    _paintRect = Rectangle(dx + _x, dy + _y, _alignWidth + 2, _textSize.h + 2);
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(_paintRect);
    if (_dialog != nullptr) _dialog->UpdateBackground();
    int start = 0;
    // Value 2 centres the lines and 5 puts them at the bottom; with any other value they start at
    // the top.
    if (_verticalAlignment == 2)
        start = (_textSize.h - total) / 2;
    else if (_verticalAlignment == 5)
        start = _textSize.h - total;
    int ly = dy + _y + start;
    for (size_t i = 0; i < _lineSurfaces.size(); ++i) {
        TextSurface* line = _lineSurfaces[i];
        int offset = 0;
        if (_alignment == 2 && _alignWidth != 0)
            offset = (_alignWidth - line->GetW()) / 2;
        else if (_alignment == 3 && _alignWidth != 0)
            offset = _alignWidth - line->GetW();
        // The shadow lines match the text lines by index. Without a shadow that list is empty, and
        // the check keeps the loop from reading past its end.
        if (i < _shadowLineSurfaces.size()) {
            _shadowLineSurfaces[i]->Blit(canvas, dx + _x + offset + _shadowOffsets[0].x, ly + _shadowOffsets[0].y);
            if (_shadowDepth > 1)
                _shadowLineSurfaces[i]->Blit(canvas, dx + _x + offset + _shadowOffsets[1].x,
                                             ly + _shadowOffsets[1].y);
        }
        line->Blit(canvas, dx + _x + offset, ly);
        ly += h;
    }
    canvas->SetClipRect(saved);
}

void DialogItem::DeleteTextSurfaces() {
    delete _textSurface;
    delete _shadowSurface;
    _textSurface = _shadowSurface = nullptr;
}

void DialogItem::CheckTextSurfaces() {
    // The old surfaces go first in any case, so an item that cannot render a new text does not go
    // on showing the old one.
    DeleteTextSurfaces();
    if (_type == DIALOGITEM_TEXTBOX || _font == nullptr) return;
    std::string shown = _text;
    // Only the rendered copy is masked, one mask character for each byte; _text keeps what was
    // really typed.
    if (_maskChar != 0) std::fill(shown.begin(), shown.end(), _maskChar);
    if (_shadowDepth > 0) _shadowSurface = new TextSurface(shown, _font, _shadowColor, 255, 0);
    _textSurface = new TextSurface(shown, _font, _textColor, 255, 0);
}

void DialogItem::DeleteTextBoxSurfaces() {
    for (TextSurface* s : _lineSurfaces) delete s;
    for (TextSurface* s : _shadowLineSurfaces) delete s;
    _lineSurfaces.clear();
    _shadowLineSurfaces.clear();
}

bool DialogItem::CreateTextBoxSurface(const std::string& line) {
    // Both lists grow in step, which keeps a shadow and its line at the same index. If either
    // surface fails, all lines are dropped and false tells the caller to stop, so the box shows
    // nothing rather than part of its text.
    if (_shadowDepth >= 1) {
        TextSurface* s = new TextSurface(line, _font, _shadowColor, 255, 0);
        if (s->GetSurface() == nullptr) {
            delete s;
            DeleteTextBoxSurfaces();
            return false;
        }
        _shadowLineSurfaces.push_back(s);
    }
    TextSurface* t = new TextSurface(line, _font, _textColor, 255, 0);
    if (t->GetSurface() == nullptr) {
        delete t;
        DeleteTextBoxSurfaces();
        return false;
    }
    _lineSurfaces.push_back(t);
    return true;
}

namespace {

// The byte length of the UTF-8 character starting at `at`. A byte that does not begin a
// well-formed sequence, or a sequence cut short, counts as far as it goes, so any text
// is walked to its end.
size_t Utf8CharacterLength(const std::string& s, size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const size_t wanted = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    size_t length = 1;
    // The lead byte 0xE2 asks for 3 bytes. If only one continuation byte follows it, the count
    // stops at 2, and a stray continuation byte counts as 1.
    while (length < wanted && at + length < s.size() &&
           (static_cast<unsigned char>(s[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// A text cut into single characters for the multi-line split mode, which serves scripts
// written without blanks: any character may end a line there. The cut is made between
// whole UTF-8 characters, never inside one, so no glyph is ever torn in two.
// (StringUtils::SplitString does not do this: an empty delimiter occurs nowhere for it.)
std::vector<std::string> SplitCharacters(const std::string& s) {
    std::vector<std::string> pieces;
    for (size_t at = 0; at < s.size();) {
        const size_t length = Utf8CharacterLength(s, at);
        pieces.push_back(s.substr(at, length));
        // The length is at least 1, so the walk always moves on and ends.
        at += length;
    }
    return pieces;
}

}  // namespace

// Words are laid out by the sum of their own widths (each with its leading blank); a
// word that would pass the box width starts a new line without that blank, unless the
// line is still empty, so an over-long first word stands alone and whole. "@" starts a
// new paragraph.
// With the menu configuration's multi-line split set, a paragraph is laid out character
// by character instead (scripts without blanks), its last `split` characters left out,
// and a character of the end marker (closing punctuation) never starts a line: it stays
// on the line it closes even past the box width.
void DialogItem::CheckTextBoxSurfaces() {
    DeleteTextBoxSurfaces();
    if (_font == nullptr) return;
    const int split = AppScript::GetMultilineSplit();
    const std::vector<std::string> endPieces = split != 0 ? SplitCharacters(AppScript::GetMultilineEnd())
                                                          : std::vector<std::string>();
    std::vector<std::string> paragraphs;
    StringUtils::SplitString(_text, "@", paragraphs, false);
    for (std::string& paragraph : paragraphs) {
        // An empty paragraph becomes a blank, so that two "@" in a row leave an empty line instead
        // of vanishing.
        if (paragraph.empty()) paragraph = " ";
        if (split != 0) {
            if (!LayOutTextBoxCharacters(paragraph, split, endPieces)) return;
            continue;
        }
        std::vector<std::string> pieces;
        StringUtils::SplitString(paragraph, " ", pieces, true);
        std::string line;
        int width = 0;
        for (const std::string& piece : pieces) {
            width += _font->TextDim(piece).w;
            // In a box 100 wide, pieces of 40, 45 and 30 add up to 40, 85 and 115: the first two
            // make a line, and the third opens the next one.
            if (width > _alignWidth && !line.empty()) {
                if (!CreateTextBoxSurface(line)) return;
                line = piece.empty() ? piece : piece.substr(1);
                // The blank was cut off, so the width is measured again instead of being carried
                // over from the piece.
                width = _font->TextDim(line).w;
            } else {
                line += piece;
            }
        }
        // The last line of a paragraph has no following word to push it out, so it is written
        // here.
        if (!line.empty() && !CreateTextBoxSurface(line)) return;
    }
}

// On a break the new line starts with the previous piece less its first character and
// the piece that broke is taken again; with single-character pieces that start is empty,
// so the breaking character opens the new line. A piece taken again never breaks a
// second time: whatever the new line holds, the walk moves on, and a character wider
// than the box on its own simply stands alone on its line.
bool DialogItem::LayOutTextBoxCharacters(const std::string& paragraph, int split,
                                         const std::vector<std::string>& endPieces) {
    const std::vector<std::string> pieces = SplitCharacters(paragraph);
    const size_t count = pieces.size();
    // A negative split (a bad setting) leaves nothing out rather than reach past the end.
    const size_t laidOut = split < 0 ? count : static_cast<size_t>(split) >= count ? 0 : count - split;
    std::string line;
    int width = 0;
    bool takenAgain = false;
    for (size_t i = 0; i < laidOut;) {
        const std::string& piece = pieces[i];
        width += _font->TextDim(piece).w;
        const bool closing = std::find(endPieces.begin(), endPieces.end(), piece) != endPieces.end();
        // In a box 50 wide with characters of 20, the third brings the width to 60: the first two
        // are written out, the width returns to 0 and the third is taken again, now at 20. A
        // closing character in its place would have stayed on the full line.
        if (width > _alignWidth && !closing && !line.empty() && !takenAgain) {
            if (!CreateTextBoxSurface(line)) return false;
            line.clear();
            if (i > 0) {
                const std::string& previous = pieces[i - 1];
                line = previous.substr(Utf8CharacterLength(previous, 0));
            }
            width = _font->TextDim(line).w;
            takenAgain = true;
            // The index is not advanced, so the same character is measured again on the new line.
            continue;
        }
        line += piece;
        takenAgain = false;
        ++i;
    }
    if (!line.empty() && !CreateTextBoxSurface(line)) return false;
    return true;
}
