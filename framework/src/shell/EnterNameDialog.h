// The small form in which the player types the name of a new player profile and, in its
// second kind, the player's location. The play-as dialog opens it stacked above itself,
// hands it the names already in use and reads the typed texts back after OK.
//
// OK is refused, with a message in the info line for two seconds, while the name is empty
// or already in use (ignoring case), or, in the second kind, while the location is empty.
// Everything it shows is placed by "cfg/dentername.cfg"; the buttons and the frame come
// from that layout's [dialog] controls (OK item 1, Cancel item 2).
//
// A layout section without a font gives no item: such a text is not shown, and an input
// without a font takes no keys (the line is logged once when the dialog is made).
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

#include <string>
#include <vector>

class ConfigFileEnterNameDialog;
class DialogItem;

class EnterNameDialog : public CastMemberDialogResizable {
public:
    // The kinds: the name only, or the name and the location.
    static constexpr int kNameOnly = 0;
    static constexpr int kNameAndLocation = 2;
    // The shell's own state in which a refusal message gives way to the prompt.
    static constexpr int kMessageDoneState = 20;
    static constexpr int kMessageMs = 2000;

    // Asks for a name only.
    EnterNameDialog(ConfigFileEnterNameDialog* layout, Cast* cast, int id, std::string name,
                    std::vector<std::string> namesInUse, DialogListener* listener);
    // Asks for a name and a location. The location input always starts empty: the
    // location given here is not used.
    EnterNameDialog(ConfigFileEnterNameDialog* layout, Cast* cast, int id, std::string name,
                    std::vector<std::string> namesInUse, std::string location, DialogListener* listener);
    ~EnterNameDialog() override;

    // The key click ([sound] playclick), then the dialog's own key handling.
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphaNumeric) override;
    // State 20 ends a refusal message: the prompt comes back (a blank line in the second
    // kind) and the dialog's time-out watch resumes.
    void DoState(int state) override;
    // Whether OK may close the dialog; a refusal shows its message. The item id is not
    // used.
    bool ValidateCloseDialog(int itemId) override;

    // Creates the items from the layout; the name is the one ResetName restores.
    virtual void SetupDialog(ConfigFileEnterNameDialog* layout, std::string name);
    // The typed name without surrounding blanks; empty without a name input.
    virtual std::string GetTextInputString();
    virtual void SetTextInputString(std::string text);
    // The typed location without surrounding blanks; empty in the first kind.
    virtual std::string GetLocationInputString();
    // Puts the name the dialog was made with back into the name input.
    virtual void ResetName();
    // Typed letters become capitals in the name input (the location input keeps them).
    virtual void SetUppercaseOnly(bool on);
    // Changing the kind after construction adds or removes no item.
    virtual void SetType(int type);
    virtual int GetType();

    DialogItem* GetNameInput() { return _nameInput; }
    DialogItem* GetLocationInput() { return _locationInput; }
    DialogItem* GetBodyTextItem() { return _bodyText; }
    DialogItem* GetLocationBodyTextItem() { return _locationBodyText; }
    DialogItem* GetInfoItem() { return _info; }
    const std::string& GetPrompt() const { return _prompt; }

protected:
    // Shows the text in the info line for kMessageMs.
    void ShowMessage(const std::string& text);
    // enter1, the name limit and enter2, joined by blanks (at most 199 characters).
    std::string FormatPrompt();
    // The text item of one layout section, logged when the section has no font.
    DialogItem* AddLayoutText(const char* section, const FrPoint& pos, int id, Color colour, Font* font, int justify,
                              int width);

    ConfigFileEnterNameDialog* _layout = nullptr;  // not owned
    DialogItem* _nameInput = nullptr;
    DialogItem* _bodyText = nullptr;
    std::string _prompt;
    std::string _initialName;
    std::vector<std::string> _namesInUse;
    int _type = kNameOnly;
    DialogItem* _locationInput = nullptr;
    DialogItem* _locationBodyText = nullptr;
    DialogItem* _info = nullptr;
};
