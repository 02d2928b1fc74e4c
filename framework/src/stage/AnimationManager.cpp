#include "stage/AnimationManager.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "media/Channel.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/Script.h"

#include <cassert>
#include <climits>

AnimationManager::AnimationManager(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary)
    : Canvas(surface) {
    Construct(app, surface, fullScreen, primary, nullptr);
}

AnimationManager::AnimationManager(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary,
                                   GameTime* clock)
    : Canvas(surface) {
    Construct(app, surface, fullScreen, primary, clock);
}

void AnimationManager::Construct(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary,
                                 GameTime* clock) {
    _hostMember = nullptr;
    _primary = primary;
    _pauseMode = false;
    _app = app;
    _clock = clock != nullptr ? clock : new GameTime(Framework::GameSetting(&ConfigFileGame::testslow, 0));
    _fullScreen = fullScreen;
    _doubleBuffered = true;
    _masterAlpha = 255;
    _dimension = new Dimension(surface != nullptr ? surface->w : 0, surface != nullptr ? surface->h : 0);
    _fadeCanvas = CreateFadeCanvas(255);
    _ownCast = new Cast(this, _fadeCanvas);
    _currentCast = _ownCast;
    _ownCast->SetName(primary ? "GameCast" : "SecondaryGameCast");
    RepaintAll(false);
    _now = _clock->Time();
    _transitionScheduled = false;
    _screenTransition = nullptr;
    _warpX = _warpY = -1;
    _warpFrames = 0;
}

AnimationManager::~AnimationManager() {
    // The own cast goes first: its members may still ask the manager for its state.
    delete _ownCast;
    if (_currentCast == _ownCast) _currentCast = nullptr;
    _ownCast = nullptr;
    delete _dimension;
    _dimension = nullptr;
    delete _fadeCanvas;
    _fadeCanvas = nullptr;
    delete _screenBuffer;
    _screenBuffer = nullptr;
    delete _clock;
    _clock = nullptr;
}

// ---- Dirty rectangles --------------------------------------------------------------

bool AnimationManager::AddDirtyRect(Rectangle* r) {
    if (_allDirty) return false;
    if (_screenBuffer != nullptr) return _screenBuffer->AddDirtyRect(r);
    return Canvas::AddDirtyRect(r);
}

void AnimationManager::ClearDirtyRects() {
    if (_screenBuffer != nullptr)
        _screenBuffer->ClearDirtyRects();
    else
        Canvas::ClearDirtyRects();
}

void AnimationManager::RepaintAll(bool) {
    if (_fullScreen) _extraRepaints = 2;
    try {
        if (!_allDirty) {
            ClearDirtyRects();
            Rectangle* r = new Rectangle(0, 0, GetW(), GetH());
            if (!AddDirtyRect(r)) delete r;
            _allDirty = true;
        }
        if (SDL_VideoWrapper::_isWideScreenFormat) {
            _doubleBuffered = true;
            SDL_VideoWrapper::RenderBorders(GetSurface());
        }
        Canvas* pc = _screenBuffer != nullptr ? _screenBuffer : this;
        SDL_VideoWrapper::RenderBorders(pc->GetSurface());
    } catch (...) {
        if (Verbose()) DebugVar2(0, "WARNING: Exception caught in AnimationManager::RepaintAll");
        Debug::DebugFlush();
        int w = _app != nullptr ? _app->GetAppWidth() : GetW();
        int h = _app != nullptr ? _app->GetAppHeight() : GetH();
        Rectangle* r = new Rectangle(0, 0, w, h);
        if (!AddDirtyRect(r)) delete r;
    }
}

