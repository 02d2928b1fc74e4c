// The tell-a-friend form's layout: every key, the defaults of a file that is missing (and
// not reported), the pictures it holds and the fonts it releases.
#include "shell/ShellConfigFixtures.h"

#include "options/ConfigFileTellAFriendDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

const char kFile[] = "cfg/dtellfriend.cfg";

const char kFull[] =
    "[bodytext]\npos=1,2\ndim=300,40\njustify=2\nfont=fonts/sans.ttf\nfontsize=12.9\ncol=1,2,3\nshadowdepth=2\n"
    "shadowcol=4,5,6\n"
    "[okbutton]\nimg=img/bg.png\nimgname=shared\npos=50,60\n[cancelbutton]\nimgname=shared\npos=70,80\n"
    "[textinput]\npos=5,6\ndim=200,20\nlimit=40\nRegisteredFont=ui\ncol=13,14,15\nbackcol=16,17,18\n"
    "[textinput2]\npos=7,8\ndim=210,21\nlimit=41\nRegisteredFont=ui\ncol=19,20,21\nbackcol=22,23,24\n"
    "[info]\npos=9,10\nwidth=250\nfont=fonts/sans.ttf\ncol=25,26,27\nshadowcol=28,29,30\njustify=3\n"
    "[info2]\npos=11,12\nwidth=251\nRegisteredFont=ui\ncol=31,32,33\nshadowcol=34,35,36\n"
    "[text]\ntitle=Tell a friend\nnotvalid=Not an address\nto=Friend:\nfrom=You:\n";

class TellAFriendLayoutTest : public LayoutTest<ConfigFileTellAFriendDialog> {
protected:
    // Null reads the file as it stands.
    std::unique_ptr<ConfigFileTellAFriendDialog> Load(const std::string* text) {
        return text != nullptr ? LoadLayout(kFile, *text) : OpenLayout(kFile);
    }
};

}  // namespace

TEST_F(TellAFriendLayoutTest, EveryKeyIsRead) {
    Font* ui = RegisterFont("ui");
    const std::string text = kFull;
    auto l = Load(&text);
    EXPECT_EQ(l->NumErrors(), 0);
    struct Value {
        const char* name;
        std::string actual, expected;
    } values[] = {
        {"bodyPos", Text(l->bodyPos), "1,2"},
        {"bodyDim", Text(l->bodyDim), "300,40"},
        {"bodyColor", Text(l->bodyColor), "1,2,3,255"},
        {"bodyShadowColor", Text(l->bodyShadowColor), "4,5,6,255"},
        {"okPos", Text(l->okPos), "50,60"},
        {"cancelPos", Text(l->cancelPos), "70,80"},
        {"fromInputPos", Text(l->fromInputPos), "5,6"},
        {"fromInputDim", Text(l->fromInputDim), "200,20"},
        {"fromInputColor", Text(l->fromInputColor), "13,14,15,255"},
        {"fromInputBackColor", Text(l->fromInputBackColor), "16,17,18,255"},
        {"toInputPos", Text(l->toInputPos), "7,8"},
        {"toInputDim", Text(l->toInputDim), "210,21"},
        {"toInputColor", Text(l->toInputColor), "19,20,21,255"},
        {"toInputBackColor", Text(l->toInputBackColor), "22,23,24,255"},
        {"fromLabelPos", Text(l->fromLabelPos), "9,10"},
        {"fromLabelColor", Text(l->fromLabelColor), "25,26,27,255"},
        {"fromLabelShadowColor", Text(l->fromLabelShadowColor), "28,29,30,255"},
        {"toLabelPos", Text(l->toLabelPos), "11,12"},
        {"toLabelColor", Text(l->toLabelColor), "31,32,33,255"},
        {"toLabelShadowColor", Text(l->toLabelShadowColor), "34,35,36,255"},
    };
    for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
    EXPECT_EQ(l->bodyJustify, 2);
    EXPECT_EQ(l->bodyShadowDepth, 2);
    EXPECT_EQ(l->fromInputLimit, 40);
    EXPECT_EQ(l->toInputLimit, 41);
    EXPECT_EQ(l->fromLabelWidth, 250);
    EXPECT_EQ(l->toLabelWidth, 251);
    EXPECT_EQ(l->titleText, "Tell a friend");
    EXPECT_EQ(l->notValidText, "Not an address");
    EXPECT_EQ(l->toText, "Friend:");
    EXPECT_EQ(l->fromText, "You:");

    ASSERT_NE(l->bodyFont, nullptr);
    Font twelve("fonts/sans.ttf", 12), thirteen("fonts/sans.ttf", 13);
    EXPECT_EQ(l->bodyFont->GetH(), twelve.GetH()) << "12.9 is truncated";
    EXPECT_NE(l->bodyFont->GetH(), thirteen.GetH());
    ASSERT_NE(l->fromLabelFont, nullptr);
    EXPECT_NE(l->fromLabelFont, ui);
    EXPECT_EQ(l->fromInputFont, ui);
    EXPECT_EQ(l->toInputFont, ui);
    EXPECT_EQ(l->toLabelFont, ui);

    // The file beats the shared picture.
    ASSERT_NE(l->okImage, nullptr);
    EXPECT_EQ(l->okImage->GetW(), 20);
    EXPECT_TRUE(IsShared(l->cancelImage));
}

