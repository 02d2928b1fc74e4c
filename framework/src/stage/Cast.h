// The sprites of one screen, in one list ordered by priority (index 0 is nearest the
// viewer). The cast animates its members once per frame from the back to the front,
// measures the frame rate, hides and restores members around a pause, repaints the dirty
// areas (background, members, the screen-fade overlay between the members behind and in
// front of the fade priority, and the software cursor) and removes members safely: a
// member taken out during a frame stays alive until the end of that frame, when it is
// told and deleted if it asked to be.
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/CallOut.h"
#include "foundation/Lifeline.h"
#include "foundation/Rectangle.h"
#include "foundation/RectanglePool.h"
#include "foundation/WatchedPtr.h"
#include "stage/DialogAttachListener.h"

#include <SDL.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

class AnimationManager;
class AppScript;
class Canvas;
class CastMember;
class CastMemberDialog;
class CastMemberText;
class DialogAttachListener;
class Font;
class Image;
class InputCatcher;
class Receiver;

// Where a full-screen movie would play; no movie layer exists on this platform.
enum FlashLevel { FLASH_LEVEL_BACKGROUND = 0, FLASH_LEVEL_FOREGROUND = 1 };

class Cast : public Debug {
public:
    Cast(AnimationManager* manager, Canvas* fadeCanvas);
    // Ends the frame's removals, then deletes every member.
    ~Cast() override;

    // Membership. Add inserts in front of members of equal priority (a cursor member is
    // kept apart as the cast's cursor); the member is this cast's from then on, even when a
    // game calls Add itself, and leaves any other cast quietly. Remove takes the member out
    // at once and the member forgets the cast; unless quiet, its area is repainted and it
    // is told at the end of the frame.
    void Add(CastMember* member);
    void Remove(CastMember* member, bool quiet);
    bool Contains(CastMember* member);
    bool RemovedMembersContains(CastMember* member);
    int Size();
    std::vector<CastMember*>* GetCastMembers() { return &_members; }
    void RemoveAll();
    // Deletes the member at the end of the frame (at once when it belongs to no cast).
    void SafeDelete(CastMember* member);
    // The end of a frame: members removed during it are told, newest removal first.
    void EndAnimationCycle();
    // Deletes every member now (the removal queue is left alone).
    void DestroyCastMembers(AppScript* script);
    AnimationManager* GetAnimationManager() { return _manager; }
    // The screen is going before the cast: the cast and its members stop pointing at it
    // (and at its fade canvas). A screen that only showed the cast is just forgotten.
    void ForgetManager(AnimationManager* manager);
    // A screen other than the cast's own was handed the cast (AnimationManager::SetCast):
    // it is told, like the cast's own, when the cast is deleted.
    void ShownOn(AnimationManager* screen);
    // A watch that reports the cast gone once it is deleted, for those who keep a pointer
    // to a cast they do not own and cannot be told about.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }
    // Forgets a member that is being deleted behind the cast's back (the member's own
    // destructor): out of both lists and every input slot, without telling it.
    void Forget(CastMember* member);

    // Swapped in and out by the manager.
    void Start();
    void Stop();
    // One frame of animation; returns a frames-per-second figure every 500 ms, else 0.
    int Animate(unsigned int now, bool paused, int averageFps);
    void ShowFPS(bool show, Font* font);
    // The game's tick rate (100 per second until set). Nothing in the library counts
    // ticks, so the rate is only kept for the game.
    void SetTicksPerSecond(double ticksPerSecond) { _ticksPerSecond = ticksPerSecond; }
    double GetTicksPerSecond() const { return _ticksPerSecond; }

    void OnPause();
    void OnResume();
    void AdjustPauseTimes(unsigned int ms);
    void PauseVelocity() { _velocityPaused = true; }
    void UnpauseVelocity() { _velocityPaused = false; }
    bool VelocityPaused() const { return _velocityPaused; }
    void HideVisible(int ms);
    void RestoreHidden(int ms);
    bool IsMoving();
    void SetCursor(CastMember* cursor);
    CastMember* GetCursor() { return _cursor.get(); }
    void Dump();

    // Input state read by the members (the dragged member, for drag notices).
    CastMember* GetDragObj() { return _dragMember; }
    CastMember* GetTrackObj() { return _trackMember; }
    CastMember* GetHoverObj() { return _hoverMember; }

    bool StartFullScreenFlashMovie(std::string file, FlashLevel level, bool loop, int x, int y);
    bool IsFullScreenFlashMoviePlaying() { return false; }
    Image* GetFlashFrameImage() { return nullptr; }
    void StopFullScreenFlashMovie() {}

