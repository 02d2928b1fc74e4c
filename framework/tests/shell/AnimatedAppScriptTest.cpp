// The keyframe splash: the table built from a byte-exact "cfg/splashanim.cfg", the ticks
// that run each frame's changes on the sprites, the end, the skip key, the commands as
// they show on screen and sound, and the clean-up.
#include "ShellGameFixtures.h"

#include "media/AudioTestSupport.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/SheetFixtures.h"
#include "shell/AnimatedAppScript.h"
#include "shell/KeyframeChange.h"
#include "shell/SpriteRunnerConfigFile.h"
#include "stage/Cast.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"

#include <gtest/gtest.h>

#include <set>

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
            if (sprite != nullptr && splashSprites[i] == sprite) index = static_cast<int>(i);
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
    Splash* StartSplash(const std::string& settings = "") {
        Splash* s = Start<Splash>("allowloadingthread=0\n" + settings);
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

namespace {

// A full-screen picture: red on the left half, blue on the right; and a green one.
void WriteBackgrounds() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_Rect left{0, 0, 400, 600}, right{400, 0, 400, 600};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0, 0, 255));
    SDL_SaveBMP(s, "img/halves.bmp");
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_SaveBMP(s, "img/green.bmp");
    SDL_FreeSurface(s);
}

// A long splash over the halves, a subtitle font and one sprite of two 8 x 8 cells.
const char kCommandAnim[] =
    "[main]\nbackground=img/halves.bmp\nseconds=60\nframemillis=500\n"
    "[subtitle]\nfontsize=20\npos=100,500\nshadow=0,0\ncol=255,255,0\nshadowcol=0,0,0\njustify=0\nwidth=300\n"
    "font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nfontstyle=0\n"
    "[animations]\nnum=1\nanim0img=img/cell.png\nanim0frames=2\nanim0pos=600,100\nanim0pri=5\n"
    "[frame00030-00000]\n40=1\n90=1\n";

bool Rgb(const Color& c, int r, int g, int b) { return c.GetR() == r && c.GetG() == g && c.GetB() == b; }

class SplashCommands : public AnimatedSplash {
protected:
    void SetUp() override {
        AnimatedSplash::SetUp();
        WriteBackgrounds();
        tyvo::test::WriteSheet("img/cell.png", 2, 1, 8, 8);
        WriteFile("cfg/splashanim.cfg", kCommandAnim);
        WriteFile("music.wav", tyvo::test::MakeWav(22050 * 20));
        WriteFile("snd.wav", tyvo::test::MakeWav(22050 * 20));
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }
    // The splash under way and faded in.
    Splash* StartShown() {
        Splash* s = StartSplash();
        EXPECT_TRUE(RunUntil(s, 3));
        for (int i = 0; i < 3; ++i) app->Frame();
        EXPECT_EQ(app->primaryManager->GetMasterAlpha(), 255);
        return s;
    }
    // The distinct colours inside the sprite's drawn box.
    size_t Colours(CastMemberImage* sprite) {
        std::set<uint32_t> seen;
        for (int y = sprite->GetScaledY(); y < sprite->GetScaledY() + sprite->GetScaledHeight(); ++y)
            for (int x = sprite->GetScaledX(); x < sprite->GetScaledX() + sprite->GetScaledWidth(); ++x)
                seen.insert(tyvo::test::Argb(Pixel(x, y)) & 0xFFFFFFu);
        return seen.size();
    }
};

}  // namespace

