/*
 * Checks how a ConfigFile finds a value and expands the text it finds, using small files that each
 * test writes first. A lookup walks from the file to its parent and then to the global
 * configuration, and expansion works on the text that was found. Whether the global configuration
 * is loaded decides the syntax: with it, <NAME>, [a,b] and (name) are expanded; without it, >>NAME
 * and [[a/b]] are. That configuration is static state shared by the tests, so a test that loads it
 * in its own process deletes it before ending.
 */
#include "ConfigTestHelpers.h"
#include "foundation/MultiType.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tyvo::test;

namespace {

std::string Text(ConfigFile& cfg, const std::string& section, const std::string& key) {
    return cfg.Find(section, key).Text();
}

// The global files, registered the way the application does it, with fast failure then
// switched off again so that a test's deliberate misses do not end the process.
void LoadGlobalsQuietly() {
    ConfigFile::LoadGlobals();
    // This has to follow LoadGlobals, which arms fast failure itself; in the reverse order it
    // would stay armed.
    ConfigFile::SetFastFailure(false);
}

}  // namespace

TEST(MultiType, NumbersAndText) {
    struct Case {
        double number;
        const char* text;
    } cases[] = {{3.0, "3"}, {2.5, "2.5"}, {1234567.0, "1.23457e+06"}, {-0.25, "-0.25"}, {1e-7, "1e-07"}};
    // Numbers turn into text with six significant digits, so 1234567 loses its last digit and
    // becomes 1.23457e+06.
    for (const Case& c : cases) EXPECT_EQ(std::string(MultiType(c.number)), c.text) << c.number;
    MultiType m;
    m = 7.0;
    EXPECT_EQ(m.Text(), "7");
    struct Parse {
        const char* text;
        double number;
    } parses[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {" -3.5", -3.5}, {"-92573.000000", -92573}};
    // Parsing takes the leading number and ignores the rest, so "12abc" gives 12; text with no
    // leading number gives 0 and not an error.
    for (const Parse& p : parses) EXPECT_EQ(static_cast<double>(MultiType(p.text)), p.number) << p.text;
}

