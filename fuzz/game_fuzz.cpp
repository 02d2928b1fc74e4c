// A whole game whose every move comes from the input: the application on its own frame
// loop (Application::Execute), the shell through its splash, menu and game states, and a
// board of one object of each kind the library calls back (a plain sprite, a picture that
// loops, a text, a text input, a button, a nested screen, a dialog with controls, a timer,
// a sound with an end cue, a loading thread), all heard by one game listener.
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
// Two oracles watch what the game sees. After every frame the frame oracle compares the
// screen with a full repaint of its state, looks for a dark screen nothing asked for and
// for a timed behaviour past its time. After every command the game gives inside a hook,
// once the library's step that called the hook has returned, the command oracle reads the
// object's state: it shows the command, or the command is one docs/callouts.md says is
// refused there. Either oracle's report is a finding.
//
// TYVO_GAME_FUZZ_ROWS=<file> writes, when the process ends, the rows of docs/callouts.md
// the inputs reached, and those they did not ("scripts/dev fuzz-rows" runs the corpus so).
// TYVO_GAME_FUZZ_FINDINGS=<file> appends each finding's line to the file as well (a fork-mode
// run drops its workers' output).
// TYVO_GAME_FUZZ_TRACE=1 prints every call, answer and deletion with its frame, to replay a
// finding; TYVO_GAME_FUZZ_KNOWN steps around faults already reported (see Known below).
#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "foundation/Platform.h"
#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "media/Sound.h"
#include "shell/AnimatedAppScript.h"
#include "shell/AppScript.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/PlayAsDialog.h"
#include "stage/AnimationManager.h"
#include "stage/ButtonListener.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"
#include "stage/CastMemberTextInput.h"
#include "stage/CastMemberTooltip.h"
#include "stage/CueListener.h"
#include "stage/DialogAttachListener.h"
#include "stage/DialogListener.h"
#include "stage/DraggingListener.h"
#include "stage/InputCatcher.h"
#include "stage/KeyListener.h"
#include "stage/MouseMoveListener.h"
#include "stage/Receiver.h"
#include "stage/RemoveListener.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/Script.h"

#include "StageFuzzSupport.h"
#include "support/CommandOracle.h"
#include "support/FrameOracle.h"
#include "support/GameHooks.h"
#include "support/ShellLayouts.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

// The build under the thread sanitizer (scripts/dev fuzz runs it beside the ASan + UBSan one).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TYVO_FUZZ_THREADS 1
#endif
#endif

#ifndef TYVO_SOURCE_DIR
#define TYVO_SOURCE_DIR "."
#endif

// The fatal signals' handlers as they were before the first game (defined at the end).
void RestoreFatalSignalHandlers();

namespace {

// A font of plain boxes, a few kilobytes (scripts/game_fuzz_seeds.py writes it): a game opens
// a font several times, and a full font's tables cost more than the rest of its setting up.
const char kFontFile[] = TYVO_SOURCE_DIR "/fuzz/game_fuzz_font.ttf";

// ---- The input ---------------------------------------------------------------------------

// Read only on the main thread; once it is spent every read gives 0 ("nothing").
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool Spent() const { return at >= size; }
    int Byte() { return Spent() ? 0 : data[at++]; }
    int Pick(int n) { return n <= 1 ? 0 : Byte() % n; }
};
Input g_in;
std::thread::id g_mainThread;
// This process is a forked copy playing a forbidden deletion: it has none of its original's
// threads, and ends with the game it was forked in.
bool g_isCopy = false;
bool OnMain() { return std::this_thread::get_id() == g_mainThread; }

// ---- The rows of docs/callouts.md --------------------------------------------------------

// "item": the dialog item a dialog asks the game about; no row lets the game delete it.
enum Victim { kSelf, kCast, kScreen, kDialog, kListener, kOther, kApp, kItem, kVictims };
const char* const kVictimNames[kVictims] = {"self", "cast", "screen", "dialog", "listener", "other", "app", "item"};

struct Row {
    bool may[kVictims] = {};
};