TEST_F(SplashCommands, SpriteCommandsChangeWhatIsDrawn) {
    Splash* s = StartShown();
    CastMemberImage* sprite = s->splashSprites.at(0);
    const Color cell = tyvo::test::CellColour(0, 0);

    s->ProcessSpriteCommand(sprite, SPRITE_PRIORITY, "9");
    EXPECT_EQ(sprite->GetPriority(), 9);
    s->ProcessSpriteCommand(sprite, SPRITE_LOOP, "50,3");
    EXPECT_TRUE(sprite->GetLooping());
    EXPECT_EQ(sprite->GetLoopSpeed(), 50);
    EXPECT_EQ(sprite->GetLoopTimes(), 3);
    s->ProcessSpriteCommand(sprite, SPRITE_FRAME_SEQUENCE, "0");  // stop on the first cell

    // Mirroring moves the odd corner pixel of the cell; "h" and "v" add up, "off" undoes
    // both, an unknown word changes nothing.
    struct Mirror {
        const char* argument;
        int cornerX, cornerY;  // where the odd pixel is drawn, relative to the sprite
    } mirrors[] = {{"h", 7, 0}, {"v", 7, 7}, {"off", 0, 0}, {"sideways", 0, 0}};
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(m.argument);
        s->ProcessSpriteCommand(sprite, SPRITE_MIRROR, m.argument);
        sprite->Repaint();  // mirroring changes the picture, not the screen
        app->Frame();
        for (int y : {0, 7})
            for (int x : {0, 7}) {
                const bool corner = x == m.cornerX && y == m.cornerY;
                const Color c = Pixel(600 + x, 100 + y);
                EXPECT_EQ(Rgb(c, cell.GetR(), cell.GetG(), cell.GetB()), !corner)
                    << x << "," << y << ": " << int(c.GetR()) << " " << int(c.GetG()) << " " << int(c.GetB());
            }
    }

    // Smoothing, which a scale takes up, blends the odd corner into its neighbours; a
    // scale at once (0 ms) on both axes.
    s->ProcessSpriteCommand(sprite, SPRITE_SMOOTHING, "off");
    s->ProcessSpriteCommand(sprite, SPRITE_SCALE, "4,0");
    app->Frame();
    EXPECT_FLOAT_EQ(sprite->GetScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(sprite->GetScaleY(), 4.0f);
    EXPECT_EQ(sprite->GetScaledWidth(), 32);
    const size_t sharp = Colours(sprite);
    s->ProcessSpriteCommand(sprite, SPRITE_SMOOTHING, "yes");
    s->ProcessSpriteCommand(sprite, SPRITE_SCALE, "3,0");
    s->ProcessSpriteCommand(sprite, SPRITE_SCALE, "4,0");
    app->Frame();
    EXPECT_GT(Colours(sprite), sharp);

    // A timed turn (the stage keeps angles negated), then a steady rotation that stops.
    s->ProcessSpriteCommand(sprite, SPRITE_ROTATE_TO, "90,400");
    app->Frame(200);
    EXPECT_LT(sprite->GetRotation(), 0.0f);
    EXPECT_GT(sprite->GetRotation(), -90.0f);
    for (int i = 0; i < 6; ++i) app->Frame(100);
    EXPECT_FLOAT_EQ(sprite->GetRotation(), -90.0f);
    s->ProcessSpriteCommand(sprite, SPRITE_ROTATE, "10,100");
    for (int i = 0; i < 5; ++i) app->Frame(100);
    const float turned = sprite->GetRotation();
    EXPECT_NE(turned, -90.0f);
    s->ProcessSpriteCommand(sprite, SPRITE_ROTATE, "0,0");
    for (int i = 0; i < 5; ++i) app->Frame(100);
    EXPECT_FLOAT_EQ(sprite->GetRotation(), turned);
}

