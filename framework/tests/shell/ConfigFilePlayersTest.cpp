/*
 * Exercises the player list, a configuration file that keeps creation numbers, ids, locations and
 * ratings in sections keyed by player name, and the current player and next number under [info]. A
 * test either writes a list by hand or builds one through the calls, then compares members in
 * memory, exact bytes on disk and what a second reader finds. Changes reach the disk before the
 * call returns unless flushes are forbidden. Tests that compare plain text turn scrambling off
 * before opening the list, because a scrambled list is stored under the same path with "e" added.
 */
#include "shell/ConfigFilePlayers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace tyvo::test;
using Names = std::vector<std::string>;

namespace {

// The list lives in the support folder, while the .plr files of the players are looked for in the
// working folder.
std::string ListPath() { return SupportFolder() + "players.cfg"; }

// The list as a fresh reader finds it on disk.
Names OnDisk() {
    // A new object has no memory of earlier calls, so it sees only what was really written.
    ConfigFilePlayers reader(ListPath());
    // The names are copied into the return value, because the reader is destroyed when this
    // function returns.
    return *reader.GetSortedPlayers();
}

// Ids are not predictable, so expected file contents are put together with this lookup instead of
// fixed numbers.
std::string Id(ConfigFilePlayers& players, const std::string& name) {
    return players.Find("playerid", name).Text();
}

}  // namespace

TEST(ConfigFilePlayers, NoFileMeansNoPlayers) {
    {
        ConfigFilePlayers players(ListPath());
        EXPECT_TRUE(players.GetSortedPlayers()->empty());
        // Creation numbers start at 1, so the first player added gets 1.
        EXPECT_EQ(players._nextNumber, 1);
        EXPECT_EQ(players._curPlayer, "");
        EXPECT_EQ(players._curPlayerId, 0);
        EXPECT_EQ(players._curPlayerLoc, "");
        EXPECT_EQ(players._curPlayerRating, "");
        EXPECT_EQ(players._saveGameMode, "");
        EXPECT_EQ(players.ContainsPlayer("ANNA"), "");
    }
    // Opening and closing a list without changes must not create the file, in either its plain or
    // its scrambled form.
    EXPECT_FALSE(PathExists(ListPath()));
    EXPECT_FALSE(PathExists(ListPath() + "e"));
    // Every first start lacks the list: that is no news for the log.
    const std::string log = DebugLog();
    EXPECT_EQ(log.find("players.cfg"), std::string::npos) << log;
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos) << log;
}

