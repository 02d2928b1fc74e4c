// The sign-in form of multiplayer games: a title, a user-name input with its label, a
// masked password input with its label, and an error line, all placed and styled by the
// login layout (ConfigFileLoginDialog). It checks only the syntax of the entries; it
// sends them nowhere. The game builds the frame and buttons with Init, shows the form,
// and takes the entries from its listener (an OK button reports item 10 with the user
// name and item 11 with the password, both trimmed) or from GetUsername/GetPassword.
//
// The entries are secrets in part: nothing here writes them to the log, and games should
// not either.
//
// The layout is not owned and must outlive the form. A text of the layout without a font
// gives no item; the form then simply lacks it (a missing error line shows no message).
#pragma once

#include "dialogs/CastMemberDialogResizable.h"
#include "foundation/Color.h"

#include <string>

class ConfigFileLoginDialog;
class DialogItem;

// A light red offered to games for their own error texts; the form does not use it.
extern Color errorColor3;

class LoginDialog : public CastMemberDialogResizable {
public:
    // Item ids of the two inputs, as their closing reports carry them.
    static constexpr int kUserNameInputId = 10;
    static constexpr int kPasswordInputId = 11;
    // The bounds of a user name that passes the check, in characters.
    static constexpr size_t kMinNameLength = 3;
    static constexpr size_t kMaxNameLength = 10;
    static constexpr size_t kMinPasswordLength = 3;

    // Builds the form's own items at once; the frame and buttons come with Init.
    LoginDialog(ConfigFileLoginDialog* layout, Cast* cast, int id, DialogListener* listener);
    ~LoginDialog() override;

    void DoState(int state) override;
    // OK closes whatever was typed: the check is the game's to call.
    bool ValidateCloseDialog(int itemId) override;

    // Names the dialog, keeps the layout and adds the two inputs, the title, the two labels
    // and the error line (a single blank).
    virtual void SetupDialog(ConfigFileLoginDialog* layout);
    // True when the user name has 3 to 10 characters, each an ASCII letter or digit, and
    // the password at least 3 characters (any). Otherwise the error line shows the
    // layout's "notvalid" text and the result is false. A pass leaves the error line.
    virtual bool CheckLoginInfo();
    // Shows the message in the error line; an empty one shows the "notvalid" text.
    virtual void ShowLoginError(std::string message);
    // The typed texts without leading and trailing blanks and tabs ("" without the input).
    // The password is the typed text, never its mask.
    virtual std::string GetUsername();
    virtual std::string GetPassword();

    DialogItem* GetUserNameInput() { return _userNameInput; }
    DialogItem* GetPasswordInput() { return _passwordInput; }
    DialogItem* GetTitleItem() { return _titleItem; }
    DialogItem* GetUserNameLabel() { return _userNameLabel; }
    DialogItem* GetPasswordLabel() { return _passwordLabel; }
    DialogItem* GetErrorLine() { return _errorLine; }

protected:
    // Sets the text of one of the form's one-line items (null: nothing), cut to what one
    // line can draw; a text from outside the game may be of any length.
    void SetItemText(DialogItem* item, const std::string& text);

    ConfigFileLoginDialog* _layout = nullptr;  // not owned
    DialogItem* _userNameInput = nullptr;      // the items are the dialog's
    DialogItem* _passwordInput = nullptr;
    DialogItem* _titleItem = nullptr;
    DialogItem* _userNameLabel = nullptr;
    DialogItem* _passwordLabel = nullptr;
    DialogItem* _errorLine = nullptr;
};
