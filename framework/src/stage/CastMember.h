// The base class of everything drawn on a screen: image sprites, text, buttons, cursors,
// tooltips, progress bars, nested screens and dialogs. A member belongs to at most one
// Cast, which keeps it in priority order, paints it, animates it and removes it at the end
// of a frame. This class holds the member's geometry (a 16-bit rectangle with derived
// scaled, shadow and total screen rectangles), priority, visibility and dirty marking,
// hit testing and the list of operations that sprites override. It draws nothing itself:
// Paint is empty and the scaled geometry is zero; subclasses supply the picture.
//
// The easing curves of every timed change in the stage live here too, as the static
// GetTimeTransformValue over one shared copy of the five curve tables.
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/FrPoint.h"
#include "foundation/Lifeline.h"
#include "foundation/Rectangle.h"
#include "foundation/WatchedPtr.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimationManager;
class Canvas;
class Cast;
class CastMemberDialog;
class CastMemberTooltip;
class ConfigFile;
class CueListener;
class DraggingListener;
class Receiver;
class RemoveListener;

// The easing curve of a timed move, scale, rotation or screen transition.
enum TimeTransform {
    TT_LINEAR = 0,
    TT_LOG_EASE_IN = 1,
    TT_LOG_EASE_OUT = 2,
    TT_START_END_SLOW = 3,
    TT_SLOW_START_RATTLE_END1 = 4,
    TT_SLOW_START_RATTLE_END2 = 5,
    TT_SLOW_START_RATTLE_END3 = 6,
    TT_OVERSHOOT = 7,
    TT_LOG_THEN_LINEAR = 8,
    TT_CUSTOM_TABLE = 1000,
};

// What GetClassMemberType answers, so the cast and the shell can tell members apart.
enum ClassMemberType {
    CMT_CASTMEMBER = 0,
    CMT_IMAGE = 1,
    CMT_BUTTON = 2,
    CMT_TEXT = 3,
    CMT_PROGRESS = 4,
    CMT_CURSOR = 5,
    CMT_DIALOG = 6,
    CMT_DIALOG_IMAGE = 7,
    CMT_DIALOG_RESIZABLE = 9,
    CMT_TEXT_INPUT = 10,
    CMT_TEXT_IMAGE = 11,
    CMT_ANIMATION_MANAGER = 12,
    CMT_BUTTON_TEXT = 13,
    CMT_TOOLTIP = 14,
};

// The kind a CueListener is told, for every sender in the library.
enum CueKind {
    CUE_MOVE_ENDED = 1,
    CUE_TIME = 2,
    CUE_BLINK_DONE = 3,
    CUE_SCALE_DONE = 4,
    CUE_ROTATE_DONE = 5,
    CUE_FADE_DONE = 6,
    CUE_SCREEN_FADE_IN = 7,
    CUE_SCREEN_FADE_OUT = 8,
    CUE_SCREEN_FADE_TO = 9,
    CUE_DROPPED = 10,
    CUE_SOUND_ENDED = 11,
    CUE_CYCLE_ENDED = 12,
    CUE_ANIMATION_SCRIPT = 13,
};

static const float MINIMUM_SCALE = 0.1f;
static const float MAXIMUM_SCALE = 10.0f;

class CastMember : public Debug {
public:
    // Placed at (x, y) with an empty size, then joins cast (when non-null).
    CastMember(Cast* cast, int x, int y, int priority);
    // At (0, 0), priority 1, in no cast.
    CastMember();
    // Leaves its cast quietly when it is still listed there (or queued for removal), so
    // that deleting a member directly never leaves the cast a dangling pointer.
    ~CastMember() override;

