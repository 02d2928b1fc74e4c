// The hooks a test game (or the game fuzz target) overrides to see every call the library
// makes into game code: one listener object hearing every listener interface, the lists
// of a sprite's and an application's hooks, and a button sprite and a dialog reacting in
// each of theirs; each written out once here, so that a hook added to the library is added
// to every such game at one place.
//
// Header-only: the fuzz targets, built without the test tree's libraries, include it too.
#pragma once

#include "dialogs/CastMemberDialog.h"
#include "foundation/Rectangle.h"
#include "foundation/TimerListener.h"
#include "media/Font.h"
#include "stage/CastMemberButton.h"
#include "stage/ButtonListener.h"
#include "stage/CastMember.h"
#include "stage/CueListener.h"
#include "stage/DialogAttachListener.h"
#include "stage/DialogListener.h"
#include "stage/DraggingListener.h"
#include "stage/InputCatcher.h"
#include "stage/KeyListener.h"
#include "stage/MouseMoveListener.h"
#include "stage/Receiver.h"
#include "stage/RemoveListener.h"

#include <string>

namespace tyvo::test {

// A game object listening to everything a game can listen to. Every call ends in Heard,
// made last (the library's answer is worked out before it), with the call-out's
// "Class::Method", the sprite or dialog the call is about (null when it names none) and,
// for a cue, its kind. The receiver answers from `area` and `accepts`.
class EveryListener : public ButtonListener,
                      public CueListener,
                      public DialogAttachListener,
                      public DialogListener,
                      public DraggingListener,
                      public InputCatcher,
                      public KeyListener,
                      public MouseMoveListener,
                      public Receiver,
                      public RemoveListener,
                      public TimerListener {
public:
    // The member is initialised from the parameter of the same name. There is no argument for
    // accepts, so a new listener answers false to each ReceiverAccepts until the game sets that
    // field.
    explicit EveryListener(Rectangle area = Rectangle(180, 180, 80, 80)) : area(area) {}
    // The game's reaction; nothing of the call's objects may be touched after it.
    virtual void Heard(const char* callout, CastMember* about, int cueKind) = 0;

    // The ids and numbers of the call are dropped here and in the overrides below, so Heard can
    // tell which hook ran but not which button, dialog item or timer it was about. A game that
    // needs them must override the hook itself.
    void ButtonClicked(int, int) override { Heard("ButtonListener::ButtonClicked", nullptr, 0); }
    void OnButtonOver(int, bool) override { Heard("ButtonListener::OnButtonOver", nullptr, 0); }
    void OnMouseUp(int) override { Heard("ButtonListener::OnMouseUp", nullptr, 0); }
    // Both Cue overloads report the same call-out and pass the kind on, so Heard can't tell
    // whether the cue carried a number or a string.
    void Cue(CastMember* m, int kind, int) override { Heard("CueListener::Cue", m, kind); }
    void Cue(CastMember* m, int kind, std::string) override { Heard("CueListener::Cue", m, kind); }
    // A cue point has no kind, and neither of its two numbers is passed in place of one. The 0 is
    // a filler, so cueKind means something only under "CueListener::Cue".
    void CuePoint(CastMember* m, int, int) override { Heard("CueListener::CuePoint", m, 0); }
    void ChangeStateSound(int, int) override { Heard("CueListener::ChangeStateSound", nullptr, 0); }
    // The dialog goes to Heard as a CastMember pointer, a conversion that needs the full
    // definition of CastMemberDialog and not just a forward declaration.
    void DialogAttached(CastMemberDialog* d, int, bool) override {
        Heard("DialogAttachListener::DialogAttached", d, 0);
    }
    // This overload comes from DialogAttachListener and names the dialog. The one with a single
    // int further down comes from DialogListener and passes null, so only the class part of the
    // call-out keeps the two apart.
    void DialogDetached(CastMemberDialog* d, int, bool) override {
        Heard("DialogAttachListener::DialogDetached", d, 0);
    }
    void DialogTimesUp(int) override { Heard("DialogListener::DialogTimesUp", nullptr, 0); }
    void DialogButtonClicked(int, int, int) override { Heard("DialogListener::DialogButtonClicked", nullptr, 0); }
    // Both overloads are overridden and report alike. With both in view, a direct call with a bare
    // string literal picks this bool one, since pointer to bool is a built-in conversion and beats
    // the std::string constructor. Pass a std::string to reach the other.
    void DialogItemSet(int, int, int, bool) override { Heard("DialogListener::DialogItemSet", nullptr, 0); }
    void DialogItemSet(int, int, int, std::string) override { Heard("DialogListener::DialogItemSet", nullptr, 0); }
    void DialogDetached(int) override { Heard("DialogListener::DialogDetached", nullptr, 0); }
    void StartDragging(CastMember* m) override { Heard("DraggingListener::StartDragging", m, 0); }
    void EndDragging(CastMember* m, bool) override { Heard("DraggingListener::EndDragging", m, 0); }
    void OnDrag(CastMember* m) override { Heard("DraggingListener::OnDrag", m, 0); }
    void MouseDown(int, int, int, bool) override { Heard("InputCatcher::MouseDown", nullptr, 0); }
    void MouseUp(int, int, int, bool) override { Heard("InputCatcher::MouseUp", nullptr, 0); }
    void MouseDrag(int, int, bool) override { Heard("InputCatcher::MouseDrag", nullptr, 0); }
    void MouseMove(int, int, bool) override { Heard("InputCatcher::MouseMove", nullptr, 0); }
    void MouseHover(int, int, bool) override { Heard("InputCatcher::MouseHover", nullptr, 0); }
    void MouseHoverEnded(int, int, bool) override { Heard("InputCatcher::MouseHoverEnded", nullptr, 0); }
    void JoystickButtonDown(int, int, int, bool) override { Heard("InputCatcher::JoystickButtonDown", nullptr, 0); }
    void JoystickButtonUp(int, int, int, bool) override { Heard("InputCatcher::JoystickButtonUp", nullptr, 0); }
    void JoystickTriggerMove(int, int, bool) override { Heard("InputCatcher::JoystickTriggerMove", nullptr, 0); }
    void JoystickMove(int, int, int, int, bool) override { Heard("InputCatcher::JoystickMove", nullptr, 0); }
    // The answer is a constant, so returning it reads nothing of the listener even when Heard has
    // deleted it. The same holds for KeyUp, MouseMoved and MouseDragged, and a game can change
    // these answers only by overriding the hook.
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override {
        Heard("InputCatcher::KeyDown", nullptr, 0);
        return false;
    }
    bool KeyUp(SDLKey, SDLMod, unsigned short, bool) override {
        Heard("InputCatcher::KeyUp", nullptr, 0);
        return false;
    }
    // The one InputCatcher call that names a sprite; the others pass null. Both flags are dropped.
    void NoReceiverAccepts(CastMember* m, bool, bool) override { Heard("InputCatcher::NoReceiverAccepts", m, 0); }
    // The text that comes with the key is dropped, here and in OnKeyDown, so a game that wants it
    // must read it from the sprite before it lets go of it.
    void OnEnterKey(CastMember* m, std::string) override { Heard("KeyListener::OnEnterKey", m, 0); }
    void OnKeyDown(CastMember* m, SDLKey, SDLMod, unsigned short, bool, std::string) override {
        Heard("KeyListener::OnKeyDown", m, 0);
    }
    bool MouseMoved(int, int) override {
        Heard("MouseMoveListener::MouseMoved", nullptr, 0);
        return false;
    }
    bool MouseDragged(int, int) override {
        Heard("MouseMoveListener::MouseDragged", nullptr, 0);
        return false;
    }
    // The point is tested against the area as it stands when the call comes in. If Heard then
    // moves the area, this call still returns the old answer and the new area counts from the next
    // call. Reading area after Heard would mix the two, and would touch a listener that Heard may
    // have deleted.
    bool ReceiverContains(int x, int y) override {
        const bool in = area.Contains(x, y);
        Heard("Receiver::ReceiverContains", nullptr, 0);
        return in;
    }
    // The field is copied first for the same reason as in ReceiverContains. With accepts false and
    // a Heard that sets it to true, this call returns false and the next one true. The sprite
    // plays no part in the answer, so a game that picks among sprites must override this.
    bool ReceiverAccepts(CastMember* m, bool) override {
        const bool take = accepts;
        Heard("Receiver::ReceiverAccepts", m, 0);
        return take;
    }
    void ReceiverMoveEnded(CastMember* m) override { Heard("Receiver::ReceiverMoveEnded", m, 0); }
    void Remove(CastMember* m, bool) override { Heard("RemoveListener::Remove", m, 0); }
    // The timer calls pass neither the timer's id nor its times, so a game running several timers
    // on one listener hears them all alike, told apart only by the kind of event.
    void TimerStarted(int, unsigned int) override { Heard("TimerListener::TimerStarted", nullptr, 0); }
    void TimerAdjusted(int, unsigned int) override { Heard("TimerListener::TimerAdjusted", nullptr, 0); }
    void TimerPause(int, unsigned int) override { Heard("TimerListener::TimerPause", nullptr, 0); }
    void TimerUnpause(int, unsigned int) override { Heard("TimerListener::TimerUnpause", nullptr, 0); }
    void TimerStopped(int, unsigned int) override { Heard("TimerListener::TimerStopped", nullptr, 0); }
    void TimerTicked(int, unsigned int, int) override { Heard("TimerListener::TimerTicked", nullptr, 0); }
    void TimerExpired(int) override { Heard("TimerListener::TimerExpired", nullptr, 0); }

    // Public and read afresh at each ReceiverContains, so a game may move or resize its receiver
    // at any moment, from inside Heard too.
    Rectangle area;
    // Read by ReceiverAccepts alone. ReceiverContains doesn't look at it, so with the default a
    // point inside the area is still reported as contained while the sprite is not accepted.
    bool accepts = false;
};

}  // namespace tyvo::test

