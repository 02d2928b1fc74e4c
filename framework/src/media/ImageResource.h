// A sprite sheet: one picture, loaded from a file or made blank, cut into a grid of equal
// cells (columns are called "frames"). Images (class Image) show one cell at a time, in
// one of two ways chosen when the sheet is built:
//  - copy on demand: each image owns a frame canvas of one cell's size, and showing a
//    cell copies it from the sheet (a blit, or a raw copy for sheets with an alpha channel);
//  - pre-split cells (game setting "usenewsetframe" non-zero): the sheet cuts itself once
//    into one canvas per cell and images show those shared canvases directly.
// A sheet of a single cell is never split; an image of it shows the sheet itself (unless
// the sheet has an alpha channel).
#pragma once

#include "foundation/Lifeline.h"
#include "media/Canvas.h"

#include <SDL.h>

#include <atomic>
#include <string>
#include <vector>

class Image;

class ImageResource : public Canvas {
public:
    // Loads the file (see Canvas(path, fmt)) and cuts it into columns x rows cells. With
    // PerPixelFormat the sheet keeps its alpha channel and is never colour-keyed. A failed
    // load leaves the sheet not valid (IsValid()).
    ImageResource(std::string path, int columns, int rows, SDL_PixelFormat* fmt, bool transparency, bool rle);
    // A blank sheet of columns x rows cells of frameW x frameH; split only when splitCells
    // and the game setting both ask for it.
    ImageResource(int columns, int rows, int frameW, int frameH, SDL_PixelFormat* fmt, bool splitCells);
    // A copy of other's pixels and grid in the default pixel format.
    ImageResource(ImageResource& other);
    ~ImageResource() override;

    // Cuts (or re-cuts) the sheet. Columns or rows below 1, or more of them than the
    // sheet has pixels, make the sheet not valid. Cell canvases of an earlier cut stay
    // alive until the sheet is deleted: images may still show them.
    void InitResource(int columns, int rows);

    int GetNumFrames() const { return _columns; }
    int GetNumRows() const { return _rows; }
    int GetMyW() const { return _frameW; }
    int GetMyH() const { return _frameH; }
    // The sheet is meant to be drawn with a colour key (never for PerPixelFormat sheets).
    bool HasTransparency() const { return _transparency; }
    bool IsPerPixelFormat() const { return _format == PerPixelFormat; }
    // Whether the sheet keeps pre-split cell canvases.
    bool HasSplitCells() const { return _splitCells && !_cells.empty(); }
    // Whether the Image that uses this sheet deletes it with itself.
    void AllowImageDelete(bool allow);
    bool AllowImageDelete();

    // A canvas showing cell (column, row), owned by the caller unless it is the sheet
    // itself (a single-cell sheet without alpha channel); null for a sheet not valid.
    // mode 0: range-checked cell copy; 1: unchecked copy; 2: copy mirrored as asked, with
    // the alpha factor perPixelAlpha applied (alpha sheets); other modes leave it blank.
    Canvas* GetNewFrame(int column, int row, int mode, bool mirrorH, bool mirrorV, int perPixelAlpha);
    // Shows cell (column, row) in frame; coordinates outside the grid become 0 and are
    // written back. With pre-split cells it only records the cell canvas in the frame
    // (Canvas::GetCellCanvas). False when nothing was shown.
    bool SetFrame(Canvas* frame, int& column, int& row, bool mirrorH, bool mirrorV);
    // Copies cell (column, row) into frame without range checks; SDL's blit result.
    int CopyFrameInto(Canvas* frame, int& column, int& row);
    using Canvas::CopyFrameInto;
    // The next or previous cell, row by row, wrapping round; false for a single cell.
    bool NextFrame(Canvas* frame, int& column, int& row);
    bool PrevFrame(Canvas* frame, int& column, int& row);
    // The pre-split cell canvas of (column, row) (outside the grid: of 0), or null.
    Canvas* GetThisFrame(int& column, int& row);
    // Colour keys on every pre-split cell.
    void SetAllTransparency(bool on, bool rle);
    void SetAllTransparency(Color& c, bool rle);

    // Draws img's picture into cell (column, row) at (x, y) inside the cell; nothing when
    // the cell is outside the grid or the picture does not fit from (x, y).
    void CopyIntoGrid(int column, int row, Image* img, int x, int y);
    // Draws img's whole canvas into the sheet at (x, y) (SDL clips what runs over).
    bool BlitInto(Image* img, int x, int y);

    // Who shows the sheet. Every image holds the sheet it shows, and so does the image
    // store for each sheet it keeps. The owner that lets go of a sheet (the store purging
    // it or ending, an image deleting a sheet handed to it) disowns it with its last
    // Drop: the sheet is deleted then if nothing else holds it, else by the last holder's
    // Drop. So a sheet never goes while an image still shows it. The counts are atomic:
    // images are made on the loading thread too.
    // Only counted sheets are held: those of the store, and those handed to an image to
    // delete. A sheet the game keeps itself is never touched by the images that show it
    // when they go, so the game may delete it before them, as before.
    void Hold() { _holds.fetch_add(1, std::memory_order_relaxed); }
    void MarkCounted() { _counted.store(true, std::memory_order_release); }
    bool IsCounted() const { return _counted.load(std::memory_order_acquire); }
    // Drops one hold; disown gives up ownership as well. May delete the sheet.
    void Drop(bool disown);
    // The holds on the sheet (images and the store).
    int Holders() const { return _holds.load(std::memory_order_acquire) & ~kDisowned; }

    // The game setting "usenewsetframe" (non-zero: sheets keep pre-split shared cells),
    // or its default 0 while no application is registered.
    static int SplitCellsSetting();

    // A watch on the sheet's life: sprites show it through images that do not own it,
    // and the sheet may be deleted while one still does.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }

protected:
    int _cellCount = 0;
    bool _allowImageDelete = false;
    bool _transparency = false;
    bool _splitCells = false;
    int _frameW = 0;
    int _frameH = 0;
    SDL_PixelFormat* _format = nullptr;
    SDL_Rect _dstRect = {0, 0, 0, 0};
    SDL_Rect _srcRect = {0, 0, 0, 0};
    std::vector<Canvas*> _cells;  // owned; empty without pre-split cells
    int _rows = 0;
    int _columns = 0;

private:
    Lifeline _lifeline;
    static constexpr int kDisowned = 1 << 30;
    std::atomic<int> _holds{0};  // holders, plus kDisowned once no owner keeps the sheet
    std::atomic<bool> _counted{false};

    // Cell arrays of earlier cuts, freed with the sheet.
    std::vector<std::vector<Canvas*>> _retiredCells;

    SDL_Rect CellRect(int column, int row) const;
};
