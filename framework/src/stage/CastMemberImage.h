// The image sprite: a cast member that shows one cell of an Image and steps through the
// cells of its sheet by timed frame looping (optionally along a fixed frame sequence) or by
// a timed cycle, reports clicks to a ButtonListener and draws itself with alpha, colour
// key, drop shadow, scaling and rotation. It is the base of buttons, the cursor, nested
// screens, text images and tooltips, and it runs the animation scripts written in
// configuration files.
//
// Ownership: the sprite owns _img. Unless asked to adopt the image it is given, it keeps a
// private copy, marked so that it never deletes the sheet behind it. A sheet taken from
// the image store by key stays locked in the store while the sprite holds the key, and is
// never handed to the image for deletion.
//
// Only row 0 is ever stepped by looping and cycling.
//
// Every key it reads, with its type and default: docs/config-reference.md, "Animation scripts".
#pragma once

#include "foundation/Color.h"
#include "foundation/FrPoint.h"
#include "foundation/KeptSlots.h"
#include "stage/CastMember.h"
#include "stage/CueListener.h"

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>

class ButtonListener;
class Cast;
class ConfigFile;
class Font;
class Image;
class ImageResource;
class RemoveListener;

// Direction of a timed cycle; any other value moves no frame.
enum CycleType { CYCLE_FORWARD = 1, CYCLE_BACKWARD = -1 };

// Where a timed cycle ends: the first column, the last column, or a given column (clamped
// to the last).
enum CycleStopType { CYCLE_STOP_FIRST = 1, CYCLE_STOP_LAST = 2, CYCLE_STOP_AT = 3 };

class CastMemberImage : public CastMember, public CueListener {
public:
    // No image; joins the default cast.
    CastMemberImage();
    // A private copy of image (or image itself with adopt) at (x, y).
    CastMemberImage(Cast* cast, Image* image, int x, int y, int priority, bool adopt);
    // Cell (column, row) of the sheet.
    CastMemberImage(Cast* cast, int x, int y, int priority, ImageResource* sheet, int column, int row);
    // The image-store sheet of key, showing cell (column, row).
    CastMemberImage(Cast* cast, int x, int y, int priority, const std::string& key, int column, int row);
    // The image-store sheet of key, cell (0, 0).
    CastMemberImage(Cast* cast, const std::string& key, int x, int y, int priority, bool adopt);
    // A sprite driven by the animation script in the file configName (or, for an empty
    // name, in config, which stays the caller's). It reads the end-of-script keys of
    // [Init] and waits for StartAnimation; listener hears of cue points and the end.
    CastMemberImage(std::string configName, ConfigFile* config, CueListener* listener, RemoveListener* removeListener);
    ~CastMemberImage() override;

    // ---- CastMember overrides.
    int GetClassMemberType() override;
    bool Dragged(Receiver* receiver) override;
    bool Clicked(Receiver* receiver, int button) override;
    void Paint(Canvas* canvas, Rectangle* clip) override;
    Rectangle& GetFromRect() override;
    void HandleCycle() override;
    void CancelAllCues() override;
    // The loop step, then the member's timed behaviours.
    void Animate(unsigned int now) override;
    // Runs a state of the animation script.
    void DoState(int state) override;
    void UseTransparentBackground() override;
    using CastMember::UseTransparentBackground;
    void SetAlpha(int alpha) override;
    // Whether (x, y) hits the sprite: its hot rectangle when it has one, else the pixel
    // under the point (alpha above 0, or not the colour key) unless per-pixel accuracy is off.
    bool OnPixel(int x, int y) override;
    int GetScaledX() override;
    int GetScaledY() override;
    int GetScaledWidth() override;
    int GetScaledHeight() override;
    void Rotate(float increment, int ms) override;
    SDL_Surface* CreateScaledSurface(float rotation, float scaleX, float scaleY, bool smooth) override;
    void RefactorDropShadow() override;
    // Also shifts a running loop and cycle by the paused span.
    void AdjustPauseTimes(unsigned int pausedMs) override;

