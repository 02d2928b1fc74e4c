#include "app/Framework.h"

#include "foundation/CallOut.h"

#include "app/ConfigFileGame.h"
#include "app/ConfigFileSplash.h"
#include "app/GUID.h"
#include "app/LoadingThread.h"
#include "app/WebUpdater.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/GameTime.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "foundation/TextFileUnicode.h"
#include "foundation/TRandomMersenne.h"
#include "media/Audio.h"
#include "media/Canvas.h"
#include "media/Channel.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/Music.h"
#include "media/SDL_VideoWrapper.h"
#include "media/Sound.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberCursor.h"
#include "stage/Script.h"

#include <iterator>
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A plain pointer: constant-initialised, so it is valid before any constructor runs.
Framework* g_app = nullptr;

// The first object of the process, built while the library loads: it rotates the crash
// logs of an earlier run and opens a fresh debug log before the game's main() starts.
// Debug keeps its own state in objects built on first use, so this is safe whatever order
// the library's files are initialised in.
Debug g_loadTimeDebug;

constexpr double kTwoToMinus31 = 1.0 / 2147483648.0;

// The Mersenne Twister behind RandInt32, built on first use and never destroyed.
TRandomMersenne& Rg32() {
    static TRandomMersenne* generator = new TRandomMersenne(SDL_GetTicks());
    return *generator;
}

// The saved-game header: its magic "RGMH" read as a little-endian number, its version and
// size, and the limits of its path and text fields.
const uint32_t kSavedGameMagic = 0x484D4752;
const uint32_t kSavedGameVersion = 1;
const uint32_t kSavedGameHeaderSize = 4136;
const size_t kSavedGamePathBuffer = 1000;
const size_t kSavedGameTextField = 1024;

// One of the header's 1024-byte text fields: the text cut to fit, NUL-terminated, zero-filled.
bool WriteTextField(SDL_RWops* rw, const std::string& text) {
    char field[kSavedGameTextField] = {};
    std::memcpy(field, text.data(), std::min(text.size(), sizeof(field) - 1));
    return SDL_RWwrite(rw, field, sizeof(field), 1) == 1;
}

// The generator's seed: the tick count alone counts from SDL's start a few milliseconds
// earlier and so takes a handful of values, which would give runs the same session and
// player ids. The wall clock and the process id make each run's seed its own.
uint32_t StartSeed() {
    uint64_t x = (static_cast<uint64_t>(std::time(nullptr)) << 32) ^ (static_cast<uint64_t>(getpid()) << 12) ^
                 SDL_GetTicks();
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(x ^ (x >> 31));
}

// ---- Small steps the framework takes on its screens, cursor and shell script ----------

// Leaves full screen at once and marks the screen as temporarily windowed. The switch
// tells the game (the focus it gets back), which may delete the screen: false then.
[[nodiscard]] static bool ManagerGoTempWindowed(AnimationManager* m) {
    m->SetScreenMode(false);
    if (!CallOut([&] { m->SetScreenModeNow(); }, m)) return false;
    m->SetTemporaryWindowed(true);
    return true;
}
bool CastModalDialogUp(Cast* cast) { return cast != nullptr && cast->IsModalDialogUp(); }
// The shell script's menu and game casts for the dump, and its loading threads at exit.
void DumpScriptCasts(Script* s) {
    auto* shell = dynamic_cast<AppScript*>(s);
    if (shell == nullptr) return;
    shell->GetMenuCast()->Dump();
    if (shell->GetGameCast() != nullptr) shell->GetGameCast()->Dump();
}
void WaitOnScriptThreads(Script* s) {
    if (auto* shell = dynamic_cast<AppScript*>(s)) shell->WaitOnThreads();
}
// The software cursor sprite (made by CreateCursors).
// The sprite's corner (a click at (0, 0) cuts it to 16 bits where it is used).
bool CursorSpritePosition(CastMemberCursor* c, int& x, int& y) {
    x = c->GetX();
    y = c->GetY();
    return true;
}
// A cast keeps its cursor in a slot of its own, not among its members.
bool CursorSpriteInCast(CastMemberCursor* c, Cast* cast) { return c->GetCast() == cast && cast->GetCursor() == c; }
void CursorSpriteConfine(CastMemberCursor* c, int w, int h) {
    SDL_Rect area = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    c->SetCursorRect(&area);
}
void CursorSpriteDelete(CastMemberCursor* c) { delete c; }

// The nested-screen sprite that hosts a secondary manager, or null.
CastMemberAnimationManager* HostOf(AnimationManager* manager) {
    return manager != nullptr ? dynamic_cast<CastMemberAnimationManager*>(manager->GetHostMember()) : nullptr;
}

// Updaters whose threads outlasted the shut-down wait; never destroyed.
std::vector<WebUpdater*>& StrandedUpdaters() {
    static std::vector<WebUpdater*>* stranded = new std::vector<WebUpdater*>;
    return *stranded;
}

}  // namespace

int Framework::_OSVersionNum = 0;
std::string Framework::_OSVersionName = "Version Undefined";
std::string Framework::ApplicationName;
std::string Framework::MutexName;
std::string Framework::_saveGameToLaunch;
std::string Framework::_cmdLineArgList[10];

namespace {
bool aKeyWasPressed = false;
}  // namespace

Framework::Framework() {
    _kept.Add(cursor, script);
    g_app = this;
    Canvas::SetDefaultPixelFormat(nullptr);
    // A write of "game.cfg", the player list or a player's file cut short by a crash or a
    // kill leaves its new copy beside the file; a file this run does not save again would
    // keep it for good.
    TextFileUnicode::RemoveLeftoverCopies(GetApplicationSupportFolder());
    gameConfig = new ConfigFileGame(GetApplicationSupportFolder() + "game.cfg");
    _verbose = std::trunc(gameConfig->ValueAsNumber("game", "usedebugvar", 0.0, INT_MIN, INT_MAX)) != 0;
    Rg32().RandomInit(StartSeed());
    sessionId = static_cast<int>(Rg32().IRandom(0, 2147483647u));
}

