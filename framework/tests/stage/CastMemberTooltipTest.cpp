// The tooltip sprite: layout of the box and its lines from a tooltip configuration file,
// read back from the screen, and the member hover that fades it in beside the pointer and
// out again.
#include "TextFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/Image.h"
#include "media/TextSurface.h"
#include "stage/CastMemberTooltip.h"
#include "support/TestSupport.h"
#include "support/TimeOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace stagetest;
using tyvo::test::DebugLog;
using tyvo::test::WriteFile;

namespace {

const Color kBack(240, 240, 200, 255);
const Color kBorder(0, 200, 0, 255);
const Color kInk(230, 0, 0, 255);

// A tooltip configuration in the fixture's font at size 16, with the given extra lines
// for [appearance] and [font], and the body lines as key=value pairs.
std::string TooltipConfig(const std::string& body, const std::string& appearance = "",
                          const std::string& font = std::string("font=") + kFontFile + "\r\nfontsize=16\r\n") {
    return "[background]\r\nbackcolor=240,240,200\r\nborderscolor=0,200,0\r\n"
           "[font]\r\n" + font + "fontcolor=230,0,0\r\n"
           "[appearance]\r\n" + appearance + "[bodytext]\r\n" + body;
}

class Tooltip : public TextScreenTest {
protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        Debug::ShowFastFailure(false);
        small = std::make_unique<Font>(kFontFile, 16);
    }
    void TearDown() override {
        // The tooltips go with the cast, before the fonts and the font engine.
        delete mgr;
        mgr = nullptr;
        small.reset();
        ConfigFile::DestroyRegisteredFonts();
        TextScreenTest::TearDown();
    }
    // Each file gets a name of its own: a configuration is read through the scrambled
    // copy made at its first load.
    CastMemberTooltip* Make(const std::string& cfg, int x = 300, int y = 200) {
        const std::string name = "tip" + std::to_string(++files) + ".cfg";
        WriteFile(name, cfg);
        return new CastMemberTooltip(cast, name, x, y, 1, nullptr);
    }
    // Frames at a time that only moves forward.
    void Next() {
        now += 10;
        Frame(now);
        now += 10;
        Redraw(now);
    }
    int files = 0;
    uint32_t now = 0;
    // Width and height of a line as the tooltip renders it.
    Dimension Rendered(const std::string& line) {
        Color c = kInk;
        TextSurface ts(line, small.get(), c, 255, 0);
        return Dimension(ts.GetW(), ts.GetH());
    }
    // The text pixels of the box's interior rows [y0, y1).
    Box Ink(CastMemberTooltip* t, int y0, int y1) {
        return Find(Rectangle(t->GetX(), t->GetY() + y0, t->GetBoxW(), y1 - y0), Reddish);
    }
    std::unique_ptr<Font> small;
};

}  // namespace

TEST_F(Tooltip, TwoCentredLinesInABoxBesideThePointer) {
    const std::string a = "Wide first line here", b = "Short";
    CastMemberTooltip* t = Make(TooltipConfig("1=" + a + "\r\n2=" + b + "\r\n"));
    ASSERT_EQ(t->GetTextLinesCount(), 2);
    EXPECT_EQ(t->GetClassMemberType(), CMT_TOOLTIP);
    const Dimension da = Rendered(a), db = Rendered(b);
    const int W = 10 + std::max(da.w, db.w), H = 10 + da.h + db.h;
    EXPECT_EQ(t->GetBoxW(), W);
    EXPECT_EQ(t->GetBoxH(), H);
    EXPECT_EQ(t->GetRect(), Rectangle(305, 205 - H, W, H)) << "left edge 5 right of the pointer, bottom 5 below";
    EXPECT_EQ(t->GetTextW(), small->TextDim(a).w) << "the line with the most characters";
    EXPECT_EQ(t->GetPriority(), 1);

    // It starts transparent and fades in over the default 250 ms.
    EXPECT_EQ(t->GetAlpha(), 0);
    EXPECT_TRUE(t->FadingIn());
    Redraw(0);
    EXPECT_FALSE(Lit(Pixel(t->GetX() + 1, t->GetY() + 1)));
    Frame(125);
    EXPECT_GT(t->GetAlpha(), 0);
    EXPECT_LT(t->GetAlpha(), 255);
    Frame(250);
    Redraw(260);
    EXPECT_EQ(t->GetAlpha(), 255);

    const int x = t->GetX(), y = t->GetY();
    EXPECT_TRUE(SameRGB(Pixel(x, y), kBorder));
    EXPECT_TRUE(SameRGB(Pixel(x + W - 1, y + H - 1), kBorder));
    EXPECT_TRUE(SameRGB(Pixel(x + 2, y + 2), kBack));
    EXPECT_FALSE(Lit(Pixel(x + W, y + H))) << "nothing outside the box";
    // Centred: each line starts half the free width in (glyph bearings add a pixel or two).
    const Box first = Ink(t, 5, 5 + da.h), second = Ink(t, 5 + da.h, 5 + da.h + db.h);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_NEAR(first.x0 - x, (W - small->TextDim(a).w) / 2, 2);
    EXPECT_NEAR(second.x0 - x, (W - small->TextDim(b).w) / 2, 2);
    EXPECT_GE(second.y0, y + 5 + da.h) << "the second line sits below the first";
}

