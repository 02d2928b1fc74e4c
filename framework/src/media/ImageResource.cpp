/*
 * Cuts a canvas into a grid of equal cells and serves them to images, either by copying a cell
 * into a frame canvas or by lending canvases split off beforehand. The constructors fill or create
 * the surface first and end with InitResource, which fixes the cell size and makes the split cells
 * if they are wanted. With split cells, SetFrame only records the chosen cell on the frame, and
 * the caller has to show or copy it. Images share the sheet through an atomic hold count, and Drop
 * deletes it after the last hold once it is disowned.
 */
#include "media/ImageResource.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "media/Image.h"

#include <cstdio>

namespace {

// The side of a blank sheet; 0 (no picture) for sizes no surface could have.
int Span(int count, int size) {
    // Multiplied as long long so that large arguments do not overflow an int: 10 cells of 32 give
    // 320, while 3000 of them give 96000 and so 0.
    const long long v = static_cast<long long>(count) * size;
    return count > 0 && size > 0 && v <= 65535 ? static_cast<int>(v) : 0;
}

// A canvas's address as the trace lines print it.
int AsInt(const void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

std::string Numbered(const char* label, int columns, int rows) {
    return std::string(label) + "-" + std::to_string(columns) + "-" + std::to_string(rows);
}

}  // namespace

// Without an application or its configuration the answer is 0, which means copying on demand. A
// sheet reads it once, in its constructor.
int ImageResource::SplitCellsSetting() {
    Framework* app = Framework::GetApp();
    if (app == nullptr || app->gameConfig == nullptr) return 0;
    return app->gameConfig->usenewsetframe;
}

ImageResource::ImageResource(std::string path, int columns, int rows, SDL_PixelFormat* fmt, bool transparency,
                             bool rle)
    : Canvas(path, fmt) {
    SetName("ImageResource-" + path + "-" + std::to_string(columns) + "-" + std::to_string(rows));
    DebugVerbose(1, "Constructor-1");
    _transparency = transparency && fmt != PerPixelFormat;
    _useRLE = rle;
    // Comes before InitResource, because GetNewFrame looks at the surface's RLE flag when it makes
    // the split cells.
    if (rle) SetRLE(true, nullptr);
    _format = fmt;
    _allowImageDelete = false;
    _splitCells = SplitCellsSetting() != 0;
    InitResource(columns, rows);
    DebugVerbose(1, "Leaving Constructor-1");
}

ImageResource::ImageResource(int columns, int rows, int frameW, int frameH, SDL_PixelFormat* fmt, bool splitCells)
    : Canvas(Span(columns, frameW), Span(rows, frameH), fmt) {
    SetName(Numbered("ImageResource-Blank", columns, rows));
    DebugVerbose(1, "Constructor-2");
    _format = fmt;
    _transparency = fmt != PerPixelFormat;
    _allowImageDelete = false;
    _splitCells = splitCells && SplitCellsSetting() != 0;
    InitResource(columns, rows);
    DebugVerbose(1, "Leaving Constructor-2");
}

ImageResource::ImageResource(ImageResource& other) : Canvas(other.GetW(), other.GetH(), nullptr) {
    SetName(Numbered("ImageResource-Copied", other._columns, other._rows));
    _format = nullptr;
    _transparency = true;
    _allowImageDelete = false;
    _splitCells = SplitCellsSetting() != 0;
    // The pixels have to be here before InitResource, which copies them into the split cells. Only
    // the picture and the grid are taken over; the permission to delete starts as false.
    Blit(other, 0, 0);
    InitResource(other._columns, other._rows);
}

// Lent cells die with the sheet, so an image that still shows one must hold the sheet or be told
// through ForgetSheet.
ImageResource::~ImageResource() {
    DebugVerbose(1, "Destructor");
    for (Canvas* cell : _cells) delete cell;
    for (std::vector<Canvas*>& cut : _retiredCells)
        for (Canvas* cell : cut) delete cell;
}

SDL_Rect ImageResource::CellRect(int column, int row) const {
    SDL_Rect r;
    r.x = static_cast<Sint16>(column * _frameW);
    r.y = static_cast<Sint16>(row * _frameH);
    r.w = static_cast<Uint16>(_frameW);
    r.h = static_cast<Uint16>(_frameH);
    return r;
}

void ImageResource::InitResource(int columns, int rows) {
    DebugVerbose(1, "InitResource");
    _columns = columns;
    _rows = rows;
    // Images may still show the cells of an earlier cut: they stay until the sheet goes.
    if (!_cells.empty()) {
        // The move leaves the vector in an unspecified state; the clear makes it surely empty,
        // which other methods read as having no split cells.
        _retiredCells.push_back(std::move(_cells));
        _cells.clear();
    }
    if (columns <= 0 || rows <= 0) {
        _cellCount = 0;
        _valid = false;
        return;
    }
    // Integer division: a sheet 100 wide in 3 columns has cells of 33, and the last pixel column
    // belongs to no cell.
    _frameW = GetW() / columns;
    _frameH = GetH() / rows;
    if (_frameW <= 0 || _frameH <= 0) {
        // More columns or rows than pixels: cells of no size.
        _frameW = _frameH = 0;
        _cellCount = 0;
        _valid = false;
        return;
    }
    _cellCount = columns * rows;  // at most the sheet's pixel count
    _dstRect.x = _dstRect.y = 0;
    _dstRect.w = static_cast<Uint16>(_frameW);
    _dstRect.h = static_cast<Uint16>(_frameH);
    SetSize(std::to_string(_frameW) + ", " + std::to_string(_frameH));
    // GetNewFrame can return the sheet itself for a single cell, and a sheet listed in its own
    // _cells would be deleted by its destructor. Later cuts here do not turn splitting on again.
    if (_cellCount == 1) _splitCells = false;
    if (_splitCells) {
        // The slots are stored row by row, so with 4 columns the cell (1, 2) has index 9. Mode 1
        // copies without SetFrame, which would only record the still empty slot. A slot stays null
        // if GetNewFrame fails.
        _cells.assign(static_cast<size_t>(_cellCount), nullptr);
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
                _cells[static_cast<size_t>(row * columns + column)] = GetNewFrame(column, row, 1, false, false, 255);
    }
}

// The count and the kDisowned flag share one atomic, so giving back a hold and disowning are a
// single step even with several threads. With two holds, Drop(true) leaves kDisowned + 1 and the
// next Drop reaches kDisowned and deletes the sheet; without the flag the count ends at 0 and the
// sheet stays. The caller must have a hold and must not touch the sheet afterwards.
void ImageResource::Drop(bool disown) {
    int old = _holds.load(std::memory_order_relaxed);
    int next;
    do {
        next = (old | (disown ? kDisowned : 0)) - 1;
    } while (!_holds.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (next == kDisowned) delete this;
}

void ImageResource::AllowImageDelete(bool allow) {
    _allowImageDelete = allow;
    if (allow) DebugVerbose(1, "AllowImageDelete(%d)", allow ? 1 : 0);
}

bool ImageResource::AllowImageDelete() {
    DebugVerbose(1, "AllowImageDelete - %d", _allowImageDelete ? 1 : 0);
    return _allowImageDelete;
}

// The caller owns the result, except when it is the sheet itself, so it has to compare before
// deleting. Mode 0 corrects coordinates outside the grid, but only in its own copies; modes 1 and
// 2 need them in range.
Canvas* ImageResource::GetNewFrame(int column, int row, int mode, bool mirrorH, bool mirrorV, int perPixelAlpha) {
    DebugVerbose(1, "GetNewFrame column = %d, row = %d", column, row);
    if (!_valid || _surface == nullptr) return nullptr;
    if (_cellCount == 1 && !IsPerPixelFormat()) return this;

    Canvas* frame;
    if (IsPerPixelFormat()) {
        frame = new Canvas(_frameW, _frameH, _surface->format);
        frame->SetName("miniCanvas");
    } else {
        frame = Canvas::CreateRGBCompatible(0, _frameW, _frameH);
    }
    SDL_Surface* fs = frame->GetSurface();
    if (fs != nullptr && (_surface->flags & SDL_RLEACCELOK) != 0) {
        // The frame takes the sheet's key (in its own format) and RLE request.
        Uint32 flags = SDL_RLEACCEL | (_surface->flags & SDL_SRCCOLORKEY);
        SDL_SetColorKey(fs, flags, ColorKeyIn(_surface, fs->format));
    }
    switch (mode) {
        case 0:
            // With pre-split cells SetFrame only records the cell: the frame still gets
            // its pixels, like any range-checked copy.
            if (SetFrame(frame, column, row, false, false) && !_cells.empty()) CopyFrameInto(frame, column, row);
            break;
        case 1:
            CopyFrameInto(frame, column, row);
            break;
        case 2:
            _srcRect = CellRect(column, row);
            // The opacity is set on the frame before the copy, in the same order as when Image
            // refills its private copy.
            frame->SetPerPixelAlpha(perPixelAlpha);
            CopyFrame(&_srcRect, frame, mirrorH, mirrorV);
            break;
        default:
            break;
    }
    return frame;
}

// Corrects column and row in the caller's variables. True means the cell was copied into frame or,
// with split cells, recorded on it.
bool ImageResource::SetFrame(Canvas* frame, int& column, int& row, bool mirrorH, bool mirrorV) {
    DebugVerbose(1, "SetFrame canvas = %d, column = %d, row = %d %d", AsInt(frame), column, row,
                 IsPerPixelFormat() ? 1 : 0);
    if (!_valid || frame == nullptr || _cellCount <= 0) {
        column = row = 0;
        return false;
    }
    // The sheet itself is the picture here, so there is nothing to copy. A mirrored request goes
    // on, as it needs a canvas of its own.
    if (_cellCount == 1 && !IsPerPixelFormat() && !mirrorH && !mirrorV) {
        column = row = 0;
        return false;
    }
    if (column < 0 || column >= _columns) {
        DebugVerbose(3, "ImageResource::SetFrame Column Out of Range %d", column);
        DebugVerbose(3, "ImageResource::SetFrame MaxColumns");
        // A column outside the grid goes to 0, not to the nearest one: column 7 of 4 shows column
        // 0.
        column = 0;
    }
    if (row < 0 || row >= _rows) {
        DebugVerbose(3, "ImageResource::SetFrame Row Out of Range %d", row);
        DebugVerbose(3, "ImageResource::SetFrame MaxRows %d", _rows);
        row = 0;
    }
    if (!_cells.empty()) {
        // The mirror flags have no effect on this path; Image applies them when it shows the
        // recorded cell.
        frame->SetCellCanvas(_cells[static_cast<size_t>(row * _columns + column)]);
        return true;
    }
    // A copy onto the sheet itself would overwrite the pixels it reads (and change the
    // picture every image of the sheet shows).
    if (frame == this) return false;
    _srcRect = CellRect(column, row);
    if (!IsPerPixelFormat() && !mirrorH && !mirrorV) {
        // SDL writes the clipped rectangle back into the destination it is given, so _dstRect is
        // passed as a copy and keeps the full cell size.
        SDL_Rect src = _srcRect, dst = _dstRect;
        SDL_UpperBlit(_surface, &src, frame->GetSurface(), &dst);
    } else {
        CopyFrame(&_srcRect, frame, mirrorH, mirrorV);
    }
    return true;
}

// Does not check the range and leaves both coordinates unchanged. The result is -1 without a
// surface, 0 for an alpha sheet and otherwise what SDL's blit returns.
int ImageResource::CopyFrameInto(Canvas* frame, int& column, int& row) {
    if (frame == nullptr || frame->GetSurface() == nullptr || _surface == nullptr) return -1;
    _srcRect = CellRect(column, row);
    if (IsPerPixelFormat()) {
        CopyFrame(&_srcRect, frame, false, false);
        return 0;
    }
    SDL_Rect src = _srcRect, dst = _dstRect;
    return SDL_UpperBlit(_surface, &src, frame->GetSurface(), &dst);
}

bool ImageResource::NextFrame(Canvas* frame, int& column, int& row) {
    DebugVerbose(1, "NextFrame canvas = %d, column = %d, row = %d", AsInt(frame), column, row);
    if (_cellCount == 1) return false;
    // Walks row by row and wraps at the end: on a 4 by 2 sheet (3, 0) leads to (0, 1), and (3, 1)
    // back to (0, 0).
    if (++column >= _columns) {
        column = 0;
        if (++row >= _rows) row = 0;
    }
    return SetFrame(frame, column, row, false, false);
}

bool ImageResource::PrevFrame(Canvas* frame, int& column, int& row) {
    DebugVerbose(1, "PrevFrame canvas = %d, column = %d, row = %d", AsInt(frame), column, row);
    if (_cellCount == 1) return false;
    // The reverse walk: on a 4 by 2 sheet (0, 0) leads to (3, 1).
    if (--column < 0) {
        column = _columns - 1;
        if (--row < 0) row = _rows - 1;
    }
    return SetFrame(frame, column, row, false, false);
}

// The canvas is lent and stays the sheet's. Without split cells the result is null and the
// coordinates are not corrected.
Canvas* ImageResource::GetThisFrame(int& column, int& row) {
    if (_cells.empty()) return nullptr;
    if (column < 0 || column >= _columns) column = 0;
    if (row < 0 || row >= _rows) row = 0;
    return _cells[static_cast<size_t>(row * _columns + column)];
}

// Does nothing on a sheet without split cells. Cells retired by an earlier cut keep their old
// setting.
void ImageResource::SetAllTransparency(bool on, bool rle) {
    for (int column = 0; column < _columns && !_cells.empty(); ++column)
        for (int row = 0; row < _rows; ++row) {
            Canvas* cell = _cells[static_cast<size_t>(row * _columns + column)];
            if (cell != nullptr) cell->UseTransparency(on, rle);
        }
}

void ImageResource::SetAllTransparency(Color& c, bool rle) {
    for (int column = 0; column < _columns && !_cells.empty(); ++column)
        for (int row = 0; row < _rows; ++row) {
            Canvas* cell = _cells[static_cast<size_t>(row * _columns + column)];
            if (cell != nullptr) cell->SetColorKey(c, rle);
        }
}

void ImageResource::CopyIntoGrid(int column, int row, Image* img, int x, int y) {
    if (img == nullptr || img->GetCanvas() == nullptr) return;
    if (column < 0 || column >= _columns || row < 0 || row >= _rows) return;
    const int w = img->GetW(), h = img->GetH();
    // The picture must end inside its cell or nothing is drawn: at x = 8 in a cell 32 wide, a
    // width of 24 fits and 25 does not.
    if (w > _frameW - x || h > _frameH - y) return;
    Rectangle part(0, 0, w, h);
    if (!_cells.empty()) {
        Canvas* cell = _cells[static_cast<size_t>(row * _columns + column)];
        if (cell == nullptr) return;
        Rectangle dst(x, y, w, h);
        cell->Blit(dst, *img->GetCanvas(), part);
    } else {
        // With cells of 32 by 32, the offset (4, 4) in column 2, row 1 lands at (68, 36) on the
        // sheet.
        Rectangle dst(column * _frameW + x, row * _frameH + y, w, h);
        Blit(dst, *img->GetCanvas(), part);
    }
}

bool ImageResource::BlitInto(Image* img, int x, int y) {
    if (img == nullptr || img->GetCanvas() == nullptr) return false;
    Canvas* picture = img->GetCanvas();
    // The size checks only report; the blit is tried either way. It draws on the sheet's own
    // surface, so cells split off earlier do not change.
    if (_verbose) {
        if (x + picture->GetW() > GetW())
            DebugVar2(DEBUG_ERROR, "BlitInto Failed Width Too big %d > %d", x + picture->GetW(), GetW());
        if (y + picture->GetH() > GetH())
            DebugVar2(DEBUG_ERROR, "BlitInto Failed Width Too big %d > %d", y + picture->GetH(), GetH());
    }
    return Blit(*picture, x, y);
}
