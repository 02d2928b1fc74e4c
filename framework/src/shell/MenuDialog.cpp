#include "shell/MenuDialog.h"

#include "dialogs/Control.h"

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
    int y = top + _slackY / 2;
    int x = width - _marginLeft + _slackX / 2;
    for (Control* control : _controls) {
        if (control == nullptr || !IsPlaced(control->GetKind())) continue;
        const int w = control->GetW();
        const int h = control->GetH();
        if (_orientation == 1) {
            x = _marginLeft + (width - _marginLeft - _marginRight) / 2 - w / 2 + _xOffset;
            control->Move(x, y);
        } else {
            x -= w + _buttonSpace;
            y = GetH() - h - _marginBottom;
            control->Move(x, y);
        }
        y += h + _buttonSpace;
    }
    return y;
}
