// The text kinds: label (with the theme's defaults), text box, input, check box, radio
// and radio set.
#include "ControlFixtures.h"

#include "dialogs/ControlCheckBox.h"
#include "dialogs/ControlInput.h"
#include "dialogs/ControlLabel.h"
#include "dialogs/ControlRadio.h"
#include "dialogs/ControlRadioSet.h"
#include "dialogs/ControlTextBox.h"
#include "media/Font.h"

using namespace dialogtest;

// Builds text controls from layout text, adds them to a dialog and compares the resulting items
// with the layout's keys and the theme's defaults. Cfg supplies the layout, Make loads one section
// into a control and can report success through a bool, and AddTo turns the control into a dialog
// item that GetItem then returns. A control can therefore exist without an item, when it has no
// font, text or picture to show, and sizes are checked on both sides of that step. The theme is
// read once on first use, so a test that needs another theme must write it before making a
// control. The last test loads bad layout values twice and searches the debug log for a single
// complaint.
TEST_F(ControlTest, LabelsTakeTheThemeFirst) {
    ConfigFile* cfg = Cfg("[plain]\ntype=label\nstr=Hello\npos=10,10\nid=4\n"
                          "[blue]\ntype=label\nstr=Hello\ncol=0,0,255\nshadowdepth=0\nshadowcol=9,9,9\n" +
                          FontKey() + "fontsize=30\n"
                          "[right]\ntype=label\nstr=Hi\njustify=3\ndim=200,999\npos=0,0\n"
                          "[nostr]\ntype=label\n");
    auto* d = NewDialog();
    bool loaded = false;
    auto plain = Make<ControlLabel>(cfg, "plain", &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(SameRGB(plain->col, Color(255, 255, 0, 255))) << "the theme's colour";
    EXPECT_EQ(plain->shadowdepth, 1);
    EXPECT_EQ(plain->justify, 2);
    ASSERT_NE(plain->font, nullptr) << "the theme's font";
    // The expected height comes from a fresh font of the same file at 20 points, so the check
    // holds whatever the font's real metrics are.
    EXPECT_EQ(plain->font->GetH(), Font(kFontFile, 20).GetH());
    plain->AddTo(d);
    DialogItem* item = plain->GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(), "Hello");
    EXPECT_EQ(item->GetID(), 4);
    EXPECT_EQ(item->GetShadowDepth(), 1);
    EXPECT_EQ(plain->GetH(), plain->font->TextDim("Hello").h);
    EXPECT_EQ(plain->GetW(), plain->font->TextDim("Hello").w);
    item->SetText("Hello there");
    EXPECT_EQ(plain->GetW(), plain->font->TextDim("Hello there").w) << "the item's text now";
    EXPECT_EQ(plain->GetH(), plain->font->TextDim("Hello").h) << "str's height";

    auto blue = Make<ControlLabel>(cfg, "blue");
    EXPECT_TRUE(SameRGB(blue->col, Color(0, 0, 255, 255)));
    // The section's own font file and fontsize=30 win over the theme's font, just as col,
    // shadowdepth and shadowcol win over the theme's values.
    EXPECT_EQ(blue->font->GetH(), Font(kFontFile, 30).GetH());
    blue->AddTo(d);
    EXPECT_EQ(blue->GetItem()->GetShadowDepth(), 0);
    EXPECT_TRUE(SameRGB(blue->GetItem()->GetShadowColor(), Color(9, 9, 9, 255)));

    // The width is the alignment width: right-justified text ends at x + 200.
    auto right = Make<ControlLabel>(cfg, "right");
    right->AddTo(d);
    DialogItem* r = right->GetItem();
    ASSERT_NE(r, nullptr);
    // With pos x at 0 the offset is 200 minus the text's width: a text 16 pixels wide would start
    // at 184.
    EXPECT_EQ(r->GetOffsetX() + right->font->TextDim("Hi").w, 200);
    EXPECT_EQ(right->GetH(), right->font->TextDim("Hi").h) << "dim's height has no effect";

    // No str: one blank, false, but still an item that code may fill later.
    auto nostr = Make<ControlLabel>(cfg, "nostr", &loaded);
    // The flag is still true from the first label, so a false here must have been written by this
    // load.
    EXPECT_FALSE(loaded);
    nostr->AddTo(d);
    ASSERT_NE(nostr->GetItem(), nullptr);
    EXPECT_EQ(nostr->GetItem()->GetText(), " ");
}

