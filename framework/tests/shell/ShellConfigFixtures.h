// Shared by the tests of the shell's configuration schemas: a dummy screen for pictures,
// the TrueType engine for fonts, a small game folder (pictures, a font, an image index)
// written byte by byte, and the image store over that index; and the texts of layouts
// that tests of the running shell write for its dialogs.
#pragma once

#include "media/SheetFixtures.h"

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "support/ShellLayouts.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tyvo::test {

class ShellConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases rewrite the same file; a scrambled copy made by an earlier case would be
        // read instead of the new text.
        ConfigFile::TurnEncryption(false);
        ASSERT_NE(OpenScreen(32), nullptr);
        ASSERT_EQ(TTF_Init(), 0);
        WriteFile("fonts/sans.ttf", ReadFile(kSansFont));
        ASSERT_TRUE(PathExists("fonts/sans.ttf"));
        // Pictures told apart by their cell widths.
        WriteSheet("img/bg.png", 1, 1, 20, 10);
        WriteSheet("img/bg2.png", 1, 1, 30, 15);
        WriteSheet("img/btn4.png", 4, 1, 8, 8, true);
        WriteSheet("img/sprite4.png", 4, 1, 6, 6);
        WriteSheet("img/shared.png", 2, 1, 5, 5);
        WriteFile("cfg/images.cfg", "[images]\nshared=img/shared.png,2\n");
        store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    }
    void TearDown() override {
        store.reset();
        ConfigFile::DestroyRegisteredFonts();
        TTF_Quit();
        SDL_Quit();
    }

    // A font registered under the name, as the application registers its fonts.
    static Font* RegisterFont(const std::string& name) {
        auto* font = new Font("fonts/sans.ttf", 14);
        ConfigFile::RegisterFont(font, name);
        return font;
    }

    // Whether the picture is the shared sheet of the image store.
    static bool IsShared(Image* image) {
        return image != nullptr && image->GetImageResource() == ImageResources::Get("shared");
    }

    // Whether the log reports the required key as missing from the file.
    static bool Reported(const std::string& file, const std::string& section, const std::string& key) {
        return DebugLog().find("Missing Value for " + file + "::[" + section + "]" + key + " ") != std::string::npos;
    }

    std::unique_ptr<ImageResources> store;
};

// "r,g,b,a" of a colour, "x,y" of a point or size: one comparison per value.
inline std::string Text(const Color& c) {
    return std::to_string(c.GetR()) + "," + std::to_string(c.GetG()) + "," + std::to_string(c.GetB()) + "," +
           std::to_string(c.GetA());
}
inline std::string Text(const FrPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
inline std::string Text(const Dimension& d) { return std::to_string(d.w) + "," + std::to_string(d.h); }

// A dialog layout of class Layout read from its file, with the theme "cfg/skin.cfg" (written
// anew each time) as the parent its missing keys come from.
template <typename Layout>
class LayoutTest : public ShellConfigTest {
protected:
    // Writes the layout's file, then reads it.
    std::unique_ptr<Layout> LoadLayout(const char* file, const std::string& text, const std::string& skin = "") {
        WriteFile(file, text);
        return OpenLayout(file, skin);
    }
    // Reads the layout's file as it stands (missing or not).
    std::unique_ptr<Layout> OpenLayout(const char* file, const std::string& skin = "") {
        WriteFile("cfg/skin.cfg", skin);
        skinCfg = std::make_unique<ConfigFile>("cfg/skin.cfg");
        return std::make_unique<Layout>(file, skinCfg.get(), false);
    }
    void TearDown() override {
        skinCfg.reset();
        ShellConfigTest::TearDown();
    }
    std::unique_ptr<ConfigFile> skinCfg;
};

}  // namespace tyvo::test
