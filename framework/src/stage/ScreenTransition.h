// A full-screen transition: the picture of the next screen replaces the current one over a
// given time, eased by one of the curves of CastMember. The screen (an AnimationManager)
// drives it on its own fade-out: Start schedules it, the next Render begins it between the
// members behind the fade plane and those in front, every paint while the fade-out runs
// lets the transition draw where the fade overlay would be (once per dirty rectangle), and
// the fade-out's arrival ends it, after the fade listener's cue 8 (a fade the game forces
// in its place, up or down, carries it instead and ends it likewise). At the end the new
// picture is the cast's background.
//
// The caller owns the transition and the image; the screen forgets the transition when it
// ends, and the image stays the caller's while it is the cast's background.
#pragma once

#include "stage/CastMember.h"
#include "foundation/WatchedPtr.h"
#include "stage/CueListener.h"

class AnimationManager;
class Canvas;
class CueListener;
class Image;
class Rectangle;

class ScreenTransition {
public:
    ScreenTransition(AnimationManager* manager, Image* image, int time, CueListener* listener);
    virtual ~ScreenTransition();

    // The cast's previous background image is deleted when the new picture replaces it.
    virtual void DeletePrevBackgroundImage();
    // Installs img as the cast's background (deleting the previous image when asked to).
    virtual void SetBackgroundImage(Image* img);
    // The easing curve and its multiplier; the curve's table and knee come with it.
    virtual void SetTimeTransform(TimeTransform tt, float multiplier);
    virtual void SetTime(int ms);
    virtual int GetTime();
    virtual void SetImage(Image* image);
    virtual Image* GetImage();
    // Hands the transition to its screen, which begins it at the next Render.
    virtual void Start();
    // Called by the screen: when it begins, for each dirty rectangle of each frame while
    // it runs, and when it ends. Nothing here.
    virtual void TransitionBegin();
    virtual void DoIt(Canvas* canvas, Rectangle* r);
    virtual void TransitionEnded();
    virtual void SetListener(CueListener* listener);
    virtual CueListener* GetListener();
    // Deletes the cast's current background image at once, when asked to delete the
    // previous one; the cast is left without background.
    virtual void DeletePrevBackgroundImageNow();

    // The screen is going away: the transition no longer refers to it.
    void ForgetManager() { _manager = nullptr; }

    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

protected:
    // The screen's fade progress (0..1) and its eased value.
    float Progress();
    double EasedProgress();
    // Draws the part r of the new picture at r (the picture's corner on the screen's).
    void BlitImagePart(Canvas* canvas, const Rectangle& r);
    // The width and height of the screen's canvas.
    int ScreenW();
    int ScreenH();
    // A new canvas holding the screen as painted so far; null when none can be made.
    Canvas* SnapshotScreen(const char* name);
    // Ends any kind: the new picture as background, the screen fully shown.
    void InstallPictureAndShowScreen();

    // Plain: the screen tells the transitions it holds when it is deleted (ForgetManager).
    AnimationManager* _manager;
    Image* _image;
    int _time;
    WatchedPtr<CueListener> _listener;
    bool _deletePrevBackground = false;
    TimeTransform _curve = TT_LINEAR;
    double* _table = nullptr;
    double _multiplier = 1.0;
    int _knee = 100;
};
