// A running shell with its menu cast on the dummy screen, a game that records what the
// options dialog asks of it, generated pictures and the options and high-detail layouts,
// for the options dialog tests. Clicks go through the primary screen's input queue.
#pragma once

#include "shell/ShellGameFixtures.h"

#include "app/ConfigFileGame.h"
#include "dialogs/DialogItem.h"
#include "options/OptionsDialog.h"
#include "foundation/Rectangle.h"
#include "stage/Cast.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace optionstest {

inline const char* const kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The input clock of the screens, moved with the screen clock.
struct Ticks : AnimationManager {
    using AnimationManager::SetAppStateSource;
    using AnimationManager::SetTickSource;
    static uint32_t& Now() {
        static uint32_t now = 1000;
        return now;
    }
};

class OptionsGame : public shelltest::ShellGame {
public:
    void SetVolumeSounds(int v) override {
        calls.push_back("sounds " + std::to_string(v));
        ShellGame::SetVolumeSounds(v);
    }
    void SetVolumeMusic(int v) override {
        calls.push_back("music " + std::to_string(v));
        ShellGame::SetVolumeMusic(v);
    }
    void SetHighDetail(bool on) override {
        calls.push_back(std::string("detail ") + (on ? "1" : "0"));
        ShellGame::SetHighDetail(on);
    }
    void CreateNewWebUpdater(int mode, std::string a, std::string b) override {
        calls.push_back("updater " + std::to_string(mode) + " " + a + " " + b);
        ShellGame::CreateNewWebUpdater(mode, a, b);
    }
    std::vector<std::string> calls;
};

class OptionsShell : public AppScript {
public:
    using AppScript::AppScript;
    void SetFullScreen(bool on) override {
        fullScreens.push_back(on);
        if (deleteSelf) {
            delete this;  // what a game must not do there
            return;
        }
        AppScript::SetFullScreen(on);
    }
    std::vector<bool> fullScreens;
    bool deleteSelf = false;
};

// A picture of w x h per look, each look one colour, magenta top-left (the colour key).
inline void Picture(const std::string& path, int w, int h, int looks, Uint8 shade) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w * looks, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    for (int i = 0; i < looks; ++i) {
        SDL_Rect r{static_cast<Sint16>(i * w), 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, shade, static_cast<Uint8>(40 * i), 100));
    }
    SDL_Rect key{0, 0, 1, 1};
    SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// The options layout: frame at 100,50 with the version label (id 20), OK at 20,200, the
// two boxes, the two sliders (110 wide, knob 10: value = pixels right of the start) and
// the more-information and tell-a-friend buttons; extra lines are appended (a later key
// in a section wins).
inline std::string OptionsLayout(const std::string& extra = "") {
    const std::string font = std::string("font=") + kFontFile + "\nfontsize=14\n";
    return "[dialog]\ncontrols=ctl\ntext=Options\npos=100,50\nminsize=300,260\n"
           "[ctl]\na=bg\nb=ver\n"
           "[bg]\ntype=background\nimg=tile.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\npos=100,50\n"
           "[ver]\ntype=label\nid=20\nstr=x\npos=200,230\n" + font +
           "[okbutton]\nimg=btn.bmp\npos=20,200\n"
           "[fullscreen]\nimg=box.bmp\nstr=Full screen\npos=20,20\n" + font +
           "[highdetail]\nuse=1\nimg=box.bmp\nstr=High detail\npos=20,50\n" + font +
           "[moreinfo]\nimg=btn.bmp\npos=200,50\n"
           "[tellafriend]\nuse=0\n"
           "[tellafriendbutton]\nimg=btn.bmp\npos=200,150\n"
           "[soundsslider]\nleftimage=track.bmp\nrightimage=track.bmp\nknobimage=knob.bmp\norientation=1\npos=20,100\n"
           "[musicslider]\nleftimage=track.bmp\nrightimage=track.bmp\nknobimage=knob.bmp\norientation=1\npos=20,130\n"
           "[optionslabel]\nstr=Options\npos=20,0\n" + font + extra;
}

