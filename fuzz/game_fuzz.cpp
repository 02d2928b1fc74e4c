// A whole game whose every move comes from the input: the application on its own frame
// loop (Application::Execute), the shell through its splash, menu and game states, and a
// board of one object of each kind the library calls back (a plain sprite, a picture that
// loops, a text, a text input, a button, a nested screen, a dialog with controls, a timer,
// a sound with an end cue, a loading thread), all heard by one game listener. The game also
// plays sounds by name, many at once, faded in and out, in order, its music, and sets the
// player's volumes (from the menu's options dialog when it shows), and pauses with its audio.
//
// The input is read as the game plays (scripts/game_fuzz_seeds.py writes games in it):
//   - its first byte chooses how the game is set up (bit 0: the shell loads its menu on a
//     thread; bit 1: the game is launched on a saved game; bit 2: the splash fades in no
//     time; bits 4-7 at 5: the shell's splash is a keyframe animation);
//   - at each frame, how far the clock moves, which of the frame's calls into the game
//     answer, and the player's events for the next pass (mouse, keys, focus, joystick);
//   - at each answering call, what the game does there: nothing, delete one of the objects
//     the call's row of docs/callouts.md lets it delete, or give one of the commands a game
//     gives (to the object called or to another);
//   - a frame may also aim an answer at a row: "at the next call of row R, do A", with A's
//     bytes read at once, played whenever and wherever in its frame that call comes.
// When the input runs out the game does nothing more and quits a few long frames later.
//
// A deletion the row does not allow is chosen only by a two-byte mark. It is played in a
// forked copy of the game, which must stop at the library's assertion (or run clean); a
// memory error, a sanitizer report or another crash there is a finding, reported by this
// process. TYVO_GAME_FUZZ_STRICT=1 makes an assertion that names neither the hook nor the
// safe way a finding too.
//
// Four oracles watch what the game sees. After every frame the frame oracle compares the
// screen with a full repaint of its state, looks for a dark screen nothing asked for and
// for a timed behaviour past its time; the sound oracle compares the mixer with the
// player's volumes, the focus and the game's pauses, and looks for end cues that never
// come and sounds that outlive their owners; the time oracle looks for what a screen's
// pause should hold moving on, and for a pause or a tooltip left behind. After every command the game gives inside a hook,
// once the library's step that called the hook has returned, the command oracle reads the
// object's state: it shows the command, or the command is one docs/callouts.md says is
// refused there. Any oracle's report is a finding.
//
// What the game did at each row (each deletion the row allows, its forbidden deletion, each
// command) counts as coverage beside the code's, and a mutator that knows the game edits the
// inputs as games (fuzz/game/Counters.h, fuzz/game/Mutator.h).
//
// TYVO_GAME_FUZZ_ROWS=<file> writes, when the process ends, the rows of docs/callouts.md
// the inputs reached, and those they did not, and the (row, answer) pairs they played and
// those they did not ("scripts/dev fuzz-rows" runs the corpus so).
// The game's own folders (its settings, players and saved games) are in memory while the
// process runs (fuzz/game/GameFiles.cpp); TYVO_GAME_FUZZ_DISK_HOME=1 leaves them where HOME
// and XDG_DATA_HOME say.
// TYVO_GAME_FUZZ_FINDINGS=<file> appends each finding's line to the file as well (a fork-mode
// run drops its workers' output).
// TYVO_GAME_FUZZ_TRACE=1 prints every call, answer and deletion with its frame, to replay a
// finding; TYVO_GAME_FUZZ_KNOWN steps around faults already reported (see Known in fuzz/game/Process.cpp).
//
// The parts are in fuzz/game/, a file for each: the game and its board (Game, GameApp,
// GameShell, GameListener, Board and the sprites' hooks, Player, GameFiles), the answers
// (Answers at the rows of Rows, Victims, Commands, ForbiddenCopy), the counters (Counters),
// the oracles' hook-up (Oracles), and the process (Process, Input, SdlOnce).
#include "game/Game.h"
#include "game/GameApp.h"
#include "game/GameFiles.h"
#include "game/Counters.h"
#include "game/Input.h"
#include "game/Mutator.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"
#include "game/Tape.h"

