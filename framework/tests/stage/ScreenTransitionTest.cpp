// Screen transitions on a small primary screen: the driving protocol, and each kind's
// pixels at its start, in the middle and at its end.
#include "StageFixtures.h"

#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "media/Image.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransition.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/ScreenTransitionPixels.h"
#include "stage/ScreenTransitionScaled.h"
#include "stage/ScreenTransitionSlide.h"
#include "stage/ScreenTransitionSlideScaled.h"
#include "stage/ScreenTransitionWipe.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

using namespace stagetest;

namespace {

const int kSize = 40;
const Color kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kYellow(255, 255, 0, 255), kWhite(255, 255, 255, 255),
    kBlue(0, 0, 255, 255), kMagenta(255, 0, 255, 255);

// A picture that owns its canvas and may report its deletion.
class Picture : public Image {
public:
    Picture(Color tl, Color tr, Color bl, Color br, bool* deleted = nullptr)
        : Image(new Canvas(SDL_CreateRGBSurface(0, kSize, kSize, 32, Canvas::kRMask32, Canvas::kGMask32,
                                                Canvas::kBMask32, 0))),
          _deleted(deleted) {
        ForceCanvasDelete();
        const int h = kSize / 2;
        GetCanvas()->FillRect(Rectangle(0, 0, h, h), tl);
        GetCanvas()->FillRect(Rectangle(h, 0, h, h), tr);
        GetCanvas()->FillRect(Rectangle(0, h, h, h), bl);
        GetCanvas()->FillRect(Rectangle(h, h, h, h), br);
    }
    explicit Picture(Color all, bool* deleted = nullptr) : Picture(all, all, all, all, deleted) {}
    ~Picture() override {
        if (_deleted != nullptr) *_deleted = true;
    }

private:
    bool* _deleted;
};

class Recorder : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember*, int kind, int) override {
        Log().push_back("cue " + std::to_string(kind));
        if (onCue) onCue();
    }
    std::function<void()> onCue;
};

// A 40x40 primary screen showing the old picture (red, green, yellow and white quarters)
// as its background, with a blue new picture ready.
class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Surface* video = SDL_SetVideoMode(kSize, kSize, 32, SDL_SWSURFACE);
        ASSERT_NE(video, nullptr);
        Rectangle::SetScreenWH(kSize, kSize);
        Log().clear();
        clock = new FakeClock;
        mgr = new AnimationManager(nullptr, video, false, true, clock);
        cast = mgr->GetCast();
        oldPicture = new Picture(kRed, kGreen, kYellow, kWhite, &oldDeleted);
        newPicture = new Picture(kBlue);
        cast->SetBackground(oldPicture);
        Frame(0);
    }
    void TearDown() override {
        if (mgr != nullptr) cast->SetBackground(static_cast<Image*>(nullptr));
        delete mgr;
        if (!oldDeleted) delete oldPicture;
        delete newPicture;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Frame(uint32_t t) {
        clock->now = t;
        mgr->DoIt();
        mgr->Render();
    }
    // Starts t at clock 0 (it begins in that frame's Render) for 1000 ms.
    void Begin(ScreenTransition* t) {
        t->Start();
        Frame(0);
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }
    // The colours at the centres of the four quarters: TL, TR, BL, BR.
    std::vector<Color> Quarters() { return {Pixel(5, 5), Pixel(35, 5), Pixel(5, 35), Pixel(35, 35)}; }
    void ExpectOldScreen(const char* label) {
        EXPECT_TRUE(SameRGB(Pixel(5, 5), kRed)) << label;
        EXPECT_TRUE(SameRGB(Pixel(35, 35), kWhite)) << label;
    }
    // The state every kind ends in: the new picture shown as the background, at full alpha.
    void ExpectEnded(ScreenTransition* t, const char* label) {
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr) << label;
        EXPECT_FALSE(mgr->PreventFades()) << label;
        EXPECT_EQ(mgr->GetMasterAlpha(), 255) << label;
        EXPECT_FALSE(cast->OverlayOn()) << label;
        EXPECT_EQ(cast->GetBackground(), t->GetImage()) << label;
        Frame(1100);
        for (const Color& c : Quarters()) EXPECT_TRUE(SameRGB(c, kBlue)) << label;
    }
    // How many of the 16 cells of 10x10 show the colour at their centre.
    int CellsOf(const Color& c) {
        int n = 0;
        for (int i = 0; i < 16; ++i) n += SameRGB(Pixel(i % 4 * 10 + 5, i / 4 * 10 + 5), c) ? 1 : 0;
        return n;
    }

    FakeClock* clock = nullptr;
    AnimationManager* mgr = nullptr;
    Cast* cast = nullptr;
    Picture* oldPicture = nullptr;
    Picture* newPicture = nullptr;
    bool oldDeleted = false;
};

