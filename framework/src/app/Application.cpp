#include "app/Application.h"

bool Application::allowDropShadows = false;

void Application::AllowDropShadows(bool on) { allowDropShadows = on; }

bool Application::DropShadowsAllowed() { return allowDropShadows; }
