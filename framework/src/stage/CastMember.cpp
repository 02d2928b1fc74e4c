#include "stage/CastMember.h"

#include "app/Application.h"
#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberTooltip.h"
#include "stage/CueListener.h"
#include "stage/DraggingListener.h"
#include "stage/Receiver.h"
#include "stage/RemoveListener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int CastMember::systemGravity = 600;

namespace {

// A sprite's input hooks (its press, release, drag and pointer hooks, its dragging
// listener, the drop's cue) may end the sprite, its cast or its screen, never the
// application: the handling goes on after each (the next hook, the cast's input catcher,
// the screen's script, the shell's buttons behind them) on what the application owns. One
// watch of the application for each handling; a plain read after each hook.
const StepRule kOnMoveKeepsApplication{"CastMember::OnMove (a press moving the sprite) deleted the application",
                                       kQuitInsteadOfDeletingTheApplication};
const StepRule kStartDraggingKeepsApplication{"CastMember::StartDragging deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kListenerStartDraggingKeepsApplication{"DraggingListener::StartDragging deleted the application",
                                                      kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseDownKeepsApplication{"CastMember::OnMouseDown deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kClickedKeepsApplication{
    "CastMember::Clicked (or the ButtonClicked of the button listener behind it) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kDraggedKeepsApplication{"CastMember::Dragged deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kHandleMouseCanceledKeepsApplication{
    "CastMember::HandleMouseCanceled (or the StartMoving of the glide home) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kDropCueKeepsApplication{"CueListener::Cue (a drop) deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kEndDraggingKeepsApplication{"DraggingListener::EndDragging deleted the application",
                                            kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseUpKeepsApplication{
    "CastMember::OnMouseUp (or the OnMouseUp of the button listener behind it) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseDragKeepsApplication{"CastMember::OnMouseDrag deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnDragKeepsApplication{"DraggingListener::OnDrag deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseEnterKeepsApplication{"CastMember::OnMouseEnter deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseExitKeepsApplication{"CastMember::OnMouseExit deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnMouseOverKeepsApplication{
    "CastMember::OnMouseOver (or the OnButtonOver of the button listener behind it) deleted the application",
    kQuitInsteadOfDeletingTheApplication};
// The stick's hooks the same: the cast's walk goes on to the next sprite and its input
// catcher after them.
const StepRule kOnJoystickButtonDownKeepsApplication{"CastMember::OnJoystickButtonDown deleted the application",
                                                     kQuitInsteadOfDeletingTheApplication};
const StepRule kOnJoystickButtonUpKeepsApplication{"CastMember::OnJoystickButtonUp deleted the application",
                                                   kQuitInsteadOfDeletingTheApplication};
const StepRule kOnJoystickTriggerMoveKeepsApplication{"CastMember::OnJoystickTriggerMove deleted the application",
                                                      kQuitInsteadOfDeletingTheApplication};
const StepRule kOnJoystickMoveKeepsApplication{"CastMember::OnJoystickMove deleted the application",
                                               kQuitInsteadOfDeletingTheApplication};

}  // namespace

CastMember::CastMember(Cast* cast, int x, int y, int priority) : Debug("CastMember 2") {
    Init();
    _rect = Rectangle(x, y, 0, 0);
    _priority = priority;
    _prevPriority = priority;
    SetCast(cast);
}

CastMember::CastMember() : Debug("CastMember 1") {
    Init();
}

CastMember::~CastMember() {
    FreeTooltip(false);
    delete _hotRect;
    _hotRect = nullptr;
    delete _transparentColor;
    _transparentColor = nullptr;
    if (_scaledSurface != nullptr) SDL_FreeSurface(_scaledSurface);
    _scaledSurface = nullptr;
    // A shown member deleted straight away (not through SafeDelete) leaves its picture on
    // the screen unless the area it covered is painted again: where it was last painted
    // and where it stands now, as a member that leaves its cast.
    if (_cast != nullptr && _visible && _cast->Contains(this)) {
        const Rectangle painted = _totalScreenRect;
        SetTotalScreenRect();
        for (const Rectangle& r : {painted, _totalScreenRect})
            if (!r.IsEmpty()) _cast->AddDirtyRect(r.x, r.y, r.w, r.h);
    }
    // A member deleted while its cast still lists or queues it must not stay behind as a
    // dangling pointer that the next frame would use.
    if (_cast != nullptr) _cast->Forget(this);
    if (removalCast != nullptr && removalCast != _cast) removalCast->Forget(this);
    _cast = nullptr;
    removalCast = nullptr;
}

void CastMember::Init() {
    _dirty = true;
    _visible = false;
    _group.clear();
    _curTime = 0;
    _id = 0;
    _cast = nullptr;
    _hotRect = nullptr;
    _fromRect = _scaledRect = _shadowRect = _totalScreenRect = _emptyRect = Rectangle();
    _receiver.reset();
    _allowInput = _allowDragging = _allowClicks = _allowKeystrokes = false;
    _allowTracking = true;
    _allowNegativePriority = false;
    _moving = _cycling = _dragging = _tracking = false;
    _pressTick = 0;
    _trackState = 1;
    _draggingListener.reset();
    _cueListener.reset();
    _alpha = 255;
    _fadingIn = _fadingOut = false;
    _transparentBackground = false;
    _shadowX = _shadowY = 0;
    _dropShadowColor = Color(0, 0, 0, 255);
    _shadowAlpha = 128;
    _tooltipCfg = nullptr;
    _tooltip.reset();
    _tooltipFadingOut = false;
    _scalable = false;
    _scaledSurface = nullptr;
    _rotation = 0.0f;
    _smoothing = true;
    _perPixelAccuracy = true;
    _deleteOnRemoved = false;
    _removeListener.reset();
    _moveBackOnNoReceiver = false;
    _transparentColor = nullptr;
    dirtyRectTaken = false;
    _pauseable = true;
    _hideOnPause = false;
    hiddenByPause = false;
    _number = 0;
    _raisePriorityOnDrag = true;
    _restorePriorityAfterMove = false;
    _scaleOriginCentered = true;
    hiddenByCast = false;
    _mouseDownAdjustX = _mouseDownAdjustY = 0;
    InitBehaviours();
    SetUnscaled();
    ResetScript();
}

// ---- Identity and membership -------------------------------------------------------

// A blink is hidden for the off time, then shown; between blinks it stays shown for the
// on time. The last blink always ends shown (or hidden, when asked), whatever the count.
void CastMember::DoBlinkState(int state) {
    switch (state) {
        case 1:
            _blinkCount = 0;
            ChangeBlinkState(2);
            break;
        case 2:
            Hide();
            ChangeBlinkState(3, _timeOff);
            break;
        case 3:
            Show();
            ++_blinkCount;
            if (_blinkCount < _blinkTimes) {
                ChangeBlinkState(2, _timeOn);
                break;
            }
            if (_hideAfterBlink) Hide();
            // The machine is idle before the cue goes out: a listener that deletes the
            // member, or starts a new blink, finds nothing of this one left to finish.
            ChangeBlinkState(0);
            if (CueListener* listener = _cueListener.get(); listener != nullptr && _blinkCue) {
                _blinkCue = false;
                CallOutLast([&] { listener->Cue(this, CUE_BLINK_DONE, 0); });
            }
            break;
        default:
            break;
    }
}
void CastMember::ChangeBlinkState(int state) { ChangeBlinkState(state, 1); }
void CastMember::ChangeBlinkState(int state, int delay) {
    _blinkNext = state;
    _blinkState = state;
    _blinkDelay = delay;
    _blinkSince = _curTime;
}
void CastMember::DoBlinkScript() {
    if (_blinkDelay <= 0 || _curTime - _blinkSince < static_cast<uint32_t>(_blinkDelay)) return;
    _blinkPrev = _blinkState;
    _blinkState = _blinkNext;
    _blinkNext = -1;
    _blinkDelay = 0;
    CallOutLast([&] { DoBlinkState(_blinkState); });
}
// A press that barely moved the member snaps it back; the distance tells the caller
// whether it did.
int CastMember::MoveToPrev() {
    const int d = GetPrevDistance();
    if (d <= GetSnapDistance()) {
        // The snap is a move the game hears of (OnMove), and may end the member there.
        if (!CallOut([&] { HandleMoveToForMoveToPrev(); }, this)) return d;
        if (_raisePriorityOnDrag) SetPriority(GetPrevPri(), false);
    }
    return d;
}

void CastMember::FreeTooltip(bool freeSprite) {
    delete _tooltipCfg;
    _tooltipCfg = nullptr;
    if (!freeSprite) return;
    // The tooltip's leaving is the last step: its cast may tell it its hover ended.
    CastMemberTooltip* tooltip = _tooltip.get();
    _tooltip.reset();
    _tooltipFadingOut = false;
    if (tooltip == nullptr) return;
    if (Cast* c = tooltip->GetCast())
        c->SafeDelete(tooltip);
    else
        delete tooltip;
}

int CastMember::GetClassMemberType() { return CMT_CASTMEMBER; }
void CastMember::SetID(int id) { _id = id; }
int CastMember::GetID() { return _id; }
Cast* CastMember::GetCast() { return _cast; }

void CastMember::SetCast(Cast* c) {
    // Leaving a cast, and joining one, may end the member's hover (a hook of the game's),
    // which may delete the member there.
    // The game may end the cast being joined, or this member, in the hover's end.
    // A nested screen's host stays where it is rather than join a cast it shows.
    if (c != nullptr && c->RefusedAsOwnHost(this)) return;
    const WatchedPtr<Cast> joining = c;
    const Lifeline::Watch self = WatchOf(this);
    if (_cast != nullptr && !_cast->TakeOut(this, c != nullptr, true)) return;
    _cast = nullptr;
    if (c == nullptr || !joining) return;
    if (!c->TakeIn(this) || self.Gone()) return;
    Show();
    _visible = true;
}

// The cast taking the member in has already taken it out of any other.
void CastMember::JoinedCast(Cast* c) {
    if (c == nullptr || _cast == c) return;
    _cast = c;
    SetManager(c->GetAnimationManager());
    if (_manager == nullptr) return;
    // A pauseable member that joins a paused screen stands where the pause began, as the
    // members paused with it do: the resume moves every member's times on by the whole
    // pause, so what it is given under the pause starts when the pause ends, not later.
    // The cursor is stepped through the pause and keeps the screen's time.
    const bool heldByPause = Pauseable() && c->GetCursor() != this;
    _curTime = _manager->GetNow() - (heldByPause ? _manager->GetElapsedTimePaused() : 0);
}

void CastMember::SetManager(AnimationManager* manager) {
    _manager = manager;
    if (manager != nullptr)
        _managerAlive.emplace(manager->Watched());
    else
        _managerAlive.reset();
}

void CastMember::OnPause() {}
void CastMember::OnResume() {}

Cast* CastMember::GetDefaultCast() {
    AnimationManager* m = GetDefaultAnimationManager();
    return m != nullptr ? m->GetCast() : nullptr;
}

AnimationManager* CastMember::GetDefaultAnimationManager() {
    Framework* app = Framework::GetApp();
    return app != nullptr ? app->primaryManager : nullptr;
}

void CastMember::SetDragPriority(int priority) {
    if (_cast == nullptr) return;
    SetPrevPri(GetPriority());
    if (_raisePriorityOnDrag) {
        _priority = priority;
        _cast->Resort(this);
        Repaint();
    }
    _dragging = true;
}

// A cancel always ends the press, even for a member that no longer takes input: leaving
// the flags set would keep a drag alive that its cast has already forgotten.
void CastMember::CancelDragging() {
    if (!CallOut([&] { MouseUp(10000, 0, 1); }, this)) return;
    _dragging = false;
    _pressTick = 0;
}

void CastMember::CancelTracking() {
    if (!CallOut([&] { MouseUp(10000, 0, 1); }, this)) return;
    _tracking = false;
    _pressTick = 0;
}

bool CastMember::PreventInput() { return !IsVisible() || !AllowInput() || IsMoving() || CheckInputOverride(); }
bool CastMember::MouseDown(int x, int y, int button) {
    if (PreventInput() || !OnPixel(x, y)) return false;
    _pressTick = AnimationManager::Ticks();
    _pressX = x;
    _pressY = y;
    SetPrevPosition(_rect.x, _rect.y);
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    // Every step below may reach the game (OnMove, the drag hooks), which may end the
    // member right there; the press counts as taken either way.
    if (!CallOut(
            [&] {
                Move(GetX() + _mouseDownAdjustX, GetY() + _mouseDownAdjustY, true);
                CheckKept(app, StepSite(kOnMoveKeepsApplication));
            },
            this))
        return true;
    if (AllowDragging()) {
        _grabX = x - _rect.x;
        _grabY = y - _rect.y;
        SetDragPriority(0);
        if (_cast != nullptr) _cast->Dragging(this);
        // A drag the game refuses in its hook (CancelDragging: "not your turn") is over
        // there: its listener has heard the end, and hears of no start after it, and the
        // press hook, whose release hook has run, is not told of the press either.
        const bool held = _dragging;
        if (!CallOut(
                [&] {
                    StartDragging();
                    CheckKept(app, StepSite(kStartDraggingKeepsApplication));
                },
                this))
            return true;
        if (held && !_dragging) return true;
        if (DraggingListener* listener = _draggingListener.get())
            if (!CallOut(
                    [&] {
                        listener->StartDragging(this);
                        CheckKept(app, StepSite(kListenerStartDraggingKeepsApplication));
                    },
                    this))
                return true;
        if (held && !_dragging) return true;
    } else if (AllowTracking()) {
        _tracking = true;
        if (_cast != nullptr) _cast->Tracking(this);
        _trackState = 1;
    }
    CallOutLast([&] {
        OnMouseDown(x, y, button);
        CheckKept(app, StepSite(kOnMouseDownKeepsApplication));
    });
    return true;
}

void CastMember::EndPress() {
    if (_cast != nullptr) {
        _cast->Dragging(nullptr);
        _cast->Tracking(nullptr);
    }
    _dragging = false;
    _tracking = false;
    _pressTick = 0;
}

bool CastMember::MouseUp(int x, int y, int button) {
    const bool cancel = x == 10000;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (PreventInput()) {
        // A member hidden, switched off or moving while it held the press still has to
        // let go of it, or it would keep a drag its cast has forgotten. A drag let go of
        // here is over for its listener too, which heard it start: it hears the end, as
        // refused (a glide the game started in a drag hook, then "not your turn").
        const bool endsDrag = _dragging && AllowDragging();
        if (cancel || _dragging || _tracking) EndPress();
        if (DraggingListener* listener = _draggingListener.get(); listener != nullptr && endsDrag)
            CallOutLast([&] {
                listener->EndDragging(this, true);
                CheckKept(app, StepSite(kEndDraggingKeepsApplication));
            });
        return false;
    }
    const int dx = std::abs(x - _pressX), dy = std::abs(y - _pressY);
    if (AllowClicks() && dx <= GetClickDistance() && dy <= GetClickDistance() &&
        AnimationManager::Ticks() - _pressTick <= static_cast<uint32_t>(GetClickTime())) {
        // A click may end the level or close the screen: the receivers, Clicked (and the
        // button listener behind it) and the release hook may each delete this member,
        // with its cast. The release counts as taken either way.
        if (!CallOut([&] { MoveToPrev(); }, this)) return true;
        bool result = false;
        if (_cast != nullptr) {
            Receiver* receiver = nullptr;
            if (!CallOut([&] { receiver = _cast->DetermineReceiverOnClick(this); }, this)) return true;
            if (!CallOut(
                    [&] {
                        result = Clicked(StillListed(receiver), button);
                        CheckKept(app, StepSite(kClickedKeepsApplication));
                    },
                    this))
                return true;
        }
        if (!CallOut(
                [&] {
                    OnMouseUp(x, y, button);
                    CheckKept(app, StepSite(kOnMouseUpKeepsApplication));
                },
                this))
            return true;
        _dragging = false;
        _tracking = false;
        if (_cast != nullptr) _cast->Dragging(nullptr);
        _pressTick = 0;
        if (DraggingListener* listener = _draggingListener.get(); listener != nullptr && AllowDragging())
            CallOutLast([&] {
                listener->EndDragging(this, !result);
                CheckKept(app, StepSite(kEndDraggingKeepsApplication));
            });
        return true;
    }
    if (_tracking) {
        if (!CallOut([&] { MoveToPrev(); }, this)) return true;
        if (!cancel && _trackState == 1 && _cast != nullptr) {
            Receiver* receiver = nullptr;
            if (!CallOut([&] { receiver = _cast->DetermineReceiverOnClick(this); }, this)) return true;
            if (!CallOut(
                    [&] {
                        Clicked(StillListed(receiver), button);
                        CheckKept(app, StepSite(kClickedKeepsApplication));
                    },
                    this))
                return true;
        }
    } else if (AllowDragging() && _cast != nullptr) {
        // A receiver may take the dropped member away (a card played onto a pile), or go
        // itself: the member is looked at again, and the receiver looked up, before Dragged.
        Receiver* receiver = nullptr;
        if (!CallOut([&] { receiver = _cast->DetermineReceiverOnDrag(this); }, this)) return true;
        bool accepted = false;
        if (!CallOut(
                [&] {
                    accepted = Dragged(StillListed(receiver));
                    CheckKept(app, StepSite(kDraggedKeepsApplication));
                },
                this))
            return true;
        const int d = GetPrevDistance();
        if (cancel || !accepted) {
            if (!CallOut(
                    [&] {
                        HandleMouseCanceled();
                        CheckKept(app, StepSite(kHandleMouseCanceledKeepsApplication));
                    },
                    this))
                return true;
        } else if (CueListener* listener = _cueListener.get()) {
            if (!CallOut(
                    [&] {
                        listener->Cue(this, CUE_DROPPED, 0);
                        CheckKept(app, StepSite(kDropCueKeepsApplication));
                    },
                    this))
                return true;
        }
        if (_raisePriorityOnDrag && d > GetSnapDistance()) {
            const int home = GetPrevPri();
            SetPriority(home, false);
            // The move home restores the previous priority again when it ends; it must
            // find the member's own priority there, not the drag priority.
            if (_restorePriorityAfterMove) SetPrevPri(home);
        }
        if (DraggingListener* listener = _draggingListener.get())
            if (!CallOut(
                    [&] {
                        listener->EndDragging(this, !accepted);
                        CheckKept(app, StepSite(kEndDraggingKeepsApplication));
                    },
                    this))
                return true;
    }
    if (!CallOut(
            [&] {
                OnMouseUp(x, y, button);
                CheckKept(app, StepSite(kOnMouseUpKeepsApplication));
            },
            this))
        return true;
    EndPress();
    return true;
}

Receiver* CastMember::StillListed(Receiver* receiver) {
    return receiver != nullptr && _cast != nullptr && _cast->ReceiversContains(receiver) ? receiver : nullptr;
}

bool CastMember::MouseDrag(int x, int y) {
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (_dragging) {
        // The move tells OnMove and the dragging listener's OnDrag, which watch for themselves.
        if (!CallOut([&] { Move(x - _grabX, y - _grabY, true); }, this)) return true;
        CallOutLast([&] {
            OnMouseDrag(x, y);
            CheckKept(app, StepSite(kOnMouseDragKeepsApplication));
        });
        return true;
    }
    if (_cast != nullptr && _cast->ModalDialogUp()) return true;
    const bool over = OnPixel(x, y);
    if (_trackState != 1 && over) {
        _trackState = 1;
        CallOutLast([&] {
            OnMouseEnter(x, y);
            CheckKept(app, StepSite(kOnMouseEnterKeepsApplication));
        });
    } else if (_trackState == 1 && !over) {
        _trackState = 2;
        CallOutLast([&] {
            OnMouseExit(x, y);
            CheckKept(app, StepSite(kOnMouseExitKeepsApplication));
        });
    }
    return true;
}

bool CastMember::MouseMove(int x, int y, bool inside) {
    if (inside && !OnPixel(x, y)) return false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        OnMouseOver(x, y, inside);
        CheckKept(app, StepSite(kOnMouseOverKeepsApplication));
    });
    return true;
}
void CastMember::OnMouseEnter(int, int) {}
void CastMember::OnMouseExit(int, int) {}
void CastMember::OnMouseDown(int, int, int) {}
void CastMember::OnMouseUp(int, int, int) {}
void CastMember::OnMouseDrag(int, int) {}
void CastMember::OnMouseOver(int, int, bool) {}
// The first rest of the pointer creates the tooltip (it fades itself in); later rests
// bring the same one back beside the pointer.
void CastMember::OnMouseHover(int x, int y) {
    if (_tooltipCfg == nullptr || _cast == nullptr) return;
    CastMemberTooltip* tooltip = _tooltip.get();
    if (tooltip == nullptr) {
        _tooltip = new CastMemberTooltip(_cast, "", x, y, 1, _tooltipCfg);
        return;
    }
    // A tooltip coming back is no longer on its way out, or the end of the old fade-out
    // would hide it again half-way through the fade-in.
    _tooltipFadingOut = false;
    if (!CallOut([&] { tooltip->MoveWithOffsets(x, y); }, this, tooltip)) return;
    tooltip->SetPriority(1, false);
    tooltip->Show();
    tooltip->FadeIn(tooltip->GetFadeAlphaMax(), static_cast<unsigned int>(tooltip->GetFadeInSpeed()), nullptr);
}
void CastMember::OnMouseHoverEnded() {
    CastMemberTooltip* tooltip = _tooltip.get();
    if (tooltip == nullptr) return;
    tooltip->FadeOut(0, static_cast<unsigned int>(tooltip->GetFadeOutSpeed()), nullptr);
    _tooltipFadingOut = true;
}
// The member's own joystick hook is the last step of each: the game may end the member there.
bool CastMember::JoystickButtonDown(int x, int y, int b) {
    if (PreventInput()) return false;
    bool taken = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        taken = OnJoystickButtonDown(x, y, b);
        CheckKept(app, StepSite(kOnJoystickButtonDownKeepsApplication));
    });
    return taken;
}
bool CastMember::JoystickButtonUp(int x, int y, int b) {
    if (PreventInput()) return false;
    bool taken = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        taken = OnJoystickButtonUp(x, y, b);
        CheckKept(app, StepSite(kOnJoystickButtonUpKeepsApplication));
    });
    return taken;
}
bool CastMember::JoystickTriggerMove(int a, int b) {
    if (PreventInput()) return false;
    bool taken = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        taken = OnJoystickTriggerMove(a, b);
        CheckKept(app, StepSite(kOnJoystickTriggerMoveKeepsApplication));
    });
    return taken;
}
bool CastMember::JoystickMove(int a, int b, int c, int d, bool taken) {
    if (taken) return false;
    bool mine = false;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        mine = OnJoystickMove(a, b, c, d);
        CheckKept(app, StepSite(kOnJoystickMoveKeepsApplication));
    });
    return mine;
}
bool CastMember::OnJoystickButtonDown(int, int, int) { return false; }
bool CastMember::OnJoystickButtonUp(int, int, int) { return false; }
bool CastMember::OnJoystickTriggerMove(int, int) { return false; }
bool CastMember::OnJoystickMove(int, int, int, int) { return false; }
bool CastMember::KeyDown(SDLKey, SDLMod, unsigned short, bool) { return false; }
bool CastMember::KeyUp(SDLKey, SDLMod, unsigned short, bool) { return false; }
void CastMember::StartDragging() {}
void CastMember::StartMoving() {}
bool CastMember::Dragged(Receiver* receiver) {
    SetReceiver(receiver);
    return false;
}
bool CastMember::Clicked(Receiver* receiver, int) {
    SetReceiver(receiver);
    return false;
}
Receiver* CastMember::GetReceiver() { return _receiver.get(); }
void CastMember::SetReceiver(Receiver* receiver) { _receiver = receiver; }

