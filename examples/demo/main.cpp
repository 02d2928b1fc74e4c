// The demo game: the smallest program on the library. It opens the 800x600 window,
// logs through the library's debug log and runs until the window is closed, Escape is
// pressed, or --frames N frames have passed.
#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/SDL_VideoWrapper.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    long frames = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);

    Debug log("Demo");
    Debug::SetProductName("Tyvo Demo");
    Debug::SetProductVersion("1.0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        log.DebugVar2(DEBUG_ERROR, "Failed to Init SDL: %s", SDL_GetError());
        return -1;
    }
    log.DebugInit();
    SDL_WM_SetCaption("Tyvo Demo", "Tyvo Demo");
    Canvas::SetDefaultPixelFormat(nullptr);
    SDL_Surface* screen = SDL_VideoWrapper::SDL_SetVideoModeWrapper(false, 800, 600, 32, SDL_SWSURFACE);
    if (screen == nullptr) {
        log.DebugVar2(DEBUG_ERROR, "Could not create primary Video Surface. %s", SDL_GetError());
        SDL_Quit();
        return -1;
    }
    log.DebugVar2(DEBUG_INFO, "Window open: %dx%d, log in %sdebug.txt", screen->w, screen->h,
                  GetApplicationSupportFolder().c_str());

    Canvas::SetDefaultPixelFormat(screen->format);
    Rectangle::SetScreenWH(800, 600);
    // The screen surface stays SDL's: the canvas only draws into it.
    Canvas display(screen);
    Canvas box(64, 64, nullptr);
    box.Clear(Color(240, 200, 40, 255));
    box.DrawRect(Rectangle(0, 0, 64, 64), Color::White());

    bool running = true;
    long frame = 0;
    while (running && (frames < 0 || frame < frames)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) running = false;
        }
        // A slow colour sweep with a box bouncing across it, drawn through the canvas.
        Uint8 shade = static_cast<Uint8>((frame * 2) % 256);
        display.Clear(Color(20, shade / 2, shade, 255));
        int x = static_cast<int>(frame * 3 % (2 * (800 - 64)));
        if (x > 800 - 64) x = 2 * (800 - 64) - x;
        Rectangle at(x, 268, 64, 64), whole(0, 0, 64, 64);
        display.Blit(at, box, whole);
        display.Flip();
        SDL_Delay(16);
        ++frame;
    }
    log.DebugVar2(DEBUG_INFO, "Demo ended after %ld frames", frame);
    display.SetSurface(nullptr);
    SDL_Quit();
    return 0;
}
