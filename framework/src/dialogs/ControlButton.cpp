/*
 * Reads a button's picture, flags and exit code from a section and turns them into an item of a
 * dialog. Load has to find an image first, since AddTo adds nothing without one; the one-argument
 * AddTo passes the control's own id and exit code to the three-argument one, which adds the item
 * and then hands it the Enter and Escape keys. The size is the item's, so it stays 0 until a
 * dialog has accepted the button.
 */
#include "dialogs/ControlButton.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/WatchedPtr.h"
#include "media/Image.h"

ControlButton::ControlButton() : Control(CONTROL_BUTTON) {}

ControlButton::~ControlButton() { delete image; }

bool ControlButton::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    const std::string name = cfg->Value(section, "imgname", std::string()).Text();
    if (!name.empty()) {
        // Replace keeps the earlier picture when this one does not load, so a second Load can
        // still return true with the old image.
        image = Replace(image, cfg->SmartNewImage(section, "imgname", "", false, 1, 1));
    } else {
        const bool perpixel = ReadFlag(cfg, section, "perpixel", false);
        // The dialog cuts the picture into the button's four looks.
        image = NewImage(cfg, image, section, "img", perpixel, 1, 1);
    }
    immediateaction = ReadFlag(cfg, section, "immediateaction", immediateaction);
    exitcode = ReadInt(cfg, section, "exitcode", exitcode, -kMaxId, kMaxId);
    enabled = ReadFlag(cfg, section, "enabled", enabled);
    enter = ReadFlag(cfg, section, "enter", enter);
    esc = ReadFlag(cfg, section, "esc", esc);
    sound = cfg->Value(section, "sound", sound).Text();
    if (image == nullptr) Report(DEBUG_INFO, "no image from \"imgname\" or \"img\"");
    return image != nullptr;
}

void ControlButton::AddTo(CastMemberDialog* dialog) {
    CallOutLast([&] { AddTo(dialog, id, exitcode); });
}

void ControlButton::AddTo(CastMemberDialog* dialog, int newId, int newExitcode) {
    if (dialog == nullptr) return;
    // The id given is kept in the field even when no item gets added, while the exit code only
    // travels on to the dialog.
    id = newId;
    if (image == nullptr) {
        Report(DEBUG_INFO, "a button without image is not added");
        return;
    }
    // Taking the item may reach the game, which may end the dialog there.
    const WatchedPtr<CastMemberDialog> alive = dialog;
    if (!Added(dialog->AddButton(image, pos.x, pos.y, id, newExitcode)) || !alive) return;
    if (enter) dialog->SetEnterKeyItem(item);
    if (esc) dialog->SetEscKeyItem(item);
}

int ControlButton::GetH() { return item != nullptr ? item->GetFrameHeight() : 0; }

int ControlButton::GetW() { return item != nullptr ? item->GetFrameWidth() : 0; }
