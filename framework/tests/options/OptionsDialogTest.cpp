// The options dialog opened from the shell: what it builds from its layout, volume, detail
// and screen-mode changes with what reaches the settings file, Escape, the previews and
// the high-detail notice.
#include "OptionsFixtures.h"

#include "foundation/Debug.h"
#include "media/AudioTestSupport.h"
#include "media/Channel.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/ConfigFileHighDetailDialog.h"
#include "options/HighDetailDialog.h"

using namespace optionstest;

namespace {

std::string Key(const std::string& settings, const std::string& key) {
    const size_t at = settings.find("\n" + key + "=");
    if (at == std::string::npos) return "<none>";
    const size_t from = at + key.size() + 2;
    std::string v = settings.substr(from, settings.find('\n', from) - from);
    if (!v.empty() && v.back() == '\r') v.pop_back();
    return v;
}

}  // namespace

// A percentage gives its volume truncated in single precision; a volume shows the
// percentage that sets it (the store's 127 is what 100 % leaves).
TEST(OptionsVolume, Conversions) {
    const struct {
        int volume, percent;
    } shown[] = {{127, 100}, {128, 100}, {126, 99}, {64, 50}, {28, 22}, {1, 1}, {0, 0}, {-3, 0}};
    for (const auto& c : shown) EXPECT_EQ(OptionsDialog::VolumeToPercent(c.volume), c.percent) << c.volume;
    const struct {
        int percent, volume;
    } set[] = {{100, 128}, {99, 126}, {50, 64}, {1, 1}, {0, 0}};
    for (const auto& c : set) EXPECT_EQ(OptionsDialog::PercentToVolume(c.percent), c.volume) << c.percent;
}

// Which items the layout's switches give, the boxes' start states and the version text.
TEST_F(OptionsTest, LayoutSwitchesChooseTheItems) {
    const struct {
        const char* extra;
        const char* settings;
        bool sounds, detail, moreInfo, tellAFriend, fullScreenOn;
    } cases[] = {
        {"", "", true, true, true, false, false},
        {"[tellafriend]\nuse=0.5\n", "", true, true, true, false, false},
        {"[tellafriend]\nuse=-1\n", "", true, true, true, true, false},
        {"[highdetail]\nuse=0\n", "", true, false, false, false, false},
        {"[moreinfo]\nimg=\n", "", true, true, false, false, false},
        {"[soundsslider]\nleftimage=\n", "", false, true, true, false, false},
        // The box shows the screen as it is (windowed) unless told to show the setting.
        {"", "fullscreen=1\n", true, true, true, false, false},
        {"[fullscreen]\nreflectreality=0\n", "fullscreen=1\n", true, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        Start(OptionsLayout(c.extra), c.settings);
        OptionsDialog* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(MenuCast()->GetDialog(), d);
        EXPECT_EQ(d->GetX(), 100);
        EXPECT_EQ(d->GetY(), 50);
        EXPECT_EQ(d->GetItemByID(50) != nullptr, c.sounds);
        ASSERT_NE(d->GetItemByID(51), nullptr);
        EXPECT_EQ(d->GetItemByID(51)->GetSliderValue(), 100) << "music volume 127";
        if (c.sounds) {
            EXPECT_EQ(d->GetItemByID(50)->GetSliderValue(), 50) << "sound volume 64";
        }
        EXPECT_EQ(d->GetItemByID(52) != nullptr, c.detail);
        EXPECT_EQ(d->GetItemByID(54) != nullptr, c.moreInfo);
        EXPECT_EQ(d->GetItemByID(55) != nullptr, c.tellAFriend);
        ASSERT_NE(d->GetItemByID(53), nullptr);
        EXPECT_EQ(d->GetItemByID(53)->GetState(), c.fullScreenOn);
        ASSERT_NE(d->GetItemByID(20), nullptr);
        EXPECT_EQ(d->GetItemByID(20)->GetText(), "ver Unknown");
        EXPECT_FALSE(d->IsChanged()) << "start values are no change";
        script.reset();
        app.reset();
    }
}

// OK after no change writes nothing; a volume goes to the game at once, into the settings
// in memory, and into the file with OK, which also applies the unchanged screen mode.
TEST_F(OptionsTest, OkWritesTheSettingsOnlyAfterAChange) {
    Start();
    const std::string before = Settings();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ClickItem(d, 1);
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr) << "OK closes";
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(shell->fullScreens.empty());

    d = Open();  // replaces the closed one
    ASSERT_NE(d, nullptr);
    SlideTo(d, 50, 100);
    EXPECT_TRUE(Called("sounds 128"));
    EXPECT_EQ(app->gameConfig->soundsvol, 127) << "the store clamps";
    EXPECT_TRUE(d->IsChanged());
    EXPECT_EQ(Settings(), before) << "nothing written before OK";
    SlideTo(d, 51, 50);
    EXPECT_TRUE(Called("music 64"));
    ClickItem(d, 1);
    EXPECT_EQ(Key(Settings(), "soundsvol"), "127");
    EXPECT_EQ(Key(Settings(), "musicvol"), "64");
    EXPECT_EQ(shell->fullScreens, std::vector<bool>{false});
}

