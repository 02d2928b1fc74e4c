// The configuration-built dialog: layout options, text breaking and mark-up, sizing in
// whole tiles, the tiled frame read back by pixels, merged controls, and layouts that
// cannot be built.
#include "DialogFixtures.h"

#include "app/Application.h"
#include "app/Framework.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/Control.h"
#include "dialogs/ControlBackground.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "stage/Cast.h"
#include "stage/CastMemberTooltip.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

#include <memory>

using namespace dialogtest;

namespace {

// Exposes the layout state for the checks.
class Resizable : public CastMemberDialogResizable {
public:
    using CastMemberDialogResizable::CastMemberDialogResizable;
    Canvas* Background() { return _bgImage != nullptr ? _bgImage->GetCanvas() : nullptr; }
    std::vector<Control*>& Controls() { return _controls; }
    int RepositionControls(int top, int width) override {
        repositioned = {top, width};
        return top;
    }
    void CalculateTextDims(int& width, int& height, int shortest) override {
        if (fixedText.x < 0) return CastMemberDialogResizable::CalculateTextDims(width, height, shortest);
        width = fixedText.x;
        height = fixedText.y;
    }
    FrPoint repositioned = FrPoint(-1, -1);
    FrPoint fixedText = FrPoint(-1, -1);
};

// The top-left pixel of every sheet: the colour key, and so the fill and transparent
// colour of the frame.
const Color kFill(255, 0, 255, 255);

// Nine distinct tile colours of a 3 x 3 sheet, row by row.
const std::vector<Color> kCells = {
    Color(200, 0, 0, 255), Color(0, 200, 0, 255),   Color(0, 0, 200, 255),
    Color(200, 200, 0, 255), Color(0, 200, 200, 255), Color(200, 0, 200, 255),
    Color(100, 50, 0, 255), Color(0, 100, 50, 255),  Color(50, 0, 100, 255),
};

class ResizableTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        app = std::make_unique<Framework>();
        app->fontNormal = font.get();  // the fixture's, closed before the font engine stops
        Sheet("tiles3.bmp", 16, 3, 3, kCells);
        Sheet("tile32.bmp", 32, 1, 1, {Color(40, 80, 120, 255)});
        Sheet("btn.bmp", 40, 4, 1, {kNormal, kPressed, kHover, kInactive}, 20);
    }
    void TearDown() override {
        DialogTest::TearDown();
        app->fontNormal = nullptr;
        app.reset();
    }
    // A sheet of cols x rows cells of size x size (or size x height), each one colour.
    static void Sheet(const std::string& path, int size, int cols, int rows, const std::vector<Color>& colours,
                      int height = 0) {
        const int ch = height > 0 ? height : size;
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, size * cols, ch * rows, 32, 0x00FF0000, 0x0000FF00,
                                              0x000000FF, 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Color& k = colours[static_cast<size_t>(r * cols + c)];
                SDL_Rect rect{static_cast<Sint16>(c * size), static_cast<Sint16>(r * ch), static_cast<Uint16>(size),
                              static_cast<Uint16>(ch)};
                SDL_FillRect(s, &rect, SDL_MapRGB(s->format, k.GetR(), k.GetG(), k.GetB()));
            }
        SDL_Rect key{0, 0, 1, 1};
        SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
    }
    // Writes the layout and builds a dialog from [section].
    Resizable* Build(const std::string& layout, const std::string& section = "dialog") {
        tyvo::test::WriteFile("cfg/dtest.cfg", layout);
        cfgs.emplace_back(new ConfigFile("cfg/dtest.cfg", false, true, false, false));
        auto* d = new Resizable(cfgs.back().get(), cast, 7, nullptr, &listener);
        d->Init(cfgs.back().get(), section);
        return d;
    }
    static std::string Label(const std::string& section, const std::string& extra) {
        return "[" + section + "]\ntype=label\nfont=" + std::string(kFontFile) + "\nfontsize=16\n" + extra;
    }
    std::unique_ptr<Framework> app;
    std::vector<std::unique_ptr<ConfigFile>> cfgs;
    RecordingListener listener;
};

const char kBackground3[] = "[bg]\ntype=background\nimg=tiles3.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\n";
const char kBackground32[] = "[bg]\ntype=background\nimg=tile32.bmp\nheaderheight=0\n";

}  // namespace