// The log without the members' animation lines.
std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.rfind("animate ", 0) != 0) out.push_back(line);
    return out;
}

// Records the calls the screen makes.
class ProtocolProbe : public ScreenTransition {
public:
    using ScreenTransition::ScreenTransition;
    void TransitionBegin() override {
        Log().push_back("begin");
        if (onBegin) onBegin();
    }
    void DoIt(Canvas* canvas, Rectangle* r) override {
        ++paints;
        canvas->FillRect(*r, Color(0, 0, 0, 255));
    }
    // As every kind does: the screen is shown fully again.
    void TransitionEnded() override {
        Log().push_back("ended");
        _manager->SetMasterAlpha(255);
    }
    int paints = 0;
    std::function<void()> onBegin;
};

}  // namespace

TEST_F(TransitionTest, ScreenDrivesATransitionOnItsFadeOut) {
    Recorder listener;
    ProtocolProbe t(mgr, newPicture, 1000, &listener);
    Probe* front = new Probe(cast, 30, 30, 5, 5, -5, kGreen, "front");  // nearer than the fade plane
    front->AllowNegativePriority(true);
    front->SetPriority(-5, true);
    Frame(0);
    t.Start();
    EXPECT_TRUE(mgr->PreventFades());
    EXPECT_TRUE(Calls().empty());  // begins in the next Render
    Frame(0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"begin"});
    EXPECT_TRUE(mgr->FadingOut());
    EXPECT_FALSE(mgr->FadeIn(100, &listener, false));
    Frame(500);
    EXPECT_GT(t.paints, 0);
    EXPECT_FLOAT_EQ(mgr->GetFadePercentage(), 0.5f);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 0, 0)));  // the transition drew here
    EXPECT_TRUE(SameRGB(Pixel(32, 32), kGreen));       // and the member in front over it
    Frame(1000);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "cue 8", "ended"}));
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    EXPECT_FALSE(mgr->PreventFades());
    const int paints = t.paints;
    Frame(1100);
    EXPECT_EQ(t.paints, paints);
}

