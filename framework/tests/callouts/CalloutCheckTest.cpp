// The call-out check (scripts/callouts.py, `scripts/dev callouts`) run on a small library
// of its own, written here: it passes the sound version and names each fresh mistake a
// change could make, at its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The CallOut.h of the small library, with the names and signatures the check follows and bodies
// that do the least: CallOut makes the call and returns true, CallOutEach walks a copy and does
// not return OwnerGone. That is enough because the check reads the source and nothing here is run.
// CallOut is nodiscard and takes the kept objects after the callable, CallOutLast takes none, and
// CallOutStep hands back the callable's own result. Mutex carries clang's capability attributes,
// which the dropped-lock finding on landings depends on.
const char* const kCallOutHeader = R"(#pragma once
#include <vector>
template <class Call, class... Kept>
[[nodiscard]] bool CallOut(Call&& call, const Kept*...) {
    call();
    return true;
}
template <class Call>
void CallOutLast(Call&& call) {
    call();
}
template <class Call, class... Kept>
decltype(auto) CallOutStep(Call&& call, const Kept*...) {
    return call();
}
enum class WalkEnd { Finished, Stopped, OwnerGone };
class KeptSlots {
public:
    template <class... Members>
    void Add(Members&...) {}
};
template <class Owner, class T, class Step>
WalkEnd CallOutEach(const Owner*, const std::vector<T*>& list, Step&& step) {
    const std::vector<T*> walk = list;
    for (T* element : walk)
        if (step(element)) return WalkEnd::Stopped;
    return WalkEnd::Finished;
}
template <class T>
class WatchedPtr {
public:
    WatchedPtr(T* object) : _object(object) {}
    T* get() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object;
};
// The library's mutex, marked for clang's thread-safety analysis.
class __attribute__((capability("mutex"))) Mutex {
public:
    void lock() __attribute__((acquire_capability())) {}
    void unlock() __attribute__((release_capability())) {}
    class __attribute__((scoped_lockable)) Hold {
    public:
        explicit Hold(Mutex& mutex) __attribute__((acquire_capability(mutex))) : _held(mutex) { _held.lock(); }
        ~Hold() __attribute__((release_capability())) { _held.unlock(); }

    private:
        Mutex& _held;
    };
};
)";

const char* const kSpriteHeader = R"(#pragma once
#include <functional>
#include <vector>

class SpriteListener {
public:
    virtual ~SpriteListener() = default;
    virtual void Moved(int x) = 0;
};

class Trail;

class Sprite {
public:
    using MoveHandler = std::function<void(int x)>;
    Sprite();
    virtual ~Sprite();
    virtual void OnMove(int x);
    virtual int Step() const;
    [[nodiscard]] bool Move(int x);
    void Drag(int x);
    void Drop(int x);
    void Throw(Sprite* target, int x);
    void MoveChildren(int x);
    [[nodiscard]] bool Bounce(int x);
    void Repeat(void (Sprite::*hook)(int), int x);
    void Fire(int x);
    void FireAll(int x);
    virtual void OnLand(int x);
    void Land(int x);
    [[nodiscard]] bool Follow(Trail* trail, int x);
    void Shake(int x);
    void Nudge(int x);
    void Pace(int x);
    virtual int Stride();
    void SetListener(SpriteListener* listener) { _listener = listener; }
    void SetHandler(MoveHandler handler) { _handler = handler; }
    int Watched() const { return _x; }  // what the mechanism watches: a game may delete a sprite

private:
    template <class Receiver>
    [[nodiscard]] static bool Tell(Receiver* receiver, int x);
    void Run(const std::function<void(int)>& handler, int x);

    SpriteListener* _listener = nullptr;
    Sprite* _parent = nullptr;
    MoveHandler _handler;
    std::vector<MoveHandler> _handlers;
    std::vector<Sprite*> _children;
    int _x = 0;
    int _drags = 0;
    KeptSlots _kept;
};

// A class of its own with a hook of the same name as the sprite's.
class Trail {
public:
    virtual ~Trail() = default;
    virtual void OnMove(int x);
};

// A sprite's ball: its bounce nudges the sprite that owns it, and it splits into pieces.
class Ball : public Sprite {
public:
    explicit Ball(Sprite* owner) : _owner(owner) {}
    virtual void Bounced(int x);
    virtual bool Fits(const Ball* piece) const;
    virtual void Settle(int x);
    void Kick(int x);
    void Roll(int x);
    [[nodiscard]] bool Pass(Sprite* to, int x);
    void Juggle(int x);
    Ball* Split();
    void Scatter(int x);

private:
    template <class Step>
    WalkEnd EachPiece(Step&& step);

    Sprite* _owner;
    std::vector<Ball*> _pieces;
    int _kicks = 0;
};

// A ball whose bounce nudges no one.
class Pebble : public Ball {
public:
    using Ball::Ball;
    void Bounced(int x) override;
    void Settle(int x) override;
};
)";

// The sound version: every hook goes through the mechanism, every answer that may say an
// object is gone is tested before the object is touched again, and what is touched after a
// CallOut is what it keeps.
const char* const kSpriteSource = R"(#include "foundation/CallOut.h"
#include "stage/Sprite.h"

#include <algorithm>

// Leaves the caller when the call says an object it keeps is gone.
#define RETURN_IF_GONE(call) \
    if (!(call)) return

namespace {
int thrown = 0;
}  // namespace

