// Control sections written as files, the pictures they name, a theme ("cfg/skin.cfg")
// and an image index ("cfg/images.cfg") behind an application object, whose image store
// serves the name keys.
#pragma once

#include "DialogFixtures.h"

#include "app/Framework.h"
#include "dialogs/Control.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace dialogtest {

using stagetest::SameRGB;

class ControlTest : public DialogTest {
protected:
    void SetUp() override {
        tyvo::test::WriteFile("cfg/skin.cfg", theme);
        tyvo::test::WriteFile("cfg/images.cfg", "[images]\nboxes=img/boxes.bmp,4,1\ntiles=img/tiles.bmp,3,3\n");
        app = std::make_unique<Framework>();
        DialogTest::SetUp();
        // Box looks, a 3x3 tile sheet, a track and a knob.
        Bmp("img/boxes.bmp", 20, 16, {kNormal, kPressed, kHover, kInactive});
        Bmp("img/tiles.bmp", 30, 30, {kNormal});
        Bmp("img/track.bmp", 120, 12, {kNormal});
        Bmp("img/knob.bmp", 10, 20, {kPressed});
        Bmp("img/column.bmp", 12, 120, {kNormal});
        Bmp("img/strip.bmp", 10, 10, {kNormal, kPressed, kHover, kInactive});
    }
    void TearDown() override {
        DialogTest::TearDown();  // the dialogs and their controls go with the cast
        configs.clear();
        app.reset();
    }
    // The file exactly as given, read back in plain form.
    ConfigFile* Cfg(const std::string& text, const std::string& path = "cfg/dtest.cfg") {
        tyvo::test::WriteFile(path, text);
        configs.emplace_back(new ConfigFile(path, false, true));
        return configs.back().get();
    }
    // A picture of w x h cells side by side, each one solid colour, its top-left pixel
    // magenta (the colour key that colour-keyed pictures take).
    static void Bmp(const std::string& path, int w, int h, const std::vector<Color>& colours) {
        tyvo::test::WriteFile(path, "");
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w * static_cast<int>(colours.size()), h, 32, 0x00FF0000,
                                              0x0000FF00, 0x000000FF, 0);
        for (size_t i = 0; i < colours.size(); ++i) {
            SDL_Rect r{static_cast<Sint16>(i * w), 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, colours[i].GetR(), colours[i].GetG(), colours[i].GetB()));
        }
        SDL_Rect key{0, 0, 1, 1};
        SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
    }
    // A control of that type word, loaded from [section].
    template <class T>
    std::unique_ptr<T> Make(ConfigFile* cfg, const std::string& section, bool* loaded = nullptr) {
        Control* c = Control::CreateControlFromConfig(cfg, section);
        T* typed = dynamic_cast<T*>(c);
        if (typed == nullptr) {
            delete c;
            ADD_FAILURE() << "[" << section << "] is no control of the expected kind";
            return nullptr;
        }
        const bool ok = typed->Load(cfg, section);
        if (loaded != nullptr) *loaded = ok;
        return std::unique_ptr<T>(typed);
    }
    CastMemberDialog* NewDialog() {
        auto* d = new CastMemberDialog(cast, 1, nullptr, nullptr);
        d->Move(0, 0, true);
        return d;
    }
    static bool ColourKeyed(Image* image) {
        return image != nullptr && image->GetCanvas() != nullptr &&
               (image->GetCanvas()->GetSurface()->flags & SDL_SRCCOLORKEY) != 0;
    }
    static bool PerPixel(Image* image) {
        return image != nullptr && image->GetCanvas() != nullptr &&
               image->GetCanvas()->GetSurface()->format->Amask != 0;
    }
    static std::string FontKey() { return std::string("font=") + kFontFile + "\n"; }

    std::string theme = "[controllabel]\n" + FontKey() + "fontsize=20\ncol=255,255,0\nshadowdepth=1\n";
    std::unique_ptr<Framework> app;
    std::vector<std::unique_ptr<ConfigFile>> configs;
};

}  // namespace dialogtest