void AnimationManager::MergeDirtyRects(std::vector<Rectangle*>& rects) {
    bool merged = true;
    while (merged && rects.size() >= 2) {
        merged = false;
        for (size_t i = 0; i + 1 < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size();) {
                Rectangle* a = rects[i];
                Rectangle* b = rects[j];
                if (a != nullptr && b != nullptr && a->QuickIntersects(*b)) {
                    a->Union(*b);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    delete b;
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
}

void AnimationManager::ProcessDirtyRects(bool) {
    if (_currentCast == nullptr) return;
    AnimationManager* primary = _app != nullptr && _app->primaryManager != nullptr ? _app->primaryManager : this;
    const bool doubleBuffered = primary->GetDoubleBuffered();
    if (!_allDirty) {
        for (Rectangle* r : *_currentCast->GetDirtyRects()) {
            if (r == nullptr || !r->OnScreen()) continue;
            Rectangle* copy = new Rectangle(*r);
            if (!AddDirtyRect(copy)) delete copy;
        }
    }
    for (CastMember* m : *_currentCast->GetCastMembers()) {
        if (m->dirtyRectTaken || !m->IsDirty()) continue;
        m->dirtyRectTaken = true;
        Rectangle* first = new Rectangle(m->GetDirtyRect());
        bool kept = false;
        if (first->OnScreen()) {
            if (doubleBuffered) {
                // Also into the cast's list, so the next frame paints the other page too.
                Rectangle* second = new Rectangle(*first);
                if (!_currentCast->AddDirtyRect(second)) delete second;
            }
            if (!_allDirty) kept = AddDirtyRect(first);
        }
        if (!kept) delete first;
    }
    _currentCast->ClearDirtyRects(!doubleBuffered);
    Canvas* pc = _screenBuffer != nullptr ? _screenBuffer : this;
    MergeDirtyRects(*pc->GetDirtyRects());
}

bool AnimationManager::GetDoubleBuffered() {
    if (SDL_VideoWrapper::_isWideScreenFormat) _doubleBuffered = true;
    return _doubleBuffered;
}

int AnimationManager::GetFPS() { return _lastFps; }

Canvas* AnimationManager::GetPaintCanvas() {
    if (_fullScreen && GetDoubleBuffered() && _primary) {
        if (_screenBuffer == nullptr) {
            SDL_PixelFormat* f = GetSurface() != nullptr ? GetSurface()->format : nullptr;
            SDL_Surface* s =
                f == nullptr ? nullptr
                             : SDL_CreateRGBSurface(0, SDL_VideoWrapper::_desiredScreenX, SDL_VideoWrapper::_desiredScreenY,
                                                    f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
            if (s == nullptr) {
                // Without a buffer the frame is painted straight onto the screen.
                DebugVar2(-1, "Could not create the screen buffer: %s", SDL_GetError());
                return this;
            }
            _screenBuffer = new Canvas(s);
            _screenBuffer->SetName("_screenBuffer");
        }
        return _screenBuffer;
    }
    if (_screenBuffer != nullptr) {
        delete _screenBuffer;
        _screenBuffer = nullptr;
    }
    return this;
}

// ---- Frame -----------------------------------------------------------------------------

bool AnimationManager::AllowedToRun() {
    if (_hostMember == nullptr) return true;
    AnimationManager* holder = _hostMember->GetAnimationManager();
    if (holder == nullptr) return true;
    return holder->GetFrameCount() > 3;
}

void AnimationManager::SetCast(Cast* cast) { _pendingCast = cast; }

void AnimationManager::DoIt() {
    if (!AllowedToRun()) return;
    ++_frameCounter;
    _now = _clock->Time();
    if (_warpFrames > 0 && --_warpFrames == 0) _warpX = _warpY = -1;
    GetPaintCanvas();
    if (_pendingCast != nullptr && _pendingCast != _currentCast) {
        if (_currentCast != nullptr) _currentCast->Stop();
        _hovering = false;
        _currentCast = _pendingCast;
        _pendingCast = nullptr;
        _currentCast->Start();
        RepaintAll(false);
    } else {
        _pendingCast = nullptr;
    }
    if (_script != nullptr) _script->DoScript(_now);
    if (_currentCast == nullptr) return;
    DoFades();
    ProcessMouseEvents();
    if (_primary && _app != nullptr) _currentCast->ShowFPS(_app->ShowFPS(), _app->smallFontBold);
    const int averageFps = _app != nullptr ? _app->GetMovingAverageFPS() : 0;
    const int n = _currentCast->Animate(_now, _pauseMode, averageFps);
    if (n >= 1) {
        _lastFps = n;
        if (_primary && _app != nullptr) _app->SetFPS(n);
    }
}

void AnimationManager::Render() {
    if (!AllowedToRun()) return;
    Canvas* pc = GetPaintCanvas();
    const bool buffered = pc != this;
    if (_currentCast != nullptr) {
        if (_primary) _currentCast->AddCursorDirty();
        ProcessDirtyRects(false);
        std::vector<Rectangle*>& rects = *pc->GetDirtyRects();
        for (Rectangle* r : rects)
            if (r != nullptr) _currentCast->MarkMoreDirty(r);
        for (Rectangle* r : rects)
            if (r != nullptr) _currentCast->PaintBackground(pc, r);
        if (_transitionScheduled) {
            const int fp = _currentCast->GetFadePriority();
            _currentCast->Paint(pc, _allDirty, fp == INT_MAX ? INT_MAX : fp + 1, INT_MAX);
            StartScreenTransition();
            _currentCast->Paint(pc, _allDirty, INT_MIN, fp);
        } else {
            _currentCast->Paint(pc, _allDirty, INT_MIN, INT_MAX);
        }
        if (_primary) _currentCast->PaintCursor(pc, buffered);
        if (buffered) {
            assert(_primary && "_primary");
            if (GetDoubleBuffered()) {
                SDL_Surface* video = GetSurface();
                for (Rectangle* r : rects) {
                    if (r == nullptr) continue;
                    SDL_Rect src = *r->SdlRect();
                    SDL_Rect dst = {static_cast<Sint16>(r->x + SDL_VideoWrapper::GetOffsetX()),
                                    static_cast<Sint16>(r->y + SDL_VideoWrapper::GetOffsetY()), src.w, src.h};
                    SDL_UpperBlit(pc->GetSurface(), &src, video, &dst);
                }
                Flip();
                pc->ClearDirtyRects();
            }
        } else if (_primary) {
            pc->UpdateRects();
            const int delay = Framework::GameSetting(&ConfigFileGame::windowsdelay, 1);
            if (delay >= 1) SDL_Delay(static_cast<Uint32>(delay));
        } else {
            ClearDirtyRects();
        }
        _currentCast->EndAnimationCycle();
    }
    _allDirty = false;
    if (Framework::GameSetting(&ConfigFileGame::paintall, 0) != 0) {
        RepaintAll(false);
    } else if (_extraRepaints > 0) {
        const int n = --_extraRepaints;
        RepaintAll(false);
        _extraRepaints = n;
    }
    if (_primary) Channel::CheckSoundEndCues();
    if (_switchPending) SetScreenModeNow();
}

// ---- Fade overlay ------------------------------------------------------------------------

Canvas* AnimationManager::CreateFadeCanvas(int alpha) {
    SDL_PixelFormat* f = GetSurface() != nullptr ? GetSurface()->format : nullptr;
    SDL_Surface* s = f == nullptr ? nullptr
                                  : SDL_CreateRGBSurface(0, _dimension->w, _dimension->h, f->BitsPerPixel, f->Rmask,
                                                         f->Gmask, f->Bmask, f->Amask);
    Canvas* c = new Canvas(s);
    c->SetName("fadeCanvas");
    if (s != nullptr) {
        c->Clear(Color(0, 0, 0, 255));
        SDL_SetAlpha(s, SDL_SRCALPHA, static_cast<Uint8>((255 - alpha) & 0xFF));
    }
    return c;
}

void AnimationManager::SetMasterAlpha(int alpha) {
    _masterAlpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    if (_currentCast != nullptr) _currentCast->AdjustAlpha(_masterAlpha);
    RepaintAll(false);
}

void AnimationManager::DoFades() {}

void AnimationManager::ProcessMouseEvents() {}

void AnimationManager::StartScreenTransition() { _transitionScheduled = false; }

void AnimationManager::SetScreenModeNow() { _switchPending = false; }
