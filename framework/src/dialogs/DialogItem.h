// One widget inside a CastMemberDialog: a text, a filled line, an image button, a check
// box, a radio button, an image, an icon, a text input, a list box, a slider, a clickable
// text or a word-wrapped text box. Items are made only by the dialog's Add operations;
// the dialog keeps them in its item list, paints them on its own canvas, routes presses,
// releases and keys to them and is asked by them to repaint. Positions are in the
// dialog's coordinates (its top-left corner is 0,0).
//
// A list box keeps no entries of its own: it reads and replaces the one entry list of its
// dialog, so a dialog has at most one working list box (the one added last).
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "foundation/Lifeline.h"
#include "foundation/KeptSlots.h"
#include "foundation/Rectangle.h"
#include "stage/CastMember.h"
#include "stage/CastMemberTooltip.h"

#include <string>
#include <vector>

class Canvas;
class Cast;
class CastMember;
class CastMemberDialog;
class ConfigFile;
class Font;
class Image;
class TextSurface;

// What an item is; GetType() answers one of these.
enum DialogItemType {
    DIALOGITEM_TEXT = 1,
    DIALOGITEM_LINE = 2,
    DIALOGITEM_BUTTON = 3,
    DIALOGITEM_CHECKBOX = 4,
    DIALOGITEM_RADIO = 5,
    DIALOGITEM_IMAGE = 6,
    DIALOGITEM_CUSTOMBUTTON = 7,
    DIALOGITEM_ICON = 8,
    DIALOGITEM_TEXTINPUT = 9,
    DIALOGITEM_LISTBOX = 10,
    DIALOGITEM_SLIDER = 11,
    DIALOGITEM_CLICKABLETEXT = 12,
    DIALOGITEM_TEXTBOX = 13,
};

// Bits of SetPin: where PinAdjust puts the item inside its dialog.
enum PinFlags {
    PIN_LEFT = 1,
    PIN_RIGHT = 2,
    PIN_TOP = 4,
    PIN_BOTTOM = 8,
    PIN_CENTERX = 16,
    PIN_CENTERY = 32,
    PIN_SNAP = 64,
};

// A button's exit code: 0 reports and stays open, 1 OK (validates and commits), 2 Cancel
// (reverts); any other non-zero code closes without committing or reverting.
enum DialogExitCode {
    DIALOG_EXIT_NONE = 0,
    DIALOG_EXIT_OK = 1,
    DIALOG_EXIT_CANCEL = 2,
};

class ImeHandler;

