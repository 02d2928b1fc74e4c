// The control factory, the common keys, and the image kinds: animation, background,
// button and line.
#include "ControlFixtures.h"

#include "dialogs/ControlAnimation.h"
#include "dialogs/ControlBackground.h"
#include "dialogs/ControlButton.h"
#include "dialogs/ControlInput.h"
#include "dialogs/ControlLabel.h"
#include "dialogs/ControlLine.h"
#include "dialogs/ControlListBox.h"
#include "dialogs/ControlSlider.h"
#include "foundation/Debug.h"

using namespace dialogtest;
using tyvo::test::DebugLog;

namespace {

// Occurrences may overlap, since the search resumes one character after the last hit: "aa" is
// found twice in "aaa". An empty part matches at each position, the end included, so callers pass
// a text that has characters.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A second value of -1 marks a word the factory must refuse. Those rows cover another case, a
// longer word, a shortened word, no word, a digit and a leading space, so a match by prefix, by
// trimmed text or without regard to case would fail here.
TEST_F(ControlTest, FactoryMatchesTypeWordsExactly) {
    const std::vector<std::pair<std::string, int>> words = {
        {"button", CONTROL_BUTTON},     {"label", CONTROL_LABEL},       {"animation", CONTROL_ANIMATION},
        {"background", CONTROL_BACKGROUND}, {"checkbox", CONTROL_CHECKBOX}, {"radio", CONTROL_RADIO},
        {"input", CONTROL_INPUT},       {"slider", CONTROL_SLIDER},     {"textbox", CONTROL_TEXTBOX},
        {"radioset", CONTROL_RADIOSET}, {"line", CONTROL_LINE},         {"listbox", CONTROL_LISTBOX},
        {"Button", -1},                 {"radiosetx", -1},              {"radi", -1},
        {"", -1},                       {"0", -1},                      {" label", -1},
    };
    std::string text;
    // The row's index names its section, s0 to s17, which ties the control made in the next loop
    // back to its expected kind.
    for (size_t i = 0; i < words.size(); ++i) text += "[s" + std::to_string(i) + "]\ntype=" + words[i].first + "\n";
    text += "[notype]\nid=3\n";
    ConfigFile* cfg = Cfg(text);
    for (size_t i = 0; i < words.size(); ++i) {
        // The caller owns what the factory returns, so the pointer is taken at once. Load is not
        // called, which means the checks below see the control as constructed.
        std::unique_ptr<Control> c(Control::CreateControlFromConfig(cfg, "s" + std::to_string(i)));
        if (words[i].second < 0) {
            EXPECT_EQ(c, nullptr) << "'" << words[i].first << "'";
        } else {
            // ASSERT rather than EXPECT, because the next lines dereference c.
            ASSERT_NE(c, nullptr) << words[i].first;
            EXPECT_EQ(c->GetKind(), words[i].second) << words[i].first;
            // A control holds no dialog item until AddTo, and -1,-1 is the position of one that
            // has been given none.
            EXPECT_EQ(c->GetItem(), nullptr);
            EXPECT_EQ(c->pos.x, -1);
            EXPECT_EQ(c->pos.y, -1);
        }
    }
    // No type key, no such section and no config at all end alike, in a null result rather than a
    // control of some default kind.
    EXPECT_EQ(Control::CreateControlFromConfig(cfg, "notype"), nullptr);
    EXPECT_EQ(Control::CreateControlFromConfig(cfg, "nosection"), nullptr);
    EXPECT_EQ(Control::CreateControlFromConfig(nullptr, "s0"), nullptr);
}

// Runs the shared keys through a line control, then checks what AddTo passes on to its item. The
// rows show that id is cut toward zero (3.9 gives 3, -3.9 gives -3) and that nomargins is on for
// exactly 1, so 2, -1 and 0.5 leave it off.
TEST_F(ControlTest, CommonKeysAndTheirItem) {
    // keys is added to a minimal section and the other fields are what the control must hold after
    // Load. The row with empty keys therefore fixes the defaults: id 0, pin 0, margins on, visible
    // 1, no tooltip and pos -1,-1.
    struct Case {
        std::string keys;
        int id, pin;
        bool nomargins;
        int visible;
        std::string tooltip;
        int x, y;
    } cases[] = {
        {"", 0, 0, false, 1, "", -1, -1},
        {"nomargins=1\nid=3.9\npos=5,7\n", 3, 0, true, 1, "", 5, 7},
        {"nomargins=2\nid=-3.9\n", -3, 0, false, 1, "", -1, -1},
        {"nomargins=-1\npin=24\nvisible=0\n", 0, 24, false, 0, "", -1, -1},
        {"nomargins=0.5\nvisible=7\ntooltip=cfg/tip.cfg\n", 0, 0, false, 7, "cfg/tip.cfg", -1, -1},
        // Pins are bits: any int is kept, and the bits no pin uses do nothing.
        {"pin=-1\n", 0, -1, false, 1, "", -1, -1},
        {"pin=4096\n", 0, 4096, false, 1, "", -1, -1},
        // Malformed values: a word reads as 0; a point without its comma keeps the default.
        {"id=abc\npin=x\npos=12\n", 0, 0, false, 1, "", -1, -1},
        {"pos=1,2,3\n", 0, 0, false, 1, "", -1, -1},
    };
    tyvo::test::WriteFile("cfg/tip.cfg", "[tooltip]\nx=1\n");
    auto* d = NewDialog();
    int n = 0;
    for (const Case& t : cases) {
        const std::string section = "c" + std::to_string(n++);
        // lowerright gives the line a valid pair of corners, without which AddTo would make no
        // item to check. The first case is section c0 in cfg/cc0.cfg.
        ConfigFile* cfg = Cfg("[" + section + "]\ntype=line\nlowerright=3,3\n" + t.keys, "cfg/c" + section + ".cfg");
        auto line = Make<ControlLine>(cfg, section);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->id, t.id) << t.keys;
        EXPECT_EQ(line->pin, t.pin) << t.keys;
        EXPECT_EQ(line->nomargins, t.nomargins) << t.keys;
        EXPECT_EQ(line->visible, t.visible) << t.keys;
        EXPECT_EQ(line->tooltip, t.tooltip) << t.keys;
        EXPECT_EQ(line->pos.x, t.x) << t.keys;
        EXPECT_EQ(line->pos.y, t.y) << t.keys;
        // Set between Load and AddTo, since AddTo is what carries the flag to the item. n has
        // already been raised for this case, so the first one (n = 1) is disabled and the second
        // (n = 2) enabled.
        line->enabled = n % 2 == 0;
        line->AddTo(d);
        DialogItem* item = line->GetItem();
        ASSERT_NE(item, nullptr);
        // The control keeps the number as read, 7 for instance, while the item has only shown or
        // hidden: any value but 0 shows it.
        EXPECT_EQ(item->GetVisible(), t.visible != 0) << t.keys;
        EXPECT_EQ(item->GetInactive(), !line->enabled);
        EXPECT_EQ(item->GetTooltipCfg() != nullptr, !t.tooltip.empty()) << t.keys;
    }
}