Sprite::~Sprite() {
    Sprite* parent = _parent;
    if (parent == nullptr || !parent->Move(_x)) return;
    parent->_drags = 0;
}

void Sprite::OnMove(int) {}
int Sprite::Step() const { return 1; }

bool Sprite::Move(int x) {
    _x = x + CallOutStep([&] { return Step(); }, this);
    if (!CallOut([&] { OnMove(x); }, this)) return false;
    SpriteListener* listener = _listener;
    if (listener != nullptr && !CallOut([&] { listener->Moved(x); }, this)) return false;
    return true;
}

void Sprite::Drag(int x) {
    if (!Move(x)) return;
    ++_drags;
}

void Sprite::Drop(int x) {
    if (const auto alive = Move(x); !alive) return;
    ++_drags;
}

void Sprite::Throw(Sprite* target, int x) {
    if (!CallOut([&] { target->OnMove(x); }, this, target)) {
        ++thrown;
        return;
    }
    target->_x = _x;
    RETURN_IF_GONE(CallOut([&] { OnMove(x); }, this));
    ++_drags;
}

void Sprite::MoveChildren(int x) {
    const WalkEnd end =
        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, child); });
    if (end == WalkEnd::OwnerGone) return;
    ++_drags;
}

template <class Receiver>
bool Sprite::Tell(Receiver* receiver, int x) {
    return CallOut([&] { receiver->OnMove(x); }, receiver);
}

bool Sprite::Bounce(int x) {
    return Tell(this, x);
}

void Sprite::Repeat(void (Sprite::*hook)(int), int x) {
    CallOutLast([&] { (this->*hook)(x); });
}

void Sprite::Run(const std::function<void(int)>& handler, int x) {
    handler(x);
}

void Sprite::Fire(int x) {
    CallOutLast([&] { Run(_handler, x); });
}

void Sprite::FireAll(int x) {
    const std::vector<MoveHandler> handlers = _handlers;
    for (const MoveHandler& handler : handlers)
        if (!CallOut([&] { handler(x); }, this)) return;
}

void Sprite::OnLand(int) {}

void Sprite::Land(int x) {
    CallOutLast([&] { OnLand(x); });
}

bool Sprite::Follow(Trail* trail, int x) {
    return Tell(trail, x);
}

void Sprite::Shake(int x) {
    const WalkEnd end =
        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, child); });
    if (end != WalkEnd::OwnerGone) _drags = 0;
}

void Sprite::Nudge(int x) {
    if (CallOut([&] { OnMove(x); }, this)) return;
    ++thrown;
}

namespace {
Sprite* lead = nullptr;
int Paced(int step = 1) { return step; }
}  // namespace

void Sprite::Pace(int x) {
    _x = x + Paced() + (lead != nullptr ? 1 : 0);
    _x += CallOutStep([&] { return Stride(); }, this);
}

int Sprite::Stride() {
    return CallOutStep([&] { return Step(); }, this);
}

Sprite::Sprite() {
    _kept.Add(_parent, _children);
}

void Ball::Bounced(int x) {
    if (_owner != nullptr) _owner->Nudge(x);
}

void Pebble::Bounced(int) {}

bool Ball::Fits(const Ball* piece) const { return piece != this; }

void Ball::Settle(int) { _kicks = 0; }

void Pebble::Settle(int x) {
    Ball::Settle(x);
    Kick(x);
}

void Ball::Kick(int x) {
    CallOutLast([&] { Bounced(x); });
}

void Ball::Roll(int x) {
    Sprite* owner = _owner;
    if (owner != nullptr && !CallOut([&] { Bounced(x); }, this)) return;
    Sprite* next = _owner != nullptr ? _owner : this;
    next->Drag(x);
}

bool Ball::Pass(Sprite* to, int x) {
    const WatchedPtr<Sprite> held = to;
    if (!CallOut([&] { Bounced(x); }, this)) return false;
    _kicks += held ? to->Watched() : 0;
    if (held) to->SetListener(nullptr);
    return true;
}

void Ball::Juggle(int x) {
    const bool alive = Pass(_owner, x);
    if (!alive || _kicks > 3) return;
    if (!CallOut([&] { Settle(x); }, this)) return;
    ++_kicks;
}

Ball* Ball::Split() {
    Ball* piece = new Ball(this);
    if (!CallOutStep([&] { return Fits(piece); }, this, piece)) {
        delete piece;
        return nullptr;
    }
    _pieces.push_back(piece);
    return piece;
}

template <class Step>
WalkEnd Ball::EachPiece(Step&& step) {
    return CallOutEach(this, _pieces, std::forward<Step>(step));
}

void Ball::Scatter(int x) {
    const WalkEnd end = EachPiece([&](Ball* piece) { return !CallOut([&] { piece->Bounced(x); }, piece); });
    if (end != WalkEnd::OwnerGone) _kicks = 0;
}

namespace {
Mutex landingsLock;
int landings __attribute__((guarded_by(landingsLock))) = 0;
}  // namespace

// Loading threads count landings too.
void CountLanding() {
    const Mutex::Hold hold(landingsLock);
    ++landings;
}
)";

const char* const kInventory = R"(# Call-outs