TEST_F(ControlTest, LabelsWithoutAnyFontAddNothing) {
    // This theme gives a colour and a justification but no font, and none of the three sections
    // names one either. Each control must cope with a null font both when it is added and when it
    // is measured.
    theme = "[controllabel]\ncol=1,2,3\njustify=3\n";
    tyvo::test::WriteFile("cfg/skin.cfg", theme);  // read on first use
    ConfigFile* cfg = Cfg("[bare]\ntype=label\nstr=x\n[box]\ntype=textbox\nstr=x\n[in]\ntype=input\n");
    auto* d = NewDialog();
    auto bare = Make<ControlLabel>(cfg, "bare");
    EXPECT_EQ(bare->justify, 3);
    EXPECT_TRUE(SameRGB(bare->col, Color(1, 2, 3, 255)));
    EXPECT_EQ(bare->font, nullptr);
    bare->AddTo(d);
    auto box = Make<ControlTextBox>(cfg, "box");
    box->AddTo(d);
    auto in = Make<ControlInput>(cfg, "in");
    in->AddTo(d);
    EXPECT_EQ(bare->GetItem(), nullptr);
    EXPECT_EQ(box->GetItem(), nullptr);
    EXPECT_EQ(in->GetItem(), nullptr);
    // Checks the dialog as well as the controls, because an item could be added without its
    // control keeping a pointer to it.
    EXPECT_TRUE(d->GetItems().empty());
    EXPECT_EQ(bare->GetW(), 0);
    EXPECT_EQ(box->GetH(), 0);
}

TEST_F(ControlTest, TextBoxesAndInputs) {
    ConfigFile* cfg = Cfg("[box]\ntype=textbox\nstr=one two three four five six seven@eight\ndim=120,80\n"
                          "pos=5,6\nid=3\n"
                          "[emptybox]\ntype=textbox\nstr=\n"
                          "[in]\ntype=input\nstr=abc\ndim=150,24\n"
                          "[in2]\ntype=input\nid=2\ndim=150,24\nlimit=3.7\nalphanumeric=0\nbackcol=10,20,30\n");
    auto* d = NewDialog();
    auto box = Make<ControlTextBox>(cfg, "box");
    // A text box takes its size from its item, so it measures 0 until AddTo has run. The input
    // below differs: it reports dim's 150 by 24 before it is added.
    EXPECT_EQ(box->GetW(), 0) << "no item yet";
    box->AddTo(d);
    DialogItem* b = box->GetItem();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), DIALOGITEM_TEXTBOX);
    // Only a lower bound, since where the words wrap within 120 pixels depends on the font.
    EXPECT_GE(b->GetTextBoxLineCount(), 3u);
    EXPECT_EQ(box->GetW(), b->GetFrameWidth());
    EXPECT_EQ(box->GetH(), b->GetFrameHeight());
    EXPECT_EQ(box->GetH(), 80);
    auto empty = Make<ControlTextBox>(cfg, "emptybox");
    empty->AddTo(d);
    // An empty str gives a text box no item at all, while a label or an input without str still
    // gets an item holding one blank.
    EXPECT_EQ(empty->GetItem(), nullptr);

    auto in = Make<ControlInput>(cfg, "in");
    // The section sets no id, limit or alphanumeric, so 6, 12 and true are the control's own
    // defaults.
    EXPECT_EQ(in->id, 6);
    EXPECT_EQ(in->limit, 12);
    EXPECT_TRUE(in->alphanumeric);
    EXPECT_EQ(in->GetW(), 150);
    EXPECT_EQ(in->GetH(), 24);
    in->AddTo(d);
    DialogItem* i = in->GetItem();
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->GetID(), 6);
    EXPECT_EQ(i->GetMaxChars(), 12);
    EXPECT_TRUE(i->AlphaNumericOnly());
    // The text has 3 of its 12 characters, so the dash is refused for its kind and not for want of
    // room.
    EXPECT_FALSE(i->InsertText("-"));
    // Nobody set the focus: adding the dialog's first input gave it the focus.
    EXPECT_EQ(d->GetFocusedInput(), i);
    auto in2 = Make<ControlInput>(cfg, "in2");
    // The fraction is cut off, not rounded: 3.7 becomes 3.
    EXPECT_EQ(in2->limit, 3);
    EXPECT_TRUE(SameRGB(in2->backcol, Color(10, 20, 30, 255)));
    // An id passed to AddTo replaces the section's own, so the item gets 17 and not 2.
    in2->AddTo(d, 17);
    ASSERT_NE(in2->GetItem(), nullptr);
    EXPECT_EQ(in2->GetItem()->GetID(), 17);
    EXPECT_EQ(in2->GetItem()->GetText(), " ") << "no str: one blank";
    // The blank counts towards the limit of 3: one blank plus "-b" fills it exactly, so the "c"
    // that follows is refused. The dash is accepted because alphanumeric=0.
    EXPECT_TRUE(in2->GetItem()->InsertText("-b"));
    EXPECT_FALSE(in2->GetItem()->InsertText("c"));
}

