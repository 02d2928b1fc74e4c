// An image dialog that pops into view: shown at a small scale, it grows past full size
// and settles back to it while fading in, with a drop shadow, and can be dragged. The pop
// runs on the sprite's own timed scaling, its state script (state 750 starts, 751 grows)
// and its cues. While either scale factor is below 0.3 nothing is drawn.
#pragma once

#include "dialogs/CastMemberDialogImage.h"

class CastMemberPopupDialog : public CastMemberDialogImage {
public:
    CastMemberPopupDialog(Cast* cast, int id, DialogListener* listener);
    ~CastMemberPopupDialog() override;

    using CastMemberDialogImage::Cue;
    using CastMemberDialogImage::Show;

    // Grow time and settle time at least 1 ms, a pause of at most 1000 ms, a delay of 1 to
    // 500 ms; the scales are taken as given.
    void InitScaleToOnShow(float startScale, float peakScale, int growTime, int pause, int settleTime, int delay);

    void Paint(Canvas* canvas, Rectangle* r) override;
    void Animate(unsigned int time) override;
    void DoState(int state) override;
    void Show(int buttonsMode, int timeOut, int x, int y, bool stacked) override;
    void Cue(CastMember* member, int kind, int value) override;

    float GetStartScale() const { return _startScale; }
    float GetPeakScale() const { return _peakScale; }
    int GetGrowTime() const { return _growTime; }
    int GetPause() const { return _pause; }
    int GetSettleTime() const { return _settleTime; }
    int GetDelay() const { return _delay; }

protected:
    bool _scalePending = false;
    float _startScale = 0.1f;
    float _peakScale = 1.1f;
    int _growTime = 200;
    int _pause = 0;
    int _settleTime = 150;
    int _delay = 1;
};
