#include "dialogs/Control.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/ControlAnimation.h"
#include "dialogs/ControlBackground.h"
#include "dialogs/ControlButton.h"
#include "dialogs/ControlCheckBox.h"
#include "dialogs/ControlInput.h"
#include "dialogs/ControlLabel.h"
#include "dialogs/ControlLine.h"
#include "dialogs/ControlListBox.h"
#include "dialogs/ControlRadio.h"
#include "dialogs/ControlRadioSet.h"
#include "dialogs/ControlSlider.h"
#include "dialogs/ControlTextBox.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "media/Image.h"

#include <climits>

Control::Control() : Control(CONTROL_NONE) {}

Control::Control(int kind) : kind(kind) {}

Control::~Control() = default;

Control* Control::CreateControlFromConfig(ConfigFile* cfg, const std::string& section) {
    if (cfg == nullptr) return nullptr;
    const std::string type = cfg->Value(section, "type", std::string("NoDefault")).Text();
    if (type == "0") return nullptr;
    // The words are compared exactly, in this order; "radioset" is not taken for "radio".
    if (type == "button") return new ControlButton();
    if (type == "label") return new ControlLabel();
    if (type == "animation") return new ControlAnimation();
    if (type == "background") return new ControlBackground();
    if (type == "checkbox") return new ControlCheckBox();
    if (type == "radio") return new ControlRadio();
    if (type == "input") return new ControlInput();
    if (type == "slider") return new ControlSlider();
    if (type == "textbox") return new ControlTextBox();
    if (type == "radioset") return new ControlRadioSet();
    if (type == "line") return new ControlLine();
    if (type == "listbox") return new ControlListBox();
    return nullptr;
}

// Only the kinds know which item they make; reaching this is a programming error.
void Control::AddTo(CastMemberDialog* dialog) {
    (void)dialog;
    Debug log("Control");
    log.DebugVar2(DEBUG_ERROR, "Control::AddTo virtual function called");
    Debug::DebugFlush();
}

int Control::GetH() { return 0; }

int Control::GetW() { return 0; }

void Control::SetItem(DialogItem* newItem) {
    item = newItem;
    if (item == nullptr) return;
    item->SetPin(pin);
    item->SetNoMargins(nomargins);
    item->SetVisible(visible != 0);
    item->SetInactive(!enabled);
    item->SetTooltipCfg(tooltip);
}

bool Control::Load(ConfigFile* cfg, const std::string& section) {
    _section = section;
    pos = cfg->ValueAsPosition(section, "pos", pos);
    id = ReadInt(cfg, section, "id", id, -kMaxId, kMaxId);
    // Pins are bits: any int sets the bits it has, and bits no pin uses are ignored.
    pin = ReadInt(cfg, section, "pin", pin, INT_MIN, INT_MAX);
    nomargins = cfg->ValueAsNumber(section, "nomargins", 0.0, INT_MIN, INT_MAX) == 1.0;
    visible = ReadInt(cfg, section, "visible", visible, -kMaxCount, kMaxCount);
    tooltip = cfg->Value(section, "tooltip", std::string()).Text();
    return true;
}

void Control::Move(int x, int y) {
    if (item != nullptr) item->Move(x, y);
}

Image* Control::NewImage(ConfigFile* cfg, Image* old, const std::string& section, const std::string& key,
                         bool perpixel, int cols, int rows) {
    return Replace(old, cfg->NewImage(section, key, perpixel, cols, rows));
}

int Control::ReadInt(ConfigFile* cfg, const std::string& section, const std::string& key, int current, int low,
                     int high) {
    return cfg->ValueAsInt(section, key, current, low, high);
}

bool Control::ReadFlag(ConfigFile* cfg, const std::string& section, const std::string& key, bool current) {
    // Any whole number switches, as it always has; one beyond int is no switch a layout
    // means, and is logged like every other number out of range.
    return cfg->ValueAsNumber(section, key, current ? 1.0 : 0.0, INT_MIN, INT_MAX) != 0.0;
}

// A file that does not load still gives an image object, one without canvas: it counts as
// no image at all.
Image* Control::Replace(Image* old, Image* fresh) {
    if (fresh != nullptr && fresh->GetCanvas() == nullptr) {
        delete fresh;
        fresh = nullptr;
    }
    if (fresh == nullptr) return old;
    delete old;
    return fresh;
}

void Control::Report(int code, const std::string& text) {
    Debug log("Control");
    log.DebugVar2(code, "Control [%s]: %s", _section.c_str(), text.c_str());
}

bool Control::Added(DialogItem* added) {
    if (added == nullptr) {
        Report(DEBUG_INFO, "the dialog refused its item; the control is not added");
        return false;
    }
    SetItem(added);
    return true;
}
