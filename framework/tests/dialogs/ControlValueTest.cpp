// Sliders and list boxes, and dialogs that build their controls from a controls list.
#include "ControlFixtures.h"

#include "dialogs/ControlBackground.h"
#include "dialogs/ControlButton.h"
#include "dialogs/ControlListBox.h"
#include "dialogs/ControlSlider.h"

using namespace dialogtest;
using tyvo::test::DebugLog;

// Checks how sliders and list boxes turn layout keys into dialog items, and how a dialog builds a
// whole set of controls from one section that lists them. Single controls are loaded with Make and
// then given to the dialog with AddTo; AddControlsFromConfig does both for each listed section.
// Loading and adding can succeed separately, so the tests check the loaded flag, the item and the
// dialog's item count on their own. List boxes also touch state that belongs to the dialog: its
// entries and its current list box item. Sections that yield no control are found again through
// the debug log.
TEST_F(ControlTest, SliderKnobFlags) {
    // The two flags follow different keys. Per-pixel alpha follows perpixelknob, or perpixel when
    // perpixelknob is absent or -999; the colour key depends on perpixel alone and is set when
    // that is 0. So perpixel=0 with perpixelknob=1 gives a knob with both, and the reverse gives
    // one with neither.
    struct Case {
        std::string keys;
        bool perPixel, keyed;
    } cases[] = {
        {"perpixel=1\nperpixelknob=0\n", false, false},
        {"perpixel=0\nperpixelknob=1\n", true, true},
        {"perpixel=1\n", true, false},
        {"perpixel=0\n", false, true},
        {"perpixel=0\nperpixelknob=-999\n", false, true},
    };
    int n = 0;
    for (const Case& t : cases) {
        // The section is called s in every row, so it is the numbered file name that keeps the
        // rows apart.
        ConfigFile* cfg = Cfg("[s]\ntype=slider\nleftimage=img/track.bmp\nrightimage=img/track.bmp\n"
                              "knobimage=img/knob.bmp\norientation=1\n" + t.keys,
                              "cfg/s" + std::to_string(n++) + ".cfg");
        bool loaded = false;
        auto s = Make<ControlSlider>(cfg, "s", &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(PerPixel(s->knob), t.perPixel) << t.keys;
        EXPECT_EQ(ColourKeyed(s->knob), t.keyed) << t.keys;
    }
}

TEST_F(ControlTest, SlidersAddAtFiftyAndMeasureTheTrack) {
    ConfigFile* cfg = Cfg("[h]\ntype=slider\nleftimage=img/track.bmp\nrightimage=img/track.bmp\n"
                          "knobimage=img/knob.bmp\norientation=1\nknoboffset=3\nknobleftrightoffset=4\nid=9\n"
                          "pos=5,6\n"
                          "[v]\ntype=slider\nleftimage=img/column.bmp\nrightimage=img/column.bmp\n"
                          "knobimagename=boxes\norientation=0\n"
                          "[noorient]\ntype=slider\nleftimage=img/track.bmp\nrightimage=img/track.bmp\n"
                          "knobimage=img/knob.bmp\n"
                          "[noknob]\ntype=slider\nleftimage=img/track.bmp\nrightimage=img/track.bmp\n"
                          "orientation=1\n"
                          "[noright]\ntype=slider\nleftimage=img/track.bmp\nknobimage=img/knob.bmp\n"
                          "orientation=1\n");
    auto* d = NewDialog();
    auto h = Make<ControlSlider>(cfg, "h");
    EXPECT_TRUE(h->orientation);
    EXPECT_EQ(h->GetW(), 120) << "the track's size, whatever the knob's";
    EXPECT_EQ(h->GetH(), 12);
    h->AddTo(d);
    DialogItem* item = h->GetItem();
    ASSERT_NE(item, nullptr);
    // The layout has no key for the value here: AddTo starts a slider at 50 unless it is given
    // another.
    EXPECT_EQ(item->GetSliderValue(), 50);
    EXPECT_EQ(item->GetID(), 9);
    // Horizontal: the value follows x; a travel of 120 - 10 - 4 = 106 from x 5 + 5.
    EXPECT_EQ(item->SetSlider(5 + 5 + 53, 1000), 50);
    // A position beyond the travel is held at the end: x 1000 would otherwise come to (1000 - 10)
    // / 106, more than nine times the full value. The y plays no part.
    EXPECT_EQ(item->SetSlider(1000, 0), 100);
    auto v = Make<ControlSlider>(cfg, "v");
    EXPECT_FALSE(v->orientation);
    // The third argument is the starting value and replaces the usual 50.
    v->AddTo(d, 11, 30);
    ASSERT_NE(v->GetItem(), nullptr);
    EXPECT_EQ(v->GetItem()->GetSliderValue(), 30);
    // Far above the track the value is held at 100, so it grows as y falls.
    EXPECT_EQ(v->GetItem()->SetSlider(0, -1000), 100) << "vertical: the top is 100";
    auto noorient = Make<ControlSlider>(cfg, "noorient");
    EXPECT_FALSE(noorient->orientation) << "a missing orientation reads as vertical";

    bool loaded = true;
    auto noknob = Make<ControlSlider>(cfg, "noknob", &loaded);
    EXPECT_FALSE(loaded);
    auto noright = Make<ControlSlider>(cfg, "noright", &loaded);
    // The flag was false after the slider without a knob, so this load itself set it to true. A
    // true flag does not promise an item: AddTo refuses this slider below.
    EXPECT_TRUE(loaded) << "the right image is not looked at";
    const size_t before = d->GetItems().size();
    noknob->AddTo(d);
    noright->AddTo(d);
    EXPECT_EQ(noknob->GetItem(), nullptr);
    EXPECT_EQ(noright->GetItem(), nullptr) << "the item would draw a missing picture";
    EXPECT_EQ(d->GetItems().size(), before);
}

TEST_F(ControlTest, ListBoxesEmptyTheDialogsList) {
    ConfigFile* cfg = Cfg("[list]\ntype=listbox\ndim=200,100\n" + FontKey() + "fontsize=14\ntextcol=1,2,3\n"
                          "hilightcol=4,5,6\nbackcol=7,8,9\nbuttonwidth=20\nid=12\npos=3,3\n"
                          "[nofont]\ntype=listbox\ndim=50,50\n");
    auto* d = NewDialog();
    Color c(0, 0, 0, 255);
    // Fills the dialog's entries through a list box added directly, so that there is something for
    // the control's AddTo to empty.
    d->AddListBox({"x", "y", "z"}, 1, 0, 0, 100, 100, 1, font.get(), c, c, c, 16);
    ASSERT_EQ(d->GetListBoxEntries().size(), 3u);
    bool loaded = false;
    auto list = Make<ControlListBox>(cfg, "list", &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(list->GetW(), 200);
    EXPECT_EQ(list->GetH(), 100);
    EXPECT_EQ(list->buttonwidth, 20);
    EXPECT_TRUE(SameRGB(list->hilightcol, Color(4, 5, 6, 255)));
    list->AddTo(d);
    DialogItem* item = list->GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(d->GetListBoxEntries().empty());
    // The dialog keeps one current list box item, and the one added last takes over from the box
    // above.
    EXPECT_EQ(d->GetListboxItem(), item);
    EXPECT_EQ(item->GetBoxSize().w, 200);
    EXPECT_EQ(list->GetW(), 200);
    EXPECT_EQ(list->GetH(), 100);
    // Entries have to be set after AddTo, which clears them. The first entry is selected without
    // any further call.
    item->SetListBoxEntries({"a", "b"});
    EXPECT_EQ(item->GetListBoxSelectedText(), "a");

    auto nofont = Make<ControlListBox>(cfg, "nofont", &loaded);
    // A missing font does not fail the load; it shows only in AddTo, which adds nothing.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(nofont->buttonwidth, 16);
    nofont->AddTo(d);
    EXPECT_EQ(nofont->GetItem(), nullptr);
    // The refused list box leaves the dialog's current one in place.
    EXPECT_EQ(d->GetListboxItem(), item);
}

TEST_F(ControlTest, DialogsBuildTheirControlsList) {
    ConfigFile* cfg = Cfg("[controls]\n1=bg\n2=ok\n10=cancel\n3=lost\n4=nokind\n5=nowhere\n6=caption\n"
                          "[bg]\ntype=background\nimg=img/tiles.bmp\nfadetime=30\n"
                          "[ok]\ntype=button\nimg=img/strip.bmp\nid=1\nenter=1\n"
                          "[cancel]\ntype=button\nimg=img/strip.bmp\nid=2\nesc=1\n"
                          "[lost]\ntype=button\nimg=img/missing.bmp\nid=3\n"
                          "[nokind]\ntype=Button\n"
                          "[caption]\ntype=label\n");
    auto* d = NewDialog();
    // The result counts the keys listed, not the controls built: seven names are listed but only
    // four controls come of them.
    EXPECT_EQ(d->AddControlsFromConfig(cfg, "controls"), 7);
    std::vector<std::string> sections;
    for (Control* c : d->GetControls()) sections.push_back(c->GetSection());
    // Keys in byte order ("10" before "2"); the button without picture and the sections
    // that name no kind are left out; the label without text keeps its blank item.
    EXPECT_EQ(sections, (std::vector<std::string>{"bg", "cancel", "ok", "caption"}));
    // Four controls give three items, because the background adds none to the list.
    ASSERT_EQ(d->GetItems().size(), 3u);
    // Items follow the same key order as the controls, so the cancel button under key 10 comes
    // first.
    EXPECT_EQ(d->GetItems()[0]->GetID(), 2);
    EXPECT_EQ(d->GetEnterKeyItem(), d->GetItemByID(1));
    EXPECT_EQ(d->GetEscKeyItem(), d->GetItemByID(2));
    // The background's fadetime reaches the dialog itself.
    EXPECT_EQ(d->GetFadeInTime(), 30);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("[lost]"), std::string::npos);
    // Kind names are matched by case, so "Button" is unknown. A section that does not exist gets
    // the same message as one with a wrong type.
    EXPECT_NE(log.find("[nokind] names no control kind"), std::string::npos);
    EXPECT_NE(log.find("[nowhere] names no control kind"), std::string::npos);
    // Clearing deletes the controls with the items that show their pictures.
    d->Clear();
    EXPECT_TRUE(d->GetControls().empty());
    EXPECT_TRUE(d->GetItems().empty());
}

TEST_F(ControlTest, ControlsListsWithoutKeysOrBackground) {
    ConfigFile* cfg = Cfg("[empty]\n[nobg]\n1=ok\n[ok]\ntype=button\nimg=img/strip.bmp\n");
    auto* d = NewDialog();
    EXPECT_EQ(d->AddControlsFromConfig(cfg, "empty"), 0);
    EXPECT_EQ(d->AddControlsFromConfig(cfg, "missing"), 0);
    // A null config is accepted and counts as a list with nothing in it.
    EXPECT_EQ(d->AddControlsFromConfig(nullptr, "nobg"), 0);
    EXPECT_EQ(d->AddControlsFromConfig(cfg, "nobg"), 1);
    EXPECT_EQ(d->GetControls().size(), 1u);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("[empty] lists no controls"), std::string::npos);
    // A list without a background is only remarked on in the log; its button was still built and
    // counted above.
    EXPECT_NE(log.find("[nobg] have no background"), std::string::npos);
}