// A fade the game forces to where the screen stands (in the transition's first step, or
// half way) has nothing to do: its listener hears so at once, and the fade-out carrying the
// transition runs on to the transition's end, which frees the screen's fades again.
TEST_F(TransitionTest, AFadeForcedToWhereTheScreenStandsLeavesTheTransitionRunning) {
    struct Case {
        const char* what;
        bool inBegin;
        std::function<bool(CueListener*)> fade;
        const char* cue;
    };
    const std::vector<Case> cases{
        {"a fade-in in its first step", true, [&](CueListener* l) { return mgr->FadeIn(50, l, true); }, "cue 7"},
        {"a fade to the alpha half way", false,
         [&](CueListener* l) { return mgr->FadeTo(mgr->GetMasterAlpha(), 50, l, true); }, "cue 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        Recorder listener, game;
        ProtocolProbe t(mgr, newPicture, 1000, &listener);
        if (c.inBegin) t.onBegin = [&] { EXPECT_TRUE(c.fade(&game)); };
        Begin(&t);
        Frame(500);
        if (!c.inBegin) {
            EXPECT_TRUE(c.fade(&game));
        }
        EXPECT_TRUE(mgr->FadingOut());
        Frame(700);
        EXPECT_TRUE(mgr->FadingOut());
        EXPECT_FLOAT_EQ(mgr->GetFadePercentage(), 0.7f);
        Frame(1000);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", c.cue, "cue 8", "ended"}));
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        EXPECT_FALSE(mgr->PreventFades());
        EXPECT_EQ(mgr->GetMasterAlpha(), 255);
        clock->now = 0;
    }
}

// A transition draws where the overlay would be, and only once the screen began it: not in
// the first painting pass of the frame it begins in (the members behind the fade plane, a
// part-faded screen's overlay on), and once per dirty rectangle of every frame, wherever
// the fade plane lies and whatever stands in front of it.
TEST_F(TransitionTest, ATransitionDrawsOnlyOnceBegun) {
    class DrawRecorder : public ScreenTransition {
    public:
        using ScreenTransition::ScreenTransition;
        void TransitionBegin() override { begun = true; }
        void DoIt(Canvas* canvas, Rectangle* r) override {
            if (!begun) ++drawnBeforeBegin;
            drawn.push_back(*r);
            dirty = 0;
            for (Rectangle* d : *canvas->GetDirtyRects()) dirty += d != nullptr ? 1 : 0;
            canvas->FillRect(*r, Color(0, 0, 0, 255));
        }
        void TransitionEnded() override { _manager->SetMasterAlpha(255); }
        bool begun = false;
        int drawnBeforeBegin = 0;
        std::vector<Rectangle> drawn;  // this frame's
        size_t dirty = 0;              // the frame's dirty rectangles as it drew
    };
    struct Row {
        const char* what;
        int fadePriority;
        bool memberInFront;  // at -5, nearer than every fade plane below but the lowest
    };
    const Row rows[] = {
        {"the overlay after every member", -2, false},
        {"a member in front of the fade plane", -2, true},
        {"the fade plane at the highest priority", INT_MAX, true},
        {"the fade plane at the lowest priority", INT_MIN, true},
    };
    const int defaultPlane = cast->GetFadePriority();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clock->now = 0;
        mgr->SetFadePriority(row.fadePriority);
        auto* behind = new Probe(cast, 0, 0, 10, 10, 50, kGreen, "behind");
        Probe* front = nullptr;
        if (row.memberInFront) {
            front = new Probe(cast, 30, 30, 5, 5, -5, kGreen, "front");
            front->AllowNegativePriority(true);
            front->SetPriority(-5, true);
        }
        DrawRecorder t(mgr, newPicture, 1000, nullptr);
        t.Start();
        mgr->SetMasterAlpha(128);  // the overlay is on, and the whole screen dirty, as it begins
        for (uint32_t at : {0u, 250u, 500u, 750u}) {
            t.drawn.clear();
            Frame(at);
            EXPECT_EQ(t.drawnBeforeBegin, 0) << "at " << at;
            ASSERT_TRUE(t.begun) << "at " << at;
            EXPECT_FALSE(t.drawn.empty()) << "at " << at;
            EXPECT_EQ(t.drawn.size(), t.dirty) << "at " << at;
            for (size_t i = 0; i < t.drawn.size(); ++i)
                for (size_t j = i + 1; j < t.drawn.size(); ++j)
                    EXPECT_FALSE(t.drawn[i] == t.drawn[j]) << "at " << at << ": a rectangle drawn twice";
        }
        Frame(1000);
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        delete behind;
        delete front;
        mgr->SetFadePriority(defaultPlane);
        Frame(1100);
    }
}

