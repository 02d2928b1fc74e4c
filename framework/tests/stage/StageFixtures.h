// Probe members, a settable clock and a dummy-video screen for the stage tests.
#pragma once

#include "foundation/GameTime.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/RemoveListener.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace stagetest {

// A clock the test sets by hand.
class FakeClock : public GameTime {
public:
    uint32_t Time() override { return now; }
    uint32_t now = 0;
};

// Shared log of what probes saw, in order.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A member that paints a solid colour and records its calls.
class Probe : public CastMember {
public:
    Probe(Cast* cast, int x, int y, int w, int h, int priority, Color colour = Color(255, 0, 0, 255),
          std::string name = "p")
        : CastMember(cast, x, y, priority), colour(colour), tag(std::move(name)) {
        SetDimensions(w, h);
    }
    ~Probe() override { Log().push_back("delete " + tag); }
    void Paint(Canvas* canvas, Rectangle* r) override {
        ++paints;
        Rectangle area = GetRect() - *r;
        if (!area.IsEmpty()) canvas->FillRect(area, colour);
    }
    void Animate(unsigned int now) override {
        CastMember::Animate(now);
        ++animates;
        lastNow = now;
        Log().push_back("animate " + tag);
        if (onAnimate) onAnimate(this);
    }
    void RemovedFromCast() override {
        Log().push_back("removed " + tag);
        CastMember::RemovedFromCast();
    }
    bool IsMarkedForDeletion() const { return _deleteOnRemoved; }
    Color colour;
    std::string tag;
    int paints = 0;
    int animates = 0;
    unsigned int lastNow = 0;
    std::function<void(Probe*)> onAnimate;
};

class RemoveRecorder : public RemoveListener {
public:
    void Remove(CastMember* m, bool willDelete) override {
        calls.push_back({m, willDelete});
    }
    std::vector<std::pair<CastMember*, bool>> calls;
};

// An 800x600x32 software video surface under the dummy driver, the game area set, and a
// primary windowed screen over it on a fake clock.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Surface* video = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(video, nullptr);
        Rectangle::SetScreenWH(800, 600);
        Log().clear();
        clock = new FakeClock;
        mgr = new AnimationManager(nullptr, video, fullScreen, true, clock);
        cast = mgr->GetCast();
    }
    void TearDown() override {
        delete mgr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // One frame at time t.
    void Frame(uint32_t t) {
        clock->now = t;
        mgr->DoIt();
        mgr->Render();
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }
    bool fullScreen = false;
    FakeClock* clock = nullptr;
    AnimationManager* mgr = nullptr;
    Cast* cast = nullptr;
};

inline bool SameRGB(const Color& a, const Color& b, int tolerance = 0) {
    return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
           std::abs(a.GetB() - b.GetB()) <= tolerance;
}

}  // namespace stagetest
