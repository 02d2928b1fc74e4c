// The software mouse pointer: an image sprite moved to the pointer position, with an arrow,
// a hand and a wait cursor (each with its hot spot and the pause after each run of its
// animation) plus an optional custom cursor. It never takes input, always stands at
// priority -99 in front of every ordinary member, can confine the pointer to a rectangle,
// and repaints itself every frame; its screen accounts for its area (the cast keeps it in
// its cursor slot rather than among the members).
#pragma once

#include "foundation/FrPoint.h"
#include "stage/CastMemberImage.h"

#include <SDL.h>

#include <cstdint>

class CastMemberCursor : public CastMemberImage {
public:
    // Shows a private copy of arrow at (-100, -100) until the first Move. The arrow, hand
    // and wait images become the cursor's; no loop is started.
    CastMemberCursor(Cast* cast, Image* arrow, FrPoint arrowHotSpot, Image* hand, FrPoint handHotSpot, Image* wait,
                     FrPoint waitHotSpot, int arrowPause, int handPause, int waitPause);
    ~CastMemberCursor() override;

    int GetClassMemberType() override;
    // (x, y) is the pointer: the picture is placed so that its hot spot lies there, kept
    // inside the confinement rectangle and never left of or above the screen's corner.
    void Move(int x, int y, bool notify) override;
    // Nothing: the screen marks the cursor's area itself.
    void SetDirtyRect() override;
    // Always -99, whatever is asked.
    void SetPriority(int priority, bool force) override;
    void Animate(unsigned int now) override;
    void UseTransparentBackground() override;
    using CastMemberImage::UseTransparentBackground;
    int GetScaledX() override;
    int GetScaledY() override;

    // 1 arrow, 2 hand, 3 wait, 4 custom (when one was given); anything else the arrow. The
    // chosen cursor's cells loop every 32 ms with its pause after each run.
    virtual void SetCursor(int which);
    virtual int GetCursor();
    // The custom image stays its owner's.
    virtual void InitCustomCursor(Image* image, FrPoint hotSpot, int pause);
    // The hot spot in use becomes hotSpot times the member's scale.
    virtual void SetOriginToScale(FrPoint hotSpot);
    // Nothing; the two-factor form scales the cursor.
    virtual void SetScale(float scale);
    using CastMemberImage::SetScale;
    // Confines the pointer to x..w, y..h (w and h are the right and bottom edges); null
    // lifts the confinement.
    virtual void SetCursorRect(SDL_Rect* rect);

private:
    struct Confinement {
        int16_t left, top, right, bottom;
    };
    // The unscaled hot spot of the cursor shown.
    FrPoint ShownHotSpot();

    int _cursor = 1;
    FrPoint _hotSpot;
    Image* _arrowImage = nullptr;   // owned
    Image* _handImage = nullptr;    // owned
    Image* _waitImage = nullptr;    // owned
    Image* _customImage = nullptr;  // not owned
    FrPoint _arrowHotSpot, _handHotSpot, _waitHotSpot, _customHotSpot;
    int _arrowPause = 0, _handPause = 0, _waitPause = 0, _customPause = 0;
    Confinement* _cursorRect = nullptr;  // owned; null without confinement
};
