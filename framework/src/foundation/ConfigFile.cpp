#include "foundation/ConfigFile.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "foundation/FailedFiles.h"
#include "foundation/File.h"
#include "foundation/StringUtils.h"
#include "foundation/TextFileUnicode.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "media/Sound.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <mutex>
#include <set>

ConfigFile* ConfigFile::_globalCfg = nullptr;
ConfigFile* ConfigFile::_stringsCfg = nullptr;
ConfigFile* ConfigFile::_oldStringsCfg = nullptr;
bool ConfigFile::_fastFailure = false;

namespace {

const char kSource[] = "framework/src/ConfigFile";
const char kMiss[] = "DoesNotExist";
const char kNoDefault[] = "NoDefault";
const double kMissingDefine = -92573.0;

// Scrambling for every file; games decide, the library never changes it.
bool g_encryption = true;

// The key lookup observer, and how deep the current thread is in public lookups: only
// the outermost one is reported.
std::atomic<ConfigFile::KeyLookupObserver> g_lookupObserver{nullptr};
thread_local int t_lookupDepth = 0;

class LookupScope {
public:
    LookupScope() { ++t_lookupDepth; }
    ~LookupScope() { --t_lookupDepth; }
    bool Outermost() const { return t_lookupDepth == 1; }
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;
};

// Bounds of value expansion, so that a define naming itself, a cycle of defines or of
// parents, or a value full of brackets cannot recurse or loop without end.
constexpr int kMaxDepth = 16;             // nested defines and parents
constexpr int kMaxSubstitutions = 256;    // substitutions for one lookup, nested ones included
constexpr size_t kMaxExpandedLength = 65536;

// Files said to be damaged or unreadable, kept for one line each; bounded for games that
// read endless generated files.
const size_t kReportedFilesKept = 4096;

// A file this long is not a configuration file somebody wrote: it was damaged.
const int kManyLines = 100000;

std::string FormatF(double value) {
    char small[64];
    int n = std::snprintf(small, sizeof(small), "%f", value);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), "%f", value);
    big.resize(static_cast<size_t>(n));
    return big;
}

