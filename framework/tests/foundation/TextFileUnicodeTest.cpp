#include "foundation/TextFileUnicode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
        bool old;      // last changed minutes ago
        bool removed;
    } cases[] = {
        {".players.cfge.a1B2c3", true, true},
        {".game.cfg.XyZ09q", true, true},
        {".game.cfg.XyZ09q.keep", true, false},  // not the copy's pattern
        {".game.cfg.abc", true, false},          // too few letters
        {".game.cfg.ab-d_f", true, false},       // not letters or digits
        {".notes.txt.abcdef", true, false},      // not a configuration file
        {"game.cfg.abcdef", true, false},        // no leading dot
        {"..cfg.abcdef", true, false},           // no name before the extension
        {".game.cfg.QWERTY", false, false},      // may still be being written
        {"game.cfg", true, false},
        {"players.cfge", true, false},
    };
    for (const Case& c : cases) {
        WriteFile(dir + c.name, "x");
        if (c.old) fs::last_write_time(dir + c.name, longAgo);
    }
    fs::create_directory(dir + ".sub.cfg.abcdef");  // a folder is never removed
    fs::last_write_time(dir + ".sub.cfg.abcdef", longAgo);

    int expected = 0;
    for (const Case& c : cases) expected += c.removed ? 1 : 0;
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies(dir), expected);
    for (const Case& c : cases) EXPECT_EQ(PathExists(dir + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir + ".sub.cfg.abcdef"));
    // Without a trailing slash, and on a missing folder.
    WriteFile(dir + ".x.cfg.000000", "x");
    fs::last_write_time(dir + ".x.cfg.000000", longAgo);
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies("leftovers"), 1);
    EXPECT_EQ(TextFileUnicode::RemoveLeftoverCopies("no-such-folder"), 0);
}
