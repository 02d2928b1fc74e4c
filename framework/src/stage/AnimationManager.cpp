#include "stage/AnimationManager.h"

#include "foundation/CallOut.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "foundation/Timer.h"
#include "media/Channel.h"
#include "media/SDL_VideoWrapper.h"
#include "app/Tracker.h"
#include "shell/AppScript.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberCursor.h"
#include "stage/Event.h"
#include "stage/MouseMoveListener.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransition.h"
#include "stage/Script.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace {

// What the screens did to each cast that one of them shows. A cast shown on two screens at
// once (a nested screen handed the cast of the screen it sits on) has one overlay and one set
// of marks of what changed in it (its dirty list, its members' dirty flags), so each screen
// needs to know what the other did:
//   - the alpha the cast was last handed, and by which screen: a screen puts its own back
//     before it paints only when another screen's value is what the cast holds, so a game
//     that dims a cast itself, through Cast::AdjustAlpha, keeps its dim;
//   - which screen last took the cast's changes into its paint: the first screen to paint
//     the cast spends its marks, and the other then repaints it whole.
// The screens are kept as numbers: they are only ever compared, and may be gone. A record
// goes with its cast: a cast on its way out drops it (ForgetCast), and one deleted with no
// screen left to tell is dropped at the next record made, so that the table holds the casts
// that live, and a new cast made at a dead one's address starts with no record of the other's.
struct CastRecord {
    std::uintptr_t alphaBy = 0;
    int alpha = 0;
    std::uintptr_t changesBy = 0;
    Lifeline::Watch cast;
};

std::unordered_map<const Cast*, CastRecord>& CastRecords() {
    static auto* records = new std::unordered_map<const Cast*, CastRecord>;
    return *records;
}

CastRecord& RecordOf(Cast* cast) {
    auto& records = CastRecords();
    auto it = records.find(cast);
    if (it == records.end() || !it->second.cast.Alive()) {
        for (auto i = records.begin(); i != records.end();) i = i->second.cast.Alive() ? std::next(i) : records.erase(i);
        CastRecord fresh;
        fresh.cast = cast->Watched();
        it = records.insert_or_assign(cast, fresh).first;
    }
    return it->second;
}

std::uintptr_t ScreenKey(const AnimationManager* screen) { return reinterpret_cast<std::uintptr_t>(screen); }

void HandAlpha(const AnimationManager* screen, Cast* cast, int alpha) {
    cast->AdjustAlpha(alpha);
    CastRecord& record = RecordOf(cast);
    record.alphaBy = ScreenKey(screen);
    record.alpha = cast->GetAlpha();
}

// Whether another screen's alpha is what the cast holds now.
bool HandedByAnother(const AnimationManager* screen, const Cast* cast) {
    const auto it = CastRecords().find(cast);
    return it != CastRecords().end() && it->second.cast.Alive() && it->second.alphaBy != 0 &&
           it->second.alphaBy != ScreenKey(screen) && it->second.alpha == cast->GetAlpha();
}

// Whether another screen took the cast's changes into its paint since this one last did;
// records this one as the last.
bool ChangesTakenByAnother(const AnimationManager* screen, Cast* cast) {
    CastRecord& record = RecordOf(cast);
    const bool another = record.changesBy != 0 && record.changesBy != ScreenKey(screen);
    record.changesBy = ScreenKey(screen);
    return another;
}

// A screen's clock is read as a step of its own work: the clock answers and deletes nothing.
constexpr StepRule kClockStep{"GameTime::Time deleted what reads the clock",
                              "a clock only answers the time; end the screen from a cue or a later frame"};

