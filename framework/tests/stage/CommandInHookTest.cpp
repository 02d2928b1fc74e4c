// Commands a game gives inside the hook of the very behaviour or press that called it:
// a scale asked for in OnScale as the last one ends, a fade in OnAlpha as the last one
// reaches 0, a drag refused in StartDragging. Each is done as the game asked; the step
// that called the hook neither finishes it off nor overwrites it afterwards, but for the
// replacements the documentation names (a Show as a fade to hide ends: the end hides; a
// fade asked for as a dialog with a fade-in time is shown: its fade-in follows; a cast
// given to a dialog as it is shown: the show places it in its screen's cast) and the
// refusals (a fade asked of a hidden sprite, or of a dialog its closing fades out).
#include "InputFixtures.h"

#include "dialogs/CastMemberDialog.h"
#include "stage/CueListener.h"
#include "support/CommandOracle.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace stagetest;
using tyvo::test::CommandShows;
using tyvo::test::GivenCommand;
using tyvo::test::StateBegins;

namespace {

// What a cue found when it came: the kind, and the member's scale and alpha then.
struct Heard {
    int kind;
    float scale;
    int alpha;
    bool operator==(const Heard& o) const { return kind == o.kind && scale == o.scale && alpha == o.alpha; }
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << "{kind " << h.kind << ", scale " << h.scale << ", alpha " << h.alpha << "}";
}

class CueLog : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* m, int kind, int) override { heard.push_back({kind, m->GetScaleX(), m->GetAlpha()}); }
    std::vector<Heard> heard;
};

// A member whose hooks run what the test gives them, once each.
class Obedient : public InputProbe {
public:
    Obedient(Cast* cast) : InputProbe(cast, 100, 100, 40, 40, 5, "m") {}
    void OnScale() override { Once(onScale); }
    void OnAlpha(int) override { Once(onAlpha); }
    void StartDragging() override { Once(onStartDragging); }
    void OnMove(int, int, bool) override { Once(onMove); }
    void StartMoving() override { Once(onStartMoving); }
    void OnMouseDown(int, int, int) override { Log().push_back("m press hook"); }
    void OnMouseUp(int, int, int) override { Log().push_back("m release hook"); }
    std::function<bool(Obedient*)> onScale, onAlpha, onStartDragging, onMove, onStartMoving;  // true: given
    std::optional<GivenCommand> given;  // the command a hook gave, for the oracle
    unsigned commandAt = 0;             // when the hook gave it

private:
    void Once(std::function<bool(Obedient*)>& hook) {
        if (hook && hook(this)) hook = nullptr;
    }
};

struct Case {
    const char* name;
    // Starts the behaviour on m, and sets the hook that gives the command inside it.
    std::function<void(Obedient* m, CueLog* first, CueLog* second)> give;
    float scale;  // where the member ends
    int alpha;
    std::vector<Heard> first, second;  // what each listener heard, in order
    std::function<void(Obedient* m)> ends;  // where a motion left the member, when given
};

// A throw sideways without gravity, slowing to a stop 100 ms in, its sideways speed above
// 99 until then: its sideways stop (which restarts it with its own numbers, under the
// system's gravity) comes at that step, and the hook gives its command there.
void ThrowThen(Obedient* m, std::function<void(Obedient*)> command, GivenCommand::Kind kind) {
    m->onMove = [command, kind](Obedient* o) {
        if (o->GetCurTime() < 1100) return false;
        command(o);
        o->given = GivenCommand(kind);
        o->commandAt = o->GetCurTime();
        return true;
    };
    m->SetVelocity(2000.0f, 0.0f, false, 0, 20000);
}

// A screen's script that gives the game's command in its DoScript, once, as a game does
// from its script's step.
struct ScreenScript : Script {
    using Script::Script;
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        if (give) std::exchange(give, nullptr)();
    }
    std::function<void()> give;
};

class CommandInHook : public InputTest {
protected:
    // Where a sprite's blink stands when the game gives its command: no blink, its off time
    // reached (the sprite hidden), or its on time after that (shown again).
    enum class BlinkAt { NoBlink, OffTime, OnTime };

