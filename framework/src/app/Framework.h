// The application object: one per game, registered when it is constructed and reachable
// from everywhere through GetApp(). The random-number services are static so that
// configuration values and sprites can draw numbers before and without an application.
#pragma once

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

    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};
