// The play-as dialog's layout: defaults of an empty file, the Add button's presence test,
// colours, points and numbers as the file writes them, and the pictures and font it frees.
#include "ShellConfigFixtures.h"

#include "shell/ConfigFilePlayAsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

// Both kinds of test below, with empty and with filled text, load under this one path.
const char kFile[] = "cfg/dplayas.cfg";

class PlayAsConfigTest : public LayoutTest<ConfigFilePlayAsDialog> {
protected:
    // This dialog takes no theme as parent, so a key absent from the text has only its default to
    // fall back on.
    std::unique_ptr<ConfigFilePlayAsDialog> Load(const std::string& text) { return LoadLayout(kFile, text); }
};

}  // namespace

TEST_F(PlayAsConfigTest, EmptyFileGivesTheDefaults) {
    auto d = Load("");
    // The default is the word "none", not an empty text.
    EXPECT_EQ(d->openAnimSound, "none");
    for (Image* image : {d->okImage, d->cancelImage, d->deleteImage, d->addImage, d->upImage, d->downImage})
        EXPECT_EQ(image, nullptr);
    for (const FrPoint& p : {d->okPos, d->cancelPos, d->deletePos, d->addPos, d->upPos, d->downPos, d->listPos})
        EXPECT_EQ(Text(p), "0,0");
    EXPECT_EQ(d->listDim.w, 0);
    EXPECT_EQ(d->listDim.h, 0);
    // The fallback colour is opaque black, and listBackground below is on to match it; both change
    // together when backcol is out of range.
    EXPECT_EQ(Text(d->listTextColor), "0,0,0,255");
    EXPECT_EQ(Text(d->listHilightColor), "0,0,0,255");
    EXPECT_EQ(Text(d->listBackColor), "0,0,0,255");
    EXPECT_TRUE(d->listBackground);
    EXPECT_EQ(d->listFont, nullptr);
    // These two texts read as "0" when absent, so an empty file shows up as a visible 0 and not as
    // a blank line.
    EXPECT_EQ(d->welcomeText, "0");
    EXPECT_EQ(d->clickHereText, "0");
    EXPECT_EQ(d->placement, 1);
}

// The presence test looks at imgname, then img; the picture prefers the file img.
TEST_F(PlayAsConfigTest, AddButtonOnlyWithAPicture) {
    // pos is read only once a picture was named: the last row writes pos=3,4 and still expects
    // 0,0. With both keys the file wins, which is why shared is false there.
    struct Case {
        const char* label;
        std::string section;
        bool present, shared;
        std::string pos;
    } cases[] = {
        {"img only", "img=img/bg.png\npos=3,4\n", true, false, "3,4"},
        {"imgname only", "imgname=shared\npos=3,4\n", true, true, "3,4"},
        {"both", "img=img/bg.png\nimgname=shared\npos=3,4\n", true, false, "3,4"},
        {"neither: pos unread", "perpixel=1\npos=3,4\n", false, false, "0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = Load("[addbutton]\n" + c.section);
        EXPECT_EQ(d->addImage != nullptr, c.present);
        if (c.present) {
            EXPECT_EQ(IsShared(d->addImage), c.shared);
            if (!c.shared) {
                // 20 is the width of img/bg.png, which proves that the file was loaded.
                EXPECT_EQ(d->addImage->GetSurfaceW(), 20);
            }
        }
        EXPECT_EQ(Text(d->addPos), c.pos);
    }
}

TEST_F(PlayAsConfigTest, ValuesAsTheFileWritesThem) {
    // Channels wrap to a byte: -1 becomes 255 and 300 becomes 300 - 256 = 44. Both rows also turn
    // the background off with alpha 0. "10,20" is no colour, so black stays and one error is
    // counted. A point needs two parts, but a part that is no number reads as 0 without an error,
    // so "5,x" gives 5,0.
    struct Case {
        const char* label;
        std::string file;
        std::string backcol;
        bool background;
        std::string okPos;
        int placement;
        int errors;
    } cases[] = {
        {"backcol -1", "[playerlist]\nbackcol=-1,-1,-1\n", "255,255,255,0", false, "0,0", 1, 0},
        {"backcol 300", "[playerlist]\nbackcol=300,0,0\n", "44,0,0,0", false, "0,0", 1, 0},
        {"backcol 10,20", "[playerlist]\nbackcol=10,20\n", "0,0,0,255", true, "0,0", 1, 1},
        {"pos 5", "[okbutton]\npos=5\n", "0,0,0,255", true, "0,0", 1, 1},
        {"pos 5,6,7", "[okbutton]\npos=5,6,7\n", "0,0,0,255", true, "0,0", 1, 1},
        {"pos blanks", "[okbutton]\npos= 5, 6\n", "0,0,0,255", true, "5,6", 1, 0},
        {"pos 5,x", "[okbutton]\npos=5,x\n", "0,0,0,255", true, "5,0", 1, 0},
        {"placement 0.7", "[text]\nplacement=0.7\n", "0,0,0,255", true, "0,0", 0, 0},
        {"placement -3", "[text]\nplacement=-3\n", "0,0,0,255", true, "0,0", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The placement rows end up with [text] twice; the keys of both parts count, so the
        // appended lines do not hide placement.
        auto d = Load(c.file + "[text]\nwelcome=Hi\nclickhere=Here\n");
        EXPECT_EQ(Text(d->listBackColor), c.backcol);
        EXPECT_EQ(d->listBackground, c.background);
        EXPECT_EQ(Text(d->okPos), c.okPos);
        EXPECT_EQ(d->NumErrors(), c.errors);
        // The other rows merely repeat the default 1, so only rows that set the key are compared.
        if (c.file.find("placement") != std::string::npos) {
            // The fraction is cut, 0.7 to 0, and a negative number is kept as written.
            EXPECT_EQ(d->placement, c.placement);
        }
    }
}

// Pictures from files and from the store, a registered list font that outlives the layout
// and an own one freed with it (ASan).
TEST_F(PlayAsConfigTest, PerPixelAndFontsAndPictures) {
    // Registered outside the inner block, so that it exists before the dialog and can be checked
    // after it.
    Font* ui = RegisterFont("ui");
    {
        auto d = Load("[okbutton]\nimg=img/btn4.png\nperpixel=word\n[cancelbutton]\nimg=img/btn4.png\nperpixel=0.5\n"
                      "[upbutton]\nimg=img/btn4.png\nperpixel=1\n[deletebutton]\nimgname=shared\n"
                      "[downbutton]\nimg=img/bg.png\n[playerlist]\nRegisteredFont=ui\n"
                      "[text]\nwelcome=Hi there\nclickhere=Click\n");
        // A word, a fraction and 1 are all accepted for perpixel in the sense that the picture
        // still loads.
        ASSERT_NE(d->okImage, nullptr);
        ASSERT_NE(d->cancelImage, nullptr);
        ASSERT_NE(d->upImage, nullptr);
        EXPECT_TRUE(IsShared(d->deleteImage));
        EXPECT_EQ(d->listFont, ui);
        EXPECT_EQ(d->welcomeText, "Hi there");
        EXPECT_EQ(d->clickHereText, "Click");
    }
    // The registered font outlived the layout; an own font is freed with it (ASan).
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // fontsize goes with font, and the dialog owns the result.
    auto own = Load("[playerlist]\nfont=fonts/sans.ttf\nfontsize=12\n");
    EXPECT_NE(own->listFont, nullptr);
}
