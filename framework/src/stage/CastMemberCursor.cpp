#include "stage/CastMemberCursor.h"

#include "foundation/CallOut.h"
#include "media/Image.h"
#include "stage/Cast.h"

CastMemberCursor::CastMemberCursor(Cast* cast, Image* arrow, FrPoint arrowHotSpot, Image* hand, FrPoint handHotSpot,
                                   Image* wait, FrPoint waitHotSpot, int arrowPause, int handPause, int waitPause)
    : CastMemberImage(cast, arrow, -100, -100, 1, false) {
    SetName("CastMemberCursor");
    _arrowImage = arrow;
    _handImage = hand;
    _waitImage = wait;
    _arrowHotSpot = arrowHotSpot;
    _handHotSpot = handHotSpot;
    _waitHotSpot = waitHotSpot;
    _arrowPause = arrowPause;
    _handPause = handPause;
    _waitPause = waitPause;
    _customImage = nullptr;
    _customHotSpot = FrPoint(0, 0);
    _customPause = 0;
    _cursor = 1;
    _hotSpot = arrowHotSpot;
    _cursorRect = nullptr;
    // Also moves the cursor from the cast's member list into its cursor slot: while the
    // base part joined the cast the member did not yet answer as a cursor.
    SetPriority(-99, false);
    AllowInput(false);
    AllowDragging(false);
    SetHighestPriorityOnDrag(false);
    Show();
}

CastMemberCursor::~CastMemberCursor() {
    delete _cursorRect;
    _cursorRect = nullptr;
    // One image may have been handed in for more than one cursor; each is deleted once.
    delete _arrowImage;
    if (_handImage != _arrowImage) delete _handImage;
    if (_waitImage != _arrowImage && _waitImage != _handImage) delete _waitImage;
    _arrowImage = _handImage = _waitImage = nullptr;
}

int CastMemberCursor::GetClassMemberType() { return CMT_CURSOR; }

void CastMemberCursor::SetCursor(int which) {
    Image* image = _arrowImage;
    FrPoint hotSpot = _arrowHotSpot;
    int pause = _arrowPause;
    if (which == 2 && _handImage != nullptr) {
        image = _handImage, hotSpot = _handHotSpot, pause = _handPause;
    } else if (which == 3 && _waitImage != nullptr) {
        image = _waitImage, hotSpot = _waitHotSpot, pause = _waitPause;
    } else if (which == 4 && _customImage != nullptr) {
        image = _customImage, hotSpot = _customHotSpot, pause = _customPause;
    } else {
        // Includes a hand or wait cursor that was never given: the pointer must not vanish.
        which = 1;
    }
    _cursor = which;
    _hotSpot = hotSpot;
    SetImage(image);
    // The new private copy starts without colour key; a cursor drawn with a transparent
    // background keeps it for every cursor it shows.
    if (_transparentBackground && _img != nullptr) _img->UseTransparency(true, false);
    Loop(32, -1, 0, pause);
}

int CastMemberCursor::GetCursor() { return _cursor; }

void CastMemberCursor::InitCustomCursor(Image* image, FrPoint hotSpot, int pause) {
    _customImage = image;
    _customHotSpot = hotSpot;
    _customPause = pause;
    SetCursor(4);
}

FrPoint CastMemberCursor::ShownHotSpot() {
    switch (_cursor) {
        case 2: return _handHotSpot;
        case 3: return _waitHotSpot;
        case 4: return _customImage != nullptr ? _customHotSpot : _arrowHotSpot;
        default: return _arrowHotSpot;
    }
}

void CastMemberCursor::SetOriginToScale(FrPoint hotSpot) {
    _hotSpot = FrPoint(static_cast<int32_t>(static_cast<float>(hotSpot.x) * _scaleX),
                       static_cast<int32_t>(static_cast<float>(hotSpot.y) * _scaleY));
}

void CastMemberCursor::SetScale(float) {}

void CastMemberCursor::SetCursorRect(SDL_Rect* rect) {
    if (rect == nullptr) {
        delete _cursorRect;
        _cursorRect = nullptr;
        return;
    }
    if (_cursorRect == nullptr) _cursorRect = new Confinement;
    _cursorRect->left = rect->x;
    _cursorRect->top = rect->y;
    _cursorRect->right = static_cast<int16_t>(rect->w - _hotSpot.x);
    _cursorRect->bottom = static_cast<int16_t>(rect->h - _hotSpot.y);
}

void CastMemberCursor::Move(int x, int y, bool) {
    if (GetX() == -100) {
        _rect.x = static_cast<int16_t>(x);
        _rect.y = static_cast<int16_t>(y);
    }
    if (_cursorRect != nullptr) {
        if (x < _cursorRect->left) x = _cursorRect->left;
        if (x > _cursorRect->right) x = _cursorRect->right;
        if (y < _cursorRect->top) y = _cursorRect->top;
        if (y > _cursorRect->bottom) y = _cursorRect->bottom;
    }
    const int nx = x < _hotSpot.x ? 0 : x - _hotSpot.x;
    const int ny = y < _hotSpot.y ? 0 : y - _hotSpot.y;
    CastMember::Move(nx, ny, false);
}

void CastMemberCursor::SetDirtyRect() {}

void CastMemberCursor::SetPriority(int, bool) {
    _prevPriority = -99;
    _priority = -99;
    // Re-sorted, the cursor leaves the cast's member list for its cursor slot.
    if (Cast* c = _cast) c->Resort(this);
    Repaint();
}

void CastMemberCursor::Animate(unsigned int now) {
    // The cursor's cues and hooks are the game's too.
    if (!CallOut([&] { CastMemberImage::Animate(now); }, this)) return;
    SetOriginToScale(ShownHotSpot());
    Repaint();
}

void CastMemberCursor::UseTransparentBackground() {
    _transparentBackground = true;
    for (Image* image : {_customImage, _arrowImage, _handImage, _waitImage, _img})
        if (image != nullptr) image->UseTransparency(true, false);
}

int CastMemberCursor::GetScaledX() { return GetX() - _hotSpot.x; }
int CastMemberCursor::GetScaledY() { return GetY() - _hotSpot.y; }