// Never destroyed: the report is written from an exit handler.
std::map<std::string, Row>& Rows() {
    static auto* rows = new std::map<std::string, Row>;
    return *rows;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "`Class::Method` (what)" -> "Class::Method (what)".
std::string RowKey(const std::string& cell) {
    const size_t a = cell.find('`');
    const size_t b = cell.find('`', a + 1);
    if (a == std::string::npos || b == std::string::npos) return std::string();
    std::string key = cell.substr(a + 1, b - a - 1);
    const std::string rest = Trim(cell.substr(b + 1));
    if (rest.size() > 2 && rest.front() == '(' && rest.back() == ')') key += " " + rest;
    return key;
}

// Whether each row of the table was reached (see Reach below).
std::map<std::string, bool>& ReachedRows() {
    static auto* reached = new std::map<std::string, bool>;
    return *reached;
}

void LoadRows() {
    std::ifstream in(std::string(TYVO_SOURCE_DIR) + "/docs/callouts.md");
    if (!in) {
        std::fprintf(stderr, "game_fuzz: cannot read %s/docs/callouts.md: every deletion is forbidden\n",
                     TYVO_SOURCE_DIR);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        for (std::string cell; std::getline(ss, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 3) continue;
        const std::string key = RowKey(cells[0]);
        if (key.empty()) continue;
        Row row;
        std::stringstream may(cells[2]);
        for (std::string v; std::getline(may, v, ',');)
            for (int k = 0; k < kVictims; ++k)
                if (Trim(v) == kVictimNames[k]) row.may[k] = true;
        Rows()[key] = row;
        ReachedRows()[key] = false;
    }
}

// The rows the inputs reached (hooks on loading threads included): a mark on each row of the
// table, made without allocating, so that an input reaching a row first leaves as much
// memory as it found and is not run again for the leak check; hooks that are no row by name.
std::mutex g_reachedLock;
// While the process warms up (see LLVMFuzzerInitialize) nothing is reached: the report is
// the inputs' alone.
std::atomic<bool> g_warmingUp{false};
std::set<std::string>& Reached() {
    static auto* reached = new std::set<std::string>;
    return *reached;
}
void Reach(const std::string& row) {
    if (g_warmingUp) return;
    std::lock_guard<std::mutex> lock(g_reachedLock);
    const auto it = ReachedRows().find(row);
    if (it != ReachedRows().end())
        it->second = true;
    else
        Reached().insert(row);
}

void WriteRowsReport() {
    const char* path = std::getenv("TYVO_GAME_FUZZ_ROWS");
    if (path == nullptr || *path == '\0') return;
    std::lock_guard<std::mutex> lock(g_reachedLock);
    std::ofstream out(path);
    int reached = 0;
    for (const auto& [key, row] : Rows()) {
        const bool hit = ReachedRows()[key];
        reached += hit ? 1 : 0;
        out << (hit ? "reached     " : "not reached ") << key << "\n";
    }
    for (const std::string& key : Reached())
        if (Rows().count(key) == 0) out << "not a row   " << key << "\n";
    out << reached << " of " << Rows().size() << " rows reached\n";
}

// What the game did at each row, as coverage of the fuzzer's own: libFuzzer keeps an input
// that reaches a row, or acts at a row, in a way no earlier input did. Code coverage alone
// cannot tell one row from another where the library reaches many hooks through one
// template, nor a forbidden deletion at one row from the same at another, so a fault that
// needs one row answered one way would otherwise need several lucky mutations at once.
constexpr int kCommands = 58;  // the commands a game gives at an answering call (Command)
enum Act {
    kReached,
    kAnsweredNothing,
    kMarked,                                // the first byte of a forbidden deletion's mark
    kAllowedDeletion,                       // + the victim
    kForbiddenDeletion = kAllowedDeletion + kVictims,  // + the victim
    kCommand = kForbiddenDeletion + kVictims,          // + the command
    kAimed = kCommand + kCommands,                     // an answer aimed at the row played
    kActs
};
constexpr size_t kRowSlots = 4096;  // a few hundred rows: few share a slot
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t g_rowActs[kRowSlots][kActs];

size_t RowSlot(const std::string& row) {
    uint32_t h = 2166136261u;  // FNV-1a: the same slot in every process of a run
    for (unsigned char ch : row) h = (h ^ ch) * 16777619u;
    return h % kRowSlots;
}

// Only whether it happened counts: how often is the code coverage's part.
void Acted(size_t slot, int act) {
    if (OnMain()) g_rowActs[slot][act] = 1;
}

// ---- What the game holds ------------------------------------------------------------------

class GameApp;
class GameListener;

uint32_t g_now = 1000;

// Every screen's clock, and the timers': the game's one clock.
// Rows of calls made many times a frame: reached once is enough to say so.
#define TYVO_REACH_ONCE(row)              \
    do {                                  \
        static std::atomic<bool> told{false}; \
        if (!g_warmingUp && !told.exchange(true)) Reach(row); \
    } while (0)

class SharedClock : public GameTime {
public:
    uint32_t Time() override {
        TYVO_REACH_ONCE("GameTime::Time");
        return g_now;
    }
};

struct Ticks : AnimationManager {
    static void Install() {
        SetTickSource([] {
            TYVO_REACH_ONCE("AnimationManager::SetTickSource (the function it sets)");
            return g_now;
        });
        SetAppStateSource([] {
            TYVO_REACH_ONCE("AnimationManager::SetAppStateSource (the function it sets)");
            return Uint8(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE);
        });
    }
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
struct Aim {
    size_t slot = 0;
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
    std::vector<ScreenTransition*> transitions;  // the game's; a screen only runs them
    Sound* sound = nullptr;
    std::map<std::string, Sound*> sounds;  // the game's sounds by name ("end"), registered
    LoadingThread* loader = nullptr;
    std::atomic<int> loaderPlan{0};
    ImageResource* sheet = nullptr;  // the pictures' frames; the game's
    ConfigFile* scripts[2] = {};     // the pictures' animation scripts: a cue point, a text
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
Game* g = nullptr;

AnimationManager* Primary();

// ---- The call context and the game's answer ----------------------------------------------

// What a hook can reach: the victims of its row that exist for this call.
struct Ctx {
    CastMember* sprite = nullptr;  // self, when a sprite or dialog makes the call
    Timer* timer = nullptr;        // self, when a timer makes the call
    Script* script = nullptr;      // self, when the shell makes the call
    Cast* cast = nullptr;
    AnimationManager* screen = nullptr;
    CastMemberDialog* dialog = nullptr;
    Listener* listener = nullptr;
    Framework* app = nullptr;
    DialogItem* item = nullptr;  // the item a dialog asks about
};

// TYVO_GAME_FUZZ_KNOWN names faults already reported, as a comma list, so that a long run
// looks past them: "own-loader" (a loading hook that makes and deletes its own thread while
// the quit waits), "no-frames" (a frame sequence cleared from a loop's cue),
// "menu-removeall" (the shell's menu cast emptied by the game), "nested-app" (a nested
// screen's sprite outliving the application), "own-cast" (the game deleting the cast its
// screen owns), "startmoving" (a piece deleted as it starts gliding home), "no-background"
// (a screen with no background picture leaving what it showed: the board's casts get a
// background picture), "more-controls" (controls added to, or cleared from, a dialog whose animation
// controls are under way), "nested-script" (the nested screen's script ending its
// screen). The oracles'
// rules too: "pixels", "darkness", "progress" (the frame oracle's), and "command-<Name>"
// (the command oracle's, by command: "command-ScaleTo", "command-ChangeState", ...).
bool Known(const std::string& fault) {
    static const std::string known = std::getenv("TYVO_GAME_FUZZ_KNOWN") ? std::getenv("TYVO_GAME_FUZZ_KNOWN") : "";
    return ("," + known + ",").find("," + fault + ",") != std::string::npos;
}

// An oracle's report: a finding, as a crash is.
[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "game_fuzz FINDING (frame %d): %s\n", g != nullptr ? g->frames : -1, what.c_str());
    std::fflush(stderr);
    // A fork-mode run drops its workers' output: the line is also kept where the run says.
    if (const char* kept = std::getenv("TYVO_GAME_FUZZ_FINDINGS"); kept != nullptr && *kept != '\0') {
        if (FILE* f = std::fopen(kept, "a")) {
            std::fprintf(f, "pid %d, frame %d: %s\n", static_cast<int>(getpid()), g != nullptr ? g->frames : -1,
                         what.c_str());
            std::fclose(f);
        }
    }
    std::abort();
}

#ifdef TYVO_FUZZ_THREADS
// A thread sanitizer report becomes a finding on the main thread, after the frame it came
// in. The runtime's own halt (halt_on_error=1) runs libFuzzer's death callback on the
// reporting thread, inside the runtime with its locks held: the callback's allocations can
// wait for ever on a lock another thread holds there, and the process hung after its report
// with no crash file, deaf to SIGTERM (the runtime holds signals back from a thread stopped
// inside it). Run with halt_on_error=0, the runtime reports and goes on; this hook, which
// the runtime calls with the report's summary line, notes it.
int g_sanitizerReports = 0;

// Inside the runtime: no allocation, no instrumented access, no intercepted call.
extern "C" __attribute__((no_sanitize("thread"))) void __sanitizer_report_error_summary(const char* summary) {
    size_t n = 0;
    while (summary[n] != '\0') ++n;
    (void)syscall(SYS_write, 2, summary, n);
    (void)syscall(SYS_write, 2, "\n", 1);
    __atomic_store_n(&g_sanitizerReports, 1, __ATOMIC_RELEASE);
}

void CheckSanitizerReports() {
    if (__atomic_load_n(&g_sanitizerReports, __ATOMIC_ACQUIRE) != 0)
        Finding("thread sanitizer: the report above (its input is kept as a crash)");
}
#else
void CheckSanitizerReports() {}
#endif

// ---- The command oracle's bookkeeping -------------------------------------------------------

// A command the game gave inside a hook, waiting for the library's step that called the
// hook to return. The game's hooks and listener calls count as steps (Step below): a
// command given at a call depth d is read once the depth is back below d - 1, that is,
// when the call that called the hook is over; what the frame calls from no step of the
// game's is read at the frame's end.
struct Expected {
    Lifeline::Watch life;
    CastMember* sprite = nullptr;
    Script* script = nullptr;
    tyvo::test::GivenCommand command{tyvo::test::GivenCommand::Show};
    int state = 0;  // a script's
    bool entered = false;  // the script has run that state since (and may have left it)
    int depth = 0;
    std::string row;
};
std::vector<Expected> g_expected;
int g_depth = 0;
std::string g_answering;  // the row whose call the game is answering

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

// A refused drag is over for its listener too by the frame's end: it heard the end, and no
// start after.
void CheckRefusedDrags() {
    for (const Game::RefusedDrag& d : g->refusedDrags)
        if (!d.life.Gone() && g->dragsHeard.count(d.sprite) != 0)
            Finding("command oracle: given inside " + d.row +
                    ": CancelDragging: the dragging listener heard the drag start after it was refused");
    g->refusedDrags.clear();
}

// One call of the game's (a hook or a listener call) under way; the game answers on the
// main thread only, so only calls there count.
struct Step {
    Step() : main(OnMain()) {
        if (main) ++g_depth;
    }
    ~Step() {
        if (!main) return;
        --g_depth;
        if (!g_expected.empty()) CheckExpected(g_depth + 2);
    }
    const bool main;
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
};

// Forgets what was expected of one object (a later command to it takes the place of an
// earlier one), or of every object (a command or a deletion that moves many at once).
void Forget(const void* object) {
    g_expected.erase(std::remove_if(g_expected.begin(), g_expected.end(),
                                    [object](const Expected& e) {
                                        return object == nullptr || e.sprite == object || e.script == object;
                                    }),
                     g_expected.end());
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

bool Present(const Ctx& c, int v);
void Delete(const Ctx& c, int v);
void Command(const Ctx& c, size_t slot);
void ForbiddenInCopy(const std::string& row, size_t slot, const Ctx& c);
void At(const std::string& row, const Ctx& c);
void At(const char* row, const Ctx& c);

// A hook whose own object went during the library's part of it (the game deleted it in a
// call nested there) gives no answer: nothing of it may be read.
#define TYVO_AT(life, row, ctx)  \
    do {                         \
        if ((life).Gone())       \
            Reach(row);          \
        else                     \
            At(row, ctx);        \
    } while (0)

// What the game does at an answering call, read from the input: nothing, a deletion the
// row allows, one it forbids (played in a forked copy), or a command.
void Answer(const std::string& row, size_t slot, const Ctx& c) {
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    const int b = g_in.Byte();
    if (trace) std::fprintf(stderr, "frame %d: the game answers %d\n", g->frames, b);
    if (b < 128) {  // nothing
        Acted(slot, kAnsweredNothing);
        return;
    }
    const auto it = Rows().find(row);
    const Row allowed = it != Rows().end() ? it->second : Row();
    if (b < 160) {
        std::vector<int> victims;
        for (int v = 0; v < kVictims; ++v)
            if (allowed.may[v] && Present(c, v)) victims.push_back(v);
        if (victims.empty()) return;
        const int victim = victims[g_in.Pick(static_cast<int>(victims.size()))];
        Acted(slot, kAllowedDeletion + victim);
        Delete(c, victim);
        return;
    }
    if (b == 254) {
        Acted(slot, kMarked);
        if (g_in.Byte() == 0xA5 && !(Known("startmoving") && row == "CastMember::StartMoving"))
            ForbiddenInCopy(row, slot, c);
        return;
    }
    if (b == 255) return;
    Command(c, slot);
}

// The answer aimed at this call's row, if one waits: taken, so it plays once.
bool TakeAim(size_t slot, Aim& aim) {
    for (size_t i = 0; i < g->aims.size(); ++i) {
        if (g->aims[i].slot != slot) continue;
        aim = g->aims[i];
        g->aims.erase(g->aims.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// What a reached row's call plays: the frame's chosen call, or an answer aimed at the row.
void Play(const char* row, size_t slot, const Ctx& c) {
    Acted(slot, kReached);
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    // The frame count is the main thread's: a loading thread's call is traced without it
    // (reading it there races with the next frame's count).
    if (trace && g != nullptr) {
        if (OnMain())
            std::fprintf(stderr, "frame %d: %s\n", g->frames, row);
        else
            std::fprintf(stderr, "off the main thread: %s\n", row);
    }
    if (g == nullptr || !OnMain()) return;
    // Only the frame's chosen calls answer: a frame makes hundreds of calls (every paint,
    // every sprite's step), and an input that had to answer each would be spent in a frame.
    const bool chosen = !g_in.Spent() && (++g->callsThisFrame == g->answerAt || g->callsThisFrame == g->secondAnswerAt);
    // The calls the game's own building of its board makes are not answered: the board is
    // built whole, as a game builds it, before anything acts on it.
    if (g->building) return;
    // An answer aimed at the row plays at its next call, wherever that call falls in its
    // frame, from the bytes read with the aim; the input goes on where it was after it.
    Aim aim;
    if (TakeAim(slot, aim)) {
        if (trace) std::fprintf(stderr, "frame %d: the aimed answer plays\n", g->frames);
        Acted(slot, kAimed);
        const Input outer = g_in;
        const std::string outerRow = g_answering;
        g_in = Input{aim.answer, kAimBytes, 0};
        g_answering = row;
        Answer(row, slot, c);
        g_answering = outerRow;
        g_in = outer;
        return;
    }
    if (chosen) {
        const std::string outerRow = g_answering;
        g_answering = row;
        Answer(row, slot, c);
        g_answering = outerRow;
    }
}

// Called last in every hook of the game: nothing of the hook's own object is touched after it.
void At(const std::string& row, const Ctx& c) {
    // The frame oracle paints the members again (on the main thread): those calls are the
    // oracle's, not a frame's.
    if (OnMain() && tyvo::test::FrameOracle::Checking()) return;
    Reach(row);
    Play(row.c_str(), RowSlot(row), c);
}

// A row named where it is called (a hook's own name, a literal) is looked up once by that
// name's address: a frame calls the game's hooks hundreds of times, and making the name a
// string, finding it under the lock and hashing it at every call was a fifth of a game's
// time. The table is fixed, so a row met for the first time keeps no memory the input did
// not give back. On the main thread only: other threads take the lookup by name.
struct LiteralRow {
    const char* name = nullptr;
    size_t slot = 0;
};
constexpr size_t kLiteralRows = 1024;  // a few hundred names at most
LiteralRow g_literalRows[kLiteralRows];

const LiteralRow* FindLiteralRow(const char* row) {
    if (g_warmingUp) return nullptr;  // the row is not reached yet
    size_t i = (reinterpret_cast<uintptr_t>(row) >> 3) % kLiteralRows;
    for (size_t n = 0; n < kLiteralRows; ++n, i = (i + 1) % kLiteralRows) {
        LiteralRow& r = g_literalRows[i];
        if (r.name == row) return &r;
        if (r.name != nullptr) continue;
        const std::string name(row);
        Reach(name);  // once: the mark stays for the process
        r.slot = RowSlot(name);
        r.name = row;
        return &r;
    }
    return nullptr;
}

void At(const char* row, const Ctx& c) {
    if (!OnMain()) return At(std::string(row), c);
    if (tyvo::test::FrameOracle::Checking()) return;
    const LiteralRow* known = FindLiteralRow(row);
    if (known == nullptr) return At(std::string(row), c);
    Play(row, known->slot, c);
}

// ---- The game's sprites ---------------------------------------------------------------------

Ctx SpriteCtx(CastMember* self) {
    Ctx c;
    c.sprite = self;
    c.cast = self->GetCast();
    c.screen = c.cast != nullptr ? c.cast->GetAnimationManager() : nullptr;
    c.dialog = self->AsDialog();
    c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
    return c;
}

// The hooks of every sprite: the library's work first, the game's answer last.
template <class Base>
class Hooks : public Base {
public:
    template <class... A>
    explicit Hooks(A&&... a) : Base(std::forward<A>(a)...) {}

#define TYVO_VOID(name, params, args)                 \
    void name params override {                       \
        const Lifeline::Watch life = WatchOf(this); \
        const Step step;                              \
        /* The state script has fired: the state it runs is the one it reads. */ \
        if constexpr (std::string_view(#name) == "DoState") StateEntered(this, this->GetState()); \
        if constexpr (std::string_view(#name) == "DoBlinkState") {                  \
            /* A blink step shows or hides the sprite, whatever the game said before. */ \
            const bool shownBefore = this->IsVisible();                             \
            const int depth = g_depth;                                              \
            Base::name args;                                                        \
            if (life.Alive() && this->IsVisible() != shownBefore) BlinkStepped(this, depth); \
        } else {                                                                    \
            Base::name args;                                                        \
        }                                                                           \
        TYVO_AT(life, "CastMember::" #name, SpriteCtx(this));    \
    }
#define TYVO_BOOL(name, params, args)                 \
    bool name params override {                       \
        const Lifeline::Watch life = WatchOf(this); \
        const Step step;                              \
        const bool answer = Base::name args;          \
        TYVO_AT(life, "CastMember::" #name, SpriteCtx(this));    \
        return answer;                                \
    }
    TYVO_SPRITE_HOOKS(TYVO_VOID, TYVO_BOOL)
    // The game's sprites take the stick when it comes over them, and so hear it leave.
    bool JoystickMove(int a, int b, int c, int d, bool taken) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = Base::JoystickMove(a, b, c, d, taken) || taken;
        TYVO_AT(life, "CastMember::JoystickMove", SpriteCtx(this));
        return answer;
    }
    TYVO_VOID(Paint, (Canvas * canvas, Rectangle* r), (canvas, r))
    TYVO_VOID(Update, (Canvas * canvas, Rectangle* r), (canvas, r))
#undef TYVO_VOID
#undef TYVO_BOOL
};

// The hooks a picture adds.
template <class Base>
class ImageHooks : public Hooks<Base> {
public:
    template <class... A>
    explicit ImageHooks(A&&... a) : Hooks<Base>(std::forward<A>(a)...) {}
    void OnLooped() override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::OnLooped();
        TYVO_AT(life, "CastMemberImage::OnLooped", SpriteCtx(this));
    }
    // A text script hands the picture its text and justification.
    using Base::Init;
    void Init(std::string text, Font* font, const Color& colour, int width, int spacing) override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberImage::Init(text, font, colour, width, spacing);
        TYVO_AT(life, "CastMemberImage::Init", SpriteCtx(this));
    }
    void Justify(int justification, bool rebuild) override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberImage::Justify(justification, rebuild);
        TYVO_AT(life, "CastMemberImage::Justify", SpriteCtx(this));
    }
    void OnCycle(double fraction) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::OnCycle(fraction);
        TYVO_AT(life, "CastMemberImage::OnCycle", SpriteCtx(this));
    }
};

class GameNested : public ImageHooks<CastMemberAnimationManager> {
public:
    using ImageHooks::ImageHooks;
    void SceneRendered() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberAnimationManager::SceneRendered();
        TYVO_AT(life, "CastMemberAnimationManager::SceneRendered", SpriteCtx(this));
    }
};

// The game's dialog, reacting in its own hooks too.
class GameDialog : public Hooks<CastMemberDialog> {
public:
    using Hooks::Hooks;
#define TYVO_OWN(name, params, args)                                \
    void name params override {                                     \
        const Lifeline::Watch life = WatchOf(this); \
        CastMemberDialog::name args;                                \
        TYVO_AT(life, "CastMemberDialog::" #name " (own hook)", SpriteCtx(this)); \
    }
    TYVO_OWN(DialogButtonClicked, (int d, int i, int v), (d, i, v))
    TYVO_OWN(DialogTimesUp, (int d), (d))
    TYVO_OWN(DialogItemSet, (int d, int i, int s, bool v), (d, i, s, v))
    TYVO_OWN(DialogItemSet, (int d, int i, int s, std::string v), (d, i, s, v))
    TYVO_OWN(DialogDetached, (int d), (d))
#undef TYVO_OWN
#define TYVO_KEY(name)                                     \
    bool name() override {                                 \
        const Lifeline::Watch life = WatchOf(this); \
        const bool r = CastMemberDialog::name();           \
        TYVO_AT(life, "CastMemberDialog::" #name, SpriteCtx(this));   \
        return r;                                          \
    }
    TYVO_KEY(EnterKeyPressed)
    TYVO_KEY(EscKeyPressed)
    TYVO_KEY(DelKeyPressed)
#undef TYVO_KEY
    bool ArrowKeyPressed(int key) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = CastMemberDialog::ArrowKeyPressed(key);
        TYVO_AT(life, "CastMemberDialog::ArrowKeyPressed", SpriteCtx(this));
        return r;
    }
    bool ValidateText(DialogItem* item) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = CastMemberDialog::ValidateText(item);
        Ctx c = SpriteCtx(this);
        c.item = item;
        TYVO_AT(life, "CastMemberDialog::ValidateText", c);
        return answer;
    }
    bool ValidateCloseDialog(int itemId) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = CastMemberDialog::ValidateCloseDialog(itemId);
        TYVO_AT(life, "CastMemberDialog::ValidateCloseDialog", SpriteCtx(this));
        return answer;
    }
    void SliderStart() override { At("CastMemberDialog::SliderStart", SpriteCtx(this)); }
    void SliderStop() override { At("CastMemberDialog::SliderStop", SpriteCtx(this)); }
    void SetMembersDirty() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::SetMembersDirty();
        TYVO_AT(life, "CastMember::SetMembersDirty", SpriteCtx(this));
    }
    void Detach() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::Detach();
        TYVO_AT(life, "CastMember::Detach", SpriteCtx(this));
    }
    void DetachDialog() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::DetachDialog();
        TYVO_AT(life, "CastMember::DetachDialog", SpriteCtx(this));
    }
    void MouseDownOutsideOfDialog() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::MouseDownOutsideOfDialog();
        TYVO_AT(life, "CastMemberDialog::MouseDownOutsideOfDialog", SpriteCtx(this));
    }
};

// ---- The game's listener ---------------------------------------------------------------------

const char* CueRow(int kind) {
    switch (kind) {
        case CUE_MOVE_ENDED:
        case CUE_DROPPED: return "CueListener::Cue (move ended)";
        case CUE_TIME: return "CueListener::Cue (time cue)";
        case CUE_FADE_DONE: return "CueListener::Cue (sprite fade)";
        case CUE_SCALE_DONE:
        case CUE_ROTATE_DONE: return "CueListener::Cue (scale or rotation)";
        case CUE_CYCLE_ENDED: return "CueListener::Cue (cycle ended)";
        case CUE_SCREEN_FADE_IN:
        case CUE_SCREEN_FADE_OUT:
        case CUE_SCREEN_FADE_TO: return "CueListener::Cue (screen fade)";
        case CUE_SOUND_ENDED: return "CueListener::Cue (sound ended)";
        default: return "CueListener::Cue";
    }
}

// One game object hearing everything; a call made about a sprite reaches its cast and
// screen, a call about nothing in particular the screen the game shows.
class GameListener : public tyvo::test::EveryListener {
public:
    GameListener() : EveryListener(Rectangle(250, 180, 100, 100)) {}
    Ctx About(CastMember* member) {
        Ctx c = member != nullptr ? SpriteCtx(member) : Ctx();
        if (member == nullptr) {
            c.screen = Primary();
            c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
            c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
        }
        c.listener = static_cast<ButtonListener*>(this);
        return c;
    }

    void Heard(const char* callout, CastMember* about, int cueKind) override {
        const Step step;
        const std::string row = callout;
        if (g != nullptr && row == "DraggingListener::StartDragging") g->dragsHeard.insert(about);
        if (g != nullptr && row == "DraggingListener::EndDragging") g->dragsHeard.erase(about);
        auto is = [&row](const char* kind) { return row.rfind(kind, 0) == 0; };
        if (row == "CueListener::Cue") return At(CueRow(cueKind), About(about));
        if (is("DialogAttachListener::")) {
            // The dialog attached or detached is the call's dialog, whatever the shell shows.
            Ctx c = About(nullptr);
            c.dialog = static_cast<CastMemberDialog*>(about);
            return At(row, c);
        }
        if (is("DialogListener::")) {
            // The game's dialog is the call's dialog, not its self.
            Ctx c = g != nullptr && g->dialog ? About(g->dialog.get()) : About(nullptr);
            c.sprite = nullptr;
            return At(row, c);
        }
        if (is("TimerListener::")) {
            Ctx c = About(nullptr);
            c.timer = g != nullptr ? g->timerLife.get() : nullptr;
            return At(row, c);
        }
        Ctx c = About(about);
        if (row == "RemoveListener::Remove" && c.cast == nullptr) {
            // The member is on its way out and may have forgotten its cast already: the
            // cast is then the one the game shows.
            const Ctx shown = About(nullptr);
            c.cast = shown.cast;
            c.screen = shown.screen;
        }
        At(row, c);
    }
};

// ---- The shell ---------------------------------------------------------------------------

Ctx ShellCtx();

// The game's play-as dialog: it hears of a player deleted from its list.
class GamePlayAs : public PlayAsDialog {
public:
    using PlayAsDialog::PlayAsDialog;
    void ScriptDeletedPlayer(std::string name) override {
        const Lifeline::Watch life = WatchOf(this);
        PlayAsDialog::ScriptDeletedPlayer(name);
        if (life.Gone()) return Reach("PlayAsDialog::ScriptDeletedPlayer");
        Ctx c = ShellCtx();
        c.dialog = this;
        At("PlayAsDialog::ScriptDeletedPlayer", c);
    }
};

void BuildBoard(Cast* cast);
void Wall(Cast* cast);

// What the game asks of its shell beside the shell's own calls, whichever shell class it is.
class GameShellSide {
public:
    virtual ~GameShellSide() = default;
    virtual Ctx Own(bool asListener = false) = 0;
    virtual void OfferUpdate() = 0;
};

// The game's shell: the plain one, or (set-up bits 4-7 at 5) one whose splash is a keyframe
// animation. Either way the shell's calls into the game answer as the game's hooks.
template <class Base>
class GameShell : public Base, public GameShellSide {
public:
    GameShell(Framework* app, GameTime* clock) : Base(app, clock) {}
    ~GameShell() override { this->WaitOnThreads(); }
    static constexpr bool kKeyframes = std::is_base_of_v<AnimatedAppScript, Base>;
    using Base::_framework;
    using Base::_menuCast;
    using Base::_playAsConfig;
    using Base::_playersConfig;
    using Base::_playAsDialog;
    using Base::_updateButton;
    using Base::ChangeState;
    using Base::GetCast;

    // The shell called as the screen's script (self), or as a listener of its own sprites
    // and dialogs (listener): the same object either way.
    Ctx Own(bool asListener = false) override {
        Ctx c;
        if (asListener)
            c.listener = static_cast<ButtonListener*>(this);
        else
            c.script = this;
        // The menu's loading thread calls the shell too (LoadMenuResources): it answers
        // nothing, and the screen and its cast are the main thread's, which the game may
        // delete meanwhile.
        if (OnMain()) {
            c.screen = Primary();
            c.cast = GetCast();
        }
        c.app = _framework;
        return c;
    }

    void DoState(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        StateEntered(this, state);
        Base::DoState(state);
        if (life.Gone()) return Reach("Script::DoState");
        if (std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr) std::fprintf(stderr, "frame %d: shell state %d\n", g != nullptr ? g->frames : -1, state);
        // The splash has no picture: the menu loads at once and the splash fades out.
        // The keyframe splash plays its own states from there, and fades out at its end.
        if (state == SHELL_MENU_LOADING_THREAD && !kKeyframes) ChangeState(SHELL_SPLASH_FADE_OUT, 50);
        if (state == SHELL_NEWS_AND_SAVED_GAME && g != nullptr && !g->built) BuildBoard(GetCast());
        At("Script::DoState", Own());
    }
    void DoScript(unsigned int now) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::DoScript(now);
        TYVO_AT(life, "Script::DoScript", Own());
    }
    bool KeyDown(SDLKey k, SDLMod m, unsigned short c, bool an) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::KeyDown(k, m, c, an);
        TYVO_AT(life, "Script::KeyDown", Own());
        return r;
    }
    bool KeyUp(SDLKey k, SDLMod m, unsigned short c, bool an) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::KeyUp(k, m, c, an);
        TYVO_AT(life, "Script::KeyUp", Own());
        return r;
    }
    void UserActivity(int x, int y, unsigned int ticks) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::UserActivity(x, y, ticks);
        TYVO_AT(life, "Script::UserActivity", Own());
    }
    void PositionCursor() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::PositionCursor();
        TYVO_AT(life, "Script::PositionCursor", Own());
    }
    bool LoadMenuResources(bool yield) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::LoadMenuResources(yield);
        TYVO_AT(life, "Script::LoadMenuResources", Own());
        return r;
    }