// ---- Visibility and painting -------------------------------------------------------

void CastMember::Paint(Canvas*, Rectangle*) {}

void CastMember::Update(Canvas* canvas, Rectangle* r) {
    if (_visible)
        CallOutStep([&] { Paint(canvas, r); },
                    {"CastMember::Paint deleted the sprite it paints (or its cast or screen)",
                     "paint only; remove the sprite later with Cast::SafeDelete"},
                    this);
}

void CastMember::Show(bool on) {
    if (on)
        Show();
    else
        Hide();
}

void CastMember::Show() {
    if (_visible || _rect.IsEmpty() || _cast == nullptr) return;
    _visible = true;
    Repaint();
}

void CastMember::Hide() {
    if (!_visible) return;
    SetDirtyRect();
    Repaint();
    _visible = false;
    // The help box goes with the sprite it explains, as it does when the sprite leaves its
    // cast, instead of waiting for the pointer to move on.
    DropTooltip();
}

// The library's own work only: Hide tells the game nothing, and the cast's walks (a
// pause, hidden members) call it on member after member.
void CastMember::DropTooltip() {
    _tooltipFadingOut = false;
    CastMember* tooltip = _tooltip.get();
    if (tooltip == nullptr || !tooltip->IsVisible()) return;
    tooltip->FadeStop();
    tooltip->StoreAlpha(0);
    tooltip->Hide();
}

