/*
 * Moves the picture at full size over the old screen, optionally with a snapshot of that screen
 * moving ahead of it. TransitionBegin takes the snapshot for a push, DoIt turns the eased progress
 * into the uncovered width and height and places both images from them, and TransitionEnded
 * installs the picture and frees the snapshot. The destructor frees it too, for a run that never
 * reaches its end.
 */
#include "stage/ScreenTransitionSlide.h"

#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"

ScreenTransitionSlide::ScreenTransitionSlide(AnimationManager* manager, Image* image, int time,
                                             CueListener* listener, SlideStyle style, bool push)
    : ScreenTransition(manager, image, time, listener), _style(style), _push(push) {}

ScreenTransitionSlide::~ScreenTransitionSlide() {
    delete _snapshot;
    _snapshot = nullptr;
}

void ScreenTransitionSlide::SetStyle(SlideStyle style) { _style = style; }

// At 800 wide and v = 0.25 this is 600. A curve going past 1 makes it negative, which carries the
// picture beyond its resting place for a while.
int ScreenTransitionSlide::UncoveredW(float v) {
    const float w = static_cast<float>(ScreenW());
    return static_cast<int>(w - v * w);
}

int ScreenTransitionSlide::UncoveredH(float v) {
    const float h = static_cast<float>(ScreenH());
    return static_cast<int>(h - v * h);
}

void ScreenTransitionSlide::TransitionBegin() {
    // Drops a snapshot left from an earlier start, so beginning again does not leak it.
    delete _snapshot;
    _snapshot = nullptr;
    if (_push && _manager != nullptr) _snapshot = SnapshotScreen("ScreenTransitionSlide");
}

void ScreenTransitionSlide::DoIt(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr || _image == nullptr || _image->GetCanvas() == nullptr) return;
    const float v = static_cast<float>(EasedProgress());
    const int W = ScreenW(), H = ScreenH();
    const int ox = UncoveredW(v), oy = UncoveredH(v);
    // Starts as the slide from the right; the cases below change only the coordinates that differ.
    int newX = ox, newY = 0;
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    // A push without a snapshot falls through to the plain slide, over the screen as painted.
    if (_push && _snapshot != nullptr) {
        // The two images share an edge: with W = 800 and ox = 600 the old screen sits at -200 and
        // ends at 600, where the new picture begins. From the left they sit at 200 and -600.
        int oldX = ox - W, oldY = 0;
        switch (_style) {
            case SLIDE_FROM_LEFT: oldX = W - ox; newX = -ox; break;
            case SLIDE_FROM_BOTTOM: oldX = 0; oldY = oy - H; newX = 0; newY = oy; break;
            case SLIDE_FROM_TOP: oldX = 0; oldY = H - oy; newX = 0; newY = -oy; break;
            default: break;
        }
        canvas->Blit(*_snapshot, static_cast<int16_t>(oldX), static_cast<int16_t>(oldY));
    } else {
        switch (_style) {
            case SLIDE_FROM_LEFT: newX = -ox; break;
            case SLIDE_FROM_BOTTOM: newX = 0; newY = oy; break;
            case SLIDE_FROM_TOP: newX = 0; newY = -oy; break;
            case SLIDE_FROM_BOTTOM_RIGHT: newY = oy; break;
            case SLIDE_FROM_BOTTOM_LEFT: newX = -ox; newY = oy; break;
            case SLIDE_FROM_TOP_RIGHT: newY = -oy; break;
            case SLIDE_FROM_TOP_LEFT: newX = -ox; newY = -oy; break;
            default: break;
        }
    }
    _image->Blit(canvas, static_cast<int16_t>(newX), static_cast<int16_t>(newY));
    canvas->SetClipRect(saved);
}

void ScreenTransitionSlide::TransitionEnded() {
    InstallPictureAndShowScreen();
    delete _snapshot;
    _snapshot = nullptr;
}