#define TYVO_SHELL(name)                   \
    void name() override {                 \
        const Lifeline::Watch life = WatchOf(this); \
        Base::name();                 \
        TYVO_AT(life, "AppScript::" #name, Own());    \
    }
    TYVO_SHELL(DestroyGame)
    TYVO_SHELL(DeleteSplashObjects)
    void CreateMenuObjects() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateMenuObjects();
        if (!life.Gone() && g != nullptr) Wall(&_menuCast);
        TYVO_AT(life, "AppScript::CreateMenuObjects", Own());
    }
    TYVO_SHELL(ShowOptions)
    TYVO_SHELL(ShowRules)
    TYVO_SHELL(StartMenuMusic)
#undef TYVO_SHELL
    void CreateSplashObjects() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateSplashObjects();
        if (life.Gone()) return Reach("AppScript::CreateSplashObjects");
        if (!kKeyframes) ChangeState(SHELL_MENU_LOADING_THREAD, 10);  // the splash has nothing to show
        At("AppScript::CreateSplashObjects", Own());
    }
    void InitGame() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::InitGame();
        if (g != nullptr) BuildBoard(GetCast());
        TYVO_AT(life, "AppScript::InitGame", Own());
    }
    void CreateMenuAnimations(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateMenuAnimations(state);
        TYVO_AT(life, "AppScript::CreateMenuAnimations", Own());
    }
    // The game shows a play-as dialog of its own class, as the shell would show its own:
    // the one shown before goes at the end of the frame.
    void ShowPlayAsDialog(int variant) override {
        const Lifeline::Watch life = WatchOf(this);
        if (_playAsConfig == nullptr || _playersConfig == nullptr) {
            Base::ShowPlayAsDialog(variant);
        } else {
            if (CastMember* old = _playAsDialog) {
                _playAsDialog = nullptr;
                (old->GetCast() != nullptr ? old->GetCast() : &_menuCast)->SafeDelete(old);
            }
            auto* dialog = new GamePlayAs(_playersConfig, _playAsConfig, this, GetCast(), 1, nullptr, _framework, nullptr);
            _playAsDialog = dialog;
            const Lifeline::Watch shown = WatchOf(dialog);
            dialog->Init(_playAsConfig, "dialog");
            if (!life.Gone() && !shown.Gone()) dialog->Show(0, 0, -1, -1, false, 200);
        }
        TYVO_AT(life, "AppScript::ShowPlayAsDialog", Own());
    }
    void ShowUpdaterDialog(std::string answer) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::ShowUpdaterDialog(answer);
        TYVO_AT(life, "AppScript::ShowUpdaterDialog", Own());
    }
    void SetFullScreen(bool on) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::SetFullScreen(on);
        TYVO_AT(life, "AppScript::SetFullScreen", Own());
    }
    void ShowURL(std::string) override { At("AppScript::ShowURL", Own()); }
    bool HandleOptionalStartButtonBehavior() override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::HandleOptionalStartButtonBehavior();
        TYVO_AT(life, "AppScript::HandleOptionalStartButtonBehavior", Own());
        return r;
    }
    int DetermineModeToEnterOnSaveGame(std::string mode) override {
        const Lifeline::Watch life = WatchOf(this);
        const int r = Base::DetermineModeToEnterOnSaveGame(mode);
        TYVO_AT(life, "AppScript::DetermineModeToEnterOnSaveGame", Own());
        return r;
    }
    bool PlayAsDialogClosed(bool chosen, std::string name) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::PlayAsDialogClosed(chosen, name);
        TYVO_AT(life, "AppScript::PlayAsDialogClosed", Own());
        return r;
    }
    void DeletedPlayer(const std::string& name) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DeletedPlayer(name);
        TYVO_AT(life, "AppScript::DeletedPlayer", Own());
    }
    // A player is always chosen: a start button starts the game.
    bool PlayerIsSelected(int) override { return true; }
    // The game shows its menu's update button (hidden until an update is offered).
    void OfferUpdate() override {
        if (_updateButton != nullptr) _updateButton->Show();
    }
    void ButtonClicked(int id, int button) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::ButtonClicked(id, button);
        TYVO_AT(life, "ButtonListener::ButtonClicked", Own(true));
    }
    void Cue(CastMember* m, int kind, int value) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::Cue(m, kind, value);
        TYVO_AT(life, CueRow(kind), Own(true));
    }
    void DialogTimesUp(int d) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogTimesUp(d);
        TYVO_AT(life, "DialogListener::DialogTimesUp", Own(true));
    }
    void DialogButtonClicked(int d, int i, int v) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogButtonClicked(d, i, v);
        TYVO_AT(life, "DialogListener::DialogButtonClicked", Own(true));
    }
    void DialogItemSet(int d, int i, int s, bool v) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogItemSet(d, i, s, v);
        TYVO_AT(life, "DialogListener::DialogItemSet", Own(true));
    }
    void DialogDetached(int d) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogDetached(d);
        TYVO_AT(life, "DialogListener::DialogDetached", Own(true));
    }
};