    // Dirty list: rectangles to repaint, each for its repaint count of frames. A refused
    // rectangle (null or off the screen) stays the caller's.
    bool AddDirtyRect(Rectangle* r);
    void AddDirtyRect(short x, short y, short w, short h);
    // Ages the list: every rectangle loses one frame (all of them with dropAll).
    void ClearDirtyRects(bool dropAll);
    std::vector<Rectangle*>* GetDirtyRects() { return &_dirtyRects; }
    // Marks dirty every visible member that meets r; returns how many.
    int MarkMoreDirty(Rectangle* r);

    // Background. An image handed over here is shown as it is; one built from an
    // image-store key is the cast's and goes when another background replaces it.
    void SetBackground(Image* image);
    // Replaces whatever background is set, deleting it (an image handed over included).
    void SetBackground(const std::string& key);
    void SetBackground(const std::string& key, int unused);
    // Deletes and forgets whatever background is set (an image handed over included).
    void DeleteBackground();
    // An image handed over that its giver deletes itself, whatever the cast is asked to do
    // with its background later (a nested screen's own picture): replacing it in any way,
    // DeleteBackground included, only lets go of it.
    void SetKeptBackground(Image* image);
    Image* GetBackground() { return _background; }
    void SetBackgroundOffset(int offset, Color& colour);
    void ZoomBackground(float scale, int x, int y);
    void PaintBackground(Canvas* canvas, Rectangle* r);

    // Members within lowest..highest priority, back to front, over the dirty rectangles,
    // the fade overlay (or the running transition) drawn just in front of the members at
    // the fade priority; a range wholly behind that priority leaves the overlay to the
    // pass that reaches it.
    void Paint(Canvas* canvas, bool allDirty, int lowest = INT_MIN, int highest = INT_MAX);
    void AddCursorDirty();
    void PaintCursor(Canvas* canvas, bool buffered);

    // The screen-fade overlay (the manager's canvas).
    void SetFadeCanvas(Canvas* c) { _fadeCanvas = c; }
    void SetFadeColor(Color colour);
    void SetFadePriority(int priority);
    int GetFadePriority() const { return _fadePriority; }
    void AdjustAlpha(int alpha);
    int GetAlpha() const { return _castAlpha; }
    bool OverlayOn() const { return _overlayOn; }
    bool SpecialFade() const { return _specialFade; }
    void BlitFadeCanvas(Canvas* canvas, Rectangle* r);
    bool FadeSpecial(Canvas* canvas);
    // Whether the background was built by the cast from an image-store key (and so is
    // also deleted when an image is handed over in its place, or with the cast).
    bool OwnsBackground() const { return _ownsBackground; }

    // Input routing. A press goes to the front-most member under the pointer that takes
    // it, unless a capturing dialog is up; the release and drags go to the member that
    // drags or tracks the press (or the dialog that took it); moves track one mouse-over
    // member; a resting pointer gives a hover to the front-most member under it; keys go
    // to the front-most member taking keystrokes. The input catcher hears every event
    // last, with whether a member took it. Positions are in the screen's coordinates.
    bool MouseDown(int x, int y, int button);
    bool MouseUp(int x, int y, int button);
    bool MouseDrag(int x, int y);
    bool MouseMove(int x, int y);
    bool MouseHover(int x, int y);
    // After each mouse event during a hover: whether the hover goes on.
    bool MouseHoverEnded(int x, int y, bool moved);
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    bool JoystickButtonDown(int x, int y, int button);
    bool JoystickButtonUp(int x, int y, int button);
    bool JoystickTriggerMove(int a, int b, int c, int d);
    bool JoystickMove(int x, int y, int a, int b, int c, int d);
    // Members record their own drags and tracked presses here.
    void Dragging(CastMember* member) { _dragMember = member; }
    void Tracking(CastMember* member) { _trackMember = member; }
    void CancelDragging();
    void CancelTracking();
    void ResetMouseOverObj() { _mouseOverMember = nullptr; }
    CastMember* GetMouseOverObj() { return _mouseOverMember; }
    // Not owned: a catcher the game deletes is simply not told any more.
    void SetInputCatcher(InputCatcher* catcher);
    // Puts a member whose priority changed back in order. Unlike a removal it keeps the
    // member's place in the input state: a drag raising its member, or a dialog changing
    // its priority, must not lose the press or the dialog level.
    void Resort(CastMember* member);
    // Whether a member (or dialog) took the last press, release, drag or move; the screen
    // clears the press and release marks before each mouse event.
    bool MouseDownTaken() const { return _pressTaken; }
    bool MouseUpTaken() const { return _releaseTaken; }
    bool MouseDragTaken() const { return _dragTaken; }
    bool MouseMoveTaken() const { return _moveTaken; }
    void ResetMouseTaken() { _pressTaken = _releaseTaken = false; }

