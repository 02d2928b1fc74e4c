/*
 * Finds the running game's shell by a cross-cast, with null or an empty context when there is
 * none.
 */
#include "game/GameShell.h"

namespace gamefuzz {

GameShellSide* ShellSide() { return g != nullptr ? dynamic_cast<GameShellSide*>(g->shell.get()) : nullptr; }

Ctx ShellCtx() { return ShellSide() != nullptr ? ShellSide()->Own() : Ctx(); }

}  // namespace gamefuzz
