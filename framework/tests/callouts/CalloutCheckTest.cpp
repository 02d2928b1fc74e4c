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
template <class Call, class... Kept>
[[nodiscard]] bool CallOut(Call&& call, const Kept*...) {
    call();
    return true;
}
template <class Call>
void CallOutLast(Call&& call) {
    call();
}
)";

const char* const kSpriteHeader = R"(#pragma once
class SpriteListener {
public:
    virtual ~SpriteListener() = default;
    virtual void Moved(int x) = 0;
};

class Sprite {
public:
    virtual ~Sprite() = default;
    virtual void OnMove(int x);
    [[nodiscard]] bool Move(int x);
    void Drag(int x);
    void SetListener(SpriteListener* listener) { _listener = listener; }

private:
    SpriteListener* _listener = nullptr;
    int _x = 0;
    int _drags = 0;
};
)";

// The sound version: every hook goes through the mechanism, and Drag tests Move's answer
// before it touches the sprite again.
const char* const kSpriteSource = R"(#include "foundation/CallOut.h"
#include "stage/Sprite.h"

void Sprite::OnMove(int) {}

bool Sprite::Move(int x) {
    _x = x;
    if (!CallOut([&] { OnMove(x); }, this)) return false;
    SpriteListener* listener = _listener;
    if (listener != nullptr) CallOutLast([&] { listener->Moved(x); });
    return true;
}

void Sprite::Drag(int x) {
    if (!Move(x)) return;
    ++_drags;
}
)";

const char* const kInventory = R"(# Call-outs

| Call-out | Called by | May delete | Forbidden (assertion) |
| --- | --- | --- | --- |
| `Sprite::OnMove` | `Sprite::Move` (from `Sprite::Drag`) | self | — |
| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |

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
         "framework/src/stage/Sprite.cpp:15: dropped-answer: Sprite::Drag: Sprite::Move may call into game code"},
        {"a hook called bare",
         Replaced(kSpriteSource, "CallOutLast([&] { listener->Moved(x); });", "listener->Moved(x);"), kInventory,
         "framework/src/stage/Sprite.cpp:10: bare-hook: Sprite::Move calls SpriteListener::Moved into game code outside "
         "CallOut"},
        {"a CallOutLast that is not last",
         Replaced(kSpriteSource, "    return true;\n}\n\nvoid", "    ++_x;\n    return true;\n}\n\nvoid"), kInventory,
         "framework/src/stage/Sprite.cpp:10: dropped-answer: Sprite::Move: CallOutLast is not the last thing done"},
        {"a call-out with no row",
         kSpriteSource, Replaced(kInventory, "| `SpriteListener::Moved` | `Sprite::Move` | self, listener | — |\n", ""),
         "framework/src/stage/Sprite.cpp:10: missing-row: Sprite::Move calls SpriteListener::Moved into game code and "
         "docs/callouts.md has no row for it"},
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