// The size example: margins 20, no buttons, one 150 x 16 line, minimum 100,40, 32-pixel
// tiles without header: 190 x 64 before fitting, 192 x 64 after. Then the same dialog with
// a header, with an item that reaches further, and with single margins.
TEST_F(ResizableTest, SizeGrowsToWholeTiles) {
    struct Case {
        const char* label;
        std::string extraBackground;
        bool singleMargin;
        bool item;
        int w, h, textY, buttonsY;
    } cases[] = {
        {"plain", "", false, false, 192, 64, 20, 44},
        // 30 + 16 + 8 + 20 = 74: h - header is already two whole tiles.
        {"header 10", "headerheight=10\n", false, false, 192, 74, 30, 54},
        // An item at 250,100 of 40 x 20 reaches 310 x 140 with the margins.
        {"item", "", false, true, 320, 160, 20, 44},
        // W = 150 + 20, max with the minimum, + 20 = 190; H = 20 + 16 + 8 = 44 + 20 = 64.
        {"single margin", "", true, false, 192, 64, 20, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app->singleMarginDialogs = c.singleMargin;
        tyvo::test::WriteFile("cfg/dtest.cfg", std::string("[dialog]\ncontrols=ctl\ntext=x\n[ctl]\na=bg\n") +
                                                   kBackground32 + c.extraBackground);
        cfgs.emplace_back(new ConfigFile("cfg/dtest.cfg", false, true, false, false));
        auto* d = new Resizable(cfgs.back().get(), cast, 7, nullptr, nullptr);
        d->fixedText = FrPoint(150, 16);
        if (c.item) {
            images.emplace_back(new Image("btn.bmp", static_cast<SDL_PixelFormat*>(nullptr)));
            ASSERT_NE(d->AddButton(images.back().get(), 250, 100, 9, 0), nullptr);
        }
        d->Init(cfgs.back().get(), "dialog");
        ASSERT_TRUE(d->IsBuilt());
        EXPECT_EQ(d->GetW(), c.w);
        EXPECT_EQ(d->GetH(), c.h);
        EXPECT_EQ(d->Background()->GetW(), c.w);
        EXPECT_EQ(d->Background()->GetH(), c.h);
        EXPECT_EQ(d->repositioned.x, c.buttonsY) << "the controls start below the text";
        EXPECT_EQ(d->repositioned.y, c.w);
        EXPECT_EQ(d->GetX(), (800 - c.w) / 2) << "centred without pos";
        EXPECT_EQ(d->GetY(), (600 - c.h) / 2);
        cast->SafeDelete(d);
    }
}

// Options come from [dialog] first, then from the named section; side margins follow the
// first margin read unless set themselves.
TEST_F(ResizableTest, NamedSectionOverridesTheDialogSection) {
    struct Case {
        const char* label;
        std::string dialog, named;
        int left, right, top, bottom, x, y;
    } cases[] = {
        {"margin in both", "margin=30\n", "margin=10\n", 30, 30, 30, 30, -1, -1},
        {"left only", "margin=30\n", "marginleft=10\n", 10, 30, 30, 30, -1, -1},
        // The sides took the first margin read, the default one of [dialog].
        {"only named", "", "margin=12\n", 20, 20, 20, 20, -1, -1},
        {"pos -1,50", "", "pos=-1,50\n", 20, 20, 20, 20, -1, 50},
        {"pos in dialog", "pos=10,20\n", "", 20, 20, 20, 20, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\n") + c.dialog + "[mine]\n" + c.named +
                                 "[ctl]\na=bg\n" + kBackground32,
                             "mine");
        ASSERT_TRUE(d->IsBuilt());
        EXPECT_EQ(d->GetMarginLeft(), c.left);
        EXPECT_EQ(d->GetMarginRight(), c.right);
        EXPECT_EQ(d->GetMarginTop(), c.top);
        EXPECT_EQ(d->GetMarginBottom(), c.bottom);
        EXPECT_EQ(d->GetX(), c.x == -1 ? (800 - d->GetW()) / 2 : c.x);
        EXPECT_EQ(d->GetY(), c.y == -1 ? (600 - d->GetH()) / 2 : c.y);
        cast->SafeDelete(d);
    }
}

// "@" starts a line; a line is broken at the space after the first word that makes it
// wider than shortestfullline; a text past maxlines is cut after the line that went over.
TEST_F(ResizableTest, TextIsBrokenIntoLines) {
    Font* f = app->fontNormal;
    {
        Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=first@second line\n[ctl]\na=bg\n") +
                             kBackground32);
        ASSERT_EQ(d->GetTextItems().size(), 2u);
        EXPECT_EQ(d->GetTextItem(0)->GetText(), "first");
        EXPECT_EQ(d->GetTextItem(1)->GetText(), "second line");
        EXPECT_EQ(d->GetTextItem(2), nullptr);
        EXPECT_EQ(d->GetTextItem(1)->GetY() - d->GetTextItem(0)->GetY(), f->TextDim("first").h);
        cast->SafeDelete(d);
    }
    {
        std::string words;
        for (int i = 0; i < 40; ++i) words += (i ? " " : "") + std::string(i % 3 ? "lorem" : "ipsumdolor");
        Resizable* d = Build("[dialog]\ncontrols=ctl\nshortestfullline=120\nmaxlines=30\ntext=" + words +
                             "\n[ctl]\na=bg\n" + kBackground32);
        const auto& lines = d->GetTextItems();
        ASSERT_GE(lines.size(), 3u);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string t = lines[i]->GetText();
            joined += (i ? " " : "") + t;
            if (i + 1 == lines.size()) break;
            EXPECT_GT(f->TextDim(t).w, 120) << "line " << i << " is full";
            EXPECT_LE(f->TextDim(t.substr(0, t.rfind(' '))).w, 120) << "line " << i << " broke one word late";
        }
        EXPECT_EQ(joined, words) << "no word lost";
        cast->SafeDelete(d);
    }
    {
        std::string text;
        for (int i = 0; i < 15; ++i) text += (i ? "@" : "") + std::string("a long long long line number ") +
                                             std::to_string(i);
        Resizable* d = Build("[dialog]\ncontrols=ctl\nshortestfullline=50\nmaxlines=10\ntext=" + text +
                             "\n[ctl]\na=bg\n" + kBackground32);
        ASSERT_TRUE(d->IsBuilt());
        EXPECT_EQ(d->GetTextItems().size(), 11u) << "cut after the line that made the count exceed 10";
        cast->SafeDelete(d);
    }
    {
        Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n") + kBackground32);
        EXPECT_TRUE(d->IsBuilt());
        EXPECT_TRUE(d->GetTextItems().empty()) << "\"0\" is no text";
        cast->SafeDelete(d);
    }
}