    // ---- Image and frames.
    virtual ConfigFile* AnimConfig();
    virtual void DeleteImage();
    virtual Image* GetImage();
    // Null hides the sprite. Otherwise the sprite takes the image's size; an existing scaled
    // surface is dropped (the next scale or rotation change rebuilds it).
    virtual void SetImage(Image* image);
    virtual void SetImageResource(const std::string& key);
    // plain: the image copies cells into a canvas of its own even when the sheet keeps
    // shared cells.
    virtual void SetImageResource(ImageResource* sheet, int column, int row, bool plain);
    virtual std::string GetImageResourceKey();
    // The sheet's column count (0 without a picture).
    virtual int GetNumFrames();
    virtual int GetFrame();
    virtual bool NextFrame();
    virtual bool PrevFrame();
    virtual int GetRow();
    virtual void SetNewFrameOnly(int column, int row);
    virtual void SetFrame(int column, int row);
    // Adds src's colour bytes onto dst's, saturating; the fourth byte of dst is kept. Both
    // surfaces must be 32 bits per pixel (others are blitted normally).
    virtual void BlendBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                           Rectangle* clip);

    // ---- Frame looping. Loop(speed, times, delay, pause): a step every speed ms, times
    // loops (-1 forever), the first step delay ms later, pause ms more after each loop. A
    // finite loop ends on column 0. Nothing happens for a sheet of one column.
    virtual void Loop();
    virtual void Loop(int speed);
    virtual void Loop(int speed, int times, int delay, int pause);
    virtual void OnLooped();
    virtual void StopLooping(int column);
    virtual void UseTransparency(bool on);
    virtual void UseTransparency(Color& key);
    virtual bool GetLooping();
    virtual int GetLoopTimes();
    virtual int GetLoopSpeed();
    virtual void MirrorHorizontal(bool on);
    virtual void MirrorVertical(bool on);
    virtual void CheckDropShadow();
    // Clicks go to listener by the member id; also turns input and clicks on.
    virtual void SetButtonListener(ButtonListener* listener);

    // ---- Frame sequences.
    virtual int* GetFrameSequence();
    // Null sets no sequence; copy false hands the array over to the sprite.
    virtual void NewFrameSequence(int* columns, int count, bool copy);
    // "0,1,3-2,1" loops 0, 1, 2, 2, 2, 1: an item N-F is column F repeated N times. A list
    // with a repeat count that is not a positive number is refused whole.
    virtual void NewFrameSequence(std::string list);
    virtual void NewFrameSequence(ConfigFile* cfg, std::string section, std::string key);
    // "None", or the columns joined by ",".
    virtual std::string GetFrameSequenceString();
    virtual void BlitInto(Image* image, int x, int y);
    virtual void ResetFrame();

    // ---- Timed cycles: a sweep over the columns in duration ms, loops times round, ending
    // on the stop column; the cue listener gets cue 12 one frame after the end when
    // SetCycleCue was called. A request without columns, time or loops is refused.
    virtual void Cycle(int duration, int loops, CycleType type, CycleStopType stopType, int stopFrame);
    virtual void OnCycle(double fraction);
    virtual void CyclingEnded();
    virtual void SetCycleCue();

    // ---- Animation scripts: [Init] sets the sprite up, "State%d" sections run as the
    // member's state script reaches them, state 999 ends the script. Values of -999 mean
    // "not given". A script file never ends the program: bad numbers are held in range and
    // a set-up with nothing to show (or a Break) starts no state, with a log line.
    void Cue(CastMember* member, int kind, int value) override;
    void Cue(CastMember* member, int kind, std::string name) override;
    virtual void StartAnimation(int init, bool noStart);
    virtual void StartNewAnimation(ConfigFile* config, CueListener* listener, int init);
    virtual void ContinueAnimation(ConfigFile* config, CueListener* listener, int state, int delay);
    virtual void PreInitAnimation();
    virtual void InitAnimation(int init);
    // x offset of the picture and its shadow; text subclasses justify with it.
    virtual int JustifyOffset();
    virtual void SetCurrentStateStr(int state);
    virtual void SetDefinedVariables(std::string section);
    virtual bool TryBreak();
    virtual void TryTrace();
    virtual void TryMusicStop();
    virtual void TryMusicFadeOut();
    virtual void TrySoundInit();
    virtual void TrySoundPlay();
    virtual void TrySoundPlayOneOf();
    virtual void TrySetImage();
    virtual void TrySetText();
    virtual void TrySetSpacing();
    virtual void TryMove();
    virtual void TryMoveRel();
    virtual void TryMoveTo();
    virtual void TryMoveToRel();
    virtual void TryCycle();
    virtual void TrySetAlpha();
    virtual void TryFadeTo();
    virtual void TrySetScale();
    virtual void TryScaleTo();
    virtual void TrySetRotation();
    virtual void TryRotate();
    virtual void TryRotateStop();
    virtual void TryRotateTo();
    virtual void TryBlink();
    virtual void TryBlinkStop();
    virtual void TryShow();
    virtual void TryHide();
    virtual void TrySetFrame();
    virtual void TrySetPriority();
    virtual void TryChangeNextState();
    virtual void TryChangeState();
    virtual void TryLoopState();
    virtual void TryCuePoint();
    virtual bool TryDone();
    virtual std::string ReadString(std::string section, std::string fallback, std::string key,
                                   std::string defaultValue);
    virtual int ReadInt(std::string section, std::string fallback, std::string key, int defaultValue);
    virtual double ReadDouble(std::string section, std::string fallback, std::string key, double defaultValue);
    virtual FrPoint ReadPoint(std::string section, std::string fallback, std::string key, FrPoint defaultValue);
    virtual Color ReadColor(std::string section, std::string fallback, std::string key, Color defaultValue);
    virtual std::string ReadString(std::string section, std::string key, std::string defaultValue);
    virtual int ReadInt(std::string section, std::string key, int defaultValue);
    virtual double ReadDouble(std::string section, std::string key, double defaultValue);
    virtual FrPoint ReadPoint(std::string section, std::string key, FrPoint defaultValue);
    virtual Color ReadColor(std::string section, std::string key, Color defaultValue);
    // Checked script numbers: a value outside [low, high] is logged once and gives the
    // default. ReadInt and ReadPoint check against the whole int range only; a number that
    // places, sizes, counts or times something is read through these.
    int ReadIntIn(std::string section, std::string fallback, std::string key, int defaultValue, int low, int high);
    int ReadIntIn(std::string section, std::string key, int defaultValue, int low, int high);
    FrPoint ReadPairIn(std::string section, std::string fallback, std::string key, FrPoint defaultValue, int low,
                       int high);
    FrPoint ReadPairIn(std::string section, std::string key, FrPoint defaultValue, int low, int high);
    virtual void CuePoint(int value);
    using CueListener::CuePoint;

    // ---- Hooks of the text subclasses; nothing here.
    virtual void Init(std::string text, Font* font, const Color& colour, int width, int spacing);
    virtual void Justify(int justification, bool rebuild);

    void Init();
    // Additive painting (mode 1), or additive with one pixel in every period skipped along
    // a moving diagonal (mode 2); 0 paints normally. The period is at least 1.
    void SetBlendMode(int mode, int period = 1);
    int GetBlendMode() const { return _blendMode; }