// The screen's own input hooks (its mouse-move listener, its script hearing of the player
// and of the keys no sprite took) may end the script, the cast or the screen, never the
// application: the event's handling goes on after them (the cast, the hover, the next
// event, the frame) on what the application owns. One watch of the application for each
// event; a plain read after each hook.
constexpr StepRule kMouseMovedKeepsApplication{"MouseMoveListener::MouseMoved deleted the application", kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kMouseDraggedKeepsApplication{"MouseMoveListener::MouseDragged deleted the application",
                                                 kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kUserActivityKeepsApplication{"Script::UserActivity deleted the application", kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kScriptKeyDownKeepsApplication{"Script::KeyDown deleted the application", kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kScriptKeyUpKeepsApplication{"Script::KeyUp deleted the application", kQuitInsteadOfDeletingTheApplication};
// The screen's script step runs every frame a script is set; its watch is the frame's one
// extra: a plain read after the step.
constexpr StepRule kDoScriptKeepsApplication{"Script::DoScript (or the DoState it called) deleted the application",
                                             kQuitInsteadOfDeletingTheApplication};

}  // namespace

const SDL_VideoInfo* vidInfo = nullptr;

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
    _pauseWanted = false;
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
    _now = CallOutStep([&] { return _clock->Time(); }, kClockStep, this);
    _transitionScheduled = false;
    _screenTransition = nullptr;
    _warpX = _warpY = -1;
    _warpFrames = 0;
}

AnimationManager::~AnimationManager() {
    // The application drops the screen first: a game may delete its primary screen (or a
    // nested one) from any hook, and the frame loop must not run it again.
    if (Framework* app = _app ? _app.get() : Framework::GetApp()) app->ForgetScreen(this);
    // A nested screen the game ends (its own script may) while its host sprite lives:
    // the host forgets it, and keeps the surface it shows, before the surface would go.
    if (!_primary && _hostMember != nullptr)
        if (auto* host = dynamic_cast<CastMemberAnimationManager*>(_hostMember)) host->NestedScreenEnding(this);
    _hostMember = nullptr;
    DeleteEvents();
    // Timers outlive their screen often enough (their owners delete them later).
    for (Timer* t : _timers) t->ForgetManager();
    _timers.clear();
    for (ScreenTransition* t : _transitions) t->ForgetManager();
    _transitions.clear();
    _screenTransition = nullptr;
    // The own cast goes first: its members may still ask the manager for its state.
    delete _ownCast;
    if (_currentCast == _ownCast) _currentCast = nullptr;
    _ownCast = nullptr;
    // The casts its owners keep outlive it: they and their members forget it.
    const std::vector<Cast*> casts(_casts);
    _casts.clear();
    for (Cast* c : casts) c->ForgetManager(this);
    _currentCast = _pendingCast = nullptr;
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
    // Asked for while the frame paints (a member's paint, a transition's first or last step,
    // a removal): this frame's background is already down and its list is being walked, and
    // the all-dirty mark ends with the frame, so the whole screen is marked in the next one.
    if (_painting) {
        _repaintNextFrame = true;
        return;
    }
    try {
        if (!_allDirty) {
            ClearDirtyRects();
            Canvas* spares = _screenBuffer != nullptr ? _screenBuffer : this;
            Rectangle* r = spares->NewRect(Rectangle(0, 0, GetW(), GetH()));
            if (!AddDirtyRect(r)) spares->RecycleRect(r);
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
        int w = _app ? _app->GetAppWidth() : GetW();
        int h = _app ? _app->GetAppHeight() : GetH();
        Rectangle* r = new Rectangle(0, 0, w, h);
        if (!AddDirtyRect(r)) delete r;
    }
}

void AnimationManager::MergeDirtyRects(std::vector<Rectangle*>& rects, Canvas* spares) {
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
                    if (spares != nullptr)
                        spares->RecycleRect(b);
                    else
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
    AnimationManager* primary = _app && _app->primaryManager != nullptr ? _app->primaryManager : this;
    const bool doubleBuffered = primary->GetDoubleBuffered();
    // Every rectangle below comes from, and returns to, the spares of the canvas whose list
    // takes it: a steady frame allocates none.
    Canvas* pc = _screenBuffer != nullptr ? _screenBuffer : this;
    if (!_allDirty) {
        for (Rectangle* r : *_currentCast->GetDirtyRects()) {
            if (r == nullptr || !r->OnScreen()) continue;
            Rectangle* copy = pc->NewRect(*r);
            if (!AddDirtyRect(copy)) pc->RecycleRect(copy);
        }
    }
    for (CastMember* m : *_currentCast->GetCastMembers()) {
        if (m->dirtyRectTaken || !m->IsDirty()) continue;
        m->dirtyRectTaken = true;
        const Rectangle& area = m->GetDirtyRect();
        if (!area.OnScreen()) continue;
        // Also into the cast's list, so the next frame paints the other page too.
        if (doubleBuffered) _currentCast->AddDirtyRect(area.x, area.y, area.w, area.h);
        if (_allDirty) continue;
        Rectangle* first = pc->NewRect(area);
        if (!AddDirtyRect(first)) pc->RecycleRect(first);
    }
    _currentCast->ClearDirtyRects(!doubleBuffered);
    MergeDirtyRects(*pc->GetDirtyRects(), pc);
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
            // The new buffer holds nothing yet, and a full repaint asked for before it
            // existed (the mode switch asks for one) went to the screen's own list, which
            // nothing presents in this mode: without asking again the first frame would
            // show nothing. Asked here, the repaint also reaches both pages of the flip.
            Canvas::ClearDirtyRects();
            _allDirty = false;
            RepaintAll(false);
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

void AnimationManager::SetCast(Cast* cast) {
    _pendingCast = cast;
    // A cast made for another screen has to be able to tell this one it is gone.
    if (cast != nullptr && cast->GetAnimationManager() != this) {
        AddCast(cast);
        cast->ShownOn(this);
    }
}

void AnimationManager::SetScript(Script* script) { _script = script; }

void AnimationManager::SetMouseMoveListener(MouseMoveListener* listener) { _mouseMoveListener = listener; }

void AnimationManager::AddCast(Cast* cast) {
    if (cast != nullptr && std::find(_casts.begin(), _casts.end(), cast) == _casts.end()) _casts.push_back(cast);
}

void AnimationManager::ForgetCast(Cast* cast) {
    if (cast == nullptr) return;
    CastRecords().erase(cast);
    _casts.erase(std::remove(_casts.begin(), _casts.end(), cast), _casts.end());
    if (_currentCast == cast) {
        _currentCast = nullptr;
        _hovering = false;
        DeleteEvents();
    }
    if (_pendingCast == cast) _pendingCast = nullptr;
    // The game may delete the cast this screen made for itself (the shell's game cast) from
    // a hook on one of its members: the screen's own end must not delete it again.
    if (_ownCast == cast) _ownCast = nullptr;
}

void AnimationManager::DoIt() {
    if (!AllowedToRun()) return;
    ++_frameCounter;
    _now = CallOutStep([&] { return _clock->Time(); }, kClockStep, this);
    if (_warpFrames > 0 && --_warpFrames == 0) _warpX = _warpY = -1;
    GetPaintCanvas();
    if (_pendingCast != nullptr && _pendingCast != _currentCast) {
        // The cast going off ends its hover, a hook of the game's that may delete this
        // screen, or either cast.
        if (_currentCast != nullptr && !CallOut([&] { _currentCast->Stop(); }, this)) return;
        _hovering = false;
    }
    if (_pendingCast != nullptr && _pendingCast != _currentCast) {
        _currentCast = _pendingCast;
        _pendingCast = nullptr;
        // The screen's alpha may have moved while this cast was off it (a transition ending
        // over another cast sets it back to 255): the overlay it kept from its own last fade
        // would cover it for good.
        HandAlpha(this, _currentCast, _masterAlpha);
        _currentCast->Start();
        RepaintAll(false);
        DeleteEvents();
    } else {
        _pendingCast = nullptr;
    }
    // The game may delete this screen, or the cast it shows, from inside any step below (a
    // timer, a script state, a fade cue, a click, a sprite's cue): the frame ends there.
    if (!CallOut([&] { DoTimers(0); }, this)) return;
    if (Script* script = _script.get()) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        if (!CallOut(
                [&] {
                    script->DoScript(_now);
                    CheckKept(app, StepSite(kDoScriptKeepsApplication));
                },
                this))
            return;
    }
    if (_currentCast == nullptr) return;
    if (!CallOut([&] { DoFades(); }, this) || _currentCast == nullptr) return;
    if (!CallOut([&] { ProcessMouseEvents(); }, this) || _currentCast == nullptr) return;
    if (_primary && _app) _currentCast->ShowFPS(_app->ShowFPS(), _app->smallFontBold);
    const int averageFps = _app ? _app->GetMovingAverageFPS() : 0;
    int n = 0;
    if (!CallOut([&] { n = _currentCast->Animate(_now, _pauseMode, averageFps); }, this)) return;
    if (n >= 1) {
        _lastFps = n;
        if (_primary && _app) _app->SetFPS(n);
    }
}

void AnimationManager::Render() {
    if (!AllowedToRun()) return;
    // Removals, a transition's first cue and the end-of-sound cues reach the game, which
    // may delete the screen or its cast there.
    Canvas* pc = GetPaintCanvas();
    const bool buffered = pc != this;
    if (_currentCast != nullptr) {
        // A cast shown on two screens at once has one overlay, and the other screen's fade
        // (or transition) moves it: this screen still paints it at its own master alpha, and
        // whole, since the overlay covers every member.
        if (_currentCast->GetAlpha() != _masterAlpha && HandedByAnother(this, _currentCast)) {
            HandAlpha(this, _currentCast, _masterAlpha);
            RepaintAll(false);
        }
        // What changed in such a cast since this screen last painted it may already be
        // painted, and its marks spent, by the other screen: this one repaints it whole.
        if (ChangesTakenByAnother(this, _currentCast)) RepaintAll(false);
        if (_primary) _currentCast->AddCursorDirty();
        ProcessDirtyRects(false);
        std::vector<Rectangle*>& rects = *pc->GetDirtyRects();
        for (Rectangle* r : rects)
            if (r != nullptr) _currentCast->MarkMoreDirty(r);
        _painting = true;
        for (Rectangle* r : rects)
            if (r != nullptr) _currentCast->PaintBackground(pc, r);
        if (_transitionScheduled) {
            const int fp = _currentCast->GetFadePriority();
            // Members paint themselves (game code): the screen or the cast may go there.
            // Nothing lies behind the highest priority: members there are behind the fade
            // plane, and the second pass paints them before the transition.
            if (fp != INT_MAX && !CallOut([&] { _currentCast->Paint(pc, _allDirty, fp + 1, INT_MAX); }, this))
                return;
            // A member's paint may have deleted the scheduled transition.
            if (_currentCast != nullptr && _transitionScheduled && !CallOut([&] { StartScreenTransition(); }, this))
                return;
            if (_currentCast == nullptr) {
                EndPainting();
                return;
            }
            if (!CallOut([&] { _currentCast->Paint(pc, _allDirty, INT_MIN, fp); }, this)) return;
        } else if (!CallOut([&] { _currentCast->Paint(pc, _allDirty, INT_MIN, INT_MAX); }, this)) {
            return;
        }
        if (_currentCast == nullptr) {
            EndPainting();
            return;
        }
        // The cursor may be a dialog of the game's, which may end this screen from its paint.
        if (_primary && !CallOut([&] { _currentCast->PaintCursor(pc, buffered); }, this)) return;
        // A nested screen hands what it repainted on to the screen that shows its host.
        if (!_primary && _hostMember != nullptr) {
            if (auto* host = dynamic_cast<CastMemberAnimationManager*>(_hostMember))
                CallOutStep([&] { host->SceneRendered(); },
                            {"SceneRendered deleted the nested screen that rendered",
                             "end the nested screen from a cue or a later frame"},
                            this, host);
        }
        if (buffered) {
            TYVO_ASSERT(_primary);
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
        if (!CallOut([&] { _currentCast->EndAnimationCycle(); }, this)) return;
    }
    EndPainting();
    if (Framework::GameSetting(&ConfigFileGame::paintall, 0) != 0) {
        RepaintAll(false);
    } else if (_extraRepaints > 0) {
        const int n = --_extraRepaints;
        RepaintAll(false);
        _extraRepaints = n;
    }
    if (_primary) {
        if (!CallOut([] { Channel::CheckSoundEndCues(); }, this)) return;
    }
    if (_switchPending) SetScreenModeNow();
}

void AnimationManager::EndPainting() {
    _painting = false;
    _allDirty = false;
    if (_repaintNextFrame) {
        _repaintNextFrame = false;
        RepaintAll(false);
    }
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
    if (_currentCast != nullptr) HandAlpha(this, _currentCast, _masterAlpha);
    RepaintAll(false);
}

bool AnimationManager::TellFadeCue(CueListener* listener, int kind) {
    const bool outer = !_inFadeCue;
    _inFadeCue = true;
    if (!CallOut([&] { listener->Cue(nullptr, kind, 0); }, this)) return false;
    if (outer) _inFadeCue = false;
    return true;
}

void AnimationManager::DoFades() {
    if (_pendingFadeCue != 0) {
        const int kind = _pendingFadeCue;
        CueListener* listener = _pendingFadeCueListener.get();
        _pendingFadeCue = 0;
        _pendingFadeCueListener = nullptr;
        if (listener != nullptr && !TellFadeCue(listener, kind)) return;
    }
    if (!_fadingIn && !_fadingOut) return;
    const int before = _masterAlpha;
    float t = FadeFraction();
    if (t > 1.0f) t = 1.0f;
    const int step = static_cast<int>(t * static_cast<float>(std::abs(_fadeStartAlpha - _fadeTargetAlpha)));
    if (_fadingIn) {
        _masterAlpha = _fadeStartAlpha + step;
        if (_masterAlpha >= _fadeTargetAlpha) {
            _masterAlpha = _fadeTargetAlpha;
            _fadingIn = false;
            if (!FadeArrived(_fadeTargetAlpha == 255 ? 7 : 9)) return;
        }
    } else {
        _masterAlpha = _fadeStartAlpha - step;
        if (_masterAlpha <= _fadeTargetAlpha) {
            _masterAlpha = _fadeTargetAlpha;
            _fadingOut = false;
            if (_transitionScheduled) _darkForScheduled = true;
            if (!FadeArrived(_fadeTargetAlpha == 0 ? 8 : 9)) return;
        }
    }
    if (_masterAlpha != before) {
        RepaintAll(false);
        if (_currentCast != nullptr) HandAlpha(this, _currentCast, _masterAlpha);
    }
}

bool AnimationManager::FadeArrived(int cue) {
    // A running transition rides the screen's fade: its own fade-out, or whichever fade
    // the game forced in its place, a fade back up included. Left running past that
    // fade's end, it would stay on the screen for good, refusing every fade after it.
    // A transition only scheduled has not begun its fade: this one belongs to the one it
    // replaces (deleted or not), or to the game, and ending the new one here would leave
    // it scheduled with nothing to start.
    ScreenTransition* ending = _transitionScheduled ? nullptr : _screenTransition;
    _endingTransition = ending;
    // The listener may delete the screen as the fade arrives (ending a game): the
    // transition is then left alone, as the screen's destructor left it.
    if (CueListener* listener = _fadeListener.get(); listener != nullptr && !TellFadeCue(listener, cue)) return false;
    // The cue's listener may have deleted the transition it owns.
    if (ending != nullptr && _endingTransition == ending) EndScreenTransition(ending);
    _endingTransition = nullptr;
    return true;
}

void AnimationManager::ProcessMouseEvents() {
    bool tookOne = false;
    while (!_events.empty()) {
        Event* e = _events.front();
        _events.pop_front();
        tookOne = true;
        if (_currentCast == nullptr || !HasInputFocus() || _dropInput) {
            // A faded screen that just got focus back drops the batch the click that
            // brought the focus back belongs to.
            _dropInput = !HasInputFocus() && PrimaryManager()->GetMasterAlpha() < 255;
            delete e;
            DeleteEvents();
            break;
        }
        if (!DispatchEvent(e)) return;
    }
    if (tookOne) return;
    _dropInput = !AppHasInputFocus() && PrimaryManager()->GetMasterAlpha() < 255;
    const uint32_t now = Ticks();
    if (_lastEventTick == 0) _lastEventTick = now;
    if (!_hovering && now - _lastEventTick > 999 && _currentCast != nullptr) {
        _hovering = true;
        _currentCast->MouseHover(_lastMouseX, _lastMouseY);
    }
}

void AnimationManager::StartScreenTransition() {
    _transitionScheduled = false;
    _darkForScheduled = false;
    TYVO_ASSERT(_screenTransition != NULL);
    ScreenTransition* t = _screenTransition;
    // On a screen that is already black no fade-out runs, so none would ever end it.
    const bool alreadyOut = _masterAlpha < 1;
    // On a black screen the listener hears cue 8 at once, and may delete the screen or the
    // transition (its own) there.
    if (!CallOut([&] { FadeOut(static_cast<unsigned int>(std::max(0, t->GetTime())), t->GetListener(), true); }, this) ||
        std::find(_transitions.begin(), _transitions.end(), t) == _transitions.end())
        return;
    _transitionFade = _fadeSerial;
    // The transition's first step is the game's too (its own class may override it).
    CallOutStep([&] { t->TransitionBegin(); },
                {"ScreenTransition::TransitionBegin deleted the screen beginning the transition",
                 "end the level from the transition's listener (its cue) or a later frame"},
                this);
    if (std::find(_transitions.begin(), _transitions.end(), t) == _transitions.end())
        return;
    if (alreadyOut && _screenTransition == t) EndScreenTransition(t);
}


// ---- Input -------------------------------------------------------------------------------

namespace {

uint32_t SdlTicks() { return SDL_GetTicks(); }
Uint8 SdlAppState() { return SDL_GetAppState(); }

uint32_t (*tickSource)() = SdlTicks;
Uint8 (*appStateSource)() = SdlAppState;

}  // namespace

uint32_t AnimationManager::Ticks() {
    return CallOutStep([] { return tickSource(); },
                       {"the tick source deleted what the screens keep", "a tick source only answers the time"});
}

bool AnimationManager::AppHasInputFocus() {
    const Uint8 state = CallOutStep([] { return appStateSource(); },
                                    {"the window-state source deleted what the screens keep",
                                     "a window-state source only answers"});
    return (state & SDL_APPINPUTFOCUS) != 0;
}

void AnimationManager::SetTickSource(uint32_t (*source)()) { tickSource = source != nullptr ? source : SdlTicks; }

void AnimationManager::SetAppStateSource(Uint8 (*source)()) {
    appStateSource = source != nullptr ? source : SdlAppState;
}

bool AnimationManager::HasInputFocus() {
    Framework* app = _app ? _app.get() : Framework::GetApp();
    return app == nullptr || app->HasInputFocus();
}

AnimationManager* AnimationManager::PrimaryManager() {
    Framework* app = _app ? _app.get() : Framework::GetApp();
    return app != nullptr && app->primaryManager != nullptr ? app->primaryManager : this;
}

void AnimationManager::DeleteEvents() {
    for (Event* e : _events) delete e;
    _events.clear();
}

bool AnimationManager::MouseDown(int x, int y, int button) {
    if (_masterInput) _events.push_back(new Event(EVENT_MOUSE_DOWN, x, y, button));
    return true;
}

bool AnimationManager::MouseUp(int x, int y, int button) {
    if (_masterInput) _events.push_back(new Event(EVENT_MOUSE_UP, x, y, button));
    return true;
}

bool AnimationManager::MouseMove(int x, int y) {
    if (_masterInput) _events.push_back(new Event(EVENT_MOUSE_MOVE, x, y, 0));
    return true;
}

bool AnimationManager::MouseDrag(int x, int y) {
    if (_masterInput) _events.push_back(new Event(EVENT_MOUSE_DRAG, x, y, 0));
    return true;
}

void AnimationManager::MouseWarped(int x, int y) {
    _lastMouseX = _lastJoystickX = _warpX = x;
    _lastMouseY = _lastJoystickY = _warpY = y;
    _warpFrames = 2;
}

bool AnimationManager::DispatchEvent(Event* e) {
    const std::unique_ptr<Event> event(e);
    // The cast hands the event to the game (a click, a drag's end), which may delete this
    // screen or the cast from there.
    _currentCast->ResetMouseTaken();
    _lastMouseX = TranslateX(_warpX != -1 ? _warpX : e->GetX());
    _lastMouseY = TranslateY(_warpY != -1 ? _warpY : e->GetY());
    _lastEventTick = Ticks();
    const int kind = e->GetType();
    switch (kind) {
        case EVENT_MOUSE_DOWN:
            if (!CallOut([&] { _currentCast->MouseDown(_lastMouseX, _lastMouseY, e->GetButtonNum()); }, this))
                return false;
            break;
        case EVENT_MOUSE_UP:
            if (!CallOut([&] { _currentCast->MouseUp(_lastMouseX, _lastMouseY, e->GetButtonNum()); }, this))
                return false;
            break;
        case EVENT_MOUSE_MOVE:
        case EVENT_MOUSE_DRAG: {
            // Moves are reported where they happened, even while a warp overrides clicks.
            const int ownX = TranslateX(e->GetX()), ownY = TranslateY(e->GetY());
            if (MouseMoveListener* listener = _mouseMoveListener.get()) {
                const Lifeline::Watch app = WatchOf(Framework::GetApp());
                bool kept = false;
                if (!CallOut(
                        [&] {
                            kept = listener->MouseMoved(ownX, ownY);
                            CheckKept(app, StepSite(kMouseMovedKeepsApplication));
                        },
                        this))
                    return false;
                if (kept) break;
                if (kind == EVENT_MOUSE_DRAG) {
                    listener = _mouseMoveListener.get();
                    if (listener != nullptr && !CallOut(
                                                   [&] {
                                                       kept = listener->MouseDragged(ownX, ownY);
                                                       CheckKept(app, StepSite(kMouseDraggedKeepsApplication));
                                                   },
                                                   this))
                        return false;
                    if (!kept && _currentCast != nullptr &&
                        !CallOut([&] { _currentCast->MouseDrag(_lastMouseX, _lastMouseY); }, this))
                        return false;
                    break;
                }
                if (_currentCast == nullptr) break;
            }
            if (!CallOut([&] {
                    if (kind == EVENT_MOUSE_MOVE)
                        _currentCast->MouseMove(ownX, ownY);
                    else
                        _currentCast->MouseDrag(_lastMouseX, _lastMouseY);
                }, this))
                return false;
            break;
        }
        default:
            break;
    }
    if (_hovering && _currentCast != nullptr) {
        // The hover's end is told to the game, which may close the screen there.
        Cast* cast = _currentCast;
        bool still = false;
        if (!CallOut([&] { still = cast->MouseHoverEnded(_lastMouseX, _lastMouseY, kind == EVENT_MOUSE_MOVE); }, this))
            return false;
        _hovering = still;
    }
    if (Script* script = _script.get()) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        return CallOut(
            [&] {
                script->UserActivity(_lastMouseX, _lastMouseY, _lastEventTick);
                CheckKept(app, StepSite(kUserActivityKeepsApplication));
            },
            this);
    }
    return true;
}

int AnimationManager::TranslateX(int x) {
    if (_primary) return x;
    TYVO_ASSERT(_hostMember != NULL);
    const int term = static_cast<int>((static_cast<float>(x) - static_cast<float>(_hostMember->GetScaledX())) /
                                      _hostMember->GetScaleX());
    AnimationManager* holder = _hostMember->GetAnimationManager();
    return holder == nullptr ? term : term + holder->TranslateX(0);
}

int AnimationManager::TranslateY(int y) {
    if (_primary) return y;
    TYVO_ASSERT(_hostMember != NULL);
    const int term = static_cast<int>((static_cast<float>(y) - static_cast<float>(_hostMember->GetScaledY())) /
                                      _hostMember->GetScaleY());
    AnimationManager* holder = _hostMember->GetAnimationManager();
    return holder == nullptr ? term : term + holder->TranslateY(0);
}

unsigned short AnimationManager::TranslateKey(SDLKey, SDLMod, unsigned short unicode) {
    return unicode < 128 ? unicode : 127;
}

bool AnimationManager::AlphaNumeric(SDLKey, SDLMod mod, unsigned short c) {
    if (c == ' ' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= '0' && c <= '9') return mod == 0 || (mod & ~(KMOD_LSHIFT | KMOD_RSHIFT)) != 0;
    return false;
}

bool AnimationManager::KeyDown(SDLKey key, SDLMod mod, unsigned short unicode) {
    const unsigned short c = TranslateKey(key, mod, unicode);
    const bool alphanumeric = AlphaNumeric(key, mod, unicode);
    // A key may end the level or the game: the screen stops when it went.
    if (_masterInput && _currentCast != nullptr) {
        Cast* cast = _currentCast;
        bool taken = false;
        if (!CallOut([&] { taken = cast->KeyDown(key, mod, c, alphanumeric); }, this) || taken) return true;
    }
    Script* script = _script.get();
    bool taken = false;
    if (script != nullptr) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        CallOutLast([&] {
            taken = script->KeyDown(key, mod, c, alphanumeric);
            CheckKept(app, StepSite(kScriptKeyDownKeepsApplication));
        });
    }
    return taken;
}

bool AnimationManager::KeyUp(SDLKey key, SDLMod mod, unsigned short unicode) {
    const unsigned short c = TranslateKey(key, mod, unicode);
    const bool alphanumeric = AlphaNumeric(key, mod, unicode);
    // A key may end the level or the game: the screen stops when it went.
    if (_masterInput && _currentCast != nullptr) {
        Cast* cast = _currentCast;
        bool taken = false;
        if (!CallOut([&] { taken = cast->KeyUp(key, mod, c, alphanumeric); }, this) || taken) return true;
    }
    Script* script = _script.get();
    bool taken = false;
    if (script != nullptr) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        CallOutLast([&] {
            taken = script->KeyUp(key, mod, c, alphanumeric);
            CheckKept(app, StepSite(kScriptKeyUpKeepsApplication));
        });
    }
    return taken;
}

bool AnimationManager::JoystickMove(int, int, int, int, int) { return true; }
bool AnimationManager::JoystickButtonUp(int, int) { return true; }
bool AnimationManager::JoystickButtonDown(int, int) { return true; }
bool AnimationManager::JoystickTriggerMove(int, int, int, int) { return true; }
void AnimationManager::ProcessJoystickEvents() {}

// ---- Timers ----------------------------------------------------------------------------

void AnimationManager::AttachTimer(Timer* timer) {
    if (timer == nullptr) return;
    if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) _timers.push_back(timer);
    // A timer started on a paused screen stands still with the others.
    timer->ScreenPaused(_pauseMode);
}

