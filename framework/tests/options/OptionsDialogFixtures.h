// Shared by the tests of the information dialogs: a dummy screen with input ticks and an
// application object, a theme ("cfg/skin.cfg") with a label font, generated pictures (a
// tile for the frame, button looks, a page strip) and a layout written byte by byte.
#pragma once

#include "dialogs/ControlFixtures.h"

#include "foundation/ConfigFile.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <string>

namespace optionstest {

using dialogtest::kFontFile;

// The frame every layout here shares: no text of its own, a background of whole tiles.
inline std::string Frame(const std::string& dialogExtra = "") {
    return "[dialog]\ncontrols=ctl\ntext=0\n" + dialogExtra +
           "[ctl]\na=bg\n[bg]\ntype=background\nimg=img/tiles.bmp\nheaderheight=0\n";
}

inline std::string FontLines(int size = 16) {
    return std::string("font=") + kFontFile + "\nfontsize=" + std::to_string(size) + "\n";
}

class InfoDialogTest : public dialogtest::ControlTest {
protected:
    void SetUp() override {
        // Cases rewrite the same file; a scrambled copy of an earlier one would be read.
        ConfigFile::TurnEncryption(false);
        ControlTest::SetUp();
        app->fontNormal = font.get();
        Bmp("img/done.bmp", 40, 20, {kNormal, kPressed, kHover, kInactive});
    }
    void TearDown() override {
        // The dialogs borrow the layouts' pictures and fonts: they go first, and the fonts
        // before the font engine stops.
        ReleaseDialogs();
        ReleaseLayouts();
        app->fontNormal = nullptr;
        ControlTest::TearDown();
    }
    virtual void ReleaseDialogs() = 0;
    virtual void ReleaseLayouts() = 0;

    // A click through the screen's input queue, seen in the frame at t.
    void Click(int x, int y, uint32_t t) {
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
        At(t);
    }
    void ClickItem(CastMemberDialog* d, DialogItem* item, uint32_t t) {
        ASSERT_NE(item, nullptr);
        Click(d->GetX() + item->GetX() + 5, d->GetY() + item->GetY() + 5, t);
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
    // How often the select sound was asked for (no sound is registered, so each request is
    // logged as not found).
    static int SelectSounds() { return Count(tyvo::test::DebugLog(), "Sound not found - AU_DIALOG_SELECT"); }
};

}  // namespace optionstest
