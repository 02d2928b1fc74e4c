// The checked readers a game's layout code reads its numbers through: every value reads as
// numbers always read (truncated, a word as 0, a switch on for any number but 0), and every
// hostile value (huge, negative, NaN, text, empty, beyond int, a malformed pair) gives a
// usable number held to its range and one log line naming the file, key and value, however
// often the layout is read.
#include "support/TestSupport.h"

#include "foundation/ConfigFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

using namespace tyvo::test;

namespace {

using Reader = std::function<std::string(ConfigFile&, const std::string& key)>;

std::string Text(FrPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

Reader Int(int dflt, int low, int high) {
    return [=](ConfigFile& c, const std::string& k) { return std::to_string(c.ValueAsInt("s", k, dflt, low, high)); };
}
Reader Num(double dflt, double low, double high) {
    return [=](ConfigFile& c, const std::string& k) { return Number(c.ValueAsNumber("s", k, dflt, low, high)); };
}
Reader RequiredInt(int low, int high) {
    return [=](ConfigFile& c, const std::string& k) { return std::to_string(c.ValueAsRequiredInt("s", k, low, high)); };
}
Reader RequiredNum(double low, double high) {
    return [=](ConfigFile& c, const std::string& k) { return Number(c.ValueAsRequiredNumber("s", k, low, high)); };
}
Reader Position() {
    return [](ConfigFile& c, const std::string& k) { return Text(c.ValueAsPosition("s", k, FrPoint(1, 2))); };
}
Reader Size() {
    return [](ConfigFile& c, const std::string& k) {
        Dimension d = c.ValueAsSize("s", k, Dimension(3, 4));
        return std::to_string(d.w) + "," + std::to_string(d.h);
    };
}
Reader Pair(int low, int high) {
    return [=](ConfigFile& c, const std::string& k) { return Text(c.ValueAsPair("s", k, FrPoint(5, 5), low, high)); };
}
Reader Flag(bool dflt) {
    return [=](ConfigFile& c, const std::string& k) { return std::string(c.ValueAsFlag("s", k, dflt) ? "on" : "off"); };
}
Reader Index(int dflt, int count) {
    return [=](ConfigFile& c, const std::string& k) { return std::to_string(c.ValueAsIndex("s", k, dflt, count)); };
}
Reader Field(int field, int dflt, int low, int high) {
    return [=](ConfigFile& c, const std::string& k) {
        return std::to_string(c.FieldAsInt("s", k, field, dflt, low, high));
    };
}
Reader FieldNum(int field, double dflt, double low, double high) {
    return [=](ConfigFile& c, const std::string& k) { return Number(c.FieldAsNumber("s", k, field, dflt, low, high)); };
}

// The log lines that speak of one key of [s] in t.cfg, in either form a fault takes.
int LinesAbout(const std::string& log, const std::string& key) {
    std::istringstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("[s]" + key + "=") != std::string::npos || line.find(" s/" + key + " ") != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(ConfigCheckedReaders, HostileValuesGiveUsableNumbersAndOneLineEach) {
    struct Row {
        const char* value;  // null: the key is absent
        Reader read;
        const char* result;
        int lines;
    } rows[] = {
        // Whole numbers in a range.
        {"42", Int(7, 0, 100), "42", 0},
        {"3.9", Int(7, 0, 100), "3", 0},
        {"12px", Int(7, 0, 100), "12", 1},  // files may rely on a unit after the number
        {"-3.9", Int(7, -100, 100), "-3", 0},  // truncated toward zero
        // Past the range: its nearer end, as the reading nearest the number.
        {"150", Int(7, 0, 100), "100", 1},
        {"-1", Int(7, 0, 100), "0", 1},
        {"1e300", Int(7, 0, 100), "100", 1},
        {"-1e300", Int(7, -100, 100), "-100", 1},
        {"99999999999", Int(7, 0, 100), "100", 1},
        {"1e40", Int(7, INT_MIN, INT_MAX), "2147483647", 1},
        {"-1e40", Int(7, INT_MIN, INT_MAX), "-2147483648", 1},
        {"inf", Int(7, 0, 100), "100", 1},
        // A word reads 0, "nan" too; held to the range like any number.
        {"nan", Int(7, 0, 100), "0", 1},
        {"", Int(7, 0, 100), "0", 1},
        {"abc", Int(7, 0, 100), "0", 1},
        {"abc", Int(7, 1, 100), "1", 1},
        {nullptr, Int(7, 0, 100), "7", 0},
        {"0.5", Num(0.25, 0, 1), "0.5", 0},
        {"2", Num(0.25, 0, 1), "1", 1},
        {"nan", Num(0.25, 0, 1), "0", 1},
        // Required keys: a miss reads 0, or the lowest allowed; a value as above.
        {"9", RequiredInt(5, 100), "9", 0},
        {nullptr, RequiredInt(5, 100), "5", 0},
        {nullptr, RequiredInt(-10, 10), "0", 0},
        {"200", RequiredInt(5, 100), "100", 1},
        {"1e300", RequiredInt(-10, 10), "10", 1},
        {"1.5", RequiredNum(0, 2), "1.5", 0},
        {"-3", RequiredNum(1, 2), "1", 1},
        // Positions fit the 16-bit rectangles; coordinates are whole numbers as strtol reads
        // them, each held to the range.
        {"10,-20", Position(), "10,-20", 0},
        {"32767,-32768", Position(), "32767,-32768", 0},
        {" 8 , 9 ", Position(), "8,9", 0},
        {"40000,0", Position(), "32767,0", 1},
        {"0,-32769", Position(), "0,-32768", 1},
        {"1e300,5", Position(), "1,5", 1},
        {"1.9,-1.9", Position(), "1,-1", 1},
        {"nan,5", Position(), "0,5", 1},
        {"99999999999,1", Position(), "32767,1", 1},
        {"5px,6", Position(), "5,6", 1},
        {"1,2,3", Position(), "1,2", 1},
        {"7", Position(), "1,2", 1},
        {"", Position(), "1,2", 1},
        {nullptr, Position(), "1,2", 0},
        // Sizes are never negative.
        {"640,480", Size(), "640,480", 0},
        {"0,32767", Size(), "0,32767", 0},
        {"-1,5", Size(), "0,5", 1},
        {"32768,1", Size(), "32767,1", 1},
        {"1e300,1e300", Size(), "1,1", 1},
        {"wide", Size(), "3,4", 1},
        // Pairs in a stated range.
        {"2,9", Pair(1, 9), "2,9", 0},
        {"0,3", Pair(1, 9), "1,3", 1},
        {"3,10", Pair(1, 9), "3,9", 1},
        // Switches: on for any number other than 0, however large; a word reads 0.
        {"0", Flag(true), "off", 0},
        {"1", Flag(false), "on", 0},
        {"2", Flag(false), "on", 0},
        {"0.5", Flag(false), "on", 0},
        {"yes", Flag(true), "off", 1},
        {"yes", Flag(false), "off", 1},
        {"", Flag(true), "off", 1},
        {"nan", Flag(true), "off", 1},
        {"99999999999", Flag(false), "on", 1},
        {"-1e300", Flag(false), "on", 1},
        {nullptr, Flag(true), "on", 0},
        // An index lies in its table, or is no entry of it and keeps the default.
        {"3", Index(9, 4), "3", 0},
        {"1.9", Index(9, 4), "1", 0},
        {"abc", Index(9, 4), "0", 1},
        {"4", Index(9, 4), "9", 1},
        {"-1", Index(9, 4), "9", 1},
        {"1e300", Index(9, 4), "9", 1},
        {"nan", Index(9, 4), "9", 1},
        {nullptr, Index(9, 4), "9", 0},
        // Fields of a packed value; trailing ones may be left out.
        {"a.ogg,64", Field(1, 50, 0, 128), "64", 0},
        {"a.ogg", Field(1, 50, 0, 128), "50", 0},
        {"a.ogg,999", Field(1, 50, 0, 128), "128", 1},
        {"a.ogg,-1e300", Field(1, 50, 0, 128), "0", 1},
        {"sheet.png,4,2", Field(2, 1, 1, 64), "2", 0},
        {"sheet.png,4,0", Field(2, 1, 1, 64), "1", 1},
        {"sheet.png,4,100", Field(2, 1, 1, 64), "64", 1},
        {"3,x", Field(0, 9, 0, 9), "3", 0},
        {"1,nan", FieldNum(1, 0.5, 0, 1), "0", 1},
        {nullptr, Field(0, 9, 0, 9), "9", 0},
    };
    const int n = static_cast<int>(sizeof(rows) / sizeof(rows[0]));
    std::string file = "[s]\n";
    for (int i = 0; i < n; ++i)
        if (rows[i].value != nullptr) file += "k" + std::to_string(i) + "=" + rows[i].value + "\n";
    WriteFile("t.cfg", file);
    ConfigFile cfg("t.cfg");
    cfg.SetLogLevel(2);  // the detail lines too: a fault must not be told twice at any level
    for (int i = 0; i < n; ++i) {
        const std::string key = "k" + std::to_string(i);
        const std::string label = key + "=" + (rows[i].value ? rows[i].value : "(absent)");
        // A dialog reads its layout each time it opens.
        EXPECT_EQ(rows[i].read(cfg, key), rows[i].result) << label;
        EXPECT_EQ(rows[i].read(cfg, key), rows[i].result) << label;
        EXPECT_EQ(LinesAbout(DebugLog(), key), rows[i].lines) << label;
    }
}

TEST(ConfigCheckedReaders, LineNamesFileKeyValueAndWhatIsUsed) {
    WriteFile("cfg/layout.cfg", "[title]\npos=40000,12\nwidth=1e300\nsound=click.ogg,700\nanchor=left,top\n");
    ConfigFile cfg("cfg/layout.cfg");
    EXPECT_TRUE(cfg.ValueAsPosition("title", "pos", FrPoint(0, 0)) == FrPoint(32767, 12));
    EXPECT_EQ(cfg.ValueAsInt("title", "width", 100, 0, ConfigFile::kMaxSize), 32767);
    EXPECT_EQ(cfg.FieldAsInt("title", "sound", 1, 128, 0, ConfigFile::kMaxVolume), 128);
    EXPECT_TRUE(cfg.ValueAsPosition("title", "anchor", FrPoint(5, 5)) == FrPoint(0, 0));
    const std::string log = DebugLog();
    for (const char* line : {"cfg/layout.cfg [title]pos=40000,12 is out of range (-32768 to 32767): 32767,12 is used",
                             "cfg/layout.cfg [title]width=1e300 is out of range (0 to 32767): 32767 is used",
                             "cfg/layout.cfg [title]sound=click.ogg,700 field 2 is out of range (0 to 128): 128 is used",
                             "cfg/layout.cfg [title]anchor=left,top is not a position of two numbers: 0,0 is used"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(ConfigCheckedReaders, RequiredKeyMissIsTheRequiredKeyError) {
    WriteFile("cfg/globals.cfg", "[globals]\n");
    WriteFile("f.cfg", "[s]\nk=4\n");
    ChildResult armed = RunInChild([] {
        ConfigFile::LoadGlobals();
        ConfigFile cfg("f.cfg");
        if (cfg.ValueAsRequiredInt("s", "k", 0, 10) != 4) std::_Exit(3);  // present: fine
        cfg.ValueAsRequiredInt("s", "none", 0, 10);
        std::_Exit(0);
    });
    EXPECT_TRUE(armed.exited);
    EXPECT_NE(armed.status, 0);
    EXPECT_NE(armed.status, 3);
    EXPECT_NE(DebugLog().find("Missing Value for f.cfg::[s]none - Default Used - NoDefault"), std::string::npos);
}
