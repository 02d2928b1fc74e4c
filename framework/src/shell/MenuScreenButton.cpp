#include "shell/MenuScreenButton.h"

MenuScreenButton::MenuScreenButton() : pos(0, 0), shadow(0, 0) {}

// The picture belongs to the configuration that loaded it.
MenuScreenButton::~MenuScreenButton() = default;