// The mark-up: "<BR>" separates lines, a tag pair narrows the line to its inside and
// styles it, an unclosed tag stays, a one-character link adds nothing; the fonts handed
// in keep their own style afterwards.
TEST_F(ResizableTest, HtmlTextMarkUp) {
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n") + kBackground32);
    Font body(kFontFile, 16, Font::STYLE_BOLD);
    Font header(kFontFile, 24);
    d->SetHTMLText("<H>Head</H> dropped<BR><B>word</B> more words<BR>plain <I>open only<BR><U>under</U>",
                   "x", Color(255, 255, 255, 255), FrPoint(0, 0), &body, &header);
    std::vector<std::string> texts;
    for (DialogItem* item : d->GetItems())
        if (item->GetType() == DIALOGITEM_TEXT) texts.push_back(item->GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"Head", "word", "plain <I>open only", "under"}));
    DialogItem* head = nullptr;
    DialogItem* word = nullptr;
    DialogItem* plain = nullptr;
    for (DialogItem* item : d->GetItems()) {
        if (item->GetText() == "Head") head = item;
        if (item->GetText() == "word") word = item;
        if (item->GetText() == "plain <I>open only") plain = item;
    }
    ASSERT_TRUE(head && word && plain);
    EXPECT_EQ(head->GetFont(), &header);
    EXPECT_EQ(head->GetX(), d->GetMarginLeft() + 10);
    EXPECT_EQ(head->GetY(), d->GetMarginTop() + d->GetHeaderHeight());
    EXPECT_EQ(word->GetY(), head->GetY() + header.LineSkip() - 2);
    // The word was rendered bold, the line after it plain.
    Font plainFont(kFontFile, 16);
    Font boldFont(kFontFile, 16, Font::STYLE_BOLD);
    EXPECT_EQ(word->GetTextSize().w, boldFont.TextDim("word").w);
    EXPECT_EQ(plain->GetTextSize().w, plainFont.TextDim("plain <I>open only").w);
    EXPECT_EQ(d->GetItemByID(5), nullptr) << "a one-character link adds nothing";
    EXPECT_EQ(TTF_GetFontStyle(body.GetRawFont()), Font::STYLE_BOLD) << "the caller's style comes back";
    EXPECT_EQ(TTF_GetFontStyle(header.GetRawFont()), Font::STYLE_NORMAL);
    EXPECT_EQ(d->GetPriority(), -1);

    d->SetHTMLText("line", "www", Color(255, 255, 255, 255), FrPoint(0, 0), &plainFont, nullptr);
    ASSERT_NE(d->GetItemByID(5), nullptr);
    EXPECT_EQ(d->GetItemByID(5)->GetType(), DIALOGITEM_CLICKABLETEXT);
    EXPECT_EQ(d->GetItemByID(5)->GetText(), "www");
    cast->SafeDelete(d);
}

