// The frame of a configuration-built dialog ("type=background"): the tile sheet, the fill
// colour, the drop shadow, the fade times and the header and footer heights. It adds no
// item: AddTo gives the dialog its drop shadow and fade times, and the dialog reads the
// rest when it builds and paints its frame.
#pragma once

#include "dialogs/Control.h"
#include "foundation/Color.h"

class ControlBackground : public Control {
public:
    ControlBackground();
    ~ControlBackground() override;

    void AddTo(CastMemberDialog* dialog) override;
    // The size of one tile; 0 without image.
    int GetH() override;
    int GetW() override;
    // True when there is an image.
    bool Load(ConfigFile* cfg, const std::string& section) override;

    Image* image = nullptr;  // owned
    int dimalpha = 160;      // read; nothing uses it
    int headerheight = 1;
    int footerheight = 0;
    int fadetime = 1;
    int fadeintime = 1;
    int fadeouttime = 1;
    FrPoint shadow = FrPoint(7, 7);
    Color shadowcol = Color(0, 0, 0, 255);
    int tilerows = 1;
    int tilecols = 1;
    Color fillcolor = Color(2, 5, 9, 255);
};
