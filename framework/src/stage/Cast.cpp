#include "stage/Cast.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "dialogs/CastMemberDialog.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResources.h"
#include "media/SDL_VideoWrapper.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/CastMember.h"
#include "stage/CastMemberText.h"
#include "stage/DialogAttachListener.h"
#include "stage/InputCatcher.h"
#include "stage/Receiver.h"
#include "stage/ScreenTransition.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// A dialog's members repaint as a step of the dialog's work.
constexpr StepRule kMembersDirtyStep{"SetMembersDirty deleted the dialog it repaints",
                                     "close the dialog from DialogButtonClicked or a later frame, with Detach"};

// A dialog leaving its cast's dialog level (closed, or all of them taken off at once) hears
// of it in Detach, which tells the dialog's own DialogDetached and then its listener's:
// the game may delete the dialog, its cast or its screen there, never the application.
// Whoever released the dialog goes on after it on what the application owns (the shell
// builds its next dialog from its menu layout, which reads the application's
// configuration), so a game that deletes the application there stops here.
const StepRule kDetachKeepsApplication{
    "CastMember::Detach (or the DialogDetached it told the dialog and its listener) deleted the application",
    kQuitInsteadOfDeletingTheApplication};

// A sprite paints as a step of the frame's paint.
constexpr StepRule kPaintStep{"Paint deleted a sprite or the cast being painted",
                              "paint only; remove the sprite later with Cast::SafeDelete"};

// Addresses go to the log as 32-bit numbers: the log lines were made for 32-bit builds.
unsigned Addr(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

template <typename T>
bool Holds(const std::vector<T*>& v, const T* p) {
    return p != nullptr && std::find(v.begin(), v.end(), p) != v.end();
}

template <typename T>
void EraseFirst(std::vector<T*>& v, const T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

bool HasInputFocus() {
    Framework* app = Framework::GetApp();
    return app == nullptr || app->HasInputFocus();
}

bool HighDetail() {
    Framework* app = Framework::GetApp();
    return app == nullptr || app->GetHighDetail();
}

}  // namespace

template <class Step>
WalkEnd Cast::CallOutEachMember(std::vector<CastMember*>& scratch, WalkOrder order, bool removedToo,
                                Step&& step) {
    if (order == WalkOrder::BackToFront)
        scratch.assign(_members.rbegin(), _members.rend());
    else
        scratch.assign(_members.begin(), _members.end());
    const uint32_t changes = _membershipChanges;
    // A member taken out by an earlier step has left both lists (while nothing changed,
    // every member is still there).
    return CallOutEach(this, scratch, [this, changes, removedToo](std::size_t, const CastMember* m) {
        return changes == _membershipChanges || Holds(_members, m) || (removedToo && Holds(_removed, m));
    }, std::forward<Step>(step));
}

template <class Call>
bool Cast::TellCatcher(Call&& call) {
    InputCatcher* catcher = _inputCatcher.get();
    return catcher == nullptr || CallOut([&] { call(catcher); }, this);
}

template <class Press, class Tell>
bool Cast::OfferPress(bool& takenFlag, bool withPoint, int x, int y, Press&& press, Tell&& tell) {
    takenFlag = true;
    bool taken = false;
    const WalkEnd end = CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [&](CastMember* m) {
        if (!(m->IsVisible() && m->AllowInput() && (!withPoint || m->Contains(x, y)))) return false;
        CallOutLast([&] { taken = press(m); });
        return taken;
    });
    if (end == WalkEnd::OwnerGone) return true;
    if (!taken) takenFlag = false;
    TellCatcher([&](InputCatcher* c) { tell(c, taken); });
    return taken;
}

void Cast::SetInputCatcher(InputCatcher* catcher) { _inputCatcher = catcher; }

void Cast::SetDialogAttachListener(DialogAttachListener* listener) { _attachListener = listener; }

Cast::Cast(AnimationManager* manager, Canvas* fadeCanvas)
    : Debug("Cast"), _manager(manager), _fadeCanvas(fadeCanvas), _stripColor(0, 0, 0, 255) {
    _castAlpha = manager != nullptr ? manager->GetMasterAlpha() : 255;
    _specialFade = true;
    if (manager != nullptr) manager->AddCast(this);
}

Cast::~Cast() {
    EndAnimationCycle();
    // The cursor belongs to the application and may outlive the cast: it must not keep a
    // pointer to it for its own deletion.
    if (_cursor && _cursor->GetCast() == this) _cursor->SetCast(nullptr);
    _fadeCanvas = nullptr;
    // No screen may show (or swap to) a cast that is gone: neither its own nor any other
    // that was handed it.
    if (_manager != nullptr) _manager->ForgetCast(this);
    std::vector<AnimationManager*> screens;
    screens.swap(_screens);
    for (AnimationManager* screen : screens) screen->ForgetCast(this);
    // The shell keeps pointers to the dialogs it showed; a cast going away with one of
    // them tells the shell first, so none is left pointing at freed memory.
    Framework* app = Framework::GetApp();
    DestroyCastMembers(app != nullptr ? dynamic_cast<AppScript*>(app->GetScript()) : nullptr);
    // A background built from a key is the cast's and goes with it; an image handed over
    // and still shown stays its giver's, who may show it elsewhere.
    if (_ownsBackground) DeleteBackground();
    ImageResources::Unlock(_backgroundKey);
    DeleteZoomedBackground();
}

// ---- Membership --------------------------------------------------------------------

void Cast::Add(CastMember* member) { (void)TakeIn(member); }

bool Cast::TakeIn(CastMember* member) {
    if (member == nullptr || Holds(_members, member) || RefusedAsOwnHost(member)) return true;
    // Leaving its other cast may end the member's hover there, a hook of the game's that
    // may delete the member, or this cast.
    if (Cast* other = member->GetCast(); other != nullptr && other != this) {
        bool kept = false;
        if (!CallOut([&] { kept = other->TakeOut(member, true, true); }, this) || !kept) return false;
    }
    Insert(member);
    return true;
}

bool Cast::RefusedAsOwnHost(CastMember* member) {
    // Nesting deeper than this comes only from such a loop, which this refusal prevents.
    const int kMaxNesting = 64;
    Cast* cast = this;
    for (int depth = 0; depth < kMaxNesting && cast != nullptr; ++depth) {
        AnimationManager* screen = cast->GetAnimationManager();
        CastMember* host = screen != nullptr ? screen->GetHostMember() : nullptr;
        if (host == nullptr) return false;
        if (host == member) {
            DebugVar2(DEBUG_INFO, "%s not taken into the cast of a screen nested inside it: it would show itself",
                      member->GetName().c_str());
            return true;
        }
        cast = host->GetCast();
    }
    return false;
}

void Cast::Insert(CastMember* member) {
    // A member taken out this frame (SafeDelete included) and put back before the frame
    // ends stays: it is neither told it left nor deleted.
    if (Holds(_removed, member)) {
        EraseFirst(_removed, member);
        if (member->removalCast == this) member->removalCast = nullptr;
        member->DeleteOnRemovedFromCast(false);
    }
    if (member->GetClassMemberType() == CMT_CURSOR) {
        SetCursor(member);
        member->JoinedCast(this);
        return;
    }
    const int p = member->GetPriority();
    auto it = std::find_if(_members.begin(), _members.end(), [p](CastMember* m) { return m->GetPriority() >= p; });
    _members.insert(it, member);
    ++_membershipChanges;
    member->JoinedCast(this);
    member->Repaint();
}

bool Cast::ForgetSlots(CastMember* member) {
    if (_dragMember == member) _dragMember = nullptr;
    if (_trackMember == member) _trackMember = nullptr;
    if (_mouseOverMember == member) _mouseOverMember = nullptr;
    if (_joystickOverMember == member) _joystickOverMember = nullptr;
    const void* m = member;
    if (static_cast<const void*>(_dialog) == m) _dialog = nullptr;
    if (static_cast<const void*>(_stackedDialog) == m) _stackedDialog = nullptr;
    if (static_cast<const void*>(_pressedDialog) == m) _pressedDialog = nullptr;
    if (static_cast<const void*>(_fpsText) == m) _fpsText = nullptr;
    if (_hoverMember != member) return false;
    _hoverMember = nullptr;
    return true;
}