void CastMember::Repaint() {
    if (_visible) SetDirtyRect();
}

bool CastMember::IsDirty() { return _dirty; }
bool CastMember::IsVisible() { return _visible; }
bool CastMember::HasVelocity() { return _velX != 0.0f || _velY != 0.0f; }
FrPoint CastMember::PredictNextLocation() {
    return FrPoint(static_cast<int32_t>(_exactX + 0.5f), static_cast<int32_t>(_exactY + 0.5f));
}

void CastMember::SetDirtyRect() {
    if (_cast == nullptr || !_visible || !_rect.OnScreen()) return;
    const Rectangle& r = GetTotalScreenRect();
    _cast->AddDirtyRect(r.x, r.y, r.w, r.h);
}

Rectangle& CastMember::GetDirtyRect() {
    if (_dirty) return GetTotalScreenRect();
    _emptyRect.Set(0, 0, 0, 0);
    return _emptyRect;
}

void CastMember::ResetDirty() { _dirty = false; }

// The cast's paint step hands each dirty member its rectangle to paint.
constexpr StepRule kUpdateStep{"CastMember::Update deleted the sprite it paints (or its cast or screen)",
                               "paint only; remove the sprite later with Cast::SafeDelete"};

bool CastMember::UpdateIfNeeded(Canvas* canvas, Rectangle* r, bool force) {
    if (force) {
        CallOutStep([&] { Update(canvas, r); }, kUpdateStep, this);
        return false;
    }
    if (_dirty) {
        SetTotalScreenRect();
        if (_totalScreenRect.QuickIntersects(*r)) {
            CallOutStep([&] { Update(canvas, r); }, kUpdateStep, this);
            return false;
        }
    }
    if (_rect.OnScreen()) return false;
    _dirty = false;
    return true;
}

// ---- Geometry ----------------------------------------------------------------------

Rectangle& CastMember::GetRect() { return _rect; }

Rectangle& CastMember::GetScaledRect() {
    if (!_scalable || (_scaleX == 1.0f && _scaleY == 1.0f && _rotation == 0.0f)) return _rect;
    _scaledRect.Set(GetScaledX(), GetScaledY(), GetScaledWidth(), GetScaledHeight());
    return _scaledRect;
}

Rectangle& CastMember::GetShadowRect() {
    _shadowRect = GetScaledRect();
    _shadowRect.Offset(_shadowX, _shadowY);
    return _shadowRect;
}

void CastMember::SetTotalScreenRect() {
    Rectangle& r = GetScaledRect();
    int sx = static_cast<int>(_shadowX * _scaleX);
    int sy = static_cast<int>(_shadowY * _scaleY);
    _totalScreenRect.Set(r.x, r.y, r.w + std::abs(sx), r.h + std::abs(sy));
    if (_shadowX < 0) _totalScreenRect.x = static_cast<int16_t>(r.x + sx);
    if (_shadowY < 0) _totalScreenRect.y = static_cast<int16_t>(r.y + sy);
}

Rectangle& CastMember::GetTotalScreenRect() {
    SetTotalScreenRect();
    return _totalScreenRect;
}

Rectangle& CastMember::GetFromRect() {
    _fromRect.Set(0, 0, _rect.w, _rect.h);
    return _fromRect;
}

int CastMember::GetX() { return _rect.x; }
int CastMember::GetY() { return _rect.y; }
int CastMember::GetW() { return _rect.w; }
int CastMember::GetH() { return _rect.h; }
float CastMember::GetVelX() { return _velX; }
float CastMember::GetVelY() { return _velY; }
void CastMember::SetVelX(float v) { _velX = v; }
void CastMember::SetVelY(float v) { _velY = v; }

// Speeds in pixels per second from the gravity over the elapsed ms; the products wrap in
// 32 bits as games have always seen them.
static int32_t GravityGain(int gravity, uint32_t elapsed) {
    return static_cast<int32_t>(static_cast<uint32_t>(gravity) * elapsed) / 1000;
}

float CastMember::GetCurVelX() {
    if (_gravityX == 0 || _velX == 0.0f) return _velX;
    return static_cast<float>(GravityGain(_gravityX, _curTime - _velocityStart)) + _velX;
}
float CastMember::GetCurVelY() {
    return static_cast<float>(GravityGain(_gravityY, _curTime - _velocityStart)) + _velY;
}
float CastMember::GetVelocitySquared() {
    const float x = GetCurVelX(), y = GetCurVelY();
    return x * x + y * y;
}
bool CastMember::IsMovingDown() { return GetCurVelY() > 0.0f; }

