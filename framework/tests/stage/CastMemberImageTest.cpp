// The image sprite: images and ownership, frame looping, frame sequences, timed cycles,
// pause shifts and the click hook.
#include "SpriteFixtures.h"

#include "media/ImageResources.h"
#include "support/TestSupport.h"

#include <SDL.h>

using namespace stagetest;
using tyvo::test::WriteFile;

namespace {

class ImageSprite : public SpriteTest {
protected:
    // A sprite at (10, 10) showing cell 0 of a sheet of `columns` cells of 8 x 8.
    Sprite* Make(int columns) { return new Sprite(cast, 10, 10, 5, Sheet(columns, 8, 8), 0, 0); }
};

struct Step {
    unsigned int t;
    int frame;
    bool looping;
};

void RunSteps(Sprite* s, const std::vector<Step>& steps) {
    for (const Step& k : steps) {
        s->Animate(k.t);
        EXPECT_EQ(s->GetFrame(), k.frame) << "t = " << k.t;
        EXPECT_EQ(s->GetLooping(), k.looping) << "t = " << k.t;
    }
}

}  // namespace

TEST_F(ImageSprite, TakesTheImageSizeAndOwnsOnlyWhatItAdopts) {
    ImageResource* sheet = Sheet(2, 8, 6);
    Image given(sheet, 1, 0, false, false);
    Sprite* copy = new Sprite(cast, &given, 3, 4, 5, false);
    EXPECT_NE(copy->GetImage(), &given);
    EXPECT_EQ(copy->GetImage()->GetFrame(), 1);
    EXPECT_EQ(copy->GetRect(), Rectangle(3, 4, 8, 6));
    EXPECT_EQ(copy->GetClassMemberType(), CMT_IMAGE);
    EXPECT_EQ(copy->GetName(), "CastMemberImage " + copy->GetImage()->GetFullName());

    Image* adopted = new Image(sheet, 0, 0, false, false);
    Sprite* owner = new Sprite(cast, adopted, 0, 0, 5, true);
    EXPECT_EQ(owner->GetImage(), adopted);  // deleted with the sprite (checked by the sanitizer)

    EXPECT_TRUE(copy->IsVisible());
    copy->SetImage(nullptr);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_EQ(copy->GetImage(), nullptr);
    EXPECT_EQ(copy->GetName(), "CastMemberImage NULL Image");
    copy->SetFrame(1, 0);  // refused without an image, no crash
    copy->SetImage(&given);
    EXPECT_FALSE(copy->IsVisible()) << "a new image does not show a hidden sprite";
}

TEST_F(ImageSprite, SheetFromTheStoreStaysTheStoresEvenWhenAdopting) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 16, 200));
    ASSERT_EQ(SDL_SaveBMP(s, "two.bmp"), 0);
    SDL_FreeSurface(s);
    WriteFile("cfg/images.cfg", "[images]\r\ntwo=two.bmp,2\r\n");
    ImageResources store("cfg/images.cfg", "images", true);

    Sprite* sprite = new Sprite(cast, "two", 0, 0, 5, true);
    EXPECT_EQ(sprite->GetImageResourceKey(), "two");
    EXPECT_EQ(sprite->GetNumFrames(), 2);
    EXPECT_EQ(ImageResources::ReferenceCount("two"), 1);
    ImageResource* sheet = ImageResources::Get("two");
    cast->SafeDelete(sprite);
    cast->EndAnimationCycle();
    // The sheet is alive and unlocked (a freed sheet would stop the sanitizer here).
    EXPECT_EQ(ImageResources::ReferenceCount("two"), 0);
    EXPECT_EQ(sheet->GetNumFrames(), 2);
    EXPECT_EQ(ImageResources::Get("two"), sheet);

    Sprite* at = new Sprite(cast, 0, 0, 5, std::string("two"), 1, 0);
    EXPECT_EQ(at->GetFrame(), 1);
    EXPECT_EQ(ImageResources::ReferenceCount("two"), 1);
    delete at;
    EXPECT_EQ(ImageResources::ReferenceCount("two"), 0);
}

