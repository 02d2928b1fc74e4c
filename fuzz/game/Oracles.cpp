#include "game/Oracles.h"

#include "game/Game.h"
#include "game/GameApp.h"
#include "game/GameListener.h"
#include "game/Process.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>

namespace gamefuzz {

std::vector<Expected> g_expected;
int g_depth = 0;
std::string g_answering;

void CheckExpected(int depth) {
    for (size_t i = 0; i < g_expected.size();) {
        if (g_expected[i].depth < depth) {
            ++i;
            continue;
        }
        const Expected e = g_expected[i];
        g_expected.erase(g_expected.begin() + static_cast<std::ptrdiff_t>(i));
        if (e.life.Gone()) continue;
        const std::string name =
            e.script != nullptr ? std::string("ChangeState") : tyvo::test::CommandName(e.command.kind);
        if (Known("command-" + name)) continue;
        const std::string fault = e.script != nullptr ? (e.entered ? "" : tyvo::test::ScriptShows(e.script, e.state))
                                                      : tyvo::test::CommandShows(e.sprite, e.command);
        if (!fault.empty()) Finding("command oracle: given inside " + e.row + ": " + fault);
        if (e.command.kind == tyvo::test::GivenCommand::CancelDragging && e.script == nullptr)
            g->refusedDrags.push_back({e.life, e.sprite, e.row});
    }
}

void CheckRefusedDrags() {
    for (const Game::RefusedDrag& d : g->refusedDrags)
        if (!d.life.Gone() && g->dragsHeard.count(d.sprite) != 0)
            Finding("command oracle: given inside " + d.row +
                    ": CancelDragging: the dragging listener still holds the drag it refused (a start heard after "
                         "the refusal, or no end heard)");
    g->refusedDrags.clear();
}

// An expectation is about a sprite or the script that drives it.
static bool About(const Expected& e, const void* object) { return e.sprite == object || e.script == object; }

void Forget(const void* object) {
    g_expected.erase(std::remove_if(g_expected.begin(), g_expected.end(),
                                    [object](const Expected& e) {
                                        return object == nullptr || About(e, object);
                                    }),
                     g_expected.end());
}

void ForgetMove(const CastMember* sprite) {
    g_expected.erase(std::remove_if(g_expected.begin(), g_expected.end(),
                                    [sprite](const Expected& e) {
                                        return e.sprite == sprite && e.script == nullptr &&
                                               e.command.kind == tyvo::test::GivenCommand::MoveTo;
                                    }),
                     g_expected.end());
}

std::vector<Expected> TakeExpected(const void* object) {
    std::vector<Expected> taken;
    for (const Expected& e : g_expected)
        if (About(e, object)) taken.push_back(e);
    Forget(object);
    return taken;
}

void PutBackExpected(std::vector<Expected> taken, const void* object) {
    for (const Expected& e : g_expected)
        if (About(e, object)) return;
    g_expected.insert(g_expected.end(), taken.begin(), taken.end());
}

// What is now expected of one object, in place of what was: null when nothing is read
// (no game answering a call, or a forked copy).
template <typename Object>
Expected* ExpectOf(Object* object) {
    if (g == nullptr || g_isCopy || object == nullptr || g_answering.empty()) return nullptr;
    Forget(object);
    Expected& e = g_expected.emplace_back();
    e.life = WatchOf(object);
    e.depth = g_depth;
    e.row = g_answering;
    return &e;
}

void Expect(CastMember* sprite, const tyvo::test::GivenCommand& command) {
    if (Expected* e = ExpectOf(sprite)) {
        e->sprite = sprite;
        e->command = command;
    }
}

void ExpectState(Script* script, int state) {
    if (Expected* e = ExpectOf(script)) {
        e->script = script;
        e->state = state;
    }
}

// A script's DoState has begun: a state asked of it is shown, even when that state's own
// work moves the script on before the command is read (the shell's game-ending state goes
// straight on to the menu's).
void StateEntered(const Script* script, int state) {
    for (Expected& e : g_expected)
        if (e.script == script && e.state == state) e.entered = true;
}

// The same for a sprite's own state script: a dialog's state 0 asks for its state 1 at once.
void StateEntered(const CastMember* sprite, int state) {
    for (Expected& e : g_expected)
        if (e.sprite == sprite && e.script == nullptr) tyvo::test::StateBegins(e.command, state);
}

// A step of a sprite's blink has shown or hidden it: a Show or Hide given to it before
// (at a depth of at most the blink step's own) held until then.
void BlinkStepped(const CastMember* sprite, int depth) {
    for (Expected& e : g_expected)
        if (e.sprite == sprite && e.script == nullptr && e.depth <= depth) tyvo::test::BlinkShowsOrHides(e.command);
}

void WatchFrames(Framework* app) {
    g->frameOracle = std::make_unique<tyvo::test::FrameOracle>(app);
    g->frameOracle->CheckPixels(!Known("pixels"));
    g->frameOracle->CheckDarkness(!Known("darkness"));
    g->frameOracle->CheckProgress(!Known("progress"));
    g->soundOracle = std::make_unique<tyvo::test::SoundOracle>(app);
    g->soundOracle->CheckVolumes(!Known("sound-volumes"));
    g->soundOracle->CheckPauses(!Known("sound-pauses"));
    g->soundOracle->CheckEndCues(!Known("sound-end-cues"));
    g->soundOracle->CheckOwners(!Known("sound-owners"));
    g->soundOracle->CheckRefusedCues(!Known("sound-refused-cues"));
    g->timeOracle = std::make_unique<tyvo::test::TimeOracle>(app);
    g->timeOracle->CheckTimers(!Known("pause-timers"));
    g->timeOracle->CheckMembers(!Known("pause-members"));
    g->timeOracle->CheckScript(!Known("pause-script"));
    g->timeOracle->CheckLeftovers(!Known("pause-leftovers"));
}

void GamePausedAudio() {
    if (g != nullptr && g->soundOracle) g->soundOracle->GamePausedAudio();
}

void GameStartedMusic() {
    if (g != nullptr && g->soundOracle) g->soundOracle->GameStartedMusic();
}

void GameSetSoundVolume() {
    if (g != nullptr && g->soundOracle) g->soundOracle->SoundVolumeSet();
}

void SoundPlayed(int channel, GameListener* listener) {
    if (g != nullptr && !g_isCopy && g->soundOracle) g->soundOracle->PlayAnswered(channel, listener);
}

void SoundFadedIn(int channel, int ms, uint32_t since) {
    if (g == nullptr || g_isCopy || channel < 0 || !g->soundOracle) return;
    g->soundOracle->FadeInStarted(channel, ms, since);
    // The game's frames go by far faster than the mixer's fades, and the disk driver plays a
    // sound several times faster than real time (one played once is over in a few
    // milliseconds): the game looks into the fade a millisecond at a time while the sound
    // plays, through half the fade and kIntoFade at most.
    constexpr uint32_t kIntoFade = 12;
    const uint32_t until = std::min<uint32_t>(static_cast<uint32_t>(std::max(ms, 0)) / 2, kIntoFade);
    while (SDL_GetTicks() - since < until) {
        const std::string fault = g->soundOracle->CheckFadeIn(channel);
        if (!fault.empty()) Finding(fault);
        if (Mix_Playing(channel) == 0 || Mix_FadingChannel(channel) != MIX_FADING_IN) return;
        SDL_Delay(1);
    }
}

void SoundCueHeard(const GameListener* listener) {
    if (g != nullptr && g->soundOracle) g->soundOracle->EndCueHeard(listener);
}

void CheckFrame() {
    CheckExpected(0);
    CheckRefusedDrags();
    // The screen first: a sound or a pause gone wrong often shows there too, and the frame
    // oracle's report says more about where.
    const auto report = [](const std::string& fault) {
        if (!fault.empty()) Finding(fault);
    };
    if (g->frameOracle) report(g->frameOracle->Check());
    if (g->soundOracle) report(g->soundOracle->Check());
    if (g->timeOracle) report(g->timeOracle->Check());
    CheckSanitizerReports();
}

}  // namespace gamefuzz
