// What a screen shows, read back from the video surface after real frames: the background
// (plain, over a strip, scrolling, zoomed), members repainted under another member's old
// area, the software cursor, and the fade overlay in its low-detail pixelating form. Also
// the cast's guarded steps and their log lines, its dump, and its joystick routing.
#include "InputFixtures.h"
#include "SpriteFixtures.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "stage/CastMemberCursor.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

using namespace stagetest;
using tyvo::test::DebugLog;

namespace {

const Color kA(200, 0, 40, 255);
const Color kB(0, 200, 40, 255);
const Color kC(30, 60, 90, 255);
const Color kD(250, 250, 10, 255);
const Color kGrey(77, 77, 77, 255);
const Color kBlack(0, 0, 0, 255);
const Color kWhite(255, 255, 255, 255);

struct Spot {
    int x, y;
    Color want;
};

class PaintTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        InputClock::Install();
    }
    void TearDown() override {
        for (CastMemberCursor* c : cursors) delete c;
        ScreenTest::TearDown();
        pictures.clear();
        sheets.clear();
        app.reset();
    }
    // A w x h picture: black, then each rectangle filled with its colour in turn.
    Image* Picture(int w, int h, const std::vector<std::pair<Rectangle, Color>>& fills) {
        sheets.emplace_back(new ImageResource(1, 1, w, h, nullptr, false));
        ImageResource* sheet = sheets.back().get();
        sheet->FillRect(Rectangle(0, 0, w, h), kBlack);
        for (const auto& f : fills) sheet->FillRect(f.first, f.second);
        pictures.emplace_back(new Image(sheet, 0, 0, false, false));
        return pictures.back().get();
    }
    // The application object, for the detail level and the game settings the cast reads.
    Framework* App() {
        if (!app) app = std::make_unique<Framework>();
        return app.get();
    }
    // A frame at screen time and tick count t.
    void At(uint32_t t) {
        InputClock::Now() = t;
        Frame(t);
    }
    // What was on the screen before: the parts nothing repaints keep it.
    void Wipe(const Color& c) {
        SDL_Surface* s = SDL_GetVideoSurface();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.GetR(), c.GetG(), c.GetB()));
    }
    void Check(const std::vector<Spot>& spots, const std::string& label) {
        for (const Spot& s : spots) {
            const Color got = Pixel(s.x, s.y);
            EXPECT_TRUE(SameRGB(got, s.want))
                << label << " at " << s.x << "," << s.y << ": got " << int(got.GetR()) << "," << int(got.GetG())
                << "," << int(got.GetB()) << " want " << int(s.want.GetR()) << "," << int(s.want.GetG()) << ","
                << int(s.want.GetB());
        }
    }
    // An 8 x 8 cursor of CellColour(0) with a keyed top-left pixel; the cast takes it as its
    // cursor.
    CastMemberCursor* Cursor() {
        auto arrow = [&] { return new Image(Sheet(1, 8, 8), 0, 0, false, false); };
        cursors.push_back(new CastMemberCursor(cast, arrow(), FrPoint(0, 0), arrow(), FrPoint(0, 0), arrow(),
                                               FrPoint(0, 0), 10, 10, 10));
        cursors.back()->UseTransparentBackground();
        return cursors.back();
    }
    std::vector<std::unique_ptr<Image>> pictures;
    std::vector<CastMemberCursor*> cursors;
    std::unique_ptr<Framework> app;
};

}  // namespace

// A positive offset fills the whole repainted area with the strip colour and draws the
// picture that far down; 0 and below draw it at its offset, and what it does not cover
// shows the strip colour too (not what was on the screen before).
TEST_F(PaintTest, BackgroundOffsetOverItsStripColour) {
    Image* pic = Picture(100, 50, {{Rectangle(0, 0, 100, 25), kA}, {Rectangle(0, 25, 100, 25), kB}});
    cast->SetBackground(pic);
    struct Case {
        int offset;
        std::vector<Spot> spots;
    } cases[] = {
        {0, {{10, 0, kA}, {10, 24, kA}, {10, 25, kB}, {99, 49, kB}, {10, 50, kD}, {100, 10, kD}}},
        {40,
         {{10, 0, kD}, {10, 39, kD}, {10, 40, kA}, {10, 64, kA}, {10, 65, kB}, {99, 89, kB}, {10, 90, kD},
          {100, 40, kD}, {799, 599, kD}}},
        {-20, {{10, 0, kA}, {10, 4, kA}, {10, 5, kB}, {10, 29, kB}, {10, 30, kD}}},
    };
    uint32_t t = 10;
    for (const Case& c : cases) {
        Wipe(kGrey);
        Color strip = kD;
        cast->SetBackgroundOffset(c.offset, strip);
        mgr->RepaintAll(false);
        At(t += 10);
        Check(c.spots, "offset " + std::to_string(c.offset));
    }
}

