// The library's one drawing surface: an owned SDL surface plus a list of dirty rectangles,
// a colour key with optional run-length acceleration, clipping, fills and outlines, blits
// from other canvases and surfaces, screen update and flip, pixel access and the process-
// wide pixel-format bookkeeping. The screen, sprite sheets, image frames, fade overlays and
// text work surfaces are all canvases. Image files are loaded here too (the static loaders
// below), including the scrambled form that games ship: the file name with "e" appended,
// every byte exclusive-or 0x01.
//
// Surface and format internals, for code that adds pixel effects on top:
//  - _surface is owned; Init() never frees a surface held before (subclasses re-initialise
//    and keep theirs), the destructor does.
//  - _dropShadow and _work32 are owned and freed by Init() and the destructor;
//    _dropShadowSource and _cellCanvas are never owned.
//  - Raw pixel loops must step rows by the surface's pitch and lock with Lock()/Unlock()
//    (they only touch SDL for surfaces that need it). A canvas loaded with PerPixelFormat
//    is always 32 bits per pixel (ARGB masks unless the file itself was 32-bit).
//  - The default format points into the surface a screen-mode switch replaces: read it
//    and create surfaces from it only under LockAll().
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "foundation/Rectangle.h"
#include "foundation/RectanglePool.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The pixel-format argument of canvas constructors and loaders: a real format converts
// to it; null asks for the current default format (Canvas::SetDefaultPixelFormat); this
// sentinel asks for 32 bits per pixel with an alpha channel (a new surface gets the ARGB
// masks below; a loaded file keeps its alpha channel).
static SDL_PixelFormat* const PerPixelFormat = reinterpret_cast<SDL_PixelFormat*>(static_cast<intptr_t>(-1));

class Canvas : public Debug {
public:
    // Masks of 32-bit surfaces with an alpha channel.
    static const uint32_t kRMask32 = 0x00FF0000u;
    static const uint32_t kGMask32 = 0x0000FF00u;
    static const uint32_t kBMask32 = 0x000000FFu;
    static const uint32_t kAMask32 = 0xFF000000u;

    // A software surface of w x h in fmt (see PerPixelFormat). With null and no default
    // format yet, the video surface's format, else 32-bit ARGB.
    Canvas(int w, int h, SDL_PixelFormat* fmt);
    // Loads an image file; an empty path gives an empty canvas. A failed load leaves an
    // empty canvas whose IsValid() is false.
    Canvas(std::string path, SDL_PixelFormat* fmt);
    // Wraps s and takes ownership of it (null gives an empty canvas).
    explicit Canvas(SDL_Surface* s);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override;

    // Resets the canvas's state around s (see the class comment for what is freed).
    virtual void Init(SDL_Surface* s);
    // Frees the drop-shadow surface.
    virtual void DeleteDropShadow();
    // A surface (not owned) from which the drop shadow is built instead of the canvas's own.
    virtual void SetDropShadowSourceSurface(SDL_Surface* s) { _dropShadowSource = s; }
    virtual SDL_Surface* GetSurface() { return _surface; }
    // The surface itself when it is 32 bits per pixel, else a 32-bit copy (owned by the
    // canvas, valid until the next call) keyed on its own top-left pixel.
    virtual SDL_Surface* Get32Surface();
    // Replaces the surface pointer and empties the dirty list; the previous surface is not freed.
    virtual void SetSurface(SDL_Surface* s);
    // Lock only when SDL needs it for this surface; true when a lock was taken.
    virtual bool Lock();
    virtual void Unlock();
    // Pixel (x, y) decoded in the surface's format (alpha 255 for formats without alpha).
    // Outside the surface: transparent black, and SetPixel writes nothing.
    virtual Color GetPixel(int x, int y);
    virtual void SetPixel(int x, int y, Color& c);
    // c's red, green and blue become the nearest the surface can hold; returns a copy.
    virtual Color MatchColor(Color& c);
    virtual int GetW();
    virtual int GetH();

    // Dirty rectangles. AddDirtyRect(Rectangle*) returns true when the canvas kept r (it
    // then owns it); false leaves it to the caller. An overlapping or touching rectangle
    // grows the LAST entry instead of lengthening the list.
    virtual void AddDirtyRect(short x, short y, short w, short h);
    virtual bool AddDirtyRect(Rectangle* r);
    virtual void ClearDirtyRects();
    // A rectangle like new Rectangle(r), for a dirty list, taken from the rectangles this
    // canvas's list let go of: steady frames make and free none. The caller owns it until a
    // list keeps it; one that no list keeps goes back with RecycleRect.
    Rectangle* NewRect(const Rectangle& r);
    void RecycleRect(Rectangle* r);
    // Removes the entry that is the pointer r (identity); deletes r when del is true.
    virtual void ClearDirtyRect(Rectangle* r, bool del);
    // Pushes the dirty rectangles to the display and empties the list. A null entry stands
    // for the whole canvas.
    virtual void UpdateRects();
    virtual bool Flip();

