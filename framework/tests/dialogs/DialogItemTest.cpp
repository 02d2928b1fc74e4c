/*
 * Each test builds a CastMemberDialog in the fixture's cast, adds items through the dialog's Add
 * methods and then works on the returned items directly. Text insertion, slider conversion, pin
 * placement, hit tests, list box state and text breaking are compared with fixed numbers, mostly
 * without drawing a frame. Screen coordinates matter for the sliders, hit tests and list box
 * clicks, so those tests first move the dialog to a known place. The last test checks that the
 * dialog drops its own references to items when they are removed or cleared.
 */
#include "DialogFixtures.h"

#include "media/TextSurface.h"

using namespace dialogtest;

TEST_F(DialogTest, InsertTextRules) {
    Color c(255, 255, 255, 255);
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    // The 5 is the length limit: "a_ b" has four characters, so "c" is the last one accepted and
    // "d" is refused.
    DialogItem* in = d->AddTextInput("", 0, 0, 400, 24, 1, font.get(), c, c, 5, true, 0);
    struct Case {
        std::string add;
        bool accepted;
        std::string text;
    } cases[] = {
        {"", true, ""},  {"a_ b", true, "a_ b"}, {"-", false, "a_ b"}, {std::string(1, '\x80'), false, "a_ b"},
        {"c", true, "a_ bc"}, {"d", false, "a_ bc"},
    };
    // The rows share one input, so each starts from the text the row before it left; reordering
    // them changes the expected results.
    for (const Case& t : cases) {
        EXPECT_EQ(in->InsertText(t.add), t.accepted) << t.add;
        EXPECT_EQ(in->GetText(), t.text) << t.add;
    }
    // The input is full at this point, so it must be emptied before more text can be inserted.
    in->SetText("");
    in->SetUppercaseOnly(true);
    EXPECT_TRUE(in->InsertText("ab"));
    EXPECT_EQ(in->GetText(), "AB");
    // A text too wide for the box is cut from the end to box width - 16 - 10.
    DialogItem* narrow = d->AddTextInput("WWWWWWWWWWWWWWWW", 0, 0, 80, 24, 2, font.get(), c, c, 50, true, 0);
    // 80 - 26 leaves 54 pixels. The first check proves the text fits, the second that no more was
    // cut than needed, since one more "W" would go over.
    EXPECT_LE(font->TextDim(narrow->GetText()).w, 80 - 26);
    EXPECT_GT(font->TextDim(narrow->GetText() + "W").w, 80 - 26);
}

TEST_F(DialogTest, SliderValuesFromPointer) {
    Image* track = Strip("track", 220, 10, {kNormal});
    Image* knob = Strip("knob", 20, 10, {kPressed});
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    // With the dialog at 0,0 the pointer positions below are also positions along the track.
    d->Move(0, 0, true);
    DialogItem* h = d->AddSlider(track, track, knob, 0, false, 0, 0, 0, 5);
    ASSERT_NE(h, nullptr);
    struct Case {
        int px;
        int value;
    } cases[] = {{10 + 67, 33}, {-50, 0}, {500, 100}, {10, 0}, {210, 100}};
    // The knob is centred on the pointer, so half its length, 10, comes off first, and the travel
    // is 220 - 20 = 200. Pointer 77 gives 67 * 100 / 200 = 33.5, cut to 33. Pointers 10 and 210
    // are the two ends, and anything beyond them is clamped.
    for (const Case& t : cases) EXPECT_EQ(h->SetSlider(t.px, 0), t.value) << t.px;
    Image* column = Strip("column", 10, 220, {kNormal});
    DialogItem* v = d->AddSlider(column, column, knob, 0, true, 0, 0, 0, 6);
    // A vertical slider counts upwards, so the smallest y gives the largest value.
    EXPECT_EQ(v->SetSlider(0, -100), 100) << "the top is 100";
    EXPECT_EQ(v->SetSlider(0, 1000), 0);
    // A knob as long as the track has no travel.
    DialogItem* stuck = d->AddSlider(knob, knob, knob, 40, false, 0, 0, 0, 7);
    EXPECT_EQ(stuck->SetSlider(100, 0), 0);
}