    // Brings a new sprite s, blinking 100 ms on and 100 ms off, to where `at` says, then has
    // the screen's script give the command in the frame the blink's next step is due (with
    // no blink, two frames after s was made); t is the test's clock, moved on.
    void GiveInBlink(ScreenScript& screen, uint32_t& t, CastMember* s, BlinkAt at, std::function<void()> give) {
        s->SetBlinkRate(100, 100);
        At(t += 20);
        if (at != BlinkAt::NoBlink) {
            s->Blink(3);
            At(t += 20);                              // the blink starts
            At(t += 20);                              // hidden: the off time runs
            if (at == BlinkAt::OnTime) At(t += 100);  // shown: the on time runs
            ASSERT_EQ(s->IsVisible(), at == BlinkAt::OnTime);
        }
        screen.give = std::move(give);
        At(t += 110);
    }
};

}  // namespace

TEST_F(CommandInHook, TimedBehaviourAskedForAgainInItsOwnHookRunsWhole) {
    const Case cases[] = {
        {"a pulse: the scale back to 1 asked for as the scale to 0.5 ends",
         [](Obedient* m, CueLog* first, CueLog* second) {
             m->onScale = [second](Obedient* o) {
                 if (o->GetScaleX() != 0.5f) return false;
                 o->ScaleTo(1.0f, 100, second, 0.0f);
                 o->given = GivenCommand(GivenCommand::ScaleTo);
                 return true;
             };
             m->ScaleTo(0.5f, 100, first, 0.0f);
         },
         1.0f, 255, {{CUE_SCALE_DONE, 0.5f, 255}}, {{CUE_SCALE_DONE, 1.0f, 255}}, {}},
        {"a blink: the fade in asked for as the fade out reaches 0",
         [](Obedient* m, CueLog* first, CueLog* second) {
             m->onAlpha = [second](Obedient* o) {
                 if (o->GetAlpha() != 0) return false;
                 EXPECT_FALSE(tyvo::test::EndingFadeHides(o)) << "a fade out that does not hide";
                 o->FadeIn(255, 100, second);
                 o->given = GivenCommand(GivenCommand::FadeIn);
                 return true;
             };
             m->FadeOut(0, 100, first);
         },
         1.0f, 255, {{CUE_FADE_DONE, 1.0f, 0}}, {{CUE_FADE_DONE, 1.0f, 255}}, {}},
        {"a blink of a member fading out to hide: it fades in and stays shown",
         [](Obedient* m, CueLog* first, CueLog* second) {
             m->onAlpha = [second](Obedient* o) {
                 if (o->GetAlpha() != 0) return false;
                 o->FadeIn(255, 100, second);
                 o->given = GivenCommand(GivenCommand::FadeIn);
                 return true;
             };
             m->FadeHide(100, first);
         },
         1.0f, 255, {{CUE_FADE_DONE, 1.0f, 0}}, {{CUE_FADE_DONE, 1.0f, 255}}, {}},
        {"a fade to hide stopped in its last step still hides and reports",
         [](Obedient* m, CueLog* first, CueLog*) {
             m->onAlpha = [](Obedient* o) {
                 if (o->GetAlpha() != 0) return false;
                 o->FadeStop();
                 o->given = GivenCommand(GivenCommand::FadeStop);
                 return true;
             };
             m->FadeHide(100, first);
         },
         1.0f, 0, {{CUE_FADE_DONE, 1.0f, 0}}, {}, {}},
        {"a Show in the last step of a fade to hide: the fade's end hides the member after the hook",
         [](Obedient* m, CueLog* first, CueLog*) {
             m->onAlpha = [](Obedient* o) {
                 if (o->GetAlpha() != 0) return false;
                 EXPECT_TRUE(tyvo::test::EndingFadeHides(o)) << "the oracle is not to expect the Show";
                 o->Show();
                 return true;
             };
             m->FadeHide(100, first);
         },
         1.0f, 0, {{CUE_FADE_DONE, 1.0f, 0}}, {}, {}},
        {"a fade to hide replaced by a fade in given outside any hook: the member ends shown",
         [](Obedient* m, CueLog* first, CueLog* second) {
             m->FadeHide(100, first);
             m->FadeIn(255, 100, second);
         },
         1.0f, 255, {}, {{CUE_FADE_DONE, 1.0f, 255}}, {}},
        {"a throw in a motion's step: straight up, without gravity, stands",
         [](Obedient* m, CueLog*, CueLog*) {
             ThrowThen(m, [](Obedient* o) { o->SetVelocity(0.0f, -300.0f, false, 0, 0); },
                       GivenCommand::SetVelocity);
         },
         1.0f, 255, {}, {},
         [](Obedient* m) {
             EXPECT_TRUE(m->HasVelocity());
             EXPECT_EQ(m->commandAt, 1100u);
             EXPECT_NEAR(m->GetY(), 100 - 300 * (1400 - static_cast<int>(m->commandAt)) / 1000, 1)
                 << "300 px/s up, and no gravity";
         }},
        {"a stop in a motion's step: the member stays stopped",
         [](Obedient* m, CueLog*, CueLog*) {
             ThrowThen(m, [](Obedient* o) { o->ResetVelocity(); }, GivenCommand::ResetVelocity);
         },
         1.0f, 255, {}, {},
         [](Obedient* m) {
             EXPECT_FALSE(m->HasVelocity());
             EXPECT_FALSE(m->IsMoving());
             EXPECT_EQ(m->GetY(), 100) << "no fall after the stop";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Obedient* m = new Obedient(cast);
        CueLog first, second;
        At(1000);
        c.give(m, &first, &second);
        for (uint32_t t = 1010; t <= 1400; t += 10) {
            At(t);
            // Once the step that called the hook is over, the state shows the command.
            if (m->given) {
                EXPECT_EQ(CommandShows(m, *m->given), "") << "at " << t;
            }
            m->given.reset();
        }
        EXPECT_EQ(m->GetScaleX(), c.scale);
        EXPECT_EQ(m->GetAlpha(), c.alpha);
        EXPECT_EQ(m->IsVisible(), c.alpha != 0) << "hidden only by a fade to hide that ended";
        EXPECT_FALSE(m->Fading());
        EXPECT_EQ(first.heard, c.first);
        EXPECT_EQ(second.heard, c.second);
        if (c.ends) c.ends(m);
        cast->SafeDelete(m);
        At(1500);
    }
}

// A dialog answers the alpha its show sets (OnAlpha) with a fade out. Without a fade-in
// time the fade runs; with one, the show's fade-in comes after the hook and takes its
// place, which the oracle knows in every OnAlpha of the show and no longer after it.
TEST_F(CommandInHook, FadeAskedForAsADialogIsShownGivesWayToItsFadeIn) {
    class Answering : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        void OnAlpha(int) override {
            inShow.push_back(tyvo::test::ShowFadesInAfter(this));
            if (given) return;
            FadeOut(0, 200, nullptr);
            given = GivenCommand(GivenCommand::FadeOut);
            given->alpha = 0;
        }
        std::optional<GivenCommand> given;
        std::vector<bool> inShow;  // what the oracle read in each OnAlpha
    };
    struct Case {
        int fadeInTime;
        std::vector<bool> inShow;  // the preparation's alpha 255, then the fade-in's 0 or 255
        bool fadesOut;             // the fade asked for runs, else the fade-in does
    };
    const Case cases[] = {{0, {false, false}, true}, {100, {true, true}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fade-in time " + std::to_string(c.fadeInTime));
        auto* d = new Answering(cast, 3, nullptr, nullptr);
        d->AddLine(30, 30, 60, 60);
        d->SetFadeInTime(c.fadeInTime);
        At(1000);
        d->Show(0, 0, 100, 100, false);
        ASSERT_TRUE(d->given);
        EXPECT_EQ(d->inShow, c.inShow);
        EXPECT_FALSE(tyvo::test::ShowFadesInAfter(d)) << "the show is over";
        EXPECT_EQ(CommandShows(d, *d->given).empty(), c.fadesOut) << CommandShows(d, *d->given);
        EXPECT_EQ(d->FadingOut(), c.fadesOut);
        EXPECT_EQ(d->FadingIn(), !c.fadesOut);
        cast->SafeDelete(d);
        At(1100);
    }
}

// A dialog hides itself in each alpha its show sets (OnAlpha): the show's last step, after
// those hooks, shows it, with or without a fade-in, which the oracle knows in every OnAlpha
// of the show and no longer after it. Hidden once the show is over, it stays hidden.
TEST_F(CommandInHook, HideAskedForAsADialogIsShownGivesWayToTheShow) {
    class Answering : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        void OnAlpha(int) override {
            inShow.push_back(tyvo::test::ShowUnderWay(this));
            Hide();
        }
        std::vector<bool> inShow;  // what the oracle read in each OnAlpha
    };
    struct Case {
        int fadeInTime;
        std::vector<bool> inShow;  // the preparation's alpha 255, then the fade-in's 0 or 255
    };
    const Case cases[] = {{0, {true, true}}, {100, {true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fade-in time " + std::to_string(c.fadeInTime));
        auto* d = new Answering(cast, 3, nullptr, nullptr);
        d->AddLine(30, 30, 60, 60);
        d->SetFadeInTime(c.fadeInTime);
        At(1000);
        d->Show(0, 0, 100, 100, false);
        EXPECT_EQ(d->inShow, c.inShow);
        EXPECT_FALSE(tyvo::test::ShowUnderWay(d)) << "the show is over";
        EXPECT_TRUE(d->IsVisible()) << "the show shows the dialog";
        d->Hide();
        EXPECT_FALSE(d->IsVisible());
        At(1300);
        EXPECT_FALSE(d->IsVisible()) << "a Hide given once the show is over holds";
        cast->SafeDelete(d);
        At(1400);
    }
}

// A dialog is given another cast (SetCast, or that cast's Add) in a hook its show calls
// before placing it: the preparation's alpha (OnAlpha), or the painting of its items
// (SetMembersDirty). The show then puts it in the cast its screen shows, which the oracle,
// told as the command is given, takes (read as given, the state would be reported), and no
// cast is left holding as its dialog one it does not list. A SetCast lost otherwise is
// still reported: given in the show's hook and then taken on to a third cast, or given once
// the show is over and then taken back to the screen's cast.
TEST_F(CommandInHook, CastAskedForAsADialogIsShownGivesWayToTheScreensCast) {
    enum Hook { kAlpha, kPaint, kAfterShow };
    class Answering : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        void OnAlpha(int) override {
            if (hook == kAlpha) Give();
        }
        void SetMembersDirty() override {
            CastMemberDialog::SetMembersDirty();
            if (hook == kPaint) Give();
        }
        void Give() {
            if (given || to == nullptr) return;
            given = GivenCommand(GivenCommand::SetCast);
            given->cast = to;
            tyvo::test::ShowPlacesInScreenCast(*given, this);
            if (byAdd)
                to->Add(this);
            else
                SetCast(to);
        }
        Hook hook = kAfterShow;
        bool byAdd = false;
        Cast* to = nullptr;
        std::optional<GivenCommand> given;
    };
    enum Where { kScreens, kAsked, kThird };
    struct Case {
        const char* name;
        Hook hook;
        bool byAdd;
        bool takenOn;  // after the frame, the test takes the dialog on: from the show's hooks
                       // to a third cast, from a command after the show back to the screen's
        Where ends;
        bool reported;
    };
    const Case cases[] = {
        {"SetCast in the preparation's OnAlpha: the show places it in its screen's cast", kAlpha, false, false,
         kScreens, false},
        {"taken in (Add) as the show paints its items: likewise", kPaint, true, false, kScreens, false},
        {"SetCast as the show paints its items: likewise", kPaint, false, false, kScreens, false},
        {"given in the show's hook, then taken on to a third cast", kPaint, true, true, kThird, true},
        {"given once the show is over: holds", kAfterShow, false, false, kAsked, false},
        {"given once the show is over, then taken back to the screen's cast", kAfterShow, false, true, kScreens,
         true},
    };
    const std::string lost = "SetCast: the sprite is in another cast";
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto asked = std::make_unique<Cast>(mgr, nullptr);
        auto third = std::make_unique<Cast>(mgr, nullptr);
        auto* d = new Answering(cast, 3, nullptr, nullptr);
        d->AddLine(30, 30, 60, 60);
        d->hook = c.hook;
        d->byAdd = c.byAdd;
        d->to = asked.get();
        At(t);
        d->Show(0, 0, 100, 100, false);
        if (c.hook == kAfterShow) d->Give();
        ASSERT_TRUE(d->given);
        At(t += 10);
        if (c.takenOn) d->SetCast(c.hook == kAfterShow ? cast : third.get());
        Cast* const ends[] = {cast, asked.get(), third.get()};
        EXPECT_EQ(d->GetCast(), ends[c.ends]);
        EXPECT_TRUE(d->GetCast()->Contains(d));
        EXPECT_TRUE(d->IsShown() && d->IsVisible());
        for (Cast* in : ends) {
            CastMember* held = in->GetDialog();
            EXPECT_TRUE(held == nullptr || in->Contains(held)) << "a cast holds as its dialog one it does not list";
        }
        EXPECT_EQ(CommandShows(d, *d->given), c.reported ? lost : "");
        GivenCommand asGiven = *d->given;
        asGiven.showPlacesIn = nullptr;
        EXPECT_EQ(CommandShows(d, asGiven).empty(), c.ends == kAsked) << "read as given";
        d->SetCast(cast);
        cast->SafeDelete(d);
        At(t += 10);
    }
}

// "Not your turn": a card refuses its own drag. Its listener hears the drag end once and
// no start after it, and the press is over: nothing is dragged and no hook hears the
// press after its release.
TEST_F(CommandInHook, DragRefusedInItsOwnStartIsOver) {
    for (bool listenerToo : {false, true}) {
        SCOPED_TRACE(listenerToo ? "refused by the dragging listener" : "refused by the card");
        Recorder rec;
        Obedient* m = new Obedient(cast);
        m->AllowDragging(true);
        m->SetDraggingListener(&rec);
        struct Refusing : Recorder {
            Obedient* card = nullptr;
            void StartDragging(CastMember* member) override {
                Recorder::StartDragging(member);
                card->CancelDragging();
            }
        } refusing;
        refusing.card = m;
        if (listenerToo)
            m->SetDraggingListener(&refusing);
        else
            m->onStartDragging = [](Obedient* o) {
                o->CancelDragging();
                return true;
            };
        At(5000);
        Log().clear();
        EXPECT_TRUE(cast->MouseDown(110, 110, 1));
        EXPECT_EQ(CommandShows(m, GivenCommand(GivenCommand::CancelDragging)), "");
        std::vector<std::string> heard;
        for (const std::string& line : Log())
            if (line.find("dragging") != std::string::npos || line.find("hook") != std::string::npos)
                heard.push_back(line);
        const std::vector<std::string> expected =
            listenerToo ? std::vector<std::string>{"start dragging", "end dragging true", "m release hook"}
                        : std::vector<std::string>{"end dragging true", "m release hook"};
        EXPECT_EQ(heard, expected);
        EXPECT_FALSE(m->IsDragging());
        EXPECT_EQ(cast->GetDragObj(), nullptr);
        // The next press is the cast's to give again.
        m->onStartDragging = nullptr;
        m->SetDraggingListener(&rec);
        Log().clear();
        EXPECT_TRUE(cast->MouseDown(110, 110, 1));
        EXPECT_EQ(cast->GetDragObj(), m);
        cast->MouseUp(110, 110, 1);
        cast->SafeDelete(m);
        At(5020);
    }
}

// A drag refused once it is under way, while the card cannot take input (a glide the
// game started from its drag, or the card hidden): the drag is over for the listener
// that heard it start, which hears the end as refused, and the cast holds no drag.
TEST_F(CommandInHook, DragRefusedWhileTheCardTakesNoInputEndsForItsListener) {
    struct Case {
        const char* name;
        // Refuses the card's drag from inside the dragging listener's OnDrag.
        std::function<void(Obedient*)> refuse;
    };
    const Case cases[] = {
        {"refused in the StartMoving of a glide begun in OnDrag",
         [](Obedient* m) {
             m->onStartMoving = [](Obedient* o) {
                 o->CancelDragging();
                 return true;
             };
             m->MoveTo(300, 300, 200, false, 0.0f);
         }},
        {"refused once hidden",
         [](Obedient* m) {
             m->Hide();
             m->CancelDragging();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Obedient* m = new Obedient(cast);
        m->AllowDragging(true);
        struct Refusing : Recorder {
            Obedient* card = nullptr;
            std::function<void(Obedient*)> refuse;
            void OnDrag(CastMember*) override {
                if (auto r = std::exchange(refuse, nullptr)) r(card);
            }
        } listener;
        listener.card = m;
        listener.refuse = c.refuse;
        m->SetDraggingListener(&listener);
        At(5000);
        ASSERT_TRUE(cast->MouseDown(110, 110, 1));
        Log().clear();
        cast->MouseDrag(150, 150);
        EXPECT_EQ(CommandShows(m, GivenCommand(GivenCommand::CancelDragging)), "");
        EXPECT_TRUE(Saw("end dragging true")) << "the listener heard the drag start; it hears the end";
        cast->MouseUp(150, 150, 1);
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "end dragging true"), 1);
        cast->SafeDelete(m);
        At(5020);
    }
}

// A state asked of a sprite from the screen's script, as a game does in its DoScript: the
// sprite runs it in that frame's animation, and the state's own work may move it on at
// once (a dialog's state 0 asks for its time-out watch, state 1, as it runs). The state
// then reads the next state, and reads just as it would had a step put that state in
// place of the game's before it could run; only the sprite's DoState tells the two
// apart, and the oracle hears it there. A replaced command is still named.
TEST_F(CommandInHook, StateAskedForFromTheScreensScriptRunsThenGoesItsOwnWay) {
    struct Stepping : InputProbe {
        explicit Stepping(Cast* cast) : InputProbe(cast, 100, 100, 40, 40, 5, "s") {}
        void DoState(int state) override {
            if (given) StateBegins(*given, state);
            ran.push_back(state);
            if (state == 0 && watches) ChangeState(1, 1000);
        }
        bool watches = false;
        std::optional<GivenCommand> given;
        std::vector<int> ran;
    };
    struct Case {
        const char* name;
        bool watches;   // the sprite's state 0 asks for state 1 as it runs
        bool replaced;  // the step puts state 1 in place of the game's state 0 after the hook
        std::vector<int> ran;
        int state;
        std::string answer;
    };
    const Case cases[] = {
        {"state 0 goes on to its watch at once", true, false, {0}, 1, ""},
        {"state 0 stays", false, false, {0}, 0, ""},
        {"state 0 replaced before it ran", true, true, {}, 1,
         "ChangeState: asked for state 0; the sprite is in state 1"},
        {"state 0 replaced before it ran, on a sprite that stays", false, true, {}, 1,
         "ChangeState: asked for state 0; the sprite is in state 1"},
    };
    ScreenScript screen(clock);
    mgr->SetScript(&screen);
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new Stepping(cast);
        s->watches = c.watches;
        At(t += 20);  // its first state runs: a watch waits in state 1
        s->ran.clear();
        screen.give = [s, &c] {
            s->given = GivenCommand(GivenCommand::ChangeState);
            s->given->state = 0;
            s->ChangeState(0);
            if (c.replaced) s->ChangeState(1, 1000);
        };
        At(t += 20);
        EXPECT_EQ(s->ran, c.ran);
        EXPECT_EQ(s->GetState(), c.state);
        EXPECT_EQ(CommandShows(s, *s->given), c.answer);
        cast->SafeDelete(s);
        At(t += 20);
    }
    mgr->SetScript(nullptr);
}

