// Animation scripts driving an image sprite: the [Init] set-up, the state commands with
// their -999 "not given" values, the flow between states, cues, the end and cue points,
// [Defines], trace lines, and script files that try to break the interpreter.
#include "SpriteFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/AudioTestSupport.h"
#include "media/Channel.h"
#include "media/Sound.h"
#include "media/ImageFixtures.h"
#include "media/ImageResources.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace stagetest;
using tyvo::test::DebugLog;
using tyvo::test::ReadFile;
using tyvo::test::WriteFile;

namespace {

// Records everything a script reports to its outside listener.
class ScriptListener : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* m, int kind, int value) override {
        events.push_back("cue " + std::to_string(kind) + " " + std::to_string(value));
        last = m;
    }
    void CuePoint(CastMember* m, int kind, int value) override {
        events.push_back("point " + std::to_string(kind) + " " + std::to_string(value));
        last = m;
    }
    std::vector<std::string> events;
    CastMember* last = nullptr;
};

// A sprite that records the states its script runs, with the frame time.
class ScriptSprite : public Sprite {
public:
    using Sprite::Sprite;
    void DoState(int state) override {
        ran.push_back({state, GetCurTime()});
        if (onDoState) onDoState(this, state);
        Sprite::DoState(state);
    }
    std::vector<int> States() const {
        std::vector<int> s;
        for (const auto& r : ran) s.push_back(r.first);
        return s;
    }
    // When state ran first, or -1.
    long long RanAt(int state) const {
        for (const auto& r : ran)
            if (r.first == state) return r.second;
        return -1;
    }
    int LoopCounter() const { return _loopStateCounter; }
    bool Rotating() const { return _rotating; }
    void StartMoving() override {
        if (onStartMoving) onStartMoving(this);
    }
    void Hide() override {
        Sprite::Hide();
        if (onHide) onHide(this);
    }
    void OnAlpha(int alpha) override {
        Sprite::OnAlpha(alpha);
        if (onHook) onHook(this, "OnAlpha");
    }
    void OnMove(int x, int y, bool moved) override {
        Sprite::OnMove(x, y, moved);
        if (onHook) onHook(this, "OnMove");
    }
    void OnScale() override {
        Sprite::OnScale();
        if (onHook) onHook(this, "OnScale");
    }
    std::vector<std::pair<int, unsigned int>> ran;
    std::function<void(ScriptSprite*)> onStartMoving;  // the game's hook, when set
    std::function<void(ScriptSprite*)> onHide;         // the game's Hide, when set
    std::function<void(ScriptSprite*, int)> onDoState;  // runs as a state starts, when set
    std::function<void(ScriptSprite*, const char*)> onHook;  // OnAlpha, OnMove, OnScale, when set
};

class AnimationScript : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // A 4 x 1 sheet of 8 x 8 cells, cell i in CellColour(i).
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        for (int i = 0; i < 4; ++i) {
            SDL_Rect r = {static_cast<Sint16>(i * 8), 0, 8, 8};
            const Color c = CellColour(i);
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.GetR(), c.GetG(), c.GetB()));
        }
        ASSERT_EQ(SDL_SaveBMP(s, "pic.bmp"), 0);
        SDL_FreeSurface(s);
    }
    // A fresh script file (each under a name of its own: the scrambled copy made on first
    // load would otherwise serve an older text).
    std::string Script(const std::string& text) {
        const std::string name = "anim" + std::to_string(files++) + ".cfg";
        WriteFile(name, text);
        return name;
    }
    // A sprite in the cast running text from [Init] (or [Init<init>]), the clock at `at`.
    ScriptSprite* Start(const std::string& text, int init = 0, CueListener* listener = nullptr,
                        RemoveListener* removeListener = nullptr) {
        ScriptSprite* s = new ScriptSprite(Script(text), nullptr, listener, removeListener);
        s->SetCast(cast);
        s->StartAnimation(init, false);
        return s;
    }
    // Frames every `step` ms from the last time run up to t.
    void RunTo(uint32_t t, uint32_t step = 10) {
        for (uint32_t now = last + step; now < t; now += step) Frame(now);
        Frame(t);
        last = t;
    }
    static std::string Pic() { return "[Init]\nImageFile=pic.bmp\nImageFrames=4\n"; }
    int files = 0;
    uint32_t last = 0;
};

}  // namespace

TEST_F(AnimationScript, InitSetsTheSpriteUp) {
    ScriptSprite* s = Start(Pic() + "Name=Walker\nNumber=7\nMove=10,20\nMoveRel=5,-5\nAlpha=128\nPriority=2.9\n"
                                    "Frame=2\nFirstState=-1\n");
    EXPECT_EQ(s->GetName(), "Walker");
    EXPECT_EQ(s->GetNumber(), 7);
    EXPECT_EQ(s->GetX(), 15);
    EXPECT_EQ(s->GetY(), 15);
    EXPECT_EQ(s->GetAlpha(), 128);
    EXPECT_EQ(s->GetPriority(), 2);
    EXPECT_EQ(s->GetNumFrames(), 4);
    EXPECT_EQ(s->GetFrame(), 2);
    EXPECT_EQ(s->GetRow(), 0);
    EXPECT_EQ(s->GetW(), 8);
    EXPECT_EQ(s->AnimConfig()->ValueExists("Init", "Name"), true);

    // Move=-999,-999 is the same as no Move (the position stays); a negative priority is
    // kept; Show=0 hides; no Alpha is fully opaque; Frame=0 and Row=0 set no cell.
    s->SetAlpha(40);
    s->SetFrame(3, 0);
    ScriptSprite* t = s;
    t->StartNewAnimation(new ConfigFile(Script(Pic() + "Move=-999,-999\nPriority=-2.9\nShow=0\n")), nullptr, 0);
    EXPECT_EQ(t->GetX(), 15);
    EXPECT_EQ(t->GetY(), 15);
    EXPECT_EQ(t->GetPriority(), -2);
    EXPECT_FALSE(t->IsVisible());
    EXPECT_EQ(t->GetAlpha(), 255);
    EXPECT_EQ(t->GetFrame(), 0) << "a new sheet shows cell 0; Frame=0 sets nothing after it";
    delete t->AnimConfig();
}

TEST_F(AnimationScript, NumberedInitFallsBackToInitKeyByKeyAndTracesWhatItRead) {
    Debug::UseDebugVar(true);  // the sprite's verbose flag
    ScriptSprite* s = Start(Pic() + "Trace=1\nAlpha=128\nMove=10,20\nName=X\n[Init2]\nAlpha=64\nTrace=1\n", 2);
    EXPECT_EQ(s->GetAlpha(), 64);
    EXPECT_EQ(s->GetX(), 10);
    EXPECT_EQ(s->GetY(), 20);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("ANIMATION TRACE: Name:X, Number:      0, Section:    Init, Setting:           Move, Value:10, 20"),
              std::string::npos);
    EXPECT_NE(log.find("ANIMATION TRACE: Name:X, Number:      0, Section:   Init2, Setting:          Alpha, Value:64"),
              std::string::npos);
    EXPECT_NE(log.find("Setting:      ImageFile, Value:pic.bmp"), std::string::npos);
    EXPECT_EQ(log.find("Setting:          Trace"), std::string::npos) << "tracing was off when Trace was read";
    EXPECT_EQ(log.find("Setting:           Name"), std::string::npos) << "one-character strings are not traced";
    EXPECT_EQ(log.find("Value:-999"), std::string::npos);
}

