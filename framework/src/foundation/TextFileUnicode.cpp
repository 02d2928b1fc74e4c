#include "foundation/TextFileUnicode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSource[] = "framework/src/TextFileUnicode";
const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

// The folder part of a path, "." for a bare name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// True when the file at path holds exactly the bytes of the open file fd, whose whole
// content is read from its start (its own position is left alone).
bool HoldsSameBytes(const std::string& path, int fd) {
    struct stat mine, theirs;
    if (fstat(fd, &mine) != 0 || stat(path.c_str(), &theirs) != 0) return false;
    if (!S_ISREG(theirs.st_mode) || mine.st_size != theirs.st_size) return false;
    int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (other < 0) return false;
    bool same = true;
    char a[8192], b[8192];
    off_t at = 0;
    while (same && at < mine.st_size) {
        const size_t want = static_cast<size_t>(std::min<off_t>(sizeof(a), mine.st_size - at));
        same = pread(fd, a, want, at) == static_cast<ssize_t>(want) &&
               pread(other, b, want, at) == static_cast<ssize_t>(want) && std::memcmp(a, b, want) == 0;
        at += static_cast<off_t>(want);
    }
    close(other);
    return same;
}

// The replacing copy of "name" is "." + name + "." and six letters or digits (mkstemp's
// template). With a name given, only copies of that name match.
bool IsReplacingCopy(const std::string& entry, const std::string* of) {
    const size_t n = entry.size();
    if (n < 1 + 1 + 7 || entry[0] != '.' || entry[n - 7] != '.') return false;
    for (size_t i = n - 6; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return of == nullptr || entry.compare(1, n - 8, *of) == 0;
}

// Only configuration files (among them the players' files) are written that way.
bool IsReplacingCopyOfConfig(const std::string& entry) {
    if (!IsReplacingCopy(entry, nullptr)) return false;
    const std::string target = entry.substr(1, entry.size() - 8);
    auto endsWith = [&](const char* ext) {
        const size_t e = std::strlen(ext);
        return target.size() > e && target.compare(target.size() - e, e, ext) == 0;
    };
    return endsWith(".cfg") || endsWith(".cfge") || endsWith(".plr") || endsWith(".plre");
}

// A replacing write holds an exclusive lock on its copy from the moment it exists until it
// has taken the target's name or been removed; the kernel drops the lock when the writing
// process dies, however it dies. So a copy that can be locked belongs to no write any more,
// whatever its age, and one that cannot is another write in progress and is left alone.
// The copy is removed while the lock is held: a write that made it a moment before taking
// its lock finds it gone once it gets the lock, and starts over with a new copy.
bool RemoveIfAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == getuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file of that name: not renamed into place by its write meanwhile.
        if (lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            removed = unlink(path.c_str()) == 0;
    }
    close(fd);
    return removed;
}

// Removes the abandoned copies in the folder; with a name given, only copies of that name.
int RemoveAbandonedCopies(const std::string& folder, const std::string* of) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (of != nullptr ? !IsReplacingCopy(name, of) : !IsReplacingCopyOfConfig(name)) continue;
        if (RemoveIfAbandoned(prefix + name)) ++removed;
    }
    closedir(dir);
    return removed;
}

// The process's file-creation mask, read without changing it: setting it to read it
// back would give files made meanwhile on another thread the wrong permissions.
mode_t CurrentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned mask = 0;
        while (std::fgets(line, sizeof(line), f)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                std::fclose(f);
                return static_cast<mode_t>(mask);
            }
        }
        std::fclose(f);
    }
    return 022;
}

}  // namespace

TextFileUnicode::TextFileUnicode(std::string name) : Debug(name), _name(std::move(name)) {}

TextFileUnicode::~TextFileUnicode() { Close(); }

