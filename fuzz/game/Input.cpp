#include "game/Input.h"

namespace gamefuzz {

Input g_in;

}  // namespace gamefuzz