Framework::~Framework() {
    // A loading thread inside a hook may be running the game's own code on the game's part
    // of this object, destroyed before this destructor began.
    TYVO_ASSERT(!LoadingThread::HookRunningFor(this) &&
                "the application was deleted while a loading thread ran a loading hook: "
                "call WaitOnThreads() on the shell before deleting it, or delete it once Application::Execute "
                "has returned");
    // A thread loading pictures fills this application's picture store, a member.
    LoadingThread::FinishImageLoads();
    CloseFrameworkFonts();
    delete themeConfig;
    themeConfig = nullptr;
    delete gameObject1;
    delete gameObject2;
    delete gameObject3;
    gameObject1 = gameObject2 = gameObject3 = nullptr;
    ConfigFile::DeleteGlobalConfigs();
    delete gameConfig;
    gameConfig = nullptr;
    EndWebUpdater();
    // The holds of this application's focus and pause go with it: the next one (a test's)
    // starts with its audio free.
    Sound::HoldForGame(false);
    Sound::Resume();
    Channel::Allocate(0);
    Audio::Close();
    CursorSpriteDelete(cursor);
    cursor = nullptr;
    delete primaryManager;
    primaryManager = nullptr;
    ConfigFile::DestroyRegisteredFonts();
    // Fonts the game or the shell still holds (deleted after the application) are closed
    // while the font engine is up.
    Font::CloseAll();
    if (TTF_WasInit() != 0) TTF_Quit();
    secondaryManagers.clear();
    if (g_app == this) g_app = nullptr;
    SDL_Quit();
}

Framework* Framework::GetApp() { return g_app; }

int Framework::RandInt(int min, int max) {
    if (min > max) std::swap(min, max);
    int r = std::rand();
    // In double precision and 64-bit integers: the span of two ints overflows an int.
    double span = static_cast<double>(static_cast<int64_t>(max) - min + 1);
    int64_t offset = static_cast<int64_t>(span * r * kTwoToMinus31);
    return static_cast<int>(min + offset);
}

float Framework::RandFloat(float min, float max) {
    if (min > max) std::swap(min, max);
    int r = std::rand();
    float f = static_cast<float>(r) * static_cast<float>(kTwoToMinus31);
    double result = static_cast<double>(min) + ((static_cast<double>(max) - min) + 0.000001) * f;
    // Only the extra hair can lift the result past the largest float.
    if (result > FLT_MAX) return FLT_MAX;
    return static_cast<float>(result);
}

bool Framework::HasInputFocus() { return inputFocus; }

bool Framework::ShowFPS() { return showFps; }

void Framework::ShowFPS(bool on) { showFps = on; }

void Framework::SetFPS(int sample) {
    ++fpsSamples;
    fps = sample;
    const size_t n = std::size(fpsHistory);
    for (size_t i = 0; i + 1 < n; ++i) fpsHistory[i] = fpsHistory[i + 1];
    fpsHistory[n - 1] = sample;
    int64_t sum = 0;
    for (int v : fpsHistory) sum += v;
    movingAverageFps = static_cast<int>(sum / static_cast<int64_t>(n));
}

int Framework::GetFPS() { return fps; }

int Framework::GetMovingAverageFPS() {
    return fpsSamples > static_cast<int>(std::size(fpsHistory)) - 1 ? movingAverageFps : 0;
}

void Framework::SetHighDetail(bool on) { highDetail = on; }

bool Framework::GetHighDetail() { return highDetail; }

bool Framework::AllowDoubleBufferMode() {
    return GameSetting(&ConfigFileGame::allowdoublebuffered, 1) != 0;
}

int Framework::GetAppWidth() { return GameSetting(&ConfigFileGame::appwidth, 800); }

int Framework::GetAppHeight() { return GameSetting(&ConfigFileGame::appheight, 600); }

int Framework::GetAppBytesPerPixel() { return GameSetting(&ConfigFileGame::appbytesperpixel, 32); }

SDL_PixelFormat* Framework::GetSWPixelFormat() {
    if (primaryManager == nullptr) return nullptr;
    SDL_Surface* s = primaryManager->GetPaintCanvas()->GetSurface();
    return s != nullptr ? s->format : nullptr;
}

int Framework::GameSetting(int ConfigFileGame::*field, int fallback) {
    Framework* app = GetApp();
    if (app == nullptr || app->gameConfig == nullptr) return fallback;
    return app->gameConfig->*field;
}

bool Framework::GameSetting(bool ConfigFileGame::*field, bool fallback) {
    Framework* app = GetApp();
    if (app == nullptr || app->gameConfig == nullptr) return fallback;
    return app->gameConfig->*field;
}

unsigned int Framework::RandInt32(unsigned int min, unsigned int max) {
    if (min > max) std::swap(min, max);
    return Rg32().IRandom(min, max);
}

std::string Framework::GetGameName() { return "None"; }

bool Framework::GetSavedGamesPath(char* path, int size, std::string gameFolder) {
    if (path == nullptr || size <= 0) return false;
    path[0] = '\0';
    std::string docs = GetDocumentsFolder();
    while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
    if (docs.empty() || docs.size() >= kSavedGamePathBuffer) return false;
    // The folder's name is formed as games have always had it, with backslashes: on this
    // platform one folder beside the documents folder, where the players' saves already are.
    std::string folder = docs + "\\Saved Games\\Tyvo\\" + gameFolder;
    if (folder.size() + 1 > static_cast<size_t>(size)) return false;
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return true;
}

