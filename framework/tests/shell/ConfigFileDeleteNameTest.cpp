// The delete-name dialog's layout: four controls read through their own classes, the
// texts around the player's name, the combine flag held on, fallbacks to the theme,
// damaged files, and what destruction releases.
#include "ShellConfigFixtures.h"

#include "app/Framework.h"
#include "shell/ConfigFileDeleteNameDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

// Besides being the path given to LoadLayout, this name appears literally in the "Bad line" log
// text that a later test expects, so the two must change together.
const char kFile[] = "cfg/ddelname.cfg";
// The theme test writes its skin text here before it builds the application, and the missing-file
// case names it for an otherwise plain parent.
const char kSkin[] = "cfg/skin.cfg";

// Every key of every section; "Remove " keeps its trailing blank.
const char kFull[] =
    "[bodytext]\nstr=Really?@Think twice\npos=10,20\ndim=200,60\njustify=0\nfont=fonts/sans.ttf\nfontsize=11\n"
    "col=1,2,3\nshadowdepth=3\nshadowcol=4,5,6\ncombine=0\nid=7\npin=2\nnomargins=1\nvisible=0\ntooltip=tipbody\n"
    "[deletetext]\nstr=placeholder\npos=30,40\ndim=180,20\njustify=1\nRegisteredFont=ui\ncol=7,8,9\nshadowdepth=0\n"
    "shadowcol=10,11,12\ncombine=0\nid=8\ntooltip=tiplabel\n"
    "[yesbutton]\nimg=img/yes.bmp\nperpixel=1\npos=50,60\nid=1\nexitcode=3\nenter=1\nesc=0\nenabled=0\n"
    "immediateaction=0\nsound=click\n"
    "[nobutton]\nimgname=shared\npos=70,80\nid=2\nexitcode=4\nesc=1\n"
    "[deletetext2]\nbeforename=Remove \naftername= for good?\n";

// Adds what the shared fixture does not give: the picture that kFull names for the yes button, and
// a helper that joins the question from its two texts.
class DeleteNameConfigTest : public LayoutTest<ConfigFileDeleteNameDialog> {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // kFull's [yesbutton] loads this picture and the test then expects its width of 32. A
        // failed ASSERT in SetUp makes gtest skip the test body, so no test runs without the
        // picture.
        ASSERT_TRUE(SaveBmp("img/yes.bmp", 32, 12, 24, 0, 200, 0));
    }
    // The layout comes back as a unique_ptr, so a test can destroy it at a chosen moment, as the
    // destruction test does with reset().
    std::unique_ptr<ConfigFileDeleteNameDialog> Load(const std::string& text, const std::string& skin = "") {
        return LoadLayout(kFile, text, skin);
    }
    // Plain joining with no separator: the blanks around the name must come from the two texts.
    // "Remove " + "Ann" + " for good?" gives "Remove Ann for good?".
    static std::string Question(ConfigFileDeleteNameDialog& d, const std::string& player) {
        return d.beforeName + player + d.afterName;
    }
};

}  // namespace

