// The dialog sprite: a cast member that draws itself on a canvas of its own, holds a list
// of DialogItem widgets, attaches itself to its Cast as the modal, modeless or stacked
// dialog, and reports every click, value change, time-out and closing first to its own
// virtual hooks and then to one DialogListener. Games build dialogs in code with the Add
// operations below; the image, pop-up and configuration-built dialogs and the shell's
// dialogs derive from it and override its hooks.
//
// Life: made in its cast (hidden, 0x0, priority 1); Show sizes it to its items, adds the
// standard OK/Cancel buttons, makes the canvas and attaches it; a closing button, key or
// time-out validates and commits (OK, id 1) or reverts (Cancel, id 2), detaches it at once
// or after a fade-out, then reports. The owner deletes it.
//
// The dialog's own state script runs the time-out (states 0-2) and the attention flash
// (states 11-17) when the user presses outside a modal dialog.
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "foundation/KeptSlots.h"
#include "stage/CastMember.h"
#include "stage/CueListener.h"
#include "stage/DialogListener.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimationManager;
class ButtonInfo;
class Canvas;
class ConfigFile;
class Control;
class ControlBackground;
class DialogAttributes;
class DialogItem;
class Font;
class Image;

class CastMemberDialog : public CastMember, public CueListener, public DialogListener {
    friend class DialogItem;

public:
    // The sprite's own Show() and Show(bool) stay callable beside the dialog's forms.
    using CastMember::Show;
    CastMemberDialog(Cast* cast, int id, DialogAttributes* attributes, DialogListener* listener);
    ~CastMemberDialog() override;

    using CueListener::Cue;

    int GetClassMemberType() override;
    bool IsADialog() override { return true; }
    CastMemberDialog* AsDialog() override { return this; }

    // Look and set-up.
    virtual void SetKeyEquivalentsFromConfig();
    virtual void SetTransparency(Image* image);
    virtual void Clear();
    // A dialog never listens to itself: passing the dialog stores no listener.
    virtual void SetListener(DialogListener* listener);
    DialogListener* GetListener() { return _listener; }
    virtual void SetAttributes(DialogAttributes* attributes);
    virtual void SetButtonImages(Image* ok, Image* cancel);
    virtual void SetBackImage(Image* image);
    virtual void SetOverlayImage(Image* image, int x, int y);
    virtual Color& GetForeColor();
    virtual int GetFontSize();
    virtual DialogItem* GetItemByID(int id);
    virtual DialogItem* GetActiveRadioItem(int id);
    virtual int GetActiveRadioItemSubID(int id);
    virtual bool PreShow();
    // x = y = -1 centres the dialog. buttonsMode: 0 no buttons, 2 one OK-image button
    // (id 1) that Escape presses, anything else Cancel (id 2) and OK (id 1).
    virtual void Show(int buttonsMode, int timeOut, int x, int y, bool stacked);
    virtual bool ValidateText(DialogItem* item);