TEST_F(Tooltip, AlignmentAndSpacingPlaceTheLines) {
    const std::string line = "Placed";
    const int w = small->TextDim(line).w;
    struct Case {
        std::string appearance;
        int expectedLeft;  // from the box's left edge; -1: right end at W - right margin
    } cases[] = {
        {"alignment=1\r\n", 5},
        {"alignment=0\r\n", 5},
        {"alignment=7\r\n", 5},
        {"alignment=3\r\n", -1},
        {"alignment=2\r\n", 5},
    };
    for (const Case& c : cases) {
        CastMemberTooltip* t = Make(TooltipConfig("a=" + line + "\r\n", c.appearance + "fadein=0\r\n"));
        Next();
        const Box ink = Ink(t, 5, t->GetBoxH() - 5);
        ASSERT_FALSE(ink.Empty()) << c.appearance;
        if (c.expectedLeft >= 0)
            EXPECT_NEAR(ink.x0 - t->GetX(), c.expectedLeft, 2) << c.appearance;
        else
            EXPECT_NEAR(ink.x0 - t->GetX(), t->GetBoxW() - w - 5, 2) << c.appearance;
        delete t;
    }
    // Letter spacing widens the centred width past the box: the line starts at 0.
    CastMemberTooltip* t = Make(TooltipConfig("a=" + line + "\r\n", "fadein=0\r\n",
                                              std::string("font=") + kFontFile + "\r\nfontsize=16\r\nspacing=100\r\n"));
    EXPECT_EQ(t->GetSpacing(), 100);
    EXPECT_EQ(t->GetBoxW(), 10 + Rendered(line).w) << "spacing only measures";
    EXPECT_EQ(t->GetTextW(), w + 5 * 100);
    Next();
    const Box ink = Ink(t, 5, t->GetBoxH() - 5);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.x0 - t->GetX(), 2);
}

TEST_F(Tooltip, BodyLinesFollowTheKeyOrderWhateverTheNames) {
    WriteFile("tip.cfg", TooltipConfig("zeta=one\r\nalpha=two\r\nmiddle=three\r\n"));
    ConfigFile cfg("tip.cfg", false, false, false, false);
    const std::vector<std::string> keys = cfg.GetKeysInSection("bodytext");
    CastMemberTooltip* t = new CastMemberTooltip(cast, "", 100, 100, 1, &cfg);
    ASSERT_EQ(t->GetTextLinesCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t->GetTextLine(i), cfg.Value("bodytext", keys[static_cast<size_t>(i)], std::string()).Text());
    // The caller's configuration stays usable.
    EXPECT_EQ(cfg.Value("font", "fontsize", 0.0).Text().substr(0, 2), "16");
}

TEST_F(Tooltip, WithoutBodyOrFontThereIsNothingToShow) {
    CastMemberTooltip* none = Make(TooltipConfig(""));
    EXPECT_EQ(none->GetTextLinesCount(), 0);
    EXPECT_EQ(none->GetImage(), nullptr);
    EXPECT_FALSE(none->FadingIn());
    CastMemberTooltip* noFont = Make(TooltipConfig("a=text\r\n", "", ""));
    EXPECT_EQ(noFont->GetFont(), nullptr);
    EXPECT_EQ(noFont->GetImage(), nullptr);
    CastMemberTooltip* badFont = Make(TooltipConfig("a=text\r\n", "", "font=nothere.ttf\r\n"));
    EXPECT_EQ(badFont->GetImage(), nullptr);
    EXPECT_NE(DebugLog().find("no usable font"), std::string::npos);
    Redraw(0);
    Redraw(300);
    EXPECT_TRUE(Find(Rectangle(0, 0, 800, 600), Lit).Empty());
}

