// The global string tables and the font factories and registry of ConfigFile.
#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace tyvo::test;

namespace {

const char kSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

std::string Log() {
    Debug::DebugFlush();
    return ReadFile(SupportFolder() + "debug.txt");
}

class ConfigFonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override {
        ConfigFile::DestroyRegisteredFonts();
        TTF_Quit();
    }
};

}  // namespace

TEST(ConfigGlobals, WhichStringsTableIsRead) {
    // With a strings table the old one is never opened (its scrambled copy is not made).
    WriteFile("cfg/strings.cfg", "[text]\r\nnew=New\r\n");
    WriteFile("cfg/oldstrings.cfg", "[Defines]\r\nN=3\r\n[text]\r\nold=Old >>N\r\nnew=Old new\r\n");
    ConfigFile::LoadGlobals();
    ASSERT_NE(ConfigFile::_stringsCfg, nullptr);
    EXPECT_EQ(ConfigFile::_oldStringsCfg, nullptr);
    EXPECT_EQ(ConfigFile::GetString("new"), "New");
    EXPECT_EQ(ConfigFile::GetString("old"), "");
    EXPECT_FALSE(PathExists("cfg/oldstrings.cfge"));
    ConfigFile::DeleteGlobalConfigs();
    EXPECT_EQ(ConfigFile::_stringsCfg, nullptr);

    // Only the old table: it is read, with the lookups' usual expansion (it is not the
    // registered strings table, so its own defines apply).
    std::remove("cfg/strings.cfg");
    std::remove("cfg/strings.cfge");
    ConfigFile::LoadGlobals();
    EXPECT_EQ(ConfigFile::_stringsCfg, nullptr);
    ASSERT_NE(ConfigFile::_oldStringsCfg, nullptr);
    EXPECT_EQ(ConfigFile::GetString("old"), "Old 3");
    EXPECT_EQ(ConfigFile::GetString("none"), "");
    ConfigFile::DeleteGlobalConfigs();
    EXPECT_EQ(ConfigFile::_oldStringsCfg, nullptr);
    EXPECT_EQ(ConfigFile::GetString("old"), "");
}

TEST(ConfigGlobals, GlobalConfigPrefersScrambledForm) {
    EXPECT_EQ(ConfigFile::GetGlobalConfig("cfg/none.cfg"), nullptr);
    // The scrambled form alone is enough, and it wins over a differing plain file.
    WriteFile("cfg/g.cfg", "[s]\r\nk=plain\r\n");
    WriteFile("cfg/g.cfge", ConfigFile::EncryptLine("[s]", 0) + "\r\n" + ConfigFile::EncryptLine("k=scrambled", 1) +
                                "\r\n");
    ConfigFile* cfg = ConfigFile::GetGlobalConfig("cfg/g.cfg");
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->Find("s", "k").Text(), "scrambled");
    delete cfg;
    // Without scrambling only the plain file counts.
    ConfigFile::TurnEncryption(false);
    WriteFile("cfg/p.cfge", "");
    EXPECT_EQ(ConfigFile::GetGlobalConfig("cfg/p.cfg"), nullptr);
}

