// The keyframe splash: the table built from a byte-exact "cfg/splashanim.cfg", the ticks
// that run each frame's changes on the sprites, the end, the skip key and the commands.
#include "ShellGameFixtures.h"

#include "media/Font.h"
#include "media/SheetFixtures.h"
#include "shell/AnimatedAppScript.h"
#include "shell/KeyframeChange.h"
#include "shell/SpriteRunnerConfigFile.h"
#include "stage/Cast.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Two sprites of a 4-cell strip; frame sections with a duplicate code (the later key
// wins), a frame-0 section that never runs, a change for sprite 1 and one past the end.
const char kSplashAnim[] =
    "[main]\r\nbackground=img/bg.png\r\nseconds=1\r\nframemillis=200\r\n"
    "[animations]\r\nnum=2\r\nanim0img=img/strip.png\r\nanim0frames=4\r\nanim0pos=10,20\r\nanim0pri=7\r\n"
    "anim1img=img/strip.png\r\nanim1frames=4\r\nanim1visible=0\r\nanim1sequence=1,2,9\r\n"
    "[frame00000-00000]\r\nhide=0\r\n"
    "[frame00001-00000]\r\nfadein,500=0\r\n77=1\r\n"
    "[frame00002-00001]\r\nshow=0\r\n3=8\r\n"
    "[frame00002-00000]\r\n100,120,300=3\r\n"
    "[frame00003-00000]\r\n40=1\r\n90=1\r\n"
    "[frame00004-00009]\r\nshow=0\r\n";

struct Ran {
    int frame;
    int sprite;
    int code;
    std::string argument;
};

class Splash : public RecordingShell<AnimatedAppScript> {
public:
    using RecordingShell<AnimatedAppScript>::RecordingShell;
    void ProcessSpriteCommand(CastMemberImage* sprite, int code, std::string argument) override {
        int index = -1;
        for (size_t i = 0; i < splashSprites.size(); ++i)
            if (splashSprites[i] == sprite) index = static_cast<int>(i);
        ran.push_back({currentFrame, index, code, argument});
        AnimatedAppScript::ProcessSpriteCommand(sprite, code, argument);
    }
    std::vector<Ran> ran;
};

class AnimatedSplash : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        tyvo::test::WriteSheet("img/strip.png", 4, 1, 6, 6);
        tyvo::test::WriteSheet("img/bg.png", 1, 1, 20, 10);
        WriteFile("cfg/splashanim.cfg", kSplashAnim);
    }
    Splash* StartSplash() {
        Splash* s = Start<Splash>("allowloadingthread=0\n");
        s->plainSplash = false;
        return s;
    }
};

std::string Arguments(const std::vector<KeyframeChange*>& changes) {
    std::string s;
    for (KeyframeChange* c : changes)
        s += (s.empty() ? "" : "|") + std::to_string(c->sprite) + ":" + std::to_string(c->code) + ":" + c->argument;
    return s;
}

}  // namespace

TEST_F(AnimatedSplash, FileBecomesKeyframesAndSprites) {
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 1));
    EXPECT_TRUE(_playingSplash);
    EXPECT_TRUE(s->animationLoaded);
    ASSERT_EQ(s->keyframes.size(), 5u);  // frames 0 to 4
    // Sections in name order, keys in byte order.
    EXPECT_EQ(Arguments(s->keyframes[1]), "0:1:77|0:0:fadein,500");
    EXPECT_EQ(Arguments(s->keyframes[2]), "0:3:100,120,300|1:8:3|1:0:show");
    // "40" and "90" share code 1: the later key wins and the other leaves the table only.
    EXPECT_EQ(Arguments(s->keyframes[3]), "0:1:90");
    EXPECT_FALSE(s->splashConfig->ValueExists("frame00003-00000", "40"));
    EXPECT_EQ(tyvo::test::ReadFile("cfg/splashanim.cfg"), kSplashAnim);
    ASSERT_EQ(s->splashSprites.size(), 2u);
    CastMemberImage* first = s->splashSprites[0];
    EXPECT_EQ(first->GetID(), 100);
    EXPECT_EQ(first->GetX(), 10);
    EXPECT_EQ(first->GetY(), 20);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(s->splashSprites[1]->IsVisible());
    EXPECT_TRUE(s->splashSprites[1]->GetLooping());  // the sequence 1,2,3 cycles
    EXPECT_EQ(s->GetMenuCast()->GetBackground(), s->splashBackground);

    // The same change entered twice is kept once.
    s->AddKeyframeChange(3, 1, "90", 0);
    EXPECT_EQ(Arguments(s->keyframes[3]), "0:1:90");
}