    // Item builders: each returns the new item or null when it refused.
    virtual DialogItem* AddText(std::string text, int x, int y, int id, Color& colour, Font* font, int justification,
                                int width);
    virtual DialogItem* AddText(std::string text, int x, int y, int id, Color& colour, Font* font);
    virtual DialogItem* AddText(std::string text, int x, int y);
    virtual DialogItem* AddText(std::string text, int x, int y, int justification, int width);
    virtual DialogItem* AddText(std::string text, int y);
    virtual DialogItem* AddText(std::string text, int y, int justification, int width);
    virtual DialogItem* AddClickableText(std::string text, int x, int y, Color& colour, Font* font, int justification,
                                         int width, int id);
    virtual DialogItem* AddClickableText(std::string text, int x, int y, Color& colour, Font* font, int id);
    virtual DialogItem* AddCheckBox(std::string text, int x, int y, int id, bool on, int indent, Color& colour,
                                    Font* font, bool immediate, Image* image, int textOffset);
    virtual DialogItem* AddCheckBox(std::string text, int x, int y, int id, bool on, int indent, bool immediate,
                                    Image* image);
    // Adds the controls a layout lists: every value of [section] names a control section,
    // whose "type" (button, label, animation, background, checkbox, radio, input, slider,
    // textbox, radioset, line, listbox) chooses the control class, and whose other keys
    // that class reads. Every kind reads pos, id, pin, nomargins, visible and tooltip;
    // button: imgname, img, perpixel, exitcode, enabled, enter, esc; label and textbox:
    // str, dim, justify, col, shadowdepth, shadowcol, combine and the font keys (font,
    // fontsize, fontstyle, RegisteredFont); background: imgname, img, tileimage, tilecols,
    // tilerows, perpixel, fillcolor, shadow, shadowcol, fadetime, fadeintime, fadeouttime,
    // headerheight, footerheight; the others as docs/config-reference.md ("Controls")
    // lists, with each key's type and default. Controls that add nothing are dropped with
    // a log line. Returns the number of keys of the section.
    virtual int AddControlsFromConfig(ConfigFile* cfg, std::string section);
    virtual DialogItem* AddRadioButton(std::string text, int x, int y, int id, int subId, bool selected,
                                       Color& colour, Font* font, bool immediate, Image* image);
    virtual DialogItem* AddRadioButton(std::string text, int x, int y, int id, int subId, bool selected,
                                       bool immediate);
    virtual void UpdateRadioButton(int id, int subId, bool state);
    virtual void UpdateCheckbox(int id, bool state);
    virtual DialogItem* AddLine(int x, int y, int w, int h, Color const& colour, int thickness);
    virtual DialogItem* AddLine(int x, int y, int w, int h);
    virtual DialogItem* AddImage(std::string path, int x, int y, int frames, int frame, bool transparent, int id,
                                 int rows, int row);
    virtual DialogItem* AddImage(Image* image, int x, int y, int frames, int frame, bool transparent, int id,
                                 int rows, int row);
    virtual DialogItem* AddIcon(int n);
    virtual DialogItem* AddButton(Image* image, int x, int y, int id, int exitCode);
    virtual DialogItem* AddCustomButton(Image* image, int x, int y, int id, int frames, int exitCode);
    virtual DialogItem* AddButton(std::string path, int x, int y, int id, int exitCode);
    virtual DialogItem* AddCustomButton(std::string path, int x, int y, int id, int frames, int exitCode);
    virtual DialogItem* AddTextInput(std::string text, int x, int y, int w, int h, int id, Font* font,
                                     Color& textColor, Color& boxColor, int maxChars, bool alphaNumericOnly,
                                     char mask);
    virtual DialogItem* AddListBox(std::vector<std::string> entries, int index, int x, int y, int w, int h, int id,
                                   Font* font, Color& textColor, Color& boxColor, Color& highlight,
                                   int buttonWidth);
    virtual DialogItem* AddSlider(std::string leftPath, std::string rightPath, std::string knobPath, int value,
                                  bool vertical, int margin, int x, int y, int id);
    virtual DialogItem* AddSlider(Image* left, Image* right, Image* knob, int value, bool vertical, int margin, int x,
                                  int y, int id);
    virtual DialogItem* AddTextBox(std::string text, int x, int y, Color& colour, Font* font, int justification,
                                   Dimension size, int verticalAlignment, int id);
    virtual void SetCheckBox(int id, bool state);
    virtual bool GetCheckBox(int id);
    // The first background control of the controls list, or null.
    virtual ControlBackground* GetBackgroundControl();
    virtual DialogItem* GetListboxItem();
    virtual int GetRadioSetting(int unused);
    virtual DialogItem* DoAddButton(DialogItem* item, Image* image, int exitCode, int frames);
    virtual void SetModeless(bool on);