// A Show or Hide given to a blinking sprite from the screen's script: the blink's next step
// shows or hides the sprite in that frame's animation, as a blink does. The oracle hears
// the step in the sprite's DoBlinkState; a sprite that does not blink keeps the command.
TEST_F(CommandInHook, ShowOrHideOfABlinkingSpriteHoldsUntilTheBlinksNextStep) {
    struct Blinking : InputProbe {
        explicit Blinking(Cast* cast) : InputProbe(cast, 100, 100, 40, 40, 5, "b") {}
        void DoBlinkState(int state) override {
            const bool shown = IsVisible();
            InputProbe::DoBlinkState(state);
            if (given && IsVisible() != shown) tyvo::test::BlinkShowsOrHides(*given);
        }
        std::optional<GivenCommand> given;
    };
    struct Case {
        const char* name;
        BlinkAt at;
        GivenCommand::Kind kind;
        bool shown;  // after the frame
        std::string answer;
    };
    const Case cases[] = {
        {"hidden while a blink has it hidden, shown at the blink's end of the off time", BlinkAt::OffTime,
         GivenCommand::Hide, true, ""},
        {"shown between blinks, hidden by the next blink", BlinkAt::OnTime, GivenCommand::Show, false, ""},
        {"hidden with no blink", BlinkAt::NoBlink, GivenCommand::Hide, false, ""},
    };
    ScreenScript screen(clock);
    mgr->SetScript(&screen);
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new Blinking(cast);
        ASSERT_NO_FATAL_FAILURE(GiveInBlink(screen, t, s, c.at, [s, &c] {
            s->given = GivenCommand(c.kind);
            s->Show(c.kind == GivenCommand::Show);
        }));
        EXPECT_EQ(s->IsVisible(), c.shown);
        EXPECT_EQ(CommandShows(s, *s->given), c.answer);
        cast->SafeDelete(s);
        At(t += 20);
    }
    mgr->SetScript(nullptr);
}