void AnimationManager::ForgetTimer(Timer* timer) {
    auto it = std::find(_timers.begin(), _timers.end(), timer);
    if (it != _timers.end()) _timers.erase(it);
}

void AnimationManager::DoTimers(int) {
    if (_timers.empty()) return;
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if ((*it)->CanDetach()) {
            Timer* t = *it;
            _timers.erase(it);
            // Off the screen, its pause no longer holds the timer.
            t->ScreenPaused(false);
            t->Detached();
            break;
        }
    }
    // A listener may delete or start timers while they run, or delete this screen: the
    // walk then ends at once.
    CallOutEach(this, _timers, _timerWalk, [](Timer* t) {
        t->DoIt();
        return false;
    });
}

void AnimationManager::SetScreenModeNow() {
    TYVO_ASSERT(_primary);
    if (!_primary) {
        _switchPending = false;
        return;
    }
    DebugVerbose(1, "SET SCREEN MODE %d", _requestedFullScreen ? 1 : 0);
    vidInfo = SDL_GetVideoInfo();
    const int videoMem = vidInfo != nullptr ? static_cast<int>(vidInfo->video_mem) : 0;
    if (videoMem < _videoMemThreshold && _requestedFullScreen) {
        _doubleBuffered = false;
        DebugVerbose(1, "Not enough video memory -- using single buffering: %d", videoMem);
    } else {
        const bool allowed = _app ? _app->AllowDoubleBufferMode()
                                             : Framework::GameSetting(&ConfigFileGame::allowdoublebuffered, 1) != 0;
        _doubleBuffered = allowed && (!_app || _app->GetHighDetail());
    }
    SDL_VideoWrapper::_isDoubleBuffered = _doubleBuffered;
    _fullScreen = _requestedFullScreen;
    Uint32 flags = 0;
    if (_fullScreen) {
        if (SDL_VideoWrapper::_isWideScreenFormat) _doubleBuffered = true;
        if (_doubleBuffered) {
            flags = SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE;
        } else {
            DebugVerbose(1, "Not Using Double Buffering");
            flags = SDL_FULLSCREEN;
        }
    }
    PositionScriptCursor();
    const int w = _app ? _app->GetAppWidth() : _dimension->w;
    const int h = _app ? _app->GetAppHeight() : _dimension->h;
    Canvas::LockAll();
    SDL_FreeSurface(SDL_GetVideoSurface());
    SDL_Surface* screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(_fullScreen, w, h, 32, flags);
    if (screen == nullptr && _fullScreen) {
        // Painting on a vanished surface would crash the next frame: a window instead.
        DebugVar2(0, "Could not set the full-screen video mode: %s", SDL_GetError());
        _fullScreen = false;
        flags = 0;
        screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(false, w, h, 32, flags);
    }
    if (screen == nullptr) DebugVar2(0, "Could not set the video mode: %s", SDL_GetError());
    if (screen != nullptr) {
        SetSurface(screen);
        Canvas::SetDefaultPixelFormat(SoftwareFormat());
        if ((_app ? _app->GetAppBytesPerPixel() : 32) == 16) {
            SDL_FreeSurface(SDL_GetVideoSurface());
            SDL_Surface* screen16 = SDL_VideoWrapper::SDL_SetVideoModeWrapper(_fullScreen, w, h, 16, flags);
            if (screen16 != nullptr) {
                SetSurface(screen16);
                // Setting the mode again replaced the format the default pointed to.
                Canvas::SetDefaultPixelFormat(SoftwareFormat());
            } else {
                DebugVar2(0, "Could not set the video mode at 16 bits per pixel: %s", SDL_GetError());
            }
        }
    }
    // A letterboxed screen keeps the pointer inside the game area.
    if (SDL_VideoWrapper::_isWideScreenFormat && _app && _app->cursor != nullptr) {
        SDL_Rect area = {0, 0, static_cast<Uint16>(SDL_VideoWrapper::_desiredScreenX),
                         static_cast<Uint16>(SDL_VideoWrapper::_desiredScreenY)};
        _app->cursor->SetCursorRect(&area);
    }
    Canvas::UnlockAll();
    PositionScriptCursor();
    // Taking the new surface emptied the dirty list, perhaps after this frame's full
    // repaint was already asked for: ask again, or the new (black) screen stays unpainted.
    _allDirty = false;
    RepaintAll(false);
    _switchPending = false;
    if (!PositionScriptCursor()) return;
    if (Framework* app = _app.get()) {
        const bool fullScreen = _fullScreen;
        if (!CallOut([&] { app->ShowCursor(); }, this, app)) return;
        if (fullScreen) CallOutLast([&] { app->OnInputFocus(); });
    }
}

