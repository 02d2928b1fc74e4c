// What a sprite, button, cursor or dialog item draws: a view of one cell of a sprite sheet
// (ImageResource) with its own mirroring and opacity, or of a rectangle of a canvas. The
// image keeps the canvas that holds its pixels now and blits it onto a target.
//
// With a sheet, the canvas is one of:
//  - a frame canvas the image owns, into which the chosen cell is copied (copy on demand);
//  - the sheet's shared cell canvas (sheets with pre-split cells, unless the image asked
//    for its own canvas); a mirrored image, or a faded image of an alpha sheet, shows a
//    private copy of its cell instead;
//  - the sheet itself, for a sheet of one cell without alpha channel (a mirrored image
//    then shows a private mirrored copy).
// An image that cannot get a picture (a file that does not load, a sheet that is not
// valid, a key without sheet) is empty: GetCanvas() is null and it draws nothing.
#pragma once

#include "foundation/Debug.h"
#include "foundation/Rectangle.h"

#include <SDL.h>

#include <string>

class Canvas;
class Color;
class ImageResource;

class Image : public Debug {
public:
    // The whole of c (not owned).
    explicit Image(Canvas* c);
    // Rectangle r of c (not owned).
    Image(Canvas* c, const Rectangle& r);
    // Cell (column, row) of the sheet. allowDelete: the image deletes the sheet with
    // itself. ownCanvas: the image copies cells into a canvas of its own even when the
    // sheet keeps shared cells.
    Image(ImageResource* ir, int column, int row, bool allowDelete, bool ownCanvas);
    // A new view of other's sheet and cell (without its mirroring, opacity or
    // transparency); a copy of an image without sheet shows the same canvas and rectangle.
    explicit Image(Image* other);
    // Cell (0, 0) of the sheet stored under key in the shared image store.
    Image(std::string key, bool allowDelete);
    // The file as a sheet of one cell, owned by the image (see Canvas(path, fmt) for fmt).
    Image(std::string path, SDL_PixelFormat* fmt);
    ~Image() override;

    virtual void Init(ImageResource* ir, int column, int row);

    // Frames. Coordinates outside the sheet's grid become 0 and are stored back.
    bool SetFrame(int column, int row);
    bool ResetFrame();
    // The next or previous cell; it shows unmirrored until the next SetFrame, ResetFrame or
    // mirror change unless the image shows shared cells.
    bool NextFrame();
    bool PrevFrame();
    bool IsCurrentFrame(int column, int row) const { return _column == column && _row == row; }
    int GetFrame();
    int GetRow();
    // The sheet's columns and rows (1 for an image of a canvas, 0 without picture).
    int GetNumFrames();
    int GetNumRows();
    // The source rectangle's width (height) divided by the columns (rows): the cell size of
    // an image that shows its whole sheet.
    int GetFrameW();
    int GetFrameH();
    // Re-cuts the image's sheet; the image's canvas and source rectangle stay as they are.
    void SetFrames(int columns, int rows);

    // Appearance.
    void MirrorHorizontal(bool on);
    void MirrorVertical(bool on);
    bool GetMirrorHorizontal() const { return _mirrorH; }
    bool GetMirrorVertical() const { return _mirrorV; }
    // Opacity 0..255. For an alpha sheet the cell is copied again with its alpha channel
    // scaled; otherwise the canvas's surface alpha is set (on a shared cell canvas, for
    // every image that shows it).
    void SetAlpha(int a);
    int GetAlpha() const { return _alphaValue; }
    // Colour key from the canvas's top-left pixel (or off); with shared cells on every cell.
    // The key is set with RLE when rle is true or the sheet was loaded asking for RLE.
    void UseTransparency(bool on, bool rle);
    void UseTransparency(Color& c, bool rle);
    // RLE asked for by the last UseTransparency.
    bool GetUseRLE() const { return _rleFlag; }
    // RLE kept only because the sheet asked for it: painters use it for opaque blits alone,
    // since SDL's run-length blend of a faded picture rounds differently from its plain one.
    bool GetSheetRLE() const { return _sheetRLE; }

    // Drawing. The canvas form goes through the target's letterbox-aware blit; the surface
    // form is a plain SDL blit. Both draw the source rectangle of the canvas.
    bool Blit(Canvas* target, int x, int y);
    bool Blit(SDL_Surface* target, int x, int y);
    // Draws other's whole canvas into this image's canvas at (x, y).
    bool BlitInto(Image* other, int x, int y);

    Canvas* GetCanvas();
    // Replaces the canvas; nothing is deleted.
    void SetCanvas(Canvas* c);
    ImageResource* GetImageResource() { return _resource; }
    Rectangle* GetSrcRect() { return &_sourceRect; }
    Rectangle* SrcRect();
    int GetW() const { return _sourceRect.w; }
    int GetH() const { return _sourceRect.h; }
    int GetSurfaceW();
    int GetSurfaceH();
    // The image deletes its canvas with itself even when it did not make it.
    void ForceCanvasDelete() { _forceCanvasDelete = true; }
    // A sprite's private copy: it never deletes the sheet.
    void MarkAsCastMemberCopy() { _castMemberCopy = true; }
    // The sheet was deleted under the image by its owner while a sprite still showed it:
    // the image lets go of it, and of a canvas the sheet owned, without reaching into either.
    void ForgetSheet();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

protected:
    Canvas* _canvas = nullptr;
    Rectangle _sourceRect;
    Rectangle _destRect;
    ImageResource* _resource = nullptr;
    int _column = 0;
    int _row = 0;
    int _alphaValue = 255;
    bool _rleFlag = false;
    bool _sheetRLE = false;
    bool _castMemberCopy = false;
    bool _mirrorH = false;
    bool _mirrorV = false;
    bool _sharedCanvas = false;
    bool _ownsFrameCopy = false;
    bool _forceCanvasDelete = false;
    bool _holdsSheet = false;  // the image holds its counted sheet (ImageResource::Hold)

    // Shared images: swaps in the cell canvas the sheet chose, or a private mirrored or
    // faded copy of it.
    void FinalizeCanvas();

private:
    // Holds the sheet when it is counted (a store's, or one handed to an image to delete).
    void HoldSheet();
    // Whether _canvas is the image's own to delete (unless it is the sheet itself).
    bool OwnsCanvas() const { return _forceCanvasDelete || !_sharedCanvas || _ownsFrameCopy; }
    // Deletes _canvas when the image owns it, and forgets it.
    void ReleaseCanvas();
    // Whether the image shows a one-cell sheet itself (or its private mirrored copy).
    bool ShowsWholeSheet();
    bool SetWholeSheetFrame();
    // NextFrame (forward) or PrevFrame: the sheet's step, then the chosen cell is shown.
    bool StepFrame(bool forward);
    // After the sheet chose a cell: shared images swap canvases (FinalizeCanvas); an own
    // frame canvas of a sheet with pre-split cells gets the cell's pixels.
    void ShowChosenCell(bool mirrorH, bool mirrorV);
    // The sheet rectangle of the image's cell.
    SDL_Rect CellRect() const;
    // Gives a private copy the colour key and opacity of what it replaces.
    void MatchPrivateCopy(Canvas* model);
    bool SheetAsksRLE() const;
    // Logs "Image Init Failed - " and the reason as an error.
    void Failed(const std::string& reason);
};
