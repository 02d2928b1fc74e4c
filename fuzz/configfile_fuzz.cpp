// Arbitrary bytes as a configuration file, plain and scrambled, under every combination
// of registered global files: loading, every lookup and expansion, and write-back must
// not crash, leak or hang, and a table written back must read back the same.
#include "../framework/tests/foundation/ConfigTestHelpers.h"
#include "foundation/ConfigFile.h"
#include "foundation/TextFileUnicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

void Put(const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Globals {
    ConfigFile* globals;
    ConfigFile* strings;
    Globals() {
        // The fuzzer runs in a throw-away folder; logging is switched off to keep it fast.
        Debug quiet;
        quiet.DebugOff(true);
        mkdir("cfg", 0700);
        Put("cfg/globals.cfg", "[globals]\r\ng=1\r\n[Defines]\r\nA=<B>\r\nB=[1,5]\r\nS=(t)\r\n");
        Put("cfg/strings.cfg", "[text]\r\nt=text <A>\r\n");
        ConfigFile::TurnEncryption(false);
        globals = new ConfigFile("cfg/globals.cfg");
        strings = new ConfigFile("cfg/strings.cfg");
        ConfigFile::TurnEncryption(true);
    }
};

void LookUpEverything(ConfigFile& cfg, const std::map<std::string, std::string>& table) {
    int n = 0;
    for (const auto& e : table) {
        if (++n > 64) break;
        size_t slash = e.first.find('/');
        std::string section = e.first.substr(0, slash);
        std::string key = e.first.substr(slash + 1);
        cfg.Find(section, key);
        cfg.Value(section, key, "NoDefault");
        double number = cfg.Value(section, key, 1.0);
        (void)number;
        cfg.DefinedValue(key);
        cfg.RandomNumber(e.second);
        cfg.ValueAsColor(section, key, Color());
        cfg.ValueAsPoint(section, key, FrPoint());
        cfg.ValueAsDimension(section, key, Dimension());
    }
    cfg.GetSectionsThatStartWith("");
    cfg.Find("none", "none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Globals g;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool scrambled = flags & 1;
    ConfigFile::_globalCfg = (flags & 2) ? g.globals : nullptr;
    ConfigFile::_stringsCfg = (flags & 4) ? g.strings : nullptr;

    // Scrambling and unscrambling are inverses on every line the reader can hand out.
    {
        std::string line;
        for (size_t i = 0; i <= bytes.size(); ++i) {
            if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n') {
                line = line.substr(0, line.find('\0'));
                int n = static_cast<int>(i % 7);
                if (ConfigFile::DecryptLine(ConfigFile::EncryptLine(line, n), n) != line) std::abort();
                line.clear();
            } else {
                line += bytes[i];
            }
        }
    }

    const char* name = "fuzz.cfg";
    Put(scrambled ? "fuzz.cfge" : name, bytes);
    std::map<std::string, std::string> table;
    {
        // Scrambled: only the scrambled form; plain: only the plain form.
        ConfigView cfg(name, nullptr, false, !scrambled, scrambled, true);
        ConfigView parent("cfg/globals.cfg", false, true);
        ConfigView child("child.cfg", (flags & 8) ? &cfg : &parent, false, true, false, true);
        table = cfg.Table();
        LookUpEverything(cfg, table);
        LookUpEverything(child, table);
        // No parsed section holds "]": this changes nothing but marks the table changed.
        cfg.DeleteSection("]");
        cfg.Flush();
        parent.AllowFlushes(false);
        child.AllowFlushes(false);
    }
    // A section holding "/" is split back at its own "/" on writing; the table survives
    // that unless the part that becomes a key cannot be one.
    bool representable = true;
    for (const auto& e : table) {
        std::string key = e.first.substr(e.first.find('/') + 1);
        if (key.find('=') != std::string::npos || (!key.empty() && (key[0] == '[' || key[0] == ';')))
            representable = false;
    }
    if (!table.empty() && representable) {
        // A damaged scrambled file can decode to line breaks and NUL, which are written
        // back as blanks (and then trimmed like any trailing blank); everything else must
        // come back exactly.
        std::map<std::string, std::string> expected;
        for (const auto& e : table) {
            std::string k = e.first, v = e.second;
            for (std::string* t : {&k, &v})
                for (char& c : *t)
                    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
            size_t keyStart = k.find('/') + 1;
            if (ConfigFile::_globalCfg)
                while (k.size() > keyStart && k.back() == ' ') k.pop_back();
            if (ConfigFile::_stringsCfg)
                while (!v.empty() && v.back() == ' ') v.pop_back();
            expected[k] = v;
        }
        ConfigView again(name, nullptr, false, !scrambled, scrambled, true);
        if (again.Table() != expected) std::abort();
    }
    ConfigFile::_globalCfg = nullptr;
    ConfigFile::_stringsCfg = nullptr;
    return 0;
}