bool IsDefineNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Shifted values that a scrambled line never holds: they could end or cut a line, or (a
// blank) be mistaken for the start of the escape.
bool MustEscape(int v) {
    if (v == 26) return true;
    int low = v & 0xFF;
    return low == 0 || (low >= 8 && low <= 13) || low == ' ';
}

int LineShift(int lineNumber) {
    int k = lineNumber % 3;
    return k < 0 ? k + 3 : k;
}

long ToLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

int ClampToInt(long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float ClampToFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

void Sanitize(std::string& text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
}

// The table key of a section and a key, built in a buffer that every lookup of the thread
// reuses: lookups are frequent, and most would otherwise allocate only to compare.
const std::string& TableKey(std::string_view section, std::string_view key) {
    thread_local std::string buffer;
    buffer.assign(section);
    buffer += '/';
    buffer.append(key);
    return buffer;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// State of one lookup through all the lookups nested in it.
struct ConfigFile::Expansion {
    int depth = 0;
    int budget = kMaxSubstitutions;
    bool stopped = false;
};

// ---------------------------------------------------------------------------------------
// Loading

ConfigFile::ConfigFile(const std::string& name, bool yieldWhileLoading, bool plainOnly, bool requireEncrypted,
                       bool quiet)
    : ConfigFile(name, nullptr, yieldWhileLoading, plainOnly, requireEncrypted, quiet) {}

ConfigFile::ConfigFile(const std::string& name, ConfigFile* parent, bool yieldWhileLoading, bool plainOnly,
                       bool requireEncrypted, bool quiet)
    : Debug(name) {
    _allowFlushes = true;
    _fastFailureAtLoad = _fastFailure;
    _typeName = "Config File";
    _fileName = name;
    _yieldWhileLoading = yieldWhileLoading;
    _plainOnly = plainOnly;
    _parent = parent;
    Load(requireEncrypted, quiet);
}

ConfigFile::~ConfigFile() {
    // The registry holds copies of the table, not the sounds: unregister first, so that
    // nothing can find a sound once it is deleted.
    if (!_sounds.empty()) Sound::UnRegisterSounds(_sounds);
    for (Sound* sound : _soundList) delete sound;
    _soundList.clear();
    _sounds.clear();
    Flush();
}

namespace {

// Whether something stands at path, whether or not it can be read.
bool PresentOnDisk(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

void ConfigFile::KeepUnreadable(const std::string& path) {
    // The file may hold what the player or the game saved: whatever the table comes to
    // hold in this run, it must not replace what could not be read.
    _keepFileOnDisk = true;
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(*lock);
        if (reported->size() >= kReportedFilesKept) reported->clear();
        if (!reported->insert(path).second) return;
    }
    DebugVar2(DEBUG_INFO, "File %s cannot be read; it is left as it is and not written in this run",
              path.c_str());
}

void ConfigFile::ReportDamage(const char* kind, const std::string& damage) {
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(*lock);
        if (reported->size() >= kReportedFilesKept) reported->clear();
        if (!reported->insert(_fileName + '\n' + kind).second) return;
    }
    // Code 0: damaged data must not end the program under fast failure.
    DebugVar2(DEBUG_INFO, "File %s %s", _fileName.c_str(), damage.c_str());
}

void ConfigFile::Load(bool requireEncrypted, bool quiet) {
    const std::string& name = _fileName;
    std::unique_ptr<TextFileUnicode> reader;
    bool opened = false;
    bool scrambled = false;
    if (g_encryption && !_plainOnly) {
        std::string scrambledName = name + "e";
        reader = std::make_unique<TextFileUnicode>(scrambledName);
        if (reader->OpenIn(true)) {
            opened = scrambled = true;
        } else if (PresentOnDisk(scrambledName)) {
            // A copy that is there but cannot be read is not rebuilt over: it may be the
            // only record of what was saved. The plain file, if it reads, serves this run.
            KeepUnreadable(scrambledName);
            if (!requireEncrypted) {
                reader = std::make_unique<TextFileUnicode>(name);
                opened = reader->OpenIn(true);
            }
            if (!opened) {
                ++_numErrors;
                if (!quiet) {
                    DebugSet(kSource, 131);
                    DebugVar2(DEBUG_ERROR, "FILE NOT FOUND! - %s", name.c_str());
                }
                return;
            }
        } else if (requireEncrypted) {
            ++_numErrors;
            if (!quiet) {
                DebugSet(kSource, 102);
                DebugVar2(DEBUG_ERROR, "FILE NOT FOUND!(required encrypt)! - %s", name.c_str());
            }
            return;
        } else {
            DebugVar2(DEBUG_DETAIL1, "ENCRYPTED FILE NOT FOUND! ENCRYPTING...%s", scrambledName.c_str());
            if (Encrypt(name, scrambledName)) {
                scrambled = true;
                opened = reader->OpenIn(true);
            } else {
                // No copy could be made. A plain file that reads (a game installed in a
                // read-only folder) is still loaded, as it is.
                reader = std::make_unique<TextFileUnicode>(name);
                opened = reader->OpenIn(true);
                if (!opened) {
                    if (PresentOnDisk(name)) KeepUnreadable(name);
                    if (!quiet) {
                        DebugSet(kSource, 111);
                        DebugVar2(DEBUG_ERROR, "FILE NOT FOUND! - %s", name.c_str());
                    }
                    ++_numErrors;
                    return;
                }
                DebugVar2(DEBUG_DETAIL1, "COULD NOT WRITE ENCRYPTED FILE %s - READING %s", scrambledName.c_str(),
                          name.c_str());
            }
        }
        if (scrambled) DebugVar2(DEBUG_DETAIL1, "READING FROM ENCRYPTED FILE %s", scrambledName.c_str());
    } else {
        reader = std::make_unique<TextFileUnicode>(name);
        opened = reader->OpenIn(true);
    }
    _encoding = reader->Unicode();
    if (!opened) {
        if (PresentOnDisk(reader->GetName())) KeepUnreadable(reader->GetName());
        ++_numErrors;
        if (!quiet) {
            DebugSet(kSource, 131);
            DebugVar2(DEBUG_ERROR, "FILE NOT FOUND! - %s", name.c_str());
        }
        return;
    }

    // The trimming rules follow what is registered now: the global files load first.
    const bool isStringsTable = this == _stringsCfg;
    const bool trimValues = _stringsCfg != nullptr && !isStringsTable;
    const bool trimKeys = _globalCfg != nullptr;
    std::string section;
    std::string line;
    std::string tableKey;
    int lineNumber = 0;
    // Damage that reading passes over without a word is named once per file and kind: a
    // file whose sections or keys were doubled, or that lost its first header, reads as
    // something else than was meant.
    std::set<std::string> sectionsSeen;
    bool headerSeen = false;
    std::string firstDoubledSection, firstDoubledKey;
    bool keysBeforeSection = false;
    while (reader->GetLine(line)) {
        if (scrambled) DecryptInPlace(line, lineNumber);
        ++lineNumber;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (!isStringsTable) {
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
        }
        if (line[0] == '[') {
            size_t close = line.find(']', 1);
            section.assign(line, 1, close == std::string::npos ? std::string::npos : close - 1);
            headerSeen = true;
            if (!sectionsSeen.insert(section).second && firstDoubledSection.empty())
                firstDoubledSection = "[" + section + "]";
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            ++_numErrors;
            std::string message = "Bad line: " + line + " in " + name;
            DebugVar2(DEBUG_ERROR, "%s", message.c_str());
            continue;
        }
        size_t valueEnd = line.size();
        if (trimValues)
            while (valueEnd > eq + 1 && line[valueEnd - 1] == ' ') --valueEnd;
        size_t keyEnd = eq;
        if (trimKeys)
            while (keyEnd > 0 && line[keyEnd - 1] == ' ') --keyEnd;
        tableKey.assign(section);
        tableKey += '/';
        tableKey.append(line, 0, keyEnd);
        if (!headerSeen) keysBeforeSection = true;
        MultiType value(line.substr(eq + 1, valueEnd - eq - 1));
        auto it = _values.find(tableKey);
        if (it != _values.end()) {
            if (firstDoubledKey.empty()) firstDoubledKey = "[" + section + "]" + line.substr(0, keyEnd);
            it->second = std::move(value);
        } else {
            _values.emplace_hint(it, tableKey, std::move(value));
        }
    }
    reader->Close();
    if (keysBeforeSection) ReportDamage("before", "has keys before any section header; they belong to no section");
    if (!firstDoubledSection.empty())
        ReportDamage("sections", "has a section more than once, the first " + firstDoubledSection + "; their keys are merged");
    if (!firstDoubledKey.empty())
        ReportDamage("keys", "has a key more than once in its section, the first " + firstDoubledKey + "; the last is used");
    if (lineNumber >= kManyLines)
        ReportDamage("length", "has " + std::to_string(lineNumber) + " lines; a configuration file is not that long");
    HandleSounds(_yieldWhileLoading);
}

// ---------------------------------------------------------------------------------------
// The scrambled form

std::string ConfigFile::EncryptLine(std::string line, int lineNumber) {
    const int k = LineShift(lineNumber);
    std::string out;
    out.reserve(line.size() + line.size() / 8 + 4);
    size_t i = 0;  // position in the scrambled line, escapes included
    for (char ch : line) {
        if (ch == '\0') break;
        int v = static_cast<int>(i % 24) + k + static_cast<signed char>(ch) + 13;
        if (MustEscape(v)) {
            // Two blanks, then the byte itself unshifted.
            out += "  ";
            out += ch;
            i += 3;
        } else {
            out += static_cast<char>(v & 0xFF);
            i += 1;
        }
    }
    return out;
}

void ConfigFile::DecryptInPlace(std::string& line, int lineNumber) {
    const int k = LineShift(lineNumber);
    const size_t size = line.size();
    size_t r = 0, w = 0;
    while (r < size && line[r] != '\0') {
        if (line[r] == ' ' && r + 1 < size && line[r + 1] == ' ') {
            // The escape: the byte after the two blanks stands unshifted.
            if (r + 2 < size) line[w++] = line[r + 2];
            r += 3;
        } else {
            int v = static_cast<signed char>(line[r]) - static_cast<int>(r % 24) - k - 13;
            line[w++] = static_cast<char>(v & 0xFF);
            r += 1;
        }
    }
    line.resize(w);
}

std::string ConfigFile::DecryptLine(std::string line, int lineNumber) {
    DecryptInPlace(line, lineNumber);
    return line;
}

bool ConfigFile::Encrypt(std::string plainName, std::string scrambledName) {
    TextFileUnicode in(plainName);
    if (!in.OpenIn(true)) return false;
    TextFileUnicode out(scrambledName);
    if (!out.OpenOutReplacing(in.Unicode())) return false;
    std::string line;
    int lineNumber = 0;
    while (in.GetLine(line)) out.WriteLine(EncryptLine(line, lineNumber++));
    in.Close();
    out.Close();
    return !out.WriteFailed();
}

void ConfigFile::TurnEncryption(bool on) { g_encryption = on; }

bool ConfigFile::EncryptionOn() { return g_encryption; }

// ---------------------------------------------------------------------------------------
// Lookups

ConfigFile::KeyLookupObserver ConfigFile::SetKeyLookupObserver(KeyLookupObserver observer) {
    return g_lookupObserver.exchange(observer);
}

void ConfigFile::ReportLookup(const std::string& section, const std::string& key, bool found, bool required) {
    if (KeyLookupObserver observer = g_lookupObserver.load())
        // Lookups are made on loading threads too, where nothing of the main thread's can be
        // watched; the lookup touches nothing of the observer's after it.
        CallOutStep([&] { observer(_fileName, section, key, found, required); },
                    {"KeyLookupObserver deleted what was being read", "record the lookup only"});
}

bool ConfigFile::ValueExists(const std::string& section, const std::string& key) {
    LookupScope scope;
    const bool found = _values.find(TableKey(section, key)) != _values.end();
    if (scope.Outermost()) ReportLookup(section, key, found);
    return found;
}

MultiType ConfigFile::Find(const std::string& section, const std::string& key) {
    LookupScope scope;
    Expansion ex;
    MultiType found = FindAt(section, key, ex);
    if (scope.Outermost()) ReportLookup(section, key, found.Text() != kMiss);
    return found;
}

MultiType ConfigFile::FindAt(const std::string& section, const std::string& key, Expansion& ex) {
    auto it = _values.find(TableKey(section, key));
    if (this == _stringsCfg) {
        if (it != _values.end()) return it->second;
        DebugVar2(DEBUG_INFO, "Looking for Strings %s, %s", section.c_str(), key.c_str());
        return MultiType(kMiss);
    }
    if (it == _values.end() && _globalCfg != nullptr) it = _values.find(TableKey("globals", key));
    if (it == _values.end()) {
        ConfigFile* next = _parent != nullptr && _parent != this ? _parent : _globalCfg;
        if (next != nullptr && next != this) {
            if (!MayDescend(ex)) return MultiType(kMiss);
            ++ex.depth;
            MultiType found = next->FindAt(section, key, ex);
            --ex.depth;
            return found;
        }
        // The miss marker holds nothing that expands.
        return MultiType(kMiss);
    }
    std::string text = it->second.Text();
    Expand(text, ex);
    return MultiType(std::move(text));
}

bool ConfigFile::MayDescend(Expansion& ex) {
    if (ex.stopped) return false;
    if (ex.depth >= kMaxDepth) {
        StopExpansion(ex);
        return false;
    }
    return true;
}

bool ConfigFile::MaySubstitute(Expansion& ex, size_t newLength, size_t limit) {
    if (ex.stopped) return false;
    if (ex.budget <= 0 || newLength > limit) {
        StopExpansion(ex);
        return false;
    }
    --ex.budget;
    return true;
}

void ConfigFile::StopExpansion(Expansion& ex) {
    if (!ex.stopped)
        DebugVar2(DEBUG_DETAIL1, "Value expansion stopped at its limit in ConfigFile: %s", _fileName.c_str());
    ex.stopped = true;
}

void ConfigFile::Expand(std::string& text, Expansion& ex) {
    const size_t npos = std::string::npos;
    // A string-table reference replaces the whole value, and is not expanded further.
    if (_stringsCfg != nullptr) {
        size_t open = text.find('(');
        if (open != npos) {
            size_t close = text.find(')');
            std::string name =
                close != npos && close > open ? text.substr(open + 1, close - open - 1) : text.substr(open + 1);
            text = _stringsCfg->Value("text", name, kNoDefault).Text();
            return;
        }
    }
    const size_t limit = std::max(kMaxExpandedLength, text.size());
    if (_globalCfg != nullptr) {
        // "<name>" is a define; an opener without its closer ends the expansion.
        for (;;) {
            size_t p = text.find('<');
            if (p == npos) break;
            size_t q = text.find('>', p + 1);
            if (q == npos) {
                ReportDamage("open define", "has a value with \"<\" and no \">\" after it: " + text);
                break;
            }
            if (!MayDescend(ex)) break;
            ++ex.depth;
            std::string value = DefinedValueAt(text.substr(p + 1, q - p - 1), ex).Text();
            --ex.depth;
            if (!MaySubstitute(ex, text.size() - (q - p + 1) + value.size(), limit)) break;
            text.replace(p, q - p + 1, value);
        }
        // "[low,high]" is a random number.
        for (;;) {
            size_t p = text.find('[');
            if (p == npos) break;
            size_t q = text.find(']', p + 1);
            if (q == npos) {
                ReportDamage("open range", "has a value with \"[\" and no \"]\" after it: " + text);
                break;
            }
            std::string value = RandomNumber(text.substr(p + 1)).Text();
            if (!MaySubstitute(ex, text.size() - (q - p + 1) + value.size(), limit)) break;
            text.replace(p, q - p + 1, value);
        }
    } else {
        // ">>name" is a define.
        for (;;) {
            size_t p = text.find(">>");
            if (p == npos) break;
            size_t e = p + 2;
            while (e < text.size() && IsDefineNameChar(text[e])) ++e;
            if (!MayDescend(ex)) break;
            ++ex.depth;
            std::string value = DefinedValueAt(text.substr(p + 2, e - p - 2), ex).Text();
            --ex.depth;
            if (!MaySubstitute(ex, text.size() - (e - p) + value.size(), limit)) break;
            text.replace(p, e - p, value);
        }
        // "[[low/high]]" is a random number.
        for (;;) {
            size_t p = text.find("[[");
            if (p == npos) break;
            size_t q = text.find("]]", p + 2);
            if (q == npos) {
                ReportDamage("open range", "has a value with \"[[\" and no \"]]\" after it: " + text);
                break;
            }
            std::string value = RandomNumber(text.substr(p + 2)).Text();
            if (!MaySubstitute(ex, text.size() - (q + 2 - p) + value.size(), limit)) break;
            text.replace(p, q + 2 - p, value);
        }
    }
}

MultiType ConfigFile::Value(const std::string& section, const std::string& key, std::string defaultValue) {
    LookupScope scope;
    Expansion ex;
    bool found = false;
    const bool required = defaultValue == kNoDefault;
    MultiType value = ValueAt(section, key, std::move(defaultValue), ex, &found);
    if (scope.Outermost()) ReportLookup(section, key, found, required);
    return value;
}

MultiType ConfigFile::Value(const std::string& section, const std::string& key, double defaultValue) {
    LookupScope scope;
    Expansion ex;
    bool found = false;
    MultiType value = ValueAt(section, key, FormatF(defaultValue), ex, &found);
    if (scope.Outermost()) ReportLookup(section, key, found);
    return value;
}

int ConfigFile::TruncateToInt(double v) {
    // NaN, infinities and huge values must not reach the conversion: it is undefined for
    // anything outside int.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

MultiType ConfigFile::ValueAt(const std::string& section, const std::string& key, std::string defaultValue,
                              Expansion& ex, bool* wasFound) {
    MultiType found = FindAt(section, key, ex);
    if (found.Text() != kMiss) {
        if (wasFound != nullptr) *wasFound = true;
        return found;
    }
    if (defaultValue == kNoDefault) {
        if (_fastFailure && _fastFailureAtLoad) {
            DebugSet(kSource, 439);
            DebugVar2(DEBUG_ERROR, "Missing Value for %s::[%s]%s - Default Used - %s", _fileName.c_str(),
                      section.c_str(), key.c_str(), defaultValue.c_str());
        } else {
            // Without fast failure a missing required key must still be visible, or a game
            // runs on with zeros and nobody learns why; information only, so nothing ends.
            ReportMissing(section, key);
        }
        defaultValue = "0";
    }
    return MultiType(std::move(defaultValue));
}

namespace {
bool IsNumber(const char* text);
}  // namespace

Color ConfigFile::ValueAsColor(const std::string& section, const std::string& key, Color defaultValue) {
    LookupScope scope;
    MultiType found = Find(section, key);
    if (scope.Outermost()) ReportLookup(section, key, found.Text() != kMiss);
    const std::string& text = found.Text();
    if (text == kMiss) return defaultValue;
    size_t c1 = text.find(',');
    size_t c2 = c1 == std::string::npos ? std::string::npos : text.find(',', c1 + 1);
    if (c2 == std::string::npos) {
        NotA(section, key, "Color");
        // A colour that is no colour shows as the default: the data's author should know.
        ReportValue(section, key, text, "is not a colour r,g,b: the default is used");
        return defaultValue;
    }
    // strtol stops at the comma that ends each number.
    long rgb[3] = {std::strtol(text.c_str(), nullptr, 10), std::strtol(text.c_str() + c1 + 1, nullptr, 10),
                   std::strtol(text.c_str() + c2 + 1, nullptr, 10)};
    const std::string channels[3] = {text.substr(0, c1), text.substr(c1 + 1, c2 - c1 - 1), text.substr(c2 + 1)};
    for (const std::string& channel : channels)
        if (!IsNumber(channel.c_str())) {
            ReportValue(section, key, text, "is not a colour of three numbers: what numbers it has are used");
            break;
        }
    bool inRange = true;
    for (long v : rgb) inRange = inRange && v >= 0 && v <= 255;
    auto low8 = [](long v) { return static_cast<uint8_t>(static_cast<unsigned long>(v) & 0xFF); };
    return Color(low8(rgb[0]), low8(rgb[1]), low8(rgb[2]), inRange ? 255 : 0);
}

FrPoint ConfigFile::ValueAsPoint(const std::string& section, const std::string& key, FrPoint defaultValue) {
    LookupScope scope;
    MultiType found = Find(section, key);
    if (scope.Outermost()) ReportLookup(section, key, found.Text() != kMiss);
    const std::string& text = found.Text();
    if (text == kMiss) return defaultValue;
    size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
        NotA(section, key, "FrPoint");
        return defaultValue;
    }
    return FrPoint(ClampToInt(std::strtol(text.c_str(), nullptr, 10)),
                   ClampToInt(std::strtol(text.c_str() + comma + 1, nullptr, 10)));
}

Dimension ConfigFile::ValueAsDimension(const std::string& section, const std::string& key, Dimension defaultValue) {
    FrPoint p = ValueAsPoint(section, key, FrPoint(defaultValue.w, defaultValue.h));
    return Dimension(p.x, p.y);
}

namespace {

const size_t kReportedValuesKept = 4096;

// Whether the whole text (blanks around it aside) is one number, as strtod reads it.
bool IsNumber(const char* text) {
    char* end = nullptr;
    std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

// Whether the whole text (blanks around it aside) is one whole number, as strtol reads it.
bool IsWholeNumber(const char* text) {
    char* end = nullptr;
    std::strtol(text, &end, 10);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace

void ConfigFile::ReportMissing(const std::string& section, const std::string& key) {
    // Layouts are read again each time their dialog opens: one line per key is enough.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(*lock);
        if (reported->size() >= kReportedValuesKept) reported->clear();
        if (!reported->insert(_fileName + '\n' + section + '\n' + key).second) return;
    }
    DebugVar2(DEBUG_INFO, "Missing Value for %s::[%s]%s - Default Used - %s", _fileName.c_str(), section.c_str(),
              key.c_str(), kNoDefault);
}

void ConfigFile::ReportValue(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& fault, const std::string& part) {
    // Dialogs read their layouts each time they open: one line per fault is enough.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(*lock);
        // Bounded, for a game that reads endless generated values: past the bound a fault
        // may be logged once more.
        if (reported->size() >= kReportedValuesKept) reported->clear();
        if (!reported->insert(_fileName + '\n' + section + '\n' + key + '\n' + value + '\n' + part).second) return;
    }
    DebugVar2(DEBUG_INFO, "%s [%s]%s=%s %s", _fileName.c_str(), section.c_str(), key.c_str(), value.c_str(),
              fault.c_str());
}

double ConfigFile::CheckedNumber(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& text, const std::string& part, double low, double high) {
    // Every number reads as it always did: its leading number, 0 for a word. "nan" reads as
    // a word does, since no caller can use it; a number past either end of the range reads
    // as that end, the nearest value the caller can take.
    const double read = std::atof(text.c_str());
    const bool notANumber = !(read == read);
    const double v = notANumber ? 0.0 : read;
    const bool number = !notANumber && IsNumber(text.c_str());
    const double used = v < low ? low : v > high ? high : v;
    if (number && used == v) return v;
    char range[96];
    std::snprintf(range, sizeof(range), "%.15g to %.15g", low, high);
    char shown[64];
    std::snprintf(shown, sizeof(shown), "%.15g", used);
    std::string fault = number ? std::string("is out of range (") + range + ")"
                               : used == v ? std::string("is not a number") : std::string("is not a number in ") + range;
    ReportValue(section, key, value, part + fault + ": " + shown + " is used", part);
    return used;
}

double ConfigFile::ValueAsNumber(const std::string& section, const std::string& key, double defaultValue,
                                 double low, double high) {
    MultiType found = Find(section, key);
    const std::string& text = found.Text();
    if (text == kMiss) return defaultValue;
    return CheckedNumber(section, key, text, text, std::string(), low, high);
}

double ConfigFile::CheckedText(const std::string& section, const std::string& key, const std::string& text,
                               double low, double high) {
    return CheckedNumber(section, key, text, text, std::string(), low, high);
}

int ConfigFile::ValueAsInt(const std::string& section, const std::string& key, int defaultValue, int low, int high) {
    return TruncateToInt(ValueAsNumber(section, key, defaultValue, low, high));
}

double ConfigFile::ValueAsRequiredNumber(const std::string& section, const std::string& key, double low,
                                         double high) {
    const double fallback = low <= 0.0 && 0.0 <= high ? 0.0 : low;
    LookupScope scope;
    Expansion ex;
    bool found = false;
    // A miss goes through Value's own path, so a required key says so exactly as there.
    MultiType value = ValueAt(section, key, kNoDefault, ex, &found);
    if (scope.Outermost()) ReportLookup(section, key, found);
    if (!found) return fallback;
    return CheckedNumber(section, key, value.Text(), value.Text(), std::string(), low, high);
}

int ConfigFile::ValueAsRequiredInt(const std::string& section, const std::string& key, int low, int high) {
    return TruncateToInt(ValueAsRequiredNumber(section, key, low, high));
}

FrPoint ConfigFile::CheckedPair(const std::string& section, const std::string& key, FrPoint defaultValue, int low,
                                int high, const char* what, const char* form) {
    LookupScope scope;
    MultiType found = Find(section, key);
    if (scope.Outermost()) ReportLookup(section, key, found.Text() != kMiss);
    const std::string& text = found.Text();
    if (text == kMiss) return defaultValue;
    size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
        ++_numErrors;
        ReportValue(section, key, text, std::string("is not a ") + what + " " + form + ": the default is used");
        return defaultValue;
    }
    // Coordinates are whole numbers as strtol reads them ("1.9" and "1e300" read 1, a word 0);
    // one past either end of the range reads as that end.
    const std::string x = text.substr(0, comma), y = text.substr(comma + 1);
    const long rx = std::strtol(x.c_str(), nullptr, 10), ry = std::strtol(y.c_str(), nullptr, 10);
    auto held = [low, high](long v) { return static_cast<int>(v < low ? low : v > high ? high : v); };
    FrPoint p(held(rx), held(ry));
    char range[64];
    std::snprintf(range, sizeof(range), "%d to %d", low, high);
    const std::string used = std::to_string(p.x) + "," + std::to_string(p.y) + " is used";
    if (p.x != rx || p.y != ry)
        ReportValue(section, key, text, std::string("is out of range (") + range + "): " + used);
    else if (!IsWholeNumber(x.c_str()) || !IsWholeNumber(y.c_str()))
        ReportValue(section, key, text, std::string("is not a ") + what + " of two numbers: " + used);
    return p;
}

FrPoint ConfigFile::ValueAsPosition(const std::string& section, const std::string& key, FrPoint defaultValue) {
    return CheckedPair(section, key, defaultValue, kMinCoordinate, kMaxCoordinate, "position", "x,y");
}

Dimension ConfigFile::ValueAsSize(const std::string& section, const std::string& key, Dimension defaultValue) {
    FrPoint p = CheckedPair(section, key, FrPoint(defaultValue.w, defaultValue.h), 0, kMaxSize, "size", "width,height");
    return Dimension(p.x, p.y);
}

FrPoint ConfigFile::ValueAsPair(const std::string& section, const std::string& key, FrPoint defaultValue, int low,
                                int high) {
    return CheckedPair(section, key, defaultValue, low, high, "pair", "a,b");
}

bool ConfigFile::ValueAsFlag(const std::string& section, const std::string& key, bool defaultValue) {
    // Any number other than 0 switches on, however large; a word reads 0 and switches off.
    // A switch beyond int is no switch a file means: it is logged, and still switches on.
    return ValueAsNumber(section, key, defaultValue ? 1.0 : 0.0, INT_MIN, INT_MAX) != 0.0;
}

int ConfigFile::ValueAsIndex(const std::string& section, const std::string& key, int defaultValue, int count) {
    MultiType found = Find(section, key);
    const std::string& text = found.Text();
    if (text == kMiss) return defaultValue;
    const double v = std::atof(text.c_str());
    if (v >= 0.0 && v < count) {  // false for NaN
        const int index = static_cast<int>(v);
        if (!IsNumber(text.c_str()))
            ReportValue(section, key, text, "is not a number: " + std::to_string(index) + " is used");
        return index;
    }
    ReportValue(section, key, text,
                "lies outside 0 to " + std::to_string(count - 1) + ": " + std::to_string(defaultValue) + " is used");
    return defaultValue;
}

double ConfigFile::FieldAsNumber(const std::string& section, const std::string& key, int field,
                                 double defaultValue, double low, double high) {
    MultiType found = Find(section, key);
    const std::string& text = found.Text();
    if (text == kMiss || field < 0) return defaultValue;
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = text.find(',', start);
        if (start == std::string::npos) return defaultValue;
        ++start;
    }
    const size_t end = text.find(',', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return CheckedNumber(section, key, text, part, "field " + std::to_string(field + 1) + " ", low, high);
}

int ConfigFile::FieldAsInt(const std::string& section, const std::string& key, int field, int defaultValue, int low,
                           int high) {
    return TruncateToInt(FieldAsNumber(section, key, field, defaultValue, low, high));
}

void ConfigFile::NotA(const std::string& section, const std::string& key, const char* type) {
    std::string message = "INFO: " + _typeName + " " + section + "/" + key + " does not represent a " + type;
    DebugVar2(DEBUG_DETAIL1, "%s", message.c_str());
    ++_numErrors;
}

MultiType ConfigFile::DefinedValue(const std::string& name) {
    LookupScope scope;
    Expansion ex;
    MultiType value = DefinedValueAt(name, ex);
    if (scope.Outermost()) ReportLookup("Defines", name, static_cast<double>(value) != kMissingDefine);
    return value;
}

MultiType ConfigFile::DefinedValueAt(const std::string& name, Expansion& ex) {
    MultiType value = ValueAt("Defines", name, FormatF(kMissingDefine), ex);
    if (static_cast<double>(value) == kMissingDefine) {
        DebugVar2(DEBUG_DETAIL1, "Defined Value: %s was not found in ConfigFile: %s", name.c_str(),
                  _fileName.c_str());
        // The value goes on with a number nobody meant: the file's author must learn of it.
        ReportDamage("define", "names a define that is defined nowhere: \"" + name + "\"; " +
                                   FormatF(kMissingDefine) + " is used");
    }
    return value;
}

MultiType ConfigFile::RandomNumber(const std::string& text) {
    const size_t npos = std::string::npos;
    size_t sep = text.find(_globalCfg != nullptr ? ',' : '/');
    size_t close = text.find(']');
    std::string lower = sep == npos ? text : text.substr(0, sep);
    std::string upper;
    if (sep == npos)
        upper = text.substr(0, close);
    else if (close == npos || close < sep)
        upper = text.substr(sep + 1);
    else
        upper = text.substr(sep + 1, close - sep - 1);
    if (text.find('.') != npos) {
        float low = ClampToFloat(std::atof(lower.c_str()));
        float high = ClampToFloat(std::atof(upper.c_str()));
        return MultiType(static_cast<double>(Framework::RandFloat(low, high)));
    }
    int low = ClampToInt(ToLong(lower));
    int high = ClampToInt(ToLong(upper));
    return MultiType(static_cast<double>(Framework::RandInt(low, high)));
}

std::vector<std::string> ConfigFile::GetKeysInSection(std::string section) {
    std::vector<std::string> keys;
    std::string prefix = section + "/";
    for (auto it = _values.lower_bound(prefix); it != _values.end() && StartsWith(it->first, prefix); ++it)
        keys.push_back(it->first.substr(prefix.size()));
    return keys;
}

std::vector<std::string> ConfigFile::GetSectionsThatStartWith(std::string prefix) {
    std::vector<std::string> sections;
    for (auto it = _values.lower_bound(prefix); it != _values.end() && StartsWith(it->first, prefix); ++it)
        sections.push_back(it->first.substr(0, it->first.find('/')));
    return sections;
}

// ---------------------------------------------------------------------------------------
// Changing and writing back

void ConfigFile::Write(std::string section, std::string key, std::string value) {
    Sanitize(section);
    Sanitize(key);
    Sanitize(value);
    _values[section + "/" + key] = MultiType(std::move(value));
    _dirty = true;
}

void ConfigFile::WriteInMemory(std::string section, std::string key, std::string value) {
    Sanitize(section);
    Sanitize(key);
    Sanitize(value);
    _values[section + "/" + key] = MultiType(std::move(value));
}

void ConfigFile::Write(std::string section, std::string key, int value) {
    Write(std::move(section), std::move(key), std::to_string(value));
}

void ConfigFile::Write(std::string section, std::string key, float value) {
    Write(std::move(section), std::move(key), FormatF(value));
}

void ConfigFile::Write(std::string section, std::string key, FrPoint value) {
    Write(std::move(section), std::move(key), std::to_string(value.x) + "," + std::to_string(value.y));
}

void ConfigFile::Write(std::string section, std::string key, Dimension value) {
    Write(std::move(section), std::move(key), std::to_string(value.w) + "," + std::to_string(value.h));
}

void ConfigFile::Write(std::string section, std::string key, Color value) {
    Write(std::move(section), std::move(key),
          std::to_string(value.GetR()) + "," + std::to_string(value.GetG()) + "," + std::to_string(value.GetB()));
}

void ConfigFile::DeleteKey(std::string section, std::string key) {
    auto it = _values.find(TableKey(section, key));
    if (it != _values.end()) _values.erase(it);
    _dirty = true;
}

void ConfigFile::DeleteSection(std::string section) {
    if (!_values.empty()) _dirty = true;
    std::string prefix = section + "/";
    auto it = _values.lower_bound(prefix);
    while (it != _values.end() && StartsWith(it->first, prefix)) it = _values.erase(it);
}

void ConfigFile::AllowFlushes(bool allow) { _allowFlushes = allow; }

void ConfigFile::Flush() {
    if (!_dirty || !_allowFlushes) return;
    // A file that was there but could not be read keeps its content: the table holds
    // only what this run wrote. The changes stay in memory.
    if (_keepFileOnDisk) return;
    const bool scrambled = g_encryption && !_plainOnly;
    const std::string target = scrambled ? _fileName + "e" : _fileName;
    // An empty table where there is no file in either form reads back the same without
    // one: no empty file is made (the player list is flushed this way at every visit of
    // the menu while nobody is listed).
    if (_values.empty() && !File::Exists(_fileName) && !File::Exists(_fileName + "e")) {
        _dirty = false;
        return;
    }
    TextFileUnicode out(target);
    bool written = out.OpenOutReplacing(_encoding);
    if (written) {
        std::string current;
        std::string line;
        int lineNumber = 0;
        for (const auto& entry : _values) {
            const std::string& tableKey = entry.first;
            size_t slash = tableKey.find('/');
            std::string_view section, key;
            if (slash == std::string::npos) {
                key = tableKey;
            } else {
                section = std::string_view(tableKey).substr(0, slash);
                key = std::string_view(tableKey).substr(slash + 1);
            }
            if (section != current) {
                current.assign(section);
                line = "[" + current + "]";
                Sanitize(line);
                if (scrambled) {
                    out.WriteLine(std::string());
                    out.WriteLine(EncryptLine(line, lineNumber + 1));
                    lineNumber += 2;
                } else {
                    out.WriteLine("\n" + line);
                }
            }
            line.assign(key);
            line += '=';
            line += entry.second.Text();
            // Write keeps line breaks out of the table, but a damaged scrambled file can
            // decode to any byte, and subclasses may fill the table directly.
            Sanitize(line);
            out.WriteLine(scrambled ? EncryptLine(line, lineNumber++) : line);
        }
        out.Close();
        written = !out.WriteFailed();
    }
    if (written) {
        _dirty = false;
    } else {
        // Code 0: a failed save must not end the program under fast failure. The table
        // stays marked as changed, so a later flush tries again.
        DebugVar2(DEBUG_INFO, "WARNING - could not write %s; the changes are kept for a later flush",
                  target.c_str());
    }
}

// ---------------------------------------------------------------------------------------
// The global files

void ConfigFile::LoadGlobals() {
    _globalCfg = GetGlobalConfig("cfg/globals.cfg");
    if (_globalCfg != nullptr) {
        _fastFailure = true;
        _globalCfg->_fastFailureAtLoad = true;
        Debug::ShowFastFailure(true);
    }
    _stringsCfg = GetGlobalConfig("cfg/strings.cfg");
    if (_stringsCfg == nullptr) _oldStringsCfg = GetGlobalConfig("cfg/oldstrings.cfg");
}

ConfigFile* ConfigFile::GetGlobalConfig(std::string name) {
    if ((g_encryption && File::Exists(name + "e")) || File::Exists(name)) return new ConfigFile(name);
    return nullptr;
}

void ConfigFile::DeleteGlobalConfigs() {
    delete _oldStringsCfg;
    _oldStringsCfg = nullptr;
    delete _stringsCfg;
    _stringsCfg = nullptr;
    delete _globalCfg;
    _globalCfg = nullptr;
}

void ConfigFile::SetFastFailure(bool on) {
    _fastFailure = on;
    Debug::ShowFastFailure(false);
}

std::string ConfigFile::GetString(std::string key) {
    ConfigFile* table = _stringsCfg != nullptr ? _stringsCfg : _oldStringsCfg;
    if (table == nullptr) return std::string();
    return table->Value("text", key, std::string()).Text();
}

// ---------------------------------------------------------------------------------------
// Fonts

Mutex ConfigFile::_registeredFontsLock;
FontMap* ConfigFile::_registeredFonts = nullptr;

namespace {

// A column or row count of an index item, as a whole number; -1 for one past what a
// sheet's 16-bit cells can be cut into, and 0 for anything else that is no count.
int CountItem(const std::string& item) {
    const double v = std::atof(item.c_str());
    if (v > ConfigFile::kMaxSize) return -1;
    return v >= 1.0 ? static_cast<int>(v) : 0;
}

bool IsRegisteredLocked(FontMap* fonts, const Font* font) {
    if (fonts == nullptr) return false;
    for (const auto& entry : *fonts)
        if (entry.second == font) return true;
    return false;
}

}  // namespace

void ConfigFile::RegisterFont(Font* font, std::string name) {
    const Mutex::Hold lock(_registeredFontsLock);
    if (_registeredFonts == nullptr) _registeredFonts = new FontMap();
    (*_registeredFonts)[name] = font;
}

Font* ConfigFile::GetRegisteredFont(std::string name) {
    const Mutex::Hold lock(_registeredFontsLock);
    if (_registeredFonts == nullptr) return nullptr;
    auto it = _registeredFonts->find(name);
    return it == _registeredFonts->end() ? nullptr : it->second;
}

void ConfigFile::RemoveRegisteredFont(std::string name) {
    const Mutex::Hold lock(_registeredFontsLock);
    if (_registeredFonts != nullptr) _registeredFonts->erase(name);
}

void ConfigFile::DestroyRegisteredFonts() {
    FontMap* fonts = nullptr;
    {
        const Mutex::Hold lock(_registeredFontsLock);
        fonts = _registeredFonts;
        _registeredFonts = nullptr;
    }
    if (fonts == nullptr) return;
    // One font may stand under several names; it must be deleted once.
    std::set<Font*> deleted;
    for (const auto& entry : *fonts)
        if (entry.second != nullptr && deleted.insert(entry.second).second) delete entry.second;
    delete fonts;
}

bool ConfigFile::SafeFontDelete(Font* font) {
    {
        const Mutex::Hold lock(_registeredFontsLock);
        if (font != nullptr && IsRegisteredLocked(_registeredFonts, font)) return false;
    }
    delete font;
    return true;
}

Font* ConfigFile::GetFont(std::string section) {
    if (Font* font = RegisteredFont(section)) return font;
    return NewFont(section, "font", "fontsize", "fontstyle");
}

Font* ConfigFile::RegisteredFont(const std::string& section) {
    return GetRegisteredFont(Value(section, "RegisteredFont", std::string()).Text());
}

Font* ConfigFile::NewFont(std::string section, std::string fileKey, std::string sizeKey, std::string styleKey) {
    std::string file = Value(section, fileKey, std::string()).Text();
    // A size of 0 or less draws nothing, a huge one exhausts memory.
    int size = ValueAsInt(section, sizeKey, 16, kMinFontSize, kMaxFontSize);
    // Style bits: the font engine draws the bits it knows and ignores the others.
    int style = ValueAsInt(section, styleKey, 0, INT_MIN, INT_MAX);
    if (file.empty()) return nullptr;
    if (_yieldWhileLoading) SDL_Delay(1);
    return new Font(file, size, style);
}

// ---------------------------------------------------------------------------------------
// Images

ImageResource* ConfigFile::NewImageResource(const std::string& section, const std::string& key) {
    std::string entry = Find(section, key).Text();
    if (entry == kMiss) return nullptr;
    std::vector<std::string> items;
    StringUtils::SplitString(entry, ",", items, false);
    std::string path = items.empty() ? std::string() : items[0];
    int columns = items.size() > 1 ? CountItem(items[1]) : 1;
    int rows = items.size() > 2 ? CountItem(items[2]) : 1;
    bool perPixel = false, transparency = true, rle = false;
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i] == "perpixel") perPixel = true;
        else if (items[i] == "opaque") transparency = false;
        else if (items[i] == "rle") rle = true;
    }
    // A sheet from such an entry would be unusable, and every user of the factory relies
    // on a valid sheet. Code 0: bad data must not end the program under fast failure.
    const char* fault = nullptr;
    std::string trimmed = StringUtils::Trim(path);
    if (trimmed.empty()) fault = "names no file";
    else if (columns < 0 || rows < 0) fault = "has more than 32767 columns or rows";
    else if (columns < 1 || rows < 1) fault = "has fewer than 1 column or row";
    if (fault == nullptr) {
        const unsigned long repeats = FailedFiles::RepeatsOnThisThread();
        auto* sheet = new ImageResource(path, columns, rows, perPixel ? PerPixelFormat : nullptr, transparency, rle);
        if (sheet->IsValid()) return sheet;
        delete sheet;
        // The picture failed before, unchanged since, and the entry was named then.
        if (FailedFiles::RepeatsOnThisThread() != repeats) return nullptr;
        // Told apart only on failure: a load that works opens the file once.
        fault = !File::Exists(trimmed + "e") && !File::Exists(trimmed) ? "names a file that does not exist"
                                                                       : "names a file that does not load";
    }
    DebugVar2(DEBUG_INFO, "Image entry [%s]%s=%s %s", section.c_str(), key.c_str(), entry.c_str(), fault);
    return nullptr;
}

