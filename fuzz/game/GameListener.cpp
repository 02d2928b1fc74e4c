#include "game/GameListener.h"

#include "game/Answers.h"
#include "game/Game.h"
#include "game/Oracles.h"
#include "game/SpriteHooks.h"

#include "stage/CueListener.h"

#include <string>

namespace gamefuzz {

const char* CueRow(int kind) {
    switch (kind) {
        case CUE_MOVE_ENDED:
        case CUE_DROPPED: return "CueListener::Cue (move ended)";
        case CUE_TIME: return "CueListener::Cue (time cue)";
        case CUE_FADE_DONE: return "CueListener::Cue (sprite fade)";
        case CUE_SCALE_DONE:
        case CUE_ROTATE_DONE: return "CueListener::Cue (scale or rotation)";
        case CUE_CYCLE_ENDED: return "CueListener::Cue (cycle ended)";
        case CUE_SCREEN_FADE_IN:
        case CUE_SCREEN_FADE_OUT:
        case CUE_SCREEN_FADE_TO: return "CueListener::Cue (screen fade)";
        case CUE_SOUND_ENDED: return "CueListener::Cue (sound ended)";
        default: return "CueListener::Cue";
    }
}

GameListener::~GameListener() {
    if (g != nullptr) g->dragsHeard.clear();
}

Ctx GameListener::About(CastMember* member) {
    Ctx c = member != nullptr ? SpriteCtx(member) : Ctx();
    if (member == nullptr) {
        c.screen = Primary();
        c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
        c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
    }
    c.listener = static_cast<ButtonListener*>(this);
    return c;
}

void GameListener::Heard(const char* callout, CastMember* about, int cueKind) {
    const Step step;
    const std::string row = callout;
    if (g != nullptr && row == "DraggingListener::StartDragging") g->dragsHeard.insert(about);
    if (g != nullptr && row == "DraggingListener::EndDragging") g->dragsHeard.erase(about);
    auto is = [&row](const char* kind) { return row.rfind(kind, 0) == 0; };
    if ((row == "CueListener::Cue" && cueKind == CUE_SOUND_ENDED) || row == "CueListener::ChangeStateSound")
        SoundCueHeard(this);
    // A cue handed out inside the step of another sprite than the one it tells of (a sound
    // that step starts takes the channel whose ended sound's cue was still due) is a call of
    // its own: the step is half done there, as it is at no cue of the frame's cue check.
    const bool cue = row == "CueListener::Cue" || row == "CueListener::ChangeStateSound";
    const char* const cueRow = row == "CueListener::Cue" ? CueRow(cueKind) : "CueListener::ChangeStateSound";
    if (cue && g_stepping.kind != kNoStep && g_stepping.sprite != about)
        return At(cueRow, About(about), g_stepping.kind);
    if (row == "CueListener::Cue") return At(cueRow, About(about));
    if (is("DialogAttachListener::")) {
        // The dialog attached or detached is the call's dialog, whatever the shell shows.
        Ctx c = About(nullptr);
        c.dialog = static_cast<CastMemberDialog*>(about);
        return At(row, c);
    }
    if (is("DialogListener::")) {
        // The game's dialog is the call's dialog, not its self.
        Ctx c = g != nullptr && g->dialog ? About(g->dialog.get()) : About(nullptr);
        c.sprite = nullptr;
        return At(row, c);
    }
    if (is("TimerListener::")) {
        Ctx c = About(nullptr);
        // A timer the game is deleting is no longer the game's: its destructor's stop notice
        // has no self.
        c.timer = g != nullptr ? g->LiveTimer() : nullptr;
        return At(row, c);
    }
    Ctx c = About(about);
    if (row == "RemoveListener::Remove" && c.cast == nullptr) {
        // The member is on its way out and may have forgotten its cast already: the
        // cast is then the one the game shows.
        const Ctx shown = About(nullptr);
        c.cast = shown.cast;
        c.screen = shown.screen;
    }
    At(row, c);
}

}  // namespace gamefuzz
