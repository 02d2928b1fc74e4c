// The keyframe splash file: the fixed sections, the sprite records with their defaults,
// malformed values, the subtitle font, the tick count and the table never written back.
#include "ShellConfigFixtures.h"

#include "media/Font.h"
#include "shell/AnimData.h"
#include "shell/SpriteRunnerConfigFile.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

const char kFile[] = "cfg/splashanim.cfg";

using SplashFileTest = ShellConfigTest;

// The kind label that the store's messages name the file by.
class LabelProbe : public SpriteRunnerConfigFile {
public:
    using SpriteRunnerConfigFile::SpriteRunnerConfigFile;
    std::string Kind() const { return _typeName; }
};

std::unique_ptr<SpriteRunnerConfigFile> Read(const std::string& bytes) {
    WriteFile(kFile, bytes);
    return std::make_unique<SpriteRunnerConfigFile>(kFile);
}

void ExpectColor(const Color& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.GetR(), r);
    EXPECT_EQ(c.GetG(), g);
    EXPECT_EQ(c.GetB(), b);
    EXPECT_EQ(c.GetA(), a);
}

TEST_F(SplashFileTest, EveryKeyIsRead) {
    auto f = Read(
        "[main]\r\n"
        "background=img/bg.png\r\n"
        "seconds=10\r\n"
        "framemillis=300\r\n"
        "bgoffset=-12\r\n"
        "bgcolor=10,20,30\r\n"
        "[subtitle]\r\n"
        "fontsize=14.8\r\n"
        "pos=100,500\r\n"
        "shadow=2,-3\r\n"
        "col=255,255,0\r\n"
        "shadowcol=1,2,3\r\n"
        "justify=2\r\n"
        "width=600\r\n"
        "font=fonts/sans.ttf\r\n"
        "fontstyle=3\r\n"
        "[animations]\r\n"
        "num=1\r\n"
        "anim0img=img/sprite4.png\r\n"
        "anim0frames=4\r\n"
        "anim0pos=40,50\r\n"
        "anim0shadow=3,4\r\n"
        "anim0pri=9\r\n"
        "anim0loops=-3\r\n"
        "anim0speed=80\r\n"
        "anim0begindelay=100\r\n"
        "anim0loopdelay=200\r\n"
        "anim0transparency=2\r\n"
        "anim0alpha=128\r\n"
        "anim0visible=0\r\n"
        "anim0smooth=0\r\n"
        "anim0scale=0.5\r\n"
        "anim0rotation=-45.5\r\n"
        "anim0rotmillis=20\r\n"
        "anim0sequence=0,1,2,1\r\n"
        "anim0mirror=h\r\n"
        "[frame00005-00000]\r\n"
        "100,200,1000=3\r\n");
    EXPECT_EQ(f->background, "img/bg.png");
    EXPECT_EQ(f->seconds, 10);
    EXPECT_EQ(f->framemillis, 300);
    EXPECT_EQ(f->FrameCount(), 30);
    EXPECT_EQ(f->bgoffset, -12);
    ExpectColor(f->bgcolor, 10, 20, 30, 255);
    EXPECT_EQ(f->subtitleFontSize, 14);
    EXPECT_EQ(f->subtitlePos, FrPoint(100, 500));
    EXPECT_EQ(f->subtitleShadow, FrPoint(2, -3));
    ExpectColor(f->subtitleCol, 255, 255, 0, 255);
    ExpectColor(f->subtitleShadowCol, 1, 2, 3, 255);
    EXPECT_EQ(f->subtitleJustify, 2);
    EXPECT_EQ(f->subtitleWidth, 600);
    EXPECT_EQ(f->subtitleFontFile, "fonts/sans.ttf");
    EXPECT_EQ(f->subtitleFontStyle, 3);
    ASSERT_NE(f->subtitleFont, nullptr);
    ASSERT_NE(f->subtitleFont->GetRawFont(), nullptr);
    EXPECT_EQ(TTF_GetFontStyle(f->subtitleFont->GetRawFont()), 3);
    TTF_Font* reference = TTF_OpenFont("fonts/sans.ttf", 14);
    EXPECT_EQ(TTF_FontHeight(f->subtitleFont->GetRawFont()), TTF_FontHeight(reference));
    TTF_CloseFont(reference);
    EXPECT_EQ(f->num, 1);
    ASSERT_EQ(f->animData.size(), 1u);
    const AnimData& a = *f->animData[0];
    EXPECT_EQ(a.img, "img/sprite4.png");
    EXPECT_EQ(a.frames, 4);
    EXPECT_EQ(a.pos, FrPoint(40, 50));
    EXPECT_EQ(a.shadow, FrPoint(3, 4));
    EXPECT_EQ(a.pri, 9);
    EXPECT_EQ(a.loops, -3);
    EXPECT_EQ(a.speed, 80);
    EXPECT_EQ(a.begindelay, 100);
    EXPECT_EQ(a.loopdelay, 200);
    EXPECT_EQ(a.transparency, 2);
    EXPECT_EQ(a.alpha, 128);
    EXPECT_FALSE(a.visible);
    EXPECT_FALSE(a.smooth);
    EXPECT_FLOAT_EQ(a.scale, 0.5f);
    EXPECT_FLOAT_EQ(a.rotation, -45.5f);
    EXPECT_EQ(a.rotmillis, 20);
    EXPECT_EQ(a.sequence, "0,1,2,1");
    EXPECT_EQ(a.mirror, "h");
    EXPECT_EQ(LabelProbe(kFile).Kind(), "SpriteRunnerConfigFile");
    // The frame sections stay in the table for the splash script.
    EXPECT_EQ(f->Value("frame00005-00000", "100,200,1000", "NoDefault").Text(), "3");
}

