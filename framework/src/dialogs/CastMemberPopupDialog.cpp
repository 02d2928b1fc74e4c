#include "dialogs/CastMemberPopupDialog.h"

#include "foundation/CallOut.h"

#include <algorithm>

CastMemberPopupDialog::CastMemberPopupDialog(Cast* cast, int id, DialogListener* listener)
    : CastMemberDialogImage(cast, id, nullptr, listener) {
    SetName("CastMemberPopupDialog");
    InitFade(200, 200, 255);
    SetDropShadow(7, 7, Color(0, 0, 0, 255), 64);
    AllowDragging(true);
}

CastMemberPopupDialog::~CastMemberPopupDialog() {}

void CastMemberPopupDialog::InitScaleToOnShow(float startScale, float peakScale, int growTime, int pause,
                                              int settleTime, int delay) {
    _startScale = startScale;
    _peakScale = peakScale;
    _growTime = std::max(1, growTime);
    _pause = std::min(pause, 1000);
    _settleTime = std::max(1, settleTime);
    _delay = std::clamp(delay, 1, 500);
}

void CastMemberPopupDialog::Show(int buttonsMode, int timeOut, int x, int y, bool stacked) {
    // Showing and scaling reach the game (the attach listener, OnMove, OnScale), which may
    // delete the dialog there.
    if (!CallOut([&] { CastMemberDialogImage::Show(buttonsMode, timeOut, x, y, stacked, 200); }, this)) return;
    if (!CallOut([&] { SetScale(_startScale, 0.0f); }, this)) return;
    _scalePending = true;
}

void CastMemberPopupDialog::Animate(unsigned int time) {
    // A cue or a time-out may end in the dialog being deleted.
    if (!CallOut([&] { CastMemberDialogImage::Animate(time); }, this)) return;
    if (_scalePending) {
        _scalePending = false;
        ChangeState(750);
    }
}

void CastMemberPopupDialog::DoState(int state) {
    // The time-out tells the game, which may delete the dialog.
    if (!CallOut([&] { CastMemberDialogImage::DoState(state); }, this)) return;
    if (state == 750) {
        ChangeState(751, _delay);
    } else if (state == 751) {
        ScaleTo(_peakScale, _growTime, this, 0.0f);
        // The pop borrowed the dialog's script: hand it back to the time-out polling, or
        // a pop-up would never time out nor flash when pressed outside.
        ChangeState(1);
    }
}

// A pause below 2 ms settles at once, a negative one too: otherwise the dialog would stay
// at its peak scale for good, where it takes no clicks and no Enter or Escape.
void CastMemberPopupDialog::Cue(CastMember* member, int kind, int value) {
    if (!ScaleIsFullSize()) {
        if (kind == CUE_TIME) {
            ScaleTo(1.0f, _settleTime, this, 0.0f);
        } else if (kind == CUE_SCALE_DONE) {
            if (_pause > 1) {
                SetTimeCue(_pause);
                SetCueListener(this);
            } else {
                ScaleTo(1.0f, _settleTime, nullptr, 0.0f);
            }
        }
    }
    CastMemberDialogImage::Cue(member, kind, value);
}

void CastMemberPopupDialog::Paint(Canvas* canvas, Rectangle* r) {
    if (GetScaleX() < 0.3f || GetScaleY() < 0.3f) return;
    CastMemberDialogImage::Paint(canvas, r);
}
