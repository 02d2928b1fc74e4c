// What the game holds: its application, shell, listeners and board, its one clock, and the
// answers aimed at rows that wait for their calls.
#pragma once

#include "app/LoadingThread.h"
#include "foundation/ConfigFile.h"
#include "foundation/GameTime.h"
#include "foundation/Timer.h"
#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/ButtonListener.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "dialogs/CastMemberDialog.h"
#include "stage/Script.h"
#include "stage/ScreenTransition.h"

#include "support/FrameOracle.h"
#include "support/SoundOracle.h"
#include "support/TimeOracle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gamefuzz {

class GameApp;
class GameListener;

extern uint32_t g_now;

// Every screen's clock, and the timers': the game's one clock.
class SharedClock : public GameTime {
public:
    uint32_t Time() override;
};

struct Ticks : AnimationManager {
    static void Install();
};

// A game listener the game holds: it reads null once the listener is deleted.
struct ListenerRef {
    GameListener* object = nullptr;
    WatchedPtr<ButtonListener> life;
    GameListener* get() const { return life ? object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    ListenerRef& operator=(GameListener* l);
};

// What a loading hook of the game's own kind does on its thread, chosen on the main thread
// when the game starts the thread.
enum class LoaderPlan { Nothing, OwnThreadWaited, OwnThreadDeletedLater };

// An answer aimed at a row ("at the next call of row R, do A"): the row by its slot, and
// the answer's bytes, read where the aim is. A fault that needs one call answered one way
// is then one mutation away, not a matter of the frame's answer index landing on the call.
constexpr size_t kAimBytes = 8;  // the longest answer: a command, its target and four values
constexpr size_t kMostAims = 4;
// Once the input is spent the game plays a short tail of idle frames, then quits. An answer
// aimed at a row first called in that tail (a hover after the pointer rested, a timer or a
// cue that came due) is followed by a few more, so that the oracles see what it did: most
// of their rules allow a frame or two before they report.
constexpr int kFramesAfterInput = 7;
constexpr int kFramesAfterTailAnswer = 4;
struct Aim {
    size_t slot = 0;
    size_t from = 0;  // its first byte in the input
    uint8_t answer[kAimBytes] = {};
};

struct Game {
    WatchedPtr<GameApp> app;
    WatchedPtr<AppScript> shell;
    ListenerRef listener;
    ListenerRef otherListener;
    // The board: sprites of every kind, on the cast the game was showing when it built them.
    std::vector<WatchedPtr<CastMember>> board;
    WatchedPtr<CastMemberDialog> dialog;
    WatchedPtr<Cast> level;  // a cast of the game's own on the primary screen
    Timer* timer = nullptr;
    WatchedPtr<Timer> timerLife;
    // The timer while the game still holds it and it lives, else null. The game drops its
    // pointer before it deletes the timer, whose destructor may still tell the listener that
    // it stopped: a timer being deleted is no longer the game's to command or delete again.
    Timer* LiveTimer() const { return timer != nullptr && timerLife ? timer : nullptr; }
    std::vector<ScreenTransition*> transitions;  // the game's; a screen only runs them
    Sound* sound = nullptr;
    // The game's sounds by name, registered and the game's: "end" (the sound above), the
    // group "grp" ("grp1", "grp2") and "bad", whose file does not decode. "nobody" is a
    // name no one registered.
    std::map<std::string, Sound*> sounds;
    Music* music = nullptr;  // the game's music
    bool looping = false;    // the game played sounds that loop until it stops them
    LoadingThread* loader = nullptr;
    std::atomic<int> loaderPlan{0};
    ImageResource* sheet = nullptr;  // the pictures' frames; the game's
    // The pictures' animation scripts: a cue point, a text, and a sound waited out (a sound
    // registered, one that does not decode, one nobody registered).
    static constexpr int kScripts = 5;
    ConfigFile* scripts[kScripts] = {};
    // A dialog built from a layout, with an animation control that plays a sound on each
    // pass; its layout (the game's) also holds controls the game adds later.
    WatchedPtr<CastMember> layoutDialog;
    ConfigFile* layout = nullptr;
    WatchedPtr<Script> nestedScript;  // the nested screen's own script, the game's
    std::set<const CastMember*> dragsHeard;  // drags the game's listener heard start and not end
    // Drags the game refused (CancelDragging), read at the frame's end: refused inside the
    // sprite's own release (in a hook of its move home), the release tells the listener of
    // the end only once that hook's caller is over.
    struct RefusedDrag {
        Lifeline::Watch life;
        const CastMember* sprite;
        std::string row;
    };
    std::vector<RefusedDrag> refusedDrags;
    std::vector<Image*> walls;  // background pictures the game lends its casts ("no-background")
    std::unique_ptr<tyvo::test::FrameOracle> frameOracle;
    std::unique_ptr<tyvo::test::SoundOracle> soundOracle;
    std::unique_ptr<tyvo::test::TimeOracle> timeOracle;
    int stickX = 0, stickY = 0;      // where the game's stick cursor stands
    Font* font = nullptr;
    SharedClock clock;
    int frames = 0;
    int callsThisFrame = 0;
    std::vector<Aim> aims;   // waiting for their rows' next calls
    int answerAt = 0;        // the call of this frame that answers (0: none)
    int secondAnswerAt = 0;
    int idleFrames = 0;
    bool built = false;
    bool building = false;
    std::string forbidden;  // in a forked copy: what it deleted, and where
};
extern Game* g;

// What the game still holds once its application has run, given back in the order a game
// lets go of it.
void GiveBack(Game& game);

AnimationManager* Primary();

// Waits, a millisecond at a time and half a second at most, while a channel (or any, -1) plays
// and is not paused: the mixer runs on its own thread, in real time. A paused channel never
// ends, and waiting on it only cost the half second.
void WaitForSounds(int channel);

}  // namespace gamefuzz
