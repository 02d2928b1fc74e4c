// docs/config-reference.md stays true to the code: every key the library asks a
// configuration file for while the demo plays a whole visit (its --keys list, made by the
// key lookup observer), and while the shell's loaders read the smallest game's layouts
// (examples/installed/data), must have a row in the reference's tables for that file and
// section.
#include "support/TestSupport.h"

#include "app/ConfigFileSplash.h"
#include "foundation/ConfigFile.h"
#include "options/ConfigFileHighDetailDialog.h"
#include "options/ConfigFileRulesDialog.h"
#include "options/ConfigFileTellAFriendDialog.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFileMenu.h"
#include "shell/ConfigFilePlayAsDialog.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

const std::string kRoot = std::string(TYVO_TEST_SOURCE_DIR) + "/../..";

// Two names of the reference stand for names the data itself gives: the section "<controls>"
// (a section that a `controls` key names, the list of a dialog's controls) and the key
// "<define>" (a key of the file's or the global [Defines]). They match only those.
const char kControlsList[] = "<controls>";
const char kDefine[] = "<define>";

// One table of the reference: the files and sections its heading names, and its keys.
struct Table {
    std::vector<std::string> files;     // glob patterns; "*" is any file
    std::vector<std::regex> sections;   // whole-name patterns
    bool controlsList = false;          // the section is "<controls>"
    std::vector<std::regex> keys;
    bool defines = false;               // a key is "<define>"
    std::string heading;
};

// What the data files say of themselves: per file, the sections its `controls` keys name
// and its defines.
struct DataFacts {
    std::set<std::pair<std::string, std::string>> controlsLists;
    std::set<std::pair<std::string, std::string>> defines;

    // Reads the file (name as recorded, relative to root) when it is a data file.
    void Read(const std::string& root, const std::string& file) {
        std::ifstream in(root + "/" + file);
        std::string line, section;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#' || line[0] == ';') continue;
            if (line[0] == '[') {
                section = line.substr(1, line.find(']') - 1);
                continue;
            }
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            if (key == "controls") controlsLists.insert({file, line.substr(eq + 1)});
            if (section == "Defines") defines.insert({file, key});
        }
    }
    bool IsControlsList(const std::string& file, const std::string& section) const {
        return controlsLists.count({file, section}) > 0;
    }
    bool IsDefine(const std::string& file, const std::string& key) const {
        return defines.count({file, key}) > 0 || defines.count({"cfg/globals.cfg", key}) > 0;
    }
};

// "%d" is a number, "<...>" any name (even an empty one), "*" (a whole section) anything;
// everything else stands for itself.
std::regex Pattern(const std::string& text) {
    if (text == "*") return std::regex(".*");
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            out += "[0-9]+";
            ++i;
        } else if (c == '<') {
            const size_t close = text.find('>', i);
            if (close == std::string::npos) {
                out += "<";
                continue;
            }
            out += ".*";
            i = close;
        } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return std::regex(out);
}

std::vector<Table> ParseReference(const std::string& path) {
    std::ifstream in(path);
    std::vector<Table> tables;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("### ", 0) == 0) {
            Table t;
            t.heading = line;
            const std::string rest = line.substr(4);
            const size_t open = rest.find(" [");
            std::string files = rest.substr(0, open);
            std::stringstream list(files);
            std::string file;
            while (std::getline(list, file, ',')) {
                while (!file.empty() && file.front() == ' ') file.erase(0, 1);
                if (!file.empty()) t.files.push_back(file);
            }
            for (size_t at = open; at != std::string::npos && at < rest.size();) {
                const size_t a = rest.find('[', at);
                if (a == std::string::npos) break;
                const size_t b = rest.find(']', a);
                if (b == std::string::npos) break;
                const std::string name = rest.substr(a + 1, b - a - 1);
                if (name == kControlsList)
                    t.controlsList = true;
                else
                    t.sections.push_back(Pattern(name));
                at = b + 1;
            }
            tables.push_back(std::move(t));
        } else if (line.rfind("| `", 0) == 0 && !tables.empty()) {
            const size_t end = line.find('`', 3);
            if (end == std::string::npos) continue;
            const std::string key = line.substr(3, end - 3);
            if (key == kDefine)
                tables.back().defines = true;
            else
                tables.back().keys.push_back(Pattern(key));
        }
    }
    return tables;
}

