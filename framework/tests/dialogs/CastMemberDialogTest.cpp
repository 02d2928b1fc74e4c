#include "DialogFixtures.h"

#include "app/Application.h"
#include "app/Framework.h"
#include "stage/Cast.h"

#include <functional>
#include <utility>

using namespace dialogtest;

namespace {

Color White(255, 255, 255, 255);
Color Black(0, 0, 0, 255);

// A dialog whose OnAlpha gives the command the test sets, once: the show tells the game
// its alpha, and a game answers with a fade.
class AlphaAnswering : public HookDialog {
public:
    using HookDialog::HookDialog;
    void OnAlpha(int) override {
        if (answer) std::exchange(answer, nullptr)(this);
    }
    std::function<void(CastMemberDialog*)> answer;
};

}  // namespace

TEST_F(DialogTest, BuildersRefuseWhatTheyCannotShow) {
    RecordingListener listener;
    auto* d = new HookDialog(cast, 7, nullptr, &listener);
    d->InitTextFont(font.get(), White, 0, Black);
    Image* box = Strip("box", 12, 12, {kNormal, kPressed, kHover, kInactive});

    DialogItem* text = d->AddText("", 5, 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), " ");
    DialogItem* left = d->AddText("left", 20);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetX(), -1);

    const size_t before = d->GetItems().size();
    Color c = White;
    EXPECT_EQ(d->AddTextBox("", 0, 0, c, font.get(), 0, Dimension(100, 0), 0, 3), nullptr);
    EXPECT_EQ(d->AddButton(static_cast<Image*>(nullptr), 0, 0, 1, 1), nullptr);
    EXPECT_EQ(d->AddImage(static_cast<Image*>(nullptr), 0, 0, 1, 0, false, 4, 1, 0), nullptr);
    EXPECT_EQ(d->AddIcon(0), nullptr);
    EXPECT_EQ(d->AddCheckBox("no picture", 0, 0, 5, false, 8, false, nullptr), nullptr);
    EXPECT_EQ(d->AddRadioButton("no picture", 0, 0, 6, 0, false, false), nullptr);
    EXPECT_EQ(d->AddText("x", 0, 0, 8, c, nullptr), nullptr);
    EXPECT_EQ(d->AddSlider(box, box, nullptr, 50, false, 0, 0, 0, 9), nullptr);
    EXPECT_EQ(d->GetItems().size(), before);

    // Font-less inputs and list boxes come back but stay out of the dialog.
    DialogItem* input = d->AddTextInput("abc", 0, 0, 100, 20, 10, nullptr, c, c, 8, true, 0);
    ASSERT_NE(input, nullptr);
    DialogItem* list = d->AddListBox({"a", "b"}, 0, 0, 0, 100, 60, 11, nullptr, c, c, c, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(d->GetItems().size(), before);
    EXPECT_EQ(d->GetFocusedInput(), nullptr);
    EXPECT_EQ(d->GetListboxItem(), nullptr);

    // A dialog never listens to itself.
    d->SetListener(d);
    EXPECT_EQ(d->GetListener(), nullptr);
    auto* self = new CastMemberDialog(cast, 8, nullptr, nullptr);
    self->SetListener(&listener);
    EXPECT_EQ(self->GetListener(), &listener);
    EXPECT_EQ(self->GetClassMemberType(), CMT_DIALOG);
    EXPECT_TRUE(self->IsADialog());
    EXPECT_EQ(self->AsDialog(), self);
}

