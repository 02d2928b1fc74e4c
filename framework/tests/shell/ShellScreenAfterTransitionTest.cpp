// Every road a game takes through the shell while a screen transition is on the screen
// (scheduled, running, ending in the frame the road begins, or started by InitGame as the
// guide's wipe is), for each of the six kinds:
// back to the menu, a restart, into the game, the options and rules dialogs, the quit. The
// road must end on a screen that shows what rests on it: the master alpha back at 255, no
// transition left, and the resting cast's own sprite read back from the video surface.
#include "ShellConfigFixtures.h"
#include "ShellGameFixtures.h"

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/Cast.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/ScreenTransitionPixels.h"
#include "stage/ScreenTransitionScaled.h"
#include "stage/ScreenTransitionSlide.h"
#include "stage/ScreenTransitionSlideScaled.h"
#include "stage/ScreenTransitionWipe.h"
#include "stage/StageFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace shelltest;
using stagetest::Probe;
using stagetest::SameRGB;

namespace {

const Color kMenuColour(0, 200, 0, 255);
const Color kGameColour(200, 0, 0, 255);
const Color kPictureColour(0, 0, 240, 255);
// Where the resting cast's sprite stands: clear of the dialogs and of the menu's buttons.
constexpr int kMarkX = 20, kMarkY = 500, kMarkW = 60, kMarkH = 60;

enum class Kind { CrossFade, Pixels, Scaled, Slide, SlideScaled, Wipe };
const char* const kKindNames[] = {"CrossFade", "Pixels", "Scaled", "Slide", "SlideScaled", "Wipe"};

// The new screen's picture, owned here; it outlives every cast that may show it.
class Picture : public Image {
public:
    Picture(int w, int h)
        : Image(new Canvas(
              SDL_CreateRGBSurface(0, w, h, 32, Canvas::kRMask32, Canvas::kGMask32, Canvas::kBMask32, 0))) {
        ForceCanvasDelete();
        GetCanvas()->FillRect(Rectangle(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)), kPictureColour);
    }
};

// A solid picture whose top-left pixel is the magenta colour key.
void WritePicture(const char* path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* p = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(p, nullptr, SDL_MapRGB(p->format, r, g, b));
    SDL_Rect key{0, 0, 1, 1};
    SDL_FillRect(p, &key, SDL_MapRGB(p->format, 255, 0, 255));
    SDL_SaveBMP(p, path);
    SDL_FreeSurface(p);
}

ScreenTransition* MakeTransition(Kind kind, AnimationManager* screen, Image* picture, int ms, CueListener* listener) {
    switch (kind) {
        case Kind::CrossFade:
            return new ScreenTransitionCrossFade(screen, picture, ms, listener);
        case Kind::Pixels:
            return new ScreenTransitionPixels(screen, picture, ms, listener, Dimension(40, 40), true, Color(9, 9, 9, 255));
        case Kind::Scaled:
            return new ScreenTransitionScaled(screen, picture, ms, listener, FrPoint(400, 300));
        case Kind::Slide:
            return new ScreenTransitionSlide(screen, picture, ms, listener, SLIDE_FROM_RIGHT, true);
        case Kind::SlideScaled:
            return new ScreenTransitionSlideScaled(screen, picture, ms, listener, SLIDE_FROM_LEFT, false);
        case Kind::Wipe:
            return new ScreenTransitionWipe(screen, picture, ms, listener, WIPE_FROM_LEFT);
    }
    return nullptr;
}

