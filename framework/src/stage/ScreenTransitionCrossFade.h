// The old screen fades out over black while the new picture fades in. It follows the
// screen's master alpha itself rather than an eased value.
#pragma once

#include "stage/ScreenTransition.h"

class ScreenTransitionCrossFade : public ScreenTransition {
public:
    ScreenTransitionCrossFade(AnimationManager* manager, Image* image, int time, CueListener* listener);

    // Keeps a copy of the screen as it stands in the screen's fade canvas and installs the
    // new picture as the background.
    void TransitionBegin() override;
    void DoIt(Canvas* canvas, Rectangle* r) override;
    // Also gives the picture back the opacity it had before the transition, so the new
    // background is not left painted at the last frame's partial alpha.
    void TransitionEnded() override;

private:
    bool _imageState = false;
    Uint32 _imageAlphaFlag = 0;
    Uint8 _imageAlpha = 255;
};
