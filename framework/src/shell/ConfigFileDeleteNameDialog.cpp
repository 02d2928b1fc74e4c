/*
 * Loads the delete-player question's two texts and two buttons from their sections, then the words
 * put around the player's name.
 */
#include "shell/ConfigFileDeleteNameDialog.h"

ConfigFileDeleteNameDialog::ConfigFileDeleteNameDialog(const std::string& name, ConfigFile* parent,
                                                       bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileDeleteNameDialog";

    // Both texts belong in the dialog's background, whatever the file says.
    bodyTextBox.Load(this, "bodytext");
    bodyTextBox.combine = true;
    deleteLabel.Load(this, "deletetext");
    deleteLabel.combine = true;

    yesButton.Load(this, "yesbutton");
    noButton.Load(this, "nobutton");

    // Each member's initial value doubles as the default, so with neither key set anywhere a
    // player Ann is asked about as "Delete Ann?".
    beforeName = Value("deletetext2", "beforename", beforeName).Text();
    afterName = Value("deletetext2", "aftername", afterName).Text();
}

ConfigFileDeleteNameDialog::~ConfigFileDeleteNameDialog() = default;
