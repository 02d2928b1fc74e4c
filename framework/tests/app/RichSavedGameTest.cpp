/*
 * Checks how an application saves a rich saved game: text ids turned into a _GUID, the folder
 * built below the documents folder, and the file itself, a 4136-byte header followed by whatever
 * the game's hook adds. The tests save, read the file back as raw bytes and compare fixed offsets.
 * They take no result from WriteRichSavedGame, so a failed save shows in the debug log, in the
 * untouched earlier file and in SavingGame's hook counter. The folder must exist before a save, so
 * the tests make it themselves.
 */
#include "app/Framework.h"
#include "app/GUID.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tyvo::test;

namespace {

std::string Docs() {
    const char* d = std::getenv("XDG_DOCUMENTS_DIR");
    return d ? d : "";
}

// Each char goes through uint8_t first, or a byte of 0x80 and above would be sign-extended over
// its neighbours. The top byte is widened to uint32_t because shifting it by 24 as an int could
// reach the sign bit. Bytes 28 10 00 00 give 0x1028 = 4136.
uint32_t Le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// A game that names itself and saves data of its own after the header.
class SavingGame : public Framework {
public:
    std::string GetGameName() override { return name; }
    void WriteRichSavedGameAppData(void* stream) override {
        ++hooks;
        SDL_RWwrite(static_cast<SDL_RWops*>(stream), data.data(), data.size(), 1);
    }
    std::string name = "Puzzle Quest";
    std::string data = "LEVEL=7";
    int hooks = 0;
};

}  // namespace

TEST(RichSavedGame, GameIdsParseOrGiveZero) {
    struct Case {
        const char* text;
        bool ok;
        _GUID want;
    } cases[] = {
        {"{00000001-0002-0003-0405-060708090A0B}", true, {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}},
        {"{deadBEEF-cafe-F00D-0102-a0b0c0d0e0f0}", true, {0xDEADBEEF, 0xCAFE, 0xF00D, {1, 2, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0}}},
        {"00000001-0002-0003-0405-060708090A0B", false, {}},
        {"{00000001-0002-0003-0405-0607080900}", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        _GUID g;
        // Filled with 0xAA so that zeros found after a failed parse must have been written by the
        // call.
        std::memset(&g, 0xAA, sizeof(g));
        EXPECT_EQ(ConvertStringToGUID(c.text, &g), c.ok) << c.text;
        EXPECT_EQ(std::memcmp(&g, &c.want, sizeof(g)), 0) << c.text;
    }
    _GUID g;
    EXPECT_FALSE(ConvertStringToGUID(nullptr, &g));
    EXPECT_EQ(g.Data1, 0u);
}

TEST(RichSavedGame, HeaderThenTheGamesData) {
    auto plainApp = std::make_unique<Framework>();
    Framework& plain = *plainApp;
    char folder[1000];
    ASSERT_TRUE(plain.GetSavedGamesPath(folder, sizeof(folder), "Puzzle"));
    const std::string expectedFolder = Docs() + "\\Saved Games\\Tyvo\\Puzzle";
    EXPECT_EQ(std::string(folder), expectedFolder);
    char tiny[8];
    // Eight bytes cannot hold the path; the buffer must come back as an empty string, not as a cut
    // path.
    EXPECT_FALSE(plain.GetSavedGamesPath(tiny, sizeof(tiny), "Puzzle"));
    EXPECT_STREQ(tiny, "");

    // No folder, no save: the library does not make it.
    plain.WriteRichSavedGame("slot1", "sav", "Puzzle", 0, "", "");
    EXPECT_FALSE(PathExists(expectedFolder));
    EXPECT_NE(DebugLog().find("Saved game not written: cannot create " + expectedFolder + "/slot1.sav"),
              std::string::npos);

    // A game without data of its own saves the header alone.
    ASSERT_EQ(mkdir(expectedFolder.c_str(), 0755), 0);
    plain.WriteRichSavedGame("slot1", "sav", "Puzzle", 0, "{00000001-0002-0003-0405-060708090A0B}", "");
    const std::string path = expectedFolder + "/slot1.sav";
    std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 4136u);
    // Four letters, the number 1, then the header's size with its low byte first: 28 10 00 00 is
    // 4136. The explicit length 12 keeps the zero bytes of the literal.
    EXPECT_EQ(bytes.substr(0, 12), std::string("RGMH\x01\0\0\0\x28\x10\0\0", 12));
    EXPECT_EQ(bytes.substr(12, 12), std::string(12, '\0'));
    EXPECT_EQ(bytes.substr(24, 16), std::string("\x01\0\0\0\x02\0\x03\0\x04\x05\x06\x07\x08\x09\x0A\x0B", 16));
    EXPECT_EQ(bytes.substr(40, 5), std::string("None\0", 5));
    EXPECT_EQ(bytes.substr(1064, path.size() + 1), path + std::string(1, '\0'));
    // Starts at the path's terminator, so the rest of the header up to 4136 must be zero, with no
    // stray memory in it.
    EXPECT_EQ(bytes.substr(1064 + path.size()), std::string(4136 - 1064 - path.size(), '\0'));
    EXPECT_EQ(Le32(bytes, 8), 4136u);

    // A game's own name and data; an id that does not parse leaves zeros and still saves.
    plainApp.reset();  // one application at a time: it owns the one image store
    SavingGame game;
    game.name = std::string(2000, 'N');
    game.WriteRichSavedGame("slot1", "sav", "Puzzle", 3, "not an id", "x");
    bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 4136u + game.data.size());
    EXPECT_EQ(game.hooks, 1);
    EXPECT_EQ(bytes.substr(24, 16), std::string(16, '\0'));
    // The name field runs from offset 40 to 1064, which is 1024 bytes: 2000 letters are cut to
    // 1023 and a terminator.
    EXPECT_EQ(bytes.substr(40, 1024), std::string(1023, 'N') + std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(4136), game.data);
    EXPECT_EQ(CountEntries(expectedFolder), 1u);  // nothing left beside it
}

