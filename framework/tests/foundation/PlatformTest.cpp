/*
 * Drives the platform helpers for per-user folders, number and case conversion, the front-process
 * query and the launching of an address opener. The folder and opener tests steer the code through
 * environment variables, which belong to the whole process, so each sets the ones it depends on
 * before the call. Checks that need lower privileges or a captured error stream run in a child
 * through RunInChild, and the parent judges the exit status and the text that come back.
 */
#include "foundation/Platform.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tyvo::test;

namespace {
bool IsFolder(const std::string& p) {
    // When stat fails, for example on a missing path, the test ends before st is read. stat
    // follows links, so a link to a folder counts as one.
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST(Platform, SupportFolderFollowsTheEnvironment) {
    TempDir dir;
    // Missing parents are made too, private to the user.
    setenv("XDG_DATA_HOME", (dir.Path() + "/fresh/deeper/").c_str(), 1);
    // The variable above ends in a slash, yet the result must hold a single one before "Tyvo".
    std::string expected = dir.Path() + "/fresh/deeper/Tyvo/tests_foundation/";
    EXPECT_EQ(GetApplicationSupportFolder(), expected);
    EXPECT_TRUE(IsFolder(expected));
    struct stat st;
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // This time the folder already exists, which must not change the answer.
    EXPECT_EQ(GetApplicationSupportFolder(), expected);

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(GetApplicationSupportFolder(), dir.Path() + "/.local/share/Tyvo/tests_foundation/");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(GetApplicationSupportFolder(), dir.Path() + "/.local/share/Tyvo/tests_foundation/");
    unsetenv("XDG_DATA_HOME");
    // With neither variable there is no base to build on, and the result is an empty string rather
    // than a relative path.
    unsetenv("HOME");
    EXPECT_EQ(GetApplicationSupportFolder(), "");

    setenv("HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(GetDocumentsFolder(), dir.Path() + "/Documents/");
    // Unlike the support folder, this path gets no game subfolder, just the closing slash the
    // variable lacks.
    setenv("XDG_DOCUMENTS_DIR", (dir.Path() + "/docs").c_str(), 1);
    EXPECT_EQ(GetDocumentsFolder(), dir.Path() + "/docs/");
}

// A per-user folder that cannot be made or written: the game runs on without it, and one
// line on the standard error stream names the folder and the reason, once per folder.
TEST(Platform, UnusableSupportFolderIsReportedOnceOnStderr) {
    TempDir dir;
    WriteFile(dir.File("plainfile"), "x");
    // A folder others may enter, holding one that only its owner (root) may write.
    char shared[] = "/tmp/tyvo-ro.XXXXXX";
    // mkdtemp fills in the X letters in place, hence the writable array, and makes the folder with
    // mode 0700. The chmod then lets a child under another user id pass through it.
    ASSERT_NE(mkdtemp(shared), nullptr);
    chmod(shared, 0755);
    const std::string readOnly = std::string(shared) + "/ro";
    ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
    const std::string existing = std::string(shared) + "/kept";
    ASSERT_EQ(mkdir(existing.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((existing + "/Tyvo").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((existing + "/Tyvo/tests_foundation").c_str(), 0500), 0);
    const struct {
        const char* name;
        std::string base;
        bool unprivileged;
        const char* reason;
    } cases[] = {{"under a plain file", dir.File("plainfile") + "/data", false, "Not a directory"},
                 {"read-only parent", readOnly, true, "Permission denied"},
                 {"folder not writable", existing, true, "Permission denied"}};
    for (const auto& c : cases) {
        const std::string folder = c.base + "/Tyvo/tests_foundation";
        ChildResult r = RunInChild([&] {
            // Root is not held back by mode bits, so the two permission cases must give it up
            // first. The group goes before the user, because after setuid the process may no
            // longer change its group. Status 100 means the drop itself failed.
            if (c.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            setenv("XDG_DATA_HOME", c.base.c_str(), 1);
            if (GetApplicationSupportFolder() != folder + "/") _exit(2);
            // The path is returned even though it is unusable. The second call is there for the
            // exact comparison of r.err below, which a repeated message would break.
            if (GetApplicationSupportFolder() != folder + "/") _exit(3);
        });
        EXPECT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
        const std::string line = "tests_foundation: cannot use the per-user folder " + folder + ": " + c.reason + "\n";
        EXPECT_EQ(r.err, line) << c.name;
    }
    // A usable folder says nothing.
    ChildResult ok = RunInChild([&] {
        setenv("XDG_DATA_HOME", dir.File("fine").c_str(), 1);
        GetApplicationSupportFolder();
    });
    EXPECT_EQ(ok.err, "");
    // Innermost first, since rmdir takes only empty folders. Removal needs write permission on the
    // parent, so the 0500 and 0555 modes do not hinder the owner.
    rmdir((existing + "/Tyvo/tests_foundation").c_str());
    rmdir((existing + "/Tyvo").c_str());
    rmdir(existing.c_str());
    rmdir(readOnly.c_str());
    rmdir(shared);
}

TEST(Platform, ItoaAndStrlower) {
    char buf[16] = "unchanged";
    itoa(-12, buf, 16);
    // Base 16 is refused by leaving the buffer as it was.
    EXPECT_STREQ(buf, "unchanged");
    itoa(-12, buf, 10);
    EXPECT_STREQ(buf, "-12");
    _itow(2147483647, buf, 10);
    EXPECT_STREQ(buf, "2147483647");

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"MiXeD 123 Case", "mixed 123 case"}, {"", ""}, {"\xC4\xD6Z", "\xC4\xD6z"}};
    for (const Case& c : cases) {
        std::string s = c.in;
        strlower(s.data());
        EXPECT_EQ(s, c.out);
    }
}

TEST(Platform, FrontProcessUnderTheDummyDriver) {
    EXPECT_TRUE(IsFrontProcess());
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr);
    EXPECT_TRUE(IsFrontProcess());
    SDL_Quit();
}

// A recording opener stands first on PATH: no browser ever starts.
TEST(Platform, OpenAddressPassesOneArgumentToTheOpener) {
    TempDir dir;
    std::string record = dir.File("args");
    // The script brackets each argument it receives and writes to a side file, then renames it, so
    // the record is complete as soon as it exists.
    WriteFile(dir.File("bin/xdg-open"),
              "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > " + record + ".tmp\nmv " + record +
                  ".tmp " + record + "\n");
    chmod(dir.File("bin/xdg-open").c_str(), 0755);
    // The system folders stay on PATH because the script itself needs mv.
    setenv("PATH", (dir.Path() + "/bin:/usr/bin:/bin").c_str(), 1);

    for (const char* bad : {"", "-x", "http://a b", "http://a\nb", "http://a\x7f"}) {
        EXPECT_EQ(OpenCFURLRef(bad), -1) << bad;
    }
    EXPECT_FALSE(PathExists(record));
    // Each refusal is logged, control bytes shown so that they cannot split the line.
    std::string log = DebugLog();
    for (const char* shown : {"''", "'-x'", "'http://a b'", "'http://a?b'", "'http://a?'"})
        EXPECT_NE(log.find(std::string("OpenCFURLRef refused the address: ") + shown + "\n"), std::string::npos)
            << shown;
    // The characters ; & and $( ) mean something to a shell. One bracketed argument with all of
    // them intact shows that the address was passed on unparsed.
    EXPECT_EQ(OpenCFURLRef("http://example.invalid/?q=1;rm&x=$(id)"), 0);
    // The call may return before the opener has finished, so this polls for up to 500 times 10 ms,
    // or 5 seconds.
    for (int i = 0; i < 500 && !PathExists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(record), "[http://example.invalid/?q=1;rm&x=$(id)]");

    setenv("PATH", dir.File("nothing").c_str(), 1);
    EXPECT_NE(OpenCFURLRef("http://example.invalid/"), 0);
}