TEST_F(ControlTest, CheckBoxesAndRadios) {
    ConfigFile* cfg = Cfg("[file]\ntype=checkbox\nimg=img/boxes.bmp\nstr=Sound\nstate=1\nindent=5\n"
                          "immediateaction=1\nytextoffset=2\nid=7\npos=0,0\n"
                          "[named]\ntype=checkbox\nimgname=boxes\nstr=Music\n"
                          "[nobox]\ntype=checkbox\nimg=img/missing.bmp\nstr=Nothing\n"
                          "[radio]\ntype=radio\nimg=img/boxes.bmp\nstr=Easy\nid=3\nsubid=2\nstate=1\n"
                          "immediateaction=0\n");
    auto* d = NewDialog();
    bool loaded = false;
    auto file = Make<ControlCheckBox>(cfg, "file", &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_NE(file->image, nullptr);
    EXPECT_EQ(file->image->GetFrameW(), 20) << "the file is cut into four looks";
    // The width is the picture's cell, the indent and the text. This section sets indent=5; the
    // next one leaves it out and gets 8.
    EXPECT_EQ(file->GetW(), 20 + 5 + file->font->TextDim("Sound").w);
    // The height is the larger of the two parts, so a small font cannot make the control lower
    // than 16.
    EXPECT_EQ(file->GetH(), std::max(16, file->font->TextDim("Sound").h));
    file->AddTo(d);
    DialogItem* box = file->GetItem();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetState());
    EXPECT_TRUE(box->ImmediateAction());
    EXPECT_EQ(box->GetID(), 7);
    EXPECT_EQ(box->GetText(), "Sound");
    EXPECT_TRUE(d->GetCheckBox(7));

    auto named = Make<ControlCheckBox>(cfg, "named", &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_NE(named->image, nullptr);
    EXPECT_EQ(named->image->GetW(), 20) << "the resource's own cells count";
    EXPECT_EQ(named->image->GetNumFrames(), 4) << "the resource's own cells";
    EXPECT_EQ(named->GetW(), 20 + 8 + named->font->TextDim("Music").w);

    auto nobox = Make<ControlCheckBox>(cfg, "nobox", &loaded);
    // A missing picture fails the load even though the text is there. The control then measures 0
    // and adds no item, so code that uses GetItem must expect null.
    EXPECT_FALSE(loaded);
    EXPECT_EQ(nobox->GetW(), 0);
    nobox->AddTo(d);
    EXPECT_EQ(nobox->GetItem(), nullptr);

    auto radio = Make<ControlRadio>(cfg, "radio", &loaded);
    EXPECT_TRUE(loaded);
    radio->AddTo(d);
    DialogItem* r = radio->GetItem();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetType(), DIALOGITEM_RADIO);
    EXPECT_EQ(r->GetSubID(), 2);
    EXPECT_TRUE(r->GetState());
    EXPECT_TRUE(r->ImmediateAction()) << "a radio always acts at once";
    // Radios are grouped by id and told apart by subid: asking group 3 for its active button gives
    // 2.
    EXPECT_EQ(d->GetActiveRadioItemSubID(3), 2);
}

