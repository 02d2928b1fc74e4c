/*
 * Uncovers the picture in place, without moving or scaling it. DoIt turns the eased progress into
 * one rectangle for an edge style or two for a corner style and draws those parts of the picture,
 * leaving the other pixels of the canvas as they were. Nothing is kept between frames except the
 * style, so TransitionBegin has no work.
 */
#include "stage/ScreenTransitionWipe.h"

#include "foundation/Rectangle.h"
#include "media/Canvas.h"

ScreenTransitionWipe::ScreenTransitionWipe(AnimationManager* manager, Image* image, int time, CueListener* listener,
                                           WipeStyle style)
    : ScreenTransition(manager, image, time, listener), _style(style) {}

void ScreenTransitionWipe::SetStyle(WipeStyle style) { _style = style; }

void ScreenTransitionWipe::TransitionBegin() {}

void ScreenTransitionWipe::DoIt(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr) return;
    const float v = static_cast<float>(EasedProgress());
    const int W = ScreenW(), H = ScreenH();
    // What is still covered: 800 wide at v = 0.25 leaves ox = 600, so a wipe from the right shows
    // 200 pixels starting at x = 600.
    const int ox = static_cast<int>(static_cast<float>(W) - v * static_cast<float>(W));
    const int oy = static_cast<int>(static_cast<float>(H) - v * static_cast<float>(H));
    auto R = [](int x, int y, int w, int h) {
        return Rectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                         static_cast<int16_t>(h));
    };
    Rectangle regions[2];
    int count = 1;
    switch (_style) {
        case WIPE_FROM_RIGHT: regions[0] = R(ox, 0, W - ox, H); break;
        case WIPE_FROM_LEFT: regions[0] = R(0, 0, W - ox, H); break;
        case WIPE_FROM_BOTTOM: regions[0] = R(0, oy, W, H - oy); break;
        case WIPE_FROM_TOP: regions[0] = R(0, 0, W, H - oy); break;
        case WIPE_FROM_BOTTOM_RIGHT:
            // The two parts form an L without overlapping. On 800 x 600 at v = 0.25 they start at
            // (600, 0) and (0, 450), leaving the old screen in the 600 x 450 at the top left. The
            // first is given the full width W and runs past the right edge.
            regions[0] = R(ox, 0, W, H);
            regions[1] = R(0, oy, ox, H - oy);
            count = 2;
            break;
        case WIPE_FROM_BOTTOM_LEFT:
            regions[0] = R(0, 0, W - ox, H);
            // Starts where the full-height column ends, so the old screen stays at the top right.
            regions[1] = R(W - ox, oy, ox, H - oy);
            count = 2;
            break;
        case WIPE_FROM_TOP_RIGHT:
            regions[0] = R(ox, 0, W, H);
            regions[1] = R(0, 0, ox, H - oy);
            count = 2;
            break;
        case WIPE_FROM_TOP_LEFT:
            regions[0] = R(0, 0, W - ox, H);
            regions[1] = R(W - ox, 0, ox, H - oy);
            count = 2;
            break;
        default: count = 0; break;
    }
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    // Empty parts are skipped at the start, when W - ox is 0. Past the end, as at v = 1.25 where
    // ox is -200, the second part has a negative width and is skipped too.
    for (int i = 0; i < count; ++i)
        if (regions[i].w > 0 && regions[i].h > 0) BlitImagePart(canvas, regions[i]);
    canvas->SetClipRect(saved);
}

void ScreenTransitionWipe::TransitionEnded() { InstallPictureAndShowScreen(); }