TEST_F(DeleteNameConfigTest, EveryKeyIsRead) {
    // Registered before the layout is loaded, because [deletetext] asks for it by name with
    // RegisteredFont=ui.
    Font* ui = RegisterFont("ui");
    auto d = Load(kFull);
    EXPECT_EQ(d->NumErrors(), 0);

    ControlTextBox& body = d->bodyTextBox;
    EXPECT_EQ(body.GetKind(), CONTROL_TEXTBOX);
    EXPECT_EQ(body.GetSection(), "bodytext");
    EXPECT_EQ(body.str, "Really?@Think twice");
    EXPECT_EQ(Text(body.pos), "10,20");
    EXPECT_EQ(Text(body.dim), "200,60");
    EXPECT_EQ(body.justify, 0);
    ASSERT_NE(body.font, nullptr);
    // The section names a font file and a size, so the body gets a font of its own even though a
    // registered one exists.
    EXPECT_NE(body.font, ui);
    // The file gives three numbers and the fourth, alpha, is filled in as 255. The same holds for
    // the other colours below.
    EXPECT_EQ(Text(body.col), "1,2,3,255");
    EXPECT_EQ(body.shadowdepth, 3);
    EXPECT_EQ(Text(body.shadowcol), "4,5,6,255");
    EXPECT_EQ(body.id, 7);
    EXPECT_EQ(body.pin, 2);
    EXPECT_TRUE(body.nomargins);
    EXPECT_EQ(body.visible, 0);
    EXPECT_EQ(body.tooltip, "tipbody");
    // kFull says combine=0 in this section, so a true flag here shows that the key does not decide
    // it.
    EXPECT_TRUE(body.combine);

    ControlLabel& label = d->deleteLabel;
    EXPECT_EQ(label.GetKind(), CONTROL_LABEL);
    EXPECT_EQ(label.GetSection(), "deletetext");
    EXPECT_EQ(label.str, "placeholder");
    EXPECT_EQ(Text(label.pos), "30,40");
    EXPECT_EQ(Text(label.dim), "180,20");
    EXPECT_EQ(label.justify, 1);
    // Pointer equality matters: the label borrows the registered font itself, not a copy, which is
    // why the layout must not free it.
    EXPECT_EQ(label.font, ui);
    EXPECT_EQ(Text(label.col), "7,8,9,255");
    EXPECT_EQ(label.shadowdepth, 0);
    EXPECT_EQ(Text(label.shadowcol), "10,11,12,255");
    EXPECT_EQ(label.id, 8);
    EXPECT_EQ(label.tooltip, "tiplabel");
    EXPECT_TRUE(label.combine);

    ControlButton& yes = d->yesButton;
    EXPECT_EQ(yes.GetKind(), CONTROL_BUTTON);
    // An ASSERT rather than an EXPECT, since the lines below dereference the image.
    ASSERT_NE(yes.image, nullptr);
    EXPECT_EQ(yes.image->GetW(), 32);  // the file, whole: the dialog cuts the looks
    // "img" loads a picture that belongs to this button, while "imgname" on the no button below
    // takes one from the image store.
    EXPECT_FALSE(IsShared(yes.image));
    ASSERT_NE(yes.image->GetCanvas(), nullptr);
    // A non-zero alpha mask means that the SDL surface carries an alpha channel for each pixel.
    EXPECT_NE(yes.image->GetCanvas()->GetSurface()->format->Amask, 0u);  // "perpixel"
    EXPECT_EQ(Text(yes.pos), "50,60");
    EXPECT_EQ(yes.id, 1);
    EXPECT_EQ(yes.exitcode, 3);
    EXPECT_TRUE(yes.enter);
    EXPECT_FALSE(yes.esc);
    EXPECT_FALSE(yes.enabled);
    EXPECT_FALSE(yes.immediateaction);
    EXPECT_EQ(yes.sound, "click");

    ControlButton& no = d->noButton;
    EXPECT_TRUE(IsShared(no.image));
    EXPECT_EQ(Text(no.pos), "70,80");
    EXPECT_EQ(no.id, 2);
    EXPECT_EQ(no.exitcode, 4);
    // [nobutton] has no "enter" and no "enabled" key, so these are the defaults, false and true.
    // The yes button sets both the other way round, which shows that values do not spill from one
    // button to the other.
    EXPECT_FALSE(no.enter);
    EXPECT_TRUE(no.esc);
    EXPECT_TRUE(no.enabled);

    // Compared with its blank: if the reader trimmed values, the question would run together as
    // "RemoveAnn". The leading blank of the second text is kept in the same way.
    EXPECT_EQ(d->beforeName, "Remove ");
    EXPECT_EQ(d->afterName, " for good?");
    EXPECT_EQ(Question(*d, "Ann"), "Remove Ann for good?");
}