GameShellSide* ShellSide() { return g != nullptr ? dynamic_cast<GameShellSide*>(g->shell.get()) : nullptr; }

Ctx ShellCtx() { return ShellSide() != nullptr ? ShellSide()->Own() : Ctx(); }

// ---- The application -------------------------------------------------------------------------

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

class GameApp : public Framework {
public:
    // A windowed game that never rests between frames, checks no processor and asks no
    // server, whatever the settings file says.
    GameApp() {
        if (gameConfig == nullptr) return;
        gameConfig->windowsdelay = 0;
        gameConfig->fullscreen = false;
        gameConfig->checkcpu = false;
        gameConfig->allowwebupdater = false;
    }
    // A loading thread's hooks answer nothing (Play), and the screen is the main thread's: a
    // game deletes it while the thread runs, so a loading thread does not read it.
    Ctx Own() {
        Ctx c;
        c.app = this;
        if (OnMain()) c.screen = primaryManager;
        return c;
    }
    bool OnInit(int argc, char** argv) override {
        Reach("Application::OnInit");
        const bool ok = Framework::OnInit(argc, argv);
        if (ok && primaryManager != nullptr && g != nullptr) {
            if (gameConfig != nullptr) gameConfig->allowloadingthread = shellLoadingThreads;
            g->font = new Font(kFontFile, 12);
            g->sheet = new ImageResource("img/btn.bmp", 4, 1, nullptr, false, false);
            g->sound = new Sound("end.wav", true);
            g->sounds["end"] = g->sound;
            Sound::RegisterSounds(g->sounds);
            g->scripts[0] = new ConfigFile("cuepoint.cfg", false, false, false, false);
            g->scripts[1] = new ConfigFile("text.cfg", false, false, false, false);
            AppScript* shell = keyframeShell ? static_cast<AppScript*>(new GameShell<AnimatedAppScript>(this, &g->clock))
                                             : new GameShell<AppScript>(this, &g->clock);
            g->shell = shell;
            primaryManager->SetScript(shell);
            SetScript(shell);
        }
        return ok;
    }
    AnimationManager* CreateAnimationManager(bool) override {
        SDL_Surface* screen = SDL_SetVideoMode(GetAppWidth(), GetAppHeight(), 32, SDL_SWSURFACE);
        if (screen == nullptr) return nullptr;
        Rectangle::SetScreenWH(GetAppWidth(), GetAppHeight());
        Reach("Framework::CreateAnimationManager");
        return new AnimationManager(this, screen, false, true, new SharedClock);
    }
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
    int LoadOtherResources(int type, bool threaded) override {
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

    void DoIt() override;
    void OnExit() override {
        Framework::OnExit();
        Reach("Application::OnExit");
    }
    void OnEvent(SDL_Event* e) override {
        const Lifeline::Watch life = WatchOf(this);
        Framework::OnEvent(e);
        if (!life.Gone()) Stick(*e);
        TYVO_AT(life, "Application::OnEvent", Own());
    }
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

ListenerRef& ListenerRef::operator=(GameListener* l) {
    object = l;
    life = static_cast<ButtonListener*>(l);
    return *this;
}

AnimationManager* Primary() {
    return g != nullptr && g->app ? g->app->primaryManager : nullptr;
}

// A transition the game starts; the screen calls it at each step of its run.
class GameTransition : public ScreenTransitionCrossFade {
public:
    using ScreenTransitionCrossFade::ScreenTransitionCrossFade;
    Ctx Own() {
        Ctx c;
        c.screen = Primary();
        c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
        return c;
    }
    void TransitionBegin() override {
        ScreenTransitionCrossFade::TransitionBegin();
        At("ScreenTransition::TransitionBegin", Own());
    }
    void DoIt(Canvas* canvas, Rectangle* r) override {
        ScreenTransitionCrossFade::DoIt(canvas, r);
        At("ScreenTransition::DoIt", Own());
    }
    void TransitionEnded() override {
        ScreenTransitionCrossFade::TransitionEnded();
        At("ScreenTransition::TransitionEnded", Own());
    }
};

// ---- Building the board ----------------------------------------------------------------------

// The nested screen's own script: a round of three states, each the game may answer (and
// end the screen in, as its row allows). The nested screen keeps its own clock, not the
// game's: a state lasts a millisecond of it, so that one comes about every frame.
class NestedScript : public Script {
public:
    NestedScript(GameTime* clock, AnimationManager* screen) : Script(clock), _screen(screen) {
        _screenAlive = screen->Watched();
    }
    void DoState(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        StateEntered(this, state);
        Script::DoState(state);
        if (life.Gone()) return Reach("Script::DoState");
        ChangeState(state % 3 + 1, 1);
        Ctx c;
        c.script = this;
        c.screen = _screenAlive.Alive() && !Known("nested-script") ? _screen : nullptr;
        c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
        c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
        At("Script::DoState", c);
    }

private:
    AnimationManager* _screen;
    Lifeline::Watch _screenAlive;
};

using LayoutDialog = Hooks<CastMemberDialogResizable>;
using ImageSprite = ImageHooks<CastMemberImage>;
using ButtonSprite = ImageHooks<CastMemberButton>;
using PlainSprite = Hooks<CastMember>;
using TextSprite = Hooks<CastMemberText>;
using InputSprite = Hooks<CastMemberTextInput>;

void Listen(CastMember* m) {
    GameListener* l = g->listener.get();
    m->SetCueListener(l);
    m->SetDraggingListener(l);
    m->SetRemoveListener(l);
}

// A background picture lent to a cast that has none ("no-background").
void Wall(Cast* cast) {
    if (!Known("no-background") || cast == nullptr || cast->GetBackground() != nullptr) return;
    if (SDL_Surface* video = SDL_GetVideoSurface()) {
        g->walls.push_back(new Image(std::string("wall.bmp"), video->format));
        cast->SetKeptBackground(g->walls.back());
    }
}

void BuildBoard(Cast* cast) {
    if (cast == nullptr || g == nullptr || !g->app) return;
    g->built = true;
    if (g->board.size() > 40 || g->font == nullptr || g->sheet == nullptr) return;
    g->building = true;
    if (!g->listener) g->listener = new GameListener;
    if (!g->otherListener) g->otherListener = new GameListener;
    GameListener* l = g->listener.get();
    Wall(cast);
    // What varies with the frame the board is built in, so that building reads no input.
    l->accepts = (g->frames & 1) != 0;
    cast->SetInputCatcher(l);
    cast->SetDialogAttachListener(l);
    cast->AddReceiver(l);
    cast->AddReceiver(g->otherListener.get());
    if (AnimationManager* screen = cast->GetAnimationManager()) screen->SetMouseMoveListener(l);
    const Color white(255, 255, 255, 255);
    const Color black(0, 0, 0, 255);

    auto* plain = new PlainSprite(cast, 40, 40, 5);
    plain->SetDimensions(40, 40);
    auto* picture = new ImageSprite(cast, 120, 40, 6, g->sheet, 0, 0);
    picture->NewFrameSequence("0,1,2,3,2,1");
    picture->Loop(50, -1, 0, 0);
    auto* button = new ButtonSprite(cast, 3, 200, 40, 7, new ImageResource("img/btn.bmp", 4, 1, nullptr, false, false));
    button->SetButtonListener(l);
    auto* text = new TextSprite(cast, "score", g->font, white, white, black, 100, 280, 40, 8);
    text->SetButtonListener(l);
    auto* input = new InputSprite();
    input->Init(g->font, 120, 8);
    input->SetCast(cast);
    input->Move(40, 120, true);
    input->SetKeyListener(l);
    auto* nested = new GameNested(static_cast<Framework*>(g->app.get()), cast, Dimension(60, 40), 200, 120, 4, true);
    for (CastMember* m : std::initializer_list<CastMember*>{plain, picture, button, text, input, nested}) {
        Listen(m);
        m->AllowDragging(true);
        m->MoveBackOnNoReceiver(true);
        g->board.emplace_back(m);
    }
    plain->SetTimeCue(100 + (g->frames * 37) % 400);
    // The nested screen runs only while its host shows, and renders only what changed: a
    // looping picture of its own keeps it repainting. Its cast owns the picture.
    nested->Show();
    if (AnimationManager* inner = nested->GetSecondaryAnim(); inner != nullptr && inner->GetCast() != nullptr) {
        auto* spinner = new CastMemberImage(inner->GetCast(), 5, 5, 1, g->sheet, 0, 0);
        spinner->NewFrameSequence("0,1,2,3");
        spinner->Loop(50, -1, 0, 0);
        if (!g->nestedScript) {
            auto* script = new NestedScript(&g->clock, inner);
            g->nestedScript = script;
            inner->SetScript(script);
            script->ChangeState(1, 1);
        }
    }
    if (!g->layoutDialog) {
        g->layout = g->layout != nullptr ? g->layout : new ConfigFile("cfg/danim.cfg", false, false, false, false);
        auto* layout = new LayoutDialog(g->layout, cast, 9, nullptr, l);
        g->layoutDialog = layout;
        layout->Init(g->layout, "dialog");
        // Modeless: the board under it still takes the player's presses.
        if (g->layoutDialog) layout->SetModeless(true);
        if (g->layoutDialog) layout->Show(0, 0, -1, -1, false, 0);
    }

    auto* dialog = new GameDialog(cast, 7, nullptr, l);
    dialog->InitTextFont(g->font, white, 0, black);
    // The OK button: it asks the dialog whether it may close, and commits the items.
    DialogItem* ok = dialog->AddButton(std::string("img/btn.bmp"), 10, 10, DIALOG_EXIT_OK, 0);
    dialog->SetEnterKeyItem(ok);
    dialog->SetEscKeyItem(ok);
    dialog->AddCheckBox("box", 10, 40, 6, false, 8, true, nullptr);
    dialog->AddSlider(std::string("img/btn.bmp"), "img/btn.bmp", "img/btn.bmp", 50, false, 0, 10, 70, 9);
    g->dialog = dialog;
    g->board.emplace_back(dialog);

    if (g->timer == nullptr) {
        g->timer = new Timer(&g->clock, 1, cast->GetAnimationManager(), l);
        g->timerLife = g->timer;
        g->timer->Start(300 + (g->frames % 4) * 300, 100);  // a round against the clock
    }
    g->building = false;
}

// ---- What the game may delete, and how -------------------------------------------------------

CastMember* OtherThan(const Ctx& c) {
    if (g == nullptr) return nullptr;
    for (const WatchedPtr<CastMember>& m : g->board) {
        CastMember* s = m.get();
        if (s != nullptr && s != c.sprite && s != c.dialog && s->GetCast() == c.cast && c.cast != nullptr) return s;
    }
    return nullptr;
}


// The shell's menu cast is a member of the shell: no game can delete it. The game cast is
// the primary screen's own, which the screen deletes again ("own-cast").
bool IsShellCast(const Cast* cast) {
    if (g == nullptr || !g->shell) return false;
    return cast == &g->shell->_menuCast || (Known("own-cast") && cast == g->shell->_gameCast);
}

bool Present(const Ctx& c, int v) {
    switch (v) {
        case kSelf: return c.sprite != nullptr || c.timer != nullptr || c.script != nullptr;
        case kCast: return c.cast != nullptr && !IsShellCast(c.cast);
        case kScreen: return c.screen != nullptr;
        case kDialog: return c.dialog != nullptr;
        case kListener: return c.listener != nullptr;
        case kOther: return OtherThan(c) != nullptr;
        case kApp: return c.app != nullptr;
        case kItem: return c.item != nullptr;
    }
    return false;
}

void Delete(const Ctx& c, int v) {
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "frame %d: the game deletes %s\n", g->frames, kVictimNames[v]);
    Forget(nullptr);  // what was expected may be gone with it
    switch (v) {
        case kSelf:
            if (c.sprite != nullptr) {
                delete c.sprite;
            } else if (c.timer != nullptr) {
                g->timer = nullptr;
                delete c.timer;
            } else if (c.script != nullptr) {
                delete c.script;
            }
            break;
        case kCast: delete c.cast; break;
        case kScreen: delete c.screen; break;
        case kDialog: delete c.dialog; break;
        case kListener: delete c.listener; break;
        case kItem: delete c.item; break;
        case kOther: delete OtherThan(c); break;
        case kApp:
            // As the application's header asks: the loading threads end before it goes.
            if (g->shell) g->shell->WaitOnThreads();
            if (Known("nested-app"))
                for (WatchedPtr<CastMember>& m : g->board)
                    if (dynamic_cast<GameNested*>(m.get()) != nullptr) delete m.get();
            delete g->loader;
            g->loader = nullptr;
            delete c.app;
            break;
    }
}

// How a forked copy ended, for a finding: the signal that ended it, or its exit code (the
// sanitizer's report of a memory fault ends it with the sanitizer's exit code).
std::string CopyEnd(int status) {
    char said[96];
    if (WIFSIGNALED(status))
        std::snprintf(said, sizeof(said), "the copy ended by signal %d, %s", WTERMSIG(status), strsignal(WTERMSIG(status)));
    else if (WIFEXITED(status))
        std::snprintf(said, sizeof(said), "the copy exited with code %d", WEXITSTATUS(status));
    else
        std::snprintf(said, sizeof(said), "the copy ended with wait status %d", status);
    return said;
}

// A forbidden deletion, played in a copy of the process: it must stop at the library's
// assertion, or run clean; anything else is a finding, reported here.
void ForbiddenInCopy(const std::string& row, size_t slot, const Ctx& c) {
    std::vector<int> victims;
    const auto it = Rows().find(row);
    const Row allowed = it != Rows().end() ? it->second : Row();
    for (int v = 0; v < kVictims; ++v)
        if (!allowed.may[v] && Present(c, v)) victims.push_back(v);
    if (victims.empty()) return;
    const int victim = victims[g_in.Pick(static_cast<int>(victims.size()))];
    Acted(slot, kForbiddenDeletion + victim);  // here, before the copy: the fuzzer reads this process
    const std::string what = std::string("deleting ") + kVictimNames[victim] + " inside " + row;
    if (g_isCopy) {  // already the copy: play it here
        Delete(c, victim);
        return;
    }
#ifdef TYVO_FUZZ_THREADS
    // The thread sanitizer cannot follow a forked copy of a process with threads: this build
    // watches the game's threads, and leaves the forbidden deletions to the other build.
    return;
#endif
    char errPath[] = "/tmp/game_fuzz_copy_XXXXXX";
    const int errFd = mkstemp(errPath);
    if (errFd < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(errFd);
        unlink(errPath);
        return;
    }
    if (pid == 0) {
        dup2(errFd, 2);
        close(errFd);
        // The copy is not the fuzzer: its crashes are read by the original, not recorded.
        // A memory fault keeps the sanitizer's handlers of before the first game, so the
        // copy reports it (and where) in what the original reads, instead of dying silent;
        // an assertion's abort and the alarm end it plainly, as the original looks for.
        __sanitizer_set_death_callback(nullptr);
        RestoreFatalSignalHandlers();
        for (int s : {SIGABRT, SIGALRM}) std::signal(s, SIG_DFL);
        alarm(30);  // generous: a loaded machine slows the copy down
        g_isCopy = true;
        g->forbidden = what;
        g_expected.clear();  // the copy looks for memory faults only
        std::fprintf(stderr, "game_fuzz copy: %s\n", what.c_str());
        Delete(c, victim);
        return;  // the game plays on; LLVMFuzzerTestOneInput ends the copy
    }
    close(errFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string err = stagefuzz::Slurp(errPath);
    unlink(errPath);
    const bool asserted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT &&
                          err.find("failed assertion") != std::string::npos;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    if (asserted) {
        // The assertion's own line must name the hook (the copy's first line names it too).
        const size_t at = err.find("failed assertion");
        const size_t end = err.find('\n', at);
        const std::string said = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string hook = row.substr(0, row.find(' '));
        const bool named = said.find(hook.substr(hook.find("::") + 2)) != std::string::npos;
        if (!named) {
            std::fprintf(stderr, "game_fuzz: %s stopped at an assertion that does not name the hook:\n%s\n",
                         what.c_str(), err.c_str());
            if (const char* strict = std::getenv("TYVO_GAME_FUZZ_STRICT"); strict != nullptr && *strict == '1')
                std::abort();
        }
        return;  // the expected stop
    }
    if (clean) {
        static std::set<std::string> told;  // once each: a note, not a finding
        if (told.insert(what).second)
            std::fprintf(stderr, "game_fuzz: %s ran clean to the end (the row could allow it)\n", what.c_str());
        return;
    }
    if (hung) {
        std::fprintf(stderr, "game_fuzz: %s: the copy hung (or a lock held by another thread at the fork)\n",
                     what.c_str());
        return;
    }
    std::fprintf(stderr, "game_fuzz FINDING: %s did not stop at an assertion (%s):\n%s\n", what.c_str(),
                 CopyEnd(status).c_str(), err.c_str());
    std::abort();
}


// Emptying the shell's menu cast takes the shell's own menu sprites out of the only owner
// that deletes them: they leak ("menu-removeall").
bool SparedCast(const Cast* cast) { return Known("menu-removeall") && IsShellCast(cast); }

// ---- Commands a game gives ---------------------------------------------------------------

CastMember* Target(const Ctx& c) {
    const int n = g->board.empty() ? 0 : static_cast<int>(g->board.size());
    const int pick = g_in.Pick(n + 1);
    if (pick == 0 && c.sprite != nullptr) return c.sprite;
    if (n == 0) return nullptr;
    return g->board[(pick + n - 1) % n].get();
}

Cast* SomeCast(const Ctx& c) {
    switch (g_in.Pick(3)) {
        case 0: return g->shell ? g->shell->GetMenuCast() : nullptr;
        case 1: return g->shell ? g->shell->GetGameCast() : nullptr;
        default: return c.cast;
    }
}

bool AdoptsPictures(CastMemberImage* image) {
    return dynamic_cast<CastMemberTextImage*>(image) != nullptr ||
           dynamic_cast<CastMemberAnimationManager*>(image) != nullptr ||
           dynamic_cast<CastMemberTooltip*>(image) != nullptr;
}

const int kShellStates[] = {SHELL_GAME_START,   SHELL_BACK_TO_MENU, SHELL_QUIT_REQUEST, SHELL_MENU_CAST,
                            SHELL_GAME_CAST,    SHELL_RESTART,      SHELL_GAME_DESTROY, SHELL_MENU_FADE_OUT,
                            SHELL_GAME_LOADING_THREAD, SHELL_QUIT};

// What the command oracle is to find after a command (given inside a hook).
tyvo::test::GivenCommand Given(tyvo::test::GivenCommand::Kind kind) { return tyvo::test::GivenCommand(kind); }

void Command(const Ctx& c, size_t slot) {
    using tyvo::test::GivenCommand;
    GameListener* l = g->listener.get();
    AnimationManager* screen = c.screen != nullptr ? c.screen : Primary();
    const int cmd = g_in.Pick(kCommands);
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "frame %d: command %d\n", g->frames, cmd);
    Acted(slot, kCommand + cmd);
    if (cmd < 18 || cmd == 49 || cmd == 50) {
        CastMember* t = Target(c);
        if (t == nullptr) return;
        auto* image = dynamic_cast<CastMemberImage*>(t);
        // Each command is expected before it is given: a call it makes into the game may
        // give the sprite another command, which then takes its place.
        switch (cmd) {
            case 0:
                Expect(t, Given(GivenCommand::Hide));
                t->Hide();
                break;
            case 1:
                Expect(t, Given(GivenCommand::Show));
                t->Show();
                break;
            case 2: {
                GivenCommand given(GivenCommand::FadeIn);
                Expect(t, given);
                t->FadeIn(255, 50 + g_in.Pick(400), l);
                break;
            }
            case 3: {
                GivenCommand given(GivenCommand::FadeOut);
                given.alpha = 0;
                Expect(t, given);
                t->FadeOut(0, 50 + g_in.Pick(400), l);
                break;
            }
            case 4: {
                GivenCommand given(GivenCommand::MoveTo);
                given.x = g_in.Pick(400);
                given.y = g_in.Pick(300);
                const unsigned int time = g_in.Pick(500);
                // A move of no time is over at once; the table replaces a move given in a
                // drop that is answered false (the sprite goes home).
                if (time > 0 && g_answering != "CastMember::Dragged") Expect(t, given);
                else Forget(t);
                t->SetMoveCue();
                t->MoveTo(given.x, given.y, time, false, 0.0f);
                break;
            }
            case 5: {
                GivenCommand given(GivenCommand::SetCast);
                given.cast = SomeCast(c);
                Expect(t, given);
                t->SetCast(given.cast);
                break;
            }
            case 6: {
                GivenCommand given(GivenCommand::ChangeState);
                given.state = g_in.Pick(4);
                Expect(t, given);
                t->ChangeState(given.state);
                break;
            }
            case 7:
                Forget(t);
                if (Cast* cast = t->GetCast()) cast->SafeDelete(t);
                break;
            case 8:
                Forget(nullptr);
                if (Cast* cast = t->GetCast(); cast != nullptr && !SparedCast(cast)) cast->RemoveAll();
                break;
            case 9: t->SetTimeCue(g_in.Pick(300)); break;
            case 10: {
                if (image == nullptr) break;
                GivenCommand given(GivenCommand::NewFrameSequence);
                const bool none = g_in.Pick(2) == 0 && !Known("no-frames");
                given.frames = none ? "None" : "3,2,1,0";
                Expect(t, given);
                if (none)
                    image->NewFrameSequence(nullptr, 0, false);
                else
                    image->NewFrameSequence("3,2,1,0");
                break;
            }
            case 11:
                if (image != nullptr) image->StopLooping(g_in.Pick(4));
                break;
            case 12:
                if (image != nullptr) image->Loop(10 + g_in.Pick(100), g_in.Pick(3), 0, 0);
                break;
            case 13:
                // The game's shared sheet, to a sprite that keeps a private copy of what it is
                // given: one that adopts its pictures (a text's, a nested screen's) would
                // take the sheet over and free it.
                if (image != nullptr && !AdoptsPictures(image))
                    image->SetImageResource(g->sheet, g_in.Pick(4), 0, false);
                break;
            case 14:
                if (image != nullptr) image->SetCycleCue();
                if (image != nullptr)
                    image->Cycle(50 + g_in.Pick(300), g_in.Pick(3), CycleType(g_in.Pick(2)), CycleStopType(0), 0);
                break;
            case 15: {
                GivenCommand given(GivenCommand::ScaleTo);
                given.scale = 0.5f + g_in.Pick(3) * 0.5f;
                given.scaleY = 1.0f;
                const int time = g_in.Pick(300);
                if (time > 0) Expect(t, given);  // a scale of no time is over at once
                else Forget(t);
                t->ScaleTo(given.scale, time, l, given.scaleY);
                break;
            }
            case 16: t->RotateTo(float(g_in.Pick(360)), g_in.Pick(300), l); break;
            case 17: t->Blink(1 + g_in.Pick(3)); break;
            case 49:  // a drag refused ("not your turn")
                Expect(t, Given(GivenCommand::CancelDragging));
                t->CancelDragging();
                break;
            case 50: {
                GivenCommand given(GivenCommand::FadeHide);
                given.alpha = 0;
                Expect(t, given);
                t->FadeHide(50 + g_in.Pick(400), l);
                break;
            }
        }
        return;
    }
    // Commands that move or change many sprites at once leave nothing to expect of one.
    switch (cmd) {
        case 18: case 19: case 23: case 36: case 38: case 39: Forget(nullptr); break;
        default: break;
    }
    switch (cmd) {
        case 18:
            if (g->app) g->app->PauseGame(false, g_in.Pick(2) == 1);
            break;
        case 19:
            if (g->app) g->app->UnPauseGame(false);
            break;
        case 20:
            if (screen) (void)screen->FadeIn(g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case 21:
            if (screen) (void)screen->FadeOut(g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case 22:
            if (screen) (void)screen->FadeTo(g_in.Pick(256), g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case 23:
            if (screen) screen->SetCast(SomeCast(c));
            break;
        case 24:
            if (screen && g->transitions.size() < 8) {
                auto* t = new GameTransition(screen, nullptr, 50 + g_in.Pick(300), l);
                g->transitions.push_back(t);
                t->Start();
            }
            break;
        case 25:
            if (g->dialog) g->dialog->Show(0, g_in.Pick(2) * 200, -1, -1, g_in.Pick(2) == 1);
            break;
        case 26:
            if (g->dialog) g->dialog->Detach();
            break;
        case 27:
            // A delay below 1 asks for no change at all: the state would only be named.
            if (g->shell) {
                const int state = kShellStates[g_in.Pick(10)];
                ExpectState(g->shell.get(), state);
                g->shell->ChangeState(state, 1 + g_in.Pick(100));
            }
            break;
        case 28:
            Application::Quit(0);
            break;
        case 29:
            if (g->timerLife) g->timer->Start(50 + g_in.Pick(500), 20 + g_in.Pick(100));
            break;
        case 30:
            if (g->timerLife) g->timer->Stop(g_in.Pick(2) == 1);
            break;
        case 31:
            if (g->timerLife) g->timer->Pause();
            break;
        case 32:
            if (g->timerLife) g->timer->Unpause();
            break;
        case 33:
            if (g->timerLife) g->timer->Add(g_in.Pick(300), true);
            break;
        case 34:
            if (g->sound != nullptr) (void)g->sound->Play(0, l);
            break;
        case 35:
            if (g->loader == nullptr && g->app) {
                g->loaderPlan = g_in.Pick(3);
                if (Known("own-loader")) g->loaderPlan = 0;
                g->loader = new LoadingThread(g->app.get(), LOADING_THREAD_OTHER, true, "", "");
            }
            break;
        case 36:
            if (c.cast != nullptr) BuildBoard(c.cast);
            break;
        case 37:
            if (screen) (void)screen->KeyDown(SDLKey(SDLK_a + g_in.Pick(26)), KMOD_NONE, 'a');
            break;
        case 38:
            if (c.cast != nullptr && !SparedCast(c.cast)) c.cast->RemoveAll();
            break;
        case 39:
            if (Cast* cast = SomeCast(c); cast != nullptr && cast != c.cast) {
                if (CastMember* t = Target(c)) t->SetCast(cast);
            }
            break;
        case 40:  // an animation script on a picture: a cue point, or a text
            if (auto* image = dynamic_cast<CastMemberImage*>(Target(c))) {
                ConfigFile* script = g->scripts[g_in.Pick(2)];
                if (script != nullptr) image->StartNewAnimation(script, l, 0);
            }
            break;
        case 41:
            if (GameShellSide* side = ShellSide()) side->OfferUpdate();
            break;
        case 42:  // the dialog shown modeless or modal
            if (g->dialog) g->dialog->SetModeless(g_in.Pick(2) == 1);
            break;
        case 43:
            if (l != nullptr) l->accepts = g_in.Pick(2) == 1;
            break;
        case 44:  // a sprite held down rather than dragged: the mouse leaves and enters it
            if (CastMember* t = Target(c)) t->AllowDragging(g_in.Pick(2) == 1);
            break;
        case 46:  // full screen toggled: the mode changes at the end of the next frame's paint
            if (AnimationManager* primary = Primary()) primary->SetScreenMode(g_in.Pick(2) == 1);
            break;
        case 47:  // a sound by name that changes the listener's state when it ends
            (void)Sound::Play("end", l, g_in.Pick(4), 1 + g_in.Pick(100));
            break;
        case 48:  // a saved game, with the game's own data after its header
            if (g->app) g->app->WriteRichSavedGame("save", "sav", "fuzz", 0, "", "");
            break;
        case 51:  // the game's newest transition deleted, early or in its own cue 8
            if (!g->transitions.empty()) {
                ScreenTransition* t = g->transitions.back();
                g->transitions.pop_back();
                delete t;
            }
            break;
        case 52:  // the layout dialog's next controls, added to it
            if (auto* d = dynamic_cast<CastMemberDialog*>(g->layoutDialog.get());
                d != nullptr && g->layout != nullptr && !Known("more-controls"))
                (void)d->AddControlsFromConfig(g->layout, "more");
            break;
        case 53:  // a sprite taken in by another cast as it stands, shown (Cast::Add, not SetCast)
            if (CastMember* t = Target(c)) {
                Cast* cast = SomeCast(c);
                if (cast == nullptr || cast == t->GetCast()) break;
                GivenCommand given(GivenCommand::SetCast);
                given.cast = cast;
                Expect(t, given);
                cast->Add(t);
            }
            break;
        case 55:  // a sound played and waited out (a slow hook): its end cue is due when the
                  // next sound starts, and reaches the game from inside that start
            if (g->sound != nullptr && !g_isCopy) {
                (void)g->sound->Play(0, l);
                for (int waited = 0; waited < 500 && Mix_Playing(-1) > 0; ++waited) SDL_Delay(1);
            }
            break;
        case 56:  // a line of text added to the game's dialog (the dialog asks whether it will do)
            if (g->dialog) (void)g->dialog->AddText("more", 10, 60 + g_in.Pick(40));
            break;
        case 57:  // the image store's pictures loaded on a loading thread, while the game asks the
                  // store for a picture again and again until they are in (both threads note the
                  // pictures that failed to load)
            if (g->loader == nullptr && g->app) {
                g->loader = new LoadingThread(g->app.get(), LOADING_THREAD_IMAGES, true, "pictures", "");
                const char* key = g_in.Pick(2) == 0 ? "storelost1" : "storebtn";
                for (int asked = 0; asked < 100 && g->loader->IsRunning(); ++asked) (void)ImageResources::Get(key);
            }
            break;
        case 54:  // the layout dialog emptied: its controls and items go
            if (auto* d = dynamic_cast<CastMemberDialog*>(g->layoutDialog.get()); d != nullptr && !Known("more-controls"))
                d->Clear();
            break;
        case 45:  // a sprite handed to the receiver, gliding to it
            if (CastMember* t = Target(c); t != nullptr && l != nullptr) {
                t->SetReceiver(l);
                t->MoveTo(300, 230, 50 + g_in.Pick(300), false, 0.0f);
            }
            break;
    }
}

// ---- The player ------------------------------------------------------------------------------

// A point on something: a board sprite, the dialog's button, the menu's start button, or
// anywhere.
void Point(int& x, int& y) {
    const int p = g_in.Byte();
    const int n = static_cast<int>(g->board.size());
    if (p < 160 && n > 0) {
        if (CastMember* m = g->board[p % n].get()) {
            // On the dialog, its items one under another: the button, the box, the slider.
            const bool dialog = m->AsDialog() != nullptr;
            x = m->GetX() + 12 + (dialog ? 0 : (p >> 5) * 4);
            y = m->GetY() + 12 + (dialog ? (p >> 5) * 15 : 0);
            return;
        }
    }
    if (p < 200) {  // the menu's buttons, a receiver, a corner
        const int spots[][2] = {{110, 210}, {110, 260}, {300, 230}, {380, 290},
                                {30, 210},  {30, 260},  {170, 210}, {170, 260}};
        x = spots[p % 8][0];
        y = spots[p % 8][1];
        return;
    }
    x = g_in.Byte() * 3 / 2;
    y = g_in.Byte() * 5 / 4;
}

void PlayerEvents() {
    const int count = g_in.Pick(4);
    for (int i = 0; i < count; ++i) {
        SDL_Event e{};
        int x = 0, y = 0;
        switch (g_in.Pick(12)) {
            case 0:
            case 1:
                Point(x, y);
                e.type = SDL_MOUSEMOTION;
                e.motion.x = Uint16(x);
                e.motion.y = Uint16(y);
                e.motion.state = g_in.Pick(2) ? SDL_BUTTON(1) : 0;
                break;
            case 2:
            case 3:
                Point(x, y);
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = Uint8(1 + g_in.Pick(3));
                e.button.x = Uint16(x);
                e.button.y = Uint16(y);
                break;
            case 4:
            case 5:
                Point(x, y);
                e.type = SDL_MOUSEBUTTONUP;
                e.button.button = Uint8(1 + g_in.Pick(3));
                e.button.x = Uint16(x);
                e.button.y = Uint16(y);
                break;
            case 6:
            case 7: {
                static const SDLKey keys[] = {SDLK_RETURN, SDLK_ESCAPE, SDLK_DELETE, SDLK_UP, SDLK_DOWN,
                                              SDLK_a,      SDLK_b,      SDLK_SPACE,  SDLK_p,  SDLK_BACKSPACE};
                const SDLKey k = keys[g_in.Pick(10)];
                e.type = g_in.Pick(2) ? SDL_KEYUP : SDL_KEYDOWN;
                e.key.keysym.sym = k;
                e.key.keysym.unicode = Uint16(k < 128 ? k : 0);
                break;
            }
            case 8:
                e.type = SDL_ACTIVEEVENT;
                e.active.gain = Uint8(g_in.Pick(2));
                e.active.state = Uint8(1 << g_in.Pick(3));
                break;
            case 9:
                // The stick moves the game's stick cursor to a point, then acts there.
                e.type = Uint8(SDL_JOYAXISMOTION + g_in.Pick(5));
                e.jaxis.value = Sint16(g_in.Byte() * 256 - 32768);
                Point(g->stickX, g->stickY);
                break;
            case 10:
                e.type = Uint8(SDL_USEREVENT + g_in.Pick(2));
                break;
            case 11:
                // The quit, the window resized, or uncovered.
                switch (g_in.Pick(8)) {
                    case 0: e.type = SDL_QUIT; break;
                    case 7:
                        e.type = SDL_VIDEORESIZE;
                        e.resize.w = 400;
                        e.resize.h = 300;
                        break;
                    default: e.type = SDL_VIDEOEXPOSE; break;
                }
                break;
        }
        SDL_PushEvent(&e);
    }
}

const uint32_t kSteps[] = {16, 33, 100, 400};
constexpr int kMaxFrames = 1500;
// Once the input is spent the clock moves in long steps: the cues and timers still under way
// come (640 ms of the game's time, as forty short frames gave) in a few frames.
constexpr uint32_t kStepAfterInput = 100;
constexpr int kFramesAfterInput = 7;

void GameApp::DoIt() {
    if (g != nullptr) {
        ++g->frames;
        const bool spent = g_in.Spent();
        if (spent) ++g->idleFrames;
        // The mixer plays on its own thread, in real time: once the input is spent the game
        // lets the sounds under way end (a few tens of milliseconds; none with the disk audio
        // driver that scripts/dev gives it), so that their end cues come before the quit.
        // A forked copy has no mixer thread: its sounds never end, and it does not wait.
        for (int waited = 0; spent && !g_isCopy && waited < 500 && Mix_Playing(-1) > 0; ++waited) SDL_Delay(1);
        const int step = g_in.Byte();
        g_now += spent ? kStepAfterInput : kSteps[step & 3];
        g->callsThisFrame = 0;
        g->answerAt = g_in.Byte();
        g->secondAnswerAt = (step & 4) != 0 ? g_in.Byte() : 0;
        if (g->secondAnswerAt != 0) g->secondAnswerAt += g->answerAt;
        if ((step & 16) != 0) {
            Aim aim;
            const int high = g_in.Byte();
            aim.slot = static_cast<size_t>((high << 8) | g_in.Byte()) % kRowSlots;
            for (uint8_t& b : aim.answer) b = static_cast<uint8_t>(g_in.Byte());
            if (g->aims.size() < kMostAims) g->aims.push_back(aim);
        }
        if ((step & 8) != 0) PlayerEvents();
        if (g->loader != nullptr && !g->loader->IsRunning()) {
            delete g->loader;
            g->loader = nullptr;
        }
        if (g->idleFrames > kFramesAfterInput || g->frames > kMaxFrames) Application::Quit(0);
    }
    const Lifeline::Watch life = WatchOf(this);
    Framework::DoIt();
    if (!life.Gone() && g != nullptr && !g_isCopy) {
        // The frame is over: what the game asked for in its calls shows, and so does the screen.
        CheckExpected(0);
        CheckRefusedDrags();
        if (g->frameOracle) {
            const std::string fault = g->frameOracle->Check();
            if (!fault.empty()) Finding(fault);
        }
        CheckSanitizerReports();
    }
    TYVO_AT(life, "Application::DoIt", Own());
}

}  // namespace

// ---- SDL, started once a process ---------------------------------------------------------------

// Each game's application starts SDL and quits it when it goes, as a game does once. Started
// afresh for every input, SDL's sound, timer and devices are a good part of a game's cost; so the
// fuzzer's own definitions stand in for the library's calls: those parts start once and stay
// up. The video goes at each quit as it would: the screen, its pixel format and the queued
// events are freed there, so a library that goes on using them after its application went
// still reads freed memory, and the next game starts on a new screen and an empty queue.
extern "C" int SDL_Init(Uint32 flags) {
    using Init = int (*)(Uint32);
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_Init"));
    return real(flags);  // a part already started is left as it is
}

extern "C" void SDL_Quit(void) { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

// A forked copy of a game (a forbidden deletion played out) has none of its original's
// threads, the sound's among them: closing the sound there would wait for that thread for
// ever, or fault on what is left of its stack. The copy leaves the sound as it is; it ends
// with the game, unlike the original, which goes on to the next input.
extern "C" void Mix_CloseAudio(void) {
    using Close = void (*)();
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "Mix_CloseAudio"));
    if (!g_isCopy) real();
}

// The game's clock is a number the input moves, so a real wait on the main thread only costs
// time: a keyframe splash that lets its sounds fade out sleeps a second at its end, and the
// shell polls its loading threads every 20 ms. There a wait lasts a millisecond at most, long
// enough for the other threads to move on (the polls still loop until those are done). SDL's
// own threads, and the game's loading threads, keep their waits: the sound's pace is the
// disk audio driver's.
extern "C" void SDL_Delay(Uint32 ms) {
    using Delay = void (*)(Uint32);
    static const auto real = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
    real(ms > 1 && OnMain() ? 1 : ms);
}

// The font engine too stays up, and a font closed is kept for the next open of its file at its
// size: every game opens the same score of fonts, a fifth of a game's cost when opened anew. Each
// open sets the font's style, so a kept font serves as a fresh one. Fonts open on loading
// threads as well.
namespace {
std::mutex g_fontsLock;
std::map<std::string, std::vector<TTF_Font*>>& SpareFonts() {
    static auto* spare = new std::map<std::string, std::vector<TTF_Font*>>;
    return *spare;
}
std::map<TTF_Font*, std::string>& FontsInUse() {
    static auto* inUse = new std::map<TTF_Font*, std::string>;
    return *inUse;
}
}  // namespace

extern "C" TTF_Font* TTF_OpenFont(const char* file, int size) {
    using Open = TTF_Font* (*)(const char*, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "TTF_OpenFont"));
    const std::string key = std::string(file != nullptr ? file : "") + "@" + std::to_string(size);
    {
        const std::lock_guard<std::mutex> hold(g_fontsLock);
        std::vector<TTF_Font*>& spare = SpareFonts()[key];
        if (!spare.empty()) {
            TTF_Font* font = spare.back();
            spare.pop_back();
            FontsInUse()[font] = key;
            return font;
        }
    }
    TTF_Font* font = real(file, size);
    if (font == nullptr) return nullptr;
    const std::lock_guard<std::mutex> hold(g_fontsLock);
    FontsInUse()[font] = key;
    return font;
}

extern "C" void TTF_CloseFont(TTF_Font* font) {
    const std::lock_guard<std::mutex> hold(g_fontsLock);
    const auto it = FontsInUse().find(font);
    if (it == FontsInUse().end()) return;
    SpareFonts()[it->second].push_back(font);
    FontsInUse().erase(it);
}

extern "C" void TTF_Quit(void) {}

namespace {

// ---- The files the game reads ----------------------------------------------------------------

void Sheet(const char* path, int cols, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, cols * w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int i = 0; i < cols; ++i) {
        SDL_Rect r = {Sint16(i * w), 0, Uint16(w), Uint16(h)};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, Uint8(40 * i), 120, 200));
    }
    // The top-left pixel is the colour key: only it is see-through, so clicks find the picture.
    SDL_Rect key = {0, 0, 1, 1};
    SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
    if (SDL_SaveBMP(s, path) != 0) std::abort();
    SDL_FreeSurface(s);
}