void Framework::WriteRichSavedGame(std::string fileName, std::string extension, std::string gameFolder, int,
                                   std::string gameId, std::string) {
    Debug log;
    char folder[kSavedGamePathBuffer];
    if (!GetSavedGamesPath(folder, sizeof(folder), gameFolder)) {
        log.DebugVar2(DEBUG_INFO, "Saved game not written: no saved-games folder for '%s'", gameFolder.c_str());
        return;
    }
    // Names carry player text: none may lead out of the saved-games folder.
    for (const std::string* part : {&fileName, &extension, &gameFolder}) {
        if (part->find('/') != std::string::npos || *part == "." || *part == "..") {
            log.DebugVar2(DEBUG_INFO, "Saved game not written: unsafe name '%s'", part->c_str());
            return;
        }
    }
    const std::string path = std::string(folder) + "/" + fileName + "." + extension;
    // A longer path is refused, never cut: a cut path would write some other file.
    if (path.size() >= kSavedGamePathBuffer) {
        log.DebugVar2(DEBUG_INFO, "Saved game not written: path too long in %s", folder);
        return;
    }
    // Written beside the target and renamed over it only when whole: a save that fails
    // half-way never costs the player the save before it.
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + "." + std::to_string(getpid()) + "." + std::to_string(serial++) + ".tmp";
    // The library does not make the folder: without it there is nothing to write into.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    FILE* fp = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    SDL_RWops* rw = fp != nullptr ? SDL_RWFromFP(fp, 0) : nullptr;
    if (rw == nullptr) {
        if (fp != nullptr)
            std::fclose(fp);
        else if (fd >= 0)
            close(fd);
        if (fd >= 0) unlink(temp.c_str());
        log.DebugVar2(DEBUG_INFO, "Saved game not written: cannot create %s", path.c_str());
        return;
    }

    _GUID guid;
    ConvertStringToGUID(gameId.c_str(), &guid);
    bool ok = SDL_WriteLE32(rw, kSavedGameMagic) == 1 && SDL_WriteLE32(rw, kSavedGameVersion) == 1 &&
              SDL_WriteLE32(rw, kSavedGameHeaderSize) == 1 && SDL_WriteLE64(rw, 0) == 1 && SDL_WriteLE32(rw, 0) == 1 &&
              SDL_WriteLE32(rw, guid.Data1) == 1 && SDL_WriteLE16(rw, guid.Data2) == 1 &&
              SDL_WriteLE16(rw, guid.Data3) == 1 && SDL_RWwrite(rw, guid.Data4, sizeof(guid.Data4), 1) == 1 &&
              WriteTextField(rw, GetGameName()) && WriteTextField(rw, path) && WriteTextField(rw, "") &&
              WriteTextField(rw, "");
    // The game's own part of the save, written as a step of the save.
    if (ok)
        CallOutStep([&] { WriteRichSavedGameAppData(rw); },
                    {"WriteRichSavedGameAppData deleted the application saving the game",
                     "write the game's part only; end the game later, with Application::Quit"},
                    this);
    SDL_RWclose(rw);  // leaves the file open: it is closed below, where its errors show
    ok = ok && !std::ferror(fp) && std::fflush(fp) == 0 && fsync(fileno(fp)) == 0;
    ok = std::fclose(fp) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        log.DebugVar2(DEBUG_INFO, "Saved game not written: %s", path.c_str());
    }
}

void Framework::WriteRichSavedGameAppData(void*) {}

// ---- Start-up and shut-down -----------------------------------------------------------------

bool Framework::OnInit(int argc, char** argv) {
    // Without its data the game would sit in a black window: it ends at once instead, and
    // says where it looked (the application's constructor has tried the executable's folder).
    if (!UseFolderHolding("cfg")) {
        std::vector<char> here(4096);
        if (getcwd(here.data(), here.size()) == nullptr) here[0] = '\0';
        const std::string exe = GetExecutableFolder();
        std::fprintf(stderr, "%s: no cfg/ folder in the working folder %s nor in the executable's folder %s\n",
                     GetProcessName().c_str(), here.data(), exe.c_str());
        std::fflush(stderr);
        DebugVar2(DEBUG_INFO, "No cfg/ folder in the working folder %s nor in the executable's folder %s: start-up ends",
                  here.data(), exe.c_str());
        // When SDL did not start either, the run already ends with its code (-1).
        return SDL_WasInit(SDL_INIT_VIDEO) == 0;
    }
    ConfigFile::LoadGlobals();
    Application::OnInit(argc, argv);
    // SDL did not start (the run ends with -1): there is no video, audio or TrueType to set
    // up, and the loop is skipped.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    SDL_ShowCursor(0);
    if (gameConfig != nullptr && gameConfig->allowwebupdater) CreateNewWebUpdater(0, "", "");
    AnimationManager* primary = CallOutStep(
        [&] { return CreateAnimationManager(false); },
        {"CreateAnimationManager deleted the application it builds a screen for",
         "return the new screen only; end the game later, with Application::Quit"},
        this);
    primaryManager = primary;
    if (primaryManager == nullptr) {
        // Every frame step and handler needs the primary screen: the run cannot go on.
        DebugVar2(DEBUG_INFO, "No primary screen: start-up ends");
        return false;
    }
    primaryManager->SetMasterInput(false);
    Canvas::SetDefaultPixelFormat(GetSWPixelFormat());
    if (!Audio::Open(GetAudioBufferSize(), 22050, 0x8010, 2)) {
        if (Verbose()) LogMachineError("Failed to Open Audio");
        Music::MusicOff();
    }
    int channels = GetNumAudioChannels();
    if (gameConfig != nullptr && gameConfig->audiochannels > 0) channels = gameConfig->audiochannels;
    if (!Channel::Allocate(channels) && Verbose())
        LogMachineError("Could not Allocate all requested sound channels. Some may have initialized");
    if (TTF_WasInit() == 0 && TTF_Init() == -1) {
        if (Verbose()) LogMachineError("Could not initialize TTF system");
        return false;
    }
    ConfigFile* fonts = new ConfigFile("cfg/fonts.cfg", false, false, false, false);
    defaultFontName = fonts->Value("font", "name", "NoDefault").Text();
    defaultFontSize = fonts->ValueAsRequiredInt("font", "size", ConfigFile::kMinFontSize, ConfigFile::kMaxFontSize);
    defaultSmallFontSize =
        fonts->ValueAsRequiredInt("font", "smallsize", ConfigFile::kMinFontSize, ConfigFile::kMaxFontSize);
    defaultDialogSize =
        fonts->ValueAsRequiredInt("font", "dialogsize", ConfigFile::kMinFontSize, ConfigFile::kMaxFontSize);
    CreateRegisteredFonts(fonts);
    delete fonts;
    CreateFonts();
    CallOutStep([&] { SetDialogAttributes(); },
                {"SetDialogAttributes deleted the application it sets up", "end the game later, with Application::Quit"},
                this);
    return true;
}