#include "StageFuzzSupport.h"

#include "app/Application.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/FailedFiles.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace gamefuzz;

// Undefined behaviour is a finding, as in the sanitized test build. The thread sanitizer's
// runtime asks for these too, before it can run instrumented code: that build has no UBSan.
#ifndef TYVO_FUZZ_THREADS
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_mainThread = std::this_thread::get_id();
    PlaceGameHome();
    KeepFatalSignalHandlers();
    Debug quiet;
    quiet.DebugOff(true);
    stagefuzz::WarmUpNameTable();
    ConfigFile::TurnEncryption(false);
    LoadRows();
    std::atexit(WriteRowsReport);
    std::atexit(WriteCountersReport);
    std::atexit(WriteMutatorReport);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    WriteGameFiles();
    SDL_Quit();
    Ticks::Install();
    // Every outermost key lookup of a settings file, on any thread: reached, never answered.
    ConfigFile::SetKeyLookupObserver([](const std::string&, const std::string&, const std::string&, bool, bool) {
        TYVO_REACH_ONCE("ConfigFile::KeyLookupObserver");
    });
    // A short game of each set-up before the first input. What a process makes once and keeps
    // (SDL's parts, the fonts, the library's once-a-process notes) is then made, so every
    // input's game gives back what it takes from the first on: libFuzzer plays an input that
    // leaves memory allocated once more under the leak check, a game and a heap scan more.
    const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "game_fuzz: the games that warm the process up\n");
    g_warmingUp = true;
    for (uint8_t setUp = 0; setUp < 4; ++setUp) LLVMFuzzerTestOneInput(&setUp, 1);
    g_warmingUp = false;
    RestoreFatalSignalHandlers();
#ifdef TYVO_FUZZ_THREADS
    if (const char* options = std::getenv("TSAN_OPTIONS"); options != nullptr && std::strstr(options, "halt_on_error=1"))
        std::fprintf(stderr, "game_fuzz: TSAN_OPTIONS has halt_on_error=1: a report may then hang the process "
                             "without keeping its input (halt_on_error=0 makes it a finding)\n");
#endif
    if (trace) std::fprintf(stderr, "game_fuzz: the inputs' games\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_in = Input{data, size, 0};
    TapeBegin(data, size);
    g_now = 1000;
    WritePlayers();  // an input before may have added or deleted players
    Game game;
    g = &game;
    const int setUp = g_in.Byte();
    WriteSplash((setUp & 4) != 0);
    {
        auto* app = new GameApp;
        game.app = app;
        WatchFrames(app);
        app->shellLoadingThreads = (setUp & 1) != 0;
        app->keyframeShell = (setUp >> 4) == 5;
        // The game launched on a saved game of its one player: the shell asks which mode.
        Framework::_saveGameToLaunch = (setUp & 2) != 0 ? "Ann (Expert).sav" : "";
        Application::Execute(0, nullptr);
    }
    g_expected.clear();
    GiveBack(game);
    g = nullptr;
    // Each input's game is a run of its own: the files that failed to load in this one are
    // tried (and fail, on whichever thread) again in the next, not given up as known.
    FailedFiles::Clear();
    TapeEnd();
    CheckMutation(CurrentTape());
    PoolGame(CurrentTape(), data, size);
    InputOver();
    CheckSanitizerReports();  // a report from the game's last frames, or from a thread that outlived it
    if (g_isCopy) {
        std::fflush(stderr);
        _exit(0);
    }
    return 0;
}

// The mutator that knows the game (fuzz/game/Mutator.h), and its splice of two games.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return MutateGame(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                                            uint8_t* out, size_t maxOutSize, unsigned int seed) {
    return CrossGames(data1, size1, data2, size2, out, maxOutSize, seed);
}
