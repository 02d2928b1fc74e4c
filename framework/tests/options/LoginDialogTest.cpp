// The login form: its items as the layout places them, the syntax check and the error
// line, typing with the masked password, closing with OK whatever was typed, layouts
// without fonts, and hostile entries (control characters, over-long texts) that must
// neither break the form nor reach the log.
#include "dialogs/DialogFixtures.h"

#include "app/Framework.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "options/ConfigFileLoginDialog.h"
#include "options/LoginDialog.h"
#include "stage/Cast.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <string>

using namespace dialogtest;

namespace {

const char kFile[] = "cfg/dlogin.cfg";

std::string FontKeys() { return std::string("font=") + kFontFile + "\nfontsize=16\n"; }

// The frame (a background of 16-pixel tiles, OK and Cancel) and the form's own sections.
std::string FrameLayout() {
    return "[dialog]\ncontrols=ctl\ntext=0\npos=100,50\n"
           "[ctl]\na=bg\nb=ok\nc=cancel\n"
           "[bg]\ntype=background\nimg=tile16.bmp\nheaderheight=0\n"
           "[ok]\ntype=button\nimg=ok.bmp\nid=1\nexitcode=1\npos=20,170\n"
           "[cancel]\ntype=button\nimg=cancel.bmp\nid=2\nexitcode=2\npos=120,170\n";
}

std::string Form(const std::string& infoShadow = "0,0,0", bool fonts = true,
                 const std::string& passwordLimit = "12") {
    const std::string f = fonts ? FontKeys() : "";
    return "[bodytext]\npos=20,10\ndim=300,20\njustify=2\n" + FontKeys() + "col=255,255,255\nshadowdepth=2\n" +
           "[textinput]\npos=120,50\ndim=150,24\nlimit=12\n" + FontKeys() + "col=0,0,0\nbackcol=200,200,255\n" +
           "[textinput2]\npos=120,90\ndim=150,24\nlimit=" + passwordLimit + "\n" + FontKeys() + "col=0,0,0\nbackcol=200,200,255\n" +
           "[info]\npos=20,50\nwidth=90\n" + f + "col=255,255,0\nshadowcol=" + infoShadow + "\n" +
           "[info2]\npos=20,90\nwidth=90\n" + f + "col=255,255,0\n" +
           "[info3]\npos=20,130\nwidth=250\n" + f + "col=255,110,110\n" +
           "[text]\ntitle=Sign in\nnotvalid=Name or password not valid\nusername=Name\npassword=Password\n";
}

class LoginDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ConfigFile::TurnEncryption(false);
        app = std::make_unique<Framework>();
        app->fontNormal = font.get();
        Strip("tile16", 16, 16, {Color(40, 80, 120, 255)});
        Button("ok", 60, 20);
        Button("cancel", 60, 20);
        tyvo::test::WriteFile("cfg/skin.cfg", "[text]\nnotvalid=from the theme\n");
    }
    void TearDown() override {
        // The dialogs go before the layout that styles them, the layout's fonts before the
        // font engine stops.
        for (LoginDialog* d : dialogs) cast->SafeDelete(d);
        layout.reset();
        DialogTest::TearDown();
        app->fontNormal = nullptr;
        app.reset();
    }
    // Writes the layout, builds the form on it with the frame of [dialog] and shows it.
    LoginDialog* Make(const std::string& form, bool show = true) {
        for (LoginDialog* d : dialogs) cast->SafeDelete(d);
        dialogs.clear();
        layout.reset();
        tyvo::test::WriteFile(kFile, FrameLayout() + form);
        layout = std::make_unique<ConfigFileLoginDialog>(kFile, app->GetThemeConfig(), false);
        auto* d = new LoginDialog(layout.get(), cast, 9, &listener);
        dialogs.push_back(d);
        d->Init(layout.get(), "dialog");
        if (show) {
            EXPECT_TRUE(d->IsBuilt());
            d->Show(0, 0, -1, -1, false, 0);
        }
        return d;
    }
    // Types the bytes one by one through the dialog's key handling.
    static void Type(LoginDialog* d, const std::string& text) {
        for (unsigned char c : text) {
            const bool ctrl = c < 32;
            d->KeyDown(ctrl ? static_cast<SDLKey>('a' + c - 1) : static_cast<SDLKey>(c), ctrl ? static_cast<SDLMod>(KMOD_CTRL) : KMOD_NONE,
                       c, false);
        }
    }
    static void Tab(LoginDialog* d) { d->KeyDown(SDLK_TAB, KMOD_NONE, 9, false); }
    void ClickItem(LoginDialog* d, DialogItem* item, uint32_t t) {
        const int x = d->GetX() + item->GetX() + 3, y = d->GetY() + item->GetY() + 3;
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
        At(t);
    }
    // The columns of the input's box, as shown on the screen, that hold any pixel other
    // than the box colour: how wide the shown text is.
    int InkWidth(LoginDialog* d, DialogItem* input) {
        const Color back(200, 200, 255, 255);
        int first = -1, last = -1;
        const int x0 = d->GetX() + input->GetX(), y0 = d->GetY() + input->GetY();
        for (int x = x0 + 1; x < x0 + 149; ++x)
            for (int y = y0 + 2; y < y0 + 22; ++y)
                if (!stagetest::SameRGB(Pixel(x, y), back)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    }

    std::unique_ptr<Framework> app;
    std::unique_ptr<ConfigFileLoginDialog> layout;
    std::vector<LoginDialog*> dialogs;
    RecordingListener listener;
};

}  // namespace