AnimationManager* Framework::CreateAnimationManager(bool fullScreen) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr) {
        DebugOut("Hardware Surfaces available: ", static_cast<int>(info->hw_available));
        DebugOut("Video memory available: ", static_cast<int>(info->video_mem));
        DebugOut("Best supported Display Mode: BitsPP: ", info->vfmt != nullptr ? info->vfmt->BitsPerPixel : 0);
    }
    DebugOut("Session ID", sessionId);
    const int w = GetAppWidth();
    const int h = GetAppHeight();
    Rectangle::SetScreenWH(w, h);
    SDL_Surface* surface = SDL_VideoWrapper::SDL_SetVideoModeWrapper(fullScreen, w, h, 32, 0);
    if (surface != nullptr) Canvas::SetDefaultPixelFormat(surface->format);
    if (GetAppBytesPerPixel() == 16) {
        // The new mode frees the format just made the default: forget it first and take the
        // new surface's, or canvases made from here on would read freed memory.
        Canvas::SetDefaultPixelFormat(nullptr);
        SDL_FreeSurface(SDL_GetVideoSurface());
        surface = SDL_VideoWrapper::SDL_SetVideoModeWrapper(fullScreen, w, h, 16, 0);
        if (surface != nullptr) Canvas::SetDefaultPixelFormat(surface->format);
    }
    if (CastMemberCursor* c = cursor; SDL_VideoWrapper::_isWideScreenFormat && c != nullptr)
        CursorSpriteConfine(c, SDL_VideoWrapper::_desiredScreenX, SDL_VideoWrapper::_desiredScreenY);
    if (surface == nullptr) {
        DebugOut("Could not create primary Video Surface.");
        Debug::DebugFlush();
        return nullptr;
    }
    info = SDL_GetVideoInfo();
    DebugOut("Video memory available after screen surface created: ",
             info != nullptr ? static_cast<int>(info->video_mem) : 0);
    DebugOut("fullScreen set: ", (surface->flags & SDL_FULLSCREEN) != 0 ? 1 : 0);
    DebugOut("doublebuf set: ", (surface->flags & SDL_DOUBLEBUF) != 0 ? 1 : 0);
    DebugOut("hwsurface set: ", (surface->flags & SDL_HWSURFACE) != 0 ? 1 : 0);
    const SDL_PixelFormat* f = surface->format;
    DebugOut("Display format: BitsPerPixel: ", f->BitsPerPixel);
    DebugOut("Display format: Rmask: ", static_cast<int>(f->Rmask));
    DebugOut("Display format: Gmask: ", static_cast<int>(f->Gmask));
    DebugOut("Display format: Bmask: ", static_cast<int>(f->Bmask));
    DebugOut("Display format: Amask: ", static_cast<int>(f->Amask));
    DebugOut("Display format: Rloss: ", f->Rloss);
    DebugOut("Display format: Gloss: ", f->Gloss);
    DebugOut("Display format: Bloss: ", f->Bloss);
    DebugOut("Display format: Aloss: ", f->Aloss);
    DebugOut("Display format: Rshift: ", f->Rshift);
    DebugOut("Display format: Gshift: ", f->Gshift);
    DebugOut("Display format: Bshift: ", f->Bshift);
    DebugOut("Display format: Ashift: ", f->Ashift);
    Debug::DebugFlush();
    return new AnimationManager(this, surface, (surface->flags & SDL_FULLSCREEN) != 0, true);
}

void Framework::OnExit() {
    // From here on the run is ending: an error line (a non-zero exit code among them) must
    // not cut it short before the threads are joined and the settings written back.
    Debug::ShowFastFailure(false);
    Application::OnExit();
    if (Script* s = script) WaitOnScriptThreads(s);
}

void Framework::OnIdle(unsigned int) {}

void Framework::SetDialogAttributes() {}

void Framework::ParseOPParams(int) {}

void Framework::CreateNewWebUpdater(int mode, std::string first, std::string second) {
    delete webUpdater;
    webUpdater = nullptr;
    webUpdater = new WebUpdater(this, mode, std::move(first), std::move(second));
}

int Framework::GetNumAudioChannels() { return 10; }

bool Framework::IsFlashAvailable() { return false; }

int Framework::GetSessionId() { return sessionId; }

void Framework::ExitChecks() {
    Sound::DeleteGlobals();
    Channel::DeleteGlobals();
    Debug::CloseDebugFile();
}

void Framework::FreeFlashPlayer() {}

bool Framework::InitFlashPlayer() { return false; }

void Framework::DumpFlashVersion() {}

bool Framework::IsVistaOrLater() { return false; }

int Framework::DetermineOSVersion() {
    _OSVersionName = "Version Undefined";
    _OSVersionNum = 0;
    return 0;
}

int Framework::GetOSVersion() {
    if (_OSVersionNum == 0) _OSVersionName = "Version Undefined";
    return _OSVersionNum;
}

bool RelaunchMediaCenter() { return false; }

void Framework::LogMachineError(const char* text) {
    const bool armed = Debug::ShowFastFailure(false);
    DebugVar2(DEBUG_ERROR, "%s", text);
    Debug::ShowFastFailure(armed);
}

void Framework::EndWebUpdater() {
    if (webUpdater == nullptr) return;
    const Uint32 t0 = SDL_GetTicks();
    bool ended = true;
    while (webUpdater->IsRunning()) {
        SDL_Delay(20);
        if (SDL_GetTicks() - t0 > 5000) {
            ended = false;
            if (Verbose())
                DebugVar2(DEBUG_INFO, "Web Updater Did not Quit Properly! Please check the readme.rtf for "
                                      "information about disabling your personal firewall.");
            break;
        }
    }
    // A thread caught in its exchange would hold the deletion for as long as the exchange
    // lasts: the shut-down goes on without it, and the updater stays reachable, as its
    // thread still uses it.
    if (ended || !webUpdater->IsRunning())
        delete webUpdater;
    else
        StrandedUpdaters().push_back(webUpdater);
    webUpdater = nullptr;
}

// ---- Frame step and input routing ---------------------------------------------------------

bool Framework::ForEachAllowedSecondary(const std::function<bool(AnimationManager*)>& fn) {
    for (size_t i = 0; i < secondaryManagers.size(); ++i) {
        AnimationManager* m = secondaryManagers[i];
        if (AnimAllowedToRun(m) && !fn(m)) return false;
    }
    return true;
}