TEST_F(DeleteNameConfigTest, AnEmptyFileGivesTheDefaults) {
    // Nothing here is required: with fast failure armed a missing key would be reported.
    ConfigFile::SetFastFailure(true);
    // The flag above is static on ConfigFile, so it has to be set before this load to affect it.
    auto d = Load("");
    EXPECT_EQ(d->NumErrors(), 0);
    EXPECT_EQ(DebugLog().find("Missing Value"), std::string::npos);

    // A braced list in a range-for needs one element type, so the text box pointer is cast to
    // ControlLabel* to share the checks with the label.
    for (ControlLabel* c : {static_cast<ControlLabel*>(&d->bodyTextBox), &d->deleteLabel}) {
        EXPECT_EQ(c->str, " ");
        EXPECT_EQ(Text(c->pos), "-1,-1");
        EXPECT_EQ(Text(c->dim), "40,15");
        EXPECT_EQ(c->justify, 2);
        EXPECT_EQ(c->font, nullptr);
        EXPECT_EQ(Text(c->col), "0,0,0,255");
        EXPECT_EQ(c->shadowdepth, 2);
        EXPECT_EQ(c->id, 0);
        EXPECT_EQ(c->visible, 1);
        EXPECT_TRUE(c->combine);
    }
    // An exitcode of 1 and an enabled button are defaults that differ from zero, so a button left
    // at zeroed fields would fail here.
    for (ControlButton* b : {&d->yesButton, &d->noButton}) {
        EXPECT_EQ(b->image, nullptr);
        EXPECT_EQ(Text(b->pos), "-1,-1");
        EXPECT_EQ(b->exitcode, 1);
        EXPECT_FALSE(b->enter);
        EXPECT_FALSE(b->esc);
        EXPECT_TRUE(b->enabled);
    }
    EXPECT_EQ(d->beforeName, "Delete ");
    EXPECT_EQ(d->afterName, "?");
    EXPECT_EQ(Question(*d, "Ann"), "Delete Ann?");

    // What the dialog cannot show is said once per control.
    for (const char* section : {"bodytext", "deletetext"})
        EXPECT_NE(DebugLog().find(std::string("Control [") + section + "]: no font"), std::string::npos) << section;
    for (const char* section : {"yesbutton", "nobutton"})
        EXPECT_NE(DebugLog().find(std::string("Control [") + section + "]: no image"), std::string::npos) << section;
}

TEST_F(DeleteNameConfigTest, BothTextsAreAlwaysCombined) {
    // Zero, one, a negative number, a word, an empty value and, with "", no key at all. The same
    // line goes into both sections, so neither control can escape through its own way of reading.
    const char* values[] = {"combine=0\n", "combine=1\n", "combine=-3\n", "combine=no\n", "combine=\n", ""};
    for (const char* v : values) {
        auto d = Load(std::string("[bodytext]\n") + v + "[deletetext]\n" + v);
        EXPECT_TRUE(d->bodyTextBox.combine) << v;
        EXPECT_TRUE(d->deleteLabel.combine) << v;
    }
}

TEST_F(DeleteNameConfigTest, TheTextsAroundTheName) {
    // Each half falls back by itself: with only beforename=Forget the default "?" still closes the
    // question. A key with an empty value counts as given, so two empty values leave just "Ann"
    // and do not bring back "Delete " and "?".
    struct Case {
        const char* lines;
        const char* question;
    } cases[] = {
        {"", "Delete Ann?"},
        {"[deletetext2]\n", "Delete Ann?"},
        {"[deletetext2]\nbeforename=Forget \n", "Forget Ann?"},
        {"[deletetext2]\naftername=!\n", "Delete Ann!"},
        {"[deletetext2]\nbeforename=\naftername=\n", "Ann"},
        {"[deletetext]\nbeforename=X\naftername=Y\n", "Delete Ann?"},  // only [deletetext2] counts
    };
    for (const Case& c : cases) {
        auto d = Load(c.lines);
        EXPECT_EQ(Question(*d, "Ann"), c.question) << c.lines;
    }
    // The name goes in as given.
    auto d = Load("");
    // The result has two blanks after "Delete", one from the default text and one from the name,
    // and the name's own trailing blank stays before the "?".
    EXPECT_EQ(Question(*d, " ann "), "Delete  ann ?");
}

