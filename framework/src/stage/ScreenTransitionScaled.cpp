/*
 * Draws the picture zoomed about a moving centre, working out size and position afresh in each
 * DoIt call. No state is carried between frames, so there is nothing to prepare or clean up beyond
 * the zoomed surface made and freed within the call.
 */
#include "stage/ScreenTransitionScaled.h"

#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"

ScreenTransitionScaled::ScreenTransitionScaled(AnimationManager* manager, Image* image, int time,
                                               CueListener* listener, FrPoint origin)
    : ScreenTransition(manager, image, time, listener), _origin(origin) {}

void ScreenTransitionScaled::DoIt(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr || _image == nullptr || _image->GetCanvas() == nullptr) return;
    const float f = Progress();
    const float v = static_cast<float>(EasedProgress());
    // A picture of no size (the very start) is not drawn; zooming by 0 gives SDL_gfx's
    // one-pixel stand-in at best.
    if (!(v > 0.0f)) return;
    // The distance already travelled from the origin: on an 800 wide screen with origin x 200 and
    // f = 0.5, dx is -100 and the centre lies at 300.
    const int dx = static_cast<int>(static_cast<float>(_origin.x - ScreenW() / 2) * f);
    const int dy = static_cast<int>(static_cast<float>(_origin.y - ScreenH() / 2) * f);
    SDL_Surface* z = _image->GetCanvas()->SuperZoomSurface(0, v, v, false);
    if (z == nullptr) return;
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    // Half the zoomed size is taken off because Blit wants the top left corner.
    canvas->Blit(z, static_cast<int16_t>(_origin.x - dx - z->w / 2), static_cast<int16_t>(_origin.y - dy - z->h / 2));
    canvas->SetClipRect(saved);
    SDL_FreeSurface(z);
}

void ScreenTransitionScaled::TransitionEnded() { InstallPictureAndShowScreen(); }
