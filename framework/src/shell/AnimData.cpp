/*
 * Starts both points at (0, 0); other members keep their in-class defaults.
 */
#include "shell/AnimData.h"

AnimData::AnimData() : pos(0, 0), shadow(0, 0) {}

AnimData::~AnimData() = default;