| Call-out | Called by | May delete | Forbidden (assertion) |
| --- | --- | --- | --- |
| `Sprite::OnMove` | `Sprite::Move`, `Sprite::Throw`, `Sprite::MoveChildren`, `Sprite::Tell`, `Sprite::Repeat` (from `Sprite::Drag`) | self | — |
| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |
| `Sprite::Step` | `Sprite::Move` | — | — |
| `Sprite::Stride` | `Sprite::Pace` | — | — |
| `Sprite::MoveHandler` | `Sprite::Fire`, `Sprite::FireAll` | self | — |
| `Sprite::OnLand` | `Sprite::Land` | self, cast | — |
| `Trail::OnMove` | `Sprite::Tell` | self | — |
| `Ball::Bounced` | `Ball::Kick`, `Ball::Roll`, `Ball::Pass`, `Ball::Scatter` | self | — |
| `Ball::Fits` | `Ball::Split` | — | — |

## Not call-outs

Not call-outs: Sprite: Move
Not call-outs: Ball: Settle
)";

// What one run of the check left: its exit code and all it printed. A status of -1 means that
// there is no exit code, because the process could not be started or was ended by a signal; it
// matches neither the 0 nor the 1 the tests expect.
struct CheckRun {
    int status = -1;
    std::string out;
};

// TYVO_CALLOUTS_TOOL is a macro holding a string literal, which the compiler joins to its
// neighbours, so the build has to define it. The single quotes keep a path with blanks one
// argument, and 2>&1 sends error output into the pipe too, so a script that breaks down shows its
// message in the failed test. Each run is told to use one job; running side by side is left to
// CheckEach.
std::string CheckCommand(const fs::path& root) {
    return "/usr/bin/python3 '" TYVO_CALLOUTS_TOOL "' --jobs 1 --src '" + (root / "framework" / "src").string() +
           "' --doc '" + (root / "docs" / "callouts.md").string() + "' 2>&1";
}

// Takes over a pipe from popen, reads it to its end and closes it. Reading comes first: pclose
// waits for the process, which could not end while it was stuck writing into a full pipe that no
// one empties.
CheckRun Finish(FILE* pipe) {
    CheckRun run;
    // popen gives null when it cannot start a process. pclose must not be handed that, so the run
    // keeps its -1 and its empty text.
    if (pipe == nullptr) return run;
    // A line longer than 4095 characters comes in pieces, which are appended one after another, so
    // the text in out is whole again.
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
    // pclose returns a wait status and not the exit code: an exit with 1 is commonly 256 here,
    // which WEXITSTATUS turns back into 1.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs one check and waits for it. CheckEach uses popen and Finish apart instead, so that several
// processes are started before the first is waited for.
CheckRun RunCheck(const fs::path& root) {
    return Finish(popen(CheckCommand(root).c_str(), "r"));
}

// Makes the missing folders and replaces a file that is already there. The stream is a temporary,
// so it is flushed and closed at the end of its statement, and a check started right afterwards
// finds the whole text.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Works on its own copy and changes the first match only, so a text that occurs several times has
// to be given with enough around it to hit the right place. The CallOutEach over _children, for
// one, stands in both MoveChildren and Shake; the rows that mean MoveChildren also give the line
// after it, which tests end == WalkEnd::OwnerGone.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // A text that is not found fails the test here and is named. Otherwise the mistake would leave
    // the sound library as it was, and the missing finding would look like an error of the check.
    EXPECT_NE(at, std::string::npos) << "the fixture no longer holds: " << from;
    // Tested again because EXPECT does not stop the test, and replace at npos would throw
    // std::out_of_range.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One row of the table: what goes wrong, the two files that show it and the finding it must bring.
// In each row one of the two files is edited and the other is the sound kSpriteSource or
// kInventory, so a finding can be traced to one change.
struct Mistake {
    const char* name;
    std::string source;     // Sprite.cpp as the mistake leaves it
    std::string inventory;  // docs/callouts.md as the mistake leaves it
    // Searched for in the output. It begins with a file and a line, counted in the text after the
    // change, so adding or removing a line of kSpriteSource above the place means changing this
    // number too.
    const char* expected;   // the line the check must print (its start)
};

// Gives each test a fresh folder holding the two headers. A test then adds a source and an
// inventory through Check, or through CheckEach a whole library per mistake below the same folder.
// The folder has a fixed name under the working directory, so two of these tests may not run at
// once from the same directory: the set-up of one would delete the files of the other.
class CalloutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::current_path() / "callout-check";
        // Clears what an interrupted earlier run may have left, since TearDown did not happen
        // then; a stray source file under src could bring findings of its own.
        fs::remove_all(root_);
        Write(root_ / "framework/src/foundation/CallOut.h", kCallOutHeader);
        Write(root_ / "framework/src/stage/Sprite.h", kSpriteHeader);
    }
    // Removes the mistake-N libraries too, as CheckEach makes them inside root_. A failed test
    // thus leaves no files to look at, and what the assertions print from run.out is all there is
    // to go by.
    void TearDown() override { fs::remove_all(root_); }

    // Overwrites the source and the inventory and leaves the headers alone, so a test can call it
    // twice with different texts, or change Sprite.h beforehand as TakesAnAnswerOfANodiscardType
    // does.
    CheckRun Check(const std::string& source, const std::string& inventory) {
        Write(root_ / "framework/src/stage/Sprite.cpp", source);
        Write(root_ / "docs/callouts.md", inventory);
        return RunCheck(root_);
    }

    // Each mistake in a library of its own, a few checks at a time: one check reads its
    // file in a few seconds, and the table is long.
    std::vector<CheckRun> CheckEach(const std::vector<Mistake>& mistakes);

    fs::path root_;
};