    // Dialog levels: a first-level dialog and a stacked one above it. A dialog that is
    // not modeless (and any stacked one) captures the mouse. Attaching (dialog non-null)
    // or detaching the top dialog (null); false when refused, and false after detaching
    // the only dialog (none is attached any more). Unless keepPointer, a drag or tracked
    // press is cancelled and the mouse-over member told the pointer left; presses are
    // then ignored for 350 ms. GetDialog: the stacked dialog when there is one, else the
    // first-level one.
    bool AttachDialog(CastMemberDialog* dialog, bool keepPointer, bool stacked);
    CastMemberDialog* GetDialog();
    // The same on any member that acts as a dialog (the stage knows dialogs only through
    // the member's dialog hooks); GetDialog is null when the top member is no
    // CastMemberDialog.
    bool AttachDialogMember(CastMember* dialog, bool keepPointer, bool stacked);
    CastMember* GetDialogMember() { return _stackedDialog != nullptr ? _stackedDialog : _dialog; }
    bool ModalDialogUp();
    bool IsModalDialogUp();
    // Takes every dialog member off the screen (DetachDialog first when asked) and
    // empties both levels; true when a dialog member was found.
    bool ForceDialogsDispose(bool detachFirst);
    // Not owned, like the input catcher.
    void SetDialogAttachListener(DialogAttachListener* listener);

    // Receivers: targets for drops and clicks, in insertion order, not owned (one the
    // game deletes drops out of both lists). A restricted receiver is skipped by both
    // searches.
    void AddReceiver(Receiver* receiver);
    void RemoveReceiver(Receiver* receiver);
    void RemoveAllReceivers() { _receivers.clear(); }
    bool ReceiversContains(Receiver* receiver);
    void SetRestrictionOn(Receiver* receiver);
    void LiftRestrictionOn(Receiver* receiver);
    void RemoveAllRestricted() { _restrictedReceivers.clear(); }
    bool RestrictedContains(Receiver* receiver);
    // The first receiver accepting the clicked member (position plays no part). Null as
    // well when the game deleted this cast, the member or the receiver while asked.
    Receiver* DetermineReceiverOnClick(CastMember* member);
    // The first receiver that holds the dragged member's centre, then one of its quarter
    // points, and accepts it.
    Receiver* DetermineReceiverOnDrag(CastMember* member);

    Cast(const Cast&) = delete;
    Cast& operator=(const Cast&) = delete;

private:
    // Gives the overlay's picture this cast's fade (high detail only).
    void SetOverlayAlpha();
    // Calls step(member) for each member still in the cast, over scratch (a reused list,
    // so a frame allocates nothing), front to back or back to front. A member deleted or
    // taken out by an earlier step is skipped (with removedToo, one removed this frame is
    // still visited); when this cast is deleted the walk ends at once without touching it
    // again. A step returns true to stop the walk.
    enum class WalkOrder { FrontToBack, BackToFront };
    template <class Step>
    WalkEnd CallOutEachMember(std::vector<CastMember*>& scratch, WalkOrder order, bool removedToo, Step&& step);
    // OnPause (paused) or OnResume for every member, the hidden-on-pause ones hidden or
    // shown first. A member's hook may have the cast told the opposite (it paused or
    // resumed the game again), which tells every member itself and is the last word: the
    // walk stops there rather than tell the rest a change that no longer holds.
    void TellPauseChange(bool paused);
    // Tells the input catcher, when one is set; false when this cast went meanwhile.
    template <class Call>
    bool TellCatcher(Call&& call);
    // Offers a press to the members front to back (the visible ones that take input and,
    // withPoint, lie under (x, y)) until press(member) takes it, then tells the input
    // catcher whether one did. takenFlag is the press's "taken" answer, cleared when no
    // member took it. True also when this cast went in a hook.
    template <class Press, class Tell>
    bool OfferPress(bool& takenFlag, bool withPoint, int x, int y, Press&& press, Tell&& tell);
    // Clears every input slot that names member. A member the pointer rested on is told,
    // last, that the hover ended: the game may delete the member, or this cast, there.
    [[nodiscard]] bool ForgetInputState(CastMember* member);  // true: the member outlived it
    // The same slots, without telling the member; true when the pointer rested on it.
    bool ForgetSlots(CastMember* member);
    // Add, Remove, RemoveAll, SafeDelete and RestoreHidden as the library makes them: each
    // may reach the game (a hover ended, a fade step). TakeIn: true when the member and
    // this cast outlived it; TakeOut: when the member did (it touches the cast no more);
    // the others: when this cast did.
    [[nodiscard]] bool TakeIn(CastMember* member);
    // Add's own work on a member no other cast holds: no game code runs there.
    void Insert(CastMember* member);
    // repaintLeft: a quiet removal of a member moving to another cast still repaints the
    // place it was shown.
    [[nodiscard]] bool TakeOut(CastMember* member, bool quiet, bool repaintLeft = false);
    [[nodiscard]] bool TakeOutAll();
    [[nodiscard]] bool QueueDeletion(CastMember* member);
    [[nodiscard]] bool BringBackHidden(int ms);
    // True (and logged) when the member shows this cast's screen, itself or through screens
    // nested in between: taken in, it would paint inside its own picture, and its nested
    // screen, deleted with it, would delete it again.
    bool RefusedAsOwnHost(CastMember* member);
    // The member class takes itself in and out through the checked forms.
    friend class CastMember;
    void RepaintAll();
    void DeleteZoomedBackground();
    // Dirty rectangles from and back to the spares.
    Rectangle* NewRect(const Rectangle& r);
    void RecycleRect(Rectangle* r);