TEST_F(ControlTest, RadioSets) {
    ConfigFile* cfg = Cfg("[abc]\ntype=radioset\nimg=img/boxes.bmp\ntext1=A\ntext2=B\ntext3=C\nsubid=10\n"
                          "setsubid=11\nid=5\npos=4,40\n"
                          "[nomatch]\ntype=radioset\nimg=img/boxes.bmp\ntext1=A\ntext2=B\nsetsubid=99\nid=6\n"
                          "pos=0,0\n"
                          "[gap]\ntype=radioset\nimg=img/boxes.bmp\ntext1=A\ntext3=C\nid=7\n"
                          "[none]\ntype=radioset\nimg=img/boxes.bmp\nid=8\n");
    auto* d = NewDialog();
    auto abc = Make<ControlRadioSet>(cfg, "abc");
    ASSERT_EQ(abc->texts.size(), 3u);
    // AddTo places the buttons one font line apart, so the expected positions are built from this
    // height.
    const int line = abc->font->GetH();
    abc->AddTo(d);
    ASSERT_EQ(abc->buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        DialogItem* b = abc->buttons[static_cast<size_t>(i)];
        // Sub ids count up from subid, giving A 10, B 11 and C 12. With setsubid=11 the selected
        // button is therefore the one at index 1.
        EXPECT_EQ(b->GetSubID(), 10 + i);
        EXPECT_EQ(b->GetID(), 5);
        EXPECT_EQ(b->GetY(), 40 + i * line);
        EXPECT_EQ(b->GetState(), i == 1) << i;
    }
    // A set has several items but GetItem returns one, the last added. Code that needs the others
    // must go through buttons.
    EXPECT_EQ(abc->GetItem(), abc->buttons.back());
    EXPECT_EQ(abc->pos.y, 40 + 3 * line) << "pos y keeps its advance";
    EXPECT_EQ(d->GetActiveRadioItemSubID(5), 11);
    // Height: the check box's height per text and 10 between them.
    const int boxH = std::max(16, abc->font->TextDim(abc->str).h);
    // Three texts have two gaps between them: with a box height of 20 this is 60 + 20 = 80. It is
    // not the height the buttons cover after AddTo, which steps by the font's line.
    EXPECT_EQ(abc->GetH(), 3 * boxH + 2 * 10);
    int widest = 0;
    for (const char* t : {"A", "B", "C"}) widest = std::max(widest, abc->font->TextDim(t).w);
    // The widest text decides, plus the default indent of 8 and the 20 of the picture's cell.
    EXPECT_EQ(abc->GetW(), widest + 8 + 20);
    // Move steps by frame height + 10, not by the font's line.
    abc->Move(100, 0);
    for (int i = 0; i < 3; ++i) {
        DialogItem* b = abc->buttons[static_cast<size_t>(i)];
        EXPECT_EQ(b->GetX(), 100);
        // The first button lands on the y given to Move. With a frame height of 24 the three would
        // stand at 0, 34 and 68.
        EXPECT_EQ(b->GetY(), i * (b->GetFrameHeight() + 10));
    }

    auto nomatch = Make<ControlRadioSet>(cfg, "nomatch");
    nomatch->AddTo(d);
    ASSERT_EQ(nomatch->buttons.size(), 2u);
    EXPECT_TRUE(nomatch->buttons[0]->GetState()) << "the first stays selected";
    auto gap = Make<ControlRadioSet>(cfg, "gap");
    // Reading stops at the first missing number: without text2, text3 is never reached and only A
    // remains.
    EXPECT_EQ(gap->texts.size(), 1u);
    bool loaded = true;
    auto none = Make<ControlRadioSet>(cfg, "none", &loaded);
    // Zero texts need a case of their own, as the formula for texts and gaps would give 0 - 10 =
    // -10.
    EXPECT_EQ(none->GetH(), 0);
    const size_t before = d->GetItems().size();
    none->AddTo(d);
    EXPECT_EQ(none->GetItem(), nullptr);
    EXPECT_EQ(d->GetItems().size(), before);
}