TEST(ConfigFilePlayers, AddAndDeleteKeepCreationOrder) {
    // Has to come before the list is opened and written, as the bytes of the plain file are
    // compared below.
    ConfigFile::TurnEncryption(false);
    ConfigFilePlayers players(ListPath());
    for (const char* name : {"ANNA", "BEN", "CARL"}) {
        EXPECT_TRUE(players.AddPlayer(name));
        EXPECT_EQ(OnDisk().back(), name);  // on disk when the call returns
    }
    EXPECT_EQ(*players.GetSortedPlayers(), (Names{"ANNA", "BEN", "CARL"}));
    // Three players took 1, 2 and 3; this is the number the next one will get, not the number of
    // players.
    EXPECT_EQ(players._nextNumber, 4);
    EXPECT_EQ(players._curPlayer, "");  // adding does not select
    for (const char* name : {"ANNA", "BEN", "CARL"}) {
        // The id has to fit a signed 32-bit integer and must not be negative.
        const long id = std::stol(Id(players, name));
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 2147483647L);
    }
    // Sections and keys are written in alphabetical order, not in the order they were added. Lines
    // end in \r\n, but a lone \n stands before each section header; the comparison depends on
    // both.
    EXPECT_EQ(ReadFile(ListPath()), "\n[info]\r\nn=4\r\n\n[playerid]\r\nANNA=" + Id(players, "ANNA") +
                                        "\r\nBEN=" + Id(players, "BEN") + "\r\nCARL=" + Id(players, "CARL") +
                                        "\r\n\n[players]\r\nANNA=1\r\nBEN=2\r\nCARL=3\r\n");

    // Deleting removes the player and its files in the working folder, nothing else.
    EXPECT_TRUE(players.AddLocation("BEN", "Paris"));
    EXPECT_TRUE(players.AddRating("BEN", 1700));
    // ANNA.plr and BEN.plr.bak are decoys: deletion has to match the whole file name, not the
    // beginning of it.
    for (const char* file : {"BEN.plr", "BEN.plre", "ANNA.plr", "BEN.plr.bak"}) WriteFile(file, "saved");
    // Kept to show first that the id row survives the deletion, and later that a returning player
    // gets a new id.
    const std::string oldBenId = Id(players, "BEN");
    EXPECT_TRUE(players.DeletePlayer("BEN"));
    EXPECT_FALSE(PathExists("BEN.plr"));
    EXPECT_FALSE(PathExists("BEN.plre"));
    EXPECT_TRUE(PathExists("ANNA.plr"));
    EXPECT_TRUE(PathExists("BEN.plr.bak"));
    // The order has a gap now, 1 and 3, and the numbers of the remaining players are not changed.
    EXPECT_EQ(OnDisk(), (Names{"ANNA", "CARL"}));
    // Its other rows stay behind.
    EXPECT_EQ(Id(players, "BEN"), oldBenId);

    // Numbers are never given twice.
    EXPECT_TRUE(players.AddPlayer("DORA"));
    // Only two players are left, yet DORA gets 4: the number comes from the running counter and
    // not from the size of the list.
    EXPECT_EQ(players.Find("players", "DORA").Text(), "4");
    EXPECT_EQ(*players.GetSortedPlayers(), (Names{"ANNA", "CARL", "DORA"}));

    // A name that comes back is a new player with its old location and rating rows.
    EXPECT_TRUE(players.AddPlayer("BEN"));
    // BEN had 2 before. With 5 he is sorted last, as a newcomer.
    EXPECT_EQ(players.Find("players", "BEN").Text(), "5");
    EXPECT_NE(Id(players, "BEN"), oldBenId);
    EXPECT_EQ(OnDisk(), (Names{"ANNA", "CARL", "DORA", "BEN"}));
    // AddLocation and AddRating also write their value under [info], although nobody was selected;
    // deleting BEN did not remove those rows because he was not the current player. In [players]
    // BEN=5 stands between 1 and 3, since rows go by name.
    EXPECT_EQ(ReadFile(ListPath()),
              "\n[info]\r\ncurplayerloc=Paris\r\ncurplayerrating=1700\r\nn=6\r\n\n[playerid]\r\nANNA=" +
                  Id(players, "ANNA") + "\r\nBEN=" + Id(players, "BEN") + "\r\nCARL=" + Id(players, "CARL") +
                  "\r\nDORA=" + Id(players, "DORA") +
                  "\r\n\n[playerloc]\r\nBEN=Paris\r\n\n[playerrating]\r\nBEN=1700\r\n\n[players]\r\nANNA=1\r\nBEN=5\r\n"
                  "CARL=3\r\nDORA=4\r\n");
}

TEST(ConfigFilePlayers, DeletingAnUnknownNameChangesNothing) {
    ConfigFile::TurnEncryption(false);
    const std::string file = "[players]\r\nANNA=1\r\n";
    WriteFile(ListPath(), file);
    // Files exist for names that are not on the list, so a deletion that skipped the lookup would
    // be noticed.
    WriteFile("anna.plr", "saved");
    WriteFile("GHOST.plr", "saved");
    ConfigFilePlayers players(ListPath());
    EXPECT_FALSE(players.DeletePlayer("GHOST"));
    EXPECT_FALSE(players.DeletePlayer("anna"));  // exact names only
    EXPECT_FALSE(players.DeletePlayer(""));
    EXPECT_TRUE(PathExists("anna.plr"));
    EXPECT_TRUE(PathExists("GHOST.plr"));
    // A rewrite would put \n before the section header, so equal bytes mean that the file was not
    // written at all.
    EXPECT_EQ(ReadFile(ListPath()), file);
}