// The hooks of a sprite, as HOOK_VOID(name, params, args) or HOOK_BOOL(name, params, args),
// the call-out being "CastMember::" #name. JoystickMove is left to each game (its answer
// says whether the game takes the stick), as are a picture's OnLooped and OnCycle.
#define TYVO_SPRITE_HOOKS(HOOK_VOID, HOOK_BOOL)                                            \
    HOOK_VOID(Animate, (unsigned int now), (now))                                          \
    HOOK_VOID(DoState, (int state), (state))                                               \
    HOOK_VOID(DoBlinkState, (int state), (state))                                          \
    HOOK_VOID(DoTimeCue, (), ())                                                           \
    HOOK_VOID(MoveEnded, (), ())                                                           \
    HOOK_VOID(OnMove, (int x, int y, bool moved), (x, y, moved))                           \
    HOOK_VOID(OnAlpha, (int alpha), (alpha))                                               \
    HOOK_VOID(OnScale, (), ())                                                             \
    HOOK_BOOL(MouseDown, (int x, int y, int b), (x, y, b))                                 \
    HOOK_BOOL(MouseUp, (int x, int y, int b), (x, y, b))                                   \
    HOOK_BOOL(MouseDrag, (int x, int y), (x, y))                                           \
    HOOK_BOOL(MouseMove, (int x, int y, bool inside), (x, y, inside))                      \
    HOOK_VOID(OnMouseEnter, (int x, int y), (x, y))                                        \
    HOOK_VOID(OnMouseExit, (int x, int y), (x, y))                                         \
    HOOK_VOID(OnMouseDown, (int x, int y, int b), (x, y, b))                               \
    HOOK_VOID(OnMouseUp, (int x, int y, int b), (x, y, b))                                 \
    HOOK_VOID(OnMouseDrag, (int x, int y), (x, y))                                         \
    HOOK_VOID(OnMouseOver, (int x, int y, bool inside), (x, y, inside))                    \
    HOOK_VOID(OnMouseHover, (int x, int y), (x, y))                                        \
    HOOK_VOID(OnMouseHoverEnded, (), ())                                                   \
    HOOK_BOOL(JoystickButtonDown, (int x, int y, int b), (x, y, b))                        \
    HOOK_BOOL(JoystickButtonUp, (int x, int y, int b), (x, y, b))                          \
    HOOK_BOOL(JoystickTriggerMove, (int a, int b), (a, b))                                 \
    HOOK_BOOL(OnJoystickButtonDown, (int x, int y, int b), (x, y, b))                      \
    HOOK_BOOL(OnJoystickButtonUp, (int x, int y, int b), (x, y, b))                        \
    HOOK_BOOL(OnJoystickTriggerMove, (int a, int b), (a, b))                               \
    HOOK_BOOL(OnJoystickMove, (int a, int b, int c, int d), (a, b, c, d))                  \
    HOOK_BOOL(KeyDown, (SDLKey k, SDLMod m, unsigned short c, bool an), (k, m, c, an))     \
    HOOK_BOOL(KeyUp, (SDLKey k, SDLMod m, unsigned short c, bool an), (k, m, c, an))       \
    HOOK_BOOL(Clicked, (Receiver * to, int b), (to, b))                                   \
    HOOK_BOOL(Dragged, (Receiver * to), (to))                                             \
    HOOK_VOID(StartDragging, (), ())                                                       \
    HOOK_VOID(StartMoving, (), ())                                                         \
    HOOK_BOOL(HandleMouseCanceled, (), ())                                                 \
    HOOK_VOID(RemovedFromCast, (), ())                                                     \
    HOOK_VOID(OnPause, (), ())                                                             \
    HOOK_VOID(OnResume, (), ())                                                            \
    HOOK_VOID(HandleCycle, (), ())