// Loads section a and then b into the same button. Keys that b lacks (id, pin, visible, exitcode)
// must keep a's values, while nomargins, which b does give, must change.
TEST_F(ControlTest, ReloadKeepsWhatASectionLeavesOut) {
    ConfigFile* cfg = Cfg("[a]\ntype=button\nid=4\npin=2\nvisible=0\nexitcode=7\nimg=img/strip.bmp\n"
                          "[b]\ntype=button\nimg=img/missing.bmp\nnomargins=1\n");
    bool loaded = true;
    // Make returns the control even when Load fails, so the result is not null and the failure
    // shows only in loaded. This button is gone at the end of the statement, and the reload below
    // starts from another one.
    EXPECT_NE(Make<ControlButton>(cfg, "b", &loaded), nullptr);
    EXPECT_FALSE(loaded) << "b's own picture is missing";
    auto b = Make<ControlButton>(cfg, "a");
    Image* first = b->image;
    ASSERT_NE(first, nullptr);
    // The same section that failed on a fresh button succeeds here, because the button still has
    // a's picture to draw.
    EXPECT_TRUE(b->Load(cfg, "b"));
    EXPECT_EQ(b->image, first) << "a failed reload keeps the picture held";
    EXPECT_EQ(b->id, 4);
    EXPECT_EQ(b->pin, 2);
    EXPECT_EQ(b->visible, 0);
    EXPECT_EQ(b->exitcode, 7);
    EXPECT_TRUE(b->nomargins);
}