// The name a recorded file goes by in the reference: the per-user files by their own name.
std::string FileKind(const std::string& path) {
    const size_t user = path.find("/Tyvo/");
    return user == std::string::npos ? path : path.substr(path.rfind('/') + 1);
}

bool Documented(const std::vector<Table>& tables, const DataFacts& facts, const std::string& file,
                const std::string& section, const std::string& key) {
    const std::string kind = FileKind(file);
    for (const Table& t : tables) {
        bool fileMatches = false;
        for (const std::string& f : t.files) fileMatches = fileMatches || fnmatch(f.c_str(), kind.c_str(), 0) == 0;
        if (!fileMatches) continue;
        bool sectionMatches = t.controlsList && facts.IsControlsList(file, section);
        for (const std::regex& s : t.sections) sectionMatches = sectionMatches || std::regex_match(section, s);
        if (!sectionMatches) continue;
        if (t.defines && facts.IsDefine(file, key)) return true;
        for (const std::regex& k : t.keys)
            if (std::regex_match(key, k)) return true;
    }
    return false;
}

struct Lookup {
    std::string file, section, key;
    bool operator<(const Lookup& o) const {
        return std::tie(file, section, key) < std::tie(o.file, o.section, o.key);
    }
};

std::mutex g_lock;
std::set<Lookup>* g_seen = nullptr;

void Record(const std::string& file, const std::string& section, const std::string& key, bool, bool) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_seen != nullptr) g_seen->insert({file, section, key});
}

// The lookups no table documents; the data files are read from root.
std::vector<std::string> Undocumented(const std::vector<Table>& tables, const std::set<Lookup>& seen,
                                      const std::string& root) {
    DataFacts facts;
    std::set<std::string> files;
    for (const Lookup& l : seen) files.insert(l.file);
    for (const std::string& f : files)
        if (f.rfind("cfg/", 0) == 0) facts.Read(root, f);
    std::vector<std::string> missing;
    for (const Lookup& l : seen)
        if (!Documented(tables, facts, l.file, l.section, l.key))
            missing.push_back(l.file + " [" + l.section + "] " + l.key);
    return missing;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

}  // namespace

// The matcher itself: a table finds its own keys and patterns, and nothing else.
TEST(ConfigReference, TablesMatchTheirKeysAndPatternsOnly) {
    const std::vector<Table> tables = ParseReference(kRoot + "/docs/config-reference.md");
    ASSERT_GT(tables.size(), 40u);
    DataFacts facts;
    facts.controlsLists.insert({"cfg/dmine.cfg", "ctl"});
    facts.defines.insert({"cfg/anything.cfg", "SPEED"});
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        bool documented;
    } cases[] = {
        {"cfg/menu.cfg", "startbutton3", "imgperpixel", true},
        {"cfg/menu.cfg", "animations", "anim12frames", true},
        {"cfg/menu.cfg", "animations", "animXframes", false},
        {"cfg/menu.cfg", "welcome", "nosuchkey", false},
        {"cfg/drules.cfg", "page7", "rule", true},
        {"/home/u/.local/share/Tyvo/game/game.cfg", "game", "fullscreen", true},
        {"/home/u/.local/share/Tyvo/game/game.cfg", "game", "fulscreen", false},
        {"cfg/splash.cfg", "background", "nomenu", true},
        {"cfg/splash.cfg", "background", "numstartbuttons", false},
        {"cfg/anything.cfg", "State12", "MoveToCue", true},
        {"cfg/anything.cfg", "Stat12", "MoveToCue", false},
        {"cfg/anything.cfg", "State12", "Bogus", false},
        {"cfg/anything.cfg", "State2", "SPEED", true},
        {"cfg/other.cfg", "State2", "SPEED", false},
        {"cfg/fonts.cfg", "font", "dialogsize", true},
        {"cfg/dmine.cfg", "ctl", "anything", true},
        {"cfg/dmine.cfg", "notalist", "anything", false},
        {"cfg/dplayas.cfg", "okbutton", "bogus", false},
        {"cfg/dmine.cfg", "mybutton", "exitcode", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Documented(tables, facts, c.file, c.section, c.key), c.documented)
            << c.file << " [" << c.section << "] " << c.key;
}

#ifdef TYVO_DEMO_EXE

