#include "app/ConfigFileGame.h"
#include "media/SDL_VideoWrapper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tyvo::test;

namespace {

std::string GamePath() { return SupportFolder() + "game.cfg"; }

// Every setting: its key, how to read its field (flags as 0/1), its default, and a value
// to write into a file with the field it gives (distinct from the default).
struct Field {
    const char* key;
    int (*get)(const ConfigFileGame&);
    int byDefault;
    const char* text;
    int read;
};
#define FIELD(k, d, t, r) {#k, [](const ConfigFileGame& g) { return static_cast<int>(g.k); }, d, t, r}
const Field kFields[] = {
    FIELD(musicvol, 64, "10", 10),
    FIELD(soundsvol, 64, "20", 20),
    FIELD(highdetail, 1, "0", 0),
    FIELD(fullscreen, 1, "0", 0),
    FIELD(betatracker, 0, "1", 1),
    FIELD(fps, 0, "1", 1),
    FIELD(checkcpu, 1, "0", 0),
    FIELD(cputhreshold, 400, "401", 401),
    FIELD(appbytesperpixel, 32, "16", 16),
    FIELD(appwidth, 800, "1024", 1024),
    FIELD(appheight, 600, "768", 768),
    FIELD(testslow, 0, "3", 3),
    FIELD(audiochannels, 0, "16", 16),
    FIELD(cpusbthreshold, 800, "801", 801),
    FIELD(videomemthreshold, 4096, "2048", 2048),
    FIELD(allowloadingthread, 1, "0", 0),
    FIELD(allowdoublebuffered, 1, "0", 0),
    FIELD(allowwebupdater, 1, "0", 0),
    FIELD(audiobuffersize, 1024, "2048", 2048),
    FIELD(usecastanimatetrycatch, 1, "0", 0),
    FIELD(windowsdelay, 1, "5", 5),
    FIELD(scrollbackground, 0, "2", 2),
    FIELD(paintall, 0, "1", 1),
    FIELD(usenewsetframe, 0, "1", 1),
    FIELD(stretchwidescreen, 1, "0", 0),
};
#undef FIELD

const Field& FieldOf(const std::string& key) {
    for (const Field& f : kFields)
        if (key == f.key) return f;
    ADD_FAILURE() << "no field " << key;
    return kFields[0];
}

// A fresh library-wide verbose flag is copied into every new object.
bool VerboseSwitch() { return Debug().Verbose(); }

}  // namespace

TEST(ConfigFileGame, MissingFileGivesDefaultsAndWritesNothing) {
    {
        ConfigFileGame settings(GamePath());
        for (const Field& f : kFields) EXPECT_EQ(f.get(settings), f.byDefault) << f.key;
    }
    EXPECT_FALSE(PathExists(GamePath()));
    // Every first start lacks the file: that is no news for the log.
    const std::string log = DebugLog();
    EXPECT_EQ(log.find("game.cfg"), std::string::npos) << log;
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos) << log;
}

TEST(ConfigFileGame, EveryKeyReadsIntoItsField) {
    std::string file = "[game]\r\n";
    for (const Field& f : kFields) file += std::string(f.key) + "=" + f.text + "\r\n";
    WriteFile(GamePath(), file);
    {
        ConfigFileGame settings(GamePath());
        for (const Field& f : kFields) EXPECT_EQ(f.get(settings), f.read) << f.key;
    }
    EXPECT_EQ(ReadFile(GamePath()), file);  // read only: the file is not rewritten
}