TEST_F(SplashFileTest, DefaultsAndTheAnimationSwitch) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file at all
        std::string background;
    } cases[] = {
        {"no file", nullptr, "0"},
        {"background 0", "[main]\nbackground=0\n", "0"},
        {"only the background", "[main]\nbackground=img/bg.png\n", "img/bg.png"},
        // Without fontsize the other subtitle keys are not read.
        {"subtitle without fontsize", "[main]\nbackground=b\n[subtitle]\npos=5,6\nwidth=70\nfont=fonts/sans.ttf\n",
         "b"},
    };
    for (const Case& c : cases) {
        std::remove(kFile);
        auto f = c.bytes != nullptr ? Read(c.bytes) : std::make_unique<SpriteRunnerConfigFile>(kFile);
        EXPECT_EQ(f->background, c.background) << c.name;
        EXPECT_EQ(f->seconds, 60) << c.name;
        EXPECT_EQ(f->framemillis, 500) << c.name;
        EXPECT_EQ(f->FrameCount(), 120) << c.name;
        EXPECT_EQ(f->bgoffset, 0) << c.name;
        ExpectColor(f->bgcolor, 0, 0, 0, 255);
        EXPECT_EQ(f->num, 0) << c.name;
        EXPECT_TRUE(f->animData.empty()) << c.name;
        EXPECT_EQ(f->subtitleFontSize, 0) << c.name;
        EXPECT_EQ(f->subtitleFont, nullptr) << c.name;
        EXPECT_EQ(f->subtitlePos, FrPoint(0, 0)) << c.name;
        EXPECT_EQ(f->subtitleWidth, 0) << c.name;
        EXPECT_EQ(f->subtitleFontFile, "") << c.name;
        EXPECT_EQ(f->NumErrors() > 0, c.bytes == nullptr) << c.name;
    }
}