// The nine cells of a 3 x 3 sheet in their places, with and without header and footer
// bands; a one-cell sheet covers everything but the bands.
TEST_F(ResizableTest, TiledFramePixels) {
    auto cell = [](int col, int row) { return kCells[static_cast<size_t>(row * 3 + col)]; };
    struct Probe {
        int x, y;
        Color want;
    };
    struct Case {
        const char* label;
        std::string background;
        std::string minsize;
        int w, h;
        std::vector<Probe> probes;
    } cases[] = {
        {"no bands", kBackground3, "64,48", 64, 48,
         {{0, 0, kFill}, {1, 1, cell(0, 0)}, {48, 0, cell(2, 0)}, {48, 32, cell(2, 2)}, {0, 32, cell(0, 2)},
          {16, 0, cell(1, 0)}, {32, 0, cell(1, 0)}, {16, 32, cell(1, 2)}, {47, 47, cell(1, 2)},
          {0, 16, cell(0, 1)}, {63, 31, cell(2, 1)}, {16, 16, cell(1, 1)}, {47, 31, cell(1, 1)}}},
        {"header 20 footer 10", std::string(kBackground3) + "headerheight=20\nfooterheight=10\n", "64,84", 64, 84,
         {{0, 0, kFill}, {63, 19, kFill}, {0, 20, kFill}, {1, 21, cell(0, 0)}, {16, 20, cell(1, 0)}, {48, 20, cell(2, 0)},
          {0, 36, cell(0, 1)}, {0, 52, cell(0, 1)}, {20, 52, cell(1, 1)}, {0, 58, cell(0, 2)},
          {20, 58, cell(1, 2)}, {63, 73, cell(2, 2)}, {0, 74, kFill}, {63, 83, kFill}}},
        {"one cell", "[bg]\ntype=background\nimg=tile32.bmp\nheaderheight=8\n", "64,40", 64, 72,
         {{0, 0, kFill}, {0, 8, kFill}, {1, 9, Color(40, 80, 120, 255)}, {63, 71, Color(40, 80, 120, 255)},
          {40, 40, Color(40, 80, 120, 255)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Resizable* d = Build("[dialog]\ncontrols=ctl\ntext=0\nminsize=" + c.minsize + "\n[ctl]\na=bg\n" + c.background);
        ASSERT_TRUE(d->IsBuilt());
        ASSERT_EQ(d->GetW(), c.w);
        ASSERT_EQ(d->GetH(), c.h);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(stagetest::SameRGB(d->Background()->GetPixel(p.x, p.y), p.want)) << p.x << "," << p.y;
        cast->SafeDelete(d);
    }
}

// Shown on the screen, the frame is there; a button control gives the Enter key its item,
// and Enter closes the dialog with the report to the listener.
TEST_F(ResizableTest, ShownFromLayoutAndClosedByEnter) {
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=Hello there\npos=100,80\n[ctl]\na=bg\nb=ok\n") +
                         kBackground3 + "[ok]\ntype=button\nimg=btn.bmp\nid=1\nenter=1\npin=0\n");
    ASSERT_TRUE(d->IsBuilt());
    ASSERT_NE(d->GetItemByID(1), nullptr);
    EXPECT_EQ(d->GetEnterKeyItem(), d->GetItemByID(1));
    EXPECT_EQ(d->GetW() % 16, 0);
    EXPECT_EQ(d->GetH() % 16, 0);
    d->Show(0, 0, -1, -1, false, 0);
    EXPECT_EQ(cast->GetDialog(), d);
    EXPECT_EQ(d->GetX(), 100) << "a built dialog keeps its layout position";
    EXPECT_EQ(d->GetY(), 80);
    At(5000);
    At(5100);
    EXPECT_TRUE(stagetest::SameRGB(Pixel(101, 80 + d->GetH() - 1), kCells[6]));
    EXPECT_TRUE(stagetest::SameRGB(Pixel(100 + d->GetW() - 1, 80 + d->GetH() - 1), kCells[8]));
    EXPECT_TRUE(d->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false));
    EXPECT_TRUE(Has("L clicked 7,1,1"));
    cast->SafeDelete(d);
}

// A layout whose background sets shadowcol casts its drop shadow in that colour (at the
// background's alpha of 64), over whatever lies behind the dialog.
TEST_F(ResizableTest, BackgroundShadowColourReachesTheDropShadow) {
    Application::AllowDropShadows(true);
    Application::AllowDialogDropShadows(true);
    new stagetest::Probe(cast, 0, 0, 800, 600, 100, Color(255, 255, 255, 255), "white");
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\nminsize=64,64\npos=100,80\n[ctl]\na=bg\n") +
                         kBackground32 + "shadow=5,5\nshadowcol=255,0,0\n");
    ASSERT_TRUE(d->IsBuilt());
    d->Show(0, 0, -1, -1, false, 0);
    At(5000);
    At(5100);
    const Color shade = Pixel(100 + d->GetW() + 2, 80 + d->GetH() / 2);
    EXPECT_TRUE(stagetest::SameRGB(shade, Color(255, 191, 191, 255), 2))
        << int(shade.GetR()) << "," << int(shade.GetG()) << "," << int(shade.GetB());
    cast->SafeDelete(d);
}