// A game may force a fade back up over a running transition (to show the screen again
// part of the way, say): that fade carries the transition on in place of its fade-out, a
// fade then forced to where the screen stands leaves it so, and its arrival ends the
// transition as the fade-out's would have: the screen is shown fully and takes unforced
// fades again. Its listener may delete the transition in that arrival's cue.
TEST_F(TransitionTest, AFadeForcedBackUpCarriesTheTransitionToItsEnd) {
    struct Row {
        const char* what;
        std::function<bool(CueListener*)> fade;  // forced, at 500 (master alpha 128), to arrive at 900
        const char* cue;
        bool deleteInCue;
        Color shown;  // at (5, 5) after the end
    };
    const Row rows[] = {
        {"a fade-in", [&](CueListener* l) { return mgr->FadeIn(400, l, true); }, "cue 7", false, kRed},
        {"a fade up to 200", [&](CueListener* l) { return mgr->FadeTo(200, 400, l, true); }, "cue 9",
         false, kRed},
        // Deleted in its end cue, it ends as the screen would have ended it: its picture shown.
        {"a fade-in whose listener deletes the transition", [&](CueListener* l) { return mgr->FadeIn(400, l, true); },
         "cue 7", true, kBlue},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clock->now = 0;
        Log().clear();
        Recorder listener, game, idle;
        auto* t = new ProtocolProbe(mgr, newPicture, 1000, &listener);
        if (row.deleteInCue)
            game.onCue = [&] {
                delete t;
                t = nullptr;
            };
        Begin(t);
        Frame(500);
        ASSERT_EQ(mgr->GetMasterAlpha(), 128);
        ASSERT_TRUE(row.fade(&game));
        EXPECT_TRUE(mgr->FadingIn());
        Frame(700);
        EXPECT_EQ(mgr->GetScreenTransition(), t);
        EXPECT_TRUE(mgr->PreventFades());
        EXPECT_TRUE(mgr->FadeTo(mgr->GetMasterAlpha(), 50, &idle, true));  // nothing to do: told at once
        EXPECT_TRUE(mgr->FadingIn());
        Frame(900);
        std::vector<std::string> expected{"begin", "cue 9", row.cue};
        if (!row.deleteInCue) expected.push_back("ended");
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        EXPECT_FALSE(mgr->PreventFades());
        EXPECT_EQ(mgr->GetMasterAlpha(), 255);
        EXPECT_FALSE(cast->OverlayOn());
        Frame(950);
        EXPECT_TRUE(SameRGB(Pixel(5, 5), row.shown));
        game.onCue = nullptr;
        EXPECT_TRUE(mgr->FadeOut(100, &game, false));
        Frame(1050);
        EXPECT_EQ(Calls().back(), "cue 8");
        delete t;
        cast->SetBackground(oldPicture);
        mgr->SetMasterAlpha(255);
        Frame(1100);
    }
}

TEST_F(TransitionTest, TransitionOnABlackScreenEndsAtOnce) {
    Recorder listener;
    ProtocolProbe t(mgr, newPicture, 1000, &listener);
    mgr->SetMasterAlpha(0);
    Frame(0);
    Begin(&t);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cue 8", "begin", "ended"}));
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    EXPECT_FALSE(mgr->PreventFades());
    EXPECT_TRUE(mgr->FadeIn(100, &listener, false));
}

TEST_F(TransitionTest, ATransitionStartedFromTheEndCueRunsNext) {
    Recorder listener;
    ProtocolProbe first(mgr, newPicture, 1000, &listener);
    ProtocolProbe second(mgr, newPicture, 1000, nullptr);
    listener.onCue = [&] { second.Start(); };
    Begin(&first);
    Frame(1000);  // the second begins in the Render after the first ended
    EXPECT_EQ(mgr->GetScreenTransition(), &second);
    EXPECT_TRUE(mgr->FadingOut());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "cue 8", "ended", "begin"}));
}

// A looping attract mode: the transition's own listener starts it again at its end.
TEST_F(TransitionTest, ATransitionStartedAgainFromItsOwnEndCueRunsAgain) {
    Recorder listener;
    ProtocolProbe loop(mgr, newPicture, 1000, &listener);
    int rounds = 0;
    listener.onCue = [&] {
        if (++rounds < 3) loop.Start();
    };
    Begin(&loop);
    Frame(1000);  // ends, is started again, and begins in this frame's Render
    EXPECT_EQ(mgr->GetScreenTransition(), &loop);
    EXPECT_TRUE(mgr->FadingOut());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "cue 8", "ended", "begin"}));
    Frame(2000);
    Frame(3000);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    EXPECT_FALSE(mgr->PreventFades());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "cue 8", "ended", "begin", "cue 8", "ended", "begin",
                                                 "cue 8", "ended"}));
    EXPECT_EQ(mgr->GetMasterAlpha(), 255);
}