    // Watched across the members' hooks, since a game may delete the cast from inside one,
    // and by those who keep a pointer to the cast.
    Lifeline _lifeline;
    std::vector<CastMember*> _members;      // owned
    std::vector<Rectangle*> _dirtyRects;    // owned
    std::vector<Rectangle*> _carriedRects;
    RectanglePool _spareRects;              // dirty rectangles to hand out again
    // Copies of the member list for the walks that call out, kept for their capacity.
    std::vector<CastMember*> _animateWalk;
    std::vector<CastMember*> _paintWalk;
    std::vector<CastMember*> _inputWalk;
    // Counts every change of the member list and the removal queue: a walk that saw no
    // change knows every member it holds is still there.
    uint32_t _membershipChanges = 0;
    // Counts the screens showing the cast that were deleted: a paint whose screen went
    // (a member's Paint may end the game) must not touch its canvas again.
    uint32_t _screensLost = 0;
    std::vector<CastMember*> _removed;      // oldest first
    std::vector<WatchedPtr<Receiver>> _receivers;
    std::vector<WatchedPtr<Receiver>> _restrictedReceivers;
    // Plain: a screen tells every cast it was handed when it is deleted (ForgetManager).
    AnimationManager* _manager;
    // Screens besides the cast's own that were handed it, not owned.
    std::vector<AnimationManager*> _screens;
    Image* _background = nullptr;
    bool _ownsBackground = false;
    Image* _keptBackground = nullptr;  // never deleted by the cast
    SDL_Surface* _zoomedBackground = nullptr;  // owned
    int32_t _zoomX = 0, _zoomY = 0;
    CastMember* _dragMember = nullptr;
    CastMember* _trackMember = nullptr;
    CastMember* _mouseOverMember = nullptr;
    CastMember* _hoverMember = nullptr;
    CastMember* _joystickOverMember = nullptr;
    CastMember* _dialog = nullptr;
    CastMember* _stackedDialog = nullptr;
    int32_t _castAlpha = 255;
    Canvas* _fadeCanvas;
    bool _overlayOn = false;
    int32_t _fadePriority = -2;
    CastMember* _pressedDialog = nullptr;
    // The application's; a replaced or deleted cursor is never used again.
    WatchedPtr<CastMember> _cursor;
    WatchedPtr<InputCatcher> _inputCatcher;
    CastMemberText* _fpsText = nullptr;
    bool _showFps = false;
    uint32_t _fpsWindowStart = 0;
    int32_t _fps = 0;
    int32_t _framesInWindow = 0;
    double _ticksPerSecond = 100.0;
    WatchedPtr<DialogAttachListener> _attachListener;
    int32_t _backgroundOffset = 0;
    Color _stripColor;
    std::string _backgroundKey;
    uint32_t _attachTime = 0;
    bool _specialFade = true;
    bool _velocityPaused = false;
    // The change the members were told last (true: the pause), set as the telling begins.
    bool _pauseTold = false;
    bool _pressTaken = false;
    bool _releaseTaken = false;
    bool _dragTaken = false;
    bool _moveTaken = false;
    bool _joyDownTaken = false;
    bool _joyUpTaken = false;
    bool _triggerTaken = false;
    bool _joyMoveTaken = false;

    // The dialog that captures the mouse: the stacked one, else a first-level one that is
    // not modeless.
    CastMember* CapturingDialog();
    bool IsRestricted(Receiver* receiver);
};
