#include "game/GameFiles.h"

#include "StageFuzzSupport.h"

#include "foundation/Platform.h"

#include "support/ShellLayouts.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace gamefuzz {

namespace {

void Sheet(const char* path, int cols, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, cols * w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int i = 0; i < cols; ++i) {
        SDL_Rect r = {Sint16(i * w), 0, Uint16(w), Uint16(h)};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, Uint8(40 * i), 120, 200));
    }
    // The top-left pixel is the colour key: only it is see-through, so clicks find the picture.
    SDL_Rect key = {0, 0, 1, 1};
    SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
    if (SDL_SaveBMP(s, path) != 0) std::abort();
    SDL_FreeSurface(s);
}

// A short silent sound.
void Wave(const char* path) {
    const uint32_t samples = 800, rate = 22050;
    std::string w = "RIFF";
    auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&w](uint16_t v) { w += char(v & 0xFF); w += char(v >> 8); };
    u32(36 + samples * 2);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(samples * 2);
    w += std::string(samples * 2, '\0');
    stagefuzz::Put(path, w);
}

// Puts bytes in a file written afresh for each game, the same file as a new one would be. A
// file that already holds them is left alone. Others are written over in place and cut to
// their length, never emptied first: on ext4 a file cut to nothing is written out to the
// disk when it is closed, and the next game's rewrite waited for that write to end (a few
// milliseconds a game on a busy disk).
void Rewrite(const char* path, const std::string& bytes) {
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::string held(bytes.size() + 1, '\0');
    ssize_t got = 0;
    for (ssize_t n; got < static_cast<ssize_t>(held.size()) &&
                    (n = pread(fd, &held[static_cast<size_t>(got)], held.size() - static_cast<size_t>(got), got)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) std::abort();
        got += n;
    }
    if (got == static_cast<ssize_t>(bytes.size()) && held.compare(0, bytes.size(), bytes) == 0) {
        close(fd);
        return;
    }
    for (size_t put = 0; put < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + put, bytes.size() - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::abort();
        put += static_cast<size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) std::abort();
    close(fd);
}

// The folder in memory that holds the game's own folders while this process runs.
constexpr char kHomeParent[] = "/dev/shm";
constexpr char kHomePrefix[] = "tyvo-game-fuzz.";
std::string g_home;
pid_t g_homeOwner = 0;

// At the process's end, after the exit handlers registered later (the reports). A forked copy
// that ends through exit() runs it too, and leaves the folder to its original.
void RemoveGameHome() {
    if (g_home.empty() || getpid() != g_homeOwner) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
}

// A process that crashed (libFuzzer's report ends it without its exit handlers) leaves its
// folder behind: a later process removes the folders of processes that are gone.
void RemoveLeftHomes() {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(kHomeParent, failed)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kHomePrefix, 0) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + std::strlen(kHomePrefix), &end, 10);
        if (end == nullptr || *end != '\0' || pid <= 0) continue;
        struct stat st;
        if (lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

// Each game writes the players' file and the settings, and the library writes a changed file
// to a new copy, flushes it to the disk and renames it into place: on a disk file system every
// game waited there, and then for the writes to the disk those renames start: a fifth of a
// game's time with a farm of eight workers on the machine. In memory the same calls make the same
// files at once. The library's log opens as the process starts, before this, and stays where
// the environment put it. TYVO_GAME_FUZZ_DISK_HOME=1 leaves every folder there.
void PlaceGameHome() {
    if (const char* disk = std::getenv("TYVO_GAME_FUZZ_DISK_HOME"); disk != nullptr && *disk == '1') return;
    struct stat st;
    if (stat(kHomeParent, &st) != 0 || !S_ISDIR(st.st_mode) || access(kHomeParent, W_OK | X_OK) != 0) return;
    RemoveLeftHomes();
    const std::string home = std::string(kHomeParent) + "/" + kHomePrefix + std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);  // a folder of an earlier process of this number
    if (mkdir(home.c_str(), 0700) != 0) return;
    g_home = home;
    g_homeOwner = getpid();
    std::atexit(RemoveGameHome);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
}

void WritePlayers() { Rewrite((GetApplicationSupportFolder() + "players.cfg").c_str(), "[players]\nAnn=1\n"); }