bool AnimationManager::PositionScriptCursor() {
    Script* script = _script.get();
    if (script != nullptr)
        CallOutStep([&] { script->PositionCursor(); },
                    {"Script::PositionCursor deleted the screen placing its cursor",
                     "place the cursor only; end the screen from a cue or a later frame"},
                    this, script);
    return true;
}

void AnimationManager::SetFadeColor(Color colour) {
    if (_currentCast != nullptr) _currentCast->SetFadeColor(Color(colour));
    RepaintAll(false);
}

void AnimationManager::SetFadePriority(int priority) {
    if (_currentCast != nullptr) _currentCast->SetFadePriority(priority);
    RepaintAll(false);
}

// ---- Screen fades --------------------------------------------------------------------

bool AnimationManager::FadeIn(unsigned int ms, CueListener* listener, bool force) {
    return StartFade(255, ms, listener, force, 7);
}

bool AnimationManager::FadeOut(unsigned int ms, CueListener* listener, bool force) {
    return StartFade(0, ms, listener, force, 8);
}

bool AnimationManager::FadeTo(int alpha, unsigned int ms, CueListener* listener, bool force) {
    // Outside 0..255 the overlay's alpha byte would wrap (a fade "to -50" ending nearly
    // clear) and the master alpha would report a value no screen can show.
    alpha = std::max(0, std::min(255, alpha));
    return StartFade(alpha, ms, listener, force, 9);
}

