// The smallest game (examples/installed) on its own data, the smallest set the guide names:
// a game whose data is complete starts and quits with a quiet debug log. Quiet means every
// line is one of clean-start-log.txt (the banner, the screen record, the run's end); an
// information line such as a required key missing from a layout is a finding, since a
// newcomer reads it as an error. Both the first start (which makes the scrambled copies and
// "game.cfg") and a later one (which reads them and keeps the last log) are held to it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef TYVO_SMALLEST_GAME_EXE

namespace {

namespace fs = std::filesystem;

const std::string kRoot = std::string(TYVO_TEST_SOURCE_DIR) + "/../..";

// The patterns of clean-start-log.txt, one extended regular expression a line.
std::vector<std::regex> CleanStartPatterns() {
    std::vector<std::regex> patterns;
    std::istringstream in(tyvo::test::ReadFile(std::string(TYVO_TEST_SOURCE_DIR) + "/demo/clean-start-log.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') patterns.emplace_back(line, std::regex::extended);
    return patterns;
}

// The lines of a log that no pattern allows, each after its time stamp.
std::string Findings(const std::string& log, const std::vector<std::regex>& allowed) {
    static const std::regex stamp("^ *[0-9]+: ", std::regex::extended);
    std::string found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::string text = std::regex_replace(line, stamp, "", std::regex_constants::format_first_only);
        bool ok = false;
        for (const std::regex& pattern : allowed) ok = ok || std::regex_search(text, pattern);
        if (!ok) found += line + "\n";
    }
    return found;
}

}  // namespace

TEST(SmallestGame, StartsOnItsOwnDataWithAQuietLogFirstAndLater) {
    const std::vector<std::regex> allowed = CleanStartPatterns();
    ASSERT_GE(allowed.size(), 5u) << "clean-start-log.txt not read";
    // The allowed lines would pass the lines this test exists to catch.
    for (const char* noisy : {"(cfg/menu.cfg:::60): Missing Value for cfg/menu.cfg::[playerbutton]alpha - Default Used - "
                              "NoDefault",
                              "(:::1): Exiting with code  3", "", "***Error***      FILE NOT FOUND! - cfg/fonts.cfg"})
        EXPECT_FALSE(Findings(std::string("  12: ") + noisy + "\n", allowed).empty()) << noisy;

    // The data into the working folder, as a game is started in its data folder.
    const std::string data = kRoot + "/examples/installed/data";
    size_t files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        const std::string relative = fs::relative(e.path(), data).string();
        tyvo::test::WriteFile(relative, tyvo::test::ReadFile(e.path().string()));
        ++files;
    }
    ASSERT_GT(files, 10u);

    const char* home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(home, nullptr);
    const std::string log = std::string(home) + "/Tyvo/tyvo_installed_game/debug.txt";
    for (const char* start : {"first start", "later start"}) {
        SCOPED_TRACE(start);
        const tyvo::test::ChildResult run = tyvo::test::RunProgram(TYVO_SMALLEST_GAME_EXE, {"--frames", "600"});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0) << "the game did not reach its menu and quit\n" << run.err;
        EXPECT_EQ(run.err, "");
        const std::string text = tyvo::test::ReadFile(log);
        ASSERT_NE(text.find("Total objects used"), std::string::npos) << "the log did not close:\n" << text;
        EXPECT_EQ(Findings(text, allowed), "") << "lines beyond the banner and the screen record";
    }
    EXPECT_TRUE(tyvo::test::PathExists("cfg/menu.cfge")) << "the later start read the scrambled copies";
}

#endif