// A game as the guide has it: a sprite of its own on each screen, its board shown in
// InitGame (the alpha set, optionally a transition started there), the shell as the
// listener of its transitions.
class ShowingShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    ~ShowingShell() override { transitions.clear(); }
    void DoState(int state) override {
        if (beforeState) beforeState(state);
        RecordingShell::DoState(state);
    }
    void CreateMenuObjects() override {
        RecordingShell::CreateMenuObjects();
        new Probe(GetMenuCast(), kMarkX, kMarkY, kMarkW, kMarkH, 10, kMenuColour, "menu");
    }
    void InitGame() override {
        RecordingShell::InitGame();
        board = new Probe(GetGameCast(), kMarkX, kMarkY, kMarkW, kMarkH, 10, kGameColour, "board");
        _framework->primaryManager->SetMasterAlpha(255);
        if (transitionInInitGame) Transition(1500);
    }
    void DestroyGame() override {
        RecordingShell::DestroyGame();
        delete board;
        board = nullptr;
    }
    ScreenTransition* Transition(int ms) {
        if (picture == nullptr) picture = std::make_unique<Picture>(800, 600);
        transitions.emplace_back(MakeTransition(kind, _framework->primaryManager, picture.get(), ms, this));
        transitions.back()->Start();
        return transitions.back().get();
    }
    Kind kind = Kind::Wipe;
    bool transitionInInitGame = false;
    Probe* board = nullptr;
    std::function<void(int)> beforeState;
    std::unique_ptr<Picture> picture;
    std::vector<std::unique_ptr<ScreenTransition>> transitions;
};

enum class Moment { Scheduled, Running, EndingInTheSameFrame, StartedInInitGame };
const char* const kMomentNames[] = {"Scheduled", "Running", "EndingInTheSameFrame", "StartedInInitGame"};

enum class Rest { Menu, Game };
enum class Ends { Menu, Game, OptionsDialog, RulesDialog, Quit };

struct Road {
    const char* name;
    Rest from;
    std::function<void(ShowingShell*)> request;
    int firstState;  // the first state the request runs (0: the request acts at once)
    Ends ends;
};

void PrintTo(const Road& r, std::ostream* out) { *out << r.name; }
void PrintTo(Kind k, std::ostream* out) { *out << kKindNames[static_cast<int>(k)]; }
void PrintTo(Moment m, std::ostream* out) { *out << kMomentNames[static_cast<int>(m)]; }

const Road kRoads[] = {
    {"BackToTheMenu", Rest::Game, [](ShowingShell* s) { s->ChangeState(SHELL_BACK_TO_MENU); }, SHELL_BACK_TO_MENU,
     Ends::Menu},
    {"Restart", Rest::Game, [](ShowingShell* s) { s->ChangeState(SHELL_RESTART); }, SHELL_RESTART, Ends::Game},
    {"IntoTheGame", Rest::Menu, [](ShowingShell* s) { s->ButtonClicked(1, 1); }, SHELL_GAME_START, Ends::Game},
    {"Options", Rest::Menu, [](ShowingShell* s) { s->ButtonClicked(12, 1); }, 0, Ends::OptionsDialog},
    {"Rules", Rest::Menu, [](ShowingShell* s) { s->ButtonClicked(13, 1); }, 0, Ends::RulesDialog},
    {"QuitFromTheMenu", Rest::Menu, [](ShowingShell* s) { s->ChangeState(SHELL_QUIT_REQUEST); }, SHELL_QUIT_REQUEST,
     Ends::Quit},
    {"QuitFromTheGame", Rest::Game, [](ShowingShell* s) { s->ChangeState(SHELL_QUIT_REQUEST); }, SHELL_QUIT_REQUEST,
     Ends::Quit},
};

const Kind kKinds[] = {Kind::CrossFade, Kind::Pixels, Kind::Scaled, Kind::Slide, Kind::SlideScaled, Kind::Wipe};
const Moment kMoments[] = {Moment::Scheduled, Moment::Running, Moment::EndingInTheSameFrame, Moment::StartedInInitGame};

using Param = std::tuple<Road, Kind, Moment>;

// Every road with every kind and moment; a transition started by InitGame belongs to the
// roads that leave the game.
std::vector<Param> EveryRoad() {
    std::vector<Param> all;
    for (const Road& road : kRoads)
        for (Kind kind : kKinds)
            for (Moment moment : kMoments)
                if (moment != Moment::StartedInInitGame || road.from == Rest::Game) all.emplace_back(road, kind, moment);
    return all;
}