TEST(ConfigFileLookup, FallbackChain) {
    WriteFile("cfg/globals.cfg",
              "[globals]\r\ng=from global cfg\r\n[s]\r\nonlyGlobal=G\r\n[Defines]\r\nGW=640\r\n");
    WriteFile("parent.cfg", "[Defines]\r\nPW=2\r\n[s]\r\nk=parent <PW>\r\nfromParent=P<PW>\r\n");
    // PW differs from the parent's on purpose: "P2" for fromParent below proves that the parent's
    // define was used, where the child's would give "P99".
    WriteFile("child.cfg", "[globals]\r\nk=own globals\r\n[Defines]\r\nPW=99\r\n[s]\r\nown=O\r\nw=<GW>\r\n");
    ConfigFile parent("parent.cfg");
    ConfigFile child("child.cfg", &parent);

    // Without the global configuration: no [globals] step, and "<" is no define.
    EXPECT_EQ(Text(child, "s", "k"), "parent <PW>");
    EXPECT_EQ(Text(child, "s", "onlyGlobal"), "DoesNotExist");

    // Both files are already open here, yet the same lookup of s/k now changes from "parent <PW>"
    // to "own globals". The global steps are therefore decided at each lookup and not when a file
    // is loaded.
    LoadGlobalsQuietly();
    ASSERT_NE(ConfigFile::_globalCfg, nullptr);
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"s", "own", "O"},
        {"s", "k", "own globals"},      // the file's own [globals] before the parent
        {"s", "fromParent", "P2"},      // expanded by the parent with the parent's defines
        {"s", "onlyGlobal", "G"},       // parent, then the global configuration
        {"x", "g", "from global cfg"},  // the global configuration's [globals]
        {"s", "w", "640"},              // a define found in the global configuration
        {"s", "none", "DoesNotExist"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(child, c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(child.Value("s", "none", "dflt").Text(), "dflt");
    EXPECT_TRUE(child.ValueExists("s", "own"));
    // ValueExists looks at the file's own entries and does not follow the chain, although Find
    // returns "P2" for this same key.
    EXPECT_FALSE(child.ValueExists("s", "fromParent"));
    EXPECT_FALSE(child.ValueExists("globals", "g"));
    ConfigFile::DeleteGlobalConfigs();
    EXPECT_EQ(ConfigFile::_globalCfg, nullptr);
}

TEST(ConfigFileLookup, ExpansionWithGlobalConfiguration) {
    WriteFile("cfg/globals.cfg", "[Defines]\r\nGW=640\r\n");
    WriteFile("cfg/strings.cfg", "[text]\r\nx2=Double points <GW>\r\n");
    LoadGlobalsQuietly();
    // Ranges with equal ends, such as [3,3], have one possible result, so the random choice can be
    // compared exactly. The entry range=<R> needs two steps: the define gives [4,4], and that
    // range gives 4.
    WriteFile("f.cfg",
              "[Defines]\r\nWIDTH=800\r\nA=1\r\nB=2\r\nR=[4,4]\r\n"
              "[v]\r\n"
              "w=<WIDTH>\r\npx=<WIDTH>px\r\ngw=<GW>\r\nnodef=<NOPE>\r\ntwo=<A><B>\r\nrange=<R>\r\n"
              "r33=[3,3]\r\nr7=[7]\r\npress=Press [Space]\r\nneg=[-2,-2]\r\n"
              "score=Score (x2)\r\nmiss=Bonus (nothing)\r\nopenEnd=(x2\r\n"
              "lt=<abc\r\nbr=[1,2\r\nbare=a]b>c\r\n");
    ConfigFile cfg("f.cfg");
    struct Case {
        const char *key, *value;
    } cases[] = {
        {"w", "800"},
        {"px", "800px"},
        {"gw", "640"},
        {"nodef", "-92573.000000"},
        {"two", "12"},
        {"range", "4"},
        {"r33", "3"},
        {"r7", "7"},
        {"press", "Press 0"},  // every bracket is a range
        {"neg", "-2"},
        {"score", "Double points <GW>"},  // the whole value becomes the entry, unexpanded
        {"miss", "0"},
        {"openEnd", "Double points <GW>"},
        {"lt", "<abc"},  // an opener without its closer ends the expansion
        {"br", "[1,2"},
        {"bare", "a]b>c"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(cfg, "v", c.key), c.value) << c.key;
    EXPECT_EQ(ConfigFile::GetString("x2"), "Double points <GW>");
    // An unknown name gives an empty string and leaves a line in the log, while the same name in
    // parentheses inside a value gives "0".
    EXPECT_EQ(ConfigFile::GetString("nothing"), "");
    EXPECT_NE(DebugLog().find("Looking for Strings text, nothing"), std::string::npos);
    ConfigFile::DeleteGlobalConfigs();
    EXPECT_EQ(ConfigFile::GetString("x2"), "");
}

TEST(ConfigFileLookup, RandomRanges) {
    std::srand(3);
    // The section may be empty; the file only has to be there so that a global configuration
    // exists and the [a,b] syntax applies.
    WriteFile("cfg/globals.cfg", "[globals]\r\n");
    LoadGlobalsQuietly();
    WriteFile("f.cfg", "[v]\r\nf=[1,2.5]\r\npos=pos [1,2] at 0.5\r\ni=[1,3]\r\n");
    ConfigFile cfg("f.cfg");
    bool sawFraction = false;
    for (int i = 0; i < 200; ++i) {
        // The default 0.0 lies outside the range, so a lookup that missed the key would fail the
        // next check.
        double f = cfg.Value("v", "f", 0.0);
        ASSERT_GE(f, 1.0);
        // The small margin allows for rounding when the upper end passes through float or text
        // form.
        ASSERT_LE(f, 2.5 + 1e-5);
        // A whole number equals its own integer cast, so one draw with a fraction among the 200 is
        // enough to show that the range is not an integer one.
        sawFraction = sawFraction || f != static_cast<int>(f);
        int n = static_cast<int>(static_cast<double>(cfg.Value("v", "i", 0.0)));
        ASSERT_TRUE(n >= 1 && n <= 3) << n;
        // A "." anywhere after the bracket makes the range a float.
        std::string pos = Text(cfg, "v", "pos");
        ASSERT_EQ(pos.substr(0, 4), "pos ");
        ASSERT_EQ(pos.substr(pos.size() - 7), " at 0.5");
        // Skips the four characters of "pos "; atof then stops at the blank before "at".
        double mid = std::atof(pos.c_str() + 4);
        ASSERT_TRUE(mid >= 1.0 && mid <= 2.0 + 1e-5) << pos;
    }
    EXPECT_TRUE(sawFraction);
    ConfigFile::DeleteGlobalConfigs();
}

TEST(ConfigFileLookup, ExpansionWithoutGlobalConfiguration) {
    std::srand(4);
    WriteFile("f.cfg",
              "[Defines]\r\nW=1\r\nH=2\r\nW_x=3\r\n"
              "[v]\r\nwh=>>W>>H\r\nempty=>>\r\nunder=a>>W_x.\r\nangle=<W>\r\n"
              "r=[[3/3]]\r\nsingle=[3,3]\r\nfl=[[1/2.5]]\r\nopen=[[1/2\r\n");
    // Opened with no global configuration loaded. In a>>W_x. the name runs over the underscore and
    // stops at the dot, so W_x gives "a3." and the shorter W is not taken. A bare >> has an empty
    // name and gets the text of an undefined one.
    ConfigFile cfg("f.cfg");
    struct Case {
        const char *key, *value;
    } cases[] = {{"wh", "12"},        {"empty", "-92573.000000"}, {"under", "a3."}, {"angle", "<W>"},
                 {"r", "3"},          {"single", "[3,3]"},       {"open", "[[1/2"}};
    for (const Case& c : cases) EXPECT_EQ(Text(cfg, "v", c.key), c.value) << c.key;
    double f = cfg.Value("v", "fl", 0.0);
    EXPECT_TRUE(f >= 1.0 && f <= 2.5 + 1e-5) << f;
}

// Data that names itself or loops must not hang the game or exhaust its stack.
TEST(ConfigFileLookup, ExpansionIsBounded) {
    std::string doubling = "[Defines]\r\n";
    // Each define names the next one twice, so D0 in full would be 2^30 copies of the 1000
    // characters in D30, about 10^12 characters.
    for (int i = 0; i < 30; ++i)
        doubling += "D" + std::to_string(i) + "=<D" + std::to_string(i + 1) + "><D" + std::to_string(i + 1) + ">\r\n";
    doubling += "D30=" + std::string(1000, 'x') + "\r\n";
    WriteFile("cfg/globals.cfg", "[globals]\r\n");
    // L lacks its closer, so <L>> turns into "<L" plus ">", which is <L> again and could go on for
    // ever. The entry many holds 5004 characters, nearly all of them openers.
    WriteFile("f.cfg", doubling +
                           "A=<A>\r\nC1=<C2>\r\nC2=<C1>\r\nL=<L\r\n"
                           "[v]\r\nself=<A>\r\ncycle=<C1>\r\ngrow=<D0>\r\nloop=<L>>\r\nmany=" +
                           std::string(5000, '[') + "1,2]\r\n");
    WriteFile("nog.cfg", "[Defines]\r\nA=>>A\r\n[v]\r\nself=>>A\r\n");
    WriteFile("a.cfg", "[s]\r\n");
    WriteFile("b.cfg", "[s]\r\n");

    {
        // This part must run before the globals are loaded, because >> is expanded only without
        // them.
        ConfigFile plain("nog.cfg");
        plain.SetLogLevel(2);
        EXPECT_EQ(Text(plain, "v", "self"), ">>A");
        EXPECT_NE(DebugLog().find("Value expansion stopped at its limit in ConfigFile: nog.cfg"), std::string::npos);
    }

    LoadGlobalsQuietly();
    ConfigFile cfg("f.cfg");
    EXPECT_EQ(Text(cfg, "v", "self"), "<A>");
    EXPECT_EQ(Text(cfg, "v", "cycle"), "<C1>");
    // The exact length is not fixed; the check is that growth stops near 64 KB instead of
    // following the doubling to its end.
    EXPECT_LE(Text(cfg, "v", "grow").size(), 70000u);
    EXPECT_NE(Text(cfg, "v", "loop").find("<L"), std::string::npos);
    EXPECT_LE(Text(cfg, "v", "many").size(), 5010u);

    // Two files that name each other as parents.
    struct Settable : ConfigFile {
        using ConfigFile::ConfigFile;
        // The parent is normally given to the constructor, so a loop needs this subclass to set
        // _parent afterwards.
        void SetParent(ConfigFile* p) { _parent = p; }
    };
    Settable x("a.cfg"), y("b.cfg", &x);
    x.SetParent(&y);
    EXPECT_EQ(Text(x, "s", "none"), "DoesNotExist");
    // A numeric default comes back with six decimals, unlike MultiType(5.0), whose text is "5".
    EXPECT_EQ(x.Value("s", "none", 5.0).Text(), "5.000000");
    ConfigFile::DeleteGlobalConfigs();
}

TEST(ConfigFileLookup, MissingValuesAndDefaults) {
    ConfigFile::TurnEncryption(false);
    WriteFile("f.cfg", "[s]\r\nk=v\r\n");
    ConfigFile cfg("f.cfg");
    EXPECT_EQ(cfg.Value("s", "k", "NoDefault").Text(), "v");
    // "NoDefault" marks a key as required and is not itself a default: a miss gives "0", not that
    // word.
    EXPECT_EQ(cfg.Value("s", "none", "NoDefault").Text(), "0");
    EXPECT_EQ(cfg.Value("s", "none", 16.0).Text(), "16.000000");
    EXPECT_EQ(static_cast<double>(cfg.Value("s", "none", -1.5)), -1.5);
    EXPECT_EQ(cfg.DefinedValue("none").Text(), "-92573.000000");
}

TEST(ConfigFileLookup, RequiredKeyEndsProgramUnderFastFailure) {
    WriteFile("cfg/globals.cfg", "[globals]\r\n");
    WriteFile("f.cfg", "[s]\r\nk=v\r\n");
    // Runs in a child process because the missing required key ends the process that asks for it.
    ChildResult armed = RunInChild([] {
        ConfigFile::LoadGlobals();
        ConfigFile cfg("f.cfg");
        cfg.Value("s", "k", "NoDefault");  // present: fine
        cfg.Value("s", "none", "dflt");    // an ordinary default: fine
        cfg.Value("s", "none", "NoDefault");
        // Reached only if the lookup above returns; status 0 would then fail the check below.
        std::_Exit(0);
    });
    EXPECT_TRUE(armed.exited);
    EXPECT_NE(armed.status, 0);
    EXPECT_NE(armed.err.find("failed assertion"), std::string::npos);
    EXPECT_NE(DebugLog().find("Missing Value for f.cfg::[s]none - Default Used - NoDefault"), std::string::npos);

    // A file loaded before fast failure was armed does not report its misses.
    ChildResult before = RunInChild([] {
        ConfigFile cfg("f.cfg");
        ConfigFile::LoadGlobals();
        // Status 3 tells a wrong value apart from a normal end, and _Exit leaves without running
        // destructors.
        std::_Exit(cfg.Value("s", "none", "NoDefault").Text() == "0" ? 0 : 3);
    });
    EXPECT_TRUE(before.exited);
    EXPECT_EQ(before.status, 0);
}

TEST(ConfigFileLookup, KeysAndSections) {
    ConfigFile::TurnEncryption(false);
    WriteFile("f.cfg", "top=1\r\n[b]\r\nz=1\r\na=2\r\n[ba]\r\nk=3\r\n[a]\r\nk=4\r\n[b/c]\r\nd=5\r\n");
    ConfigFile cfg("f.cfg");
    // Entries are kept under "section/key" in sorted order, so d in [b/c] also counts as key c/d
    // of section b, and a comes before z despite the file's order.
    EXPECT_EQ(cfg.GetKeysInSection("b"), (std::vector<std::string>{"a", "c/d", "z"}));
    EXPECT_EQ(cfg.GetKeysInSection(""), (std::vector<std::string>{"top"}));
    EXPECT_TRUE(cfg.GetKeysInSection("none").empty());
    // There is one result per entry, not per section, cut at the first slash: three entries begin
    // with b/ and one with ba/.
    EXPECT_EQ(cfg.GetSectionsThatStartWith("b"), (std::vector<std::string>{"b", "b", "b", "ba"}));
    EXPECT_EQ(cfg.GetSectionsThatStartWith("b/"), (std::vector<std::string>{"b", "b", "b"}));
    EXPECT_EQ(cfg.GetSectionsThatStartWith("").size(), 6u);
}

TEST(ConfigFileLookup, TypedGetters) {
    ConfigFile::TurnEncryption(false);
    WriteFile("f.cfg",
              "[c]\r\nred=255,0,0\r\nover=300,0,0\r\nneg=-1,0,0\r\ntwo=1,2\r\nfour=1,2,3,4\r\nblank= 1, 2 ,3x\r\n"
              "[p]\r\npt=10,-20\r\none=10\r\nthree=1,2,3\r\nwords=a,b\r\n");
    ConfigFile cfg("f.cfg");
    const Color dflt(9, 9, 9, 9);
    struct ColorCase {
        const char* key;
        Color expected;
        int errors;  // added to the count
    } colors[] = {
        {"red", Color(255, 0, 0, 255), 0},  {"over", Color(44, 0, 0, 0), 0},     {"neg", Color(255, 0, 0, 0), 0},
        {"two", dflt, 1},                   {"four", Color(1, 2, 3, 255), 0},    {"blank", Color(1, 2, 3, 255), 0},
        {"missing", dflt, 0},
    };
    // Channels wrap to a byte: 300 becomes 300 - 256 = 44 and -1 becomes 255, and in both cases
    // alpha is 0 instead of 255. Fewer than three parts give the default and one error; a fourth
    // part is ignored.
    for (const ColorCase& c : colors) {
        // The error count keeps growing over the file's life, so each case compares it with the
        // count just before.
        int before = cfg.NumErrors();
        EXPECT_TRUE(cfg.ValueAsColor("c", c.key, dflt) == c.expected) << c.key;
        EXPECT_EQ(cfg.NumErrors() - before, c.errors) << c.key;
    }
    struct PointCase {
        const char* key;
        FrPoint expected;
        int errors;
    } points[] = {{"pt", FrPoint(10, -20), 0}, {"one", FrPoint(7, 8), 1},     {"three", FrPoint(7, 8), 1},
                  {"words", FrPoint(0, 0), 0}, {"missing", FrPoint(7, 8), 0}};
    // Points are stricter than colours and need exactly two parts, so a third is an error. Words
    // still count as two parts and read as 0,0 without an error; a missing key gives the default
    // silently.
    for (const PointCase& c : points) {
        int before = cfg.NumErrors();
        EXPECT_TRUE(cfg.ValueAsPoint("p", c.key, FrPoint(7, 8)) == c.expected) << c.key;
        EXPECT_EQ(cfg.NumErrors() - before, c.errors) << c.key;
    }
    Dimension d = cfg.ValueAsDimension("p", "pt", Dimension(1, 2));
    EXPECT_EQ(d.w, 10);
    EXPECT_EQ(d.h, -20);
    // Raised before the malformed lookup so that its INFO line reaches the log; that line says
    // FrPoint even when a Dimension was asked for.
    cfg.SetLogLevel(2);
    d = cfg.ValueAsDimension("p", "one", Dimension(1, 2));
    EXPECT_EQ(d.w, 1);
    EXPECT_EQ(d.h, 2);
    EXPECT_NE(DebugLog().find("INFO: Config File p/one does not represent a FrPoint"), std::string::npos);
}