TEST_F(AnimatedSplash, TicksRunFramesOneToTotalMinusOneThenTheShellFadesOut) {
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 6));
    // 1 s of 200 ms ticks: frames 1 to 4; frame 0 never runs, and sprite 9 does not exist.
    // (The first entry is sprite 1's starting sequence, run while it is being set up.)
    std::string ran;
    for (const Ran& r : s->ran) ran += std::to_string(r.frame) + "/" + std::to_string(r.sprite) + "/" +
                                       std::to_string(r.code) + " ";
    EXPECT_EQ(ran, "0/-1/8 1/0/1 1/0/0 2/0/3 2/1/8 2/1/0 3/0/1 4/-1/0 ");
    EXPECT_EQ(s->currentFrame, 5);
    EXPECT_FALSE(_playingSplash);
    EXPECT_EQ(Folded(s->trace), "0,1,2,3,4,6");
    EXPECT_TRUE(s->splashSprites[1]->IsVisible());
    EXPECT_FALSE(s->splashSprites[1]->GetLooping());  // stopped at frame 3
    ASSERT_TRUE(RunUntil(s, 11));
    EXPECT_TRUE(s->splashSprites.empty());
    EXPECT_EQ(s->splashConfig, nullptr);
    EXPECT_EQ(s->splashBackground, nullptr);
}

TEST_F(AnimatedSplash, SkipKeyActsOnlyDuringTheTicks) {
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 1));
    EXPECT_FALSE(s->KeyUp(SDLK_RETURN, KMOD_NONE, 13, false));  // fading in
    ASSERT_TRUE(RunUntil(s, 3));
    EXPECT_FALSE(s->KeyUp(SDLK_a, KMOD_NONE, 'a', true));
    EXPECT_TRUE(s->KeyUp(SDLK_ESCAPE, KMOD_NONE, 27, false));
    ASSERT_TRUE(RunUntil(s, 6));
    EXPECT_EQ(Folded(s->trace), "0,1,2,3,5,4,6");
    EXPECT_EQ(s->currentFrame, 1);
}

TEST_F(AnimatedSplash, NoBackgroundMeansNoAnimation) {
    WriteFile("cfg/splashanim.cfg", "[main]\nbackground=0\n[animations]\nnum=1\nanim0img=img/strip.png\n");
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 6));
    EXPECT_EQ(Folded(s->trace), "0,1,2,4,6");
    EXPECT_TRUE(s->splashSprites.empty());
    EXPECT_TRUE(s->keyframes.empty());
}

TEST_F(AnimatedSplash, FrameSequenceAndVisibilityCommands) {
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 1));
    CastMemberImage* sprite = s->splashSprites[0];
    s->ProcessSpriteCommand(sprite, 8, "5");
    EXPECT_FALSE(sprite->GetLooping());
    s->ProcessSpriteCommand(sprite, 8, "-4,2,9");  // clamped to 0..3
    EXPECT_TRUE(sprite->GetLooping());
    s->ProcessSpriteCommand(sprite, 0, "fadeout,500,128");
    EXPECT_TRUE(sprite->IsVisible());
    s->ProcessSpriteCommand(sprite, 0, "hide");
    EXPECT_FALSE(sprite->IsVisible());
    s->ProcessSpriteCommand(sprite, 0, "fadein");
    EXPECT_TRUE(sprite->IsVisible());
    // Missing fields read as 0; commands for a missing sprite are skipped.
    s->ProcessSpriteCommand(sprite, 3, "");
    s->ProcessSpriteCommand(nullptr, 1, "10");
    s->ProcessSpriteCommand(nullptr, 94, "fadeout,2000");
    EXPECT_EQ(s->splashMusic, nullptr);
}

// A subtitle font whose file cannot be opened still makes the subtitle: its sprite comes
// and takes texts, and shows nothing.
TEST_F(AnimatedSplash, SubtitleWithAFontThatCannotBeOpened) {
    WriteFile("cfg/splashanim.cfg", std::string(kSplashAnim) +
                                        "[subtitle]\r\nfontsize=14\r\nfont=fonts/missing.ttf\r\njustify=2\r\n"
                                        "width=200\r\nfontstyle=0\r\npos=10,300\r\n");
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 1));
    ASSERT_NE(s->splashConfig, nullptr);
    ASSERT_NE(s->splashConfig->subtitleFont, nullptr);
    EXPECT_EQ(s->splashConfig->subtitleFont->GetRawFont(), nullptr);
    s->ProcessSpriteCommand(nullptr, 96, "Hello");
    ASSERT_NE(s->subtitleSprite, nullptr);
    EXPECT_EQ(s->subtitleSprite->GetText(), "Hello");
    s->ProcessSpriteCommand(nullptr, 96, "Again");
    EXPECT_EQ(s->subtitleSprite->GetText(), "Again");
    for (int i = 0; i < 3; ++i) app->Frame();
}