bool Cast::ForgetInputState(CastMember* member) {
    // Its tooltip would otherwise stay up for good: once the member is deleted nothing is
    // left that could take it down.
    if (!ForgetSlots(member)) return true;
    return CallOut([member] { member->OnMouseHoverEnded(); }, member);
}

void Cast::Remove(CastMember* member, bool quiet) { (void)TakeOut(member, quiet); }

bool Cast::TakeOut(CastMember* member, bool quiet, bool repaintLeft) {
    // A cursor leaving for another cast (or none) gives up its slot here too.
    if (_cursor.Is(member)) _cursor.reset();
    if (!Holds(_members, member)) return true;
    // A member moving to another cast is not told it left, but its picture must not stay
    // behind on this cast's screen: the place it was shown is painted again.
    if (quiet && repaintLeft && member->IsVisible()) {
        const Rectangle& left = member->GetTotalScreenRect();
        if (!left.IsEmpty()) AddDirtyRect(left.x, left.y, left.w, left.h);
    }
    EraseFirst(_members, member);
    ++_membershipChanges;
    member->LeftCast(this);
    if (!quiet) {
        Rectangle* r = new Rectangle(member->GetTotalScreenRect());
        if (!AddDirtyRect(r)) delete r;
        if (!Holds(_removed, member)) _removed.push_back(member);
        member->removalCast = this;
    }
    // A member that leaves must not stay behind in an input slot: it may be deleted at the
    // end of the frame and the next release or drag would reach freed memory.
    return ForgetInputState(member);
}

void Cast::ShownOn(AnimationManager* screen) {
    if (screen != nullptr && screen != _manager && !Holds(_screens, screen)) _screens.push_back(screen);
}

void Cast::ForgetManager(AnimationManager* manager) {
    if (manager == nullptr) return;
    ++_screensLost;
    EraseFirst(_screens, manager);
    if (manager != _manager) return;
    _manager = nullptr;
    _fadeCanvas = nullptr;  // the screen's, gone with it
    for (CastMember* m : _members) m->ForgetAnimationManager(manager);
    for (CastMember* m : _removed) m->ForgetAnimationManager(manager);
    if (_cursor) _cursor->ForgetAnimationManager(manager);
}

void Cast::Forget(CastMember* member) {
    ++_membershipChanges;
    EraseFirst(_members, member);
    EraseFirst(_removed, member);
    if (_cursor.Is(member)) _cursor.reset();
    // The member is being destroyed: only its own (library) part is left to take its
    // tooltip down, and no game code runs for it any more.
    if (ForgetSlots(member)) member->CastMember::OnMouseHoverEnded();
}

bool Cast::Contains(CastMember* member) { return Holds(_members, member); }

bool Cast::RemovedMembersContains(CastMember* member) { return Holds(_removed, member); }

int Cast::Size() { return static_cast<int>(_members.size()); }

void Cast::RemoveAll() { (void)TakeOutAll(); }

// Every member leaves before the hovered one is told: its hook may delete it, another
// member or this cast, and finds none of them half taken out.
bool Cast::TakeOutAll() {
    ++_membershipChanges;
    std::vector<CastMember*> leaving;
    leaving.swap(_members);
    CastMember* hovered = nullptr;
    for (CastMember* m : leaving) {
        Rectangle* r = new Rectangle(m->GetTotalScreenRect());
        if (!AddDirtyRect(r)) delete r;
        if (ForgetSlots(m)) hovered = m;
        m->LeftCast(this);
        if (!Holds(_removed, m)) _removed.push_back(m);
        m->removalCast = this;
    }
    _hoverMember = nullptr;
    _fpsText = nullptr;
    return hovered == nullptr || CallOut([hovered] { hovered->OnMouseHoverEnded(); }, this);
}

void Cast::SafeDelete(CastMember* member) { (void)QueueDeletion(member); }

bool Cast::QueueDeletion(CastMember* member) {
    if (member == nullptr) return true;
    if (Holds(_members, member)) {
        member->DeleteOnRemovedFromCast(true);
        const bool tracked = member == _trackMember;
        const bool dragged = member == _dragMember;
        // Leaving may end the member's hover, a hook of the game's that may delete it (or
        // this cast) right there.
        if (!CallOut([&] { member->SetCast(nullptr); }, this, member)) return false;
        // SetCast took it out of every slot; the press it held still has to end.
        if (tracked && !CallOut([&] { member->CancelTracking(); }, this, member)) return false;
        if (dragged && !CallOut([&] { member->CancelDragging(); }, this, member)) return false;
        _trackMember = _trackMember == member ? nullptr : _trackMember;
        _dragMember = _dragMember == member ? nullptr : _dragMember;
    } else if (Holds(_removed, member)) {
        // Already removed this frame: mark it, so it is deleted exactly once at the end of
        // the frame instead of leaking.
        member->DeleteOnRemovedFromCast(true);
    } else {
        delete member;
        return false;
    }
    return true;
}

void Cast::EndAnimationCycle() {
    if (_removed.empty()) return;
    ++_membershipChanges;
    // Every queued member leaves the cast before any is told: a member's listener may
    // delete another queued member, or this cast, and what is left is still told (and
    // deleted when it asked to be) without the cast.
    std::vector<WatchedPtr<CastMember>> queue(_removed.rbegin(), _removed.rend());
    _removed.clear();
    for (const WatchedPtr<CastMember>& queued : queue)
        if (queued && queued->removalCast == this) queued->removalCast = nullptr;
    const WatchedPtr<Cast> self(this);
    for (const WatchedPtr<CastMember>& queued : queue) {
        CastMember* m = queued.get();
        if (m == nullptr) continue;
        try {
            // Nothing of the member's is touched after its notice; the walk goes on with
            // the others, whatever the game deleted.
            if (!CallOut([m] { m->RemovedFromCast(); }, m)) continue;
        } catch (...) {
            if (self && Verbose())
                DebugVar2(0, "WARNING: Exception in RemovedFromCast trying to use an object already deleted - 0x%x",
                          Addr(m));
            Debug::DebugFlush();
        }
    }
}

void Cast::DestroyCastMembers(AppScript* script) {
    _receivers.clear();
    _restrictedReceivers.clear();
    _dragMember = _trackMember = _mouseOverMember = _hoverMember = _joystickOverMember = nullptr;
    ++_membershipChanges;
    if (!_members.empty()) {
        // A member's destructor may delete another member (a sprite taking its parts with
        // it): each is watched, so none is deleted twice.
        std::vector<WatchedPtr<CastMember>> doomed(_members.rbegin(), _members.rend());
        _members.clear();
        for (const WatchedPtr<CastMember>& d : doomed) {
            CastMember* m = d.get();
            if (m == nullptr) continue;
            if (script != nullptr) script->OptionsRulesCheck(m);
            try {
                delete m;
            } catch (...) {
                if (Verbose())
                    DebugVar2(0,
                              "WARNING: In Cast DestroyCastMembers, exception probably due to deleting an already "
                              "deleted pointer. %d",
                              static_cast<int>(Addr(m)));
                Debug::DebugFlush();
            }
        }
    }
    ClearDirtyRects(true);
    _dialog = _stackedDialog = nullptr;
    _fpsText = nullptr;
}

void Cast::Start() {
    _mouseOverMember = _joystickOverMember = nullptr;
    _showFps = false;
    _fpsWindowStart = 0;
    _fps = 0;
    _framesInWindow = 0;
}

void Cast::Stop() {
    CastMember* hovered = _hoverMember;
    _hoverMember = nullptr;
    if (hovered != nullptr) CallOutLast([hovered] { hovered->OnMouseHoverEnded(); });
}

