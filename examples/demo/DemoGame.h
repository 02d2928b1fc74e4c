// The demo's application object: a Framework that loads the demo's data, attaches the
// DemoShell to its primary screen and, when asked, lets an input driver play and saves
// pictures of the screen.
#pragma once

#include "DemoShell.h"
#include "InputDriver.h"
#include "app/Framework.h"

#include <functional>
#include <memory>
#include <string>

class ConfigFile;
class LoadingThread;

class DemoGame : public Framework {
public:
    // frames: stop after this many frames (-1: run until quit). shotsFolder: where SaveShot
    // writes ("" saves nothing). stepMs: 0 runs on the real clock, a frame every 10 ms or
    // so; else game time moves by stepMs each frame and the frames follow each other
    // without a pause unless a loading thread works (StepClock).
    DemoGame(long frames, std::unique_ptr<InputDriver> driver, std::string shotsFolder, unsigned stepMs = 0);
    ~DemoGame() override;

    bool OnInit(int argc, char** argv) override;
    AnimationManager* CreateAnimationManager(bool fullScreen) override;
    void DoIt() override;
    void OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) override;
    void OnExit() override;

    DemoShell* Shell() { return _shell; }
    long FrameNumber() const { return _frame; }
    // The screen as it is now, as "<shots folder>/<name>.bmp".
    void SaveShot(const std::string& name);
    // Ends the run with the code (the visit failed: non-zero).
    void Stop(int code);
    // A check run after every frame's drawing: it answers "" or what is wrong with the
    // screen. The first fault is logged as an error (a soak counts the run as failed);
    // the check stops there.
    void SetFrameCheck(std::function<std::string()> check) { _frameCheck = std::move(check); }

private:
    // Whether a loading thread of the demo or of its shell is still at work.
    bool Loading();

    long _frames;
    long _frame = 0;
    unsigned _stepMs;
    std::unique_ptr<InputDriver> _driver;
    std::string _shotsFolder;
    DemoShell* _shell = nullptr;
    LoadingThread* _loader = nullptr;
    std::unique_ptr<ConfigFile> _demo;
    DemoShell::Fonts _fonts;
    std::function<std::string()> _frameCheck;
};