    virtual void DoBlinkState(int state);
    virtual void ChangeBlinkState(int state);
    virtual void ChangeBlinkState(int state, int delay);
    virtual void DoBlinkScript();
    // Snaps the member back to where it was pressed when it moved no further than the
    // snap distance; returns the distance.
    virtual int MoveToPrev();
    // Deletes the tooltip configuration; with true the tooltip sprite too (through its cast).
    virtual void FreeTooltip(bool freeSprite);
    virtual int GetClassMemberType();
    virtual void SetID(int id);
    virtual int GetID();
    virtual Cast* GetCast();
    // Leaves the current cast (quietly when moving to another one; through the end-of-frame
    // removal for null) and joins c, taking its manager and frame time.
    virtual void SetCast(Cast* c);
    virtual void OnPause();
    virtual void OnResume();
    // The primary screen's current cast and the primary screen; null without application.
    virtual Cast* GetDefaultCast();
    virtual AnimationManager* GetDefaultAnimationManager();
    virtual void SetDragPriority(int priority);
    // Ends a drag or a tracked press that the cast gave up.
    virtual void CancelDragging();
    virtual void CancelTracking();
    virtual bool PreventInput();
    virtual bool MouseDown(int x, int y, int button);
    virtual bool MouseUp(int x, int y, int button);
    virtual bool MouseDrag(int x, int y);
    virtual bool MouseMove(int x, int y, bool inside);
    virtual void OnMouseEnter(int x, int y);
    virtual void OnMouseExit(int x, int y);
    virtual void OnMouseDown(int x, int y, int button);
    virtual void OnMouseUp(int x, int y, int button);
    virtual void OnMouseDrag(int x, int y);
    virtual void OnMouseOver(int x, int y, bool inside);
    virtual void OnMouseHover(int x, int y);
    virtual void OnMouseHoverEnded();
    virtual bool JoystickButtonDown(int x, int y, int button);
    virtual bool JoystickButtonUp(int x, int y, int button);
    virtual bool JoystickTriggerMove(int a, int b);
    virtual bool JoystickMove(int a, int b, int c, int d, bool taken);
    virtual bool OnJoystickButtonDown(int x, int y, int button);
    virtual bool OnJoystickButtonUp(int x, int y, int button);
    virtual bool OnJoystickTriggerMove(int a, int b);
    virtual bool OnJoystickMove(int a, int b, int c, int d);
    virtual bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    virtual bool KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    virtual void StartDragging();
    virtual void StartMoving();
    virtual bool Dragged(Receiver* receiver);
    virtual bool Clicked(Receiver* receiver, int button);
    virtual Receiver* GetReceiver();
    virtual void SetReceiver(Receiver* receiver);

    // Draws the part of the member inside r onto canvas; nothing here.
    virtual void Paint(Canvas* canvas, Rectangle* r);
    // Paint, when visible.
    virtual void Update(Canvas* canvas, Rectangle* r);
    virtual void Show(bool on);
    // Shows a member that has a cast and a size; Hide marks its area for repainting.
    virtual void Show();
    virtual void Hide();
    virtual void Repaint();
    virtual bool IsDirty();
    virtual bool IsVisible();
    virtual bool HasVelocity();
    virtual FrPoint PredictNextLocation();

    virtual Rectangle& GetRect();
    virtual Rectangle& GetScaledRect();
    virtual Rectangle& GetShadowRect();
    // The area covered including the drop shadow (recomputed on every call).
    virtual Rectangle& GetTotalScreenRect();
    virtual void SetTotalScreenRect();
    virtual Rectangle& GetFromRect();
    virtual int GetX();
    virtual int GetY();
    virtual int GetW();
    virtual int GetH();
    virtual float GetVelX();
    virtual float GetVelY();
    virtual void SetVelX(float v);
    virtual void SetVelY(float v);
    virtual float GetCurVelX();
    virtual float GetCurVelY();
    virtual float GetVelocitySquared();
    virtual bool IsMovingDown();
    virtual void CenterAt(int x, int y, bool notify);
    virtual void Move(int x, int y, bool notify);
    virtual void MoveRel(int dx, int dy);
    virtual void SetDimensions(int w, int h);
    // Hands a copy of the total screen rectangle to the cast's dirty list.
    virtual void SetDirtyRect();
    // The total screen rectangle while dirty, else an empty one.
    virtual Rectangle& GetDirtyRect();
    virtual void ResetDirty();