namespace {

// A sprite's frame hooks (its Animate and everything it calls: time, move, fade, scale and
// cycle cues, its state and blink scripts, a dialog's controls and their sounds) may end the
// sprite, its cast, its screen or the other sprites, never the application: the frame around
// them (this walk's next sprites, the screen's render, the mixer's channels) runs on what the
// application owns and has already released. A game that deletes it there stops here.
const StepRule kSpriteKeepsApplication{
    "CastMember::Animate (or a cue, state or sound it started) deleted the application",
    kQuitInsteadOfDeletingTheApplication};


// A cast's receivers answer questions of a release's handling (does the point lie in you,
// do you take this sprite?): the handling goes on with the answer into the sprite's click
// or drop, its button listener and the screen, all of which may run on what the
// application owned. A receiver may end the sprite, its cast, the screen or another
// receiver there, never the application.
const StepRule kReceiverAcceptsKeepsApplication{
    "Receiver::ReceiverAccepts deleted the application",
    "answer whether the receiver takes the sprite; end the game with Application::Quit, and delete the "
    "application once Application::Execute has returned"};
const StepRule kReceiverContainsKeepsApplication{
    "Receiver::ReceiverContains deleted the application",
    "answer whether the point lies in the receiver; end the game with Application::Quit, and delete the "
    "application once Application::Execute has returned"};

// The input the cast hands on (a press, a release, a drag, a move or rest of the pointer, a
// key) reaches the sprites' hooks and the cast's input catcher, which may end the sprite,
// the cast or the screen, never the application: the handling goes on after each (the next
// sprite, the catcher, the screen's hover and script, the shell's buttons) on what the
// application owns. One watch of the application for each handling.
const StepRule kMouseDownKeepsApplication{"CastMember::MouseDown (or a hook it called) deleted the application",
                                          kQuitInsteadOfDeletingTheApplication};
const StepRule kOutsideOfDialogKeepsApplication{
    "CastMemberDialog::MouseDownOutsideOfDialog (or the EscKeyPressed it called) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kMouseUpKeepsApplication{"CastMember::MouseUp (or a hook it called) deleted the application",
                                        kQuitInsteadOfDeletingTheApplication};
const StepRule kMouseDragKeepsApplication{"CastMember::MouseDrag (or a hook it called) deleted the application",
                                          kQuitInsteadOfDeletingTheApplication};
const StepRule kMouseMoveKeepsApplication{"CastMember::MouseMove (or a hook it called) deleted the application",
                                          kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseHoverKeepsApplication{"CastMember::OnMouseHover deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseHoverEndedKeepsApplication{"CastMember::OnMouseHoverEnded deleted the application",
                                                  kQuitInsteadOfDeletingTheApplication};
const StepRule kKeyDownKeepsApplication{
    "CastMember::KeyDown (or the OnKeyDown or OnEnterKey of the key listener behind it) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kKeyUpKeepsApplication{"CastMember::KeyUp deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseDownKeepsApplication{"InputCatcher::MouseDown deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseUpKeepsApplication{"InputCatcher::MouseUp deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseDragKeepsApplication{"InputCatcher::MouseDrag deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseMoveKeepsApplication{"InputCatcher::MouseMove deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseHoverKeepsApplication{"InputCatcher::MouseHover deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherMouseHoverEndedKeepsApplication{"InputCatcher::MouseHoverEnded deleted the application",
                                                       kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherKeyDownKeepsApplication{"InputCatcher::KeyDown deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherKeyUpKeepsApplication{"InputCatcher::KeyUp deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kNoReceiverAcceptsKeepsApplication{"InputCatcher::NoReceiverAccepts deleted the application",
                                                  kQuitInsteadOfDeletingTheApplication};
const StepRule kJoystickButtonDownKeepsApplication{
    "CastMember::JoystickButtonDown (or the OnJoystickButtonDown it called) deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kJoystickButtonUpKeepsApplication{
    "CastMember::JoystickButtonUp (or the OnJoystickButtonUp it called) deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kJoystickTriggerMoveKeepsApplication{
    "CastMember::JoystickTriggerMove (or the OnJoystickTriggerMove it called) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kJoystickMoveKeepsApplication{
    "CastMember::JoystickMove (or the OnJoystickMove it called) deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherJoystickButtonDownKeepsApplication{"InputCatcher::JoystickButtonDown deleted the application",
                                                          kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherJoystickButtonUpKeepsApplication{"InputCatcher::JoystickButtonUp deleted the application",
                                                        kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherJoystickTriggerMoveKeepsApplication{
    "InputCatcher::JoystickTriggerMove deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kCatcherJoystickMoveKeepsApplication{"InputCatcher::JoystickMove deleted the application",
                                                    kQuitInsteadOfDeletingTheApplication};

}  // namespace

int Cast::Animate(unsigned int now, bool paused, int averageFps) {
    const bool guard = Framework::GameSetting(&ConfigFileGame::usecastanimatetrycatch, 1) != 0;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    // A member's cue may end the level by deleting this cast: the walk stops there. A
    // member removed earlier in the frame is still animated.
    const WalkEnd end =
        CallOutEachMember(_animateWalk, WalkOrder::BackToFront, true, [&](CastMember* m) {
            if ((paused && m->Pauseable()) || m->GetCast() == nullptr) return false;
            if (!guard) {
                CallOutLast([&] { m->Animate(now); });
                CheckKept(app, StepSite(kSpriteKeepsApplication));
                return false;
            }
            try {
                CallOutLast([&] { m->Animate(now); });
            } catch (...) {
                if (Verbose())
                    DebugVar2(-1, "WARNING: In Cast Animate, uninitialized cast member caused an exception.  %d",
                              static_cast<int>(Addr(m)));
                Debug::DebugFlush();
            }
            CheckKept(app, StepSite(kSpriteKeepsApplication));
            return false;
        });
    if (end == WalkEnd::OwnerGone) return 0;
    const uint32_t ticks = AnimationManager::Ticks();
    if (_fpsWindowStart == 0) _fpsWindowStart = ticks;
    ++_framesInWindow;
    int result = 0;
    if (ticks - _fpsWindowStart > 500) {
        _fpsWindowStart = ticks;
        _fps = _framesInWindow * 2;
        _framesInWindow = 0;
        result = _fps;
    }
    if (_showFps && result > 0 && _fpsText != nullptr && _fpsText->IsVisible()) {
        char text[64];
        std::snprintf(text, sizeof(text), "FPS: %d, Ave: %d", result, averageFps);
        // Setting a sprite's text may reach the game, which may end the level there.
        if (!CallOut([&] { _fpsText->SetText(text); }, this)) return 0;
    }
    if (!_specialFade && _cursor) {
        CastMember* cursor = _cursor.get();
        cursor->MarkDirty();
        CallOutLast([&] { cursor->Animate(now); });
        CheckKept(app, StepSite(kSpriteKeepsApplication));
    }
    return result;
}

void Cast::ShowFPS(bool show, Font* font) {
    if (font == nullptr) return;
    _showFps = show;
    if (show) {
        if (_fpsText == nullptr) {
            const Color grey(192, 192, 192, 255);
            _fpsText = new CastMemberText(this, "FPS: ", font, grey, grey, Color(0, 0, 0, 255), 250, 20, 10, 0);
            _fpsText->SetName("fps");
        }
        _fpsText->Show();
    } else if (_fpsText != nullptr) {
        _fpsText->Hide();
    }
}

void Cast::OnPause() { TellPauseChange(true); }

void Cast::OnResume() { TellPauseChange(false); }

void Cast::TellPauseChange(bool paused) {
    _pauseTold = paused;
    for (CastMember* m : _members) {
        if (paused && m->Pauseable() && m->GetHideOnPause() && m->IsVisible()) {
            m->hiddenByPause = true;
            m->Hide();
        } else if (!paused && m->hiddenByPause) {
            m->hiddenByPause = false;
            m->Show();
        }
    }
    CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [this, paused](CastMember* m) {
        const auto tell = [m, paused] {
            if (paused)
                m->OnPause();
            else
                m->OnResume();
        };
        // A deleted cast ends the walk without reading it again.
        if (!CallOut(tell, this)) return true;
        return _pauseTold != paused;
    });
}

void Cast::AdjustPauseTimes(unsigned int ms) {
    CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [ms](CastMember* m) {
        m->AdjustPauseTimes(ms);
        return false;
    });
}

void Cast::HideVisible(int ms) {
    for (CastMember* m : _members) {
        if (!m->IsVisible() || m->hiddenByCast) continue;
        if (ms != 0) {
            m->savedAlpha = m->GetAlpha();
            m->FadeHide(static_cast<unsigned>(ms), nullptr);
        } else {
            m->Hide();
        }
        m->hiddenByCast = true;
    }
}

void Cast::RestoreHidden(int ms) { (void)BringBackHidden(ms); }

// Showing a member again, or starting its fade, may reach the game (OnAlpha), which may
// delete that member, another one, or this cast.
bool Cast::BringBackHidden(int ms) {
    return CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [ms](CastMember* m) {
        if (m->IsVisible() || !m->hiddenByCast) return false;
        m->hiddenByCast = false;
        if (ms == 0)
            m->Show();
        else
            CallOutLast([m, ms] { m->FadeShow(m->savedAlpha, static_cast<unsigned>(ms), nullptr); });
        return false;
    }) != WalkEnd::OwnerGone;
}

bool Cast::IsMoving() {
    for (CastMember* m : _members)
        if (m->IsMoving()) return true;
    return false;
}

void Cast::SetCursor(CastMember* cursor) {
    // The cursor replaced lets go of this cast: it is never drawn or animated here again,
    // and deleting it after the cast is safe.
    CastMember* old = _cursor.get();
    _cursor = cursor;
    // A cursor is no listed member: it leaves by forgetting the cast, and nothing of the
    // game's runs.
    if (old != nullptr && old != cursor && old->GetCast() == this) old->LeftCast(this);
}

void Cast::Dump() {
    DebugVar2(0, "START Cast::Dump, Cast Name: %s, Cast Size: %d", GetName().c_str(), Size());
    for (CastMember* m : _members)
        DebugVar2(0, "CastMember Name: %s, visible: %d", m->GetName().c_str(), m->IsVisible() ? 1 : 0);
    DebugVar2(0, "END Cast::Dump");
    Debug::DebugFlush();
}

bool Cast::StartFullScreenFlashMovie(std::string, FlashLevel, bool, int, int) { return false; }

// ---- Dirty list ----------------------------------------------------------------------

bool Cast::AddDirtyRect(Rectangle* r) {
    if (r == nullptr || !r->OnScreen()) return false;
    r->repaintCount = 2;
    _dirtyRects.push_back(r);
    _spareRects.KeepRoomFor(_dirtyRects.size());
    return true;
}

void Cast::AddDirtyRect(short x, short y, short w, short h) {
    Rectangle* r = NewRect(Rectangle(x, y, w, h));
    if (!AddDirtyRect(r)) RecycleRect(r);
}

Rectangle* Cast::NewRect(const Rectangle& r) { return _spareRects.New(r, _dirtyRects.size()); }

void Cast::RecycleRect(Rectangle* r) {
    if (_spareRects.Recycle(r)) return;
    try {
        delete r;
    } catch (...) {
        if (Verbose()) DebugVar2(-1, "WARNING: In Cast ClearDirtyRects, delete rect caused an exception.");
        Debug::DebugFlush();
    }
}

void Cast::ClearDirtyRects(bool dropAll) {
    _carriedRects.clear();
    for (Rectangle* r : _dirtyRects) {
        r->repaintCount = static_cast<int16_t>(dropAll ? 0 : r->repaintCount - 1);
        if (r->repaintCount > 0) {
            _carriedRects.push_back(r);
            continue;
        }
        RecycleRect(r);
    }
    _dirtyRects.clear();
    if (!dropAll) _dirtyRects.swap(_carriedRects);
    _carriedRects.clear();
}

int Cast::MarkMoreDirty(Rectangle* r) {
    int marked = 0;
    for (CastMember* m : _members) {
        if (m->IsVisible() && !m->IsDirty() && m->GetTotalScreenRect().Intersects(*r)) {
            m->MarkDirty();
            ++marked;
        }
    }
    return marked;
}

// ---- Background ----------------------------------------------------------------------

void Cast::RepaintAll() {
    if (_manager != nullptr) _manager->RepaintAll(false);
}

void Cast::SetBackground(Image* image) {
    if (_background != nullptr) RepaintAll();
    // The cast only deletes what it built itself from a key.
    if (_ownsBackground) {
        delete _background;
        ImageResources::Unlock(_backgroundKey);
        _backgroundKey.clear();
    }
    _background = image;
    _ownsBackground = false;
    if (image != nullptr) RepaintAll();
}

void Cast::SetBackground(const std::string& key) {
    if (_background != nullptr) {
        RepaintAll();
        if (_background != _keptBackground) delete _background;
        _background = nullptr;
    }
    ImageResources::Unlock(_backgroundKey);
    _backgroundKey = key;
    ImageResource* sheet = ImageResources::Get(key);
    ImageResources::Lock(key);
    _background = new Image(sheet, 0, 0, false, false);
    _ownsBackground = true;
    RepaintAll();
}

void Cast::SetBackground(const std::string&, int) {}

void Cast::DeleteBackground() {
    ImageResources::Unlock(_backgroundKey);
    _backgroundKey.clear();
    if (_background != nullptr) {
        RepaintAll();
        if (_background != _keptBackground) delete _background;
        _background = nullptr;
    }
    _ownsBackground = false;
}

void Cast::SetKeptBackground(Image* image) {
    SetBackground(image);
    _keptBackground = image;
}

void Cast::SetBackgroundOffset(int offset, Color& colour) {
    _backgroundOffset = offset;
    _stripColor = colour;
}

void Cast::DeleteZoomedBackground() {
    if (_zoomedBackground != nullptr) SDL_FreeSurface(_zoomedBackground);
    _zoomedBackground = nullptr;
}

void Cast::ZoomBackground(float scale, int x, int y) {
    DeleteZoomedBackground();
    _zoomX = _zoomY = 0;
    if (scale != 1.0f && _background != nullptr && _background->GetCanvas() != nullptr) {
        _zoomedBackground = _background->GetCanvas()->SuperZoomSurface(0, scale, scale, true);
        _zoomX = x;
        _zoomY = y;
    }
    RepaintAll();
}

namespace {

// True when a picture w by h placed at (x, y) hides everything under r: it covers r and
// its surface has no see-through pixels. Where it does not, the strip colour goes under
// it first, or what a member left there (moved, hidden, deleted, or blended over itself)
// would stay on the screen.
bool Hides(const SDL_Surface* picture, int x, int y, int w, int h, const Rectangle& r) {
    if (picture == nullptr || (picture->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) != 0) return false;
    return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
}

}  // namespace

void Cast::PaintBackground(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr) return;
    // The clip saved and restored is the painted canvas's own: the screen buffer must not
    // end up with the video surface's clip.
    if (_zoomedBackground != nullptr) {
        Rectangle saved = canvas->GetClipRect();
        canvas->SetClipRect(r);
        if (!Hides(_zoomedBackground, -_zoomX, -_zoomY, _zoomedBackground->w, _zoomedBackground->h, *r))
            canvas->FillRect(*r, _stripColor);
        SDL_Rect src = {static_cast<Sint16>(_zoomX), static_cast<Sint16>(_zoomY),
                        static_cast<Uint16>(_zoomedBackground->w), static_cast<Uint16>(_zoomedBackground->h)};
        SDL_Rect dst = {0, 0, static_cast<Uint16>(canvas->GetW()), static_cast<Uint16>(canvas->GetH())};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(_zoomedBackground, &src, canvas->GetSurface(), &dst);
        canvas->SetClipRect(saved);
        return;
    }
    if (_background == nullptr) {
        // Nothing else paints the screen under the members: without this, what a member
        // leaves behind (deleted, hidden, moved or taken out) would stay on the screen.
        canvas->FillRect(*r, _stripColor);
        return;
    }
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    const int s = Framework::GameSetting(&ConfigFileGame::scrollbackground, 0);
    Canvas* bg = _background->GetCanvas();
    // A value of 0 or below from the player's file means no scrolling.
    if (s > 0 && bg != nullptr) {
        const uint32_t period = static_cast<uint32_t>(s) * 600u;
        // The screen's tick reading is SDL's tick count (tests may set it).
        const int offset = static_cast<int>((AnimationManager::Ticks() % period) * 600u / period);
        SDL_Rect src1 = {0, 0, 800, static_cast<Uint16>(600 - offset)};
        SDL_Rect dst1 = {0, static_cast<Sint16>(offset), 800, static_cast<Uint16>(600 - offset)};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(bg->GetSurface(), &src1, canvas->GetSurface(), &dst1);
        SDL_Rect src2 = {0, static_cast<Sint16>(600 - offset), 800, static_cast<Uint16>(offset)};
        SDL_Rect dst2 = {0, 0, 800, static_cast<Uint16>(offset)};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(bg->GetSurface(), &src2, canvas->GetSurface(), &dst2);
    } else {
        if (_backgroundOffset > 0 || bg == nullptr ||
            !Hides(bg->GetSurface(), 0, _backgroundOffset, _background->GetW(), _background->GetH(), *r))
            canvas->FillRect(*r, _stripColor);
        _background->Blit(canvas, 0, _backgroundOffset);
    }
    canvas->SetClipRect(saved);
}

// ---- Members and cursor ------------------------------------------------------------------

void Cast::Paint(Canvas* canvas, bool allDirty, int lowest, int highest) {
    std::vector<Rectangle*>& rects = *canvas->GetDirtyRects();
    _specialFade = FadeSpecial(canvas);
    // The overlay lies in front of the members at the fade priority. A pass that paints
    // only members behind it (the screen's first pass, before the transition it has
    // scheduled begins) leaves it to the pass that reaches the fade plane: drawn there
    // too, it would be drawn twice in the frame, and a transition drawn in its place
    // would draw before it began.
    bool overlayDue = lowest <= _fadePriority;
    // A member's Paint is the game's: it may delete this cast, its screen (and with it the
    // canvas and its dirty list) or a member.
    const uint32_t screensLost = _screensLost;
    const WalkEnd end = CallOutEachMember(_paintWalk, WalkOrder::BackToFront, false, [&](CastMember* m) {
        const int p = m->GetPriority();
        if (_specialFade && p >= _fadePriority) return false;
        if (overlayDue && _overlayOn && _fadeCanvas != nullptr && p < _fadePriority) {
            for (Rectangle* r : rects)
                if (r != nullptr) BlitFadeCanvas(canvas, r);
            overlayDue = false;
        }
        if (p >= lowest && p <= highest) {
            // A frame where nothing changed has no dirty rectangle: the member is not
            // watched then, as nothing of the game's runs for it.
            if (!rects.empty()) {
                const WatchedPtr<CastMember> member(m);
                for (Rectangle* r : rects) {
                    bool done = false;
                    if (!CallOut([&] { done = r != nullptr && m->UpdateIfNeeded(canvas, r, allDirty); }, this) ||
                        _screensLost != screensLost)
                        return true;
                    if (done || !member) break;
                }
                if (!member) return false;
            }
            m->ResetDirty();
        }
        return false;
    });
    if (end == WalkEnd::OwnerGone || _screensLost != screensLost) return;
    if (overlayDue && _overlayOn && _fadeCanvas != nullptr)
        for (Rectangle* r : rects)
            if (r != nullptr) BlitFadeCanvas(canvas, r);
}

void Cast::AddCursorDirty() {
    if (_specialFade || !_cursor || !_cursor->IsVisible()) return;
    Rectangle& s = _cursor->GetScaledRect();
    if (s.IsEmpty() || !s.OnScreen()) return;
    AddDirtyRect(s.x, s.y, s.w, s.h);
}

void Cast::PaintCursor(Canvas* canvas, bool) {
    if (_specialFade || !_cursor || !_cursor->IsVisible()) return;
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(nullptr);
    CastMember* cursor = _cursor.get();
    CallOutStep([&] { cursor->Paint(canvas, nullptr); }, kPaintStep, this, cursor);
    AddCursorDirty();
    canvas->SetClipRect(saved);
}

// ---- Fade overlay --------------------------------------------------------------------

void Cast::SetFadeColor(Color colour) {
    if (_fadeCanvas != nullptr) _fadeCanvas->Clear(colour);
    if (_overlayOn) RepaintAll();
}

void Cast::SetFadePriority(int priority) {
    _fadePriority = priority;
    if (_overlayOn) RepaintAll();
}

void Cast::AdjustAlpha(int alpha) {
    // Below 0 the overlay's surface alpha would wrap to nearly transparent.
    alpha = std::max(0, std::min(255, alpha));
    _castAlpha = alpha;
    if (_fadeCanvas == nullptr) return;
    if (alpha != 255) {
        // A running transition sets the overlay's alpha itself.
        const bool transition = _manager != nullptr && _manager->GetScreenTransition() != nullptr;
        if (!transition) SetOverlayAlpha();
        if (!_overlayOn) {
            _overlayOn = true;
            RepaintAll();
        }
    } else if (_overlayOn) {
        _overlayOn = false;
        RepaintAll();
    }
}

void Cast::SetOverlayAlpha() {
    // A screen size SDL cannot make (a player's settings may ask for any) leaves the
    // overlay without a picture.
    if (!HighDetail() || _fadeCanvas == nullptr || _fadeCanvas->GetSurface() == nullptr) return;
    const Uint32 flags = SDL_SRCALPHA | (_fadeCanvas->HasRLE() ? SDL_RLEACCEL : 0);
    SDL_SetAlpha(_fadeCanvas->GetSurface(), flags, static_cast<Uint8>((255 - _castAlpha) & 0xFF));
}

void Cast::BlitFadeCanvas(Canvas* canvas, Rectangle* r) {
    // A running screen transition draws in place of the overlay.
    ScreenTransition* transition = _manager != nullptr ? _manager->GetScreenTransition() : nullptr;
    if (transition != nullptr) {
        CallOutStep([&] { transition->DoIt(canvas, r); },
                    {"ScreenTransition::DoIt deleted the cast it paints",
                     "end the level from the transition's listener (its cue) or a later frame"},
                    this);
        return;
    }
    // The overlay is one picture for every cast of a screen (the menu's and the game's, say),
    // and a cast shown on a second screen fades with that screen: the alpha the overlay
    // last took may be another cast's, so each cast blits it at its own.
    SetOverlayAlpha();
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    Rectangle dst(*r);
    Rectangle part(*r);
    canvas->Blit(dst, *_fadeCanvas, part);
    canvas->SetClipRect(saved);
}

bool Cast::FadeSpecial(Canvas* canvas) {
    if (HighDetail() || !_overlayOn || _fadeCanvas == nullptr || _manager == nullptr ||
        _manager->GetScreenTransition() != nullptr)
        return false;
    const int from = _manager->GetFadeStartAlpha(), to = _manager->GetFadeTargetAlpha();
    if (!((from == 255 && to == 0) || (from == 0 && to == 255))) return false;
    int b = 256 - _castAlpha;
    b = std::max(10, std::min(200, b));
    const int f = 200 - b;
    // Pixels are read from the painted canvas, so stay inside both it and the overlay.
    const int width = std::min(_fadeCanvas->GetW(), canvas->GetW());
    const int height = std::min(_fadeCanvas->GetH(), canvas->GetH());
    for (int x = 0; x < width; x += b) {
        for (int y = 0; y < height; y += b) {
            const int x2 = std::min(x + b, width - 1);
            const int y2 = std::min(y + b, height - 1);
            Color c[4] = {canvas->GetPixel(x, y), canvas->GetPixel(x2, y), canvas->GetPixel(x, y2),
                          canvas->GetPixel(x2, y2)};
            auto mix = [&](int a, int b2, int c2, int d) { return ((a + b2 + c2 + d) >> 2) * f / 200; };
            Color block(mix(c[0].GetR(), c[1].GetR(), c[2].GetR(), c[3].GetR()),
                        mix(c[0].GetG(), c[1].GetG(), c[2].GetG(), c[3].GetG()),
                        mix(c[0].GetB(), c[1].GetB(), c[2].GetB(), c[3].GetB()),
                        mix(c[0].GetA(), c[1].GetA(), c[2].GetA(), c[3].GetA()));
            Rectangle saved = canvas->GetClipRect();
            Rectangle blockRect(x, y, b, b);
            canvas->SetClipRect(blockRect);
            canvas->FillRect(blockRect, block);
            canvas->SetClipRect(saved);
        }
    }
    return true;
}

// ---- Input routing -------------------------------------------------------------------------
//
// Member hooks may re-sort or shrink the member list (a drag raises its member's
// priority, a hook may remove a member), so every walk goes over a copy and skips members
// that left in the meantime.

bool Cast::MouseDown(int x, int y, int button) {
    _pressTaken = true;
    if (_dragMember != nullptr || _trackMember != nullptr) return true;
    if (_attachTime != 0 && AnimationManager::Ticks() < _attachTime + 350) return true;
    _pressedDialog = nullptr;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    // The press may reach the game (a dialog closing on a click outside it, a member's
    // hook, the input catcher), which may delete this cast from there.
    CastMember* dialog = CapturingDialog();
    if (dialog != nullptr) {
        if (dialog->Contains(x, y) && dialog->OnPixel(x, y)) {
            _pressedDialog = dialog;
            CallOutLast([&] {
                dialog->MouseDown(x, y, button);
                CheckKept(app, StepSite(kMouseDownKeepsApplication));
            });
        } else {
            CallOutLast([&] {
                dialog->MouseDownOutsideOfDialog();
                CheckKept(app, StepSite(kOutsideOfDialogKeepsApplication));
            });
        }
        return true;
    }
    return OfferPress(
        _pressTaken, true, x, y,
        [&](CastMember* m) {
            const bool taken = m->MouseDown(x, y, button);
            CheckKept(app, StepSite(kMouseDownKeepsApplication));
            return taken;
        },
        [&](InputCatcher* c, bool taken) {
            c->MouseDown(x, y, button, taken);
            CheckKept(app, StepSite(kCatcherMouseDownKeepsApplication));
        });
}

bool Cast::MouseUp(int x, int y, int button) {
    _releaseTaken = true;
    CastMember* target = _dragMember;
    if (target == nullptr) target = _trackMember;
    if (target == nullptr && _stackedDialog != nullptr && _stackedDialog == _pressedDialog) target = _stackedDialog;
    if (target == nullptr && _dialog != nullptr && _dialog == _pressedDialog) target = _dialog;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (target != nullptr) {
        // A click ends a level or closes a dialog: the game may delete this cast there, or
        // in the input catcher ("click anywhere to go on").
        if (!CallOut(
                [&] {
                    target->MouseUp(x, y, button);
                    CheckKept(app, StepSite(kMouseUpKeepsApplication));
                },
                this))
            return true;
        if (!TellCatcher([&](InputCatcher* c) {
                c->MouseUp(x, y, button, true);
                CheckKept(app, StepSite(kCatcherMouseUpKeepsApplication));
            }))
            return true;
    } else {
        _releaseTaken = false;
        if (!TellCatcher([&](InputCatcher* c) {
                c->MouseUp(x, y, button, false);
                CheckKept(app, StepSite(kCatcherMouseUpKeepsApplication));
            }))
            return false;
    }
    _dragMember = _trackMember = _pressedDialog = nullptr;
    return _releaseTaken;
}

bool Cast::MouseDrag(int x, int y) {
    _dragTaken = true;
    CastMember* target = _dragMember;
    if (target == nullptr) target = _trackMember;
    if (target == nullptr) target = _stackedDialog;
    if (target == nullptr) target = _dialog;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (target != nullptr) {
        if (!CallOut(
                [&] {
                    target->MouseDrag(x, y);
                    CheckKept(app, StepSite(kMouseDragKeepsApplication));
                },
                this))
            return true;
        TellCatcher([&](InputCatcher* c) {
            c->MouseDrag(x, y, true);
            CheckKept(app, StepSite(kCatcherMouseDragKeepsApplication));
        });
        return true;
    }
    _dragTaken = false;
    TellCatcher([&](InputCatcher* c) {
        c->MouseDrag(x, y, false);
        CheckKept(app, StepSite(kCatcherMouseDragKeepsApplication));
    });
    return false;
}

// The front-most visible member (cursor aside) whose picture is under the point.
static CastMember* MemberUnder(const std::vector<CastMember*>& members, int x, int y) {
    for (CastMember* m : members)
        if (m->GetClassMemberType() != CMT_CURSOR && m->IsVisible() && m->Contains(x, y) && m->OnPixel(x, y))
            return m;
    return nullptr;
}

bool Cast::MouseMove(int x, int y) {
    _moveTaken = true;
    if (!HasInputFocus()) return true;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CastMember* dialog = CapturingDialog();
    if (dialog != nullptr) {
        const bool inside = dialog->Contains(x, y);
        if (!CallOut(
                [&] {
                    dialog->MouseMove(x, y, inside);
                    CheckKept(app, StepSite(kMouseMoveKeepsApplication));
                },
                this))
            return true;
        if (!TellCatcher([&](InputCatcher* c) {
                c->MouseMove(x, y, true);
                CheckKept(app, StepSite(kCatcherMouseMoveKeepsApplication));
            }))
            return true;
        _mouseOverMember = nullptr;
        return true;
    }
    CastMember* under = MemberUnder(_members, x, y);
    if (under != nullptr) {
        if (under != _mouseOverMember) {
            const WatchedPtr<CastMember> entering(under);
            bool entered = false;
            if (!CallOut(
                    [&] {
                        entered = under->MouseMove(x, y, true);
                        CheckKept(app, StepSite(kMouseMoveKeepsApplication));
                    },
                    this))
                return true;
            if (entered && entering) {
                // The member that was left is told only while it is still on this screen.
                CastMember* left = _mouseOverMember;
                _mouseOverMember = under;
                if (left != nullptr && left != under && Holds(_members, left))
                    if (!CallOut(
                            [&] {
                                left->MouseMove(x, y, false);
                                CheckKept(app, StepSite(kMouseMoveKeepsApplication));
                            },
                            this))
                        return true;
            }
        }
        TellCatcher([&](InputCatcher* c) {
            c->MouseMove(x, y, true);
            CheckKept(app, StepSite(kCatcherMouseMoveKeepsApplication));
        });
        return true;
    }
    CastMember* left = _mouseOverMember;
    _mouseOverMember = nullptr;
    if (left != nullptr && Holds(_members, left))
        if (!CallOut(
                [&] {
                    left->MouseMove(x, y, false);
                    CheckKept(app, StepSite(kMouseMoveKeepsApplication));
                },
                this))
            return false;
    _moveTaken = false;
    if (!TellCatcher([&](InputCatcher* c) {
            c->MouseMove(x, y, false);
            CheckKept(app, StepSite(kCatcherMouseMoveKeepsApplication));
        }))
        return false;
    _mouseOverMember = nullptr;
    return false;
}

bool Cast::MouseHover(int x, int y) {
    if (!HasInputFocus()) return false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (_hoverMember != nullptr) {
        CastMember* old = _hoverMember;
        _hoverMember = nullptr;
        if (!CallOut(
                [&] {
                    old->OnMouseHoverEnded();
                    CheckKept(app, StepSite(kOnMouseHoverEndedKeepsApplication));
                },
                this))
            return false;
    }
    for (CastMember* m : _members) {
        if (m->IsVisible() && m->Contains(x, y)) {
            _hoverMember = m;
            if (!CallOut(
                    [&] {
                        m->OnMouseHover(x, y);
                        CheckKept(app, StepSite(kOnMouseHoverKeepsApplication));
                    },
                    this))
                return true;
            TellCatcher([&](InputCatcher* c) {
                c->MouseHover(x, y, true);
                CheckKept(app, StepSite(kCatcherMouseHoverKeepsApplication));
            });
            return true;
        }
    }
    TellCatcher([&](InputCatcher* c) {
        c->MouseHover(x, y, false);
        CheckKept(app, StepSite(kCatcherMouseHoverKeepsApplication));
    });
    return false;
}

bool Cast::MouseHoverEnded(int x, int y, bool moved) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (_hoverMember == nullptr) {
        TellCatcher([&](InputCatcher* c) {
            c->MouseHoverEnded(x, y, false);
            CheckKept(app, StepSite(kCatcherMouseHoverEndedKeepsApplication));
        });
        return false;
    }
    CastMember* hovered = _hoverMember;
    if (moved) {
        CastMember* under = nullptr;
        for (CastMember* m : _members) {
            if (m->Contains(x, y)) {
                under = m;
                break;
            }
        }
        if (under == hovered) return true;
        if (under != nullptr) {
            _hoverMember = nullptr;
            if (!CallOut(
                    [&] {
                        hovered->OnMouseHoverEnded();
                        CheckKept(app, StepSite(kOnMouseHoverEndedKeepsApplication));
                    },
                    this))
                return false;
            TellCatcher([&](InputCatcher* c) {
                c->MouseHoverEnded(x, y, true);
                CheckKept(app, StepSite(kCatcherMouseHoverEndedKeepsApplication));
            });
            return false;
        }
    }
    _hoverMember = nullptr;
    if (!CallOut(
            [&] {
                hovered->OnMouseHoverEnded();
                CheckKept(app, StepSite(kOnMouseHoverEndedKeepsApplication));
            },
            this))
        return false;
    TellCatcher([&](InputCatcher* c) {
        c->MouseHoverEnded(x, y, false);
        CheckKept(app, StepSite(kCatcherMouseHoverEndedKeepsApplication));
    });
    return false;
}

bool Cast::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    bool taken = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    const WalkEnd end = CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [&](CastMember* m) {
        if (!(m->IsVisible() && m->AllowInput() && m->AllowKeystrokes())) return false;
        CallOutLast([&] {
            taken = m->KeyDown(key, mod, character, alphanumeric);
            CheckKept(app, StepSite(kKeyDownKeepsApplication));
        });
        return taken;
    });
    if (end != WalkEnd::Finished) return true;
    InputCatcher* catcher = _inputCatcher.get();
    if (catcher != nullptr)
        CallOutLast([&] {
            taken = catcher->KeyDown(key, mod, character, alphanumeric);
            CheckKept(app, StepSite(kCatcherKeyDownKeepsApplication));
        });
    return taken;
}

bool Cast::KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    bool taken = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    const WalkEnd end = CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [&](CastMember* m) {
        if (!(m->IsVisible() && m->AllowInput() && m->AllowKeystrokes())) return false;
        CallOutLast([&] {
            taken = m->KeyUp(key, mod, character, alphanumeric);
            CheckKept(app, StepSite(kKeyUpKeepsApplication));
        });
        return taken;
    });
    if (end != WalkEnd::Finished) return true;
    InputCatcher* catcher = _inputCatcher.get();
    if (catcher != nullptr)
        CallOutLast([&] {
            taken = catcher->KeyUp(key, mod, character, alphanumeric);
            CheckKept(app, StepSite(kCatcherKeyUpKeepsApplication));
        });
    return taken;
}

