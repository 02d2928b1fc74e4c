#include "app/ConfigFileSplash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tyvo::test;

namespace {

const char kPath[] = "cfg/splash.cfg";

// The three cursor sections and the two required [background] keys.
const char kMinimal[] =
    "[background]\r\nimg=pics/splash.png\r\nfadetime=1000\r\n"
    "[arrowcursor]\r\nimg=pics/arrow.png\r\nframes=1\r\n"
    "[handcursor]\r\nimg=pics/hand.png\r\nframes=2\r\n"
    "[waitcursor]\r\nimg=pics/wait.png\r\nframes=8\r\n";

std::string Point(const FrPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Every field as text, in declared order, so one comparison shows them all.
std::string Fields(const ConfigFileSplash& s) {
    return s.backgroundImage + "|" + std::to_string(s.fadeTime) + "|" + std::to_string(s.noMenu) + "|" + s.music +
           "|" + s.defaultFont + "|" + std::to_string(s.cursorsUsePerPixelAlpha) + "|" + Point(s.cursorShadow) +
           "|" + s.arrowImage + "|" + std::to_string(s.arrowFrames) + "|" + Point(s.arrowHotspot) + "|" +
           std::to_string(s.arrowLoopDelay) + "|" + s.handImage + "|" + std::to_string(s.handFrames) + "|" +
           Point(s.handHotspot) + "|" + std::to_string(s.handLoopDelay) + "|" + s.waitImage + "|" +
           std::to_string(s.waitFrames) + "|" + Point(s.waitHotspot) + "|" + std::to_string(s.waitLoopDelay);
}

}  // namespace

TEST(ConfigFileSplash, ReadsEveryValueWithItsDefault) {
    ConfigFile::TurnEncryption(false);
    struct Case {
        const char* extra;  // lines added at the end of the minimal file
        const char* fields;
    } cases[] = {
        {"",
         "pics/splash.png|1000|0||fonts/arial.ttf|0|4,4|pics/arrow.png|1|0,0|32|pics/hand.png|2|0,0|32|"
         "pics/wait.png|8|0,0|32"},
        {"[background]\r\nnomenu=1\r\nmusic=music/intro.ogg\r\ndefaultfont=fonts/dejavu.ttf\r\n"
         "cursorsuseperpixelalpha=1\r\ncursorshadow=2,3\r\n"
         "[arrowcursor]\r\nhotspot=1,2\r\nloopdelay=10\r\n[handcursor]\r\nhotspot=3,4\r\nloopdelay=20\r\n"
         "[waitcursor]\r\nhotspot=5,6\r\nloopdelay=0\r\n",
         "pics/splash.png|1000|1|music/intro.ogg|fonts/dejavu.ttf|1|2,3|pics/arrow.png|1|1,2|10|pics/hand.png|2|"
         "3,4|20|pics/wait.png|8|5,6|0"},
        // Any non-zero number is true; whole numbers are truncated, negative ones too.
        {"[background]\r\nnomenu=0.5\r\nfadetime=1500.9\r\n[waitcursor]\r\nframes=-2.5\r\n",
         "pics/splash.png|1500|1||fonts/arial.ttf|0|4,4|pics/arrow.png|1|0,0|32|pics/hand.png|2|0,0|32|"
         "pics/wait.png|-2|0,0|32"},
        // Hostile numbers: times, counts and offsets past their ranges read as the nearer end;
        // "nan" reads 0.
        {"[background]\r\nfadetime=1e300\r\ncursorshadow=40000,1\r\n[arrowcursor]\r\nframes=99999999999\r\n"
         "hotspot=nan,1\r\nloopdelay=-5\r\n[handcursor]\r\nhotspot=-40000,0\r\nloopdelay=1e300\r\n",
         "pics/splash.png|3600000|0||fonts/arial.ttf|0|64,1|pics/arrow.png|32767|0,1|-5|pics/hand.png|2|"
         "-32768,0|3600000|pics/wait.png|8|0,0|32"},
        // Points that are no "x,y" keep their defaults; text that is no number reads as 0.
        {"[background]\r\ncursorshadow=7\r\nnomenu=yes\r\n[arrowcursor]\r\nhotspot=1,2,3\r\nloopdelay=fast\r\n",
         "pics/splash.png|1000|0||fonts/arial.ttf|0|4,4|pics/arrow.png|1|0,0|0|pics/hand.png|2|0,0|32|"
         "pics/wait.png|8|0,0|32"},
    };
    for (const Case& c : cases) {
        const std::string file = std::string(kMinimal) + c.extra;
        WriteFile(kPath, file);
        {
            ConfigFileSplash splash(kPath);
            EXPECT_EQ(Fields(splash), c.fields) << c.extra;
        }
        EXPECT_EQ(ReadFile(kPath), file);  // never written
        EXPECT_EQ(CountEntries("cfg"), 1u);
    }
}

TEST(ConfigFileSplash, MissingRequiredKeysReadAsZero) {
    ConfigFile::TurnEncryption(false);
    WriteFile(kPath, "[background]\r\nmusic=m.ogg\r\n[handcursor]\r\nimg=hand.png\r\n");
    // Reported through the store's fast-failure rule (armed here without ending the run).
    ConfigFile::SetFastFailure(true);
    ConfigFileSplash splash(kPath);
    EXPECT_EQ(Fields(splash), "0|0|0|m.ogg|fonts/arial.ttf|0|4,4|0|0|0,0|32|hand.png|0|0,0|32|0|0|0,0|32");
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Missing Value for cfg/splash.cfg::[background]img - Default Used - NoDefault"),
              std::string::npos);
    EXPECT_NE(log.find("Missing Value for cfg/splash.cfg::[waitcursor]frames - Default Used - NoDefault"),
              std::string::npos);
    EXPECT_EQ(log.find("Missing Value for cfg/splash.cfg::[handcursor]img"), std::string::npos);
}