void Framework::DoIt() {
    Application::DoIt();
    // Any screen's step may reach the game, which may delete that screen (it then leaves
    // the lists through ForgetScreen), another one, or the application itself.
    secondaryListChanged = false;
    for (size_t i = 0; i < secondaryManagers.size(); ++i) {
        AnimationManager* m = secondaryManagers[i];
        if (InCurrentCast(m)) {
            if (dumpCasts && m->GetCast() != nullptr) m->GetCast()->Dump();
            if (!CallOut([m] { m->DoIt(); }, this)) return;
        }
        if (secondaryListChanged) break;
    }
    if (dumpCasts) {
        if (Script* s = script) DumpScriptCasts(s);
        dumpCasts = false;
    }
    if (AnimationManager* primary = primaryManager)
        if (!CallOut([primary] { primary->DoIt(); }, this)) return;
    if (!secondaryListChanged) {
        for (size_t i = 0; i < secondaryManagers.size(); ++i) {
            AnimationManager* m = secondaryManagers[i];
            if (AnimAllowedToRun(m)) {
                if (!CallOut([m] { m->Render(); }, this)) return;
            } else if (Cast* cast = m->GetCast()) {
                if (!CallOut([cast] { cast->EndAnimationCycle(); }, this)) return;
            }
            if (secondaryListChanged) break;
        }
    }
    if (AnimationManager* primary = primaryManager) CallOutLast([primary] { primary->Render(); });
}

void Framework::RegisterSecondaryAnimationManager(AnimationManager* manager, bool add) {
    auto at = std::find(secondaryManagers.begin(), secondaryManagers.end(), manager);
    if (add) {
        if (at != secondaryManagers.end()) return;
        secondaryManagers.push_back(manager);
    } else {
        if (at == secondaryManagers.end()) return;
        secondaryManagers.erase(at);
    }
    secondaryListChanged = true;
}

void Framework::ForgetScreen(AnimationManager* manager) {
    if (manager == nullptr) return;
    if (primaryManager == manager) primaryManager = nullptr;
    auto at = std::find(secondaryManagers.begin(), secondaryManagers.end(), manager);
    if (at == secondaryManagers.end()) return;
    secondaryManagers.erase(at);
    secondaryListChanged = true;
}

void Framework::OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) {
    const int command = KMOD_LMETA | KMOD_RMETA;
    if (key == SDLK_q && (mod & command) != 0) {
        SDL_Event quitEvent{};
        quitEvent.type = SDL_QUIT;
        SDL_PushEvent(&quitEvent);
    } else if (key == SDLK_h && (mod & command) != 0) {
        // Leaving full screen tells the game, which may end the application there.
        if (!CallOut([] { HideApplication(); }, this)) return;
    }
    if (swallowDelete) {
        if (key == SDLK_DELETE) return;
        swallowDelete = false;
    }
    if (key == SDLK_F4 && (mod & (KMOD_LALT | KMOD_RALT)) != 0) {
        Application::Quit(0);
        return;
    }
    // A key may reach the game on any screen, and the game may end the application there.
    if (!ForEachAllowedSecondary(
            [&](AnimationManager* m) { return CallOut([&] { m->KeyDown(key, mod, unicode); }, this); }))
        return;
    if (primaryManager != nullptr) primaryManager->KeyDown(key, mod, unicode);
}

void Framework::OnKeyUp(SDLKey key, SDLMod mod, unsigned short unicode) {
    if (!ForEachAllowedSecondary(
            [&](AnimationManager* m) { return CallOut([&] { m->KeyUp(key, mod, unicode); }, this); }))
        return;
    if (primaryManager != nullptr) primaryManager->KeyUp(key, mod, unicode);
}

void Framework::MouseButton(unsigned short x, unsigned short y, int button, bool down) {
    int cx = 0, cy = 0;
    if (CastMemberCursor* c = cursor; x == 0 && y == 0 && c != nullptr && CursorSpritePosition(c, cx, cy)) {
        x = static_cast<unsigned short>(cx);
        y = static_cast<unsigned short>(cy);
    }
    if (down) {
        SecondaryAnimsMouseDown(x, y, button);
        if (primaryManager != nullptr) primaryManager->MouseDown(x, y, button);
    } else {
        SecondaryAnimsMouseUp(x, y, button);
        if (primaryManager != nullptr) primaryManager->MouseUp(x, y, button);
    }
}

void Framework::OnLButtonDown(unsigned short x, unsigned short y) { MouseButton(x, y, 1, true); }
void Framework::OnLButtonUp(unsigned short x, unsigned short y) { MouseButton(x, y, 1, false); }
void Framework::OnMButtonDown(unsigned short x, unsigned short y) { MouseButton(x, y, 2, true); }
void Framework::OnMButtonUp(unsigned short x, unsigned short y) { MouseButton(x, y, 2, false); }
void Framework::OnRButtonDown(unsigned short x, unsigned short y) { MouseButton(x, y, 3, true); }
void Framework::OnRButtonUp(unsigned short x, unsigned short y) { MouseButton(x, y, 3, false); }

void Framework::SecondaryAnimsMouseDown(unsigned short x, unsigned short y, int button) {
    if (primaryManager != nullptr && CastModalDialogUp(primaryManager->GetCast())) return;
    if (!ForEachAllowedSecondary(
            [&](AnimationManager* m) { return CallOut([&] { m->MouseDown(x, y, button); }, this); }))
        return;
}

void Framework::SecondaryAnimsMouseUp(unsigned short x, unsigned short y, int button) {
    if (primaryManager != nullptr && CastModalDialogUp(primaryManager->GetCast())) return;
    if (!ForEachAllowedSecondary(
            [&](AnimationManager* m) { return CallOut([&] { m->MouseUp(x, y, button); }, this); }))
        return;
}

void Framework::OnMouseMove(unsigned short x, unsigned short y, short, short, bool left, bool right, bool middle,
                            bool) {
    // The cursor's move reaches the game (OnMove), which may end the application there.
    if (CastMemberCursor* c = cursor; c != nullptr && !CallOut([&] { c->Move(x, y, false); }, this)) return;
    const bool drag = left || right || middle;
    if (!ForEachAllowedSecondary([&](AnimationManager* m) {
            return CallOut([&] {
                if (drag)
                    m->MouseDrag(x, y);
                else
                    m->MouseMove(x, y);
            }, this);
        }))
        return;
    if (primaryManager == nullptr) return;
    if (drag)
        primaryManager->MouseDrag(x, y);
    else
        primaryManager->MouseMove(x, y);
}

