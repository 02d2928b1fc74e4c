// Arbitrary bytes as a dialog layout: a configuration-built dialog made from the file's
// "dialog" section on a small screen, shown, run for a few frames (with a key press or
// a click when the input asks) and deleted; then the same file read as the shell's main
// menu and play-as dialog layouts. No crash, no leak, no hang, whatever the layout says.
//
// The first byte picks a layout put before the bytes (pictures, a font and controls the
// file can name, so that the fuzzer starts from dialogs that build), how the dialog is
// shown, the clock's step, and the input sent to it.
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "stage/DialogListener.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/Rectangle.h"
#include "media/Font.h"
#include "shell/ConfigFileMenu.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

#include "StageFuzzSupport.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <string>

using stagefuzz::FakeClock;
using stagefuzz::Put;

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The input timing the stage reads follows the screen's clock.
uint32_t g_now = 1000;

struct Ticks : AnimationManager {
    static void Install() {
        SetTickSource([] { return g_now; });
        SetAppStateSource([] { return Uint8(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE); });
    }
};

class Quiet : public DialogListener {
public:
    void DialogTimesUp(int) override {}
    void DialogButtonClicked(int, int, int) override {}
    void DialogItemSet(int, int, int, bool) override {}
    void DialogItemSet(int, int, int, std::string) override {}
    void DialogDetached(int) override {}
};

// cols x rows cells of w x h, each its own colour, the top-left pixel magenta.
void Sheet(const char* path, int cols, int rows, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, cols * w, rows * h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int i = 0; i < cols * rows; ++i) {
        SDL_Rect r = {static_cast<Sint16>((i % cols) * w), static_cast<Sint16>((i / cols) * h),
                      static_cast<Uint16>(w), static_cast<Uint16>(h)};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, static_cast<Uint8>(25 * i), 90, 200));
    }
    SDL_Rect key = {0, 0, 1, 1};
    SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
    if (SDL_SaveBMP(s, path) != 0) std::abort();
    SDL_FreeSurface(s);
}

struct World {
    SDL_Surface* video = nullptr;
    Framework* app = nullptr;
    ConfigFile* skin = nullptr;
    World() {
        // The fuzzer runs in a throw-away folder; logging is switched off to keep it fast.
        Debug quiet;
        quiet.DebugOff(true);
        stagefuzz::WarmUpNameTable();
        // No scrambled copies beside the layout: every input is read as it was written.
        ConfigFile::TurnEncryption(false);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
        video = SDL_SetVideoMode(32, 32, 32, SDL_SWSURFACE);
        if (video == nullptr || TTF_Init() != 0) std::abort();
        Rectangle::SetScreenWH(32, 32);
        Ticks::Install();
        // The application's own image store reads this index: a second store would break
        // the one-store rule.
        if (mkdir("cfg", 0755) != 0 && errno != EEXIST) std::abort();
        Put("cfg/images.cfg", "[images]\nk=b.bmp,4\n");
        app = new Framework;
        app->fontNormal = new Font(kFontFile, 9);
        // A windowed screen otherwise rests a millisecond after every frame.
        app->gameConfig->windowsdelay = 0;
        Sheet("t.bmp", 3, 3, 4, 4);   // background tiles
        Sheet("b.bmp", 4, 1, 6, 5);   // a button's four looks
        Sheet("s.bmp", 1, 1, 10, 2);  // a single picture
        Put("f.ttf", stagefuzz::Slurp(kFontFile));
        Put("skin.cfg", "[x]\ny=1\n");
        skin = new ConfigFile("skin.cfg");
    }
};

const char* const kSetUps[] = {
    "",
    "[dialog]\ncontrols=c\ntext=Hi@there\n[c]\na=g\n[g]\ntype=background\nimg=t.bmp\ntilecols=3\ntilerows=3\n",
    "[dialog]\ncontrols=c\ntext=0\nminsize=20,20\n[c]\na=g\nb=o\nc=l\nd=n\n"
    "[g]\ntype=background\nimg=t.bmp\ntilecols=3\ntilerows=3\nheaderheight=4\n"
    "[o]\ntype=button\nimg=b.bmp\nid=1\nenter=1\nesc=1\npos=2,2\n"
    "[l]\ntype=label\nfont=f.ttf\nfontsize=8\nstr=Ab\npos=1,1\n"
    "[n]\ntype=animation\nimg=b.bmp\nframes=4\nspeed=10\nloops=2\nsound=none\nid=2\n",
    "[dialog]\ncontrols=c\ntext=x y z\ntextcombine=1\n[c]\na=g\nb=k\nc=r\nd=i\ne=s\n"
    "[g]\ntype=background\nimg=t.bmp\ntilecols=3\ntilerows=3\n"
    "[k]\ntype=checkbox\nimg=b.bmp\nid=3\nfont=f.ttf\nfontsize=8\nstr=c\n"
    "[r]\ntype=radioset\nid=4\n"
    "[i]\ntype=input\nid=5\nfont=f.ttf\nfontsize=8\ndim=20,10\nlimit=4\n"
    "[s]\ntype=slider\nid=6\nimg=s.bmp\nknobimage=b.bmp\n",
};

const uint32_t kSteps[] = {1, 16, 250, 5000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string setUp = kSetUps[flags & 3];
    const int buttonsMode = (flags >> 2) & 1;
    const uint32_t step = kSteps[(flags >> 3) & 3];
    const int input = (flags >> 5) & 7;
    Put("d.cfg", setUp + std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    {
        FakeClock* clock = new FakeClock;  // the screen's
        g_now = clock->now = 1000;
        AnimationManager* mgr = new AnimationManager(nullptr, world.video, false, true, clock);
        Cast* cast = mgr->GetCast();
        Quiet listener;
        ConfigFile cfg("d.cfg", false, true, false, true);
        auto* d = new CastMemberDialogResizable(&cfg, cast, 7, nullptr, &listener);
        d->Init(&cfg, "dialog");
        d->Show(buttonsMode, (flags & 0x80) ? 30 : 0, -1, -1, false, 0);
        for (int frame = 0; frame < 6; ++frame) {
            g_now = clock->now += step;
            if (frame == 2) {
                if (input == 1) d->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false);
                if (input == 2) d->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27, false);
                if (input == 3) d->KeyDown(SDLK_TAB, KMOD_NONE, '\t', false);
                if (input == 4) {
                    mgr->MouseMove(d->GetX() + 3, d->GetY() + 3);
                    mgr->MouseDown(d->GetX() + 3, d->GetY() + 3, 1);
                }
            }
            if (frame == 3 && input == 4) mgr->MouseUp(d->GetX() + 3, d->GetY() + 3, 1);
            mgr->DoIt();
            mgr->Render();
        }
        cast->SafeDelete(d);
        delete mgr;
    }
    {
        ConfigFileMenu menu("d.cfg", world.skin, false);
        ConfigFilePlayAsDialog playAs("d.cfg", world.skin, false);
    }
    return 0;
}
