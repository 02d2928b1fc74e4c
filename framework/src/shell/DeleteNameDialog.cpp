/*
 * Builds the yes/no question asked before a player is deleted: the constructor adds the layout's
 * own controls to the dialog, then writes the name into the label's item once OwnItem has found
 * that item among this dialog's.
 */
#include "shell/DeleteNameDialog.h"

#include "dialogs/DialogItem.h"
#include "shell/ConfigFileDeleteNameDialog.h"

#include <algorithm>

DeleteNameDialog::DeleteNameDialog(ConfigFileDeleteNameDialog* layout, Cast* cast, int id,
                                   DialogAttributes* attributes, std::string name, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, attributes, listener) {
    SetName("DeleteNameDialog");
    _layout = layout;
    if (layout == nullptr) {
        DebugVar2(DEBUG_INFO, "DeleteNameDialog: no layout; the dialog stays empty");
        return;
    }
    layout->bodyTextBox.AddTo(this);
    layout->yesButton.AddTo(this, 1, DIALOG_EXIT_OK);
    layout->noButton.AddTo(this, 2, DIALOG_EXIT_CANCEL);
    layout->deleteLabel.AddTo(this);
    _question = OwnItem(layout->deleteLabel.GetItem());
    if (_question == nullptr) {
        DebugVar2(DEBUG_INFO, "DeleteNameDialog: [deletetext] could not be shown (no font); no question line");
        return;
    }
    // The parts are joined without added blanks, so "Delete " with its trailing blank, "Ann" and
    // "?" give "Delete Ann?".
    _question->SetText(layout->beforeName + name + layout->afterName);
}

DeleteNameDialog::~DeleteNameDialog() = default;

DialogItem* DeleteNameDialog::OwnItem(DialogItem* item) {
    if (item == nullptr) return nullptr;
    return std::find(_items.begin(), _items.end(), item) != _items.end() ? item : nullptr;
}