    virtual int GetPriority();
    // Priorities below 1 become 1 unless forced or negative priorities are allowed; a
    // member in a cast is re-sorted in front of those of equal priority.
    virtual void SetPriority(int priority, bool force);
    virtual void SetHighestPriorityOnDrag(bool on);
    virtual void AllowNegativePriority(bool on);
    virtual bool AllowNegativePriority();
    virtual void AllowMouseMoves(bool on);
    virtual bool AllowMouseMoves();
    virtual void AllowInput(bool on);
    virtual bool AllowInput();
    virtual void AllowDragging(bool on);
    virtual bool AllowDragging();
    virtual void AllowTracking(bool on);
    virtual bool AllowTracking();
    virtual void AllowClicks(bool on);
    virtual bool AllowClicks();
    virtual void AllowKeystrokes(bool on);
    virtual bool AllowKeystrokes();

    // Timed behaviours: they all advance in Animate, on the screen's pausable clock.
    // A timed move over time ms (linear), or with useSpeed speed pixels per frame.
    virtual void MoveTo(int x, int y, unsigned int time, bool useSpeed, float speed);
    virtual void MoveTo(int x, int y, unsigned int time, double* table, float multiplier, int knee);
    virtual void MoveTo(int x, int y, unsigned int time, TimeTransform tt, float multiplier);
    virtual void SetVelocity(float vx, float vy, bool unused, int gravityY, int gravityX);
    virtual void ResetVelocity();
    virtual void HandleSpriteVelocityMove();
    virtual void HandleMove();
    virtual void OnMove(int x, int y, bool moved);
    virtual void HandleScaleAndRotate();
    virtual void HandleCycle();
    virtual bool CanMove(int x, int y);
    virtual void SetPrevPri(int priority);
    virtual int GetPrevPri();
    // Half-open hit test on the (scaled) rectangle.
    virtual bool Contains(int x, int y);
    virtual void SetPrevPosition(int x, int y);
    virtual void SetMouseDownAdjustment(int dx, int dy);
    virtual int GetMouseDownAdjustmentX();
    virtual int GetMouseDownAdjustmentY();
    virtual int GetPrevX();
    virtual int GetPrevY();
    virtual void MoveEnded();
    virtual void SetCueListener(CueListener* listener);
    virtual void SetMoveCue();
    virtual void SetTimeCue(int delay);
    virtual void SetBlinkCue();
    virtual void CancelAllCues();
    virtual bool IsMoving();
    // One frame of the member's behaviours at the screen's frame time.
    virtual void Animate(unsigned int now);
    virtual void DoTimeCue();
    virtual void SetTooltipCfg(ConfigFile* cfg);
    virtual void SetTooltipCfg(const std::string& file);
    virtual ConfigFile* GetTooltipCfg();
    virtual void SetBlinkRate(int rate);
    virtual void SetBlinkRate(int on, int off);
    virtual void HideAfterBlink(bool on);
    virtual void Flash();
    virtual void StopFlashing();
    virtual void Flash(int times);
    virtual void Flash(int times, int timeOn);
    virtual void Blink();
    virtual void Blink(int times);
    virtual void Blink(int times, int timeOn);
    virtual void StopBlinking();
    virtual void DoScript();
    virtual void DoState(int state);
    virtual void SameState();
    virtual void SameState(int delay);
    virtual void ChangeState();
    virtual void ChangeState(int state);
    virtual void ChangeState(int state, int delay);
    virtual void ChangeStateLock(bool locked);
    virtual void SetState(int state);
    virtual int GetState();
    virtual int GetPrevState();
    virtual int GetNextState();
    virtual void ResetScript();
    virtual bool CheckInputOverride();
    virtual AnimationManager* GetAnimationManager();
    virtual void UseTransparentBackground();
    virtual void UseTransparentBackground(Color c);
    virtual void DoAlpha();
    virtual void OnAlpha(int alpha);
    virtual void SetAlpha(int alpha);
    virtual int GetAlpha();
    virtual void FadeIn(int target, unsigned int time, CueListener* listener);
    virtual void FadeOut(int target, unsigned int time, CueListener* listener);
    virtual void FadeStop();
    virtual bool Fading();
    virtual bool FadingIn();
    virtual bool FadingOut();
    virtual int LimitAlpha(int alpha);
    virtual void SetDropShadow(int dx, int dy, Color c, int alpha);
    virtual FrPoint GetShadowPos();
    // The format of what the member's screen paints into, or the video format without one.
    virtual SDL_PixelFormat* GetSWPixelFormat();
    // True without a hot rect; with one, whether (x, y) lies in it.
    virtual bool OnPixel(int x, int y);
    virtual float GetScale();
    virtual float GetScaleX();
    virtual float GetScaleY();
    virtual void SetScale(float sx, float sy);
    virtual void SetUnscaled();
    virtual int GetScaledX();
    virtual int GetScaledY();
    virtual int GetScaledWidth();
    virtual int GetScaledHeight();
    virtual bool ScaleIsFullSize();
    virtual float GetRotation();
    virtual int GetRotatingMills();
    virtual float GetRotatingIncrement();
    virtual void ScaleTo(float scale, int time, CueListener* listener, float scaleY);  // to scale across, scaleY down (0: as scale), cue 4 at the end
    virtual void ScaleTo(float scale, int time, CueListener* listener, double* table, float multiplier, int knee,
                         float scaleY);
    virtual void ScaleTo(float scale, int time, CueListener* listener, TimeTransform tt, float multiplier,
                         float scaleY);
    virtual void OnScale();
    virtual void RotateTo(float angle, int time, CueListener* listener);
    virtual void RotateTo(float angle, int time, CueListener* listener, double* table, float multiplier, int knee);
    virtual void RotateTo(float angle, int time, CueListener* listener, TimeTransform tt, float multiplier);
    virtual void SetRotation(float angle);
    virtual void UseSmoothing(bool on);
    virtual void Rotate(float increment, int ms);
    virtual void StopRotating(bool upright);
    // A new surface of the member's picture scaled and rotated; null here.
    virtual SDL_Surface* CreateScaledSurface(float angle, float sx, float sy, bool smooth);
    virtual void RefactorDropShadow();
    virtual void UsePerPixelAccuracy(bool on);
    virtual bool IsADialog();
    // Called by the cast at the end of the frame in which the member left it: tells the
    // remove listener, then deletes the member when it was marked for that.
    virtual void RemovedFromCast();
    virtual void DeleteOnRemovedFromCast(bool on);
    virtual void SetRemoveListener(RemoveListener* listener);
    virtual void SetPauseable(bool on);
    virtual bool Pauseable();
    virtual void HideOnPause(bool on);
    virtual void AdjustPauseTimes(unsigned int ms);
    virtual unsigned int GetCurTime();
    virtual int GetNumber();
    virtual void SetNumber(int n);
    virtual void SetDraggingListener(DraggingListener* listener);
    virtual void MoveBackOnNoReceiver(bool on);
    virtual int GetSnapDistance();
    virtual int GetClickDistance();
    virtual int GetClickTime();
    // Pulls a member that sticks out of the screen back in; true when it moved.
    virtual bool ForceOnScreen(bool on);
    virtual void SetScaleOriginCentered(bool on);
    // A group names other members without owning them; a member deleted meanwhile simply
    // drops out of it.
    virtual void AddToGroup(CastMember* member);
    virtual void RemoveFromGroup(CastMember* member);
    virtual void GroupSafeDelete();
    virtual void GroupHide();
    // A refused or cancelled drop: snaps back (true) or starts a move home (false).
    virtual bool HandleMouseCanceled();
    virtual int GetPrevDistance();
    virtual void HandleMoveToForMoveToPrev();
    virtual void SetHotRect(int x, int y, int w, int h);
    virtual void ClearHotRect();
    virtual bool ShowDropShadow();