TEST_F(LoginDialogTest, ItemsStandWhereTheLayoutPutsThem) {
    LoginDialog* d = Make(Form());
    EXPECT_EQ(d->GetName(), "LoginDialog");
    EXPECT_EQ(d->GetUserNameInput(), d->GetItemByID(10));
    EXPECT_EQ(d->GetPasswordInput(), d->GetItemByID(11));
    EXPECT_EQ(d->GetFocusedInput(), d->GetUserNameInput()) << "the first input has the focus";
    EXPECT_EQ(d->GetTextInputs().size(), 2u);

    struct Case {
        const char* label;
        DialogItem* item;
        int type, x, y, shadow;
        std::string text;
    } cases[] = {
        {"name input", d->GetUserNameInput(), DIALOGITEM_TEXTINPUT, 120, 50, -1, ""},
        {"password input", d->GetPasswordInput(), DIALOGITEM_TEXTINPUT, 120, 90, -1, ""},
        {"title", d->GetTitleItem(), DIALOGITEM_TEXT, 20, 10, 2, "Sign in"},
        {"name label", d->GetUserNameLabel(), DIALOGITEM_TEXT, 20, 50, 1, "Name"},
        {"password label", d->GetPasswordLabel(), DIALOGITEM_TEXT, 20, 90, 1, "Password"},
        {"error line", d->GetErrorLine(), DIALOGITEM_TEXT, 20, 130, 1, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(c.item->GetType(), c.type);
        EXPECT_EQ(c.item->GetX(), c.x);
        EXPECT_EQ(c.item->GetY(), c.y);
        EXPECT_EQ(c.item->GetText(), c.text);
        if (c.shadow >= 0) {
            EXPECT_EQ(c.item->GetShadowDepth(), c.shadow);
        }
    }
    EXPECT_EQ(d->GetUserNameInput()->GetMaxChars(), 12);
    // The frame grew around the items it did not place itself.
    EXPECT_GE(d->GetW(), 270 + 20);
    EXPECT_GE(d->GetH(), 190 + 20);
    EXPECT_EQ(errorColor3.GetR(), 255);
    EXPECT_EQ(errorColor3.GetG(), 110);
    EXPECT_EQ(errorColor3.GetB(), 110);
    EXPECT_EQ(errorColor3.GetA(), 255);
}

// Any colour value out of range in [info] shadowcol takes the shadow off all three
// one-line texts; the title keeps its own depth.
TEST_F(LoginDialogTest, LabelShadowFollowsTheInfoShadowColour) {
    struct Case {
        const char* shadowcol;
        int depth;
    } cases[] = {{"0,0,0", 1}, {"256,0,0", 0}, {"0,-1,0", 0}, {"9,9,9", 1}};
    for (const Case& c : cases) {
        LoginDialog* d = Make(Form(c.shadowcol), false);
        for (DialogItem* label : {d->GetUserNameLabel(), d->GetPasswordLabel(), d->GetErrorLine()})
            EXPECT_EQ(label->GetShadowDepth(), c.depth) << c.shadowcol;
        EXPECT_EQ(d->GetTitleItem()->GetShadowDepth(), 2) << c.shadowcol;
    }
}

TEST_F(LoginDialogTest, CheckLoginInfoTable) {
    LoginDialog* d = Make(Form(), false);
    struct Case {
        std::string name, password;
        bool valid;
    } cases[] = {
        {"abc", "pwd", true},
        {"abcdefghij", "pwd", true},
        {"A1b2C3", "pwd", true},
        {"ab", "pwd", false},
        {"abcdefghijk", "pwd", false},
        {"  abc\t", "pwd", true},  // blanks and tabs around the name go
        {"ab c", "pwd", false},
        {"a_b", "pwd", false},
        {"a-b", "pwd", false},
        {"caf\xc3\xa9", "pwd", false},  // a letter outside ASCII
        {"abc\x01", "pwd", false},      // a control character
        {"abc\n", "pwd", false},
        {std::string("ab\0c", 4), "pwd", false},
        {"abc", "ab", false},
        {"abc", "a b", true},  // any three characters
        {"abc", " ab ", false},  // trimmed to two
        {"abc", "\x01\x02\x7f", true},
        {"abc", std::string(5000, 'p'), true},
        {std::string(5000, 'n'), "pwd", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        d->GetUserNameInput()->SetText(c.name);
        d->GetPasswordInput()->SetText(c.password);
        // An input keeps only what fits its box (a long name stays too long).
        d->GetErrorLine()->SetText(" ");
        EXPECT_EQ(d->CheckLoginInfo(), c.valid) << "'" << c.name << "' / '" << c.password << "'";
        EXPECT_EQ(d->GetErrorLine()->GetText(), c.valid ? " " : "Name or password not valid") << c.name;
    }
}

TEST_F(LoginDialogTest, ErrorLineKeepsItsMessageUntilReplaced) {
    LoginDialog* d = Make(Form(), false);
    EXPECT_EQ(d->GetErrorLine()->GetText(), " ");
    d->GetUserNameInput()->SetText("ab");
    d->GetPasswordInput()->SetText("secret");
    EXPECT_FALSE(d->CheckLoginInfo());
    EXPECT_EQ(d->GetErrorLine()->GetText(), "Name or password not valid");
    d->GetUserNameInput()->SetText("abc");
    EXPECT_TRUE(d->CheckLoginInfo());
    EXPECT_EQ(d->GetErrorLine()->GetText(), "Name or password not valid") << "a pass leaves the old message";
    d->ShowLoginError("Server busy");
    EXPECT_EQ(d->GetErrorLine()->GetText(), "Server busy");
    d->ShowLoginError("");
    EXPECT_EQ(d->GetErrorLine()->GetText(), "Name or password not valid");
}

// Typed through the keys: the password shows one "*" per character and GetPassword gives
// the characters; control characters go in as typed and fail the name's check.
TEST_F(LoginDialogTest, TypingShowsTheMaskAndKeepsTheCharacters) {
    LoginDialog* d = Make(Form());
    At(5000);
    Type(d, "WWW");
    Tab(d);
    Type(d, "WWW");
    Tab(d);  // the focus (and its caret) back on the name
    At(5100);
    EXPECT_EQ(d->GetUsername(), "WWW");
    EXPECT_EQ(d->GetPassword(), "WWW");
    const int name = InkWidth(d, d->GetUserNameInput());
    const int password = InkWidth(d, d->GetPasswordInput());
    EXPECT_GT(password, 0);
    EXPECT_LE(password, font->TextDim("***").w + 1);
    EXPECT_GE(name, font->TextDim("WWW").w - 4) << "the name shows as typed";
    EXPECT_GT(name, password);

    // Over the limit nothing more goes in; Backspace takes the last one off.
    Type(d, std::string(40, 'x'));
    EXPECT_EQ(d->GetUsername(), "WWW" + std::string(9, 'x'));
    d->KeyDown(SDLK_BACKSPACE, KMOD_NONE, 8, false);
    EXPECT_EQ(d->GetUsername().size(), 11u);
    for (int i = 0; i < 11; ++i) d->KeyDown(SDLK_BACKSPACE, KMOD_NONE, 8, false);
    Type(d, "ab\x01");
    EXPECT_EQ(d->GetUsername(), "ab\x01");
    EXPECT_FALSE(d->CheckLoginInfo());
}

// OK closes even when the entries would fail, and both inputs report their trimmed text;
// Cancel reports neither. The password is never written to the log.
TEST_F(LoginDialogTest, OkClosesAndReportsTheTrimmedEntries) {
    Debug::UseDebugVar(true);
    LoginDialog* d = Make(Form());
    At(5000);
    Type(d, " x ");
    Tab(d);
    Type(d, " Zq7\x02s ");
    ClickItem(d, d->GetItemByID(1), 5400);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"L text 9,10,0 'x'", "L text 9,11,0 'Zq7\x02s'",
                                                   "L clicked 9,1,1", "L detached 9"}));
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_EQ(d->GetErrorLine()->GetText(), " ") << "closing runs no check";
    EXPECT_EQ(tyvo::test::DebugLog().find("Zq7"), std::string::npos);

    Reports().clear();
    d = Make(Form());
    At(6000);
    Type(d, "abc");
    ClickItem(d, d->GetItemByID(2), 6400);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"L clicked 9,2,1", "L detached 9"}));
}

