// The high-detail notice: a plain message box of the options dialog with the notice text
// and one OK button (item 1, exit code 1, whatever its section says), both from the
// layout's controls. The options dialog creates it (dialog id 6), builds the frame with
// Init(layout, "dialog") and shows it stacked above itself; OK closes it and reports
// DialogButtonClicked(6, 1, button) to the listener.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

class ConfigFileHighDetailDialog;

class HighDetailDialog : public CastMemberDialogResizable {
public:
    // Adds the layout's text box and OK button; the layout is borrowed and must outlive
    // the notice (its controls keep the pictures the items show).
    HighDetailDialog(ConfigFileHighDetailDialog* layout, Cast* cast, int id, DialogAttributes* attributes,
                     DialogListener* listener);
    ~HighDetailDialog() override;

    ConfigFileHighDetailDialog* GetLayout() { return _layout; }

private:
    ConfigFileHighDetailDialog* _layout;  // not owned
};
