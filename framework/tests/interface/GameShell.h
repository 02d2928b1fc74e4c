// A game's application and shell written the way a game uses the public members of the
// application object, the shell script, the keyframe splash and the options: see
// GameShell.cpp. Built in the test suite and, by the install check, against the installed
// package; it must compile unchanged in both.
#pragma once

#include <string>
#include <vector>

namespace gameshell {

// Runs the game's uses on an application started on the current folder; every check that
// failed is one line of the result (empty when all held).
std::vector<std::string> Run();

}  // namespace gameshell