TEST_F(SplashFileTest, EntriesSkipEmptyPicturesAndTakeDefaults) {
    auto f = Read(
        "[animations]\n"
        "num=4\n"
        "anim0img=img/sprite4.png\n"
        "anim1img=\n"
        "anim1pri=77\n"
        "anim2img=img/bg.png\n"
        "anim2pri=3\n"
        "anim2mirror=v\n");
    // Entry 1 is left out and entry 2 becomes sprite 1; entry 3 names no picture at all
    // and stays, with the picture "0".
    EXPECT_EQ(f->num, 4);
    ASSERT_EQ(f->animData.size(), 3u);
    EXPECT_EQ(f->animData[0]->img, "img/sprite4.png");
    EXPECT_EQ(f->animData[1]->img, "img/bg.png");
    EXPECT_EQ(f->animData[1]->pri, 3);
    EXPECT_EQ(f->animData[1]->mirror, "v");
    EXPECT_EQ(f->animData[2]->img, "0");
    for (int i : {0, 2}) {
        const AnimData& a = *f->animData[i];
        EXPECT_EQ(a.frames, 1) << i;
        EXPECT_EQ(a.pos, FrPoint(0, 0)) << i;
        EXPECT_EQ(a.shadow, FrPoint(0, 0)) << i;
        EXPECT_EQ(a.pri, 5) << i;
        EXPECT_EQ(a.loops, 0) << i;
        EXPECT_EQ(a.speed, 0) << i;
        EXPECT_EQ(a.begindelay, 0) << i;
        EXPECT_EQ(a.loopdelay, 0) << i;
        EXPECT_EQ(a.transparency, 1) << i;
        EXPECT_EQ(a.alpha, 255) << i;
        EXPECT_TRUE(a.visible) << i;
        EXPECT_TRUE(a.smooth) << i;
        EXPECT_FLOAT_EQ(a.scale, 1.0f) << i;
        EXPECT_FLOAT_EQ(a.rotation, 0.0f) << i;
        EXPECT_EQ(a.rotmillis, 0) << i;
        EXPECT_EQ(a.sequence, "") << i;
        EXPECT_EQ(a.mirror, "") << i;
    }
}

TEST_F(SplashFileTest, MalformedValuesReadSafely) {
    auto f = Read(
        "[main]\n"
        "background=img/bg.png\n"
        "seconds=ten\n"
        "framemillis=-5\n"
        "bgoffset=1e12\n"
        "bgcolor=10,20\n"
        "[subtitle]\n"
        "fontsize=12\n"
        "pos=nowhere\n"
        "col=300,2,3\n"
        "font=\n"
        "[animations]\n"
        "num=2.9\n"
        "anim0img=img/sprite4.png\n"
        "anim0frames=3.9\n"
        "anim0pri=-2.7\n"
        "anim0pos=7\n"
        "anim0scale=nan\n"
        "anim0rotation=1e300\n"
        "anim0alpha=x\n"
        "anim0visible=yes\n"
        "anim1img=img/bg.png\n"
        "anim1scale=-1e300\n");
    EXPECT_EQ(f->seconds, 0);
    EXPECT_EQ(f->framemillis, -5);
    EXPECT_EQ(f->FrameCount(), 0);
    EXPECT_EQ(f->bgoffset, 32767) << "beyond any screen: the screen's last coordinate";
    ExpectColor(f->bgcolor, 0, 0, 0, 255);
    EXPECT_EQ(f->subtitlePos, FrPoint(0, 0));
    // Out of range: each channel keeps its low 8 bits and alpha is 0.
    ExpectColor(f->subtitleCol, 300 & 0xFF, 2, 3, 0);
    ASSERT_NE(f->subtitleFont, nullptr) << "an empty font name still gives a Font";
    EXPECT_EQ(f->subtitleFont->GetRawFont(), nullptr);
    EXPECT_EQ(f->num, 2);
    ASSERT_EQ(f->animData.size(), 2u);
    const AnimData& a = *f->animData[0];
    EXPECT_EQ(a.frames, 3);
    EXPECT_EQ(a.pri, -2);
    EXPECT_EQ(a.pos, FrPoint(0, 0));
    EXPECT_FLOAT_EQ(a.scale, 0.0f) << "nan reads as a word does";
    EXPECT_EQ(a.rotation, FLT_MAX) << "beyond a float: the nearer end of float";
    EXPECT_EQ(a.alpha, 0);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(f->animData[1]->scale, -FLT_MAX);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("framemillis -5 is no tick length"), std::string::npos);
    EXPECT_NE(log.find("Cannot create  font of size: 12"), std::string::npos);
    // bgcolor, subtitle pos and anim0pos are counted as malformed.
    EXPECT_EQ(f->NumErrors(), 3);
}