TEST_F(AnimationScript, ScaleKeysOfInit) {
    struct Case {
        const char* keys;
        float x, y;
    } cases[] = {{"Scale=2\nScaleX=3\n", 2.0f, 2.0f}, {"ScaleX=3\n", 3.0f, 1.0f}, {"", 1.5f, 1.5f}};
    for (const Case& c : cases) {
        Sprite* s = new Sprite(cast, 0, 0, 5, Sheet(1, 8, 8), 0, 0);
        s->SetScale(1.5f, 1.5f);
        ConfigFile cfg(Script(Pic() + c.keys));
        s->StartNewAnimation(&cfg, nullptr, 0);
        EXPECT_FLOAT_EQ(s->GetScaleX(), c.x) << c.keys;
        EXPECT_FLOAT_EQ(s->GetScaleY(), c.y) << c.keys;
        delete s;
    }
}

TEST_F(AnimationScript, FirstStateAndStartDelay) {
    ScriptSprite* late = Start(Pic() + "FirstState=3\nStartDelay=500\n[State3]\nAlpha=10\n");
    ScriptSprite* now = Start(Pic() + "FirstState=-1\nStartDelay=500\n[State0]\nAlpha=20\n");
    ScriptSprite* never = Start(Pic() + "StartDelay=0\n[State0]\nAlpha=30\n");
    RunTo(10);
    EXPECT_EQ(now->States(), std::vector<int>{0});
    EXPECT_EQ(now->GetAlpha(), 20);
    RunTo(490);
    EXPECT_TRUE(late->ran.empty());
    RunTo(500);
    EXPECT_EQ(late->States(), std::vector<int>{3});
    EXPECT_EQ(late->GetAlpha(), 10);
    RunTo(2000, 100);
    EXPECT_TRUE(never->ran.empty()) << "a start delay below 1 never fires";
    EXPECT_EQ(never->GetState(), 0);

    // ContinueAnimation jumps into another script without reading its [Init].
    ConfigFile other(Script("[Init]\nAlpha=99\nMove=300,300\n[State4]\nAlpha=77\n"));
    late->ContinueAnimation(&other, nullptr, 4, 100);
    RunTo(2090);
    EXPECT_EQ(late->GetAlpha(), 10);
    RunTo(2100);
    EXPECT_EQ(late->GetAlpha(), 77);
    EXPECT_EQ(late->GetX(), 0);
}

