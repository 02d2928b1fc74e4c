#include "foundation/Platform.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        // Reported by the caller's later file failures; the folder is best effort.
    }
}

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string GetProcessName() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0) {
        buf[n] = '\0';
        const char* slash = std::strrchr(buf, '/');
        return slash ? slash + 1 : buf;
    }
    return program_invocation_short_name;
}

std::string GetApplicationSupportFolder() {
    std::string base = EnvPath("XDG_DATA_HOME");
    if (base.empty()) {
        base = HomeRelative("/.local");
        if (base.empty()) return std::string();
        MakeFolder(base);
        base += "/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    MakeFolder(base);
    std::string tyvo = base + "/Tyvo";
    MakeFolder(tyvo);
    std::string app = tyvo + "/" + GetProcessName();
    MakeFolder(app);
    return app + "/";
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
    if (url.empty() || url[0] == '-') return -1;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return -1;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, url.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) return rc;
    // The opener usually exits at once after starting the browser; reap it off the caller's thread.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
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