TEST_F(DeleteNameConfigTest, KeysFallBackToTheThemeAndItsLabelLook) {
    // The theme is both the parent and the application's theme, as in the shell.
    const std::string skin =
        "[controllabel]\nRegisteredFont=ui\ncol=5,5,5\nshadowdepth=4\njustify=0\n"
        "[deletetext]\nstr=From the theme\npos=3,4\n"
        "[yesbutton]\nimgname=shared\nexitcode=9\n"
        "[deletetext2]\naftername=!?\n";
    // On disk before the Framework is constructed; the same text is passed to Load below, so the
    // application's theme and the layout's parent agree.
    WriteFile(kSkin, skin);
    store.reset();  // the application keeps the image store of its own
    Framework app;
    Font* ui = RegisterFont("ui");
    // Sets only a position, a colour and the first half of the question. The other values checked
    // below must therefore come from the theme or from the defaults.
    auto d = Load("[deletetext]\npos=1,2\ncol=6,6,6\n[deletetext2]\nbeforename=Drop \n", skin);

    EXPECT_EQ(d->deleteLabel.str, "From the theme");
    EXPECT_EQ(Text(d->deleteLabel.pos), "1,2");           // the file first
    EXPECT_EQ(Text(d->deleteLabel.col), "6,6,6,255");
    // Neither file gives shadowdepth in [deletetext], so the value 4 comes from [controllabel] and
    // replaces the built-in 2.
    EXPECT_EQ(d->deleteLabel.shadowdepth, 4);              // the theme's label look
    EXPECT_EQ(d->deleteLabel.justify, 0);
    EXPECT_EQ(d->deleteLabel.font, ui);
    // No file has a [bodytext] section here, so this shows that a text box takes the
    // [controllabel] look as well.
    EXPECT_EQ(d->bodyTextBox.font, ui);
    EXPECT_EQ(Text(d->bodyTextBox.col), "5,5,5,255");
    EXPECT_TRUE(IsShared(d->yesButton.image));
    EXPECT_EQ(d->yesButton.exitcode, 9);
    // The theme's picture is given for [yesbutton] alone, so the other button stays without one.
    EXPECT_EQ(d->noButton.image, nullptr);
    // The halves come from different files: "Drop " from the layout and "!?" from the theme.
    EXPECT_EQ(Question(*d, "Ann"), "Drop Ann!?");
}

TEST_F(DeleteNameConfigTest, MalformedValuesKeepTheirDefaults) {
    auto d = Load(
        "[bodytext]\npos=1\ndim=a,b,c\ncol=9\n"
        "[deletetext]\nshadowcol=1;2;3\nshadowdepth=deep\n"
        "[yesbutton]\nimg=img/missing.bmp\npos=x\nexitcode=two\n"
        "[nobutton]\nimgname=nosuch\n");
    // One number where two are needed is rejected as a whole: the result is -1,-1 and not 1,-1.
    EXPECT_EQ(Text(d->bodyTextBox.pos), "-1,-1");
    EXPECT_EQ(Text(d->bodyTextBox.dim), "40,15");
    EXPECT_EQ(Text(d->bodyTextBox.col), "0,0,0,255");
    EXPECT_EQ(Text(d->deleteLabel.shadowcol), "0,0,0,255");
    EXPECT_EQ(d->deleteLabel.shadowdepth, 0);  // a word reads as the number 0
    EXPECT_EQ(Text(d->yesButton.pos), "-1,-1");
    // As with shadowdepth, an unreadable number becomes 0 and not the default, which is 1 for an
    // exit code.
    EXPECT_EQ(d->yesButton.exitcode, 0);
    EXPECT_EQ(d->yesButton.image, nullptr);
    // A name the image store does not know gives its blank stand-in picture.
    ASSERT_NE(d->noButton.image, nullptr);
    // The two ways to name a picture fail differently: a missing "img" file leaves a null image,
    // an unknown "imgname" still gives an object.
    EXPECT_TRUE(ImageResources::IsPlaceholder(d->noButton.image->GetImageResource()));
    // The five are the malformed lists: pos, dim and col of the body, shadowcol of the label and
    // pos of the yes button. Words read as numbers and pictures not found add nothing to the
    // count.
    EXPECT_EQ(d->NumErrors(), 5);
    EXPECT_NE(DebugLog().find("Control [yesbutton]: no image"), std::string::npos);
    EXPECT_NE(DebugLog().find("No image for nosuch"), std::string::npos);
}