bool TextFileUnicode::OpenIn(bool quiet) {
    if (_mode != 0) {
        if (!quiet) {
            DebugSet(kSource, 70);
            DebugVar2(DEBUG_ERROR, "OpenIn failed - already open");
        }
        return false;
    }
    _fp = std::fopen(_name.c_str(), "rb");
    if (_fp == nullptr) {
        if (!quiet) {
            DebugSet(kSource, 126);
            DebugVar2(DEBUG_ERROR, "OpenIn failed - fopen returned NULL");
        }
        return false;
    }
    _mode = 1;
    // Read to the end rather than trusting the reported size: it also copes with files
    // that change while read and with things that are not regular files.
    _buffer.clear();
    struct stat st;
    if (fstat(fileno(_fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < INT32_MAX)
        _buffer.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(chunk, 1, sizeof(chunk), _fp)) > 0) {
        if (_buffer.size() + n > static_cast<size_t>(INT32_MAX)) {
            tooLarge = true;
            break;
        }
        _buffer.insert(_buffer.end(), chunk, chunk + n);
    }
    if (tooLarge || std::ferror(_fp)) {
        // A file the positions cannot address, or one that cannot be read, is refused as a
        // whole rather than handed out cut short.
        Close();
        return false;
    }
    _size = static_cast<int32_t>(_buffer.size());
    _unicode = TEXT_FILE_BYTES;
    _pos = 0;
    if (_size >= 3 && std::memcmp(_buffer.data(), kBom, 3) == 0) {
        _unicode = TEXT_FILE_UTF8;
        _pos = 3;
    } else if (_size < 3) {
        _unicode = TEXT_FILE_UTF8;
    }
    return true;
}

bool TextFileUnicode::MayOpenOut(int encoding) {
    _unicode = encoding;
    if (_mode != 0) {
        DebugSet(kSource, 204);
        DebugVar2(DEBUG_ERROR, "OpenOut failed - already open");
        return false;
    }
    // Until a file is open, nothing can be written.
    _writeFailed = true;
    return true;
}

void TextFileUnicode::StartWriting(FILE* fp) {
    _fp = fp;
    _mode = 2;
    _bytesWritten = 0;
    _writeFailed = false;
}

bool TextFileUnicode::OpenOut(int encoding) {
    if (!MayOpenOut(encoding)) return false;
    FILE* fp = std::fopen(_name.c_str(), "wb");
    if (fp == nullptr) return false;
    StartWriting(fp);
    return true;
}

bool TextFileUnicode::OpenOutReplacing(int encoding) {
    if (!MayOpenOut(encoding)) return false;
    // The new file must live in the target's folder: rename only replaces within one file
    // system. mkostemp creates it exclusively, so no other file is ever clobbered.
    size_t slash = _name.rfind('/');
    std::string base = slash == std::string::npos ? _name : _name.substr(slash + 1);
    const std::string folder = FolderOf(_name);
    // Copies of this file that writes killed before their rename left behind go now: no
    // later write would ever take them up.
    RemoveAbandonedCopies(folder, &base);
    std::string pattern = folder + "/." + base + ".XXXXXX";
    std::vector<char> buf;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        buf.assign(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // Close-on-exec: a program started meanwhile would otherwise hold the lock for as
        // long as it runs.
        fd = mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) return false;
        // Locked before a byte is written (see RemoveIfAbandoned). On a file system without
        // locks the write goes on unlocked, and no clean-up can ever take its copy for
        // abandoned. A copy another write's clean-up removed before we had the lock is no
        // longer ours to fill.
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return false;
    // The lock lives as long as this second descriptor: closing the stream (which checks
    // that every byte was written) comes before the rename, which must happen locked.
    _lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (_lockFd < 0) {
        close(fd);
        unlink(buf.data());
        return false;
    }
    // Keep the target's permissions, but never a file its owner cannot read or write: a
    // copy rebuilt over an unreadable one would stay unreadable in its turn. A new file
    // gets the usual ones (mkstemp makes 0600).
    struct stat st;
    mode_t mode;
    if (stat(_name.c_str(), &st) == 0) {
        mode = (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
    } else {
        mode = 0666 & ~CurrentUmask();
    }
    fchmod(fd, mode);
    FILE* fp = fdopen(fd, "wb");
    if (fp == nullptr) {
        close(fd);
        unlink(buf.data());
        ReleaseLock();
        return false;
    }
    _tempName = buf.data();
    StartWriting(fp);
    return true;
}

int TextFileUnicode::RemoveLeftoverCopies(const std::string& folder) {
    return RemoveAbandonedCopies(folder, nullptr);
}

void TextFileUnicode::ReleaseLock() {
    if (_lockFd >= 0) close(_lockFd);
    _lockFd = -1;
}

bool TextFileUnicode::GetLine(std::string& line) {
    DebugVar2(DEBUG_DETAIL2, "TextFileUnicode - GetLine");
    if (_mode != 1 || _pos >= _size) return false;
    const char* data = _buffer.data();
    int32_t start = _pos;
    int32_t end = start;
    while (end < _size && data[end] != '\r' && data[end] != '\n') ++end;
    const void* nul = std::memchr(data + start, '\0', static_cast<size_t>(end - start));
    int32_t lineEnd = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - data) : end;
    line.assign(data + start, static_cast<size_t>(lineEnd - start));
    _pos = end;
    if (_pos < _size) {
        ++_pos;
        if (_pos < _size && (data[_pos] == '\r' || data[_pos] == '\n')) ++_pos;
    }
    return true;
}

