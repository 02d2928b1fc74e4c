// The new picture grows out of a point: its size follows the eased progress while its
// centre moves from the point to the screen's centre in step with the raw progress. The
// old screen stays visible around it.
#pragma once

#include "foundation/FrPoint.h"
#include "stage/ScreenTransition.h"

class ScreenTransitionScaled : public ScreenTransition {
public:
    ScreenTransitionScaled(AnimationManager* manager, Image* image, int time, CueListener* listener, FrPoint origin);

    void DoIt(Canvas* canvas, Rectangle* r) override;
    void TransitionEnded() override;

private:
    FrPoint _origin;
};