// With `scrollbackground` s the picture slides down 600 pixels every s x 600 ms of ticks
// and wraps round: its first 100 rows (kA) stand at the offset.
TEST_F(PaintTest, ScrollingBackgroundFollowsTheTicks) {
    Framework* a = App();
    Image* pic = Picture(800, 600, {{Rectangle(0, 0, 800, 100), kA}, {Rectangle(0, 100, 800, 500), kB}});
    cast->SetBackground(pic);
    struct Case {
        int scroll;
        uint32_t ticks;
        int top;  // where the picture's first row lands
    } cases[] = {{0, 300, 0}, {1, 300, 300}, {1, 900, 300}, {1, 750, 150}, {2, 300, 150}, {2, 1800, 300},
                 {1, 1199, 599}};
    for (const Case& c : cases) {
        a->gameConfig->scrollbackground = c.scroll;
        mgr->RepaintAll(false);
        At(c.ticks);
        const std::string label = "scroll " + std::to_string(c.scroll) + " ticks " + std::to_string(c.ticks);
        std::vector<Spot> spots = {{400, c.top, kA}, {400, (c.top + 99) % 600, kA}, {400, (c.top + 100) % 600, kB},
                                   {799, (c.top + 300) % 600, kB}};
        if (c.top > 0) spots.push_back({0, c.top - 1, kB});
        Check(spots, label);
    }
}

// A zoomed copy is drawn in place of the picture, from the zoom offset; scale 1.0 goes back
// to the plain picture. A copy smaller than the screen leaves the rest in the strip colour
// (black unless set), not as it was.
TEST_F(PaintTest, ZoomedBackgroundFromItsOffset) {
    Image* pic = Picture(800, 600, {{Rectangle(0, 0, 400, 300), kA}, {Rectangle(400, 0, 400, 300), kB},
                                    {Rectangle(0, 300, 400, 300), kC}, {Rectangle(400, 300, 400, 300), kD}});
    cast->SetBackground(pic);
    struct Case {
        float scale;
        int x, y;
        std::vector<Spot> spots;
    } cases[] = {
        {1.0f, 0, 0, {{100, 100, kA}, {700, 100, kB}, {100, 550, kC}, {500, 400, kD}}},
        // screen (x, y) shows the picture at ((x + 200) / 2, (y + 150) / 2)
        {2.0f, 200, 150, {{100, 100, kA}, {500, 400, kA}, {700, 100, kB}, {100, 550, kC}, {700, 550, kD}}},
        // a 400 x 300 copy in the top-left corner
        {0.5f, 0, 0, {{100, 100, kA}, {300, 100, kB}, {100, 250, kC}, {300, 250, kD}, {500, 400, kBlack}}},
        {1.0f, 5, 5, {{100, 100, kA}, {500, 400, kD}}},
    };
    uint32_t t = 10;
    for (const Case& c : cases) {
        Wipe(kGrey);
        cast->ZoomBackground(c.scale, c.x, c.y);
        At(t += 10);
        Check(c.spots, "scale " + std::to_string(c.scale));
    }
}

// A member that moves away leaves its old area dirty; the member behind it is repainted
// there because the cast marks it dirty too. The count is of visible members sharing at
// least one pixel with the area that were not dirty yet.
TEST_F(PaintTest, MembersUnderADirtyAreaArePaintedAgain) {
    const Color blue(0, 0, 255, 255), red(255, 0, 0, 255);
    new Probe(cast, 100, 100, 200, 200, 5, blue, "back");
    Probe* front = new Probe(cast, 150, 150, 50, 50, 1, red, "front");
    At(10);
    Check({{160, 160, red}, {120, 120, blue}}, "before");
    front->Move(500, 400, true);
    At(20);
    Check({{160, 160, blue}, {199, 199, blue}, {510, 410, red}}, "after the move");

    Probe* hidden = new Probe(cast, 20, 0, 10, 10, 3, red, "hidden");
    hidden->Hide();
    new Probe(cast, 0, 0, 10, 10, 3, red, "a");
    new Probe(cast, 40, 0, 10, 10, 3, red, "c");
    At(30);
    struct Case {
        Rectangle r;
        int marked;
    } cases[] = {
        {Rectangle(10, 0, 20, 10), 0},    // beside a, short of c; the hidden member does not count
        {Rectangle(9, 9, 32, 1), 2},      // a's last column and c's first
        {Rectangle(0, 0, 50, 10), 0},     // both already dirty
    };
    for (const Case& c : cases) {
        Rectangle r = c.r;
        EXPECT_EQ(cast->MarkMoreDirty(&r), c.marked) << r.x << "," << r.y << "," << r.w << "," << r.h;
    }
}

