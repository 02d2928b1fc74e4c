// The layout of the dialog that asks whether to delete a player ("cfg/ddelname.cfg", with
// the theme configuration as parent). The constructor reads the file once into four
// controls and the two texts around the player's name; the dialog adds the controls each
// time it is shown, and nothing changes them afterwards.
//
// Keys missing from a section may come from the parent or the global configuration, as
// every lookup does; those missing everywhere keep the control's own defaults.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/ddelname.cfg".
#pragma once

#include "dialogs/ControlButton.h"
#include "dialogs/ControlLabel.h"
#include "dialogs/ControlTextBox.h"
#include "foundation/ConfigFile.h"

#include <string>

class ConfigFileDeleteNameDialog : public ConfigFile {
public:
    ConfigFileDeleteNameDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // The controls release their own pictures and fonts.
    ~ConfigFileDeleteNameDialog() override;

    // [bodytext] and [deletetext]: both always combined, whatever their sections say.
    ControlTextBox bodyTextBox;
    ControlLabel deleteLabel;
    // [yesbutton], [nobutton].
    ControlButton yesButton;
    ControlButton noButton;
    // [deletetext2]: the question is beforeName, the player's name and afterName joined
    // as they stand (the default before-text ends with its blank).
    std::string beforeName = "Delete ";
    std::string afterName = "?";
};
