#include "ConfigTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tyvo::test;
using Table = std::map<std::string, std::string>;

TEST(ConfigFileFormat, ParseTable) {
    ConfigFile::TurnEncryption(false);
    WriteFile("p.cfg",
              "k0=before any header\r\n"
              "# comment = not an entry\r\n"
              "; comment = not an entry\r\n"
              "[sec] trailing text\r\n"
              "a=1\r\n"
              "a=2\r\n"
              "b=x#y\r\n"
              "  # note\r\n"
              "bad %s %n line\r\n"
              "K=upper\r\n"
              "k=lower\r\n"
              "x==y\r\n"
              "=empty key\r\n"
              "\tt\t=\tv\t\r\n"
              "c = d \r\n"
              "[sec2\r\n"
              "e=f\r\n"
              "[]\r\n"
              "g=h\r\n"
              "[s#x]\r\n"
              "i=j\r\n");
    ConfigView cfg("p.cfg");
    Table expected = {
        {"/k0", "before any header"}, {"sec/a", "2"},  {"sec/b", "x"},   {"sec/K", "upper"},
        {"sec/k", "lower"},           {"sec/x", "=y"}, {"sec/", "empty key"}, {"sec/\tt\t", "\tv\t"},
        {"sec/c ", " d "},            {"sec2/e", "f"}, {"/g", "h"},      {"s/i", "j"},
    };
    EXPECT_EQ(cfg.Table(), expected);
    EXPECT_EQ(cfg.NumErrors(), 2);
    std::string log = DebugLog();
    EXPECT_NE(log.find("Bad line:    in p.cfg"), std::string::npos);
    EXPECT_NE(log.find("Bad line: bad %s %n line in p.cfg"), std::string::npos);  // logged literally
    EXPECT_FALSE(PathExists("p.cfge"));
}

TEST(ConfigFileFormat, TrimmingFollowsRegisteredGlobalFiles) {
    ConfigFile::TurnEncryption(false);
    const std::string body = "[s]\r\nkey = value  \r\n";
    WriteFile("f.cfg", body);
    WriteFile("cfg/globals.cfg", body);
    WriteFile("cfg/strings.cfg", "[text]\r\nhi = a  #cut\r\n");

    // Neither global file: nothing trimmed.
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"s/key ", " value  "}}));

    // The global configuration itself is read before it is registered.
    ConfigFile::_globalCfg = new ConfigView("cfg/globals.cfg");
    EXPECT_EQ(static_cast<ConfigView*>(ConfigFile::_globalCfg)->Table(), (Table{{"s/key ", " value  "}}));
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"s/key", " value  "}}));

    // The strings table: keys trimmed (globals exist), values never, lines still cut at "#".
    ConfigFile::_stringsCfg = new ConfigView("cfg/strings.cfg");
    EXPECT_EQ(static_cast<ConfigView*>(ConfigFile::_stringsCfg)->Table(), (Table{{"text/hi", " a  "}}));
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"s/key", " value"}}));

    // A strings table without the global configuration trims values only.
    delete ConfigFile::_globalCfg;
    ConfigFile::_globalCfg = nullptr;
    EXPECT_EQ(ConfigView("f.cfg").Table(), (Table{{"s/key ", " value"}}));
    // A value of blanks only is trimmed to nothing, never past its start.
    WriteFile("blank.cfg", "k=   \r\n");
    EXPECT_EQ(ConfigView("blank.cfg").Table(), (Table{{"/k", ""}}));
    ConfigFile::DeleteGlobalConfigs();
}

