/*
 * Starts a record with no configuration file; Anim's numbers begin at zero.
 */
#include "shell/Anim.h"

Anim::Anim() : config() {}

Anim::~Anim() = default;