// Every slider position comes back as the player set it: the volume the settings store
// keeps for it shows the same percentage. Through the dialog: a position the slider
// reports, written by OK and read from the file by the next start.
TEST_F(OptionsTest, EverySliderPositionComesBackAsSet) {
    Start();
    for (int percent = 0; percent <= 100; ++percent) {
        app->gameConfig->SetSoundsVolume(OptionsDialog::PercentToVolume(percent), false);
        EXPECT_EQ(OptionsDialog::VolumeToPercent(app->gameConfig->soundsvol), percent);
    }
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    SlideTo(d, 50, 22);
    const int set = d->GetItemByID(50)->GetSliderValue();
    ASSERT_GT(set, 0);
    ASSERT_LT(set, 100);
    ClickItem(d, 1);
    ConfigFileGame restarted(SupportFolder() + "game.cfg");
    EXPECT_EQ(restarted.soundsvol, OptionsDialog::PercentToVolume(set));
    app->gameConfig->SetSoundsVolume(restarted.soundsvol, false);
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetItemByID(50)->GetSliderValue(), set);
}

TEST_F(OptionsTest, SoundSliderCanSetTheMusicToo) {
    for (const char* value : {"1", "2"}) {
        Start(OptionsLayout(std::string("[soundsslider]\nsoundcontrolsmusic=") + value + "\n"));
        OptionsDialog* d = Open();
        ASSERT_NE(d, nullptr);
        app->calls.clear();
        SlideTo(d, 50, 30);
        EXPECT_TRUE(Called("sounds 38"));
        std::string calls;
        for (const std::string& c : app->calls) calls += c + "; ";
        EXPECT_EQ(Called("music 38"), std::string(value) == "1") << value << ": " << calls;
        EXPECT_EQ(app->gameConfig->musicvol, std::string(value) == "1" ? 38 : 127);
        script.reset();
        app.reset();
    }
}

// The screen mode switched at OK is a step of the options' own work: a shell that deletes
// itself there stops at the assertion naming the safe way.
TEST_F(OptionsTest, SetFullScreenAtOkMustNotDeleteTheShell) {
    Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    SlideTo(d, 50, 100);
    ASSERT_TRUE(d->IsChanged());
    shell->deleteSelf = true;
    EXPECT_DEATH(ClickItem(d, 1), "failed assertion.*SetFullScreen deleted the shell.*end the shell from a later state");
    shell->deleteSelf = false;
}

// A full-screen box that is not immediate reaches the settings only at OK, and then always.
TEST_F(OptionsTest, DeferredFullScreenBoxIsWrittenAtOk) {
    Start(OptionsLayout("[fullscreen]\nimmediateaction=0\n"));
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ClickItem(d, 53);
    EXPECT_TRUE(d->GetItemByID(53)->GetState());
    EXPECT_FALSE(app->gameConfig->fullscreen);
    EXPECT_FALSE(d->IsChanged());
    ClickItem(d, 1);
    EXPECT_EQ(Key(Settings(), "fullscreen"), "1");
    EXPECT_EQ(shell->fullScreens, std::vector<bool>{true});
}

TEST_F(OptionsTest, ImmediateFullScreenBoxChangesTheSettingInMemory) {
    Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ClickItem(d, 53);
    EXPECT_TRUE(app->gameConfig->fullscreen);
    EXPECT_EQ(d->GetSavedFullScreen(), 0);
    EXPECT_EQ(Key(Settings(), "fullscreen"), "0");
    EXPECT_TRUE(shell->fullScreens.empty()) << "the screen mode waits for OK";
}

