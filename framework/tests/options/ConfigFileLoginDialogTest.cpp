// The login form's layout: every key, its defaults and required keys, the numbers and
// colours as the file may write them, the button pictures and the fonts it releases.
#include "shell/ShellConfigFixtures.h"

#include "options/ConfigFileLoginDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

const char kFile[] = "cfg/dlogin.cfg";
const char kSkin[] = "cfg/skin.cfg";

// Positions, sizes and colours differ from section to section, so a value read from the wrong one
// shows up. The okbutton names both a file and a shared picture, the cancelbutton only the shared
// one. Of the six sections with a font, three name a file and three use the registered font.
const char kFull[] =
    "[bodytext]\npos=1,2\ndim=300,40\njustify=2\nfont=fonts/sans.ttf\nfontsize=12\ncol=1,2,3\nshadowdepth=2\n"
    "shadowcol=4,5,6\n"
    "[okbutton]\nimg=img/bg.png\nimgname=shared\npos=50,60\n"
    "[cancelbutton]\nimgname=shared\npos=70,80\n"
    "[textinput]\npos=5,6\ndim=200,20\nlimit=8\nfont=fonts/sans.ttf\ncol=13,14,15\nbackcol=16,17,18\n"
    "[textinput2]\npos=7,8\ndim=210,21\nlimit=30\nRegisteredFont=ui\ncol=19,20,21\nbackcol=22,23,24\n"
    "[info]\npos=9,10\nwidth=250\nRegisteredFont=ui\ncol=25,26,27\nshadowcol=28,29,30\n"
    "[info2]\npos=11,12\nwidth=260\nfont=fonts/sans.ttf\ncol=31,32,33\nshadowcol=34,35,36\n"
    "[info3]\npos=13,14\nwidth=270\nRegisteredFont=ui\ncol=37,38,39\nshadowcol=40,41,42\n"
    "[text]\ntitle=Sign in\nnotvalid=Not valid!\nusername=Name:\npassword=Password:\n";

class LoginConfigTest : public LayoutTest<ConfigFileLoginDialog> {
protected:
    // Takes the layout and the theme as text, so each test spells out the keys it depends on. The
    // theme is left empty except where the fallback to it is tested, and the caller owns the
    // result.
    std::unique_ptr<ConfigFileLoginDialog> Load(const std::string& text, const std::string& skin = "") {
        return LoadLayout(kFile, text, skin);
    }
};

}  // namespace

TEST_F(LoginConfigTest, EveryKeyIsRead) {
    // Registered before loading, because kFull refers to the font by the name "ui". The pointer is
    // kept to tell the shared font from the dialog's own.
    Font* ui = RegisterFont("ui");
    auto d = Load(kFull);
    EXPECT_EQ(d->NumErrors(), 0);

    EXPECT_EQ(d->titleText, "Sign in");
    EXPECT_EQ(d->notValidText, "Not valid!");
    EXPECT_EQ(d->userNameText, "Name:");
    EXPECT_EQ(d->passwordText, "Password:");

    // Values are compared as text so that a failure can name the field. The file gives colours
    // three numbers; the fourth, 255, is the opaque alpha filled in on reading.
    struct Value {
        const char* name;
        std::string actual, expected;
    } values[] = {
        {"bodyPos", Text(d->bodyPos), "1,2"},
        {"bodyDim", Text(d->bodyDim), "300,40"},
        {"bodyColor", Text(d->bodyColor), "1,2,3,255"},
        {"bodyShadowColor", Text(d->bodyShadowColor), "4,5,6,255"},
        {"okPos", Text(d->okPos), "50,60"},
        {"cancelPos", Text(d->cancelPos), "70,80"},
        {"nameInputPos", Text(d->nameInputPos), "5,6"},
        {"nameInputDim", Text(d->nameInputDim), "200,20"},
        {"nameInputColor", Text(d->nameInputColor), "13,14,15,255"},
        {"nameInputBackColor", Text(d->nameInputBackColor), "16,17,18,255"},
        {"passwordInputPos", Text(d->passwordInputPos), "7,8"},
        {"passwordInputDim", Text(d->passwordInputDim), "210,21"},
        {"passwordInputColor", Text(d->passwordInputColor), "19,20,21,255"},
        {"passwordInputBackColor", Text(d->passwordInputBackColor), "22,23,24,255"},
        {"infoPos", Text(d->infoPos), "9,10"},
        {"infoColor", Text(d->infoColor), "25,26,27,255"},
        {"infoShadowColor", Text(d->infoShadowColor), "28,29,30,255"},
        {"info2Pos", Text(d->info2Pos), "11,12"},
        {"info2Color", Text(d->info2Color), "31,32,33,255"},
        {"info2ShadowColor", Text(d->info2ShadowColor), "34,35,36,255"},
        {"info3Pos", Text(d->info3Pos), "13,14"},
        {"info3Color", Text(d->info3Color), "37,38,39,255"},
        {"info3ShadowColor", Text(d->info3ShadowColor), "40,41,42,255"},
    };
    for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;

    EXPECT_EQ(d->bodyJustify, 2);
    EXPECT_EQ(d->bodyShadowDepth, 2);
    // [textinput] is the name box and [textinput2] the password box.
    EXPECT_EQ(d->nameLimit, 8);
    EXPECT_EQ(d->passwordLimit, 30);
    EXPECT_EQ(d->infoWidth, 250);
    EXPECT_EQ(d->info2Width, 260);
    EXPECT_EQ(d->info3Width, 270);

    // Fonts of their own where the section names a file, the registered one elsewhere.
    for (Font* own : {d->bodyFont, d->nameInputFont, d->info2Font}) {
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, ui);
    }
    // These must be the very object that was registered, not a copy of it.
    for (Font* shared : {d->passwordInputFont, d->infoFont, d->info3Font}) EXPECT_EQ(shared, ui);

    // The file beats the shared picture.
    ASSERT_NE(d->okImage, nullptr);
    // A width of 20 marks the picture read from img, as the okbutton also has an imgname.
    EXPECT_EQ(d->okImage->GetW(), 20);
    EXPECT_TRUE(IsShared(d->cancelImage));
}