class DialogItem : public Debug {
    friend class CastMemberDialog;
    friend class CastMemberDialogImage;

public:
    // Text input and list box.
    DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int boxWidth, int boxHeight,
               Color backColor, int maxChars, bool immediate);
    // Text, line, clickable text and text box.
    DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int width, bool immediate,
               int height, int verticalAlignment);
    // Image-based items: buttons, check boxes, radios, images, icons, sliders.
    DialogItem(CastMemberDialog* dialog, int type, int x, int y, int id, int frames, bool immediate, int rows);
    // An item of type 0 without a dialog.
    DialogItem();
    ~DialogItem() override;

    DialogItem(const DialogItem&) = delete;
    DialogItem& operator=(const DialogItem&) = delete;

    virtual void SetUppercaseOnly(bool on) { _uppercaseOnly = on; }
    virtual bool GetUppercaseOnly() { return _uppercaseOnly; }

    int GetType() const { return _type; }

    // Geometry.
    int GetX() const { return _x; }
    int GetY() const { return _y; }
    int GetScreenX();
    int GetScreenY();
    // Places the item and repaints the whole dialog.
    void Move(int x, int y);
    int GetFrameWidth() const { return _frameWidth; }
    int GetFrameHeight() const { return _frameHeight; }
    Rectangle& GetPaintRect() { return _paintRect; }
    // How far aligned text is pushed right within the alignment width.
    int GetOffsetX();
    void SetIndent(int n) { _indent = n; }
    void SetPin(int bits) { _pin = bits; }
    void SetNoMargins(bool on) { _noMargins = on; }
    void PinAdjust(int left, int right, int top, int bottom, int extraTop, int extraBottom);
    void PinAdjust(int margin, int extraTop, int extraBottom);

    // Identity and flags.
    int GetID() const { return _id; }
    int GetSubID() const { return _subId; }
    bool GetState() const { return _state; }
    bool GetCommittedState() const { return _committedState; }
    bool GetVisible() const { return _visible; }
    void SetVisible(bool on);
    bool GetInactive() const { return _inactive; }
    void SetInactive(bool on);
    void SetDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }
    bool ImmediateAction() const { return _immediateAction; }
    void SetExit(int code);
    int GetExit() const { return _exitCode; }
    void SetMustDestroyImage(bool on) { _mustDestroyImage = on; }
    bool MustDestroyImage() const { return _mustDestroyImage; }
    void SetSpecialMode(bool on) { _specialMode = on; }
    bool GetHover() const { return _hover; }
    Cast* GetCast();
    void RepaintAll();

    // Images.
    Image* GetImage() { return _image; }
    void SetImage(Image* image);
    void SetFrame(int frame, int row);
    int GetFrame() const { return _frame; }
    int GetRow() const { return _row; }
    void SetFrames(int frames) { _frames = frames < 1 ? 1 : frames; }
    // The hover look of buttons; refused in special mode unless forced. True when the
    // look changed.
    bool SwapImages(bool over, bool force);
    void SetAlpha(int alpha);

    // Text.
    std::string GetText() { return _text; }
    void SetText(std::string text);
    void SetColor(const Color& colour);
    void SetTextProperties(std::string text, Font* font, const Color& colour, int shadowDepth);
    Font* GetFont() { return _font; }
    Dimension GetTextSize() const { return _textSize; }
    Dimension GetBoxSize() const { return _boxSize; }
    // Typing into an input; false when a character or the length is refused.
    bool InsertText(const std::string& text);
    void SetCaret(bool on);
    bool GetCaret() const { return _caretShown; }
    int GetMaxChars() const { return _maxChars; }
    bool AlphaNumericOnly() const { return _alphaNumericOnly; }
    void SetAlphaNumericOnly(bool on) { _alphaNumericOnly = on; }
    void SetMaskChar(char c) { _maskChar = c; }
    static bool AlphaNumeric(unsigned int c);
    // A check box's or radio's label moves down by this many pixels.
    void SetTextOffset(int n) { _textOffset = n; }

    // List box.
    void SetListBoxEntries(const std::vector<std::string>& entries);
    void SetListBoxIndex(int i);
    int GetListBoxIndex();
    std::string GetListBoxSelectedText();
    int GetListBoxNumLines();
    int GetListBoxScrollPos() const { return _scrollPos; }
    void SetListBoxScrollPos(int p);
    void ListBoxScrollUp();
    void ListBoxScrollDown();
    void SetListBoxHilightCol(const Color& colour) { _highlightColor = colour; }
    void SetListBoxButtonWidth(int w) { _buttonColumnWidth = w; }

    // Slider.
    void SetSliderValue(int v) { _sliderValue = v; }
    int GetSliderValue() const { return _sliderValue; }
    void SetSliderImages(Image* right, Image* knob, bool horizontal, int knobOffset);
    // The knob follows the pointer; returns the new value 0..100.
    int SetSlider(int pointerX, int pointerY);

    // Clicks. Contains takes screen coordinates.
    bool Contains(int x, int y);
    bool Set(std::vector<DialogItem*>& items, bool current, int x, int y);
    void SetHotRect(int x, int y, int w, int h);
    void ClearHotRect();

    // Tooltips: the item owns its configuration; the sprite lives in the dialog's cast.
    void SetTooltipCfg(ConfigFile* cfg);
    void SetTooltipCfg(const std::string& name);
    ConfigFile* GetTooltipCfg() { return _tooltipCfg; }
    CastMember* GetTooltip() { return _tooltip; }
    void FreeTooltip(bool deleteSprite);

    // Input method and clipboard: nothing on this platform.
    void GetIme(ImeHandler*) {}
    void ReleaseIme() {}
    bool SetClipboardText(const std::string&) { return false; }

    // A report of the item may reach a game that deletes the dialog, and the item with it.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }
    std::string GetClipboardText() { return std::string(); }

    // Drawing on the dialog's canvas; (dx, dy) is the canvas offset of the dialog's
    // origin. Paint draws a dirty, visible item and returns whether it drew.
    bool Paint(Canvas* canvas, int dx, int dy, bool current);
    void DrawText(Canvas* canvas, int dx, int dy, int xOffset, int yOffset);
    void DrawImg(Canvas* canvas, int dx, int dy);
    void DrawTextInput(Canvas* canvas, int dx, int dy, int xOffset, int yOffset);
    void DrawSlider(Canvas* canvas, int dx, int dy);
    void DrawListBox(Canvas* canvas, int dx, int dy, int a, int b);
    void DrawTextBox(Canvas* canvas, int dx, int dy);
    void CheckTextSurfaces();
    void DeleteTextSurfaces();
    void CheckTextBoxSurfaces();
    bool CreateTextBoxSurface(const std::string& line);
    void DeleteTextBoxSurfaces();
    size_t GetTextBoxLineCount() const { return _lineSurfaces.size(); }

    // The text's shadow: 0 none, 1 one copy, 2 or more two copies; and its colour. Both
    // take effect with the next SetText.
    void SetShadowDepth(int depth) { _shadowDepth = depth; }
    int GetShadowDepth() const { return _shadowDepth; }
    void SetShadowColor(const Color& colour) { _shadowColor = colour; }
    Color GetShadowColor() const { return _shadowColor; }

