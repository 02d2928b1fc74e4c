#include "FadeOutCue.h"

namespace {
// The screen's cue when its fade-out ends at alpha 0.
const int kFadedOut = 8;
}  // namespace

FadeOutCue::FadeOutCue(std::function<void()> atBlack) : _atBlack(std::move(atBlack)) {}

void FadeOutCue::Cue(CastMember* member, int kind, int) {
    if (member == nullptr && kind == kFadedOut && _atBlack) _atBlack();
}
