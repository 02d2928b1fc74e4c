// A nested screen whose own script ends it: a mini-game panel that deletes its screen in
// its last state. The host sprite stays in its cast, hears of it and goes on without a
// screen: it keeps showing the panel's last picture, takes clicks as a plain sprite, and
// goes with its cast.
#include "AppTestGame.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/Cast.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberImage.h"
#include "stage/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace apptest;

namespace {

// The panel's script: its state 2 ends the panel's screen.
class PanelScript : public Script {
public:
    PanelScript(GameTime* clock, AnimationManager* screen) : Script(clock), screen(screen) {}
    void DoState(int state) override {
        if (state == 2) {
            delete screen;
            screen = nullptr;
        }
    }
    AnimationManager* screen;
};

bool Registered(Framework* app, AnimationManager* m) {
    return std::find(app->secondaryManagers.begin(), app->secondaryManagers.end(), m) != app->secondaryManagers.end();
}

}  // namespace

TEST(NestedScreenEndsItself, TheHostGoesOnWithoutItsScreen) {
    WriteFontsConfig();
    auto app = std::make_unique<TestGame>();
    ASSERT_TRUE(app->OnInit(0, nullptr));
    app->OnInputFocus();
    Cast* board = app->primaryManager->GetCast();
    struct Case {
        const char* label;
        float scale;  // a scaled host builds its picture afresh from the panel's surface
    };
    for (const Case& c : {Case{"plain", 1.0f}, Case{"scaled", 2.0f}}) {
        SCOPED_TRACE(c.label);
        auto* host = new CastMemberAnimationManager(app.get(), board, Dimension(40, 30), 10, 10, 3, true);
        host->Show();
        host->SetScale(c.scale, c.scale);
        AnimationManager* panel = host->GetSecondaryAnim();
        ASSERT_NE(panel, nullptr);
        // A piece of the panel, painted into the panel's surface for a few frames.
        auto* piece = new CastMember(panel->GetCast(), 5, 5, 1);
        piece->SetDimensions(10, 10);
        piece->Show();
        GameTime clock;
        PanelScript script(&clock, panel);
        panel->SetScript(&script);
        for (int i = 0; i < 3; ++i) app->DoIt();

        script.ChangeState(2);
        for (int i = 0; i < 100 && script.screen != nullptr; ++i) {
            SDL_Delay(2);  // the panel's clock is the real one
            app->DoIt();
        }
        ASSERT_EQ(script.screen, nullptr) << "the panel ended itself";
        EXPECT_FALSE(Registered(app.get(), panel));
        EXPECT_EQ(host->GetSecondaryAnim(), nullptr) << "the host heard of it";
        ASSERT_NE(host->GetImage(), nullptr);
        ASSERT_NE(host->GetImage()->GetCanvas(), nullptr);
        EXPECT_NE(host->GetImage()->GetCanvas()->GetSurface(), nullptr) << "it keeps the panel's last picture";

        // The player clicks on the panel and drags over it; the host paints and moves on.
        const auto x = static_cast<unsigned short>(host->GetScaledX() + 5);
        const auto y = static_cast<unsigned short>(host->GetScaledY() + 5);
        app->OnLButtonDown(x, y);
        app->DoIt();
        app->OnMouseMove(static_cast<unsigned short>(x + 3), static_cast<unsigned short>(y + 3), 3, 3, true, false,
                         false, false);
        app->OnLButtonUp(static_cast<unsigned short>(x + 3), static_cast<unsigned short>(y + 3));
        app->DoIt();
        app->primaryManager->RepaintAll(false);
        app->DoIt();
        host->Move(30, 30, true);
        host->OnPause();
        host->OnResume();
        host->StopAnimationManager();
        host->StartAnimationManager();
        (void)host->ForceOnScreen(true);
        app->DoIt();

        // The cast deletes the host at the end of a frame.
        board->SafeDelete(host);
        app->DoIt();
        EXPECT_FALSE(board->Contains(host));
    }
}