TEST_F(ControlTest, BaseAddsNothingAndSaysSo) {
    auto* d = NewDialog();
    // Built directly, since no type word yields the plain base class. Its AddTo only writes a log
    // entry, and size, Move and SetItem must all work without an item.
    Control base;
    base.AddTo(d);
    EXPECT_EQ(base.GetItem(), nullptr);
    EXPECT_TRUE(d->GetItems().empty());
    EXPECT_EQ(base.GetW(), 0);
    EXPECT_EQ(base.GetH(), 0);
    base.Move(3, 4);  // no item: nothing to move
    base.SetItem(nullptr);
    EXPECT_NE(DebugLog().find("Control::AddTo virtual function called"), std::string::npos);
}

// Walks two passes of a four-frame strip at 100 ms a step. Frame 3 is held for speed x repeatend =
// 200 ms and frame 0 for speed x repeatstart = 300 ms, the others for 100 ms.
TEST_F(ControlTest, AnimationStepsPassesAndSound) {
    ConfigFile* cfg = Cfg("[anim]\ntype=animation\nimg=img/strip.bmp\nframes=4\nspeed=100\nrepeatstart=3\n"
                          "repeatend=2\nloops=2\nsound=ding\npos=10,20\nrow=2\nrows=3\nid=9\ncombine=1\n");
    bool loaded = false;
    auto a = Make<ControlAnimation>(cfg, "anim", &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(a->combine);
    EXPECT_EQ(a->GetW(), 40) << "loaded uncut: the whole strip";
    EXPECT_EQ(a->GetH(), 10);
    auto* d = NewDialog();
    // Must come before AddTo, which takes the dialog's time as the moment of the first step; the
    // check for 1000 below depends on it.
    Frame(1000);  // the dialog's time
    a->AddTo(d);
    DialogItem* item = a->GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetID(), 9);
    EXPECT_EQ(item->GetRow(), 2) << "the configured row until the first step";
    EXPECT_EQ(a->GetNextTime(), 1000u);
    a->Animate(999);
    EXPECT_EQ(item->GetFrame(), 0) << "not due yet";
    // Steps show 1,2,3,0,1,2,3,0 at 100,100,200,300,100,100,200 ms intervals.
    const int frames[] = {1, 2, 3, 0, 1, 2, 3, 0};
    // gaps[i] is how long frames[i] stays up. From 1000 the steps fall at 1000, 1100, 1200, 1400,
    // 1700, 1800, 1900 and 2100, which leaves now at 2400 after the loop.
    const unsigned gaps[] = {100, 100, 200, 300, 100, 100, 200, 300};
    unsigned now = 1000;
    for (int i = 0; i < 8; ++i) {
        a->Animate(now);
        EXPECT_EQ(item->GetFrame(), frames[i]) << i;
        // The first step leaves the configured row 2 for row 0, and both passes stay there.
        EXPECT_EQ(item->GetRow(), 0) << i;
        const std::string log = DebugLog();
        // No sound called ding exists, so each attempt to play it leaves a log entry that can be
        // counted. The total is 0 at i = 0, 1 from i = 1 and 2 from i = 5: once a pass, not once a
        // step.
        EXPECT_EQ(Count(log, "Sound not found - ding"), static_cast<size_t>(i < 1 ? 0 : i < 5 ? 1 : 2)) << i;
        // One millisecond before the next step is due the frame must not change.
        a->Animate(now + gaps[i] - 1);
        EXPECT_EQ(item->GetFrame(), frames[i]) << "early " << i;
        now += gaps[i];
    }
    EXPECT_FALSE(a->playing) << "two passes done";
    a->Animate(now + 10000);
    EXPECT_EQ(item->GetFrame(), 0);
    // Reset restarts the passes from the time it is given. now is still 2400, earlier than the
    // last Animate call, and the step due at 2400 shows frame 1 again.
    a->Reset(now);
    EXPECT_TRUE(a->playing);
    a->Animate(now);
    EXPECT_EQ(item->GetFrame(), 1);
}

