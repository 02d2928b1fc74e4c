// Word-wrapped text in a box of a dialog ("type=textbox"), top-aligned; "@" in the text
// starts a new line. Reads the label's keys; dim is the box.
#pragma once

#include "dialogs/ControlLabel.h"

class ControlTextBox : public ControlLabel {
public:
    ControlTextBox();

    void AddTo(CastMemberDialog* dialog) override;
    // The item's frame size; 0 before AddTo.
    int GetH() override;
    int GetW() override;
    bool Load(ConfigFile* cfg, const std::string& section) override;
};
