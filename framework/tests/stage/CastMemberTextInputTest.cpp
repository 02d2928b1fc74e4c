#include "TextFixtures.h"

#include "stage/CastMemberTextInput.h"
#include "stage/KeyListener.h"

using namespace stagetest;

namespace {

class KeyRecorder : public KeyListener {
public:
    void OnEnterKey(CastMember*, std::string text) override { enters.push_back(text); }
    void OnKeyDown(CastMember*, SDLKey key, SDLMod, unsigned short character, bool alphanumeric,
                   std::string text) override {
        keys.push_back({key, character, alphanumeric, text});
    }
    struct Key {
        int key;
        unsigned short character;
        bool alphanumeric;
        std::string text;
    };
    std::vector<std::string> enters;
    std::vector<Key> keys;
};

class TextInputTest : public TextScreenTest {
protected:
    void TearDown() override {
        TextScreenTest::TearDown();
        EXPECT_TRUE(CastMemberTextInput::_allInputs.empty());
    }
    CastMemberTextInput* Make(int width, int maxLength) {
        auto* in = new CastMemberTextInput();
        in->Init(font.get(), width, maxLength);
        in->SetCast(cast);
        in->Move(100, 100, true);
        in->SetKeyListener(&rec);
        return in;
    }
    // One typed character as the screen's key routing hands it over.
    bool Type(CastMemberTextInput* in, char c, SDLMod mod = KMOD_NONE) {
        const bool alnum = CastMemberTextInput::AlphaNumeric(static_cast<unsigned char>(c));
        return in->KeyDown(static_cast<SDLKey>(static_cast<unsigned char>(c)), mod, static_cast<unsigned char>(c),
                           alnum);
    }
    void TypeAll(CastMemberTextInput* in, const std::string& s) {
        for (char c : s) Type(in, c);
    }
    bool Key(CastMemberTextInput* in, SDLKey k, SDLMod mod = KMOD_NONE) { return in->KeyDown(k, mod, 0, false); }
    std::string Shown(CastMemberTextInput* in) { return in->CastMemberText::GetText(); }
    KeyRecorder rec;
};

}  // namespace

TEST_F(TextInputTest, EditingKeys) {
    CastMemberTextInput* in = Make(400, 50);
    EXPECT_EQ(in->GetClassMemberType(), CMT_TEXT_INPUT);
    EXPECT_TRUE(in->AllowInput());
    EXPECT_TRUE(in->AllowKeystrokes());
    TypeAll(in, "abcd");
    ASSERT_EQ(in->GetText(), "abcd");
    ASSERT_EQ(in->GetCaretIndex(), 4);

    struct Case {
        SDLKey key;
        SDLMod mod;
        std::string text;
        int caret;
    } cases[] = {
        {SDLK_LEFT, KMOD_NONE, "abcd", 3},       {SDLK_KP4, KMOD_NONE, "abcd", 2},
        {SDLK_BACKSPACE, KMOD_NONE, "acd", 1},   {SDLK_DELETE, KMOD_NONE, "ad", 1},
        {SDLK_RIGHT, KMOD_NONE, "ad", 2},        {SDLK_KP6, KMOD_NONE, "ad", 2},  // at the end: stays
        {SDLK_DELETE, KMOD_NONE, "ad", 2},       {SDLK_KP_PERIOD, KMOD_NUM, "ad", 2},
        {SDLK_LEFT, KMOD_NONE, "ad", 1},         {SDLK_KP_PERIOD, KMOD_NUM, "a", 1},
        {SDLK_KP4, KMOD_NUM, "a4", 2},           {SDLK_KP0, KMOD_NUM, "a40", 3},
        {SDLK_LEFT, KMOD_NONE, "a40", 2},        {SDLK_LEFT, KMOD_NONE, "a40", 1},
        {SDLK_LEFT, KMOD_NONE, "a40", 0},        {SDLK_LEFT, KMOD_NONE, "a40", 0},
        {SDLK_BACKSPACE, KMOD_NONE, "a40", 0},
    };
    for (const Case& k : cases) {
        EXPECT_TRUE(in->KeyDown(k.key, k.mod, 0, false)) << k.key;
        EXPECT_EQ(in->GetText(), k.text) << k.key;
        EXPECT_EQ(in->GetCaretIndex(), k.caret) << k.key;
        EXPECT_EQ(Shown(in), in->GetText());
    }
    // Keypad digits arrive as digits under NumLock, flagged alphanumeric.
    rec.keys.clear();
    in->KeyDown(SDLK_KP7, KMOD_NUM, 0, false);
    ASSERT_EQ(rec.keys.size(), 1u);
    EXPECT_EQ(rec.keys[0].key, '7');
    EXPECT_EQ(rec.keys[0].character, '7');
    EXPECT_TRUE(rec.keys[0].alphanumeric);
    EXPECT_EQ(rec.keys[0].text, "7a40");
}

