/*
 * Construction and destruction of a keyframe command, whose argument starts empty.
 */
#include "shell/KeyframeChange.h"

KeyframeChange::KeyframeChange() : argument() {}

KeyframeChange::~KeyframeChange() = default;
