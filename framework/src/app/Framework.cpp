#include "app/Framework.h"

#include "app/ConfigFileGame.h"
#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/TRandomMersenne.h"
#include "stage/AnimationManager.h"

#include <SDL.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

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

int Framework::GetAppWidth() { return 800; }

int Framework::GetAppHeight() { return 600; }

int Framework::GetAppBytesPerPixel() { return 32; }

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

unsigned int Framework::RandInt32(unsigned int min, unsigned int max) {
    if (min > max) std::swap(min, max);
    return Rg32().IRandom(min, max);
}