TEST_F(ControlTest, AnimationEdgeCases) {
    ConfigFile* cfg = Cfg("[still]\ntype=animation\nimg=img/strip.bmp\nframes=4\nframe=2\nrow=1\nrows=2\nloops=0\n"
                          "[one]\ntype=animation\nimgname=boxes\nframes=1\nspeed=50\nrepeatstart=2\nloops=2\n"
                          "sound=none\n"
                          "[none]\ntype=animation\nimg=img/missing.bmp\ncombine=1\n"
                          "[zero]\ntype=animation\nimg=img/strip.bmp\nframes=0\nloops=1\n"
                          "[past]\ntype=animation\nimg=img/strip.bmp\nframes=4\nframe=4\nrows=2\nrow=2\n");
    auto* d = NewDialog();
    auto still = Make<ControlAnimation>(cfg, "still");
    still->AddTo(d);
    ASSERT_NE(still->GetItem(), nullptr);
    EXPECT_EQ(still->GetItem()->GetFrame(), 2);
    EXPECT_EQ(still->GetItem()->GetRow(), 1);
    still->Animate(100000);
    EXPECT_EQ(still->GetItem()->GetFrame(), 2) << "loops 0 never steps";

    // One frame: steps every speed x repeatstart ms on frame 0 until its passes are done.
    auto one = Make<ControlAnimation>(cfg, "one");
    // Set before AddTo so that the first step is due at 0. With speed 50 and repeatstart 2 the
    // second is due at 100, and as each step is a whole pass for a single frame, loops=2 ends
    // there.
    clock->now = 0;
    one->AddTo(d);
    one->Animate(0);
    EXPECT_EQ(one->GetNextTime(), 100u);
    EXPECT_TRUE(one->playing);
    one->Animate(100);
    EXPECT_FALSE(one->playing);
    EXPECT_EQ(one->GetItem()->GetFrame(), 0);
    // The word none stands for no sound: it must not be looked up and reported as a missing one.
    EXPECT_EQ(Count(DebugLog(), "Sound not found"), 0u);

    // Starts as true so that the false below can only come from Load. Without a picture the
    // animation neither plays nor combines, although its section has combine=1, and AddTo leaves
    // the dialog as it was.
    bool loaded = true;
    auto none = Make<ControlAnimation>(cfg, "none", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(none->playing);
    EXPECT_FALSE(none->combine);
    const size_t before = d->GetItems().size();
    none->AddTo(d);
    EXPECT_EQ(none->GetItem(), nullptr);
    EXPECT_EQ(d->GetItems().size(), before);
    EXPECT_EQ(none->GetW(), 0);

    // A strip of no frames counts as one, so its passes end.
    auto zero = Make<ControlAnimation>(cfg, "zero");
    EXPECT_EQ(zero->frames, 1);
    zero->AddTo(d);
    zero->Animate(0);
    EXPECT_FALSE(zero->playing);

    // A cell past the strip is logged once and the first cell is shown.
    auto past = Make<ControlAnimation>(cfg, "past");
    past->AddTo(d);
    ASSERT_NE(past->GetItem(), nullptr);
    // With four frames and two rows the last valid cell is frame 3, row 1, so frame=4 and row=2
    // are each one too far. Both fall back to 0.
    EXPECT_EQ(past->GetItem()->GetFrame(), 0);
    EXPECT_EQ(past->GetItem()->GetRow(), 0);
    // The trailing space in the searched text ends the value, so an entry for frame=40 would not
    // be counted.
    EXPECT_EQ(Count(DebugLog(), "[past]frame=4 "), 1u);
    EXPECT_EQ(Count(DebugLog(), "[past]row=2 "), 1u);
}

// The fade rows show the fallbacks: a missing or negative fadeintime or fadeouttime takes
// fadetime, and the result is at least 1. So fadetime=40 with fadeintime=-1 gives 40 both ways,
// and fadetime=0 gives 1.
TEST_F(ControlTest, BackgroundFadesFillAndTiles) {
    struct Case {
        std::string keys;
        int in, out;
    } fades[] = {{"fadetime=300\nfadeouttime=500\n", 300, 500},
                 {"fadetime=0\n", 1, 1},
                 {"", 1, 1},
                 {"fadeintime=-5\nfadeouttime=20\n", 1, 20},
                 {"fadetime=40\nfadeintime=-1\n", 40, 40}};
    int n = 0;
    for (const Case& t : fades) {
        ConfigFile* cfg = Cfg("[bg]\ntype=background\nimg=img/tiles.bmp\n" + t.keys, "cfg/f" + std::to_string(n++) + ".cfg");
        auto bg = Make<ControlBackground>(cfg, "bg");
        EXPECT_EQ(bg->fadeintime, t.in) << t.keys;
        EXPECT_EQ(bg->fadeouttime, t.out) << t.keys;
        // After Load, fadetime holds the resolved fade-in time, not the number in the file: 1 for
        // the row with fadetime=0.
        EXPECT_EQ(bg->fadetime, t.in) << t.keys;
        // AddTo writes the fade times into the dialog itself, so each case gets a new one and
        // cannot pass on values left by the case before.
        auto* d = NewDialog();
        bg->AddTo(d);
        EXPECT_EQ(bg->GetItem(), nullptr) << "a background adds no item";
        EXPECT_TRUE(d->GetItems().empty());
        EXPECT_EQ(d->GetFadeInTime(), t.in) << t.keys;
        EXPECT_EQ(d->GetFadeOutTime(), t.out) << t.keys;
    }
    ConfigFile* cfg = Cfg("[keyed]\ntype=background\nimg=img/tiles.bmp\ntilecols=3\ntilerows=3\nfillcolor=1,2,3\n"
                          "footerheight=9\n"
                          "[alpha]\ntype=background\nimg=img/tiles.bmp\nperpixel=1\nfillcolor=1,2,3\n"
                          "[plain]\ntype=background\ntileimage=img/tiles.bmp\nperpixel=1\n"
                          "[cut]\ntype=background\nimg=img/tiles.bmp\ntilecols=3\ntilerows=3\n"
                          "[wide]\ntype=background\nimg=img/boxes.bmp\ntilecols=4\ntilerows=2\n"
                          "[named]\ntype=background\nimgname=tiles\ntilecols=5\ntilerows=5\nimg=img/boxes.bmp\n"
                          "[nofooter]\ntype=background\nimg=img/tiles.bmp\nheaderheight=12\nshadow=3,4\n"
                          "[empty]\ntype=background\nimg=img/missing.bmp\n");
    auto keyed = Make<ControlBackground>(cfg, "keyed");
    // Without perpixel the picture is colour-keyed, and the fill becomes its magenta key in place
    // of the 1,2,3 in the section. The alpha section sets perpixel=1 and keeps its own colour.
    EXPECT_TRUE(SameRGB(keyed->fillcolor, Color(255, 0, 255, 255))) << "a colour key wins over fillcolor";
    EXPECT_EQ(keyed->footerheight, 9);
    EXPECT_EQ(keyed->headerheight, 1);
    auto alpha = Make<ControlBackground>(cfg, "alpha");
    EXPECT_TRUE(SameRGB(alpha->fillcolor, Color(1, 2, 3, 255)));
    auto plain = Make<ControlBackground>(cfg, "plain");
    EXPECT_NE(plain->image, nullptr) << "tileimage when img gives none";
    // A per-pixel background without a fillcolor key falls back to this default.
    EXPECT_TRUE(SameRGB(plain->fillcolor, Color(2, 5, 9, 255)));
    auto cut = Make<ControlBackground>(cfg, "cut");
    EXPECT_EQ(cut->GetW(), 10);
    EXPECT_EQ(cut->GetH(), 10);
    auto wide = Make<ControlBackground>(cfg, "wide");
    // boxes.bmp is four 20 x 16 cells, 80 x 16 in all, so 4 columns and 2 rows give tiles of 20 x
    // 8.
    EXPECT_EQ(wide->GetW(), 20);
    EXPECT_EQ(wide->GetH(), 8);
    auto named = Make<ControlBackground>(cfg, "named");
    // imgname wins over img, and the image index cuts the 30 x 30 sheet 3 by 3. Had tilecols=5
    // been applied, the width would be 6.
    EXPECT_EQ(named->image->GetW(), 10) << "the resource keeps its own cells";
    EXPECT_EQ(named->image->GetH(), 10);
    EXPECT_EQ(named->image->GetNumFrames(), 3);
    // footerheight is an exception to the rule that a reload keeps what a section leaves out. The
    // held value is set to 30 first so that the reset to 0 is plain to see.
    keyed->footerheight = 30;
    EXPECT_TRUE(keyed->Load(cfg, "nofooter"));
    EXPECT_EQ(keyed->footerheight, 0) << "no footerheight means 0, not the value held";
    EXPECT_EQ(keyed->headerheight, 12);
    auto* d = NewDialog();
    keyed->AddTo(d);
    EXPECT_EQ(d->GetShadowPos().x, 3);
    EXPECT_EQ(d->GetShadowPos().y, 4);
    bool loaded = true;
    auto empty = Make<ControlBackground>(cfg, "empty", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(empty->GetW(), 0);
}

TEST_F(ControlTest, ButtonsTakeKeyDuties) {
    ConfigFile* cfg = Cfg("[both]\ntype=button\nimg=img/strip.bmp\nenter=1\nesc=1\nid=5\nexitcode=0\npos=3,4\n"
                          "[off]\ntype=button\nimgname=boxes\nenabled=0\nimmediateaction=0\nsound=click\n"
                          "[none]\ntype=button\nid=8\n");
    auto* d = NewDialog();
    auto both = Make<ControlButton>(cfg, "both");
    EXPECT_EQ(both->GetW(), 0) << "no item yet";
    both->AddTo(d);
    DialogItem* item = both->GetItem();
    ASSERT_NE(item, nullptr);
    // One item may hold both key duties at once.
    EXPECT_EQ(d->GetEnterKeyItem(), item);
    EXPECT_EQ(d->GetEscKeyItem(), item);
    EXPECT_EQ(item->GetID(), 5);
    EXPECT_EQ(item->GetExit(), 0);
    EXPECT_EQ(item->GetX(), 3);
    EXPECT_EQ(both->GetW(), 10) << "a quarter of the four-look picture";
    EXPECT_EQ(both->GetH(), 10);
    auto off = Make<ControlButton>(cfg, "off");
    EXPECT_FALSE(off->enabled);
    EXPECT_FALSE(off->immediateaction);
    EXPECT_EQ(off->sound, "click");
    // This form of AddTo overrides the id and the exit code: 42 also replaces the control's own
    // id, and 2 reaches the item.
    off->AddTo(d, 42, 2);
    ASSERT_NE(off->GetItem(), nullptr);
    EXPECT_EQ(off->id, 42);
    EXPECT_EQ(off->GetItem()->GetExit(), 2);
    EXPECT_TRUE(off->GetItem()->GetInactive());
    bool loaded = true;
    auto none = Make<ControlButton>(cfg, "none", &loaded);
    EXPECT_FALSE(loaded);
    const size_t before = d->GetItems().size();
    none->AddTo(d);
    EXPECT_EQ(none->GetItem(), nullptr);
    EXPECT_EQ(d->GetItems().size(), before);
}

// Sizes are right - left + 1 and bottom - top + 1. A dot with equal corners is 1 x 1, and 99,1
// from the default corner 0,0 is 100 x 2. In the last section right is 9 and left 10, which leaves
// no width, so Load fails.
TEST_F(ControlTest, LinesIncludeBothCorners) {
    ConfigFile* cfg = Cfg("[dot]\ntype=line\nupperleft=10,20\nlowerright=10,20\ncol=1,2,3\npos=50,50\n"
                          "[bar]\ntype=line\nlowerright=99,1\n"
                          "[back]\ntype=line\nupperleft=10,10\nlowerright=9,20\n");
    auto* d = NewDialog();
    auto dot = Make<ControlLine>(cfg, "dot");
    EXPECT_EQ(dot->GetW(), 1);
    EXPECT_EQ(dot->GetH(), 1);
    dot->AddTo(d);
    ASSERT_NE(dot->GetItem(), nullptr);
    EXPECT_EQ(dot->GetItem()->GetX(), 10) << "pos plays no part";
    EXPECT_EQ(dot->GetItem()->GetY(), 20);
    auto bar = Make<ControlLine>(cfg, "bar");
    EXPECT_EQ(bar->GetW(), 100);
    EXPECT_EQ(bar->GetH(), 2);
    bool loaded = true;
    auto back = Make<ControlLine>(cfg, "back", &loaded);
    EXPECT_FALSE(loaded);
    back->AddTo(d);
    EXPECT_EQ(back->GetItem(), nullptr);
    // Only the dot counts: the bar was never added and the reversed line made no item.
    EXPECT_EQ(d->GetItems().size(), 1u);
}

// Corners and sizes no screen can hold, as a mistyped or damaged layout gives them: each is
// logged once with its file, section, key and value and reads as the nearest the screen's
// 16-bit rectangles hold ("1e300" is 1 and "nan" 0, as whole numbers of a point read), and
// the dialog still takes the pointer over its items.
TEST_F(ControlTest, HostileCornersAndSizesAreHeldToTheScreen) {
    const struct {
        const char* keys;
        const char* logged;  // "key=value" as the log names it
        int w, h;            // the control's size once loaded
    } cases[] = {
        {"type=line\nupperleft=0,0\nlowerright=99999999999,5\n", "lowerright=99999999999,5", 32767, 6},
        {"type=line\nupperleft=-99999,-99999\nlowerright=3,3\n", "upperleft=-99999,-99999", 32767, 32767},
        {"type=line\nupperleft=1e300,1e300\nlowerright=1e300,1e300\n", "upperleft=1e300,1e300", 1, 1},
        {"type=listbox\ndim=99999999999,99999999999\n", "dim=99999999999,99999999999", 32767, 32767},
        {"type=listbox\ndim=-99999,-5\n", "dim=-99999,-5", 0, 0},
        {"type=listbox\ndim=nan,nan\n", "dim=nan,nan", 0, 0},
        {"type=input\nstr=x\ndim=1e300,40\n", "dim=1e300,40", 1, 40},
        {"type=input\nstr=x\ndim=200,40\npos=2147483647,0\n", "pos=2147483647,0", 200, 40},
    };
    auto* d = NewDialog();
    d->Show(0, 0, 0, 0, false);
    uint32_t t = 5000;
    At(t);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string section = "h" + std::to_string(n++);
        const std::string file = "cfg/hostile" + section + ".cfg";
        // The keys of the row come last, so the row with its own pos repeats that key after
        // pos=0,0. The log check for it requires that the later one is read.
        ConfigFile* cfg = Cfg("[" + section + "]\npos=0,0\n" + FontKey() + "fontsize=14\n" + c.keys, file);
        for (int load = 0; load < 2; ++load) {  // a dialog reads its layout each time it opens
            // Uses the factory directly instead of Make because the kind differs from row to row.
            // A new control is made for each load, so the single log entry expected below cannot
            // rest on something the control remembers.
            std::unique_ptr<Control> control(Control::CreateControlFromConfig(cfg, section));
            ASSERT_NE(control, nullptr);
            control->Load(cfg, section);
            EXPECT_EQ(control->GetW(), c.w);
            EXPECT_EQ(control->GetH(), c.h);
            EXPECT_GE(control->pos.x, -32767);
            EXPECT_LE(control->pos.x, 32767);
            control->AddTo(d);
            // The pointer over the dialog tests every item it may hit.
            mgr->MouseDown(d->GetX() + 2, d->GetY() + 2, 1);
            mgr->MouseUp(d->GetX() + 2, d->GetY() + 2, 1);
            At(t += 100);
            // Takes the item out again before the control goes out of scope, so that the next
            // click meets the newly loaded item and not those of earlier loads.
            if (control->GetItem() != nullptr) d->RemoveElementFromItems(control->GetItem());
        }
        const std::string log = DebugLog();
        // The first row looks for "cfg/hostileh0.cfg [h0]lowerright=99999999999,5 " and must find
        // it once after two loads. File and section differ for each row, so entries of other rows
        // are not counted.
        const std::string line = file + " [" + section + "]" + c.logged + " ";
        EXPECT_EQ(Count(log, line), 1u) << line;
    }
}

// A switch is on for any number other than 0, however large (the slider's orientation), or
// for exactly 1 (nomargins); one beyond int is logged once, naming it.
TEST_F(ControlTest, SwitchesBeyondIntAreLoggedAndReadAsNumbers) {
    const struct {
        const char* keys;
        const char* logged;  // "key=value" as the log names it
        bool slider;         // else a button, whose margins are read the same way
        bool on;             // the switch once loaded
    } cases[] = {
        {"orientation=99999999999\n", "orientation=99999999999", true, true},
        {"orientation=1e300\n", "orientation=1e300", true, true},
        {"orientation=-99999999999\n", "orientation=-99999999999", true, true},
        {"orientation=word\n", "orientation=word", true, false},
        {"nomargins=99999999999\n", "nomargins=99999999999", false, false},
        {"nomargins=1e300\n", "nomargins=1e300", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string section = "s" + std::to_string(n++);
        const std::string file = "cfg/switch" + section + ".cfg";
        ConfigFile* cfg =
            Cfg("[" + section + "]\ntype=" + (c.slider ? "slider" : "button") + "\npos=0,0\n" + c.keys, file);
        if (c.slider) {
            auto slider = Make<ControlSlider>(cfg, section);
            EXPECT_EQ(slider->orientation, c.on);
        } else {
            // The section names no picture, so Load reports failure, but Make still hands over the
            // button and its margins have been read.
            auto button = Make<ControlButton>(cfg, section);
            // 1e300 must be taken as a whole number here. Reading just its leading 1, as a point
            // does, would turn the switch on.
            EXPECT_EQ(button->nomargins, c.on);
        }
        const std::string line = file + " [" + section + "]" + c.logged + " ";
        EXPECT_EQ(Count(DebugLog(), line), 1u) << line;
    }
}