TEST_F(AnimationScript, PropertyCommandsActOnlyOnGivenValues) {
    struct Case {
        const char* state;
        uint32_t after;  // ms after the state ran
        std::function<void(ScriptSprite*)> check;
    } cases[] = {
        {"Hide=1\nShow=1\n", 0, [](ScriptSprite* s) { EXPECT_TRUE(s->IsVisible()); }},
        {"Show=0\n", 0, [](ScriptSprite* s) { EXPECT_FALSE(s->IsVisible()); }},
        {"Hide=0\n", 0, [](ScriptSprite* s) { EXPECT_TRUE(s->IsVisible()); }},
        {"Move=100,100\nMoveTo=200,100\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetX(), 100); }},
        {"Move=100,100\nMoveTo=200,100\n", 500, [](ScriptSprite* s) { EXPECT_EQ(s->GetX(), 150); }},
        {"Move=100,100\nMoveTo=200,100\n", 1010, [](ScriptSprite* s) { EXPECT_EQ(s->GetX(), 200); }},
        {"MoveRel=5,7\nMoveToRel=10,0\nMoveToTime=100\n", 200,
         [](ScriptSprite* s) { EXPECT_EQ(s->GetRect(), Rectangle(65, 57, 8, 8)); }},
        {"Move=-999,40\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetX(), 50); }},
        {"Alpha=-999\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetAlpha(), 255); }},
        {"Alpha=100\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetAlpha(), 100); }},
        {"FadeTo=55\nFadeToTime=100\n", 200, [](ScriptSprite* s) { EXPECT_EQ(s->GetAlpha(), 55); }},
        {"Frame=3\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetFrame(), 3); }},
        {"Row=0\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetFrame(), 1); }},
        {"Priority=0\n", 0, [](ScriptSprite* s) { EXPECT_EQ(s->GetPriority(), 0); }},
        {"Scale=2\n", 0, [](ScriptSprite* s) { EXPECT_FLOAT_EQ(s->GetScaleY(), 2.0f); }},
        {"ScaleY=3\n", 0,
         [](ScriptSprite* s) {
             EXPECT_FLOAT_EQ(s->GetScaleX(), 1.0f);
             EXPECT_FLOAT_EQ(s->GetScaleY(), 3.0f);
         }},
        {"ScaleToX=2\nScaleToTime=100\n", 200,
         [](ScriptSprite* s) {
             EXPECT_FLOAT_EQ(s->GetScaleX(), 2.0f);
             EXPECT_FLOAT_EQ(s->GetScaleY(), 1.0f);
         }},
        {"Rotation=45\n", 0, [](ScriptSprite* s) { EXPECT_FLOAT_EQ(s->GetRotation(), 45.0f); }},
        {"Rotate=10\nRotateTime=5\nRotateStop=1\nRotateStopUpright=0\n", 0,
         [](ScriptSprite* s) { EXPECT_FALSE(s->Rotating()); }},
        {"Blink=0\n", 0, [](ScriptSprite* s) { EXPECT_TRUE(s->IsVisible()); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        ScriptSprite* s = Start(Pic() + "Move=50,50\nFrame=1\n[State0]\n" + c.state);
        RunTo(last + 10);
        ASSERT_EQ(s->States(), std::vector<int>{0}) << c.state;
        if (c.after > 0) RunTo(last + c.after);
        SCOPED_TRACE(std::to_string(i++) + ": " + c.state);
        c.check(s);
        delete s;
    }
}

TEST_F(AnimationScript, EasedMoveReachesTheCurveNotTheSpeedMove) {
    // A curve code must choose the eased move (not a move by speed); halfway along the
    // slow-ends curve the sprite is still at the curve's value, not at a linear half.
    ScriptSprite* eased = Start(Pic() + "Move=0,0\n[State0]\nMoveTo=1000,0\nMoveToTime=1000\nMoveToTimeTransform=3\n");
    ScriptSprite* linear = Start(Pic() + "Move=0,0\n[State0]\nMoveTo=1000,0\nMoveToTime=1000\n");
    RunTo(10);
    RunTo(260);
    const int expected = static_cast<int>(1000 * CastMember::GetTimeTransformValue(0.25, TT_START_END_SLOW,
                                                                                   CastMember::startEndSlow, 1.0, 100));
    EXPECT_NEAR(eased->GetX(), expected, 2);
    EXPECT_NEAR(linear->GetX(), 250, 2);
    EXPECT_LT(eased->GetX(), 200);
}

TEST_F(AnimationScript, StateFlow) {
    // ChangeNextState of 0 or less waits 1 ms; ChangeState=5,0 sets the number and never runs it.
    ScriptSprite* a = Start(Pic() + "[State0]\nChangeNextState=-5\n[State1]\nChangeState=5,0\n[State5]\nAlpha=1\n");
    // ChangeNextState and Done in one section: Done is last and wins; Done=0 ends as well.
    ScriptListener endA, endB;
    ScriptSprite* b = Start(Pic() + "Number=4\n[State0]\nChangeNextState=500\nDone=1\n", 0, &endA);
    ScriptSprite* c = Start(Pic() + "Number=5\n[State0]\nDone=0\n", 0, &endB);
    RunTo(100);
    EXPECT_EQ(a->States(), (std::vector<int>{0, 1}));
    EXPECT_EQ(a->RanAt(1) - a->RanAt(0), 10) << "the next frame after 1 ms";
    EXPECT_EQ(a->GetState(), 5);
    EXPECT_EQ(a->GetAlpha(), 255);
    EXPECT_EQ(b->States(), (std::vector<int>{0, 999}));
    EXPECT_EQ(endA.events, std::vector<std::string>{"cue 13 4"});
    EXPECT_EQ(endA.last, b);
    EXPECT_EQ(endB.events, std::vector<std::string>{"cue 13 5"});
    EXPECT_TRUE(c->IsVisible()) << "without RemoveOnDone the sprite stays as it was";
    EXPECT_EQ(c->GetCast(), cast);
}

TEST_F(AnimationScript, LoopStateRunsItsTargetCounterTimesThenTheNextState) {
    ScriptSprite* s = Start(Pic() + "FirstState=4\n[State4]\nLoopState=2,100\nLoopCounter=3\nLoopTime=250\n"
                                    "[State2]\nMoveRel=1,0\n[State3]\nAlpha=3\n");
    RunTo(1500, 10);
    EXPECT_EQ(s->States(), (std::vector<int>{4, 2, 2, 2, 3}));
    const long long start = s->ran[0].second;
    EXPECT_EQ(s->ran[1].second - start, 100);
    EXPECT_EQ(s->ran[2].second - start, 350);
    EXPECT_EQ(s->ran[3].second - start, 600);
    EXPECT_EQ(s->ran[4].second - start, 850);
    EXPECT_EQ(s->GetX(), 3);
    EXPECT_EQ(s->LoopCounter(), 0);
}

TEST_F(AnimationScript, CuesAdvanceFromTheCurrentNumber) {
    // The move's cue comes after ChangeNextState already moved the number to 1: it
    // changes to 2, so [State1] never runs.
    ScriptSprite* s = Start(Pic() + "[State0]\nMoveTo=10,10\nMoveToTime=200\nMoveToCue=1\nChangeNextState=500\n"
                                    "[State1]\nAlpha=1\n[State2]\nAlpha=2\n");
    RunTo(400);
    EXPECT_EQ(s->States(), (std::vector<int>{0, 2}));
    EXPECT_EQ(s->GetAlpha(), 2);

    // Fade, scale, rotation and cycle cues each move on one state.
    ScriptSprite* t = Start(Pic() +
                            "[State0]\nFadeTo=100\nFadeToTime=50\nFadeToCue=1\n"
                            "[State1]\nScaleTo=2\nScaleToTime=50\nScaleToCue=1\n"
                            "[State2]\nRotateTo=90\nRotateToTime=50\nRotateToCue=1\n"
                            "[State3]\nCycle=1\nCycleTime=50\nCycleCue=1\nCycleStopFrame=-3\n"
                            "[State4]\nBlink=1\nBlinkTimeOn=20\nBlinkTimeOff=20\nBlinkCue=1\n"
                            "[State5]\nCuePoint=8\n");
    ScriptListener l;
    t->StartNewAnimation(t->AnimConfig(), &l, 0);
    RunTo(1400);
    EXPECT_EQ(t->States(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(t->GetAlpha(), 100);
    EXPECT_FLOAT_EQ(t->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(t->GetRotation(), -90.0f) << "a timed turn stores the opposite angle";
    EXPECT_EQ(t->GetFrame(), 0) << "CycleStopFrame=-3 stops on column 0";
    EXPECT_EQ(l.events, std::vector<std::string>{"point 13 8"});
}

TEST_F(AnimationScript, RotateToRelAddsToTheStoredAngle) {
    // The stored angle of a timed turn is the opposite of the one asked for, and a
    // relative turn starts from the stored angle: two turns of 30 alternate.
    ScriptSprite* s = Start(Pic() + "[State0]\nRotateToRel=30\nRotateToTime=20\nChangeNextState=100\n"
                                    "[State1]\nRotateToRel=30\nRotateToTime=20\n");
    RunTo(60);
    EXPECT_FLOAT_EQ(s->GetRotation(), -30.0f);
    RunTo(300);
    EXPECT_FLOAT_EQ(s->GetRotation(), 0.0f);
}

TEST_F(AnimationScript, EndLeavesTheCastWhenAskedAndReportsToTheListener) {
    ScriptListener l;
    RemoveRecorder removed;
    ScriptSprite* keep = Start(Pic() + "RemoveOnDone=1\nNumber=12\n[State0]\nDone=1\n", 0, &l);
    RunTo(30);
    EXPECT_EQ(keep->GetCast(), nullptr);
    EXPECT_EQ(l.events, std::vector<std::string>{"cue 13 12"});
    delete keep;  // removed, not deleted

    ScriptSprite* gone = Start(Pic() + "DeleteOnDone=1\n[State0]\nChangeState=999,20\n", 0, nullptr, &removed);
    RunTo(100);
    ASSERT_EQ(removed.calls.size(), 1u);
    EXPECT_EQ(removed.calls[0].first, gone);
    EXPECT_TRUE(removed.calls[0].second);  // and deleted (the sanitizer would see a leak otherwise)

    // Numbers above 999 run nothing; nothing is reported without a listener.
    ScriptSprite* quiet = Start(Pic() + "[State0]\nChangeState=1000,1\n[State1000]\nAlpha=1\n");
    RunTo(200);
    EXPECT_EQ(quiet->States(), (std::vector<int>{0, 1000}));
    EXPECT_EQ(quiet->GetAlpha(), 255);
}

TEST_F(AnimationScript, DefinesAreReassignedInMemoryOnly) {
    const std::string text = Pic() + "Speed=9\n[Defines]\nSpeed=5\nOther=7\n[State0]\nAlpha=>>Speed\n"
                                     "ChangeNextState=10\n[State1]\nSpeed=[[20/20]]\nAlpha=>>Speed\nPriority=>>Other\n";
    ScriptSprite* s = Start(text);
    const std::string plain = ReadFile("anim0.cfg"), scrambled = ReadFile("anim0.cfge");
    RunTo(5);
    EXPECT_EQ(s->GetAlpha(), 9) << "[Init] re-assigned the define";
    RunTo(40);
    EXPECT_EQ(s->GetAlpha(), 20) << "the state re-assigns before its commands read";
    EXPECT_EQ(s->GetPriority(), 7);
    EXPECT_EQ(static_cast<std::string>(s->AnimConfig()->Value("Defines", "Speed", std::string())), "20");
    delete s;
    EXPECT_EQ(ReadFile("anim0.cfg"), plain);
    EXPECT_EQ(ReadFile("anim0.cfge"), scrambled);
}

TEST_F(AnimationScript, SoundsEndIntoTheirCueState) {
    Debug::UseDebugVar(true);
    // Without an audio device no sound plays: each end cue comes the frame its play was
    // refused, as for a sound that ended at once.
    ScriptSprite* s = Start(Pic() + "Trace=1\nName=Snd\n[State0]\nSoundPlay=click\nSoundCueState=7\nSoundLoops=2\n"
                                    "[State7]\nSoundPlay=click\nSoundCue=1\nAlpha=7\n[State8]\nAlpha=8\n");
    clock->now = last = 10;
    mgr->DoIt();  // state 0 plays, and its cue waits for the render
    EXPECT_EQ(s->States(), std::vector<int>{0});
    mgr->Render();
    RunTo(50);
    EXPECT_EQ(s->States(), (std::vector<int>{0, 7, 8}));
    EXPECT_EQ(s->GetAlpha(), 8);
    EXPECT_EQ(DebugLog().find("NOTICE: A SoundCue was ignored"), std::string::npos) << "no cue state was pending";
    s->Cue(nullptr, 3, std::string("x"));  // only sound ends act
    RunTo(100);
    EXPECT_EQ(s->States(), (std::vector<int>{0, 7, 8}));
    s->Cue(nullptr, 11, std::string("click"));  // a sound's end moves it on
    RunTo(150);
    EXPECT_EQ(s->States(), (std::vector<int>{0, 7, 8, 9}));

    // A SoundCue while a cue state is pending (its sound's end detached here, as a sound
    // still playing) is ignored with a notice.
    ScriptSprite* t = Start(Pic() + "Trace=1\nName=Snd2\n[State0]\nSoundPlay=click\nSoundCueState=7\n"
                                    "ChangeNextState=10\n[State1]\nSoundPlay=click\nSoundCue=1\n");
    clock->now = last = 160;
    mgr->DoIt();
    Channel::DetachCueListener(t);
    mgr->Render();
    RunTo(300);
    EXPECT_EQ(t->States(), (std::vector<int>{0, 1}));
    EXPECT_NE(DebugLog().find("ANIMATION TRACE: Name:Snd2, Number:      0, NOTICE: A SoundCue was ignored because "
                              "there is a pending SoundCueState in effect."),
              std::string::npos);
}

// Image= takes the store's sheet under its key; for a key the store lacks that is the
// store's blank one-cell stand-in.
TEST_F(AnimationScript, ImageCommandShowsTheStoresSheetForItsKey) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(SDL_SaveBMP(s, "three.bmp"), 0);
    SDL_FreeSurface(s);
    WriteFile("cfg/images.cfg", "[images]\nthree=three.bmp,3\n");
    ImageResources store("cfg/images.cfg", "images", true);
    ScriptSprite* sprite = Start(Pic() + "[State0]\nImage=missing\nChangeNextState=10\n[State1]\nImage=three\n"
                                         "Frame=2\n");
    RunTo(5);
    EXPECT_EQ(sprite->GetImageResourceKey(), "missing");
    EXPECT_TRUE(ImageResources::IsPlaceholder(sprite->GetImage()->GetImageResource()));
    EXPECT_EQ(sprite->GetNumFrames(), 1);
    RunTo(50);
    EXPECT_EQ(sprite->GetNumFrames(), 3);
    EXPECT_EQ(sprite->GetFrame(), 2);
    EXPECT_EQ(sprite->GetImageResourceKey(), "three");
    EXPECT_EQ(ImageResources::ReferenceCount("three"), 1);
    delete sprite;
    EXPECT_EQ(ImageResources::ReferenceCount("three"), 0);
}

TEST_F(AnimationScript, RestartingAFileScriptFreesItsEarlierSheet) {
    // Each start loads a private sheet; the earlier one goes (the sanitizer checks the rest).
    ScriptSprite* s = Start(Pic());
    for (int i = 0; i < 3; ++i) s->StartAnimation(0, false);
    EXPECT_EQ(s->GetNumFrames(), 4);
    RunTo(20);
}

TEST_F(AnimationScript, ScriptsThatCannotRunAreRefusedQuietly) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"[Init]\nAlpha=3\n[State0]\nAlpha=4\n", "neither Image, ImageFile nor Text"},
        {"[Init]\nText=hello\n[State0]\nAlpha=4\n", "without Font"},
        {"[Init]\nImageFile=pic.bmp\nBreak=1\n[State0]\nAlpha=4\n", "Break"},
    };
    for (const Case& c : cases) {
        ScriptSprite* s = Start(c.text);
        RunTo(last + 100);
        EXPECT_TRUE(s->ran.empty()) << c.text;
        EXPECT_NE(DebugLog().find(c.why), std::string::npos) << c.why;
        EXPECT_NE(s->GetAlpha(), 4);
        delete s;
    }
    // A file that does not exist is an empty script: refused the same way.
    ScriptSprite* missing = new ScriptSprite("nothing-here.cfg", nullptr, nullptr, nullptr);
    missing->SetCast(cast);
    missing->StartAnimation(0, false);
    EXPECT_FALSE(missing->IsVisible());
    RunTo(last + 50);
    EXPECT_TRUE(missing->ran.empty());

    // Break in a state, or BreakAllStates, stops the script in that state.
    ScriptSprite* br = Start(Pic() + "[State0]\nChangeNextState=1\n[State1]\nBreak=1\nAlpha=9\nChangeNextState=1\n");
    ScriptSprite* all = Start(Pic() + "BreakAllStates=1\n[State0]\nAlpha=9\nChangeNextState=1\n");
    RunTo(last + 200);
    EXPECT_EQ(br->States(), (std::vector<int>{0, 1}));
    EXPECT_EQ(br->GetAlpha(), 255);
    EXPECT_EQ(all->States(), std::vector<int>{0});
    EXPECT_EQ(all->GetAlpha(), 255);
}

TEST_F(AnimationScript, HostileNumbersAreHeldInRange) {
    ScriptSprite* s = Start(Pic() +
                            "Move=99999999999,-99999999999\nScale=1e300\nRotation=inf\nImageFrames=100000\n"
                            "ImageRows=-3\nPriority=1e40\nAlpha=1e20\n"
                            "[State0]\nMoveRel=2147483647,2147483647\nMoveToRel=2147483647,5\nMoveToTime=-1\n"
                            "MoveToTimeTransform=99999\nMoveToTimeTransformMultiplier=nan\nCycle=2147483647\n"
                            "CycleTime=-5\nFadeTo=-1e20\nFadeToTime=-7\nScaleTo=-1e300\nScaleToTime=-1\n"
                            "RotateTo=1e300\nRotateToTime=5\nRotate=nan\nBlink=2147483647\nBlinkTimeOn=-5\n"
                            "BlinkTimeOff=0\nLoopState=0,1\nLoopCounter=2147483647\nLoopTime=-1\n"
                            "SoundLoops=-2147483648\nSoundPlay=nothing\nMusicFadeOut=1\nMusicFadeTime=-9\n"
                            "CuePoint=-2147483648\nNumber=nan\n");
    // Positions, counts and times past their ranges are logged and read as the nearer end.
    EXPECT_EQ(s->GetX(), 32767);
    EXPECT_EQ(s->GetY(), -32768);
    EXPECT_FLOAT_EQ(s->GetScaleX(), MAXIMUM_SCALE);
    EXPECT_FLOAT_EQ(s->GetRotation(), 0.0f) << "inf is not a number to draw with";
    EXPECT_EQ(s->GetPriority(), INT_MAX);
    EXPECT_EQ(s->GetAlpha(), 255);
    const std::string log = DebugLog();
    for (const char* line : {"[Init]Move=99999999999,-99999999999 is out of range (-32768 to 32767): 32767,-32768 is used",
                             "[Init]Priority=1e40 is out of range", "[Init]ImageFrames=100000 is out of range"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    RunTo(2000, 20);
    EXPECT_FALSE(s->ran.empty());
    EXPECT_NE(DebugLog().find("[State0]LoopTime=-1 is out of range (0 to 3600000): 0 is used"), std::string::npos);

    // A cue at the largest state number stays there instead of wrapping round.
    ScriptSprite* top = Start(Pic() + "[State0]\nChangeState=2147483647,1\n");
    RunTo(last + 20);
    top->Cue(top, 1, 0);
    EXPECT_EQ(top->GetState(), INT_MAX);
}

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A word where a script wants a number reads as it always did (its leading number, 0 for a
// word) and is named in the words of every other checked number, once per key, however
// often its state runs again. Decimal keys (scales, angles, curve multipliers) were silent.
TEST_F(AnimationScript, WordsInNumbersAreNamedOncePerKey) {
    const struct {
        const char* init;   // lines of [Init]
        const char* state;  // lines of [State0], which runs again every frame
        const char* named;
    } cases[] = {
        {"Scale=big\n", "", "[Init]Scale=big is not a number: 0 is used"},
        {"ScaleX=2x\nScaleY=1\n", "", "[Init]ScaleX=2x is not a number: 2 is used"},
        {"Rotation=left\n", "", "[Init]Rotation=left is not a number: 0 is used"},
        {"Move=abc,5\n", "", "[Init]Move=abc,5 is not a pair of two numbers: 0,5 is used"},
        {"Alpha=half\n", "", "[Init]Alpha=half is not a number"},
        {"", "Scale=big\n", "[State0]Scale=big is not a number: 0 is used"},
        {"", "ScaleX=wide\nScaleY=1\n", "[State0]ScaleX=wide is not a number: 0 is used"},
        {"", "ScaleTo=huge\n", "[State0]ScaleTo=huge is not a number: 0 is used"},
        {"", "ScaleTo=2\nScaleToTimeTransformMultiplier=soft\n",
         "[State0]ScaleToTimeTransformMultiplier=soft is not a number: 0 is used"},
        {"", "Rotation=up\n", "[State0]Rotation=up is not a number: 0 is used"},
        {"", "Rotate=spin\n", "[State0]Rotate=spin is not a number: 0 is used"},
        {"", "RotateTo=north\n", "[State0]RotateTo=north is not a number: 0 is used"},
        {"", "RotateTo=90\nRotateToTimeTransformMultiplier=2.5x\n",
         "[State0]RotateToTimeTransformMultiplier=2.5x is not a number: 2.5 is used"},
        {"", "MoveTo=10,10\nMoveToTimeTransformMultiplier=fast\n",
         "[State0]MoveToTimeTransformMultiplier=fast is not a number: 0 is used"},
        {"", "MoveRel=abc\n", "[State0]MoveRel=abc is not a"},
        {"", "FadeTo=dim\n", "[State0]FadeTo=dim is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const size_t from = DebugLog().size();
        ScriptSprite* s = Start(Pic() + c.init + "[State0]\n" + c.state + "ChangeState=0,1\n");
        RunTo(last + 100);
        EXPECT_GT(s->ran.size(), 3u) << "the state ran again and again";
        EXPECT_EQ(Occurrences(DebugLog().substr(from), c.named), 1u) << DebugLog().substr(from);
        delete s;
    }
    // Plain numbers are not named.
    const size_t from = DebugLog().size();
    ScriptSprite* plain = Start(Pic() + "Scale=1.5\nRotation=-30\n[State0]\nScaleTo=2\nRotateTo=90\n");
    RunTo(last + 50);
    EXPECT_EQ(DebugLog().substr(from).find("is not a number"), std::string::npos) << DebugLog().substr(from);
    delete plain;
}

// A frame sequence's column that is not a plain number reads its leading number (a word 0)
// and is named, once per sequence and item however often it is set.
TEST_F(AnimationScript, WordsInAFrameSequenceAreNamedOnce) {
    ScriptSprite* s = Start(Pic());
    for (int i = 0; i < 3; ++i) s->NewFrameSequence(std::string("1,abc,2-x,3-2y"));
    const std::string log = DebugLog();
    for (const char* named : {"Frame sequence 1,abc,2-x,3-2y: abc is not a number: 0 is used",
                              "Frame sequence 1,abc,2-x,3-2y: 2-x is not a number: 0 is used",
                              "Frame sequence 1,abc,2-x,3-2y: 3-2y is not a number: 2 is used"})
        EXPECT_EQ(Occurrences(log, named), 1u) << named;
    EXPECT_EQ(Occurrences(log, "Frame sequence 1,abc,2-x,3-2y: 1 "), 0u);
    delete s;
}

// A repeat count with text after it reads its number and is named once too; a plain one
// is not named.
TEST_F(AnimationScript, ARepeatCountWithTextAfterItIsNamedOnce) {
    ScriptSprite* s = Start(Pic());
    for (int i = 0; i < 3; ++i) s->NewFrameSequence(std::string("3x-1,2-0"));
    const std::string log = DebugLog();
    EXPECT_EQ(Occurrences(log, "Frame sequence 3x-1,2-0: 3x-1 (repeat count) is not a number: 3 is used"), 1u)
        << log;
    EXPECT_EQ(Occurrences(log, "Frame sequence 3x-1,2-0: 2-0"), 0u);
    EXPECT_EQ(s->GetFrameSequenceString(), "1,1,1,0,0");
    delete s;
}

TEST_F(AnimationScript, CyclesOfStatesRunOneStatePerFrame) {
    ScriptSprite* s = Start(Pic() + "[State0]\nChangeState=1,1\nMoveRel=1,0\n[State1]\nChangeState=0,1\n"
                                    "[State-3]\nAlpha=1\n");
    ScriptSprite* self = Start(Pic() + "[State0]\nLoopState=0,0\nLoopCounter=5\n");
    for (uint32_t t = 1; t <= 400; ++t) Frame(t);
    EXPECT_EQ(s->ran.size(), 400u);
    EXPECT_EQ(s->GetX(), 200);
    // LoopState with delay 0 never fires: the script waits.
    EXPECT_EQ(self->ran.size(), 1u);

    // Negative state numbers run their own sections.
    ConfigFile cfg(Script(Pic() + "[State-3]\nAlpha=33\n"));
    s->ContinueAnimation(&cfg, nullptr, -3, 5);
    for (uint32_t t = 401; t <= 420; ++t) Frame(t);
    EXPECT_EQ(s->GetAlpha(), 33);
}

namespace {

std::string Rgb(const Color& c) {
    return std::to_string(c.GetR()) + "," + std::to_string(c.GetG()) + "," + std::to_string(c.GetB());
}

// Blue over the whole screen, behind every sprite.
Probe* Backdrop(Cast* cast) { return new Probe(cast, 0, 0, 800, 600, 1000, Color(0, 0, 255, 255), "backdrop"); }

// A BMP of `columns` cells of 8 x 8, cell i filled with colours[i] and its top-left pixel
// magenta.
void WriteCells(const char* file, const std::vector<Color>& colours) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8 * static_cast<int>(colours.size()), 8, 32, 0xFF0000,
                                          0xFF00, 0xFF, 0);
    for (size_t i = 0; i < colours.size(); ++i) {
        SDL_Rect r = {static_cast<Sint16>(i * 8), 0, 8, 8};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, colours[i].GetR(), colours[i].GetG(), colours[i].GetB()));
        SDL_Rect corner = {static_cast<Sint16>(i * 8), 0, 1, 1};
        SDL_FillRect(s, &corner, SDL_MapRGB(s->format, 255, 0, 255));
    }
    ASSERT_EQ(SDL_SaveBMP(s, file), 0);
    SDL_FreeSurface(s);
}

}  // namespace

// A picture named by file is loaded as the two keys ask: exactly 1 keeps its alpha channel
// (and then no colour key applies), exactly 1 colour-keys it, any other value does not.
// The picture: an opaque magenta corner pixel (the key) and half-transparent red elsewhere,
// painted at (100, 100) over blue. Converted to the screen's format, the red has been
// blended onto black once, at load time.
TEST_F(AnimationScript, ImageFileKeepsAlphaOrColourKeyAsAsked) {
    tyvo::test::WriteFile("alpha.png", [] {
        std::vector<uint32_t> argb(64, 0x80FF0000u);
        argb[0] = 0xFFFF00FFu;
        return tyvo::test::MakePng(8, 8, argb, true);
    }());
    Backdrop(cast);
    // As after the application's first video mode: pictures default to the screen's format.
    Canvas::SetDefaultPixelFormat(SDL_GetVideoSurface()->format);
    const Color blue(0, 0, 255, 255), magenta(255, 0, 255, 255), red(128, 0, 0, 255), blend(128, 0, 127, 255);
    struct Case {
        const char* keys;
        Color corner, body;
    } cases[] = {
        {"", blue, red},
        {"ImagePerPixel=1\n", magenta, blend},
        {"ImagePerPixel=1\nImageTransparency=1\n", magenta, blend},
        {"ImagePerPixel=1\nImageTransparency=0\n", magenta, blend},
        {"ImagePerPixel=2\n", blue, red},
        {"ImagePerPixel=0\nImageTransparency=1\n", blue, red},
        {"ImageTransparency=2\n", magenta, red},
        {"ImageTransparency=0\n", magenta, red},
        {"ImagePerPixel=2\nImageTransparency=2\n", magenta, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptSprite* s = Start(std::string("[Init]\nImageFile=alpha.png\nMove=100,100\n") + c.keys);
        mgr->RepaintAll();
        RunTo(last + 10);
        EXPECT_TRUE(SameRGB(Pixel(100, 100), c.corner, 2)) << Rgb(Pixel(100, 100));
        EXPECT_TRUE(SameRGB(Pixel(104, 104), c.body, 2)) << Rgb(Pixel(104, 104));
        delete s;
    }
    Canvas::SetDefaultPixelFormat(nullptr);
}

// Smoothing is set before the scale of [Init] is applied, and stays for the scaling of the
// states: a picture of a red and a green half, scaled 8 times, shows blended colours at the
// seam only when smoothed.
TEST_F(AnimationScript, UseSmoothingDecidesHowScaledPicturesAreDrawn) {
    WriteCells("halves.bmp", {Color(255, 0, 0, 255), Color(0, 255, 0, 255)});
    Backdrop(cast);
    struct Case {
        const char* script;
        bool smooth;
    } cases[] = {
        {"Scale=8\n", true},
        {"Scale=8\nUseSmoothing=1\n", true},
        {"Scale=8\nUseSmoothing=0\n", false},
        {"Scale=8\nUseSmoothing=-3\n", true},
        {"Scale=8\nUseSmoothing=0.9\n", false},
        {"UseSmoothing=0\n[State0]\nScale=8\n", false},
        {"[State0]\nScale=8\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptSprite* s = Start(std::string("[Init]\nImageFile=halves.bmp\nImageTransparency=0\nMove=100,100\n") +
                                c.script);
        mgr->RepaintAll();
        RunTo(last + 10);
        ASSERT_FLOAT_EQ(s->GetScaleX(), 8.0f);
        int blended = 0, pure = 0;
        for (int y = 100; y < 100 + 64; ++y)
            for (int x = 100; x < 100 + 128; ++x) {
                const Color p = Pixel(x, y);
                if (p.GetR() > 30 && p.GetG() > 30) ++blended;
                if ((p.GetR() == 255 && p.GetG() == 0) || (p.GetG() == 255 && p.GetR() == 0)) ++pure;
            }
        EXPECT_GT(pure, 1000);
        if (c.smooth)
            EXPECT_GT(blended, 0);
        else
            EXPECT_EQ(blended, 0);
        delete s;
    }
}

// While the screen is paused, only a sprite whose [Init] made it unpauseable runs its
// script; a new start reads the key afresh.
TEST_F(AnimationScript, PauseableDecidesWhetherTheScriptRunsDuringAPause) {
    struct Case {
        const char* keys;
        bool runs;
    } cases[] = {{"", false},
                 {"Pauseable=1\n", false},
                 {"Pauseable=0\n", true},
                 {"Pauseable=-1\n", false},
                 {"Pauseable=0.5\n", true}};
    const std::string states = "[State0]\nMoveTo=100,0\nMoveToTime=100\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptSprite* s = Start(Pic() + "Move=0,0\n" + c.keys + states);
        EXPECT_EQ(s->Pauseable(), !c.runs);
        mgr->PauseMode(true, false);
        RunTo(last + 200);
        EXPECT_EQ(s->ran.empty(), !c.runs);
        EXPECT_EQ(s->GetX(), c.runs ? 100 : 0);
        mgr->PauseMode(false, false);
        delete s;
    }
    ScriptSprite* s = Start(Pic() + "Pauseable=0\n");
    ConfigFile again(Script(Pic()));
    s->StartNewAnimation(&again, nullptr, 0);
    EXPECT_TRUE(s->Pauseable());
    delete s;
}

// An image-store key in [Init] or in a state shows that sheet from the store, column 0 of
// row 0 unless Frame says otherwise, and holds one lock on it; a new key lets go of the
// old one, and a file picture lets go of any key.
TEST_F(AnimationScript, ImageKeysTheStoreLoadsAreShownAndLocked) {
    const std::vector<Color> a = {Color(200, 10, 10, 255), Color(10, 200, 10, 255), Color(10, 10, 200, 255)};
    const std::vector<Color> b = {Color(90, 90, 0, 255), Color(0, 90, 90, 255), Color(90, 0, 90, 255),
                                  Color(160, 160, 160, 255)};
    WriteCells("three.bmp", a);
    WriteCells("four.bmp", b);
    WriteFile("cfg/images.cfg", "[images]\nthree=three.bmp,3\nfour=four.bmp,4\n");
    ImageResources store("cfg/images.cfg", "images", true);
    Backdrop(cast);
    ScriptSprite* s = Start("[Init]\nImage=three\nFrame=1\nMove=100,100\n"
                            "[State0]\nChangeNextState=10\n"
                            "[State1]\nImage=four\nChangeNextState=10\n"
                            "[State2]\nImage=four\nFrame=2\nChangeNextState=10\n"
                            "[State3]\nImage=three\n");
    struct Step {
        uint32_t at;
        const char* key;
        int frames, frame;
        Color shown;
        int threeLocks, fourLocks;
    } steps[] = {
        {0, "three", 3, 1, a[1], 1, 0},
        {15, "four", 4, 0, b[0], 0, 1},
        {25, "four", 4, 2, b[2], 0, 1},
        {35, "three", 3, 0, a[0], 1, 0},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.at);
        mgr->RepaintAll();
        RunTo(last + 10 > k.at ? last + 10 : k.at, 5);
        EXPECT_EQ(s->GetImageResourceKey(), k.key);
        EXPECT_EQ(s->GetNumFrames(), k.frames);
        EXPECT_EQ(s->GetFrame(), k.frame);
        EXPECT_EQ(s->GetRow(), 0);
        EXPECT_EQ(Pixel(104, 104), k.shown);
        EXPECT_EQ(Pixel(100, 100), Color(0, 0, 255, 255)) << "keyed as the store's sheets are";
        EXPECT_EQ(ImageResources::ReferenceCount("three"), k.threeLocks);
        EXPECT_EQ(ImageResources::ReferenceCount("four"), k.fourLocks);
    }
    // A restart on the same key keeps one lock.
    s->StartAnimation(0, false);
    EXPECT_EQ(ImageResources::ReferenceCount("three"), 1);
    EXPECT_EQ(s->GetFrame(), 1);
    ConfigFile file(Script(Pic() + "Move=100,100\n"));
    s->StartNewAnimation(&file, nullptr, 0);
    EXPECT_EQ(ImageResources::ReferenceCount("three"), 0);
    EXPECT_EQ(s->GetNumFrames(), 4);
    delete s;
}

namespace {

// Scripts with a mixer on SDL's dummy audio device, which plays in real time: endless
// music, and sounds registered under names and as the group "grp" (grp1, grp2).
class AnimationScriptAudio : public AnimationScript {
protected:
    void SetUp() override {
        AnimationScript::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_TRUE(Audio::Open(512, 22050, 0x8010, 2)) << Mix_GetError();
        ASSERT_TRUE(Channel::Allocate(4));
        WriteFile("tune.wav", tyvo::test::MakeWav(22050));
        music = std::make_unique<Music>("tune.wav");
        ASSERT_TRUE(music->IsValid()) << Mix_GetError();
    }
    void TearDown() override {
        Channel::StopAll();
        Music::Stop();
        AnimationScript::TearDown();
        Sound::UnRegisterSounds(sounds);
        for (auto& entry : sounds) delete entry.second;
        music.reset();
        Channel::Allocate(0);
        Audio::Close();
        Sound::DeleteGlobals();
        Channel::DeleteGlobals();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Registers name -> a sound of frames frames (loaded now unless deferred), in place of
    // an earlier sound of that name.
    Sound* Register(const std::string& name, int frames, bool defer = false) {
        const std::string file = name + ".wav";
        WriteFile(file, tyvo::test::MakeWav(frames));
        Sound::UnRegisterSounds(sounds);
        delete sounds[name];
        sounds[name] = new Sound(file.c_str(), defer);
        Sound::RegisterSounds(sounds);
        return sounds[name];
    }
    // The mixer channels playing now.
    static std::vector<int> Playing() {
        std::vector<int> on;
        for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
            if (Mix_Playing(i)) on.push_back(i);
        return on;
    }
    // Frames 10 ms apart in screen time and a millisecond apart in real time, until done
    // holds or five real seconds passed.
    bool FramesUntil(const std::function<bool()>& done) {
        const Uint32 start = SDL_GetTicks();
        while (!done()) {
            if (SDL_GetTicks() - start > 5000) return false;
            SDL_Delay(1);
            RunTo(last + 10);
        }
        return true;
    }
    std::unique_ptr<Music> music;
    std::map<std::string, Sound*> sounds;
};

}  // namespace

// The music commands act on the music that plays: MusicStop ends it at once, MusicFadeOut
// starts a fade-out over MusicFadeTime; a value of 0 does neither.
TEST_F(AnimationScriptAudio, MusicStopAndFadeOut) {
    struct Case {
        const char* state;
        bool playing, fading;
    } cases[] = {
        {"MusicStop=1\n", false, false},
        {"MusicStop=0\n", true, false},
        {"MusicFadeOut=1\nMusicFadeTime=30000\n", true, true},
        {"MusicFadeOut=1\n", true, true},
        {"MusicFadeOut=0\nMusicFadeTime=100\n", true, false},
        {"MusicStop=1\nMusicFadeOut=1\n", false, false},
        {"Alpha=3\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(Music::Play(music.get(), -1));
        ScriptSprite* s = Start(Pic() + "[State0]\n" + c.state);
        RunTo(last + 10);
        ASSERT_EQ(s->States(), std::vector<int>{0});
        EXPECT_EQ(Music::IsPlaying(), c.playing);
        EXPECT_EQ(Music::IsFadingOut(), c.fading);
        Music::Stop();
        delete s;
    }

    // The fade takes the time the script gives: a short one ends, a long one is still
    // fading well after the default second would have ended it.
    ASSERT_TRUE(Music::Play(music.get(), -1));
    Start(Pic() + "[State0]\nMusicFadeOut=1\nMusicFadeTime=100\n");
    RunTo(last + 10);
    EXPECT_TRUE(FramesUntil([] { return !Music::IsPlaying(); }));
    ASSERT_TRUE(Music::Play(music.get(), -1));
    Start(Pic() + "[State0]\nMusicFadeOut=1\nMusicFadeTime=60000\n");
    RunTo(last + 10);
    SDL_Delay(1500);
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_TRUE(Music::IsFadingOut());
}

// SoundInit loads a registered sound and plays nothing; a name of one character is no name.
TEST_F(AnimationScriptAudio, SoundInitLoadsWithoutPlaying) {
    struct Case {
        const char* state;
        bool loaded;
    } cases[] = {{"SoundInit=boom\n", true}, {"SoundInit=b\n", false}, {"SoundInit=0\n", false},
                 {"SoundInit=other\n", false}, {"Alpha=2\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Sound* boom = Register("boom", 2205, true);
        Register("b", 2205, true);
        ASSERT_FALSE(boom->IsValid());
        ScriptSprite* s = Start(Pic() + "[State0]\n" + c.state);
        RunTo(last + 10);
        ASSERT_EQ(s->States(), std::vector<int>{0});
        EXPECT_EQ(boom->IsValid(), c.loaded);
        EXPECT_FALSE(sounds["b"]->IsValid());
        EXPECT_TRUE(Playing().empty());
        delete s;
    }
}

// SoundPlayOneOf plays one member of the group on a free channel at the system volume,
// never the same member twice in a row.
TEST_F(AnimationScriptAudio, SoundPlayOneOfPlaysAGroupMemberWithoutRepeating) {
    Sound* one = Register("grp1", 22050);
    Sound* two = Register("grp2", 22050);
    Sound::SetSystemVolume(40);
    ScriptSprite* s = Start(Pic() + "[State0]\nLoopState=1,10\nLoopCounter=8\nLoopTime=20\n"
                                    "[State1]\nSoundPlayOneOf=grp\n");
    Mix_Chunk* previous = nullptr;
    for (int run = 1; run <= 8; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(FramesUntil([&] { return static_cast<int>(s->ran.size()) == run + 1; }));
        const std::vector<int> on = Playing();
        ASSERT_EQ(on.size(), 1u);
        Mix_Chunk* chunk = Mix_GetChunk(on[0]);
        EXPECT_TRUE(chunk == one->GetChunk() || chunk == two->GetChunk());
        EXPECT_NE(chunk, previous);
        EXPECT_EQ(Mix_Volume(on[0], -1), 40);
        previous = chunk;
        Channel::StopChannel(on[0]);
    }
}

// The end of a group member's sound moves the script on when asked: to the next state with
// SoundCue, to SoundCueState otherwise; without either the script waits. A sound that could
// not play (a name nobody registered, a typo) moves it on all the same, the next frame,
// and the log names it: the script never stands in its state for good.
TEST_F(AnimationScriptAudio, SoundPlayOneOfEndsIntoTheScript) {
    Register("grp1", 2205);
    Register("grp2", 2205);
    struct Case {
        const char* state;
        bool plays;
        const char* missing;  // the name the log says was not found, or null
        std::vector<int> states;
    } cases[] = {
        {"SoundPlayOneOf=grp\nSoundCue=1\n", true, nullptr, {0, 1}},
        {"SoundPlayOneOf=grp\nSoundCueState=7\nSoundCue=1\n", true, nullptr, {0, 7}},
        {"SoundPlayOneOf=grp\nSoundLoops=3\nSoundCueState=7\n", true, nullptr, {0, 7}},
        {"SoundPlayOneOf=grp\n", true, nullptr, {0}},
        {"SoundPlayOneOf=g\nSoundCue=1\n", false, nullptr, {0}},  // one letter is no name
        {"SoundPlayOneOf=gg\nSoundCue=1\n", false, "gg", {0, 1}},
        {"SoundPlayOneOf=nothing\nSoundCue=1\n", false, "nothing", {0, 1}},
        {"SoundPlay=grp1\nSoundCue=1\n", true, nullptr, {0, 1}},
        {"SoundPlay=gpr1\nSoundCue=1\n", false, "gpr1", {0, 1}},
        {"SoundPlay=gpr2\nSoundCueState=7\n", false, "gpr2", {0, 7}},
        {"SoundPlay=gpr3\n", false, "gpr3", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ScriptSprite* s = Start(Pic() + "[State0]\n" + c.state + "[State1]\nAlpha=1\n[State7]\nAlpha=7\n");
        RunTo(last + 10);
        EXPECT_EQ(Channel::AllStopped(), !c.plays);
        if (c.states.size() > 1)
            EXPECT_TRUE(FramesUntil([&] { return s->ran.size() == c.states.size(); }));
        else
            EXPECT_TRUE(FramesUntil([] { return Channel::AllStopped(); }));
        RunTo(last + 50);
        EXPECT_EQ(s->States(), c.states);
        if (c.missing != nullptr) {
            EXPECT_NE(DebugLog().find("Sound not found - " + std::string(c.missing) + "\n"), std::string::npos);
        }
        delete s;
    }
}

// A state change the game asks for inside a command of a state (the cue point's listener
// replaying from the start, the sprite's own hook of a move the state began) is where the
// script goes: the state's own changes after it, Done among them, no longer apply.
TEST_F(AnimationScript, StateTheGameChoseInsideACommandStands) {
    // Answers the first cue point of each sprite by sending it back to state 1.
    class Replay : public ScriptListener {
    public:
        void CuePoint(CastMember* m, int kind, int value) override {
            ScriptListener::CuePoint(m, kind, value);
            if (replayed.insert(m).second) m->ChangeState(1);
        }
        std::set<CastMember*> replayed;
    };
    struct Case {
        const char* name;
        std::string states;
        bool moveHook;  // the sprite's StartMoving sends it to state 3
        std::vector<int> ran;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a replay from a cue point before Done", "[State1]\nChangeNextState=10\n[State2]\nCuePoint=7\nDone=1\n", false,
         {1, 2, 1, 2, 999}, {"point 13 7", "point 13 7", "cue 13 0"}},
        {"a replay from a cue point before ChangeState",
         "[State1]\nChangeNextState=10\n[State2]\nCuePoint=7\nChangeState=5,10\n[State5]\nDone=1\n", false,
         {1, 2, 1, 2, 5, 999}, {"point 13 7", "point 13 7", "cue 13 0"}},
        {"a move's hook choosing state 3 over the state's ChangeState",
         "[State1]\nMoveTo=50,0\nMoveToTime=100\nChangeState=5,10\n[State3]\nDone=1\n[State5]\nAlpha=55\n", true,
         {1, 3, 999}, {"cue 13 0"}},
        {"a move's hook choosing state 3 over the loop step and LoopState",
         "[State1]\nLoopState=2,10\nLoopCounter=3\n[State2]\nMoveTo=50,0\nLoopState=5,10\n[State3]\nDone=1\n"
         "[State5]\nAlpha=55\n",
         true, {1, 2, 3, 999}, {"cue 13 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay listener;
        ScriptSprite* s = Start(Pic() + "FirstState=1\n" + c.states, 0, &listener);
        if (c.moveHook)
            s->onStartMoving = [](ScriptSprite* sprite) {
                sprite->onStartMoving = nullptr;
                sprite->ChangeState(3);
            };
        RunTo(last + 500);
        EXPECT_EQ(s->States(), c.ran);
        EXPECT_EQ(listener.events, c.heard);
        EXPECT_NE(s->GetAlpha(), 55) << "state 5 never ran";
    }
}

// A state change the game asks for from a hook the script's set-up calls is where the
// script goes: neither the set-up's reset nor its FirstState overwrites it.
TEST_F(AnimationScript, StateTheGameChoseInsideTheSetUpStands) {
    struct Case {
        const char* hook;  // the hook that asks for state 3 (Hide: before the reset)
        const char* init;
    };
    const Case cases[] = {
        {"Hide", "Show=0\n"},
        {"OnAlpha", "Alpha=200\n"},
        {"OnMove", "Move=5,5\n"},
        {"OnScale", "Scale=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        ScriptSprite* s = new ScriptSprite(
            Script(Pic() + c.init + "FirstState=1\n[State1]\nAlpha=11\n[State3]\nAlpha=33\n"), nullptr, nullptr,
            nullptr);
        s->SetCast(cast);
        const std::string hook = c.hook;
        const auto choose = [](ScriptSprite* sprite) {
            sprite->onHide = nullptr;
            sprite->onHook = nullptr;
            sprite->ChangeState(3);
        };
        if (hook == "Hide")
            s->onHide = choose;
        else
            s->onHook = [hook, choose](ScriptSprite* sprite, const char* called) {
                if (hook == called) choose(sprite);
            };
        s->StartAnimation(0, false);
        EXPECT_EQ(s->GetState(), 3);
        RunTo(last + 100);
        EXPECT_EQ(s->States(), (std::vector<int>{3}));
        EXPECT_EQ(s->GetAlpha(), 33);
        delete s;
    }
}

// The game's Hide, given by the loop's target, runs that state once more in place of the
// loop step: the run still counts as one of the loop's, so the target runs its count.
TEST_F(AnimationScript, StateTheGameChoseInAHideHookStillCountsTheLoop) {
    ScriptSprite* s = Start(Pic() + "FirstState=4\n[State4]\nLoopState=2,100\nLoopCounter=3\nLoopTime=100\n"
                                    "[State2]\nHide=1\n[State3]\nAlpha=3\n");
    s->onHide = [](ScriptSprite* sprite) {
        sprite->onHide = nullptr;
        sprite->ChangeState(2, 100);
    };
    RunTo(last + 1000);
    EXPECT_EQ(s->States(), (std::vector<int>{4, 2, 2, 2, 3}));
    EXPECT_EQ(s->GetAlpha(), 3);
    delete s;
}

// A sound the sprite played with its cue ends, and its cue is still due on the only
// channel as a later state plays a sound: taking the channel hands the sprite its own cue
// at once, inside that state. That is the script stepping on, not the game choosing: the
// state's own ChangeState after the sound still applies.
TEST_F(AnimationScript, TheSpritesOwnSoundCueInsideAStateIsNoChoiceOfTheGame) {
    // No audio device: a sound that cannot play leaves its channel idle with its cue due.
    ASSERT_TRUE(Channel::Allocate(1));
    std::map<std::string, Sound*> sounds{{"ding", new Sound("ding.wav", true)}};
    Sound::RegisterSounds(sounds);
    Sound voice("voice.wav", false);
    ScriptSprite* s = Start(Pic() + "FirstState=1\n[State1]\nChangeNextState=10\n"
                                    "[State2]\nSoundPlay=ding\nChangeState=5,10\n[State3]\nAlpha=33\nDone=1\n"
                                    "[State5]\nDone=1\n");
    s->onDoState = [&voice](ScriptSprite* sprite, int state) {
        if (state != 2) return;
        EXPECT_FALSE(Channel::GetChannel(0)->Play(&voice, 0, -1, sprite, "voice", -1, 1));
    };
    RunTo(last + 500);
    EXPECT_EQ(s->States(), (std::vector<int>{1, 2, 5, 999}));
    EXPECT_NE(s->GetAlpha(), 33) << "state 3 never ran";
    delete s;
    Sound::UnRegisterSounds(sounds);
    for (auto& entry : sounds) delete entry.second;
    Channel::Allocate(0);
    Sound::DeleteGlobals();
    Channel::DeleteGlobals();
}

// A delay below 1 read from a script never fires: the script waits in that state until a
// cue or another change moves it. The log names such a delay once per sprite and place,
// however often the state runs.
TEST_F(AnimationScript, DelayThatNeverFiresIsNamedOnce) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<int> ran;
        int waitsIn;
        std::string line;
    };
    const Case cases[] = {
        {"StartDelay=0", "Name=Zero1\nFirstState=2\nStartDelay=0\n[State2]\nAlpha=2\n", {}, 2,
         "Animation Zero1: StartDelay delay 0 in Init never fires; the script waits in state 2"},
        {"ChangeState=5,0", "Name=Zero2\nFirstState=1\n[State1]\nChangeState=5,0\n[State5]\nAlpha=5\n", {1}, 5,
         "Animation Zero2: ChangeState delay 0 in State1 never fires; the script waits in state 5"},
        {"LoopState=2,-4", "Name=Zero3\nFirstState=1\n[State1]\nLoopState=2,-4\n[State2]\nAlpha=2\n", {1}, 2,
         "Animation Zero3: LoopState delay -4 in State1 never fires; the script waits in state 2"},
        {"LoopTime=0", "Name=Zero4\nFirstState=1\n[State1]\nLoopState=2,10\nLoopTime=0\nLoopCounter=3\n"
                       "[State2]\nAlpha=2\n",
         {1, 2}, 2, "Animation Zero4: LoopTime delay 0 in State1 never fires; the script waits in state 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptSprite* s = Start(Pic() + c.script);
        // The script started again: the same place is not named a second time.
        RunTo(last + 300);
        s->StartAnimation(0, false);
        RunTo(last + 300);
        std::vector<int> twice = c.ran;
        twice.insert(twice.end(), c.ran.begin(), c.ran.end());
        EXPECT_EQ(s->States(), twice);
        EXPECT_EQ(s->GetState(), c.waitsIn);
        const std::string log = DebugLog();
        const size_t at = log.find(c.line);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(log.find(c.line, at + 1), std::string::npos) << "named once";
    }
}
