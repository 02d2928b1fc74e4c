#include "foundation/File.h"

#include "foundation/Platform.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxPath = 1998;

// The per-user data folder of a limited account; never used on this platform.
std::string& LimitedUserDir() {
    static std::string dir;
    return dir;
}

}  // namespace

File::File(std::string path) : _path(std::move(path)) {
    if (_path.size() > kMaxPath) _path.resize(kMaxPath);
    (void)_rawPath;
}

File::~File() { Close(); }

bool File::Open(std::string mode) {
    Close();
    // Opened as SDL would open it, but over a C stream we close ourselves (see Close).
    // Close-on-exec ("e"): a web browser started from the game must not inherit the log.
    _file = std::fopen(_path.c_str(), (mode + "e").c_str());
    _stream = _file ? SDL_RWFromFP(_file, 0) : nullptr;
    if (_file && !_stream) {
        std::fclose(_file);
        _file = nullptr;
    }
    _state = _stream ? kOpen : kFailed;
    // A dot in a folder's name is no extension: look only at the last path component.
    const char* slash = std::strrchr(_path.c_str(), '/');
    const char* dot = std::strrchr(slash ? slash : _path.c_str(), '.');
    _extension = dot ? dot + 1 : nullptr;
    return _stream != nullptr;
}

bool File::OpenR() { return Open("r"); }
bool File::OpenW() { return Open("w"); }
bool File::OpenA() { return Open("a"); }
bool File::OpenRW() { return Open("rw"); }
bool File::OpenWA() { return Open("wa"); }

void File::Close() {
    if (_stream) {
        SDL_RWclose(_stream);
        // Buffered bytes reach the disk here; a full disk shows only in this result.
        _closeFailed = std::fclose(_file) != 0;
        _file = nullptr;
        _stream = nullptr;
        _state = kClosed;
    }
}

int File::Read(char* buffer, int length) {
    if (_state != kOpen || _stream == nullptr || buffer == nullptr || length <= 0) return 0;
    return SDL_RWread(_stream, buffer, length, 1) == 1 ? 1 : 0;
}

int File::Write(const char* data, int length) {
    if (_stream == nullptr || data == nullptr || length <= 0) return 0;
    return SDL_RWwrite(_stream, data, length, 1) == 1 ? 1 : 0;
}

int File::Write(std::string text, int length) {
    if (_state != kOpen || text.empty()) return 0;
    if (length <= 0 || static_cast<size_t>(length) > text.size()) length = static_cast<int>(text.size());
    _work = std::move(text);
    return Write(_work.data(), length);
}

int File::Seek(int offset, int whence) {
    if (_state != kOpen || _stream == nullptr) return -1;
    int r = SDL_RWseek(_stream, offset, whence);
    return r < 0 ? -2 : r;
}

int File::Tell() {
    if (_state != kOpen || _stream == nullptr) return -1;
    return SDL_RWtell(_stream);
}

bool File::Flush() {
    Close();
    return OpenA();
}

bool File::LoadData(char** data, int& size) {
    size = 0;
    if (data == nullptr) return false;
    *data = nullptr;
    if (!OpenR()) return false;
    // Measured in 64 bits: a file of 2 GiB or more is refused whole, never cut short.
    off_t end = std::fseek(_file, 0, SEEK_END) == 0 ? ftello(_file) : -1;
    // A folder opens for reading here but has no size: not a file we can load.
    if (end < 0 || end > INT_MAX) {
        Close();
        return false;
    }
    int length = static_cast<int>(end);
    char* buffer = new char[length > 0 ? length : 1];
    Seek(0, SEEK_SET);
    if (length > 0 && Read(buffer, length) != 1) {
        delete[] buffer;
        Close();
        return false;
    }
    Close();
    *data = buffer;
    size = length;
    return true;
}

bool File::LoadData(std::string& text) {
    char* data = nullptr;
    int size = 0;
    if (!LoadData(&data, size)) return false;
    text.assign(data, size);
    delete[] data;
    return true;
}

bool File::SaveData(const char* data, int length) {
    if (!OpenW() && !OpenWA()) return false;
    Seek(0, SEEK_SET);
    bool ok = length <= 0 || Write(data, length) == 1;
    Close();
    return ok && !_closeFailed;
}

bool File::SaveData(std::string text) {
    return SaveData(text.c_str(), static_cast<int>(text.size()) + 1);
}

bool File::Exists(std::string path) {
    // Opened first and asked about afterwards: one walk of the path instead of two, and no
    // stream, on a check that runs before every picture and sound is loaded.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    close(fd);
    return !folder;
}

int File::Delete(const char* path) { return path ? std::remove(path) : -1; }

bool File::CreateFolder(std::string path) { return mkdir(path.c_str(), 0755) == 0; }

std::string File::GetAppDataFolder() { return LimitedUserDir(); }

std::string File::GetAppName() { return GetProcessName(); }
