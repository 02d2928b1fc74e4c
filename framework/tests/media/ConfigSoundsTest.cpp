// The [sounds] section of configuration files: sounds prepared and registered by the
// file's constructor and released by its destructor.
// They play through the device, whose audio thread runs beside them: hence the TSan pass.
#include "AudioTestSupport.h"

#include "foundation/ConfigFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

class ConfigSoundsThreaded : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        WriteFile("sfx/click.wav", MakeWav(64));
        WriteFile("sfx/music.wav", MakeWav(64));
        // Group members are only checked for existence, never loaded now.
        WriteFile("sfx/boom1.ogg", "");
        WriteFile("sfx/boom3.ogg", "");
    }
};

}  // namespace

TEST_F(ConfigSoundsThreaded, SectionEntries) {
    WriteFile("s.cfg",
              "[soundvolume]\r\nbase=100\r\n"
              "[sounds]\r\nclick=sfx/click.wav,64\r\nplain=sfx/click.wav\r\nDELAY_music=sfx/music.wav\r\n"
              "DELAY_quiet=sfx/music.wav,7\r\nGROUP_boom=sfx/boom,50\r\nGROUP_none=sfx/none\r\n"
              "lost=sfx/none.wav\r\nDELAY_lostToo=sfx/none.wav\r\n"
              "[other]\r\nnot=sfx/click.wav\r\n");
    auto cfg = std::make_unique<ConfigFile>("s.cfg");

    Sound* click = Sound::GetSound("click");
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->IsValid());
    EXPECT_EQ(click->GetVolume(), 64);
    Sound* plain = Sound::GetSound("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->IsValid());
    EXPECT_EQ(plain->GetVolume(), 100);  // the file's base volume
    EXPECT_NE(plain, click);

    // Deferred: not loaded until first needed, then at the stored volume.
    Sound* music = Sound::GetSound("music");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsValid());
    EXPECT_EQ(Sound::GetSound("DELAY_music"), nullptr);
    Sound::Init("music");
    EXPECT_TRUE(music->IsValid());
    EXPECT_EQ(music->GetVolume(), 100);
    Sound::Init("quiet");
    EXPECT_EQ(Sound::GetSound("quiet")->GetVolume(), 7);

    // Group members that exist, numbered, deferred, at the group's volume.
    ASSERT_NE(Sound::GetSound("boom1"), nullptr);
    EXPECT_EQ(Sound::GetSound("boom2"), nullptr);
    ASSERT_NE(Sound::GetSound("boom3"), nullptr);
    EXPECT_FALSE(Sound::GetSound("boom3")->IsValid());
    EXPECT_EQ(Sound::GetSound("boom3")->GetVolume(), 50);
    EXPECT_EQ(Sound::GetSound("boom3")->GetFileName(), "sfx/boom3.ogg");

    // Missing files are reported and skipped.
    for (const char* name : {"lost", "lostToo", "none1", "not"}) EXPECT_EQ(Sound::GetSound(name), nullptr) << name;
    std::string log = DebugLog();
    EXPECT_NE(log.find("Missing Sound file sfx/none.wav"), std::string::npos);
    EXPECT_NE(log.find("Missing 'Group' Sound file(s) sfx/none"), std::string::npos);

    // Playing by name works while the file lives; its destruction unregisters and
    // deletes every sound (LSan reports one left behind).
    EXPECT_GE(Sound::Play("click", nullptr, -1, 0), 0);
    ASSERT_TRUE(WaitAllEnded());
    cfg.reset();
    for (const char* name : {"click", "plain", "music", "boom1", "boom3"}) EXPECT_EQ(Sound::GetSound(name), nullptr);
    EXPECT_EQ(Sound::Play("click", nullptr, -1, 0), -1);
}

TEST_F(ConfigSoundsThreaded, BaseVolumeFallsBackAndFilesRegisterSeparately) {
    // [soundvolume] comes through the usual fallbacks (here the parent); default 128.
    WriteFile("parent.cfg", "[soundvolume]\r\nbase=90\r\n");
    WriteFile("a.cfg", "[sounds]\r\nshared=sfx/click.wav\r\nonlyA=sfx/click.wav\r\n");
    WriteFile("b.cfg", "[sounds]\r\nshared=sfx/music.wav\r\n");
    ConfigFile parent("parent.cfg");
    auto a = std::make_unique<ConfigFile>("a.cfg", &parent);
    auto b = std::make_unique<ConfigFile>("b.cfg");
    EXPECT_EQ(Sound::GetSound("onlyA")->GetVolume(), 90);
    // The file registered first wins a shared name; each file releases only its own.
    EXPECT_EQ(Sound::GetSound("shared")->GetFileName(), "sfx/click.wav");
    a.reset();
    ASSERT_NE(Sound::GetSound("shared"), nullptr);
    EXPECT_EQ(Sound::GetSound("shared")->GetFileName(), "sfx/music.wav");
    EXPECT_EQ(Sound::GetSound("shared")->GetVolume(), 128);
    EXPECT_EQ(Sound::GetSound("onlyA"), nullptr);
    b.reset();
    EXPECT_EQ(Sound::GetSound("shared"), nullptr);
}