void CastMember::CenterAt(int x, int y, bool notify) { Move(x - GetW() / 2, y - GetH() / 2, notify); }

void CastMember::Move(int x, int y, bool notify) {
    SetDirtyRect();
    _rect.x = static_cast<int16_t>(x);
    _rect.y = static_cast<int16_t>(y);
    Repaint();
    if (notify && !CallOut([&] { OnMove(x, y, false); }, this)) return;
    DraggingListener* listener = _draggingListener.get();
    if (listener != nullptr && _cast != nullptr && _cast->GetDragObj() != nullptr) {
        // Watched only while a drag is told: a move of the frame's own takes no watch.
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        CallOutLast([&] {
            listener->OnDrag(this);
            CheckKept(app, StepSite(kOnDragKeepsApplication));
        });
    }
}

void CastMember::MoveRel(int dx, int dy) { Move(GetX() + dx, GetY() + dy, true); }

void CastMember::SetDimensions(int w, int h) {
    SetDirtyRect();
    _rect.w = static_cast<int16_t>(w);
    _rect.h = static_cast<int16_t>(h);
    SetDirtyRect();
}

int CastMember::GetPriority() { return _priority; }

void CastMember::SetPriority(int priority, bool force) {
    SetPrevPri(_priority);
    _priority = priority;
    if (!_allowNegativePriority && priority < 1 && !force) _priority = 1;
    if (_cast != nullptr) _cast->Resort(this);
}

void CastMember::SetHighestPriorityOnDrag(bool on) { _raisePriorityOnDrag = on; }
void CastMember::AllowNegativePriority(bool on) { _allowNegativePriority = on; }
bool CastMember::AllowNegativePriority() { return _allowNegativePriority; }
void CastMember::AllowMouseMoves(bool) {}
bool CastMember::AllowMouseMoves() { return true; }
void CastMember::AllowInput(bool on) { _allowInput = on; }
bool CastMember::AllowInput() { return _allowInput; }
void CastMember::AllowDragging(bool on) { _allowDragging = on; }
bool CastMember::AllowDragging() { return _allowDragging; }
void CastMember::AllowTracking(bool on) { _allowTracking = on; }
bool CastMember::AllowTracking() { return _allowTracking; }
void CastMember::AllowClicks(bool on) { _allowClicks = on; }
bool CastMember::AllowClicks() { return _allowClicks; }
void CastMember::AllowKeystrokes(bool on) { _allowKeystrokes = on; }
bool CastMember::AllowKeystrokes() { return _allowKeystrokes; }

void CastMember::SetMoveFields(int x, int y, unsigned int time, bool useSpeed, float speed) {
    _moveTT = TT_LINEAR;
    _moveTable = nullptr;
    _moveMultiplier = 1.0;
    _moveKnee = 100;
    _moveToStartTime = _curTime;
    _startX = _rect.x;
    _startY = _rect.y;
    _moveTime = time;
    _useSpeed = useSpeed;
    _targetX = x;
    _targetY = y;
    _stepCount = 0;
    _moveDone = false;
    _exactX = static_cast<float>(_startX);
    _exactY = static_cast<float>(_startY);
    _speed = useSpeed ? speed : 0.0f;
    _moving = true;
    ++_motionRequests;
}

// The game hears of the move once every field of it is set, the curve's too: a move it
// asks for there (or a stop) is the one that stands.
void CastMember::TellStartMoving() {
    if (_tellingStartMoving) return;
    _tellingStartMoving = true;
    if (!CallOut([&] { StartMoving(); }, this)) return;
    _tellingStartMoving = false;
}

void CastMember::MoveTo(int x, int y, unsigned int time, bool useSpeed, float speed) {
    SetMoveFields(x, y, time, useSpeed, speed);
    CallOutLast([&] { TellStartMoving(); });
}
void CastMember::MoveTo(int x, int y, unsigned int time, double* table, float multiplier, int knee) {
    SetMoveFields(x, y, time, false, 10.0f);
    _moveTT = TT_CUSTOM_TABLE;
    _moveMultiplier = multiplier;
    _moveTable = table;
    _moveKnee = knee;
    CallOutLast([&] { TellStartMoving(); });
}
void CastMember::MoveTo(int x, int y, unsigned int time, TimeTransform tt, float multiplier) {
    SetMoveFields(x, y, time, false, 10.0f);
    _moveTT = tt;
    _moveMultiplier = multiplier;
    _moveTable = TableFor(tt);
    _moveKnee = KneeFor(tt);
    CallOutLast([&] { TellStartMoving(); });
}

// The motion starts from where the member stands. The move fields are pointed at that
// spot too: a motion that has (or comes to) no speed at all falls back on the move step,
// which must then end where the member is rather than at some earlier move's target.
void CastMember::SetVelocity(float vx, float vy, bool, int gravityY, int gravityX) {
    _exactX = static_cast<float>(GetX());
    _exactY = static_cast<float>(GetY());
    _startX = _targetX = GetX();
    _startY = _targetY = GetY();
    _useSpeed = false;
    _moveTime = 0;
    _stepCount = 0;
    _gravityY = gravityY == -1 ? systemGravity : gravityY;
    _gravityX = gravityX == -1 ? systemGravity : gravityX;
    _velX = vx;
    _velY = vy;
    _moving = true;
    _moveDone = false;
    _velocityStart = _lastVelocityStep = _curTime;
    // The horizontal deceleration always opposes the starting direction.
    if (vx > 0.0f) _gravityX = -_gravityX;
    ++_motionRequests;
}

void CastMember::ResetVelocity() {
    _velX = _velY = 0.0f;
    _gravityX = 0;
    _horizontalStop = true;
    _moveDone = true;
    _moving = false;
    ++_motionRequests;
}

static bool OutsideMoveRange(double v) { return v < -1000.0 || v > 5000.0; }

void CastMember::HandleSpriteVelocityMove() {
    if (_cast != nullptr && _cast->VelocityPaused()) return;
    // A stall or a pause advances the motion by 50 ms only, so nothing leaps ahead.
    if (_curTime > _lastVelocityStep + 100) _velocityStart += (_curTime - _lastVelocityStep) - 50;
    _lastVelocityStep = _curTime;
    int t = static_cast<int32_t>(_curTime - _velocityStart);
    const int x0 = static_cast<int>(_velX * t / 1000.0f + _exactX);
    const int y = static_cast<int>(_gravityY * static_cast<double>(t) * t / 2000000.0 +
                                   static_cast<int>(_velY * t / 1000.0f + _exactY));
    int s = -1;
    if (_gravityX != 0 && _horizontalStop) {
        s = static_cast<int>(_velX * -1000.0f / _gravityX);
        if (t > s) t = s;
    }
    const int x = static_cast<int>(_gravityX * static_cast<double>(t) * t / 2000000.0 + x0);
    _predictedX = x;
    _predictedY = y;
    const unsigned requests = _motionRequests;
    if (CanMove(x, y)) {
        if (OutsideMoveRange(x) || OutsideMoveRange(y)) {
            _moveDone = true;
        } else if (!StepTo(x, y)) {
            return;
        }
    }
    // A throw, stop or move the game gave in OnMove stands: the sideways rule below is
    // this motion's, and would restart the new one with this one's numbers.
    if (_motionRequests != requests) return;
    if (_horizontalStop) {
        const int h = static_cast<int>(GetCurVelX());
        // Once the sideways speed is spent, carry on with it constant under plain gravity.
        if (t == s || (_gravityX != 0 && h >= -99 && h <= 99))
            SetVelocity(static_cast<float>(h), GetCurVelY(), false, -1, 0);
    }
}

// A move lands on its target in one step and reports its end in the next.
// Each step is the last thing a call does: the game may end the member in it (OnMove).
void CastMember::HandleMove() {
    if (!_moving) return;
    if (_moveDone) {
        _moving = false;
        if (_restorePriorityAfterMove) {
            _restorePriorityAfterMove = false;
            SetPriority(GetPrevPri(), false);
        }
        if (!CallOut([&] { MoveEnded(); }, this)) return;
        if (Receiver* receiver = _receiver.get()) CallOutLast([&] { receiver->ReceiverMoveEnded(this); });
        return;
    }
    if (HasVelocity()) {
        HandleSpriteVelocityMove();
        return;
    }
    if (_useSpeed) {
        ++_stepCount;
        const double dx = static_cast<double>(_exactX) - _targetX;
        const double dy = static_cast<double>(_exactY) - _targetY;
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double f = distance > 0.0 ? std::min(1.0, _speed / distance) : 1.0;
        // A negative speed runs away from the target; it ends once it has left the area.
        const bool fled = f < 0 && (OutsideMoveRange(_exactX) || OutsideMoveRange(_exactY));
        if (f >= 1.0 || _stepCount > 10000 || (std::fabs(dx) < 1 && std::fabs(dy) < 1) || fled) {
            _moveDone = true;
            (void)StepTo(_targetX, _targetY);
            return;
        }
        _exactX = static_cast<float>(_exactX - dx * f);
        _exactY = static_cast<float>(_exactY - dy * f);
        (void)StepTo(static_cast<int>(_exactX), static_cast<int>(_exactY));
        return;
    }
    ++_stepCount;
    float f;
    if (_curTime < _moveToStartTime) {
        if (GetDebugFlag()) DebugVar2(DEBUG_ERROR, "ERROR: _curTime is < _moveToStartTime - THIS SHOULD NEVER HAPPEN");
        Debug::DebugFlush();
        f = 0.0f;
    } else if (_moveTime == 0) {
        f = 1.0f;  // a move of no duration lands at once (never 0 / 0)
    } else {
        f = static_cast<float>(_curTime - _moveToStartTime) / static_cast<float>(_moveTime);
    }
    bool done = false;
    if (f >= 1.0f) {
        f = 1.0f;
        done = true;
    } else if (f < 0.0f) {
        done = true;
    }
    if (_stepCount > 50000) done = true;
    if (done) {
        _moveDone = true;
        (void)StepTo(_targetX, _targetY);
        return;
    }
    const double v = GetTimeTransformValue(f, _moveTT, _moveTable, _moveMultiplier, _moveKnee);
    _exactX = static_cast<float>(_startX + (_targetX - _startX) * v);
    _exactY = static_cast<float>(_startY + (_targetY - _startY) * v);
    if (_exactX == _rect.x && _exactY == _rect.y) return;
    if (OutsideMoveRange(_exactX) || OutsideMoveRange(_exactY)) {
        _moveDone = true;
        _exactX = static_cast<float>(_targetX);
        _exactY = static_cast<float>(_targetY);
    }
    (void)StepTo(static_cast<int>(_exactX), static_cast<int>(_exactY));
}

