// One screen: a canvas over a surface, the cast of sprites shown on it, the script that
// drives it and its own pausable clock. The application calls DoIt (the frame's logic:
// clock, cast swap, script, animation, frame-rate count) and then Render (the frame's
// drawing: merged dirty rectangles, background, members in depth order, cursor,
// presentation, the end of the removal cycle, end-of-sound cues) once per pass of its
// main loop. The primary screen draws on the video surface; nested screens draw on
// surfaces of their host sprites and wait until the screen holding them has run four
// frames.
//
// Presentation: a window pushes only the merged dirty rectangles to the display. Full
// screen with double buffering paints into an off-screen buffer, copies the dirty
// rectangles to the video surface and flips; every area is then painted in two
// consecutive frames so both pages of the flip chain receive it.
#pragma once

#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"
#include "media/Canvas.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class Cast;
class CastMember;
class CueListener;
class Dimension;
class Event;
class Framework;
class GameTime;
class MouseMoveListener;
class Script;
class ScreenTransition;
class Timer;

// What SDL_GetVideoInfo returned at the last screen-mode switch.
extern const SDL_VideoInfo* vidInfo;

class AnimationManager : public Canvas {
public:
    AnimationManager(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary);
    // For tests and tools that drive time themselves: clock replaces the screen's own
    // clock and is owned by the manager from then on.
    AnimationManager(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary, GameTime* clock);
    ~AnimationManager() override;

    bool AddDirtyRect(Rectangle* r) override;
    using Canvas::AddDirtyRect;
    void ClearDirtyRects() override;

    void DoIt();
    void Render();
    // False for a nested screen while the screen holding it has run 3 frames or fewer.
    bool AllowedToRun();

