#include "stage/CastMemberAnimationManager.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

#include <cmath>
#include <vector>

namespace {

// Casts nested deeper than this can only come from a host that shows its own screen.
const int kMaxNesting = 64;

}  // namespace

// ---- Construction -------------------------------------------------------------------

CastMemberAnimationManager::CastMemberAnimationManager(Framework* app, Cast* cast, Dimension size, int x, int y,
                                                       int priority, bool start)
    : CastMemberImage(cast, nullptr, x, y, priority, true) {
    _app = app;
    _keptApp.Add(_app);
    _screenSize = size;
    _startAtOnce = start;
    Init();
}

CastMemberAnimationManager::CastMemberAnimationManager(Framework* app, Cast* cast, Image* background, int x, int y,
                                                       int priority, bool start)
    : CastMemberImage(cast, background, x, y, priority, true) {
    _app = app;
    _keptApp.Add(_app);
    _startAtOnce = start;
    Init();
}

CastMemberAnimationManager::CastMemberAnimationManager(Framework* app, Cast* cast, const std::string& file, int x,
                                                       int y, int priority, bool start)
    : CastMemberImage(cast, nullptr, x, y, priority, true) {
    _app = app;
    _keptApp.Add(_app);
    _backFile = file;
    _startAtOnce = start;
    Init();
}

CastMemberAnimationManager::~CastMemberAnimationManager() {
    if (_nested != nullptr) {
        Cast* nestedCast = _nested->GetCast();
        if (nestedCast != nullptr) nestedCast->EndAnimationCycle();
        // The nested manager alone frees the surface both canvases wrap.
        if (_img != nullptr && _img->GetCanvas() != nullptr) _img->GetCanvas()->SetSurface(nullptr);
        StopAnimationManager();
        // Deleted by its host: nothing to tell.
        AnimationManager* nested = _nested;
        _nested = nullptr;
        nested->SetHostMember(nullptr);
        delete nested;
    }
    // The nested cast only showed the sprite's own background: whatever the game made it
    // show instead, the picture is still here to delete.
    if (_ownsBackImg) delete _backImg;
    _backImg = nullptr;
    if (_backKeyLocked) ImageResources::Unlock(_backFile);
}

void CastMemberAnimationManager::Refuse(const char* why) {
    DebugVar2(DEBUG_INFO, "No nested screen: %s", why);
    if (_ownsBackImg) delete _backImg;
    _backImg = nullptr;
    _ownsBackImg = false;
    Hide();
}

void CastMemberAnimationManager::Init() {
    SetName("CastMemberAnimationManager");
    _backImg = nullptr;
    _nested = nullptr;
    _imageSet = false;
    _ownsBackImg = false;

    // The image the sprite was built with is the background and stays its giver's: the
    // sprite lets go of it without deleting it.
    Image* given = _img;
    _img = nullptr;
    if (_backFile.empty()) {
        _backImg = given;
    } else {
        _backImg = new Image(_backFile, false);
        _ownsBackImg = true;
        // The store's blank stand-in for a key it does not hold is no picture to nest.
        if (ImageResources::IsPlaceholder(_backImg->GetImageResource())) {
            Refuse(("no image under the key " + _backFile).c_str());
            return;
        }
    }
    const bool blank = _backImg == nullptr && _backFile.empty();
    if (blank && _screenSize.w > 0 && _screenSize.h > 0) {
        Canvas* c = new Canvas(_screenSize.w, _screenSize.h, nullptr);
        c->SetName("CastMemberAnimationManager Canvas - 1");
        _backImg = new Image(c);
        _backImg->ForceCanvasDelete();
        _ownsBackImg = true;
        c->Clear(GetBackgroundColor());
    }
    Canvas* backCanvas = _backImg != nullptr ? _backImg->GetCanvas() : nullptr;
    if (backCanvas == nullptr || backCanvas->GetSurface() == nullptr || _backImg->GetW() <= 0 ||
        _backImg->GetH() <= 0) {
        Refuse(_backFile.empty() ? "no background of at least one pixel" : _backFile.c_str());
        return;
    }
    const int w = _backImg->GetW(), h = _backImg->GetH();

    SDL_Surface* surface = CreateSurface(w, h);
    if (surface == nullptr) {
        Refuse("the surface could not be made");
        return;
    }
    _backImg->Blit(surface, 0, 0);
    // The nested cast paints the sheet every frame: the store must not purge it meanwhile.
    if (!_backFile.empty()) {
        ImageResources::Lock(_backFile);
        _backKeyLocked = true;
    }

    // A blank screen, or a background meant to be keyed, lets the host's screen show
    // through wherever its top-left colour remains.
    ImageResource* sheet = _backImg->GetImageResource();
    const bool keyed = blank || (sheet != nullptr && sheet->HasTransparency());
    if (keyed) {
        const Color k = Canvas::GetPixel(backCanvas->GetSurface(), 0, 0);
        Uint32 flags = SDL_SRCCOLORKEY;
        if (backCanvas->GetUseRLE()) flags |= SDL_RLEACCEL;
        SDL_SetColorKey(surface, flags, SDL_MapRGB(surface->format, k.GetR(), k.GetG(), k.GetB()));
    }

    _nested = new AnimationManager(_app, surface, false, false);
    // The nested cast shows the background; the sprite keeps it, so it goes exactly once
    // and with the sprite, whatever the game does with the nested cast's background.
    if (_ownsBackImg)
        _nested->GetCast()->SetKeptBackground(_backImg);
    else
        _nested->GetCast()->SetBackground(_backImg);
    _nested->SetX(GetX());
    _nested->SetY(GetY());
    _nested->SetHostMember(this);

    Canvas* view = new Canvas(surface);
    view->SetName("CastMemberAnimationManager Canvas - 2");
    Image* image = new Image(view, Rectangle(0, 0, w, h));
    image->ForceCanvasDelete();
    _adoptImage = true;
    SetImage(image);
    UseTransparency(keyed);

    if (_startAtOnce) StartAnimationManager();
}