// The owner may delete its transition from the end cue, or while it runs, and the screen
// may go before the transition: no side is left pointing at the other.
TEST_F(TransitionTest, DeletingEitherSideLeavesNoDanglingPointer) {
    Recorder listener;
    auto* first = new ProtocolProbe(mgr, newPicture, 1000, &listener);
    listener.onCue = [&] { delete first; };
    Begin(first);
    Frame(1000);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "cue 8"}));  // never ended: it is gone
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    EXPECT_FALSE(mgr->PreventFades());

    listener.onCue = nullptr;
    mgr->SetMasterAlpha(255);
    auto* running = new ProtocolProbe(mgr, newPicture, 1000, &listener);
    Begin(running);
    Frame(500);
    delete running;  // mid-way
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    Frame(600);
    Frame(1600);

    auto* outlived = new ProtocolProbe(mgr, newPicture, 1000, nullptr);
    delete mgr;
    mgr = nullptr;
    delete outlived;
}

// A game that moves on while a transition runs starts the next one at once: it deletes the
// running one first (or leaves it to be replaced), and the old fade-out may reach black
// before the next Render begins the new one. The new one still runs its own fade and ends
// on its picture; a member's paint may also delete the one just scheduled.
TEST_F(TransitionTest, ATransitionStartedWhileAnotherRunsTakesOver) {
    struct Row {
        const char* name;
        bool deleteRunning;
        uint32_t replacedAt;  // the old fade-out ends at 1000
    };
    for (const Row& row : {Row{"deleted mid-way", true, 500}, Row{"replaced mid-way", false, 500},
                           Row{"deleted as its fade reaches black", true, 1000},
                           Row{"replaced as its fade reaches black", false, 1000}}) {
        SCOPED_TRACE(row.name);
        Log().clear();
        mgr->SetMasterAlpha(255);
        Recorder listener;
        auto* running = new ProtocolProbe(mgr, newPicture, 1000, &listener);
        ProtocolProbe next(mgr, newPicture, 1000, &listener);
        Begin(running);
        Frame(row.replacedAt - 1);
        if (row.deleteRunning) delete running;
        next.Start();
        clock->now = row.replacedAt;
        mgr->DoIt();  // the old fade-out may end here, before the new one begins
        EXPECT_EQ(mgr->GetScreenTransition(), &next);
        EXPECT_TRUE(mgr->PreventFades());
        mgr->Render();
        Frame(row.replacedAt + 1000);
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        EXPECT_FALSE(mgr->PreventFades());
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "ended");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ended"), 1);  // the new one's
        if (!row.deleteRunning) delete running;
    }

    // A member that deletes the scheduled transition as it paints.
    struct Deleter : Probe {
        using Probe::Probe;
        void Paint(Canvas* canvas, Rectangle* r) override {
            Probe::Paint(canvas, r);
            delete victim;
            victim = nullptr;
        }
        ProtocolProbe* victim = nullptr;
    };
    mgr->SetMasterAlpha(255);
    Log().clear();
    auto* deleter = new Deleter(cast, 0, 0, kSize, kSize, 50, kGreen, "deleter");  // behind the fade plane
    deleter->victim = new ProtocolProbe(mgr, newPicture, 1000, nullptr);
    deleter->victim->Start();
    mgr->RepaintAll(false);
    Frame(2000);
    EXPECT_EQ(deleter->victim, nullptr);
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
    EXPECT_FALSE(mgr->PreventFades());
    EXPECT_TRUE(Calls().empty());  // never begun
}

TEST_F(TransitionTest, CrossFadeBlendsBothPicturesOverBlack) {
    Recorder listener;
    ScreenTransitionCrossFade t(mgr, newPicture, 1000, &listener);
    t.DeletePrevBackgroundImage();
    Begin(&t);
    ExpectOldScreen("start");
    Frame(500);  // master alpha 128: the old screen at 128/255 over black, the new at 127/255 over that
    ASSERT_EQ(mgr->GetMasterAlpha(), 128);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(64, 0, 127), 4));
    EXPECT_TRUE(SameRGB(Pixel(35, 35), Color(64, 64, 191), 4));
    Frame(1000);
    EXPECT_EQ(Calls(), std::vector<std::string>{"cue 8"});
    EXPECT_TRUE(oldDeleted);
    ExpectEnded(&t, "cross-fade");
    EXPECT_EQ(mgr->GetFadeCanvas()->GetSurface()->format->alpha, 0);  // the overlay is clear again
}

