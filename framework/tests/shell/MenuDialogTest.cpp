// The menu dialog lays out its buttons, check boxes, inputs, labels and radios itself: in a
// centred column or in a row along the bottom edge; other controls keep their places.
#include "dialogs/DialogFixtures.h"

#include "app/Framework.h"
#include "dialogs/Control.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"
#include "shell/MenuDialog.h"
#include "stage/Cast.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace dialogtest;

namespace {

// Records what the dialog's builder hands the layout step and what it answers.
class Menu : public MenuDialog {
public:
    using MenuDialog::MenuDialog;
    int RepositionControls(int top, int width) override {
        this->top = top;
        this->width = width;
        result = MenuDialog::RepositionControls(top, width);
        return result;
    }
    int top = -1, width = -1, result = -1;
};

std::string ButtonSection(const std::string& name, const std::string& picture) {
    return "[" + name + "]\ntype=button\nimg=" + picture + ".bmp\nid=" + std::to_string(name.back() - '0') +
           "\nexitcode=0\n";
}

// A slider placed by its section; it must stay there.
const char kSlider[] = "[sl]\ntype=slider\nleftimage=track.bmp\nrightimage=track.bmp\nknobimage=knob.bmp\n"
                       "orientation=1\nid=20\npos=30,40\n";

class MenuDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ConfigFile::TurnEncryption(false);
        app = std::make_unique<Framework>();
        app->fontNormal = font.get();
        Strip("tile16", 16, 16, {Color(40, 80, 120, 255)});
        Button("w100h30", 100, 30);
        Button("w60h40", 60, 40);
        Button("w80h30", 80, 30);
        Strip("track", 50, 8, {kNormal});
        Strip("knob", 8, 12, {kPressed});
    }
    void TearDown() override {
        DialogTest::TearDown();
        app->fontNormal = nullptr;
        app.reset();
    }
    Menu* Build(const std::string& layout) {
        tyvo::test::WriteFile("cfg/dmenu.cfg", layout);
        cfg = std::make_unique<ConfigFile>("cfg/dmenu.cfg", false, true, false, false);
        auto* d = new Menu(cfg.get(), cast, 4, nullptr);
        d->Init(cfg.get(), "dialog");
        EXPECT_TRUE(d->IsBuilt());
        return d;
    }
    std::unique_ptr<Framework> app;
    std::unique_ptr<ConfigFile> cfg;
};

const char kBackground[] = "[bg]\ntype=background\nimg=tile16.bmp\nheaderheight=0\n";

}  // namespace

// Heights 30, 40, 30 with 8 between: offsets 0, 38 and 86 from the first row, each centred
// between the margins and shifted by xoffset.
TEST_F(MenuDialogTest, ColumnIsCentredBetweenTheMargins) {
    Menu* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\norientation=1\nbuttonspacebetween=8\n"
                                "marginleft=30\nmarginright=10\nxoffset=5\nminsize=300,200\n"
                                "[ctl]\na=bg\nb=b1\nc=b2\nd=b3\ne=sl\n") +
                    kBackground + ButtonSection("b1", "w100h30") + ButtonSection("b2", "w60h40") +
                    ButtonSection("b3", "w80h30") + kSlider);
    ASSERT_TRUE(d->IsBuilt());
    EXPECT_EQ(d->width, d->GetW());
    const int y0 = d->top + d->GetSlackY() / 2;
    const int centre = 30 + (d->GetW() - 30 - 10) / 2 + 5;
    struct Case {
        int id, w, dy;
    } cases[] = {{1, 100, 0}, {2, 60, 38}, {3, 80, 86}};
    for (const Case& c : cases) {
        DialogItem* item = d->GetItemByID(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->GetX(), centre - c.w / 2) << c.id;
        EXPECT_EQ(item->GetY(), y0 + c.dy) << c.id;
    }
    EXPECT_EQ(d->result, y0 + 86 + 30 + 8) << "below the last one, with the spacing";
    DialogItem* slider = d->GetItemByID(20);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetX(), 30);
    EXPECT_EQ(slider->GetY(), 40);
    cast->SafeDelete(d);
}

// Widths 100 and 80 with 10 between, left margin 20, 400 wide with an extra width of 1:
// the first of the list at 400 - 20 + 0 - 110 = 270, the second at 270 - 90 = 180, both
// with their bottom edge the bottom margin above the dialog's.
TEST_F(MenuDialogTest, RowRunsRightToLeftAlongTheBottom) {
    Menu* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\norientation=2\nbuttonspacebetween=10\n"
                                "marginleft=20\nmarginright=50\nmarginbottom=12\nminsize=400,150\n"
                                "[ctl]\na=bg\nb=b1\nc=b3\nd=sl\n") +
                    kBackground + ButtonSection("b1", "w100h30") + ButtonSection("b3", "w80h30") + kSlider);
    ASSERT_TRUE(d->IsBuilt());
    ASSERT_EQ(d->GetW(), 400);
    ASSERT_EQ(d->GetSlackX(), 1);
    DialogItem* first = d->GetItemByID(1);
    DialogItem* second = d->GetItemByID(3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetX(), 270);
    EXPECT_EQ(second->GetX(), 180);
    EXPECT_EQ(first->GetY() + 30, d->GetH() - 12);
    EXPECT_EQ(second->GetY() + 30, d->GetH() - 12);
    EXPECT_EQ(d->result, d->GetH() - 12 + 10);
    EXPECT_EQ(d->GetItemByID(20)->GetX(), 30);
    EXPECT_EQ(d->GetItemByID(20)->GetY(), 40);
    cast->SafeDelete(d);
}

// Nothing to place: every control stays where its section put it.
TEST_F(MenuDialogTest, LayoutWithoutPlacedKindsMovesNothing) {
    for (const char* orientation : {"1", "2"}) {
        Menu* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\nminsize=200,100\norientation=") + orientation +
                        "\n[ctl]\na=bg\nb=sl\n" + kBackground + kSlider);
        ASSERT_TRUE(d->IsBuilt());
        EXPECT_EQ(d->GetItemByID(20)->GetX(), 30);
        EXPECT_EQ(d->GetItemByID(20)->GetY(), 40);
        EXPECT_EQ(d->result, d->top + d->GetSlackY() / 2);
        cast->SafeDelete(d);
    }
}