int CastMemberAnimationManager::GetClassMemberType() { return CMT_ANIMATION_MANAGER; }

// ---- The nested screen --------------------------------------------------------------

// A game may delete its application before the casts it keeps, and this sprite with
// them: _app is a kept member, so it reads null from then on (a new application made at
// the same address is not this one).
void CastMemberAnimationManager::StartAnimationManager() {
    if (_app != nullptr && _nested != nullptr) _app->RegisterSecondaryAnimationManager(_nested, true);
}

void CastMemberAnimationManager::StopAnimationManager() {
    if (_app != nullptr && _nested != nullptr) _app->RegisterSecondaryAnimationManager(_nested, false);
}

Color CastMemberAnimationManager::GetBackgroundColor() { return Color(1, 2, 3, 255); }

SDL_Surface* CastMemberAnimationManager::CreateSurface(int width, int height) {
    TYVO_ASSERT(width > 0 && height > 0);
    SDL_PixelFormat* f = GetSWPixelFormat();
    if (f == nullptr) return nullptr;
    return SDL_CreateRGBSurface(0, width, height, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

AnimationManager* CastMemberAnimationManager::GetSecondaryAnim() { return _nested; }

void CastMemberAnimationManager::NestedScreenEnding(AnimationManager* nested) {
    if (nested == nullptr || nested != _nested) return;
    _nested = nullptr;
    // The image's canvas wraps the same surface: it frees it with the image now, and the
    // screen, whose own canvas lets go of it here, does not.
    Canvas* view = _img != nullptr ? _img->GetCanvas() : nullptr;
    if (view != nullptr && view->GetSurface() == nested->GetSurface()) nested->Canvas::SetSurface(nullptr);
}

Cast* CastMemberAnimationManager::GetTopmostCast() {
    CastMember* member = this;
    for (int depth = 0; depth < kMaxNesting; ++depth) {
        Cast* cast = member->GetCast();
        if (cast == nullptr) return nullptr;
        AnimationManager* holder = cast->GetAnimationManager();
        CastMember* host = holder != nullptr ? holder->GetHostMember() : nullptr;
        if (host == nullptr) return cast;
        member = host;
    }
    return nullptr;
}

bool CastMemberAnimationManager::Active() { return GetCast() != nullptr && IsVisible(); }

void CastMemberAnimationManager::SceneRendered() {
    if (_nested == nullptr) return;
    AnimationManager* host = GetAnimationManager();
    if (host == nullptr) return;
    if (_rotation != 0.0f) {
        // A turned picture maps no rectangle onto the screen: the whole sprite is painted
        // again. Animate does so every frame, but a paused sprite is not animated, while its
        // nested screen's fades and transitions go on changing the picture.
        if (!_nested->GetDirtyRects()->empty()) Repaint();
        return;
    }
    const float s = GetScale();
    const int sx = GetScaledX(), sy = GetScaledY();
    // Single-precision arithmetic, each value stored as 16 bits: a position scaled, a size
    // scaled and 2 pixels larger.
    const auto at = [](int v, float f) { return static_cast<int>(static_cast<float>(v) * f); };
    const auto across = [](int v, float f) { return static_cast<int>(static_cast<float>(v) * f + 2.0f); };
    const auto mark = [host](int x, int y, int w, int h) {
        auto* r = new Rectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                                static_cast<int16_t>(h));
        if (!host->AddDirtyRect(r)) delete r;
    };
    for (Rectangle* r : *_nested->GetDirtyRects()) {
        // A null entry stands for the whole nested screen.
        const Rectangle whole(0, 0, _nested->GetW(), _nested->GetH());
        const Rectangle& d = r != nullptr ? *r : whole;
        mark(sx + at(d.x, s), sy + at(d.y, s), across(d.w, s), across(d.h, s));
        const float t = GetScaleY();
        // A smoothed picture blends each of its pixels from two neighbouring pixels of the
        // nested screen, each way: the pixels of the last nested pixel before the change
        // (up to a scale's width of them, left of and above the rectangle) show it too.
        if (_smoothing && (s != 1.0f || t != 1.0f))
            mark(sx + static_cast<int>(std::floor(static_cast<float>(d.x - 1) * s)),
                 sy + static_cast<int>(std::floor(static_cast<float>(d.y - 1) * t)),
                 static_cast<int>(std::ceil(static_cast<float>(d.w + 2) * s)) + 2,
                 static_cast<int>(std::ceil(static_cast<float>(d.h + 2) * t)) + 2);
        // The first rectangle scales both axes by the x scale. A sprite scaled by another
        // factor down the screen shows the change elsewhere in its height, and that part
        // would keep the old picture: it is painted again too.
        if (t != s) mark(sx + at(d.x, s), sy + at(d.y, t), across(d.w, s), across(d.h, t));
    }
}

// ---- Member overrides -----------------------------------------------------------------

void CastMemberAnimationManager::SetImage(Image* image) {
    if (_imageSet) return;
    _imageSet = true;
    CastMemberImage::SetImage(image);
}

void CastMemberAnimationManager::OnPause() {
    if (_nested != nullptr) _nested->PauseMode(true, false);
}

void CastMemberAnimationManager::OnResume() {
    if (_nested != nullptr) _nested->PauseMode(false, false);
}

bool CastMemberAnimationManager::MouseDown(int x, int y, int button) {
    Cast* inner = _nested != nullptr ? _nested->GetCast() : nullptr;
    if (inner != nullptr && inner->MouseDownTaken()) return true;
    return CastMemberImage::MouseDown(x, y, button);
}

bool CastMemberAnimationManager::MouseUp(int x, int y, int button) {
    Cast* inner = _nested != nullptr ? _nested->GetCast() : nullptr;
    if (inner != nullptr && inner->MouseUpTaken()) return true;
    return CastMemberImage::MouseUp(x, y, button);
}

bool CastMemberAnimationManager::MouseDrag(int x, int y) {
    Cast* inner = _nested != nullptr ? _nested->GetCast() : nullptr;
    if (inner != nullptr && inner->MouseDragTaken()) return true;
    return CastMemberImage::MouseDrag(x, y);
}

bool CastMemberAnimationManager::MouseMove(int x, int y, bool inside) {
    Cast* inner = _nested != nullptr ? _nested->GetCast() : nullptr;
    if (inner != nullptr && inner->MouseMoveTaken()) return true;
    return CastMemberImage::MouseMove(x, y, inside);
}

void CastMemberAnimationManager::Move(int x, int y, bool notify) {
    if (_nested != nullptr) {
        _nested->SetX(x);
        _nested->SetY(y);
    }
    CastMemberImage::Move(x, y, notify);
}

bool CastMemberAnimationManager::ForceOnScreen(bool on) {
    const bool moved = CastMemberImage::ForceOnScreen(on);
    if (_nested != nullptr) {
        _nested->SetX(GetX());
        _nested->SetY(GetY());
    }
    return moved;
}

void CastMemberAnimationManager::Animate(unsigned int now) {
    // A cue or hook of the sprite may delete it.
    if (!CallOut([&] { CastMemberImage::Animate(now); }, this)) return;
    if (_rotation != 0.0f) Repaint();
}

void CastMemberAnimationManager::Paint(Canvas* canvas, Rectangle* clip) {
    // The nested screen changes behind the sprite's back, so a scaled or rotated picture
    // is made afresh from its latest frame.
    if (_scaledSurface != nullptr) {
        SDL_FreeSurface(_scaledSurface);
        _scaledSurface = nullptr;
        RefactorDropShadow();
    }
    if (_scaleX != 1.0f || _scaleY != 1.0f || _rotation != 0.0f) {
        _scaledSurface = CreateScaledSurface(_rotation, _scaleX, _scaleY, _smoothing);
        RefactorDropShadow();
    }
    _scaledRect.w = static_cast<int16_t>(GetScaledWidth());
    _scaledRect.h = static_cast<int16_t>(GetScaledHeight());
    CastMemberImage::Paint(canvas, clip);
}
