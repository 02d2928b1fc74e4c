/*
 * Exercises file access and logging against real files on disk. Most tests make a temporary
 * folder, act through a File or LogFile, then read the bytes back with ReadFile to check what
 * landed there. Return values and GetState are checked as well, so failures must be reported and
 * leave the expected state. The log test also needs SDL running.
 */
#include "foundation/File.h"
#include "foundation/LogFile.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

using namespace tyvo::test;

TEST(File, WriteAndOpenStates) {
    TempDir dir;
    File f(dir.File("a.b.txt"));
    EXPECT_EQ(f.GetState(), File::kNeverOpened);
    EXPECT_EQ(f.GetExtension(), nullptr);
    EXPECT_EQ(f.Write(std::string("closed"), -1), 0);
    EXPECT_EQ(f.Write("x", 1), 0);  // no stream: nothing written
    ASSERT_TRUE(f.OpenW());
    // The extension reads null until the file is opened, then holds what follows the last dot:
    // "a.b.txt" gives "txt".
    EXPECT_STREQ(f.GetExtension(), "txt");
    struct Case {
        std::string text;
        // A length within the text cuts it, while 0, -1 or one past the end writes it whole. The
        // pieces are "abc", "fgh", "ij" and "kl", hence position 10 below. Empty text writes
        // nothing and returns 0.
        int length, result;
    } cases[] = {{"abcde", 3, 1}, {"fgh", 0, 1}, {"ij", -1, 1}, {"kl", 99, 1}, {"", 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(f.Write(c.text, c.length), c.result) << c.text;
    EXPECT_EQ(f.Tell(), 10);
    f.Close();
    EXPECT_EQ(f.GetState(), File::kClosed);
    EXPECT_EQ(ReadFile(dir.File("a.b.txt")), "abcfghijkl");
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.Seek(0, 0), -1);

    File nodot(dir.File("noext"));
    nodot.OpenW();
    EXPECT_EQ(nodot.GetExtension(), nullptr);
    File missing(dir.File("none/x.txt"));
    EXPECT_FALSE(missing.OpenR());
    EXPECT_EQ(missing.GetState(), File::kFailed);
}

TEST(File, LoadAndSave) {
    TempDir dir;
    File f(dir.File("data.bin"));
    EXPECT_TRUE(f.SaveData(std::string("ab")));
    // Saving a string stores its terminating zero too, so two characters make three bytes, and
    // loading keeps that third byte in the text.
    EXPECT_EQ(ReadFile(dir.File("data.bin")), std::string("ab\0", 3));
    std::string text;
    EXPECT_TRUE(f.LoadData(text));
    EXPECT_EQ(text, std::string("ab\0", 3));

    WriteFile(dir.File("empty"), "");
    File empty(dir.File("empty"));
    // Starts as a bad non-null address, so LoadData has to replace it even for an empty file, or
    // the delete[] below would free address 1.
    char* data = reinterpret_cast<char*>(1);
    int size = -1;
    EXPECT_TRUE(empty.LoadData(&data, size));
    EXPECT_EQ(size, 0);
    delete[] data;

    // A folder where a file was expected, and a missing file: failures, nothing allocated.
    File folder(dir.Path());
    EXPECT_FALSE(folder.LoadData(text));
    // The failed load ends in kClosed, unlike the failed open above, which leaves kFailed.
    EXPECT_EQ(folder.GetState(), File::kClosed);
    File none(dir.File("missing"));
    EXPECT_FALSE(none.LoadData(text));
    File unwritable(dir.File("no/such/folder/file"));
    EXPECT_FALSE(unwritable.SaveData(std::string("x")));

    // A file too big for the size an int can hold is refused whole (a sparse file: no disk used).
    WriteFile(dir.File("huge"), "");
    // 3 << 30 is 3221225472 bytes, above the 2147483647 a 32-bit int can hold. The LL keeps the
    // shift itself from overflowing.
    ASSERT_EQ(truncate(dir.File("huge").c_str(), 3LL << 30), 0);
    File huge(dir.File("huge"));
    EXPECT_FALSE(huge.LoadData(text));
    EXPECT_EQ(huge.GetState(), File::kClosed);
}

TEST(File, SaveFailsOnAFullDevice) {
    if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    File full("/dev/full");
    // A small save sits in the stream's buffer until the close, where the device refuses it;
    // a large block overflows the buffer and fails at once.
    EXPECT_FALSE(full.SaveData(std::string("ab")));
    std::string big(1 << 20, 'z');
    EXPECT_FALSE(full.SaveData(big.data(), static_cast<int>(big.size())));
}

TEST(File, StaticHelpers) {
    TempDir dir;
    WriteFile(dir.File("here"), "1");
    EXPECT_TRUE(File::Exists(dir.File("here")));
    EXPECT_FALSE(File::Exists(dir.File("gone")));
    EXPECT_FALSE(File::Exists(dir.Path()));
    EXPECT_EQ(File::Delete(dir.File("here").c_str()), 0);
    EXPECT_NE(File::Delete(dir.File("here").c_str()), 0);
    EXPECT_TRUE(File::CreateFolder(dir.File("one")));
    EXPECT_FALSE(File::CreateFolder(dir.File("two/three")));  // parents are not made
    // The && runs left to right, so "two" exists by the time "two/three" is tried.
    EXPECT_TRUE(File::CreateFolder(dir.File("two")) && File::CreateFolder(dir.File("two/three")));
    WriteFile(dir.File("two/three/f"), "ok");
    EXPECT_EQ(ReadFile(dir.File("two/three/f")), "ok");
    EXPECT_EQ(File::GetAppDataFolder(), "");
    EXPECT_EQ(File::GetAppName(), "tests_foundation");
}

TEST(LogFile, TruncatesThenAppendsAndFlushesErrors) {
    SDL_Init(0);
    TempDir dir;
    std::string path = dir.File("log.txt");
    WriteFile(path, "previous run\n");
    LogFile log(path);
    EXPECT_EQ(ReadFile(path), "");
    log.OutLine("info");
    log.ErrLine(-2, "(x): boom");
    // The error block is on disk right after the call.
    std::string disk = ReadFile(path);
    // Allows up to nine spaces and one to ten digits, so the match does not depend on when the
    // lines were written.
    std::string tick = R"( {0,9}\d{1,10}: )";
    std::regex layout("^" + tick + "info\n"
                      R"(\*\*\*CATCH-ERROR\*\*\*(\*\*\*CATCH-ERROR\*\*\*){4}\n)"
                      R"(\*\*\*ERROR\*\*\*\*\*\*\n\*\*\*ERROR\*\*\*)" + tick + R"(\(x\): boom\n\*\*\*ERROR\*\*\*\*\*\*\n$)");
    EXPECT_TRUE(std::regex_match(disk, layout)) << disk;
    SDL_Quit();
}

TEST(LogFile, UnopenableLogDropsLines) {
    TempDir dir;
    LogFile log(dir.File("missing/folder/log.txt"));
    EXPECT_EQ(log.GetState(), File::kFailed);
    log.OutLine("dropped");
    log.ErrLine(-1, "dropped too");
    EXPECT_FALSE(PathExists(dir.File("missing/folder/log.txt")));
}