TEST_F(Tooltip, AnEmptyLineKeepsItsPlace) {
    CastMemberTooltip* t = Make(TooltipConfig("1=Top\r\n2=\r\n3=Bottom\r\n", "fadein=0\r\n"));
    ASSERT_EQ(t->GetTextLinesCount(), 3);
    EXPECT_EQ(t->GetBoxH(), 10 + Rendered("Top").h + small->GetH() + Rendered("Bottom").h);
}

TEST_F(Tooltip, RebuildsMoveAgainAndNeverNarrowTheSheet) {
    CastMemberTooltip* t = Make(TooltipConfig("a=A rather long tooltip line\r\n", "fadein=0\r\n"));
    const int x = t->GetX(), y = t->GetY(), W = t->GetBoxW(), H = t->GetBoxH();
    Color blue(0, 0, 230, 255);
    t->SetColorFont(blue, true);
    EXPECT_EQ(t->GetColorFont(), blue);
    EXPECT_EQ(t->GetX(), x + 5);
    EXPECT_EQ(t->GetY(), y + 5 - H);

    t->SetTextLine("Tiny", 0);
    EXPECT_EQ(t->GetBoxW(), W) << "no rebuild yet";
    t->SetSpacingVert(3, true);
    EXPECT_EQ(t->GetSpacingVert(), 3);
    EXPECT_EQ(t->GetBoxW(), 10 + Rendered("Tiny").w);
    EXPECT_EQ(t->GetW(), W) << "the sheet keeps the earlier width";

    // A new font is taken over and rebuilds; the member keeps the box's height.
    t->SetFont(new Font(kFontFile, 30));
    EXPECT_GT(t->GetBoxH(), H);
    EXPECT_EQ(t->GetH(), t->GetBoxH());
    t->SetTextLinesCount(2);
    EXPECT_EQ(t->GetTextLine(1), "");
}

TEST_F(Tooltip, ARegisteredFontOutlivesTheTooltip) {
    Font* shared = new Font(kFontFile, 16);
    ConfigFile::RegisterFont(shared, "tipfont");
    CastMemberTooltip* t = Make(TooltipConfig("a=Shared\r\n", "", "RegisteredFont=tipfont\r\n"));
    EXPECT_EQ(t->GetFont(), shared);
    delete t;
    EXPECT_GT(shared->TextDim("still open").w, 0);
}

TEST_F(Tooltip, TextConstructorIsLeftAlignedAtThePointer) {
    Color ink = kInk;
    CastMemberTooltip* t = new CastMemberTooltip(cast, "Hello", new Font(kFontFile, 16), ink, 400, 300, 2, 0, 0);
    EXPECT_EQ(t->GetPriority(), 2);
    EXPECT_EQ(t->GetBoxW(), 10 + Rendered("Hello").w);
    EXPECT_EQ(t->GetRect().x, 400);
    EXPECT_EQ(t->GetRect().y + t->GetBoxH(), 300);
    EXPECT_EQ(t->GetColorBackground(), Color(255, 255, 225, 255));
    EXPECT_EQ(t->GetFadeInSpeed(), 250);
    Frame(0);
    Frame(250);
    Redraw(260);
    const Box ink2 = Ink(t, 5, t->GetBoxH() - 5);
    ASSERT_FALSE(ink2.Empty());
    EXPECT_NEAR(ink2.x0 - t->GetX(), 5, 2);
}

namespace {

// A member that owns a tooltip configuration, and lets the test see its tooltip.
class Hoverable : public Probe {
public:
    using Probe::Probe;
    CastMemberTooltip* Tip() { return _tooltip.get(); }
};

}  // namespace

