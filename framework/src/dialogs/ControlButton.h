// An image button of a dialog ("type=button"): four looks side by side, an exit code, and
// optionally the Enter or Escape key's duty. Dialog classes add member buttons with ids
// and exit codes of their own through the three-argument AddTo.
#pragma once

#include "dialogs/Control.h"

#include <string>

class ControlButton : public Control {
public:
    ControlButton();
    ~ControlButton() override;

    // AddTo(dialog, id, exitcode) with the control's own fields.
    void AddTo(CastMemberDialog* dialog) override;
    // The item's frame size; 0 before AddTo.
    int GetH() override;
    int GetW() override;
    // True when there is an image.
    bool Load(ConfigFile* cfg, const std::string& section) override;
    virtual void AddTo(CastMemberDialog* dialog, int id, int exitcode);

    bool enter = false;
    bool esc = false;
    int exitcode = 1;
    Image* image = nullptr;      // owned
    bool immediateaction = true;  // read; nothing uses it
    std::string sound;            // read; nothing uses it
};