    void Init();
    // The cast's mark that the member must be painted in this frame.
    void MarkDirty() { _dirty = true; }
    void FadeShow(int target, unsigned int time, CueListener* listener);
    void FadeHide(unsigned int time, CueListener* listener);
    // The cast's paint step: with force paints r; otherwise paints r when the member is
    // dirty and touches it. True when the member lies off the screen (no more rectangles
    // need asking).
    bool UpdateIfNeeded(Canvas* canvas, Rectangle* r, bool force);

    // The eased fraction for the linear time fraction t (see TimeTransform); the table,
    // multiplier and knee count only for table curves. Pure and constant-time.
    static double GetTimeTransformValue(double t, TimeTransform tt, double* table, double multiplier, int knee);
    // The table and knee that a curve code uses (null and 100 for codes without a table).
    static double* TableFor(TimeTransform tt);
    static int KneeFor(TimeTransform tt);
    static void SetSystemGravity(int g);

    // The five curve tables, value at each percentage 0..100; shared by sprites and
    // screen transitions. The two rattle tables hold the same values.
    static double startEndSlow[101];
    static double slowStartRattleEnd1[101];
    // The same values as slowStartRattleEnd1 (codes 4 and 5 differ only in their knee).
    static double (&slowStartRattleEnd2)[101];
    static double slowStartRattleEnd3[101];
    static double overshoot[101];
    static int systemGravity;

