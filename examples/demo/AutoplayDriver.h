// The scripted visit of --autoplay: a new player types a name (on the first start, or
// through the player button when someone played before), opens the options and moves
// the sound volume, pages through the rules, plays one game to its end and quits. Each
// step waits for the screen it needs, then pushes the clicks and keys a player would; a
// step that does not see its screen within its time stops the run with code 3, so a broken
// road fails loudly instead of hanging. A visit may stop after a named step (--until), so
// a run that only needs the screens up to it is short.
#pragma once

#include "InputDriver.h"

#include <functional>
#include <string>
#include <vector>

class CastMember;
class CastMemberDialog;

class AutoplayDriver : public InputDriver {
public:
    // until: the visit ends (code 0) once the step of that name is done; "" plays it all.
    explicit AutoplayDriver(std::string until = "");
    void Frame(DemoGame& game) override;

private:
    // A step answers true when it is done; it is asked once a frame.
    using Step = std::function<bool(DemoGame&)>;
    void Add(const std::string& name, Step step, int maxFrames = 1500);
    // Steps made of the usual parts.
    void Wait(int frames);
    void Shot(const std::string& name);
    void WaitFor(const std::string& name, std::function<bool(DemoGame&)> ready, int settleFrames = 30);
    void Do(const std::string& name, std::function<void(DemoGame&)> action);

    static void ClickMember(CastMember* member);
    static void ClickItem(CastMemberDialog* dialog, int id);
    // The next card a player who remembers every card would turn; -1 when none can be.
    static int NextCard(DemoGame& game, bool missFirst);

    struct Entry {
        std::string name;
        Step step;
        int maxFrames;
    };
    std::vector<Entry> _steps;
    std::string _until;
    size_t _current = 0;
    int _framesInStep = 0;
    int _countdown = 0;
    Uint32 _formShownAt = 0;  // when the enter-name form was first seen (screen ticks), 0 before
    int _volumeBefore = -1;
    int _dragFrom = 0, _dragStep = 0;
    bool _missed = false;
    // The name typed: "Robin", or "Robin2" and on when the list has it already.
    std::string _name;
};