    // Input and closing.
    void MouseDownOutsideOfDialog() override;
    virtual bool RefuseMouse();
    virtual bool ValidateCloseDialog(int itemId);
    virtual void SliderSet(int itemId, int value);
    virtual bool ProcessDialogClosing(DialogItem* item, int button);
    virtual bool EnterKeyPressed();
    virtual bool EscKeyPressed();
    virtual bool DelKeyPressed();
    virtual bool ArrowKeyPressed(int key);
    virtual void Center();
    virtual void PinAdjust(int margin, int extraTop, int extraBottom);
    virtual void PinAdjust(int left, int right, int top, int bottom, int extraTop, int extraBottom);
    virtual bool AttachDialog(bool stacked);
    void DetachDialog() override;
    void Detach() override;
    virtual void ChangeToOKButton();
    virtual void RemoveElementFromItems(DialogItem* item);
    virtual void RemoveElementFromButtons(DialogItem* item);
    virtual DialogAttributes* GetAttributes();
    virtual void ImmediateAction(DialogItem* item);
    virtual Canvas* CreateCanvas(int w, int h);
    virtual void InitCanvas();
    virtual Canvas* GetCanvas();
    virtual void CheckDropShadow();
    void SetMembersDirty() override;
    virtual void SetFadeInTime(int ms);
    virtual void SetFadeOutTime(int ms);
    // Only a fade-out that reached alpha 0 counts: it finishes the closing.
    void Cue(CastMember* member, int kind, int value) override;
    virtual void UpdateBackground();
    bool IsModeless() override;
    virtual void SetEnterKeyItem(DialogItem* item) { _enterKeyItem = item; }
    virtual void SetEscKeyItem(DialogItem* item) { _escKeyItem = item; }
    virtual void SetUpArrowItem(DialogItem* item) { _upArrowItem = item; }
    virtual void SetDownArrowItem(DialogItem* item) { _downArrowItem = item; }
    virtual void SetSliderItem(DialogItem* item) { _sliderItem = item; }
    virtual void CheckArrows();
    // Null: the whole dialog; otherwise r in dialog coordinates.
    virtual void RepaintAll(Rectangle* r);
    virtual void SliderStart() {}
    virtual void SliderStop() {}

    // Report hooks: empty here, overridden by the dialogs built on this one.
    void DialogTimesUp(int dialogId) override;
    void DialogButtonClicked(int dialogId, int itemId, int value) override;
    void DialogItemSet(int dialogId, int itemId, int subId, bool value) override;
    void DialogItemSet(int dialogId, int itemId, int subId, std::string value) override;
    void DialogDetached(int dialogId) override;

    // CastMember.
    bool MouseDown(int x, int y, int button) override;
    bool MouseUp(int x, int y, int button) override;
    bool MouseDrag(int x, int y) override;
    bool MouseMove(int x, int y, bool inside) override;
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphaNumeric) override;
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphaNumeric) override;
    bool Dragged(Receiver* receiver) override;
    void Paint(Canvas* canvas, Rectangle* r) override;
    Rectangle& GetScaledRect() override;
    void SetPriority(int priority, bool force) override;
    void MoveEnded() override;
    void Animate(unsigned int ms) override;
    void DoState(int state) override;
    void SetAlpha(int alpha) override;
    void FadeIn(int alpha, unsigned int ms, CueListener* listener) override;
    void FadeOut(int alpha, unsigned int ms, CueListener* listener) override;
    void FadeShow(int alpha, unsigned int ms, CueListener* listener);
    void FadeHide(unsigned int ms, CueListener* listener);
    bool OnPixel(int x, int y) override;
    int GetScaledX() override;
    int GetScaledY() override;
    int GetScaledWidth() override;
    int GetScaledHeight() override;
    SDL_Surface* CreateScaledSurface(float angle, float sx, float sy, bool smooth) override;
    void RefactorDropShadow() override;

    // Plain set-up and accessors.
    void InitBackground(Image* image, bool transparent);
    void InitOverlay(Image* image, FrPoint pos);
    void InitCheckBox(Image* image);
    void InitRadio(Image* image);
    void InitIcon(Image* image);
    void InitTextFont(Font* font, Color colour, int shadowDepth, Color shadowColour);
    void InitTitleFont(Font* font, Color colour, int shadowDepth, Color shadowColour);
    void InitBorders(Color light, Color dark, int width);
    void InitMoveToOnShow(FrPoint offset, int ms);
    void InitFade(int fadeInMs, int fadeOutMs, int alpha);
    void InitButton(Image* image, FrPoint position, int id, int role);
    void DisposeOnMouseDownOutside() { _disposeOnMouseDownOutside = true; }
    void SetExitOnAnyClick(bool on) { _exitOnAnyClick = on; }
    void UpdateAll();
    void DrawCarets(bool on);
    static void SetCenterOffset(int x, int y);

    // Read by tests and by dialogs built on this one.
    const std::vector<DialogItem*>& GetItems() const { return _items; }
    const std::vector<DialogItem*>& GetButtons() const { return _buttons; }
    const std::vector<DialogItem*>& GetTextInputs() const { return _textInputs; }
    DialogItem* GetFocusedInput() { return _focusedInput; }
    DialogItem* GetPressedItem() { return _pressedItem; }
    DialogItem* GetOKButton() { return _okButton; }
    DialogItem* GetCancelButton() { return _cancelButton; }
    DialogItem* GetEnterKeyItem() { return _enterKeyItem; }
    DialogItem* GetEscKeyItem() { return _escKeyItem; }
    const std::vector<std::string>& GetListBoxEntries() const { return _listBoxEntries; }
    bool IsShown() const { return _shown; }
    bool HasButtonRow() const { return _hasButtonRow; }
    int GetTimeOut() const { return _timeOut; }
    int GetFadeInTime() const { return _fadeInTime; }
    int GetFadeOutTime() const { return _fadeOutTime; }
    int GetBorderWidth() const { return _borderWidth; }
    bool UpArrowActive() const { return _upArrowActive; }
    bool DownArrowActive() const { return _downArrowActive; }
    bool SliderActive() const { return _sliderActive; }
    const std::vector<Control*>& GetControls() const { return _controls; }