// A combined label and the text with textcombine become part of the background and stop
// being items.
TEST_F(ResizableTest, CombinedControlsAndTextMergeIntoTheBackground) {
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=Merged words\ntextcombine=1\nfontcolor=255,255,255\n"
                                     "minsize=200,120\n[ctl]\na=bg\nb=lab\nc=keep\n") +
                         kBackground32 +
                         Label("lab", "str=Label text\nid=30\npos=10,80\ncol=255,255,0\ncombine=1\ndim=150,20\n") +
                         Label("keep", "str=Kept\nid=31\npos=10,100\ncol=255,255,0\n"));
    ASSERT_TRUE(d->IsBuilt());
    EXPECT_EQ(d->GetItemByID(30), nullptr);
    EXPECT_NE(d->GetItemByID(31), nullptr);
    EXPECT_TRUE(d->GetTextItems().empty());
    for (DialogItem* item : d->GetItems()) EXPECT_NE(item->GetText(), "Merged words");
    EXPECT_EQ(d->Controls().size(), 2u) << "background and the label that stays";
    auto count = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (!stagetest::SameRGB(d->Background()->GetPixel(x, y), Color(40, 80, 120, 255)) &&
                    !stagetest::SameRGB(d->Background()->GetPixel(x, y), kFill))
                    ++n;
        return n;
    };
    EXPECT_GT(count(10, 80, 150, 16), 10) << "the label's letters";
    EXPECT_GT(count(0, 20 + d->GetSlackY() / 2, d->GetW(), 18), 10) << "the text's letters";
    EXPECT_EQ(count(10, 100, 100, 16), 0) << "a label that stays an item is not in the background";
    cast->SafeDelete(d);
}

