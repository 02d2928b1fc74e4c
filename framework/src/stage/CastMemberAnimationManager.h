// A whole screen inside a sprite: an image sprite whose picture is an off-screen surface
// that a nested, secondary AnimationManager paints its own cast into. The nested screen
// has its own clock, cast, timers and script; the application steps it each frame before
// the primary screen while it is registered, its host sprite is shown in a cast and that
// cast is (through any further hosts) the primary screen's current cast.
//
// The host moves, scales, rotates and fades like any image sprite. Mouse events that the
// nested cast took are reported as taken to the host's cast, and what the nested screen
// repainted is passed on, scaled, as dirty rectangles of the host's screen.
//
// One surface, two canvases: the nested manager owns and frees the surface; the sprite's
// image wraps it in a second canvas that lets go of it before it is deleted.
//
// A background that does not load (or is empty, or a key the image store does not hold),
// or a surface that cannot be made, leaves a sprite without nested screen: it stays
// hidden, is never active and has no manager. A nested screen the game deletes itself
// leaves the sprite without manager too, showing the screen's last picture.
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "foundation/KeptSlots.h"
#include "stage/CastMemberImage.h"

#include <SDL.h>

#include <string>

class AnimationManager;
class Canvas;
class Cast;
class Framework;
class Image;

class CastMemberAnimationManager : public CastMemberImage {
public:
    using CastMemberImage::Init;
    // A blank screen of size, cleared to GetBackgroundColor() (keyed out where the nested
    // cast paints nothing).
    CastMemberAnimationManager(Framework* app, Cast* cast, Dimension size, int x, int y, int priority, bool start);
    // background is the nested cast's background; it stays the caller's.
    CastMemberAnimationManager(Framework* app, Cast* cast, Image* background, int x, int y, int priority, bool start);
    // The background is the image-store sheet under key (a key of "cfg/images.cfg"), shown
    // through an image the sprite owns; the sheet stays locked in the store meanwhile.
    CastMemberAnimationManager(Framework* app, Cast* cast, const std::string& key, int x, int y, int priority,
                               bool start);
    ~CastMemberAnimationManager() override;

    int GetClassMemberType() override;
    void OnPause() override;
    void OnResume() override;
    // True at once when the nested cast took the same kind of event; otherwise the
    // member's own input rules.
    bool MouseDown(int x, int y, int button) override;
    bool MouseUp(int x, int y, int button) override;
    bool MouseDrag(int x, int y) override;
    bool MouseMove(int x, int y, bool inside) override;
    // Rebuilds the scaled picture from the nested screen's latest frame, then paints.
    void Paint(Canvas* canvas, Rectangle* clip) override;
    void Move(int x, int y, bool notify) override;
    // A rotated nested screen is repainted whole every frame.
    void Animate(unsigned int now) override;
    bool ForceOnScreen(bool on) override;
    // The sprite shows the nested surface; only the first call after Init is taken.
    void SetImage(Image* image) override;

    // Registers the nested manager with the application (or takes it off again).
    virtual void StartAnimationManager();
    virtual void StopAnimationManager();
    virtual Color GetBackgroundColor();
    // A software surface of width x height in the member's software pixel format; null
    // when SDL cannot make it. Both sizes must be positive (an internal invariant).
    virtual SDL_Surface* CreateSurface(int width, int height);
    // The nested manager, or null when the nested screen could not be built.
    virtual AnimationManager* GetSecondaryAnim();
    // The outermost cast the sprite shows in: through the hosts of nested screens up to a
    // cast whose screen has no host. Null when the sprite (or a host) is in no cast.
    virtual Cast* GetTopmostCast();
    // Called by the nested manager after it rendered: its dirty rectangles, scaled, go to
    // the host's screen.
    virtual void SceneRendered();
    // In a cast and visible: the application lets the nested screen run only then.
    virtual bool Active();
    virtual void Init();

protected:
    Framework* _app = nullptr;
    bool _imageSet = false;
    // Owned. The game may delete it all the same (a panel's own script ending its
    // screen): the sprite is told, and this reads null from then on, so it cannot dangle.
    AnimationManager* _nested = nullptr;
    std::string _backFile;
    bool _ownsBackImg = false;
    Dimension _screenSize;
    bool _startAtOnce = false;
    Image* _backImg = nullptr;

private:
    friend class AnimationManager;
    // The nested screen is being deleted, not by this sprite: the sprite forgets it and
    // takes over the surface it painted into, so that it goes on showing the screen's
    // last picture (a plain sprite from then on) and frees the surface itself.
    void NestedScreenEnding(AnimationManager* nested);

    // Names _app, which reads null once the application is deleted.
    KeptSlots _keptApp;
    bool _backKeyLocked = false;
    // Builds no nested screen: logs why and leaves the sprite hidden.
    void Refuse(const char* why);
};
