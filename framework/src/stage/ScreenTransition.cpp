#include "stage/ScreenTransition.h"

#include "foundation/Dimension.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

ScreenTransition::ScreenTransition(AnimationManager* manager, Image* image, int time, CueListener* listener)
    : _manager(manager), _image(image), _time(time), _listener(listener) {
    if (_manager != nullptr) _manager->AddScreenTransition(this);
}

// The owner may delete a transition at any time, the end cue included: the screen must
// not run or end it afterwards, and must not stay dark either. Deleted in its own end
// cue, it has run its whole time: it ends as the screen would have ended it, its picture
// the background. Deleted while it runs (a game skipping it), the screen is shown again
// as it stands: the owner deleting it may be deleting the picture with it, which must not
// be left behind as the background.
ScreenTransition::~ScreenTransition() {
    if (_manager == nullptr) return;
    switch (_manager->ForgetScreenTransition(this)) {
        case AnimationManager::TransitionStage::Ending:
            InstallPictureAndShowScreen();
            break;
        case AnimationManager::TransitionStage::Running:
            _manager->SetMasterAlpha(255);
            _manager->RepaintAll(false);
            break;
        case AnimationManager::TransitionStage::NotRunning:
            break;
    }
}

void ScreenTransition::DeletePrevBackgroundImage() { _deletePrevBackground = true; }

void ScreenTransition::SetBackgroundImage(Image* img) {
    Cast* cast = _manager != nullptr ? _manager->GetCast() : nullptr;
    if (cast == nullptr) return;
    Image* old = cast->GetBackground();
    // A background the cast built from an image-store key is the cast's own: it goes
    // (and is unlocked in the store) when replaced, and must not be deleted twice.
    const bool castOwned = cast->OwnsBackground();
    cast->SetBackground(img);
    if (_deletePrevBackground && old != nullptr && old != img && !castOwned) delete old;
}

void ScreenTransition::SetTimeTransform(TimeTransform tt, float multiplier) {
    _curve = tt;
    _multiplier = multiplier;
    _table = CastMember::TableFor(tt);
    _knee = CastMember::KneeFor(tt);
}

void ScreenTransition::SetTime(int ms) { _time = ms; }

int ScreenTransition::GetTime() { return _time; }

void ScreenTransition::SetImage(Image* image) { _image = image; }

Image* ScreenTransition::GetImage() { return _image; }

void ScreenTransition::Start() {
    if (_manager != nullptr) _manager->ScheduleScreenTransition(this);
}

void ScreenTransition::TransitionBegin() {}

void ScreenTransition::DoIt(Canvas*, Rectangle*) {}

void ScreenTransition::TransitionEnded() {}

void ScreenTransition::SetListener(CueListener* listener) { _listener = listener; }

CueListener* ScreenTransition::GetListener() { return _listener.get(); }

void ScreenTransition::DeletePrevBackgroundImageNow() {
    Cast* cast = _manager != nullptr ? _manager->GetCast() : nullptr;
    if (!_deletePrevBackground || cast == nullptr || cast->GetBackground() == nullptr) return;
    // The cast forgets the image as it deletes it, so the next paint reads no freed picture.
    cast->DeleteBackground();
}

float ScreenTransition::Progress() { return _manager != nullptr ? _manager->GetFadePercentage() : 0.0f; }

double ScreenTransition::EasedProgress() {
    return CastMember::GetTimeTransformValue(Progress(), _curve, _table, _multiplier, _knee);
}

void ScreenTransition::BlitImagePart(Canvas* canvas, const Rectangle& r) {
    if (_image == nullptr || _image->GetCanvas() == nullptr) return;
    Rectangle dst(r);
    Rectangle part(r);
    part.x = static_cast<int16_t>(part.x + _image->GetSrcRect()->x);
    part.y = static_cast<int16_t>(part.y + _image->GetSrcRect()->y);
    canvas->Blit(dst, *_image->GetCanvas(), part);
}

int ScreenTransition::ScreenW() { return _manager != nullptr ? _manager->GetW() : 0; }

int ScreenTransition::ScreenH() { return _manager != nullptr ? _manager->GetH() : 0; }

Canvas* ScreenTransition::SnapshotScreen(const char* name) {
    SDL_Surface* screen = _manager->GetPaintCanvas()->GetSurface();
    SDL_Surface* own = _manager->GetSurface();
    if (screen == nullptr || own == nullptr) return nullptr;
    SDL_PixelFormat* f = own->format;
    Dimension* d = _manager->GetDimension();
    SDL_Surface* s = SDL_CreateRGBSurface(0, d->w, d->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (s == nullptr) return nullptr;
    Canvas* c = new Canvas(s);
    c->SetName(name);
    SDL_Rect all = {0, 0, static_cast<Uint16>(ScreenW()), static_cast<Uint16>(ScreenH())};
    SDL_Rect to = all;
    SDL_UpperBlit(screen, &all, s, &to);
    return c;
}

void ScreenTransition::InstallPictureAndShowScreen() {
    SetBackgroundImage(GetImage());
    if (_manager == nullptr) return;
    _manager->SetMasterAlpha(255);
    _manager->RepaintAll(false);
}