// Layout values that cannot mean what their key means: each is logged once with file,
// section, key and value. A word still reads as 0 where a number is meant; a number out
// of its key's range (a coordinate beyond the screen's 16 bits, a font size below 1)
// reads as the nearer end of the range.
TEST_F(ControlTest, LayoutValuesOutOfRangeOrNotNumbersAreLoggedOnce) {
    // Each row holds the keys to add to a label and what must come out. Rows without a usable pos
    // expect the default -1,-1, and rows without an id expect 0. A null logged means the value is
    // valid and must leave no line, as with the exact limits -32768,32767.
    const struct {
        const char* keys;
        int x, y, id, fontH;  // fontH 0: the theme's 20-point font; else that size
        const char* logged;   // the line's tail after "cfg/layout.cfg [section]"
    } cases[] = {
        {"pos=-99999,-99999\n", -32768, -32768, 0, 0,
         "pos=-99999,-99999 is out of range (-32768 to 32767): -32768,-32768 is used"},
        {"pos=40000,5\n", 32767, 5, 0, 0, "pos=40000,5 is out of range"},
        {"pos=abc,def\n", 0, 0, 0, 0, "pos=abc,def is not a position of two numbers: 0,0 is used"},
        {"pos=1,2,3\n", -1, -1, 0, 0, "pos=1,2,3 is not a position x,y: the default is used"},
        {"pos=-32768,32767\n", -32768, 32767, 0, 0, nullptr},
        {"id=abc\n", -1, -1, 0, 0, "id=abc is not a number: 0 is used"},
        {"id=1e12\n", -1, -1, Control::kMaxId, 0, "id=1e12 is out of range"},
        {"id=12abc\n", -1, -1, 12, 0, "id=12abc is not a number: 12 is used"},
        {"fontsize=banana\n", -1, -1, 0, 1, "fontsize=banana is not a number in 1 to 1000: 1 is used"},
        {"fontsize=-40\n", -1, -1, 0, 1, "fontsize=-40 is out of range (1 to 1000): 1 is used"},
        {"fontsize=1e12\n", -1, -1, 0, 1000, "fontsize=1e12 is out of range (1 to 1000): 1000 is used"},
        {"fontsize=24\n", -1, -1, 0, 24, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every row gets its own section and file name, so a search of the shared log cannot hit
        // another row's line. Even l1 and l10 stay apart, because ".cfg" or "]" follows the
        // number.
        const std::string section = "l" + std::to_string(n++);
        // Only the fontsize rows name a font file; the others must fall back on the theme's 20
        // points.
        const bool fontKeys = std::string(c.keys).find("fontsize") != std::string::npos;
        ConfigFile* cfg = Cfg("[" + section + "]\ntype=label\nstr=Hi\n" + (fontKeys ? FontKey() : "") + c.keys,
                              "cfg/layout" + section + ".cfg");
        // The second load must give the same values as the first, yet add nothing to the log.
        for (int load = 0; load < 2; ++load) {  // a dialog reads its layout each time it opens
            auto label = Make<ControlLabel>(cfg, section);
            EXPECT_EQ(label->pos.x, c.x) << c.keys;
            EXPECT_EQ(label->pos.y, c.y) << c.keys;
            EXPECT_EQ(label->id, c.id) << c.keys;
            ASSERT_NE(label->font, nullptr) << c.keys;
            EXPECT_EQ(label->font->GetH(), Font(kFontFile, c.fontH == 0 ? 20 : c.fontH).GetH()) << c.keys;
        }
        const std::string log = tyvo::test::DebugLog();
        const std::string prefix = "cfg/layout" + section + ".cfg [" + section + "]";
        if (c.logged == nullptr) {
            EXPECT_EQ(log.find(prefix), std::string::npos) << c.keys;
            continue;
        }
        size_t at = log.find(prefix + c.logged);
        EXPECT_NE(at, std::string::npos) << c.keys;
        // Searches on from just behind the first hit for a second line about this section. If
        // there was no hit, at + 1 wraps round to 0 and the whole log is searched.
        EXPECT_EQ(log.find(prefix, at + 1), std::string::npos) << c.keys << ": logged once";
    }
}
