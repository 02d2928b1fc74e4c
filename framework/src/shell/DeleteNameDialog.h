// Asks the player to confirm the deletion of a player profile: "Delete Ann?" with Yes
// (item 1, OK) and No (item 2, Cancel). The play-as dialog opens it stacked above itself
// and deletes the player when Yes is reported. Its texts and buttons are the controls of
// the delete-name layout ("cfg/ddelname.cfg"), which stay the layout's and are added again
// to the next dialog; the frame and any further controls come from the layout's [dialog]
// section through Init.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

#include <string>

class ConfigFileDeleteNameDialog;
class DialogItem;

class DeleteNameDialog : public CastMemberDialogResizable {
public:
    // The buttons report item 1 and item 2 whatever ids the layout gives them. The name is
    // shown exactly as given.
    DeleteNameDialog(ConfigFileDeleteNameDialog* layout, Cast* cast, int id, DialogAttributes* attributes,
                     std::string name, DialogListener* listener);
    ~DeleteNameDialog() override;

    // The question line, or null when the layout's label could not be added (no font).
    DialogItem* GetQuestionItem() { return _question; }

protected:
    // The control's item when it is one of this dialog's: a control keeps the item of the
    // last dialog it was added to, also when this dialog refused it.
    DialogItem* OwnItem(DialogItem* item);

    ConfigFileDeleteNameDialog* _layout = nullptr;  // not owned
    DialogItem* _question = nullptr;
};