protected:
    Image* _img = nullptr;
    // The sheet behind _img, which the image rarely owns: a button built from a sheet
    // shares it with every other sprite built from it, and the game may delete it.
    WatchedPtr<ImageResource> _shownSheet;
    // Null once the listener is deleted (see _keptImage).
    ButtonListener* _buttonListener = nullptr;
    bool _looping = false;
    int _loopTimes = 0;
    int _loopSpeed = 1;
    uint32_t _loopLastStep = 0;
    int _loopDelay = 0;
    int _loopPause = 0;
    int _loopWait = 0;
    int* _frameSequence = nullptr;  // owned
    int _sequenceIndex = 0;
    int _sequenceCount = 0;
    bool _adoptImage = false;
    bool _cycleCue = false;
    bool _cycleDone = false;
    uint32_t _cycleStartTime = 0;
    uint32_t _cycleDuration = 1;
    int _cycleStartFrame = 0;
    int _cycleStopFrame = 0;
    int _cycleDistance = 0;
    int _cycleLoops = 1;
    CycleType _cycleType = CYCLE_FORWARD;
    std::string _imageKey;
    int _blendMode = 0;
    int _blendPhase = 0;
    int _blendPeriod = 1;

private:
    // A shown cell leaves the scaled picture stale: the member's next scale-and-rotate step
    // rebuilds it (only when one exists).
    void SetRescalePending(bool pending);
    // The object name after an image change.
    void NameAfterImage();
    // True (and the picture dropped) when the sheet behind the image was deleted: the
    // image would otherwise read its cells, and its frame count, from freed memory.
    bool SheetGone();

