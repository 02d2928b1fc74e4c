// One radio button of a dialog ("type=radio"): a check box whose id names its group and
// whose sub-id is its value there. A radio always acts at once on a click.
#pragma once

#include "dialogs/ControlCheckBox.h"

class ControlRadio : public ControlCheckBox {
public:
    using ControlCheckBox::AddTo;
    ControlRadio();
    explicit ControlRadio(int kind);

    // AddTo(dialog, id, subid, state, immediate) with the control's own fields.
    void AddTo(CastMemberDialog* dialog) override;
    // "subid", then the check box's keys; the check box's verdict.
    bool Load(ConfigFile* cfg, const std::string& section) override;
    virtual void AddTo(CastMemberDialog* dialog, int id, int subid, bool state, bool immediate);

    bool immediate = true;  // no key sets it
    int subid = 0;
};
