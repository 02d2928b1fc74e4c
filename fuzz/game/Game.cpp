#include "game/Game.h"

#include "game/GameApp.h"
#include "game/GameListener.h"
#include "game/Rows.h"

#include "app/LoadingThread.h"
#include "stage/ScreenTransition.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
    SetAppStateSource([] {
        TYVO_REACH_ONCE("AnimationManager::SetAppStateSource (the function it sets)");
        return Uint8(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE);
    });
}

ListenerRef& ListenerRef::operator=(GameListener* l) {
    object = l;
    life = static_cast<ButtonListener*>(l);
    return *this;
}

AnimationManager* Primary() {
    return g != nullptr && g->app ? g->app->primaryManager : nullptr;
}

void GiveBack(Game& game) {
    if (game.loader != nullptr) delete game.loader;
    if (game.layoutDialog) delete game.layoutDialog.get();
    delete game.layout;
    if (game.shell) delete game.shell.get();
    if (game.timerLife) delete game.timer;
    if (game.dialog) delete game.dialog.get();
    for (WatchedPtr<CastMember>& m : game.board)
        if (m) delete m.get();
    if (game.nestedScript) delete game.nestedScript.get();
    delete game.listener.get();
    delete game.otherListener.get();
    if (!game.sounds.empty()) Sound::UnRegisterSounds(game.sounds);
    for (auto& named : game.sounds) delete named.second;
    if (game.music != nullptr) {
        Music::Stop();
        delete game.music;
    }
    for (ConfigFile* script : game.scripts) delete script;
    for (ScreenTransition* t : game.transitions) delete t;
    if (game.app) delete game.app.get();
    game.frameOracle.reset();
    game.soundOracle.reset();
    game.timeOracle.reset();
    for (Image* wall : game.walls) delete wall;
    delete game.sheet;
    delete game.font;
}

namespace {

bool Sounding(int channel) {
    if (channel >= 0) return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
    const int channels = Mix_AllocateChannels(-1);
    for (int c = 0; c < channels; ++c)
        if (Sounding(c)) return true;
    return false;
}

}  // namespace

void WaitForSounds(int channel) {
    for (int waited = 0; waited < 500 && Sounding(channel); ++waited) SDL_Delay(1);
}

}  // namespace gamefuzz
