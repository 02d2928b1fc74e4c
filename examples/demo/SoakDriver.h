// The random player of --soak SEED: clicks and drags anywhere, dialogs included, keys and
// typed names a storage or a text box can choke on (non-ASCII, very long, empty, "..",
// "/", "[x]", "=", control characters), focus lost and gained, the window minimised and
// restored and, now and then, closed (also in the background while the music fades out).
// In a game it asks for the hint and closes it at once, and for the next level. Half of what it does is aimed: it opens the dialogs
// that write the player list and the settings, types names into them, confirms them and
// plays games to their end, so a run keeps the per-user files busy. Everything comes from
// one generator seeded with SEED, so a run that failed replays with the same seed (the
// frames between two actions depend on timing, so a replay is close, not exact).
#pragma once

#include "InputDriver.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class CastMemberDialog;

class SoakDriver : public InputDriver {
public:
    explicit SoakDriver(uint32_t seed);
    void Frame(DemoGame& game) override;

private:
    // An action of a later frame (the steps of a drag, the keys of a name).
    struct Later {
        long frame;
        std::function<void()> action;
    };
    void At(long frame, std::function<void()> action);

    int Roll(int n);  // 0 .. n-1
    bool Chance(int percent) { return Roll(100) < percent; }

    void Aimed(DemoGame& game);
    void Random(DemoGame& game);
    void ClickSomewhere(DemoGame& game);
    void Drag(int x0, int y0, int x1, int y1);
    void TypeName();
    void PlayCard(DemoGame& game);
    void Focus();
    void QuitDuringMusicFade(DemoGame& game);
    // The dialog the shown cast holds, if any.
    static CastMemberDialog* OpenDialog(DemoGame& game);

    std::mt19937 _rng;
    std::vector<Later> _later;
    long _frame = 0;
    long _next = 0;
    bool _minimised = false;
    bool _unfocused = false;
    bool _musicFading = false;
    // The window is about to close: nothing else is done.
    bool _quitting = false;
};
