#include "options/HighDetailDialog.h"

#include "options/ConfigFileHighDetailDialog.h"

HighDetailDialog::HighDetailDialog(ConfigFileHighDetailDialog* layout, Cast* cast, int id,
                                   DialogAttributes* attributes, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, attributes, listener), _layout(layout) {
    SetName("HighDetailDialog");
    if (_layout == nullptr) return;
    // A text box without a font is refused by its control with a log line; the notice then
    // shows its button and frame only.
    _layout->bodyText.AddTo(this);
    _layout->okButton.AddTo(this, 1, 1);
}

HighDetailDialog::~HighDetailDialog() = default;
