// Damage that reading passes over is named once per file and kind, and the file still
// reads as it always did; a file that is there but cannot be read is never written over.
#include "ConfigTestHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace tyvo::test;
using Table = std::map<std::string, std::string>;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string ManyLines() {
    std::string text = "[a]\r\n";
    for (int i = 0; i < 100000; ++i) text += "k" + std::to_string(i % 10) + "=1\r\n";
    return text;
}

// A value read from the file with lookups, as games read them.
std::string Looked(ConfigFile& cfg, const char* section, const char* key) {
    return cfg.Value(section, key, std::string("missing")).Text();
}

}  // namespace

TEST(ConfigFileDamage, EachSilentKindIsNamedOnceAndReadAsBefore) {
    ConfigFile::TurnEncryption(false);
    struct Case {
        const char* name;
        std::string text;
        const char* line;  // what the one line says after the file's name
        const char* section;
        const char* key;
        const char* value;  // as the lookup gives it, damage and all
    } cases[] = {
        {"twosections.cfg", "[players]\r\nANNA=1\r\n[info]\r\nn=2\r\n[players]\r\nBEN=2\r\n",
         "has a section more than once, the first [players]", "players", "ANNA", "1"},
        {"twokeys.cfg", "[a]\r\nx=1\r\nx=2\r\n", "has a key more than once in its section, the first [a]x", "a",
         "x", "2"},
        {"nosection.cfg", "x=1\r\n[a]\r\ny=2\r\n", "has keys before any section header", "", "x", "1"},
        {"long.cfg", ManyLines(), "has 100001 lines", "a", "k3", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.text);
        for (int open = 0; open < 3; ++open) {
            ConfigFile cfg(c.name);
            EXPECT_EQ(Looked(cfg, c.section, c.key), c.value);
            EXPECT_EQ(cfg.NumErrors(), 0);
        }
        const std::string expected = std::string("File ") + c.name + " " + c.line;
        EXPECT_EQ(Count(DebugLog(), expected), 1u) << DebugLog();
    }
    // A file without damage gets no line.
    WriteFile("clean.cfg", "[a]\r\nx=1\r\n[b]\r\nx=2\r\n");
    ConfigFile clean("clean.cfg");
    EXPECT_EQ(Count(DebugLog(), "File clean.cfg"), 0u);
}

TEST(ConfigFileDamage, BrokenValuesAreNamedOnceWhenLookedUp) {
    ConfigFile::TurnEncryption(false);
    // With and without the global configuration, whose presence picks the syntax.
    for (bool globals : {false, true}) {
        SCOPED_TRACE(globals ? "with globals" : "without globals");
        if (globals) {
            WriteFile("cfg/globals.cfg", "[globals]\r\nother=1\r\n");
            ConfigFile::LoadGlobals();
            ConfigFile::SetFastFailure(false);
        }
        const std::string file = globals ? "drules.cfg" : "rules.cfg";
        WriteFile(file, globals ? "[d]\r\nopen=<WIDTH\r\nrange=[1,\r\nnone=<background>,\r\n"
                                : "[d]\r\nopen=[[1/2\r\nnone=>>background,\r\n");
        for (int open = 0; open < 3; ++open) {
            ConfigFile cfg(file);
            if (globals) {
                // Read as before: the unclosed opener stays, a missing define is its number.
                EXPECT_EQ(Looked(cfg, "d", "open"), "<WIDTH");
                EXPECT_EQ(Looked(cfg, "d", "range"), "[1,");
            } else {
                EXPECT_EQ(Looked(cfg, "d", "open"), "[[1/2");
            }
            EXPECT_EQ(Looked(cfg, "d", "none"), "-92573.000000,");
        }
        const std::string log = DebugLog();
        if (globals) {
            EXPECT_EQ(Count(log, "File " + file + " has a value with \"<\" and no \">\" after it: <WIDTH"), 1u) << log;
            EXPECT_EQ(Count(log, "File " + file + " has a value with \"[\" and no \"]\" after it: [1,"), 1u) << log;
        } else {
            EXPECT_EQ(Count(log, "File " + file + " has a value with \"[[\" and no \"]]\" after it: [[1/2"), 1u)
                << log;
        }
        EXPECT_EQ(Count(log, "File " + file + " names a define that is defined nowhere: \"background\""), 1u)
            << log;
        ConfigFile::DeleteGlobalConfigs();
    }
}

// A scrambled copy that is there but cannot be read is not rebuilt over: the plain file
// serves the run, and a later change is kept in memory rather than written over it.
TEST(ConfigFileDamage, UnreadableCopyLeavesThePlainFileToServe) {
    ConfigFile::TurnEncryption(true);
    WriteFile("cfg/fonts.cfg", "[title]\r\nfont=a.ttf\r\n");
    ASSERT_EQ(mkdir("cfg/fonts.cfge", 0755), 0);
    for (int start = 0; start < 3; ++start) {
        ConfigFile cfg("cfg/fonts.cfg");
        EXPECT_EQ(Looked(cfg, "title", "font"), "a.ttf");
        EXPECT_EQ(cfg.NumErrors(), 0);
        cfg.Write("title", "font", std::string("b.ttf"));
    }
    struct stat st;
    ASSERT_EQ(stat("cfg/fonts.cfge", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadFile("cfg/fonts.cfg"), "[title]\r\nfont=a.ttf\r\n");
    const std::string log = DebugLog();
    EXPECT_EQ(Count(log, "File cfg/fonts.cfge cannot be read"), 1u) << log;
    EXPECT_EQ(log.find("FILE NOT FOUND"), std::string::npos) << log;
}

// A copy the library writes over a file its owner could not read can be read afterwards.
TEST(ConfigFileDamage, WrittenCopyIsReadableByItsOwner) {
    ConfigFile::TurnEncryption(false);
    for (mode_t before : {mode_t(0), mode_t(0400), mode_t(0640)}) {
        SCOPED_TRACE(before);
        WriteFile("cfg/state.cfg", "[a]\r\nx=1\r\n");
        ASSERT_EQ(chmod("cfg/state.cfg", before), 0);
        {
            ConfigFile cfg("cfg/state.cfg");
            if (cfg.NumErrors() != 0) GTEST_SKIP() << "this user cannot read mode " << before;
            cfg.Write("a", "x", 2);
        }
        struct stat st;
        ASSERT_EQ(stat("cfg/state.cfg", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, before | 0600);
        ConfigFile again("cfg/state.cfg");
        EXPECT_EQ(Looked(again, "a", "x"), "2");
    }
}