    // Marks written by the manager and the cast: the member's dirty rectangle was
    // collected this frame (cleared by Animate); the cast hid it for a pause or for
    // HideVisible, with the alpha to come back to.
    bool dirtyRectTaken = false;
    bool hiddenByPause = false;
    bool hiddenByCast = false;
    int savedAlpha = 255;
    // The cast whose end-of-frame removal queue holds the member, or null.
    Cast* removalCast = nullptr;
    // A watch on the member's life: a caller that hands the member to the game (whose
    // hook may delete it) checks it before touching the member again.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }
    // The screen is being deleted before the member's cast.
    void ForgetAnimationManager(AnimationManager* manager) {
        if (_manager == manager) SetManager(nullptr);
    }
    // The cast's side of membership, so that the member never points at a cast that does
    // not list it (and that may be deleted without telling it): a cast taking the member
    // in (Cast::Add, also when a game calls it directly) makes the member its own, leaving
    // any other cast quietly; a cast letting it go (Cast::Remove, RemoveAll) is forgotten.
    void JoinedCast(Cast* c);
    void LeftCast(Cast* c) {
        if (_cast == c) _cast = nullptr;
    }

protected:
    // Watched across calls out to the game (cues, clicks, hooks): a listener may delete
    // the member, or the cast holding it, before the call returns.
    Lifeline _lifeline;
    bool _dirty = true;
    bool _visible = false;
    std::vector<WatchedPtr<CastMember>> _group;
    uint32_t _curTime = 0;
    int _id = 0;
    // Plain: set only by the cast that lists the member, which tells it when it lets it go
    // (LeftCast) and deletes it when it goes itself.
    Cast* _cast = nullptr;
    // Read through LiveManager, which watches it: a member that left its cast keeps its
    // screen, and the game may delete the screen without the member knowing.
    AnimationManager* _manager = nullptr;
    Rectangle _rect;
    Rectangle* _hotRect = nullptr;  // owned; relative to the rect's corner
    Rectangle _fromRect, _scaledRect, _shadowRect, _totalScreenRect, _emptyRect;
    WatchedPtr<Receiver> _receiver;
    int _priority = 1;
    bool _allowInput = false;
    bool _allowDragging = false;
    bool _allowTracking = true;
    bool _allowClicks = false;
    bool _allowKeystrokes = false;
    bool _allowNegativePriority = false;
    bool _moving = false;
    bool _cycling = false;
    bool _dragging = false;
    bool _tracking = false;
    uint32_t _pressTick = 0;
    int _trackState = 1;
    int _prevPriority = 1;
    int _prevX = 0, _prevY = 0;
    int _grabX = 0, _grabY = 0;
    int _pressX = 0, _pressY = 0;
    // Listeners are the game's: one deleted while set is simply not called.
    WatchedPtr<DraggingListener> _draggingListener;
    WatchedPtr<CueListener> _cueListener;
    int _alpha = 255;
    bool _fadingIn = false;
    bool _fadingOut = false;
    bool _transparentBackground = false;
    int _shadowX = 0, _shadowY = 0;
    Color _dropShadowColor;
    int _shadowAlpha = 128;
    ConfigFile* _tooltipCfg = nullptr;  // owned
    // Made on the first hover and deleted through its cast, or by anyone.
    WatchedPtr<CastMemberTooltip> _tooltip;
    bool _tooltipFadingOut = false;
    bool _scalable = false;
    SDL_Surface* _scaledSurface = nullptr;  // owned
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _smoothing = true;
    bool _perPixelAccuracy = true;
    bool _deleteOnRemoved = false;
    WatchedPtr<RemoveListener> _removeListener;
    bool _moveBackOnNoReceiver = false;
    Color* _transparentColor = nullptr;  // owned
    bool _pauseable = true;
    bool _hideOnPause = false;
    int _number = 0;
    bool _raisePriorityOnDrag = true;
    bool _restorePriorityAfterMove = false;
    bool _scaleOriginCentered = true;
    int _mouseDownAdjustX = 0, _mouseDownAdjustY = 0;
    // The member's own state script.
    int _state = 0, _nextState = 0, _prevState = 0, _stateDelay = 1;
    bool _stateLocked = false;
    // Timed behaviours (all times on the screen's clock, in ms).
    // The active move or velocity motion.
    bool _moveDone = false;
    int _stepCount = 0;
    int _startX = 0, _startY = 0;
    int _targetX = 0, _targetY = 0;
    uint32_t _moveTime = 0;
    uint32_t _moveToStartTime = 0;
    bool _useSpeed = false;
    float _speed = 0.0f;
    float _exactX = 0.0f, _exactY = 0.0f;
    TimeTransform _moveTT = TT_LINEAR;
    double* _moveTable = nullptr;
    double _moveMultiplier = 1.0;
    int _moveKnee = 100;
    // Velocity motion: pixels per second, gravity in pixels per second squared.
    float _velX = 0.0f, _velY = 0.0f;
    int _gravityY = 600;
    int _gravityX = 0;
    bool _horizontalStop = true;
    uint32_t _velocityStart = 0;
    uint32_t _lastVelocityStep = 0;
    int _predictedX = 0, _predictedY = 0;
    // Cues to the cue listener.
    bool _moveCue = false;
    uint32_t _timeCueStart = 0;
    int _timeCueDelay = 0;
    bool _blinkCue = false;
    // The blink machine: 0 idle, 1 start, 2 hidden, 3 shown.
    int _blinkState = 0, _blinkNext = 0, _blinkPrev = 0;
    int _blinkDelay = 0;
    uint32_t _blinkSince = 0;
    int _blinkCount = 0;
    int _blinkTimes = 1;
    bool _hideAfterBlink = false;
    int _timeOn = 100, _timeOff = 100;
    uint32_t _stateSince = 0;
    // The alpha fade.
    int _fadeStartAlpha = 255, _fadeTarget = 255;
    uint32_t _fadeStartTime = 0;
    uint32_t _fadeTime = 1;
    WatchedPtr<CueListener> _fadeListener;
    bool _hideAtFadeEnd = false;
    // The timed scale.
    bool _scaling = false;
    float _fromScaleX = 1.0f, _fromScaleY = 1.0f;
    float _targetScaleX = 1.0f, _targetScaleY = 1.0f;
    int _scaleTime = 0;
    uint32_t _scaleStart = 0;
    WatchedPtr<CueListener> _scaleListener;
    TimeTransform _scaleTT = TT_LINEAR;
    double* _scaleTable = nullptr;
    double _scaleMultiplier = 1.0;
    int _scaleKnee = 100;
    // Subclasses set it when their picture changed, so the scaled picture is rebuilt.
    bool _rescalePending = false;
    // SetScale's work without telling the game (OnScale): for a paint that rebuilds the
    // scaled picture at the scale it already has.
    void Rescale(float sx, float sy);
    // The spin (continuous) or timed turn.
    bool _rotating = false;
    bool _continuous = false;
    float _rotIncrement = 0.0f;
    int _rotatingMills = 0;
    float _fromRotation = 0.0f, _targetRotation = 0.0f;
    uint32_t _rotationStart = 0;
    bool _stopUpright = false;
    WatchedPtr<CueListener> _rotateListener;
    TimeTransform _rotTT = TT_LINEAR;
    double* _rotTable = nullptr;
    double _rotMultiplier = 1.0;
    int _rotKnee = 100;

