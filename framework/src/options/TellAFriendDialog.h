// The tell-a-friend form: the player types their own e-mail address (the sender, item 10)
// and a friend's (the recipient, item 11). Besides the frame, text and buttons of the
// layout's [dialog] section it shows a title and a label above each input, all placed and
// styled by its ConfigFileTellAFriendDialog, which it borrows.
//
// The form sends nothing itself. Its owner (the options dialog) listens to it, asks
// CheckEMail when the send button (item 1) is reported, and on acceptance takes GetFrom
// and GetTo for the request. A refused recipient shows the layout's "notvalid" text in
// place of the recipient label, for the rest of the form's life.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

#include <string>

class ConfigFileTellAFriendDialog;
class DialogItem;

// The item ids of the form's inputs.
enum TellAFriendItem {
    TELL_A_FRIEND_FROM = 10,
    TELL_A_FRIEND_TO = 11,
};

class TellAFriendDialog : public CastMemberDialogResizable {
public:
    // Adds the fixed items at once; the caller then calls Init(layout, "dialog") and Show.
    // The layout must outlive the form.
    TellAFriendDialog(ConfigFileTellAFriendDialog* layout, Cast* cast, int id, DialogListener* listener);
    ~TellAFriendDialog() override;

    void DoState(int state) override;
    // Every closing is accepted, whatever the inputs hold: the address check is the
    // owner's to ask for.
    bool ValidateCloseDialog(int itemId) override;
    // Adds the two inputs, the title and the two labels.
    virtual void SetupDialog(ConfigFileTellAFriendDialog* layout);
    // True when the recipient (trimmed) has an "@" after its first character and a "." at
    // all. A refusal shows the layout's "notvalid" text in the recipient label.
    virtual bool CheckEMail();
    // The inputs' texts without surrounding spaces and tabs; "" without the input.
    virtual std::string GetFrom();
    virtual std::string GetTo();

    DialogItem* GetFromInput() { return _fromInput; }
    DialogItem* GetToInput() { return _toInput; }
    DialogItem* GetTitleItem() { return _titleItem; }
    DialogItem* GetFromLabel() { return _fromLabel; }
    DialogItem* GetToLabel() { return _toLabel; }

    TellAFriendDialog(const TellAFriendDialog&) = delete;
    TellAFriendDialog& operator=(const TellAFriendDialog&) = delete;

protected:
    ConfigFileTellAFriendDialog* _layout = nullptr;  // borrowed
    DialogItem* _fromInput = nullptr;
    DialogItem* _toInput = nullptr;
    DialogItem* _titleItem = nullptr;
    DialogItem* _fromLabel = nullptr;
    DialogItem* _toLabel = nullptr;
};
