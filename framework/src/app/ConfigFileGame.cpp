#include "app/ConfigFileGame.h"

#include "foundation/MultiType.h"
#include "foundation/TextFileUnicode.h"
#include "media/SDL_VideoWrapper.h"

#include <cfloat>
#include <climits>

namespace {

const char kSection[] = "game";

int ClampVolume(int volume) { return volume < 0 ? 0 : volume > 127 ? 127 : volume; }
int ClampVolume(double volume) { return volume < 0.0 ? 0 : volume > 127.0 ? 127 : static_cast<int>(volume); }

// The pause after each windowed frame only lets other programs have the processor; past a
// tenth of a second it would hold the game itself below ten frames a second, and a stray
// large value would look like a hung game.
const int kMaxWindowsDelay = 100;

}  // namespace

ConfigFileGame::ConfigFileGame(const std::string& path)
    : ConfigFile(path, /*yieldWhileLoading=*/false, /*plainOnly=*/true, /*requireEncrypted=*/false, /*quiet=*/true) {
    _typeName = "ConfigFileGame";
    // Whatever form the player's editor saved, the library writes plain 8-bit text back.
    _encoding = TEXT_FILE_BYTES;
    // A missing or unreadable file is not logged: every first start of a game lacks one,
    // and the defaults are the intended settings then.

    // The keys are read in this fixed order; the switches that other code reads at once
    // are set right after their key.
    musicvol = ReadVolume("musicvol");
    soundsvol = ReadVolume("soundsvol");
    highdetail = ReadFlag("highdetail", true);
    fullscreen = ReadFlag("fullscreen", true);
    betatracker = ReadFlag("betatracker", false);
    fps = ReadFlag("fps", false);
    checkcpu = ReadFlag("checkcpu", true);
    // Processor and memory figures, and the switches kept as whole numbers, are only compared
    // with others: any int will do, and a number beyond int reads as its nearer end.
    cputhreshold = ReadInt("cputhreshold", 400, INT_MIN, INT_MAX);
    // A depth past 32 bits makes no window: it reads as 32 (0 or less asks for the display's).
    appbytesperpixel = ReadInt("appbytesperpixel", 32, INT_MIN, 32);
    appwidth = ReadWindowSize("appwidth", 800);
    appheight = ReadWindowSize("appheight", 600);
    // Each clock reading sleeps 10 ms per step of slow motion: an hour at most.
    testslow = ReadInt("testslow", 0, -kMaxTime / 10, kMaxTime / 10);
    // 0 or less asks for the library's number of channels; more than the mixer is given
    // room for reads as that many.
    audiochannels = ReadInt("audiochannels", 0, INT_MIN, kMaxChannels);
    cpusbthreshold = ReadInt("cpusbthreshold", 800, INT_MIN, INT_MAX);
    videomemthreshold = ReadInt("videomemthreshold", 4096, INT_MIN, INT_MAX);
    allowloadingthread = ReadFlag("allowloadingthread", true);
    allowdoublebuffered = ReadFlag("allowdoublebuffered", true) ? 1 : 0;
    allowwebupdater = ReadFlag("allowwebupdater", true);
    // Kept within the sizes the audio device is opened with, on a multiple of 4.
    audiobuffersize = ReadInt("audiobuffersize", 1024, INT_MIN, INT_MAX);
    if (audiobuffersize <= 255) audiobuffersize = 256;
    if (audiobuffersize > 4096) audiobuffersize = 4096;
    audiobuffersize &= ~3;
    usecastanimatetrycatch = ReadInt("usecastanimatetrycatch", 1, INT_MIN, INT_MAX);
    // Any whole number: 0 or less sleeps not at all, and a long pause is capped below.
    windowsdelay = ReadInt("windowsdelay", 1, INT_MIN, INT_MAX);
    if (windowsdelay > kMaxWindowsDelay) {
        DebugVar2(DEBUG_INFO, "windowsdelay %d is too long, %d ms used", windowsdelay, kMaxWindowsDelay);
        windowsdelay = kMaxWindowsDelay;
    }
    // The background scrolls its 600 lines once every scrollbackground x 600 ms.
    scrollbackground = ReadInt("scrollbackground", 0, 0, kMaxTime / 600);
    paintall = ReadInt("paintall", 0, INT_MIN, INT_MAX);
    if (scrollbackground == 1) paintall = 1;
    usenewsetframe = ReadInt("usenewsetframe", 0, INT_MIN, INT_MAX);
    // Letterboxing stays off unless the player's settings turn stretching off.
    stretchwidescreen = ReadInt("stretchwidescreen", 1, INT_MIN, INT_MAX);
    SDL_VideoWrapper::ForceStretch(stretchwidescreen);
    Debug::SaveCrashCheck(ReadInt("savecrashes", 0, INT_MIN, INT_MAX));
    // Only exactly 1 turns verbose logging on (1.0 does, 2 and 0.5 do not).
    Debug::UseDebugVar(ValueAsNumber(kSection, "usedebugvar", 0.0, INT_MIN, INT_MAX) == 1.0);
}

ConfigFileGame::~ConfigFileGame() = default;

void ConfigFileGame::SetMusicVolume(int volume, bool flush) {
    musicvol = ClampVolume(volume);
    Write(kSection, "musicvol", musicvol);
    if (flush) Flush();
}

void ConfigFileGame::SetSoundsVolume(int volume, bool flush) {
    soundsvol = ClampVolume(volume);
    Write(kSection, "soundsvol", soundsvol);
    if (flush) Flush();
}

void ConfigFileGame::SetHighDetail(bool on, bool flush) {
    highdetail = on;
    Write(kSection, "checkcpu", 0);
    WriteFlag("highdetail", on, flush);
}

void ConfigFileGame::SetFullScreen(bool on, bool flush) {
    fullscreen = on;
    WriteFlag("fullscreen", on, flush);
}

void ConfigFileGame::SetAllowDoubleBuffered(bool on, bool flush) {
    allowdoublebuffered = on ? 1 : 0;
    WriteFlag("allowdoublebuffered", on, flush);
}

void ConfigFileGame::WriteFlag(const char* key, bool on, bool flush) {
    Write(kSection, key, on ? 1 : 0);
    if (flush) Flush();
}

int ConfigFileGame::ReadVolume(const char* key) {
    // A player's hand-edited volume past either end means that end, not the default.
    return ClampVolume(ValueAsNumber(kSection, key, 64.0, -DBL_MAX, DBL_MAX));
}

int ConfigFileGame::ReadInt(const char* key, int defaultValue, int low, int high) {
    return ValueAsInt(kSection, key, defaultValue, low, high);
}

int ConfigFileGame::ReadWindowSize(const char* key, int defaultValue) {
    // A window needs at least one pixel each way: a size of 0 or less (a word reads 0) makes
    // none, and keeps the default. Past what the 16-bit rectangles hold it reads as their
    // largest. 1.9 reads 1, as every whole number is truncated.
    const int size = ReadInt(key, defaultValue, INT_MIN, kMaxSize);
    if (size >= 1) return size;
    DebugVar2(DEBUG_INFO, "%s [%s]%s=%s is no window size (1 to %d): %d is used", _fileName.c_str(), kSection, key,
              Value(kSection, key, std::string()).Text().c_str(), kMaxSize, defaultValue);
    return defaultValue;
}

bool ConfigFileGame::ReadFlag(const char* key, bool defaultValue) { return ValueAsFlag(kSection, key, defaultValue); }
