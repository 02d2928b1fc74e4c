#pragma once

#include "app/Framework.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/Listener.h"
#include "foundation/Timer.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/Script.h"

namespace gamefuzz {

// What a hook can reach: the victims of its row that exist for this call.
struct Ctx {
    CastMember* sprite = nullptr;  // self, when a sprite or dialog makes the call
    Timer* timer = nullptr;        // self, when a timer makes the call
    Script* script = nullptr;      // self, when the shell makes the call
    Cast* cast = nullptr;
    AnimationManager* screen = nullptr;
    CastMemberDialog* dialog = nullptr;
    Listener* listener = nullptr;
    Framework* app = nullptr;
    DialogItem* item = nullptr;  // the item a dialog asks about
};

}  // namespace gamefuzz