class ShellScreenAfterTransition : public ShellTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WritePicture("btn.bmp", 160, 20, 10, 200, 10);
        WritePicture("bg.bmp", 32, 32, 40, 80, 120);
        WriteFile("cfg/skin.cfg", "");
        const std::string layout = "[dialog]\ncontrols=ctl\ntext=0\npos=250,220\nminsize=200,100\n[ctl]\na=bg\nb=ok\n" +
                                   tyvo::test::BackgroundControl("250,220") +
                                   "[ok]\ntype=button\nimg=btn.bmp\npos=20,40\nenter=1\nesc=1\nid=1\n";
        WriteFile("cfg/doptions.cfg", "[tellafriend]\nuse=0\n[highdetail]\nuse=0\n" + layout);
        WriteFile("cfg/drules.cfg", layout);
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }
};

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + kKindNames[static_cast<int>(std::get<1>(info.param))] +
           "_" + kMomentNames[static_cast<int>(std::get<2>(info.param))];
}

}  // namespace

TEST_P(ShellScreenAfterTransition, RoadEndsOnAVisibleScreen) {
    const Road& road = std::get<0>(GetParam());
    const Kind kind = std::get<1>(GetParam());
    const Moment moment = std::get<2>(GetParam());
    ShowingShell* s = Start<ShowingShell>("allowloadingthread=0\n");
    s->kind = kind;
    s->transitionInInitGame = moment == Moment::StartedInInitGame;
    ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME));
    if (road.from == Rest::Game) {
        s->ButtonClicked(1, 1);
        ASSERT_TRUE(RunUntil(s, SHELL_GAME_FIRST));
        app->Frame();
    } else {
        for (int i = 0; i < 6; ++i) app->Frame();
    }
    AnimationManager* screen = app->primaryManager;
    if (moment == Moment::StartedInInitGame) {
        ASSERT_NE(screen->GetScreenTransition(), nullptr) << "the InitGame transition runs as the game asks";
    } else if (moment == Moment::Running) {
        s->Transition(2000);
        app->Frame();  // it begins in this frame's paint
    } else if (moment == Moment::EndingInTheSameFrame) {
        s->Transition(road.firstState == 0 ? 50 : 100);
        app->Frame();
    } else if (road.firstState == 0) {
        s->Transition(300);  // scheduled as the click comes
    }
    bool began = false;
    s->beforeState = [&](int state) {
        if (state != road.firstState || began) return;
        began = true;
        if (moment == Moment::Scheduled) s->Transition(300);
    };
    road.request(s);
    if (road.ends == Ends::Quit) {
        EXPECT_TRUE(RunUntil(s, SHELL_QUIT, 400)) << Folded(s->trace);
        return;
    }
    if (road.ends == Ends::Menu) {
        ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME, 400)) << Folded(s->trace);
    } else if (road.ends == Ends::Game) {
        ASSERT_TRUE(RunUntil(s, SHELL_GAME_FIRST, 400)) << Folded(s->trace);
    }
    for (int i = 0; i < 60; ++i) app->Frame();  // every transition and fade has ended
    const bool menu = road.ends != Ends::Game;
    EXPECT_EQ(screen->GetCast(), menu ? s->GetMenuCast() : s->GetGameCast());
    EXPECT_EQ(screen->GetMasterAlpha(), 255);
    EXPECT_EQ(screen->GetScreenTransition(), nullptr);
    EXPECT_EQ(screen->GetCast()->GetAlpha(), 255);
    EXPECT_FALSE(screen->GetCast()->OverlayOn());
    const Color seen = Pixel(kMarkX + kMarkW / 2, kMarkY + kMarkH / 2);
    const Color want = menu ? kMenuColour : kGameColour;
    EXPECT_TRUE(SameRGB(seen, want)) << "the resting screen's sprite reads " << int(seen.GetR()) << ","
                                     << int(seen.GetG()) << "," << int(seen.GetB()) << "; states "
                                     << Folded(s->trace);
    if (road.ends == Ends::OptionsDialog || road.ends == Ends::RulesDialog) {
        CastMember* dialog = road.ends == Ends::OptionsDialog ? static_cast<CastMember*>(s->_optionsDialog)
                                                              : static_cast<CastMember*>(s->_rulesDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsVisible());
        EXPECT_TRUE(SameRGB(Pixel(300, 265), Color(10, 200, 10, 255))) << "the dialog's button is painted";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ShellScreenAfterTransition, ::testing::ValuesIn(EveryRoad()), ParamName);