// The application's event hooks, as HOOK(name, params, args), the call-out being
// "EventHandler::" #name.
#define TYVO_EVENT_HANDLER_HOOKS(HOOK)                                                      \
    HOOK(OnInputFocus, (), ())                                                              \
    HOOK(OnInputBlur, (), ())                                                               \
    HOOK(OnMouseFocus, (), ())                                                              \
    HOOK(OnMouseBlur, (), ())                                                               \
    HOOK(ResetScreenMode, (), ())                                                           \
    HOOK(OnMinimize, (), ())                                                                \
    HOOK(OnRestore, (), ())                                                                 \
    HOOK(OnKeyDown, (SDLKey k, SDLMod m, unsigned short u), (k, m, u))                      \
    HOOK(OnKeyUp, (SDLKey k, SDLMod m, unsigned short u), (k, m, u))                        \
    HOOK(OnMouseMove,                                                                       \
         (unsigned short x, unsigned short y, short rx, short ry, bool l, bool r, bool m, bool o), \
         (x, y, rx, ry, l, r, m, o))                                                        \
    HOOK(OnLButtonDown, (unsigned short x, unsigned short y), (x, y))                       \
    HOOK(OnLButtonUp, (unsigned short x, unsigned short y), (x, y))                         \
    HOOK(OnRButtonDown, (unsigned short x, unsigned short y), (x, y))                       \
    HOOK(OnRButtonUp, (unsigned short x, unsigned short y), (x, y))                         \
    HOOK(OnMButtonDown, (unsigned short x, unsigned short y), (x, y))                       \
    HOOK(OnMButtonUp, (unsigned short x, unsigned short y), (x, y))                         \
    HOOK(OnJoyAxis, (unsigned char d, unsigned char a, short v), (d, a, v))                 \
    HOOK(OnJoyButtonDown, (unsigned char d, unsigned char b), (d, b))                       \
    HOOK(OnJoyButtonUp, (unsigned char d, unsigned char b), (d, b))                         \
    HOOK(OnJoyHat, (unsigned char d, unsigned char h, unsigned char v), (d, h, v))          \
    HOOK(OnJoyBall, (unsigned char d, unsigned char b, short x, short y), (d, b, x, y))     \
    HOOK(OnResize, (int w, int h), (w, h))                                                  \
    HOOK(OnExpose, (), ())                                                                  \
    HOOK(OnUser, (unsigned char t, int c, void* a, void* b), (t, c, a, b))

