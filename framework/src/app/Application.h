// The process object of a game. Its constructor starts SDL and registers the object; the
// static Execute runs the whole life of the program on the calling (main) thread: the
// virtual OnInit, the event/idle/frame loop, the virtual OnExit, and returns the exit code.
// It also carries the process-wide switches sprites consult for drop shadows and the quit
// flag and code that any part of the game may set through Quit.
//
// Execute's codes: -1 SDL failed to start, -2 a second application object was made while
// one was registered, -3 no application object, -4 OnInit failed; otherwise the code last
// given to Quit (0 when the window was closed without one).
#pragma once

#include <cstdint>

#include <SDL.h>

#include "foundation/MessageHandler.h"

class Application : public MessageHandler {
public:
    // Registers the object (the newest one wins; a second one makes the run end with -2),
    // starts every SDL subsystem (a failure makes the run end with -1) and turns on Unicode
    // key translation and key repeat (500 ms, then every 60 ms).
    Application();
    // Forgets the registration when this object is the registered one, so no call ever
    // reaches a destroyed application. SDL is left running (the framework quits it).
    ~Application() override;

    // Runs the registered application: OnInit, then passes of the loop until quit, then
    // OnExit. Each pass drains SDL's queue (a quit event ends the loop at once; only the
    // last mouse motion of a pass is delivered, after every other event), calls OnIdle when
    // the pass found no event, and DoIt.
    static int Execute(int argc, char** argv);
    // Ends the loop after the current pass; Execute then returns code.
    static void Quit(int code);
    static Application* GetApplication();
    // Registers app (null included); when one was registered, the run ends with -2.
    static void SetApplication(Application* app);
    // The loop's idle step: the registered object's OnIdle with 0 on the first quiet pass
    // after activity, then with the milliseconds since that pass.
    static void OnIdle();

    // Drop shadows of sprites, and of dialogs (only together with the former); both off
    // until the game turns them on.
    static void AllowDropShadows(bool on);
    static void AllowDialogDropShadows(bool on);
    static bool DropShadowsAllowed();
    static bool DialogDropShadowsAllowed();
    // The input-method object; nothing sets one.
    static void* GetIme();

    // Writes the debug log's banner; true.
    virtual bool OnInit(int argc, char** argv);
    virtual void OnEvent(SDL_Event* event);
    virtual void OnIdle(unsigned int idleMs);
    // Logs how the run ends.
    virtual void OnExit();
    // One frame of the game's work, every pass of the loop.
    virtual void DoIt();
    // The tick count read just before SDL was started.
    virtual unsigned int GetSeed();

    static Application* theApplication;

private:
    uint32_t seed = 0;

    static bool quit;
    static int quitCode;
    static uint32_t idleTime;
    static void* _ime;
    static bool allowDropShadows;
    static bool allowDialogDropShadows;
};
