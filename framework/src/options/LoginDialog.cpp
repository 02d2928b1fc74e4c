#include "options/LoginDialog.h"

#include "dialogs/DialogItem.h"
#include "foundation/StringUtils.h"
#include "media/Font.h"
#include "options/ConfigFileLoginDialog.h"

Color errorColor3(255, 110, 110, 255);

namespace {

// Tested byte by byte against the ASCII ranges: the C classification functions are
// locale-dependent and undefined for the negative chars that bytes of 128 and up give.
bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A one-line text is drawn as one picture, and a picture wider than a surface can hold is
// not made at all (which is an error that ends the program while fast failure is armed).
// Messages may come from outside the game, so the error line keeps at most this much: far
// more than any screen shows, so nothing readable is lost.
constexpr int kMaxLineWidth = 4096;
constexpr size_t kMaxLineBytes = 1024;

}  // namespace

LoginDialog::LoginDialog(ConfigFileLoginDialog* layout, Cast* cast, int id, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, nullptr, listener) {
    SetupDialog(layout);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::DoState(int state) { CastMemberDialogResizable::DoState(state); }

bool LoginDialog::ValidateCloseDialog(int) { return true; }

void LoginDialog::SetupDialog(ConfigFileLoginDialog* layout) {
    SetName("LoginDialog");
    _layout = layout;
    if (layout == nullptr) {
        DebugVar2(DEBUG_INFO, "SetupDialog: no login layout; the form has no items");
        return;
    }
    const int labelShadow = layout->infoShadowColor.GetA() != 0 ? 1 : 0;
    const int justify = layout->bodyJustify;
    // The Add operations take their colours by reference; copies keep the layout untouched.
    Color text, back;

    text = layout->nameInputColor;
    back = layout->nameInputBackColor;
    _userNameInput = AddTextInput("", layout->nameInputPos.x, layout->nameInputPos.y, layout->nameInputDim.w,
                                  layout->nameInputDim.h, kUserNameInputId, layout->nameInputFont, text, back,
                                  layout->nameLimit, false, 0);
    text = layout->passwordInputColor;
    back = layout->passwordInputBackColor;
    _passwordInput = AddTextInput("", layout->passwordInputPos.x, layout->passwordInputPos.y,
                                  layout->passwordInputDim.w, layout->passwordInputDim.h, kPasswordInputId,
                                  layout->passwordInputFont, text, back, layout->passwordLimit, false, '*');

    text = layout->bodyColor;
    _titleItem = AddText("", layout->bodyPos.x, layout->bodyPos.y, 0, text, layout->bodyFont, justify,
                         layout->bodyDim.w);
    if (_titleItem != nullptr) {
        _titleItem->SetShadowDepth(layout->bodyShadowDepth);
        SetItemText(_titleItem, layout->titleText);
    }

    text = layout->infoColor;
    _userNameLabel = AddText("", layout->infoPos.x, layout->infoPos.y, 0, text, layout->infoFont, justify,
                             layout->infoWidth);
    if (_userNameLabel != nullptr) {
        _userNameLabel->SetShadowDepth(labelShadow);
        SetItemText(_userNameLabel, layout->userNameText);
    }

    text = layout->info2Color;
    _passwordLabel = AddText("", layout->info2Pos.x, layout->info2Pos.y, 0, text, layout->info2Font, justify,
                             layout->info2Width);
    if (_passwordLabel != nullptr) {
        _passwordLabel->SetShadowDepth(labelShadow);
        SetItemText(_passwordLabel, layout->passwordText);
    }

    // The error line starts as the single blank AddText gives an empty text; its shadow
    // applies from the first message on.
    text = layout->info3Color;
    _errorLine = AddText("", layout->info3Pos.x, layout->info3Pos.y, 0, text, layout->info3Font, justify,
                         layout->info3Width);
    if (_errorLine != nullptr) _errorLine->SetShadowDepth(labelShadow);

    if (_titleItem == nullptr || _userNameLabel == nullptr || _passwordLabel == nullptr || _errorLine == nullptr)
        DebugVar2(DEBUG_INFO, "SetupDialog: a text section of the login layout has no font; that text is not shown");
}

bool LoginDialog::CheckLoginInfo() {
    bool valid = true;
    const std::string name = GetUsername();
    if (name.size() < kMinNameLength || name.size() > kMaxNameLength) valid = false;
    for (unsigned char c : name)
        if (!IsAsciiLetterOrDigit(c)) valid = false;
    // Only the length of the password is looked at; its characters are the player's.
    if (GetPassword().size() < kMinPasswordLength) valid = false;
    if (!valid && _layout != nullptr) SetItemText(_errorLine, _layout->notValidText);
    return valid;
}

void LoginDialog::ShowLoginError(std::string message) {
    if (message.empty()) {
        if (_layout == nullptr) return;
        message = _layout->notValidText;
    }
    SetItemText(_errorLine, message);
}

std::string LoginDialog::GetUsername() {
    return _userNameInput != nullptr ? StringUtils::Trim(_userNameInput->GetText()) : std::string();
}

std::string LoginDialog::GetPassword() {
    return _passwordInput != nullptr ? StringUtils::Trim(_passwordInput->GetText()) : std::string();
}

void LoginDialog::SetItemText(DialogItem* item, const std::string& text) {
    if (item == nullptr) return;
    std::string shown = text.size() > kMaxLineBytes ? text.substr(0, kMaxLineBytes) : text;
    Font* font = item->GetFont();
    if (font != nullptr) {
        int width = font->TextDim(shown).w;
        while (width > kMaxLineWidth && shown.size() > 1) {
            // Cut in proportion, a little more than enough, and measure again.
            const size_t keep = shown.size() * static_cast<size_t>(kMaxLineWidth) / static_cast<size_t>(width);
            shown.resize(keep > 1 ? keep - 1 : 1);
            width = font->TextDim(shown).w;
        }
    }
    if (shown.size() < text.size())
        DebugVar2(DEBUG_INFO, "A text of %zu characters was cut to %zu to fit one line", text.size(),
                        shown.size());
    item->SetText(shown);
}