// A fade out given to a blinking sprite from the screen's script. Asked while the blink has
// the sprite hidden, the fade is refused, and the blink's next step in that frame shows the
// sprite whole and not fading: the oracle, told at the asking that the sprite refuses it,
// expects nothing (read as a fade, the state would be reported). Asked while the sprite is
// shown, the fade runs on through the blink's next hiding; and a fade that is lost after
// being asked of a shown sprite is still reported.
TEST_F(CommandInHook, FadeAskedOfASpriteItsBlinkHidesIsRefusedAndNotExpected) {
    struct Blinking : InputProbe {
        explicit Blinking(Cast* cast) : InputProbe(cast, 100, 100, 40, 40, 5, "b") {}
        std::optional<GivenCommand> given;
        bool refuses = false;  // what the oracle read as the fade was asked
    };
    struct Case {
        const char* name;
        BlinkAt at;      // off time: hidden when asked
        bool lostAfter;  // the fade is stopped after the frame
        bool shown, fading;  // after the frame
        std::string answer;  // the oracle's reading, had it expected the fade
    };
    const Case cases[] = {
        {"asked while the blink has it hidden: refused, shown whole by the blink's end of the off time",
         BlinkAt::OffTime, false, true, false,
         "FadeOut: asked for a fade out to 0; the sprite is not fading at alpha 255"},
        {"asked between blinks: runs on while the next blink hides it", BlinkAt::OnTime, false, false, true, ""},
        {"asked of a shown sprite, lost after", BlinkAt::NoBlink, true, true, false,
         "FadeOut: asked for a fade out to 0; the sprite is not fading at alpha 227"},
    };
    ScreenScript screen(clock);
    mgr->SetScript(&screen);
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new Blinking(cast);
        ASSERT_NO_FATAL_FAILURE(GiveInBlink(screen, t, s, c.at, [s] {
            s->refuses = tyvo::test::RefusesFade(s);
            s->FadeOut(0, 1000, nullptr);
            s->given = GivenCommand(GivenCommand::FadeOut);
            s->given->alpha = 0;
        }));
        ASSERT_TRUE(s->given);
        if (c.lostAfter) s->FadeStop();
        EXPECT_EQ(s->refuses, c.at == BlinkAt::OffTime);
        EXPECT_EQ(s->IsVisible(), c.shown);
        EXPECT_EQ(s->FadingOut(), c.fading);
        EXPECT_EQ(CommandShows(s, *s->given), c.answer);
        cast->SafeDelete(s);
        At(t += 20);
    }
    mgr->SetScript(nullptr);
}

