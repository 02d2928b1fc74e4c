// The hand-over of a downloaded update to an outside installer. There is no installer on
// this platform: every offer is declined, and the shell then takes its own way (it sends
// the player to the game's web page).
#pragma once

#include <string>

class AutoUpdater {
public:
    // Both decline: nothing is started and false comes back, whatever the path.
    static bool HandleUpdate(std::string path);
    static bool HandleUpdateNew(std::string path);
};