// Goes through the table in groups of kAtOnce: starts the checks of a group, collects their
// output, then starts the next group. Ten mistakes would run as 0 to 3, 4 to 7 and 8 to 9. Pipes
// are pushed and read in table order, so runs[i] belongs to mistakes[i] whichever process ends
// first, and the caller relies on that. An empty table gives an empty result.
std::vector<CheckRun> CalloutCheck::CheckEach(const std::vector<Mistake>& mistakes) {
    // Bounds how many processes run side by side; the results and their order do not depend on it.
    constexpr std::size_t kAtOnce = 4;
    std::vector<CheckRun> runs;
    for (std::size_t first = 0; first < mistakes.size(); first += kAtOnce) {
        std::vector<FILE*> pipes;
        // Both bounds are needed: the first ends a last group that is not full, the second holds a
        // group to four.
        for (std::size_t i = first; i < mistakes.size() && i < first + kAtOnce; ++i) {
            // A folder of its own for each index, since the checks of one group run at the same
            // time and would otherwise read one another's Sprite.cpp and callouts.md.
            const fs::path root = root_ / ("mistake-" + std::to_string(i));
            // The four files are written before popen, as the check may read them as soon as it
            // starts.
            Write(root / "framework/src/foundation/CallOut.h", kCallOutHeader);
            Write(root / "framework/src/stage/Sprite.h", kSpriteHeader);
            Write(root / "framework/src/stage/Sprite.cpp", mistakes[i].source);
            Write(root / "docs/callouts.md", mistakes[i].inventory);
            // A null from popen is kept in its place, and Finish turns it into a status of -1.
            // Left out, it would shift the later results onto the wrong mistakes.
            pipes.push_back(popen(CheckCommand(root).c_str(), "r"));
        }
        // A process further down the list may fill its pipe and stand still until its turn comes.
        // The processes do not depend on one another, so the one being read can still end and the
        // loop moves on.
        for (FILE* pipe : pipes) runs.push_back(Finish(pipe));
    }
    return runs;
}

// The sound library tests answers inside an if's own initializer and inside a macro, walks
// its children with CallOutEach and reaches hooks through a template made with two classes
// (each call with its own row), a pointer to a member and a game's function handed to a
// parameter: none of it is a finding. Its ball reads a field afresh after a call-out, tests
// a watch in a ?: for that ?: only and again in an if, reads a kept answer before anything
// else in the same test, keeps a new object and itself across a step, walks through a
// wrapper of CallOutEach, and wraps a command that only an override of its own makes reach
// game code.
TEST_F(CalloutCheck, PassesTheSoundLibrary) {
    // The base on which the table of mistakes rests: were there already a finding here, an exit
    // status of 1 in NamesEachFreshMistakeAtItsPlace would not show that a mistake was noticed.
    const CheckRun run = Check(kSpriteSource, kInventory);
    EXPECT_EQ(run.status, 0) << run.out;
    // Stands beside the exit status and cannot replace it, for the text "0 findings" is also part
    // of "10 findings".
    EXPECT_NE(run.out.find("0 findings"), std::string::npos) << run.out;
}

// The answer may be a type of its own that cannot be dropped, tested directly or kept in
// a local first.
TEST_F(CalloutCheck, TakesAnAnswerOfANodiscardType) {
    // Survived goes in ahead of SpriteListener so that it is declared before Sprite uses it. Its
    // conversion to bool is explicit, which still allows if (!Move(x)) and the || in the sprite's
    // destructor, since both are tests, but not a silent copy into a bool.
    std::string header = Replaced(kSpriteHeader, "class SpriteListener {",
                                  "class [[nodiscard]] Survived {\n"
                                  "public:\n"
                                  "    explicit Survived(bool alive) : _alive(alive) {}\n"
                                  "    explicit operator bool() const { return _alive; }\n"
                                  "private:\n"
                                  "    bool _alive;\n"
                                  "};\n"
                                  "class SpriteListener {");
    // Move loses its own nodiscard and gets it from the type it returns. Toss is declared here
    // because the source below defines it.
    header = Replaced(header, "[[nodiscard]] bool Move(int x);", "Survived Move(int x);\n    void Toss(int x);");
    Write(root_ / "framework/src/stage/Sprite.h", header);
    std::string source = Replaced(kSpriteSource, "bool Sprite::Move(int x) {", "Survived Sprite::Move(int x) {");
    // Each replacement hits the first match left. This one changes the OnMove line of Move; the
    // next then finds the listener line, because the first now reads return Survived(false); and
    // the third takes the return true that ends Move. Survived's constructor is explicit, so a
    // bare return false would not compile there. Bounce, Follow and Pass keep their plain bool.
    source = Replaced(source, "return false;", "return Survived(false);");
    source = Replaced(source, ")) return false;", ")) return Survived(false);");
    source = Replaced(source, "return true;", "return Survived(true);");
    // Toss keeps the answer in a local and tests it on the next line, while Drag, unchanged, tests
    // the call directly: the two ways the check has to accept.
    source += "\nvoid Sprite::Toss(int x) {\n    const Survived alive = Move(x);\n    if (!alive) return;\n    ++_drags;\n}\n";
    const CheckRun run = Check(source, kInventory);
    EXPECT_EQ(run.status, 0) << run.out;
}