bool CastMember::StepTo(int x, int y) {
    if (!CallOut([&] { Move(x, y, false); }, this)) return false;
    return CallOut([&] { OnMove(x, y, true); }, this);
}

void CastMember::OnMove(int, int, bool) {}

// The fraction of a timed change: 0 before its start (a clock that went back), and 1
// once it is over or when it has no duration.
static float TimedFraction(uint32_t now, uint32_t start, int duration) {
    if (now < start) return 0.0f;
    if (duration <= 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(now - start) / static_cast<float>(duration));
}

// Scale and rotation stand still while the member is hidden; their clocks do not, so
// they catch up when it is shown again.
void CastMember::HandleScaleAndRotate() {
    if (!_visible) return;
    bool rotated = false, rescaled = false;
    if (_rotating) {
        Repaint();
        if (_continuous) {
            if (_curTime >= _rotationStart + static_cast<uint32_t>(_rotatingMills)) {
                _rotationStart = _curTime;
                _rotation += _rotIncrement;
                if (_rotation < 0.0f) _rotation += 360.0f;
                if (_rotation > 360.0f) _rotation -= 360.0f;
                if (_stopUpright && std::fabs(_rotIncrement) >= _rotation) {
                    _rotation = 0.0f;
                    _rotating = false;
                    _stopUpright = false;
                }
                rotated = true;
            }
        } else {
            const float f = TimedFraction(_curTime, _rotationStart, _rotatingMills);
            const double v = GetTimeTransformValue(f, _rotTT, _rotTable, _rotMultiplier, _rotKnee);
            const float r = static_cast<float>(_fromRotation + (_targetRotation - _fromRotation) * v);
            if (r != _rotation) {
                _rotation = r;
                rotated = true;
            }
            if (f >= 1.0f) {
                _rotation = _targetRotation;
                _rotating = false;
                if (CueListener* listener = _rotateListener.get())
                    if (!CallOut([&] { listener->Cue(this, CUE_ROTATE_DONE, 0); }, this)) return;
                rotated = true;
            }
        }
    }
    if (_scaling) {
        const float f = TimedFraction(_curTime, _scaleStart, _scaleTime);
        const double v = GetTimeTransformValue(f, _scaleTT, _scaleTable, _scaleMultiplier, _scaleKnee);
        float nx = static_cast<float>(_fromScaleX + (_targetScaleX - _fromScaleX) * v);
        float ny = static_cast<float>(_fromScaleY + (_targetScaleY - _fromScaleY) * v);
        if (f >= 1.0f) {
            // Exactly on the target, whatever the rounding of the last step.
            nx = _targetScaleX;
            ny = _targetScaleY;
        }
        // SetScale tells the game (OnScale), which may end the member there, or ask for
        // a new scale (a pulse scaling back). This scale's listener still hears that it
        // ended; the new one stands, and is neither ended here nor reported at once.
        const unsigned requests = _scaleRequests;
        WatchedPtr<CueListener> ended;
        if (f >= 1.0f) ended = _scaleListener;
        if (nx != _scaleX || ny != _scaleY) {
            if (!CallOut([&] { SetScale(nx, ny); }, this)) return;
            rescaled = true;
        }
        if (f >= 1.0f) {
            if (!rescaled && _scaleRequests == requests &&
                !CallOut([&] { SetScale(_targetScaleX, _targetScaleY); }, this))
                return;
            rescaled = true;
            if (_scaleRequests == requests) _scaling = false;
            if (CueListener* listener = ended.get())
                if (!CallOut([&] { listener->Cue(this, CUE_SCALE_DONE, 0); }, this)) return;
        }
    }
    if (rotated || (_rescalePending && _scaledSurface != nullptr && !rescaled))
        CallOutLast([&] { SetScale(_scaleX, _scaleY); });
}
void CastMember::HandleCycle() {}
bool CastMember::CanMove(int, int) { return true; }
void CastMember::SetPrevPri(int priority) { _prevPriority = priority; }
int CastMember::GetPrevPri() { return _prevPriority; }

bool CastMember::Contains(int x, int y) {
    int rx, ry, rw, rh;
    if (ScaleIsFullSize()) {
        rx = _rect.x, ry = _rect.y, rw = _rect.w, rh = _rect.h;
    } else {
        rx = GetScaledX(), ry = GetScaledY(), rw = GetScaledWidth(), rh = GetScaledHeight();
    }
    return rx <= x && x < rx + rw && ry <= y && y < ry + rh;
}

void CastMember::SetPrevPosition(int x, int y) {
    _prevX = x;
    _prevY = y;
}
void CastMember::SetMouseDownAdjustment(int dx, int dy) {
    _mouseDownAdjustX = dx;
    _mouseDownAdjustY = dy;
}
int CastMember::GetMouseDownAdjustmentX() { return _mouseDownAdjustX; }
int CastMember::GetMouseDownAdjustmentY() { return _mouseDownAdjustY; }
int CastMember::GetPrevX() { return _prevX; }
int CastMember::GetPrevY() { return _prevY; }
void CastMember::MoveEnded() {
    CueListener* listener = _cueListener.get();
    if (listener == nullptr || !_moveCue) return;
    _moveCue = false;
    CallOutLast([&] { listener->Cue(this, CUE_MOVE_ENDED, 0); });
}
void CastMember::SetCueListener(CueListener* listener) { _cueListener = listener; }
void CastMember::SetMoveCue() { _moveCue = true; }
void CastMember::SetTimeCue(int delay) {
    _timeCueStart = _curTime;
    _timeCueDelay = delay;
}
void CastMember::SetBlinkCue() { _blinkCue = true; }
void CastMember::CancelAllCues() {
    _moveCue = false;
    _timeCueDelay = 0;
    _blinkCue = false;
}
bool CastMember::IsMoving() { return _moving; }

// Every step may end in a cue, and the listener may delete the member (or the cast that
// holds it, ending a level) from there: the frame's steps stop at that point. A step is
// taken, and the member watched across it, only when it has work to do: a member at rest
// costs its frame a few reads.
void CastMember::Animate(unsigned int now) {
    _curTime = now;
    dirtyRectTaken = false;
    if (_moving && !CallOut([&] { HandleMove(); }, this)) return;
    if (_cycling && !CallOut([&] { HandleCycle(); }, this)) return;
    if (_timeCueDelay > 0 && _cueListener && !CallOut([&] { DoTimeCue(); }, this)) return;
    if (_blinkDelay > 0 && !CallOut([&] { DoBlinkScript(); }, this)) return;
    if ((_fadingIn || _fadingOut) && !CallOut([&] { DoAlpha(); }, this)) return;
    if (_tooltipFadingOut) {
        CastMemberTooltip* tooltip = _tooltip.get();
        if (tooltip == nullptr) {
            _tooltipFadingOut = false;
        } else if (tooltip->GetAlpha() <= 0) {
            tooltip->Hide();
            _tooltipFadingOut = false;
        }
    }
    if (_cast != nullptr && _stateDelay > 0 && !CallOut([&] { DoScript(); }, this)) return;
    CallOutLast([&] { HandleScaleAndRotate(); });
}

void CastMember::DoTimeCue() {
    CueListener* listener = _cueListener.get();
    if (listener == nullptr || _timeCueDelay < 1) return;
    if (_curTime - _timeCueStart < static_cast<uint32_t>(_timeCueDelay)) return;
    _timeCueDelay = 0;
    CallOutLast([&] { listener->Cue(this, CUE_TIME, 0); });
}

void CastMember::SetTooltipCfg(ConfigFile* cfg) {
    if (cfg == nullptr) {
        FreeTooltip(true);
        return;
    }
    if (cfg == _tooltipCfg) return;
    delete _tooltipCfg;
    _tooltipCfg = cfg;
}
void CastMember::SetTooltipCfg(const std::string& file) {
    if (!file.empty()) SetTooltipCfg(new ConfigFile(file, false, false, false, false));
}
ConfigFile* CastMember::GetTooltipCfg() { return _tooltipCfg; }
void CastMember::SetBlinkRate(int rate) { _timeOn = _timeOff = rate; }
void CastMember::SetBlinkRate(int on, int off) {
    _timeOn = on;
    _timeOff = off;
}
void CastMember::HideAfterBlink(bool on) { _hideAfterBlink = on; }
void CastMember::Flash() { Blink(); }
void CastMember::StopFlashing() { StopBlinking(); }
void CastMember::Flash(int times) { Blink(times); }
void CastMember::Flash(int times, int timeOn) { Blink(times, timeOn); }
void CastMember::Blink() {
    _blinkTimes = 1;
    ChangeBlinkState(1);
}
void CastMember::Blink(int times) {
    _blinkTimes = times;
    ChangeBlinkState(1);
}
void CastMember::Blink(int times, int timeOn) {
    _timeOn = timeOn;
    Blink(times);
}
// The blink under way finishes; the machine stops at its next showing.
void CastMember::StopBlinking() {
    _blinkTimes = 0;
    _blinkCount = 0;
}