// The cursor is drawn last, over the fade overlay too, and its old area is repainted when
// it moves.
TEST_F(PaintTest, CursorIsDrawnLastAndLeavesNoTrail) {
    const Color green(0, 180, 0, 255);
    new Probe(cast, 0, 0, 400, 300, 5, green, "ground");
    CastMemberCursor* cursor = Cursor();
    const Color arrow = CellColour(0);
    cursor->Move(100, 100, true);
    At(10);
    Check({{104, 104, arrow}, {107, 107, arrow}, {100, 100, green}, {108, 104, green}}, "first place");
    cursor->Move(200, 100, true);
    At(20);
    Check({{104, 104, green}, {107, 107, green}, {204, 104, arrow}}, "moved");
    At(30);
    Check({{104, 104, green}, {204, 104, arrow}}, "still");
    // A screen faded to black in high detail: the overlay covers every member, not the cursor.
    mgr->SetMasterAlpha(0);
    At(40);
    Check({{50, 50, kBlack}, {204, 104, arrow}}, "faded");
    cursor->Move(300, 200, true);
    At(50);
    Check({{204, 104, kBlack}, {304, 204, arrow}}, "faded and moved");
}

// Low detail, a fade between 255 and 0: each frame the picture painted so far becomes
// blocks of (256 - alpha) pixels, 10 to 200, each the mean of its four corner pixels scaled
// by (200 - block) / 200; members behind the fade priority and the cursor are not drawn,
// members in front of it are.
TEST_F(PaintTest, LowDetailFadeTurnsThePictureIntoDarkeningBlocks) {
    App()->SetHighDetail(false);
    cast->SetBackground(Picture(800, 600, {{Rectangle(0, 0, 400, 600), kA}, {Rectangle(400, 0, 400, 600), kB}}));
    new Probe(cast, 100, 100, 50, 50, 5, Color(0, 0, 255, 255), "behind");
    new Probe(cast, 700, 500, 20, 20, 1, kWhite, "in front");
    cast->SetFadePriority(3);
    CastMemberCursor* cursor = Cursor();
    cursor->Move(32, 32, true);
    At(0);
    Check({{5, 5, kA}, {120, 120, Color(0, 0, 255, 255)}, {35, 35, CellColour(0)}}, "before");
    mgr->FadeOut(1000, nullptr, false);
    struct Case {
        uint32_t t;
        int alpha;
        std::vector<Spot> spots;
    } cases[] = {
        // 10-pixel blocks at 190/200: the block at 390 averages two kA and two kB corners
        {20, 250,
         {{5, 5, Color(190, 0, 38, 255)}, {389, 599, Color(190, 0, 38, 255)}, {390, 5, Color(95, 95, 38, 255)},
          {399, 5, Color(95, 95, 38, 255)}, {400, 5, Color(0, 190, 38, 255)}, {120, 120, Color(190, 0, 38, 255)},
          {35, 35, Color(190, 0, 38, 255)}, {705, 505, kWhite}}},
        // 77-pixel blocks at 123/200: x = 0, 77, ..., 385 (kA and kB corners), 462, ...
        {300, 179,
         {{5, 5, Color(123, 0, 24, 255)}, {384, 5, Color(123, 0, 24, 255)}, {385, 5, Color(61, 61, 24, 255)},
          {461, 598, Color(61, 61, 24, 255)}, {462, 5, Color(0, 123, 24, 255)}, {799, 599, Color(0, 123, 24, 255)},
          {705, 505, kWhite}}},
        // 200-pixel blocks and black
        {900, 26, {{5, 5, kBlack}, {795, 5, kBlack}, {120, 120, kBlack}, {705, 505, kWhite}}},
    };
    for (const Case& c : cases) {
        At(c.t);
        ASSERT_EQ(cast->GetAlpha(), c.alpha);
        EXPECT_TRUE(cast->SpecialFade());
        Check(c.spots, "t " + std::to_string(c.t));
    }
    // The way back in runs through the same blocks: at alpha 76 they are 180 pixels at 20/200.
    At(1000);
    mgr->FadeIn(1000, nullptr, false);
    At(1300);
    ASSERT_EQ(cast->GetAlpha(), 76);
    EXPECT_TRUE(cast->SpecialFade());
    Check({{5, 5, Color(20, 0, 4, 255)}, {359, 5, Color(20, 0, 4, 255)}, {360, 5, Color(10, 10, 4, 255)},
           {539, 599, Color(10, 10, 4, 255)}, {540, 5, Color(0, 20, 4, 255)}, {705, 505, kWhite}},
          "fading in");
    At(2000);
    EXPECT_FALSE(cast->SpecialFade());
    Check({{5, 5, kA}, {120, 120, Color(0, 0, 255, 255)}, {35, 35, CellColour(0)}}, "faded in");
}