// A command's numbers come from the splash file's keys, which may be mistyped or damaged:
// a number no command can use is logged with the argument and reads 0, and the splash goes on.
TEST_F(SplashCommands, NumbersNoCommandCanUseReadZero) {
    Splash* s = StartShown();
    CastMemberImage* sprite = s->splashSprites.at(0);
    const struct {
        int code;
        const char* argument;
        int field;  // the field the log names
    } cases[] = {
        {SPRITE_PRIORITY, "99999999999", 1},
        {SPRITE_ALPHA, "-99999", 1},
        {SPRITE_MOVE, "10,nan,1e300", 2},
        {SPRITE_SCALE, "1e300,100", 1},
        {SPRITE_ROTATE_TO, "45,-5", 2},
        {SPRITE_LOOP, "50,99999999999", 2},
        {SPLASH_BACKGROUND_ZOOM, "1e39,0,0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        s->ProcessSpriteCommand(sprite, c.code, c.argument);
        for (int i = 0; i < 3; ++i) app->Frame(100);
        const std::string line =
            std::string("Splash command ") + c.argument + ": field " + std::to_string(c.field) + " is out of range";
        EXPECT_NE(tyvo::test::DebugLog().find(line), std::string::npos) << line;
    }
    EXPECT_LE(sprite->GetPriority(), 1) << "0, as the stage keeps it";
    EXPECT_EQ(sprite->GetAlpha(), 0);
    EXPECT_EQ(sprite->GetLoopTimes(), 0);
}

// A word in a command's number reads as it always did (its leading number, 0 for a word)
// and is named with the argument and the field, once however often the command runs.
TEST_F(SplashCommands, WordsInNumbersAreNamedOnce) {
    Splash* s = StartShown();
    CastMemberImage* sprite = s->splashSprites.at(0);
    const struct {
        int code;
        const char* argument;
        const char* named;
    } cases[] = {
        {SPRITE_ALPHA, "half", "Splash command half: field 1 is not a number: 0 is used"},
        {SPRITE_MOVE, "10,down,100", "Splash command 10,down,100: field 2 is not a number: 0 is used"},
        {SPRITE_SCALE, "2x,100", "Splash command 2x,100: field 1 is not a number: 2 is used"},
        {SPRITE_ROTATE_TO, "45,slow", "Splash command 45,slow: field 2 is not a number: 0 is used"},
        {SPRITE_LOOP, "fifty,1", "Splash command fifty,1: field 1 is not a number: 0 is used"},
        {SPRITE_VISIBILITY, "fadein,soon", "Splash command fadein,soon: field 2 is not a number: 0 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        for (int i = 0; i < 3; ++i) {
            s->ProcessSpriteCommand(sprite, c.code, c.argument);
            app->Frame(100);
        }
        const std::string log = tyvo::test::DebugLog();
        size_t n = 0;
        for (size_t at = log.find(c.named); at != std::string::npos; at = log.find(c.named, at + 1)) ++n;
        EXPECT_EQ(n, 1u) << c.named;
    }
    // The words of a visibility command are not numbers to name.
    EXPECT_EQ(tyvo::test::DebugLog().find("Splash command fadein,soon: field 1"), std::string::npos);
}

TEST_F(SplashCommands, BackgroundZoomCrossFadeAndSubtitleOnScreen) {
    Splash* s = StartShown();
    Cast* cast = s->GetMenuCast();
    EXPECT_TRUE(Rgb(Pixel(100, 300), 255, 0, 0));
    EXPECT_TRUE(Rgb(Pixel(500, 300), 0, 0, 255));

    // Zoom 2 from the top-left corner: the red half fills the screen; 1.0 takes it away.
    s->ProcessSpriteCommand(nullptr, SPLASH_BACKGROUND_ZOOM, "2.0,0,0");
    app->Frame();
    EXPECT_TRUE(Rgb(Pixel(500, 300), 255, 0, 0));
    s->ProcessSpriteCommand(nullptr, SPLASH_BACKGROUND_ZOOM, "2.0,800,0");
    app->Frame();
    EXPECT_TRUE(Rgb(Pixel(10, 300), 0, 0, 255));
    s->ProcessSpriteCommand(nullptr, SPLASH_BACKGROUND_ZOOM, "1.0,0,0");
    app->Frame();
    EXPECT_TRUE(Rgb(Pixel(500, 300), 0, 0, 255));
    EXPECT_TRUE(Rgb(Pixel(100, 300), 255, 0, 0));

    // Another background at once, and the file's own back with an empty argument.
    s->ProcessSpriteCommand(nullptr, SPLASH_BACKGROUND, "img/green.bmp");
    EXPECT_EQ(cast->GetBackground(), s->splashBackground);
    app->Frame();
    EXPECT_TRUE(Rgb(Pixel(100, 300), 0, 255, 0));
    s->ProcessSpriteCommand(nullptr, SPLASH_BACKGROUND, "");
    app->Frame();
    EXPECT_TRUE(Rgb(Pixel(100, 300), 255, 0, 0));

    // A cross-fade to green over a second, which then is the background.
    s->ProcessSpriteCommand(nullptr, SPLASH_CROSS_FADE, "img/green.bmp");
    Image* green = s->splashBackground;
    EXPECT_NE(cast->GetBackground(), green) << "not before the fade has run";
    for (int i = 0; i < 12; ++i) app->Frame(100);
    EXPECT_TRUE(Rgb(Pixel(100, 300), 0, 255, 0));
    EXPECT_TRUE(Rgb(Pixel(500, 300), 0, 255, 0));
    EXPECT_EQ(cast->GetBackground(), green);

    // The subtitle: made once, named, drawn in its colour; later texts replace it.
    s->ProcessSpriteCommand(nullptr, SPLASH_SUBTITLE, "Hello");
    ASSERT_NE(s->subtitleSprite, nullptr);
    CastMemberText* subtitle = s->subtitleSprite;
    EXPECT_EQ(subtitle->GetName(), "Subtitle");
    EXPECT_TRUE(cast->Contains(subtitle));
    app->Frame();
    int yellow = 0;
    for (int y = 500; y < 500 + subtitle->GetH(); ++y)
        for (int x = 100; x < 400; ++x) yellow += Rgb(Pixel(x, y), 255, 255, 0);
    EXPECT_GT(yellow, 20);
    s->ProcessSpriteCommand(nullptr, SPLASH_SUBTITLE, "Bye");
    EXPECT_EQ(s->subtitleSprite, subtitle);
    EXPECT_EQ(subtitle->GetText(), "Bye");
    s->ResetGlobalAnimationDefaults();
    EXPECT_EQ(subtitle->GetText(), "");
}

TEST_F(SplashCommands, MusicAndSoundsPlayAndSoundsAreLoadedOnce) {
    Splash* s = StartSplash("musicvol=100\nsoundsvol=100\n");
    ASSERT_TRUE(RunUntil(s, 2));
    if (!Music::IsMusicOn()) GTEST_SKIP() << "no audio device";
    s->ProcessSpriteCommand(nullptr, SPLASH_MUSIC, "music.wav");
    ASSERT_NE(s->splashMusic, nullptr);
    ASSERT_TRUE(s->splashMusic->IsValid()) << Mix_GetError();
    EXPECT_TRUE(Music::IsPlaying()) << Mix_GetError();
    EXPECT_FALSE(Music::IsFading());
    s->ProcessSpriteCommand(nullptr, SPLASH_MUSIC, "music.wav,800,1");
    EXPECT_TRUE(Music::IsFadingIn());
    s->ProcessSpriteCommand(nullptr, SPLASH_MUSIC, "fadeout,2000");
    EXPECT_TRUE(Music::IsFadingOut());

    EXPECT_TRUE(Channel::AllStopped());
    s->ProcessSpriteCommand(nullptr, SPLASH_SOUND, "snd.wav,2");
    ASSERT_EQ(s->splashSounds.size(), 1u);
    Sound* loaded = s->splashSounds["snd.wav"];
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(Channel::AllStopped());
    Channel::StopAll();
    s->ProcessSpriteCommand(nullptr, SPLASH_SOUND, "snd.wav");
    EXPECT_EQ(s->splashSounds["snd.wav"], loaded);
    EXPECT_FALSE(Channel::AllStopped());

    // Back to the start of the animation: music and sounds stop.
    s->ResetGlobalAnimationDefaults();
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_TRUE(Channel::AllStopped());
}

TEST_F(SplashCommands, CleanUpTakesEverythingAwayAndLeavesTheFileAsWritten) {
    Splash* s = StartSplash("usedebugvar=1\n");
    s->SetLogLevel(2);  // the line is written at level 1
    ASSERT_TRUE(RunUntil(s, 2));
    // "40" and "90" of one sprite share a code: the later one stays, and the log says so.
    EXPECT_NE(tyvo::test::DebugLog().find("DELETING DUPLICATE FRAME!! 1\n"), std::string::npos);
    s->ProcessSpriteCommand(nullptr, SPLASH_SUBTITLE, "Hello");
    s->ProcessSpriteCommand(nullptr, SPLASH_SOUND, "snd.wav");
    Cast* cast = s->GetMenuCast();
    CastMember* subtitle = s->subtitleSprite;
    ASSERT_NE(subtitle, nullptr);
    ASSERT_EQ(s->splashSprites.size(), 1u);
    CastMember* sprite = s->splashSprites[0];
    ASSERT_TRUE(cast->Contains(sprite));

    const uint32_t t0 = SDL_GetTicks();
    s->DeleteSplashObjects();
    EXPECT_GE(SDL_GetTicks() - t0, 500u);  // the sounds' fade pause
    EXPECT_FALSE(cast->Contains(sprite));
    EXPECT_EQ(s->subtitleSprite, nullptr);
    EXPECT_TRUE(s->splashSprites.empty());
    EXPECT_TRUE(s->splashImages.empty());
    EXPECT_TRUE(s->splashSounds.empty());
    EXPECT_TRUE(s->keyframes.empty());
    EXPECT_EQ(s->splashConfig, nullptr);
    EXPECT_EQ(s->splashMusic, nullptr);
    EXPECT_EQ(s->splashBackground, nullptr);
    EXPECT_EQ(cast->GetBackground(), nullptr);
    app->Frame();  // the subtitle's safe deletion
    EXPECT_FALSE(cast->Contains(subtitle));
    // The superseded line was dropped from the loaded table only.
    EXPECT_EQ(tyvo::test::ReadFile("cfg/splashanim.cfg"), kCommandAnim);

    // A second clean-up finds nothing left to free.
    s->CleanUpAnimation(0);
    EXPECT_EQ(s->splashConfig, nullptr);
}

// A game may take splash sprites away itself and end in any order: here it deletes a
// sprite while the splash runs, lets the animation go on, and deletes
// the application before the shell.
TEST_F(AnimatedSplash, SplashOutlivesItsSpritesAndTheApplication) {
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 2));
    ASSERT_FALSE(s->splashSprites.empty());
    delete s->splashSprites[0];
    EXPECT_EQ(s->splashSprites[0], nullptr);
    s->currentFrame = 0;  // the frames that move the deleted sprite come again
    for (int i = 0; i < 20; ++i) app->Frame();
    app.reset();
    script.reset();
}

