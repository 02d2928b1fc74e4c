// The enter-name dialog's layout: every key, its defaults, the limits of a name and a
// location, the button pictures and the fonts it releases.
#include "ShellConfigFixtures.h"

#include "shell/ConfigFileEnterNameDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

// Also passed to Reported, which is asked about missing keys of this particular file.
const char kFile[] = "cfg/dentername.cfg";

// The name and location sections hold the same kinds of keys with different numbers, such as
// pos=1,2 and pos=3,4, so a value read from the wrong section shows. [okbutton] gives both "img"
// and "imgname" to test which one wins.
const char kFull[] =
    "[bodytext]\nstr=Enter your name\npos=1,2\ndim=300,40\njustify=2\nfont=fonts/sans.ttf\nfontsize=12\n"
    "col=1,2,3\nshadowdepth=2\nshadowcol=4,5,6\n"
    "[bodytextlocation]\nstr=Where from?\npos=3,4\ndim=310,41\njustify=0\nRegisteredFont=ui\ncol=7,8,9\n"
    "shadowdepth=1\nshadowcol=10,11,12\n"
    "[okbutton]\nimg=img/bg.png\nimgname=shared\npos=50,60\n"
    "[cancelbutton]\nimgname=shared\npos=70,80\n"
    "[textinput]\npos=5,6\ndim=200,20\nlimit=8\nfont=fonts/sans.ttf\ncol=13,14,15\nbackcol=16,17,18\n"
    "[textinputlocation]\npos=7,8\ndim=210,21\nlimit=30\nRegisteredFont=ui\ncol=19,20,21\nbackcol=22,23,24\n"
    "[info]\npos=9,10\nwidth=250\nRegisteredFont=ui\ncol=25,26,27\nshadowcol=28,29,30\njustify=3\n"
    "[text]\nenter1=Up to\nenter2=letters\ncannotbeempty=Empty!\nalreadyinuse=Taken!\n"
    "[sound]\nplayclick=1\n";

class EnterNameConfigTest : public LayoutTest<ConfigFileEnterNameDialog> {
protected:
    // An empty skin is the default, so tests that do not pass one see the layout's own defaults.
    std::unique_ptr<ConfigFileEnterNameDialog> Load(const std::string& text, const std::string& skin = "") {
        return LoadLayout(kFile, text, skin);
    }
};

}  // namespace

TEST_F(EnterNameConfigTest, EveryKeyIsRead) {
    // Must exist before the load, as three sections of kFull refer to it by name.
    Font* ui = RegisterFont("ui");
    auto d = Load(kFull);
    EXPECT_EQ(d->NumErrors(), 0);

    EXPECT_EQ(d->bodyText, "Enter your name");
    EXPECT_EQ(d->locationText, "Where from?");
    EXPECT_EQ(d->enterText1, "Up to");
    EXPECT_EQ(d->enterText2, "letters");
    EXPECT_EQ(d->emptyNameText, "Empty!");
    EXPECT_EQ(d->nameInUseText, "Taken!");

    // Positions, sizes and colours are turned into text, so one table can compare them all and a
    // failure names the field. Colours end in 255 because the file gives no alpha.
    struct Value {
        const char* name;
        std::string actual, expected;
    } values[] = {
        {"bodyPos", Text(d->bodyPos), "1,2"},
        {"bodyDim", Text(d->bodyDim), "300,40"},
        {"bodyColor", Text(d->bodyColor), "1,2,3,255"},
        {"bodyShadowColor", Text(d->bodyShadowColor), "4,5,6,255"},
        {"locationPos", Text(d->locationPos), "3,4"},
        {"locationDim", Text(d->locationDim), "310,41"},
        {"locationColor", Text(d->locationColor), "7,8,9,255"},
        {"locationShadowColor", Text(d->locationShadowColor), "10,11,12,255"},
        {"okPos", Text(d->okPos), "50,60"},
        {"cancelPos", Text(d->cancelPos), "70,80"},
        {"nameInputPos", Text(d->nameInputPos), "5,6"},
        {"nameInputDim", Text(d->nameInputDim), "200,20"},
        {"nameInputColor", Text(d->nameInputColor), "13,14,15,255"},
        {"nameInputBackColor", Text(d->nameInputBackColor), "16,17,18,255"},
        {"locationInputPos", Text(d->locationInputPos), "7,8"},
        {"locationInputDim", Text(d->locationInputDim), "210,21"},
        {"locationInputColor", Text(d->locationInputColor), "19,20,21,255"},
        {"locationInputBackColor", Text(d->locationInputBackColor), "22,23,24,255"},
        {"infoPos", Text(d->infoPos), "9,10"},
        {"infoColor", Text(d->infoColor), "25,26,27,255"},
        {"infoShadowColor", Text(d->infoShadowColor), "28,29,30,255"},
    };
    for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;

    EXPECT_EQ(d->bodyJustify, 2);
    EXPECT_EQ(d->bodyShadowDepth, 2);
    EXPECT_EQ(d->locationJustify, 0);
    EXPECT_EQ(d->locationShadowDepth, 1);
    // 8 lies within the allowed 1 to 12 and passes unchanged. The location's 30 is beyond 12 and
    // is kept, because that limit belongs to the name alone.
    EXPECT_EQ(d->nameLimit, 8);
    EXPECT_EQ(d->locationLimit, 30);
    EXPECT_EQ(d->infoWidth, 250);
    EXPECT_EQ(d->infoJustify, 3);
    EXPECT_TRUE(d->playClick);

    // Fonts of their own where the section names a file, the registered one elsewhere.
    ASSERT_NE(d->bodyFont, nullptr);
    // [bodytext] names a font file, so its font must be a separate object that the layout owns and
    // frees.
    EXPECT_NE(d->bodyFont, ui);
    ASSERT_NE(d->nameInputFont, nullptr);
    EXPECT_NE(d->nameInputFont, ui);
    EXPECT_EQ(d->locationFont, ui);
    EXPECT_EQ(d->locationInputFont, ui);
    EXPECT_EQ(d->infoFont, ui);

    // The file beats the shared picture.
    ASSERT_NE(d->okImage, nullptr);
    // The width of 20 tells the picture from the file apart from the shared one.
    EXPECT_EQ(d->okImage->GetW(), 20);
    EXPECT_TRUE(IsShared(d->cancelImage));
}

