// The new picture appears cell by cell in a shuffled order. With a colour, the cells first
// fill with the colour over the old screen (twice as fast over the first half of the time),
// then the screen turns to the colour and the new picture's cells appear over it.
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "stage/ScreenTransition.h"

class ScreenTransitionPixels : public ScreenTransition {
public:
    // Cells smaller than 8 pixels become 3 x 3; the grid covers the screen's size now.
    ScreenTransitionPixels(AnimationManager* manager, Image* image, int time, CueListener* listener,
                           Dimension cellSize, bool useColour, Color colour);
    ~ScreenTransitionPixels() override;

    // Shuffles the cell order (two passes of random swaps).
    void TransitionBegin() override;
    void DoIt(Canvas* canvas, Rectangle* r) override;
    void TransitionEnded() override;

    int GetCols() const { return _cols; }
    int GetRows() const { return _rows; }
    const Dimension& GetCellSize() const { return _cellSize; }
    const int* GetCellOrder() const { return _cellOrder; }

private:
    // The screen rectangle of cell c.
    Rectangle CellRect(int c);

    int* _cellOrder = nullptr;  // owned, cols x rows entries
    Dimension _cellSize;
    int _cols = 0;
    int _rows = 0;
    bool _useColour;
    Color _colour;
};
