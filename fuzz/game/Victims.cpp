/*
 * Works out which objects the game can delete at a call and carries a deletion out. VictimsAt puts
 * each victim kind to Present and sorts those present by the row's entry. Delete then destroys the
 * kind it is given without asking Present or the row again, so that choice is the caller's to
 * check first. Present and Delete both find the other sprite through OtherThan, so they agree
 * while the board and its casts stay unchanged.
 */
#include "game/Victims.h"

#include "game/Game.h"
#include "game/GameNested.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gamefuzz {

// Takes the first match in board order, passing over entries that have become null; a call without
// a cast has no match.
CastMember* OtherThan(const Ctx& c) {
    if (g == nullptr) return nullptr;
    for (const WatchedPtr<CastMember>& m : g->board) {
        CastMember* s = m.get();
        if (s != nullptr && s != c.sprite && s != c.dialog && s->GetCast() == c.cast && c.cast != nullptr) return s;
    }
    return nullptr;
}

bool IsShellCast(const Cast* cast) {
    if (g == nullptr || !g->shell) return false;
    return cast == &g->shell->_menuCast || (Known("own-cast") && cast == g->shell->_gameCast);
}

bool Present(const Ctx& c, int v) {
    switch (v) {
        case kSelf: return c.sprite != nullptr || c.timer != nullptr || c.script != nullptr;
        case kCast: return c.cast != nullptr && !IsShellCast(c.cast);
        case kScreen: return c.screen != nullptr;
        case kDialog: return c.dialog != nullptr;
        case kListener: return c.listener != nullptr;
        case kOther: return OtherThan(c) != nullptr;
        case kApp: return c.app != nullptr;
        case kItem: return c.item != nullptr;
    }
    return false;
}

void Delete(const Ctx& c, int v) {
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "frame %d: the game deletes %s\n", g->frames, kVictimNames[v]);
    Forget(nullptr);  // what was expected may be gone with it
    switch (v) {
        case kSelf:
            if (c.sprite != nullptr) {
                delete c.sprite;
            } else if (c.timer != nullptr) {
                // Cleared first, so code run by the timer's destructor finds no timer in the game.
                g->timer = nullptr;
                delete c.timer;
            } else if (c.script != nullptr) {
                delete c.script;
            }
            break;
        case kCast: delete c.cast; break;
        case kScreen: delete c.screen; break;
        case kDialog: delete c.dialog; break;
        case kListener: delete c.listener; break;
        case kItem: delete c.item; break;
        case kOther: delete OtherThan(c); break;
        case kApp:
            // As the application's header asks: the loading threads end before it goes.
            if (g->shell) g->shell->WaitOnThreads();
            if (Known("nested-app"))
                for (WatchedPtr<CastMember>& m : g->board)
                    if (dynamic_cast<GameNested*>(m.get()) != nullptr) delete m.get();
            // The loader goes before the application, and the game's pointer to it is already null
            // while its destructor runs.
            delete std::exchange(g->loader, nullptr);
            delete c.app;
            break;
    }
}

void VictimsAt(const std::string& row, const Ctx& c, int& allowed, int& forbidden) {
    const auto it = Rows().find(row);
    const Row may = it != Rows().end() ? it->second : Row();
    allowed = forbidden = 0;
    // With kinds 0 and 2 present and only 2 allowed by the row, allowed becomes 4 and forbidden 1.
    for (int v = 0; v < kVictims; ++v)
        if (Present(c, v)) (may.may[v] ? allowed : forbidden) |= 1 << v;
}

bool SparedCast(const Cast* cast) { return Known("menu-removeall") && IsShellCast(cast); }

}  // namespace gamefuzz
