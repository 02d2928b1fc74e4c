// A shown sprite that a game ends with a plain delete (not SafeDelete) leaves nothing on the
// screen: the area it covered is painted again from what lies behind it. One row per kind
// of sprite; each is shown on a plain background, painted, deleted, and the area read back
// from the video surface.
#include "DialogFixtures.h"

#include "foundation/Dimension.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberProgress.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"
#include "stage/CastMemberTextInput.h"
#include "stage/CastMemberTooltip.h"

#include <functional>
#include <string>

using namespace dialogtest;

namespace {

const Color kGround(30, 60, 90, 255);
const Color kInk(250, 240, 20, 255);
const Color kRed(220, 20, 20, 255);

class MemberDeletedDirectly : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        cast->SetBackground(Strip("ground", 800, 600, {kGround}));
    }
    // One pass of the application's frame step, a nested screen's own steps included.
    void Step(uint32_t t) {
        InputClock::Now() = t;
        clock->now = t;
        if (nested != nullptr) nested->DoIt();
        mgr->DoIt();
        if (nested != nullptr) nested->Render();
        mgr->Render();
    }
    // How many pixels of the area differ from the background.
    int Foreign(const Rectangle& area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (!stagetest::SameRGB(Pixel(x, y), kGround)) ++n;
        return n;
    }
    AnimationManager* nested = nullptr;
};

struct Row {
    const char* kind;
    std::function<CastMember*()> make;
};

}  // namespace

TEST_F(MemberDeletedDirectly, ItsAreaIsRepainted) {
    const Row rows[] = {
        {"image", [this]() -> CastMember* {
             return new CastMemberImage(cast, Strip("pic", 60, 40, {kRed}), 200, 200, 5, false);
         }},
        {"text", [this]() -> CastMember* {
             return new CastMemberText(cast, "Well done", font.get(), kInk, kInk, Color(0, 0, 0, 255), 200, 200, 200, 5);
         }},
        {"text image", [this]() -> CastMember* {
             return new CastMemberTextImage(cast, "Level two", font.get(), kInk, 200, 200, 5, 0, 0);
         }},
        {"text input", [this]() -> CastMember* {
             auto* in = new CastMemberTextInput();
             in->Init(font.get(), 200, 20);
             in->SetCast(cast);
             in->Move(200, 200, true);
             in->SetText("typed");
             return in;
         }},
        {"button", [this]() -> CastMember* {
             return new CastMemberButton(cast, Button("btn", 80, 30), 4, 200, 200, 5);
         }},
        {"progress bar", [this]() -> CastMember* {
             Color frame = kInk, bar = kRed;
             auto* p = new CastMemberProgress(cast, font.get(), frame, bar, 200, 24, 200, 200, 5);
             p->SetPercent(60);
             return p;
         }},
        {"tooltip", [this]() -> CastMember* {
             Color ink = kInk;
             // The tooltip takes its font over.
             return new CastMemberTooltip(cast, "A hint", new Font(kFontFile, 16), ink, 200, 200, 5, 0, 0);
         }},
        {"nested screen", [this]() -> CastMember* {
             auto* host = new CastMemberAnimationManager(nullptr, cast, Dimension(120, 80), 200, 200, 5, false);
             nested = host->GetSecondaryAnim();
             new stagetest::Probe(nested->GetCast(), 10, 10, 60, 40, 1, kRed, "inside");
             return host;
         }},
        {"dialog", [this]() -> CastMember* {
             auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
             d->InitBackground(Strip("tile", 8, 8, {kRed}), false);
             d->InitBorders(kInk, kInk, 1);
             d->AddImage(Strip("corner", 4, 4, {kRed}), 116, 76, 1, 0, false, 4, 1, 0);
             d->Show(0, 0, 200, 200, false);
             return d;
         }},
    };
    uint32_t t = 6000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        CastMember* m = row.make();
        m->Show();
        for (int i = 0; i < 6; ++i) Step(t += 50);  // a nested screen waits four frames
        const Rectangle area = m->GetTotalScreenRect();
        ASSERT_FALSE(area.IsEmpty());
        ASSERT_GT(Foreign(area), 0) << "the sprite was painted";
        nested = nullptr;  // goes with its host
        delete m;
        for (int i = 0; i < 3; ++i) Step(t += 50);
        EXPECT_EQ(Foreign(area), 0) << "pixels of the deleted sprite left on the screen";
    }
}
