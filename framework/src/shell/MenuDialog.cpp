#include "shell/MenuDialog.h"

#include "dialogs/Control.h"
#include "foundation/ConfigFile.h"

#include <algorithm>

namespace {

// The kinds the menu places: those that stand in a row of buttons or a column of choices.
bool IsPlaced(int kind) { return kind >= CONTROL_BUTTON && kind <= CONTROL_RADIOSET; }

}  // namespace

MenuDialog::MenuDialog(ConfigFile* layout, Cast* cast, int id, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, nullptr, listener) {}

MenuDialog::~MenuDialog() = default;

// The row starts at the width less the left margin (not the right one): layouts are
// written for that start, so it stays.
int MenuDialog::RepositionControls(int top, int width) {
    // Every place is a sum of checked layout numbers over as many controls as the layout
    // lists: summed in 64 bits and held to the coordinates a rectangle takes.
    using Wide = long long;
    auto held = [](Wide v) {
        return static_cast<int>(std::clamp<Wide>(v, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate));
    };
    Wide y = Wide{top} + _slackY / 2;
    Wide x = Wide{width} - _marginLeft + _slackX / 2;
    for (Control* control : _controls) {
        if (control == nullptr || !IsPlaced(control->GetKind())) continue;
        const Wide w = control->GetW();
        const Wide h = control->GetH();
        if (_orientation == 1) {
            x = _marginLeft + (Wide{width} - _marginLeft - _marginRight) / 2 - w / 2 + _xOffset;
            control->Move(held(x), held(y));
        } else {
            x -= w + _buttonSpace;
            y = GetH() - h - _marginBottom;
            control->Move(held(x), held(y));
        }
        y += h + _buttonSpace;
    }
    return held(y);
}
