// A dialog whose size and background come from one image instead of the code-drawn
// frame: the canvas is the background picture (with an optional overlay), the buttons
// come from the ButtonInfo records given through InitButton, and a button closes the
// dialog by its exit code (1 OK validates and commits, 2 Cancel reverts, 0 reports and
// stays open, any other code closes quietly). It is the base of the pop-up dialog and of
// the configuration-built dialog.
#pragma once

#include "dialogs/CastMemberDialog.h"

class CastMemberDialogImage : public CastMemberDialog {
public:
    CastMemberDialogImage(Cast* cast, int id, DialogAttributes* attributes, DialogListener* listener);
    ~CastMemberDialogImage() override;

    using CastMemberDialog::Show;

    int GetClassMemberType() override;
    void Init() {}
    // buttonsMode and extra are not used: the buttons are those of the ButtonInfo records.
    virtual void Show(int buttonsMode, int timeOut, int x, int y, bool stacked, int extra);
    // The background is the dialog's picture, drawn once at the top-left (not tiled).
    void UpdateBackground() override;

protected:
    // The closing goes by exit code, whatever the item's id; a release is taken even
    // when the dialog is turned, and a closing click reports the mouse button.
    ReleaseRules GetReleaseRules() const override;
    bool ItemCloses(const DialogItem* item) const override;
    int ClosingRole(const DialogItem* item) const override;
    // An immediate check box or radio reported its value when it changed.
    bool CommitsOnOK(const DialogItem* item) const override;

private:
    // The ButtonInfo buttons are added by the first Show only: a dialog shown again keeps
    // them instead of stacking a second set on the first.
    bool _infoButtonsAdded = false;
};
