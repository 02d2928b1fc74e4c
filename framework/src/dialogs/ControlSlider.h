// A slider of a dialog ("type=slider"): a track of two fill images with a knob; its item
// reports a value from 0 to 100 while the knob is dragged.
#pragma once

#include "dialogs/Control.h"

class ControlSlider : public Control {
public:
    ControlSlider();
    ~ControlSlider() override;

    // AddTo(dialog, id, 50).
    void AddTo(CastMemberDialog* dialog) override;
    // The left image's size, whatever the knob's; 0 without it.
    int GetH() override;
    int GetW() override;
    // True when there are a left image and a knob (the right image is not looked at).
    bool Load(ConfigFile* cfg, const std::string& section) override;
    // value: the start value, 0 to 100.
    virtual void AddTo(CastMemberDialog* dialog, int id, int value);

    Image* left = nullptr;   // owned
    Image* right = nullptr;  // owned
    Image* knob = nullptr;   // owned
    int knoboffset = 0;
    int knobleftrightoffset = 0;
    bool orientation = false;  // true: horizontal

protected:
    // One image from its name key (a shared resource, as registered) or its file key.
    Image* LoadImage(ConfigFile* cfg, const std::string& section, Image* old, const std::string& nameKey,
                     const std::string& fileKey, bool perpixel, bool filePerpixel);
};
