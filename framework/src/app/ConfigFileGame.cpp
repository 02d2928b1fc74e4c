#include "app/ConfigFileGame.h"

#include "foundation/MultiType.h"
#include "foundation/TextFileUnicode.h"
#include "media/SDL_VideoWrapper.h"

namespace {

const char kSection[] = "game";

int ClampVolume(int volume) { return volume < 0 ? 0 : volume > 127 ? 127 : volume; }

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
    musicvol = ClampVolume(ReadInt("musicvol", 64));
    soundsvol = ClampVolume(ReadInt("soundsvol", 64));
    highdetail = ReadFlag("highdetail", true);
    fullscreen = ReadFlag("fullscreen", true);
    betatracker = ReadFlag("betatracker", false);
    fps = ReadFlag("fps", false);
    checkcpu = ReadFlag("checkcpu", true);
    cputhreshold = ReadInt("cputhreshold", 400);
    appbytesperpixel = ReadInt("appbytesperpixel", 32);
    appwidth = ReadInt("appwidth", 800);
    appheight = ReadInt("appheight", 600);
    testslow = ReadInt("testslow", 0);
    audiochannels = ReadInt("audiochannels", 0);
    cpusbthreshold = ReadInt("cpusbthreshold", 800);
    videomemthreshold = ReadInt("videomemthreshold", 4096);
    allowloadingthread = ReadFlag("allowloadingthread", true);
    allowdoublebuffered = ReadFlag("allowdoublebuffered", true) ? 1 : 0;
    allowwebupdater = ReadFlag("allowwebupdater", true);
    // Kept within the sizes the audio device is opened with, on a multiple of 4.
    audiobuffersize = ReadInt("audiobuffersize", 1024);
    if (audiobuffersize <= 255) audiobuffersize = 256;
    if (audiobuffersize > 4096) audiobuffersize = 4096;
    audiobuffersize &= ~3;
    usecastanimatetrycatch = ReadInt("usecastanimatetrycatch", 1);
    windowsdelay = ReadInt("windowsdelay", 1);
    if (windowsdelay > kMaxWindowsDelay) {
        DebugVar2(DEBUG_INFO, "windowsdelay %d is too long, %d ms used", windowsdelay, kMaxWindowsDelay);
        windowsdelay = kMaxWindowsDelay;
    }
    scrollbackground = ReadInt("scrollbackground", 0);
    paintall = ReadInt("paintall", 0);
    if (scrollbackground == 1) paintall = 1;
    usenewsetframe = ReadInt("usenewsetframe", 0);
    // Letterboxing stays off unless the player's settings turn stretching off.
    stretchwidescreen = ReadInt("stretchwidescreen", 1);
    SDL_VideoWrapper::ForceStretch(stretchwidescreen);
    Debug::SaveCrashCheck(ReadInt("savecrashes", 0));
    // Only exactly 1 turns verbose logging on (1.0 does, 2 and 0.5 do not).
    Debug::UseDebugVar(ReadNumber("usedebugvar", 0) == 1.0);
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

double ConfigFileGame::ReadNumber(const char* key, double defaultValue) {
    return Value(kSection, key, defaultValue);
}

int ConfigFileGame::ReadInt(const char* key, int defaultValue) {
    return TruncateToInt(ReadNumber(key, defaultValue));
}

bool ConfigFileGame::ReadFlag(const char* key, bool defaultValue) {
    return ReadNumber(key, defaultValue ? 1.0 : 0.0) != 0.0;
}
