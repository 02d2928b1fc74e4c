// The player's settings file "game.cfg" in the per-user folder, section [game]. The
// application opens it once; every setting the library reads is a public field named after
// its key, read when the file is opened, so readers never parse text again. The setters
// are the only way a setting changes while the game runs; they write it into the file's
// table, and the file reaches the disk when a setter flushes or the object is deleted.
//
// The file holds only what a setter wrote or the player typed: defaults are never written
// into it, so a later library version can change a default for everyone who never chose.
//
// Every key it reads, with its type and default: docs/config-reference.md, "game.cfg".
#pragma once

#include "foundation/ConfigFile.h"

#include <string>

class ConfigFileGame : public ConfigFile {
public:
    // A missing file is no error: every setting then keeps its default (one information
    // line says so). The file is only ever read and written in its plain form, and always
    // written back as 8-bit text. Opening it also sets three process-wide switches: the
    // letterbox switch of SDL_VideoWrapper ("stretchwidescreen"), the crash-log keeping
    // marker ("savecrashes") and the library-wide verbose switch ("usedebugvar" exactly 1).
    explicit ConfigFileGame(const std::string& path);
    ~ConfigFileGame() override;

    // Volumes are kept within 0..127; each is stored, written into [game] and, with flush,
    // on disk before the call returns.
    void SetMusicVolume(int volume, bool flush);
    void SetSoundsVolume(int volume, bool flush);
    // Also writes checkcpu=0 into the file (not into the field): once the player or the
    // processor check chose a detail level, the check does not run again.
    void SetHighDetail(bool on, bool flush);
    void SetFullScreen(bool on, bool flush);
    void SetAllowDoubleBuffered(bool on, bool flush);

    // Whole numbers are truncated toward zero; a flag is set by any non-zero number. Text
    // that is no number reads as 0.
    int musicvol = 64;          // 0..127
    int soundsvol = 64;         // 0..127
    bool highdetail = true;
    bool fullscreen = true;
    bool betatracker = false;   // the level-statistics tracker runs
    bool fps = false;           // the frame-rate display is on
    bool checkcpu = true;       // the processor check runs at start
    int cputhreshold = 400;
    int appbytesperpixel = 32;  // window colour depth
    int appwidth = 800;
    int appheight = 600;
    int testslow = 0;           // slow-motion test value of every screen clock
    int audiochannels = 0;      // mixer channels; 0 or less: the library's number
    int cpusbthreshold = 800;
    int videomemthreshold = 4096;
    bool allowloadingthread = true;
    bool allowdoublebuffered = true;
    bool allowwebupdater = true;
    // Samples of the audio device's buffer: 256..4096, a multiple of 4.
    int audiobuffersize = 1024;
    // Non-zero: the cast guards each member's animation step with a catch-all handler.
    int usecastanimatetrycatch = 1;
    // When positive, milliseconds the primary screen waits after presenting a frame.
    int windowsdelay = 1;
    // Non-zero: the background scrolls vertically, one 600-pixel cycle every
    // 600 ms times this value.
    int scrollbackground = 0;
    // Non-zero: every screen repaints its whole surface every frame. Forced on when
    // scrollbackground is exactly 1, which cannot work with dirty rectangles.
    int paintall = 0;
    // Non-zero: sprite sheets are cut into cell canvases shared by their images.
    int usenewsetframe = 0;
    // Non-zero: full screen uses the game's own size, never a letterboxed display-sized
    // mode. Handed to the video mode's choice when the file is opened.
    int stretchwidescreen = 1;

private:
    // Checked [game] values, read as the file means them: whole numbers truncated, a word as
    // 0, a flag on for any number other than 0. A bad one is logged once.
    int ReadVolume(const char* key);
    int ReadInt(const char* key, int defaultValue, int low, int high);
    int ReadWindowSize(const char* key, int defaultValue);
    bool ReadFlag(const char* key, bool defaultValue);
    // Stores the flag into the field and the file as 1 or 0, flushing when asked.
    void WriteFlag(const char* key, bool on, bool flush);
};
