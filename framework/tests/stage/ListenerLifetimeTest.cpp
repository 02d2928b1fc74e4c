// Screens and sprites keep plain pointers to the listeners of their fades, transitions and
// cues. A game may delete such a listener before the cue comes (it switches scripts in the
// middle of a transition, or drops the object that watched a sprite). Each row is one
// such game, run in a process of its own: no cue may reach the deleted listener, and the
// frames go on without a memory error.
#include "InputFixtures.h"

#include "media/Image.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/Script.h"
#include "support/TestSupport.h"

#include <functional>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {


// A screen script of the game that listens to its screen and sprites; the count of cues
// it received lives outside it, so it can be read after the script is gone.
class GameScript : public Script, public CueListener {
public:
    GameScript(GameStage& stage, int& cues) : Script(stage.clock), stage(stage), cues(cues) {}
    using CueListener::Cue;
    void Cue(CastMember*, int, int) override { ++cues; }
    // The game moves on to another script and drops this one.
    void SwitchTo(Script* next) {
        stage.screen->SetScript(next);
        delete this;
    }
    GameStage& stage;
    int& cues;
};

struct Row {
    const char* order;
    std::function<void(GameStage&, GameScript*, int& nextCues)> game;
};

// A sprite on the screen, shown, for the sprite rows.
CastMember* Sprite(GameStage& stage) {
    auto* m = new CastMember(stage.screen->GetCast(), 10, 10, 5);
    m->SetDimensions(20, 20);
    return m;
}

}  // namespace

TEST(ListenerLifetime, NoCueReachesADeletedListener) {
    const Row rows[] = {
        {"the script is switched during a transition and the old one deleted",
         [](GameStage& stage, GameScript* old, int&) {
             Canvas picture(800, 600, nullptr);
             Image next(&picture);
             ScreenTransitionCrossFade t(stage.screen, &next, 200, old);
             t.Start();
             stage.Run(60);
             old->SwitchTo(nullptr);
             stage.Run(400);
         }},
        {"the transition's listener is deleted before the transition begins",
         [](GameStage& stage, GameScript* old, int&) {
             Canvas picture(800, 600, nullptr);
             Image next(&picture);
             ScreenTransitionCrossFade t(stage.screen, &next, 200, old);
             t.Start();
             old->SwitchTo(nullptr);
             stage.Run(400);
         }},
        {"the script is switched during a screen fade and the old one deleted",
         [](GameStage& stage, GameScript* old, int& nextCues) {
             stage.screen->FadeOut(200, old, false);
             stage.Run(60);
             old->SwitchTo(new GameScript(stage, nextCues));
             stage.Run(400);
             delete stage.screen->GetScript();
         }},
        {"a sprite's cue listener is deleted before its time cue",
         [](GameStage& stage, GameScript* old, int&) {
             CastMember* m = Sprite(stage);
             m->SetCueListener(old);
             m->SetTimeCue(100);
             stage.Run(40);
             old->SwitchTo(nullptr);
             stage.Run(200);
         }},
        {"a sprite's cue listener is deleted before its move cue",
         [](GameStage& stage, GameScript* old, int&) {
             CastMember* m = Sprite(stage);
             m->SetCueListener(old);
             m->SetMoveCue();
             m->MoveTo(200, 10, 100, false, 0.0f);
             stage.Run(40);
             old->SwitchTo(nullptr);
             stage.Run(200);
         }},
        {"a sprite's fade listener is deleted before the fade ends",
         [](GameStage& stage, GameScript* old, int&) {
             CastMember* m = Sprite(stage);
             m->FadeOut(0, 100, old);
             stage.Run(40);
             old->SwitchTo(nullptr);
             stage.Run(200);
         }},
        {"a sprite's scale listener is deleted before the scale ends",
         [](GameStage& stage, GameScript* old, int&) {
             CastMember* m = Sprite(stage);
             m->ScaleTo(2.0f, 100, old, 0.0f);
             stage.Run(40);
             old->SwitchTo(nullptr);
             stage.Run(200);
         }},
        {"a sprite's rotate listener is deleted before the turn ends",
         [](GameStage& stage, GameScript* old, int&) {
             CastMember* m = Sprite(stage);
             m->RotateTo(90.0f, 100, old);
             stage.Run(40);
             old->SwitchTo(nullptr);
             stage.Run(200);
         }},
    };
    for (const Row& row : rows) {
        const ChildResult r = RunInChild([&row] {
            GameStage stage;
            int oldCues = 0, nextCues = 0;
            auto* old = new GameScript(stage, oldCues);
            stage.screen->SetScript(old);
            row.game(stage, old, nextCues);
            // The old script heard nothing after it was deleted (and nothing before).
            if (oldCues != 0 || nextCues != 0) std::_Exit(3);
        });
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.order << ": " << (r.exited ? "exit status " : "signal ") << r.status << "\n"
            << r.err.substr(0, 3000);
    }
}