TEST(ConfigReference, EveryKeyTheDemoVisitAsksForIsDocumented) {
    const std::vector<Table> tables = ParseReference(kRoot + "/docs/config-reference.md");
    tyvo::test::TempDir out;
    const std::string keys = out.File("keys.txt");
    // On the demo's step clock: the visit asks for the same keys, line for line, as on the
    // real clock, without waiting on it.
    const std::string command = std::string("'") + TYVO_DEMO_EXE + "' --autoplay --step-clock 15 --keys '" + keys + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the visit did not reach its end";

    std::set<Lookup> seen;
    std::ifstream in(keys);
    std::string line;
    while (std::getline(in, line)) {
        // file TAB [section]key TAB found|missing|missing required
        const size_t tab = line.find('\t');
        const size_t close = line.find(']', tab);
        const size_t tab2 = line.rfind('\t');
        ASSERT_TRUE(tab != std::string::npos && close != std::string::npos && tab2 > close) << line;
        seen.insert({line.substr(0, tab), line.substr(tab + 2, close - tab - 2), line.substr(close + 1, tab2 - close - 1)});
    }
    // The visit reaches every screen: the shell's layouts, the game's script, the settings.
    std::set<std::string> files;
    for (const Lookup& l : seen) files.insert(FileKind(l.file));
    for (const char* f : {"cfg/menu.cfg", "cfg/splash.cfg", "cfg/fonts.cfg", "cfg/dplayas.cfg", "cfg/dentername.cfg",
                          "cfg/doptions.cfg", "cfg/drules.cfg", "cfg/sparkle.cfg", "game.cfg", "players.cfg"})
        EXPECT_EQ(files.count(f), 1u) << f << " was not read";
    EXPECT_GT(seen.size(), 500u);
    const std::string exe = TYVO_DEMO_EXE;
    const std::vector<std::string> missing = Undocumented(tables, seen, exe.substr(0, exe.rfind('/')) + "/data");
    EXPECT_TRUE(missing.empty()) << "keys the code reads that docs/config-reference.md lacks:\n" << Join(missing);
}

#endif

TEST(ConfigReference, EveryKeyTheShellReadsFromTheSmallestGamesLayoutsIsDocumented) {
    const std::vector<Table> tables = ParseReference(kRoot + "/docs/config-reference.md");
    // The layouts into the test's working folder, as a game reads them.
    mkdir("cfg", 0755);
    for (const char* name : {"ddelname", "dentername", "dhighdetail", "doptions", "dplayas", "drules", "dtellfriend",
                             "fonts", "menu", "skin", "splash", "strings"}) {
        const std::string file = std::string("cfg/") + name + ".cfg";
        tyvo::test::WriteFile(file, tyvo::test::ReadFile(kRoot + "/examples/installed/data/" + file));
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(TTF_Init(), 0);
    std::set<Lookup> seen;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_seen = &seen;
    }
    ConfigFile::SetKeyLookupObserver(Record);
    {
        ConfigFile::LoadGlobals();
        ConfigFile fonts("cfg/fonts.cfg");
        for (const char* key : {"name", "size", "smallsize", "dialogsize"}) fonts.Value("font", key, "NoDefault");
        ConfigFileSplash splash("cfg/splash.cfg");
        ConfigFile theme("cfg/skin.cfg");
        ConfigFileMenu menu("cfg/menu.cfg", &theme, false);
        ConfigFilePlayAsDialog playAs("cfg/dplayas.cfg", &theme, false);
        ConfigFileEnterNameDialog enterName("cfg/dentername.cfg", &theme, false);
        ConfigFileDeleteNameDialog deleteName("cfg/ddelname.cfg", &theme, false);
        ConfigFileRulesDialog rules("cfg/drules.cfg", &theme, false);
        ConfigFileHighDetailDialog highDetail("cfg/dhighdetail.cfg", &theme, false);
        ConfigFileTellAFriendDialog tellAFriend("cfg/dtellfriend.cfg", &theme, false);
        ConfigFile::DeleteGlobalConfigs();
    }
    ConfigFile::SetKeyLookupObserver(nullptr);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_seen = nullptr;
    }
    ConfigFile::DestroyRegisteredFonts();
    TTF_Quit();
    SDL_Quit();

    EXPECT_GT(seen.size(), 100u);
    const std::vector<std::string> missing = Undocumented(tables, seen, ".");
    EXPECT_TRUE(missing.empty()) << "keys the code reads that docs/config-reference.md lacks:\n" << Join(missing);
}