protected:
    void DialogItemInit(CastMemberDialog* dialog, int type, int x, int y, int id, int alignment, int width,
                        bool immediate);

    // The dialog that owns the item and deletes it with itself: it cannot dangle.
    CastMemberDialog* _dialog = nullptr;
    Rectangle _paintRect;
    Rectangle* _hotRect = nullptr;  // owned
    int _type = 0;
    int _id = 0;
    int _subId = 0;
    int _x = 0, _y = 0;
    int _lineWidth = 0, _lineHeight = 0;
    std::string _text;
    Font* _font = nullptr;
    int _lineThickness = 0;
    int _indent = 8;
    TextSurface* _textSurface = nullptr;    // owned
    TextSurface* _shadowSurface = nullptr;  // owned
    Dimension _textSize;
    Dimension _boxSize;
    std::vector<TextSurface*> _lineSurfaces;        // owned
    std::vector<TextSurface*> _shadowLineSurfaces;  // owned
    int _verticalAlignment = 0;
    int _listIndex = 0;
    int _scrollPos = 0;
    Color _highlightColor;
    int _listLineHeight = 0;
    int _buttonColumnWidth = 16;
    bool _caretShown = true;
    int _maxChars = 0;
    char _maskChar = 0;
    Color _textColor;
    Color _shadowColor;
    Color _backColor;
    int _alignment = 0;
    int _alignWidth = 0;
    bool _inactive = false;
    bool _dirty = true;
    bool _visible = true;
    bool _state = false;
    bool _committedState = false;
    Image* _image = nullptr;
    int _frameWidth = 0, _frameHeight = 0;
    int _frames = 1;
    int _frame = 0;
    int _rows = 1;
    int _row = 0;
    bool _hover = false;
    int _exitCode = 0;
    bool _mustDestroyImage = false;
    bool _immediateAction = false;
    bool _alphaNumericOnly = true;
    bool _uppercaseOnly = false;
    int _sliderValue = 0;
    bool _horizontal = true;
    int _knobOffset = 0;
    Image* _secondImage = nullptr;
    Image* _knobImage = nullptr;
    int _textOffset = 0;
    ConfigFile* _tooltipCfg = nullptr;  // owned
    // The tooltip sprite shown on hover, a member of the dialog's cast: the cast deletes
    // it with itself, and the dialog may outlive that cast on another screen: it reads
    // null once the sprite is gone (see _keptTooltip).
    CastMemberTooltip* _tooltip = nullptr;
    bool _specialMode = false;
    int _shadowDepth = 0;
    FrPoint _shadowOffsets[2];
    int _pin = 0;
    bool _noMargins = false;

private:
    Lifeline _lifeline;
    [[nodiscard]] bool TellImmediateAction();
    // The highest scroll position that still fills the box: entries - visible lines, at least 0.
    int MaxScrollPos();
    // Keeps the scroll position within 0..MaxScrollPos().
    void ClampScrollPos();
    // Lays one text-box paragraph out character by character (the multi-line split mode),
    // leaving out its last `split` characters; a character among `endPieces` never starts
    // a line. False when a line surface could not be made (all are then deleted).
    bool LayOutTextBoxCharacters(const std::string& paragraph, int split, const std::vector<std::string>& endPieces);
    // Sets _tooltip to null when the sprite is deleted. Declared last, so that it lets go
    // of it first.
    KeptSlots _keptTooltip;
};
