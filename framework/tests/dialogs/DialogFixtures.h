// A dummy-video screen with input ticks, a TrueType font, generated pictures and a
// listener that records what dialogs report, for the dialog tests.
#pragma once

#include "stage/InputFixtures.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "media/Font.h"
#include "media/Image.h"

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

namespace dialogtest {

using stagetest::InputClock;

inline const char* const kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

inline std::vector<std::string>& Reports() {
    static std::vector<std::string> log;
    return log;
}

inline std::string R(const std::string& what, int a, int b = -99, int c = -99) {
    std::string s = what + " " + std::to_string(a);
    if (b != -99) s += "," + std::to_string(b);
    if (c != -99) s += "," + std::to_string(c);
    return s;
}

class RecordingListener : public DialogListener {
public:
    explicit RecordingListener(std::string tag = "L") : tag(std::move(tag)) {}
    void DialogTimesUp(int id) override { Reports().push_back(tag + R(" times up", id)); }
    void DialogButtonClicked(int id, int item, int v) override { Reports().push_back(tag + R(" clicked", id, item, v)); }
    void DialogItemSet(int id, int item, int sub, bool v) override {
        Reports().push_back(tag + R(" set", id, item, sub) + (v ? " on" : " off"));
    }
    void DialogItemSet(int id, int item, int sub, std::string v) override {
        Reports().push_back(tag + R(" text", id, item, sub) + " '" + v + "'");
    }
    void DialogDetached(int id) override { Reports().push_back(tag + R(" detached", id)); }
    std::string tag;
};

// A dialog whose own hooks record too, so the order hook-then-listener shows.
class HookDialog : public CastMemberDialog {
public:
    using CastMemberDialog::CastMemberDialog;
    void DialogTimesUp(int id) override { Reports().push_back(R("H times up", id)); }
    void DialogButtonClicked(int id, int item, int v) override { Reports().push_back(R("H clicked", id, item, v)); }
    void DialogDetached(int id) override { Reports().push_back(R("H detached", id)); }
    bool ValidateCloseDialog(int id) override { return refuseOK ? false : CastMemberDialog::ValidateCloseDialog(id); }
    using CastMemberDialog::_radioSetting;
    bool refuseOK = false;
};

class DialogTest : public stagetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        InputClock::Install();
        InputClock::Now() = 5000;
        Reports().clear();
        ASSERT_EQ(TTF_Init(), 0);
        font = std::make_unique<Font>(kFontFile, 16);
        ASSERT_NE(font->GetRawFont(), nullptr);
    }
    void TearDown() override {
        ScreenTest::TearDown();  // the dialogs go with the cast, before their pictures
        images.clear();
        font.reset();
        TTF_Quit();
    }
    // One frame at input time and screen time t.
    void At(uint32_t t) {
        InputClock::Now() = t;
        Frame(t);
    }
    // Frames every 50 ms from t on for span ms (the dialog's script states and fades step
    // once per frame); t ends at the last one.
    void Settle(uint32_t& t, uint32_t span) {
        for (const uint32_t end = t + span; t < end;) At(t += 50);
    }
    // A strip of frames of w x h, each one solid colour but for a magenta top-left pixel,
    // as a file loaded into an image.
    Image* Strip(const std::string& name, int w, int h, const std::vector<Color>& colours) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w * static_cast<int>(colours.size()), h, 32,
                                              0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        for (size_t i = 0; i < colours.size(); ++i) {
            SDL_Rect r{static_cast<Sint16>(i * w), 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, colours[i].GetR(), colours[i].GetG(), colours[i].GetB()));
        }
        // The top-left pixel is the colour key that buttons and check boxes take.
        SDL_Rect key{0, 0, 1, 1};
        SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
        const std::string path = name + ".bmp";
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
        images.emplace_back(new Image(path, static_cast<SDL_PixelFormat*>(nullptr)));
        return images.back().get();
    }
    // The four looks of a button: normal, pressed, hover, inactive.
    Image* Button(const std::string& name, int w, int h) {
        return Strip(name, w, h, {kNormal, kPressed, kHover, kInactive});
    }
    bool Has(const std::string& line) {
        return std::find(Reports().begin(), Reports().end(), line) != Reports().end();
    }
    static inline const Color kNormal = Color(10, 200, 10, 255);
    static inline const Color kPressed = Color(200, 10, 10, 255);
    static inline const Color kHover = Color(10, 10, 200, 255);
    static inline const Color kInactive = Color(90, 90, 90, 255);
    std::unique_ptr<Font> font;
    std::vector<std::unique_ptr<Image>> images;
};

}  // namespace dialogtest
