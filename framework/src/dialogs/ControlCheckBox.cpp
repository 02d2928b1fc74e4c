/*
 * Builds on the label's text and font and puts a box picture in front of them. Load takes the box
 * image and its keys first and then runs the label's Load, and AddTo hands both parts to the
 * dialog as one item. How the image was obtained decides how its size is read later: _cutIntoFour
 * is set while loading and tells BoxW and BoxH whether to measure one frame or the image as it
 * stands.
 */
#include "dialogs/ControlCheckBox.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "media/Image.h"

#include <algorithm>

ControlCheckBox::ControlCheckBox() : ControlCheckBox(CONTROL_CHECKBOX) {}

ControlCheckBox::ControlCheckBox(int kind) : ControlLabel(kind) {}

ControlCheckBox::~ControlCheckBox() { delete image; }

void ControlCheckBox::LoadImage(ConfigFile* cfg, const std::string& section) {
    const std::string name = cfg->Value(section, "imgname", std::string()).Text();
    if (!name.empty()) {
        Image* fresh = cfg->SmartNewImage(section, "imgname", "", false, 1, 1);
        // The flag changes only when a new image arrives, so it goes on describing the old one
        // when Replace keeps that.
        if (fresh != nullptr) _cutIntoFour = false;
        image = Replace(image, fresh);
        return;
    }
    const bool perpixel = ReadFlag(cfg, section, "perpixel", false);
    Image* fresh = NewImage(cfg, nullptr, section, "img", perpixel, 1, 1);
    if (fresh != nullptr) {
        // Four columns in one row: a file of 64 by 16 pixels gives looks of 16 by 16.
        fresh->SetFrames(4, 1);
        _cutIntoFour = true;
        image = Replace(image, fresh);
    }
}

bool ControlCheckBox::Load(ConfigFile* cfg, const std::string& section) {
    _section = section;
    LoadImage(cfg, section);
    state = ReadFlag(cfg, section, "state", state);
    indent = ReadInt(cfg, section, "indent", indent, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    immediateaction = ReadFlag(cfg, section, "immediateaction", immediateaction);
    ytextoffset = ReadInt(cfg, section, "ytextoffset", ytextoffset, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    // Kept in a variable so that the label's keys are read even when there is no box image.
    const bool labelled = ControlLabel::Load(cfg, section);
    if (image == nullptr) Report(DEBUG_INFO, "no box image from \"imgname\" or \"img\"");
    return labelled && image != nullptr;
}

void ControlCheckBox::AddTo(CastMemberDialog* dialog) {
    CallOutLast([&] { AddTo(dialog, id, state, immediateaction); });
}

void ControlCheckBox::AddTo(CastMemberDialog* dialog, int newId, bool newState, bool immediate) {
    if (dialog == nullptr) return;
    id = newId;
    state = newState;
    if (!Added(dialog->AddCheckBox(str, pos.x, pos.y, id, state, indent, col, font, immediate, image, ytextoffset)))
        return;
    item->SetShadowDepth(shadowdepth);
    item->SetText(str);
}

int ControlCheckBox::BoxW() {
    if (image == nullptr) return 0;
    return _cutIntoFour ? image->GetFrameW() : image->GetW();
}

int ControlCheckBox::BoxH() {
    if (image == nullptr) return 0;
    return _cutIntoFour ? image->GetFrameH() : image->GetH();
}

// Measures str, while GetW measures the text the item shows; ytextoffset is not counted.
int ControlCheckBox::GetH() { return std::max(BoxH(), TextHeight(str)); }

int ControlCheckBox::GetW() {
    if (image == nullptr) return 0;
    // A box of 16, an indent of 8 and a text of 50 give 74; a negative indent makes the sum
    // smaller.
    return BoxW() + indent + ShownTextWidth();
}