    // The cast to show from the next DoIt on (null and the current cast change nothing).
    // A cast made for another screen is told it is shown here too.
    void SetCast(Cast* cast);
    // Every cast made for this screen registers here (and forgets the screen when the
    // screen goes first), so that deleting either side never leaves the other with a
    // dangling pointer. ForgetCast is what a cast calls on its way out: the screen stops
    // showing it at once, and a pending swap to it is dropped.
    void AddCast(Cast* cast);
    void ForgetCast(Cast* cast);
    Cast* GetCast() { return _currentCast; }
    // A watch that reports the screen gone once it is deleted, for those who keep a
    // pointer to a screen that cannot tell them it goes (a member that left its cast, a
    // dialog moved elsewhere).
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }
    // The script that drives the screen; not owned (null once the game deleted it).
    void SetScript(Script* script);
    Script* GetScript() { return _script.get(); }

    // The canvas frames are painted into: the off-screen buffer in double-buffered full
    // screen on the primary screen (created on demand), else the manager itself.
    Canvas* GetPaintCanvas();
    // Marks the whole surface dirty; further rectangles are refused until Render ends.
    void RepaintAll(bool unused = false);
    // Gathers the frame's dirty rectangles from the cast and its members and merges them.
    void ProcessDirtyRects(bool unused = false);
    // Merges touching or overlapping rectangles in place until none touch; the first of
    // each merged group keeps its place.
    // Rectangles merged away go back to spares (Canvas::RecycleRect), or are deleted.
    static void MergeDirtyRects(std::vector<Rectangle*>& rects, Canvas* spares = nullptr);

    Dimension* GetDimension() { return _dimension; }
    bool GetDoubleBuffered();
    void SetDoubleBuffered(bool on) { _doubleBuffered = on; }
    void DefaultDialogDragging(bool on) { _defaultDialogDragging = on; }
    bool DefaultDialogDragging() { return _defaultDialogDragging; }
    void SetX(int x) { _x = x; }
    void SetY(int y) { _y = y; }
    // The primary screen reports its frame rate to the application; this is that figure.
    int GetFPS();

    // The host sprite of a nested screen (null for the primary and plain screens).
    void SetHostMember(CastMember* host) { _hostMember = host; }
    CastMember* GetHostMember() { return _hostMember; }
    int GetFrameCount() const { return _frameCounter; }
    unsigned int GetNow() const { return _now; }
    GameTime* GetClock() { return _clock; }
    bool IsFullScreen() const { return _fullScreen; }
    bool IsPrimary() const { return _primary; }

    // The screen fade's overlay and master alpha (255 shows the screen fully, 0 hides it).
    Canvas* CreateFadeCanvas(int alpha);
    Canvas* GetFadeCanvas() { return _fadeCanvas; }
    void SetMasterAlpha(int alpha);
    int GetMasterAlpha() { return _masterAlpha; }
    // The running or last screen fade's end points (both 0 until a fade ran).
    int GetFadeStartAlpha() const { return _fadeStartAlpha; }
    int GetFadeTargetAlpha() const { return _fadeTargetAlpha; }
    ScreenTransition* GetScreenTransition() { return _screenTransition; }
    // Every transition made for this screen registers here, so that deleting either
    // side never leaves the other with a dangling pointer. ForgetScreenTransition answers
    // how far the transition had come: running (deleted while it ran: the screen stops
    // the fade-out it ran on) or at its end (deleted in its own end cue, before the screen
    // could end it); either way the transition still has to leave a fully shown screen.
    enum class TransitionStage { NotRunning, Running, Ending };
    void AddScreenTransition(ScreenTransition* transition);
    TransitionStage ForgetScreenTransition(ScreenTransition* transition);
    bool PauseMode() const { return _pauseMode; }

    // Mouse input is queued as it arrives and handed to the cast in the next frame, in the
    // screen's own coordinates. While master input is off nothing is queued and keys skip
    // the cast. Each call returns true.
    bool MouseDown(int x, int y, int button);
    bool MouseUp(int x, int y, int button);
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    void SetMasterInput(bool on) { _masterInput = on; }
    bool MasterInput() { return _masterInput; }
    // Sees moves and drags before the cast; not owned.
    void SetMouseMoveListener(MouseMoveListener* listener);
    // The program moved the pointer: events dispatched until the warp expires (two frame
    // starts later) use this position instead of their own.
    void MouseWarped(int x, int y);
    int GetLastMouseX() { return _lastMouseX; }
    int GetLastMouseY() { return _lastMouseY; }
    int GetLastJoystickX() { return _lastJoystickX; }
    int GetLastJoystickY() { return _lastJoystickY; }
    // Screen position to this screen's position (through the host sprites of nested
    // screens).
    int TranslateX(int x);
    int TranslateY(int y);
    // Keys go to the cast (while master input is on), then to the script.
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short unicode);
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short unicode);
    // The 7-bit character of a key: the Unicode value below 128, else 127.
    unsigned short TranslateKey(SDLKey key, SDLMod mod, unsigned short unicode);
    // Space, underscore and letters; digits unless Shift is the only modifier held.
    bool AlphaNumeric(SDLKey key, SDLMod mod, unsigned short c);
    // Joystick events are not used by screens: each is dropped.
    bool JoystickMove(int a, int b, int c, int d, int e);
    bool JoystickButtonUp(int a, int b);
    bool JoystickButtonDown(int a, int b);
    bool JoystickTriggerMove(int a, int b, int c, int d);
    void ProcessJoystickEvents();
    // Countdown timers run once per frame before the script; attaching twice keeps one
    // entry. The screen never deletes a timer. While the screen is paused its timers
    // stand still (Timer::ScreenPaused).
    void AttachTimer(Timer* timer);
    // Takes a timer off the screen at once (a timer being deleted).
    void ForgetTimer(Timer* timer);
    // Stops at once when a timer's listener deletes the screen.
    void DoTimers(int unused = 0);
    size_t TimerCount() const { return _timers.size(); }
    const std::vector<Timer*>& GetTimers() const { return _timers; }
    size_t QueuedEvents() const { return _events.size(); }
    bool Hovering() const { return _hovering; }

    // The SDL tick count as the stage's input timing reads it (click time, hover, the
    // guard after a dialog appears), and whether SDL reports input focus for the window.
    static uint32_t Ticks();
    static bool AppHasInputFocus();
    // The overlay's colour and the priority plane it is drawn at (members nearer than
    // it stay uncovered).
    void SetFadeColor(Color colour);
    void SetFadePriority(int priority);
    // Screen fades: the master alpha moves linearly in screen time from where it stands
    // to 255 (in), 0 (out) or alpha, and the listener gets cue 7, 8 or 9 on arrival (at
    // once when already there). Refused (false) while a transition is scheduled or
    // running, unless forced. A new fade replaces a running one.
    bool FadeIn(unsigned int ms, CueListener* listener, bool force);
    bool FadeOut(unsigned int ms, CueListener* listener, bool force);
    bool FadeTo(int alpha, unsigned int ms, CueListener* listener, bool force);
    bool FadingIn() const { return _fadingIn; }
    bool FadingOut() const { return _fadingOut; }
    // The running fade's progress, 0..1 (0 while none runs); transitions pace on it.
    float GetFadePercentage();
    bool PreventFades() const { return _transitionScheduled || _screenTransition != nullptr; }
    // The next Render starts the transition between the members behind and in front of
    // the fade plane; it then runs on a forced fade-out (or on the fade the game forces in
    // its place) and ends when that fade arrives. Not owned.
    void ScheduleScreenTransition(ScreenTransition* transition);
    // Steps of the frame, open to screens that drive a frame their own way: DoIt advances
    // the fade and then dispatches the queued mouse events; Render starts a scheduled
    // transition (one must be set). Nothing happens in the first two while no fade runs
    // and no mouse event is queued.
    void DoFades();
    void ProcessMouseEvents();
    void StartScreenTransition();

    // Pause: pauseable members and the attached timers stand still, and on resume every
    // running behaviour, timer and the script's pending change go on from where they stood.
    void PauseMode(bool pause, bool byButton);
    bool PauseButtonPressed() const { return _pauseButtonPressed; }
    unsigned int GetElapsedTimePaused() const { return _pauseMode ? _now - _pausedAt : 0; }

    // Screen mode (primary screen only). SetScreenMode asks for a switch at the end of
    // the next Render; SetScreenModeNow performs it at once.
    void SetScreenMode(bool fullScreen);
    // Asks for the current full-screen mode again (after the application was away),
    // turning a temporary window back into full screen.
    void ResetScreenMode();
    void SetScreenModeNow();
    bool AboutToSetNewScreenMode() const { return _switchPending; }
    // Full screen was left for a moment and comes back at the next ResetScreenMode.
    void SetTemporaryWindowed(bool on) { _tempWindowed = on; }
    bool IsTemporaryWindowed() const { return _tempWindowed; }
    // Video memory (KB) below which full screen is single buffered.
    void SetVideoMemThreshold(int kb) { _videoMemThreshold = kb; }
    int GetVideoMemThreshold() const { return _videoMemThreshold; }

    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