TEST_F(TextInputTest, ReturnReportsTheShownText) {
    CastMemberTextInput* in = Make(400, 50);
    TypeAll(in, "Bob");
    rec.keys.clear();
    EXPECT_TRUE(Key(in, SDLK_RETURN));
    EXPECT_TRUE(Key(in, SDLK_KP_ENTER));
    EXPECT_EQ(rec.enters, (std::vector<std::string>{"Bob", "Bob"}));
    EXPECT_EQ(rec.keys.size(), 2u);
    EXPECT_EQ(in->GetText(), "Bob");
}

TEST_F(TextInputTest, MaximumLengthRefusesTheKeySoItGoesOn) {
    CastMemberTextInput* in = Make(400, 5);
    TypeAll(in, "abcde");
    rec.keys.clear();
    EXPECT_FALSE(Type(in, 'f'));
    EXPECT_EQ(in->GetText(), "abcde");
    EXPECT_TRUE(rec.keys.empty());
    // Editing keys still work at the limit, and make room again.
    EXPECT_TRUE(Key(in, SDLK_BACKSPACE));
    EXPECT_TRUE(Type(in, 'F'));
    EXPECT_EQ(in->GetText(), "abcdF");
}

TEST_F(TextInputTest, FullBoxThatDoesNotScrollTakesTheKeyAndChangesNothing) {
    const int width = 60;
    CastMemberTextInput* in = Make(width, 100);
    std::string typed;
    while (TextW(typed + "W") < width) {
        typed += "W";
        ASSERT_TRUE(Type(in, 'W'));
    }
    ASSERT_EQ(in->GetText(), typed);
    rec.keys.clear();
    EXPECT_TRUE(Type(in, 'W'));
    EXPECT_EQ(in->GetText(), typed);
    ASSERT_EQ(rec.keys.size(), 1u);
    EXPECT_EQ(rec.keys[0].text, typed);
}

TEST_F(TextInputTest, ScrollableWindowKeepsTheCaretInsideTheBox) {
    const int width = 80;
    CastMemberTextInput* in = Make(width, 100);
    in->SetScrollable(true);
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    TypeAll(in, text);
    EXPECT_EQ(in->GetText(), text);
    EXPECT_GT(in->GetFirstVisible(), 0);
    const std::string shown = Shown(in);
    EXPECT_EQ(shown, text.substr(in->GetFirstVisible()));
    EXPECT_LE(TextW(shown), width);
    EXPECT_GT(TextW(text.substr(in->GetFirstVisible() - 1)), width);  // one more would not fit

    const int first = in->GetFirstVisible();
    Key(in, SDLK_BACKSPACE);
    Key(in, SDLK_BACKSPACE);
    EXPECT_EQ(in->GetFirstVisible(), first - 2);
    EXPECT_EQ(in->GetText(), text.substr(0, text.size() - 2));

    // Walking the caret to the start scrolls the window back to the start.
    for (size_t i = 0; i < text.size(); ++i) Key(in, SDLK_LEFT);
    EXPECT_EQ(in->GetCaretIndex(), 0);
    EXPECT_EQ(in->GetFirstVisible(), 0);
    EXPECT_EQ(Shown(in).substr(0, 3), "abc");
    EXPECT_LE(TextW(Shown(in)), width);
}