// A hook narrower than the hook it runs in passes when the inventory says why, on its line.
TEST_F(CalloutCheck, TakesANarrowerHookTheInventoryExplains) {
    // By their rows OnLand may cost the game's self and cast, OnMove only self. Calling OnMove
    // from OnLand's own body thus puts a hook that allows less inside one that allows more, and
    // the cast is the difference.
    const std::string source = Replaced(kSpriteSource, "void Sprite::OnLand(int) {}",
                                        "void Sprite::OnLand(int x) { CallOutLast([&] { OnMove(x); }); }");
    // The same source is checked first without the explaining line, to show that the finding is
    // there and that the second run passes because of that line.
    const CheckRun named = Check(source, kInventory);
    EXPECT_EQ(named.status, 1) << named.out;
    // The added line names the outer hook, the inner hook, the victim the inner one leaves out
    // (cast) and a reason. It opens with a line break, so it stands apart from the Not call-outs
    // lines above it.
    const CheckRun run = Check(source, kInventory + std::string("\nAllowed narrower: `Sprite::OnLand` > "
                                                                "`Sprite::OnMove`: cast; a reason.\n"));
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST_F(CalloutCheck, NamesEachFreshMistakeAtItsPlace) {
    const std::vector<Mistake> mistakes = {
        {"an answer dropped: Drag touches the sprite after a Move that may have deleted it",
         Replaced(kSpriteSource, "    if (!Move(x)) return;\n", "    (void)Move(x);\n"), kInventory,
         "framework/src/stage/Sprite.cpp:32: dropped-answer: Sprite::Drag: Sprite::Move may call into game code"},
        {"a hook called bare",
         Replaced(kSpriteSource, "!CallOut([&] { listener->Moved(x); }, this)", "(listener->Moved(x), false)"),
         kInventory,
         "framework/src/stage/Sprite.cpp:27: bare-hook: Sprite::Move calls SpriteListener::Moved into game code outside "
         "CallOut"},
        {"a CallOutLast that is not last",
         Replaced(kSpriteSource, "    CallOutLast([&] { Run(_handler, x); });\n", "    CallOutLast([&] { Run(_handler, x); });\n    ++_x;\n"),
         kInventory, "framework/src/stage/Sprite.cpp:76: dropped-answer: Sprite::Fire: CallOutLast is not the last thing done"},
        {"a call-out with no row",
         kSpriteSource, Replaced(kInventory, "| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |\n", ""),
         "framework/src/stage/Sprite.cpp:27: missing-row: Sprite::Move calls SpriteListener::Moved into game code and "
         "docs/callouts.md has no row for it"},
        {"a step that holds a call the game may delete in",
         Replaced(kSpriteSource, "if (!CallOut([&] { OnMove(x); }, this)) return false;",
                  "CallOutStep([&] { OnMove(x); }, this);"),
         kInventory, "framework/src/stage/Sprite.cpp:25: dropped-answer: Sprite::Move: CallOutStep holds a call"},
        {"a Called by that makes no such call",
         kSpriteSource,
         Replaced(kInventory, "| `Sprite::OnMove` | `Sprite::Move`,", "| `Sprite::OnMove` | `Sprite::Drag`,"),
         "docs/callouts.md:5: wrong-called-by: Sprite::OnMove: Sprite::Drag makes no call of it into game code"},
        {"an object touched after a CallOut that does not keep it",
         Replaced(kSpriteSource, "{ target->OnMove(x); }, this, target)", "{ target->OnMove(x); }, this)"), kInventory,
         "framework/src/stage/Sprite.cpp:46: not-kept: Sprite::Throw: touches target (_x) after the CallOut of line "
         "42, which does not keep it"},
        {"the gone branch writes into what may be gone",
         Replaced(kSpriteSource, "        ++thrown;\n", "        ++_drags;\n"), kInventory,
         "framework/src/stage/Sprite.cpp:43: gone-branch: Sprite::Throw: the branch taken when CallOut says a kept "
         "object is gone touches this (_drags)"},
        {"a tested CallOut inside a plain loop over a live member list",
         Replaced(kSpriteSource,
                  "    const WalkEnd end =\n"
                  "        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n"
                  "    if (end == WalkEnd::OwnerGone) return;\n",
                  "    for (Sprite* child : _children)\n"
                  "        if (!CallOut([&] { child->OnMove(x); }, this)) return;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:53: live-list: Sprite::MoveChildren: the call is made inside a plain loop over "
         "_children"},
        {"a library function handed a callable that reaches a hook, walking a live list",
         Replaced(kSpriteSource,
                  "    const WalkEnd end =\n"
                  "        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n"
                  "    if (end == WalkEnd::OwnerGone) return;\n",
                  "    if (!std::all_of(_children.begin(), _children.end(),\n"
                  "                     [&](Sprite* child) { return CallOut([&] { child->OnMove(x); }, child); }))\n"
                  "        return;\n"),
         kInventory, "framework/src/stage/Sprite.cpp:52: live-list: Sprite::MoveChildren: std::all_of is handed a callable"},
        {"a library function handed a callable that reaches a hook, its answer dropped",
         Replaced(kSpriteSource,
                  "    const WalkEnd end =\n"
                  "        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n"
                  "    if (end == WalkEnd::OwnerGone) return;\n",
                  "    const std::vector<Sprite*> children = _children;\n"
                  "    std::for_each(children.begin(), children.end(),\n"
                  "                  [&](Sprite* child) { CallOutLast([&] { child->OnMove(x); }); });\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:53: dropped-answer: Sprite::MoveChildren: std::for_each may call into game "
         "code (it is handed a callable that does)"},
        {"(void) on a kept answer is no test",
         Replaced(kSpriteSource, "    if (const auto alive = Move(x); !alive) return;\n",
                  "    const bool alive = Move(x);\n    (void)alive;\n"),
         kInventory, "framework/src/stage/Sprite.cpp:37: dropped-answer: Sprite::Drop: Sprite::Move may call into game code"},
        {"a hook called bare on a receiver of a template's type",
         Replaced(kSpriteSource, "    return CallOut([&] { receiver->OnMove(x); }, receiver);\n",
                  "    receiver->OnMove(x);\n    return true;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:60: bare-hook: Sprite::Tell calls Sprite::OnMove into game code outside CallOut"},
        {"a hook called bare through a pointer to a member",
         Replaced(kSpriteSource, "    CallOutLast([&] { (this->*hook)(x); });\n", "    (this->*hook)(x);\n"), kInventory,
         "framework/src/stage/Sprite.cpp:68: bare-hook: Sprite::Repeat calls Sprite::OnMove into game code outside "
         "CallOut"},
        {"a game's function handed bare to a parameter that calls it",
         Replaced(kSpriteSource, "    CallOutLast([&] { Run(_handler, x); });\n", "    Run(_handler, x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:76: bare-hook: Sprite::Fire calls Sprite::MoveHandler into game code outside "
         "CallOut"},
        {"a game's function called bare from a local copy",
         Replaced(kSpriteSource,
                  "    for (const MoveHandler& handler : handlers)\n        if (!CallOut([&] { handler(x); }, this)) "
                  "return;\n",
                  "    const std::function<void(int)> handler = _handler;\n    handler(x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:82: bare-hook: Sprite::FireAll calls Sprite::MoveHandler into game code outside "
         "CallOut"},
        {"a game's function called bare from a list of them",
         Replaced(kSpriteSource,
                  "    for (const MoveHandler& handler : handlers)\n        if (!CallOut([&] { handler(x); }, this)) "
                  "return;\n",
                  "    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i](x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:81: bare-hook: Sprite::FireAll calls Sprite::MoveHandler into game code outside "
         "CallOut"},
        {"an answer dropped in a destructor, which then touches what the game may have deleted",
         Replaced(kSpriteSource, "    if (parent == nullptr || !parent->Move(_x)) return;\n",
                  "    if (parent == nullptr) return;\n    (void)parent->Move(_x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:17: dropped-answer: Sprite::~Sprite: Sprite::Move may call into game code"},
        {"a hook called bare only where NDEBUG is defined",
         Replaced(kSpriteSource, "    if (listener != nullptr && !CallOut([&] { listener->Moved(x); }, this)) return false;\n",
                  "#ifdef NDEBUG\n"
                  "    if (listener != nullptr) listener->Moved(x);\n"
                  "#else\n"
                  "    if (listener != nullptr && !CallOut([&] { listener->Moved(x); }, this)) return false;\n"
                  "#endif\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:28: bare-hook: Sprite::Move calls SpriteListener::Moved into game code outside "
         "CallOut"},
        {"a step of the library's own work made through CallOut, where no assertion names the hook",
         Replaced(kSpriteSource, "    _x = x + CallOutStep([&] { return Step(); }, this);\n",
                  "    if (!CallOut([&] { _x = x + Step(); }, this)) return false;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:24: not-step: Sprite::Move calls Sprite::Step, a step of the library's own "
         "work"},
        {"a step called from inside the library's own handling of a hook that lets the game delete",
         Replaced(kSpriteSource, "void Sprite::OnMove(int) {}",
                  "void Sprite::OnMove(int) { _x += CallOutStep([&] { return Step(); }, this); }"),
         kInventory,
         "docs/callouts.md:7: narrowed: Sprite::Step allows nothing, but the library calls it on the same object from "
         "inside its own handling of Sprite::OnMove"},
        {"an object touched after a library function whose answer vouches only for the caller's own object",
         Replaced(kSpriteSource, "    target->_x = _x;\n", "    if (!Move(x)) return;\n    target->_x = _x;\n"), kInventory,
         "framework/src/stage/Sprite.cpp:47: not-kept: Sprite::Throw: touches target (_x) after Sprite::Move (line 46), "
         "whose answer does not vouch for it"},
        {"a hook with victims that allows less than the hook it runs in, on the same object",
         Replaced(kSpriteSource, "void Sprite::OnLand(int) {}",
                  "void Sprite::OnLand(int x) { CallOutLast([&] { OnMove(x); }); }"),
         kInventory,
         "docs/callouts.md:5: narrowed: Sprite::OnMove allows self, but the library calls it on the same object from "
         "inside its own handling of Sprite::OnLand"},
        {"a template's hook whose row is missing for one class it is made with",
         kSpriteSource, Replaced(kInventory, "| `Trail::OnMove` | `Sprite::Tell` | self | — |\n", ""),
         "framework/src/stage/Sprite.cpp:60: missing-row: Sprite::Tell calls Trail::OnMove into game code"},
        {"the branch a walk takes when its owner is gone, tested with ==, touches the owner",
         Replaced(kSpriteSource, "    if (end != WalkEnd::OwnerGone) _drags = 0;\n",
                  "    if (end == WalkEnd::OwnerGone) _drags = 0;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:98: gone-branch: Sprite::Shake: the branch taken when CallOutEach says a kept "
         "object is gone touches this (_drags)"},
        {"an inverted test that leaves on a good answer falls through into the gone path",
         Replaced(kSpriteSource, "    if (CallOut([&] { OnMove(x); }, this)) return;\n    ++thrown;\n",
                  "    if (CallOut([&] { OnMove(x); }, this)) return;\n    ++_drags;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:103: gone-branch: Sprite::Nudge: the branch taken when CallOut says a kept "
         "object is gone touches this (_drags)"},
        {"a library function's answer kept in a local, its good answer leaving",
         Replaced(kSpriteSource, "    if (const auto alive = Move(x); !alive) return;\n",
                  "    const bool alive = Move(x);\n    if (alive) return;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:39: gone-branch: Sprite::Drop: the branch taken when Sprite::Move (line 37) "
         "says an object is gone touches this (_drags)"},
        {"a walk by index whose bound is read once, before the game may empty the list",
         Replaced(kSpriteSource,
                  "    const WalkEnd end =\n"
                  "        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n"
                  "    if (end == WalkEnd::OwnerGone) return;\n",
                  "    const std::size_t count = _children.size();\n"
                  "    for (std::size_t i = 0; i < count; ++i)\n"
                  "        if (!CallOut([&] { _children[i]->OnMove(x); }, this)) return;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:54: live-list: Sprite::MoveChildren: the call is made inside a plain loop over "
         "_children with its bound read once"},
        {"a walk over a local copy of a list, whose elements the game may delete meanwhile",
         Replaced(kSpriteSource,
                  "    const WalkEnd end =\n"
                  "        CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n"
                  "    if (end == WalkEnd::OwnerGone) return;\n",
                  "    const std::vector<Sprite*> children = _children;\n"
                  "    for (Sprite* child : children)\n"
                  "        if (!CallOut([&] { child->OnMove(x); }, this)) return;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:54: live-list: Sprite::MoveChildren: the call is made inside a plain loop over "
         "children, a copy of a list, whose elements the game may delete there"},
        {"a walk handed an owner other than the object holding its list",
         Replaced(kSpriteSource, "CallOutEach(this, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                                 "child); });\n    if (end == WalkEnd::OwnerGone) return;",
                  "CallOutEach(_parent, _children, [&](Sprite* child) { return !CallOut([&] { child->OnMove(x); }, "
                  "child); });\n    if (end == WalkEnd::OwnerGone) return;"),
         kInventory,
         "framework/src/stage/Sprite.cpp:53: walk-owner: Sprite::MoveChildren: CallOutEach walks _children, which this "
         "holds, but is handed _parent as its owner"},
        {"a pointer copied from a field before a hook, used inside the next call-out's callable",
         Replaced(Replaced(kSpriteSource, "    if (!CallOut([&] { target->OnMove(x); }, this, target)) {",
                           "    Sprite* parent = _parent;\n    if (!CallOut([&] { target->OnMove(x); }, this, target)) {"),
                  "    RETURN_IF_GONE(CallOut([&] { OnMove(x); }, this));\n",
                  "    RETURN_IF_GONE(CallOut([&] { parent->OnMove(x); }, this));\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:48: not-kept: Sprite::Throw: touches parent (OnMove) after the CallOut of line "
         "43, which does not keep it"},
        {"a step whose keep list lost what the caller touches after it",
         Replaced(kSpriteSource, "    _x = x + CallOutStep([&] { return Step(); }, this);\n",
                  "    const int step = CallOutStep([&] { return Step(); });\n    _x = x + step;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:25: not-kept: Sprite::Move: touches this (_x) after the CallOutStep of line 24, "
         "which does not keep it"},
        {"a hook called bare through std::invoke of a pointer to a member",
         Replaced(kSpriteSource, "    CallOutLast([&] { (this->*hook)(x); });\n", "    std::invoke(hook, this, x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:68: bare-hook: Sprite::Repeat calls Sprite::OnMove into game code outside "
         "CallOut"},
        {"a game's function called bare through std::invoke",
         Replaced(kSpriteSource, "    CallOutLast([&] { Run(_handler, x); });\n", "    std::invoke(_handler, x);\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:76: bare-hook: Sprite::Fire calls Sprite::MoveHandler into game code outside "
         "CallOut"},
        {"a hook called bare in a default argument, made where a call leaves the argument out",
         Replaced(kSpriteSource, "int Paced(int step = 1)", "int Paced(int step = lead->Step())"), kInventory,
         "framework/src/stage/Sprite.cpp:112: bare-hook: Sprite::Pace calls Sprite::Step into game code outside "
         "CallOut"},
        {"a step's row moved to the commands, though its definition calls into game code",
         kSpriteSource,
         Replaced(Replaced(kInventory, "| `Sprite::Stride` | `Sprite::Pace` | — | — |\n", ""),
                  "Not call-outs: Sprite: Move", "Not call-outs: Sprite: Move, Stride"),
         "framework/src/stage/Sprite.cpp:113: not-callout-called: Sprite::Pace calls Sprite::Stride as a hook, but "
         "docs/callouts.md has it on a \"Not call-outs\" line (the library makes it a step of its own work"},
        {"a holder's registry of kept members forgets a pointer member to an object a game may delete",
         Replaced(kSpriteSource, "    _kept.Add(_parent, _children);\n", "    _kept.Add(_children);\n"), kInventory,
         "framework/src/stage/Sprite.h:46: kept-slots: Sprite::_parent points to a Sprite, which a game may delete, but "
         "Sprite does not name it to its _kept"},
        {"a hook called bare in a constructor's member initializer",
         Replaced(kSpriteSource, "Sprite::Sprite() {\n", "Sprite::Sprite() : _x(lead != nullptr ? lead->Step() : 0) {\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:120: bare-hook: Sprite::Sprite calls Sprite::Step into game code outside "
         "CallOut"},
        {"a hook called bare only where a macro of the library's own is defined",
         Replaced(kSpriteSource, "    if (listener != nullptr && !CallOut([&] { listener->Moved(x); }, this)) return false;\n",
                  "#if defined(TYVO_QUIET_LISTENERS)  // a build of its own\n"
                  "    if (listener != nullptr) listener->Moved(x);\n"
                  "#else\n"
                  "    if (listener != nullptr && !CallOut([&] { listener->Moved(x); }, this)) return false;\n"
                  "#endif\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:28: bare-hook: Sprite::Move calls SpriteListener::Moved into game code outside "
         "CallOut"},
        {"a hook's row moved to the commands, its own definition reaching game code where an override of the "
         "library's calls none",
         kSpriteSource,
         Replaced(Replaced(kInventory,
                           "| `Ball::Bounced` | `Ball::Kick`, `Ball::Roll`, `Ball::Pass`, `Ball::Scatter` | self | — |\n", ""),
                  "Not call-outs: Ball: Settle", "Not call-outs: Ball: Settle, Bounced"),
         "framework/src/stage/Sprite.cpp:140: not-callout-called: Ball::Kick calls Ball::Bounced as a hook, but "
         "docs/callouts.md has it on a \"Not call-outs\" line (the library wraps it in CallOutLast, and Pebble::Bounced"},
        {"the branch a walk made through a wrapper of CallOutEach takes when its owner is gone touches the owner",
         Replaced(kSpriteSource, "    if (end != WalkEnd::OwnerGone) _kicks = 0;\n", "    if (end == WalkEnd::OwnerGone) _kicks = 0;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:182: gone-branch: Ball::Scatter: the branch taken when Ball::EachPiece (line "
         "181) says an object is gone touches this (_kicks)"},
        {"a watch tested once, in a ?:, taken as vouching for a later use",
         Replaced(kSpriteSource, "    if (held) to->SetListener(nullptr);\n", "    to->SetListener(nullptr);\n"), kInventory,
         "framework/src/stage/Sprite.cpp:154: not-kept: Ball::Pass: touches to (SetListener) after the CallOut of line "
         "152, which does not keep it"},
        {"a pointer read before a call-out, handed on through a new local after it",
         Replaced(kSpriteSource, "    Sprite* next = _owner != nullptr ? _owner : this;\n",
                  "    Sprite* next = owner != nullptr ? owner : this;\n"),
         kInventory,
         "framework/src/stage/Sprite.cpp:147: not-kept: Ball::Roll: touches next (a copy of owner) (Drag) after the "
         "CallOut of line 145, which does not keep it"},
        {"a step whose answer is tested in an if, its keep list shrunk to a new object made with this",
         Replaced(kSpriteSource, "return Fits(piece); }, this, piece))", "return Fits(piece); }, piece))"), kInventory,
         "framework/src/stage/Sprite.cpp:171: not-kept: Ball::Split: touches this (_pieces) after the CallOutStep of "
         "line 167, which does not keep it"},
        {"a kept answer read only after this was touched",
         Replaced(kSpriteSource, "    if (const auto alive = Move(x); !alive) return;\n",
                  "    const bool alive = Move(x);\n    if (_drags > 3 || !alive) return;\n"),
         kInventory, "framework/src/stage/Sprite.cpp:37: dropped-answer: Sprite::Drop: Sprite::Move may call into game code"},
        {"data a lock guards written without it",
         Replaced(kSpriteSource, "    const Mutex::Hold hold(landingsLock);\n", ""), kInventory,
         "framework/src/stage/Sprite.cpp:192: dropped-lock: writing variable 'landings' requires holding mutex "
         "'landingsLock' exclusively"},
    };
    // The checks all run before anything is compared, so one missed finding does not hide the rest
    // of the table.
    const std::vector<CheckRun> runs = CheckEach(mistakes);
    // Has to stop the test when it fails, since the loop reads runs[i] for every mistake and would
    // go past the end of a shorter list.
    ASSERT_EQ(runs.size(), mistakes.size());
    for (std::size_t i = 0; i < mistakes.size(); ++i) {
        const Mistake& m = mistakes[i];
        const CheckRun& run = runs[i];
        // Exactly 1, the status of a check that had findings: 0 would mean that the mistake went
        // unnoticed, and -1 that the check did not come to an exit of its own.
        EXPECT_EQ(run.status, 1) << m.name << "\n" << run.out;
        // Looks for the expected text anywhere in the output, so a mistake that brings further
        // findings still passes. The text may end part-way through a finding, which leaves the
        // rest of its wording free to change.
        EXPECT_NE(run.out.find(m.expected), std::string::npos) << m.name << ": expected\n  " << m.expected << "\ngot\n"
                                                              << run.out;
    }
}

}  // namespace
