// The layout of the high-detail notice ("cfg/dhighdetail.cfg", with the theme configuration
// as parent): the notice text as a word-wrapping text box from [bodytext] and its OK
// button from [okbutton], loaded once when the menu resources load. Every notice the
// options dialog opens adds these two controls to itself again; the schema keeps them
// (and their picture and font) for the whole run.
//
// The [dialog] section (frame, further controls) is read by the notice's Init, not here.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/dhighdetail.cfg".
#pragma once

#include "dialogs/ControlButton.h"
#include "dialogs/ControlTextBox.h"
#include "foundation/ConfigFile.h"

#include <string>

class ConfigFileHighDetailDialog : public ConfigFile {
public:
    ConfigFileHighDetailDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // The button control goes first, then the text box, then the configuration.
    ~ConfigFileHighDetailDialog() override;

    ControlTextBox bodyText;
    ControlButton okButton;
};