bool AnimationManager::StartFade(int target, unsigned int ms, CueListener* listener, bool force, int atTargetCue) {
    if (!force && PreventFades()) return false;
    // A running transition rides a fade (its fade-out, or one the game forced in its
    // place), whose end ends it. A fade asked to where the screen already is starts
    // nothing, and leaves that fade running: stopped, it would leave the transition on the
    // screen for good, and refuse every fade after it.
    if (target == _masterAlpha && (_fadingIn || _fadingOut) && _screenTransition != nullptr && !_transitionScheduled)
        return CueAtOnce(listener, atTargetCue);
    ++_fadeSerial;
    // A cue kept for the next frame belongs to the request this one replaces.
    _pendingFadeCue = 0;
    _pendingFadeCueListener = nullptr;
    _fadeStartAlpha = _masterAlpha;
    _fadeStartTime = CallOutStep([&] { return _clock->Time(); }, kClockStep, this);
    _fadeTargetAlpha = target;
    _fadeListener = listener;
    _fadeDuration = ms == 0 ? 1 : static_cast<int32_t>(ms);
    if (target > _masterAlpha) {
        _fadingIn = true;
        _fadingOut = false;
    } else if (target < _masterAlpha) {
        _fadingOut = true;
        _fadingIn = false;
    } else {
        // The request replaces a running fade: left running, that fade would end at once
        // on the new target and cue the new listener a second time.
        _fadingIn = _fadingOut = false;
        return CueAtOnce(listener, atTargetCue);
    }
    return true;
}

