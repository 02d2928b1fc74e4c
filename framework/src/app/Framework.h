// The application object: one per game, registered when it is constructed and reachable
// from everywhere through GetApp(). The random-number services are static so that
// configuration values and sprites can draw numbers before and without an application.
#pragma once

class ConfigFileGame;

class Framework {
public:
    // Registers the new object as the application.
    Framework();
    // Forgets the registration when this object is the registered one.
    virtual ~Framework();

    // The registered application, or null while none exists.
    static Framework* GetApp();

    // A whole number from the lower to the higher bound, both included, from the C
    // library's rand(); the bounds may come in either order.
    static int RandInt(int min, int max);
    // A number from the lower bound up to a hair (0.000001) above the higher one, from
    // rand(); the bounds may come in either order.
    static float RandFloat(float min, float max);
    // A whole number from the lower to the higher bound, both included, from the
    // application's Mersenne Twister generator; the bounds may come in either order. The
    // generator is process-wide, so numbers can be drawn before an application exists;
    // constructing the application seeds it afresh from the tick count.
    static unsigned int RandInt32(unsigned int min, unsigned int max);

    // The player's settings ("game.cfg" in the per-user folder, section [game]), opened by
    // the constructor and deleted with the application. Read its fields each time a
    // setting is needed.
    ConfigFileGame* gameConfig = nullptr;

    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};
