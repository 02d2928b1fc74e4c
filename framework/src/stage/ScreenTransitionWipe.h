// The new picture is uncovered behind an edge or a corner that moves across the screen;
// the rest shows the old screen as painted. For a corner style the old screen is left in
// the shrinking rectangle at the opposite corner.
#pragma once

#include "stage/ScreenTransition.h"

// Where the uncovering starts; used by number (any other number uncovers nothing).
enum WipeStyle : int {
    WIPE_FROM_RIGHT = 0,
    WIPE_FROM_LEFT = 1,
    WIPE_FROM_BOTTOM = 2,
    WIPE_FROM_TOP = 3,
    WIPE_FROM_BOTTOM_RIGHT = 4,
    WIPE_FROM_BOTTOM_LEFT = 5,
    WIPE_FROM_TOP_RIGHT = 6,
    WIPE_FROM_TOP_LEFT = 7,
};

class ScreenTransitionWipe : public ScreenTransition {
public:
    ScreenTransitionWipe(AnimationManager* manager, Image* image, int time, CueListener* listener, WipeStyle style);

    void TransitionBegin() override;
    void DoIt(Canvas* canvas, Rectangle* r) override;
    void TransitionEnded() override;
    virtual void SetStyle(WipeStyle style);

private:
    WipeStyle _style;
};
