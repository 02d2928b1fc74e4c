#include "foundation/Platform.h"

#include "foundation/Debug.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string EnvPath(const char* name) {
    const char* v = std::getenv(name);
    // Relative values are ignored, as the XDG rules ask.
    if (v == nullptr || v[0] != '/') return std::string();
    return v;
}

std::string HomeRelative(const char* rest) {
    std::string home = EnvPath("HOME");
    if (home.empty()) return std::string();
    return home + rest;
}

// Makes the folder and any missing parent, new ones with the given permissions (the
// process's file mask still applies); true when the folder exists afterwards, else false
// with errno telling why.
bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Without its per-user folder the game runs on, but writes no log, settings or players:
// the user is told once per folder, on the standard error stream since the log itself may
// be what cannot be written.
void ReportUnusableFolder(const std::string& folder, int error) {
    // Never destroyed: objects that die during exit still ask for the folder.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    if (!reported->insert(folder).second) return;
    std::fprintf(stderr, "%s: cannot use the per-user folder %s: %s\n", GetProcessName().c_str(), folder.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
}

// The running executable's path; empty when the system does not say.
std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    std::string path = buf;
    // The kernel marks an executable replaced on disk while running (an update, a rebuild);
    // the name stays the one the game started with.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string ReadProcessName() {
    std::string path = ExecutablePath();
    if (path.empty()) return program_invocation_short_name;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string GetProcessName() {
    // Read once: the per-user folder must not move while the game runs.
    static const std::string name = ReadProcessName();
    return name;
}

std::string GetApplicationSupportFolder() {
    std::string base = EnvPath("XDG_DATA_HOME");
    if (base.empty()) {
        base = HomeRelative("/.local/share");
        if (base.empty()) return std::string();
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string app = base + "/Tyvo/" + GetProcessName();
    // Private to the user: it holds the log and the players' files.
    if (!MakeFolders(app, 0700)) ReportUnusableFolder(app, errno);
    else if (access(app.c_str(), W_OK | X_OK) != 0) ReportUnusableFolder(app, errno);
    return app + "/";
}

std::string GetExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool UseFolderHolding(const std::string& data) {
    if (IsFolder(data)) return true;
    std::string exe = GetExecutableFolder();
    if (exe.empty() || !IsFolder(exe + "/" + data)) return false;
    return chdir(exe.c_str()) == 0 && IsFolder(data);
}

std::string GetDocumentsFolder() {
    std::string docs = EnvPath("XDG_DOCUMENTS_DIR");
    if (docs.empty()) docs = HomeRelative("/Documents");
    return WithSlash(docs);
}

bool IsFrontProcess() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0;
}

int OpenCFURLRef(std::string url) {
    bool refused = url.empty() || url[0] == '-';
    for (unsigned char c : url) refused = refused || c <= 0x20 || c == 0x7F;
    if (refused) {
        // Shown with its control bytes as "?", so the address cannot break the log's lines.
        std::string shown = url;
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        // Information, not an error: a bad address from game data must not end the game.
        Debug log;
        log.DebugVar2(DEBUG_INFO, "OpenCFURLRef refused the address: '%s'", shown.c_str());
        return -1;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, url.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) return rc;
    // The opener usually exits at once after starting the browser; reap it off the caller's thread.
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        waitpid(pid, nullptr, 0);  // no thread to spare: wait for the opener here
    }
    return 0;
}

void itoa(int value, char* buffer, int radix) {
    if (buffer == nullptr || radix != 10) return;
    std::snprintf(buffer, 12, "%d", value);
}

void _itow(int value, char* buffer, int radix) { itoa(value, buffer, radix); }

int strlower(char* s) {
    if (s == nullptr) return 0;
    for (; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x80) *s = static_cast<char>(std::tolower(c));
    }
    return 0;
}

namespace {

// "WxH" with both sizes above 0; trailing text after the size is left to the caller.
bool ParseSize(const char* text, int& w, int& h, int& used) {
    used = 0;
    if (std::sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || used == 0) return false;
    return w > 0 && h > 0;
}

bool DisplaySizeFromEnvironment(bool afterModeSet, int& w, int& h) {
    const char* v = std::getenv("TYVO_DISPLAY_SIZE");
    if (v == nullptr) return false;
    int w1 = 0, h1 = 0, used = 0;
    if (!ParseSize(v, w1, h1, used)) return false;
    if (!afterModeSet) {
        w = w1;
        h = h1;
        return true;
    }
    // Without a second size the stand-in display takes every mode: the reading after the
    // mode set is answered as on a real display, from the mode in use.
    const char* rest = v + used;
    int w2 = 0, h2 = 0;
    if (*rest != ',' || !ParseSize(rest + 1, w2, h2, used)) return false;
    w = w2;
    h = h2;
    return true;
}

}  // namespace

void GetMainDisplaySize(int requestedW, int requestedH, bool afterModeSet, int& w, int& h) {
    // SDL reports the desktop only until the first mode is set (then it reports that
    // mode), so the desktop is captured at the first reading that comes before any mode.
    static int desktopW = 0, desktopH = 0;
    bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    SDL_Surface* screen = videoUp ? SDL_GetVideoSurface() : nullptr;
    if (desktopW <= 0 && videoUp && screen == nullptr) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
            desktopW = info->current_w;
            desktopH = info->current_h;
        }
    }
    if (DisplaySizeFromEnvironment(afterModeSet, w, h)) return;
    if (screen != nullptr && (screen->flags & SDL_FULLSCREEN) && screen->w > 0 && screen->h > 0) {
        w = screen->w;
        h = screen->h;
        return;
    }
    if (desktopW > 0) {
        w = desktopW;
        h = desktopH;
        return;
    }
    w = requestedW > 0 ? requestedW : 1;
    h = requestedH > 0 ? requestedH : 1;
}