TEST_F(DeleteNameConfigTest, DamagedOrMissingFilesAreSafe) {
    {
        // An unclosed section header and a line without "=": the rest still reads.
        auto d = Load("[bodytext\nstr=Body\nnot a key\n[deletetext2]\naftername=.\n");
        // The value landed in the body, so "[bodytext" opened its section even without the closing
        // bracket.
        EXPECT_EQ(d->bodyTextBox.str, "Body");
        EXPECT_EQ(d->afterName, ".");
        // The line without "=" is the one error; the unclosed header is not counted.
        EXPECT_EQ(d->NumErrors(), 1);
        EXPECT_NE(DebugLog().find("Bad line: not a key in cfg/ddelname.cfg"), std::string::npos);
    }
    {
        // Sections of another dialog only: every control keeps its defaults.
        auto d = Load("[okbutton]\nimgname=shared\n[textinput]\nlimit=4\n");
        EXPECT_EQ(d->yesButton.image, nullptr);
        EXPECT_EQ(d->deleteLabel.str, " ");
        EXPECT_EQ(Question(*d, "Ann"), "Delete Ann?");
    }
    {
        // No file at all: reported, and the layout is the defaults.
        auto parent = std::make_unique<ConfigFile>(kSkin);
        // Built directly because Load uses kFile, and this case needs a path with no file. The
        // parent is passed as a raw pointer and is declared first, so it is destroyed after the
        // layout.
        ConfigFileDeleteNameDialog d("cfg/none.cfg", parent.get(), false);
        EXPECT_GT(d.NumErrors(), 0);
        EXPECT_NE(DebugLog().find("FILE NOT FOUND! - cfg/none.cfg"), std::string::npos);
        EXPECT_EQ(d.yesButton.image, nullptr);
        EXPECT_TRUE(d.deleteLabel.combine);
        EXPECT_EQ(Question(d, "Ann"), "Delete Ann?");
    }
    {
        // No parent.
        WriteFile(kFile, "[nobutton]\nimgname=shared\n");
        // With a null parent a key can come only from the file itself, and construction must not
        // depend on having a theme.
        ConfigFileDeleteNameDialog d(kFile, nullptr, false);
        EXPECT_TRUE(IsShared(d.noButton.image));
    }
}

TEST_F(DeleteNameConfigTest, DestructionLeavesRegisteredFontsAndSharedSheetsAlive) {
    Font* ui = RegisterFont("ui");
    // LeakSanitizer checks that the button pictures and the body's own font are freed;
    // AddressSanitizer that nothing is freed twice.
    Load(kFull).reset();
    // The registry must still hand out the same pointer after the layout that borrowed the font is
    // gone.
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // Reads the font object itself: a dangling pointer would still pass the comparison above, but
    // AddressSanitizer reports this access.
    EXPECT_GT(ui->GetH(), 0);
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
    // A second layout over the same shared sheet still gets it.
    auto again = Load(kFull);
    EXPECT_TRUE(IsShared(again->noButton.image));
}