protected:
    // The construction-time reset of the display and input state.
    void Init();
    // The item's report to the dialog's hook and then to the listener. False when the
    // dialog was deleted on the way.
    bool ReportItemSet(DialogItem* item);
    // One report to the dialog's own hook, then to the listener set when it began (a hook
    // may change or delete either). The listener still hears it when the hook deleted the
    // dialog. False when the dialog is gone.
    template <class Hook, class Tell>
    bool Report(Hook&& hook, Tell&& tell);

    // How a release over the pressed item is taken. Every dialog class closes the same
    // way (ProcessDialogClosing, detach, report); the classes differ only in these rules.
    struct ReleaseRules {
        bool refuseMouse;           // a turned dialog off its full size takes no release
        bool closingReportsButton;  // a closing click reports the mouse button (else 0)
        bool refusedReports;        // a closing that was refused still reports the click
    };
    virtual ReleaseRules GetReleaseRules() const;
    // Whether a click on item offers the dialog's closing (the plain dialog: every item
    // but a clickable text).
    virtual bool ItemCloses(const DialogItem* item) const;
    // What closing on item does: DIALOG_EXIT_OK validates and commits, DIALOG_EXIT_CANCEL
    // reverts, anything else closes quietly. The plain dialog goes by the item's id.
    virtual int ClosingRole(const DialogItem* item) const;
    // Whether OK commits and reports a check box or radio.
    virtual bool CommitsOnOK(const DialogItem* item) const;
    // OK: every item's value committed and reported in order. False when the dialog was
    // deleted on the way (nothing of it is touched then).
    bool CommitItems();
    // Cancel: every check box and radio back at its committed value.
    void RevertItems();
    // A click that leaves the dialog open: the hook hears hookValue, the listener
    // listenerValue. False when the dialog was deleted on the way.
    [[nodiscard]] bool ReportClick(int id, int itemId, int hookValue, int listenerValue);
    // The current time of the application's primary screen (0 without one).
    unsigned int DefaultNow();
    // The screen the dialog was made on. A game may keep the dialog (in a cast of its own,
    // or moved to another screen) after that screen is deleted: from then on the dialog
    // belongs to the screen it lives on, or to none.
    AnimationManager* Screen();
    // Shows the dialog's place after attaching: centring or a move, the fade-in, Show().
    // False when the game deleted the dialog on the way.
    [[nodiscard]] bool FinishShow(int x, int y, bool centre);
    // Closes the dialog on a click of item itemId: the listener is taken, the dialog
    // detached, then the click reported to the hook (hookValue) and to the taken listener
    // (listenerValue). False when the listener deleted the dialog on the way; the dialog
    // is then not touched again (the taken listener still hears the click).
    bool DetachAndReportClick(int id, int itemId, int hookValue, int listenerValue);

    bool _constructing = true;
    Canvas* _canvas = nullptr;                 // owned
    std::vector<Control*> _controls;           // owned
    std::vector<DialogItem*> _items;           // owned
    // Subsets of _items: an item is deleted only by the dialog, which takes it off them
    // (ForgetItem, Clear), so they cannot dangle.
    std::vector<DialogItem*> _buttons;
    std::vector<DialogItem*> _textInputs;      // the Tab order
    std::vector<ButtonInfo*> _buttonInfos;     // owned
    // Null once the listener is deleted (see _keptListener).
    DialogListener* _listener = nullptr;
    // Read only through Screen(), which takes it again once _animationManagerAlive says it
    // is gone: it cannot dangle.
    AnimationManager* _animationManager = nullptr;
    std::optional<Lifeline::Watch> _animationManagerAlive;  // watches _animationManager
    DialogAttributes* _attributes = nullptr;   // not owned
    Color _foreColor;
    // Default second colour of the items' text shadows; the dialog's own drop shadow keeps
    // the member's _dropShadowColor, which this must not hide.
    Color _shadowColor;
    Color _borderColorLight;
    Color _borderColorDark;
    Font* _textFont = nullptr;
    Color _textColor;
    int _textShadowDepth = 0;
    Color _textShadowColor;
    Font* _titleFont = nullptr;
    Color _titleColor;
    int _titleShadowDepth = 0;
    Color _titleShadowColor;
    Image* _backImage = nullptr;
    Image* _okButtonImage = nullptr;
    Image* _cancelButtonImage = nullptr;
    Image* _iconImage = nullptr;
    Image* _checkBoxImage = nullptr;
    Image* _radioImage = nullptr;
    int _radioSetting = 0;
    int _timeOut = 0;
    bool _modeless = false;
    // Items of _items: an item is deleted only by the dialog, which clears each of these
    // that names it (ForgetItem, Clear), so they cannot dangle.
    DialogItem* _pressedItem = nullptr;
    DialogItem* _okButton = nullptr;
    DialogItem* _cancelButton = nullptr;
    DialogItem* _focusedInput = nullptr;
    unsigned int _caretTime = 0;
    bool _caretVisible = false;
    DialogItem* _enterKeyItem = nullptr;
    DialogItem* _escKeyItem = nullptr;
    DialogItem* _upArrowItem = nullptr;
    DialogItem* _downArrowItem = nullptr;
    DialogItem* _sliderItem = nullptr;
    DialogItem* _listBoxItem = nullptr;
    bool _upArrowActive = false;
    bool _downArrowActive = false;
    bool _sliderActive = false;
    int _borderWidth = 1;
    bool _shown = false;
    // Being attached by Show: the game hears of it there and may show the dialog again.
    bool _showing = false;
    // From the show's preparation (PreShow) until FinishShow has started the fade-in, or
    // until the attach is refused: a fade the game asks for in the hooks the show calls
    // there gives way to the fade-in of a dialog that has a fade-in time.
    bool _showUnderWay = false;
    int _buttonsMode = 0;
    bool _hasButtonRow = false;
    int _fadeInAlpha = 255;
    int _fadeInTime = 0;
    int _fadeOutTime = 1;
    int _savedFadeOutTime = 0;
    bool _fadesBlocked = false;
    bool _wasModeless = false;
    bool _backgroundDirty = true;
    int _savedAlpha = 255;
    int _flashAlpha = 191;
    Image* _overlayImage = nullptr;
    FrPoint _overlayPos;
    bool _overlayShown = false;
    bool _showFinished = false;
    FrPoint _moveToOnShow;
    int _moveToOnShowTime = 0;
    bool _disposeOnMouseDownOutside = false;
    unsigned int _constructedAt = 0;
    bool _firstFadeIn = true;
    bool _sortControls = true;
    bool _exitOnAnyClick = false;
    std::vector<std::string> _listBoxEntries;
    bool _detached = false;
    // Font-less inputs and list boxes handed back by their builders but not added.
    std::vector<DialogItem*> _unplacedItems;  // owned
    // Forget every reference to item (it is being deleted).
    void ForgetItem(DialogItem* item);
    // Shows, moves or hides the item's tooltip sprite for the pointer at (x, y).
    // False when the dialog was deleted meanwhile (moving the tooltip is a move the
    // game's hooks hear of).
    [[nodiscard]] bool ShowItemTooltip(DialogItem* item, bool inside, int x, int y);
    // Sets _listener to null when the listener is deleted. Declared last, so that it lets
    // go of it first.
    KeptSlots _keptListener;
};
