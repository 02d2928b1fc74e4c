#include "game/GameApp.h"

#include "game/GameFiles.h"
#include "game/GameShell.h"
#include "game/Input.h"
#include "game/Oracles.h"
#include "game/Player.h"
#include "game/Process.h"
#include "game/Tape.h"

#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/LoadingThread.h"
#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "media/Channel.h"
#include "media/ImageResource.h"
#include "media/Sound.h"
#include "shell/AnimatedAppScript.h"


#include <utility>

namespace gamefuzz {

namespace {

// The library leaves the stick to the game: the game hands the cast it shows what the stick
// did, at the point its stick cursor stands on. Nothing of the cast is touched after.
void Stick(const SDL_Event& e) {
    AnimationManager* screen = Primary();
    Cast* cast = screen != nullptr ? screen->GetCast() : nullptr;
    if (cast == nullptr) return;
    const int x = g->stickX, y = g->stickY;
    switch (e.type) {
        case SDL_JOYAXISMOTION:
            (void)cast->JoystickMove(x, y, e.jaxis.which, e.jaxis.axis, e.jaxis.value, 0);
            break;
        case SDL_JOYBALLMOTION:
            (void)cast->JoystickMove(x, y, e.jball.which, e.jball.ball, e.jball.xrel, e.jball.yrel);
            break;
        case SDL_JOYHATMOTION:
            (void)cast->JoystickTriggerMove(e.jhat.which, e.jhat.hat, e.jhat.value, 0);
            break;
        case SDL_JOYBUTTONDOWN:
            (void)cast->JoystickButtonDown(x, y, e.jbutton.button);
            break;
        case SDL_JOYBUTTONUP:
            (void)cast->JoystickButtonUp(x, y, e.jbutton.button);
            break;
        default:
            break;
    }
}

// How far the clock moves in a frame, by the frame's first byte.
const uint32_t kSteps[] = {16, 33, 100, 400};
constexpr int kMaxFrames = 1500;
// Once the input is spent the clock moves in long steps: the cues and timers still under way
// come (640 ms of the game's time, as forty short frames gave) in a few frames
// (kFramesAfterInput).
constexpr uint32_t kStepAfterInput = 100;

}  // namespace

void GameApp::DoIt() {
    if (g != nullptr) {
        ++g->frames;
        const bool spent = g_in.Spent();
        if (spent) ++g->idleFrames;
        // The mixer plays on its own thread, in real time: once the input is spent the game
        // lets the sounds under way end (a few tens of milliseconds; none with the disk audio
        // driver that scripts/dev gives it), so that their end cues come before the quit.
        // A forked copy has no mixer thread: its sounds never end, and it does not wait.
        // Sounds the game played to loop until it stops them, it stops first.
        if (spent && g->looping) {
            g->looping = false;
            Channel::StopAll();
        }
        if (spent && !g_isCopy) WaitForSounds(-1);
        if (!spent) TapeFrame(g_in.at);
        const int step = g_in.Byte();
        g_now += spent ? kStepAfterInput : kSteps[step & 3];
        g->callsThisFrame = 0;
        g->answerAt = g_in.Byte();
        g->secondAnswerAt = (step & 4) != 0 ? g_in.Byte() : 0;
        if (g->secondAnswerAt != 0) g->secondAnswerAt += g->answerAt;
        if ((step & 16) != 0) {
            Aim aim;
            aim.from = g_in.at;
            const int high = g_in.Byte();
            aim.slot = static_cast<size_t>((high << 8) | g_in.Byte()) % kRowSlots;
            for (uint8_t& b : aim.answer) b = static_cast<uint8_t>(g_in.Byte());
            if (g->aims.size() < kMostAims) g->aims.push_back(aim);
        }
        if ((step & 8) != 0) PlayerEvents();
        if (g->loader != nullptr && !g->loader->IsRunning()) delete std::exchange(g->loader, nullptr);
    }
    const Lifeline::Watch life = WatchOf(this);
    Framework::DoIt();
    if (!life.Gone() && g != nullptr && !g_isCopy) {
        CheckFrame();
    }
    // Decided once the frame has played: an answer aimed in the tail gives the game a few
    // more frames (Answers.cpp).
    if (g != nullptr && (g->idleFrames > kFramesAfterInput || g->frames > kMaxFrames)) Application::Quit(0);
    TYVO_AT(life, "Application::DoIt", Own());
}

GameApp::GameApp() {
    if (gameConfig == nullptr) return;
    gameConfig->windowsdelay = 0;
    gameConfig->fullscreen = false;
    gameConfig->checkcpu = false;
    gameConfig->allowwebupdater = false;
}

bool GameApp::OnInit(int argc, char** argv) {
    Reach("Application::OnInit");
    const bool ok = Framework::OnInit(argc, argv);
    if (ok && primaryManager != nullptr && g != nullptr) {
        if (gameConfig != nullptr) gameConfig->allowloadingthread = shellLoadingThreads;
        g->font = new Font(kFontFile, 12);
        g->sheet = new ImageResource("img/btn.bmp", 4, 1, nullptr, false, false);
        g->sound = new Sound("end.wav", true);
        g->sounds["end"] = g->sound;
        g->sounds["grp1"] = new Sound("end.wav", true);
        g->sounds["grp2"] = new Sound("end.wav", true);
        g->sounds["bad"] = new Sound("bad.wav", true);
        Sound::RegisterSounds(g->sounds);
        const char* scripts[Game::kScripts] = {"cuepoint.cfg", "text.cfg", "soundend.cfg", "soundbad.cfg",
                                               "soundnobody.cfg"};
        for (int i = 0; i < Game::kScripts; ++i) g->scripts[i] = new ConfigFile(scripts[i], false, false, false, false);
        AppScript* shell = keyframeShell ? static_cast<AppScript*>(new GameShell<AnimatedAppScript>(this, &g->clock))
                                         : new GameShell<AppScript>(this, &g->clock);
        g->shell = shell;
        primaryManager->SetScript(shell);
        SetScript(shell);
    }
    return ok;
}

AnimationManager* GameApp::CreateAnimationManager(bool) {
    SDL_Surface* screen = SDL_SetVideoMode(GetAppWidth(), GetAppHeight(), 32, SDL_SWSURFACE);
    if (screen == nullptr) return nullptr;
    Rectangle::SetScreenWH(GetAppWidth(), GetAppHeight());
    Reach("Framework::CreateAnimationManager");
    return new AnimationManager(this, screen, false, true, new SharedClock);
}

int GameApp::LoadOtherResources(int type, bool threaded) {
    Reach("Framework::LoadOtherResources");
    const int plan = g != nullptr ? g->loaderPlan.load() : 0;
    if (plan == static_cast<int>(LoaderPlan::OwnThreadWaited)) {
        auto* own = new LoadingThread(this, LOADING_THREAD_IMAGES, true, "", "");
        while (own->IsRunning()) SDL_Delay(1);
        delete own;
    } else if (plan == static_cast<int>(LoaderPlan::OwnThreadDeletedLater)) {
        auto* own = new LoadingThread(this, LOADING_THREAD_IMAGES, false, "", "");
        SDL_Delay(5);
        delete own;
    }
    return Framework::LoadOtherResources(type, threaded);
}

void GameApp::OnEvent(SDL_Event* e) {
    const Lifeline::Watch life = WatchOf(this);
    Framework::OnEvent(e);
    if (!life.Gone()) Stick(*e);
    TYVO_AT(life, "Application::OnEvent", Own());
}

}  // namespace gamefuzz