TEST_F(TextInputTest, CharacterFilterAndCapitals) {
    CastMemberTextInput* in = Make(400, 50);
    rec.keys.clear();
    EXPECT_TRUE(Type(in, '-'));  // not allowed, yet handled
    EXPECT_EQ(in->GetText(), "");
    EXPECT_EQ(rec.keys.size(), 1u);
    in->SetAllowedSymbols("-.");
    TypeAll(in, "a-b.c!d_ 9");
    EXPECT_EQ(in->GetText(), "a-b.cd_ 9");

    in->Clear();
    EXPECT_EQ(in->GetText(), "");
    EXPECT_EQ(in->GetCaretIndex(), 0);
    in->SetUppercaseOnly(true);
    in->SetAllowedSymbols("\xe9");  // tested before the conversion, stored as typed
    TypeAll(in, "ab\xe9z");
    EXPECT_EQ(in->GetText(), "AB\xe9Z");

    // InsertTextAtCaret's own check, used by games for pasted text.
    in->Clear();
    in->SetAllowedSymbols("");
    EXPECT_FALSE(in->InsertTextAtCaret("ab-c", true));
    EXPECT_EQ(in->GetText(), "");
    EXPECT_TRUE(in->InsertTextAtCaret("", true));
    EXPECT_TRUE(in->InsertTextAtCaret("xy z", true));
    EXPECT_EQ(in->GetText(), "XY Z");
}

TEST_F(TextInputTest, SetTextBypassesEveryFilterAndKeepsTheIndexesInside) {
    CastMemberTextInput* in = Make(80, 5);
    in->SetUppercaseOnly(true);
    in->SetText("lower-case and far too long");
    EXPECT_EQ(in->GetText(), "lower-case and far too long");
    EXPECT_LE(TextW(Shown(in)), 80);

    // A scrolled window over a long text, then a much shorter text.
    in->SetScrollable(true);
    for (int i = 0; i < 40; ++i) Key(in, SDLK_RIGHT);
    ASSERT_GT(in->GetFirstVisible(), 3);
    in->SetText("ab");
    EXPECT_EQ(in->GetText(), "ab");
    EXPECT_LE(in->GetFirstVisible(), 2);
    EXPECT_LE(in->GetCaretIndex(), 2);
    EXPECT_EQ(Shown(in), std::string("ab").substr(in->GetFirstVisible()));
    in->SetTextNumber(-42, false);
    EXPECT_EQ(in->GetText(), "-42");
}

TEST_F(TextInputTest, FocusBelongsToTheNewestInputAndReturnsOnDestruction) {
    CastMemberTextInput* a = Make(200, 10);
    CastMemberTextInput* b = Make(200, 10);
    b->Move(100, 200, true);
    EXPECT_FALSE(a->HasFocus());
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->CaretShown());
    EXPECT_TRUE(b->CaretShown());
    EXPECT_FALSE(Type(a, 'x'));  // unfocused: not taken
    EXPECT_EQ(a->GetText(), "");

    a->OnMouseDown(a->GetX() + 5, a->GetY() + 5, 1);  // a click takes the focus
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(b->HasFocus());
    EXPECT_EQ(CastMemberTextInput::_allInputs.back(), a);
    b->SetFocus();

    delete b;
    EXPECT_TRUE(a->HasFocus());
    EXPECT_TRUE(Type(a, 'x'));
    EXPECT_EQ(a->GetText(), "x");
}

TEST_F(TextInputTest, ClickPutsTheCaretAtTheCharacter) {
    CastMemberTextInput* in = Make(300, 50);
    TypeAll(in, "HHHHHH");
    // Caret edges lie at the field's x + the width of the characters before them - 1
    // (shadow distance) - 3 (caret offset); a click goes before the first edge right of it.
    struct Case {
        int dx;  // click x relative to the field
        int caret;
    } cases[] = {
        {TextW("HH") + 2, 2},   // just past the second edge
        {TextW("HHHH") + 2, 4},
        {-20, 0},               // left of everything
        {290, 6},               // right of the text: the end
    };
    for (const Case& k : cases) {
        in->OnMouseDown(in->GetX() + k.dx, in->GetY() + 5, 1);
        EXPECT_EQ(in->GetCaretIndex(), k.caret) << k.dx;
    }
    // The caret member stands at the caret's pixel place, 2 pixels above the field.
    in->PositionCaret(3);
    EXPECT_EQ(in->GetCaretPixelPos(), TextW("HHH") - 1 - 3);
    EXPECT_EQ(in->GetCaret()->GetX(), in->GetX() + in->GetCaretPixelPos());
    EXPECT_EQ(in->GetCaret()->GetY(), in->GetY() - 2);
}

