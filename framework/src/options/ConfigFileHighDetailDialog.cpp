#include "options/ConfigFileHighDetailDialog.h"

ConfigFileHighDetailDialog::ConfigFileHighDetailDialog(const std::string& name, ConfigFile* parent,
                                                       bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileHighDetailDialog";
    bodyText.Load(this, "bodytext");
    okButton.Load(this, "okbutton");
}

// The members go in reverse order of declaration: the button, then the text box.
ConfigFileHighDetailDialog::~ConfigFileHighDetailDialog() = default;
