/*
 * Reveals the picture through a grid of cells drawn in random order. The constructor fixes the
 * grid and fills the order array, TransitionBegin shuffles it, and DoIt turns the eased progress
 * into a count and draws that many cells from the front of the array. Since the order stays put
 * during the run, cells shown in one frame are shown again in later ones as long as the progress
 * does not fall.
 */
#include "stage/ScreenTransitionPixels.h"

#include "app/Framework.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "stage/AnimationManager.h"

#include <algorithm>
#include <utility>

ScreenTransitionPixels::ScreenTransitionPixels(AnimationManager* manager, Image* image, int time,
                                               CueListener* listener, Dimension cellSize, bool useColour,
                                               Color colour)
    : ScreenTransition(manager, image, time, listener), _cellSize(cellSize), _useColour(useColour), _colour(colour) {
    // Also keeps zero or negative sizes from dividing the screen into nothing.
    if (_cellSize.w * _cellSize.h <= 7 || _cellSize.w <= 0 || _cellSize.h <= 0) _cellSize.Set(3, 3);
    const int w = ScreenW(), h = ScreenH();
    // Rounds up so the last column and row reach the screen's edge: 800 pixels in cells of 30 give
    // 829 / 30 = 27 columns, the last one overhanging by 10.
    _cols = (w + _cellSize.w - 1) / _cellSize.w;
    _rows = (h + _cellSize.h - 1) / _cellSize.h;
    const int n = _cols * _rows;
    _cellOrder = new int[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) _cellOrder[i] = i;
}

ScreenTransitionPixels::~ScreenTransitionPixels() {
    delete[] _cellOrder;
    _cellOrder = nullptr;
}

void ScreenTransitionPixels::TransitionBegin() {
    const int n = _cols * _rows;
    if (n <= 0) return;
    // Swapping keeps each cell number in the array exactly once, so drawing all n entries covers
    // the whole grid.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            const int j = Framework::RandInt(0, n - 1);
            std::swap(_cellOrder[i], _cellOrder[j]);
        }
    }
}

// Cells are numbered row by row: with 27 columns of 30 x 30 cells, cell 30 is column 3 of row 1,
// at (90, 30).
Rectangle ScreenTransitionPixels::CellRect(int c) {
    return Rectangle(static_cast<int16_t>(_cellSize.w * (c % _cols)), static_cast<int16_t>(_cellSize.h * (c / _cols)),
                     static_cast<int16_t>(_cellSize.w), static_cast<int16_t>(_cellSize.h));
}

void ScreenTransitionPixels::DoIt(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr) return;
    const int n = _cols * _rows;
    if (n <= 0) return;
    const float v = static_cast<float>(EasedProgress());
    // Curves that overshoot 1 would ask for more cells than there are: all of them then.
    const int k = std::max(0, std::min(n, static_cast<int>(v * static_cast<float>(n))));
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    if (!_useColour) {
        for (int i = 0; i < k; ++i) BlitImagePart(canvas, CellRect(_cellOrder[i]));
    } else if (2 * k < n) {
        // The branch condition keeps 2 * k below n, so the index stays inside the array. With n =
        // 100 and progress 0.25, k is 25 and 50 cells are filled.
        for (int i = 0; i < 2 * k; ++i) canvas->FillRect(CellRect(_cellOrder[i]), _colour);
    } else {
        // Reached from k = 50 of 100 on, when doubling would already fill the whole grid.
        canvas->Clear(_colour);
        for (int i = 0; i < k; ++i) BlitImagePart(canvas, CellRect(_cellOrder[i]));
    }
    canvas->SetClipRect(saved);
}

void ScreenTransitionPixels::TransitionEnded() { InstallPictureAndShowScreen(); }
