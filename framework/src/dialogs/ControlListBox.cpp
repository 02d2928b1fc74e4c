/*
 * Reads a list box's colours, size, font and button column width from a layout section, then
 * creates the matching item in a dialog. AddTo adds nothing until a font is set, normally by Load.
 * The list always starts empty here, and its size is the configured one whether or not the item
 * exists.
 */
#include "dialogs/ControlListBox.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"

#include <string>
#include <vector>

ControlListBox::ControlListBox() : Control(CONTROL_LISTBOX) {}

ControlListBox::~ControlListBox() { ConfigFile::SafeFontDelete(font); }

bool ControlListBox::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    backcol = cfg->ValueAsColor(section, "backcol", backcol);
    hilightcol = cfg->ValueAsColor(section, "hilightcol", hilightcol);
    dim = cfg->ValueAsSize(section, "dim", dim);
    Font* fresh = cfg->GetFont(section);
    // The same font may come back on a second load. Releasing it first could leave the field
    // pointing at a deleted font, so an unchanged pointer is left alone.
    if (fresh != nullptr && fresh != font) {
        ConfigFile::SafeFontDelete(font);
        font = fresh;
    }
    textcol = cfg->ValueAsColor(section, "textcol", textcol);
    buttonwidth = ReadInt(cfg, section, "buttonwidth", buttonwidth, 0, ConfigFile::kMaxSize);
    if (font == nullptr) Report(DEBUG_INFO, "no font: the list box cannot be added");
    return true;
}

void ControlListBox::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (font == nullptr) {
        Report(DEBUG_INFO, "a list box without font is not added");
        return;
    }
    const std::vector<std::string> none;
    (void)Added(dialog->AddListBox(none, 0, pos.x, pos.y, dim.w, dim.h, id, font, textcol, backcol, hilightcol,
                             buttonwidth));
}

int ControlListBox::GetH() { return dim.h; }

int ControlListBox::GetW() { return dim.w; }
