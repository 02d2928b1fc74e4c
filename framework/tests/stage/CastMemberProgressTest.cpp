#include "TextFixtures.h"
#include "support/TestSupport.h"

#include "app/Application.h"
#include "media/TextSurface.h"
#include "stage/CastMemberProgress.h"

using namespace stagetest;

namespace {

Color kFrame(255, 255, 255, 255);
Color kBar(0, 255, 0, 255);

class ProgressTest : public TextScreenTest {
protected:
    CastMemberProgress* Make(int w = 202, int h = 20, Font* f = nullptr) {
        return new CastMemberProgress(cast, f, kFrame, kBar, w, h, 100, 100, 5);
    }
    // Columns of the middle row inside the frame painted in the bar colour.
    int BarPixels(CastMemberProgress* p) {
        Box b = Find(Rectangle(p->GetX(), p->GetY() + p->GetH() / 2, p->GetW(), 1), Greenish);
        return b.Empty() ? 0 : b.x1 - b.x0 + 1;
    }
    // The largest alpha of the label's rendering.
    static int LabelAlpha(CastMemberProgress* p) {
        SDL_Surface* s = p->GetTextSurface()->GetSurface();
        int best = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) best = std::max<int>(best, Canvas::GetPixel(s, x, y).GetA());
        return best;
    }
};

}  // namespace

TEST_F(ProgressTest, BarFillsTheInsideInProportion) {
    CastMemberProgress* p = Make();
    EXPECT_EQ(p->GetClassMemberType(), CMT_PROGRESS);
    EXPECT_EQ(p->GetName(), "CastMemberProgress");
    EXPECT_TRUE(p->IsVisible());
    struct Case {
        int set, stored, pixels;
    } cases[] = {{50, 50, 100}, {1, 1, 2}, {0, 0, 0}, {100, 100, 200}, {150, 100, 200}, {-5, 0, 0}};
    for (const Case& k : cases) {
        p->SetPercent(k.set);
        EXPECT_EQ(p->GetPercent(), k.stored) << k.set;
        Redraw();
        EXPECT_EQ(BarPixels(p), k.pixels) << k.set;
        if (k.pixels > 0) {
            EXPECT_TRUE(Greenish(Pixel(101, 110))) << k.set;  // starts inside the frame
        }
    }
    // Frame, under colour, bar.
    p->SetPercent(50);
    Color under(0, 0, 255, 255);
    p->SetUnderColor(under);
    Redraw();
    EXPECT_TRUE(SameRGB(Pixel(100, 100), kFrame));
    EXPECT_TRUE(SameRGB(Pixel(301, 119), kFrame));
    EXPECT_TRUE(SameRGB(Pixel(200, 110), kBar));
    EXPECT_TRUE(SameRGB(Pixel(201, 110), under));
    EXPECT_TRUE(SameRGB(Pixel(300, 110), under));
    EXPECT_TRUE(SameRGB(Pixel(302, 110), Color(0, 0, 0, 255)));  // nothing past the member
}

TEST_F(ProgressTest, LabelTextIsCutAndTheValueClamped) {
    CastMemberProgress* p = Make(202, 30, font.get());
    const std::string word(100, 'a');
    struct Case {
        int value;
        std::string label;
    } cases[] = {{42, std::string(90, 'a') + " 42"}, {250, std::string(90, 'a') + " 100"},
                 {-3, std::string(90, 'a') + " 0"}};
    for (const Case& k : cases) {
        p->SetText(word, k.value);
        EXPECT_EQ(p->GetText(), k.label);
    }
    p->SetText("Loading", 7);
    EXPECT_EQ(p->GetText(), "Loading 7");
    EXPECT_EQ(p->GetTextSurface()->GetW(), TextW("Loading 7"));
}

TEST_F(ProgressTest, LabelPlaceIsFixedAtTheFirstPaintUntilRecentred) {
    CastMemberProgress* p = Make(302, 30, font.get());
    Color red(255, 0, 0, 255);
    p->SetTextColor(red);
    p->SetText("Load", 1);
    EXPECT_EQ(p->GetTextX(), -999);
    Redraw();
    const int x0 = (302 - TextW("Load 1")) / 2 - 10;
    EXPECT_EQ(p->GetTextX(), x0);
    Box first = Find(Rectangle(100, 100, 302, 30), Reddish);
    ASSERT_FALSE(first.Empty());

    p->SetText("Load", 100);
    Redraw();
    EXPECT_EQ(p->GetTextX(), x0);
    Box grown = Find(Rectangle(100, 100, 302, 30), Reddish);
    EXPECT_EQ(grown.x0, first.x0);  // the left edge stays
    EXPECT_GT(grown.x1, first.x1);

    p->RecenterText();
    const int centred = (302 - TextW("Load 100")) / 2;
    EXPECT_EQ(p->GetTextX(), centred);
    Redraw();
    EXPECT_EQ(Find(Rectangle(100, 100, 302, 30), Reddish).x0, first.x0 + centred - x0);
}

TEST_F(ProgressTest, LabelStartsInTheFrameColourAndFollowsColourChanges) {
    Color frame(255, 0, 0, 255);
    CastMemberProgress* p = new CastMemberProgress(cast, font.get(), frame, kBar, 202, 30, 100, 100, 5);
    p->SetText("Go");
    Redraw();
    EXPECT_FALSE(Find(Rectangle(102, 102, 198, 26), Reddish).Empty());
    Color blue(0, 0, 255, 255);
    p->SetTextColor(blue);  // rendered again at the next paint
    Redraw();
    EXPECT_TRUE(Find(Rectangle(102, 102, 198, 26), Reddish).Empty());
    EXPECT_FALSE(Find(Rectangle(102, 102, 198, 26), Bluish).Empty());
}

