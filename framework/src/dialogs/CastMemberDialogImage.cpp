/*
 * Brings a picture dialog on screen and repaints its background. Show prepares the dialog, adds
 * the buttons from the button records, sizes the dialog from its back image, makes a canvas and
 * attaches the dialog to the cast before finishing the placement. PreShow and AttachDialog run
 * through CallOut, and after a false result no member may be touched. UpdateBackground needs both
 * the back image and the canvas, so it does nothing before they exist.
 */
#include "dialogs/CastMemberDialogImage.h"

#include "dialogs/ButtonInfo.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

#include <algorithm>

CastMemberDialogImage::CastMemberDialogImage(Cast* cast, int id, DialogAttributes* attributes,
                                             DialogListener* listener)
    : CastMemberDialog(cast, id, attributes, listener) {
    SetName("DialogImage");
}

CastMemberDialogImage::~CastMemberDialogImage() {}

int CastMemberDialogImage::GetClassMemberType() { return CMT_DIALOG_IMAGE; }

void CastMemberDialogImage::Show(int, int timeOut, int x, int y, bool stacked, int) {
    if (_shown) return;
    // Preparing attaches the dialog to its cast, and the game may delete it there.
    bool prepared = false;
    if (!CallOut([&] { prepared = PreShow(); }, this) || !prepared) return;
    _timeOut = timeOut;
    if (!_infoButtonsAdded) {
        _infoButtonsAdded = true;
        for (ButtonInfo* info : _buttonInfos) {
            if (info->image == nullptr) continue;
            DialogItem* button = AddButton(info->image, info->position.x, info->position.y, info->id, info->role);
            if (button == nullptr) continue;
            if (info->role == 1) SetEnterKeyItem(button);
            if (info->role == 2) SetEscKeyItem(button);
        }
    }
    const int w = _backImage != nullptr ? _backImage->GetW() : 0;
    const int h = _backImage != nullptr ? _backImage->GetH() : 0;
    // Only the dialog's dimensions are capped; the canvas keeps the full picture size. A 1024 x
    // 700 picture gives an 800 x 600 dialog on a 1024 x 700 canvas.
    SetDimensions(std::min(w, 800), std::min(h, 600));
    if (_canvas == nullptr) _canvas = CreateCanvas(w, h);
    InitCanvas();
    // The cast tells the game, which may delete the dialog (or its cast) there.
    bool attached = false;
    if (!CallOut([&] { attached = AttachDialog(stacked); }, this)) return;
    if (!attached) _showUnderWay = false;
    if (attached) {
        if (stacked) _priority = -1;
        const bool unplaced = x == -1 && y == -1;
        // A resizable dialog was already placed by its Init, so with no position given (-1, -1) it
        // stays where it is.
        if (GetClassMemberType() == CMT_DIALOG_RESIZABLE && unplaced) {
            if (!FinishShow(GetX(), GetY(), false)) return;
        } else if (!FinishShow(x, y, unplaced)) {
            return;
        }
    }
    _showFinished = true;
    _constructing = false;
}

void CastMemberDialogImage::UpdateBackground() {
    if (_backImage == nullptr || _canvas == nullptr) return;
    _canvas->Lock();
    _backImage->Blit(_canvas, 0, 0);
    if (_overlayImage != nullptr) _overlayImage->Blit(_canvas, _overlayPos.x, _overlayPos.y);
    Rectangle* r = new Rectangle(0, 0, _canvas->GetW(), _canvas->GetH());
    // The canvas owns the rectangle only when AddDirtyRect accepts it; a refused one must be freed
    // here or it leaks.
    if (!_canvas->AddDirtyRect(r)) delete r;
    _canvas->UpdateRects();
    _canvas->Unlock();
}

CastMemberDialog::ReleaseRules CastMemberDialogImage::GetReleaseRules() const {
    return ReleaseRules{false, true, false};
}

bool CastMemberDialogImage::ItemCloses(const DialogItem* item) const { return item->GetExit() != DIALOG_EXIT_NONE; }

int CastMemberDialogImage::ClosingRole(const DialogItem* item) const { return item->GetExit(); }

bool CastMemberDialogImage::CommitsOnOK(const DialogItem* item) const { return !item->ImmediateAction(); }
