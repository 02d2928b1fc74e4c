// The old screen fades out over black while the new picture fades in. It follows the
// screen's master alpha itself rather than an eased value.
#pragma once

#include "stage/ScreenTransition.h"

class ScreenTransitionCrossFade : public ScreenTransition {
public:
    ScreenTransitionCrossFade(AnimationManager* manager, Image* image, int time, CueListener* listener);
    // Deleted while it runs, it gives back what it borrowed: the screen's fade canvas
    // (holding the old screen) and the picture's opacity.
    ~ScreenTransitionCrossFade() override;

    // Keeps a copy of the screen as it stands in the screen's fade canvas and installs the
    // new picture as the background.
    void TransitionBegin() override;
    void DoIt(Canvas* canvas, Rectangle* r) override;
    // Also gives the picture back the opacity it had before the transition, so the new
    // background is not left painted at the last frame's partial alpha.
    void TransitionEnded() override;

private:
    // The fade canvas back to the plain black overlay, fully clear.
    void RestoreFadeCanvas();
    // The picture's own opacity back.
    void RestorePicture();
    // Between TransitionBegin and TransitionEnded.
    bool _running = false;
    bool _imageState = false;
    Uint32 _imageAlphaFlag = 0;
    Uint8 _imageAlpha = 255;
};
