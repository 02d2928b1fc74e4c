// An image strip shown frame by frame in a dialog, with a sound on each pass
// ("type=animation"). Its dialog calls Animate every frame; the strip stops by itself
// after `loops` passes and Reset starts it again from the frame it shows.
#pragma once

#include "dialogs/Control.h"

#include <string>

class ControlAnimation : public Control {
public:
    ControlAnimation();
    ~ControlAnimation() override;

    void AddTo(CastMemberDialog* dialog) override;
    // The image's size (a file is loaded uncut: the whole strip); 0 without image.
    int GetH() override;
    int GetW() override;
    // True when there is an image.
    bool Load(ConfigFile* cfg, const std::string& section) override;
    // One step when it is due.
    virtual void Animate(unsigned int now);
    // Plays again from the current frame, the next step due at ms.
    void Reset(unsigned int ms);

    int GetLoopCount() const { return _loopCount; }
    int GetCurrentFrame() const { return _currentFrame; }
    unsigned int GetNextTime() const { return _nextTime; }

    bool playing = false;
    int frames = 2;
    int frame = 0;
    int rows = 1;
    int row = 0;
    Image* image = nullptr;  // owned
    int speed = 100;
    std::string sound;
    int loops = 1;
    int repeatstart = 1;
    int repeatend = 1;

protected:
    int _loopCount = 0;
    int _currentFrame = 0;
    unsigned int _nextTime = 0;
};