// High detail: the black overlay is blended at 255 - alpha over the members behind the fade
// priority, exactly as SDL blends it, and the members in front of it stay as they are; with
// no member in front the overlay goes over all of them.
TEST_F(PaintTest, HighDetailOverlayIsBlendedBehindTheFadePriority) {
    // SDL's own blend of black at surface alpha a over colour c, in the screen's format.
    auto blended = [](const Color& c, int a) {
        SDL_PixelFormat* f = SDL_GetVideoSurface()->format;
        SDL_Surface* dst = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, f->Rmask, f->Gmask, f->Bmask, 0);
        SDL_Surface* src = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, f->Rmask, f->Gmask, f->Bmask, 0);
        SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, c.GetR(), c.GetG(), c.GetB()));
        SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 0, 0, 0));
        SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(a));
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        const Color out = Canvas::GetPixel(dst, 0, 0);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        return out;
    };
    const Color blue(0, 0, 255, 255);
    cast->SetBackground(Picture(800, 600, {{Rectangle(0, 0, 800, 600), kA}}));
    new Probe(cast, 100, 100, 50, 50, 5, blue, "behind");
    new Probe(cast, 700, 500, 20, 20, 1, kWhite, "in front");
    At(0);
    mgr->FadeTo(128, 1000, nullptr, false);
    At(1000);
    ASSERT_EQ(cast->GetAlpha(), 128);
    struct Case {
        int fadePriority;
        Color front;
    } cases[] = {{3, kWhite}, {-2, blended(kWhite, 127)}, {1, blended(kWhite, 127)}, {2, kWhite}};
    uint32_t t = 1000;
    for (const Case& c : cases) {
        cast->SetFadePriority(c.fadePriority);
        At(t += 10);
        Check({{5, 5, blended(kA, 127)}, {120, 120, blended(blue, 127)}, {705, 505, c.front}},
              "fade priority " + std::to_string(c.fadePriority));
    }
    EXPECT_FALSE(SameRGB(blended(kA, 127), kA)) << "the blend shows";
}

// Only a fade between 255 and 0 pixelates: a fade to 128 in low detail blends the overlay
// at the alpha it has (none here), so the picture and its members stay as they are.
TEST_F(PaintTest, LowDetailPartialFadeDoesNotPixelate) {
    App()->SetHighDetail(false);
    cast->SetBackground(Picture(800, 600, {{Rectangle(0, 0, 400, 600), kA}, {Rectangle(400, 0, 400, 600), kB}}));
    new Probe(cast, 100, 100, 50, 50, 5, Color(0, 0, 255, 255), "behind");
    cast->SetFadePriority(3);
    At(0);
    mgr->FadeTo(128, 1000, nullptr, false);
    At(500);
    ASSERT_LT(cast->GetAlpha(), 255);
    EXPECT_FALSE(cast->SpecialFade());
    Check({{5, 5, kA}, {395, 5, kA}, {400, 5, kB}, {120, 120, Color(0, 0, 255, 255)}}, "fade to 128");
}

