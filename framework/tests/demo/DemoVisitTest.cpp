// The demo game played through once by its own input driver (--autoplay), headless, as a
// player would: the pictures it saves of each screen are read back pixel by pixel, and the
// player list it leaves behind must hold the new player with a rating.
#include "support/TestSupport.h"

#include "foundation/Color.h"
#include "shell/ConfigFilePlayers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>

#ifdef TYVO_DEMO_EXE

namespace {

using tyvo::test::TempDir;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Shot = std::unique_ptr<SDL_Surface, SurfaceFree>;

Shot Load(const std::string& path) { return Shot(SDL_LoadBMP(path.c_str())); }

Color PixelOf(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return Color(r, g, b, 255);
}

// How many pixels of the area match.
int Count(SDL_Surface* s, int x0, int y0, int w, int h, const std::function<bool(const Color&)>& match) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (match(PixelOf(s, x, y))) ++n;
    return n;
}

std::function<bool(const Color&)> Near(int r, int g, int b, int tolerance = 12) {
    return [=](const Color& c) {
        return std::abs(c.GetR() - r) <= tolerance && std::abs(c.GetG() - g) <= tolerance &&
               std::abs(c.GetB() - b) <= tolerance;
    };
}

// The lines of the demo's debug log that say something was missing or went wrong: with its
// data complete the demo logs none (the smallest game is held to more: nothing beyond the
// lines of clean-start-log.txt).
std::string WarningLines() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data == nullptr) return "no XDG_DATA_HOME";
    const std::string log = tyvo::test::ReadFile(std::string(data) + "/Tyvo/tyvo_demo/debug.txt");
    if (log.empty()) return "no debug.txt";
    static const std::regex warning(
        R"(warning|not found|can.t (open|load)|could not|failed|no (image|font|sound)|is null|\*\*\*ERROR)",
        std::regex::icase);
    std::string found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (std::regex_search(line, warning)) found += line + "\n";
        start = end + 1;
    }
    return found;
}

}  // namespace

TEST(DemoVisit, AutoplayPlaysTheWholeVisitAndSavesEachScreen) {
    TempDir shots;
    const std::string command = std::string("'") + TYVO_DEMO_EXE + "' --autoplay --shots '" + shots.Path() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the visit did not reach its end";

    // The menu: the welcome line with the player's name, in its warm white, centred above
    // the buttons (the menu's green is far from it).
    Shot menu = Load(shots.File("menu.bmp"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->w, 800);
    EXPECT_GT(Count(menu.get(), 250, 176, 300, 34, Near(255, 240, 200, 20)), 150) << "welcome line";
    EXPECT_EQ(Count(menu.get(), 250, 176, 300, 34, Near(250, 240, 215, 6)) > 3000, false) << "no dialog over it";

    // The options: the dialog's cream panel covers the middle of the screen.
    Shot options = Load(shots.File("options.bmp"));
    ASSERT_NE(options, nullptr);
    EXPECT_GT(Count(options.get(), 240, 150, 320, 300, Near(250, 240, 215, 6)), 320 * 300 / 2) << "options dialog";
    Shot rules = Load(shots.File("rules.bmp"));
    ASSERT_NE(rules, nullptr);
    EXPECT_GT(Count(rules.get(), 200, 130, 400, 340, Near(250, 240, 215, 6)), 400 * 340 / 2) << "rules dialog";

    // The game: two cards face up, their white plates in the grid of cards.
    Shot game = Load(shots.File("game.bmp"));
    ASSERT_NE(game, nullptr);
    const int white = Count(game.get(), 187, 86, 426, 510, Near(255, 255, 255, 0));
    EXPECT_GT(white, 2 * 6000) << "face-up cards";
    EXPECT_LT(white, 4 * 6000) << "only two";

    // The end: the closing line over the empty table, no card left face down in the grid.
    Shot end = Load(shots.File("end.bmp"));
    ASSERT_NE(end, nullptr);
    EXPECT_GT(Count(end.get(), 200, 250, 400, 80, Near(255, 244, 214, 20)), 300) << "closing line";
    EXPECT_LT(Count(end.get(), 187, 86, 426, 510, Near(40, 70, 160, 10)), 50) << "no card backs";

    // The player typed on the first start is in the list, with the rating of the game.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    ConfigFilePlayers players(std::string(data) + "/Tyvo/tyvo_demo/players.cfg");
    EXPECT_EQ(players.ContainsPlayer("robin"), "Robin");
    EXPECT_EQ(players._curPlayer, "Robin");
    EXPECT_NE(players.Value("playerrating", "Robin", std::string()).Text(), "");
    EXPECT_EQ(WarningLines(), "");
}

// A second visit finds its player already chosen: it goes through the player button and
// the play-as dialog's new-player row, adds a player of its own and plays to the end too.
TEST(DemoVisit, ASecondVisitAddsAnotherPlayer) {
    const std::string command = std::string("'") + TYVO_DEMO_EXE + "' --autoplay";
    for (int visit = 1; visit <= 2; ++visit) {
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "visit " << visit << " did not reach its end";
    }
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    ConfigFilePlayers players(std::string(data) + "/Tyvo/tyvo_demo/players.cfg");
    EXPECT_EQ(players.ContainsPlayer("robin"), "Robin");
    EXPECT_EQ(players.ContainsPlayer("robin2"), "Robin2");
    EXPECT_EQ(players._curPlayer, "Robin2");
    EXPECT_NE(players.Value("playerrating", "Robin2", std::string()).Text(), "");
    EXPECT_EQ(WarningLines(), "") << "the second visit";
}

#else

TEST(DemoVisit, AutoplayPlaysTheWholeVisitAndSavesEachScreen) { GTEST_SKIP() << "built without the demo"; }
TEST(DemoVisit, ASecondVisitAddsAnotherPlayer) { GTEST_SKIP() << "built without the demo"; }

#endif
