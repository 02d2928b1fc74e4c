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
template <class Owner, class T, class Step>
WalkEnd CallOutEach(const Owner*, const std::vector<T*>& list, Step&& step) {
    const std::vector<T*> walk = list;
    for (T* element : walk)
        if (step(element)) return WalkEnd::Stopped;
    return WalkEnd::Finished;
}
)";

const char* const kSpriteHeader = R"(#pragma once
#include <functional>
#include <vector>

class SpriteListener {
public:
    virtual ~SpriteListener() = default;
    virtual void Moved(int x) = 0;
};

class Sprite {
public:
    using MoveHandler = std::function<void(int x)>;
    Sprite() = default;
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
    void SetListener(SpriteListener* listener) { _listener = listener; }
    void SetHandler(MoveHandler handler) { _handler = handler; }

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
    if (listener != nullptr) CallOutLast([&] { listener->Moved(x); });
    return true;
}

void Sprite::Drag(int x) {
    if (!Move(x)) return;
    ++_drags;
}

void Sprite::Drop(int x) {
    if (const bool alive = Move(x); !alive) return;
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
)";

const char* const kInventory = R"(# Call-outs

| Call-out | Called by | May delete | Forbidden (assertion) |
| --- | --- | --- | --- |
| `Sprite::OnMove` | `Sprite::Move`, `Sprite::Throw`, `Sprite::MoveChildren`, `Sprite::Tell`, `Sprite::Repeat` (from `Sprite::Drag`) | self | — |
| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |
| `Sprite::Step` | `Sprite::Move` | — | — |
| `Sprite::MoveHandler` | `Sprite::Fire`, `Sprite::FireAll` | self | — |

## Not call-outs

Not call-outs: Sprite: Move
)";

struct CheckRun {
    int status = -1;
    std::string out;
};

CheckRun RunCheck(const fs::path& root) {
    const std::string command = "/usr/bin/python3 '" TYVO_CALLOUTS_TOOL "' --jobs 1 --src '" +
                                (root / "framework" / "src").string() + "' --doc '" +
                                (root / "docs" / "callouts.md").string() + "' 2>&1";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the fixture no longer holds: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Mistake {
    const char* name;
    std::string source;     // Sprite.cpp as the mistake leaves it
    std::string inventory;  // docs/callouts.md as the mistake leaves it
    const char* expected;   // the line the check must print (its start)
};

class CalloutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::current_path() / "callout-check";
        fs::remove_all(root_);
        Write(root_ / "framework/src/foundation/CallOut.h", kCallOutHeader);
        Write(root_ / "framework/src/stage/Sprite.h", kSpriteHeader);
    }
    void TearDown() override { fs::remove_all(root_); }

    CheckRun Check(const std::string& source, const std::string& inventory) {
        Write(root_ / "framework/src/stage/Sprite.cpp", source);
        Write(root_ / "docs/callouts.md", inventory);
        return RunCheck(root_);
    }

    fs::path root_;
};

TEST_F(CalloutCheck, PassesTheSoundLibrary) {
    const CheckRun run = Check(kSpriteSource, kInventory);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("0 findings"), std::string::npos) << run.out;
}

// The answer may be a type of its own that cannot be dropped, tested directly or kept in
// a local first.
TEST_F(CalloutCheck, TakesAnAnswerOfANodiscardType) {
    std::string header = Replaced(kSpriteHeader, "class SpriteListener {",
                                  "class [[nodiscard]] Survived {\n"
                                  "public:\n"
                                  "    explicit Survived(bool alive) : _alive(alive) {}\n"
                                  "    explicit operator bool() const { return _alive; }\n"
                                  "private:\n"
                                  "    bool _alive;\n"
                                  "};\n"
                                  "class SpriteListener {");
    header = Replaced(header, "[[nodiscard]] bool Move(int x);", "Survived Move(int x);\n    void Drop(int x);");
    Write(root_ / "framework/src/stage/Sprite.h", header);
    std::string source = Replaced(kSpriteSource, "bool Sprite::Move(int x) {", "Survived Sprite::Move(int x) {");
    source = Replaced(source, "return false;", "return Survived(false);");
    source = Replaced(source, "return true;", "return Survived(true);");
    source += "\nvoid Sprite::Drop(int x) {\n    const Survived alive = Move(x);\n    if (!alive) return;\n    ++_drags;\n}\n";
    const CheckRun run = Check(source, kInventory);
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST_F(CalloutCheck, NamesEachFreshMistakeAtItsPlace) {
    const std::vector<Mistake> mistakes = {
        {"an answer dropped: Drag touches the sprite after a Move that may have deleted it",
         Replaced(kSpriteSource, "    if (!Move(x)) return;\n", "    (void)Move(x);\n"), kInventory,
         "framework/src/stage/Sprite.cpp:16: dropped-answer: Sprite::Drag: Sprite::Move may call into game code"},
        {"a hook called bare",
         Replaced(kSpriteSource, "CallOutLast([&] { listener->Moved(x); });", "listener->Moved(x);"), kInventory,
         "framework/src/stage/Sprite.cpp:11: bare-hook: Sprite::Move calls SpriteListener::Moved into game code outside "
         "CallOut"},
        {"a CallOutLast that is not last",
         Replaced(kSpriteSource, "    return true;\n}\n\nvoid", "    ++_x;\n    return true;\n}\n\nvoid"), kInventory,
         "framework/src/stage/Sprite.cpp:11: dropped-answer: Sprite::Move: CallOutLast is not the last thing done"},
        {"a call-out with no row",
         kSpriteSource, Replaced(kInventory, "| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |\n", ""),
         "framework/src/stage/Sprite.cpp:11: missing-row: Sprite::Move calls SpriteListener::Moved into game code and "
         "docs/callouts.md has no row for it"},
        {"a step that holds a call the game may delete in",
         Replaced(kSpriteSource, "if (!CallOut([&] { OnMove(x); }, this)) return false;",
                  "CallOutStep([&] { OnMove(x); }, this);"),
         kInventory, "framework/src/stage/Sprite.cpp:9: dropped-answer: Sprite::Move: CallOutStep holds a call"},
        {"a Called by that makes no such call",
         kSpriteSource,
         Replaced(kInventory, "| `Sprite::OnMove` | `Sprite::Move` (from `Sprite::Drag`)",
                  "| `Sprite::OnMove` | `Sprite::Drag`"),
         "docs/callouts.md:5: wrong-called-by: Sprite::OnMove: Sprite::Drag makes no call of it into game code"},
    };
    for (const Mistake& m : mistakes) {
        const CheckRun run = Check(m.source, m.inventory);
        EXPECT_EQ(run.status, 1) << m.name << "\n" << run.out;
        EXPECT_NE(run.out.find(m.expected), std::string::npos) << m.name << ": expected\n  " << m.expected << "\ngot\n"
                                                              << run.out;
    }
}

}  // namespace