TEST(ConfigFileScrambling, GoldenBytes) {
    // '=' on line 0: 61 + 0 + 0 + 13.
    EXPECT_EQ(ConfigFile::EncryptLine("=", 0), "\x4A");
    EXPECT_EQ(ConfigFile::EncryptLine("=", 1), "\x4B");
    EXPECT_EQ(ConfigFile::EncryptLine("=", 3), "\x4A");
    // F3 at position 0 shifts to 0: two blanks and the byte itself; the next byte is
    // shifted with position 3 ('x' 120 + 3 + 13 = 136).
    EXPECT_EQ(ConfigFile::EncryptLine("\xF3x", 0), "  \xF3\x88");
    // A byte whose shifted value would be a blank (19 + 13 at position 0) is escaped too,
    // so a blank in a scrambled line is only ever the escape.
    EXPECT_EQ(ConfigFile::EncryptLine("\x13", 0), "  \x13");
    // Lines stop at NUL.
    EXPECT_EQ(ConfigFile::EncryptLine(std::string("=\0=", 3), 0), "\x4A");

    EXPECT_EQ(ConfigFile::DecryptLine("\x4A", 0), "=");
    EXPECT_EQ(ConfigFile::DecryptLine("  \xF3\x88", 0), "\xF3x");
    // Written by a scrambler that did not escape blanks: a lone shifted blank still reads.
    EXPECT_EQ(ConfigFile::DecryptLine(" o", 0), "\x13" "a");
}

