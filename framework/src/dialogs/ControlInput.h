// A one-line text entry of a dialog ("type=input"): the label's text model with a box
// colour, a length limit and a letters-digits-blank-underscore filter. Its id starts at 6.
#pragma once

#include "dialogs/ControlLabel.h"

class ControlInput : public ControlLabel {
public:
    ControlInput();

    // AddTo(dialog, id) with the control's own id.
    void AddTo(CastMemberDialog* dialog) override;
    // dim.
    int GetH() override;
    int GetW() override;
    // The input's keys, then the label's; the label's verdict.
    bool Load(ConfigFile* cfg, const std::string& section) override;
    virtual void AddTo(CastMemberDialog* dialog, int id);

    Color backcol = Color(0, 0, 0, 255);
    int limit = 12;
    bool alphanumeric = true;
};
