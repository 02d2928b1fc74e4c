// The demo game: the smallest program on the library. It opens the 800x600 window,
// logs through the library's debug log and runs until the window is closed, Escape is
// pressed, or --frames N frames have passed.
//
// Its data folder ("data" beside the executable, written at build time) is loaded the way
// a game loads its own: the global configuration and strings table, the image store over
// "cfg/images.cfg" (filled on a loading thread while the window already runs), and the
// demo's configuration with its fonts and its [sounds] section.
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "foundation/Thread.h"
#include "media/Audio.h"
#include "media/Canvas.h"
#include "media/Channel.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResources.h"
#include "media/SDL_VideoWrapper.h"
#include "media/Sound.h"
#include "media/TextSurface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The folder "data" beside the executable.
std::string DataFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "data";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + "data";
}

// Loads one section of the image store, as a game's loading thread does behind its
// loading screen.
class SectionLoader : public Thread {
public:
    explicit SectionLoader(std::string section) : _section(std::move(section)) {}
    ~SectionLoader() override {
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        ImageResources::Load(_section);
        done = true;
        return 0;
    }
    std::atomic<bool> done{false};

private:
    std::string _section;
};

// Rendered text of [section] text in the section's font; null when either is missing.
std::unique_ptr<TextSurface> MakeText(ConfigFile& cfg, const std::string& section, Font*& font) {
    font = cfg.GetFont(section);
    std::string text = cfg.Value(section, "text", "").Text();
    if (font == nullptr || font->GetRawFont() == nullptr || text.empty()) return nullptr;
    Color white = Color::White();
    return std::make_unique<TextSurface>(text, font, white, 255, 0);
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);

    Debug log("Demo");
    Debug::SetProductName("Tyvo Demo");
    Debug::SetProductVersion("1.0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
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

    // The game's data. Fast failure, armed by the global configuration, is meant for a
    // game going full screen; the windowed demo reports data faults and carries on.
    if (chdir(DataFolder().c_str()) != 0) log.DebugVar2(DEBUG_INFO, "No data folder %s", DataFolder().c_str());
    ConfigFile::LoadGlobals();
    ConfigFile::SetFastFailure(false);
    TTF_Init();
    if (!Audio::Open(1024, 22050, 0x8010, 2)) log.DebugVar2(DEBUG_INFO, "Failed to Open Audio");
    Channel::Allocate(8);
    auto store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    auto loader = std::make_unique<SectionLoader>("images");
    loader->Start();
    auto demo = std::make_unique<ConfigFile>("cfg/demo.cfg");
    Font* titleFont = nullptr;
    Font* hintFont = nullptr;
    std::unique_ptr<TextSurface> title = MakeText(*demo, "title", titleFont);
    std::unique_ptr<TextSurface> hint = MakeText(*demo, "hint", hintFont);
    std::unique_ptr<Image> ball, tile;

    bool running = true;
    long frame = 0;
    int bx = 100, by = 120, dx = 5, dy = 4;
    while (running && (frames < 0 || frame < frames)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) running = false;
        }
        // The pictures are used once the loading thread has finished with their section.
        if (ball == nullptr && loader->done) {
            ball = std::make_unique<Image>("ball", false);
            tile = std::make_unique<Image>("tile", false);
            loader.reset();
        }
        // A slow colour sweep with a box bouncing across it, drawn through the canvas.
        Uint8 shade = static_cast<Uint8>((frame * 2) % 256);
        display.Clear(Color(20, shade / 2, shade, 255));
        if (tile != nullptr && tile->GetCanvas() != nullptr)
            for (int y = 440; y < 600; y += tile->GetH())
                for (int x = 0; x < 800; x += tile->GetW()) tile->Blit(&display, x, y);
        int x = static_cast<int>(frame * 3 % (2 * (800 - 64)));
        if (x > 800 - 64) x = 2 * (800 - 64) - x;
        Rectangle at(x, 268, 64, 64), whole(0, 0, 64, 64);
        display.Blit(at, box, whole);
        if (ball != nullptr) {
            if (frame % 6 == 0) ball->NextFrame();
            bx += dx;
            by += dy;
            bool bounced = false;
            if (bx < 0 || bx > 800 - ball->GetW()) dx = -dx, bounced = true;
            if (by < 0 || by > 440 - ball->GetH()) dy = -dy, bounced = true;
            if (bounced) Sound::Play("bounce", nullptr, -1, 0);
            ball->Blit(&display, bx, by);
        }
        if (title != nullptr) title->Blit(&display, 20, 16);
        if (hint != nullptr) hint->Blit(&display, 20, 560);
        display.Flip();
        Channel::CheckSoundEndCues();
        SDL_Delay(16);
        ++frame;
    }
    log.DebugVar2(DEBUG_INFO, "Demo ended after %ld frames", frame);

    // Release in the reverse order: what shows the store's sheets before the store, the
    // sounds (with their file) before the mixer closes.
    loader.reset();
    ball.reset();
    tile.reset();
    title.reset();
    hint.reset();
    ConfigFile::SafeFontDelete(titleFont);
    ConfigFile::SafeFontDelete(hintFont);
    store.reset();
    demo.reset();
    Channel::Allocate(0);
    Audio::Close();
    ConfigFile::DeleteGlobalConfigs();
    ConfigFile::DestroyRegisteredFonts();
    TTF_Quit();
    Sound::DeleteGlobals();
    Channel::DeleteGlobals();
    display.SetSurface(nullptr);
    SDL_Quit();
    return 0;
}