Image* ConfigFile::NewImage(std::string section, std::string key, bool perPixel, int columns, int rows) {
    std::string file = Value(section, key, std::string()).Text();
    if (file.empty()) return nullptr;
    if (_yieldWhileLoading) SDL_Delay(1);
    SDL_PixelFormat* format = perPixel ? PerPixelFormat : nullptr;
    if (columns > 1) {
        auto* sheet = new ImageResource(file, columns, rows, format, true, false);
        sheet->AllowImageDelete(true);
        return new Image(sheet, 0, 0, false, false);
    }
    return new Image(file, format);
}

Image* ConfigFile::SmartNewImage(std::string section, std::string key, std::string altKey, bool perPixel,
                                 int columns, int rows) {
    if (!altKey.empty()) {
        if (Image* image = NewImage(section, altKey, perPixel, columns, rows)) return image;
    }
    std::string name = Value(section, key, std::string()).Text();
    if (name.empty()) return nullptr;
    ImageResource* sheet = ImageResources::Get(name);
    if (sheet == nullptr) return nullptr;
    auto* image = new Image(sheet, 0, 0, false, false);
    image->UseTransparency(sheet->HasTransparency(), false);
    return image;
}

// ---------------------------------------------------------------------------------------
// Sounds

void ConfigFile::HandleSounds(bool yieldWhileLoading) {
    int base = ValueAsInt("soundvolume", "base", kMaxVolume, 0, kMaxVolume);
    const std::string prefix = "sounds/";
    for (auto it = _values.lower_bound(prefix); it != _values.end() && StartsWith(it->first, prefix); ++it) {
        std::string name = it->first.substr(prefix.size());
        std::string value = it->second.Text();
        int volume = base;
        size_t comma = value.find(',');
        if (comma != std::string::npos) {
            volume = TruncateToInt(
                CheckedNumber("sounds", name, value, value.substr(comma + 1), "field 2 ", 0, kMaxVolume));
            value.erase(comma);
        }
        bool deferred = false;
        if (StartsWith(name, "GROUP_")) {
            name.erase(0, 6);
            bool any = false;
            for (int n = 1; n <= 20; ++n) {
                std::string path = value + std::to_string(n) + ".ogg";
                if (!File::Exists(path)) continue;
                any = true;
                Sound* sound = Sound::LoadSound(path, true);
                sound->SetMyVolume(volume);
                PrepareSound(name + std::to_string(n), sound, yieldWhileLoading);
            }
            if (!any) {
                DebugSet(kSource, 352);
                DebugVar2(DEBUG_ERROR, "Missing 'Group' Sound file(s) %s", value.c_str());
            }
            continue;
        }
        if (StartsWith(name, "DELAY_")) {
            name.erase(0, 6);
            deferred = true;
        }
        if (!File::Exists(value)) {
            // Layouts are read each time their dialog opens: a file said to be missing
            // is said again only once it has changed (and is still missing).
            if (!FailedFiles::Known(value)) {
                FailedFiles::Remember(value);
                DebugSet(kSource, 358);
                DebugVar2(DEBUG_ERROR, "Missing Sound file %s", value.c_str());
            }
            continue;
        }
        Sound* sound = Sound::LoadSound(value, deferred);
        if (deferred) sound->SetMyVolume(volume);
        else sound->SetVolume(volume);
        PrepareSound(name, sound, yieldWhileLoading);
    }
    if (!_sounds.empty()) Sound::RegisterSounds(_sounds);
}

void ConfigFile::PrepareSound(const std::string& name, Sound* sound, bool yieldWhileLoading) {
    _sounds[name] = sound;
    DebugVar2(DEBUG_DETAIL1, "Prepared Sound: %s", name.c_str());
    _soundList.push_back(sound);
    if (sound->GetChunk() != nullptr && yieldWhileLoading) SDL_Delay(1);
}
