/*
 * Lets the base dialog handle the deleted player first, then reports it in the shell's context
 * with this dialog filled in.
 */
#include "game/GamePlayAs.h"

#include "game/Answers.h"
#include "game/GameShell.h"
#include "game/Rows.h"

#include "foundation/WatchedPtr.h"

namespace gamefuzz {

void GamePlayAs::ScriptDeletedPlayer(std::string name) {
    const Lifeline::Watch life = WatchOf(this);
    PlayAsDialog::ScriptDeletedPlayer(name);
    // A dialog gone after the base call is only noted as reached, as no context may point to it.
    if (life.Gone()) return Reach("PlayAsDialog::ScriptDeletedPlayer");
    Ctx c = ShellCtx();
    c.dialog = this;
    At("PlayAsDialog::ScriptDeletedPlayer", c);
}

}  // namespace gamefuzz