TEST(ConfigFileScrambling, EveryLineRoundTrips) {
    std::string allBytes;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n') allBytes += static_cast<char>(c);
    std::string highBytes;
    for (int i = 0; i < 60; ++i) highBytes += static_cast<char>(0xE0 + i % 32);
    const std::string lines[] = {
        "", "a^^b", "^^", "  ", " a  b ", "key = value", "\x13\x13", "\x13 ", "\xFA\xFB\xFC\xFD\xFE\xFF",
        allBytes, highBytes, std::string(100, '\x01'), "[section]",
    };
    for (const std::string& line : lines)
        for (int n = 0; n < 6; ++n) {
            std::string scrambled = ConfigFile::EncryptLine(line, n);
            // A line without line breaks and NUL stays one line.
            EXPECT_EQ(scrambled.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
            EXPECT_EQ(ConfigFile::DecryptLine(scrambled, n), line) << testing::PrintToString(line) << " line " << n;
        }
}

TEST(ConfigFileForms, FirstLoadMakesScrambledCopy) {
    WriteFile("g.cfg", "a=1\r\nb=2\r\n");
    {
        ConfigView cfg("g.cfg");
        EXPECT_EQ(cfg.Table(), (Table{{"/a", "1"}, {"/b", "2"}}));
        EXPECT_EQ(cfg.NumErrors(), 0);
    }
    // "a=1" on line 0 and "b=2" on line 1, byte by byte; the plain file is untouched.
    EXPECT_EQ(ReadFile("g.cfge"), "nK@\r\npLB\r\n");
    EXPECT_EQ(ReadFile("g.cfg"), "a=1\r\nb=2\r\n");
    EXPECT_EQ(CountEntries("."), 2u);

    // From now on the copy is read, whatever happens to the plain file.
    WriteFile("g.cfg", "a=changed\r\n");
    EXPECT_EQ(ConfigView("g.cfg").Table(), (Table{{"/a", "1"}, {"/b", "2"}}));

    // Empty lines count for the line numbers of a CR LF file.
    WriteFile("h.cfg", "\xEF\xBB\xBF[s]\r\n\r\nk=v\r\n");
    ConfigView h("h.cfg");
    EXPECT_EQ(h.Table(), (Table{{"s/k", "v"}}));
    EXPECT_EQ(h.Encoding(), 4);
    EXPECT_EQ(ReadFile("h.cfge"), "\xEF\xBB\xBF" + ConfigFile::EncryptLine("[s]", 0) + "\r\n\r\n" +
                                      ConfigFile::EncryptLine("k=v", 2) + "\r\n");
}

TEST(ConfigFileForms, Selection) {
    WriteFile("p.cfg", "k=plain\r\n");
    // plainOnly: read as it is, no copy made.
    EXPECT_EQ(ConfigView("p.cfg", false, true).Table(), (Table{{"/k", "plain"}}));
    EXPECT_FALSE(PathExists("p.cfge"));

    // requireEncrypted: the plain file is not enough.
    ConfigView required("p.cfg", false, false, true, false);
    EXPECT_TRUE(required.Table().empty());
    EXPECT_EQ(required.NumErrors(), 1);
    EXPECT_FALSE(PathExists("p.cfge"));
    EXPECT_NE(DebugLog().find("FILE NOT FOUND!(required encrypt)! - p.cfg"), std::string::npos);

    WriteFile("s.cfge", ConfigFile::EncryptLine("k=scrambled", 0) + "\r\n");
    EXPECT_EQ(ConfigView("s.cfg", false, false, true, false).Table(), (Table{{"/k", "scrambled"}}));

    // Scrambling off: the plain file, no copy.
    ConfigFile::TurnEncryption(false);
    EXPECT_EQ(ConfigView("p.cfg").Table(), (Table{{"/k", "plain"}}));
    EXPECT_FALSE(PathExists("p.cfge"));
    EXPECT_FALSE(ConfigFile::EncryptionOn());
}

TEST(ConfigFileForms, MissingFiles) {
    {
        ConfigView loud("none.cfg");
        EXPECT_TRUE(loud.Table().empty());
        EXPECT_EQ(loud.NumErrors(), 1);
        EXPECT_EQ(loud.Value("s", "k", "dflt").Text(), "dflt");
    }
    EXPECT_NE(DebugLog().find("FILE NOT FOUND! - none.cfg"), std::string::npos);
    ConfigView quiet("quiet.cfg", false, false, false, true);
    EXPECT_EQ(quiet.NumErrors(), 1);
    ConfigFile::TurnEncryption(false);
    ConfigView quietPlain("quiet.cfg", false, false, false, true);
    EXPECT_EQ(quietPlain.NumErrors(), 1);
    EXPECT_EQ(DebugLog().find("quiet.cfg"), std::string::npos);
    EXPECT_EQ(CountEntries("."), 0u);
}

// A game installed in a folder it cannot write to still loads its data.
TEST(ConfigFileForms, UnwritableCopyFallsBackToPlainFile) {
    WriteFile("data/r.cfg", "k=v\r\n");
    // The copy's name is taken by a folder: it can neither be read nor written.
    std::filesystem::create_directories("data/r.cfge/x");
    ConfigView cfg("data/r.cfg");
    EXPECT_EQ(cfg.Table(), (Table{{"/k", "v"}}));
    EXPECT_EQ(cfg.NumErrors(), 0);
    EXPECT_EQ(DebugLog().find("FILE NOT FOUND"), std::string::npos);
    EXPECT_EQ(CountEntries("data"), 2u);  // no temporary copy left behind

    ConfigFile probe("data/none.cfg", false, false, false, true);
    EXPECT_FALSE(probe.Encrypt("data/r.cfg", "data/r.cfge"));
    EXPECT_FALSE(probe.Encrypt("data/none.cfg", "data/none.cfge"));
    EXPECT_TRUE(probe.Encrypt("data/r.cfg", "data/copy.cfge"));
    EXPECT_EQ(ReadFile("data/copy.cfge"), ConfigFile::EncryptLine("k=v", 0) + "\r\n");
}

// E2 AD B0 at the start of line 0 scrambles to the bytes of the UTF-8 mark.
TEST(ConfigFileForms, ScrambledFirstLineLookingLikeMarkSurvives) {
    EXPECT_EQ(ConfigFile::EncryptLine("\xE2\xAD\xB0", 0), "\xEF\xBB\xBF");
    WriteFile("m.cfg", "\xE2\xAD\xB0=first\r\n");
    EXPECT_EQ(ConfigView("m.cfg").Table(), (Table{{"/\xE2\xAD\xB0", "first"}}));
    EXPECT_EQ(ConfigView("m.cfg").Table(), (Table{{"/\xE2\xAD\xB0", "first"}}));  // from the copy
}