// The splash's settings; a fade time of 0 is a splash that fades in and out at once.
void WriteSplash(bool noFade) {
    Rewrite("cfg/splash.cfg", std::string("[background]\nimg=0\nfadetime=") + (noFade ? "0" : "100") +
                                         "\n[arrowcursor]\nimg=0\nframes=1\n"
                                         "[handcursor]\nimg=0\nframes=1\n[waitcursor]\nimg=0\nframes=1\n");
}

void WriteGameFiles() {
    if (mkdir("cfg", 0755) != 0 && errno != EEXIST) std::abort();
    if (mkdir("img", 0755) != 0 && errno != EEXIST) std::abort();
    stagefuzz::Put("cfg/fonts.cfg", std::string("[font]\nname=") + kFontFile + "\nsize=16\nsmallsize=12\ndialogsize=14\n");
    WriteSplash(false);
    // The keyframe splash: a background, a sprite that glides and fades, ten ticks.
    stagefuzz::Put("cfg/splashanim.cfg",
                   "[main]\nbackground=wall.bmp\nseconds=1\nframemillis=100\n"
                   "[animations]\nnum=1\nanim0img=btn.bmp\nanim0frames=4\nanim0pos=20,20\n"
                   "[frame2-0]\n200,100,300=3\n[frame5-0]\n128,200=1\n");
    // The menu plays its music, as a game's menu does: the pauses and the focus of every game
    // in the menu then meet music that plays, which the game's own music commands reach seldom.
    stagefuzz::Put("cfg/menu.cfg",
                   "[background]\nfadetime=100\nvolumesound=\nmusic=music.wav\nnumstartbuttons=1\n"
                   "[startbutton1]\nimg=img/btn.bmp\npos=100,200\npri=2\nalpha=255\n"
                   "[quitbutton]\nimg=img/btn.bmp\npos=100,250\npri=2\nalpha=255\n"
                   "[rulesbutton]\nimg=img/btn.bmp\npos=10,250\npri=1\nalpha=255\n"
                   "[optionsbutton]\nimg=img/btn.bmp\npos=10,200\npri=1\nalpha=255\n"
                   "[playerbutton]\nimg=img/btn.bmp\npos=150,200\npri=1\nalpha=255\n"
                   "[update]\nimg=img/btn.bmp\npos=150,250\npri=1\nalpha=255\n[animations]\nnum=0\n");
    // Cue points in a plain state and in the script's last one, which a listener may send
    // back to the first (a replay).
    stagefuzz::Put("cuepoint.cfg",
                   "[Init]\nImageFile=img/btn.bmp\nImageFrames=4\nFirstState=1\n"
                   "[State1]\nFrame=1\nCuePoint=8\nChangeState=2,100\n[State2]\nFrame=2\nCuePoint=7\nDone=1\n");
    // A dialog of the game's built from a layout: an animation control that plays the
    // sound "end" on each pass, a silent one after it, and two buttons the game adds later
    // ([more]). Added while the sound's cue is handed out, they outgrow the list's room: a
    // walk of the controls then goes on over a list that moved.
    stagefuzz::Put("cfg/danim.cfg", "[dialog]\ncontrols=ctl\ntext=0\npos=330,10\n[ctl]\na=bg\nb=spin\nc=still\n" +
                                        tyvo::test::BackgroundControl("330,10") +
                                        "[spin]\ntype=animation\nimg=btn.bmp\nframes=4\nspeed=40\nsound=end\n"
                                        "loops=20\nrepeatstart=0\nrepeatend=3\npos=4,4\n"
                                        "[still]\ntype=animation\nimg=btn.bmp\nframes=4\nspeed=40\nsound=none\n"
                                        "loops=20\nrepeatstart=0\nrepeatend=3\npos=48,4\n"
                                        "[more]\na=next\nb=last\n[next]\ntype=button\nimg=btn.bmp\npos=4,28\nid=3\n"
                                        "[last]\ntype=button\nimg=btn.bmp\npos=48,28\nid=4\n");
    // The image store's index: a picture by key, and a section a loading thread loads, with
    // pictures that are not there.
    std::string images = "[images]\nstorebtn=img/btn.bmp,4,1\nstorelost1=img/lost1.bmp\n[pictures]\nstorebtn=img/btn.bmp,4,1\n";
    for (int i = 1; i <= 24; ++i) images += "storelost" + std::to_string(i) + "=img/lost" + std::to_string(i) + ".bmp\n";
    stagefuzz::Put("cfg/images.cfg", images);
    // A sound played and waited out (the script goes on when it ends): a registered sound,
    // a registered one whose file does not decode, and a name nobody registered.
    for (const char* name : {"end", "bad", "nobody"})
        stagefuzz::Put((std::string("sound") + name + ".cfg").c_str(),
                       std::string("[Init]\nImageFile=img/btn.bmp\nImageFrames=4\nFirstState=1\n[State1]\nFrame=1\n"
                                   "SoundPlay=") + name + "\nSoundCue=1\n[State2]\nFrame=2\nDone=1\n");
    // The board's plain sprite and button show a tooltip when the pointer rests on them.
    stagefuzz::Put("tip.cfg", std::string("[background]\nbackcolor=240,240,200\nborderscolor=0,200,0\n[font]\nfont=") +
                                  kFontFile + "\nfontsize=12\nfontcolor=230,0,0\n[appearance]\nfadein=50\nfadeout=100\n"
                                  "[bodytext]\na=Help\n");
    // The menu's options dialog: its two volume sliders (the player's sound and music volumes).
    stagefuzz::Put("cfg/doptions.cfg",
                   std::string("[dialog]\ncontrols=ctl\ntext=Options\npos=40,40\nminsize=300,200\n[ctl]\na=bg\n") +
                       tyvo::test::BackgroundControl("40,40") +
                       "[okbutton]\nimg=btn.bmp\npos=20,160\n[fullscreen]\nuse=0\n[highdetail]\nuse=0\n"
                       "[tellafriend]\nuse=0\n"
                       "[soundsslider]\nleftimage=btn.bmp\nrightimage=btn.bmp\nknobimage=bg.bmp\norientation=1\npos=20,60\n"
                       "[musicslider]\nleftimage=btn.bmp\nrightimage=btn.bmp\nknobimage=bg.bmp\norientation=1\npos=20,100\n");
    stagefuzz::Put("text.cfg", std::string("[Init]\nText=hello\nFont=") + kFontFile + "\nFontSize=12\nJustify=2\n[State0]\n");
    // The play-as dialog and the two it opens (a name entered, a name deleted) on their
    // own pictures; the player list is written afresh for each input.
    // Their texts in the game's font of boxes: the shell opens each dialog's fonts anew in
    // every game, and a full font takes longer to open than the rest of the dialog.
    auto boxFont = [](std::string layout) {
        for (size_t at = layout.find(tyvo::test::kSansFont); at != std::string::npos;
             at = layout.find(tyvo::test::kSansFont, at))
            layout.replace(at, tyvo::test::kSansFont.size(), kFontFile);
        return layout;
    };
    stagefuzz::Put("cfg/dplayas.cfg", boxFont(tyvo::test::PlayAsLayout()));
    stagefuzz::Put("cfg/dentername.cfg", boxFont(tyvo::test::EnterNameLayout()));
    stagefuzz::Put("cfg/ddelname.cfg", boxFont(tyvo::test::DeleteNameLayout()));
    Sheet("btn.bmp", 4, 40, 20);
    Sheet("bg.bmp", 1, 32, 32);
    Sheet("wall.bmp", 1, 400, 300);
    Sheet("img/btn.bmp", 4, 40, 20);
    Wave("end.wav");
    Wave("music.wav");
    stagefuzz::Put("bad.wav", "RIFF, but not a sound");
    const std::string support = GetApplicationSupportFolder();
    for (size_t i = 1; i <= support.size(); ++i)
        if (i == support.size() || support[i] == '/') mkdir(support.substr(0, i).c_str(), 0755);
    WritePlayers();
    // The saved games' folder, beside the documents folder as the library names it.
    std::string docs = GetDocumentsFolder();
    while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
    for (size_t i = 1; i <= docs.size(); ++i)
        if (i == docs.size() || docs[i] == '/') mkdir(docs.substr(0, i).c_str(), 0755);
    mkdir((docs + "\\Saved Games\\Tyvo\\fuzz").c_str(), 0755);
    stagefuzz::Put((support + "game.cfg").c_str(),
                   "[game]\nfullscreen=0\ncheckcpu=0\nallowwebupdater=0\nbetatracker=0\nwindowsdelay=0\n");
}

}  // namespace gamefuzz