TEST_F(DialogTest, CheckBoxesAndRadioGroups) {
    auto* d = new HookDialog(cast, 7, nullptr, nullptr);
    d->InitTextFont(font.get(), White, 0, Black);
    Image* own = Strip("own", 12, 12, {kNormal, kPressed, kHover, kInactive});
    Image* given = Strip("given", 20, 20, {kNormal, kPressed, kHover, kInactive});

    DialogItem* plain = d->AddCheckBox("plain", 0, 0, 20, false, 8, false, given);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetImage(), given);
    d->InitCheckBox(own);
    DialogItem* box = d->AddCheckBox("box", 0, 30, 21, true, 8, false, given);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetImage(), own) << "the dialog's own check box picture wins";

    d->UpdateCheckbox(20, true);
    EXPECT_TRUE(d->GetCheckBox(20));
    d->UpdateCheckbox(20, true);
    EXPECT_TRUE(d->GetCheckBox(20)) << "switching on stays on";
    d->UpdateCheckbox(20, false);
    EXPECT_FALSE(d->GetCheckBox(20));
    d->SetCheckBox(21, false);
    EXPECT_FALSE(d->GetCheckBox(21));

    d->InitRadio(own);
    DialogItem* a = d->AddRadioButton("a", 0, 60, 30, 1, true, false);
    DialogItem* b = d->AddRadioButton("b", 0, 80, 30, 2, false, false);
    DialogItem* c = d->AddRadioButton("c", 0, 100, 30, 3, true, false);
    ASSERT_TRUE(a && b && c);
    EXPECT_FALSE(a->GetState());
    EXPECT_TRUE(c->GetState());
    EXPECT_EQ(d->GetRadioSetting(0), 3);
    EXPECT_EQ(d->GetActiveRadioItemSubID(30), 3);

    // A click on an unselected radio selects it without committing; a second click commits.
    std::vector<DialogItem*> items = d->GetItems();
    b->Set(items, b->GetState(), 0, 0);
    EXPECT_TRUE(b->GetState());
    EXPECT_FALSE(b->GetCommittedState());
    EXPECT_FALSE(c->GetState());
    EXPECT_TRUE(c->GetCommittedState());
    b->Set(items, b->GetState(), 0, 0);
    EXPECT_TRUE(b->GetState());
    EXPECT_TRUE(b->GetCommittedState());
    EXPECT_FALSE(c->GetCommittedState());
    EXPECT_EQ(d->GetRadioSetting(0), 2);

    // A radio click switches off every item of its id, whatever its kind.
    DialogItem* sameId = d->AddCheckBox("same id", 0, 120, 30, true, 8, false, nullptr);
    ASSERT_NE(sameId, nullptr);
    ASSERT_TRUE(sameId->GetState());
    items = d->GetItems();
    a->Set(items, a->GetState(), 0, 0);
    EXPECT_TRUE(a->GetState());
    EXPECT_FALSE(b->GetState());
    EXPECT_FALSE(sameId->GetState());
}

