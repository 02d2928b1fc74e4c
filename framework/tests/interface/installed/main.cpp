// The game's shell of the interface test as a program of its own, built by the install
// check against the installed package: exit code 0 when every use worked.
#include "interface/GameShell.h"

#include <cstdio>
#include <string>
#include <vector>

int main() {
    const std::vector<std::string> failed = gameshell::Run();
    for (const std::string& line : failed) std::printf("game shell: %s\n", line.c_str());
    std::printf("game shell: %s\n", failed.empty() ? "every use worked" : "FAILED");
    return failed.empty() ? 0 : 1;
}
