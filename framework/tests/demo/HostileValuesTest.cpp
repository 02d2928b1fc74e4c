// Hostile values over every key of the demo's configuration files: each key is given a
// value a careless or malicious data file could hold (huge, beyond int, negative, zero,
// NaN, words, nothing, 1e300), one key and one value at a time, and the demo's headless
// visit is played as far as the screens and dialogs that read that file, under the
// sanitizers, on the demo's step clock (the values are under test, not the clock: a visit
// plays the same screens and steps without waiting on real time). Every run must end
// without a sanitizer report, a crash or a hang, and the
// debug log must name the file, the key and the value at most once (exactly once when the
// key holds a number and the value is none, or beyond int).
//
// The keys: every key written in the data's files, and every key of those files the code
// asks for during a whole visit (the demo's --keys list), whether the data holds it or not.
//
// The short form (ctest) gives each key one of the values, in turn, and splits the keys
// into shards that ctest runs side by side. TYVO_HOSTILE_VALUES=all gives every key every
// value (scripts/dev hostile); TYVO_HOSTILE_JOBS is how many runs a shard keeps going at
// once (default 4: a run still rests while the demo's loading threads work);
// TYVO_HOSTILE_ONLY="cfg/x.cfg [section]key"
// plays only the keys so named (a part of the name is enough; several are joined by "|"),
// to replay a failure. A short-form shard starts no run after TYVO_HOSTILE_BUDGET seconds
// and lists what it left out: on a machine busy with much else the runs crawl, and a shard
// that reports what it played is worth more than one ctest kills. The default budget keeps
// the whole short form near six minutes of wall time whatever the number of cores, so that
// the whole test run stays short: ctest runs the shards that many at a time, and each shard
// gets its share of the six minutes (all of it on eight cores, where a shard plays all its
// keys in one to two minutes on the step clock, against five to six and a half on the real
// clock; a shard that runs out lists what it left, and scripts/dev hostile plays them
// all). The long form has no budget.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

#ifdef TYVO_DEMO_EXE