inline std::string HighDetailLayout(const std::string& extra = "") {
    return std::string("[dialog]\ncontrols=ctl\ntext=Notice\n[ctl]\na=bg\n") +
           "[bg]\ntype=background\nimg=tile.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\npos=150,120\n"
           "[bodytext]\nstr=More detail needs a faster machine\ndim=200,40\npos=20,20\nfont=" + kFontFile +
           "\nfontsize=12\n[okbutton]\nimg=btn.bmp\npos=20,80\nid=7\nexitcode=0\n" + extra;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigFile::TurnEncryption(false);
        Ticks::SetTickSource([] { return Ticks::Now(); });
        Ticks::SetAppStateSource([] { return static_cast<Uint8>(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE); });
        tyvo::test::WriteFile("cfg/fonts.cfg", std::string("[font]\nname=") + kFontFile +
                                                   "\nsize=16\nsmallsize=12\ndialogsize=14\n");
        shelltest::WriteSplash();
        shelltest::WriteMenu();
        tyvo::test::WriteFile("cfg/skin.cfg", std::string("[controllabel]\nfont=") + kFontFile + "\nfontsize=14\n");
        Picture("tile.bmp", 16, 48, 3, 60);  // 3 x 3 tiles of 16
        Picture("btn.bmp", 40, 20, 4, 200);
        Picture("box.bmp", 16, 16, 4, 120);
        Picture("track.bmp", 110, 10, 1, 30);
        Picture("knob.bmp", 10, 10, 1, 250);
    }
    void TearDown() override {
        shell = nullptr;
        script.reset();
        app.reset();
        Ticks::SetTickSource(nullptr);
        Ticks::SetAppStateSource(nullptr);
    }
    // The application and the shell (an OptionsShell or a game's class derived from it)
    // with its menu resources loaded from these layouts.
    template <class S = OptionsShell>
    void Start(const std::string& options = OptionsLayout(), const std::string& settings = "",
               const std::string& highDetail = HighDetailLayout()) {
        tyvo::test::WriteFile("cfg/doptions.cfg", options);
        tyvo::test::WriteFile("cfg/dhighdetail.cfg", highDetail);
        shelltest::WriteGameSettings("musicvol=127\nsoundsvol=64\nhighdetail=1\n" + settings);
        app = std::make_unique<OptionsGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        // The test game makes its screen itself; the game area is the whole screen.
        Rectangle::SetScreenWH(app->GetAppWidth(), app->GetAppHeight());
        shell = new S(app.get(), app->clock);
        script.reset(shell);
        app->primaryManager->SetScript(shell);
        shell->LoadMenuResources(false);
        Frames(2);  // the menu cast becomes the screen's
        // As the menu's fade-in leaves it: the screen shows and takes input.
        app->primaryManager->SetMasterAlpha(255);
        app->primaryManager->SetMasterInput(true);
        Frames(1);
    }
    void Frames(int n, uint32_t ms = 50) {
        for (int i = 0; i < n; ++i) {
            Ticks::Now() += ms;
            app->Frame(ms);
        }
    }
    AnimationManager* Screen() { return app->primaryManager; }
    Cast* MenuCast() { return shell->GetCast(); }
    // Opens the options dialog as the menu's options button does and lets it settle.
    OptionsDialog* Open() {
        shell->ButtonClicked(12, 1);
        Frames(10);
        return dynamic_cast<OptionsDialog*>(shell->_optionsDialog);
    }
    void Press(int x, int y) {
        Screen()->MouseDown(x, y, 1);
        Frames(1);
    }
    void Release(int x, int y) {
        Screen()->MouseUp(x, y, 1);
        Frames(1);
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
        Frames(10);
    }
    // The middle of an item of a dialog.
    void ClickItem(CastMemberDialog* d, int id) {
        DialogItem* item = d->GetItemByID(id);
        ASSERT_NE(item, nullptr) << "item " << id;
        Click(item->GetScreenX() + item->GetFrameWidth() / 2, item->GetScreenY() + item->GetFrameHeight() / 2);
    }
    // A click on a horizontal slider at a percentage of its travel.
    void SlideTo(CastMemberDialog* d, int id, int percent) {
        DialogItem* item = d->GetItemByID(id);
        ASSERT_NE(item, nullptr) << "slider " << id;
        const int x = item->GetScreenX() + 5 + percent, y = item->GetScreenY() + 5;
        Click(x, y);
    }
    std::string Settings() { return tyvo::test::ReadFile(SupportFolder() + "game.cfg"); }
    static std::string SupportFolder() { return tyvo::test::SupportFolder(); }
    bool Called(const std::string& call) {
        return std::find(app->calls.begin(), app->calls.end(), call) != app->calls.end();
    }

    std::unique_ptr<OptionsGame> app;
    std::unique_ptr<AppScript> script;
    OptionsShell* shell = nullptr;
};

}  // namespace optionstest
