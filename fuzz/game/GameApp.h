#pragma once

#include "game/Answers.h"
#include "game/Game.h"
#include "game/Process.h"
#include "game/Rows.h"

#include "app/Framework.h"
#include "stage/AnimationManager.h"

#include "support/GameHooks.h"

#include <SDL.h>

#include <string>

namespace gamefuzz {

// The game's application: a small window, the game's shell, and its own frame (DoIt), which
// reads the frame's part of the input.
class GameApp : public Framework {
public:
    // A windowed game that never rests between frames, checks no processor and asks no
    // server, whatever the settings file says.
    GameApp();
    // A loading thread's hooks answer nothing (Play), and the screen is the main thread's: a
    // game deletes it while the thread runs, so a loading thread does not read it.
    Ctx Own() {
        Ctx c;
        c.app = this;
        if (OnMain()) c.screen = primaryManager;
        return c;
    }
    bool OnInit(int argc, char** argv) override;
    AnimationManager* CreateAnimationManager(bool) override;
    void SetDialogAttributes() override {
        Framework::SetDialogAttributes();
        Reach("Framework::SetDialogAttributes");
    }
    void CreateNewWebUpdater(int, std::string, std::string) override {}
    void WriteRichSavedGameAppData(void* stream) override {
        const Lifeline::Watch life = WatchOf(this);
        Framework::WriteRichSavedGameAppData(stream);
        TYVO_AT(life, "Framework::WriteRichSavedGameAppData", Own());
    }
    // A small window keeps the frames quick.
    int GetAppWidth() override { return 400; }
    int GetAppHeight() override { return 300; }
    bool shellLoadingThreads = true;
    bool keyframeShell = false;
    int LoadMenuResources(bool threaded) override {
        const Lifeline::Watch life = WatchOf(this);
        const int r = Framework::LoadMenuResources(threaded);
        TYVO_AT(life, "Framework::LoadMenuResources", Own());
        return r;
    }
    int LoadGameResources(bool threaded) override {
        const Lifeline::Watch life = WatchOf(this);
        const int r = Framework::LoadGameResources(threaded);
        TYVO_AT(life, "Framework::LoadGameResources", Own());
        return r;
    }
    // On the loading thread: the plan the main thread chose when it made the thread.
    int LoadOtherResources(int type, bool threaded) override;

    void DoIt() override;
    void OnExit() override {
        Framework::OnExit();
        Reach("Application::OnExit");
    }
    void OnEvent(SDL_Event* e) override;
    void OnIdle(unsigned int ms) override {
        const Lifeline::Watch life = WatchOf(this);
        Framework::OnIdle(ms);
        TYVO_AT(life, "Application::OnIdle", Own());
    }
    bool FilterEvent(SDL_Event* e) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Framework::FilterEvent(e);
        TYVO_AT(life, "EventHandler::FilterEvent", Own());
        return r;
    }
#define TYVO_EVENT(name, params, args)          \
    void name params override {                 \
        const Lifeline::Watch life = WatchOf(this); \
        Framework::name args;                   \
        TYVO_AT(life, "EventHandler::" #name, Own());      \
    }
    TYVO_EVENT_HANDLER_HOOKS(TYVO_EVENT)
#undef TYVO_EVENT
};

}  // namespace gamefuzz