TEST_F(DialogTest, PinAndHitTests) {
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    d->SetDimensions(200, 100);
    d->Move(50, 60, true);
    Image* pic = Button("b", 20, 10);
    DialogItem* b = d->AddButton(pic, -7, 12, 1, 0);
    b->SetPin(PIN_SNAP);
    // Snapping moves the position onto a grid of five: -7 becomes -5 and 12 becomes 10. The margin
    // of 4 plays no part.
    b->PinAdjust(4, 0, 0);
    EXPECT_EQ(b->GetX(), -5);
    EXPECT_EQ(b->GetY(), 10);
    b->SetPin(PIN_RIGHT | PIN_BOTTOM);
    // The 4 is the gap to the pinned edge; the 2 is added at the top and the 3 at the bottom.
    b->PinAdjust(4, 2, 3);
    EXPECT_EQ(b->GetX(), 200 - 20 - 4);
    EXPECT_EQ(b->GetY(), 100 - 10 - 4 - 3);
    b->SetNoMargins(true);
    // Without margins the item touches the edges: 200 - 20 = 180 and 100 - 10 = 90, so the bottom
    // 3 is dropped too.
    b->PinAdjust(4, 2, 3);
    EXPECT_EQ(b->GetX(), 180);
    EXPECT_EQ(b->GetY(), 90);
    b->SetPin(PIN_CENTERX | PIN_TOP);
    b->SetNoMargins(false);
    b->PinAdjust(4, 2, 3);
    // Centring gives (200 - 20) / 2 = 90, and the top pin gives 4 + 2 = 6.
    EXPECT_EQ(b->GetX(), 90);
    EXPECT_EQ(b->GetY(), 6);
    // Inclusive bounds in screen coordinates; text items take no clicks.
    const int L = 50 + 90, T = 60 + 6;
    EXPECT_TRUE(b->Contains(L, T));
    EXPECT_TRUE(b->Contains(L + 20, T + 10));
    EXPECT_FALSE(b->Contains(L + 21, T));
    EXPECT_FALSE(b->Contains(L - 1, T));
    // The hot rectangle is relative to the item and replaces its full area: x offsets 5 to 9 hit,
    // 10 does not.
    b->SetHotRect(5, 0, 5, 5);
    EXPECT_FALSE(b->Contains(L, T));
    EXPECT_TRUE(b->Contains(L + 5, T));
    EXPECT_FALSE(b->Contains(L + 10, T)) << "the hot rectangle is half-open";
    d->InitTextFont(font.get(), Color(255, 255, 255, 255), 0, Color(0, 0, 0, 255));
    // The point 50,60 is the text's own top-left corner, so the miss comes from the kind of item
    // and not from its position.
    EXPECT_FALSE(d->AddText("text", 0, 0)->Contains(50, 60));
}