// A dialog closing with a fade-out (here at its time-out) is asked in that fade's OnAlpha to
// fade in again. The closing blocks the dialog's fades until it is shown again: the fade is
// refused, and the fade-out goes on to close the dialog, which leaves its cast; the oracle,
// told as the fade is asked, expects nothing (read as a fade, the state would be reported).
// A dialog that is not closing runs the fade asked for in its own fade's OnAlpha, and a fade
// lost after being asked of it is still reported.
TEST_F(CommandInHook, FadeAskedOfAClosingDialogIsRefusedAndNotExpected) {
    class Answering : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        void OnAlpha(int alpha) override {
            if (given || !Fading() || (atLastStep && alpha != 0)) return;
            blocked = tyvo::test::ClosingBlocksFades(this);
            FadeIn(255, 100, nullptr);
            given = GivenCommand(GivenCommand::FadeIn);
        }
        void DialogDetached(int) override { ++detached; }
        bool atLastStep = false;
        std::optional<GivenCommand> given;
        bool blocked = false;  // what the oracle read as the fade was asked
        int detached = 0;
    };
    struct Case {
        const char* name;
        bool closes;      // times out, with a fade-out; else the game fades it out itself
        bool atLastStep;  // the fade in is asked at alpha 0, else at the fade's first step
        bool lostAfter;   // the fade is stopped after the frame that asked for it
        int alpha;        // where the dialog ends
        std::string answer;  // the oracle's reading, had it expected the fade
    };
    const std::string lost = "FadeIn: asked for a fade in to 255; the sprite is not fading at alpha 0";
    const Case cases[] = {
        {"asked at the closing fade's last step: refused, the dialog closed", true, true, false, 0, lost},
        {"asked at the closing fade's first step: refused, the fade-out closes the dialog", true, false, false, 0,
         lost},
        {"asked at the last step of a fade out of a dialog that is up: runs", false, true, false, 255, ""},
        {"asked of a dialog that is up, lost after", false, true, true, 0, lost},
    };
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* d = new Answering(cast, 3, nullptr, nullptr);
        d->AddLine(30, 30, 60, 60);
        d->InitFade(0, 100, 255);
        d->atLastStep = c.atLastStep;
        At(t);
        d->Show(0, c.closes ? 800 : 0, 100, 100, false);
        if (!c.closes) d->FadeOut(0, 100, nullptr);
        for (const uint32_t end = t + 1500; t < end;) {
            At(t += 10);
            if (c.lostAfter && d->given && d->Fading()) d->FadeStop();
        }
        ASSERT_TRUE(d->given);
        EXPECT_EQ(d->blocked, c.closes);
        EXPECT_EQ(d->GetAlpha(), c.alpha);
        EXPECT_FALSE(d->Fading());
        EXPECT_EQ(cast->Contains(d), !c.closes) << "a closing's fade-out takes the dialog out of its cast";
        EXPECT_EQ(d->detached, c.closes ? 1 : 0);
        EXPECT_EQ(CommandShows(d, *d->given), c.answer);
        if (c.closes) {
            d->SetCast(cast);
            d->Show(0, 0, 100, 100, false);
            EXPECT_EQ(cast->GetDialog(), d) << "put in a cast and shown again, the dialog is up";
            EXPECT_FALSE(tyvo::test::ClosingBlocksFades(d)) << "shown again, the dialog takes fades";
        }
        cast->SafeDelete(d);
        At(t += 20);
    }
}