TEST_F(TransitionTest, PixelDissolveRevealsShuffledCells) {
    struct Case {
        bool useColour;
        std::vector<std::pair<uint32_t, std::pair<int, int>>> counts;  // time: new cells, coloured cells
    } cases[] = {
        {false, {{250, {4, 0}}, {500, {8, 0}}, {750, {12, 0}}}},
        // The colour spreads over the first half at twice the pace, then the picture comes.
        {true, {{250, {0, 8}}, {500, {8, 8}}, {750, {12, 4}}}},
    };
    for (const Case& c : cases) {
        ScreenTransitionPixels t(mgr, newPicture, 1000, nullptr, Dimension(10, 10), c.useColour, kMagenta);
        ASSERT_EQ(t.GetCols() * t.GetRows(), 16);
        clock->now = 0;
        Begin(&t);
        ExpectOldScreen("start");
        for (const auto& step : c.counts) {
            Frame(step.first);
            EXPECT_EQ(CellsOf(kBlue), step.second.first) << c.useColour << " at " << step.first;
            EXPECT_EQ(CellsOf(kMagenta), step.second.second) << c.useColour << " at " << step.first;
        }
        Frame(1000);
        ExpectEnded(&t, "dissolve");
        cast->SetBackground(oldPicture);
        Frame(1100);
    }
}

TEST(PixelDissolveCells, SmallCellsBecomeThreeByThreeAndTheGridCoversTheScreen) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Surface* s = SDL_CreateRGBSurface(0, 800, 600, 32, Canvas::kRMask32, Canvas::kGMask32, Canvas::kBMask32, 0);
    AnimationManager screen(nullptr, s, false, false, new FakeClock);
    struct Case {
        Dimension cell, used;
        int cols, rows;
    } cases[] = {
        {{10, 10}, {10, 10}, 80, 60},
        {{2, 3}, {3, 3}, 267, 200},
        {{7, 7}, {7, 7}, 115, 86},  // the last column and row partly off the screen
        {{8, 1}, {8, 1}, 100, 600},
        {{0, 40}, {3, 3}, 267, 200},
    };
    for (const Case& c : cases) {
        ScreenTransitionPixels t(&screen, nullptr, 1000, nullptr, c.cell, false, Color());
        EXPECT_EQ(t.GetCellSize().w, c.used.w) << c.cell.w << "x" << c.cell.h;
        EXPECT_EQ(t.GetCellSize().h, c.used.h) << c.cell.w << "x" << c.cell.h;
        EXPECT_EQ(t.GetCols(), c.cols) << c.cell.w << "x" << c.cell.h;
        EXPECT_EQ(t.GetRows(), c.rows) << c.cell.w << "x" << c.cell.h;
        const int n = t.GetCols() * t.GetRows();
        t.TransitionBegin();
        std::vector<int> seen(t.GetCellOrder(), t.GetCellOrder() + n);
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i);  // shuffled, each cell once
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TransitionTest, ZoomGrowsTheNewPictureOutOfItsOrigin) {
    ScreenTransitionScaled t(mgr, newPicture, 1000, nullptr, FrPoint(0, 0));
    Begin(&t);
    ExpectOldScreen("start");
    Frame(500);  // a 20x20 picture centred on (10, 10)
    EXPECT_TRUE(SameRGB(Pixel(1, 1), kBlue));
    EXPECT_TRUE(SameRGB(Pixel(18, 18), kBlue));
    EXPECT_TRUE(SameRGB(Pixel(22, 22), kWhite));
    EXPECT_TRUE(SameRGB(Pixel(25, 5), kGreen));
    Frame(1000);
    ExpectEnded(&t, "zoom");
}