protected:
    // ---- Animation-script state. The script configuration is the caller's unless the
    // sprite opened it from a file; one it opened stays the sprite's (and is deleted with
    // it) even while a caller's configuration runs.
    bool _animIsImage = true;
    bool _animImageFromFile = false;
    ImageResource* _imageFromFileResource = nullptr;
    bool _ownsAnimConfig = false;
    ConfigFile* _animConfig = nullptr;
    CueListener* _animListener = nullptr;
    // Sets _buttonListener and _animListener to null when their listeners are deleted.
    // Declared after them, so that it lets go of them first.
    KeptSlots _keptImage;
    int _soundCueState = -999;
    // State changes the sprite's own Cue made: a script step, not a choice of the game's.
    unsigned _ownCueRequests = 0;
    std::string _animImageName;
    std::string _animName;
    bool _removeOnDone = false;
    bool _deleteOnDone = false;
    std::string _currentStateStr;
    int _loopStateCounter = 0;
    int _loopStateTime = 100;
    bool _animTrace = false;
    int _firstState = 0;
    int _startDelay = 1;
    bool _breakAllStates = false;
    std::string _animText;
    Font* _animRegisteredFont = nullptr;  // the registry's
    Font* _animFont = nullptr;            // owned

private:
    // The configuration the sprite opened itself, whatever _animConfig points at now.
    ConfigFile* _openedAnimConfig = nullptr;
    // Whether _imageFromFileResource is the sprite's to free (an adopting sprite hands
    // the sheet to its image instead).
    bool _ownsFileSheet = false;
    // The set-up could not start the script (a halt, nothing to show, no font).
    bool _animRefused = false;
    // The count of state requests as the set-up left the script. Any other count once the
    // set-up is over means the game asked for a state from one of its hooks (OnAlpha,
    // OnMove, OnScale, ...), and that state, not the first state, is where the script goes.
    unsigned _setUpRequests = 0;
    // The places ("section/key") whose delay below 1 the log has named already.
    std::set<std::string> _namedWaits;
    // A delay below 1 taken from the script never fires (the script then waits in that
    // state until a cue or another change moves it); the log names it, once per place.
    void NameWaitingDelay(const std::string& section, const char* key, int delay, int state);

    // Trace lines go out only while the script asks for them and the sprite is verbose.
    bool Tracing() const;
    void TraceValue(const std::string& section, const std::string& key, const std::string& value);
    // Frees the private sheet of an ImageFile once no image shows it any more.
    void ReleaseFileSheet(ImageResource* keep);
    // The listener of a command's cue: the sprite itself when the cue key is non-zero.
    CueListener* CueFor(const std::string& key);
    // SoundPlay and SoundPlayOneOf, which differ only in their key and call.
    void PlaySoundCommand(const std::string& key, bool oneOf);
    // A Break, or a set-up that cannot run: logged, and no state is scheduled.
    void RefuseScript(const char* reason);
};