namespace {

// A member whose animation or removal notice fails.
class Failing : public Probe {
public:
    using Probe::Probe;
    void Animate(unsigned int now) override {
        if (failAnimate) throw std::runtime_error("animate");
        Probe::Animate(now);
    }
    void RemovedFromCast() override { throw std::runtime_error("removed"); }
    bool failAnimate = true;
};

class ThrowingListener : public RemoveListener {
public:
    void Remove(CastMember*, bool) override { throw std::runtime_error("listener"); }
};

unsigned Address(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "0x%x", Address(p));
    return text;
}

}  // namespace

// A member that fails while animated or told of its removal is logged (when the cast is
// verbose) and passed over; the frame goes on with the next member. With
// `usecastanimatetrycatch` 0 the failure is not caught. A remove listener that fails is
// logged by its member, which is still deleted as asked.
TEST_F(PaintTest, FailingMembersAreLoggedAndPassedOver) {
    struct Case {
        bool verbose;
        int guard;  // -1: no application (guarded)
        bool caught;
        bool logged;
    } cases[] = {{true, -1, true, true}, {false, -1, true, false}, {true, 1, true, true}, {true, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.verbose) + " " + std::to_string(c.guard));
        // Only this case's lines: the allocator may give each case's member the same address.
        const size_t logStart = DebugLog().size();
        auto caseLog = [logStart] { return DebugLog().substr(logStart); };
        if (c.guard >= 0) App()->gameConfig->usecastanimatetrycatch = c.guard;
        Debug::UseDebugVar(c.verbose);
        auto own = std::make_unique<Cast>(mgr, nullptr);
        Debug::UseDebugVar(false);
        Probe* next = new Probe(own.get(), 0, 0, 10, 10, 1, kWhite, "next");
        Failing* bad = new Failing(own.get(), 0, 0, 10, 10, 5, kWhite, "bad");
        const std::string animateLine =
            "WARNING: In Cast Animate, uninitialized cast member caused an exception.  " +
            std::to_string(static_cast<int>(Address(bad)));
        Log().clear();
        if (c.caught) {
            EXPECT_NO_THROW(own->Animate(100, false, 0));
            EXPECT_EQ(Log(), (std::vector<std::string>{"animate next"})) << "the member in front still runs";
        } else {
            EXPECT_ANY_THROW(own->Animate(100, false, 0));
        }
        EXPECT_EQ(caseLog().find(animateLine) != std::string::npos, c.logged);

        const std::string removedLine =
            "WARNING: Exception in RemovedFromCast trying to use an object already deleted - " + Hex(bad);
        ThrowingListener listener;
        const std::string listenerLine = "WARNING: Exception during RemovedFromCast - " + Hex(next) + ", " +
                                         Hex(&listener);
        next->SetRemoveListener(&listener);
        next->SetCast(nullptr);
        next->DeleteOnRemovedFromCast(true);
        bad->SetCast(nullptr);  // told first, as the newest removal
        EXPECT_NO_THROW(own->EndAnimationCycle());
        EXPECT_EQ(Log().back(), "delete next") << "the older removal is still told";
        EXPECT_EQ(caseLog().find(removedLine) != std::string::npos, c.verbose);
        EXPECT_NE(caseLog().find(listenerLine), std::string::npos);
        delete bad;
    }
}

