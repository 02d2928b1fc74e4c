/*
 * Cross-fades two pictures by setting alphas on surfaces it does not own: the manager's fade
 * canvas and the new picture. TransitionBegin saves the picture's alpha state and copies the
 * painted screen into the fade canvas, DoIt then composes each frame from black, that copy and the
 * picture, and TransitionEnded puts the borrowed state back. The destructor does the same
 * restoring if the run was cut short, with _running telling it whether there is anything to undo.
 */
#include "stage/ScreenTransitionCrossFade.h"

#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/AnimationManager.h"

namespace {

void SetSurfaceAlpha(SDL_Surface* s, int alpha) {
    if (s != nullptr) SDL_SetAlpha(s, SDL_SRCALPHA, static_cast<Uint8>(alpha & 0xFF));
}

SDL_Surface* ImageSurface(Image* image) {
    return image != nullptr && image->GetCanvas() != nullptr ? image->GetCanvas()->GetSurface() : nullptr;
}

}  // namespace

ScreenTransitionCrossFade::ScreenTransitionCrossFade(AnimationManager* manager, Image* image, int time,
                                                     CueListener* listener)
    : ScreenTransition(manager, image, time, listener) {}

ScreenTransitionCrossFade::~ScreenTransitionCrossFade() {
    if (!_running) return;
    if (_manager != nullptr) RestoreFadeCanvas();
    RestorePicture();
}

// Uses _manager unchecked, so callers test it for null first.
void ScreenTransitionCrossFade::RestoreFadeCanvas() {
    Canvas* fade = _manager->GetFadeCanvas();
    if (fade != nullptr && fade->GetSurface() != nullptr) {
        fade->Clear(Color(0, 0, 0, 255));
        SetSurfaceAlpha(fade->GetSurface(), 0);
    }
}

// Clearing both flags makes a second call harmless. A saved flag of 0 switches the picture's
// surface alpha off again.
void ScreenTransitionCrossFade::RestorePicture() {
    SDL_Surface* picture = ImageSurface(_image);
    if (_imageState && picture != nullptr) SDL_SetAlpha(picture, _imageAlphaFlag, _imageAlpha);
    _imageState = false;
    _running = false;
}

void ScreenTransitionCrossFade::TransitionBegin() {
    if (_manager == nullptr) return;
    _running = true;
    const int m = _manager->GetMasterAlpha();
    SDL_Surface* picture = ImageSurface(_image);
    _imageState = picture != nullptr;
    if (picture != nullptr) {
        _imageAlphaFlag = picture->flags & SDL_SRCALPHA;
        _imageAlpha = picture->format->alpha;
    }
    // The saved state above must be read before this overwrites it. The two alphas add up to 255:
    // at a master alpha of 191 the picture gets 64.
    SetSurfaceAlpha(picture, 255 - m);
    Canvas* fade = _manager->GetFadeCanvas();
    SDL_Surface* screen = _manager->GetPaintCanvas()->GetSurface();
    if (fade != nullptr && fade->GetSurface() != nullptr && screen != nullptr) {
        // A plain copy: the fade canvas's own alpha must not weigh the snapshot.
        SDL_SetAlpha(fade->GetSurface(), 0, 255);
        // SDL writes the clipped result back into the destination rectangle, hence the separate
        // copy.
        SDL_Rect all = {0, 0, static_cast<Uint16>(ScreenW()), static_cast<Uint16>(ScreenH())};
        SDL_Rect to = all;
        SDL_UpperBlit(screen, &all, fade->GetSurface(), &to);
        SetSurfaceAlpha(fade->GetSurface(), m);
    }
    SetBackgroundImage(GetImage());
}

void ScreenTransitionCrossFade::DoIt(Canvas* canvas, Rectangle* r) {
    if (_manager == nullptr || canvas == nullptr || r == nullptr) return;
    const int m = _manager->GetMasterAlpha();
    Canvas* fade = _manager->GetFadeCanvas();
    if (fade != nullptr) SetSurfaceAlpha(fade->GetSurface(), m);
    SetSurfaceAlpha(ImageSurface(_image), 255 - m);
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    // Without this base the translucent layers would mix with whatever the canvas already held.
    canvas->FillRect(Rectangle(0, 0, ScreenW(), ScreenH()), Color(0, 0, 0, 255));
    if (fade != nullptr) {
        Rectangle dst(*r);
        Rectangle part(*r);
        canvas->Blit(dst, *fade, part);
    }
    BlitImagePart(canvas, *r);
    canvas->SetClipRect(saved);
}

void ScreenTransitionCrossFade::TransitionEnded() {
    if (_manager == nullptr) return;
    // Comes first because the paint surface's alpha is read back from it below.
    _manager->SetMasterAlpha(255);
    RestoreFadeCanvas();
    SetSurfaceAlpha(_manager->GetPaintCanvas()->GetSurface(), _manager->GetMasterAlpha());
    // Must precede the repaint, which would otherwise use the picture at its fading alpha.
    RestorePicture();
    _manager->RepaintAll(false);
}
