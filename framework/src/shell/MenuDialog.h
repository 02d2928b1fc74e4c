// A configuration-built dialog for games that lays out its own buttons, check boxes,
// inputs, labels, radio buttons and radio sets instead of taking the positions the
// layout writes: once the dialog has its size they stand in one centred column
// (orientation 1) or in one row along the bottom edge, right to left in list order (any
// other orientation). Animations, backgrounds, sliders, text boxes, lines and list boxes
// keep the positions their sections give.
//
// Life as any resizable dialog: construct, Init(layout, section), Show.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

class MenuDialog : public CastMemberDialogResizable {
public:
    MenuDialog(ConfigFile* layout, Cast* cast, int id, DialogListener* listener);
    ~MenuDialog() override;

    // Places the controls from top (below the dialog's text) in a dialog width wide;
    // returns the vertical position after the last one placed.
    int RepositionControls(int top, int width) override;
};