TEST_F(ImageSprite, FiniteLoopPausesAfterEachRunAndEndsOnColumnZero) {
    Sprite* s = Make(4);
    s->Loop(100, 2, 0, 500);
    EXPECT_TRUE(s->GetLooping());
    RunSteps(s, {{99, 0, true},
                 {100, 1, true},
                 {200, 2, true},
                 {300, 3, true},
                 {400, 0, true},   // first run done: the pause begins
                 {999, 0, true},
                 {1000, 1, true},
                 {1100, 2, true},
                 {1200, 3, true},
                 {1300, 0, false}});  // second run done: stopped on column 0
    EXPECT_EQ(s->GetLoopTimes(), 0);
}

TEST_F(ImageSprite, LoopEdgeCases) {
    Sprite* single = Make(1);
    single->Loop(10);
    EXPECT_FALSE(single->GetLooping());

    Sprite* zero = Make(4);
    zero->SetFrame(2, 0);
    zero->Loop(50, 0, 25, 0);
    RunSteps(zero, {{74, 2, true}, {75, 0, false}});

    // A sequence loops its entries; a finite loop still ends on column 0.
    Sprite* seq = Make(6);
    seq->NewFrameSequence("2-5");
    seq->Loop(10, 2, 0, 0);
    RunSteps(seq, {{10, 5, true}, {20, 5, true}, {30, 5, true}, {40, 0, false}});
}

TEST_F(ImageSprite, FrameSequenceListsAndRefusals) {
    Sprite* s = Make(8);
    EXPECT_EQ(s->GetFrameSequenceString(), "None");
    struct Case {
        const char* list;
        const char* expected;
    } cases[] = {
        {"0,1,3-2,1", "0,1,2,2,2,1"},
        {"4,2-7", "4,7,7"},
        {"0-3", "None"},          // a repeat count below 1 refuses the whole list
        {"1,x-3", "None"},
        {"-2", "None"},
        {"99999999-1", "None"},   // would allocate without limit
        {"5", "5"},
    };
    for (const Case& c : cases) {
        s->NewFrameSequence(std::string(c.list));
        EXPECT_EQ(s->GetFrameSequenceString(), c.expected) << c.list;
    }
    int own[] = {3, 1};
    s->NewFrameSequence(own, 2, true);
    own[0] = 9;
    EXPECT_EQ(s->GetFrameSequenceString(), "3,1");
    s->NewFrameSequence(nullptr, 0, false);
    EXPECT_EQ(s->GetFrameSequence(), nullptr);
}

TEST_F(ImageSprite, BackwardCycleOfTwoLoopsAndItsLateCue) {
    Sprite* s = Make(5);
    CueRecorder listener;
    s->SetCueListener(&listener);
    s->SetFrame(1, 0);
    s->Animate(1000);
    s->Cycle(1000, 2, CYCLE_BACKWARD, CYCLE_STOP_AT, 1);
    s->SetCycleCue();
    // Five columns travelled in equal shares of 200 ms.
    const std::pair<unsigned int, int> steps[] = {{1100, 1}, {1300, 0}, {1500, 4}, {1700, 3}, {1900, 2}, {2000, 1}};
    for (const auto& k : steps) {
        s->Animate(k.first);
        EXPECT_EQ(s->GetFrame(), k.second) << k.first;
    }
    EXPECT_TRUE(listener.cues.empty()) << "the stop column shows first, the cue one frame later";
    s->Animate(2016);
    ASSERT_EQ(listener.cues.size(), 1u);
    EXPECT_EQ(listener.cues[0].member, s);
    EXPECT_EQ(listener.cues[0].kind, 12);
    EXPECT_FALSE(s->Cycling());

    // Without SetCycleCue the cycle ends silently; start equal to stop with one loop holds.
    s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_AT, 1);
    for (unsigned int t : {2030u, 2080u, 2116u, 2130u}) {
        s->Animate(t);
        EXPECT_EQ(s->GetFrame(), 1);
    }
    EXPECT_FALSE(s->Cycling());
    EXPECT_EQ(listener.cues.size(), 1u);
}

