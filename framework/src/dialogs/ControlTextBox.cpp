/*
 * Shows word-wrapped text in a dialog, configured by the keys a label reads. The item does the
 * wrapping when its text is set, so AddTo sets the shadow depth before the text, and the size is
 * known only from the item.
 */
#include "dialogs/ControlTextBox.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"

ControlTextBox::ControlTextBox() : ControlLabel(CONTROL_TEXTBOX) {}

bool ControlTextBox::Load(ConfigFile* cfg, const std::string& section) { return ControlLabel::Load(cfg, section); }

void ControlTextBox::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (font == nullptr) {
        Report(DEBUG_INFO, "a text box without font is not added");
        return;
    }
    // Vertical alignment 4: top.
    if (!Added(dialog->AddTextBox(str, pos.x, pos.y, col, font, justify, dim, 4, id))) return;
    item->SetShadowDepth(shadowdepth);
    item->SetText(str);
}

int ControlTextBox::GetH() { return item != nullptr ? item->GetFrameHeight() : 0; }

int ControlTextBox::GetW() { return item != nullptr ? item->GetFrameWidth() : 0; }
