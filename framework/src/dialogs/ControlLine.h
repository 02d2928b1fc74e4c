// A filled rectangle in a dialog between two corner points, both inclusive
// ("type=line"). The common "pos" key plays no part in where it goes.
#pragma once

#include "dialogs/Control.h"
#include "foundation/Color.h"
#include "foundation/Rectangle.h"

class ControlLine : public Control {
public:
    ControlLine();

    void AddTo(CastMemberDialog* dialog) override;
    int GetH() override;
    int GetW() override;
    // False (and nothing to add) when the lower-right corner lies left of or above the
    // upper-left one.
    bool Load(ConfigFile* cfg, const std::string& section) override;

    Rectangle rect = Rectangle(0, 0, 0, 0);
    Color col = Color(255, 255, 255, 255);

protected:
    bool _valid = true;
};