bool Cast::JoystickButtonDown(int x, int y, int button) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    return OfferPress(
        _joyDownTaken, true, x, y,
        [&](CastMember* m) {
            const bool taken = m->JoystickButtonDown(x, y, button);
            CheckKept(app, StepSite(kJoystickButtonDownKeepsApplication));
            return taken;
        },
        [&](InputCatcher* c, bool taken) {
            c->JoystickButtonDown(x, y, button, taken);
            CheckKept(app, StepSite(kCatcherJoystickButtonDownKeepsApplication));
        });
}

bool Cast::JoystickButtonUp(int x, int y, int button) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    return OfferPress(
        _joyUpTaken, true, x, y,
        [&](CastMember* m) {
            const bool taken = m->JoystickButtonUp(x, y, button);
            CheckKept(app, StepSite(kJoystickButtonUpKeepsApplication));
            return taken;
        },
        [&](InputCatcher* c, bool taken) {
            c->JoystickButtonUp(x, y, button, taken);
            CheckKept(app, StepSite(kCatcherJoystickButtonUpKeepsApplication));
        });
}

bool Cast::JoystickTriggerMove(int a, int, int, int d) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    return OfferPress(
        _triggerTaken, false, 0, 0,
        [&](CastMember* m) {
            const bool taken = m->JoystickTriggerMove(a, d);
            CheckKept(app, StepSite(kJoystickTriggerMoveKeepsApplication));
            return taken;
        },
        [&](InputCatcher* c, bool taken) {
            c->JoystickTriggerMove(a, d, taken);
            CheckKept(app, StepSite(kCatcherJoystickTriggerMoveKeepsApplication));
        });
}