// Escape puts full screen and detail back as they were before the first change; the
// volumes stay. Without an Escape item the dialog stays open and OK then writes nothing.
TEST_F(OptionsTest, EscapeRestoresDetailAndFullScreen) {
    Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    const std::string before = Settings();
    ClickItem(d, 52);
    ClickItem(d, 52);
    ClickItem(d, 53);
    SlideTo(d, 50, 100);
    EXPECT_EQ(d->GetSavedHighDetail(), 1);
    app->calls.clear();
    EXPECT_TRUE(Screen()->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27));
    Frames(2);
    EXPECT_EQ(app->calls, std::vector<std::string>{"detail 1"});
    EXPECT_TRUE(app->gameConfig->highdetail);
    EXPECT_FALSE(app->gameConfig->fullscreen);
    EXPECT_EQ(app->gameConfig->soundsvol, 127) << "volumes are not restored";
    EXPECT_EQ(d->GetSavedHighDetail(), -1);
    EXPECT_FALSE(d->IsChanged());
    EXPECT_EQ(MenuCast()->GetDialog(), d) << "no Escape item: still open";
    ClickItem(d, 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(shell->fullScreens.empty());
}

TEST_F(OptionsTest, EscapeOnTheOkButtonClosesWithoutWriting) {
    Start(OptionsLayout("[okbutton]\nesc=1\n"));
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    const std::string before = Settings();
    ClickItem(d, 52);
    EXPECT_TRUE(Screen()->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27));
    Frames(10);
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr);
    EXPECT_TRUE(app->gameConfig->highdetail) << "restored";
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Key(Settings(), "checkcpu"), "0");
}

// The notice opens stacked at its background's position with the options dialog as its
// listener; its OK is item 1 with exit code 1 whatever its section says. Opening it again
// replaces it with the same text and button.
TEST_F(OptionsTest, MoreInformationOpensTheHighDetailNotice) {
    Start();
    ASSERT_NE(shell->_highDetailConfig, nullptr);
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    for (int round = 0; round < 2; ++round) {
        ClickItem(d, 54);
        auto* notice = dynamic_cast<HighDetailDialog*>(shell->_highDetailDialog);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetID(), 6);
        EXPECT_EQ(MenuCast()->GetDialog(), notice) << "stacked above the options";
        EXPECT_EQ(notice->GetX(), 150);
        EXPECT_EQ(notice->GetY(), 120);
        EXPECT_EQ(notice->GetListener(), static_cast<DialogListener*>(d));
        DialogItem* ok = notice->GetItemByID(1);
        ASSERT_NE(ok, nullptr);
        ASSERT_EQ(notice->GetItems().size() >= 2, true);
        bool text = false;
        for (DialogItem* item : notice->GetItems())
            text = text || item->GetText() == "More detail needs a faster machine";
        EXPECT_TRUE(text);
        ClickItem(notice, 1);
        EXPECT_EQ(MenuCast()->GetDialog(), d) << "the notice closed";
    }
    // A third opening while the second notice is closed but held, then the shell's end.
    ClickItem(d, 54);
}

TEST_F(OptionsTest, NoticeLayoutWithoutFileUsesDefaults) {
    Start(OptionsLayout(), "", "");
    ConfigFileHighDetailDialog* layout = shell->_highDetailConfig;
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->bodyText.str, " ");
    EXPECT_EQ(layout->okButton.image, nullptr);
    EXPECT_EQ(layout->okButton.exitcode, 1);
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ClickItem(d, 54);  // an unbuilt notice is not shown
    EXPECT_EQ(MenuCast()->GetDialog(), d);
}

// The sound slider repeats the menu sound on a free channel while held; without a menu
// sound or with every channel busy there is nothing to hear, and no other sound stops.
TEST_F(OptionsTest, SoundPreviewWhileTheSliderIsHeld) {
    tyvo::test::WriteFile("click.wav", tyvo::test::MakeWav(22050));
    Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    DialogItem* slider = d->GetItemByID(50);
    ASSERT_NE(slider, nullptr);
    const int x = slider->GetScreenX() + 30, y = slider->GetScreenY() + 5;
    Press(x, y);
    EXPECT_EQ(d->GetPreviewChannel(), nullptr) << "no menu sound";
    Release(x, y);

    shell->_menuSound = Sound::LoadSound("click.wav", false);
    ASSERT_NE(shell->_menuSound, nullptr);
    Press(x, y);
    Channel* channel = d->GetPreviewChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_GE(channel->GetChannelNum(), 0);
    Release(x, y);
    EXPECT_EQ(d->GetPreviewChannel(), nullptr);
    Press(x, y);
    EXPECT_NE(d->GetPreviewChannel(), nullptr);
    ClickItem(d, 54);  // a button report ends it too
    EXPECT_EQ(d->GetPreviewChannel(), nullptr);
}

