#include "ConfigTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <set>
#include <thread>
#include <unistd.h>

using namespace tyvo::test;
using Table = std::map<std::string, std::string>;

namespace {

// A table big enough that writing it takes many blocks.
void FillTable(ConfigFile& cfg, int entries) {
    for (int i = 0; i < entries; ++i)
        cfg.Write("section" + std::to_string(i / 100), "key" + std::to_string(i), "value number " + std::to_string(i));
}

}  // namespace

TEST(ConfigFileWrite, PlainWriteBackOrderAndFormat) {
    ConfigFile::TurnEncryption(false);
    WriteFile("f.cfg", "# kept only until the first change\r\n[b]\r\ny=2\r\n[a]\r\nx=1\r\n");
    {
        ConfigView cfg("f.cfg");
        cfg.Write("a", "x", "1");
    }
    // Sections in key order, each after an LF-terminated empty line; comments are gone.
    EXPECT_EQ(ReadFile("f.cfg"), "\n[a]\r\nx=1\r\n\n[b]\r\ny=2\r\n");
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"a/x", "1"}, {"b/y", "2"}}));

    // Entries of the section "" come first, without a header; a UTF-8 file keeps its mark.
    WriteFile("u.cfg", "\xEF\xBB\xBF[s]\r\nk=v\r\n");
    {
        ConfigView cfg("u.cfg");
        cfg.Write("", "top", "1");
        cfg.Write("s", "a/b", "slash in key");
    }
    EXPECT_EQ(ReadFile("u.cfg"), "\xEF\xBB\xBFtop=1\r\n\n[s]\r\na/b=slash in key\r\nk=v\r\n");
    EXPECT_EQ(ConfigView("u.cfg").Table(), (Table{{"/top", "1"}, {"s/a/b", "slash in key"}, {"s/k", "v"}}));
}

TEST(ConfigFileWrite, ScrambledWriteBackNumbersEveryLine) {
    WriteFile("f.cfg", "[a]\r\nx=1\r\n");
    {
        ConfigView cfg("f.cfg");
        cfg.Write("b", "y", "2");
    }
    auto e = [](const char* line, int n) { return ConfigFile::EncryptLine(line, n) + "\r\n"; };
    EXPECT_EQ(ReadFile("f.cfge"), "\r\n" + e("[a]", 1) + e("x=1", 2) + "\r\n" + e("[b]", 4) + e("y=2", 5));
    EXPECT_EQ(ReadFile("f.cfg"), "[a]\r\nx=1\r\n");  // the plain source is never touched
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"a/x", "1"}, {"b/y", "2"}}));

    // Values that the scrambled form used to alter come back exactly.
    {
        ConfigView cfg("f.cfg");
        cfg.Write("a", "x", "a^^b \x13\x13 \xFA\xFB  end ");
    }
    EXPECT_EQ(ConfigView("f.cfg").Find("a", "x").Text(), "a^^b \x13\x13 \xFA\xFB  end ");
}

TEST(ConfigFileWrite, TypedValuesAndLineBreaksInText) {
    ConfigFile::TurnEncryption(false);
    const Table expected = {{"game/n", "-12"},     {"game/half", "0.500000"}, {"game/pos", "3,-4"},
                            {"game/size", "640,480"}, {"game/color", "1,2,3"},  {"game/evil key", "two  lines"},
                            {"sec [tion/k", "a b"}};
    {
        ConfigView cfg("new.cfg", false, false, false, true);
        cfg.Write("game", "n", -12);
        cfg.Write("game", "half", 0.5f);
        cfg.Write("game", "pos", FrPoint(3, -4));
        cfg.Write("game", "size", Dimension(640, 480));
        cfg.Write("game", "color", Color(1, 2, 3, 0));
        cfg.Write("game", "evil\nkey", "two\r\nlines\0x");
        cfg.Write("sec\n[tion", "k", std::string("a\0b", 3));
        EXPECT_EQ(cfg.Table(), expected);
    }
    EXPECT_EQ(ConfigView("new.cfg").Table(), expected);
    // The colour written without its alpha reads back opaque.
    EXPECT_TRUE(ConfigFile("new.cfg").ValueAsColor("game", "color", Color()) == Color(1, 2, 3, 255));
}