namespace {

const std::vector<std::string> kValues = {"1000000000", "99999999999", "-99999", "0", "nan", "hostile", "", "1e300"};
constexpr int kShards = 8;
// A run still going after this many seconds hangs (a whole visit takes about 30 on the real
// clock, a few on the step clock).
constexpr int kRunLimitSeconds = 150;
// The demo's clock for these runs: game time moves 15 ms a frame, about what a frame takes
// on the real clock, so the visit's waits counted in frames still outlast the fades and
// the short pause in which a new dialog ignores clicks.
const std::string kStepClock = " --step-clock 15";

struct Key {
    std::string file, section, key;
    bool operator<(const Key& o) const { return std::tie(file, section, key) < std::tie(o.file, o.section, o.key); }
};

const std::string kExe = TYVO_DEMO_EXE;
const std::string kBuild = kExe.substr(0, kExe.rfind('/'));
const std::string kData = kBuild + "/data";

std::string Shell(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The plain configuration files of the data folder ("cfg/x.cfg").
std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    if (DIR* dir = opendir((kData + "/cfg").c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cfg") == 0) files.push_back("cfg/" + name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every "[section] key" written in a file, with its value.
std::map<Key, std::string> WrittenKeys(const std::string& file) {
    std::map<Key, std::string> keys;
    std::string section;
    for (const std::string& line : Lines(tyvo::test::ReadFile(kData + "/" + file))) {
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[{file, section, line.substr(0, eq)}] = line.substr(eq + 1);
    }
    return keys;
}

// Runs a shell command line with a fresh HOME; its exit status as the shell gives it.
pid_t Start(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The environment of one demo run in its folder: a home of its own and the sanitizers
// stopping at the first report.
std::string RunPrefix(const std::string& dir) {
    const std::string supp = std::string(TYVO_TEST_SOURCE_DIR) + "/lsan.supp";
    return "cd " + Shell(dir) + " && HOME=" + Shell(dir + "/home") + " XDG_DATA_HOME=" + Shell(dir + "/home") +
           " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
           " UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=" +
           Shell(supp) + ":print_suppressions=0 ";
}

// The keys every shard works on, made once per build of the demo: a whole visit's --keys
// list (the files of the data folder only: the per-user files are the player's) and the
// keys the files hold. The first shard to need it makes it; the others wait for it.
std::vector<Key> AllKeys() {
    const std::string cache = kBuild + "/hostile-keys.txt";
    const int lock = open((cache + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    struct stat exe {}, list {};
    const bool fresh = stat(kExe.c_str(), &exe) == 0 && stat(cache.c_str(), &list) == 0 && list.st_mtime >= exe.st_mtime &&
                       list.st_size > 0;
    if (!fresh) {
        tyvo::test::TempDir dir;
        mkdir(dir.File("home").c_str(), 0755);
        const std::string keys = dir.File("keys.txt");
        const int code = Wait(Start(RunPrefix(dir.Path()) + Shell(kExe) + " --autoplay" + kStepClock + " --keys " + Shell(keys) +
                                    " > " + Shell(dir.File("output.txt")) + " 2>&1"));
        std::set<Key> all;
        for (const std::string& line : Lines(tyvo::test::ReadFile(keys))) {
            const size_t tab = line.find('\t'), close = line.find(']', tab), tab2 = line.rfind('\t');
            if (tab == std::string::npos || close == std::string::npos || tab2 <= close) continue;
            const std::string file = line.substr(0, tab);
            if (file.rfind("cfg/", 0) != 0) continue;
            all.insert({file, line.substr(tab + 2, close - tab - 2), line.substr(close + 1, tab2 - close - 1)});
        }
        for (const std::string& file : DataFiles())
            for (const auto& written : WrittenKeys(file)) all.insert(written.first);
        std::string text;
        for (const Key& k : all) text += k.file + "\t" + k.section + "\t" + k.key + "\n";
        if (code == 0 && !all.empty()) {
            tyvo::test::WriteFile(cache + ".new", text);
            rename((cache + ".new").c_str(), cache.c_str());
        }
    }
    std::vector<Key> keys;
    for (const std::string& line : Lines(tyvo::test::ReadFile(cache))) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        keys.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    if (lock >= 0) close(lock);
    return keys;
}

// The step of the visit after which every screen and dialog that reads the file has been
// built: the options and the rules are opened from the menu, the hint and the game's own
// files are used at the table; the rest are read on the way to the menu.
std::string UntilStep(const std::string& file) {
    if (file == "cfg/doptions.cfg") return "menu after the options";
    if (file == "cfg/drules.cfg") return "menu after the rules";
    // The sparkle's script reads a state's keys when it gets there: the whole game gives
    // it time to go round once.
    if (file == "cfg/sparkle.cfg") return "menu after the game";
    for (const char* game : {"cfg/dhint.cfg", "cfg/images.cfg", "cfg/demo.cfg", "cfg/skin.cfg",
                             "cfg/strings.cfg", "cfg/globals.cfg"})
        if (file == game) return "hint closed";
    return "menu with the welcome line";
}

// The file's text with the key set to the value: the key's line replaced, or added at the
// top of its section, or the section added at the end.
std::string WithValue(const std::string& text, const Key& k, const std::string& value) {
    std::vector<std::string> lines = Lines(text);
    const std::string header = "[" + k.section + "]";
    const std::string entry = k.key + "=" + value;
    size_t at = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == header) at = i;
    if (at == lines.size()) {
        lines.push_back(header);
        lines.push_back(entry);
    } else {
        bool set = false;
        for (size_t i = at + 1; i < lines.size() && !lines[i].empty() && lines[i][0] != '['; ++i)
            if (lines[i].compare(0, k.key.size() + 1, k.key + "=") == 0) {
                lines[i] = entry;
                set = true;
                break;
            }
        if (!set) lines.insert(lines.begin() + static_cast<long>(at) + 1, entry);
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Whether the value holds one or more numbers separated by commas.
bool Numeric(const std::string& value) {
    static const std::regex number(R"(\s*-?[0-9]+(\.[0-9]+)?(\s*,\s*-?[0-9]+(\.[0-9]+)?)*\s*)");
    return std::regex_match(value, number);
}

// Whether the key's value in the data is a number, or numbers separated by commas: a text
// that happens to be "0" (a dialog's `text`, a label's `str`) is no number.
bool NumericKey(const Key& k, const std::string& value) {
    return Numeric(value) && k.key.rfind("text", 0) != 0 && k.key.rfind("str", 0) != 0;
}

// Whether an error line of the log names the value, as a word of its own.
bool ErrorNames(const std::string& log, const std::string& value) {
    if (value.empty()) return false;
    for (const std::string& line : Lines(log)) {
        if (line.find("***ERROR***") == std::string::npos) continue;
        for (size_t at = line.find(value); at != std::string::npos; at = line.find(value, at + 1)) {
            const size_t end = at + value.size();
            if (at > 0 && line[at - 1] == ' ' && (end == line.size() || line[end] == ' ')) return true;
        }
    }
    return false;
}

struct Visit {
    Key key;
    std::string value;
    std::string dir;
    pid_t pid = -1;
};

// What went wrong in a finished run, or "".
std::string Judge(const Visit& run, int code, const std::map<Key, std::string>& written) {
    const std::string output = tyvo::test::ReadFile(run.dir + "/output.txt");
    const size_t report = output.find("Sanitizer");
    const size_t ub = output.find("runtime error:");
    if (report != std::string::npos || ub != std::string::npos) {
        const size_t from = std::min(report == std::string::npos ? output.size() : output.rfind('\n', report) + 1,
                                     ub == std::string::npos ? output.size() : output.rfind('\n', ub) + 1);
        return "sanitizer report:\n" + output.substr(from, 1500);
    }
    if (code == 124 || code == 137) return "hang: no end within " + std::to_string(kRunLimitSeconds) + "s";
    // Fast failure, armed by cfg/globals.cfg while the game starts up, ends the run at the
    // first error on purpose (the demo reports and carries on only once it is running): a
    // stop whose error names the value, such as a font file that does not open, is that
    // deliberate end.
    if (code == 1 && output.find("Captain - We have a Problem in DEBUG.TXT") != std::string::npos &&
        ErrorNames(tyvo::test::ReadFile(run.dir + "/home/Tyvo/tyvo_demo/debug.txt"), run.value))
        return "";
    // 3: the visit could not go on (a button moved off the screen, say): the game itself
    // still ran and ended cleanly.
    if (code != 0 && code != 3) return "exit code " + std::to_string(code) + "\n" + output.substr(0, 1500);
    const std::string log = tyvo::test::ReadFile(run.dir + "/home/Tyvo/tyvo_demo/debug.txt");
    if (log.empty()) return "no debug.txt";
    const std::string named = run.key.file + " [" + run.key.section + "]" + run.key.key + "=" + run.value;
    int lines = 0;
    for (const std::string& line : Lines(log)) {
        const size_t at = line.find(named);
        if (at != std::string::npos && (at + named.size() == line.size() || line[at + named.size()] == ' ')) ++lines;
    }
    if (lines > 1) return "the log names the value " + std::to_string(lines) + " times";
    // The visit reads these layouts with the menu but never opens their dialogs, so the
    // numbers of their controls are never read: only the "at most once" holds for them.
    for (const char* unopened : {"cfg/ddelname.cfg", "cfg/dhighdetail.cfg", "cfg/dtellfriend.cfg"})
        if (run.key.file == unopened) return "";
    auto held = written.find(run.key);
    // No number, or one beyond int, is wrong for any number the demo's data holds.
    const bool notANumberOrBeyondInt = run.value == "99999999999" || run.value == "nan" || run.value == "hostile" ||
                                       run.value.empty() || run.value == "1e300";
    const bool mustName = held != written.end() && NumericKey(run.key, held->second) && notANumberOrBeyondInt;
    // A define's value is read where a layout uses its name, and reported there, under the
    // layout's own file and key.
    if (mustName && lines == 0 && run.key.file == "cfg/globals.cfg" && run.key.section == "Defines")
        for (const std::string& line : Lines(log))
            if (line.find(".cfg [") != std::string::npos && line.find("=" + run.value + " ") != std::string::npos) ++lines;
    if (mustName && lines == 0)
        return "the log does not name the value (the key holds a number: " + held->second + ")";
    return "";
}

class HostileValues : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(HostileValues, EveryKeyOfTheDemoTakesAHostileValue) {
    const int shard = GetParam();
    const std::vector<Key> keys = AllKeys();
    ASSERT_GT(keys.size(), 300u) << "the visit's key list is missing: see " << kBuild << "/hostile-keys.txt";
    const char* all = std::getenv("TYVO_HOSTILE_VALUES");
    const bool every = all != nullptr && std::string(all) == "all";
    const char* jobsText = std::getenv("TYVO_HOSTILE_JOBS");
    const int jobs = std::max(1, jobsText != nullptr ? std::atoi(jobsText) : 4);

    std::map<Key, std::string> written;
    for (const std::string& file : DataFiles())
        for (const auto& w : WrittenKeys(file)) written.insert(w);

    // This shard's runs: its keys, each with one value in turn, or with every value.
    const char* only = std::getenv("TYVO_HOSTILE_ONLY");
    std::vector<std::pair<Key, std::string>> todo;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (static_cast<int>(i % kShards) != shard) continue;
        const std::string name = keys[i].file + " [" + keys[i].section + "]" + keys[i].key;
        if (only != nullptr) {
            bool named = false;
            std::stringstream list(only);
            std::string part;
            while (std::getline(list, part, '|')) named = named || (!part.empty() && name.find(part) != std::string::npos);
            if (!named) continue;
        }
        if (every)
            for (const std::string& v : kValues) todo.push_back({keys[i], v});
        else
            todo.push_back({keys[i], kValues[(i / kShards) % kValues.size()]});
    }

    const char* budgetText = std::getenv("TYVO_HOSTILE_BUDGET");
    const long cores = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, static_cast<long>(kShards));
    const long budget = every ? 0 : budgetText != nullptr ? std::atol(budgetText) : 360 * cores / kShards;
    const time_t started = time(nullptr);
    size_t leftOut = 0;
    tyvo::test::TempDir root;
    std::vector<Visit> running;
    std::vector<std::string> faults;
    size_t next = 0, done = 0;
    auto finish = [&](Visit& run) {
        const std::string fault = Judge(run, Wait(run.pid), written);
        ++done;
        if (!fault.empty())
            faults.push_back(run.key.file + " [" + run.key.section + "]" + run.key.key + "=" + run.value + ": " + fault);
        std::system(("rm -rf " + Shell(run.dir)).c_str());
    };
    while (next < todo.size() || !running.empty()) {
        if (budget > 0 && next < todo.size() && time(nullptr) - started > budget) {
            leftOut = todo.size() - next;
            next = todo.size();
        }
        while (next < todo.size() && static_cast<int>(running.size()) < jobs) {
            Visit run;
            run.key = todo[next].first;
            run.value = todo[next].second;
            run.dir = root.File("run" + std::to_string(next));
            ++next;
            // The data folder: the pictures, sounds and fonts shared, the plain
            // configuration files copied, one of them with the hostile value.
            const std::string data = run.dir + "/data";
            mkdir(run.dir.c_str(), 0755);
            mkdir((run.dir + "/home").c_str(), 0755);
            mkdir(data.c_str(), 0755);
            mkdir((data + "/cfg").c_str(), 0755);
            for (const char* shared : {"img", "sfx", "fonts"})
                symlink((kData + "/" + shared).c_str(), (data + "/" + shared).c_str());
            for (const std::string& file : DataFiles()) {
                std::string text = tyvo::test::ReadFile(kData + "/" + file);
                if (file == run.key.file) text = WithValue(text, run.key, run.value);
                tyvo::test::WriteFile(data + "/" + file, text);
            }
            if (std::find(DataFiles().begin(), DataFiles().end(), run.key.file) == DataFiles().end())
                tyvo::test::WriteFile(data + "/" + run.key.file, WithValue("", run.key, run.value));
            run.pid = Start(RunPrefix(run.dir) + "exec timeout -k 10 " + std::to_string(kRunLimitSeconds) + " " +
                            Shell(kExe) + " --autoplay" + kStepClock + " --data " + Shell(data) + " --until " +
                            Shell(UntilStep(run.key.file)) + " > " + Shell(run.dir + "/output.txt") + " 2>&1");
            ASSERT_GT(run.pid, 0);
            running.push_back(run);
        }
        if (running.empty()) break;
        // The oldest run first: they take about as long as each other.
        finish(running.front());
        running.erase(running.begin());
    }
    if (leftOut > 0)
        std::printf("hostile values: shard %d ran out of its %lds and left %zu of %zu runs unplayed; "
                    "scripts/dev hostile plays them all\n",
                    shard, budget, leftOut, todo.size());
    std::string list;
    for (const std::string& f : faults) list += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << done << " runs of shard " << shard << " failed:" << list;
}

INSTANTIATE_TEST_SUITE_P(Shards, HostileValues, ::testing::Range(0, kShards));

#else

TEST(HostileValues, EveryKeyOfTheDemoTakesAHostileValue) {
    GTEST_SKIP() << "built without the demo or without the address and undefined-behaviour sanitizers";
}

#endif
