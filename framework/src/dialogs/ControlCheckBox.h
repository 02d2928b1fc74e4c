// A check box of a dialog with its label ("type=checkbox"): a box image with four looks
// side by side, a state, the gap between box and label and an immediate-action flag.
#pragma once

#include "dialogs/ControlLabel.h"

class ControlCheckBox : public ControlLabel {
public:
    ControlCheckBox();
    explicit ControlCheckBox(int kind);
    ~ControlCheckBox() override;

    // AddTo(dialog, id, state, immediateaction) with the control's own fields.
    void AddTo(CastMemberDialog* dialog) override;
    // The greater of the image height and the height of str.
    int GetH() override;
    // Image frame width + indent + the width of the item's text; 0 without image.
    int GetW() override;
    // The box's keys, then the label's; the label's verdict and whether there is an image.
    bool Load(ConfigFile* cfg, const std::string& section) override;
    virtual void AddTo(CastMemberDialog* dialog, int id, bool state, bool immediate);

    Image* image = nullptr;  // owned
    bool state = false;
    int indent = 8;
    bool immediateaction = false;
    int ytextoffset = 0;

protected:
    bool _cutIntoFour = false;
    // The width and height of one look: a quarter of a file's picture, or the shared
    // resource's cell.
    int BoxW();
    int BoxH();
    // The box image from "imgname" (a shared resource, as registered) or "img" (a file cut
    // into four looks).
    void LoadImage(ConfigFile* cfg, const std::string& section);
};
