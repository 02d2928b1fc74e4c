// Sheets made in memory, an image sprite with its state in view, and recorders of
// listener calls, for the image sprite, cursor and button tests.
#pragma once

#include "StageFixtures.h"

#include "media/Image.h"
#include "media/ImageResource.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberImage.h"
#include "stage/CueListener.h"

#include <memory>
#include <string>
#include <vector>

namespace stagetest {

// The colour of cell (column, 0) of the sheets below.
inline Color CellColour(int column) { return Color(static_cast<uint8_t>(40 * (column + 1)), 16, 200, 255); }

// Screen, cast and sheets; the sheets outlive every sprite (the screen deletes its cast's
// members first).
class SpriteTest : public ScreenTest {
protected:
    void TearDown() override {
        ScreenTest::TearDown();
        sheets.clear();
    }
    // columns x 1 cells of cw x ch in the screen's format, cell i filled with CellColour(i)
    // except its top-left pixel, which is magenta (the colour key sprites take from it).
    ImageResource* Sheet(int columns, int cw, int ch, SDL_PixelFormat* fmt = nullptr) {
        sheets.emplace_back(new ImageResource(columns, 1, cw, ch, fmt, false));
        ImageResource* sheet = sheets.back().get();
        Color key = Magenta();
        for (int i = 0; i < columns; ++i) {
            sheet->FillRect(Rectangle(i * cw, 0, cw, ch), CellColour(i));
            sheet->SetPixel(i * cw, 0, key);
        }
        return sheet;
    }
    static Color Magenta() { return Color(255, 0, 255, 255); }
    std::vector<std::unique_ptr<ImageResource>> sheets;
};

// An image sprite with its protected state in view; it counts the cycle steps the member's
// frame step makes.
class Sprite : public CastMemberImage {
public:
    using CastMemberImage::CastMemberImage;
    void HandleCycle() override {
        ++cycleSteps;
        CastMemberImage::HandleCycle();
    }
    bool Cycling() const { return _cycling; }
    bool RescalePending() const { return _rescalePending; }
    SDL_Surface* ScaledSurface() const { return _scaledSurface; }
    int cycleSteps = 0;
};

class CueRecorder : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* m, int kind, int value) override { cues.push_back({m, kind, value}); }
    struct Entry {
        CastMember* member;
        int kind, value;
    };
    std::vector<Entry> cues;
};

class ButtonRecorder : public ButtonListener {
public:
    void ButtonClicked(int id, int button) override {
        calls.push_back("clicked " + std::to_string(id) + " " + std::to_string(button));
    }
    void OnButtonOver(int id, bool over) override {
        calls.push_back("over " + std::to_string(id) + (over ? " in" : " out"));
    }
    void OnMouseUp(int id) override { calls.push_back("up " + std::to_string(id)); }
    std::vector<std::string> calls;
};

}  // namespace stagetest