// Text sections without a font give no item; the form still builds, checks and reports.
TEST_F(LoginDialogTest, LayoutWithoutLabelFontsStillWorks) {
    LoginDialog* d = Make(Form("0,0,0", false));
    EXPECT_NE(d->GetTitleItem(), nullptr);
    EXPECT_EQ(d->GetUserNameLabel(), nullptr);
    EXPECT_EQ(d->GetPasswordLabel(), nullptr);
    EXPECT_EQ(d->GetErrorLine(), nullptr);
    EXPECT_NE(tyvo::test::DebugLog().find("has no font"), std::string::npos);
    d->GetUserNameInput()->SetText("ab");
    EXPECT_FALSE(d->CheckLoginInfo());
    d->ShowLoginError("");
    d->ShowLoginError("x");

    // Without any layout the form is empty but safe.
    auto* bare = new LoginDialog(nullptr, cast, 3, nullptr);
    dialogs.push_back(bare);
    EXPECT_EQ(bare->GetUsername(), "");
    EXPECT_EQ(bare->GetPassword(), "");
    EXPECT_FALSE(bare->CheckLoginInfo());
    bare->ShowLoginError("");
}

// A message from elsewhere (a server, say) may be far too long for one line or hold
// control characters, and a layout may allow very long entries; the form keeps working,
// also while fast failure is armed (an error would end the program).
TEST_F(LoginDialogTest, HostileTextsAreHandledSafely) {
    LoginDialog* d = Make(Form("0,0,0", true, "100000"));
    At(5000);
    tyvo::test::ChildResult r = tyvo::test::RunInChild([&] {
        Debug::ShowFastFailure(true);
        d->ShowLoginError(std::string(20000, 'W'));
        const std::string shown = d->GetErrorLine()->GetText();
        if (shown.empty() || shown.size() > 1024 || shown != std::string(shown.size(), 'W')) _exit(3);
        if (font->TextDim(shown).w > 4096) _exit(4);
        const std::string controls = std::string("line\none\r\x1b[2J\x7f") + '\0' + "tail";
        d->ShowLoginError(controls);
        if (d->GetErrorLine()->GetText() != controls) _exit(5);
        At(5100);
        // A password as long as the box lets it be, of characters the check never looks at.
        Tab(d);
        Type(d, std::string(3000, '\x01') + std::string(3000, '.'));
        At(5200);
        if (d->GetPassword().size() < 3) _exit(6);
        if (d->CheckLoginInfo()) _exit(7);  // the name is still empty
        Debug::ShowFastFailure(false);
    });
    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(tyvo::test::DebugLog().find("was cut to"), std::string::npos);
}
