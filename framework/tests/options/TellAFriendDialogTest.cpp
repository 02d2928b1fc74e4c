// The tell-a-friend form: its fixed items, typing through the screen's keys, the
// recipient check, the labels' justification and shadow, closing by a button, and the
// request as its owner sends it (through the web updater, which transmits nothing).
#include "OptionsDialogFixtures.h"

#include "app/WebUpdater.h"
#include "dialogs/DialogItem.h"
#include "foundation/StringUtils.h"
#include "options/ConfigFileTellAFriendDialog.h"
#include "options/TellAFriendDialog.h"
#include "stage/Cast.h"

#include <memory>
#include <string>
#include <vector>

using namespace optionstest;
using dialogtest::RecordingListener;

namespace {

// The send button is item 1; its exit code comes with the case.
std::string Layout(int sendExitCode = 0, const std::string& extra = "") {
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\nb=send\n"
           "[bg]\ntype=background\nimg=img/tiles.bmp\nheaderheight=0\n"
           "[send]\ntype=button\nimg=img/done.bmp\nid=1\npos=20,250\nexitcode=" +
           std::to_string(sendExitCode) + "\n" +
           "[bodytext]\npos=20,20\ndim=300,30\njustify=2\nshadowdepth=2\n" + FontLines() +
           "col=255,255,255\n"
           "[textinput]\npos=20,100\ndim=300,24\nlimit=30\n" +
           FontLines() + "col=0,0,0\nbackcol=255,255,255\n" + "[textinput2]\npos=20,180\ndim=300,24\nlimit=30\n" +
           FontLines() + "col=0,0,0\nbackcol=255,255,255\n" + "[info]\npos=20,70\nwidth=300\n" + FontLines() +
           "col=255,255,0\n" + "[info2]\npos=20,150\nwidth=300\njustify=3\n" + FontLines() + "col=255,255,0\n" +
           "[text]\ntitle=Tell a friend\nnotvalid=Not an address\nto=Friend:\nfrom=You:\n" + extra;
}

class TellAFriendTest : public InfoDialogTest {
protected:
    ConfigFileTellAFriendDialog* Load(const std::string& text) {
        tyvo::test::WriteFile("cfg/dtellfriend.cfg", text);
        layouts.emplace_back(new ConfigFileTellAFriendDialog("cfg/dtellfriend.cfg", app->GetThemeConfig(), false));
        return layouts.back().get();
    }
    // Built and shown as the options dialog does (id 7), the fade-in and the press-drop
    // after the attach over.
    TellAFriendDialog* Open(ConfigFileTellAFriendDialog* layout, DialogListener* listener = nullptr) {
        auto* d = new TellAFriendDialog(layout, cast, 7, listener);
        dialogs.push_back(d);
        d->Init(layout, "dialog");
        d->Show(0, 0, -1, -1, false, 200);
        At(now += 500);
        return d;
    }
    void ReleaseDialogs() override {
        for (TellAFriendDialog* d : dialogs) delete d;
        dialogs.clear();
    }
    void ReleaseLayouts() override { layouts.clear(); }
    // Characters typed on the screen's keyboard.
    void Type(const std::string& text) {
        for (char c : text) cast->KeyDown(static_cast<SDLKey>(c), KMOD_NONE, static_cast<unsigned char>(c), true);
    }
    void Tab() { cast->KeyDown(SDLK_TAB, KMOD_NONE, 9, true); }

    uint32_t now = 5000;
    std::vector<TellAFriendDialog*> dialogs;
    std::vector<std::unique_ptr<ConfigFileTellAFriendDialog>> layouts;
};

}  // namespace

TEST_F(TellAFriendTest, FixedItemsAndTyping) {
    TellAFriendDialog* d = Open(Load(Layout()));
    ASSERT_TRUE(d->IsBuilt());
    ASSERT_NE(d->GetFromInput(), nullptr);
    ASSERT_NE(d->GetToInput(), nullptr);
    EXPECT_EQ(d->GetFromInput()->GetID(), 10);
    EXPECT_EQ(d->GetToInput()->GetID(), 11);
    EXPECT_EQ(d->GetFocusedInput(), d->GetFromInput());
    EXPECT_EQ(d->GetTitleItem()->GetText(), "Tell a friend");
    EXPECT_EQ(d->GetTitleItem()->GetShadowDepth(), 2);
    EXPECT_EQ(d->GetFromLabel()->GetText(), "You:");
    EXPECT_EQ(d->GetToLabel()->GetText(), "Friend:");
    // Both labels follow [info] justify (default 1: at their x); [info2] justify is ignored.
    EXPECT_EQ(d->GetFromLabel()->GetOffsetX(), 0);
    EXPECT_EQ(d->GetToLabel()->GetOffsetX(), 0);
    // [info] shadowcol is opaque black by default: both labels get a shadow of depth 1.
    EXPECT_EQ(d->GetFromLabel()->GetShadowDepth(), 1);
    EXPECT_EQ(d->GetToLabel()->GetShadowDepth(), 1);

    // Any character may be typed; Tab moves on to the recipient.
    Type("  me@x.org ");
    Tab();
    Type("you@y.org\t");
    EXPECT_EQ(d->GetFromInput()->GetText(), "  me@x.org ");
    EXPECT_EQ(d->GetFrom(), "me@x.org");
    EXPECT_EQ(d->GetTo(), "you@y.org");
    EXPECT_TRUE(d->CheckEMail());
}