TEST_F(TellAFriendLayoutTest, MissingFileGivesDefaultsQuietly) {
    auto l = Load(nullptr);
    EXPECT_EQ(DebugLog().find("FILE NOT FOUND"), std::string::npos);
    for (const FrPoint& p : {l->bodyPos, l->okPos, l->fromInputPos, l->toInputPos, l->fromLabelPos, l->toLabelPos})
        EXPECT_EQ(Text(p), "0,0");
    for (const Dimension& d : {l->bodyDim, l->fromInputDim, l->toInputDim}) EXPECT_EQ(Text(d), "0,0");
    for (const Color& c : {l->bodyColor, l->fromInputBackColor, l->fromLabelShadowColor, l->toLabelColor})
        EXPECT_EQ(Text(c), "0,0,0,255");
    for (int n : {l->bodyJustify, l->bodyShadowDepth, l->fromInputLimit, l->toInputLimit, l->fromLabelWidth,
                  l->toLabelWidth})
        EXPECT_EQ(n, 0);
    for (const std::string& s : {l->titleText, l->notValidText, l->toText, l->fromText}) EXPECT_EQ(s, "0");
    EXPECT_EQ(l->okImage, nullptr);
    EXPECT_EQ(l->cancelImage, nullptr);
    for (Font* f : {l->bodyFont, l->fromInputFont, l->toInputFont, l->fromLabelFont, l->toLabelFont})
        EXPECT_EQ(f, nullptr);
}

TEST_F(TellAFriendLayoutTest, MalformedValuesKeepTheirDefaults) {
    const std::string text = "[textinput]\npos=1\n[info]\nshadowcol=-1,0,0\n[info2]\ncol=1;2;3\n";
    auto l = Load(&text);
    EXPECT_EQ(Text(l->fromInputPos), "0,0");
    EXPECT_EQ(l->fromLabelShadowColor.GetA(), 0) << "a component out of range gives alpha 0";
    EXPECT_EQ(Text(l->toLabelColor), "0,0,0,255");
    EXPECT_EQ(l->NumErrors(), 2);
}

TEST_F(TellAFriendLayoutTest, DestructionLeavesRegisteredFontsAlive) {
    Font* ui = RegisterFont("ui");
    const std::string text = kFull;
    // LeakSanitizer checks that the pictures and the fonts of its own are freed.
    Load(&text).reset();
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    EXPECT_GT(ui->GetH(), 0);
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
}