// The dump: a heading with the cast's name and size, one line per member front to back,
// and an end line.
TEST_F(PaintTest, DumpListsTheMembersFrontToBack) {
    Probe* back = new Probe(cast, 0, 0, 10, 10, 5, kWhite, "back");
    back->SetName("the back one");
    back->Hide();
    Probe* front = new Probe(cast, 0, 0, 10, 10, 1, kWhite, "front");
    front->SetName("the front one");
    cast->Dump();
    const std::string log = DebugLog();
    size_t at = 0;
    for (const char* line : {"START Cast::Dump, Cast Name: GameCast, Cast Size: 2\n",
                             "CastMember Name: the front one, visible: 1\n",
                             "CastMember Name: the back one, visible: 0\n", "END Cast::Dump\n"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
}

namespace {

// A member that logs the joystick calls it gets and takes them when asked to.
class JoyProbe : public InputProbe {
public:
    JoyProbe(Cast* cast, int x, int y, int w, int h, int priority, std::string name, bool takes)
        : InputProbe(cast, x, y, w, h, priority, std::move(name)), takes(takes) {}
    bool JoystickButtonDown(int x, int y, int b) override {
        Log().push_back(Str(tag + " jdown", x, y) + " " + std::to_string(b));
        return takes;
    }
    bool JoystickButtonUp(int x, int y, int b) override {
        Log().push_back(Str(tag + " jup", x, y) + " " + std::to_string(b));
        return takes;
    }
    bool JoystickTriggerMove(int a, int b) override {
        Log().push_back(Str(tag + " trigger", a, b));
        return takes;
    }
    bool JoystickMove(int a, int, int, int d, bool entering) override {
        Log().push_back(Str(tag + (entering ? " jenter" : " jexit"), a, d));
        return true;
    }
    bool takes;
};

class JoyCatcher : public InputCatcher {
public:
    void JoystickButtonDown(int x, int y, int, bool taken) override {
        Log().push_back(Str("catcher jdown", x, y) + Recorder::T(taken));
    }
    void JoystickButtonUp(int x, int y, int, bool taken) override {
        Log().push_back(Str("catcher jup", x, y) + Recorder::T(taken));
    }
    void JoystickTriggerMove(int a, int b, bool taken) override {
        Log().push_back(Str("catcher trigger", a, b) + Recorder::T(taken));
    }
    void JoystickMove(int a, int, int, int d, bool taken) override {
        Log().push_back(Str("catcher jmove", a, d) + Recorder::T(taken));
    }
};

}  // namespace

// Joystick events go front to back to the members that can take them, the catcher last
// with whether one did; moves track one joystick-over member with entry and exit.
TEST_F(PaintTest, JoystickEventsAreRoutedLikeTheMouse) {
    new JoyProbe(cast, 0, 0, 50, 50, 1, "f", false);
    new JoyProbe(cast, 0, 0, 100, 100, 5, "b", true);
    JoyProbe* hidden = new JoyProbe(cast, 0, 0, 100, 100, 0, "h", true);
    hidden->Hide();
    JoyProbe* deaf = new JoyProbe(cast, 200, 0, 20, 20, 2, "n", true);
    deaf->AllowInput(false);
    JoyCatcher catcher;
    cast->SetInputCatcher(&catcher);
    using Lines = std::vector<std::string>;
    struct Case {
        const char* label;
        std::function<bool()> send;
        bool taken;
        Lines lines;
    } cases[] = {
        {"press on both", [&] { return cast->JoystickButtonDown(10, 10, 1); }, true,
         {"f jdown 10,10 1", "b jdown 10,10 1", "catcher jdown 10,10 true"}},
        {"press on the back one", [&] { return cast->JoystickButtonDown(80, 80, 2); }, true,
         {"b jdown 80,80 2", "catcher jdown 80,80 true"}},
        {"press on a member without input", [&] { return cast->JoystickButtonDown(205, 5, 1); }, false,
         {"catcher jdown 205,5 false"}},
        {"release", [&] { return cast->JoystickButtonUp(10, 10, 3); }, true,
         {"f jup 10,10 3", "b jup 10,10 3", "catcher jup 10,10 true"}},
        {"release on nothing", [&] { return cast->JoystickButtonUp(300, 300, 1); }, false,
         {"catcher jup 300,300 false"}},
        {"trigger: first and fourth argument", [&] { return cast->JoystickTriggerMove(7, 8, 9, 10); }, true,
         {"f trigger 7,10", "b trigger 7,10", "catcher trigger 7,10 true"}},
        {"move onto the front one", [&] { return cast->JoystickMove(10, 10, 1, 2, 3, 4); }, true,
         {"f jenter 1,4", "catcher jmove 1,4 true"}},
        {"move within it", [&] { return cast->JoystickMove(12, 12, 1, 2, 3, 5); }, true, {"catcher jmove 1,5 true"}},
        {"move onto the back one", [&] { return cast->JoystickMove(80, 80, 6, 2, 3, 4); }, true,
         {"b jenter 6,4", "f jexit 6,4", "catcher jmove 6,4 true"}},
        {"move off", [&] { return cast->JoystickMove(300, 300, 9, 2, 3, 4); }, false,
         {"b jexit 9,4", "catcher jmove 9,4 false"}},
        {"move onto nothing again", [&] { return cast->JoystickMove(310, 300, 9, 2, 3, 4); }, false,
         {"catcher jmove 9,4 false"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        EXPECT_EQ(c.send(), c.taken) << c.label;
        EXPECT_EQ(Log(), c.lines) << c.label;
    }
    cast->SetInputCatcher(nullptr);
}
