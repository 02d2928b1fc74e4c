// A picture, sound, piece of music or font file that does not load is said once, and not
// read, decoded or copied again while it stays as it is; once it changes it is tried again.
#include "AudioTestSupport.h"
#include "MediaTestSupport.h"
#include "SheetFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace tyvo::test;

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The log's lines that name any of the given words, with the tick counts and object ids
// taken out, so that the same line written twice reads the same.
std::map<std::string, int> LinesNaming(const std::string& log, const std::vector<std::string>& words) {
    static const std::regex tick("^ *-?[0-9]+: |\\*\\*\\*ERROR\\*\\*\\* *-?[0-9]+: |:[0-9]+\\)");
    std::map<std::string, int> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        for (const std::string& word : words)
            if (line.find(word) != std::string::npos) {
                ++lines[std::regex_replace(line, tick, "")];
                break;
            }
    }
    return lines;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) st.st_ino = 0;
    return st;
}

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 5000 && !PathExists(path); ++i) SDL_Delay(1);
    return PathExists(path);
}

class FailedMediaFiles : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        ASSERT_NE(OpenScreen(32), nullptr);
        ASSERT_EQ(TTF_Init(), 0);
        // Each file damaged as a newcomer's were: text where a picture, sound, piece of
        // music or font should be, and a sound that is not there at all.
        WriteFile("img/mole.png", "this is not a picture");
        WriteFile("snd/whack.wav", "this is not a sound");
        WriteFile("mus/theme.wav", "this is not music");
        WriteFile("fonts/score.ttf", "this is not a font");
        WriteFile("cfg/images.cfg", "[images]\r\nmole=img/mole.png\r\n");
        WriteFile("cfg/round.cfg",
                  "[sounds]\r\nwhack=snd/whack.wav\r\nDELAY_hit=snd/whack.wav\r\nmiss=snd/gone.wav\r\n"
                  "[score]\r\nfont=fonts/score.ttf\r\nfontsize=20\r\n");
        store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    }
    void TearDown() override {
        store.reset();
        TTF_Quit();
        AudioFixture::TearDown();
    }

    // One use of every file, as a frame of the round or a dialog opening makes them.
    void UseEverything(bool openLayout) {
        ImageResource* sheet = ImageResources::Get("mole");
        ImageResources::Lock("mole");
        lastSheetWasPlaceholder = ImageResources::IsPlaceholder(sheet);
        ImageResources::Unlock("mole");
        Sound::Play("whack", nullptr, 0, 0);
        Sound::Play("hit", nullptr, 0, 0);
        Music music("mus/theme.wav");
        lastMusicValid = music.IsValid();
        if (openLayout) {
            ConfigFile layout("cfg/round.cfg");
            Font* font = layout.GetFont("score");
            lastFontOpen = font != nullptr && font->GetRawFont() != nullptr;
            ConfigFile::SafeFontDelete(font);
        }
    }

    std::unique_ptr<ImageResources> store;
    std::unique_ptr<ConfigFile> sounds;
    bool lastSheetWasPlaceholder = false;
    bool lastMusicValid = true;
    bool lastFontOpen = true;
};

}  // namespace

TEST_F(FailedMediaFiles, EachFileIsSaidOnceAndItsCopyWrittenOnce) {
    const std::vector<std::string> names = {"mole", "whack.wav", "gone.wav", "theme.wav", "score.ttf"};
    sounds = std::make_unique<ConfigFile>("cfg/round.cfg");
    UseEverything(true);
    EXPECT_TRUE(lastSheetWasPlaceholder);
    EXPECT_FALSE(lastMusicValid);
    EXPECT_FALSE(lastFontOpen);
    // The plain picture had no scrambled copy: its first load writes one.
    ASSERT_TRUE(WaitForFile("img/mole.pnge"));
    const struct stat copy = StatOf("img/mole.pnge");
    const std::map<std::string, int> first = LinesNaming(DebugLog(), names);
    for (const std::string& name : names) {
        bool named = false;
        for (const auto& line : first) named = named || line.first.find(name) != std::string::npos;
        EXPECT_TRUE(named) << name << " is not named in the log";
    }

    // A round of several minutes: a mole a frame, a layout opened every few seconds.
    for (int frame = 0; frame < 3000; ++frame) UseEverything(frame % 100 == 0);
    sounds.reset();
    store.reset();  // writes every scrambled copy still queued

    const std::map<std::string, int> after = LinesNaming(DebugLog(), names);
    EXPECT_EQ(after, first);
    for (const auto& line : after) EXPECT_EQ(line.second, 1) << line.first;
    const struct stat now = StatOf("img/mole.pnge");
    EXPECT_EQ(now.st_ino, copy.st_ino) << "the scrambled copy was written again";
    EXPECT_EQ(now.st_mtim.tv_sec, copy.st_mtim.tv_sec);
    EXPECT_EQ(now.st_mtim.tv_nsec, copy.st_mtim.tv_nsec);
}

TEST_F(FailedMediaFiles, AFileThatChangesIsTriedAgain) {
    sounds = std::make_unique<ConfigFile>("cfg/round.cfg");
    UseEverything(true);
    UseEverything(true);
    ASSERT_TRUE(lastSheetWasPlaceholder);
    ASSERT_FALSE(lastMusicValid);
    ASSERT_FALSE(lastFontOpen);
    ASSERT_EQ(Sound::GetSound("whack")->GetChunk(), nullptr);

    // The files are mended while the game runs.
    WriteSheet("img/mole.png", 1, 1, 8, 8);
    WriteFile("snd/whack.wav", MakeWav(64));
    WriteFile("mus/theme.wav", MakeWav(64));
    WriteFile("fonts/score.ttf", ReadFile(kFont));
    WriteFile("snd/gone.wav", MakeWav(64));
    UseEverything(true);
    EXPECT_FALSE(lastSheetWasPlaceholder);
    EXPECT_TRUE(lastMusicValid);
    EXPECT_TRUE(lastFontOpen);
    Sound::Init("whack");
    EXPECT_NE(Sound::GetSound("whack")->GetChunk(), nullptr);
    ConfigFile again("cfg/round.cfg");
    // The sound that was missing is now prepared by a layout read after it came.
    EXPECT_NE(Sound::GetSound("miss"), nullptr);
}