// Sizes and the standard button row: mode 1 adds Cancel then OK, the first added lies
// right-most; mode 2 one OK-picture button that Escape presses; mode 0 none.
TEST_F(DialogTest, ShowSizesToItemsAndLaysOutStandardButtons) {
    Image* ok = Button("ok", 80, 20);
    Image* cancel = Button("cancel", 80, 20);

    auto* wide = new CastMemberDialog(cast, 1, nullptr, nullptr);
    wide->InitTextFont(font.get(), White, 0, Black);
    wide->AddLine(0, 0, 10, 1);
    wide->AddImage(Strip("wide", 900, 10, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    wide->Show(0, 0, 0, 0, false);
    EXPECT_EQ(wide->GetW(), 820);
    EXPECT_EQ(wide->GetButtons().size(), 0u);
    cast->AttachDialog(nullptr, false, false);

    auto* two = new CastMemberDialog(cast, 2, nullptr, nullptr);
    two->SetButtonImages(ok, cancel);
    two->AddImage(Strip("body", 80, 30, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    two->Show(1, 0, -1, -1, false);
    ASSERT_EQ(two->GetButtons().size(), 2u);
    DialogItem* c = two->GetCancelButton();
    DialogItem* o = two->GetOKButton();
    ASSERT_TRUE(c && o);
    EXPECT_EQ(c->GetID(), 2);
    EXPECT_EQ(o->GetID(), 1);
    EXPECT_EQ(two->GetW(), 181);  // 100 wide, then 2 x 80 + 21
    EXPECT_EQ(c->GetX(), 86);
    EXPECT_EQ(o->GetX(), -1);
    EXPECT_EQ(two->GetH(), 30 + 20 + 17);
    EXPECT_EQ(c->GetY(), two->GetH() - 20);
    EXPECT_EQ(o->GetY(), c->GetY());
    // Centred on the 800x600 screen.
    EXPECT_EQ(two->GetX(), (800 - 181) / 2);
    EXPECT_EQ(two->GetY(), (600 - two->GetH()) / 2);
    // Showing again while up changes nothing: no second pair, still the modal dialog.
    two->Show(1, 0, -1, -1, false);
    EXPECT_EQ(two->GetButtons().size(), 2u);
    EXPECT_EQ(cast->GetDialog(), two);
    cast->AttachDialog(nullptr, false, false);

    auto* one = new CastMemberDialog(cast, 3, nullptr, nullptr);
    one->SetButtonImages(ok, cancel);
    one->Show(2, 0, 10, -1, false);
    ASSERT_EQ(one->GetButtons().size(), 1u);
    EXPECT_EQ(one->GetCancelButton()->GetID(), 1);
    EXPECT_EQ(one->GetCancelButton()->GetImage(), ok);
    EXPECT_EQ(one->GetEscKeyItem(), one->GetCancelButton());
    EXPECT_EQ(one->GetOKButton(), nullptr);
    EXPECT_EQ(one->GetX(), 10) << "only x = y = -1 centres";
    EXPECT_EQ(one->GetY(), -1);
}

TEST_F(DialogTest, AttachLevelsModalModelessStacked) {
    auto make = [&](int id) {
        auto* d = new CastMemberDialog(cast, id, nullptr, nullptr);
        d->AddLine(0, 0, 40, 40);
        d->AddImage(Strip("b" + std::to_string(id), 40, 40, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
        return d;
    };
    CastMemberDialog* stackedAlone = make(9);
    stackedAlone->Show(0, 0, 0, 0, true);
    EXPECT_FALSE(stackedAlone->IsShown()) << "a stacked dialog needs a first-level one";

    CastMemberDialog* modal = make(1);
    modal->Show(0, 0, 50, 50, false);
    EXPECT_TRUE(modal->IsShown());
    EXPECT_EQ(cast->GetDialog(), modal);
    EXPECT_TRUE(cast->IsModalDialogUp());

    CastMemberDialog* second = make(2);
    second->Show(0, 0, 0, 0, false);
    EXPECT_FALSE(second->IsShown()) << "a modal dialog is up";
    EXPECT_EQ(cast->GetDialog(), modal);

    CastMemberDialog* top = make(3);
    top->Show(0, 0, 100, 100, true);
    EXPECT_TRUE(top->IsShown());
    EXPECT_EQ(cast->GetDialog(), top);
    EXPECT_EQ(top->GetPriority(), -1);
    top->SetPriority(-2, false);
    EXPECT_EQ(top->GetPriority(), -1);
    EXPECT_EQ(cast->GetDialog(), top) << "a priority change keeps the dialog level";

    cast->AttachDialog(nullptr, false, false);
    EXPECT_EQ(cast->GetDialog(), modal);
    cast->AttachDialog(nullptr, false, false);
    EXPECT_EQ(cast->GetDialog(), nullptr);

    CastMemberDialog* modeless = make(4);
    modeless->SetModeless(true);
    modeless->Show(0, 0, 0, 0, false);
    EXPECT_EQ(cast->GetDialog(), modeless);
    EXPECT_FALSE(cast->IsModalDialogUp());
    // A press outside a modeless dialog neither flashes nor closes it.
    modeless->MouseDownOutsideOfDialog();
    EXPECT_LE(modeless->GetState(), 1);
}

// The cast takes and hands out dialogs as dialogs; a member that only acts as one is
// reached through the member forms.
TEST_F(DialogTest, CastHandsOutItsDialogsAsDialogs) {
    CastMemberDialog* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
    EXPECT_TRUE(cast->AttachDialog(d, false, false));
    CastMemberDialog* top = cast->GetDialog();
    EXPECT_EQ(top, d);
    EXPECT_EQ(cast->GetDialogMember(), d);
    EXPECT_FALSE(cast->AttachDialog(nullptr, false, false));
    EXPECT_EQ(cast->GetDialog(), nullptr);

    stagetest::StubDialog stub(cast, 0, 0, 10, 10, 2, "stub");
    EXPECT_TRUE(cast->AttachDialogMember(&stub, true, false));
    EXPECT_EQ(cast->GetDialogMember(), &stub);
    EXPECT_EQ(cast->GetDialog(), nullptr) << "no CastMemberDialog is up";
    EXPECT_TRUE(cast->IsModalDialogUp());
    cast->AttachDialog(nullptr, true, false);
    cast->Remove(&stub, true);
}

namespace {

// The application of a game that deletes it when told its dialog left the cast.
Framework* g_endingApp = nullptr;

class AppEndingListener : public DialogListener {
public:
    void DialogDetached(int) override { delete std::exchange(g_endingApp, nullptr); }
};

class AppEndingDialog : public CastMemberDialog {
public:
    using CastMemberDialog::CastMemberDialog;
    void DialogDetached(int) override { delete std::exchange(g_endingApp, nullptr); }
};

}  // namespace

// The detach notice may end the dialog, its cast or its screen, never the application:
// whoever let the dialog go runs on after it on what the application owns (the shell
// builds its next notice from the application's configuration). The run stops at the
// assertion, whichever notice ends the application and whichever way the dialog leaves.
TEST_F(DialogTest, DeletingTheApplicationWhenDetachedStopsAtTheAssertion) {
    struct Row {
        const char* name;
        bool ownHook;    // the dialog's own DialogDetached, else its listener's
        bool allAtOnce;  // the cast's dialogs taken off at once, else the top one closed
    };
    const Row rows[] = {
        {"own hook, all at once", true, true},
        {"listener, closed", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DEATH(
            {
                g_endingApp = new Framework;
                static AppEndingListener listener;
                CastMemberDialog* d = row.ownHook ? new AppEndingDialog(cast, 1, nullptr, nullptr)
                                                  : new CastMemberDialog(cast, 1, nullptr, &listener);
                cast->AttachDialog(d, false, false);
                if (row.allAtOnce)
                    cast->ForceDialogsDispose(false);
                else
                    cast->AttachDialog(nullptr, false, false);
            },
            "failed assertion.*CastMember::Detach \\(or the DialogDetached it told the dialog and its listener\\) "
            "deleted the application; end the game with Application::Quit");
    }
}

// The whole road: queued press and release on the screen, the cast's dialog capture, the
// OK button committing and reporting, hook before listener, then the release.
TEST_F(DialogTest, ClickOnOKAndCancelReachHookAndListener) {
    Image* ok = Button("ok", 60, 20);
    Image* cancel = Button("cancel", 60, 20);
    Image* box = Strip("box", 12, 12, {kNormal, kPressed, kHover, kInactive});
    RecordingListener listener;
    Color c = White;
    DialogItem* check = nullptr;
    auto make = [&](bool refuse) {
        auto* d = new HookDialog(cast, 7, nullptr, &listener);
        d->refuseOK = refuse;
        d->InitTextFont(font.get(), White, 0, Black);
        d->SetButtonImages(ok, cancel);
        d->InitCheckBox(box);
        check = d->AddCheckBox("sound", 10, 10, 40, false, 8, false, nullptr);
        d->AddTextInput("  Ann  ", 10, 40, 150, 24, 41, font.get(), c, c, 12, false, 0);
        d->Show(1, 0, 100, 100, false);
        return d;
    };
    auto click = [&](int x, int y, uint32_t t) {
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
        At(t);
    };
    auto clickItem = [&](HookDialog* d, DialogItem* item, uint32_t t) {
        click(d->GetX() + item->GetX() + 3, d->GetY() + item->GetY() + 3, t);
    };

    // The check box toggles live; Cancel puts back the committed state, closes at once
    // (no fade-out) and reports the click after the release, to the listener it had.
    HookDialog* d = make(false);
    At(5000);
    clickItem(d, check, 5400);
    EXPECT_TRUE(check->GetState());
    clickItem(d, d->GetCancelButton(), 5500);
    EXPECT_FALSE(check->GetState());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H detached 7", "L detached 7", "H clicked 7,2,0", "L clicked 7,2,0"}));
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_EQ(d->GetListener(), nullptr);
    EXPECT_TRUE(cast->Contains(d)) << "closed without fade-out it stays for its owner";
    cast->SafeDelete(d);

    // OK commits the check box and the trimmed input text, then releases and reports.
    Reports().clear();
    d = make(false);
    At(6000);
    clickItem(d, check, 6400);
    clickItem(d, d->GetOKButton(), 6500);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"L set 7,40,0 on", "L text 7,41,0 'Ann'", "H detached 7",
                                                   "L detached 7", "H clicked 7,1,0", "L clicked 7,1,0"}));
    EXPECT_TRUE(check->GetCommittedState());
    cast->SafeDelete(d);

    // A refused OK stays open and reports the click with the mouse button.
    Reports().clear();
    d = make(true);
    At(7000);
    clickItem(d, d->GetOKButton(), 7400);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H clicked 7,1,1", "L clicked 7,1,1"}));
    EXPECT_EQ(cast->GetDialog(), d);
    // Presses in the first 350 ms after the attach are dropped by the cast.
    d->SetListener(nullptr);
    Reports().clear();
    cast->AttachDialog(nullptr, false, false);
    d->AttachDialog(false);
    clickItem(d, d->GetCancelButton(), 7500);
    EXPECT_EQ(cast->GetDialog(), d);
}

TEST_F(DialogTest, KeysTypeIntoTheFocusedInputAndTabMovesFocus) {
    Color c = White;
    auto* d = new HookDialog(cast, 7, nullptr, nullptr);
    d->InitTextFont(font.get(), White, 0, Black);
    DialogItem* a = d->AddTextInput("", 0, 0, 200, 24, 1, font.get(), c, c, 3, true, 0);
    DialogItem* b = d->AddTextInput("", 0, 30, 200, 24, 2, font.get(), c, c, 20, false, 0);
    DialogItem* e = d->AddTextInput("", 0, 60, 200, 24, 3, font.get(), c, c, 20, true, 0);
    e->SetUppercaseOnly(true);
    auto key = [&](SDLKey k, unsigned short ch, bool alnum, SDLMod mod = KMOD_NONE) {
        return d->KeyDown(k, mod, ch, alnum);
    };
    EXPECT_FALSE(key(SDLK_a, 'a', true)) << "not the cast's dialog yet";
    d->Show(0, 0, 0, 0, false);
    EXPECT_EQ(d->GetFocusedInput(), a);

    struct Case {
        SDLKey key;
        unsigned short ch;
        bool alnum;
        SDLMod mod;
        bool taken;
        const char* text;
    } cases[] = {
        {SDLK_a, 'a', true, KMOD_NONE, true, "a"},
        {SDLK_MINUS, '-', false, KMOD_NONE, false, "a"},  // letters and digits only: offered on
        {SDLK_KP7, 0, false, KMOD_NUM, true, "a7"},       // NumLock keypad digit
        {SDLK_KP7, 0, false, KMOD_NONE, false, "a7"},     // without NumLock: not alphanumeric
        {SDLK_b, 0x00e9, true, KMOD_NONE, true, "a7"},    // beyond 127: swallowed
        {SDLK_c, 'c', true, KMOD_NONE, true, "a7c"},
        {SDLK_d, 'd', true, KMOD_NONE, true, "a7c"},      // full: swallowed
        {SDLK_BACKSPACE, 8, false, KMOD_NONE, true, "a7"},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(key(t.key, t.ch, t.alnum, t.mod), t.taken) << t.key;
        EXPECT_EQ(a->GetText(), t.text) << t.key;
    }
    // Tab cycles through the inputs in the order they were added.
    std::vector<DialogItem*> order;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(key(SDLK_TAB, 9, false));
        order.push_back(d->GetFocusedInput());
    }
    EXPECT_EQ(order, (std::vector<DialogItem*>{b, e, a}));
    key(SDLK_TAB, 9, false);
    key(SDLK_TAB, 9, false);
    key(SDLK_x, 'x', true);
    EXPECT_EQ(e->GetText(), "X") << "upper case only";
    key(SDLK_TAB, 9, false);
    key(SDLK_TAB, 9, false);
    EXPECT_TRUE(key(SDLK_MINUS, '-', false));
    EXPECT_EQ(b->GetText(), "-") << "any character where not letters and digits only";
    // The keypad period is Delete, taken even without a hook.
    EXPECT_TRUE(key(SDLK_KP_PERIOD, 0, false));
    EXPECT_EQ(b->GetText(), "-");
}

TEST_F(DialogTest, EnterAndEscapeKeys) {
    RecordingListener listener;
    Image* pic = Button("btn", 40, 20);
    auto* d = new HookDialog(cast, 5, nullptr, &listener);
    DialogItem* stay = d->AddButton(pic, 0, 0, 30, 0);
    DialogItem* close = d->AddButton(pic, 50, 0, 31, 9);
    d->Show(0, 0, 0, 0, false);
    d->SetEnterKeyItem(stay);
    EXPECT_TRUE(d->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H clicked 5,30,0", "L clicked 5,30,1"}));
    EXPECT_EQ(cast->GetDialog(), d) << "exit code 0 stays open";
    Reports().clear();
    d->SetEscKeyItem(close);
    d->refuseOK = true;  // Escape closes whatever the closing check says
    EXPECT_TRUE(d->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27, false));
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"H detached 5", "L detached 5", "H clicked 5,31,0", "L clicked 5,31,1"}));
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

// The time-out runs on the dialog's own script: first poll one second after the first
// frame, then the rest of the time (at the next frame for 1000 ms or less).
TEST_F(DialogTest, TimeOutThenFadeOutLeavesTheCast) {
    RecordingListener listener;
    auto* d = new HookDialog(cast, 4, nullptr, &listener);
    d->AddImage(Strip("body", 40, 40, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    d->SetFadeOutTime(50);
    d->Show(0, 800, 0, 0, false);
    At(0);
    At(1);
    At(1000);
    At(1001);
    EXPECT_TRUE(Reports().empty());
    At(1002);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H times up 4", "L times up 4"}));
    EXPECT_TRUE(d->Fading());
    At(1030);
    EXPECT_TRUE(cast->Contains(d));
    At(1060);
    EXPECT_FALSE(cast->Contains(d));
    EXPECT_FALSE(d->IsShown());
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_EQ(Reports().back(), "L detached 4");
    At(1100);
    delete d;
}

// The fade a game asks for as its dialog is shown (in OnAlpha) runs, also on a dialog
// closed with a fade-out before, whose closing blocked fades; a fade left from before the
// show does not. The dialog's own fade-in, which comes after, takes the place of the one
// asked for, as a new fade does.
TEST_F(DialogTest, ShowKeepsAFadeAskedForInOnAlphaAndDropsAStaleOne) {
    struct Case {
        const char* name;
        bool closedBefore;  // shown, closed with a fade-out, out of the cast and back in it
        bool staleFade;     // a fade out over 5 s given before the show
        int fadeInTime;
        std::function<void(CastMemberDialog*)> answer;
        int alpha;  // where the dialog ends, shown or hidden
        bool visible;
    };
    const Case cases[] = {
        {"a fade to hide asked for as a new dialog is shown hides it", false, false, 0,
         [](CastMemberDialog* d) { d->FadeHide(200, nullptr); }, 0, false},
        {"a fade out asked for as a dialog closed with a fade-out is shown again", true, false, 0,
         [](CastMemberDialog* d) { d->FadeOut(100, 200, nullptr); }, 100, true},
        {"a dialog closed with a fade-out is shown again without a fade", true, false, 0, nullptr, 255, true},
        {"a fade given before the show is dropped", false, true, 0, nullptr, 255, true},
        {"a fade given before the show gives way to the one asked for", false, true, 0,
         [](CastMemberDialog* d) { d->FadeOut(100, 200, nullptr); }, 100, true},
        {"the dialog's fade-in takes the place of the fade asked for", false, false, 100,
         [](CastMemberDialog* d) { d->FadeHide(200, nullptr); }, 255, true},
    };
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* d = new AlphaAnswering(cast, 4, nullptr, nullptr);
        d->AddImage(Strip("body", 40, 40, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
        d->InitFade(c.fadeInTime, 50, 255);
        At(t);
        if (c.closedBefore) {
            d->Show(0, 0, 100, 100, false);
            Settle(t, 100);
            d->DetachDialog();
            Settle(t, 200);
            ASSERT_FALSE(cast->Contains(d)) << "faded out and taken out of the cast";
            d->SetCast(cast);
        }
        if (c.staleFade) d->FadeOut(0, 5000, nullptr);
        d->answer = c.answer;
        d->Show(0, 0, 100, 100, false);
        EXPECT_FALSE(d->answer) << "the show told the game its alpha";
        EXPECT_EQ(cast->GetDialog(), d);
        Settle(t, 400);
        EXPECT_EQ(d->GetAlpha(), c.alpha);
        EXPECT_EQ(d->IsVisible(), c.visible);
        EXPECT_FALSE(d->Fading());
        cast->SafeDelete(d);
        At(t += 50);
    }
}

// A first-level dialog that times out under a stacked one leaves the stacked one up
// with its listener.
TEST_F(DialogTest, FirstLevelTimeOutLeavesStackedDialogAlone) {
    RecordingListener under("U"), over("O");
    auto* first = new HookDialog(cast, 1, nullptr, &under);
    first->AddLine(0, 0, 10, 10);
    first->AddImage(Strip("a", 30, 30, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    first->SetFadeOutTime(0);
    first->Show(0, 500, 0, 0, false);
    auto* top = new HookDialog(cast, 2, nullptr, &over);
    top->AddImage(Strip("b", 30, 30, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    top->Show(0, 0, 100, 100, true);
    At(0);
    At(1);
    At(1001);
    At(1002);
    EXPECT_TRUE(Has("U times up 1"));
    EXPECT_EQ(cast->GetDialog(), top);
    EXPECT_EQ(top->GetListener(), &over);
    EXPECT_FALSE(Has("O detached 2"));
}

TEST_F(DialogTest, PressOutsideModalDialogDipsItsAlphaAndBack) {
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->AddImage(Strip("body", 40, 40, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    d->Show(0, 0, 100, 100, false);
    At(0);
    At(1);
    d->MouseDownOutsideOfDialog();
    At(2);  // state 11: fade towards 191 over 100 ms
    At(102);
    EXPECT_EQ(d->GetAlpha(), 191);
    At(103);  // state 12: back to 255
    At(203);
    EXPECT_EQ(d->GetAlpha(), 255);
}

// What the screen shows: the border lines, the tiled background and a button's looks.
TEST_F(DialogTest, PaintingReadBackFromTheScreen) {
    Image* tile = Strip("tile", 8, 8, {Color(30, 60, 90, 255)});
    Image* pic = Button("btn", 40, 20);
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitBackground(tile, false);
    d->InitBorders(Color(250, 250, 0, 255), Color(0, 250, 250, 255), 2);
    DialogItem* button = d->AddButton(pic, 30, 30, 5, 0);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    using stagetest::SameRGB;
    EXPECT_TRUE(SameRGB(Pixel(100, 100), Color(250, 250, 0, 255)));
    EXPECT_TRUE(SameRGB(Pixel(101, 101), Color(250, 250, 0, 255)));
    EXPECT_TRUE(SameRGB(Pixel(102, 110), Color(0, 250, 250, 255)));
    EXPECT_TRUE(SameRGB(Pixel(110, 112), Color(30, 60, 90, 255)));
    EXPECT_TRUE(SameRGB(Pixel(100 + d->GetW() - 1, 120), Color(250, 250, 0, 255)));
    EXPECT_TRUE(SameRGB(Pixel(100 + d->GetW() - 3, 120), Color(0, 250, 250, 255)));
    const int bx = 100 + button->GetX() + 10, by = 100 + button->GetY() + 10;
    EXPECT_TRUE(SameRGB(Pixel(bx, by), kNormal));
    mgr->MouseMove(bx, by);
    At(5100);
    EXPECT_TRUE(SameRGB(Pixel(bx, by), kHover));
    mgr->MouseDown(bx, by, 1);
    At(5400);
    EXPECT_TRUE(SameRGB(Pixel(bx, by), kPressed));
    // A plain dialog closes on any button; closed, it is no longer the current dialog and
    // its buttons show their first look.
    mgr->MouseUp(bx, by, 1);
    At(5500);
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_TRUE(SameRGB(Pixel(bx, by), kNormal));
    button->SetInactive(true);
    At(5600);
    EXPECT_TRUE(SameRGB(Pixel(bx, by), kInactive));
}

// The dialog's drop shadow is drawn in the colour given to SetDropShadow, not in the
// items' text-shadow colour (black here).
TEST_F(DialogTest, DropShadowTakesTheMembersShadowColour) {
    Application::AllowDropShadows(true);
    Application::AllowDialogDropShadows(true);
    new stagetest::Probe(cast, 0, 0, 800, 600, 100, White, "white");
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitBackground(Strip("tile", 8, 8, {Color(30, 60, 90, 255)}), false);
    d->InitTextFont(font.get(), Black, 1, Black);
    d->AddImage(Strip("body", 40, 40, {kNormal}), 0, 0, 1, 0, false, 3, 1, 0);
    d->SetDropShadow(6, 6, Color(255, 0, 0, 255), 128);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    At(5001);
    // Right of the dialog, inside its shadow: red at half strength over white.
    const Color shade = Pixel(100 + d->GetW() + 2, 120);
    EXPECT_TRUE(stagetest::SameRGB(shade, Color(255, 127, 127, 255), 2))
        << int(shade.GetR()) << "," << int(shade.GetG()) << "," << int(shade.GetB());
    EXPECT_TRUE(stagetest::SameRGB(Pixel(100 + d->GetW() + 2, 100 + 2), White)) << "above the shadow";
}

TEST_F(DialogTest, PasswordInputShowsMaskAndCaret) {
    Color ink(250, 0, 0, 255), back(0, 0, 80, 255);
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitTextFont(font.get(), ink, 0, Black);
    DialogItem* input = d->AddTextInput("abc", 0, 0, 200, 30, 1, font.get(), ink, back, 10, true, '*');
    d->Show(0, 0, 100, 100, false);
    At(5000);  // the caret's first phase change turns it off
    At(5501);
    // The caret is a bar 3 pixels wide right after the drawn (masked) text.
    const int caretX = 100 + input->GetX() + 2 + 5 + font->TextDim("***").w;
    const int caretY = 100 + input->GetY() + 15;
    using stagetest::SameRGB;
    EXPECT_TRUE(SameRGB(Pixel(caretX + 1, caretY), ink));
    EXPECT_TRUE(SameRGB(Pixel(caretX + 4, caretY), back));
    EXPECT_EQ(input->GetText(), "abc");
}