// A clock behind the cycle's start is an error, as it is for its move twin: an error
// block in the log, and the cycle stands still until the clock passes the start.
TEST_F(ImageSprite, ClockBehindTheCycleStartIsLoggedAsAnError) {
    Sprite* s = Make(4);
    s->Animate(1000);
    s->Cycle(400, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
    s->Animate(500);
    EXPECT_EQ(s->GetFrame(), 0);
    EXPECT_TRUE(s->Cycling());
    const std::string log = tyvo::test::DebugLog();
    const size_t at = log.find("ERROR: _curTime is < _cycleStartTime - THIS SHOULD NEVER HAPPEN");
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = log.rfind('\n', at) + 1;
    EXPECT_EQ(log.compare(lineStart, 11, "***ERROR***"), 0) << log.substr(lineStart, at - lineStart);
    s->Animate(1200);
    EXPECT_EQ(s->GetFrame(), 1);
}

TEST_F(ImageSprite, ForwardCycleStopsAndRefusedCycles) {
    Sprite* s = Make(4);
    s->Cycle(400, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
    s->Animate(150);
    EXPECT_EQ(s->GetFrame(), 1);
    s->Animate(400);
    EXPECT_EQ(s->GetFrame(), 3);

    struct Case {
        int duration, loops;
    } refused[] = {{0, 1}, {-5, 1}, {100, 0}};
    for (const Case& c : refused) {
        s->Cycle(c.duration, c.loops, CYCLE_FORWARD, CYCLE_STOP_FIRST, 0);
        s->Animate(500);
        EXPECT_FALSE(s->Cycling()) << c.duration << " " << c.loops;
    }
    // An image without a picture has no columns to cycle over.
    Image empty(static_cast<Canvas*>(nullptr));
    Sprite* blank = new Sprite(cast, &empty, 0, 0, 5, false);
    blank->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
    blank->Animate(50);
    EXPECT_FALSE(blank->Cycling());
}

TEST_F(ImageSprite, PauseShiftsLoopAndCycleOfPauseableSpritesOnly) {
    Sprite* s = Make(4);
    s->Loop(100);
    s->AdjustPauseTimes(2000);
    s->Animate(2099);
    EXPECT_EQ(s->GetFrame(), 0);
    s->Animate(2100);
    EXPECT_EQ(s->GetFrame(), 1);

    Sprite* c = Make(4);
    c->Cycle(1000, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
    c->AdjustPauseTimes(2000);
    c->Animate(2500);  // half way, not past the end
    EXPECT_EQ(c->GetFrame(), 1);
    EXPECT_TRUE(c->Cycling());

    Sprite* fixed = Make(4);
    fixed->SetPauseable(false);
    fixed->Loop(100);
    fixed->AdjustPauseTimes(2000);
    fixed->Animate(100);
    EXPECT_EQ(fixed->GetFrame(), 1);
}

TEST_F(ImageSprite, ClicksReachTheListenerByIdAndDragsStayOnScreen) {
    Sprite* s = Make(2);
    s->SetID(7);
    EXPECT_FALSE(s->Clicked(nullptr, 1));  // no listener: nothing
    ButtonRecorder listener;
    s->SetButtonListener(&listener);
    EXPECT_TRUE(s->AllowInput());
    EXPECT_TRUE(s->AllowClicks());
    EXPECT_FALSE(s->Clicked(nullptr, 3));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"clicked 7 3"}));

    s->Move(-20, 50, false);
    EXPECT_TRUE(s->Dragged(nullptr));
    EXPECT_EQ(s->GetX(), 0);
    s->MoveBackOnNoReceiver(true);
    s->Move(-20, 50, false);
    EXPECT_FALSE(s->Dragged(nullptr));
    EXPECT_EQ(s->GetX(), -20);
}