// List boxes: click-to-line mapping and its results, a shorter list, scroll clamps.
TEST_F(DialogTest, ListBoxModel) {
    Color c(255, 255, 255, 255);
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    d->Move(0, 0, true);
    // The line height is measured from a rendered text, so that the box of four such heights shows
    // exactly four lines.
    const int lineH = TextSurface("W", font.get(), c, 255, 0).GetH();
    std::vector<std::string> entries;
    for (int i = 0; i < 10; ++i) entries.push_back("entry " + std::to_string(i));
    DialogItem* list = d->AddListBox(entries, 2, 0, 0, 200, lineH * 4, 9, font.get(), c, c, c, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(d->GetListboxItem(), list);
    EXPECT_EQ(list->GetListBoxNumLines(), 4);
    EXPECT_EQ(list->GetListBoxIndex(), 2);
    EXPECT_EQ(list->GetListBoxSelectedText(), "entry 2");
    // An index outside 0 to 9 is ignored, not clamped, so the selection stays at 2.
    list->SetListBoxIndex(-1);
    list->SetListBoxIndex(10);
    EXPECT_EQ(list->GetListBoxIndex(), 2);

    std::vector<DialogItem*> items = d->GetItems();
    EXPECT_TRUE(list->Set(items, false, 5, lineH * 1 + 1));   // line 1, newly selected
    EXPECT_EQ(list->GetListBoxIndex(), 1);
    EXPECT_FALSE(list->Set(items, false, 5, lineH * 1 + 1));  // already selected, not line 0
    EXPECT_TRUE(list->Set(items, false, 5, 1));
    EXPECT_TRUE(list->Set(items, false, 5, 1)) << "line 0 again still counts";

    list->SetListBoxScrollPos(100);
    // Ten entries with four visible leave 10 - 4 = 6 as the last scroll position.
    EXPECT_EQ(list->GetListBoxScrollPos(), 6);
    list->SetListBoxScrollPos(-3);
    EXPECT_EQ(list->GetListBoxScrollPos(), 0);
    list->ListBoxScrollUp();
    EXPECT_EQ(list->GetListBoxScrollPos(), 0);
    list->SetListBoxScrollPos(6);
    list->ListBoxScrollDown();
    EXPECT_EQ(list->GetListBoxScrollPos(), 6);
    // The scroll is at its end here and the down arrow is still active: what counts is that the
    // list is longer than the box.
    EXPECT_TRUE(d->UpArrowActive() && d->DownArrowActive() && d->SliderActive());

    // A shorter list: an out-of-range selection goes to 0, the scroll back into range.
    list->SetListBoxIndex(7);
    list->SetListBoxEntries({"a", "b", "c"});
    EXPECT_EQ(list->GetListBoxIndex(), 0);
    EXPECT_EQ(list->GetListBoxScrollPos(), 0);
    EXPECT_FALSE(d->UpArrowActive() || d->DownArrowActive() || d->SliderActive());
    // The fourth row lies inside the box, but only three entries exist, so the click selects
    // nothing.
    EXPECT_FALSE(list->Set(items, false, 5, lineH * 3 + 1)) << "below the last entry";
    list->SetListBoxIndex(2);
    list->SetListBoxEntries({"x", "y", "z", "w"});
    EXPECT_EQ(list->GetListBoxIndex(), 2) << "a valid selection stays";
    DialogItem* text = d->AddText("t", 0, 0, 0, c, font.get());
    EXPECT_EQ(text->GetListBoxIndex(), -1);
}

TEST_F(DialogTest, TextBoxLayout) {
    Color c(255, 255, 255, 255);
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    // The width is measured with the same font, so "one two" just fits and a third word has to go
    // to a second line.
    const int width = font->TextDim("one two").w + 2;
    struct Case {
        std::string text;
        size_t lines;
    } cases[] = {
        {"one two", 1},
        {"one two three", 2},
        {"@one", 2},  // a leading paragraph mark gives a " " line
        {"one@", 2},
        {"Supercalifragilisticexpialidocious a", 2},  // the long first word stands alone
    };
    for (const Case& t : cases) {
        DialogItem* box = d->AddTextBox(t.text, 0, 0, c, font.get(), 0, Dimension(width, 0), 0, 1);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetTextBoxLineCount(), t.lines) << t.text;
    }
}

TEST_F(DialogTest, ClearForgetsEveryItem) {
    Color c(255, 255, 255, 255);
    Image* pic = Button("b", 20, 10);
    auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    d->AddTextInput("x", 0, 0, 100, 20, 1, font.get(), c, c, 5, true, 0);
    DialogItem* b = d->AddButton(pic, 0, 30, 2, 1);
    d->SetEnterKeyItem(b);
    d->Show(0, 0, 0, 0, false);
    // Removing the item must also clear the Enter key reference and the button list, or both would
    // still point at it.
    d->RemoveElementFromItems(b);
    EXPECT_EQ(d->GetEnterKeyItem(), nullptr);
    EXPECT_TRUE(d->GetButtons().empty());
    d->Clear();
    EXPECT_EQ(d->GetFocusedInput(), nullptr);
    EXPECT_FALSE(d->KeyDown(SDLK_a, KMOD_NONE, 'a', true));
    // Frames run after the clearing as well, because a reference left to a cleared item could
    // first be used there.
    At(5000);
    At(5600);
}