bool TextFileUnicode::Put(const char* data, size_t length) {
    if (length == 0) return true;
    if (std::fwrite(data, 1, length, _fp) != length) {
        _writeFailed = true;
        return false;
    }
    // Only "nothing written yet" matters; saturate rather than overflow on huge files.
    int64_t total = static_cast<int64_t>(_bytesWritten) + static_cast<int64_t>(length);
    _bytesWritten = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    return true;
}

bool TextFileUnicode::WriteLine(std::string line) {
    if (_mode != 2) return false;
    bool ok = true;
    // A first line that itself begins with the mark's bytes also gets a mark in front:
    // the reader skips one mark at the start of a file, and would take the line's own.
    bool startsWithMark = line.size() >= 3 && std::memcmp(line.data(), kBom, 3) == 0;
    if (_bytesWritten == 0 && (_unicode != TEXT_FILE_BYTES || startsWithMark))
        ok = Put(reinterpret_cast<const char*>(kBom), sizeof(kBom));
    ok = Put(line.data(), line.size()) && ok;
    ok = Put("\r\n", 2) && ok;
    return ok;
}

bool TextFileUnicode::Close() {
    if (_fp != nullptr) {
        if (_mode == 2) {
            if (std::fflush(_fp) != 0) _writeFailed = true;
            // Rewriting a file with what it already holds would only wear the disk and
            // change its date: the new copy is dropped and the file left as it is.
            if (!_tempName.empty() && !_writeFailed && HoldsSameBytes(_name, fileno(_fp))) {
                std::fclose(_fp);
                _fp = nullptr;
                unlink(_tempName.c_str());
                _tempName.clear();
            }
            // A replacing write must be on the disk before it takes the target's name.
            if (!_tempName.empty() && !_writeFailed && fsync(fileno(_fp)) != 0) _writeFailed = true;
        }
        if (_fp != nullptr && std::fclose(_fp) != 0 && _mode == 2) _writeFailed = true;
        _fp = nullptr;
    }
    if (!_tempName.empty()) {
        if (_writeFailed || std::rename(_tempName.c_str(), _name.c_str()) != 0) {
            _writeFailed = true;
            unlink(_tempName.c_str());
        }
        _tempName.clear();
    }
    // Renamed or removed: the copy no longer exists under its own name.
    ReleaseLock();
    _mode = 0;
    std::vector<char>().swap(_buffer);
    _pos = 0;
    _size = 0;
    return true;
}

int TextFileUnicode::Unicode() { return _unicode; }
