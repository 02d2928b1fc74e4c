// A few hundred random frames of image sprites (moving by small steps and jumps, partly off
// the screen, appearing, hiding, deleted, changing priority, opacity and cell) painted by
// the screen, against a plain painter: after every frame the whole screen must equal the
// background and every visible sprite drawn back to front with plain SDL blits from the
// test's own copies of the cells. Sprites come from keyed sheets with and without RLE,
// keyed again with a colour, opaque sheets and a sheet with an alpha channel.
//
// The rectangles a windowed screen hands to the display are pinned too: their sequence
// over the whole run is folded into one number recorded from the painting as it was when
// the test was written (the rules that choose them must not drift while the painting
// underneath is made faster).
#include "StageFixtures.h"

#include "../media/ImageFixtures.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/CastMemberImage.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using stagetest::FakeClock;

const int kW = 800, kH = 600;

// A screen that folds every list of rectangles it pushes to the display into a hash.
class RecordingScreen : public AnimationManager {
public:
    RecordingScreen(SDL_Surface* video, bool fullScreen, GameTime* clock)
        : AnimationManager(nullptr, video, fullScreen, true, clock) {}
    void UpdateRects() override {
        Fold(0xFFFF);  // a list starts
        for (Rectangle* r : *GetDirtyRects()) {
            if (r == nullptr) {
                Fold(0xFFFE);
                continue;
            }
            Fold(static_cast<uint16_t>(r->x));
            Fold(static_cast<uint16_t>(r->y));
            Fold(static_cast<uint16_t>(r->w));
            Fold(static_cast<uint16_t>(r->h));
        }
        AnimationManager::UpdateRects();
    }
    uint64_t hash = 1469598103934665603ull;

private:
    void Fold(uint16_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    }
};

// How a sprite's sheet was made and keyed.
enum Kind { kKeyedRle, kKeyed, kKeyedRleColour, kOpaque, kPerPixel, kKinds };

struct SheetSpec {
    int columns, w, h;
};
const SheetSpec kSpecs[kKinds] = {{4, 64, 64}, {3, 48, 40}, {4, 64, 64}, {2, 30, 34}, {2, 40, 40}};

struct Sprite {
    CastMemberImage* member;
    Kind kind;
    int column;
};

class RandomFramesPaintTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        video = SDL_SetVideoMode(kW, kH, 32, SDL_SWSURFACE);
        ASSERT_NE(video, nullptr);
        Rectangle::SetScreenWH(kW, kH);
        Canvas::SetDefaultPixelFormat(video->format);
        SDL_VideoWrapper::_desiredScreenX = kW;
        SDL_VideoWrapper::_desiredScreenY = kH;
        clock = new FakeClock;
        screen = new RecordingScreen(video, GetParam(), clock);
        MakeSheets();
        MakeBackground();
    }
    void TearDown() override {
        delete screen;
        for (auto& sheet : sheets) delete sheet;
        for (auto& cells : reference)
            for (SDL_Surface* s : cells) SDL_FreeSurface(s);
        SDL_FreeSurface(painted);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Cell pixels: magenta (the key) around random blobs, the top-left pixel always the
    // key; opaque cells are noise; alpha cells carry every alpha from 0 to 255.
    uint32_t CellPixel(Kind kind, int x, int y, std::mt19937& rng) {
        const uint32_t noise = rng() & 0xFFFFFF;
        if (kind == kOpaque) return 0xFF000000u | noise;
        if (kind == kPerPixel) return (static_cast<uint32_t>(rng() & 0xFF) << 24) | noise;
        const bool blob = x != 0 && y != 0 && ((x / 5 + y / 7) % 3 != 0 || rng() % 4 == 0);
        return blob && noise != 0xFF00FF ? 0xFF000000u | noise : 0xFFFF00FFu;
    }

    void MakeSheets() {
        std::mt19937 rng(77);
        for (int k = 0; k < kKinds; ++k) {
            const Kind kind = static_cast<Kind>(k);
            const SheetSpec& spec = kSpecs[k];
            const int w = spec.columns * spec.w, h = spec.h;
            std::vector<uint32_t> px(static_cast<size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = CellPixel(kind, x % spec.w, y, rng);
            const std::string path = "sheet" + std::to_string(k) + ".png";
            std::string png = tyvo::test::MakePng(w, h, px, kind == kPerPixel);
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
            const bool rle = kind == kKeyedRle || kind == kKeyedRleColour;
            sheets.push_back(new ImageResource(path, spec.columns, 1, kind == kPerPixel ? PerPixelFormat : nullptr,
                                               kind != kOpaque, rle));
            ASSERT_TRUE(sheets.back()->IsValid());
            // The plain painter's copies: one surface per cell, keyed without RLE.
            std::vector<SDL_Surface*> cells;
            for (int c = 0; c < spec.columns; ++c) {
                // In the layout the screen blits from: the screen's, or the alpha file's own.
                const SDL_PixelFormat* lf = kind == kPerPixel ? sheets.back()->GetSurface()->format : video->format;
                SDL_Surface* s = SDL_CreateRGBSurface(0, spec.w, spec.h, 32, lf->Rmask, lf->Gmask, lf->Bmask, lf->Amask);
                for (int y = 0; y < spec.h; ++y)
                    for (int x = 0; x < spec.w; ++x) {
                        const uint32_t p = px[static_cast<size_t>(y * w + c * spec.w + x)];
                        static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                            SDL_MapRGBA(s->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
                    }
                if (kind != kOpaque && kind != kPerPixel)
                    SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
                cells.push_back(s);
            }
            reference.push_back(cells);
        }
    }

    void MakeBackground() {
        background = std::make_unique<Canvas>(kW, kH, nullptr);
        SDL_Surface* s = background->GetSurface();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGB(s->format, static_cast<Uint8>(x / 4), static_cast<Uint8>(y / 3),
                               static_cast<Uint8>((x * y) & 0x7F));
        backgroundImage = std::make_unique<Image>(background.get());
        screen->GetCast()->SetBackground(backgroundImage.get());
    }

    void AddSprite(std::mt19937& rng) {
        const Kind kind = static_cast<Kind>(rng() % kKinds);
        const int column = static_cast<int>(rng() % static_cast<unsigned>(kSpecs[kind].columns));
        const int x = static_cast<int>(rng() % 900) - 60, y = static_cast<int>(rng() % 700) - 60;
        auto* m = new CastMemberImage(screen->GetCast(), x, y, 1 + static_cast<int>(rng() % 12), sheets[size_t(kind)],
                                      column, 0);
        if (kind == kKeyedRleColour) {
            Color key = Color::Magenta();
            m->UseTransparency(key);
        }
        sprites.push_back({m, kind, column});
    }

    // One random change to the scene.
    void Change(std::mt19937& rng) {
        if (sprites.size() < 6 || rng() % 30 == 0) {
            AddSprite(rng);
            return;
        }
        const size_t i = rng() % sprites.size();
        Sprite& s = sprites[i];
        CastMemberImage* m = s.member;
        switch (rng() % 16) {
            case 0:
                m->Move(static_cast<int>(rng() % 900) - 60, static_cast<int>(rng() % 700) - 60, false);
                break;
            case 1:
                m->Hide();
                break;
            case 2:
                m->Show();
                break;
            case 3:
                m->SetPriority(1 + static_cast<int>(rng() % 12), false);
                break;
            case 4:
                // Opacity of an alpha sheet is a copy with its alpha scaled: not this test's
                // concern, those sprites stay opaque.
                if (s.kind != kPerPixel) m->SetAlpha(rng() % 3 == 0 ? 255 : static_cast<int>(rng() % 256));
                break;
            case 5:
                s.column = static_cast<int>(rng() % static_cast<unsigned>(kSpecs[s.kind].columns));
                m->SetFrame(s.column, 0);
                break;
            case 6:
                if (sprites.size() > 6 && rng() % 3 == 0) {
                    screen->GetCast()->SafeDelete(m);
                    sprites.erase(sprites.begin() + static_cast<long>(i));
                }
                break;
            default: {
                const int dx = static_cast<int>(rng() % 7) - 3, dy = static_cast<int>(rng() % 7) - 3;
                m->Move(m->GetX() + dx, m->GetY() + dy, false);
                break;
            }
        }
    }

    // The scene painted from scratch with plain SDL blits.
    SDL_Surface* PaintPlainly() {
        if (painted == nullptr)
            painted = SDL_CreateRGBSurface(0, kW, kH, 32, video->format->Rmask, video->format->Gmask,
                                           video->format->Bmask, 0);
        SDL_BlitSurface(background->GetSurface(), nullptr, painted, nullptr);
        std::map<CastMember*, const Sprite*> byMember;
        for (const Sprite& s : sprites) byMember[s.member] = &s;
        const std::vector<CastMember*>& members = *screen->GetCast()->GetCastMembers();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            CastMember* m = *it;
            if (!m->IsVisible()) continue;
            const Sprite* s = byMember.at(m);
            SDL_Surface* cell = reference[size_t(s->kind)][size_t(s->column)];
            SDL_SetAlpha(cell, SDL_SRCALPHA, static_cast<Uint8>(m->GetAlpha()));
            SDL_Rect to = {static_cast<Sint16>(m->GetX()), static_cast<Sint16>(m->GetY()), 0, 0};
            SDL_BlitSurface(cell, nullptr, painted, &to);
        }
        return painted;
    }

    // Empty when the screen shows exactly the plain painting.
    std::string Difference() {
        SDL_Surface* want = PaintPlainly();
        for (int y = 0; y < kH; ++y) {
            const auto* a = static_cast<const uint32_t*>(video->pixels) + y * video->pitch / 4;
            const auto* b = static_cast<const uint32_t*>(want->pixels) + y * want->pitch / 4;
            if (std::memcmp(a, b, kW * 4) == 0) continue;
            for (int x = 0; x < kW; ++x)
                if (a[x] != b[x]) {
                    char text[128];
                    std::snprintf(text, sizeof(text), "pixel (%d, %d): screen %08x, plain painting %08x", x, y, a[x],
                                  b[x]);
                    return text;
                }
        }
        return std::string();
    }

    SDL_Surface* video = nullptr;
    FakeClock* clock = nullptr;
    RecordingScreen* screen = nullptr;
    std::vector<ImageResource*> sheets;
    std::vector<std::vector<SDL_Surface*>> reference;
    std::unique_ptr<Canvas> background;
    std::unique_ptr<Image> backgroundImage;
    std::vector<Sprite> sprites;
    SDL_Surface* painted = nullptr;
};

// The sequence of rectangles the windowed run below hands to the display, as painted when
// this test was written.
const uint64_t kWindowedRectangles = 16534058772504906862ull;

TEST_P(RandomFramesPaintTest, EveryFrameEqualsThePlainPaintingOfTheScene) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 12; ++i) AddSprite(rng);
    // A full screen shows its first picture only in the frame after the one it was made in
    // (the screen's first full repaint marks the page the next frame paints): the
    // comparison starts once the screen has been painted whole.
    for (uint32_t t = 0; t < 2; ++t) {
        clock->now = t;
        screen->DoIt();
        screen->Render();
    }
    const int frames = 320;
    for (int frame = 0; frame < frames; ++frame) {
        const int changes = static_cast<int>(rng() % 6);
        for (int c = 0; c < changes; ++c) Change(rng);
        clock->now = static_cast<uint32_t>(16 + frame * 16);
        screen->DoIt();
        screen->Render();
        const std::string diff = Difference();
        ASSERT_EQ(diff, "") << "frame " << frame << " of " << frames << ", " << sprites.size() << " sprites";
    }
    if (!GetParam()) {
        EXPECT_EQ(screen->hash, kWindowedRectangles);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RandomFramesPaintTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "FullScreen" : "Windowed"; });

}  // namespace