TEST_F(TellAFriendTest, RecipientCheck) {
    struct Case {
        const char* to;
        bool accepted;
    } cases[] = {
        {"a@b.c", true},      {"x.y@z", true},   // the only full stop may come before the "@"
        {"@b.c", false},      {"ab.c", false},  {"a@bc", false}, {"", false}, {" \t ", false},
        {" a@b.c\t", true},   {"a b@c.d", true},  // blanks inside are not examined
        {"a@@.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        TellAFriendDialog* d = Open(Load(Layout()));
        d->GetToInput()->SetText(c.to);  // the sender stays empty: it is never examined
        EXPECT_EQ(d->CheckEMail(), c.accepted);
        EXPECT_EQ(d->GetToLabel()->GetText(), c.accepted ? "Friend:" : "Not an address");
        d->DetachDialog();
        At(now += 500);
    }
    // A refusal stays in the label after a later acceptance.
    TellAFriendDialog* d = Open(Load(Layout()));
    EXPECT_FALSE(d->CheckEMail());
    d->GetToInput()->SetText("a@b.c");
    EXPECT_TRUE(d->CheckEMail());
    EXPECT_EQ(d->GetToLabel()->GetText(), "Not an address");
}

TEST_F(TellAFriendTest, LimitsLabelsAndMissingFonts) {
    // No limit: nothing can be typed, and the recipient is always refused.
    TellAFriendDialog* d = Open(Load(Layout(0, "[textinput]\nlimit=\n[textinput2]\nlimit=0\n")));
    Type("a@b.c");
    Tab();
    Type("a@b.c");
    EXPECT_EQ(d->GetFrom(), "");
    EXPECT_EQ(d->GetTo(), "");
    EXPECT_FALSE(d->CheckEMail());
    d->DetachDialog();
    At(now += 500);

    // [info] justify 3 right-aligns both labels; a shadow colour out of range removes both
    // shadows, whatever [info2] says.
    d = Open(Load(Layout(0, "[info]\njustify=3\nshadowcol=-1,0,0\n[info2]\njustify=1\nshadowcol=1,2,3\n")));
    EXPECT_GT(d->GetFromLabel()->GetOffsetX(), 0);
    EXPECT_GT(d->GetToLabel()->GetOffsetX(), 0);
    EXPECT_EQ(d->GetFromLabel()->GetShadowDepth(), 0);
    EXPECT_EQ(d->GetToLabel()->GetShadowDepth(), 0);
    d->DetachDialog();
    At(now += 500);

    // Without fonts the labels and title are absent; the inputs still read, and a refusal
    // has no label to show in.
    d = Open(Load(Layout(0, "[info2]\nfont=\n[bodytext]\nfont=\n[textinput2]\nfont=\n")));
    EXPECT_EQ(d->GetTitleItem(), nullptr);
    EXPECT_EQ(d->GetToLabel(), nullptr);
    ASSERT_NE(d->GetToInput(), nullptr);
    EXPECT_EQ(d->GetTextInputs().size(), 1u) << "an input without font is not listed";
    EXPECT_FALSE(d->CheckEMail());
    d->GetToInput()->SetText(" a@b.c ");
    EXPECT_EQ(d->GetTo(), "a@b.c");
    EXPECT_TRUE(d->CheckEMail());
}

// A send button with exit code 1 closes the form at once and reports both trimmed inputs,
// before any check could run.
TEST_F(TellAFriendTest, ClosingButtonReportsTheTrimmedInputs) {
    RecordingListener listener;
    TellAFriendDialog* d = Open(Load(Layout(1)), &listener);
    Type(" me@x.org");
    Tab();
    Type("not valid ");
    ClickItem(d, d->GetItemByID(1), now += 100);
    EXPECT_NE(cast->GetDialog(), d);
    EXPECT_TRUE(Has("L text 7,10,0 'me@x.org'"));
    EXPECT_TRUE(Has("L text 7,11,0 'not valid'"));
    EXPECT_TRUE(Has("L clicked 7,1,1"));
    EXPECT_EQ(d->GetToLabel()->GetText(), "Friend:");
}

namespace {

// The form's owner as the options dialog acts on the send button: check, then hand the
// URL-encoded addresses to the application's web updater.
class Sender : public DialogListener {
public:
    void DialogButtonClicked(int dialogId, int itemId, int) override {
        if (dialogId != 7 || itemId != 1 || form == nullptr || !form->CheckEMail()) return;
        Framework::GetApp()->CreateNewWebUpdater(WEB_UPDATER_TELL_A_FRIEND, StringUtils::URLEncode(form->GetFrom()),
                                                 StringUtils::URLEncode(form->GetTo()));
        form->DetachDialog();
    }
    TellAFriendDialog* form = nullptr;
};

}  // namespace

TEST_F(TellAFriendTest, SentRequestCarriesTheEncodedAddressesAndGoesNowhere) {
    Sender sender;
    TellAFriendDialog* d = Open(Load(Layout(0)), &sender);
    sender.form = d;
    // Refused: no request, the form stays with the error shown.
    Type(" me@x.org ");
    Tab();
    Type("you");
    ClickItem(d, d->GetItemByID(1), now += 100);
    EXPECT_EQ(app->webUpdater, nullptr);
    EXPECT_EQ(cast->GetDialog(), d);
    EXPECT_EQ(d->GetToLabel()->GetText(), "Not an address");

    Type("@y.org");
    ClickItem(d, d->GetItemByID(1), now += 100);
    ASSERT_NE(app->webUpdater, nullptr);
    EXPECT_EQ(app->webUpdater->GetMode(), 1);
    EXPECT_EQ(app->webUpdater->GetFirst(), "me%40x.org");
    EXPECT_EQ(app->webUpdater->GetSecond(), "you%40y.org");
    // The library's exchange transmits nothing and answers with nothing.
    while (app->webUpdater->IsRunning()) SDL_Delay(1);
    EXPECT_EQ(app->webUpdater->GetUpdaterResponse(), "");
    EXPECT_NE(cast->GetDialog(), d);
}
