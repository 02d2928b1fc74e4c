// The player list "players.cfg" in the per-user folder: the player profiles of one user of
// one game. Sections:
//   [info]          n (creation number of the next player, from 1), curplayer, curplayerid,
//                   curplayerloc, curplayerrating
//   [players]       name=creation number; the players are exactly these keys
//   [playerid]      name=random id 0..2147483647
//   [playerloc]     name=location text
//   [playerrating]  name=rating
// Names are keys exactly as entered (case kept). Rows of [playerid], [playerloc] and
// [playerrating] outlive a deleted player and are reused if the name comes back.
//
// Every operation that changes the list writes the whole file before it returns (unless
// flushes are forbidden), so a change survives a crash right after it.
//
// A name that would not read back from the file as written (a "=", "#", bracket or
// control character, a trailing blank...) or that could not be the stem of a per-player
// file (a path separator, a leading ".") is refused with a log line: the file is the
// user's and may be edited by hand, and a name from it must never delete a file outside
// the game's working folder.
#pragma once

#include "foundation/ConfigFile.h"

#include <string>
#include <vector>

// A player while the list is sorted: name and creation number.
struct PlayerPos {
    std::string name;
    int number = 0;
};

class ConfigFilePlayers : public ConfigFile {
public:
    // Reads the list in its plain or scrambled form. A missing or unreadable file is no
    // error and is not logged (every first start lacks one): there are no players and no
    // current player, and the first change writes a new file.
    explicit ConfigFilePlayers(const std::string& path);
    ~ConfigFilePlayers() override;

    // The players in creation order (players with equal numbers, only possible in a file
    // edited by hand, in descending byte order of their names). Refills _sortedPlayers and
    // returns its address, valid until the next call.
    virtual std::vector<std::string>* GetSortedPlayers();
    // Lists a new player with the next creation number and a new random id; it does not
    // become the current player. Callers refuse names already in use. False, with nothing
    // changed, for a name the list cannot hold.
    virtual bool AddPlayer(std::string name);
    // [playerloc] name and [info] curplayerloc. False, with nothing changed, for a name or
    // location that would not read back as written.
    virtual bool AddLocation(std::string name, std::string location);
    // [playerrating] name and [info] curplayerrating. False for a name the list cannot hold.
    virtual bool AddRating(std::string name, int rating);
    // Removes the player's [players] entry and its per-player files "<name>.plr" and
    // "<name>.plre" (relative to the working folder). False when no player has exactly
    // that name. A listed name that is no safe file stem loses its entry but no file.
    virtual bool DeletePlayer(std::string name);
    // Makes the name the current player, with its id from [playerid] (0 when it has none).
    // False, with nothing changed, for a name the list cannot hold.
    virtual bool SetCurrentPlayer(std::string name);
    // The listed name equal to `name` ignoring case, as stored; empty when none.
    virtual std::string ContainsPlayer(std::string name);

    // Whether the list can hold the name: it reads back from the file exactly as written
    // and is a safe stem for a per-player file name.
    static bool IsStorableName(const std::string& name);
    // "<name>.plr", relative to the working folder; empty for a name the list cannot hold.
    static std::string PlayerFileName(const std::string& name);

    std::vector<std::string> _sortedPlayers;
    int _nextNumber = 1;
    std::string _curPlayer;
    // As read when the file was opened: AddLocation and AddRating leave them alone.
    std::string _curPlayerLoc;
    std::string _curPlayerRating;
    int _curPlayerId = 0;
    // The mode text of a saved game being launched; never stored in the file.
    std::string _saveGameMode;

private:
    // Logs the refusal of a name (shown with its control characters replaced).
    void Refuse(const char* operation, const std::string& name, const char* why);
    // Whether the [players] entry of name is a player: not an [info] key that a damaged
    // file let fall into [players] (it then has no player id).
    bool IsPlayerEntry(const std::string& name);
};
