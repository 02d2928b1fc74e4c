/*
 * Runs the form that takes a new player's name and, in its second kind, a location. The
 * constructors call SetupDialog, which creates the items from the layout; an item may stay null,
 * so later code tests each pointer before use. ValidateCloseDialog judges the typed text on OK,
 * and a refusal goes through ShowMessage, which schedules kMessageDoneState. DoState then restores
 * the info line and returns to state 1. Calls that may delete the dialog run through CallOut, and
 * members are touched afterwards only when it reports true.
 */
#include "shell/EnterNameDialog.h"

#include "app/Application.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Sound.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFilePlayers.h"

#include <cctype>
#include <cstdio>

namespace {

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 become where char is signed.
std::string Lower(const std::string& text) {
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

ImeHandler* Ime() { return static_cast<ImeHandler*>(Application::GetIme()); }

}  // namespace

EnterNameDialog::EnterNameDialog(ConfigFileEnterNameDialog* layout, Cast* cast, int id, std::string name,
                                 std::vector<std::string> namesInUse, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, nullptr, listener), _namesInUse(std::move(namesInUse)) {
    // SetupDialog is virtual, but during construction this class's version runs, so an override in
    // a derived class is not reached from here.
    SetupDialog(layout, std::move(name));
    // SetupDialog has just put the prompt in the info line; it is blanked here, so the prompt
    // first appears after a refusal message has run out.
    if (_info != nullptr) _info->SetText("");
}

// _type is set in the initialiser list because SetupDialog reads it to decide whether to create
// the location items; set after that call, it would come too late.
EnterNameDialog::EnterNameDialog(ConfigFileEnterNameDialog* layout, Cast* cast, int id, std::string name,
                                 std::vector<std::string> namesInUse, std::string, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, nullptr, listener),
      _namesInUse(std::move(namesInUse)),
      _type(kNameAndLocation) {
    SetupDialog(layout, std::move(name));
    if (_info != nullptr) _info->SetText("");
}

EnterNameDialog::~EnterNameDialog() = default;

DialogItem* EnterNameDialog::AddLayoutText(const char* section, const FrPoint& pos, int id, Color colour, Font* font,
                                           int justify, int width) {
    if (font == nullptr) {
        DebugVar2(DEBUG_INFO, "EnterNameDialog: [%s] names no font; its text is not shown", section);
        return nullptr;
    }
    return AddText("", pos.x, pos.y, id, colour, font, justify, width);
}

void EnterNameDialog::SetupDialog(ConfigFileEnterNameDialog* layout, std::string name) {
    SetName("EnterNameDialog");
    _layout = layout;
    _initialName = name;
    // Without a layout the item pointers stay null and _prompt stays empty.
    if (layout == nullptr) {
        DebugVar2(DEBUG_INFO, "EnterNameDialog: no layout; the dialog stays empty");
        return;
    }
    ConfigFileEnterNameDialog* l = layout;
    // The info text gets a shadow of depth 1 unless the shadow colour's alpha is 0.
    const int infoShadowDepth = l->infoShadowColor.GetA() != 0 ? 1 : 0;

    _nameInput = AddTextInput(name, l->nameInputPos.x, l->nameInputPos.y, l->nameInputDim.w, l->nameInputDim.h, 6,
                              l->nameInputFont, l->nameInputColor, l->nameInputBackColor, l->nameLimit, true, 0);
    if (l->nameInputFont == nullptr)
        DebugVar2(DEBUG_INFO, "EnterNameDialog: [textinput] names no font; the name input takes no keys");
    if (_nameInput != nullptr) _nameInput->GetIme(Ime());

    _bodyText = AddLayoutText("bodytext", l->bodyPos, 0, l->bodyColor, l->bodyFont, l->bodyJustify, l->bodyDim.w);
    if (_bodyText != nullptr) {
        _bodyText->SetShadowDepth(l->bodyShadowDepth);
        _bodyText->SetText(l->bodyText);
    }

    // Kept in a member because ValidateCloseDialog shows the same text when a name is too long or
    // cannot be stored.
    _prompt = FormatPrompt();

    _info = AddLayoutText("info", l->infoPos, 0, l->infoColor, l->infoFont, l->infoJustify, l->infoWidth);
    if (_info != nullptr) {
        _info->SetShadowDepth(infoShadowDepth);
        _info->SetText(_prompt);
    }

    if (_type != kNameAndLocation) return;
    _locationBodyText = AddLayoutText("bodytextlocation", l->locationPos, 0, l->locationColor, l->locationFont,
                                      l->locationJustify, l->locationDim.w);
    if (_locationBodyText != nullptr) {
        _locationBodyText->SetShadowDepth(l->locationShadowDepth);
        _locationBodyText->SetText(l->locationText);
    }
    _locationInput = AddTextInput("", l->locationInputPos.x, l->locationInputPos.y, l->locationInputDim.w,
                                  l->locationInputDim.h, 6, l->locationInputFont, l->locationInputColor,
                                  l->locationInputBackColor, l->locationLimit, true, 0);
    if (l->locationInputFont == nullptr)
        DebugVar2(DEBUG_INFO, "EnterNameDialog: [textinputlocation] names no font; the location input takes no keys");
    if (_locationInput != nullptr) _locationInput->GetIme(Ime());
}

// With enterText1 "Use up to", nameLimit 12 and enterText2 "letters" the result is "Use up to 12
// letters". snprintf ends the text within the buffer, whatever the length of the layout's texts.
std::string EnterNameDialog::FormatPrompt() {
    if (_layout == nullptr) return std::string();
    // The prompt is kept within 199 characters, as the layouts expect; a longer one is cut.
    char buffer[200];
    snprintf(buffer, sizeof buffer, "%s %d %s", _layout->enterText1.c_str(), _layout->nameLimit,
             _layout->enterText2.c_str());
    return buffer;
}

// Since the blanks are trimmed here, " Ann " is checked as "Ann", and a name of blanks alone
// counts as empty.
std::string EnterNameDialog::GetTextInputString() {
    return _nameInput != nullptr ? StringUtils::Trim(_nameInput->GetText()) : std::string();
}

void EnterNameDialog::SetTextInputString(std::string text) {
    if (_nameInput != nullptr) _nameInput->SetText(text);
}

std::string EnterNameDialog::GetLocationInputString() {
    return _locationInput != nullptr ? StringUtils::Trim(_locationInput->GetText()) : std::string();
}

void EnterNameDialog::ResetName() { SetTextInputString(_initialName); }

void EnterNameDialog::SetUppercaseOnly(bool on) {
    if (_nameInput != nullptr) _nameInput->SetUppercaseOnly(on);
}

// The kind also steers ValidateCloseDialog and DoState: a name-only dialog switched to
// kNameAndLocation has no location input, so OK is then refused.
void EnterNameDialog::SetType(int type) { _type = type; }

int EnterNameDialog::GetType() { return _type; }

// The state change is scheduled even when there is no info item to show the text.
void EnterNameDialog::ShowMessage(const std::string& text) {
    if (_info != nullptr && _layout != nullptr) _info->SetTextProperties(text, _layout->infoFont, _layout->infoColor, 1);
    ChangeState(kMessageDoneState, kMessageMs);
}

bool EnterNameDialog::ValidateCloseDialog(int) {
    const std::string name = GetTextInputString();
    if (name.empty()) {
        ShowMessage(_layout != nullptr ? _layout->emptyNameText : std::string());
        return false;
    }
    // Both sides are lowered, so "ANN" is refused when "Ann" is in use.
    const std::string lower = Lower(name);
    for (const std::string& used : _namesInUse) {
        if (Lower(used) == lower) {
            ShowMessage(_layout != nullptr ? _layout->nameInUseText : std::string());
            return false;
        }
    }
    // A name set from outside the input (SetTextInputString) may be longer than the input
    // allows or hold characters the player list cannot store; the prompt says what a name
    // may be.
    const int limit = _nameInput != nullptr ? _nameInput->GetMaxChars() : 0;
    // The limit is 0 without a name input, which refuses whatever name gets this far.
    if (static_cast<int>(name.size()) > limit || !ConfigFilePlayers::IsStorableName(name)) {
        DebugVar2(DEBUG_INFO, "EnterNameDialog: a name of %d characters that cannot be a player's is refused",
                  static_cast<int>(name.size()));
        ShowMessage(_prompt);
        return false;
    }
    if (_nameInput != nullptr) _nameInput->ReleaseIme();
    if (_type != kNameAndLocation) return true;
    if (_locationInput == nullptr || _locationInput->GetText().empty()) {
        ShowMessage(ConfigFile::GetString("CannotBeEmpty2"));
        return false;
    }
    _locationInput->ReleaseIme();
    return true;
}

void EnterNameDialog::DoState(int state) {
    // The dialog's own states may time it out, which tells the listener: it may delete
    // this dialog.
    if (!CallOut([&] { CastMemberDialogResizable::DoState(state); }, this)) return;
    // The base class has handled the state by now; only the end of a message needs more work.
    if (state != kMessageDoneState) return;
    _prompt = FormatPrompt();
    if (_info != nullptr && _layout != nullptr) {
        // Sets the font and colour again along with the text; the second kind then replaces just
        // the text with a blank.
        _info->SetTextProperties(_prompt, _layout->infoFont, _layout->infoColor, 1);
        if (_type == kNameAndLocation) _info->SetText(" ");
    }
    ChangeState(1);
}

bool EnterNameDialog::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphaNumeric) {
    // A dialog gone with its click took the key.
    if (_layout != nullptr && _layout->playClick &&
        !CallOut([&] { Sound::Play("AU_KEY_CLICK", nullptr, -1, 1); }, this))
        return true;
    return CastMemberDialogResizable::KeyDown(key, mod, character, alphaNumeric);
}