bool Cast::JoystickMove(int x, int y, int a, int b, int c, int d) {
    _joyMoveTaken = true;
    if (!HasInputFocus()) return true;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CastMember* under = MemberUnder(_members, x, y);
    if (under != nullptr) {
        if (under != _joystickOverMember) {
            const WatchedPtr<CastMember> entering(under);
            bool entered = false;
            if (!CallOut(
                    [&] {
                        entered = under->JoystickMove(a, b, c, d, true);
                        CheckKept(app, StepSite(kJoystickMoveKeepsApplication));
                    },
                    this))
                return true;
            if (entered && entering) {
                CastMember* left = _joystickOverMember;
                _joystickOverMember = under;
                if (left != nullptr && left != under && Holds(_members, left))
                    if (!CallOut(
                            [&] {
                                left->JoystickMove(a, b, c, d, false);
                                CheckKept(app, StepSite(kJoystickMoveKeepsApplication));
                            },
                            this))
                        return true;
            }
        }
        TellCatcher([&](InputCatcher* catcher) {
            catcher->JoystickMove(a, b, c, d, true);
            CheckKept(app, StepSite(kCatcherJoystickMoveKeepsApplication));
        });
        return true;
    }
    CastMember* left = _joystickOverMember;
    _joystickOverMember = nullptr;
    if (left != nullptr && Holds(_members, left))
        if (!CallOut(
                [&] {
                    left->JoystickMove(a, b, c, d, false);
                    CheckKept(app, StepSite(kJoystickMoveKeepsApplication));
                },
                this))
            return false;
    _joyMoveTaken = false;
    if (!TellCatcher([&](InputCatcher* catcher) {
            catcher->JoystickMove(a, b, c, d, false);
            CheckKept(app, StepSite(kCatcherJoystickMoveKeepsApplication));
        }))
        return false;
    _joystickOverMember = nullptr;
    return false;
}

