#include "foundation/TextFileUnicode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

using namespace tyvo::test;

namespace {

std::vector<std::string> ReadLines(const std::string& path, int* encoding = nullptr) {
    TextFileUnicode f(path);
    std::vector<std::string> lines;
    if (!f.OpenIn(true)) return {"<not opened>"};
    std::string line;
    while (f.GetLine(line)) lines.push_back(line);
    if (encoding) *encoding = f.Unicode();
    return lines;
}

}  // namespace

TEST(TextFileUnicode, LineBreaksAndNul) {
    TempDir dir;
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\rb", {"a", "b"}},
        {"a\n\nb", {"a", "b"}},                   // an LF file loses its empty lines
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},       // a CR LF file keeps them
        {"a\n\n\nb", {"a", "", "b"}},
        {std::string("ab\0cd\nef", 8), {"ab", "ef"}},  // NUL ends the line
        {"\r\n", {""}},
        {"", {}},
        {"no end", {"no end"}},
    };
    for (const Case& c : cases) {
        WriteFile(dir.File("t.txt"), c.bytes);
        EXPECT_EQ(ReadLines(dir.File("t.txt")), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(TextFileUnicode, EncodingFromByteOrderMark) {
    TempDir dir;
    struct Case {
        std::string bytes;
        int encoding;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xEF\xBB\xBFk=v\r\n", 4, {"k=v"}},
        {"k=v\r\n", 1, {"k=v"}},
        {"ab", 4, {"ab"}},  // too short to hold the mark: taken as UTF-8
        {"", 4, {}},
        {"\xEF\xBB", 4, {"\xEF\xBB"}},
    };
    for (const Case& c : cases) {
        WriteFile(dir.File("t.txt"), c.bytes);
        int encoding = 0;
        EXPECT_EQ(ReadLines(dir.File("t.txt"), &encoding), c.lines) << c.bytes;
        EXPECT_EQ(encoding, c.encoding) << c.bytes;
    }
}

TEST(TextFileUnicode, WritesCrLfAndMarkOnce) {
    TempDir dir;
    for (int encoding : {1, 4, 0}) {
        TextFileUnicode f(dir.File("out.txt"));
        ASSERT_TRUE(f.OpenOut(encoding));
        EXPECT_FALSE(f.OpenOut(encoding));  // already open
        std::string none;
        EXPECT_FALSE(f.GetLine(none));  // open for writing, not reading
        EXPECT_TRUE(f.WriteLine("a"));
        EXPECT_TRUE(f.WriteLine(""));
        EXPECT_TRUE(f.WriteLine("\nb"));
        f.Close();
        std::string body = "a\r\n\r\n\nb\r\n";
        EXPECT_EQ(ReadFile(dir.File("out.txt")), encoding == 1 ? body : "\xEF\xBB\xBF" + body) << encoding;
    }
}

TEST(TextFileUnicode, FailuresWriteNothingAndDoNotStop) {
    TempDir dir;
    TextFileUnicode missing(dir.File("none.txt"));
    EXPECT_FALSE(missing.OpenIn(false));
    std::string line = "kept";
    EXPECT_FALSE(missing.GetLine(line));
    EXPECT_EQ(line, "kept");

    // A folder is not a text file.
    TextFileUnicode folder(dir.Path());
    EXPECT_FALSE(folder.OpenIn(true));

    TextFileUnicode nowhere(dir.File("no/such/folder.txt"));
    EXPECT_FALSE(nowhere.OpenOut(1));
    EXPECT_TRUE(nowhere.WriteFailed());
    EXPECT_FALSE(nowhere.WriteLine("x"));
    EXPECT_TRUE(nowhere.Close());
    EXPECT_FALSE(PathExists(dir.File("no")));

    WriteFile(dir.File("twice.txt"), "x");
    TextFileUnicode twice(dir.File("twice.txt"));
    EXPECT_TRUE(twice.OpenIn(true));
    EXPECT_FALSE(twice.OpenIn(true));
    EXPECT_TRUE(twice.Close());
    EXPECT_TRUE(twice.OpenIn(true));  // reopened after Close
}

TEST(TextFileUnicode, ReplacingWriteKeepsOldFileUntilComplete) {
    TempDir dir;
    std::string target = dir.File("game.cfg");
    WriteFile(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    {
        TextFileUnicode f(target);
        ASSERT_TRUE(f.OpenOutReplacing(1));
        f.WriteLine("new");
        EXPECT_EQ(ReadFile(target), "old");  // nothing replaced before Close
        f.Close();
        EXPECT_FALSE(f.WriteFailed());
    }
    EXPECT_EQ(ReadFile(target), "new\r\n");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(CountEntries(dir.Path()), 1u);  // no temporary file left behind

    // The target is a folder: the rename fails, the failure is reported, nothing is left.
    std::filesystem::create_directory(dir.File("taken"));
    std::filesystem::create_directory(dir.File("taken/inner"));
    TextFileUnicode blocked(dir.File("taken"));
    ASSERT_TRUE(blocked.OpenOutReplacing(1));
    blocked.WriteLine("x");
    blocked.Close();
    EXPECT_TRUE(blocked.WriteFailed());
    EXPECT_EQ(CountEntries(dir.Path()), 2u);

    TextFileUnicode nowhere(dir.File("no/such.cfg"));
    EXPECT_FALSE(nowhere.OpenOutReplacing(1));
    EXPECT_TRUE(nowhere.WriteFailed());
}

// The reader skips a mark at the start of a file; a first line that begins with the same
// bytes must not lose them, in whatever encoding it was written.
TEST(TextFileUnicode, FirstLineStartingWithMarkBytesSurvives) {
    TempDir dir;
    const std::string line = "\xEF\xBB\xBFkey=v";
    for (int encoding : {1, 4}) {
        TextFileUnicode out(dir.File("m.txt"));
        ASSERT_TRUE(out.OpenOut(encoding));
        out.WriteLine(line);
        out.WriteLine(line);
        out.Close();
        EXPECT_EQ(ReadFile(dir.File("m.txt")), "\xEF\xBB\xBF" + line + "\r\n" + line + "\r\n");
        EXPECT_EQ(ReadLines(dir.File("m.txt")), (std::vector<std::string>{line, line}));
    }
}

TEST(TextFileUnicode, LeftoverCopiesOfConfigWritesAreRemoved) {
    namespace fs = std::filesystem;
    const std::string dir = "leftovers/";
    fs::create_directory(dir);
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Case {
        const char* name;
        bool locked;   // held by a write in progress (another process's, as far as locks go)
        bool removed;
    } cases[] = {
        {".players.cfge.a1B2c3", false, true},
        {".game.cfg.XyZ09q", false, true},
        {".Ann Lee.plre.Q1w2E3", false, true},    // a player's file
        {".game.cfg.XyZ09q.keep", false, false},  // not the copy's pattern
        {".game.cfg.abc", false, false},          // too few letters
        {".game.cfg.ab-d_f", false, false},       // not letters or digits
        {".notes.txt.abcdef", false, false},      // not a configuration file
        {"game.cfg.abcdef", false, false},        // no leading dot
        {"..cfg.abcdef", false, false},           // no name before the extension
        {".game.cfg.QWERTY", true, false},        // still being written
        {".game.cfg.fresh0", false, true},        // a moment old, but no write holds it
        {"game.cfg", false, false},
        {"players.cfge", false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        WriteFile(dir + c.name, "x");
        if (std::string(c.name) != ".game.cfg.fresh0") fs::last_write_time(dir + c.name, longAgo);
        if (c.locked) {
            locks.push_back(open((dir + c.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
        }
    }
    fs::create_directory(dir + ".sub.cfg.abcdef");  // a folder is never removed
    fs::last_write_time(dir + ".sub.cfg.abcdef", longAgo);

    int expected = 0;
    for (const Case& c : cases) expected += c.removed ? 1 : 0;
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies(dir), expected);
    for (const Case& c : cases) EXPECT_EQ(PathExists(dir + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir + ".sub.cfg.abcdef"));
    // Once its write has ended, the locked one goes too.
    for (int fd : locks) close(fd);
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies(dir), 1);
    // Without a trailing slash, and on a missing folder.
    WriteFile(dir + ".x.cfg.000000", "x");
    fs::last_write_time(dir + ".x.cfg.000000", longAgo);
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies("leftovers"), 1);
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies("no-such-folder"), 0);
}

// A replacing write removes the copies of its own target that no write holds any more,
// and nothing else: not a copy still being written, not the copies of other files.
TEST(TextFileUnicode, ReplacingWriteRemovesItsAbandonedCopies) {
    TempDir dir;
    struct Case {
        const char* name;
        bool locked;
        bool removed;
    } cases[] = {
        {".save.dat.a1B2c3", false, true},
        {".save.dat.ZZZZZZ", false, true},
        {".save.dat.inUse0", true, false},    // another process's write in progress
        {".other.dat.a1B2c3", false, false},  // another file's copy
        {".save.dat.a1B2c3.x", false, false},
        {".save.datx.a1B2c3", false, false},
        {".save.da.a1B2c3", false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        WriteFile(dir.File(c.name), "old copy");
        if (c.locked) {
            locks.push_back(open(dir.File(c.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
        }
    }
    TextFileUnicode out(dir.File("save.dat"));
    ASSERT_TRUE(out.OpenOutReplacing(TEXT_FILE_BYTES));
    for (const Case& c : cases) EXPECT_EQ(PathExists(dir.File(c.name)), !c.removed) << c.name;
    out.WriteLine("new");
    out.Close();
    EXPECT_FALSE(out.WriteFailed());
    EXPECT_EQ(ReadFile(dir.File("save.dat")), "new\r\n");
    for (int fd : locks) close(fd);
}

// Processes saving the same file side by side each clean up the others' abandoned copies
// while the others write: every write must still land whole, and none may be left over.
TEST(TextFileUnicode, SideBySideReplacingWritesAllSucceed) {
    TempDir dir;
    const std::string target = dir.File("shared.cfg");
    std::vector<pid_t> writers;
    for (int w = 0; w < 3; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string line(200, static_cast<char>('a' + w));
            for (int round = 0; round < 150; ++round) {
                TextFileUnicode out(target);
                if (!out.OpenOutReplacing(TEXT_FILE_BYTES)) _exit(1);
                for (int i = 0; i < 50; ++i) out.WriteLine(line + std::to_string(round));
                out.Close();
                if (out.WriteFailed()) _exit(2);
            }
            _exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Whole: one writer's 50 lines of the same round.
    const std::vector<std::string> lines = ReadLines(target);
    ASSERT_EQ(lines.size(), 50u);
    for (const std::string& line : lines) EXPECT_EQ(line, lines.front());
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
}