// The oracle itself: each command given outside any hook shows in the state at once, and
// a command the state does not show is named with what the state shows instead.
TEST_F(CommandInHook, OracleReadsEachCommandFromTheState) {
    Obedient* m = new Obedient(cast);
    Cast other(mgr, nullptr);
    At(1000);
    struct Case {
        GivenCommand command;
        std::function<void()> give;  // null: the command is not given
        std::string answer;
    };
    auto With = [](GivenCommand::Kind kind, std::function<void(GivenCommand&)> set = nullptr) {
        GivenCommand c(kind);
        if (set) set(c);
        return c;
    };
    const Case cases[] = {
        {With(GivenCommand::ScaleTo, [](GivenCommand& c) { c.scale = 2.0f; }), [m] { m->ScaleTo(2.0f, 100, nullptr, 0.0f); },
         ""},
        {With(GivenCommand::ScaleTo, [](GivenCommand& c) { c.scale = 3.0f; }), nullptr,
         "ScaleTo: asked for a scale to 3 x 3; the sprite is scaling to 2 x 2"},
        {With(GivenCommand::FadeHide), [m] { m->FadeHide(100, nullptr); }, ""},
        {With(GivenCommand::FadeIn, [](GivenCommand& c) { c.alpha = 300; }), [m] { m->FadeIn(300, 100, nullptr); },
         ""},
        {With(GivenCommand::FadeStop), nullptr, "FadeStop: the sprite is still fading in to 255"},
        {With(GivenCommand::FadeStop), [m] { m->FadeStop(); }, ""},
        {With(GivenCommand::MoveTo, [](GivenCommand& c) { c.x = 300; c.y = 40; }),
         [m] { m->MoveTo(300, 40, 500, false, 0.0f); }, ""},
        {With(GivenCommand::ResetVelocity), nullptr, "ResetVelocity: the sprite still moves"},
        {With(GivenCommand::ChangeState, [](GivenCommand& c) { c.state = 7; }), [m] { m->ChangeState(7, 100); }, ""},
        {With(GivenCommand::Hide), [m] { m->Hide(); }, ""},
        {With(GivenCommand::Show), nullptr, "Show: the sprite is hidden"},
        {With(GivenCommand::SetCast, [&other](GivenCommand& c) { c.cast = &other; }), [m, &other] { m->SetCast(&other); },
         ""},
        {With(GivenCommand::SetCast, [this](GivenCommand& c) { c.cast = cast; }), nullptr,
         "SetCast: the sprite is in another cast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tyvo::test::CommandName(c.command.kind));
        if (c.give) c.give();
        EXPECT_EQ(CommandShows(m, c.command), c.answer);
    }
    m->SetCast(cast);
    cast->SafeDelete(m);
}