// Any fontsize but 0 gives a subtitle Font; one whose file cannot be opened has no font
// open (and says so in the log) but is there all the same.
TEST_F(SplashFileTest, SubtitleFontForEveryFontSizeButZero) {
    enum Want { kNone, kEmpty, kOpen, kAny };
    struct Case {
        const char* subtitle;
        Want want;
    } cases[] = {
        {"fontsize=14\nfont=fonts/sans.ttf\n", kOpen},
        {"fontsize=14\nfont=fonts/missing.ttf\n", kEmpty},
        {"fontsize=14\n", kEmpty},  // the required font key reads as "0"
        {"fontsize=-14\nfont=fonts/sans.ttf\n", kAny},  // the font engine decides
        {"fontsize=0\nfont=fonts/sans.ttf\n", kNone},
    };
    for (const Case& c : cases) {
        auto f = Read(std::string("[subtitle]\n") + c.subtitle);
        if (c.want == kNone) {
            EXPECT_EQ(f->subtitleFont, nullptr) << c.subtitle;
            continue;
        }
        ASSERT_NE(f->subtitleFont, nullptr) << c.subtitle;
        if (c.want == kOpen) {
            EXPECT_NE(f->subtitleFont->GetRawFont(), nullptr) << c.subtitle;
        } else if (c.want == kEmpty) {
            EXPECT_EQ(f->subtitleFont->GetRawFont(), nullptr) << c.subtitle;
        }
    }
    EXPECT_NE(DebugLog().find("Cannot create fonts/missing.ttf font of size: 14"), std::string::npos);
}

TEST_F(SplashFileTest, EntryCountIsBounded) {
    for (const char* num : {"-3", "0", "1e9"}) {
        auto f = Read(std::string("[animations]\nnum=") + num + "\n");
        const size_t expected = std::string(num) == "1e9" ? SpriteRunnerConfigFile::kMaxAnimations : 0;
        EXPECT_EQ(f->animData.size(), expected) << num;
        EXPECT_EQ(f->num, static_cast<int>(std::stod(num))) << num;
    }
    EXPECT_NE(DebugLog().find("num 1000000000: only the first 1000 entries are read"), std::string::npos);
}

TEST_F(SplashFileTest, FrameCountFromSecondsAndTick) {
    struct Case {
        int seconds, framemillis, frames;
    } cases[] = {
        {60, 500, 120}, {10, 300, 30}, {10, 1000, 10}, {10, 1001, 0}, {10, 2000, 0}, {10, 0, 0},
        {10, -5, 0},    {0, 500, 0},   {-1, 500, 0},   {3600, 1, 3600000},
        {INT_MAX, 1, INT_MAX},
    };
    for (const Case& c : cases) {
        auto f = Read("[main]\nseconds=" + std::to_string(c.seconds) + "\nframemillis=" +
                      std::to_string(c.framemillis) + "\n");
        EXPECT_EQ(f->FrameCount(), c.frames) << c.seconds << "/" << c.framemillis;
    }
}

TEST_F(SplashFileTest, RemovedCommandLinesNeverReachTheFile) {
    const std::string bytes =
        "[main]\nbackground=img/bg.png\n"
        "[frame00005-00000]\n100,200,1000=3\n300,50,1000=3\n";
    for (bool scrambled : {false, true}) {
        ConfigFile::TurnEncryption(scrambled);
        std::remove((std::string(kFile) + "e").c_str());
        {
            auto f = Read(bytes);
            f->DeleteKey("frame00005-00000", "100,200,1000");
            EXPECT_EQ(f->GetKeysInSection("frame00005-00000").size(), 1u);
        }
        EXPECT_EQ(ReadFile(kFile), bytes) << scrambled;
        auto again = std::make_unique<SpriteRunnerConfigFile>(kFile);
        EXPECT_EQ(again->Value("frame00005-00000", "100,200,1000", "gone").Text(), "3") << scrambled;
    }
}

}  // namespace
