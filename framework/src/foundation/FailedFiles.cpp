#include "foundation/FailedFiles.h"

#include "foundation/Mutex.h"

#include <sys/stat.h>

#include <map>

namespace {

// What a file looks like on disk; a file that is not there has an all-zero look.
struct Look {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0;
    long nanoseconds = 0;

    bool operator==(const Look& o) const {
        return present == o.present && device == o.device && inode == o.inode && size == o.size &&
               seconds == o.seconds && nanoseconds == o.nanoseconds;
    }
};

Look LookOf(const std::string& path) {
    Look look;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return look;
    look.present = true;
    look.device = st.st_dev;
    look.inode = st.st_ino;
    look.size = st.st_size;
    look.seconds = static_cast<long long>(st.st_mtim.tv_sec);
    look.nanoseconds = st.st_mtim.tv_nsec;
    return look;
}

// The plain file decides while it exists: its scrambled copy is made from it, and may
// be written (again) by the failed load itself. Without it, the copy is all there is.
struct FileLook {
    Look plain;
    Look copy;
    bool operator==(const FileLook& o) const { return plain == o.plain && copy == o.copy; }
};

FileLook LookAt(const std::string& path) {
    FileLook look;
    look.plain = LookOf(path);
    if (!look.plain.present) look.copy = LookOf(path + "e");
    return look;
}

// Bounded for a game that asks for endless generated names: past it, a failure may be
// tried (and said) once more.
const size_t kKept = 4096;

// The files that failed to load, each as it looked then. Pictures and fonts are loaded on
// loading threads too.
struct FailedList {
    Mutex lock;
    std::map<std::string, FileLook> files TYVO_GUARDED_BY(lock);
};

FailedList& Failed() {
    static auto* failed = new FailedList;
    return *failed;
}

thread_local unsigned long t_repeats = 0;

}  // namespace

bool FailedFiles::Known(const std::string& path) {
    FailedList& failed = Failed();
    {
        const Mutex::Hold guard(failed.lock);
        if (failed.files.find(path) == failed.files.end()) return false;
    }
    // Looked at outside the lock: a stat may wait on a slow disk.
    const FileLook now = LookAt(path);
    const Mutex::Hold guard(failed.lock);
    auto it = failed.files.find(path);
    if (it == failed.files.end() || !(it->second == now)) return false;
    ++t_repeats;
    return true;
}

void FailedFiles::Remember(const std::string& path) {
    const FileLook now = LookAt(path);
    FailedList& failed = Failed();
    const Mutex::Hold guard(failed.lock);
    if (failed.files.size() >= kKept) failed.files.clear();
    failed.files[path] = now;
}

void FailedFiles::Forget(const std::string& path) {
    FailedList& failed = Failed();
    const Mutex::Hold guard(failed.lock);
    failed.files.erase(path);
}

unsigned long FailedFiles::RepeatsOnThisThread() { return t_repeats; }

void FailedFiles::Clear() {
    FailedList& failed = Failed();
    const Mutex::Hold guard(failed.lock);
    failed.files.clear();
}