// ChangeState stored the new state already, so the previous state reads the state being
// entered unless SetState changed it meanwhile.
void CastMember::DoScript() {
    if (_cast == nullptr || _stateDelay <= 0) return;
    if (_curTime - _stateSince < static_cast<uint32_t>(_stateDelay)) return;
    _stateLocked = false;
    _prevState = _state;
    _state = _nextState;
    _nextState = -1;
    _stateDelay = 0;
    CallOutLast([&] { DoState(_state); });
}
void CastMember::DoState(int) {}
void CastMember::SameState() { ChangeState(_state, 1); }
void CastMember::SameState(int delay) { ChangeState(_state, delay); }
void CastMember::ChangeState() { ChangeState(_state + 1, 1); }
void CastMember::ChangeState(int state) { ChangeState(state, 1); }
void CastMember::ChangeState(int state, int delay) {
    if (_stateLocked) return;
    ++_stateRequests;
    _nextState = state;
    _state = state;
    _stateDelay = delay;
    _stateSince = _curTime;
}
void CastMember::ChangeStateLock(bool locked) { _stateLocked = locked; }
void CastMember::SetState(int state) { _state = state; }
int CastMember::GetState() { return _state; }
int CastMember::GetPrevState() { return _prevState; }
int CastMember::GetNextState() { return _nextState; }
void CastMember::ResetScript() {
    ++_stateRequests;
    _state = _nextState = _prevState = 0;
    _stateDelay = 1;
}
bool CastMember::CheckInputOverride() { return false; }
AnimationManager* CastMember::GetAnimationManager() { return LiveManager(); }
void CastMember::UseTransparentBackground() { _transparentBackground = true; }
void CastMember::UseTransparentBackground(Color c) {
    _transparentBackground = true;
    delete _transparentColor;
    _transparentColor = new Color(c);
}
// The direction comes from the call and the amount from |start - target|, so a fade
// called the wrong way round moves away from its target; it still ends (and cues) when
// its time is up rather than running for ever.
void CastMember::DoAlpha() {
    const uint32_t elapsed = _curTime >= _fadeStartTime ? _curTime - _fadeStartTime : 0;
    const float f = std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(_fadeTime));
    const int delta = static_cast<int>(f * std::abs(_fadeStartAlpha - _fadeTarget));
    int alpha = _fadingIn ? _fadeStartAlpha + delta : _fadeStartAlpha - delta;
    alpha = LimitAlpha(alpha);
    const bool ends = alpha == _fadeTarget || f >= 1.0f;
    WatchedPtr<CueListener> ended;
    if (ends) ended = _fadeListener;
    // SetAlpha tells the game (OnAlpha), which may end the member there, or start
    // another fade (a blink fading in again at 0). This fade's listener still hears that
    // it ended; the new fade stands, and is neither ended nor reported here, nor does
    // the member hide for the fade it replaced.
    const unsigned requests = _fadeRequests;
    if (alpha != _alpha && !CallOut([&] { SetAlpha(alpha); }, this)) return;
    if (!ends) return;
    if (_fadeRequests == requests) {
        _fadingIn = _fadingOut = false;
        if (_hideAtFadeEnd) {
            Hide();
            _hideAtFadeEnd = false;
        }
    }
    if (CueListener* listener = ended.get()) CallOutLast([&] { listener->Cue(this, CUE_FADE_DONE, 0); });
}
void CastMember::OnAlpha(int) {}
void CastMember::SetAlpha(int alpha) {
    if (!StoreAlpha(alpha)) return;
    CallOutLast([&] { OnAlpha(alpha); });
}
bool CastMember::StoreAlpha(int alpha) {
    if (alpha < 0) return false;
    _alpha = LimitAlpha(alpha);
    Repaint();
    return true;
}
int CastMember::GetAlpha() { return _alpha; }

// A new fade takes the place of the one under way, its hiding at the end included: a
// member that was fading out to hide and is asked to fade in stays shown.
void CastMember::StartFade(int target, unsigned int time, CueListener* listener, bool in) {
    if (!_visible) return;
    ++_fadeRequests;
    _hideAtFadeEnd = false;
    _fadeStartAlpha = _alpha;
    _fadeStartTime = _curTime;
    _fadeTime = time == 0 ? 1 : time;
    _fadeTarget = LimitAlpha(target);
    _fadeListener = listener;
    _fadingIn = in;
    _fadingOut = !in;
}
void CastMember::FadeIn(int target, unsigned int time, CueListener* listener) { StartFade(target, time, listener, true); }
void CastMember::FadeOut(int target, unsigned int time, CueListener* listener) {
    StartFade(target, time, listener, false);
}
void CastMember::FadeStop() { _fadingIn = _fadingOut = false; }
bool CastMember::Fading() { return _fadingIn || _fadingOut; }
bool CastMember::FadingIn() { return _fadingIn; }
bool CastMember::FadingOut() { return _fadingOut; }
int CastMember::LimitAlpha(int alpha) { return std::min(255, std::max(0, alpha)); }

void CastMember::SetDropShadow(int dx, int dy, Color c, int alpha) {
    _shadowX = dx;
    _shadowY = dy;
    _dropShadowColor = c;
    _shadowAlpha = alpha;
    // The shadow is rebuilt at the member's scale, a step the game hears of (OnScale).
    if (!ScaleIsFullSize() && !CallOut([&] { SetScale(_scaleX, _scaleY); }, this)) return;
    Repaint();
}

FrPoint CastMember::GetShadowPos() { return FrPoint(_shadowX, _shadowY); }

SDL_PixelFormat* CastMember::GetSWPixelFormat() {
    if (AnimationManager* manager = LiveManager()) {
        Canvas* c = manager->GetPaintCanvas();
        if (c != nullptr && c->GetSurface() != nullptr) return c->GetSurface()->format;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    return info != nullptr ? info->vfmt : nullptr;
}

bool CastMember::OnPixel(int x, int y) {
    if (_hotRect == nullptr) return true;
    int hx = _rect.x + _hotRect->x, hy = _rect.y + _hotRect->y;
    return hx <= x && x < hx + _hotRect->w && hy <= y && y < hy + _hotRect->h;
}

float CastMember::GetScale() { return _scaleX; }
float CastMember::GetScaleX() { return _scaleX; }
float CastMember::GetScaleY() { return _scaleY; }
static float ClampScale(float s) { return std::min(MAXIMUM_SCALE, std::max(MINIMUM_SCALE, s)); }

// A y of 0 scales uniformly. The scaled picture is rebuilt from the subclass's picture
// unless the member is back at full size and upright.
void CastMember::SetScale(float sx, float sy) {
    Rescale(sx, sy);
    CallOutLast([&] { OnScale(); });
}
void CastMember::Rescale(float sx, float sy) {
    _rescalePending = false;
    SetDirtyRect();
    _scaleX = ClampScale(sx);
    _scaleY = sy == 0.0f ? _scaleX : ClampScale(sy);
    if (_scaledSurface != nullptr) {
        SDL_FreeSurface(_scaledSurface);
        _scaledSurface = nullptr;
        RefactorDropShadow();
    }
    if (!(_scaleX == 1.0f && _scaleY == 1.0f && _rotation == 0.0f))
        _scaledSurface = CreateScaledSurface(_rotation, _scaleX, _scaleY, _smoothing);
    _scaledRect.w = static_cast<int16_t>(GetScaledWidth());
    _scaledRect.h = static_cast<int16_t>(GetScaledHeight());
    if (ShowDropShadow()) RefactorDropShadow();
    Repaint();
}
void CastMember::SetUnscaled() { _scaleX = _scaleY = 1.0f; }
int CastMember::GetScaledX() { return 0; }
int CastMember::GetScaledY() { return 0; }
int CastMember::GetScaledWidth() { return 0; }
int CastMember::GetScaledHeight() { return 0; }
bool CastMember::ScaleIsFullSize() { return _scaleX == 1.0f && _scaleY == 1.0f && _rotation == 0.0f; }
float CastMember::GetRotation() { return _rotation; }
int CastMember::GetRotatingMills() { return _rotatingMills; }
float CastMember::GetRotatingIncrement() { return _rotIncrement; }

void CastMember::ScaleTo(float scale, int time, CueListener* listener, float scaleY) {
    _scaleTT = TT_LINEAR;
    _scaleTable = nullptr;
    _scaleMultiplier = 1.0;
    _scaleKnee = 100;
    _scaling = true;
    ++_scaleRequests;
    _targetScaleX = scale;
    _targetScaleY = scaleY != 0.0f ? scaleY : scale;
    _scaleTime = time;
    _scaleListener = listener;
    _fromScaleX = _scaleX;
    _fromScaleY = _scaleY;
    _scaleStart = _curTime;
    Repaint();
}
void CastMember::ScaleTo(float scale, int time, CueListener* listener, double* table, float multiplier, int knee,
                         float scaleY) {
    ScaleTo(scale, time, listener, TT_CUSTOM_TABLE, multiplier, scaleY);
    _scaleTable = table;
    _scaleKnee = knee;
}
void CastMember::ScaleTo(float scale, int time, CueListener* listener, TimeTransform tt, float multiplier,
                         float scaleY) {
    ScaleTo(scale, time, listener, scaleY);
    _scaleTT = tt;
    _scaleMultiplier = multiplier;
    _scaleTable = TableFor(tt);
    _scaleKnee = KneeFor(tt);
}
void CastMember::OnScale() {}

// The stored rotation of a timed turn runs opposite to the angle asked for.
void CastMember::RotateTo(float angle, int time, CueListener* listener) {
    _rotTT = TT_LINEAR;
    _rotTable = nullptr;
    _rotMultiplier = 1.0;
    _rotKnee = 100;
    _rotating = true;
    _continuous = false;
    _targetRotation = -angle;
    _rotIncrement = _rotation > _targetRotation ? -1.0f : 1.0f;
    _rotatingMills = time;
    _rotateListener = listener;
    _fromRotation = _rotation;
    _rotationStart = _curTime;
    Repaint();
}
void CastMember::RotateTo(float angle, int time, CueListener* listener, double* table, float multiplier, int knee) {
    RotateTo(angle, time, listener, TT_CUSTOM_TABLE, multiplier);
    _rotTable = table;
    _rotKnee = knee;
}
void CastMember::RotateTo(float angle, int time, CueListener* listener, TimeTransform tt, float multiplier) {
    RotateTo(angle, time, listener);
    _rotTT = tt;
    _rotMultiplier = multiplier;
    _rotTable = TableFor(tt);
    _rotKnee = KneeFor(tt);
}
void CastMember::SetRotation(float angle) {
    _rotation = angle;
    SetScale(_scaleX, _scaleY);
}
void CastMember::UseSmoothing(bool on) { _smoothing = on; }
void CastMember::Rotate(float increment, int ms) {
    _rotating = true;
    _continuous = true;
    _rotIncrement = std::min(360.0f, std::max(-360.0f, increment));
    _rotatingMills = ms;
    _rotationStart = _curTime;
    Repaint();
}
// Upright: the spin runs on until it next passes 0 degrees.
void CastMember::StopRotating(bool upright) {
    _stopUpright = upright;
    if (!upright) _rotating = false;
}
SDL_Surface* CastMember::CreateScaledSurface(float, float, float, bool) { return nullptr; }
void CastMember::RefactorDropShadow() {}
void CastMember::UsePerPixelAccuracy(bool on) { _perPixelAccuracy = on; }
bool CastMember::IsADialog() { return false; }

// A listener told that the member will be deleted may delete it itself: it is then not
// deleted a second time, nor touched at all.
void CastMember::RemovedFromCast() {
    if (RemoveListener* listener = _removeListener.get()) {
        const WatchedPtr<CastMember> self(this);
        const bool willDelete = _deleteOnRemoved;
        bool alive = true;
        try {
            alive = CallOut([&] { listener->Remove(this, willDelete); }, this);
        } catch (...) {
            // A game's exception: the member carries on if the game left it alive.
            alive = static_cast<bool>(self);
            if (alive && GetDebugFlag())
                DebugVar2(0, "WARNING: Exception during RemovedFromCast - 0x%x, 0x%x",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(listener)));
            Debug::DebugFlush();
            if (alive) _removeListener.reset();
        }
        if (!alive) return;
    }
    if (_deleteOnRemoved) delete this;
}