bool AnimationManager::CueAtOnce(CueListener* listener, int cue) {
    if (listener == nullptr) return true;
    if (_inFadeCue) {
        // Asked from inside a fade cue (a listener that fades again at every cue): told at
        // the next frame.
        _pendingFadeCueListener = listener;
        _pendingFadeCue = cue;
        return true;
    }
    // The listener may delete the screen there; nothing is touched after it.
    (void)TellFadeCue(listener, cue);
    return true;
}

float AnimationManager::GetFadePercentage() {
    if (!_fadingIn && !_fadingOut) return 0.0f;
    const float t = FadeFraction();
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// ---- Screen transitions ----------------------------------------------------------------

void AnimationManager::ScheduleScreenTransition(ScreenTransition* transition) {
    _screenTransition = transition;
    _transitionScheduled = true;
}

void AnimationManager::AddScreenTransition(ScreenTransition* transition) {
    if (std::find(_transitions.begin(), _transitions.end(), transition) == _transitions.end())
        _transitions.push_back(transition);
}

AnimationManager::TransitionStage AnimationManager::ForgetScreenTransition(ScreenTransition* transition) {
    _transitions.erase(std::remove(_transitions.begin(), _transitions.end(), transition), _transitions.end());
    TransitionStage stage = TransitionStage::NotRunning;
    if (_screenTransition == transition) {
        const bool begun = !_transitionScheduled;
        // Scheduled as the one it replaced faded out, it was to begin on the dark screen that
        // fade-out left (whose end leaves the replaced one to it): deleted before it began, it
        // shows the screen again as one deleted while running does, or nothing would.
        if (begun || (_darkForScheduled && _masterAlpha < 1)) stage = TransitionStage::Running;
        _darkForScheduled = false;
        // Its own fade-out would go on darkening the screen with nothing left to end it and
        // show the screen again. A fade-out the game forced in its place is the game's,
        // and runs on.
        if (begun && (_fadingIn || _fadingOut) && _fadeSerial == _transitionFade) {
            _fadingIn = _fadingOut = false;
            _fadeListener = nullptr;
        }
        _screenTransition = nullptr;
        _transitionScheduled = false;
    }
    if (_endingTransition == transition) {
        _endingTransition = nullptr;
        stage = TransitionStage::Ending;
    }
    return stage;
}

void AnimationManager::EndScreenTransition(ScreenTransition* ending) {
    // The listener's cue may already have put a new transition in place, or started this
    // one again (a looping attract mode): that one stays, and begins at the next Render.
    if (_screenTransition == ending && !_transitionScheduled) _screenTransition = nullptr;
    CallOutStep([&] { ending->TransitionEnded(); },
                {"ScreenTransition::TransitionEnded deleted the screen ending the transition",
                 "end the level from the transition's listener (its cue) or a later frame"},
                this);
}

// ---- Pause -----------------------------------------------------------------------------

void AnimationManager::PauseMode(bool pause, bool byButton) {
    // The members, the script and the tracker hear of the change below, and any of them may
    // ask for a pause or a resume again from there. The request is noted first: the same
    // one asked again is already under way and is ignored, and the opposite one is the
    // last word (it runs whole, and this one stops where it stands).
    if (pause == _pauseWanted) return;
    _pauseWanted = pause;
    // Any of them may end the game there too.
    if (!pause) {
        const uint32_t pausedAt = _pausedAt;
        const auto overtaken = [&] {
            if (_pauseWanted == pause) return false;
            _pausedAt = pausedAt;  // paused again: the pause goes on from when it began
            return true;
        };
        if (_currentCast != nullptr && !CallOut([&] { _currentCast->OnResume(); }, this)) return;
        if (overtaken()) return;
        const unsigned int elapsed = _now - _pausedAt;
        if (Script* script = _script.get()) script->AdjustPauseTime(elapsed);
        if (!CallOut([&] { PauseNotice(true); }, this)) return;
        if (overtaken()) return;
        if (_currentCast != nullptr) _currentCast->AdjustPauseTimes(elapsed);
        if (overtaken()) return;
        _pauseButtonPressed = false;
    } else {
        // Set before the members hear of it: a resume asked for there measures from here.
        _pausedAt = _now;
        _pauseButtonPressed = byButton;
        if (_currentCast != nullptr && !CallOut([&] { _currentCast->OnPause(); }, this)) return;
        if (_pauseWanted != pause) return;
        if (!CallOut([&] { PauseNotice(false); }, this)) return;
        if (_pauseWanted != pause) return;
    }
    _pauseMode = pause;
    // The timers count in this screen's time: they stand still through the pause and go
    // on from where they stood (a timer started meanwhile was held as it attached). So
    // does a state change the script was waiting for.
    for (Timer* t : _timers) t->ScreenPaused(pause);
    if (Script* script = _script.get()) script->ScreenPaused(pause);
}

void AnimationManager::PauseNotice(bool resumed) {
    if (!_primary) return;
    auto* shell = dynamic_cast<AppScript*>(_script.get());
    Tracker* tracker = shell != nullptr ? shell->GetTracker() : nullptr;
    if (tracker != nullptr) tracker->TrackerLevelPaused(resumed);
}

// ---- Screen mode -----------------------------------------------------------------------

void AnimationManager::SetScreenMode(bool fullScreen) {
    TYVO_ASSERT(_primary || (! fullScreen));
    if (fullScreen == _fullScreen) return;
    if (!fullScreen && _iconifyOnWindowed && _app) _app->IconifyWindow();
    _requestedFullScreen = fullScreen;
    _switchPending = true;
    if (fullScreen) Debug::ShowFastFailure(false);
}

void AnimationManager::ResetScreenMode() {
    if (_tempWindowed) {
        _tempWindowed = false;
        _fullScreen = true;
    }
    if (_fullScreen && _primary) {
        _iconifyOnWindowed = true;
        _requestedFullScreen = true;
        _switchPending = true;
    }
}


SDL_PixelFormat* AnimationManager::SoftwareFormat() {
    if (_app) return _app->GetSWPixelFormat();
    return GetSurface() != nullptr ? GetSurface()->format : nullptr;
}

float AnimationManager::FadeFraction() {
    // Both unsigned: a clock that wrapped round since the start still gives the true span.
    const uint32_t elapsed = CallOutStep([&] { return _clock->Time(); }, kClockStep, this) - _fadeStartTime;
    return static_cast<float>(elapsed) / static_cast<float>(static_cast<uint32_t>(_fadeDuration));
}
