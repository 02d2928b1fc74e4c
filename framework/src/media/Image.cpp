/*
 * Shows one cell of a sprite sheet, or a rectangle of a canvas, by keeping a pointer to the canvas
 * with the pixels and blitting _sourceRect of it. The constructors set _canvas or _resource and
 * _sharedCanvas first and then call Init, which picks or makes the canvas for a sheet. Frame and
 * mirror changes go through SetFrame, where SetWholeSheetFrame or ShowChosenCell settles which
 * canvas is shown. The flags _sharedCanvas, _ownsFrameCopy and _forceCanvasDelete decide together
 * whether the image deletes its canvas, so a step that swaps _canvas has to keep them in line.
 */
#include "media/Image.h"

#include "media/Canvas.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"

#include <cstdint>

namespace {

// The cast keeps only what fits an int, so on a 64-bit build two addresses can print alike; the
// number serves trace lines only.
int AsInt(const void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

// Marking the canvas as shared keeps OwnsCanvas false, so the caller's canvas is not deleted
// unless ForceCanvasDelete is called. Init gets no sheet and therefore leaves _canvas and
// _sourceRect as set here.
Image::Image(Canvas* c) {
    DebugVerbose(1, "Constructor");
    _canvas = c;
    if (c != nullptr) _sourceRect = Rectangle(0, 0, c->GetW(), c->GetH());
    _sharedCanvas = true;
    Init(nullptr, 0, 0);
    DebugVerbose(2, "Leaving Constructor");
}

Image::Image(Canvas* c, const Rectangle& r) {
    DebugVerbose(1, "Constructor");
    _canvas = c;
    _sourceRect = r;
    _sharedCanvas = true;
    Init(nullptr, 0, 0);
    DebugVerbose(2, "Leaving Constructor");
}

Image::Image(ImageResource* ir, int column, int row, bool allowDelete, bool ownCanvas) {
    DebugVerbose(1, "Constructor");
    _resource = ir;
    SetName("Image-IR-" + (ir != nullptr ? ir->GetFullName() : std::string()));
    if (ir == nullptr || !ir->IsValid()) {
        Failed(ir == nullptr ? "no sheet" : "sheet not valid " + ir->GetFullName());
    } else {
        // Only a wish at this point: Init turns it off again when the sheet has no pre-split
        // cells.
        _sharedCanvas = !ownCanvas && ImageResource::SplitCellsSetting() != 0;
        Init(ir, column, row);
    }
    // The sheet was handed over even when it shows nothing: it is deleted with the image.
    if (allowDelete && ir != nullptr) ir->AllowImageDelete(true);
    // Has to follow AllowImageDelete: a sheet that is not counted yet is held only when it has
    // been handed over.
    HoldSheet();
    DebugVerbose(2, "Leaving Constructor");
}

Image::Image(Image* other) {
    DebugVerbose(1, "Constructor");
    if (other == nullptr) {
        SetName("Image-Copy-");
        Failed("no image to copy");
    } else if (other->_resource == nullptr) {
        // An image of a canvas: the copy shows the same rectangle of the same canvas.
        SetName("Image-Copy-" + other->GetFullName());
        _canvas = other->_canvas;
        _sourceRect = other->_sourceRect;
        _sharedCanvas = true;
        Init(nullptr, 0, 0);
    } else {
        _resource = other->_resource;
        // When the sheet is counted, the copy takes a hold of its own, so either image can go
        // first.
        HoldSheet();
        SetName("Image-Copy-" + _resource->GetFullName());
        if (!_resource->IsValid()) {
            Failed("sheet not valid " + _resource->GetFullName());
        } else {
            _sharedCanvas = ImageResource::SplitCellsSetting() != 0;
            Init(_resource, other->_column, other->_row);
        }
    }
    DebugVerbose(2, "Leaving Constructor");
}

Image::Image(std::string key, bool allowDelete) {
    DebugVerbose(1, "Constructor");
    ImageResource* ir = key.empty() ? nullptr : ImageResources::Get(key);
    if (ir == nullptr) {
        SetName("Image-IR-" + key);
        Failed(key.empty() ? "empty image key" : "no sheet for key " + key);
        // _resource stays null, so the destructor has no sheet to drop.
        return;
    }
    _resource = ir;
    SetName("Image-IR-" + ir->GetFullName());
    if (!ir->IsValid()) {
        Failed("sheet not valid " + ir->GetFullName());
    } else {
        _sharedCanvas = ImageResource::SplitCellsSetting() != 0;
        Init(ir, 0, 0);
    }
    if (allowDelete) ir->AllowImageDelete(true);
    HoldSheet();
    DebugVerbose(2, "Leaving Constructor");
}

Image::Image(std::string path, SDL_PixelFormat* fmt) {
    SetName("Image-1-" + path);
    DebugVerbose(1, "Constructor");
    // One cell means no pre-split cells, so Init takes the GetNewFrame path. Without an alpha
    // channel that returns the sheet itself, and _canvas and _resource are then the same object.
    ImageResource* sheet = new ImageResource(path, 1, 1, fmt, true, false);
    sheet->AllowImageDelete(true);
    if (sheet->IsValid()) {
        _resource = sheet;
        HoldSheet();
        _sharedCanvas = ImageResource::SplitCellsSetting() != 0;
        Init(sheet, 0, 0);
    } else {
        delete sheet;
        if (_verbose) Failed(path);
    }
    DebugVerbose(2, "Leaving Constructor");
}

Image::~Image() {
    DebugVerbose(1, "Destructor");
    try {
        // The canvas goes first, while _resource is still set: ReleaseCanvas compares the two so
        // as not to delete a sheet that serves as its own canvas.
        ReleaseCanvas();
    } catch (...) {
        if (_verbose) DebugVar2(DEBUG_ERROR, "WARNING: Caught Exception trying to delete Canvas %d", AsInt(_canvas));
    }
    _canvas = nullptr;
    // The image lets go of its sheet; one handed to it (allowDelete) is disowned as well,
    // and goes once nothing else shows it. The store's stand-in for missing pictures stays
    // the store's, whatever an image was told about its sheet. A sheet the image does not
    // hold (the game's own) is deleted here only when it was handed over after the image
    // was made, and a sprite's private copy never touches it.
    ImageResource* sheet = _resource;
    _resource = nullptr;
    if (sheet == nullptr || (_castMemberCopy && !_holdsSheet)) return;
    const bool owner = !_castMemberCopy && sheet->AllowImageDelete() && !ImageResources::IsPlaceholder(sheet);
    try {
        // Other images may hold the sheet too, so Drop gives back this image's hold and deletes
        // the sheet only when no hold is left and it has been disowned.
        if (_holdsSheet) sheet->Drop(owner);
        else if (owner) delete sheet;
    } catch (...) {
        if (_verbose) DebugVar2(DEBUG_ERROR, "WARNING: Caught Exception trying to delete ImageResource %d", AsInt(sheet));
    }
    _holdsSheet = false;
}

// Takes at most one hold per image, which the destructor gives back through Drop. A sheet handed
// to the image is marked as counted here, so images made of it later hold it as well. A sheet
// neither counted nor handed over is not held, and its owner must keep it alive.
void Image::HoldSheet() {
    if (_resource == nullptr || _holdsSheet) return;
    if (!_resource->IsCounted() && !(_resource->AllowImageDelete() && !_castMemberCopy)) return;
    _resource->MarkCounted();
    _resource->Hold();
    _holdsSheet = true;
}

// Compares pointers only, since the sheet may be gone already. A frame canvas of the image's own
// stays and is still deleted with the image, while the null _resource makes the destructor skip
// Drop.
void Image::ForgetSheet() {
    if (_canvas == _resource || !OwnsCanvas()) _canvas = nullptr;
    _resource = nullptr;
}

void Image::ReleaseCanvas() {
    Canvas* c = _canvas;
    // Asked before _ownsFrameCopy is cleared, because OwnsCanvas reads that flag.
    const bool owned = OwnsCanvas();
    _canvas = nullptr;
    _ownsFrameCopy = false;
    if (c != nullptr && owned && c != _resource) delete c;
}

void Image::Failed(const std::string& reason) {
    // An information line: a bad key or picture is bad data, and an error would end the
    // game while fast failure is armed.
    DebugVar2(DEBUG_INFO, "Image Init Failed - %s", reason.c_str());
}

// With a null ir only the state is reset and the present canvas stays. When a constructor of this
// class calls it, an override in a derived class does not run.
void Image::Init(ImageResource* ir, int column, int row) {
    DebugVerbose(1, "Init ImageResource = %d, column = %d, row = %d", AsInt(ir), column, row);
    // A canvas the image owns from an earlier Init is not lost.
    if (ir != nullptr) ReleaseCanvas();
    _forceCanvasDelete = false;
    _ownsFrameCopy = false;
    if (ir != nullptr) {
        if (!ir->HasSplitCells()) _sharedCanvas = false;
        if (!ir->IsValid()) {
            _canvas = nullptr;
        } else if (_sharedCanvas) {
            // GetThisFrame takes the coordinates by reference and turns those outside the grid
            // into 0, so the _column and _row stored below name the cell really shown.
            _canvas = ir->GetThisFrame(column, row);
        } else {
            _canvas = ir->GetNewFrame(column, row, 0, false, false, 255);
            // Set even when the sheet returned itself as the frame; ReleaseCanvas makes the
            // exception for that case.
            _forceCanvasDelete = true;
        }
        _sourceRect = _canvas != nullptr ? Rectangle(0, 0, _canvas->GetW(), _canvas->GetH()) : Rectangle();
    }
    // MarkAsCastMemberCopy has to come after Init, which clears the mark.
    _castMemberCopy = false;
    _column = column;
    _row = row;
    _mirrorH = _mirrorV = false;
    _alphaValue = 255;
    _rleFlag = false;
    _sheetRLE = false;
    DebugVerbose(2, "Leaving Init");
}

// ---------------------------------------------------------------------------------------
// Frames

bool Image::ShowsWholeSheet() {
    // The canvas is the sheet itself in the plain view and a private copy in the mirrored one. An
    // alpha sheet does not qualify, because even its single cell is copied into a separate canvas.
    return _resource != nullptr && !_sharedCanvas && (_canvas == _resource || _ownsFrameCopy) &&
           _resource->GetNumFrames() == 1 && _resource->GetNumRows() == 1 && !_resource->IsPerPixelFormat();
}

// The sheet's one cell is the sheet itself, which every image of it shows: a mirrored
// image shows a private mirrored copy instead of turning the shared picture round.
bool Image::SetWholeSheetFrame() {
    _column = _row = 0;
    if (!_mirrorH && !_mirrorV) {
        if (_ownsFrameCopy) ReleaseCanvas();
        _canvas = _resource;
        // False says that no pixels were copied, not that the image is empty.
        return false;
    }
    // The copy is made once and refilled on later mirror changes. Until now _canvas was the sheet,
    // so overwriting the pointer loses nothing.
    if (!_ownsFrameCopy) {
        SDL_Surface* sheet = _resource->GetSurface();
        Canvas* copy = new Canvas(_resource->GetMyW(), _resource->GetMyH(), sheet->format);
        copy->SetName("Image-Mirrored");
        _canvas = copy;
        _ownsFrameCopy = true;
        MatchPrivateCopy(_resource);
    }
    int column = 0, row = 0;
    return _resource->SetFrame(_canvas, column, row, _mirrorH, _mirrorV);
}

void Image::MatchPrivateCopy(Canvas* model) {
    SDL_Surface* from = model != nullptr ? model->GetSurface() : nullptr;
    SDL_Surface* to = _canvas != nullptr ? _canvas->GetSurface() : nullptr;
    // The two surfaces are the same when FinalizeCanvas had to fall back to the shared cell.
    if (from == nullptr || to == nullptr || to == from) return;
    if (from->flags & SDL_SRCCOLORKEY) {
        const Uint32 rle = (from->flags & SDL_RLEACCELOK) ? SDL_RLEACCEL : 0;
        // A colour key is a pixel value, so it is converted to the copy's format before it is set.
        SDL_SetColorKey(to, SDL_SRCCOLORKEY | rle, Canvas::ColorKeyIn(from, to->format));
    }
    if (_resource != nullptr && !_resource->IsPerPixelFormat() && _alphaValue != 255) _canvas->SetAlpha(_alphaValue);
}

bool Image::SetFrame(int column, int row) {
    if (_canvas == nullptr || _resource == nullptr) return false;
    _column = column;
    _row = row;
    if (ShowsWholeSheet()) return SetWholeSheetFrame();
    // The members go in by reference, so the sheet's correction lands in them: column 9 of a sheet
    // with 4 columns is stored as 0.
    const bool ok = _resource->SetFrame(_canvas, _column, _row, _mirrorH, _mirrorV);
    if (ok) ShowChosenCell(_mirrorH, _mirrorV);
    return ok;
}

// For an own canvas of a sheet without pre-split cells nothing is left to do: the sheet's SetFrame
// has copied the pixels already.
void Image::ShowChosenCell(bool mirrorH, bool mirrorV) {
    if (_sharedCanvas) {
        FinalizeCanvas();
    } else if (_resource->HasSplitCells()) {
        // A sheet with pre-split cells only records the chosen cell: an image with a frame
        // canvas of its own copies the cell into it, as from a sheet without cells.
        if (!mirrorH && !mirrorV && !_resource->IsPerPixelFormat()) {
            int column = _column, row = _row;
            _resource->CopyFrameInto(_canvas, column, row);
        } else {
            SDL_Rect r = CellRect();
            _resource->CopyFrame(&r, _canvas, mirrorH, mirrorV);
        }
    }
}

// Column 3 of cells 32 pixels wide starts at x = 96. It does no range check, so the sheet must
// have corrected _column and _row first.
SDL_Rect Image::CellRect() const {
    SDL_Rect r;
    r.x = static_cast<Sint16>(_column * _resource->GetMyW());
    r.y = static_cast<Sint16>(_row * _resource->GetMyH());
    r.w = static_cast<Uint16>(_resource->GetMyW());
    r.h = static_cast<Uint16>(_resource->GetMyH());
    return r;
}

bool Image::ResetFrame() {
    DebugVerbose(2, "Reset Frame");
    return SetFrame(_column, _row);
}

bool Image::NextFrame() {
    DebugVerbose(2, "NextFrame");
    return StepFrame(true);
}

bool Image::PrevFrame() {
    DebugVerbose(2, "PrevFrame");
    return StepFrame(false);
}

bool Image::StepFrame(bool forward) {
    if (_canvas == nullptr || _resource == nullptr) return false;
    const bool ok =
        forward ? _resource->NextFrame(_canvas, _column, _row) : _resource->PrevFrame(_canvas, _column, _row);
    // The step is unmirrored, and an own canvas gets the cell that way. A shared image ignores
    // these arguments, as FinalizeCanvas goes by _mirrorH and _mirrorV.
    if (ok) ShowChosenCell(false, false);
    return ok;
}

void Image::FinalizeCanvas() {
    if (_canvas == nullptr || _resource == nullptr) return;
    // The sheet recorded the cell on the canvas shown until now, so it is read before that canvas
    // can be deleted below.
    Canvas* cell = _canvas->GetCellCanvas();
    if (cell == nullptr) return;
    const bool faded = _resource->IsPerPixelFormat() && _alphaValue != 255;
    if (!_mirrorH && !_mirrorV && !faded) {
        if (_ownsFrameCopy) ReleaseCanvas();
        _canvas = cell;
        return;
    }
    if (_ownsFrameCopy && _canvas->GetW() == cell->GetW() && _canvas->GetH() == cell->GetH()) {
        // The private copy is refilled in place: every pixel is written again.
        SDL_Rect r = CellRect();
        _canvas->SetPerPixelAlpha(_alphaValue);
        _resource->CopyFrame(&r, _canvas, _mirrorH, _mirrorV);
    } else {
        if (_ownsFrameCopy) ReleaseCanvas();
        _canvas = _resource->GetNewFrame(_column, _row, 2, _mirrorH, _mirrorV, _alphaValue);
        _ownsFrameCopy = _canvas != nullptr;
        // Falls back to the shared cell, unmirrored and unfaded; _ownsFrameCopy is false by now,
        // so the cell is not deleted as a copy.
        if (_canvas == nullptr) _canvas = cell;
    }
    MatchPrivateCopy(cell);
}

int Image::GetFrame() {
    DebugVerbose(2, "GetFrame");
    return _column;
}

int Image::GetRow() {
    DebugVerbose(2, "GetRow");
    return _row;
}

int Image::GetNumFrames() {
    if (_canvas == nullptr) return 0;
    return _resource != nullptr ? _resource->GetNumFrames() : 1;
}

int Image::GetNumRows() {
    DebugVerbose(2, "GetNumRows");
    if (_canvas == nullptr) return 0;
    return _resource != nullptr ? _resource->GetNumRows() : 1;
}

// A source rectangle 128 wide over 4 columns gives 32. After Init with a sheet the rectangle
// already covers just one cell, and then GetW is the cell's width.
int Image::GetFrameW() {
    const int columns = _resource != nullptr ? _resource->GetNumFrames() : 1;
    return columns > 0 ? _sourceRect.w / columns : 0;
}

int Image::GetFrameH() {
    const int rows = _resource != nullptr ? _resource->GetNumRows() : 1;
    return rows > 0 ? _sourceRect.h / rows : 0;
}

// This re-cuts the sheet for every image of it. Shared cells on show stay valid, because
// InitResource retires the old ones instead of deleting them.
void Image::SetFrames(int columns, int rows) {
    if (_resource != nullptr) _resource->InitResource(columns, rows);
}

// ---------------------------------------------------------------------------------------
// Appearance

void Image::MirrorHorizontal(bool on) {
    if (on == _mirrorH) return;
    _mirrorH = on;
    SetFrame(_column, _row);
}

void Image::MirrorVertical(bool on) {
    if (on == _mirrorV) return;
    _mirrorV = on;
    SetFrame(_column, _row);
}

void Image::SetAlpha(int a) {
    _alphaValue = a;
    if (_canvas == nullptr) return;
    if (_resource != nullptr && _resource->IsPerPixelFormat()) {
        // A shared cell keeps its own factor: only a copy is ever faded.
        if (!_sharedCanvas || _ownsFrameCopy) _canvas->SetPerPixelAlpha(a);
        // The cell is copied from the sheet again, not from its faded copy, so going from 128 back
        // to 255 restores the full picture. An unmirrored shared image then returns to the shared
        // cell.
        SetFrame(_column, _row);
    } else {
        _canvas->SetAlpha(a);
    }
}

// A sheet loaded with RLE asked for it: a colour key set later keeps it, so the picture
// is still blitted through SDL's run-length path (see GetSheetRLE).
bool Image::SheetAsksRLE() const { return _resource != nullptr && _resource->GetUseRLE(); }

void Image::UseTransparency(bool on, bool rle) {
    DebugVerbose(3, "UseTransparency - transparent = %d, useRLE = %d", on ? 1 : 0, rle ? 1 : 0);
    _rleFlag = rle;
    // With rle false and a sheet that asks for RLE, _rleFlag is false, _sheetRLE is true and the
    // key is still set with RLE.
    _sheetRLE = !rle && SheetAsksRLE();
    rle = rle || _sheetRLE;
    if (_canvas == nullptr) return;
    _canvas->UseTransparency(on, rle);
    // The other cells need the same setting, since the next frame shows another canvas. _canvas
    // has its own call above because it may be a private copy, which the sheet does not know.
    if (_sharedCanvas && _resource != nullptr) _resource->SetAllTransparency(on, rle);
}

void Image::UseTransparency(Color& c, bool rle) {
    DebugVerbose(3, "UseTransparency - color, useRLE = %d", rle ? 1 : 0);
    _rleFlag = rle;
    _sheetRLE = !rle && SheetAsksRLE();
    rle = rle || _sheetRLE;
    if (_canvas == nullptr) return;
    _canvas->SetColorKey(c, rle);
    if (_sharedCanvas && _resource != nullptr) _resource->SetAllTransparency(c, rle);
}

// ---------------------------------------------------------------------------------------
// Drawing and accessors

bool Image::Blit(Canvas* target, int x, int y) {
    DebugVerbose(2, "Blit - canvas = %d, x = %d, y = %d", AsInt(target), x, y);
    if (_canvas == nullptr || target == nullptr) return false;
    _destRect.x = static_cast<int16_t>(x);
    _destRect.y = static_cast<int16_t>(y);
    _destRect.w = _sourceRect.w;
    _destRect.h = _sourceRect.h;
    return target->Blit(_destRect, *_canvas, _sourceRect);
}

bool Image::Blit(SDL_Surface* target, int x, int y) {
    DebugVerbose(2, "Blit - toSurface = %d, x = %d, y = %d", AsInt(target), x, y);
    if (_canvas == nullptr || target == nullptr || _canvas->GetSurface() == nullptr) return false;
    SDL_Rect src = *Rectangle(_sourceRect).SdlRect();
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(x);
    dst.y = static_cast<Sint16>(y);
    dst.w = dst.h = 0;
    return SDL_UpperBlit(_canvas->GetSurface(), &src, target, &dst) == 0;
}

// The pixels go into the canvas on show: if that is a shared cell or the sheet itself, other
// images of it change too.
bool Image::BlitInto(Image* other, int x, int y) {
    if (_canvas == nullptr || other == nullptr || other->_canvas == nullptr) return false;
    return _canvas->Blit(*other->_canvas, x, y);
}

Canvas* Image::GetCanvas() {
    DebugVerbose(2, "GetCanvas - _canvas = %d", AsInt(_canvas));
    return _canvas;
}

// The ownership flags and _sourceRect stay as they were. An image that owned its old canvas will
// therefore delete c with itself, and the old canvas is left to the caller.
void Image::SetCanvas(Canvas* c) {
    DebugVerbose(2, "SetCanvas - canvas = %d", AsInt(c));
    _canvas = c;
}

Rectangle* Image::SrcRect() {
    DebugRect(DEBUG_DETAIL2, "SrcRect", _sourceRect);
    return &_sourceRect;
}

int Image::GetSurfaceW() { return _canvas != nullptr ? _canvas->GetW() : 0; }

int Image::GetSurfaceH() { return _canvas != nullptr ? _canvas->GetH() : 0; }
