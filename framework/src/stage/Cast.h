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
#include "foundation/Rectangle.h"

#include <SDL.h>

#include <climits>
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
    // kept apart as the cast's cursor). Remove takes the member out at once; unless quiet,
    // its area is repainted and it is told at the end of the frame.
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
    // Forgets a member that is being deleted behind the cast's back (the member's own
    // destructor): out of both lists and every input slot, without telling it.
    void Forget(CastMember* member);

    // Swapped in and out by the manager.
    void Start();
    void Stop();
    // One frame of animation; returns a frames-per-second figure every 500 ms, else 0.
    int Animate(unsigned int now, bool paused, int averageFps);
    void ShowFPS(bool show, Font* font);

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
    CastMember* GetCursor() { return _cursor; }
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

    // Background. An image given here stays its owner's; one built from an image-store
    // key is the cast's.
    void SetBackground(Image* image);
    void SetBackground(const std::string& key);
    void SetBackground(const std::string& key, int unused);
    void DeleteBackground();
    Image* GetBackground() { return _background; }
    void SetBackgroundOffset(int offset, Color& colour);
    void ZoomBackground(float scale, int x, int y);
    void PaintBackground(Canvas* canvas, Rectangle* r);

    // Members within lowest..highest priority, back to front, over the dirty rectangles.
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
    // deleted by it), rather than handed over by its owner.
    bool OwnsBackground() const { return _ownsBackground; }

    Cast(const Cast&) = delete;
    Cast& operator=(const Cast&) = delete;

private:
    // Clears every input slot that names member.
    void ForgetInputState(CastMember* member);
    void RepaintAll();
    void DeleteZoomedBackground();

    std::vector<CastMember*> _members;      // owned
    std::vector<Rectangle*> _dirtyRects;    // owned
    std::vector<Rectangle*> _carriedRects;
    std::vector<CastMember*> _removed;      // oldest first
    std::vector<Receiver*> _receivers;
    std::vector<Receiver*> _restrictedReceivers;
    AnimationManager* _manager;
    Image* _background = nullptr;
    bool _ownsBackground = false;
    SDL_Surface* _zoomedBackground = nullptr;  // owned
    int32_t _zoomX = 0, _zoomY = 0;
    CastMember* _dragMember = nullptr;
    CastMember* _trackMember = nullptr;
    CastMember* _mouseOverMember = nullptr;
    CastMember* _hoverMember = nullptr;
    CastMember* _joystickOverMember = nullptr;
    CastMemberDialog* _dialog = nullptr;
    CastMemberDialog* _stackedDialog = nullptr;
    int32_t _castAlpha = 255;
    Canvas* _fadeCanvas;
    bool _overlayOn = false;
    int32_t _fadePriority = -2;
    CastMemberDialog* _pressedDialog = nullptr;
    CastMember* _cursor = nullptr;
    InputCatcher* _inputCatcher = nullptr;
    CastMemberText* _fpsText = nullptr;
    bool _showFps = false;
    uint32_t _fpsWindowStart = 0;
    int32_t _fps = 0;
    int32_t _framesInWindow = 0;
    DialogAttachListener* _attachListener = nullptr;
    int32_t _backgroundOffset = 0;
    Color _stripColor;
    std::string _backgroundKey;
    uint32_t _attachTime = 0;
    bool _specialFade = true;
    bool _velocityPaused = false;
};