TEST(ConfigFilePlayers, EqualNumbersComeInDescendingNameOrder) {
    ConfigFile::TurnEncryption(false);
    // 2.9 is cut to 2, which makes B equal to AL and ZOE. The order is X with 1, then ZOE, B and
    // AL with 2 from the last name to the first, then Y with 3.
    WriteFile(ListPath(), "[players]\r\nAL=2\r\nY=3\r\nZOE=2\r\nX=1\r\nB=2.9\r\n");
    ConfigFilePlayers players(ListPath());
    EXPECT_EQ(*players.GetSortedPlayers(), (Names{"X", "ZOE", "B", "AL", "Y"}));
    // The member holds the same order as the list returned by the call.
    EXPECT_EQ(players._sortedPlayers, (Names{"X", "ZOE", "B", "AL", "Y"}));
}

TEST(ConfigFilePlayers, ContainsPlayerIgnoresCase) {
    ConfigFile::TurnEncryption(false);
    WriteFile(ListPath(), "[players]\r\nANNA=1\r\nBob_2=2\r\n");
    ConfigFilePlayers players(ListPath());
    // Each pair is the name asked for and the answer: the spelling stored in the file, or an empty
    // text for no match. The whole name has to match, so "ann" and "ANNA " with its blank find
    // nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"anna", "ANNA"}, {"ANNA", "ANNA"}, {"BOB_2", "Bob_2"}, {"bob_2", "Bob_2"},
        {"ann", ""},      {"ANNA ", ""},    {"", ""},           {"CARL", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(players.ContainsPlayer(c.first), c.second) << c.first;
}

TEST(ConfigFilePlayers, CurrentPlayerLocationAndRating) {
    ConfigFile::TurnEncryption(false);
    WriteFile(ListPath(),
              "[info]\r\ncurplayer=ANNA\r\ncurplayerid=11\r\ncurplayerloc=Rome\r\ncurplayerrating=1500\r\nn=3\r\n"
              "[playerid]\r\nANNA=11\r\nBEN=22\r\n[players]\r\nANNA=1\r\nBEN=2\r\n");
    {
        ConfigFilePlayers players(ListPath());
        EXPECT_EQ(players._curPlayer, "ANNA");
        EXPECT_EQ(players._curPlayerId, 11);
        EXPECT_EQ(players._curPlayerLoc, "Rome");
        EXPECT_EQ(players._curPlayerRating, "1500");
        EXPECT_EQ(players._nextNumber, 3);

        // Selecting updates the name and id in memory at once; the id comes from the BEN row under
        // [playerid].
        EXPECT_TRUE(players.SetCurrentPlayer("BEN"));
        EXPECT_EQ(players._curPlayer, "BEN");
        EXPECT_EQ(players._curPlayerId, 22);
        EXPECT_TRUE(players.AddLocation("BEN", "Oslo"));
        EXPECT_TRUE(players.AddRating("BEN", -40));
        // As read at opening, whatever was written since.
        EXPECT_EQ(players._curPlayerLoc, "Rome");
        EXPECT_EQ(players._curPlayerRating, "1500");
        // Location and rating are each stored twice, under the player's name and under [info]. A
        // negative rating is kept as -40.
        EXPECT_EQ(ReadFile(ListPath()),
                  "\n[info]\r\ncurplayer=BEN\r\ncurplayerid=22\r\ncurplayerloc=Oslo\r\ncurplayerrating=-40\r\nn=3\r\n"
                  "\n[playerid]\r\nANNA=11\r\nBEN=22\r\n\n[playerloc]\r\nBEN=Oslo\r\n\n[playerrating]\r\nBEN=-40\r\n"
                  "\n[players]\r\nANNA=1\r\nBEN=2\r\n");

        // A name without an id (here: not listed at all) gets 0.
        EXPECT_TRUE(players.SetCurrentPlayer("NOBODY"));
        EXPECT_EQ(players._curPlayerId, 0);
    }
    ConfigFilePlayers again(ListPath());
    EXPECT_EQ(again._curPlayer, "NOBODY");
    EXPECT_EQ(again._curPlayerId, 0);
    // Selecting NOBODY left the location and rating under [info] alone, so they are still the
    // values written for BEN.
    EXPECT_EQ(again._curPlayerLoc, "Oslo");
    EXPECT_EQ(again._curPlayerRating, "-40");
}

// A deleted current player is current no more, in memory and in the file, in the one
// rewrite of the deletion; deleting another player leaves the current one alone.
TEST(ConfigFilePlayers, DeletingTheCurrentPlayerLeavesNoneCurrent) {
    ConfigFile::TurnEncryption(false);
    const std::string list =
        "[info]\r\ncurplayer=ANNA\r\ncurplayerid=11\r\ncurplayerloc=Rome\r\ncurplayerrating=1600\r\nn=3\r\n"
        "[playerid]\r\nANNA=11\r\nBEN=22\r\n[players]\r\nANNA=1\r\nBEN=2\r\n";
    // The first round deletes a player who is not current, the second the one who is.
    for (const char* deleted : {"BEN", "ANNA"}) {
        SCOPED_TRACE(deleted);
        const bool current = std::string(deleted) == "ANNA";
        // Written anew in each round, since the deletion changes the file.
        WriteFile(ListPath(), list);
        {
            ConfigFilePlayers players(ListPath());
            EXPECT_TRUE(players.DeletePlayer(deleted));
            EXPECT_EQ(players._curPlayer, current ? "" : "ANNA");
            EXPECT_EQ(players._curPlayerId, current ? 0 : 11);
            EXPECT_EQ(players._curPlayerLoc, current ? "" : "Rome");
            EXPECT_EQ(players._curPlayerRating, current ? "" : "1600");
        }
        const std::string file = ReadFile(ListPath());
        // The names of the four keys begin with "curplayer", so one search shows that none of them
        // is left, or that some still are.
        EXPECT_EQ(file.find("curplayer") == std::string::npos, current) << file;
        // A second reader confirms that the file says the same as the members did.
        ConfigFilePlayers again(ListPath());
        EXPECT_EQ(again._curPlayer, current ? "" : "ANNA");
        EXPECT_EQ(again._curPlayerId, current ? 0 : 11);
    }
}

TEST(ConfigFilePlayers, StoredScrambledWhileScramblingIsOn) {
    {
        ConfigFilePlayers players(ListPath());
        EXPECT_TRUE(players.AddPlayer("ANNA"));
        EXPECT_TRUE(players.SetCurrentPlayer("ANNA"));
    }
    // No call turns scrambling off in this test, so the list goes to the path with "e" added and
    // the plain path stays unused.
    EXPECT_TRUE(PathExists(ListPath() + "e"));
    EXPECT_FALSE(PathExists(ListPath()));
    ConfigFilePlayers again(ListPath());
    // Reading back needs no hint from the caller: the same plain path is given, and the scrambled
    // file is found.
    EXPECT_EQ(*again.GetSortedPlayers(), (Names{"ANNA"}));
    EXPECT_EQ(again._curPlayer, "ANNA");
    EXPECT_EQ(again._nextNumber, 2);
}

TEST(ConfigFilePlayers, ForbiddenFlushesWriteNothing) {
    ConfigFilePlayers players(ListPath());
    // The calls below still succeed and work on the list in memory; only the writing is left out.
    players.AllowFlushes(false);
    EXPECT_TRUE(players.AddPlayer("ANNA"));
    EXPECT_TRUE(players.SetCurrentPlayer("ANNA"));
    EXPECT_TRUE(players.AddRating("ANNA", 1));
    EXPECT_TRUE(players.DeletePlayer("ANNA"));
    // Looked at while the object is still alive, so this covers the calls and not its destruction.
    EXPECT_FALSE(PathExists(ListPath()));
    EXPECT_FALSE(PathExists(ListPath() + "e"));
}

TEST(ConfigFilePlayers, NamesThatCannotBeStoredAreRefused) {
    ConfigFile::TurnEncryption(false);
    const std::string file = "[players]\r\nANNA=1\r\n";
    // The names hold characters that have a meaning in paths or in the file format, control
    // characters, or a blank at the end. The one with a zero byte is built with its length, as a
    // plain literal would stop at the zero.
    const std::string refused[] = {
        "",          "../evil",     "a/b",          "a\\b",         ".hidden", "..",     "A=B",
        "#x",        "x#y",         ";x",           "[info]",       "x(y)",    "<DEF>",  "a>>b",
        "tab\there", "line\nbreak", "cr\rreturn",   std::string("nul\0x", 5), "trail ", "del\x7f",
        "[[1/9]]",
    };
    for (const std::string& name : refused) {
        // Restored for each name, so that one name wrongly accepted cannot disturb the next check.
        WriteFile(ListPath(), file);
        ConfigFilePlayers players(ListPath());
        EXPECT_FALSE(ConfigFilePlayers::IsStorableName(name)) << name;
        EXPECT_EQ(ConfigFilePlayers::PlayerFileName(name), "") << name;
        EXPECT_FALSE(players.AddPlayer(name)) << name;
        EXPECT_FALSE(players.SetCurrentPlayer(name)) << name;
        EXPECT_FALSE(players.AddLocation(name, "Oslo")) << name;
        EXPECT_FALSE(players.AddRating(name, 1)) << name;
        // The file has no n, so the next number is taken from ANNA=1 and is 2. It must not move
        // when a name is refused.
        EXPECT_EQ(players._nextNumber, 2) << name;
        EXPECT_EQ(players._curPlayer, "") << name;
        // The bytes still lack the \n that a rewrite would add, so a refusal does not write.
        EXPECT_EQ(ReadFile(ListPath()), file) << name;
    }
    // A location that would not read back is refused the same way.
    {
        ConfigFilePlayers players(ListPath());
        // ANNA is a fine name here, so it is the location alone that is refused, for its # and in
        // the next call for its brackets.
        EXPECT_FALSE(players.AddLocation("ANNA", "Rome #1"));
        EXPECT_FALSE(players.AddLocation("ANNA", "(city)"));
        EXPECT_EQ(ReadFile(ListPath()), file);
    }
    const std::string log = DebugLog();
    EXPECT_NE(log.find("AddPlayer refused \"../evil\": it cannot be stored as a player name"), std::string::npos);
    // The line break in the name is logged as a question mark, so a name cannot split or forge an
    // entry in the log.
    EXPECT_NE(log.find("AddPlayer refused \"line?break\""), std::string::npos);  // one log line each
    EXPECT_NE(log.find("AddLocation refused \"Rome #1\": the location would not read back as written"),
              std::string::npos);
}

TEST(ConfigFilePlayers, UnusualButSafeNamesComeBackAsWritten) {
    ConfigFile::TurnEncryption(false);
    // Listed in the order they are added, which is not alphabetical, so the sorted list can be
    // compared with this one directly. A blank is allowed at the beginning but not at the end, and
    // bytes above ASCII pass.
    const Names names = {"ANNA B_2", " lead", "x]y", "semi;colon", "\xC3\x9Cml\xC3\xA4ut", "a.b", "end."};
    {
        ConfigFilePlayers players(ListPath());
        for (const std::string& name : names) {
            EXPECT_TRUE(ConfigFilePlayers::IsStorableName(name)) << name;
            EXPECT_EQ(ConfigFilePlayers::PlayerFileName(name), name + ".plr");
            EXPECT_TRUE(players.AddPlayer(name)) << name;
            EXPECT_TRUE(players.AddLocation(name, "Here and there")) << name;
        }
        EXPECT_TRUE(players.SetCurrentPlayer(" lead"));
    }
    ConfigFilePlayers again(ListPath());
    EXPECT_EQ(*again.GetSortedPlayers(), names);
    EXPECT_EQ(again._curPlayer, " lead");
    // SetCurrentPlayer does not write a location; this is the value that the last AddLocation left
    // under [info].
    EXPECT_EQ(again._curPlayerLoc, "Here and there");
    // Names with bytes outside ASCII have to be found as well, with their spelling unchanged.
    for (const std::string& name : names) EXPECT_EQ(again.ContainsPlayer(name), name);
}

TEST(ConfigFilePlayers, HandEditedNameNeverDeletesOutsideTheWorkingFolder) {
    ConfigFile::TurnEncryption(false);
    WriteFile(ListPath(), "[players]\r\n../victim=1\r\n/tmp/x=2\r\nok=3\r\n");
    // Stands where a file name built from "../victim" plus ".plr" would lead, one level above the
    // working folder.
    WriteFile("../victim.plr", "precious");
    {
        ConfigFilePlayers players(ListPath());
        // Listed as the file has it.
        EXPECT_EQ(*players.GetSortedPlayers(), (Names{"../victim", "/tmp/x", "ok"}));
        // Succeeds because the row is removed from the list; only the deletion of files is refused
        // for such a name.
        EXPECT_TRUE(players.DeletePlayer("../victim"));
        EXPECT_TRUE(players.DeletePlayer("/tmp/x"));
    }
    EXPECT_EQ(ReadFile("../victim.plr"), "precious");
    // Both odd rows are gone from the file, so the user can get rid of them through the normal
    // call.
    EXPECT_EQ(OnDisk(), (Names{"ok"}));
    EXPECT_NE(DebugLog().find("DeletePlayer refused \"../victim\": its player files are not deleted"),
              std::string::npos);
}

TEST(ConfigFilePlayers, DamagedNumbersNeverRepeatACreationNumber) {
    ConfigFile::TurnEncryption(false);
    // In the first row n is unusable, so the highest player number plus one is taken: 1 + 1 = 2.
    // BEN=zz reads as 0 and is sorted before ANNA. In the second, n=2 is not above 7, so 8 is
    // used. In the last, 1e40 is held at INT_MAX, NEW gets the same number, and equal numbers put
    // NEW before ANNA.
    struct Case {
        const char* file;
        int next;            // _nextNumber after opening
        Names afterAdding;   // the list once NEW is added
        const char* newNumber;
    } cases[] = {
        // "n" no number, a player number no number, a line without "=".
        {"[info]\r\nn=abc\r\n[players]\r\nANNA=1\r\nBEN=zz\r\nno equals sign\r\n", 2, {"BEN", "ANNA", "NEW"}, "2"},
        {"[info]\r\nn=2\r\n[players]\r\nANNA=7\r\n", 8, {"ANNA", "NEW"}, "8"},
        {"[info]\r\nn=-5\r\n", -5, {"NEW"}, "-5"},  // no players: nothing to collide with
        // At the top of int the number stays there instead of overflowing.
        {"[info]\r\nn=2147483647\r\n", INT_MAX, {"NEW"}, "2147483647"},
        {"[players]\r\nANNA=1e40\r\n", INT_MAX, {"NEW", "ANNA"}, "2147483647"},
    };
    for (const Case& c : cases) {
        WriteFile(ListPath(), c.file);
        ConfigFilePlayers players(ListPath());
        EXPECT_EQ(players._nextNumber, c.next) << c.file;
        // Adding is what turns the corrected counter into a stored number, so the row is checked
        // and not only the member.
        EXPECT_TRUE(players.AddPlayer("NEW"));
        EXPECT_EQ(players.Find("players", "NEW").Text(), c.newNumber) << c.file;
        EXPECT_EQ(*players.GetSortedPlayers(), c.afterAdding) << c.file;
    }
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Bad line: no equals sign"), std::string::npos);
    // The correction is logged only in the sense that matters here: old value, highest number and
    // the value used.
    EXPECT_NE(log.find("Player list: [info] n = 2 is not above the highest player number 7; using 8"),
              std::string::npos);
}

// A damaged list keeps the players it still holds, and damage never makes players of
// what is not one.
TEST(ConfigFilePlayers, DamagedListKeepsItsGoodPlayers) {
    ConfigFile::TurnEncryption(false);
    // What separates a key of [info] from a player with the same name is a row under [playerid].
    // In the second case curplayer and n have none and are left out; in the third, n=7 there makes
    // n=2 under [players] a player.
    struct Case {
        const char* name;
        std::string text;
        Names players;
        int nextNumber;
    } cases[] = {
        {"one bad line", "[info]\r\nn=4\r\n[players]\r\nANNA=1\r\nthis line lost its equals sign\r\nBEN=2\r\nCARL=3\r\n",
         {"ANNA", "BEN", "CARL"}, 4},
        // The [info] header lost after a second [players] section: its keys follow that
        // section, but they are no players.
        {"players twice, info header lost",
         "[playerid]\r\nANNA=11\r\nBEN=22\r\n[players]\r\nANNA=1\r\n[players]\r\nBEN=2\r\ncurplayer=BEN\r\n"
         "curplayerid=22\r\ncurplayerloc=Oslo\r\ncurplayerrating=1500\r\nn=3\r\n",
         {"ANNA", "BEN"}, 3},
        // A player who is really called "n" has an id, and stays one.
        {"a player named like a key", "[info]\r\nn=3\r\n[playerid]\r\nn=7\r\n[players]\r\nANNA=1\r\nn=2\r\n",
         {"ANNA", "n"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(ListPath(), c.text);
        ConfigFilePlayers players(ListPath());
        EXPECT_EQ(*players.GetSortedPlayers(), c.players);
        EXPECT_EQ(players._nextNumber, c.nextNumber);
        // The lookup by name has to leave the stray keys out too, not just the sorted list.
        EXPECT_EQ(players.ContainsPlayer("curplayerid"), "");
    }
}

TEST(ConfigFilePlayers, DamagedScrambledLineKeepsTheOtherPlayers) {
    // Set explicitly, as the test depends on the scrambled file being the one that is written.
    ConfigFile::TurnEncryption(true);
    {
        ConfigFilePlayers players(ListPath());
        // Asserted, because the damage below needs the rows of all three players in the file.
        for (const char* name : {"ANNA", "BEN", "CARL"}) ASSERT_TRUE(players.AddPlayer(name));
    }
    // One byte of CARL's id line flipped, as a bad disk block would.
    std::string bytes = ReadFile(ListPath() + "e");
    // Splits the bytes at \r\n; the lambda is called on the spot so that the result can be const.
    const Names lines = [&] {
        Names out;
        size_t start = 0;
        // Going on at end + 2 skips both bytes of the separator. Bytes after the last separator
        // are not collected.
        for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(bytes.substr(start, end - start));
        return out;
    }();
    // Lines: "", [info], n, "", [playerid], ANNA, BEN, CARL, "", [players], ...
    ASSERT_GE(lines.size(), 8u);
    // Searching for the line's own bytes gives its offset in the whole file, which the split does
    // not keep.
    const size_t at = bytes.find(lines[7]);
    ASSERT_NE(at, std::string::npos);
    // Exclusive or with 0x40 changes a single bit and keeps the length, so the lines after it stay
    // where they were.
    bytes[at + 2] = static_cast<char>(bytes[at + 2] ^ 0x40);
    WriteFile(ListPath() + "e", bytes);
    ConfigFilePlayers players(ListPath());
    EXPECT_EQ(*players.GetSortedPlayers(), (Names{"ANNA", "BEN", "CARL"}));
    // The next number is intact as well, so a player added after the damage would get 4 and not
    // repeat a number.
    EXPECT_EQ(players._nextNumber, 4);
}