    // The screen the member was last given, while that screen still exists: a member that
    // left its cast keeps its screen, and the screen may be deleted without knowing it.
    AnimationManager* LiveManager() const {
        return _managerAlive && _managerAlive->Alive() ? _manager : nullptr;
    }
    void SetManager(AnimationManager* manager);

private:
    // Watches _manager; empty while there is none.
    std::optional<Lifeline::Watch> _managerAlive;
    // Gives the timed-behaviour fields their starting values (part of Init).
    void InitBehaviours();
    // FadeIn and FadeOut: the same start, the direction from the call.
    void StartFade(int target, unsigned int time, CueListener* listener, bool in);
    // Takes the member's tooltip off the screen at once (the member was hidden); the
    // pointer's next rest fades it in again.
    void DropTooltip();
    // The receiver a search of the cast answered, while the cast still lists it: the
    // search asks the game, which may take a receiver away before the answer comes back.
    Receiver* StillListed(Receiver* receiver);
    // Drops the group entries whose members were deleted.
    void ForgetDeletedGroupMembers();
    // One step of a move or motion: the member goes to (x, y) and the game hears of it
    // (OnMove). False when the game deleted the member meanwhile.
    [[nodiscard]] bool StepTo(int x, int y);
    // A move's start, shared by the MoveTo forms: the fields of a move to (x, y) from
    // where the member stands, with no curve (each form sets its own before telling).
    void SetMoveFields(int x, int y, unsigned int time, bool useSpeed, float speed);
    // Tells the game that a move started (StartMoving), once: a move the game asks for
    // from inside StartMoving takes the place of the one being told of, without another
    // StartMoving. The game may end the member there.
    void TellStartMoving();
    bool _tellingStartMoving = false;
    // Requests counted as they come: a step that tells the game (OnScale, OnAlpha, OnMove,
    // StartDragging, a script's cue point) looks again afterwards, and a scale, fade,
    // motion or state change the game asked for there stands instead of being finished
    // off or overwritten by the rest of the step.
    unsigned _scaleRequests = 0;
    unsigned _fadeRequests = 0;
    unsigned _motionRequests = 0;
    unsigned _stateRequests = 0;

public:
    // Read by the cast's pause hooks.
    bool GetHideOnPause() const { return _hideOnPause; }

    // What the cast asks of a dialog member; a plain member is no dialog and ignores the
    // calls. IsModeless: the dialog does not capture the mouse. MouseDownOutsideOfDialog:
    // a press outside a capturing dialog. SetMembersDirty: repaint the dialog's items (a
    // stacked dialog was put over it). Detach: take it off the screen. DetachDialog: its
    // own detach work before that. AsDialog: the member as a dialog, for the attach
    // listener (null for a plain member).
    virtual bool IsModeless() { return false; }
    virtual void MouseDownOutsideOfDialog() {}
    virtual void SetMembersDirty() {}
    virtual void Detach() {}
    virtual void DetachDialog() {}
    virtual CastMemberDialog* AsDialog() { return nullptr; }

protected:
    // Lets go of a press: the cast forgets the drag and track, the member is idle.
    void EndPress();
    // SetAlpha's own work, without telling the game: false for a negative alpha (ignored).
    bool StoreAlpha(int alpha);
    // How many state changes were asked for so far (those a lock ignored aside).
    unsigned StateRequests() const { return _stateRequests; }
};