namespace {

// A game's splash sprite that ends itself in one of its hooks once armed, as a game's
// sprite may when the splash puts it in place or fades it.
class SelfEndingSprite : public CastMemberImage {
public:
    enum class At { Move, Alpha };
    SelfEndingSprite(Cast* cast, Image* image, At at) : CastMemberImage(cast, image, 0, 0, 5, false), _at(at) {}
    void OnMove(int x, int y, bool moved) override {
        if (armed && _at == At::Move) {
            delete this;
            return;
        }
        CastMemberImage::OnMove(x, y, moved);
    }
    void OnAlpha(int alpha) override {
        if (armed && _at == At::Alpha) {
            delete this;
            return;
        }
        CastMemberImage::OnAlpha(alpha);
    }
    bool armed = false;

private:
    At _at;
};

}  // namespace

TEST_F(AnimatedSplash, GameSpriteEndingItselfInTheSetUpOrAFadeStopsTheCommand) {
    enum class Step { DefaultStuff, FadeIn, FadeOut };
    const struct {
        const char* name;
        Step step;
        SelfEndingSprite::At at;
    } rows[] = {
        {"set up, ends when moved to its place", Step::DefaultStuff, SelfEndingSprite::At::Move},
        {"set up, ends when given its opacity", Step::DefaultStuff, SelfEndingSprite::At::Alpha},
        {"fade in from nothing, ends at the opacity 0", Step::FadeIn, SelfEndingSprite::At::Alpha},
        {"fade out from full, ends at the opacity 255", Step::FadeOut, SelfEndingSprite::At::Alpha},
    };
    Splash* s = StartSplash();
    ASSERT_TRUE(RunUntil(s, 2));
    ASSERT_FALSE(s->splashImages.empty());
    AnimData entry;
    entry.img = "img/strip.png";
    entry.pos = FrPoint(10, 20);
    entry.alpha = 128;
    for (const auto& row : rows) {
        auto* sprite = new SelfEndingSprite(s->GetMenuCast(), s->splashImages[0], row.at);
        sprite->SetAlpha(100);  // neither the start of a fade in nor of a fade out
        const Lifeline::Watch life = sprite->Watched();
        sprite->armed = true;
        switch (row.step) {
            case Step::DefaultStuff:
                s->GetDefaultStuff(0, sprite, &entry);
                break;
            case Step::FadeIn:
                s->ProcessSpriteCommand(sprite, SPRITE_VISIBILITY, "fadein");
                break;
            case Step::FadeOut:
                s->ProcessSpriteCommand(sprite, SPRITE_VISIBILITY, "fadeout");
                break;
        }
        EXPECT_TRUE(life.Gone()) << row.name;
        for (int i = 0; i < 3; ++i) app->Frame();  // the splash goes on without it
    }
}