TEST_F(EnterNameConfigTest, MissingKeysTakeTheirDefaults) {
    ConfigFile::SetFastFailure(true);  // so that the required keys are reported
    auto d = Load("");
    // A required text that is missing becomes "0", while the optional location text below becomes
    // empty.
    EXPECT_EQ(d->bodyText, "0");
    EXPECT_EQ(d->locationText, "");
    EXPECT_EQ(d->enterText1, "0");
    EXPECT_EQ(d->enterText2, "0");
    EXPECT_EQ(d->emptyNameText, "0");
    EXPECT_EQ(d->nameInUseText, "0");
    EXPECT_EQ(d->bodyJustify, 0);
    EXPECT_EQ(d->bodyShadowDepth, 0);
    // The location's justify is optional with a default of 1; the body's is required, so without a
    // value it reads as 0.
    EXPECT_EQ(d->locationJustify, 1);
    EXPECT_EQ(d->locationShadowDepth, 0);
    EXPECT_EQ(d->nameLimit, 1);  // required: 0, then held at the least
    // An optional limit uses its own default, 14, where the required name limit above goes through
    // 0.
    EXPECT_EQ(d->locationLimit, 14);
    EXPECT_EQ(d->infoWidth, 0);
    EXPECT_EQ(d->infoJustify, 1);
    EXPECT_FALSE(d->playClick);
    // A missing position is 0,0 in this layout, unlike the -1,-1 of the delete-name dialog's
    // controls.
    EXPECT_EQ(Text(d->bodyPos), "0,0");
    EXPECT_EQ(Text(d->locationInputDim), "0,0");
    EXPECT_EQ(Text(d->bodyColor), "0,0,0,255");
    // White here but black for the body text, so the default colour depends on the field and not
    // on the type.
    EXPECT_EQ(Text(d->locationColor), "255,255,255,255");
    EXPECT_EQ(Text(d->locationInputColor), "255,255,255,255");
    EXPECT_EQ(Text(d->nameInputBackColor), "0,0,0,255");
    EXPECT_EQ(Text(d->infoShadowColor), "0,0,0,255");
    EXPECT_EQ(d->okImage, nullptr);
    EXPECT_EQ(d->cancelImage, nullptr);
    for (Font* f : {d->bodyFont, d->locationFont, d->nameInputFont, d->locationInputFont, d->infoFont})
        EXPECT_EQ(f, nullptr);

    // Both kinds are listed: required keys must be reported and optional ones must not. An
    // optional key that becomes required therefore fails the test just as the reverse does.
    struct Case {
        const char* section;
        const char* key;
        bool reported;
    } cases[] = {
        {"bodytext", "str", true},         {"bodytext", "justify", true},   {"bodytext", "shadowdepth", true},
        {"textinput", "limit", true},      {"info", "width", true},         {"text", "enter1", true},
        {"text", "enter2", true},          {"text", "cannotbeempty", true}, {"text", "alreadyinuse", true},
        {"bodytextlocation", "str", false}, {"textinputlocation", "limit", false}, {"info", "justify", false},
        {"sound", "playclick", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(kFile, c.section, c.key), c.reported) << c.section << "/" << c.key;
}

TEST_F(EnterNameConfigTest, LimitsAndTheClickFlag) {
    // The name limit is held within 1 to 12: 0 and -40 give 1, 20 gives 12. The location limit is
    // not held, so -2 stays -2, and "abc" reads as 0 and not as the default 14. The click flag is
    // on for any non-zero number: 0.5 counts, so it must not be cut to an integer first, and so
    // does -1, while the word "yes" reads as 0 and leaves it off.
    struct Case {
        const char* lines;
        int nameLimit, locationLimit;
        bool playClick;
    } cases[] = {
        {"[textinput]\nlimit=0\n", 1, 14, false},
        {"[textinput]\nlimit=20\n[textinputlocation]\nlimit=30\n", 12, 30, false},
        {"[textinput]\nlimit=12.9\n[sound]\nplayclick=0.5\n", 12, 14, true},
        {"[textinput]\nlimit=5\n[textinputlocation]\nlimit=-2\n[sound]\nplayclick=0\n", 5, -2, false},
        {"[textinput]\nlimit=-40\n[sound]\nplayclick=-1\n", 1, 14, true},
        // Beyond int: the nearer end of int, then held to the longest name.
        {"[textinput]\nlimit=1e40\n[textinputlocation]\nlimit=abc\n[sound]\nplayclick=yes\n", 12, 0, false},
    };
    for (const Case& c : cases) {
        auto d = Load(c.lines);
        EXPECT_EQ(d->nameLimit, c.nameLimit) << c.lines;
        EXPECT_EQ(d->locationLimit, c.locationLimit) << c.lines;
        EXPECT_EQ(d->playClick, c.playClick) << c.lines;
    }
}

TEST_F(EnterNameConfigTest, KeysFallBackToTheTheme) {
    // Both files give the name limit and the layout's 6 wins over the theme's 9. The colour is
    // missing from the same section of the layout, so the fallback works key by key and not by
    // whole sections.
    auto d = Load("[textinput]\nlimit=6\n", "[textinput]\nlimit=9\ncol=1,1,1\n[okbutton]\nimgname=shared\n");
    EXPECT_EQ(d->nameLimit, 6);
    EXPECT_EQ(Text(d->nameInputColor), "1,1,1,255");
    EXPECT_TRUE(IsShared(d->okImage));
}

TEST_F(EnterNameConfigTest, MalformedValuesKeepTheirDefaults) {
    // Too few numbers, letters, wrong separators and an empty value: four ways to spoil a list.
    auto d = Load("[bodytext]\npos=1\ndim=a,b,c\ncol=9\n[bodytextlocation]\ncol=1;2;3\n[textinputlocation]\ndim=\n");
    EXPECT_EQ(Text(d->bodyPos), "0,0");
    EXPECT_EQ(Text(d->bodyDim), "0,0");
    EXPECT_EQ(Text(d->bodyColor), "0,0,0,255");
    // The rejected colour leaves this field's own default, white, and not the black that the body
    // keeps above.
    EXPECT_EQ(Text(d->locationColor), "255,255,255,255");
    EXPECT_EQ(Text(d->locationInputDim), "0,0");
    // One error for each of the five lines, so "dim=" with nothing after it counts as malformed
    // and not as a missing key.
    EXPECT_EQ(d->NumErrors(), 5);
}

TEST_F(EnterNameConfigTest, DestructionLeavesRegisteredFontsAlive) {
    Font* ui = RegisterFont("ui");
    // LeakSanitizer checks that the pictures and the fonts of its own are freed.
    Load(kFull).reset();
    // kFull lends this font to three fields, so freeing it through any of them would leave the
    // registry with a dead pointer.
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // Touches the object, so that a font already freed is noticed even if the registry still
    // returns its address.
    EXPECT_GT(ui->GetH(), 0);
    // The cancel button borrowed this picture from the image store, and it has to outlive the
    // layout.
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
}
