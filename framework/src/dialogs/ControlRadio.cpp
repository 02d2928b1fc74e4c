/*
 * Turns a radio's section into one radio button item. Load reads the sub-id ahead of the check
 * box's keys, and the short AddTo hands the control's own fields to the full one, which stores the
 * ids and adds the button.
 */
#include "dialogs/ControlRadio.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"

ControlRadio::ControlRadio() : ControlRadio(CONTROL_RADIO) {}

ControlRadio::ControlRadio(int kind) : ControlCheckBox(kind) {}

bool ControlRadio::Load(ConfigFile* cfg, const std::string& section) {
    subid = ReadInt(cfg, section, "subid", subid, -kMaxId, kMaxId);
    return ControlCheckBox::Load(cfg, section);
}

void ControlRadio::AddTo(CastMemberDialog* dialog) {
    CallOutLast([&] { AddTo(dialog, id, subid, state, immediate); });
}

void ControlRadio::AddTo(CastMemberDialog* dialog, int newId, int newSubid, bool newState, bool newImmediate) {
    if (dialog == nullptr) return;
    id = newId;
    subid = newSubid;
    // A radio added selected acts at once when immediate: the game may delete the dialog there.
    DialogItem* added = nullptr;
    if (!CallOut([&] { added = dialog->AddRadioButton(str, pos.x, pos.y, id, subid, newState, col, font, newImmediate, image); },
                 dialog))
        return;
    if (!Added(added)) return;
    // SetText renders the shadow only when the depth is already above 0, so the depth goes in
    // first.
    item->SetShadowDepth(shadowdepth);
    item->SetText(str);
}
