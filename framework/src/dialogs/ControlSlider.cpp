/*
 * Loads the pictures and settings of a slider and adds its item to a dialog. Load may run again,
 * since each picture passes through Replace together with the old one. The control keeps ownership
 * of the three pictures and deletes them at its end, while the item only draws them.
 */
#include "dialogs/ControlSlider.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "media/Image.h"

#include <climits>

ControlSlider::ControlSlider() : Control(CONTROL_SLIDER) {}

ControlSlider::~ControlSlider() {
    delete left;
    delete right;
    delete knob;
}

Image* ControlSlider::LoadImage(ConfigFile* cfg, const std::string& section, Image* old, const std::string& nameKey,
                                const std::string& fileKey, bool perpixel, bool filePerpixel) {
    // The name key wins: when it is given, the file key and both per-pixel flags are not looked
    // at.
    const std::string name = cfg->Value(section, nameKey, std::string()).Text();
    if (!name.empty()) return Replace(old, cfg->SmartNewImage(section, nameKey, "", false, 1, 1));
    Image* fresh = NewImage(cfg, nullptr, section, fileKey, filePerpixel, 1, 1);
    // The transparency step goes by "perpixel" even for a knob with a flag of its own.
    if (fresh != nullptr && !perpixel) fresh->UseTransparency(true, false);
    return Replace(old, fresh);
}

bool ControlSlider::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    const bool perpixel = ReadFlag(cfg, section, "perpixel", false);
    left = LoadImage(cfg, section, left, "leftimagename", "leftimage", perpixel, perpixel);
    right = LoadImage(cfg, section, right, "rightimagename", "rightimage", perpixel, perpixel);
    bool knobPerpixel = perpixel;
    // "perpixelknob" matters only for a knob that comes from a file, so it is not read when a
    // shared image is named. Given as 0 it switches the knob's flag off even when "perpixel" is
    // on.
    if (cfg->Value(section, "knobimagename", std::string()).Text().empty()) {
        // -999: not given, the knob follows "perpixel".
        const double given = cfg->ValueAsNumber(section, "perpixelknob", -999.0, INT_MIN, INT_MAX);
        if (given != -999.0) knobPerpixel = given != 0.0;
    }
    knob = LoadImage(cfg, section, knob, "knobimagename", "knobimage", perpixel, knobPerpixel);
    knoboffset = ReadInt(cfg, section, "knoboffset", knoboffset, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    knobleftrightoffset =
        ReadInt(cfg, section, "knobleftrightoffset", knobleftrightoffset, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    orientation = cfg->ValueAsRequiredNumber(section, "orientation", INT_MIN, INT_MAX) != 0.0;
    if (left == nullptr || right == nullptr || knob == nullptr)
        Report(DEBUG_INFO, "a slider needs a left image, a right image and a knob");
    // A missing right image does not fail the load, but AddTo still refuses the slider without it.
    return left != nullptr && knob != nullptr;
}

void ControlSlider::AddTo(CastMemberDialog* dialog) {
    // 50 puts the knob in the middle of its travel.
    CallOutLast([&] { AddTo(dialog, id, 50); });
}

void ControlSlider::AddTo(CastMemberDialog* dialog, int newId, int value) {
    if (dialog == nullptr) return;
    id = newId;
    // The item draws all three pictures.
    if (left == nullptr || right == nullptr || knob == nullptr) {
        Report(DEBUG_INFO, "a slider with a missing image is not added");
        return;
    }
    // The dialog's builder asks whether the slider is vertical.
    if (!Added(dialog->AddSlider(left, right, knob, value, !orientation, knobleftrightoffset, pos.x, pos.y, id)))
        return;
    // The item's indent places the knob across the track, while knobleftrightoffset, passed above,
    // concerns its travel along the track.
    item->SetIndent(knoboffset);
}

int ControlSlider::GetH() { return left != nullptr ? left->GetH() : 0; }

int ControlSlider::GetW() { return left != nullptr ? left->GetW() : 0; }