void Framework::OnJoystickTrigger(unsigned char a, unsigned char b, short c, short d) {
    if (primaryManager != nullptr) primaryManager->JoystickTriggerMove(a, b, c, d);
}

void Framework::OnJoystickButtonDown(unsigned char a, unsigned char b) {
    if (primaryManager != nullptr) primaryManager->JoystickButtonDown(a, b);
}

void Framework::OnJoystickButtonUp(unsigned char a, unsigned char b) {
    if (primaryManager != nullptr) primaryManager->JoystickButtonUp(a, b);
}

void Framework::OnJoystickMove(unsigned char a, unsigned char b, unsigned char c, short d, short e) {
    if (primaryManager != nullptr) primaryManager->JoystickMove(a, b, c, d, e);
}

int Framework::JoystickXToMouseX(int value) {
    int x = 0, y = 0;
    if (CastMemberCursor* c = cursor) CursorSpritePosition(c, x, y);
    return x + value / 1000;
}

int Framework::JoystickYToMouseY(int value) {
    int x = 0, y = 0;
    if (CastMemberCursor* c = cursor) CursorSpritePosition(c, x, y);
    return y - value / 1000;
}

void Framework::ForceMousePosition(int x, int y) {
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    for (size_t i = 0; i < secondaryManagers.size(); ++i) secondaryManagers[i]->MouseWarped(x, y);
    if (primaryManager != nullptr) primaryManager->MouseWarped(x, y);
}

void Framework::OnMouseFocus() {
    if (CastMemberCursor* c = cursor; CursorVisible() && c != nullptr) c->Show();
    if (primaryManager != nullptr) {
        SecondaryAnimsRepaintAll();
        primaryManager->RepaintAll(false);
    }
}

void Framework::OnMouseBlur() {
    if (CastMemberCursor* c = cursor) c->Hide();
}

void Framework::OnInputFocus() {
    inputFocus = true;
    if (primaryManager != nullptr) {
        if (!holdGameTime) {
            SecondaryAnimsGameTime(true);
            primaryManager->GetClock()->Start();
        }
        SecondaryAnimsRepaintAll();
        primaryManager->RepaintAll(false);
    }
    AudioFocus(true);
    // Modifier keys held while the focus was away are forgotten.
    SDL_SetModState(KMOD_NONE);
}

void Framework::OnInputBlur() {
    inputFocus = false;
    swallowDelete = true;
    if (primaryManager != nullptr) {
        SecondaryAnimsGameTime(false);
        SecondaryAnimsRepaintAll();
        primaryManager->GetClock()->Stop();
        primaryManager->RepaintAll(false);
    }
    AudioFocus(false);
}

void Framework::OnMinimize() {
    SecondaryAnimsGameTime(false);
    if (primaryManager != nullptr && primaryManager->GetScript() != nullptr) primaryManager->GetClock()->Stop();
}

void Framework::OnRestore() {
    if (primaryManager == nullptr) return;
    if (!holdGameTime) {
        SecondaryAnimsGameTime(true);
        primaryManager->GetClock()->Start();
    }
    SecondaryAnimsRepaintAll();
    primaryManager->RepaintAll(true);
}

void Framework::ResetScreenMode() {
    if (primaryManager != nullptr) primaryManager->ResetScreenMode();
}

void Framework::OnExpose() {
    SecondaryAnimsRepaintAll();
    if (primaryManager != nullptr) primaryManager->RepaintAll(false);
    CallOutLast([&] { OnMouseFocus(); });
}

void Framework::SecondaryAnimsGameTime(bool start) {
    if (!ForEachAllowedSecondary([&](AnimationManager* m) {
            if (start)
                m->GetClock()->Start();
            else
                m->GetClock()->Stop();
            return true;
        }))
        return;
}

void Framework::SecondaryAnimsRepaintAll() {
    if (!ForEachAllowedSecondary([](AnimationManager* m) {
            m->RepaintAll(false);
            return true;
        }))
        return;
}

void Framework::AudioFocus(bool gained) {
    Sound::HoldForGame(_gameHoldsAudio);
    if (gained) {
        // Away, the focus's return brings the audio back; the game's own pause keeps the
        // music it paused (the music of its pause menu comes back).
        if (!inputFocus) return;
        if (Music::IsPaused() && (!_gameHoldsAudio || _musicPausedByFocus)) Music::Resume();
        _musicPausedByFocus = false;
        Sound::Resume();
    } else {
        if (!inputFocus && Music::IsPlaying() && !Music::IsPaused()) _musicPausedByFocus = true;
        if (Music::IsPlaying()) Music::Pause();
        // The game's pause has paused what played; its pause menu's sounds still play (and
        // are not refused).
        if (!inputFocus || !_gameHoldsAudio) Sound::Pause();
    }
}

void Framework::PauseGame(bool pauseAudio, bool byPauseButton) {
    // Pausing tells the sprites and scripts, and the game may end the application there,
    // or resume there: that resume is the last word, and this pause stops where it stands.
    _gamePauseWanted = true;
    if (!ForEachAllowedSecondary([&](AnimationManager* m) {
            return CallOut([&] { m->PauseMode(true, byPauseButton); }, this) && _gamePauseWanted;
        }))
        return;
    if (primaryManager != nullptr &&
        (!CallOut([&] { primaryManager->PauseMode(true, byPauseButton); }, this) || !_gamePauseWanted))
        return;
    if (!pauseAudio) return;
    // From now on the game's pause holds the music, whatever the focus paused before: the
    // focus's return leaves it paused. Asked again while it holds the audio, it holds what
    // plays now too (its pause menu's sounds and music): every pause with its audio pauses
    // every sound playing.
    _musicPausedByFocus = false;
    if (_gameHoldsAudio) Sound::HoldForGame(false);
    _gameHoldsAudio = true;
    AudioFocus(false);
}