void CastMember::DeleteOnRemovedFromCast(bool on) { _deleteOnRemoved = on; }
void CastMember::SetRemoveListener(RemoveListener* listener) { _removeListener = listener; }
void CastMember::SetPauseable(bool on) {
    _pauseable = on;
    // Let go by a pause under way (a pause menu's panel built under it, say), the member
    // runs on its screen's clock from here: what it is given before its next frame starts
    // now, not where the pause began.
    if (!on && _cast != nullptr && _manager != nullptr && _manager->PauseMode()) _curTime = _manager->GetNow();
}
bool CastMember::Pauseable() { return _pauseable; }
void CastMember::HideOnPause(bool on) { _hideOnPause = on; }
// The velocity motion is left alone: its gap rule already absorbs a pause.
void CastMember::AdjustPauseTimes(unsigned int ms) {
    if (!Pauseable()) return;
    if (_cueListener && _timeCueDelay > 0) _timeCueDelay += static_cast<int>(ms);
    if (_blinkDelay > 0) _blinkSince += ms;
    if (_stateDelay > 0 && _cast != nullptr) _stateSince += ms;
    if (_fadingIn || _fadingOut) _fadeStartTime += ms;
    if (_rotating) _rotationStart += ms;
    if (_scaling) _scaleStart += ms;
    if (_moving) _moveToStartTime += ms;
}
unsigned int CastMember::GetCurTime() { return _curTime; }
int CastMember::GetNumber() { return _number; }
void CastMember::SetNumber(int n) { _number = n; }
void CastMember::SetDraggingListener(DraggingListener* listener) { _draggingListener = listener; }
void CastMember::MoveBackOnNoReceiver(bool on) { _moveBackOnNoReceiver = on; }
int CastMember::GetSnapDistance() { return 30; }
int CastMember::GetClickDistance() { return 10; }
int CastMember::GetClickTime() { return 1000; }

bool CastMember::ForceOnScreen(bool on) {
    if (!on) return false;
    int W = 0, H = 0;
    if (AnimationManager* manager = LiveManager()) {
        W = manager->GetW();
        H = manager->GetH();
    }
    Rectangle r = GetScaledRect();
    bool moved = false;
    // The old place must be repainted, or a visible member leaves its picture behind.
    SetDirtyRect();
    if (r.x < 0) {
        int x = -((_rect.w - r.w) / 2);
        SetPrevPosition(x, _rect.y);
        _rect.x = static_cast<int16_t>(x);
        moved = true;
    }
    if (r.y < 0) {
        int y = -((_rect.h - r.h) / 2);
        SetPrevPosition(_rect.x, y);
        _rect.y = static_cast<int16_t>(y);
        moved = true;
    }
    if (W <= r.x + r.w) {
        int x = (W - _rect.w) + (_rect.w - r.w) / 2;
        SetPrevPosition(x, _rect.y);
        _rect.x = static_cast<int16_t>(x);
        moved = true;
    }
    if (H <= r.y + r.h) {
        int y = (H - _rect.h) + (_rect.h - r.h) / 2;
        SetPrevPosition(_rect.x, y);
        _rect.y = static_cast<int16_t>(y);
        moved = true;
    }
    if (moved) Repaint();
    return moved;
}

void CastMember::SetScaleOriginCentered(bool on) { _scaleOriginCentered = on; }
void CastMember::AddToGroup(CastMember* member) {
    ForgetDeletedGroupMembers();
    // Entries are not checked for duplicates: RemoveFromGroup takes out one at a time.
    if (member != nullptr) _group.emplace_back(member);
}
void CastMember::RemoveFromGroup(CastMember* member) {
    ForgetDeletedGroupMembers();
    auto it = std::find_if(_group.begin(), _group.end(),
                           [member](const WatchedPtr<CastMember>& entry) { return entry.Is(member); });
    if (it != _group.end()) _group.erase(it);
}
void CastMember::ForgetDeletedGroupMembers() {
    _group.erase(std::remove_if(_group.begin(), _group.end(),
                                [](const WatchedPtr<CastMember>& entry) { return !entry; }),
                 _group.end());
}
void CastMember::GroupSafeDelete() {
    if (_cast == nullptr) return;
    // Each entry leaves the list before its own group goes, so groups that name each
    // other end instead of recursing for ever.
    while (!_group.empty()) {
        CastMember* m = _group.front().get();
        _group.erase(_group.begin());
        if (m != nullptr && !CallOut([&] { m->GroupSafeDelete(); }, this)) return;
    }
    if (_cast != nullptr) _cast->SafeDelete(this);
}
void CastMember::GroupHide() {
    ForgetDeletedGroupMembers();
    // Over a copy: a member's Hide may be the game's, and change the group.
    const std::vector<WatchedPtr<CastMember>> walk(_group);
    for (const WatchedPtr<CastMember>& entry : walk)
        if (CastMember* m = entry.get()) m->Hide();
}
bool CastMember::HandleMouseCanceled() {
    // The snap home is a move the game hears of (OnMove), and may end the member there.
    int distance = 0;
    if (!CallOut([&] { distance = MoveToPrev(); }, this)) return true;
    if (distance <= GetSnapDistance()) return true;
    // Set before the glide starts: the game hears of it (StartMoving) and may take the
    // member off the board there.
    _restorePriorityAfterMove = _raisePriorityOnDrag;
    CallOutLast([&] { MoveTo(_prevX, _prevY, 300, TT_START_END_SLOW, 1.0f); });
    return false;
}
int CastMember::GetPrevDistance() { return std::max(std::abs(_rect.x - _prevX), std::abs(_rect.y - _prevY)); }
void CastMember::HandleMoveToForMoveToPrev() { Move(_prevX, _prevY, true); }

void CastMember::SetHotRect(int x, int y, int w, int h) {
    delete _hotRect;
    _hotRect = new Rectangle(x, y, w, h);
}

void CastMember::ClearHotRect() {
    delete _hotRect;
    _hotRect = nullptr;
}

bool CastMember::ShowDropShadow() { return (_shadowX != 0 || _shadowY != 0) && Application::DropShadowsAllowed(); }

void CastMember::FadeShow(int target, unsigned int time, CueListener* listener) {
    // The game hears of the alpha (OnAlpha), and may end the member there.
    if (!_visible) {
        if (!CallOut([&] { SetAlpha(0); }, this)) return;
        Show();
    }
    FadeIn(target, time, listener);
}

// Fades down to 0 and hides the member at the end.
void CastMember::FadeHide(unsigned int time, CueListener* listener) {
    if (!_visible) return;
    FadeIn(0, time, listener);
    _hideAtFadeEnd = true;
    _fadingOut = true;
    _fadingIn = false;
}

