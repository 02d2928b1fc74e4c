// Arbitrary bytes as an animation script: written as the script file of an image sprite
// (or of a text sprite), the sprite joins the cast of a small screen, starts its script
// and runs twenty frames on a clock that moves by a step the input picks; then it goes.
// No crash, no leak, no hang, whatever the script says.
//
// The first byte picks the sprite's class, the numbered [Init] section, whether the
// script starts, the clock's step and a set-up put before the bytes: a picture or a font
// the script can show, so that the fuzzer reaches the state commands without having to
// find the file names first.
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/Rectangle.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberTextImage.h"
#include "stage/CueListener.h"
#include "stage/RemoveListener.h"

#include "StageFuzzSupport.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using stagefuzz::FakeClock;
using stagefuzz::Put;

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Whether the sprite under test still exists: the script may have it deleted.
bool g_alive = false;

class FuzzImage : public CastMemberImage {
public:
    using CastMemberImage::CastMemberImage;
    ~FuzzImage() override { g_alive = false; }
};

class FuzzText : public CastMemberTextImage {
public:
    using CastMemberTextImage::CastMemberTextImage;
    ~FuzzText() override { g_alive = false; }
};

// Hears the script's cues and end; hands nothing back.
class Quiet : public CueListener, public RemoveListener {
public:
    using CueListener::Cue;
    void Cue(CastMember*, int, int) override {}
    void Remove(CastMember*, bool) override {}
};

struct Screen {
    SDL_Surface* video = nullptr;
    Framework* app = nullptr;
    Screen() {
        // The fuzzer runs in a throw-away folder; logging is switched off to keep it fast.
        Debug quiet;
        quiet.DebugOff(true);
        stagefuzz::WarmUpNameTable();
        // No scrambled copies beside the script: every input is read as it was written.
        ConfigFile::TurnEncryption(false);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
        video = SDL_SetVideoMode(32, 32, 32, SDL_SWSURFACE);
        if (video == nullptr || TTF_Init() != 0) std::abort();
        Rectangle::SetScreenWH(32, 32);
        // The application's settings: a windowed screen otherwise rests a millisecond
        // after every frame.
        app = new Framework;
        app->gameConfig->windowsdelay = 0;
        // A sheet of 4 x 2 cells of 8 x 8, and the font, under short names.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 16, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        for (int i = 0; i < 8; ++i) {
            SDL_Rect r = {static_cast<Sint16>((i % 4) * 8), static_cast<Sint16>((i / 4) * 8), 8, 8};
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, static_cast<Uint8>(30 * i), 90, 200));
        }
        if (SDL_SaveBMP(s, "p.bmp") != 0) std::abort();
        SDL_FreeSurface(s);
        Put("f.ttf", stagefuzz::Slurp(kFontFile));
    }
};

const char* const kSetUps[] = {
    "",
    "[Init]\nImageFile=p.bmp\nImageFrames=4\nImageRows=2\n",
    "[Init]\nText=Ab c\nFont=f.ttf\nFontSize=9\n",
    "[Init]\nImageFile=p.bmp\nImageFrames=4\n[State0]\nCycle=1\nCycleTime=50\nChangeNextState=20\n",
};

const uint32_t kSteps[] = {1, 16, 100, 5000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Screen screen;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const bool text = flags & 1;
    const int init = (flags >> 1) & 1;
    const bool noStart = (flags >> 2) & 1;
    const std::string setUp = kSetUps[(flags >> 3) & 3];
    const uint32_t step = kSteps[(flags >> 5) & 3];
    Put("a.cfg", setUp + std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    FakeClock* clock = new FakeClock;  // the screen's
    clock->now = 1000;
    AnimationManager* mgr = new AnimationManager(nullptr, screen.video, false, true, clock);
    Cast* cast = mgr->GetCast();
    Quiet listener;
    g_alive = true;
    CastMemberImage* sprite = text ? static_cast<CastMemberImage*>(new FuzzText("a.cfg", nullptr, &listener, &listener))
                                   : new FuzzImage("a.cfg", nullptr, &listener, &listener);
    sprite->SetCast(cast);
    sprite->StartAnimation(init, noStart);
    for (int frame = 0; frame < 20; ++frame) {
        clock->now += step;
        mgr->DoIt();
        mgr->Render();
    }
    if (g_alive) cast->SafeDelete(sprite);
    delete mgr;
    if (g_alive) std::abort();  // neither the cast nor the screen let it go
    return 0;
}