TEST_F(ImageSprite, TheMembersFrameStepDrivesTheCycleOncePerFrame) {
    Sprite* s = Make(4);
    s->Cycle(400, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
    const struct {
        unsigned int t;
        int frame, steps;
        bool cycling;
    } frames[] = {{140, 1, 1, true}, {270, 2, 2, true}, {400, 3, 3, true}, {416, 3, 4, false}, {432, 3, 4, false}};
    for (const auto& k : frames) {
        s->Animate(k.t);
        EXPECT_EQ(s->GetFrame(), k.frame) << k.t;
        EXPECT_EQ(s->cycleSteps, k.steps) << k.t;
        EXPECT_EQ(s->Cycling(), k.cycling) << k.t;
    }
}

TEST_F(ImageSprite, ScaledSpriteRebuildsItsPictureAfterACellChange) {
    Sprite* s = Make(3);
    s->UseSmoothing(false);
    s->SetScale(2.0f, 2.0f);
    ASSERT_NE(s->ScaledSurface(), nullptr);
    auto centre = [s] { return Canvas::GetPixel(s->ScaledSurface(), 8, 8); };
    EXPECT_TRUE(SameRGB(centre(), CellColour(0)));

    s->SetFrame(2, 0);
    EXPECT_TRUE(s->RescalePending());
    EXPECT_TRUE(SameRGB(centre(), CellColour(0))) << "rebuilt in the next frame step, not at once";
    s->Animate(10);
    EXPECT_FALSE(s->RescalePending());
    EXPECT_TRUE(SameRGB(centre(), CellColour(2)));

    // A loop step shows its cell scaled in the same frame.
    s->Loop(100, -1, 0, 0);
    s->Animate(110);
    EXPECT_EQ(s->GetFrame(), 0);
    EXPECT_TRUE(SameRGB(centre(), CellColour(0)));

    // Full size again: a cell change builds no scaled picture.
    s->SetScale(1.0f, 1.0f);
    EXPECT_EQ(s->ScaledSurface(), nullptr);
    s->SetFrame(1, 0);
    s->Animate(120);
    EXPECT_EQ(s->ScaledSurface(), nullptr);
}

// Commands given inside the hooks of a cycle: a new cycle given in a step, or a frame in
// the cycle's cue, stand; a frame given in the last step gives way to the stop column at
// the cycle's end, and the log says so.
TEST_F(ImageSprite, CommandsInsideTheCyclesHooks) {
    class Hooked : public Sprite {
    public:
        using Sprite::Sprite;
        void OnCycle(double f) override {
            if (onCycle) onCycle(this, f);
        }
        std::function<void(Hooked*, double)> onCycle;
    };
    struct Answer : CueListener {
        using CueListener::Cue;
        void Cue(CastMember* m, int kind, int) override {
            if (kind == 12 && frame >= 0) static_cast<CastMemberImage*>(m)->SetFrame(frame, 0);
        }
        int frame = -1;
    };
    struct Case {
        const char* name;
        bool againInStep;  // Cycle again (stop column 2) in the step at f 0.5
        int frameInLastStep, frameInCue;
        int ends;
        bool logged;
    };
    const Case cases[] = {
        {"a cycle given again in a step runs whole", true, -1, -1, 2, false},
        {"a frame given in the cycle's cue stands", false, -1, 1, 1, false},
        {"a frame given in the last step gives way to the stop column", false, 1, -1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooked* s = new Hooked(cast, 10, 10, 5, Sheet(4, 8, 8), 0, 0);
        Answer answer;
        answer.frame = c.frameInCue;
        s->SetCueListener(&answer);
        s->SetCycleCue();
        s->Animate(1000);
        s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_AT, 3);
        s->onCycle = [&c](Hooked* h, double f) {
            if (c.againInStep && f >= 0.5 && f < 1.0) {
                h->onCycle = nullptr;
                h->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_AT, 2);
                h->SetCycleCue();
            }
            if (c.frameInLastStep >= 0 && f >= 1.0) h->SetFrame(c.frameInLastStep, 0);
        };
        for (unsigned int t = 1010; t <= 1400; t += 10) s->Animate(t);
        EXPECT_FALSE(s->Cycling());
        EXPECT_EQ(s->GetFrame(), c.ends);
        const bool logged = tyvo::test::DebugLog().find("Cycle end: column 1, row 0 gives way to the stop column 3") !=
                            std::string::npos;
        EXPECT_EQ(logged, c.logged);
        cast->SafeDelete(s);
    }
}
