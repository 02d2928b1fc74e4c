// What the game may delete at a call, and how it deletes it.
#pragma once

#include "game/CallContext.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"

#include <string>

namespace gamefuzz {

// A board sprite on the call's cast other than the call's own.
CastMember* OtherThan(const Ctx& c);

// The shell's menu cast is a member of the shell: no game can delete it. The game cast is
// the primary screen's own, which the screen deletes again ("own-cast").
bool IsShellCast(const Cast* cast);

// Whether the call has a victim of the kind (Victim) to delete.
bool Present(const Ctx& c, int v);
void Delete(const Ctx& c, int v);
// The victims present at the call, a bit each (1 << Victim): those its row allows, and
// those it forbids.
void VictimsAt(const std::string& row, const Ctx& c, int& allowed, int& forbidden);

// Emptying the shell's menu cast takes the shell's own menu sprites out of the only owner
// that deletes them: they leak ("menu-removeall").
bool SparedCast(const Cast* cast);

}  // namespace gamefuzz