TEST_F(Tooltip, HoverFadesTheTooltipInBesideThePointerAndOutAfter) {
    WriteFile("tip.cfg", TooltipConfig("a=Hover help\r\n", "fadein=100\r\nfadeout=200\r\ncursoroffsetx=8\r\n"));
    Hoverable* m = new Hoverable(cast, 100, 100, 50, 50, 5, Color(0, 0, 90, 255), "m");
    m->SetTooltipCfg("tip.cfg");
    ASSERT_NE(m->GetTooltipCfg(), nullptr);
    Frame(0);

    ASSERT_TRUE(cast->MouseHover(120, 130));
    CastMemberTooltip* t = m->Tip();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCast(), cast);
    EXPECT_EQ(t->GetX(), 128);
    EXPECT_EQ(t->GetY() + t->GetBoxH(), 135);
    for (uint32_t now = 10; now <= 110; now += 50) Frame(now);
    Redraw(120);
    EXPECT_EQ(t->GetAlpha(), 255);
    EXPECT_TRUE(SameRGB(Pixel(t->GetX(), t->GetY()), kBorder));
    EXPECT_FALSE(Ink(t, 5, t->GetBoxH() - 5).Empty());

    // The pointer moves on: the tooltip fades out over 200 ms and is hidden at 0.
    cast->MouseHoverEnded(120, 130, false);
    Frame(200);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_TRUE(t->FadingOut());
    Frame(330);
    Frame(340);
    EXPECT_EQ(t->GetAlpha(), 0);
    EXPECT_FALSE(t->IsVisible());
    Redraw(350);
    EXPECT_FALSE(SameRGB(Pixel(t->GetX(), t->GetY()), kBorder));

    // The next rest brings the same tooltip back at the new place.
    ASSERT_TRUE(cast->MouseHover(140, 110));
    EXPECT_EQ(m->Tip(), t);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_EQ(t->GetX(), 148);
    EXPECT_EQ(t->GetY() + t->GetBoxH(), 115);
    EXPECT_TRUE(t->FadingIn());
    Frame(400);
    Frame(500);
    Redraw(510);
    EXPECT_EQ(t->GetAlpha(), 255);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_TRUE(SameRGB(Pixel(t->GetX(), t->GetY()), kBorder));

    // Freeing the configuration with the sprite takes the tooltip off the screen.
    m->FreeTooltip(true);
    EXPECT_EQ(m->Tip(), nullptr);
    EXPECT_EQ(m->GetTooltipCfg(), nullptr);
    Frame(520);
    for (CastMember* c : *cast->GetCastMembers()) EXPECT_NE(c->GetClassMemberType(), CMT_TOOLTIP);
}

// Hovered again while the old fade-out is still running (or has just reached 0), the
// tooltip fades in and stays.
TEST_F(Tooltip, AHoverDuringTheFadeOutKeepsTheTooltip) {
    WriteFile("tip.cfg", TooltipConfig("a=Back again\r\n", "fadein=100\r\nfadeout=100\r\n"));
    Hoverable* m = new Hoverable(cast, 100, 100, 50, 50, 5, Color(0, 0, 90, 255), "m");
    m->SetTooltipCfg("tip.cfg");
    Frame(0);
    cast->MouseHover(120, 130);
    Frame(100);
    Frame(110);
    cast->MouseHoverEnded(120, 130, false);
    Frame(300);  // alpha reaches 0 in this frame; the owner may animate before the tooltip
    cast->MouseHover(120, 130);
    for (uint32_t now = 310; now <= 500; now += 30) Frame(now);
    EXPECT_TRUE(m->Tip()->IsVisible());
    EXPECT_EQ(m->Tip()->GetAlpha(), 255);
}

// The tooltip is a member of the cast like any other: whoever deletes it, its owner is
// told; and a hovered member that leaves the cast takes its tooltip down.
TEST_F(Tooltip, OwnerAndTooltipNeverPointAtFreedMemory) {
    WriteFile("tip.cfg", TooltipConfig("a=Help\r\n", "fadein=100\r\nfadeout=100\r\n"));
    Hoverable* m = new Hoverable(cast, 100, 100, 50, 50, 5, Color(0, 0, 90, 255), "m");
    m->SetTooltipCfg("tip.cfg");
    Frame(0);
    ASSERT_TRUE(cast->MouseHover(120, 130));
    ASSERT_NE(m->Tip(), nullptr);
    cast->SafeDelete(m->Tip());
    Frame(10);  // the cast deletes the tooltip at the end of the frame
    EXPECT_EQ(m->Tip(), nullptr);
    ASSERT_TRUE(cast->MouseHover(120, 130));  // a fresh one
    CastMemberTooltip* t = m->Tip();
    ASSERT_NE(t, nullptr);
    Frame(200);
    EXPECT_EQ(t->GetAlpha(), 255);

    // The hovered member leaves: its tooltip fades out and stays in the cast, ownerless.
    cast->Remove(m, false);
    EXPECT_TRUE(t->FadingOut());
    delete m;
    for (uint32_t now = 210; now <= 400; now += 30) Frame(now);
    EXPECT_EQ(t->GetAlpha(), 0);
}

