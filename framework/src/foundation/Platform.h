// The few calls through which the library meets the operating system: the per-user
// folder for logs and settings, the front-process test, opening a web address, the
// application's name, and two small C-string helpers the rest of the library uses by name.
#pragma once

#include <string>

// Per-user folder of this application, ending with "/", created (with its parents) when
// missing: $XDG_DATA_HOME (else ~/.local/share) + "/Tyvo/" + process name + "/".
// Empty when neither XDG_DATA_HOME nor HOME gives a base folder.
std::string GetApplicationSupportFolder();

// The user's documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents), ending with "/";
// empty when no base folder is known.
std::string GetDocumentsFolder();

// The running executable's base name (the process name).
std::string GetProcessName();

// The folder of the running executable, without a trailing "/"; empty when unknown.
std::string GetExecutableFolder();

// Makes the working folder one that holds the folder `data`: when the working folder
// does not, and the executable's folder does, changes to the executable's folder, as an
// application bundle's launcher would. True when the working folder holds `data`
// afterwards.
bool UseFolderHolding(const std::string& data);

// True while the application has the input focus (always true before a window exists).
bool IsFrontProcess();

// Hands a web address to the desktop's opener ("xdg-open") without waiting for it.
// The address travels as a single argument, never through a shell. Returns -1 for an
// address that is refused (empty, holding blanks or control characters, starting with
// "-"; an information line in the log says so), non-zero when the opener cannot be
// started, 0 when it was started.
int OpenCFURLRef(std::string url);

// Writes value in decimal into buffer for radix 10; any other radix leaves it untouched.
void itoa(int value, char* buffer, int radix);
void _itow(int value, char* buffer, int radix);

// Lower-cases the zero-terminated string in place; bytes >= 0x80 are left alone.
int strlower(char* s);

// The main display's size in pixels, read by the video-mode choice before a full-screen
// mode is set (afterModeSet false) and once more right after it (afterModeSet true).
// Before any mode it is the desktop size SDL reports; while a full-screen mode is in use,
// that mode's size. When the size is unknown (the dummy driver reports 0x0) the game's
// requested size is given, so the answer is never 0x0.
// TYVO_DISPLAY_SIZE="WxH" stands in for the display, so every mode choice can run under
// the dummy driver: a display that takes every mode. "WxH,WxH" gives the reading after
// the mode set too (a display that did not take the mode asked for).
void GetMainDisplaySize(int requestedW, int requestedH, bool afterModeSet, int& w, int& h);