void Framework::UnPauseGame(bool resumeAudio) {
    // A pause the game asks for while the screens hear of the resume (in a sprite's
    // OnResume, say) is the last word: the screens stay paused and so does the audio it
    // holds.
    _gamePauseWanted = false;
    if (!ForEachAllowedSecondary([&](AnimationManager* m) {
            return CallOut([&] { m->PauseMode(false, false); }, this) && !_gamePauseWanted;
        }))
        return;
    if (primaryManager != nullptr &&
        (!CallOut([&] { primaryManager->PauseMode(false, false); }, this) || _gamePauseWanted))
        return;
    if (!resumeAudio) return;
    _gameHoldsAudio = false;
    AudioFocus(true);
}

// Hiding: this platform has no application object to hide, so the window is iconified,
// which takes the game out of the foreground the same way.
static void HideTheApplication() {
    if (Framework* app = Framework::GetApp())
        app->IconifyWindow();
    else
        SDL_WM_IconifyWindow();
}

void GotoTempWindowedMode() {
    Framework* app = Framework::GetApp();
    if (app == nullptr || app->primaryManager == nullptr) return;
    if (!app->primaryManager->IsFullScreen()) return;
    // The window is hidden whether or not the game kept the screen on the way: nothing of
    // the screen's is touched after the switch.
    (void)ManagerGoTempWindowed(app->primaryManager);
    HideTheApplication();
}

void NextApplication() {
    Framework* app = Framework::GetApp();
    if (app == nullptr || app->primaryManager == nullptr) return;
    if (app->primaryManager->IsFullScreen()) GotoTempWindowedMode();
}

void HideApplication() {
    Framework* app = Framework::GetApp();
    if (app == nullptr || app->primaryManager == nullptr) return;
    if (app->primaryManager->IsFullScreen()) GotoTempWindowedMode();
    HideTheApplication();
}

// ---- Fonts ----------------------------------------------------------------------------------

void Framework::CloseFrameworkFonts() {
    for (Font** f : {&fontNormal, &fontBold, &fontItalic, &fontUnderline, &smallFontNormal, &smallFontBold,
                     &smallFontItalic, &smallFontUnderline, &dialogFont}) {
        delete *f;
        *f = nullptr;
    }
}

void Framework::CreateFrameworkFonts() {
    const std::string name = GetDefaultFontName();
    fontNormal = new Font(name, defaultFontSize, 0);
    fontBold = new Font(name, defaultFontSize, 1);
    fontItalic = new Font(name, defaultFontSize, 2);
    fontUnderline = new Font(name, defaultFontSize, 4);
    smallFontNormal = new Font(name, defaultSmallFontSize, 0);
    smallFontBold = new Font(name, defaultSmallFontSize, 1);
    smallFontItalic = new Font(name, defaultSmallFontSize, 2);
    smallFontUnderline = new Font(name, defaultSmallFontSize, 4);
    dialogFont = new Font(name, defaultDialogSize, 1);
}

void Framework::CreateFonts() {
    CloseFrameworkFonts();
    CreateFrameworkFonts();
}

const char* Framework::GetDefaultFontName() { return defaultFontName.c_str(); }

void Framework::SetDefaultFontName(std::string name) { defaultFontName = std::move(name); }

int Framework::GetDefaultFontSize() { return defaultFontSize; }

int Framework::GetDefaultSmallFontSize() { return defaultSmallFontSize; }

int Framework::GetDefaultDialogSize() { return defaultDialogSize; }

void Framework::CreateRegisteredFonts(ConfigFile* fontsConfig) {
    if (fontsConfig == nullptr) return;
    for (const std::string& key : fontsConfig->GetKeysInSection("registeredfonts")) {
        const std::string section = fontsConfig->Value("registeredfonts", key, "").Text();
        const std::string file = fontsConfig->Value(section, "font", "").Text();
        if (file.empty()) {
            // A font without a file cannot be made; the configurations naming it fall back
            // to their own fonts.
            DebugVar2(DEBUG_INFO, "Registered font [%s] names no font file; not registered", section.c_str());
            continue;
        }
        const int size =
            fontsConfig->ValueAsInt(section, "fontsize", 16, ConfigFile::kMinFontSize, ConfigFile::kMaxFontSize);
        const int style = fontsConfig->ValueAsInt(section, "fontstyle", 0, INT_MIN, INT_MAX);
        ConfigFile::RegisterFont(new Font(file, size, style), section);
    }
}

// ---- Cursor, shadows, volumes, player, settings ---------------------------------------------

ConfigFile* Framework::GetThemeConfig() {
    if (themeConfig == nullptr) themeConfig = new ConfigFile("cfg/skin.cfg", false, false, false, false);
    return themeConfig;
}

void Framework::SetTitle(const char* title, const char* iconTitle) {
    // W2C reuses one buffer: the icon title is copied out before the title is converted.
    const std::string icon = W2C(iconTitle != nullptr ? iconTitle : "");
    const std::string caption = W2C(title != nullptr ? title : "");
    SDL_WM_SetCaption(caption.c_str(), icon.c_str());
}

void Framework::CreateCursors(ConfigFileSplash* splash, Cast* cast) {
    if (splash == nullptr) {
        DebugVar2(DEBUG_INFO, "CreateCursors without splash settings: no cursor");
        return;
    }
    const bool perPixel = splash->cursorsUsePerPixelAlpha;
    SDL_PixelFormat* format = perPixel ? PerPixelFormat : nullptr;
    // Each image deletes its sheet with itself; the cursor owns the three images.
    auto load = [format](const std::string& file, int frames) {
        ImageResource* sheet = new ImageResource(file, frames, 1, format, true, false);
        sheet->AllowImageDelete(true);
        return new Image(sheet, 0, 0, false, false);
    };
    // A second call replaces the cursor. No cast owns its cursor, so the first would
    // otherwise leak and go on being drawn in its cast.
    if (CastMemberCursor* old = cursor) {
        cursor = nullptr;
        CursorSpriteDelete(old);
    }
    Image* arrow = load(splash->arrowImage, splash->arrowFrames);
    Image* hand = load(splash->handImage, splash->handFrames);
    Image* wait = load(splash->waitImage, splash->waitFrames);
    auto* made = new CastMemberCursor(cast, arrow, splash->arrowHotspot, hand, splash->handHotspot, wait,
                                      splash->waitHotspot, splash->arrowLoopDelay, splash->handLoopDelay,
                                      splash->waitLoopDelay);
    cursor = made;
    made->UseTransparentBackground();
    made->SetName("cursor");
    // The shadow rescales the sprite, which tells the game: it may delete the cursor there.
    if (!perPixel &&
        !CallOut([&] { made->SetDropShadow(splash->cursorShadow.x, splash->cursorShadow.y, Color(0, 0, 0, 255), 48); },
                 made))
        return;
    made->Loop(32, -1, 0, splash->arrowLoopDelay);
}