TEST_F(TextInputTest, CaretIsPaintedWithTheFieldAndFollowsIt) {
    CastMemberTextInput* in = Make(300, 50);  // empty: whatever lights up is the caret
    Color white(255, 255, 255, 255);
    in->SetColor(white);  // field and caret alike
    in->SetShadowColor(white);
    in->SetPriority(5, false);
    EXPECT_EQ(in->GetCaret()->GetPriority(), 4);
    EXPECT_EQ(in->GetCaret()->GetText(), "|");
    Redraw();
    const Rectangle caretRect = in->GetCaret()->GetRect();
    EXPECT_EQ(caretRect.x, 100 - 1 - 3);
    EXPECT_EQ(caretRect.y, 100 - 2);
    EXPECT_FALSE(Find(caretRect, Lit).Empty());
    // The field's screen area covers the caret, which starts above and left of it.
    Rectangle total = in->GetTotalScreenRect();
    EXPECT_LE(total.x, caretRect.x);
    EXPECT_LE(total.y, caretRect.y);

    in->AllowInput(false);
    EXPECT_FALSE(in->CaretShown());
    Redraw();
    EXPECT_TRUE(Find(caretRect, Lit).Empty());
    in->AllowInput(true);

    in->Move(300, 300, true);
    EXPECT_EQ(in->GetCaret()->GetX(), 300 + in->GetCaretPixelPos());
    Redraw();
    EXPECT_TRUE(Find(caretRect, Lit).Empty());
    EXPECT_FALSE(Find(in->GetCaret()->GetRect(), Lit).Empty());
    in->Hide();
    EXPECT_FALSE(in->CaretShown());
    in->Show();
    EXPECT_TRUE(in->CaretShown());
}

TEST_F(TextInputTest, CastTeardownDeletesInputsOnceAndNeverTheirCarets) {
    // The inputs stay in the cast; TearDown deletes the manager and with it the cast. Under
    // the address sanitizer a caret deleted by the cast would be caught here.
    Make(200, 10);
    Make(200, 10);
    CastMemberTextInput* c = Make(200, 10);
    EXPECT_EQ(cast->Size(), 3);
    Frame(10);
    cast->SafeDelete(c);
    Frame(20);
    EXPECT_EQ(cast->Size(), 2);
    EXPECT_EQ(CastMemberTextInput::_allInputs.size(), 2u);
    EXPECT_TRUE(CastMemberTextInput::_allInputs.back()->HasFocus());
}

TEST_F(TextInputTest, HostileKeysAndTextsAreHarmless) {
    CastMemberTextInput* in = Make(120, 300);
    in->SetScrollable(true);
    // Control bytes claimed to be alphanumeric are not typed; every byte value, with
    // either flag, leaves only accepted characters.
    for (int c = 0; c < 256; ++c)
        for (bool flag : {false, true}) in->KeyDown(static_cast<SDLKey>(c), KMOD_NONE, static_cast<unsigned short>(c), flag);
    for (char ch : in->GetText()) EXPECT_TRUE(CastMemberTextInput::AlphaNumeric(static_cast<unsigned char>(ch))) << int(ch);
    for (unsigned short big : {128, 1000, 65535}) in->KeyDown(SDLK_UNKNOWN, KMOD_NONE, big, true);

    // A very long text from outside: the window is found by halving, not character by
    // character, and typing stays refused.
    in->SetText(std::string(200000, 'm'));
    for (int i = 0; i < 20; ++i) Key(in, SDLK_RIGHT);
    for (int i = 0; i < 20; ++i) Key(in, SDLK_BACKSPACE);
    EXPECT_FALSE(Type(in, 'a'));  // far over the maximum length
    EXPECT_EQ(in->GetText().size(), 200000u - 20u);
    EXPECT_LE(TextW(Shown(in)), 120);

    in->SetText(std::string("\x01\n\t\x7f", 4));
    Redraw();
    EXPECT_EQ(in->GetText().size(), 4u);
    in->Init(font.get(), -5, -1);  // no room and no length: nothing can be typed
    EXPECT_FALSE(Type(in, 'a'));
    delete in;  // Init left the screen's cast (there is none here): the input is ours
}
