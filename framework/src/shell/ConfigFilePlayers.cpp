#include "shell/ConfigFilePlayers.h"

#include "app/Framework.h"
#include "foundation/File.h"
#include "foundation/MultiType.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <climits>

namespace {

const char kInfo[] = "info";
const char kPlayers[] = "players";
const char kPlayerId[] = "playerid";
const char kPlayerLoc[] = "playerloc";
const char kPlayerRating[] = "playerrating";
const std::string kPlayersPrefix = std::string(kPlayers) + "/";

bool IsControl(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// Whether a text survives being a value of the file: a "#" starts a comment, the
// brackets "(", "<", ">" and "[" are expanded by lookups (string-table references,
// defines, random numbers), control characters end or break the line, and trailing
// blanks are trimmed when the file is read back.
bool ReadsBackAsValue(const std::string& text) {
    for (char c : text)
        if (IsControl(c) || c == '#' || c == '(' || c == '<' || c == '>' || c == '[') return false;
    return text.empty() || text.back() != ' ';
}

// The name with control characters shown as "?", so a log line stays one line.
std::string Printable(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (IsControl(c)) c = '?';
    return out;
}

}  // namespace

ConfigFilePlayers::ConfigFilePlayers(const std::string& path)
    : ConfigFile(path, /*yieldWhileLoading=*/false, /*plainOnly=*/false, /*requireEncrypted=*/false,
                 /*quiet=*/true) {
    _typeName = "ConfigFilePlayers";
    // Creation numbers and player ids are the file's own counters: any int is one.
    _nextNumber = ValueAsInt(kInfo, "n", 1, INT_MIN, INT_MAX);
    _curPlayer = Value(kInfo, "curplayer", std::string()).Text();
    _curPlayerId = ValueAsInt(kInfo, "curplayerid", 0, INT_MIN, INT_MAX);
    _curPlayerLoc = Value(kInfo, "curplayerloc", std::string()).Text();
    _curPlayerRating = Value(kInfo, "curplayerrating", std::string()).Text();

    // A creation number is never given twice. A damaged or hand-edited "n" that is not
    // above every listed number would give a new player a number in use, and the list's
    // order would no longer be the order of creation.
    int highest = INT_MIN;
    std::string strays;
    for (auto it = _values.lower_bound(kPlayersPrefix);
         it != _values.end() && it->first.compare(0, kPlayersPrefix.size(), kPlayersPrefix) == 0; ++it) {
        const std::string name = it->first.substr(kPlayersPrefix.size());
        if (!IsPlayerEntry(name)) {
            strays += strays.empty() ? name : ", " + name;
            continue;
        }
        highest = std::max(highest, TruncateToInt(it->second));
    }
    if (!strays.empty())
        DebugVar2(DEBUG_INFO, "Player list %s: [players] holds [info] keys without a player id (%s); not listed",
                  _fileName.c_str(), Printable(strays).c_str());
    if (highest != INT_MIN && _nextNumber <= highest) {
        DebugVar2(DEBUG_INFO, "Player list: [info] n = %d is not above the highest player number %d; using %d",
                  _nextNumber, highest, highest == INT_MAX ? INT_MAX : highest + 1);
        _nextNumber = highest == INT_MAX ? INT_MAX : highest + 1;
    }
}

ConfigFilePlayers::~ConfigFilePlayers() { _sortedPlayers.clear(); }

std::vector<std::string>* ConfigFilePlayers::GetSortedPlayers() {
    // The walk is in byte order of the names; a stable sort by descending number keeps
    // that order among equal numbers, and reading the result backwards gives ascending
    // numbers with equal ones in descending name order.
    std::vector<PlayerPos> work;
    for (auto it = _values.lower_bound(kPlayersPrefix);
         it != _values.end() && it->first.compare(0, kPlayersPrefix.size(), kPlayersPrefix) == 0; ++it) {
        PlayerPos pos;
        pos.name = it->first.substr(kPlayersPrefix.size());
        if (!IsPlayerEntry(pos.name)) continue;
        pos.number = TruncateToInt(it->second);
        work.push_back(std::move(pos));
    }
    std::stable_sort(work.begin(), work.end(),
                     [](const PlayerPos& a, const PlayerPos& b) { return a.number > b.number; });
    _sortedPlayers.clear();
    for (auto it = work.rbegin(); it != work.rend(); ++it) _sortedPlayers.push_back(std::move(it->name));
    return &_sortedPlayers;
}

bool ConfigFilePlayers::AddPlayer(std::string name) {
    if (!IsStorableName(name)) {
        Refuse("AddPlayer", name, "it cannot be stored as a player name");
        return false;
    }
    Write(kPlayers, name, _nextNumber);
    Write(kPlayerId, name, static_cast<int>(Framework::RandInt32(0, 2147483647u)));
    // Saturates instead of overflowing: a list can never hold that many players anyway.
    if (_nextNumber < INT_MAX) ++_nextNumber;
    Write(kInfo, "n", _nextNumber);
    Flush();
    return true;
}

bool ConfigFilePlayers::AddLocation(std::string name, std::string location) {
    if (!IsStorableName(name)) {
        Refuse("AddLocation", name, "it cannot be stored as a player name");
        return false;
    }
    if (!ReadsBackAsValue(location)) {
        Refuse("AddLocation", location, "the location would not read back as written");
        return false;
    }
    Write(kPlayerLoc, name, location);
    Write(kInfo, "curplayerloc", location);
    Flush();
    return true;
}

bool ConfigFilePlayers::AddRating(std::string name, int rating) {
    if (!IsStorableName(name)) {
        Refuse("AddRating", name, "it cannot be stored as a player name");
        return false;
    }
    Write(kPlayerRating, name, rating);
    Write(kInfo, "curplayerrating", rating);
    Flush();
    return true;
}

bool ConfigFilePlayers::DeletePlayer(std::string name) {
    auto it = _values.find(kPlayersPrefix + name);
    if (it == _values.end()) return false;
    _values.erase(it);
    _dirty = true;
    // A deleted player is no longer current. Left current, the name would go on naming the
    // player's files for the rest of the run (a game writes them again) and be offered for
    // the next game, while the menu greets nobody.
    if (name == _curPlayer) {
        _curPlayer.clear();
        _curPlayerId = 0;
        _curPlayerLoc.clear();
        _curPlayerRating.clear();
        for (const char* key : {"curplayer", "curplayerid", "curplayerloc", "curplayerrating"}) DeleteKey(kInfo, key);
    }
    Flush();
    const std::string stem = PlayerFileName(name);
    if (stem.empty()) {
        // A name edited into the file by hand: its entry goes, but it must not name a file.
        Refuse("DeletePlayer", name, "its player files are not deleted, the name is no safe file name");
        return true;
    }
    // A player without saved files is the common case: a failed removal means nothing.
    File::Delete(stem.c_str());
    File::Delete((stem + "e").c_str());
    return true;
}

bool ConfigFilePlayers::SetCurrentPlayer(std::string name) {
    if (!IsStorableName(name)) {
        Refuse("SetCurrentPlayer", name, "it cannot be stored as a player name");
        return false;
    }
    _curPlayer = name;
    Write(kInfo, "curplayer", name);
    _curPlayerId = ValueAsInt(kPlayerId, name, 0, INT_MIN, INT_MAX);
    Write(kInfo, "curplayerid", _curPlayerId);
    Flush();
    return true;
}

std::string ConfigFilePlayers::ContainsPlayer(std::string name) {
    StringUtils::ToUpper(name);
    for (const std::string& listed : *GetSortedPlayers()) {
        std::string upper = listed;
        StringUtils::ToUpper(upper);
        if (upper == name) return listed;
    }
    return std::string();
}

bool ConfigFilePlayers::IsStorableName(const std::string& name) {
    if (name.empty() || !ReadsBackAsValue(name)) return false;
    // As a key: the key ends at the first "=", and a line starting with ";" is a comment.
    if (name.find('=') != std::string::npos || name[0] == ';') return false;
    // As a file stem: no folder, no parent folder, no hidden file.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') return false;
    return true;
}

std::string ConfigFilePlayers::PlayerFileName(const std::string& name) {
    return IsStorableName(name) ? name + ".plr" : std::string();
}

bool ConfigFilePlayers::IsPlayerEntry(const std::string& name) {
    // A file whose [info] header was lost after a [players] section reads its [info] keys
    // as players; every player the list adds has an id.
    static const char* const kInfoKeys[] = {"n", "curplayer", "curplayerid", "curplayerloc", "curplayerrating"};
    for (const char* key : kInfoKeys)
        if (name == key) return _values.find(std::string(kPlayerId) + "/" + name) != _values.end();
    return true;
}

void ConfigFilePlayers::Refuse(const char* operation, const std::string& name, const char* why) {
    DebugVar2(DEBUG_INFO, "%s refused \"%s\": %s", operation, Printable(name).c_str(), why);
}
