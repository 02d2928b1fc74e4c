/*
 * Stretches the picture along one axis instead of moving it at full size. Only the drawing differs
 * from the plain slide: the inherited TransitionBegin and TransitionEnded still make and free the
 * snapshot, and the same uncovered width and height place the images. DoIt picks a position and a
 * zoom factor per axis, then draws the old screen and the new picture.
 */
#include "stage/ScreenTransitionSlideScaled.h"

#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"

namespace {

// Draws source zoomed by (sx, sy) at (x, y); a factor of 0 or less (the very start, or a
// curve beyond its end) draws nothing.
void BlitZoomed(Canvas* canvas, Canvas* source, float sx, float sy, int x, int y) {
    if (source == nullptr || !(sx > 0.0f) || !(sy > 0.0f)) return;
    // The zoomed surface belongs to this function and is freed once blitted.
    SDL_Surface* z = source->SuperZoomSurface(0, sx, sy, false);
    if (z == nullptr) return;
    canvas->Blit(z, static_cast<int16_t>(x), static_cast<int16_t>(y));
    SDL_FreeSurface(z);
}

}  // namespace

ScreenTransitionSlideScaled::ScreenTransitionSlideScaled(AnimationManager* manager, Image* image, int time,
                                                         CueListener* listener, SlideStyle style, bool push)
    : ScreenTransitionSlide(manager, image, time, listener, style, push) {}

void ScreenTransitionSlideScaled::DoIt(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr || _image == nullptr || _image->GetCanvas() == nullptr) return;
    const float v = static_cast<float>(EasedProgress());
    const int W = ScreenW(), H = ScreenH();
    const int ox = UncoveredW(v), oy = UncoveredH(v);
    // These defaults mean full size at the top left corner; an edge style changes one axis only.
    int oldX = 0, oldY = 0, newX = 0, newY = 0;
    float oldSx = 1.0f, oldSy = 1.0f, newSx = 1.0f, newSy = 1.0f;
    switch (_style) {
        case SLIDE_FROM_RIGHT: oldSx = 1.0f - v; newX = ox; newSx = v; break;
        // With W = 800 and v = 0.25, ox is 600: a screen-sized new picture is 200 wide at 0, and
        // the old screen is 600 wide starting at 200.
        case SLIDE_FROM_LEFT: oldX = W - ox; oldSx = 1.0f - v; newSx = v; break;
        case SLIDE_FROM_BOTTOM: oldSy = 1.0f - v; newY = oy; newSy = v; break;
        case SLIDE_FROM_TOP: oldY = H - oy; oldSy = 1.0f - v; newSy = v; break;
        default: break;
    }
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    // At v = 1 the old screen's factor is 0, so it is no longer drawn.
    if (_push && _snapshot != nullptr) BlitZoomed(canvas, _snapshot, oldSx, oldSy, oldX, oldY);
    BlitZoomed(canvas, _image->GetCanvas(), newSx, newSy, newX, newY);
    canvas->SetClipRect(saved);
}