// The sound oracle's rule on the slider's preview: it ends with the dialog, and one heard on
// after the dialog went (played again by hand, whatever the dialog did) is found.
TEST_F(OptionsTest, TheSoundOracleFindsAPreviewThatOutlivesItsDialog) {
    tyvo::test::WriteFile("click.wav", tyvo::test::MakeWav(22050));
    Start();
    shell->_menuSound = Sound::LoadSound("click.wav", false);
    ASSERT_NE(shell->_menuSound, nullptr);
    for (const bool outlives : {false, true}) {
        SCOPED_TRACE(outlives ? "the preview heard on after the dialog went" : "the preview ended with the slider");
        OptionsDialog* d = Open();
        ASSERT_NE(d, nullptr);
        DialogItem* slider = d->GetItemByID(50);
        ASSERT_NE(slider, nullptr);
        const int x = slider->GetScreenX() + 30, y = slider->GetScreenY() + 5;
        Press(x, y);
        ASSERT_NE(d->GetPreviewChannel(), nullptr);
        const int channel = d->GetPreviewChannel()->GetChannelNum();
        app->checkFrames = false;
        if (!outlives) Release(x, y);
        MenuCast()->SafeDelete(d);
        Frames(1);
        if (outlives && Mix_Playing(channel) == 0) Mix_PlayChannel(channel, shell->_menuSound->GetChunk(), -1);
        std::string fault;
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            const std::string f = app->soundOracle.Check();
            if (fault.empty()) fault = f;
        }
        tyvo::test::ExpectFault(fault,
                                outlives ? "plays the options dialog's slider preview on after the dialog" : nullptr);
        Screen()->MouseUp(x, y, 1);
        Channel::StopAll();
        Frames(2);
        app->checkFrames = true;
    }
}

// A preview is the dialog's: it ends when the dialog goes (the shell replaces it), and
// when the focus goes with the slider held, whose release never comes back to the dialog;
// it does not resume with the focus.
TEST_F(OptionsTest, PreviewsEndWithTheDialogAndWithTheFocus) {
    tyvo::test::WriteFile("click.wav", tyvo::test::MakeWav(22050));
    tyvo::test::WriteFile("tune.wav", tyvo::test::MakeWav(22050));
    Start();
    shell->_menuSound = Sound::LoadSound("click.wav", false);
    shell->_menuMusic = Music::LoadMusic("tune.wav");
    ASSERT_TRUE(shell->_menuMusic->IsValid());
    const struct {
        const char* what;
        int slider;
        bool replace;  // the dialog goes, else the focus goes and comes back
    } cases[] = {{"sound, dialog replaced", 50, true},
                 {"music, dialog replaced", 51, true},
                 {"sound, focus", 50, false},
                 {"music, focus", 51, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Music::Stop();
        OptionsDialog* d = Open();
        ASSERT_NE(d, nullptr);
        DialogItem* slider = d->GetItemByID(c.slider);
        ASSERT_NE(slider, nullptr);
        Press(slider->GetScreenX() + 30, slider->GetScreenY() + 5);
        const int channel = d->GetPreviewChannel() ? d->GetPreviewChannel()->GetChannelNum() : -1;
        if (c.slider == 50) {
            ASSERT_GE(channel, 0);
            ASSERT_EQ(Mix_Playing(channel), 1);
        } else {
            ASSERT_TRUE(d->MusicPreviewOn());
        }
        if (c.replace) {
            ASSERT_NE(Open(), d);
        } else {
            app->OnInputBlur();
            Frames(1);
            app->OnInputFocus();
            Frames(1);
        }
        if (c.slider == 50) {
            EXPECT_EQ(Mix_Playing(channel), 0) << "the preview sound stopped";
        } else {
            EXPECT_TRUE(!Music::IsPlaying() || Music::IsFadingOut()) << "the preview music fades out";
        }
    }
    Music::Stop();
}

TEST_F(OptionsTest, MusicPreviewNeedsTheMenuMusic) {
    Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    DialogItem* slider = d->GetItemByID(51);
    ASSERT_NE(slider, nullptr);
    const int x = slider->GetScreenX() + 30, y = slider->GetScreenY() + 5;
    Press(x, y);
    EXPECT_FALSE(d->MusicPreviewOn()) << "no menu music: nothing to fade in";
    Release(x, y);
    EXPECT_TRUE(Called("music 32")) << "the slider still works";
}

// Built without a usable layout the dialog is not shown, and the shell asked before its
// menu resources exist shows nothing.
TEST_F(OptionsTest, UnusableLayoutsAreSafe) {
    Start("[dialog]\ntext=Options\n[tellafriend]\nuse=0\n[highdetail]\nuse=0\n");
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsBuilt());
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr);
    OptionsShell early(app.get(), app->clock);
    early.ButtonClicked(12, 1);
    EXPECT_EQ(early._optionsDialog, nullptr);
}