// A splash layout without its required picture: one line names the file, section and key
// whether or not "cfg/globals.cfg" arms fast failure. Armed, the line is the error that ends
// the game; without it the line is information, the game goes on, and reading the layout
// again (as a dialog's layout is at each opening) adds no second line.
TEST(ConfigFileSplash, AMissingRequiredKeyGivesOneLineWithOrWithoutGlobals) {
    ConfigFile::TurnEncryption(false);
    const std::string line = "Missing Value for cfg/splash.cfg::[background]img - Default Used - NoDefault";
    auto count = [&line] {
        const std::string log = DebugLog();
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    struct Case {
        bool globals;
        bool gameGoesOn;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals ? "with cfg/globals.cfg" : "without cfg/globals.cfg");
        std::remove("cfg/globals.cfg");
        if (c.globals) WriteFile("cfg/globals.cfg", "[globals]\r\n");
        WriteFile(kPath, "[background]\r\nfadetime=1000\r\n[arrowcursor]\r\nframes=1\r\n"
                         "[handcursor]\r\nframes=1\r\n[waitcursor]\r\nframes=1\r\n");
        const size_t before = count();
        ChildResult run = RunInChild([] {
            ConfigFile::LoadGlobals();
            for (int reading = 0; reading < 2; ++reading) {
                ConfigFileSplash splash(kPath);
                if (splash.backgroundImage != "0") std::_Exit(3);
            }
            ConfigFile::DeleteGlobalConfigs();
            Debug::DebugFlush();
            std::_Exit(0);
        });
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status == 0, c.gameGoesOn) << run.err;
        EXPECT_EQ(count() - before, 1u) << DebugLog();
    }
}

TEST(ConfigFileSplash, MissingFileIsReported) {
    ConfigFileSplash splash(kPath);
    EXPECT_EQ(splash.backgroundImage, "0");
    EXPECT_EQ(splash.arrowFrames, 0);
    EXPECT_EQ(splash.defaultFont, "fonts/arial.ttf");
    EXPECT_NE(DebugLog().find("FILE NOT FOUND! - cfg/splash.cfg"), std::string::npos);
    EXPECT_FALSE(PathExists("cfg"));
}

TEST(ConfigFileSplash, ReadsTheScrambledForm) {
    // Only the scrambled copy is shipped.
    std::string scrambled;
    int n = 0;
    for (const char* line : {"[background]", "img=pics/s.png", "fadetime=250", "[arrowcursor]", "frames=3"})
        scrambled += ConfigFile::EncryptLine(line, n++) + "\r\n";
    WriteFile(std::string(kPath) + "e", scrambled);
    ConfigFileSplash splash(kPath);
    EXPECT_EQ(splash.backgroundImage, "pics/s.png");
    EXPECT_EQ(splash.fadeTime, 250);
    EXPECT_EQ(splash.arrowFrames, 3);
    EXPECT_FALSE(PathExists(kPath));
}
