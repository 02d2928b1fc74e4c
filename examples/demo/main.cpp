// Pairs, the demo game: a memory game on the library's whole shell. Its application object
// (DemoGame) derives from Framework and runs under Application::Execute; its shell
// (DemoShell) derives from AppScript and brings the splash, the main menu, the player
// profiles, the options and the rules; its game screen (PairsTable) is made of the
// library's sprites.
//
//   tyvo_demo [--frames N] [--autoplay] [--until STEP] [--soak SEED] [--shots FOLDER]
//             [--keys FILE] [--data FOLDER] [--frame-oracle] [--step-clock MS]
//
// --autoplay plays a whole visit through SDL's input queue (AutoplayDriver); --soak plays
// at random from the seed (SoakDriver); --shots saves a picture of each screen the visit
// passes; --frames ends the run after N frames; --keys writes every configuration key the
// run asked for (ConfigFile's key lookup observer) to FILE, one "file<TAB>[section]key<TAB>
// found|missing|missing required" line each, once; --until ends the --autoplay visit once its
// step of that name is done (e.g. "menu after the rules"); --data reads the data from
// FOLDER instead; --frame-oracle (or TYVO_FRAME_ORACLE=1 in the environment) checks the
// screen after every frame with the frame oracle of the test tree, the mixer with its sound
// oracle and the pauses with its time oracle, when the demo was built beside the tests, and
// logs the first fault they find as an error. --step-clock runs the
// game on a clock that moves MS milliseconds each frame and rests between frames only while
// a loading thread works: the same visit, fades and timers, as fast as the processor goes
// (for tests that wait on the game's screens, not on its clock); 0 (the default) is the
// real clock.
// Its data folder ("data" beside the executable) is written at build time by make_data.
#include "AutoplayDriver.h"
#include "DemoGame.h"
#include "SoakDriver.h"
#include "app/Application.h"
#include "foundation/Debug.h"

#include <SDL.h>

#include "foundation/ConfigFile.h"
#ifdef TYVO_DEMO_FRAME_ORACLE
#include "support/FrameOracle.h"
#include "support/SoundOracle.h"
#include "support/TimeOracle.h"
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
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

// An absolute path for a folder named on the command line (the demo changes its working
// folder to its data).
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    if (getcwd(here, sizeof(here)) == nullptr) return path;
    return std::string(here) + "/" + path;
}

// The keys the run asked for (--keys). Lookups may come from the loading thread.
std::mutex g_keysLock;
std::set<std::string>* g_keys = nullptr;

void RecordKey(const std::string& file, const std::string& section, const std::string& key, bool found,
               bool required) {
    std::lock_guard<std::mutex> lock(g_keysLock);
    if (g_keys != nullptr)
        g_keys->insert(file + "\t[" + section + "]" + key + "\t" +
                       (found ? "found" : required ? "missing required" : "missing"));
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    bool autoplay = false;
    bool soak = false;
    unsigned long seed = 0;
    std::string shots;
    std::string keysFile;
    std::string until;
    std::string data = DataFolder();
    unsigned long stepMs = 0;
    const char* oracleSwitch = std::getenv("TYVO_FRAME_ORACLE");
    bool frameOracle = oracleSwitch != nullptr && std::strcmp(oracleSwitch, "") != 0 && std::strcmp(oracleSwitch, "0") != 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--autoplay") == 0) autoplay = true;
        else if (std::strcmp(argv[i], "--soak") == 0 && i + 1 < argc) {
            soak = true;
            seed = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) shots = Absolute(argv[++i]);
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) keysFile = Absolute(argv[++i]);
        else if (std::strcmp(argv[i], "--until") == 0 && i + 1 < argc) until = argv[++i];
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) data = Absolute(argv[++i]);
        else if (std::strcmp(argv[i], "--frame-oracle") == 0) frameOracle = true;
        else if (std::strcmp(argv[i], "--step-clock") == 0 && i + 1 < argc) stepMs = std::strtoul(argv[++i], nullptr, 10);
    }
#ifndef TYVO_DEMO_FRAME_ORACLE
    if (frameOracle) Debug("Demo").DebugVar2(DEBUG_INFO, "No frame oracle in this build of the demo");
#endif
    std::set<std::string> keys;
    if (!keysFile.empty()) {
        g_keys = &keys;
        ConfigFile::SetKeyLookupObserver(RecordKey);
    }

    Debug::SetProductName("Tyvo Demo");
    Debug::SetProductVersion("1.0");
    // The application's image store and configuration read from the working folder.
    if (chdir(data.c_str()) != 0) Debug("Demo").DebugVar2(DEBUG_INFO, "No data folder %s", data.c_str());
    // A display that is still coming up (a virtual one started just before) can refuse
    // SDL for a moment: a few more tries before giving up.
    int code = -1;
    for (int attempt = 0; attempt < 5 && code == -1; ++attempt) {
        if (attempt > 0) {
            Debug("Demo").DebugVar2(DEBUG_INFO, "SDL did not start (%s); trying again", SDL_GetError());
            SDL_Delay(500);
        }
        std::unique_ptr<InputDriver> driver;
        if (autoplay)
            driver = std::make_unique<AutoplayDriver>(until);
        else if (soak)
            driver = std::make_unique<SoakDriver>(static_cast<uint32_t>(seed));
        DemoGame game(frames, std::move(driver), shots, static_cast<unsigned>(stepMs));
#ifdef TYVO_DEMO_FRAME_ORACLE
        tyvo::test::FrameOracle oracle(&game);
        tyvo::test::SoundOracle soundOracle(&game);
        tyvo::test::TimeOracle timeOracle(&game);
        if (frameOracle)
            game.SetFrameCheck([&] {
                std::string fault = oracle.Check();
                if (fault.empty()) fault = soundOracle.Check();
                if (fault.empty()) fault = timeOracle.Check();
                return fault;
            });
#endif
        code = Application::Execute(argc, argv);
    }
    if (!keysFile.empty()) {
        ConfigFile::SetKeyLookupObserver(nullptr);
        std::lock_guard<std::mutex> lock(g_keysLock);
        g_keys = nullptr;
        std::ofstream out(keysFile);
        for (const std::string& line : keys) out << line << '\n';
    }
    Framework::ExitChecks();
    return code;
}