// Only members of this cast are re-sorted (one taken out this frame is put back): a
// member of another cast is that cast's to sort.
void Cast::Resort(CastMember* member) {
    if (member == nullptr || (member->GetCast() != this && member->GetCast() != nullptr)) return;
    EraseFirst(_members, member);
    Insert(member);
}

void Cast::CancelDragging() {
    if (_dragMember != nullptr) _dragMember->CancelDragging();
}

void Cast::CancelTracking() {
    if (_trackMember != nullptr) _trackMember->CancelTracking();
}

// ---- Dialog levels ---------------------------------------------------------------------

CastMember* Cast::CapturingDialog() {
    if (_stackedDialog != nullptr) return _stackedDialog;
    if (_dialog != nullptr && !_dialog->IsModeless()) return _dialog;
    return nullptr;
}

bool Cast::ModalDialogUp() { return CapturingDialog() != nullptr; }

bool Cast::IsModalDialogUp() {
    CastMember* top = GetDialogMember();
    return top != nullptr && !top->IsModeless();
}

bool Cast::AttachDialog(CastMemberDialog* dialog, bool keepPointer, bool stacked) {
    return AttachDialogMember(dialog, keepPointer, stacked);
}

CastMemberDialog* Cast::GetDialog() {
    CastMember* top = GetDialogMember();
    return top != nullptr ? top->AsDialog() : nullptr;
}