TEST_F(TransitionTest, SlidesComeInFromTheirEdgeAndMayPushTheOldScreen) {
    struct Sample {
        int x, y;
        Color c;
    };
    struct Case {
        const char* label;
        SlideStyle style;
        bool push;
        std::vector<Sample> at250;  // eased progress 0.25: 30 pixels not yet covered
    } cases[] = {
        {"right", SLIDE_FROM_RIGHT, false, {{35, 5, kBlue}, {25, 5, kGreen}, {15, 5, kRed}}},
        {"right, pushing", SLIDE_FROM_RIGHT, true, {{35, 5, kBlue}, {25, 5, kGreen}, {15, 5, kGreen}, {5, 5, kRed}}},
        {"left", SLIDE_FROM_LEFT, false, {{5, 5, kBlue}, {15, 5, kRed}}},
        {"top, pushing", SLIDE_FROM_TOP, true, {{5, 5, kBlue}, {5, 15, kRed}, {5, 25, kRed}, {5, 35, kYellow}}},
        {"bottom-left", SLIDE_FROM_BOTTOM_LEFT, false, {{5, 35, kBlue}, {15, 5, kRed}, {15, 35, kYellow}}},
        // A pushing slide from a corner moves as one from the right.
        {"bottom-left, pushing", (SlideStyle)5, true, {{35, 35, kBlue}, {15, 5, kGreen}, {5, 35, kYellow}}},
    };
    for (const Case& c : cases) {
        ScreenTransitionSlide t(mgr, newPicture, 1000, nullptr, c.style, c.push);
        clock->now = 0;
        Begin(&t);
        ExpectOldScreen(c.label);
        Frame(250);
        for (const Sample& p : c.at250)
            EXPECT_TRUE(SameRGB(Pixel(p.x, p.y), p.c)) << c.label << " at " << p.x << "," << p.y;
        Frame(1000);
        ExpectEnded(&t, c.label);
        cast->SetBackground(oldPicture);
        Frame(1100);
    }
}

TEST_F(TransitionTest, SqueezeScalesTheNewPictureInAndTheOldOneOut) {
    struct Sample {
        int x, y;
        Color c;
    };
    struct Case {
        const char* label;
        SlideStyle style;
        bool push;
        std::vector<Sample> at500;
    } cases[] = {
        {"bottom, pushing", SLIDE_FROM_BOTTOM, true, {{5, 5, kRed}, {5, 15, kYellow}, {5, 25, kBlue}, {35, 35, kBlue}}},
        {"bottom", SLIDE_FROM_BOTTOM, false, {{5, 5, kRed}, {5, 15, kRed}, {5, 25, kBlue}}},
        {"left, pushing", SLIDE_FROM_LEFT, true, {{5, 5, kBlue}, {15, 5, kBlue}, {25, 5, kRed}, {35, 5, kGreen}}},
        {"corner", SLIDE_FROM_TOP_RIGHT, true, {{5, 5, kBlue}, {35, 35, kBlue}}},
    };
    for (const Case& c : cases) {
        ScreenTransitionSlideScaled t(mgr, newPicture, 1000, nullptr, c.style, c.push);
        clock->now = 0;
        Begin(&t);
        ExpectOldScreen(c.label);
        Frame(500);
        for (const Sample& p : c.at500)
            EXPECT_TRUE(SameRGB(Pixel(p.x, p.y), p.c)) << c.label << " at " << p.x << "," << p.y;
        Frame(1000);
        ExpectEnded(&t, c.label);
        cast->SetBackground(oldPicture);
        Frame(1100);
    }
}