// The pointer rests on a member and its tooltip is up; the game hides the member, however
// it does: the tooltip goes with it in that frame, without waiting for the pointer to move.
// Shown and hovered again, the member brings it back with its fade-in.
TEST_F(Tooltip, AHiddenMemberTakesItsTooltipAlong) {
    WriteFile("tip.cfg", TooltipConfig("a=Gone with it\r\n", "fadein=100\r\nfadeout=100\r\n"));
    Probe* leader = new Probe(cast, 400, 400, 10, 10, 5, Color(0, 0, 90, 255), "leader");
    struct Case {
        const char* name;
        std::function<void(Hoverable*)> hide, show;
    } cases[] = {
        {"Hide", [](Hoverable* m) { m->Hide(); }, [](Hoverable* m) { m->Show(); }},
        {"Show(false)", [](Hoverable* m) { m->Show(false); }, [](Hoverable* m) { m->Show(true); }},
        {"a group's GroupHide",
         [leader](Hoverable* m) {
             leader->AddToGroup(m);
             leader->GroupHide();
             leader->RemoveFromGroup(m);
         },
         [](Hoverable* m) { m->Show(); }},
        {"hidden on pause",
         [this](Hoverable* m) {
             m->HideOnPause(true);
             mgr->PauseMode(true, true);
         },
         [this](Hoverable*) { mgr->PauseMode(false, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hoverable* m = new Hoverable(cast, 100, 100, 50, 50, 5, Color(0, 0, 90, 255), "m");
        m->SetTooltipCfg("tip.cfg");
        Frame(now += 10);
        ASSERT_TRUE(cast->MouseHover(120, 130));
        CastMemberTooltip* t = m->Tip();
        ASSERT_NE(t, nullptr);
        Frame(now += 200);
        Redraw(now += 10);
        ASSERT_EQ(t->GetAlpha(), 255);
        ASSERT_TRUE(SameRGB(Pixel(t->GetX(), t->GetY()), kBorder));

        c.hide(m);
        Redraw(now += 10);
        EXPECT_FALSE(t->IsVisible());
        EXPECT_FALSE(SameRGB(Pixel(t->GetX(), t->GetY()), kBorder));

        c.show(m);
        ASSERT_TRUE(cast->MouseHover(120, 130));
        EXPECT_EQ(m->Tip(), t);
        EXPECT_TRUE(t->IsVisible());
        EXPECT_TRUE(t->FadingIn());
        EXPECT_EQ(t->GetAlpha(), 0);
        for (int i = 0; i < 3; ++i) Frame(now += 60);
        EXPECT_EQ(t->GetAlpha(), 255);

        m->FreeTooltip(true);
        cast->SafeDelete(m);
        Redraw(now += 10);
    }
}

// The time oracle's rule on tooltips: one that fades out as the pointer moves on keeps it,
// one kept up over its hidden member breaks it.
TEST_F(Tooltip, TheTimeOracleFindsATooltipLeftUpOverItsHiddenMember) {
    WriteFile("tip.cfg", TooltipConfig("a=Hover help\r\n", "fadein=20\r\nfadeout=20\r\n"));
    struct Scene {
        const char* name;
        std::function<void(Hoverable*)> leave;  // at the hover's end
        std::function<void(CastMemberTooltip*)> each;  // every frame after it
        bool fault;
    };
    const Scene scenes[] = {
        {"the pointer moves on", [&](Hoverable*) { cast->MouseHoverEnded(120, 130, false); }, nullptr, false},
        {"the member hidden, its tooltip kept up", [](Hoverable* m) { m->Hide(); },
         [](CastMemberTooltip* t) {
             t->Show();
             t->SetAlpha(255);
         },
         true},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        tyvo::test::TimeOracle oracle(mgr);
        Hoverable* m = new Hoverable(cast, 100, 100, 50, 50, 5, Color(0, 0, 90, 255), "m");
        m->SetTooltipCfg("tip.cfg");
        Next();
        ASSERT_TRUE(cast->MouseHover(120, 130));
        CastMemberTooltip* t = m->Tip();
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 5; ++i) Next();
        EXPECT_EQ(oracle.Check(), "");
        scene.leave(m);
        std::string fault;
        for (int i = 0; i < 6; ++i) {
            Next();
            if (scene.each) scene.each(t);
            const std::string f = oracle.Check();
            if (fault.empty()) fault = f;
        }
        tyvo::test::ExpectFault(fault, scene.fault ? "stays up after the member was hidden" : nullptr);
        delete m;
        Next();
    }
}
