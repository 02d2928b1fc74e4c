/*
 * Adds a box colour, a length limit and a character filter to the label's text and font, and
 * passes them all to the dialog as a text input. Load reads its own keys and leaves the rest, and
 * the result, to the label; AddTo needs the font found there.
 */
#include "dialogs/ControlInput.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"

// This id holds unless the section has an "id" key, because Load reads that key with the current
// value as default.
ControlInput::ControlInput() : ControlLabel(CONTROL_INPUT) { id = 6; }

bool ControlInput::Load(ConfigFile* cfg, const std::string& section) {
    backcol = cfg->ValueAsColor(section, "backcol", backcol);
    limit = ReadInt(cfg, section, "limit", limit, 0, kMaxCount);
    alphanumeric = ReadFlag(cfg, section, "alphanumeric", alphanumeric);
    return ControlLabel::Load(cfg, section);
}

void ControlInput::AddTo(CastMemberDialog* dialog) {
    CallOutLast([&] { AddTo(dialog, id); });
}

void ControlInput::AddTo(CastMemberDialog* dialog, int newId) {
    if (dialog == nullptr) return;
    id = newId;
    // Without a font the dialog hands back an item that it does not show.
    if (font == nullptr) {
        Report(DEBUG_INFO, "an input without font is not added");
        return;
    }
    (void)Added(dialog->AddTextInput(str, pos.x, pos.y, dim.w, dim.h, id, font, col, backcol, limit, alphanumeric, 0));
}

int ControlInput::GetH() { return dim.h; }

int ControlInput::GetW() { return dim.w; }