    // Colour key. HasColorKey reads the surface's flag.
    virtual bool HasColorKey();
    virtual bool SetColorKey(Color& c, bool rle);
    virtual Color GetColorKey();
    virtual bool ClearColorKey();

    // Clipping: null clears the clip rectangle.
    virtual void SetClipRect(Rectangle* r);
    virtual void SetClipRect(const Rectangle& r);
    virtual Rectangle GetClipRect();

    // Fills and outlines. FillRect is moved by the letterbox offsets on the letterboxed
    // screen; Clear always covers the whole surface; DrawRect draws the one-pixel outline's
    // pixels that lie inside the surface, ignoring the clip rectangle.
    virtual bool FillRect(const Rectangle& r, const Color& c);
    virtual bool DrawRect(const Rectangle& r, const Color& c);
    virtual bool Clear(const Color& c);

    // Blits under SDL's rules. The rectangle forms draw part of src at (dst.x, dst.y),
    // moved by the letterbox offsets on the letterboxed screen; the point forms draw all
    // of src at (x, y) unmoved.
    virtual bool Blit(Rectangle& dst, Canvas& src, Rectangle& part);
    virtual bool Blit(const Rectangle& dst, SDL_Surface* src, const Rectangle& part);
    virtual bool Blit(Canvas& src, int x, int y);
    virtual bool Blit(SDL_Surface* src, int x, int y);

    // Drop shadows (none while Application::DropShadowsAllowed() is false). A 16-bit canvas
    // gets a black silhouette keyed on its top-left colour and drawn at a surface alpha;
    // any other canvas a surface with an alpha channel in colour c whose pixels carry
    // alpha (or, for a source with an alpha channel, source alpha x alpha / 255). The
    // alpha byte of c becomes alpha. The shadow is owned by the canvas.
    virtual SDL_Surface* CreateDropShadow(Color& c, int alpha);
    // The 16-bit silhouette of this canvas's own surface; null for other depths.
    virtual SDL_Surface* CreateDropShadow16(Color& c, int alpha);
    virtual SDL_Surface* GetDropShadow() { return _dropShadow; }
    virtual int GetDropShadowAlpha() { return _dropShadowAlpha; }
    // The canvas's opacity (surface alpha, with RLE kept when requested). A shadow fades
    // along: its opacity becomes a x the shadow's own alpha / 255.
    virtual void SetAlpha(int a);
    // Copies the r.h rows of this canvas from (r.x, r.y), as wide as dst, into dst's top
    // rows, mirrored as asked, then applies dst's per-pixel alpha factor. Pixels outside
    // either surface are skipped.
    virtual void CopyFrame(SDL_Rect* r, Canvas* dst, bool mirrorH, bool mirrorV);

    // The list itself; callers read and edit it in place.
    virtual std::vector<Rectangle*>* GetDirtyRects() { return &_dirtyRects; }

    // A new zoomed and/or rotated copy of the surface (angle in degrees), owned by the
    // caller; null on failure. The copy keeps the canvas's colour key.
    virtual SDL_Surface* SuperZoomSurface(float angle, float zoomX, float zoomY, bool smooth);

    // Whether RLE acceleration is requested for the surface.
    virtual bool HasRLE();
    // Sets the colour key (or, without one, the surface alpha) of s, or of this canvas's
    // surface when s is null, again with or without RLE. SDL's result (0 = success).
    virtual int SetRLE(bool on, SDL_Surface* s);
    // CopyFrame without mirroring.
    virtual void CopyFrameNoMirror(SDL_Rect* r, Canvas* dst);

    // The factor (0..255, 255 = none) applied to the alpha channel of frames copied into
    // this canvas.
    void SetPerPixelAlpha(int f) { _perPixelAlpha = f; }
    int GetPerPixelAlpha() const { return _perPixelAlpha; }
    // Scales the alpha channel of c's pixels by c's factor (transparent pixels stay so).
    void TransformPerPixelAlpha(Canvas* c);
    // Copies the r.w x r.h block of this canvas from column r.x of its first row to (x, y)
    // of dst, pixel for pixel, without blending. The block is clipped to both surfaces.
    void CopyFrameInto(SDL_Rect* r, Canvas* dst, int x, int y);

    // The colour key of s as a pixel value of format to: the same value when both lay out
    // their bits and red, green and blue alike, else the key's colour mapped into to.
    static Uint32 ColorKeyIn(SDL_Surface* s, SDL_PixelFormat* to);

    // Static pixel access on any surface, locking only when SDL needs it.
    static bool Lock(SDL_Surface* s);
    static void Unlock(SDL_Surface* s);
    static Color GetPixel(SDL_Surface* s, int x, int y);
    static void SetPixel(SDL_Surface* s, int x, int y, Color& c);

    // on: the colour of pixel (0, 0) becomes the colour key; off: the key is cleared.
    void UseTransparency(bool on, bool rle);
    void UseTransparency(Color& c, bool rle);
    // Colour keys are always set with RLE acceleration while this is on.
    void SetUseRLE(bool on) { _useRLE = on; }
    bool GetUseRLE() const { return _useRLE; }
    // A surface was given to Init (a loaded file or one a constructor made).
    bool IsValid() const { return _valid; }
    Canvas* GetCellCanvas() const { return _cellCanvas; }
    void SetCellCanvas(Canvas* c) { _cellCanvas = c; }