namespace tyvo::test {

// What a test game does in each of its hooks: Seen(call-out, object), made last.
using HookReport = void (*)(const char* callout, const void* who);

// A test game's sprite: a button on a picture or a sheet, reacting in every hook a sprite
// has, each after the library's part.
template <HookReport Seen>
class HookedButton : public CastMemberButton {
public:
    using CastMemberButton::CastMemberButton;
    using CastMember::ChangeState;
// The params and args bring their own parentheses. OnMove becomes void OnMove(int x, int y, bool
// moved) override, which calls CastMemberButton::OnMove(x, y, moved) and then
// Seen("CastMember::OnMove", this). The class name before the call is needed, as without it the
// hook would call itself without end. The override makes a list entry whose signature has drifted
// from the library's a compile error instead of a hook that is never called.
#define TYVO_VOID(name, params, args)           \
    void name params override {                 \
        CastMemberButton::name args;            \
        Seen("CastMember::" #name, this);     \
    }
// The base's answer is held in a local, so the return reads nothing of the sprite after Seen,
// which may have deleted it. Seen returns nothing, so it can't change the answer.
#define TYVO_BOOL(name, params, args)           \
    bool name params override {                 \
        const bool r = CastMemberButton::name args; \
        Seen("CastMember::" #name, this);     \
        return r;                               \
    }
    // No semicolon follows, as each entry expands to a whole function body. A hook the library
    // calls while a base constructor or destructor runs goes to the base's version, as C++
    // dispatches virtual calls then, and so is not seen here.
    TYVO_SPRITE_HOOKS(TYVO_VOID, TYVO_BOOL)
#undef TYVO_VOID
#undef TYVO_BOOL
    bool JoystickMove(int a, int b, int c, int d, bool taken) override {
        // The library's part stands left of the || so that it runs on every move; swapped, a game
        // that takes the stick would skip it. With the base answering false, the result is true
        // only when both taken and takeJoystick are true. If taken is false, takeJoystick changes
        // nothing.
        const bool r = CastMemberButton::JoystickMove(a, b, c, d, taken) || (taken && takeJoystick);
        // Seen gets the address as a const void pointer, that of the HookedButton itself. A base
        // part of the object may lie at another address, so compare it with pointers converted
        // from the same type.
        Seen("CastMember::JoystickMove", this);
        return r;
    }
    // Written by hand because the macros fix the prefix "CastMember::", while this hook and
    // OnCycle report as "CastMemberImage::". Code that matches call-outs by text depends on that
    // difference.
    void OnLooped() override {
        CastMemberButton::OnLooped();
        Seen("CastMemberImage::OnLooped", this);
    }
    // The fraction reaches the library's part but not Seen.
    void OnCycle(double fraction) override {
        CastMemberButton::OnCycle(fraction);
        Seen("CastMemberImage::OnCycle", this);
    }
    // A text script hands the sprite its text and justification; a plain picture sprite
    // does nothing with them, a game's may.
    using CastMemberButton::Init;
    // Unlike the hooks above, this one and Justify make no call to the base: the arguments are
    // dropped and the font pointer is not kept. The using declaration before it matters, as
    // declaring one Init here would otherwise hide the base's other overloads from callers of this
    // class.
    void Init(std::string, Font*, const Color&, int, int) override { Seen("CastMemberImage::Init", this); }
    void Justify(int, bool) override { Seen("CastMemberImage::Justify", this); }
    // The inherited constructors have no argument for it, so it starts false and is set on the
    // finished sprite. Only JoystickMove reads it, before its Seen, so a change made in Seen
    // counts from the next move.
    bool takeJoystick = false;  // a game that takes joystick moves over the sprite
};

// A test game's dialog class, reacting in its own hooks.
template <HookReport Seen>
class HookedDialog : public CastMemberDialog {
public:
    using CastMemberDialog::CastMemberDialog;
    // As in the sprite's hooks, the library's part runs first and Seen last, so Seen finds the
    // dialog as the library left it and may dispose of it. The call-out's prefix is the dialog's
    // own class, which keeps it apart from the "DialogListener::" reports of an EveryListener
    // hearing the same kind of event.
    void DialogButtonClicked(int d, int i, int v) override {
        CastMemberDialog::DialogButtonClicked(d, i, v);
        Seen("CastMemberDialog::DialogButtonClicked", this);
    }
    void DialogTimesUp(int d) override {
        CastMemberDialog::DialogTimesUp(d);
        Seen("CastMemberDialog::DialogTimesUp", this);
    }
    // This and the string overload below share one call-out. Keep both: overriding only one would
    // hide the other from direct calls on a HookedDialog and leave its events unreported.
    void DialogItemSet(int d, int i, int s, bool v) override {
        CastMemberDialog::DialogItemSet(d, i, s, v);
        Seen("CastMemberDialog::DialogItemSet", this);
    }
    void DialogItemSet(int d, int i, int s, std::string v) override {
        CastMemberDialog::DialogItemSet(d, i, s, v);
        Seen("CastMemberDialog::DialogItemSet", this);
    }
    void DialogDetached(int d) override {
        CastMemberDialog::DialogDetached(d);
        Seen("CastMemberDialog::DialogDetached", this);
    }
    // The four key hooks return the base's answer, taken before Seen runs, so a test game watches
    // the dialog's key handling without altering it.
    bool EnterKeyPressed() override {
        const bool r = CastMemberDialog::EnterKeyPressed();
        Seen("CastMemberDialog::EnterKeyPressed", this);
        return r;
    }
    bool EscKeyPressed() override {
        const bool r = CastMemberDialog::EscKeyPressed();
        Seen("CastMemberDialog::EscKeyPressed", this);
        return r;
    }
    bool DelKeyPressed() override {
        const bool r = CastMemberDialog::DelKeyPressed();
        Seen("CastMemberDialog::DelKeyPressed", this);
        return r;
    }
    // The key goes to the base only, so the reports of different arrow keys look the same.
    bool ArrowKeyPressed(int key) override {
        const bool r = CastMemberDialog::ArrowKeyPressed(key);
        Seen("CastMemberDialog::ArrowKeyPressed", this);
        return r;
    }
    void MouseDownOutsideOfDialog() override {
        CastMemberDialog::MouseDownOutsideOfDialog();
        Seen("CastMemberDialog::MouseDownOutsideOfDialog", this);
    }
    // Seen hears of the question but has no veto, as the base's answer is already fixed. A game
    // that wants to keep the dialog open must override this hook in a class of its own.
    bool ValidateCloseDialog(int item) override {
        const bool r = CastMemberDialog::ValidateCloseDialog(item);
        Seen("CastMemberDialog::ValidateCloseDialog", this);
        return r;
    }
    // Reported under "CastMember::", where the other hooks of this class use "CastMemberDialog::".
    // A filter on the prefix has to allow for it. The report comes after the base has done its
    // detaching.
    void DetachDialog() override {
        CastMemberDialog::DetachDialog();
        Seen("CastMember::DetachDialog", this);
    }
    // Neither this hook nor SliderStop is told which slider moved, so Seen has only the dialog to
    // go by.
    void SliderStart() override {
        CastMemberDialog::SliderStart();
        Seen("CastMemberDialog::SliderStart", this);
    }
    void SliderStop() override {
        CastMemberDialog::SliderStop();
        Seen("CastMemberDialog::SliderStop", this);
    }
};

}  // namespace tyvo::test