// A short silent sound.
void Wave(const char* path) {
    const uint32_t samples = 800, rate = 22050;
    std::string w = "RIFF";
    auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&w](uint16_t v) { w += char(v & 0xFF); w += char(v >> 8); };
    u32(36 + samples * 2);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(samples * 2);
    w += std::string(samples * 2, '\0');
    stagefuzz::Put(path, w);
}

// One player: deleting them leaves the list empty, which the dialog tells the game of.
void WritePlayers() { stagefuzz::Put((GetApplicationSupportFolder() + "players.cfg").c_str(), "[players]\nAnn=1\n"); }

// The splash's settings; a fade time of 0 is a splash that fades in and out at once.
void WriteSplash(bool noFade) {
    stagefuzz::Put("cfg/splash.cfg", std::string("[background]\nimg=0\nfadetime=") + (noFade ? "0" : "100") +
                                         "\n[arrowcursor]\nimg=0\nframes=1\n"
                                         "[handcursor]\nimg=0\nframes=1\n[waitcursor]\nimg=0\nframes=1\n");
}

void WriteGameFiles() {
    if (mkdir("cfg", 0755) != 0 && errno != EEXIST) std::abort();
    if (mkdir("img", 0755) != 0 && errno != EEXIST) std::abort();
    stagefuzz::Put("cfg/fonts.cfg", std::string("[font]\nname=") + kFontFile + "\nsize=16\nsmallsize=12\ndialogsize=14\n");
    WriteSplash(false);
    // The keyframe splash: a background, a sprite that glides and fades, ten ticks.
    stagefuzz::Put("cfg/splashanim.cfg",
                   "[main]\nbackground=wall.bmp\nseconds=1\nframemillis=100\n"
                   "[animations]\nnum=1\nanim0img=btn.bmp\nanim0frames=4\nanim0pos=20,20\n"
                   "[frame2-0]\n200,100,300=3\n[frame5-0]\n128,200=1\n");
    stagefuzz::Put("cfg/menu.cfg",
                   "[background]\nfadetime=100\nvolumesound=\nnumstartbuttons=1\n"
                   "[startbutton1]\nimg=img/btn.bmp\npos=100,200\npri=2\nalpha=255\n"
                   "[quitbutton]\nimg=img/btn.bmp\npos=100,250\npri=2\nalpha=255\n"
                   "[rulesbutton]\nimg=img/btn.bmp\npos=10,250\npri=1\nalpha=255\n"
                   "[optionsbutton]\nimg=img/btn.bmp\npos=10,200\npri=1\nalpha=255\n"
                   "[playerbutton]\nimg=img/btn.bmp\npos=150,200\npri=1\nalpha=255\n"
                   "[update]\nimg=img/btn.bmp\npos=150,250\npri=1\nalpha=255\n[animations]\nnum=0\n");
    // Cue points in a plain state and in the script's last one, which a listener may send
    // back to the first (a replay).
    stagefuzz::Put("cuepoint.cfg",
                   "[Init]\nImageFile=img/btn.bmp\nImageFrames=4\nFirstState=1\n"
                   "[State1]\nFrame=1\nCuePoint=8\nChangeState=2,100\n[State2]\nFrame=2\nCuePoint=7\nDone=1\n");
    // A dialog of the game's built from a layout: an animation control that plays the
    // sound "end" on each pass, a silent one after it, and two buttons the game adds later
    // ([more]). Added while the sound's cue is handed out, they outgrow the list's room: a
    // walk of the controls then goes on over a list that moved.
    stagefuzz::Put("cfg/danim.cfg", "[dialog]\ncontrols=ctl\ntext=0\npos=330,10\n[ctl]\na=bg\nb=spin\nc=still\n" +
                                        tyvo::test::BackgroundControl("330,10") +
                                        "[spin]\ntype=animation\nimg=btn.bmp\nframes=4\nspeed=40\nsound=end\n"
                                        "loops=20\nrepeatstart=0\nrepeatend=3\npos=4,4\n"
                                        "[still]\ntype=animation\nimg=btn.bmp\nframes=4\nspeed=40\nsound=none\n"
                                        "loops=20\nrepeatstart=0\nrepeatend=3\npos=48,4\n"
                                        "[more]\na=next\nb=last\n[next]\ntype=button\nimg=btn.bmp\npos=4,28\nid=3\n"
                                        "[last]\ntype=button\nimg=btn.bmp\npos=48,28\nid=4\n");
    // The image store's index: a picture by key, and a section a loading thread loads, with
    // pictures that are not there.
    std::string images = "[images]\nstorebtn=img/btn.bmp,4,1\nstorelost1=img/lost1.bmp\n[pictures]\nstorebtn=img/btn.bmp,4,1\n";
    for (int i = 1; i <= 24; ++i) images += "storelost" + std::to_string(i) + "=img/lost" + std::to_string(i) + ".bmp\n";
    stagefuzz::Put("cfg/images.cfg", images);
    stagefuzz::Put("text.cfg", std::string("[Init]\nText=hello\nFont=") + kFontFile + "\nFontSize=12\nJustify=2\n[State0]\n");
    // The play-as dialog and the two it opens (a name entered, a name deleted) on their
    // own pictures; the player list is written afresh for each input.
    // Their texts in the game's font of boxes: the shell opens each dialog's fonts anew in
    // every game, and a full font takes longer to open than the rest of the dialog.
    auto boxFont = [](std::string layout) {
        for (size_t at = layout.find(tyvo::test::kSansFont); at != std::string::npos;
             at = layout.find(tyvo::test::kSansFont, at))
            layout.replace(at, tyvo::test::kSansFont.size(), kFontFile);
        return layout;
    };
    stagefuzz::Put("cfg/dplayas.cfg", boxFont(tyvo::test::PlayAsLayout()));
    stagefuzz::Put("cfg/dentername.cfg", boxFont(tyvo::test::EnterNameLayout()));
    stagefuzz::Put("cfg/ddelname.cfg", boxFont(tyvo::test::DeleteNameLayout()));
    Sheet("btn.bmp", 4, 40, 20);
    Sheet("bg.bmp", 1, 32, 32);
    Sheet("wall.bmp", 1, 400, 300);
    Sheet("img/btn.bmp", 4, 40, 20);
    Wave("end.wav");
    const std::string support = GetApplicationSupportFolder();
    for (size_t i = 1; i <= support.size(); ++i)
        if (i == support.size() || support[i] == '/') mkdir(support.substr(0, i).c_str(), 0755);
    WritePlayers();
    // The saved games' folder, beside the documents folder as the library names it.
    std::string docs = GetDocumentsFolder();
    while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
    for (size_t i = 1; i <= docs.size(); ++i)
        if (i == docs.size() || docs[i] == '/') mkdir(docs.substr(0, i).c_str(), 0755);
    mkdir((docs + "\\Saved Games\\Tyvo\\fuzz").c_str(), 0755);
    stagefuzz::Put((support + "game.cfg").c_str(),
                   "[game]\nfullscreen=0\ncheckcpu=0\nallowwebupdater=0\nbetatracker=0\nwindowsdelay=0\n");
}

}  // namespace