    // Pixel-format bookkeeping. The first non-null format ever set is also kept by value
    // as the 32-bit work format (Get32PixelFormat). Every call, SetDefaultPixelFormat(NULL)
    // at start-up included, makes sure the video mutex exists.
    static void SetDefaultPixelFormat(SDL_PixelFormat* fmt);
    static SDL_PixelFormat* GetDefaultPixelFormat();
    static SDL_PixelFormat* Get32PixelFormat();
    // The video mutex (recursive): serialises display-compatible surface creation and the
    // reading of the default format against video-mode changes.
    static void LockAll();
    static void UnlockAll();

    // Factories; the caller owns the result. CreateRGB's canvas is not IsValid().
    static Canvas* CreateRGB(Uint32 flags, int w, int h, int bpp, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                             Uint32 amask);
    // In fmt when non-null, else the default format, else the video surface's, else
    // 32-bit ARGB; the format is read and the surface made under the video mutex.
    static Canvas* CreateRGBCompatible(Uint32 flags, int w, int h);
    static Canvas* CreateRGBCompatible(Uint32 flags, int w, int h, SDL_PixelFormat* fmt);

    // Image files. LoadImgToSurface decodes in the file's own format, preferring the
    // scrambled copy (path + "e") and writing it beside a plain file that has none.
    // LoadImgCompatibleToSurface converts to fmt (null: the default format, or the file's
    // own when none is set; PerPixelFormat: 32-bit with alpha). LoadImg decodes the plain
    // file only. All return null (and log) on failure; the caller owns the result.
    static SDL_Surface* LoadImgToSurface(std::string path);
    static SDL_Surface* LoadImgCompatibleToSurface(std::string path, SDL_PixelFormat* fmt);
    static Canvas* LoadImgCompatible(std::string path, SDL_PixelFormat* fmt);
    static Canvas* LoadImg(std::string path);

    // Debugging aids: DumpSurface logs s's format and the pixels of the block r (clipped to
    // s) while verbose debugging is on; DumpSurfaceInfo does nothing.
    void DumpSurface(SDL_Rect* r, SDL_Surface* s);
    void DumpSurfaceInfo(SDL_Surface* s, std::string label);

protected:
    std::vector<Rectangle*> _dirtyRects;  // owned; a null entry stands for the whole canvas
    RectanglePool _spareRects;  // rectangles NewRect hands out again
    SDL_Surface* _surface = nullptr;       // owned
    SDL_Surface* _dropShadowSource = nullptr;
    Canvas* _work32 = nullptr;             // 32-bit work copy of a 16-bit canvas; owned
    SDL_Surface* _dropShadow = nullptr;    // owned
    int _dropShadowAlpha = 0;
    uint32_t _shadowSkipValue = 0;
    int _perPixelAlpha = 255;
    int _alpha = 255;
    bool _useRLE = false;
    uint32_t _colorKey = 0;
    bool _hasColorKey = false;
    bool _valid = false;
    Canvas* _cellCanvas = nullptr;
    // The alpha of each pixel of a 32-bit shadow as it was made, row by row: fading the
    // shadow rescales these, so repeated fades never lose its soft edges.
    std::vector<uint8_t> _dropShadowAlphas;

    // The format new display-compatible surfaces take: fmt when it is a real format, else
    // the default, else the video surface's; null when none is known. Call under LockAll().
    static SDL_PixelFormat* CompatibleFormat(SDL_PixelFormat* fmt);
    // A new software surface of w x h in fmt's depth and masks; 32-bit ARGB for null or
    // PerPixelFormat.
    static SDL_Surface* CreateSurface(Uint32 flags, int w, int h, SDL_PixelFormat* fmt);
    // Converts a loaded surface (freed) to fmt as the loaders do: PerPixelFormat gives a
    // 32-bit ARGB surface (alpha kept); null takes the default format, and with no default
    // the surface is returned as it is; any other format gives a new surface of it. Null
    // when the new surface cannot be made.
    static SDL_Surface* ConvertLoaded(SDL_Surface* loaded, SDL_PixelFormat* fmt);
    // Copies from into to (same size, to freshly made) exactly as SDL's blit would, for the
    // common picture formats only: 24- or 32-bit sources of whole-byte channels without
    // colour key or surface alpha, into 32-bit formats of whole-byte channels. False, with
    // to untouched, for everything else.
    static bool ConvertPixels(SDL_Surface* from, SDL_Surface* to);
    // A loaded surface of another depth becomes 32-bit ARGB (alpha kept, else opaque).
    static SDL_Surface* To32Bit(SDL_Surface* loaded);

private:
    static SDL_PixelFormat* defaultPixelFormat;
    static SDL_PixelFormat ThirtyTwo;
    static bool firstTime;
};

// No alternative image providers exist on this platform: always null.
SDL_Surface* AlternateProvidersTo32bppSDLSurface(const std::string& path);