// Layouts that cannot be built are logged and leave an unbuilt dialog that Show ignores.
TEST_F(ResizableTest, MalformedLayoutsAreLoggedAndNotBuilt) {
    struct Case {
        const char* label;
        std::string layout;
        const char* logged;
    } cases[] = {
        {"no dialog section", "[other]\nkey=1\n", "names no controls section"},
        {"controls missing", "[dialog]\ntext=hi\n", "names no controls section"},
        {"empty controls list", "[dialog]\ncontrols=ctl\ntext=hi\n[ctl]\n", "give no background"},
        {"unknown type", "[dialog]\ncontrols=ctl\ntext=hi\n[ctl]\na=w\n[w]\ntype=widget\n", "give no background"},
        {"type in another case", "[dialog]\ncontrols=ctl\ntext=hi\n[ctl]\na=bg\n[bg]\ntype=Background\nimg=tile32.bmp\n",
         "give no background"},
        {"missing tile file", "[dialog]\ncontrols=ctl\ntext=hi\n[ctl]\na=bg\n[bg]\ntype=background\nimg=none.bmp\n",
         "has no tile picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Resizable* d = Build(c.layout);
        EXPECT_FALSE(d->IsBuilt());
        d->Show(0, 0, -1, -1, false, 0);
        EXPECT_NE(cast->GetDialog(), d);
        EXPECT_FALSE(d->IsShown());
        At(5000);
        EXPECT_NE(tyvo::test::DebugLog().find(c.logged), std::string::npos);
        cast->SafeDelete(d);
    }
    auto* plain = new CastMemberDialog(cast, 1, nullptr, nullptr);
    EXPECT_EQ(plain->GetBackgroundControl(), nullptr);
}

// Animation controls step with the dialog's frames, stop after their passes, and start
// again when the user presses outside the dialog.
TEST_F(ResizableTest, AnimationControlsRunWithTheDialog) {
    Sheet("strip.bmp", 10, 4, 1, {kNormal, kPressed, kHover, kInactive});
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\nb=anim\n") + kBackground32 +
                         "[anim]\ntype=animation\nimg=strip.bmp\nframes=4\nspeed=100\nloops=1\nsound=none\n"
                         "id=40\npos=10,10\n");
    ASSERT_TRUE(d->IsBuilt());
    DialogItem* item = d->GetItemByID(40);
    ASSERT_NE(item, nullptr);
    const unsigned int t0 = d->GetCurTime();
    std::vector<int> shown;
    for (unsigned int t = t0; t <= t0 + 500; t += 100) {
        d->Animate(t);
        shown.push_back(item->GetFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 0, 0})) << "one pass, then it rests";
    clock->now = t0 + 1000;
    d->MouseDownOutsideOfDialog();
    d->Animate(t0 + 1000);
    EXPECT_EQ(item->GetFrame(), 1) << "a press outside starts it again";
    cast->SafeDelete(d);
}

// A control's tooltip configuration gives its item a tooltip sprite while the pointer
// rests on the item; it hides when the pointer leaves and comes back with it.
TEST_F(ResizableTest, ItemTooltipsFollowThePointer) {
    tyvo::test::WriteFile("tip.cfg", std::string("[background]\nbackcolor=240,240,200\nborderscolor=0,200,0\n"
                                                 "[font]\nfont=") + kFontFile + "\nfontsize=16\nfontcolor=230,0,0\n"
                                                 "[appearance]\nfadein=1\n[bodytext]\na=Help\n");
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\npos=100,100\nminsize=200,100\n[ctl]\na=bg\nb=ok\n") +
                         kBackground32 + "[ok]\ntype=button\nimg=btn.bmp\nid=3\npos=40,40\ntooltip=tip.cfg\n");
    ASSERT_TRUE(d->IsBuilt());
    d->Show(0, 0, -1, -1, false, 0);
    DialogItem* item = d->GetItemByID(3);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetTooltipCfg(), nullptr);
    auto moveTo = [&](int x, int y, uint32_t t) {
        mgr->MouseMove(x, y);
        At(t);
    };
    At(5000);  // the fade-in is over
    moveTo(150, 150, 5050);
    ASSERT_NE(item->GetTooltip(), nullptr);
    EXPECT_EQ(item->GetTooltip()->GetClassMemberType(), CMT_TOOLTIP);
    EXPECT_TRUE(item->GetTooltip()->IsVisible());
    moveTo(110, 110, 5100);
    EXPECT_FALSE(item->GetTooltip()->IsVisible()) << "outside the item";
    CastMember* first = item->GetTooltip();
    moveTo(145, 145, 5200);
    EXPECT_EQ(item->GetTooltip(), first) << "the same sprite comes back";
    EXPECT_TRUE(item->GetTooltip()->IsVisible());
    cast->SafeDelete(d);
}