TEST(ConfigFileGame, ConversionsAndClamps) {
    struct Case {
        const char* lines;  // the [game] section's lines
        const char* key;
        int read;
    } cases[] = {
        {"musicvol=200", "musicvol", 127},
        {"musicvol=-1", "musicvol", 0},
        {"soundsvol=-3", "soundsvol", 0},
        {"soundsvol=127.9", "soundsvol", 127},
        {"audiobuffersize=100", "audiobuffersize", 256},
        {"audiobuffersize=255", "audiobuffersize", 256},
        {"audiobuffersize=5000", "audiobuffersize", 4096},
        {"audiobuffersize=1023", "audiobuffersize", 1020},
        {"audiobuffersize=2048", "audiobuffersize", 2048},
        {"scrollbackground=1\r\npaintall=0", "paintall", 1},
        {"scrollbackground=2\r\npaintall=0", "paintall", 0},
        {"highdetail=0.5", "highdetail", 1},
        {"fps=-0.1", "fps", 1},
        {"cputhreshold=400.9", "cputhreshold", 400},
        {"cputhreshold=-400.9", "cputhreshold", -400},
        {"cputhreshold=2000000000", "cputhreshold", 2000000000},
        // Beyond int a whole number reads as the nearer end of int.
        {"cputhreshold=1e40", "cputhreshold", 2147483647},
        {"videomemthreshold=-1e40", "videomemthreshold", -2147483647 - 1},
        {"paintall=nan", "paintall", 0},
        {"appwidth=1.9", "appwidth", 1},
        {"appwidth=1280px", "appwidth", 1280},
        // No window can be 0 or fewer pixels wide: such a size, a word and nothing at all
        // keep the default; past what the 16-bit rectangles hold is their largest.
        {"appwidth=abc", "appwidth", 800},
        {"appwidth=", "appwidth", 800},
        {"appheight=0", "appheight", 600},
        {"appheight=-1e30", "appheight", 600},
        {"appheight=nan", "appheight", 600},
        {"appheight=1e30", "appheight", 32767},
        {"appwidth=32768", "appwidth", 32767},
        {"appwidth=32767", "appwidth", 32767},
        {"appbytesperpixel=16", "appbytesperpixel", 16},
        {"appbytesperpixel=64", "appbytesperpixel", 32},
        {"audiochannels=256", "audiochannels", 256},
        {"audiochannels=257", "audiochannels", 256},
        {"audiochannels=-4", "audiochannels", -4},
        {"audiochannels=1e300", "audiochannels", 256},
        {"audiobuffersize=1e300", "audiobuffersize", 4096},
        {"audiobuffersize=-5", "audiobuffersize", 256},
        {"audiobuffersize=word", "audiobuffersize", 256},
        {"scrollbackground=1e9", "scrollbackground", 6000},
        {"testslow=1e300", "testslow", 360000},
        // A word reads 0; a flag is on for any number other than 0, however large.
        {"fullscreen=word", "fullscreen", 0},
        {"fullscreen=yes", "fullscreen", 0},
        {"highdetail=", "highdetail", 0},
        {"checkcpu=99999999999", "checkcpu", 1},
        {"betatracker=-1e300", "betatracker", 1},
        {"musicvol=loud", "musicvol", 0},
        {"musicvol=1e30", "musicvol", 127},
        {"allowdoublebuffered=0.5", "allowdoublebuffered", 1},
        {"allowdoublebuffered=7", "allowdoublebuffered", 1},
        {"windowsdelay=100", "windowsdelay", 100},
        {"windowsdelay=101", "windowsdelay", 100},
        {"windowsdelay=5000000", "windowsdelay", 100},
        {"windowsdelay=-5", "windowsdelay", -5},
    };
    for (const Case& c : cases) {
        WriteFile(GamePath(), std::string("[game]\r\n") + c.lines + "\r\n");
        ConfigFileGame settings(GamePath());
        EXPECT_EQ(FieldOf(c.key).get(settings), c.read) << c.lines;
    }
    // A bad value is logged once, naming the file, the key and the value.
    const std::string log = DebugLog();
    for (const char* line : {"game.cfg [game]appwidth=abc is no window size (1 to 32767): 800 is used",
                             "game.cfg [game]appheight=1e30 is out of range (-2147483648 to 32767): 32767 is used",
                             "game.cfg [game]audiochannels=257 is out of range (-2147483648 to 256): 256 is used",
                             "game.cfg [game]fullscreen=yes is not a number: 0 is used",
                             "game.cfg [game]checkcpu=99999999999 is out of range",
                             "game.cfg [game]cputhreshold=1e40 is out of range"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("appwidth=1280px is"), log.rfind("appwidth=1280px is"));
    // A pause that long is capped, and the log says so once per capped value.
    EXPECT_NE(log.find("windowsdelay 101 is too long, 100 ms used"), std::string::npos) << log;
    EXPECT_NE(log.find("windowsdelay 5000000 is too long, 100 ms used"), std::string::npos) << log;
    EXPECT_EQ(log.find("windowsdelay 100 "), std::string::npos) << log;
}

TEST(ConfigFileGame, SwitchesSetWhenOpened) {
    struct Case {
        const char* lines;
        bool verbose;
        bool crashMarker;
        int stretch;
    } cases[] = {
        {"", false, false, 1},  // letterboxing off, crash logs not kept
        {"usedebugvar=1\r\nsavecrashes=1\r\nstretchwidescreen=0", true, true, 0},
        {"usedebugvar=1.0\r\nsavecrashes=0.9", true, false, 1},  // 0.9 truncates to 0
        {"usedebugvar=2\r\nsavecrashes=-1\r\nstretchwidescreen=2.7", false, true, 2},
        {"usedebugvar=0.5", false, false, 1},
    };
    const std::string marker = SupportFolder() + "YesSaveCrash.txt";
    for (const Case& c : cases) {
        WriteFile(GamePath(), std::string("[game]\r\n") + c.lines + "\r\n");
        Debug::UseDebugVar(!c.verbose);
        SDL_VideoWrapper::ForceStretch(-7);
        ConfigFileGame settings(GamePath());
        EXPECT_EQ(VerboseSwitch(), c.verbose) << c.lines;
        EXPECT_EQ(PathExists(marker), c.crashMarker) << c.lines;
        EXPECT_EQ(settings.stretchwidescreen, c.stretch) << c.lines;
        EXPECT_EQ(SDL_VideoWrapper::_forceStretch, c.stretch) << c.lines;
    }
}

TEST(ConfigFileGame, SettersWriteBack) {
    struct Case {
        const char* name;
        void (*set)(ConfigFileGame&);  // with flush true
        const char* key;               // the field it changes
        int field;
        const char* file;              // game.cfg afterwards, from no file
    } cases[] = {
        {"music 128", [](ConfigFileGame& g) { g.SetMusicVolume(128, true); }, "musicvol", 127,
         "\n[game]\r\nmusicvol=127\r\n"},
        {"music -5", [](ConfigFileGame& g) { g.SetMusicVolume(-5, true); }, "musicvol", 0, "\n[game]\r\nmusicvol=0\r\n"},
        {"sounds 99", [](ConfigFileGame& g) { g.SetSoundsVolume(99, true); }, "soundsvol", 99,
         "\n[game]\r\nsoundsvol=99\r\n"},
        {"sounds 1000", [](ConfigFileGame& g) { g.SetSoundsVolume(1000, true); }, "soundsvol", 127,
         "\n[game]\r\nsoundsvol=127\r\n"},
        {"high detail off", [](ConfigFileGame& g) { g.SetHighDetail(false, true); }, "highdetail", 0,
         "\n[game]\r\ncheckcpu=0\r\nhighdetail=0\r\n"},
        {"high detail on", [](ConfigFileGame& g) { g.SetHighDetail(true, true); }, "highdetail", 1,
         "\n[game]\r\ncheckcpu=0\r\nhighdetail=1\r\n"},
        {"windowed", [](ConfigFileGame& g) { g.SetFullScreen(false, true); }, "fullscreen", 0,
         "\n[game]\r\nfullscreen=0\r\n"},
        {"double buffer off", [](ConfigFileGame& g) { g.SetAllowDoubleBuffered(false, true); }, "allowdoublebuffered",
         0, "\n[game]\r\nallowdoublebuffered=0\r\n"},
    };
    for (const Case& c : cases) {
        std::remove(GamePath().c_str());
        ConfigFileGame settings(GamePath());
        c.set(settings);
        EXPECT_EQ(FieldOf(c.key).get(settings), c.field) << c.name;
        // On disk before the object goes: flush true writes at once.
        EXPECT_EQ(ReadFile(GamePath()), c.file) << c.name;
        // The processor-check field keeps what was read: only the file changes.
        EXPECT_TRUE(settings.checkcpu) << c.name;
    }
}

TEST(ConfigFileGame, WriteBackKeepsOtherKeysDropsCommentsAndMark) {
    // A file saved with a byte-order mark and comments: written back as plain 8-bit text,
    // every key kept.
    WriteFile(GamePath(), "\xEF\xBB\xBF# my settings\r\n[game]\r\nappwidth=1024\r\nmusicvol=10\r\n[other]\r\nx=y\r\n");
    {
        ConfigFileGame settings(GamePath());
        settings.SetSoundsVolume(5, false);
        settings.SetMusicVolume(50, false);
        // Without flush, nothing reaches the disk before the object goes.
        EXPECT_EQ(ReadFile(GamePath()).substr(0, 3), "\xEF\xBB\xBF");
    }
    EXPECT_EQ(ReadFile(GamePath()), "\n[game]\r\nappwidth=1024\r\nmusicvol=50\r\nsoundsvol=5\r\n\n[other]\r\nx=y\r\n");
    ConfigFileGame again(GamePath());
    EXPECT_EQ(again.musicvol, 50);
    EXPECT_EQ(again.soundsvol, 5);
    EXPECT_EQ(again.appwidth, 1024);
}

TEST(ConfigFileGame, MalformedFileKeepsDefaultsAndIsLogged) {
    const std::string damaged = std::string("[game]\r\nmusicvol=12\r\ngarbage without equals\r\n\x01\x02\xFF\r\n") +
                                "[game\r\nsoundsvol=loud\r\n";
    WriteFile(GamePath(), damaged);
    {
        ConfigFileGame settings(GamePath());
        EXPECT_EQ(settings.musicvol, 12);
        // "[game" opens a section named "game" too; its value is no number, read as 0.
        EXPECT_EQ(settings.soundsvol, 0);
        EXPECT_EQ(settings.appwidth, 800);
        EXPECT_GT(settings.NumErrors(), 0);
    }
    EXPECT_EQ(ReadFile(GamePath()), damaged);  // never rewritten unless a setter changed it
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Bad line: garbage without equals"), std::string::npos);
    EXPECT_NE(log.find("game.cfg [game]soundsvol=loud is not a number: 0 is used"), std::string::npos) << log;
}

TEST(ConfigFileGame, ForbiddenFlushesWriteNothing) {
    {
        ConfigFileGame settings(GamePath());
        settings.AllowFlushes(false);
        settings.SetFullScreen(false, true);
        EXPECT_FALSE(settings.fullscreen);
    }
    EXPECT_FALSE(PathExists(GamePath()));
}
