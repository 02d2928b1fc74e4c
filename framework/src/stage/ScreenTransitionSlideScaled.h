// The squeeze: the new picture is stretched in from an edge into the part it covers; with
// push the old screen is squeezed into the part not yet covered, otherwise it stays as
// painted underneath. Corner styles show the new picture at full size from the start.
#pragma once

#include "stage/ScreenTransitionSlide.h"

class ScreenTransitionSlideScaled : public ScreenTransitionSlide {
public:
    ScreenTransitionSlideScaled(AnimationManager* manager, Image* image, int time, CueListener* listener,
                                SlideStyle style, bool push);

    void DoIt(Canvas* canvas, Rectangle* r) override;
};