void CastMember::InitBehaviours() {
    _moveDone = false;
    _stepCount = 0;
    _startX = _startY = _targetX = _targetY = 0;
    _moveTime = _moveToStartTime = 0;
    _useSpeed = false;
    _speed = 0.0f;
    _exactX = _exactY = 0.0f;
    _moveTT = TT_LINEAR;
    _moveTable = nullptr;
    _moveMultiplier = 1.0;
    _moveKnee = 100;
    _velX = _velY = 0.0f;
    _gravityY = systemGravity;
    _gravityX = 0;
    _horizontalStop = true;
    _velocityStart = _lastVelocityStep = 0;
    _predictedX = _predictedY = 0;
    _moveCue = false;
    _timeCueStart = 0;
    _timeCueDelay = 0;
    _blinkCue = false;
    _blinkState = _blinkNext = _blinkPrev = 0;
    _blinkDelay = 0;
    _blinkSince = 0;
    _blinkCount = 0;
    _blinkTimes = 1;
    _hideAfterBlink = false;
    _timeOn = _timeOff = 100;
    _stateSince = 0;
    _stateLocked = false;
    _fadeStartAlpha = _fadeTarget = 255;
    _fadeStartTime = 0;
    _fadeTime = 1;
    _fadeListener.reset();
    _hideAtFadeEnd = false;
    _scaling = false;
    _fromScaleX = _fromScaleY = _targetScaleX = _targetScaleY = 1.0f;
    _scaleTime = 0;
    _scaleStart = 0;
    _scaleListener.reset();
    _scaleTT = TT_LINEAR;
    _scaleTable = nullptr;
    _scaleMultiplier = 1.0;
    _scaleKnee = 100;
    _rescalePending = false;
    _rotating = _continuous = false;
    _rotIncrement = 0.0f;
    _rotatingMills = 0;
    _fromRotation = _targetRotation = 0.0f;
    _rotationStart = 0;
    _stopUpright = false;
    _rotateListener.reset();
    _rotTT = TT_LINEAR;
    _rotTable = nullptr;
    _rotMultiplier = 1.0;
    _rotKnee = 100;
}

// ---- Easing ------------------------------------------------------------------------

double CastMember::GetTimeTransformValue(double t, TimeTransform tt, double* table, double multiplier, int knee) {
    if (tt == TT_LINEAR || t >= 1.0) return t;
    const double p = std::max(1.0, 100.0 * t);
    double v;
    switch (tt) {
        case TT_LOG_EASE_IN:
            v = (2.0 - std::log10(100.0 - p)) * 0.5;
            return v < 0 ? 0 : std::min(1.0, v);
        case TT_LOG_THEN_LINEAR:
            if (p <= 60.0) {
                v = 2.0 - std::log10(100.0 - p);
            } else {
                const double a = 2.0 - std::log10(40.0);
                v = (1.0 - a) / 40.0 * (p - 60.0) + a;
            }
            return v < 0 ? 0 : std::min(1.0, v);
        case TT_LOG_EASE_OUT:
            v = std::log10(p) * 0.5;
            return v < 0 ? 0 : std::min(1.0, v);
        default:
            break;
    }
    if (table == nullptr) return t;
    const int n = static_cast<int>(p);
    v = table[n] + (table[n + 1] - table[n]) * (p - n);
    if (p + 1.0 >= knee) v = (v - 1.0) * multiplier + 1.0;
    return v;
}

double* CastMember::TableFor(TimeTransform tt) {
    switch (tt) {
        case TT_START_END_SLOW: return startEndSlow;
        case TT_SLOW_START_RATTLE_END1: return slowStartRattleEnd1;
        case TT_SLOW_START_RATTLE_END2: return slowStartRattleEnd2;
        case TT_SLOW_START_RATTLE_END3: return slowStartRattleEnd3;
        case TT_OVERSHOOT: return overshoot;
        default: return nullptr;
    }
}

int CastMember::KneeFor(TimeTransform tt) {
    switch (tt) {
        case TT_SLOW_START_RATTLE_END1: return 90;
        case TT_SLOW_START_RATTLE_END2: return 83;
        case TT_SLOW_START_RATTLE_END3: return 50;
        case TT_OVERSHOOT: return 90;
        default: return 100;
    }
}

void CastMember::SetSystemGravity(int g) { systemGravity = g; }

// The curve tables: the value at each percentage, rounded to six places. They come from
// the two logarithmic curves L(k) = (2 - log10(100 - k)) / 2 and G(k) = log10(k) / 2 with
// hand-set straight runs and shakes; see the table test for the formulas.
double CastMember::startEndSlow[101] = {
    0.000000, 0.004387, 0.008864, 0.013436, 0.018106, 0.022879, 0.027759, 0.032751,
    0.037860, 0.043093, 0.048455, 0.053953, 0.059593, 0.065384, 0.071334, 0.077451,
    0.083746, 0.090228, 0.096910, 0.103804, 0.110924, 0.118286, 0.125906, 0.133803,
    0.141998, 0.150515, 0.159379, 0.168621, 0.178274, 0.188375, 0.198970, 0.210108,
    0.221849, 0.234261, 0.247425, 0.261439, 0.276421, 0.292513, 0.309894, 0.328789,
    0.345213, 0.361636, 0.378060, 0.394483, 0.410906, 0.427330, 0.443753, 0.460177,
    0.476600, 0.493024, 0.509447, 0.525871, 0.542294, 0.558718, 0.575141, 0.591565,
    0.607988, 0.624412, 0.640835, 0.657259, 0.673682, 0.690106, 0.707487, 0.723579,
    0.738561, 0.752575, 0.765739, 0.778151, 0.789892, 0.801030, 0.811625, 0.821726,
    0.831379, 0.840621, 0.849485, 0.858002, 0.866197, 0.874094, 0.881714, 0.889076,
    0.896196, 0.903090, 0.909772, 0.916254, 0.922549, 0.928666, 0.934616, 0.940407,
    0.946047, 0.951545, 0.956907, 0.962140, 0.967249, 0.972241, 0.977121, 0.981894,
    0.986564, 0.991136, 0.993613, 0.997613, 1.000000,
};
double CastMember::slowStartRattleEnd1[101] = {
    0.000000, 0.002622, 0.005275, 0.007961, 0.010682, 0.013436, 0.016226, 0.019052,
    0.021916, 0.024818, 0.027759, 0.030740, 0.033763, 0.036829, 0.039938, 0.043093,
    0.046294, 0.049543, 0.052842, 0.056191, 0.059593, 0.063049, 0.066561, 0.070131,
    0.073760, 0.077451, 0.081206, 0.085027, 0.088916, 0.092876, 0.096910, 0.101020,
    0.105210, 0.109482, 0.113839, 0.118286, 0.122826, 0.127463, 0.132201, 0.137044,
    0.141998, 0.147068, 0.152259, 0.157577, 0.163029, 0.168621, 0.174361, 0.180257,
    0.186317, 0.192551, 0.198970, 0.205584, 0.212406, 0.219449, 0.226729, 0.234261,
    0.242063, 0.250156, 0.258563, 0.267309, 0.276421, 0.285933, 0.295880, 0.306305,
    0.317256, 0.328789, 0.340968, 0.353872, 0.367591, 0.382236, 0.397940, 0.414869,
    0.433231, 0.453289, 0.475391, 0.500000, 0.527759, 0.559593, 0.596910, 0.641998,
    0.698970, 0.776421, 0.897940, 1.100000, 1.033333, 0.966667, 0.900000, 0.960000,
    1.010000, 1.060000, 1.020000, 0.980000, 0.940000, 0.970000, 1.000000, 1.030000,
    1.010000, 0.990000, 0.970000, 0.985000, 1.000000,
};
double (&CastMember::slowStartRattleEnd2)[101] = CastMember::slowStartRattleEnd1;
double CastMember::slowStartRattleEnd3[101] = {
    0.000000, 0.004387, 0.008864, 0.013436, 0.018106, 0.022879, 0.027759, 0.032751,
    0.037860, 0.043093, 0.048455, 0.053953, 0.059593, 0.065384, 0.071334, 0.077451,
    0.083746, 0.090228, 0.096910, 0.103804, 0.110924, 0.118286, 0.125906, 0.133803,
    0.141998, 0.150515, 0.159379, 0.168621, 0.178274, 0.188375, 0.198970, 0.210108,
    0.221849, 0.234261, 0.247425, 0.261439, 0.276421, 0.292513, 0.309894, 0.328789,
    0.349485, 0.372364, 0.397940, 0.426936, 0.460409, 0.500000, 0.548455, 0.610924,
    0.698970, 0.849485, 1.000000, 1.025000, 1.050000, 1.075000, 1.100000, 1.075000,
    1.050000, 1.025000, 1.000000, 0.975000, 0.950000, 0.925000, 0.900000, 0.925000,
    0.950000, 0.975000, 1.000000, 1.020000, 1.040000, 1.060000, 1.080000, 1.060000,
    1.040000, 1.020000, 1.000000, 0.980000, 0.960000, 0.940000, 0.920000, 0.940000,
    0.960000, 0.980000, 1.000000, 1.015000, 1.030000, 1.045000, 1.060000, 1.045000,
    1.030000, 1.015000, 1.000000, 0.985000, 0.970000, 0.955000, 0.970000, 0.985000,
    1.000000, 1.010000, 1.020000, 1.010000, 1.000000,
};
double CastMember::overshoot[101] = {
    0.000000, 0.100000, 0.198970, 0.287016, 0.349485, 0.397940, 0.437531, 0.471004,
    0.500000, 0.539591, 0.573064, 0.602060, 0.627636, 0.650515, 0.671211, 0.690106,
    0.707487, 0.723579, 0.738561, 0.752575, 0.765739, 0.778151, 0.789892, 0.801030,
    0.811625, 0.821726, 0.831379, 0.840621, 0.849485, 0.858002, 0.866197, 0.874094,
    0.881714, 0.889076, 0.896196, 0.903090, 0.909772, 0.916254, 0.922549, 0.928666,
    0.934616, 0.940407, 0.946047, 0.951545, 0.956907, 0.962140, 0.967249, 0.972241,
    0.977121, 0.981894, 0.986564, 0.991136, 0.995613, 1.000000, 1.004300, 1.008517,
    1.012653, 1.016712, 1.020696, 1.024609, 1.028452, 1.032229, 1.035941, 1.039591,
    1.043180, 1.046711, 1.050185, 1.053605, 1.056972, 1.060287, 1.063552, 1.066769,
    1.069940, 1.073064, 1.076144, 1.079181, 1.082176, 1.085131, 1.088046, 1.090922,
    1.093760, 1.096562, 1.099329, 1.093760, 1.088046, 1.082176, 1.076144, 1.069940,
    1.063552, 1.056972, 1.050185, 1.043180, 1.035941, 1.028452, 1.024609, 1.020696,
    1.016712, 1.012653, 1.008517, 1.004300, 1.000000,
};