TEST_F(LoginConfigTest, MissingKeysTakeTheirDefaults) {
    ConfigFile::SetFastFailure(true);  // so that the required keys are reported
    auto d = Load("[okbutton]\nimg=\n");
    // A text that is missing everywhere reads as "0", not as an empty string.
    for (const std::string* s : {&d->titleText, &d->notValidText, &d->userNameText, &d->passwordText})
        EXPECT_EQ(*s, "0");
    for (int n : {d->bodyJustify, d->bodyShadowDepth, d->nameLimit, d->passwordLimit, d->infoWidth, d->info2Width,
                  d->info3Width})
        EXPECT_EQ(n, 0);
    for (const FrPoint* p : {&d->bodyPos, &d->okPos, &d->cancelPos, &d->nameInputPos, &d->passwordInputPos,
                             &d->infoPos, &d->info2Pos, &d->info3Pos})
        EXPECT_EQ(Text(*p), "0,0");
    for (const Dimension* s : {&d->bodyDim, &d->nameInputDim, &d->passwordInputDim}) EXPECT_EQ(Text(*s), "0,0");
    for (const Color* c : {&d->bodyColor, &d->bodyShadowColor, &d->nameInputColor, &d->nameInputBackColor,
                           &d->passwordInputColor, &d->passwordInputBackColor, &d->infoColor, &d->infoShadowColor,
                           &d->info2Color, &d->info2ShadowColor, &d->info3Color, &d->info3ShadowColor})
        EXPECT_EQ(Text(*c), "0,0,0,255");
    EXPECT_EQ(d->okImage, nullptr) << "an empty img and no imgname";
    EXPECT_EQ(d->cancelImage, nullptr);
    for (Font* f : {d->bodyFont, d->nameInputFont, d->passwordInputFont, d->infoFont, d->info2Font, d->info3Font})
        EXPECT_EQ(f, nullptr);

    // The numbers and texts listed here are required and leave a report when missing. The
    // positions and the colour go quietly to (0, 0) and opaque black.
    struct Case {
        const char* section;
        const char* key;
        bool reported;
    } cases[] = {
        {"bodytext", "justify", true}, {"bodytext", "shadowdepth", true}, {"textinput", "limit", true},
        {"textinput2", "limit", true}, {"info", "width", true},           {"info2", "width", true},
        {"info3", "width", true},      {"text", "title", true},           {"text", "notvalid", true},
        {"text", "username", true},    {"text", "password", true},        {"bodytext", "pos", false},
        {"info", "shadowcol", false},  {"okbutton", "pos", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(kFile, c.section, c.key), c.reported) << c.section << "/" << c.key;
}

// Unlike some layouts, this one is not opened quietly: a missing file is an error line.
TEST_F(LoginConfigTest, MissingFileIsReported) {
    // The dialog is built by hand here because its file must not exist. It gets a bare pointer to
    // the theme, which the fixture holds, so the theme outlives the local dialog.
    skinCfg = std::make_unique<ConfigFile>(kSkin, false, false, false, true);
    ConfigFileLoginDialog d("cfg/nosuch.cfg", skinCfg.get(), false);
    EXPECT_GT(d.NumErrors(), 0);
    EXPECT_NE(DebugLog().find("FILE NOT FOUND! - cfg/nosuch.cfg"), std::string::npos);
    // Even without a file the title gets its usual default.
    EXPECT_EQ(d.titleText, "0");
}

TEST_F(LoginConfigTest, NumbersAndTheLabelShadowColour) {
    // The alpha is that of the [info] shadow colour. A component outside 0 to 255 turns the colour
    // transparent: 256 and -1 both give 0. Rows that leave the key out expect 255, as does 0,0,0,
    // so an alpha of 0 marks the out-of-range values only.
    struct Case {
        const char* lines;
        int nameLimit, passwordLimit, alpha;
    } cases[] = {
        {"[textinput]\nlimit=7.9\n[textinput2]\nlimit=abc\n", 7, 0, 255},
        // Truncated toward zero; beyond int the nearer end of int.
        {"[textinput]\nlimit=-3.7\n[textinput2]\nlimit=1e40\n[info]\nshadowcol=0,0,0\n", -3, INT32_MAX, 255},
        {"[info]\nshadowcol=256,0,0\n", 0, 0, 0},
        {"[info]\nshadowcol=-1,0,0\n", 0, 0, 0},
        {"[info]\nshadowcol=10,20,30,0\n", 0, 0, 255},  // a fourth number is ignored
    };
    for (const Case& c : cases) {
        auto d = Load(c.lines);
        EXPECT_EQ(d->nameLimit, c.nameLimit) << c.lines;
        EXPECT_EQ(d->passwordLimit, c.passwordLimit) << c.lines;
        EXPECT_EQ(d->infoShadowColor.GetA(), c.alpha) << c.lines;
    }
}

TEST_F(LoginConfigTest, KeysFallBackToTheTheme) {
    // The fallback works key by key, not by section: limit is in both and the file's 6 beats the
    // theme's 9, while col is missing from the file's [textinput] and comes from the theme's.
    auto d = Load("[textinput]\nlimit=6\n", "[textinput]\nlimit=9\ncol=1,1,1\n[okbutton]\nimgname=shared\n"
                                            "[text]\nnotvalid=Theme says no\n");
    EXPECT_EQ(d->nameLimit, 6);
    EXPECT_EQ(Text(d->nameInputColor), "1,1,1,255");
    EXPECT_TRUE(IsShared(d->okImage));
    EXPECT_EQ(d->notValidText, "Theme says no");
}

TEST_F(LoginConfigTest, MalformedValuesKeepTheirDefaultsAndAreCounted) {
    auto d = Load("[bodytext]\npos=1\ndim=a,b,c\ncol=9\n[info3]\nshadowcol=1;2;3\n[textinput2]\ndim=\n");
    EXPECT_EQ(Text(d->bodyPos), "0,0");
    EXPECT_EQ(Text(d->bodyDim), "0,0");
    EXPECT_EQ(Text(d->bodyColor), "0,0,0,255");
    EXPECT_EQ(Text(d->info3ShadowColor), "0,0,0,255");
    EXPECT_EQ(Text(d->passwordInputDim), "0,0");
    // One error for each malformed line: pos with a single number, dim with letters, col with a
    // single number, shadowcol with semicolons and the empty dim. The keys this text leaves out
    // add nothing to the count.
    EXPECT_EQ(d->NumErrors(), 5);
}

TEST_F(LoginConfigTest, DestructionLeavesRegisteredFontsAlive) {
    Font* ui = RegisterFont("ui");
    // LeakSanitizer checks that the pictures and the fonts of its own are freed (once:
    // AddressSanitizer would report a second delete).
    Load(kFull).reset();
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // Reads from the font after the dialog is gone; comparing pointers alone would not notice a
    // freed font still listed under its name.
    EXPECT_GT(ui->GetH(), 0);
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
}
