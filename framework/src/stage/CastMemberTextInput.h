// A one-line text entry field: a CastMemberText that shows a window onto a longer edited
// text, with a caret, a filter of allowed characters, a maximum length, optional capitals
// only, and either a fixed width (typing stops when the text would no longer fit) or a
// window that scrolls. Exactly one text input of the program has the keyboard focus: the
// newest one, or the last one clicked; destroying the focused input hands the focus back
// to the one focused before it. Return and every handled key are reported to a
// KeyListener.
//
// The caret is a text member showing "|" that the field owns and paints itself, just in
// front of its own picture: it never joins a cast, so no cast can delete it behind the
// field's back. The field's screen area includes the caret's.
#pragma once

#include "stage/CastMemberText.h"

#include <SDL.h>

#include <string>
#include <vector>

class KeyListener;

class CastMemberTextInput : public CastMemberText {
public:
    using CastMemberText::Init;
    // Registers the input and gives it the focus.
    CastMemberTextInput();
    // Leaves the registry; the most recently focused remaining input takes the focus.
    ~CastMemberTextInput() override;

    int GetClassMemberType() override;
    // Takes the focus and puts the caret at the clicked character.
    void OnMouseDown(int x, int y, int button) override;
    // The editing keys, the Return key and typing; false without the focus, and when the
    // maximum length refused a typed character (so the key goes on to others).
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) override;
    using CastMemberText::Show;
    void Show() override;
    void Hide() override;
    void Move(int x, int y, bool notify) override;
    // The caret takes priority - 1.
    void SetPriority(int priority, bool force) override;
    // Shows the caret when allow is true and hides it otherwise.
    using CastMemberText::AllowInput;
    void AllowInput(bool allow) override;
    void SetColor(Color& c) override;
    void SetColorBoth(Color& c) override;
    void SetShadowColor(Color& c) override;
    // Replaces the whole text as given: no filter, no length limit, no conversion.
    void SetText(const std::string& text) override;
    // The whole text, not only the part in the window.
    std::string GetText() override;
    void Paint(Canvas* canvas, Rectangle* area) override;
    void SetTotalScreenRect() override;

    virtual void Clear();
    // Black text in a box of width pixels; typing never makes the text longer than
    // maxLength characters. Joins the screen's current cast.
    virtual void Init(Font* font, int width, int maxLength);
    virtual void SetKeyListener(KeyListener* listener);
    // The caret member (owned by the field), for its look.
    virtual CastMemberText* GetCaret();
    // The caret's x relative to the field.
    virtual int GetCaretPixelPos();
    // Picks the window onto the text that keeps the caret inside the box, shows it and
    // places the caret.
    virtual void UpdateText();
    virtual void SetCaretOffset(int offset);
    // Characters accepted besides the alphanumerics.
    virtual void SetAllowedSymbols(std::string symbols);
    // Called with the whole text after every handled key; changes nothing here.
    virtual void TransformText(std::string& text);
    virtual void SetScrollable(bool on);
    virtual void SetUppercaseOnly(bool on);
    // Takes the keyboard focus from every other input and shows this one with its caret.
    virtual void SetFocus();

    // Inserts text at the caret. False when a character is refused (with checkCharacters)
    // or the maximum length would be passed; true otherwise, also when a field that does
    // not scroll had no room and nothing changed. The window is not refreshed.
    bool InsertTextAtCaret(std::string text, bool checkCharacters);
    // Space, underscore, A to Z, a to z and 0 to 9.
    static bool AlphaNumeric(unsigned short c);
    int GetTextPixelWidth(const std::string& text);
    // The caret index, clamped to the text, and the caret member placed at it.
    void PositionCaret(int position);
    int GetCaretIndex() const { return _caretPos; }
    int GetFirstVisible() const { return _firstVisible; }
    bool HasFocus() const { return _focused; }
    bool CaretShown() const { return _caretShown; }
    // No clipboard on this platform.
    bool SetClipboardText(std::string& text);
    std::string GetClipboardText();

    // Every live input in focus order; the focused one is last.
    static std::vector<CastMemberTextInput*> _allInputs;

private:
    void ShowCaret(bool on);

    WatchedPtr<KeyListener> _keyListener;
    std::string _allowedSymbols;
    std::string _editText;
    int _maxLength = 0;
    int _caretPos = 0;
    int _firstVisible = 0;
    bool _uppercaseOnly = false;
    bool _scrollable = false;
    CastMemberText _caret;
    int _caretOffset = -3;
    bool _focused = false;
    bool _caretShown = false;
};
