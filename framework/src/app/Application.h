// The process object of a game. Here: the process-wide switch that sprites, canvases and
// rendered text consult before they make a drop shadow.
#pragma once

class Application {
public:
    // Drop shadows are off until a game (or its settings) turns them on.
    static void AllowDropShadows(bool on);
    static bool DropShadowsAllowed();

private:
    static bool allowDropShadows;
};