bool Cast::AttachDialogMember(CastMember* dialog, bool keepPointer, bool stacked) {
    _attachTime = 0;
    // The attach listener, a detached dialog and the members whose press is cancelled
    // are the game's: it may delete the dialog, a member, the listener or this cast there.
    auto tellAttached = [this](CastMember* attached, bool onStack) {
        DialogAttachListener* listener = _attachListener.get();
        if (listener == nullptr || attached == nullptr) return true;
        CastMemberDialog* asDialog = attached->AsDialog();
        const int id = attached->GetID();
        return CallOut([&] { listener->DialogAttached(asDialog, id, onStack); }, this);
    };
    if (dialog != nullptr) {
        if (_stackedDialog != nullptr) return false;
        if (stacked) {
            if (_dialog == nullptr) return false;
            _stackedDialog = dialog;
            keepPointer = false;
            if (!tellAttached(dialog, true)) return true;
            if (CastMember* modal = _dialog; modal != nullptr)
                CallOutStep([&] { modal->SetMembersDirty(); }, kMembersDirtyStep, this);
        } else {
            if (_dialog != nullptr && !_dialog->IsModeless()) return false;
            _dialog = dialog;
            if (!tellAttached(dialog, false)) return true;
        }
    } else {
        if (_dialog == nullptr && _stackedDialog == nullptr) return false;
        // The slot is emptied before Detach, so a dialog that detaches itself from there
        // finds itself gone.
        // The dialog's id is taken first: the dialog's listener may delete it on the detach
        // notice, and the attach listener then hears of it by id alone.
        const bool fromStack = _stackedDialog != nullptr;
        CastMember* top = fromStack ? _stackedDialog : _dialog;
        (fromStack ? _stackedDialog : _dialog) = nullptr;
        const WatchedPtr<CastMember> leaving(top);
        const int id = top->GetID();
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        if (!CallOut(
                [&] {
                    top->Detach();
                    CheckKept(app, StepSite(kDetachKeepsApplication));
                },
                this))
            return fromStack;
        if (DialogAttachListener* listener = _attachListener.get()) {
            CastMemberDialog* asDialog = leaving ? top->AsDialog() : nullptr;
            if (!fromStack) {
                CallOutLast([&] { listener->DialogDetached(asDialog, id, false); });
                return false;
            }
            if (!CallOut([&] { listener->DialogDetached(asDialog, id, true); }, this)) return true;
        }
        if (!fromStack) return false;
        // The first-level dialog is on top again (the listener may have deleted it).
        if (!tellAttached(_dialog, false)) return true;
    }
    if (!keepPointer) {
        CastMember* holder = _dragMember != nullptr ? _dragMember : _trackMember;
        if (holder != nullptr) {
            const bool dragging = holder == _dragMember;
            if (!CallOut([&] { holder->MouseUp(10000, 10000, 1); }, this)) return true;
            // The cancelled press is over whatever the member made of it (a member deleted
            // meanwhile left its slot already).
            if (dragging && _dragMember == holder) _dragMember = nullptr;
            if (!dragging && _trackMember == holder) _trackMember = nullptr;
        }
        CastMember* over = _mouseOverMember;
        _mouseOverMember = nullptr;
        if (over != nullptr && Holds(_members, over))
            if (!CallOut([&] { over->MouseMove(10000, 10000, false); }, this)) return true;
        _mouseOverMember = nullptr;
    }
    _attachTime = AnimationManager::Ticks();
    return true;
}

