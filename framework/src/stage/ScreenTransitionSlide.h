// The new picture slides in from an edge or a corner over the old screen, or pushes the
// old screen out ahead of it (edges only: a pushing slide from a corner moves as one from
// the right).
#pragma once

#include "stage/ScreenTransition.h"

// Where the new picture comes from; used by number (any other number: from the right).
enum SlideStyle : int {
    SLIDE_FROM_RIGHT = 0,
    SLIDE_FROM_LEFT = 1,
    SLIDE_FROM_BOTTOM = 2,
    SLIDE_FROM_TOP = 3,
    SLIDE_FROM_BOTTOM_RIGHT = 4,
    SLIDE_FROM_BOTTOM_LEFT = 5,
    SLIDE_FROM_TOP_RIGHT = 6,
    SLIDE_FROM_TOP_LEFT = 7,
};

class ScreenTransitionSlide : public ScreenTransition {
public:
    ScreenTransitionSlide(AnimationManager* manager, Image* image, int time, CueListener* listener, SlideStyle style,
                          bool push);
    ~ScreenTransitionSlide() override;

    // A pushing slide keeps a snapshot of the old screen to push out.
    void TransitionBegin() override;
    void DoIt(Canvas* canvas, Rectangle* r) override;
    void TransitionEnded() override;
    virtual void SetStyle(SlideStyle style);

protected:
    // The part of the width and height the new picture has not covered yet at eased
    // progress v (the whole at 0, nothing at 1).
    int UncoveredW(float v);
    int UncoveredH(float v);

    SlideStyle _style;
    bool _push;
    Canvas* _snapshot = nullptr;  // owned; only while a pushing slide runs
};
