#include "dialogs/ControlAnimation.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/WatchedPtr.h"
#include "media/Image.h"
#include "media/Sound.h"

#include <algorithm>

ControlAnimation::ControlAnimation() : Control(CONTROL_ANIMATION) {}

ControlAnimation::~ControlAnimation() { delete image; }

bool ControlAnimation::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    const bool perpixel = ReadFlag(cfg, section, "perpixel", false);
    // The file first; a file that does not load falls back to the shared resource too.
    Image* fresh = NewImage(cfg, nullptr, section, "img", perpixel, 1, 1);
    if (fresh == nullptr) fresh = cfg->SmartNewImage(section, "imgname", "", perpixel, 1, 1);
    image = Replace(image, fresh);
    frames = ReadInt(cfg, section, "frames", frames, 0, ConfigFile::kMaxSize);
    // A strip of no frames would never finish a pass: it counts as one frame.
    if (frames < 1) frames = 1;
    rows = ReadInt(cfg, section, "rows", rows, 0, ConfigFile::kMaxSize);
    // The cell first shown lies on the strip, or the item would show nothing until it steps.
    frame = cfg->ValueAsIndex(section, "frame", frame, frames);
    row = cfg->ValueAsIndex(section, "row", row, std::max(rows, 1));
    speed = ReadInt(cfg, section, "speed", speed, 0, ConfigFile::kMaxTime);
    sound = cfg->Value(section, "sound", sound).Text();
    loops = ReadInt(cfg, section, "loops", loops, 0, kMaxCount);
    repeatstart = ReadInt(cfg, section, "repeatstart", 1, 0, kMaxCount);
    repeatend = ReadInt(cfg, section, "repeatend", 1, 0, kMaxCount);
    combine = image != nullptr && ReadFlag(cfg, section, "combine", false);
    if (image == nullptr) Report(DEBUG_INFO, "no image from \"img\" or \"imgname\"");
    playing = image != nullptr && loops > 0;
    return image != nullptr;
}

void ControlAnimation::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (image == nullptr) {
        Report(DEBUG_INFO, "an animation without image is not added");
        return;
    }
    // Taking the item may reach the game, which may end the dialog there.
    const WatchedPtr<CastMemberDialog> alive = dialog;
    if (!Added(dialog->AddImage(image, pos.x, pos.y, frames, frame, true, id, rows, row)) || !alive) return;
    playing = loops > 0;
    _loopCount = 0;
    _currentFrame = 0;
    _nextTime = dialog->GetCurTime();
}

// The image shows one cell of its sheet: the whole file, or a shared resource's first cell.
int ControlAnimation::GetH() { return image != nullptr ? image->GetH() : 0; }

int ControlAnimation::GetW() { return image != nullptr ? image->GetW() : 0; }

void ControlAnimation::Animate(unsigned int now) {
    if (item == nullptr || !playing || _nextTime > now) return;
    // Starting a sound may take a channel whose last sound's cue is still due, and the cue
    // reaches the game at once: it may delete the dialog, or clear it, and this control
    // and its item with it. The name is the sound's own copy, not this control's field.
    if (_currentFrame == 1 && sound != "none") {
        const std::string name = sound;
        if (!CallOut([&] { Sound::Play(name, nullptr, -1, 1); }, item)) return;
    }
    if (++_currentFrame >= frames) {
        _currentFrame = 0;
        if (++_loopCount >= loops) {
            _loopCount = 0;
            playing = false;
        }
    }
    item->SetFrame(_currentFrame, 0);
    // A long pause on the first or last frame is a product of two checked numbers, which
    // may still pass any time the clock can hold: it is kept to the longest time a layout gives.
    auto pause = [this](int repeat) {
        const long long ms = static_cast<long long>(std::max(speed, 0)) * std::max(repeat, 0);
        return static_cast<unsigned int>(std::min<long long>(ms, ConfigFile::kMaxTime));
    };
    if (_currentFrame == 0)
        _nextTime = now + pause(repeatstart);
    else if (_currentFrame == frames - 1)
        _nextTime = now + pause(repeatend);
    else
        _nextTime = now + pause(1);
}

void ControlAnimation::Reset(unsigned int ms) {
    playing = image != nullptr && loops > 0;
    _loopCount = 0;
    _nextTime = ms;
}