// Clicks queued on the screen reach a tiled dialog by its pixels: a press on the keyed fill
// of the header band counts as outside (the dialog flashes) unless the pixel test is off;
// a tile takes the press quietly, and the button closes the dialog.
TEST_F(ResizableTest, QueuedClicksFollowTheTiledFramesPixels) {
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\nminsize=64,84\npos=100,80\n[ctl]\na=bg\nb=ok\n") +
                         kBackground3 + "headerheight=20\nfooterheight=10\n" +
                         "[ok]\ntype=button\nimg=btn.bmp\nid=1\npin=0\npos=12,40\n");
    ASSERT_TRUE(d->IsBuilt());
    d->Show(0, 0, -1, -1, false, 0);
    ASSERT_EQ(cast->GetDialog(), d);
    At(5000);
    DialogItem* ok = d->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    const int X = d->GetX(), Y = d->GetY();
    const int bx = X + ok->GetX() + 10, by = Y + ok->GetY() + 10;
    EXPECT_TRUE(stagetest::SameRGB(Pixel(X + 30, Y + 10), Color(0, 0, 0, 255))) << "the keyed band shows the screen";
    EXPECT_TRUE(stagetest::SameRGB(Pixel(bx, by), kNormal));

    struct Case {
        const char* label;
        int x, y;
        bool perPixel;
        bool onPixel;
        bool flashes;
    } cases[] = {
        {"keyed header band", X + 30, Y + 10, true, false, true},
        {"keyed band, pixel test off", X + 30, Y + 10, false, true, false},
        {"a tile", X + 30, Y + 30, true, true, false},
        {"beside the dialog", X - 5, Y + 30, true, false, true},
    };
    uint32_t t = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        d->UsePerPixelAccuracy(c.perPixel);
        EXPECT_EQ(d->OnPixel(c.x, c.y), c.onPixel);
        mgr->MouseDown(c.x, c.y, 1);
        At(t += 400);
        EXPECT_EQ(d->GetState() > 1, c.flashes);
        mgr->MouseUp(c.x, c.y, 1);
        Settle(t, 600);  // the flash is over
        EXPECT_EQ(d->GetState(), 1);
        EXPECT_EQ(cast->GetDialog(), d);
        EXPECT_TRUE(Reports().empty());
    }
    d->UsePerPixelAccuracy(true);
    mgr->MouseDown(bx, by, 1);
    At(t += 100);
    EXPECT_TRUE(stagetest::SameRGB(Pixel(bx, by), kPressed));
    mgr->MouseUp(bx, by, 1);
    At(t += 100);
    EXPECT_TRUE(Has("L clicked 7,1,1")) << "an image dialog closes with the mouse button in the report";
    EXPECT_EQ(cast->GetDialog(), nullptr);
    cast->SafeDelete(d);
}

// While the pointer stays on the item, its tooltip's fade-in starts again every frame
// from the alpha it reached, so after one fade-in time it is not yet at full strength.
TEST_F(ResizableTest, ItemTooltipFadesInAgainEveryFrameOverTheItem) {
    tyvo::test::WriteFile("tip.cfg", std::string("[font]\nfont=") + kFontFile +
                                         "\nfontsize=16\n[appearance]\nfadein=200\n[bodytext]\na=Help\n");
    Resizable* d = Build(std::string("[dialog]\ncontrols=ctl\ntext=0\npos=100,100\nminsize=200,100\n[ctl]\na=bg\nb=ok\n") +
                         kBackground32 + "[ok]\ntype=button\nimg=btn.bmp\nid=3\npos=40,40\ntooltip=tip.cfg\n");
    ASSERT_TRUE(d->IsBuilt());
    d->Show(0, 0, -1, -1, false, 0);
    DialogItem* item = d->GetItemByID(3);
    ASSERT_NE(item, nullptr);
    At(5000);
    mgr->MouseMove(150, 150);
    At(5050);  // the tooltip is made
    mgr->MouseMove(110, 110);
    At(5100);  // and hidden outside the item
    auto* tip = dynamic_cast<CastMemberTooltip*>(item->GetTooltip());
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->GetFadeInSpeed(), 200);
    mgr->MouseMove(150, 150);
    for (uint32_t t = 5150; t <= 5350; t += 50) At(t);  // 200 ms over the item
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_GT(tip->GetAlpha(), 0);
    EXPECT_LT(tip->GetAlpha(), tip->GetFadeAlphaMax());
    cast->SafeDelete(d);
}