void Framework::ShowCursor() {
    cursorVisible = true;
    CastMemberCursor* c = cursor;
    if (c == nullptr) return;
    Cast* current = primaryManager != nullptr ? primaryManager->GetCast() : nullptr;
    // Moving the cursor to the shown cast may reach the game, which may delete it there.
    if (current != nullptr && !CursorSpriteInCast(c, current) && !CallOut([&] { c->SetCast(current); }, c)) return;
    c->Show();
}

void Framework::HideCursor() {
    cursorVisible = false;
    if (CastMemberCursor* c = cursor) c->Hide();
}

bool Framework::CursorVisible() { return cursorVisible; }

bool Framework::ToggleDropShadows(bool on) {
    const bool old = Application::DropShadowsAllowed();
    if (on != old) {
        Application::AllowDropShadows(on);
        if (primaryManager != nullptr) {
            SecondaryAnimsRepaintAll();
            primaryManager->RepaintAll(false);
        }
    }
    return old;
}

void Framework::SetVolumeSounds(int volume) {
    Sound::SetSystemVolume(volume);
    Mix_Volume(-1, volume);
}

void Framework::SetVolumeMusic(int volume) { Mix_VolumeMusic(volume); }

std::string Framework::GetPlayerFileName() { return playerFileName; }

std::string Framework::GetPlayerName() { return playerName; }

std::string Framework::GetPlayerNameOnly() { return playerNameOnly; }

std::string Framework::GetPlayerLocation() { return playerLocation; }

void Framework::SetPlayerLocation(std::string location) { playerLocation = std::move(location); }

int Framework::GetPlayerRating() { return playerRating; }

void Framework::SetPlayerRating(int rating) { playerRating = rating; }

int Framework::GetTitleIndexWithRating(int rating, int offset) {
    int i = -1;
    for (size_t k = 0; k < playerTitleRanges.size(); ++k) {
        if (playerTitleRanges[k].x <= rating && rating < playerTitleRanges[k].y) {
            i = static_cast<int>(k);
            break;
        }
    }
    const int64_t j = static_cast<int64_t>(i) + offset;
    return j >= 0 && j < static_cast<int64_t>(playerTitleRanges.size()) ? static_cast<int>(j) : -1;
}

void Framework::SetPlayerTitle(int rating, std::string title) {
    const int i = GetTitleIndexWithRating(rating, 0);
    if (i >= 0 && static_cast<size_t>(i) < playerTitles.size()) playerTitles[static_cast<size_t>(i)] = std::move(title);
}

void Framework::SetPlayerTitleRange(int index, FrPoint range) {
    if (index < 0 || static_cast<size_t>(index) >= playerTitleRanges.size()) return;
    playerTitleRanges[static_cast<size_t>(index)].x = range.x;
    playerTitleRanges[static_cast<size_t>(index)].y = range.y;
}

FrPoint Framework::GetPlayerTitleRange(int rating, int offset) {
    const int i = GetTitleIndexWithRating(rating, offset);
    return i >= 0 ? playerTitleRanges[static_cast<size_t>(i)] : FrPoint(-1, -1);
}

std::string Framework::GetPlayerTitle(int rating, int offset) {
    const int i = GetTitleIndexWithRating(rating, offset);
    return i >= 0 && static_cast<size_t>(i) < playerTitles.size() ? playerTitles[static_cast<size_t>(i)] : "";
}

void Framework::IconifyWindow() { SDL_WM_IconifyWindow(); }

void Framework::SetScript(Script* s) { script = s; }

// The member itself: a game's loading hook may ask from its thread.
Script* Framework::GetScript() { return script; }

bool Framework::AllowLoadingThread() { return gameConfig == nullptr || gameConfig->allowloadingthread; }

int Framework::GetAudioBufferSize() { return GameSetting(&ConfigFileGame::audiobuffersize, 1024); }

int Framework::GetCPUThreshold() { return GameSetting(&ConfigFileGame::cputhreshold, 400); }

void Framework::SetPauseOnTitleBarClick(bool on) { pauseOnTitleBarClick = on; }

bool Framework::GetPauseOnTitleBarClick() { return pauseOnTitleBarClick; }

bool Framework::InCurrentCast(AnimationManager* manager) {
    if (manager == nullptr || primaryManager == nullptr) return false;
    CastMemberAnimationManager* host = HostOf(manager);
    if (host == nullptr) return false;
    Cast* top = host->GetTopmostCast();
    return top != nullptr && top == primaryManager->GetCast();
}

bool Framework::AnimAllowedToRun(AnimationManager* manager) {
    if (!InCurrentCast(manager)) return false;
    return HostOf(manager)->Active();
}

void Framework::SetSeed(unsigned int seed) { std::srand(seed); }

void Framework::AKeyWasPressed(bool pressed) { aKeyWasPressed = pressed; }

bool Framework::WasAKeyPressed() { return aKeyWasPressed; }

// ---- Loading hooks --------------------------------------------------------------------------

int Framework::LoadMenuResources(bool threaded) {
    const bool onThread = threaded && AllowLoadingThread();
    // Often on a loading thread, where the registrations (main thread only) are not
    // touched: the member itself is read. The script waits for its threads before it goes.
    // The game's loading is the last step, and its answer a local.
    Script* s = script;
    if (s == nullptr) return 0;
    // On a loading thread nothing of the main thread's can be watched: the step keeps
    // nothing there, and the thread touches nothing of the script's after it.
    const StepSite site{"Script::LoadMenuResources deleted the script or the screen it loads for",
                        "load only; end the game later, from the shell's own hooks"};
    const bool loaded = onThread ? CallOutStep([&] { return s->LoadMenuResources(true); }, site)
                                 : CallOutStep([&] { return s->LoadMenuResources(false); }, site, s);
    return loaded ? 1 : 0;
}

int Framework::LoadGameResources(bool) { return 0; }

int Framework::LoadOtherResources(int, bool) { return 0; }