TEST_F(TransitionTest, WipesUncoverTheNewPictureFromTheirEdgeOrCorner) {
    struct Case {
        const char* label;
        int style;
        uint32_t t;
        std::vector<Color> quarters;  // TL, TR, BL, BR
    } cases[] = {
        {"bottom-right at half", WIPE_FROM_BOTTOM_RIGHT, 500, {kRed, kBlue, kBlue, kBlue}},
        {"top-left at half", WIPE_FROM_TOP_LEFT, 500, {kBlue, kBlue, kBlue, kWhite}},
        {"right at a quarter", WIPE_FROM_RIGHT, 250, {kRed, kBlue, kYellow, kBlue}},
        {"bottom at half", WIPE_FROM_BOTTOM, 500, {kRed, kGreen, kBlue, kBlue}},
        {"no such style", 9, 500, {kRed, kGreen, kYellow, kWhite}},
    };
    for (const Case& c : cases) {
        ScreenTransitionWipe t(mgr, newPicture, 1000, nullptr, static_cast<WipeStyle>(c.style));
        clock->now = 0;
        Begin(&t);
        ExpectOldScreen(c.label);
        Frame(c.t);
        std::vector<Color> q = Quarters();
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(SameRGB(q[i], c.quarters[i])) << c.label << " quarter " << i;
        Frame(1000);
        ExpectEnded(&t, c.label);
        cast->SetBackground(oldPicture);
        Frame(1100);
    }
}

TEST_F(TransitionTest, EasingCurvesThatOvershootNeverDrawPastTheEnd) {
    // The overshoot curve passes 1 before the end: more cells than exist, negative scales.
    double peak = 0;
    for (int ms = 0; ms < 1000; ms += 10)
        peak = std::max(peak, CastMember::GetTimeTransformValue(ms / 1000.0, TT_OVERSHOOT,
                                                                CastMember::TableFor(TT_OVERSHOOT), 1.0, 90));
    ASSERT_GT(peak, 1.0);
    std::vector<std::function<ScreenTransition*()>> kinds = {
        [&] { return new ScreenTransitionPixels(mgr, newPicture, 1000, nullptr, Dimension(3, 3), false, Color()); },
        [&] { return new ScreenTransitionPixels(mgr, newPicture, 1000, nullptr, Dimension(3, 3), true, kMagenta); },
        [&] { return new ScreenTransitionScaled(mgr, newPicture, 1000, nullptr, FrPoint(40, 40)); },
        [&] { return new ScreenTransitionSlide(mgr, newPicture, 1000, nullptr, SLIDE_FROM_TOP_LEFT, false); },
        [&] { return new ScreenTransitionSlideScaled(mgr, newPicture, 1000, nullptr, SLIDE_FROM_LEFT, true); },
        [&] { return new ScreenTransitionSlideScaled(mgr, newPicture, 1000, nullptr, SLIDE_FROM_TOP, true); },
        [&] { return new ScreenTransitionWipe(mgr, newPicture, 1000, nullptr, WIPE_FROM_TOP_RIGHT); },
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::unique_ptr<ScreenTransition> t(kinds[k]());
        t->SetTimeTransform(TT_OVERSHOOT, 1.0f);
        clock->now = 0;
        Begin(t.get());
        for (uint32_t ms = 50; ms <= 1000; ms += 50) Frame(ms);
        ExpectEnded(t.get(), "overshoot");
        cast->SetBackground(oldPicture);
        Frame(1100);
    }
    // Drawn directly with no fade running (progress 0): a zero-sized zoom draws nothing.
    ScreenTransitionScaled zoom(mgr, newPicture, 1000, nullptr, FrPoint(0, 0));
    Rectangle all(0, 0, kSize, kSize);
    zoom.DoIt(mgr, &all);
    ExpectOldScreen("zoom at 0");
}

TEST_F(TransitionTest, PreviousBackgroundCanBeDeletedAtOnce) {
    ScreenTransitionWipe keep(mgr, newPicture, 1000, nullptr, WIPE_FROM_LEFT);
    keep.DeletePrevBackgroundImageNow();  // not asked to: nothing
    EXPECT_EQ(cast->GetBackground(), oldPicture);
    keep.DeletePrevBackgroundImage();
    keep.DeletePrevBackgroundImageNow();
    EXPECT_TRUE(oldDeleted);
    EXPECT_EQ(cast->GetBackground(), nullptr);  // no freed picture left to paint
    Frame(10);
    // With no background left the screen shows its fill colour, not the freed picture.
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 0, 0, 255)));
}
