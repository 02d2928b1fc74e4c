// Every number the library reads from a data file goes through a checked reader of
// ConfigFile, so that a hostile value in a game's files is logged and replaced instead of
// overflowing a layout. This scans the library's sources that read configuration files
// and fails on the unchecked ways to read a number, so that the next key added is checked
// by default:
//   - TruncateToInt(...) of a Value(...), and (int) or static_cast<int> of a Value(...);
//   - ValueAsPoint(...) and ValueAsDimension(...) (public for games, unranged);
//   - the C library's text-to-number functions (strtol, atoi, atof, stoi, ...).
// A few files have a reason to do so; they are listed below with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSourceRoot = std::string(TYVO_TEST_SOURCE_DIR) + "/../src/";

struct Pattern {
    const char* kind;
    std::regex re;
};

// A statement never holds ';', '{' or '}', so "[^;{}]*" keeps a match inside one.
const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> patterns = {
        {"TruncateToInt of a Value", std::regex(R"(TruncateToInt\s*\([^;{}]*\bValue\s*\()")},
        {"int cast of a Value", std::regex(R"((\(int\)|static_cast<int>)\s*\(?[^;{}]*\bValue\s*\()")},
        {"ValueAsPoint", std::regex(R"(\bValueAsPoint\s*\()")},
        {"ValueAsDimension", std::regex(R"(\bValueAsDimension\s*\()")},
        {"C number parsing", std::regex(R"(\b(strto[lud]|strtoull|strtoll|strtof|atoi|atol|atof|sto[ildf]|stoul|stoll)\s*\()")},
    };
    return patterns;
}

// Files that may use a pattern, and why.
struct Allowed {
    const char* file;
    const char* kind;
    const char* reason;
};
const Allowed kAllowed[] = {
    {"foundation/ConfigFile.cpp", "ValueAsPoint", "defines it, and ValueAsDimension on it"},
    {"foundation/ConfigFile.cpp", "ValueAsDimension", "defines it"},
    {"foundation/ConfigFile.cpp", "C number parsing",
     "the checked readers themselves, colours, random ranges and the sheet counts of image entries, each checked"},
    {"foundation/ConfigFile.h", "ValueAsPoint", "declares it for games"},
    {"foundation/ConfigFile.h", "ValueAsDimension", "declares it for games"},
    {"stage/CastMemberImage.cpp", "C number parsing",
     "frame-sequence lists: repeat counts and lengths are capped where parsed, columns are checked where shown"},
};

bool IsAllowed(const std::string& file, const std::string& kind) {
    for (const Allowed& a : kAllowed)
        if (file == a.file && kind == a.kind) return true;
    return false;
}

std::string WithoutComments(const std::string& text) {
    static const std::regex comment(R"(//[^\n]*)");
    return std::regex_replace(text, comment, "");
}

// Whether the source reads a configuration file at all.
bool ReadsConfiguration(const std::string& text) {
    static const std::regex read(R"(\b(Value|ValueAs\w+|FieldAs\w+|Find|DefinedValue)\s*\()");
    return std::regex_search(text, read);
}

// "file:line kind" for every unchecked read of the folder's sources.
std::vector<std::string> UncheckedReads(const std::string& folder) {
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSourceRoot + folder))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string text = WithoutComments(s.str());
        if (!ReadsConfiguration(text)) continue;
        const std::string file = folder + "/" + path.filename().string();
        for (const Pattern& p : Patterns()) {
            if (IsAllowed(file, p.kind)) continue;
            for (std::sregex_iterator it(text.begin(), text.end(), p.re), end; it != end; ++it) {
                const auto at = text.begin() + it->position();
                found.push_back(file + ":" + std::to_string(1 + std::count(text.begin(), at, '\n')) + " " + p.kind);
            }
        }
    }
    return found;
}

std::string Lines(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += "  " + item + "\n";
    return out;
}

class ConfigReadsChecked : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ConfigReadsChecked, NoUncheckedNumberRead) {
    ASSERT_TRUE(fs::is_directory(kSourceRoot + GetParam())) << kSourceRoot + GetParam();
    const std::vector<std::string> found = UncheckedReads(GetParam());
    EXPECT_TRUE(found.empty()) << "numbers read without a checked reader of ConfigFile:\n" << Lines(found);
}

INSTANTIATE_TEST_SUITE_P(Library, ConfigReadsChecked,
                         ::testing::Values("foundation", "media", "stage", "app", "dialogs", "shell", "options"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The scan itself: each unchecked form is found, checked readers and comments are not.
TEST(ConfigReadsCheckedScan, FindsEachUncheckedForm) {
    struct Case {
        const char* source;
        const char* kind;  // null: nothing may be found
    } cases[] = {
        {"w = TruncateToInt(Value(\"s\", \"w\", 0.0));", "TruncateToInt of a Value"},
        {"w = ConfigFile::TruncateToInt(\n    cfg->Value(s,\n \"w\", 1.0));", "TruncateToInt of a Value"},
        {"w = static_cast<int>(static_cast<double>(cfg->Value(\"s\", \"w\", \"NoDefault\")));", "int cast of a Value"},
        {"w = (int)cfg->Value(\"s\", \"w\", 0.0);", "int cast of a Value"},
        {"p = cfg->ValueAsPoint(\"s\", \"pos\", FrPoint(0, 0));", "ValueAsPoint"},
        {"d = ValueAsDimension(\"s\", \"dim\", Dimension(0, 0));", "ValueAsDimension"},
        {"n = std::strtol(cfg->Value(\"s\", \"n\", \"\").Text().c_str(), nullptr, 10);", "C number parsing"},
        {"n = atoi(text.c_str());", "C number parsing"},
        {"n = std::stoi(text);", "C number parsing"},
        {"w = ValueAsInt(\"s\", \"w\", 0, 0, kMaxSize);", nullptr},
        {"w = TruncateToInt(ValueAsNumber(\"s\", \"w\", 0.0, 0.0, 1.0));", nullptr},
        {"p = ValueAsPosition(\"s\", \"pos\", FrPoint(0, 0));", nullptr},
        {"// w = TruncateToInt(Value(\"s\", \"w\", 0.0));", nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = WithoutComments(c.source);
        std::set<std::string> kinds;
        for (const Pattern& p : Patterns())
            if (std::regex_search(text, p.re)) kinds.insert(p.kind);
        if (c.kind == nullptr)
            EXPECT_TRUE(kinds.empty()) << c.source;
        else
            EXPECT_TRUE(kinds.count(c.kind) == 1) << c.source;
    }
}
