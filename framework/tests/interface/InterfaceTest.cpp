// The public members of the application, the shell and the options as a game uses them:
// the game's shell must build against the library's headers, and every use must work.
#include "interface/GameShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GameShellInterface, EveryUseOfThePublicMembersWorks) {
    const std::vector<std::string> failed = gameshell::Run();
    for (const std::string& line : failed) ADD_FAILURE() << line;
}
