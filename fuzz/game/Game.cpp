/*
 * Holds the game's one clock and the pointer to the current game, and takes that game apart at the
 * end. SharedClock and the tick source that Ticks::Install sets both answer with g_now, so game
 * time moves only when GameApp::DoIt adds a step to it, however long a frame really takes.
 * GiveBack empties each holder in a fixed order, and WaitForSounds lets the mixer's real time
 * catch up.
 */
#include "game/Game.h"

#include "game/GameApp.h"
#include "game/GameListener.h"
#include "game/Rows.h"

#include "app/LoadingThread.h"
#include "stage/ScreenTransition.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace gamefuzz {

uint32_t g_now = 1000;
Game* g = nullptr;

uint32_t SharedClock::Time() {
    TYVO_REACH_ONCE("GameTime::Time");
    return g_now;
}

void Ticks::Install() {
    SetTickSource([] {
        TYVO_REACH_ONCE("AnimationManager::SetTickSource (the function it sets)");
        return g_now;
    });
    // Focus and activity are reported as constant, so the host window's real state cannot change a
    // run.
    SetAppStateSource([] {
        TYVO_REACH_ONCE("AnimationManager::SetAppStateSource (the function it sets)");
        return Uint8(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE);
    });
}

// Both fields must change together: get() hands out object only while life, watching the same
// listener through its base, is still set.
ListenerRef& ListenerRef::operator=(GameListener* l) {
    object = l;
    life = static_cast<ButtonListener*>(l);
    return *this;
}

AnimationManager* Primary() {
    return g != nullptr && g->app ? g->app->primaryManager : nullptr;
}

void GiveBack(Game& game) {
    // Each thing is taken out of the game before it goes: a deletion below may call the
    // game's hooks (the shell's members leave their casts), and what the game answers there
    // must find only what it still holds.
    delete std::exchange(game.loader, nullptr);
    if (game.layoutDialog) delete game.layoutDialog.get();
    delete std::exchange(game.layout, nullptr);
    if (game.shell) delete game.shell.get();
    // Read before the fields are cleared, as LiveTimer() answers null from then on.
    Timer* timer = game.LiveTimer();
    game.timer = nullptr;
    game.timerLife.reset();
    delete timer;
    if (game.dialog) delete game.dialog.get();
    for (WatchedPtr<CastMember>& m : game.board)
        if (m) delete m.get();
    if (game.nestedScript) delete game.nestedScript.get();
    delete game.listener.get();
    delete game.otherListener.get();
    // Only cleared: the same Sound is in the map as "end" and is deleted there, once.
    game.sound = nullptr;
    std::map<std::string, Sound*> sounds = std::move(game.sounds);
    game.sounds.clear();
    if (!sounds.empty()) Sound::UnRegisterSounds(sounds);
    for (auto& named : sounds) delete named.second;
    for (ConfigFile*& script : game.scripts) delete std::exchange(script, nullptr);
    const std::vector<ScreenTransition*> transitions = std::move(game.transitions);
    game.transitions.clear();
    for (ScreenTransition* t : transitions) delete t;
    // A hook above may have made a loading thread or music anew.
    delete std::exchange(game.loader, nullptr);
    if (Music* music = std::exchange(game.music, nullptr)) {
        Music::Stop();
        delete music;
    }
    if (game.app) delete game.app.get();
    game.frameOracle.reset();
    game.soundOracle.reset();
    game.timeOracle.reset();
    for (Image* wall : game.walls) delete wall;
    game.walls.clear();
    delete std::exchange(game.sheet, nullptr);
    delete std::exchange(game.font, nullptr);
}

namespace {

bool Sounding(int channel) {
    if (channel >= 0) return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
    // An argument of -1 only asks for the channel count and changes nothing.
    const int channels = Mix_AllocateChannels(-1);
    for (int c = 0; c < channels; ++c)
        if (Sounding(c)) return true;
    return false;
}

}  // namespace

void WaitForSounds(int channel) {
    // Sounding is asked before each delay, so silence returns at once, and a looping sound costs
    // 500 rounds.
    for (int waited = 0; waited < 500 && Sounding(channel); ++waited) SDL_Delay(1);
}

}  // namespace gamefuzz
