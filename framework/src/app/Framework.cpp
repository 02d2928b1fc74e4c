#include "app/Framework.h"

#include "app/ConfigFileGame.h"
#include "app/GUID.h"
#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/TRandomMersenne.h"
#include "stage/AnimationManager.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace

Framework::Framework() {
    g_app = this;
    Rg32().RandomInit(SDL_GetTicks());
    gameConfig = new ConfigFileGame(GetApplicationSupportFolder() + "game.cfg");
}

Framework::~Framework() {
    delete primaryManager;
    primaryManager = nullptr;
    delete gameConfig;
    gameConfig = nullptr;
    if (g_app == this) g_app = nullptr;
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
    for (size_t i = 0; i + 1 < fpsHistory.size(); ++i) fpsHistory[i] = fpsHistory[i + 1];
    fpsHistory.back() = sample;
    int64_t sum = 0;
    for (int v : fpsHistory) sum += v;
    movingAverageFps = static_cast<int>(sum / static_cast<int64_t>(fpsHistory.size()));
}

int Framework::GetFPS() { return fps; }

int Framework::GetMovingAverageFPS() {
    return fpsSamples > static_cast<int>(fpsHistory.size()) - 1 ? movingAverageFps : 0;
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

void Framework::IconifyWindow() { SDL_WM_IconifyWindow(); }

void Framework::ShowCursor() { cursorVisible = true; }

void Framework::ResetScreenMode() {
    if (primaryManager != nullptr) primaryManager->ResetScreenMode();
}

void GotoTempWindowedMode() {
    Framework* app = Framework::GetApp();
    if (app == nullptr || app->primaryManager == nullptr || !app->primaryManager->IsFullScreen()) return;
    app->primaryManager->SetScreenMode(false);
    app->primaryManager->SetScreenModeNow();
    app->primaryManager->SetTemporaryWindowed(true);
    // This platform has no hiding of a whole application; minimising the window is nearest.
    app->IconifyWindow();
}

int Framework::GameSetting(int ConfigFileGame::*field, int fallback) {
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
    if (ok) WriteRichSavedGameAppData(rw);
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