bool Cast::ForceDialogsDispose(bool detachFirst) {
    bool found = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    // Detaching tells the dialog's listener, which may delete the dialog or this cast.
    const WalkEnd end = CallOutEachMember(_inputWalk, WalkOrder::FrontToBack, false, [&](CastMember* m) {
        if (!m->IsADialog()) return false;
        found = true;
        if (detachFirst && !CallOut([&] { m->DetachDialog(); }, this, m)) return false;
        CallOutLast([&] { m->Detach(); });
        CheckKept(app, StepSite(kDetachKeepsApplication));
        return false;
    });
    if (end == WalkEnd::OwnerGone) return found;
    _dialog = _stackedDialog = nullptr;
    return found;
}

// ---- Receivers -----------------------------------------------------------------------------

namespace {
bool HoldsReceiver(const std::vector<WatchedPtr<Receiver>>& v, const Receiver* r) {
    return std::any_of(v.begin(), v.end(), [r](const WatchedPtr<Receiver>& w) { return w.Is(r); });
}
// Takes out r, and every receiver the game deleted.
void DropReceiver(std::vector<WatchedPtr<Receiver>>& v, const Receiver* r) {
    v.erase(std::remove_if(v.begin(), v.end(), [r](const WatchedPtr<Receiver>& w) { return !w || w.Is(r); }),
            v.end());
}
}  // namespace

void Cast::AddReceiver(Receiver* receiver) {
    if (receiver == nullptr || HoldsReceiver(_receivers, receiver)) return;
    DropReceiver(_receivers, nullptr);
    _receivers.emplace_back(receiver);
}

void Cast::RemoveReceiver(Receiver* receiver) { DropReceiver(_receivers, receiver); }

bool Cast::ReceiversContains(Receiver* receiver) { return HoldsReceiver(_receivers, receiver); }

void Cast::SetRestrictionOn(Receiver* receiver) {
    if (receiver == nullptr || HoldsReceiver(_restrictedReceivers, receiver)) return;
    DropReceiver(_restrictedReceivers, nullptr);
    _restrictedReceivers.emplace_back(receiver);
}

void Cast::LiftRestrictionOn(Receiver* receiver) { DropReceiver(_restrictedReceivers, receiver); }

bool Cast::RestrictedContains(Receiver* receiver) { return HoldsReceiver(_restrictedReceivers, receiver); }

bool Cast::IsRestricted(Receiver* receiver) { return HoldsReceiver(_restrictedReceivers, receiver); }

// Both searches ask the game's receivers over a copy of the list, and stop with no answer
// when the game deletes this cast or the member asked about meanwhile. A receiver deleted
// or taken out by an earlier one is not asked.
Receiver* Cast::DetermineReceiverOnClick(CastMember* member) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    const std::vector<WatchedPtr<Receiver>> walk(_receivers);
    for (const WatchedPtr<Receiver>& w : walk) {
        Receiver* r = w.get();
        if (r == nullptr || !ReceiversContains(r) || IsRestricted(r)) continue;
        bool accepts = false;
        if (!CallOut(
                [&] {
                    accepts = r->ReceiverAccepts(member, false);
                    CheckKept(app, StepSite(kReceiverAcceptsKeepsApplication));
                },
                this, member))
            return nullptr;
        if (accepts) return w.get();
    }
    if (InputCatcher* catcher = _inputCatcher.get())
        CallOutLast([&] {
            catcher->NoReceiverAccepts(member, false, true);
            CheckKept(app, StepSite(kNoReceiverAcceptsKeepsApplication));
        });
    return nullptr;
}

Receiver* Cast::DetermineReceiverOnDrag(CastMember* member) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (_dragMember == nullptr || member == nullptr) {
        if (InputCatcher* catcher = _inputCatcher.get())
            CallOutLast([&] {
                catcher->NoReceiverAccepts(member, true, false);
                CheckKept(app, StepSite(kNoReceiverAcceptsKeepsApplication));
            });
        return nullptr;
    }
    const int x = member->GetX(), y = member->GetY(), w = member->GetW(), h = member->GetH();
    const int cx = x + w / 2, cy = y + h / 2;
    const int x1 = x + w / 4, x3 = x + (w / 4) * 3, y1 = y + h / 4, y3 = y + (h / 4) * 3;
    const std::pair<int, int> centre[] = {{cx, cy}};
    const std::pair<int, int> quarters[] = {{x1, y1}, {x1, y3}, {x3, y1}, {x3, y3}};
    bool someContained = false;
    bool gone = false;
    const std::vector<WatchedPtr<Receiver>> walk(_receivers);
    // The first receiver holding one of the points that accepts the member; gone when the
    // game deleted this cast or the member meanwhile.
    auto search = [&](const std::pair<int, int>* points, int count) -> Receiver* {
        for (const WatchedPtr<Receiver>& held : walk) {
            Receiver* r = held.get();
            if (r == nullptr || !ReceiversContains(r) || IsRestricted(r)) continue;
            bool contains = false;
            for (int i = 0; i < count && !contains && held; ++i) {
                const int px = points[i].first, py = points[i].second;
                if (!CallOut(
                        [&] {
                            contains = r->ReceiverContains(px, py);
                            CheckKept(app, StepSite(kReceiverContainsKeepsApplication));
                        },
                        this, member)) {
                    gone = true;
                    return nullptr;
                }
            }
            if (!contains || !held) continue;
            bool accepts = false;
            if (!CallOut(
                    [&] {
                        accepts = r->ReceiverAccepts(member, true);
                        CheckKept(app, StepSite(kReceiverAcceptsKeepsApplication));
                    },
                    this, member)) {
                gone = true;
                return nullptr;
            }
            if (accepts && held) return r;
            someContained = true;
        }
        return nullptr;
    };
    if (Receiver* r = search(centre, 1)) return r;
    if (gone) return nullptr;
    if (Receiver* r = search(quarters, 4)) return r;
    if (gone) return nullptr;
    if (InputCatcher* catcher = _inputCatcher.get())
        CallOutLast([&] {
            catcher->NoReceiverAccepts(member, true, someContained);
            CheckKept(app, StepSite(kNoReceiverAcceptsKeepsApplication));
        });
    return nullptr;
}