// Undefined behaviour is a finding, as in the sanitized test build. The thread sanitizer's
// runtime asks for these too, before it can run instrumented code: that build has no UBSan.
#ifndef TYVO_FUZZ_THREADS
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The fatal signals' handlers as the process had them before its first game. The library
// puts its own before them when its log opens (it writes a last line, then hands the signal
// on to the handler it found), and that happens in the warm-up games, before libFuzzer sets
// up its handlers: libFuzzer leaves a signal that already has a handler alone, so an abort
// (an oracle's finding, a forked copy's report) ended the process without libFuzzer's
// report and with no crash file keeping the input. Put back after the warm-up, the signals
// are libFuzzer's again, in plain and in fork mode alike.
const int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
struct sigaction g_fatalActions[std::size(kFatalSignals)];

void KeepFatalSignalHandlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], nullptr, &g_fatalActions[i]);
}
void RestoreFatalSignalHandlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_fatalActions[i], nullptr);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_mainThread = std::this_thread::get_id();
    KeepFatalSignalHandlers();
    Debug quiet;
    quiet.DebugOff(true);
    stagefuzz::WarmUpNameTable();
    ConfigFile::TurnEncryption(false);
    LoadRows();
    std::atexit(WriteRowsReport);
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
    g_now = 1000;
    WritePlayers();  // an input before may have added or deleted players
    Game game;
    g = &game;
    const int setUp = g_in.Byte();
    WriteSplash((setUp & 4) != 0);
    {
        auto* app = new GameApp;
        game.app = app;
        game.frameOracle = std::make_unique<tyvo::test::FrameOracle>(app);
        game.frameOracle->CheckPixels(!Known("pixels"));
        game.frameOracle->CheckDarkness(!Known("darkness"));
        game.frameOracle->CheckProgress(!Known("progress"));
        app->shellLoadingThreads = (setUp & 1) != 0;
        app->keyframeShell = (setUp >> 4) == 5;
        // The game launched on a saved game of its one player: the shell asks which mode.
        Framework::_saveGameToLaunch = (setUp & 2) != 0 ? "Ann (Expert).sav" : "";
        Application::Execute(0, nullptr);
    }
    g_expected.clear();
    // What the game still holds, given back in the order a game lets go of it.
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
    delete game.sound;
    for (ConfigFile* script : game.scripts) delete script;
    for (ScreenTransition* t : game.transitions) delete t;
    if (game.app) delete game.app.get();
    game.frameOracle.reset();
    for (Image* wall : game.walls) delete wall;
    delete game.sheet;
    delete game.font;
    g = nullptr;
    CheckSanitizerReports();  // a report from the game's last frames, or from a thread that outlived it
    if (g_isCopy) {
        std::fflush(stderr);
        _exit(0);
    }
    return 0;
}