TEST(RichSavedGame, FailedSaveKeepsTheEarlierOne) {
    SavingGame game;
    const std::string folder = Docs() + "\\Saved Games\\Tyvo\\G";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    game.WriteRichSavedGame("slot", "sav", "G", 0, "", "");
    const std::string path = folder + "/slot.sav";
    const std::string earlier = ReadFile(path);
    ASSERT_EQ(earlier.size(), 4136u + game.data.size());

    // A disk that fills up half-way through the header.
    ChildResult r = RunInChild([&] {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored,
        // the write fails with an error that the save has to handle. Both settings hold for a
        // whole process, hence the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2048, 2048};
        setrlimit(RLIMIT_FSIZE, &limit);
        // As long as LEVEL=7, so the size alone could not tell the earlier save from a new one.
        game.data = "LEVEL=8";
        game.WriteRichSavedGame("slot", "sav", "G", 0, "", "");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(ReadFile(path), earlier);
    EXPECT_EQ(CountEntries(folder), 1u);

    // Names that would leave the folder, and a path past the limit: nothing written, the
    // hook not called, a log line.
    game.hooks = 0;
    struct Case {
        std::string file, ext, gameFolder, line;
    } cases[] = {
        {"../../escape", "sav", "G", "unsafe name '../../escape'"},
        {"slot", "/x", "G", "unsafe name '/x'"},
        {"slot", "sav", "..", "unsafe name '..'"},
        {std::string(1200, 'f'), "sav", "G", "path too long"},
    };
    for (const Case& c : cases) {
        game.WriteRichSavedGame(c.file, c.ext, c.gameFolder, 0, "", "");
        // Each row looks for a text of its own, so a line logged for an earlier row cannot pass a
        // later one.
        EXPECT_NE(DebugLog().find("Saved game not written: " + c.line), std::string::npos) << c.line;
    }
    EXPECT_EQ(game.hooks, 0);
    EXPECT_EQ(CountEntries(folder), 1u);
}