TEST(ConfigFileWrite, ChangedFlagRules) {
    ConfigFile::TurnEncryption(false);
    const std::string original = "# comment\r\n[a]\r\nx=1\r\n";
    WriteFile("f.cfg", original);
    { ConfigView cfg("f.cfg"); }
    EXPECT_EQ(ReadFile("f.cfg"), original);  // read but never changed: never rewritten

    {
        ConfigView cfg("f.cfg");
        cfg.DeleteSection("none");  // nothing matched, yet the table counts as changed
        EXPECT_TRUE(cfg.Dirty());
        cfg.Flush();
        EXPECT_FALSE(cfg.Dirty());
    }
    EXPECT_EQ(ReadFile("f.cfg"), "\n[a]\r\nx=1\r\n");

    {
        ConfigView empty("none.cfg", false, false, false, true);
        empty.DeleteSection("a");
        EXPECT_FALSE(empty.Dirty());
        empty.DeleteKey("a", "x");
        EXPECT_TRUE(empty.Dirty());
        empty.AllowFlushes(false);
    }
    EXPECT_FALSE(PathExists("none.cfg"));  // flushes forbidden: the destructor wrote nothing

    {
        ConfigView cfg("f.cfg");
        cfg.Write("b", "k1", "1");
        cfg.Write("b", "k2", "2");
        cfg.Write("bc", "k", "3");
        cfg.DeleteSection("b");
        cfg.DeleteKey("a", "x");
        EXPECT_EQ(cfg.Table(), (Table{{"bc/k", "3"}}));
    }
    EXPECT_EQ(ReadFile("f.cfg"), "\n[bc]\r\nk=3\r\n");

    // A plain-only file is written plain while scrambling is on.
    ConfigFile::TurnEncryption(true);
    {
        ConfigView cfg("f.cfg", false, true);
        cfg.Write("bc", "k", "4");
    }
    EXPECT_EQ(ReadFile("f.cfg"), "\n[bc]\r\nk=4\r\n");
    EXPECT_FALSE(PathExists("f.cfge"));
}

TEST(ConfigFileWrite, FailedFlushKeepsChangesAndOldFile) {
    ConfigFile::TurnEncryption(false);
    WriteFile("dir/f.cfg", "[a]\r\nx=1\r\n");
    ConfigView cfg("dir/f.cfg");
    cfg.Write("a", "x", "2");
    // The target's name is taken by a folder: the new file cannot replace it.
    std::filesystem::rename("dir/f.cfg", "dir/keep.cfg");
    std::filesystem::create_directories("dir/f.cfg/inner");
    cfg.Flush();
    EXPECT_TRUE(cfg.Dirty());
    EXPECT_NE(DebugLog().find("WARNING - could not write dir/f.cfg"), std::string::npos);
    EXPECT_EQ(CountEntries("dir"), 2u);  // no temporary file left behind

    // Once the way is clear, the next flush writes the kept changes.
    std::filesystem::remove_all("dir/f.cfg");
    cfg.Flush();
    EXPECT_FALSE(cfg.Dirty());
    EXPECT_EQ(ReadFile("dir/f.cfg"), "\n[a]\r\nx=2\r\n");
}

TEST(ConfigFileWrite, FullDiskLeavesOldFileWhole) {
    ConfigFile::TurnEncryption(false);
    const std::string original = "[a]\r\nx=1\r\n";
    WriteFile("f.cfg", original);
    ChildResult r = RunInChild([] {
        // Writes beyond 4 KB fail as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        ConfigView cfg("f.cfg");
        FillTable(cfg, 2000);
        cfg.Flush();
        bool dirty = cfg.Dirty();
        cfg.AllowFlushes(false);
        std::_Exit(dirty ? 0 : 3);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);  // the table still counts as changed
    EXPECT_EQ(ReadFile("f.cfg"), original);
    EXPECT_EQ(CountEntries("."), 1u);
}

TEST(ConfigFileWrite, ProcessKilledDuringFlushLeavesOldFile) {
    const std::string original = "\r\n" + ConfigFile::EncryptLine("[a]", 1) + "\r\n" + ConfigFile::EncryptLine("x=1", 2) + "\r\n";
    WriteFile("f.cfge", original);
    ChildResult r = RunInChild([] {
        // The kernel ends the process in the middle of writing, past 64 KB.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        ConfigView cfg("f.cfg", false, false, true, false);
        FillTable(cfg, 20000);
        cfg.Flush();
        std::_Exit(0);
    });
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.status, SIGXFSZ);
    EXPECT_EQ(ReadFile("f.cfge"), original);
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"a/x", "1"}}));
}