TEST_F(ProgressTest, LabelOpacityOwnOrTheMembers) {
    CastMemberProgress* p = Make(202, 30, font.get());
    p->SetText("Label");
    EXPECT_EQ(LabelAlpha(p), 255);
    p->SetAlpha(100);  // the label keeps its own opacity, 255 from construction
    EXPECT_EQ(LabelAlpha(p), 255);
    p->SetTextAlpha(0);
    EXPECT_NEAR(LabelAlpha(p), 100, 1);
    p->SetAlpha(60);
    EXPECT_NEAR(LabelAlpha(p), 60, 1);
    p->SetTextAlpha(300);
    EXPECT_EQ(LabelAlpha(p), 255);
    p->SetTextAlpha(80);
    p->SetAlpha(200);
    EXPECT_NEAR(LabelAlpha(p), 80, 1);
    // The whole bar carries the member's alpha on screen.
    EXPECT_EQ(p->GetBarCanvas()->GetSurface()->format->alpha, 200);
}

// A bar that counts the alpha changes it is told of.
class CountingProgress : public CastMemberProgress {
public:
    using CastMemberProgress::CastMemberProgress;
    void OnAlpha(int a) override {
        CastMemberProgress::OnAlpha(a);
        ++told;
    }
    int told = 0;
};

// A label made stale by a colour change is rendered again by the paint at the opacity
// the bar has, its own or the member's; the paint changes no alpha, so it tells the game
// of none.
TEST_F(ProgressTest, LabelRenderedAgainInThePaintKeepsItsOpacity) {
    auto* p = new CountingProgress(cast, font.get(), kFrame, kBar, 202, 30, 100, 100, 5);
    p->SetText("Label");
    p->SetTextAlpha(0);
    p->SetAlpha(70);
    Color blue(0, 0, 255, 255);
    p->SetTextColor(blue);
    const int told = p->told;
    Redraw();
    EXPECT_NEAR(LabelAlpha(p), 70, 1);
    EXPECT_EQ(p->GetBarCanvas()->GetSurface()->format->alpha, 70);
    EXPECT_EQ(p->told, told);

    p->SetTextAlpha(40);
    p->SetUnderColor(blue);
    Redraw();
    EXPECT_NEAR(LabelAlpha(p), 40, 1);
}

TEST_F(ProgressTest, ScaledBarStaysCentredOnTheUnscaledOne) {
    // Scaling builds the bar's scaled picture.
    CastMemberProgress* p = new CastMemberProgress(cast, nullptr, kFrame, kBar, 100, 20, 100, 100, 5);
    p->SetPercent(100);
    p->SetScale(0.5f, 0.5f);
    EXPECT_EQ(p->GetScaledWidth(), 50);
    EXPECT_EQ(p->GetScaledHeight(), 10);
    EXPECT_EQ(p->GetScaledX(), 125);
    EXPECT_EQ(p->GetScaledY(), 105);
    EXPECT_EQ(p->GetScaledRect(), Rectangle(125, 105, 50, 10));
    Redraw();
    // Painted at half size in the middle of where the full bar would be.
    EXPECT_TRUE(Greenish(Pixel(150, 110)));
    EXPECT_TRUE(SameRGB(Pixel(110, 110), Color(0, 0, 0, 255)));
    EXPECT_TRUE(SameRGB(Pixel(190, 110), Color(0, 0, 0, 255)));
}

TEST_F(ProgressTest, DropShadowAndTransparency) {
    Application::AllowDropShadows(true);
    CastMemberProgress* p = Make(100, 20);
    p->SetDropShadow(5, 5, Color(0, 0, 255, 255), 255);
    Redraw();
    EXPECT_NE(p->GetBarCanvas()->GetDropShadow(), nullptr);
    EXPECT_TRUE(Bluish(Pixel(202, 122)));  // right of and below the bar
    EXPECT_TRUE(SameRGB(Pixel(199, 119), kFrame));  // the bar itself is drawn over it

    p->UseTransparency(true);
    EXPECT_TRUE(p->GetBarCanvas()->HasColorKey());
    p->UseTransparency(false);
    EXPECT_FALSE(p->GetBarCanvas()->HasColorKey());
}

TEST_F(ProgressTest, OddSizesAndMissingFontAreSafe) {
    for (int w : {0, 1, 2, 3}) {
        CastMemberProgress* p = Make(w, w);
        p->SetPercent(100);
        p->SetText("no font", 5);
        EXPECT_EQ(p->GetTextSurface(), nullptr);
        Redraw();
    }
    CastMemberProgress* p = Make(50, 20, font.get());
    p->SetText(std::string(60, 'W'));  // far wider than the bar: clipped to the member
    Redraw();
    EXPECT_LE(Find(Rectangle(0, 90, 800, 40), Lit).x1, 149);
    p->SetText(std::string(5000, 'W'));  // wider than any surface: not rendered, no error
    EXPECT_EQ(p->GetTextSurface(), nullptr);
    Redraw();
    EXPECT_EQ(tyvo::test::DebugLog().find("ERROR"), std::string::npos);
}