protected:
    // Test hooks: replace the tick count and the application-state reading behind Ticks
    // and AppHasInputFocus (null restores SDL's own).
    static void SetTickSource(uint32_t (*source)());
    static void SetAppStateSource(Uint8 (*source)());
    // The primary screen tells the shell script's tracker, when it has one, that a pause
    // began (false) or ended (true).
    void PauseNotice(bool resumed);

private:
    void Construct(Framework* app, SDL_Surface* surface, bool fullScreen, bool primary, GameTime* clock);
    // The frame's painting is over: the all-dirty mark ends, and a whole repaint asked for
    // while it ran is marked now, for the next frame.
    void EndPainting();

    // Watched across calls out to the game (script states, cues, input): a game may
    // delete the screen from inside one. Also kept by those who outlive the screen.
    Lifeline _lifeline;
    ScreenTransition* _screenTransition = nullptr;
    std::vector<ScreenTransition*> _transitions;       // registered, not owned
    std::vector<Cast*> _casts;                         // registered, the own cast included
    ScreenTransition* _endingTransition = nullptr;     // being ended; cleared if deleted
    // Counts the fades started; the running transition's own fade-out is the one numbered
    // _transitionFade (a fade the game forced may have taken its place).
    uint32_t _fadeSerial = 0;
    uint32_t _transitionFade = 0;
    // A fade-out that ended while a transition waited to begin, leaving the screen to it.
    bool _darkForScheduled = false;
    // Plain: only CastMemberAnimationManager sets it (SetHostMember), on the nested screen
    // it makes and owns. It deletes that screen in its own destructor, first setting this
    // back to null, so the screen never outlives its host; a screen the game deletes first
    // tells its host, which forgets it.
    CastMember* _hostMember = nullptr;
    bool _primary = false;
    bool _transitionScheduled = false;
    Canvas* _screenBuffer = nullptr;  // owned
    Canvas* _fadeCanvas = nullptr;    // owned
    bool _fullScreen = false;
    bool _tempWindowed = false;
    bool _doubleBuffered = true;
    int32_t _frameCounter = 0;
    Cast* _currentCast = nullptr;
    Cast* _ownCast = nullptr;  // owned
    Cast* _pendingCast = nullptr;
    WatchedPtr<Script> _script;
    Dimension* _dimension = nullptr;  // owned
    bool _defaultDialogDragging = true;
    bool _allDirty = false;
    // Render has begun painting the frame's areas (their background is down and the list
    // is being walked) and not yet ended the frame; a whole repaint asked for meanwhile
    // waits for the next frame.
    bool _painting = false;
    bool _repaintNextFrame = false;
    int32_t _extraRepaints = 0;
    bool _masterInput = true;
    bool _hovering = false;
    int32_t _fadeStartAlpha = 0;
    int32_t _fadeTargetAlpha = 0;
    bool _requestedFullScreen = false;
    bool _switchPending = false;
    bool _pauseMode = false;
    int32_t _x = 0, _y = 0;
    int32_t _warpX = -1, _warpY = -1, _warpFrames = 0;
    int32_t _masterAlpha = 255;
    uint32_t _now = 0;
    GameTime* _clock = nullptr;  // owned
    WatchedPtr<Framework> _app;
    int32_t _videoMemThreshold = 4000;
    int32_t _lastFps = 0;
    std::deque<Event*> _events;  // owned, oldest first
    bool _dropInput = false;
    std::vector<Timer*> _timers;
    std::vector<Timer*> _timerWalk;  // the copy DoTimers walks, kept for its capacity
    WatchedPtr<MouseMoveListener> _mouseMoveListener;
    int32_t _lastMouseX = 0, _lastMouseY = 0;
    uint32_t _lastEventTick = 0;
    int32_t _lastJoystickX = 0, _lastJoystickY = 0;

    void DeleteEvents();
    // Hands one event (deleted here) to the cast; false when the screen itself was deleted
    // meanwhile.
    [[nodiscard]] bool DispatchEvent(Event* e);
    // The application's focus (true without an application) and the primary screen.
    bool HasInputFocus();
    AnimationManager* PrimaryManager();
    bool _fadingIn = false;
    bool _fadingOut = false;
    int32_t _fadeDuration = 0;
    uint32_t _fadeStartTime = 0;
    WatchedPtr<CueListener> _fadeListener;
    // A fade cue is being delivered: a fade asked for there that is already at its target
    // has its cue kept for the next frame, so a listener that asks again in every cue
    // hears one cue a frame instead of recursing.
    bool _inFadeCue = false;
    WatchedPtr<CueListener> _pendingFadeCueListener;
    int32_t _pendingFadeCue = 0;
    // Tells listener a fade cue; false when the screen was deleted there.
    [[nodiscard]] bool TellFadeCue(CueListener* listener, int kind);
    // The pause asked for last: differs from _pauseMode while a pause or resume tells the
    // members and the script, who may ask again from there.
    bool _pauseWanted = false;
    bool _pauseButtonPressed = false;
    uint32_t _pausedAt = 0;
    bool _iconifyOnWindowed = false;

    // Starts a fade toward target, or sends the listener atTargetCue at once when the
    // master alpha is already there.
    bool StartFade(int target, unsigned int ms, CueListener* listener, bool force, int atTargetCue);
    // Sends the listener (when set) the cue of a fade that had nothing to do; true.
    bool CueAtOnce(CueListener* listener, int cue);
    // The running fade arrived: its listener hears cue, then the running transition it
    // carried ends. False when the screen was deleted meanwhile.
    [[nodiscard]] bool FadeArrived(int cue);
    // The end of the running transition, after its fade's cue: forgotten (unless the
    // cue already put another in its place), then told.
    void EndScreenTransition(ScreenTransition* ending);
    // Screen time since the fade started over its duration (not limited).
    float FadeFraction();
    // The script's PositionCursor; false when the screen went meanwhile.
    bool PositionScriptCursor();
    // The format frames are painted in: the application's answer, else the surface's.
    SDL_PixelFormat* SoftwareFormat();
};