TEST_F(ConfigFonts, GetFontRegisteredOrNew) {
    WriteFile("f.cfg", std::string("[title]\r\nRegisteredFont=title\r\n") +
                           "[body]\r\nfont=" + kSans + "\r\nfontsize=30\r\nfontstyle=1\r\n" +
                           "[plain]\r\nfont=" + kSans + "\r\n" +
                           "[unknown]\r\nRegisteredFont=nobody\r\nfont=" + kSans + "\r\n" +
                           "[nofile]\r\nfontsize=12\r\n[empty]\r\nfont=\r\n");
    ConfigFile cfg("f.cfg");
    Font* title = new Font(kSans, 24);
    ConfigFile::RegisterFont(title, "title");

    // A registered font is the same object on every call.
    EXPECT_EQ(cfg.GetFont("title"), title);
    EXPECT_EQ(cfg.GetFont("title"), title);
    EXPECT_EQ(cfg.RegisteredFont("title"), title);
    EXPECT_EQ(cfg.RegisteredFont("body"), nullptr);

    // Otherwise a new font each time, with the section's size and style.
    Font* body = cfg.GetFont("body");
    Font* body2 = cfg.GetFont("body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body2, nullptr);
    EXPECT_NE(body, body2);
    ASSERT_NE(body->GetRawFont(), nullptr);
    EXPECT_EQ(TTF_GetFontStyle(body->GetRawFont()), 1);
    Font thirty(kSans, 30);
    EXPECT_EQ(body->GetH(), thirty.GetH());

    // Defaults: size 16, normal style.
    Font* plain = cfg.GetFont("plain");
    ASSERT_NE(plain, nullptr);
    Font sixteen(kSans, 16);
    EXPECT_EQ(plain->GetH(), sixteen.GetH());
    EXPECT_EQ(TTF_GetFontStyle(plain->GetRawFont()), 0);

    // A name that is not registered falls back to the section's own font keys.
    Font* unknown = cfg.GetFont("unknown");
    ASSERT_NE(unknown, nullptr);
    EXPECT_NE(unknown, title);

    // No file: no font.
    EXPECT_EQ(cfg.GetFont("nofile"), nullptr);
    EXPECT_EQ(cfg.GetFont("empty"), nullptr);
    EXPECT_EQ(cfg.GetFont("missing section"), nullptr);
    EXPECT_EQ(cfg.NewFont("body", "nokey", "fontsize", "fontstyle"), nullptr);

    for (Font* f : {body, body2, plain, unknown}) EXPECT_TRUE(ConfigFile::SafeFontDelete(f));
}

TEST_F(ConfigFonts, SafeDeleteSparesRegisteredFonts) {
    Font* font = new Font(kSans, 16);
    ConfigFile::RegisterFont(font, "ui");
    EXPECT_FALSE(ConfigFile::SafeFontDelete(font));
    EXPECT_GT(font->TextDim("still usable").w, 0);
    EXPECT_TRUE(ConfigFile::SafeFontDelete(nullptr));

    // Forgetting the name deletes nothing; afterwards the owner may delete it.
    ConfigFile::RemoveRegisteredFont("ui");
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), nullptr);
    EXPECT_GT(font->TextDim("still usable").w, 0);
    EXPECT_TRUE(ConfigFile::SafeFontDelete(font));

    // Registering again under a used name replaces the entry.
    Font* a = new Font(kSans, 12);
    Font* b = new Font(kSans, 14);
    ConfigFile::RegisterFont(a, "x");
    ConfigFile::RegisterFont(b, "x");
    EXPECT_EQ(ConfigFile::GetRegisteredFont("x"), b);
    EXPECT_TRUE(ConfigFile::SafeFontDelete(a));
}

TEST_F(ConfigFonts, DestroyDeletesEachFontOnce) {
    // One font under two names, plus a font without a file and a null entry: each real
    // font is deleted exactly once (ASan reports a second delete, LSan a missed one).
    Font* shared = new Font(kSans, 16);
    ConfigFile::RegisterFont(shared, "title");
    ConfigFile::RegisterFont(shared, "heading");
    ConfigFile::RegisterFont(new Font(), "unopened");
    ConfigFile::RegisterFont(nullptr, "nothing");
    ConfigFile::DestroyRegisteredFonts();
    EXPECT_EQ(ConfigFile::GetRegisteredFont("title"), nullptr);
    EXPECT_EQ(ConfigFile::GetRegisteredFont("heading"), nullptr);

    // The registry starts again empty on its next use.
    Font* again = new Font(kSans, 16);
    ConfigFile::RegisterFont(again, "title");
    EXPECT_EQ(ConfigFile::GetRegisteredFont("title"), again);
    ConfigFile::DestroyRegisteredFonts();
    ConfigFile::DestroyRegisteredFonts();
    EXPECT_TRUE(Log().find("***ERROR***") == std::string::npos);
}
