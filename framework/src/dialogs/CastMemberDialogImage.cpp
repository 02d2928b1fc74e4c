#include "dialogs/CastMemberDialogImage.h"

#include "dialogs/ButtonInfo.h"
#include "dialogs/DialogItem.h"
#include "foundation/StringUtils.h"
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
    if (!PreShow()) return;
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
    SetDimensions(std::min(w, 800), std::min(h, 600));
    if (_canvas == nullptr) _canvas = CreateCanvas(w, h);
    InitCanvas();
    if (AttachDialog(stacked)) {
        if (stacked) _priority = -1;
        const bool unplaced = x == -1 && y == -1;
        if (GetClassMemberType() == CMT_DIALOG_RESIZABLE && unplaced)
            FinishShow(GetX(), GetY(), false);
        else
            FinishShow(x, y, unplaced);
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
    if (!_canvas->AddDirtyRect(r)) delete r;
    _canvas->UpdateRects();
    _canvas->Unlock();
}

bool CastMemberDialogImage::MouseUp(int x, int y, int button) {
    DialogItem* item = _pressedItem;
    if (item != nullptr) {
        if (item->GetType() == DIALOGITEM_SLIDER) {
            SliderStop();
        } else if (item->Contains(x, y)) {
            item->_state = false;
            item->SetDirty();
            const int id = GetID(), itemId = item->GetID();
            if (item->GetExit() != 0) {
                if (ProcessDialogClosing(item, button)) {
                    DialogListener* listener = _listener;
                    DetachDialog();
                    DialogButtonClicked(id, itemId, button);
                    if (listener != nullptr) listener->DialogButtonClicked(id, itemId, button);
                    _pressedItem = nullptr;
                    return true;
                }
            } else {
                DialogButtonClicked(id, itemId, button);
                if (_listener != nullptr) _listener->DialogButtonClicked(id, itemId, button);
            }
        }
        item->_state = false;
        item->SetDirty();
        _pressedItem = nullptr;
        RepaintAll(nullptr);
        return true;
    }
    Repaint();
    if (!_dragging && !_tracking) return false;
    const bool r = CastMember::MouseUp(x, y, button);
    if (!IsMoving() && _raisePriorityOnDrag) SetPriority(GetPrevPri(), false);
    return r;
}

bool CastMemberDialogImage::ProcessDialogClosing(DialogItem* item, int) {
    if (item == nullptr) return true;
    const int id = GetID();
    if (item->GetExit() == DIALOG_EXIT_OK) {
        if (!ValidateCloseDialog(item->GetID())) return false;
        for (DialogItem* i : std::vector<DialogItem*>(_items)) {
            const int type = i->GetType();
            if ((type == DIALOGITEM_CHECKBOX || type == DIALOGITEM_RADIO) && !i->ImmediateAction()) {
                i->_committedState = i->_state;
                ReportItemSet(i);
            } else if (type == DIALOGITEM_TEXTINPUT) {
                const std::string text = StringUtils::Trim(i->GetText());
                DialogItemSet(id, i->GetID(), i->GetSubID(), text);
                if (_listener != nullptr) _listener->DialogItemSet(id, i->GetID(), i->GetSubID(), text);
            }
        }
        return true;
    }
    if (item->GetExit() == DIALOG_EXIT_CANCEL) {
        for (DialogItem* i : _items) {
            i->ReleaseIme();
            const int type = i->GetType();
            if (type == DIALOGITEM_CHECKBOX || type == DIALOGITEM_RADIO) {
                if (i->_state != i->_committedState) i->SetDirty();
                i->_state = i->_committedState;
            }
        }
        RepaintAll(nullptr);
    }
    return true;
}