// Processes killed while they save leave their unfinished copies beside the file; the next
// process to save it removes them, and the file holds one whole save.
TEST(ConfigFileWrite, CopiesLeftByKilledSavesAreGoneAfterTheNextSave) {
    namespace fs = std::filesystem;
    auto copies = [] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind(".k.cfge.", 0) == 0) names.insert(e.path().filename());
        return names;
    };
    size_t left = 0;
    std::set<std::string> before;
    for (int kill = 0; kill < 12; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ConfigView cfg("k.cfg", false, false, true, true);
            FillTable(cfg, 3000);
            for (int round = 0;; ++round) {
                cfg.Write("round", "n", std::to_string(round));
                cfg.Flush();
            }
        }
        // Killed while a copy of its own is there, once a save has ended: in the middle of
        // a later save.
        auto savingNow = [&] {
            if (!fs::exists("k.cfge")) return false;
            for (const std::string& name : copies())
                if (before.count(name) == 0) return true;
            return false;
        };
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!savingNow() && std::chrono::steady_clock::now() < cap) std::this_thread::yield();
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        before = copies();
        left = std::max(left, before.size());
    }
    EXPECT_GT(left, 0) << "no kill fell inside a save";

    ConfigView restarted("k.cfg", false, false, true, true);
    const std::string round = restarted.Table()["round/n"];
    EXPECT_FALSE(round.empty());
    EXPECT_EQ(restarted.Table().size(), 3001u);
    restarted.Write("round", "n", "after");
    restarted.Flush();
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(ConfigView("k.cfg", false, false, true, true).Table()["round/n"], "after");
}

// A damaged scrambled file can decode to a line break inside a value; writing it back must
// not split the entry into a second line.
TEST(ConfigFileWrite, DecodedLineBreakIsNotWrittenBack) {
    std::string line = ConfigFile::EncryptLine("k=vX", 0);
    line[3] = static_cast<char>(10 + 3 + 13);  // decodes to LF at position 3
    WriteFile("d.cfge", line + "\r\n");
    {
        ConfigView cfg("d.cfg");
        EXPECT_EQ(cfg.Table(), (Table{{"/k", "v\n"}}));
        cfg.Write("s", "x", "1");
    }
    EXPECT_EQ(ConfigView("d.cfg").Table(), (Table{{"/k", "v "}, {"s/x", "1"}}));
}

TEST(ConfigFileWrite, AFlushThatChangesNothingOnDiskLeavesTheFileAlone) {
    struct Case {
        const char* name;
        bool scrambled;
        const char* before;  // the file's bytes, or null for no file
        void (*change)(ConfigView&);
        bool rewritten;  // the file was replaced
    } cases[] = {
        {"absent key deleted", false, "\n[a]\r\nx=1\r\n", [](ConfigView& c) { c.DeleteKey("a", "nope"); }, false},
        {"same value written", false, "\n[a]\r\nx=1\r\n", [](ConfigView& c) { c.Write("a", "x", 1); }, false},
        {"absent section deleted", false, "\n[a]\r\nx=1\r\n", [](ConfigView& c) { c.DeleteSection("b"); }, false},
        {"value changed", false, "\n[a]\r\nx=1\r\n", [](ConfigView& c) { c.Write("a", "x", 2); }, true},
        {"comment dropped", false, "# note\r\n[a]\r\nx=1\r\n", [](ConfigView& c) { c.DeleteKey("a", "nope"); }, true},
        {"nothing, no file", false, nullptr, [](ConfigView& c) { c.DeleteKey("info", "curplayer"); }, false},
        {"nothing, no file, scrambled", true, nullptr, [](ConfigView& c) { c.DeleteKey("info", "curplayer"); }, false},
        {"key added, no file", true, nullptr, [](ConfigView& c) { c.Write("a", "x", 1); }, true},
    };
    for (const Case& c : cases) {
        ConfigFile::TurnEncryption(c.scrambled);
        const std::string name = "f.cfg", onDisk = c.scrambled ? name + "e" : name;
        std::remove(name.c_str());
        std::remove(onDisk.c_str());
        struct stat old {};
        if (c.before != nullptr) {
            WriteFile(onDisk, c.before);
            ASSERT_EQ(stat(onDisk.c_str(), &old), 0);
        }
        {
            ConfigView cfg(name);
            c.change(cfg);
            EXPECT_TRUE(cfg.Dirty()) << c.name;
            cfg.Flush();
            EXPECT_FALSE(cfg.Dirty()) << c.name;
        }
        struct stat now {};
        const bool exists = stat(onDisk.c_str(), &now) == 0;
        if (c.before == nullptr) {
            EXPECT_EQ(exists, c.rewritten) << c.name;
        } else {
            ASSERT_TRUE(exists) << c.name;
            EXPECT_EQ(now.st_ino != old.st_ino, c.rewritten) << c.name;
            if (!c.rewritten) {
                EXPECT_EQ(ReadFile(onDisk), c.before) << c.name;
            }
        }
        for (const auto& e : std::filesystem::directory_iterator("."))
            EXPECT_NE(e.path().filename().string().rfind(".f.cfg", 0), 0u) << c.name << ": a copy left beside it";
    }
}