// The splash plays once the shell's fade-in of it is over. A fade time of 0 is no fade:
// the splash plays from the next frame (the log names the value), instead of waiting
// for ever on a change that never fires.
TEST_F(AnimatedSplash, SplashWithoutAFadeTimePlaysAtOnce) {
    struct Case {
        int fadeTime;
        bool named;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{200, false}}) {
        SCOPED_TRACE("fadetime=" + std::to_string(c.fadeTime));
        WriteFile("cfg/splash.cfg", "[background]\nimg=0\nfadetime=" + std::to_string(c.fadeTime) +
                                        "\n[arrowcursor]\nimg=0\nframes=1\n[handcursor]\nimg=0\nframes=1\n"
                                        "[waitcursor]\nimg=0\nframes=1\n");
        Splash* s = StartSplash();
        ASSERT_TRUE(RunUntil(s, 1));
        ASSERT_TRUE(RunUntil(s, 6)) << "the splash played and ended";
        EXPECT_EQ(Folded(s->trace), "0,1,2,3,4,6");
        const std::string line = "Splash: [background] fadetime " + std::to_string(c.fadeTime) +
                                 "; the splash plays from the next frame";
        EXPECT_EQ(tyvo::test::DebugLog().find(line) != std::string::npos, c.named);
        script.reset();
        app.reset();
    }
}
