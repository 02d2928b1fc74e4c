#include "media/Canvas.h"

#include "app/Application.h"
#include "foundation/FailedFiles.h"
#include "foundation/StringUtils.h"
#include "media/SDL_VideoWrapper.h"
#include "media/ScrambledCopyWriter.h"

#include <SDL_image.h>
#include <SDL_rotozoom.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

SDL_PixelFormat* Canvas::defaultPixelFormat = nullptr;
SDL_PixelFormat Canvas::ThirtyTwo = {};
bool Canvas::firstTime = true;

namespace {

// Created exactly once, by whichever call comes first; the application's start-up makes
// that SetDefaultPixelFormat(NULL), before any other thread exists.
SDL_mutex* VideoMutex() {
    static SDL_mutex* mutex = SDL_CreateMutex();
    return mutex;
}

struct VideoLock {
    VideoLock() { Canvas::LockAll(); }
    ~VideoLock() { Canvas::UnlockAll(); }
    VideoLock(const VideoLock&) = delete;
    VideoLock& operator=(const VideoLock&) = delete;
};

// SDL's sizes are unsigned: a negative width or height is handed over as 0 (nothing),
// never as a wrapped-round huge size.
SDL_Rect ToSdl(const Rectangle& r) {
    SDL_Rect s;
    s.x = r.x;
    s.y = r.y;
    s.w = static_cast<Uint16>(r.w > 0 ? r.w : 0);
    s.h = static_cast<Uint16>(r.h > 0 ? r.h : 0);
    return s;
}

bool Inside(const SDL_Surface* s, int x, int y) { return x >= 0 && y >= 0 && x < s->w && y < s->h; }

// The pixel's bytes in the low bytes of a 32-bit value, as SDL's pixel values are laid out.
Uint32 ReadRaw(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

void WriteRaw(SDL_Surface* s, int x, int y, Uint32 v) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(p, &v, s->format->BytesPerPixel);
}

// Pixel (x, y) of a surface locked as SDL needs, as a colour of its format, and back.
Color ColorAt(const SDL_Surface* s, int x, int y) {
    TYVO_ASSERT(s->pixels != NULL);
    Uint8 r, g, b, a;
    SDL_GetRGBA(ReadRaw(s, x, y), s->format, &r, &g, &b, &a);
    return Color(r, g, b, a);
}

void StoreColor(SDL_Surface* s, int x, int y, const Color& c) {
    if (s->pixels != nullptr) WriteRaw(s, x, y, SDL_MapRGBA(s->format, c.GetR(), c.GetG(), c.GetB(), c.GetA()));
}

// The 32-bit format with an alpha channel that per-pixel images are held in.
SDL_PixelFormat* Argb32Format() {
    static SDL_PixelFormat f = [] {
        SDL_PixelFormat p = {};
        p.BitsPerPixel = 32;
        p.BytesPerPixel = 4;
        p.Rmask = Canvas::kRMask32;
        p.Gmask = Canvas::kGMask32;
        p.Bmask = Canvas::kBMask32;
        p.Amask = Canvas::kAMask32;
        p.Rshift = 16;
        p.Gshift = 8;
        p.Bshift = 0;
        p.Ashift = 24;
        p.alpha = 255;
        return p;
    }();
    return &f;
}

// A scrambled image file bigger than this is refused rather than read into memory.
const long kMaxScrambledSize = 256L * 1024 * 1024;

// The object a load logs its faults through, made only when there is one to log: most
// loads log nothing, and a Debug object takes the log's lock to be made and again to go.
class LazyLog {
public:
    Debug* operator->() {
        if (!_log) _log.emplace();
        return &*_log;
    }

private:
    std::optional<Debug> _log;
};

// How reading a whole file went: read, grown past its measured size, or failed.
enum class WholeRead { Read, Grown, Failed };

// The bytes of the file being loaded, kept from one picture to the next on each thread
// that loads pictures: a fresh buffer per file costs an allocation, and for a large
// picture fresh pages that the kernel must fault in and clear while it copies the file
// into them. A buffer grown past kKeptReadBuffer for one unusually large file is given
// back after it, so a loading thread does not hold it for the rest of the game.
const size_t kKeptReadBuffer = 4u * 1024 * 1024;
// The least a thread keeps, so that small pictures of different sizes never regrow it.
const size_t kFirstReadBuffer = 64u * 1024;

struct ReadBuffer {
    std::unique_ptr<Uint8[]> data;
    size_t capacity = 0;

    // Room for at least n bytes; the old contents are not kept.
    bool Reserve(size_t n) {
        if (n <= capacity) return true;
        const size_t grown = std::max(n, std::min(kKeptReadBuffer, 2 * n));
        data.reset();
        capacity = 0;
        data.reset(new (std::nothrow) Uint8[grown]);
        if (data == nullptr) return false;
        capacity = grown;
        return true;
    }
    void Trim() {
        if (capacity > kKeptReadBuffer) {
            data.reset();
            capacity = 0;
        }
    }
};

ReadBuffer& ThreadReadBuffer() {
    thread_local ReadBuffer buffer;
    return buffer;
}

// Gives the thread's read buffer back to it once a load is done with its bytes.
struct BufferUse {
    ReadBuffer& buf = ThreadReadBuffer();
    BufferUse() = default;
    ~BufferUse() { buf.Trim(); }
    BufferUse(const BufferUse&) = delete;
    BufferUse& operator=(const BufferUse&) = delete;
};

// One read into buf from `from` on, retried when a signal cut it; -1 on failure.
ssize_t ReadSome(int fd, ReadBuffer& buf, size_t from) {
    ssize_t n;
    do n = read(fd, buf.data.get() + from, buf.capacity - from);
    while (n < 0 && errno == EINTR);
    return n;
}

// The whole of the regular file open on fd (closed here) in buf, which is made at least
// one byte longer than the file: never empty (SDL reads from a real address), and room to
// notice a file that has grown since it was measured. Anything but a regular file, or one
// larger than the limit, fails. The file is read straight into the buffer: a buffered
// stream would only add a copy and its own allocations to every picture. A read that
// brings the measured size ends the reading, so a small file costs one read; a read may
// come back short of what the file holds (a signal, a page of the buffer not yet mapped),
// and then the next one goes on.
WholeRead ReadWhole(int fd, ReadBuffer& buf, size_t& got) {
    got = 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxScrambledSize) {
        close(fd);
        return WholeRead::Failed;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    bool readError = !buf.Reserve(std::max(size + 1, kFirstReadBuffer));
    while (!readError && got <= size) {
        const ssize_t n = ReadSome(fd, buf, got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (got == size) break;
        } else if (n == 0) {
            break;
        } else {
            readError = true;
        }
    }
    close(fd);
    if (readError) return WholeRead::Failed;
    return got <= size ? WholeRead::Read : WholeRead::Grown;
}

// Why SDL's conversions and blits could not read a decoded picture safely, or null when
// they can. A malformed file may decode to a depth SDL has no blitter for, or to a
// paletted depth without a palette (or with fewer colours than its pixels name), which
// SDL reads past: such a picture must never reach a conversion or a blit.
const char* UnsafePicture(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (f == nullptr) return "no pixel format";
    const int bytes = f->BytesPerPixel, bits = f->BitsPerPixel;
    const bool sdlDepth = (bytes == 1 && (bits == 1 || bits == 8)) || (bytes == 2 && (bits == 15 || bits == 16)) ||
                          (bytes == 3 && bits == 24) || (bytes == 4 && bits == 32);
    if (!sdlDepth) return "a depth SDL cannot convert";
    if (s->w > 0 && s->h > 0 && s->pixels == nullptr && !SDL_MUSTLOCK(s)) return "no pixels";
    if (bytes != 1) return nullptr;
    const SDL_Palette* pal = f->palette;
    if (pal == nullptr || pal->colors == nullptr || pal->ncolors < 1) return "a paletted depth without a palette";
    if (pal->ncolors >= (1 << bits)) return nullptr;
    // A short palette: every pixel must name one of its colours.
    const char* fault = nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return "pixels that cannot be read";
    for (int y = 0; y < s->h && fault == nullptr; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int index = bits == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
            if (index >= pal->ncolors) {
                fault = "pixels beyond its palette";
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return fault;
}

// The decoded picture, or null (freeing it, with a line naming the file) when SDL could
// not convert it safely: it is then refused like a file that does not decode.
SDL_Surface* SafePicture(SDL_Surface* s, const std::string& path, LazyLog& log) {
    if (s == nullptr) return nullptr;
    const char* fault = UnsafePicture(s);
    if (fault == nullptr) return s;
    log->DebugVar2(DEBUG_INFO, "Image file %s does not decode to a usable picture (%d bits per pixel, %s)",
                  path.c_str(), s->format != nullptr ? s->format->BitsPerPixel : 0, fault);
    SDL_FreeSurface(s);
    return nullptr;
}

uint64_t LittleEndian(const Uint8* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

// How many more header bytes the BMP, TGA and PCX checks ever look at.
const size_t kHeaderBytes = 128;

// SDL_image's BMP, TGA and PCX readers allocate the picture their header declares before
// they read a pixel, so a damaged header of a few bytes can ask for gigabytes (zeroed, at
// the cost of seconds of CPU). Such a file is caught here, from its first bytes (header,
// at most kHeaderBytes of them) and its whole size: the reason when the declared picture
// cannot come out of that many bytes in the format's best packing, else null. Only
// pictures that could not decode anyway are refused; the limits are the formats' own.
const char* ImpossibleSize(const Uint8* header, size_t headerSize, uint64_t size, const std::string& type) {
    const Uint8* h = header;
    const size_t n = headerSize;
    // TGA has no signature: SDL_image tries it first, and only, when the type text says so.
    if (type.size() == 3 && std::toupper(static_cast<unsigned char>(type[0])) == 'T' &&
        std::toupper(static_cast<unsigned char>(type[1])) == 'G' && std::toupper(static_cast<unsigned char>(type[2])) == 'A') {
        if (n < 18) return nullptr;
        const uint64_t pixels = LittleEndian(h + 12, 2) * LittleEndian(h + 14, 2);
        const bool runLength = (h[2] & 8) != 0;
        // A run-length packet is a count byte and at least one pixel byte for at most
        // 128 pixels; a plain pixel takes at least a byte.
        if (pixels > (runLength ? 128 : 1) * size) return "its header claims more pixels than its bytes hold";
        return nullptr;
    }
    if (n >= 2 && h[0] == 'B' && h[1] == 'M') {
        // SDL_image reads the BMP header field by field and takes what a read past the end
        // leaves as the picture's size, so a header cut short is refused here.
        const char* const cut = "its header is cut short";
        if (n < 18) return cut;
        const uint64_t infoSize = LittleEndian(h + 14, 4);
        int64_t width, height;
        uint64_t bits, compression = 0;
        if (infoSize == 12) {  // the OS/2 header: 16-bit sizes, never compressed
            if (n < 26) return cut;
            width = LittleEndian(h + 18, 2);
            height = LittleEndian(h + 20, 2);
            bits = LittleEndian(h + 24, 2);
        } else {
            if (n < 34) return cut;
            width = static_cast<int32_t>(LittleEndian(h + 18, 4));
            height = static_cast<int32_t>(LittleEndian(h + 22, 4));
            bits = LittleEndian(h + 28, 2);
            compression = LittleEndian(h + 30, 4);
        }
        const uint64_t pixels = uint64_t(Magnitude(width)) * uint64_t(Magnitude(height));
        if (compression == 1 || compression == 2) {
            // Run-length rows: a two-byte run gives at most 255 pixels, but the skip and
            // end-of-picture codes can leave any area blank, so a small picture is never
            // refused and a big one only beyond what its runs could fill.
            if (pixels > 4096ull * 4096ull && pixels > 128 * size) return "its header claims more pixels than its bytes hold";
            return nullptr;
        }
        // Rows are read whole and a row cut short fails the load. A 1- or 4-bit row is read
        // packed, padded to four bytes; any other is read at the picture's pitch as SDL 1.2
        // makes it: the depth kept in a byte, the pitch in 16 bits.
        const uint64_t w = uint64_t(Magnitude(width));
        uint64_t row;
        if (bits == 1 || bits == 4) {
            row = ((w * bits + 7) / 8 + 3) / 4 * 4;
        } else {
            const uint64_t depth = bits & 0xFF, bytesPerPixel = ((bits + 7) / 8) & 0xFF;
            row = w * bytesPerPixel;
            if (depth == 1) row = (row + 7) / 8;
            if (depth == 4) row = (row + 1) / 2;
            row = ((row + 3) / 4 * 4) & 0xFFFF;
        }
        if (row * uint64_t(Magnitude(height)) > size) return "its header claims more pixels than its bytes hold";
        return nullptr;
    }
    // The PCX signature as SDL_image knows it: maker 10, a version it reads, run-length coded.
    if (n >= 3 && h[0] == 10 && (h[1] == 0 || h[1] == 2 || h[1] == 3 || h[1] == 5) && h[2] == 1) {
        if (n < 68) return nullptr;
        const int64_t width = static_cast<int16_t>(LittleEndian(h + 8, 2)) - static_cast<int16_t>(LittleEndian(h + 4, 2)) + 1;
        const int64_t height = static_cast<int16_t>(LittleEndian(h + 10, 2)) - static_cast<int16_t>(LittleEndian(h + 6, 2)) + 1;
        if (width <= 0 || height <= 0) return nullptr;
        // Every row holds at least a bit per pixel, and a two-byte run gives at most 63 bytes.
        const uint64_t row = std::max<uint64_t>(LittleEndian(h + 66, 2) * h[65], (uint64_t(width) + 7) / 8);
        if (row * uint64_t(height) > 63 * size) return "its header claims more pixels than its bytes hold";
        return nullptr;
    }
    return nullptr;
}

// True (with a line naming the file) when the header bytes declare a picture that bytes
// of that size cannot hold: the file is then refused before any decoder allocates it.
bool RefusedBySize(const Uint8* header, size_t headerSize, uint64_t size, const std::string& type,
                   const std::string& path, LazyLog& log) {
    const char* fault = ImpossibleSize(header, headerSize, size, type);
    if (fault == nullptr) return false;
    log->DebugVar2(DEBUG_INFO, "Image file %s does not decode to a usable picture (%s)", path.c_str(), fault);
    return true;
}

// Decodes bytes with the type text taken from path (the text after its last dot), as
// IMG_Load does for a file. Null when they do not decode.
SDL_Surface* DecodeBytes(Uint8* bytes, size_t size, const std::string& path, LazyLog& log) {
    size_t dot = path.rfind('.');
    // A short type text stays in the string itself, without an allocation per picture.
    std::string type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (RefusedBySize(bytes, size, size, type, path, log)) return nullptr;
    try {
        SDL_RWops* rw = SDL_RWFromMem(bytes, static_cast<int>(size));
        if (rw == nullptr) return nullptr;
        return IMG_LoadTyped_RW(rw, 1, dot == std::string::npos ? nullptr : &type[0]);
    } catch (...) {
        log->DebugVar2(DEBUG_INFO, "Load Failed on File %s", path.c_str());
        Debug::DebugCatch("IMG_LoadTyped");
    }
    return nullptr;
}

// IMG_Load(path), with the size check of DecodeBytes first: for a file that is not read
// into memory whole. Null when it does not decode.
SDL_Surface* DecodeFile(const std::string& path, LazyLog& log) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) return nullptr;
    size_t dot = path.rfind('.');
    std::string type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    Uint8 header[kHeaderBytes];
    const int got = SDL_RWread(rw, header, 1, sizeof(header));
    const int end = SDL_RWseek(rw, 0, RW_SEEK_END);
    if (got < 0 || end < 0 || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0 ||
        RefusedBySize(header, static_cast<size_t>(got), static_cast<uint64_t>(end), type, path, log)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    try {
        return IMG_LoadTyped_RW(rw, 1, dot == std::string::npos ? nullptr : &type[0]);
    } catch (...) {
        log->DebugVar2(DEBUG_INFO, "Load Failed on File %s", path.c_str());
        Debug::DebugCatch("IMG_LoadTyped");
    }
    return nullptr;
}

// Decodes the scrambled file open on fd (closed here) with the type text taken from path.
// A picture that cannot be read is bad data, not a program fault: the load fails and
// says why on an information line, so fast failure never ends a game over a file.
SDL_Surface* DecodeScrambled(int fd, const std::string& path, LazyLog& log) {
    BufferUse use;
    size_t got = 0;
    switch (ReadWhole(fd, use.buf, got)) {
    case WholeRead::Grown:
        log->DebugVar2(DEBUG_INFO, "Memory buffer too small %s", path.c_str());
        return nullptr;
    case WholeRead::Failed:
        log->DebugVar2(DEBUG_INFO, "Can't read encrypted image file %s", path.c_str());
        return nullptr;
    case WholeRead::Read:
        break;
    }
    Uint8* bytes = use.buf.data.get();
    for (size_t i = 0; i < got; ++i) bytes[i] ^= 0x01;
    for (int attempt = 0; attempt < 5; ++attempt)
        if (SDL_Surface* s = DecodeBytes(bytes, got, path, log)) return SafePicture(s, path, log);
    return nullptr;
}

// Reads the picture at path (already trimmed), preferring its scrambled copy.
SDL_Surface* LoadFromDisk(const std::string& path) {
    LazyLog log;
    std::string scrambled = path + "e";
    int fd = open(scrambled.c_str(), O_RDONLY | O_CLOEXEC);
    const bool hadCopy = fd >= 0;
    if (hadCopy) {
        if (SDL_Surface* s = DecodeScrambled(fd, path, log)) return s;
    }

    int plain = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (plain < 0) {
        // Without the plain file a copy that does not decode is all there is: the load fails.
        if (!hadCopy) {
            log->DebugVar2(DEBUG_INFO, "Can't open real image file %s", path.c_str());
            Debug::DebugFlush();
        }
        return nullptr;
    }
    // A copy that does not decode was most likely cut short by a crash while it was written:
    // the plain picture is shown and the copy made again.
    if (hadCopy) log->DebugVar2(DEBUG_INFO, "Encrypted image file %s does not decode, made again", path.c_str());
    // The file is read once: the copy is written from the bytes that are then decoded.
    BufferUse use;
    size_t got = 0;
    if (ReadWhole(plain, use.buf, got) != WholeRead::Read) return SafePicture(DecodeFile(path, log), path, log);
    // The plain picture is shown even when its scrambled copy cannot be made. The copy is
    // written off this thread while an image store lives (the loading screen's case).
    ScrambledCopyWriter::Write(path, use.buf.data.get(), got);
    return SafePicture(DecodeBytes(use.buf.data.get(), got, path, log), path, log);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction and surface ownership

Canvas::Canvas(int w, int h, SDL_PixelFormat* fmt) {
    SDL_Surface* s;
    {
        VideoLock lock;
        s = CreateSurface(0, w, h, fmt == PerPixelFormat ? fmt : CompatibleFormat(fmt));
    }
    Init(s);
}

Canvas::Canvas(std::string path, SDL_PixelFormat* fmt) {
    Init(path.empty() ? nullptr : LoadImgCompatibleToSurface(path, fmt));
}

Canvas::Canvas(SDL_Surface* s) { Init(s); }

Canvas::~Canvas() {
    if (_surface != nullptr) SDL_FreeSurface(_surface);
    _surface = nullptr;
    Canvas::ClearDirtyRects();
    Canvas::DeleteDropShadow();
    _dropShadowSource = nullptr;
    delete _work32;
    _work32 = nullptr;
}

void Canvas::Init(SDL_Surface* s) {
    _useRLE = false;
    _hasColorKey = false;
    DeleteDropShadow();
    _shadowSkipValue = 0;
    _dropShadowSource = nullptr;
    _perPixelAlpha = 255;
    _alpha = 255;
    delete _work32;
    _work32 = nullptr;
    if (s != nullptr) {
        SetSurface(s);
        _valid = true;
    } else {
        _surface = nullptr;
        _valid = false;
    }
    SetName("Canvas");
}

void Canvas::DeleteDropShadow() {
    if (_dropShadow != nullptr) SDL_FreeSurface(_dropShadow);
    _dropShadow = nullptr;
    std::vector<uint8_t>().swap(_dropShadowAlphas);
}

void Canvas::SetSurface(SDL_Surface* s) {
    _surface = s;
    ClearDirtyRects();
}

int Canvas::GetW() { return _surface != nullptr ? _surface->w : 0; }

int Canvas::GetH() { return _surface != nullptr ? _surface->h : 0; }

// ---------------------------------------------------------------------------------------
// Factories and pixel-format bookkeeping

SDL_PixelFormat* Canvas::CompatibleFormat(SDL_PixelFormat* fmt) {
    if (fmt != nullptr && fmt != PerPixelFormat) return fmt;
    if (defaultPixelFormat != nullptr) return defaultPixelFormat;
    SDL_Surface* screen = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoSurface() : nullptr;
    return screen != nullptr ? screen->format : nullptr;
}

SDL_Surface* Canvas::CreateSurface(Uint32 flags, int w, int h, SDL_PixelFormat* fmt) {
    if (w < 0 || h < 0) return nullptr;
    if (fmt == nullptr || fmt == PerPixelFormat) fmt = Argb32Format();
    return SDL_CreateRGBSurface(flags, w, h, fmt->BitsPerPixel, fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask);
}

Canvas* Canvas::CreateRGB(Uint32 flags, int w, int h, int bpp, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                          Uint32 amask) {
    Canvas* c = new Canvas(static_cast<SDL_Surface*>(nullptr));
    c->SetName("Canvas::CreateRGB");
    if (w >= 0 && h >= 0) c->SetSurface(SDL_CreateRGBSurface(flags, w, h, bpp, rmask, gmask, bmask, amask));
    return c;
}

Canvas* Canvas::CreateRGBCompatible(Uint32 flags, int w, int h) { return CreateRGBCompatible(flags, w, h, nullptr); }

Canvas* Canvas::CreateRGBCompatible(Uint32 flags, int w, int h, SDL_PixelFormat* fmt) {
    VideoLock lock;
    SDL_PixelFormat* f = fmt == PerPixelFormat ? Argb32Format() : CompatibleFormat(fmt);
    if (f == nullptr) f = Argb32Format();
    return CreateRGB(flags, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void Canvas::SetDefaultPixelFormat(SDL_PixelFormat* fmt) {
    VideoLock lock;
    defaultPixelFormat = nullptr;
    if (fmt == nullptr || fmt == PerPixelFormat) return;
    if (firstTime) {
        ThirtyTwo = *fmt;
        firstTime = false;
    }
    defaultPixelFormat = fmt;
}

SDL_PixelFormat* Canvas::GetDefaultPixelFormat() { return defaultPixelFormat; }

SDL_PixelFormat* Canvas::Get32PixelFormat() { return &ThirtyTwo; }

void Canvas::LockAll() { SDL_mutexP(VideoMutex()); }

void Canvas::UnlockAll() { SDL_mutexV(VideoMutex()); }

// ---------------------------------------------------------------------------------------
// Locking and pixels

bool Canvas::Lock(SDL_Surface* s) {
    if (s == nullptr || !SDL_MUSTLOCK(s)) return false;
    return SDL_LockSurface(s) == 0;
}

void Canvas::Unlock(SDL_Surface* s) {
    if (s != nullptr && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

bool Canvas::Lock() { return Lock(_surface); }

void Canvas::Unlock() { Unlock(_surface); }

Color Canvas::GetPixel(SDL_Surface* s, int x, int y) {
    if (s == nullptr || !Inside(s, x, y)) return Color(0, 0, 0, 0);
    Lock(s);
    Color c = ColorAt(s, x, y);
    Unlock(s);
    return c;
}

void Canvas::SetPixel(SDL_Surface* s, int x, int y, Color& c) {
    if (s == nullptr || !Inside(s, x, y)) return;
    Lock(s);
    StoreColor(s, x, y, c);
    Unlock(s);
}

Color Canvas::GetPixel(int x, int y) {
    if (_surface == nullptr || !Inside(_surface, x, y)) return Color(0, 0, 0, 0);
    Lock();
    Color c = ColorAt(_surface, x, y);
    Unlock();
    return c;
}

void Canvas::SetPixel(int x, int y, Color& c) {
    if (_surface == nullptr || !Inside(_surface, x, y)) return;
    Lock();
    StoreColor(_surface, x, y, c);
    Unlock();
}

Color Canvas::MatchColor(Color& c) {
    if (_surface != nullptr) {
        Uint8 r, g, b;
        SDL_GetRGB(SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB()), _surface->format, &r, &g, &b);
        c.SetR(r);
        c.SetG(g);
        c.SetB(b);
    }
    return c;
}

// ---------------------------------------------------------------------------------------
// Colour key and RLE

bool Canvas::SetColorKey(Color& c, bool rle) {
    if (_surface == nullptr) return false;
    _colorKey = SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB());
    _hasColorKey = true;
    Uint32 flags = SDL_SRCCOLORKEY | ((rle || _useRLE) ? SDL_RLEACCEL : 0);
    return SDL_SetColorKey(_surface, flags, _colorKey) == 0;
}

Uint32 Canvas::ColorKeyIn(SDL_Surface* s, SDL_PixelFormat* to) {
    const SDL_PixelFormat* from = s->format;
    Uint32 key = from->colorkey;
    if (from->BitsPerPixel != to->BitsPerPixel || from->Rmask != to->Rmask || from->Gmask != to->Gmask ||
        from->Bmask != to->Bmask) {
        Uint8 r, g, b;
        SDL_GetRGB(key, s->format, &r, &g, &b);
        key = SDL_MapRGB(to, r, g, b);
    }
    return key;
}

bool Canvas::HasColorKey() { return _surface != nullptr && (_surface->flags & SDL_SRCCOLORKEY) != 0; }

Color Canvas::GetColorKey() {
    if (_surface == nullptr) return Color(0, 0, 0, 255);
    Uint32 key = _hasColorKey ? _colorKey : _surface->format->colorkey;
    Uint8 r, g, b;
    SDL_GetRGB(key, _surface->format, &r, &g, &b);
    return Color(r, g, b, 255);
}

bool Canvas::ClearColorKey() {
    _hasColorKey = false;
    if (_surface == nullptr) return false;
    return SDL_SetColorKey(_surface, 0, 0) == 0;
}

// The key is set after the pixel is read and the surface unlocked again: SDL must not
// change the key (and its RLE encoding) of a surface that is locked.
void Canvas::UseTransparency(bool on, bool rle) {
    if (!on) {
        ClearColorKey();
        return;
    }
    if (_surface == nullptr) return;
    Color corner = GetPixel(0, 0);
    SetColorKey(corner, rle);
}

void Canvas::UseTransparency(Color& c, bool rle) { SetColorKey(c, rle); }

bool Canvas::HasRLE() { return _surface != nullptr && (_surface->flags & SDL_RLEACCELOK) != 0; }

int Canvas::SetRLE(bool on, SDL_Surface* s) {
    SDL_Surface* target = s != nullptr ? s : _surface;
    if (target == nullptr) return -1;
    Uint32 rle = on ? SDL_RLEACCEL : 0;
    if (target->flags & SDL_SRCCOLORKEY) return SDL_SetColorKey(target, SDL_SRCCOLORKEY | rle, target->format->colorkey);
    return SDL_SetAlpha(target, SDL_SRCALPHA | rle, target->format->alpha);
}

// ---------------------------------------------------------------------------------------
// Clipping, fills and blits

void Canvas::SetClipRect(Rectangle* r) {
    if (_surface == nullptr) return;
    if (r == nullptr) {
        SDL_SetClipRect(_surface, nullptr);
        return;
    }
    SDL_Rect s = ToSdl(*r);
    SDL_SetClipRect(_surface, &s);
}

void Canvas::SetClipRect(const Rectangle& r) {
    if (_surface == nullptr) return;
    SDL_Rect s = ToSdl(r);
    SDL_SetClipRect(_surface, &s);
}

Rectangle Canvas::GetClipRect() {
    if (_surface == nullptr) return Rectangle(0, 0, 0, 0);
    return Rectangle(_surface->clip_rect);
}

bool Canvas::FillRect(const Rectangle& r, const Color& c) {
    if (_surface == nullptr) return false;
    SDL_Rect s = ToSdl(r);
    Uint32 pixel = SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB());
    return SDL_VideoWrapper::SDL_FillRectWrapper(_surface, &s, pixel) == 0;
}

bool Canvas::Clear(const Color& c) {
    if (_surface == nullptr) return false;
    Uint32 pixel = SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB());
    return SDL_VideoWrapper::SDL_FillRectWrapper(_surface, nullptr, pixel) == 0;
}

bool Canvas::DrawRect(const Rectangle& r, const Color& c) {
    if (_surface == nullptr) return false;
    Uint32 pixel = SDL_MapRGBA(_surface->format, c.GetR(), c.GetG(), c.GetB(), c.GetA());
    Lock();
    if (_surface->pixels != nullptr) {
        int left = r.x, right = r.x + r.w - 1, top = r.y, bottom = r.y + r.h - 1;
        for (int y = std::max(top, 0); y <= bottom && y < _surface->h; ++y) {
            if (y == top || y == bottom) {
                for (int x = std::max(left, 0); x <= right && x < _surface->w; ++x) WriteRaw(_surface, x, y, pixel);
            } else {
                if (Inside(_surface, left, y)) WriteRaw(_surface, left, y, pixel);
                if (Inside(_surface, right, y)) WriteRaw(_surface, right, y, pixel);
            }
        }
    }
    Unlock();
    return true;
}

bool Canvas::Blit(const Rectangle& dst, SDL_Surface* src, const Rectangle& part) {
    if (_surface == nullptr || src == nullptr) return false;
    SDL_Rect d = ToSdl(dst);
    SDL_Rect p = ToSdl(part);
    return SDL_VideoWrapper::SDL_BlitSurfaceWrapper(src, &p, _surface, &d) == 0;
}

bool Canvas::Blit(Rectangle& dst, Canvas& src, Rectangle& part) {
    return Blit(static_cast<const Rectangle&>(dst), src.GetSurface(), static_cast<const Rectangle&>(part));
}

bool Canvas::Blit(SDL_Surface* src, int x, int y) {
    if (_surface == nullptr || src == nullptr) return false;
    SDL_Rect d;
    d.x = static_cast<Sint16>(x);
    d.y = static_cast<Sint16>(y);
    d.w = d.h = 0;
    return SDL_UpperBlit(src, nullptr, _surface, &d) == 0;
}

bool Canvas::Blit(Canvas& src, int x, int y) { return Blit(src.GetSurface(), x, y); }

// ---------------------------------------------------------------------------------------
// Dirty rectangles and screen output

bool Canvas::AddDirtyRect(Rectangle* r) {
    if (r == nullptr || !r->OnScreen()) return false;
    int x = r->x, y = r->y, w = r->w, h = r->h;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > GetW()) w = GetW() - x;
    if (y + h > GetH()) h = GetH() - y;
    r->x = static_cast<int16_t>(x);
    r->y = static_cast<int16_t>(y);
    r->w = static_cast<int16_t>(w);
    r->h = static_cast<int16_t>(h);
    if (w <= 0 || h <= 0) return false;
    if (!_dirtyRects.empty()) {
        Rectangle* last = _dirtyRects.back();
        if (last != nullptr && last->QuickIntersects(*r)) {
            last->Union(*r);
            return false;
        }
    }
    _dirtyRects.push_back(r);
    _spareRects.KeepRoomFor(_dirtyRects.size());
    return true;
}

void Canvas::AddDirtyRect(short x, short y, short w, short h) {
    Rectangle* r = NewRect(Rectangle(x, y, w, h));
    if (!AddDirtyRect(r)) RecycleRect(r);
}

Rectangle* Canvas::NewRect(const Rectangle& r) { return _spareRects.New(r, _dirtyRects.size()); }

void Canvas::RecycleRect(Rectangle* r) {
    if (r == nullptr || _spareRects.Recycle(r)) return;
    try {
        delete r;
    } catch (...) {
        if (Verbose()) DebugVar2(DEBUG_INFO, "WARNING: Exception caught in Canvas::ClearDirtyRects()");
        Debug::DebugFlush();
    }
}

void Canvas::ClearDirtyRects() {
    for (Rectangle* r : _dirtyRects) RecycleRect(r);
    _dirtyRects.clear();
}

void Canvas::ClearDirtyRect(Rectangle* r, bool del) {
    auto it = std::find(_dirtyRects.begin(), _dirtyRects.end(), r);
    if (it == _dirtyRects.end()) return;
    _dirtyRects.erase(it);
    if (del) delete r;
}

void Canvas::UpdateRects() {
    // SDL's update walks the video device's state: without video there is no display to
    // update (and nothing to walk).
    bool display = _surface != nullptr && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetVideoSurface() != nullptr;
    int W = GetW(), H = GetH();
    for (Rectangle* r : _dirtyRects) {
        if (r == nullptr) {
            if (display) SDL_UpdateRect(_surface, 0, 0, W, H);
            break;
        }
        if (r->x < 0) r->x = 0;
        if (r->x >= W) r->x = static_cast<int16_t>(W - 1);
        if (r->y < 0) r->y = 0;
        if (r->y >= H) r->y = static_cast<int16_t>(H - 1);
        if (r->x + r->w >= W) r->w = static_cast<int16_t>(W - r->x);
        if (r->y + r->h >= H) r->h = static_cast<int16_t>(H - r->y);
        if (display && r->w > 0 && r->h > 0) SDL_UpdateRect(_surface, r->x, r->y, r->w, r->h);
    }
    ClearDirtyRects();
}

bool Canvas::Flip() {
    if (_surface == nullptr || !SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetVideoSurface() == nullptr) return false;
    return SDL_Flip(_surface) == 0;
}

// ---------------------------------------------------------------------------------------
// Image files

SDL_Surface* Canvas::LoadImgToSurface(std::string path) {
    path = StringUtils::Trim(path);
    // A picture that failed is not read, decoded or copied again until it changes: a
    // game may ask for it once per sprite.
    if (FailedFiles::Known(path)) return nullptr;
    SDL_Surface* s = LoadFromDisk(path);
    if (s == nullptr) FailedFiles::Remember(path);
    else FailedFiles::Forget(path);
    return s;
}

SDL_Surface* Canvas::To32Bit(SDL_Surface* loaded) {
    if (loaded == nullptr) return nullptr;
    if (UnsafePicture(loaded) != nullptr) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    if (loaded->format->BitsPerPixel == 32) return loaded;
    // SDL's conversion copies an alpha channel, leaves colour-keyed pixels transparent and
    // makes every other pixel opaque.
    SDL_Surface* converted = SDL_ConvertSurface(loaded, Argb32Format(), SDL_SWSURFACE);
    SDL_FreeSurface(loaded);
    return converted;
}

namespace {

// A channel of 8 bits on a byte boundary, which is what a byte move can carry exactly.
bool ByteChannel(Uint32 mask, Uint8 shift, Uint8 loss, int bytes) {
    return loss == 0 && shift % 8 == 0 && shift / 8 < bytes && mask == (0xFFu << shift);
}

// Moves every pixel of from into to through one table per source byte: each table holds,
// for every value of its byte, that byte's channel already placed where to's format wants
// it, so a pixel costs a few loads and ors whatever the two layouts are.
template <int SrcBytes>
void MoveChannels(const SDL_Surface* from, SDL_Surface* to, const Uint32 (&table)[4][256], Uint32 fill) {
    for (int y = 0; y < from->h; ++y) {
        const Uint8* s = static_cast<const Uint8*>(from->pixels) + y * from->pitch;
        Uint8* d = static_cast<Uint8*>(to->pixels) + y * to->pitch;
        for (int x = 0; x < from->w; ++x, s += SrcBytes, d += 4) {
            Uint32 v = fill | table[0][s[0]] | table[1][s[1]] | table[2][s[2]];
            if (SrcBytes == 4) v |= table[3][s[3]];
            std::memcpy(d, &v, 4);
        }
    }
}

}  // namespace

bool Canvas::ConvertPixels(SDL_Surface* from, SDL_Surface* to) {
    if (from == nullptr || to == nullptr || from->pixels == nullptr || to->pixels == nullptr) return false;
    const SDL_PixelFormat* sf = from->format;
    const SDL_PixelFormat* df = to->format;
    const int sb = sf->BytesPerPixel;
    // A colour key, surface alpha, run-length encoding or video memory each change what SDL's
    // blit does; so does a destination clip or lock. All of those stay with SDL.
    if (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL | SDL_RLEACCELOK | SDL_HWSURFACE)) return false;
    if (SDL_MUSTLOCK(to) || SDL_MUSTLOCK(from) || (to->flags & SDL_HWSURFACE)) return false;
    if (from->w != to->w || from->h != to->h || to->clip_rect.x != 0 || to->clip_rect.y != 0 ||
        to->clip_rect.w != to->w || to->clip_rect.h != to->h)
        return false;
    if (sf->palette != nullptr || df->palette != nullptr || (sb != 3 && sb != 4) || sf->BitsPerPixel != sb * 8 ||
        df->BytesPerPixel != 4 || df->BitsPerPixel != 32 || sf->alpha != SDL_ALPHA_OPAQUE)
        return false;
    if (!ByteChannel(sf->Rmask, sf->Rshift, sf->Rloss, sb) || !ByteChannel(sf->Gmask, sf->Gshift, sf->Gloss, sb) ||
        !ByteChannel(sf->Bmask, sf->Bshift, sf->Bloss, sb) ||
        (sf->Amask != 0 && !ByteChannel(sf->Amask, sf->Ashift, sf->Aloss, sb)))
        return false;
    if (!ByteChannel(df->Rmask, df->Rshift, df->Rloss, 4) || !ByteChannel(df->Gmask, df->Gshift, df->Gloss, 4) ||
        !ByteChannel(df->Bmask, df->Bshift, df->Bloss, 4) ||
        (df->Amask != 0 && !ByteChannel(df->Amask, df->Ashift, df->Aloss, 4)))
        return false;
    if (sf->BitsPerPixel == df->BitsPerPixel && sf->Rmask == df->Rmask && sf->Amask == df->Amask) {
        // SDL copies the bits of a format it takes for its own, padding included; a format
        // it would wrongly take for its own is left to SDL.
        if (sf->Gmask != df->Gmask || sf->Bmask != df->Bmask) return false;
        const size_t row = static_cast<size_t>(from->w) * 4;
        for (int y = 0; y < from->h; ++y)
            std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                        static_cast<const Uint8*>(from->pixels) + y * from->pitch, row);
        return true;
    }
    // Byte k of a pixel in memory holds the value bits 8k..8k+7 on a little-endian machine,
    // bits 8(n-1-k).. on a big-endian one, as SDL reads them.
    const Uint8 srcShift[4] = {sf->Rshift, sf->Gshift, sf->Bshift, sf->Ashift};
    const Uint8 dstShift[4] = {df->Rshift, df->Gshift, df->Bshift, df->Ashift};
    const bool present[4] = {true, true, true, sf->Amask != 0 && df->Amask != 0};
    Uint32 table[4][256];
    for (int k = 0; k < sb; ++k) {
        const int bits = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * k : 8 * (sb - 1 - k);
        int shift = -1;  // padding: no channel lives in this byte
        for (int c = 0; c < 4; ++c)
            if (present[c] && srcShift[c] == bits) shift = dstShift[c];
        for (Uint32 v = 0; v < 256; ++v) table[k][v] = shift < 0 ? 0 : v << shift;
    }
    // SDL gives a destination alpha the source does not have the surface alpha, opaque here.
    const Uint32 fill = df->Amask != 0 && sf->Amask == 0 ? Uint32(SDL_ALPHA_OPAQUE) << df->Ashift : 0;
    if (sb == 3) MoveChannels<3>(from, to, table, fill);
    else MoveChannels<4>(from, to, table, fill);
    return true;
}

SDL_Surface* Canvas::ConvertLoaded(SDL_Surface* loaded, SDL_PixelFormat* fmt) {
    if (loaded == nullptr) return nullptr;
    if (fmt == PerPixelFormat) return To32Bit(loaded);
    // The default format may only be read, and used, while no mode switch can replace it.
    VideoLock lock;
    if (fmt == nullptr) fmt = defaultPixelFormat;
    if (fmt == nullptr) return loaded;
    SDL_Surface* out = CreateSurface(0, loaded->w, loaded->h, fmt);
    if (out != nullptr && !ConvertPixels(loaded, out) && SDL_UpperBlit(loaded, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(loaded);
    return out;
}

SDL_Surface* Canvas::LoadImgCompatibleToSurface(std::string path, SDL_PixelFormat* fmt) {
    const unsigned long repeats = FailedFiles::RepeatsOnThisThread();
    SDL_Surface* loaded = LoadImgToSurface(path);
    // A picture given up as a repeat of an earlier failure was reported then.
    if (loaded == nullptr && FailedFiles::RepeatsOnThisThread() != repeats) return nullptr;
    if (loaded == nullptr) {
        bool haveDefault;
        {
            VideoLock lock;
            haveDefault = defaultPixelFormat != nullptr;
        }
        if (fmt != PerPixelFormat && (fmt != nullptr || haveDefault)) {
            LazyLog log;
            log->DebugVar2(DEBUG_INFO, "Surface is null!! %s", path.c_str());
        }
        return nullptr;
    }
    return ConvertLoaded(loaded, fmt);
}

Canvas* Canvas::LoadImgCompatible(std::string path, SDL_PixelFormat* fmt) {
    SDL_Surface* s = LoadImgCompatibleToSurface(path, fmt);
    if (s == nullptr) return nullptr;
    Canvas* c = new Canvas(s);
    c->SetName("Canvas::LoadImgCompatible");
    return c;
}

Canvas* Canvas::LoadImg(std::string path) {
    if (FailedFiles::Known(path)) return nullptr;
    LazyLog log;
    SDL_Surface* s = SafePicture(DecodeFile(path, log), path, log);
    if (s == nullptr) {
        FailedFiles::Remember(path);
        return nullptr;
    }
    FailedFiles::Forget(path);
    Canvas* c = new Canvas(s);
    c->SetName("Canvas::LoadImg");
    return c;
}

SDL_Surface* AlternateProvidersTo32bppSDLSurface(const std::string&) { return nullptr; }

// ---------------------------------------------------------------------------------------
// Debugging aids

void Canvas::DumpSurface(SDL_Rect* r, SDL_Surface* s) {
    if (!Verbose() || s == nullptr) return;
    const SDL_PixelFormat* f = s->format;
    DebugVar2(DEBUG_INFO, "Rmask = %d", static_cast<int>(f->Rmask));
    DebugVar2(DEBUG_INFO, "Gmask = %d", static_cast<int>(f->Gmask));
    DebugVar2(DEBUG_INFO, "Bmask = %d", static_cast<int>(f->Bmask));
    DebugVar2(DEBUG_INFO, "Amask = %d", static_cast<int>(f->Amask));
    DebugVar2(DEBUG_INFO, "Rshift = %d", f->Rshift);
    DebugVar2(DEBUG_INFO, "Gshift = %d", f->Gshift);
    DebugVar2(DEBUG_INFO, "Bshift = %d", f->Bshift);
    DebugVar2(DEBUG_INFO, "Ashift = %d", f->Ashift);
    DebugVar2(DEBUG_INFO, "Rloss = %d", f->Rloss);
    DebugVar2(DEBUG_INFO, "Gloss = %d", f->Gloss);
    DebugVar2(DEBUG_INFO, "Bloss = %d", f->Bloss);
    DebugVar2(DEBUG_INFO, "Aloss = %d", f->Aloss);
    DebugVar2(DEBUG_INFO, "colorkey = %d", static_cast<int>(f->colorkey));
    DebugVar2(DEBUG_INFO, "alpha = %d", f->alpha);
    if (r == nullptr) return;
    // Only the part of the block that lies on the surface, one pixel of its depth at a time.
    int x0 = std::max<int>(r->x, 0), y0 = std::max<int>(r->y, 0);
    int x1 = std::min<int>(r->x + r->w, s->w), y1 = std::min<int>(r->y + r->h, s->h);
    Lock(s);
    if (s->pixels != nullptr) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Uint32 v = ReadRaw(s, x, y);
                DebugVar2(DEBUG_INFO, "Pixel = %d, %d, %d, %d, %d, %d", y, x, static_cast<int>((v >> 24) & 0xFF),
                          static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                          static_cast<int>(v & 0xFF));
            }
        }
    }
    Unlock(s);
}

void Canvas::DumpSurfaceInfo(SDL_Surface*, std::string) {}

// ---------------------------------------------------------------------------------------
// Drop shadows, alpha, frame copies and zoom
//
// The pixel loops below only ever run on surfaces of the byte depth they are written for
// (4, or 2 for the 16-bit shadow): anything else is converted first or refused, and every
// loop steps rows by the surface's pitch, since SDL pads rows (a 16-bit surface of odd
// width has two spare bytes per row).

namespace {

// Locks a surface for pixel access when SDL needs it and unlocks it on every way out.
// RLE-accelerated surfaces have no pixels until they are locked.
class PixelAccess {
public:
    explicit PixelAccess(SDL_Surface* s) : _s(s), _locked(Canvas::Lock(s)) {}
    ~PixelAccess() {
        if (_locked) SDL_UnlockSurface(_s);
    }
    bool Ok() const { return _s != nullptr && _s->pixels != nullptr && (_locked || !SDL_MUSTLOCK(_s)); }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

private:
    SDL_Surface* _s;
    bool _locked;
};

Uint8* RowOf(SDL_Surface* s, int y) { return static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch; }

// Whether raw pixel values mean the same colours in both formats.
bool SameLayout(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    if (a == b) return true;
    if (a->palette != nullptr || b->palette != nullptr) return false;
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// A 32-bit copy of s (alpha channel kept when s has one), made without s's colour key or
// surface alpha getting in the way; null on failure.
SDL_Surface* ConvertTo32(SDL_Surface* s, bool withAlpha) {
    SDL_Surface* model = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, Canvas::kRMask32, Canvas::kGMask32,
                                              Canvas::kBMask32, withAlpha ? Canvas::kAMask32 : 0);
    if (model == nullptr) return nullptr;
    SDL_Surface* out = SDL_ConvertSurface(s, model->format, SDL_SWSURFACE);
    SDL_FreeSurface(model);
    return out;
}

// The value a pixel of format f holding v has after ConvertTo32 (without alpha): SDL's
// blits widen colour channels differently from SDL_GetRGB, so a colour key must be
// converted the way the pixels were.
Uint32 ConvertedValue(SDL_PixelFormat* f, Uint32 v) {
    Uint32 pixel = v;  // the value's low bytes first, as a surface row holds it
    SDL_Surface* one =
        SDL_CreateRGBSurfaceFrom(&pixel, 1, 1, f->BitsPerPixel, 4, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (one == nullptr) return v;
    SDL_Surface* wide = ConvertTo32(one, false);
    SDL_FreeSurface(one);
    if (wide == nullptr) return v;
    Uint32 out = 0;
    {
        PixelAccess lock(wide);
        if (lock.Ok()) out = *reinterpret_cast<const Uint32*>(wide->pixels);
    }
    SDL_FreeSurface(wide);
    return out;
}

// Along one axis of an n-pixel block read from s and written from d: the block indexes
// i in [lo, hi) whose source s + i lies inside the source's length and whose destination,
// d + i or mirrored d + n - 1 - i, inside the destination's.
void ClipSpan(int n, int s, int srcLen, int d, int dstLen, bool mirror, int& lo, int& hi) {
    lo = std::max(0, -s);
    hi = std::min(n, srcLen - s);
    if (mirror) {
        lo = std::max(lo, d + n - dstLen);
        hi = std::min(hi, d + n);
    } else {
        lo = std::max(lo, -d);
        hi = std::min(hi, dstLen - d);
    }
}

// Copies the w x h block at (sx, sy) of src so that its pixel (j, k) lands on
// (dx + j, dy + k) of dst, or on the mirrored column w - 1 - j and row h - 1 - k as
// asked. Pixels outside either surface are skipped. Surfaces of the same layout are
// copied as raw values; others are converted pixel by pixel through their colours.
void CopyBlock(SDL_Surface* src, int sx, int sy, int w, int h, SDL_Surface* dst, int dx, int dy, bool mirrorH,
               bool mirrorV) {
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0) return;
    int j0, j1, k0, k1;
    ClipSpan(w, sx, src->w, dx, dst->w, mirrorH, j0, j1);
    ClipSpan(h, sy, src->h, dy, dst->h, mirrorV, k0, k1);
    if (j0 >= j1 || k0 >= k1) return;

    PixelAccess lockDst(dst);
    PixelAccess lockSrc(src);
    if (!lockDst.Ok() || !lockSrc.Ok()) return;

    const int sb = src->format->BytesPerPixel, db = dst->format->BytesPerPixel;
    const bool raw = SameLayout(src->format, dst->format);
    for (int k = k0; k < k1; ++k) {
        const Uint8* in = RowOf(src, sy + k) + static_cast<ptrdiff_t>(sx) * sb;
        Uint8* out = RowOf(dst, dy + (mirrorV ? h - 1 - k : k)) + static_cast<ptrdiff_t>(dx) * db;
        if (raw && !mirrorH) {
            std::memcpy(out + static_cast<ptrdiff_t>(j0) * db, in + static_cast<ptrdiff_t>(j0) * sb,
                        static_cast<size_t>(j1 - j0) * sb);
        } else if (raw && sb == 4) {
            const Uint32* in32 = reinterpret_cast<const Uint32*>(in);
            Uint32* out32 = reinterpret_cast<Uint32*>(out);
            for (int j = j0; j < j1; ++j) out32[w - 1 - j] = in32[j];
        } else if (raw && sb == 2) {
            const Uint16* in16 = reinterpret_cast<const Uint16*>(in);
            Uint16* out16 = reinterpret_cast<Uint16*>(out);
            for (int j = j0; j < j1; ++j) out16[w - 1 - j] = in16[j];
        } else {
            for (int j = j0; j < j1; ++j) {
                Uint32 v = 0;
                std::memcpy(&v, in + static_cast<ptrdiff_t>(j) * sb, static_cast<size_t>(sb));
                if (!raw) {
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(v, src->format, &r, &g, &b, &a);
                    v = SDL_MapRGBA(dst->format, r, g, b, a);
                }
                const int col = mirrorH ? w - 1 - j : j;
                std::memcpy(out + static_cast<ptrdiff_t>(col) * db, &v, static_cast<size_t>(db));
            }
        }
    }
}

}  // namespace

SDL_Surface* Canvas::CreateDropShadow(Color& c, int alpha) {
    DeleteDropShadow();
    if (!Application::DropShadowsAllowed()) return nullptr;
    SDL_Surface* source = _dropShadowSource != nullptr ? _dropShadowSource : _surface;
    _dropShadowAlpha = alpha;
    c.SetA(static_cast<uint8_t>(alpha));
    if (_surface != nullptr && _surface->format->BitsPerPixel == 16) return CreateDropShadow16(c, alpha);
    if (source == nullptr) return nullptr;

    // The loops read 32-bit pixels and put the shadow's alpha in the top byte when the
    // source has no alpha channel: any other source is first converted to 32 bits.
    SDL_PixelFormat* f = source->format;
    SDL_Surface* converted = nullptr;
    if (f->BytesPerPixel != 4 || (f->Amask != 0 && f->Aloss != 0) ||
        (f->Amask == 0 && ((f->Rmask | f->Gmask | f->Bmask) & kAMask32) != 0)) {
        converted = ConvertTo32(source, f->Amask != 0);
        if (converted == nullptr) return nullptr;
        source = converted;
        f = source->format;
    }
    const Uint32 a8 = static_cast<Uint32>(std::clamp(alpha, 0, 255));
    const Uint32 rgbMask = f->Rmask | f->Gmask | f->Bmask;
    const Uint32 colour = SDL_MapRGB(f, c.GetR(), c.GetG(), c.GetB()) & rgbMask;
    const bool sourceAlpha = f->Amask != 0;
    const Uint32 amask = sourceAlpha ? f->Amask : kAMask32;
    const Uint8 ashift = sourceAlpha ? f->Ashift : 24;

    SDL_Surface* shadow =
        SDL_CreateRGBSurface(SDL_SWSURFACE, source->w, source->h, 32, f->Rmask, f->Gmask, f->Bmask, amask);
    if (shadow != nullptr) {
        PixelAccess lockSource(source);
        PixelAccess lockShadow(shadow);
        if (lockSource.Ok() && lockShadow.Ok()) {
            _dropShadowAlphas.assign(static_cast<size_t>(source->w) * source->h, 0);
            uint8_t* kept = _dropShadowAlphas.data();
            const Uint32 background = source->w > 0 && source->h > 0
                                          ? *reinterpret_cast<const Uint32*>(RowOf(source, 0)) & rgbMask
                                          : 0;
            for (int y = 0; y < source->h; ++y) {
                const Uint32* in = reinterpret_cast<const Uint32*>(RowOf(source, y));
                Uint32* out = reinterpret_cast<Uint32*>(RowOf(shadow, y));
                for (int x = 0; x < source->w; ++x, ++kept) {
                    if (sourceAlpha) {
                        // The shadow follows the source's soft edges.
                        const Uint32 a = (((in[x] & f->Amask) >> f->Ashift) * a8) / 255;
                        *kept = static_cast<uint8_t>(a);
                        out[x] = colour | (a << ashift);
                    } else if ((in[x] & rgbMask) != background) {
                        *kept = static_cast<uint8_t>(a8);
                        out[x] = colour | (a8 << ashift);
                    } else {
                        out[x] = 0;  // the background stays fully transparent
                    }
                }
            }
        } else {
            SDL_FreeSurface(shadow);
            shadow = nullptr;
        }
    }
    if (converted != nullptr) SDL_FreeSurface(converted);
    if (shadow == nullptr) _dropShadowAlphas.clear();
    _dropShadow = shadow;
    return _dropShadow;
}

SDL_Surface* Canvas::CreateDropShadow16(Color&, int alpha) {
    if (_surface == nullptr || _surface->format->BitsPerPixel != 16 || _surface->format->BytesPerPixel != 2)
        return nullptr;
    SDL_PixelFormat* f = _surface->format;
    const int w = GetW(), h = GetH();
    SDL_Surface* shadow = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0);
    if (shadow == nullptr) return nullptr;
    Color corner = GetPixel(0, 0);
    const Uint32 key = SDL_MapRGB(f, corner.GetR(), corner.GetG(), corner.GetB());
    _shadowSkipValue = SDL_MapRGB(f, 255, 255, 255);
    {
        PixelAccess lockCanvas(_surface);
        PixelAccess lockShadow(shadow);
        if (!lockCanvas.Ok() || !lockShadow.Ok()) {
            SDL_FreeSurface(shadow);
            return nullptr;
        }
        const Uint16 first = w > 0 && h > 0 ? *reinterpret_cast<const Uint16*>(RowOf(_surface, 0)) : 0;
        for (int y = 0; y < h; ++y) {
            const Uint16* in = reinterpret_cast<const Uint16*>(RowOf(_surface, y));
            Uint16* out = reinterpret_cast<Uint16*>(RowOf(shadow, y));
            for (int x = 0; x < w; ++x) out[x] = in[x] == first ? first : 0;
        }
    }
    // Keys and alpha are set on unlocked surfaces: SDL may re-encode them.
    SDL_SetColorKey(shadow, SDL_SRCCOLORKEY, key);
    SDL_SetAlpha(shadow, SDL_SRCALPHA, static_cast<Uint8>(alpha));
    DeleteDropShadow();
    _dropShadow = shadow;
    return _dropShadow;
}

void Canvas::SetAlpha(int a) {
    if (_surface == nullptr) return;
    _alpha = a;
    const int shadowAlpha = a * _dropShadowAlpha / 255;
    const Uint32 flags = SDL_SRCALPHA | (HasRLE() ? SDL_RLEACCEL : 0);
    SDL_SetAlpha(_surface, flags, static_cast<Uint8>(a));
    if (_dropShadow == nullptr) return;
    if (_dropShadow->format->Amask == 0) {
        SDL_SetAlpha(_dropShadow, flags, static_cast<Uint8>(shadowAlpha));
        return;
    }
    // A per-pixel shadow: every pixel's alpha is its alpha as made, scaled by a.
    SDL_Surface* s = _dropShadow;
    if (_dropShadowAlphas.size() != static_cast<size_t>(s->w) * s->h) return;
    PixelAccess lock(s);
    if (!lock.Ok()) return;
    const Uint32 factor = static_cast<Uint32>(std::clamp(a, 0, 255));
    const Uint32 amask = s->format->Amask;
    const Uint8 ashift = s->format->Ashift;
    const uint8_t* kept = _dropShadowAlphas.data();
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(RowOf(s, y));
        for (int x = 0; x < s->w; ++x, ++kept)
            row[x] = (row[x] & ~amask) | (((*kept * factor) / 255) << ashift);
    }
}

void Canvas::TransformPerPixelAlpha(Canvas* c) {
    if (c == nullptr || c->_surface == nullptr) return;
    const int f = c->_perPixelAlpha;
    SDL_Surface* s = c->_surface;
    if (f < 0 || f >= 255 || s->format->BytesPerPixel != 4 || s->format->Amask == 0 || s->format->Aloss != 0)
        return;
    PixelAccess lock(s);
    if (!lock.Ok()) return;
    const Uint32 amask = s->format->Amask;
    const Uint8 ashift = s->format->Ashift;
    const Uint32 factor = static_cast<Uint32>(f);
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(RowOf(s, y));
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = (row[x] & amask) >> ashift;
            if (a > 0) row[x] = (row[x] & ~amask) | (((a * factor) / 255) << ashift);
        }
    }
}

namespace {

// The per-pixel trace of the frame copies (forced and verbose debugging both on): row,
// column and raw value of every source pixel of the block that exists.
void TracePixels(Debug& log, SDL_Surface* s, int sx, int sy, int w, int h) {
    PixelAccess lock(s);
    if (!lock.Ok()) return;
    const int bpp = s->format->BytesPerPixel;
    for (int k = std::max(0, -sy); k < h && sy + k < s->h; ++k) {
        for (int j = std::max(0, -sx); j < w && sx + j < s->w; ++j) {
            Uint32 v = 0;
            std::memcpy(&v, RowOf(s, sy + k) + static_cast<ptrdiff_t>(sx + j) * bpp, static_cast<size_t>(bpp));
            log.DebugVar2(DEBUG_INFO, "Pixel = %d, %d, %d", k, j, static_cast<int>(v));
        }
    }
}

// The frame copies of CopyFrame and CopyFrameNoMirror: rows as wide as the destination,
// then the destination's per-pixel alpha factor.
void CopyFrameRows(Canvas& self, bool trace, SDL_Rect* r, Canvas* dst, bool mirrorH, bool mirrorV) {
    SDL_Surface* src = self.GetSurface();
    SDL_Surface* out = dst != nullptr ? dst->GetSurface() : nullptr;
    if (r == nullptr || src == nullptr || out == nullptr) return;
    CopyBlock(src, r->x, r->y, out->w, r->h, out, 0, 0, mirrorH, mirrorV);
    if (trace) TracePixels(self, src, r->x, r->y, out->w, r->h);
    if (dst->GetPerPixelAlpha() != 255) self.TransformPerPixelAlpha(dst);
}

}  // namespace

void Canvas::CopyFrameNoMirror(SDL_Rect* r, Canvas* dst) {
    CopyFrameRows(*this, _forced && _verbose, r, dst, false, false);
}

void Canvas::CopyFrame(SDL_Rect* r, Canvas* dst, bool mirrorH, bool mirrorV) {
    if (!mirrorH && !mirrorV) {
        CopyFrameNoMirror(r, dst);
        return;
    }
    CopyFrameRows(*this, _forced && _verbose, r, dst, mirrorH, mirrorV);
}

void Canvas::CopyFrameInto(SDL_Rect* r, Canvas* dst, int x, int y) {
    SDL_Surface* out = dst != nullptr ? dst->GetSurface() : nullptr;
    if (r == nullptr || _surface == nullptr || out == nullptr) return;
    CopyBlock(_surface, r->x, 0, r->w, r->h, out, x, y, false, false);
    if (_forced && _verbose) TracePixels(*this, _surface, r->x, 0, r->w, r->h);
}

SDL_Surface* Canvas::SuperZoomSurface(float angle, float zoomX, float zoomY, bool smooth) {
    if (_surface == nullptr) return nullptr;
    const int smoothing = smooth ? SMOOTHING_ON : SMOOTHING_OFF;
    const bool keyed = (_surface->flags & SDL_SRCCOLORKEY) != 0;
    SDL_Surface* source = _surface;
    SDL_Surface* converted = nullptr;
    // SDL_gfx turns 15-, 16- and 24-bit pictures into 32 bits with an alpha channel, under
    // which SDL ignores a colour key: a keyed picture of those depths is zoomed from a
    // 32-bit copy without alpha, whose key survives.
    // (SDL_gfx also fills the corners of a rotated copy with the source's key value.)
    const int depth = _surface->format->BytesPerPixel;
    if (keyed && depth != 4 && depth != 1) {
        converted = ConvertTo32(_surface, false);
        if (converted == nullptr) return nullptr;
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY, ConvertedValue(_surface->format, _surface->format->colorkey));
        source = converted;
    }

    SDL_Surface* result = nullptr;
    if (zoomX == zoomY) {
        result = rotozoomSurface(source, angle, zoomX, smoothing);
    } else if (angle == 0.0f) {
        result = zoomSurface(source, zoomX, zoomY, smoothing);
    } else {
        SDL_Surface* zoomed = zoomSurface(source, zoomX, zoomY, smoothing);
        if (zoomed != nullptr) {
            result = rotozoomSurface(zoomed, angle, 1.0, smoothing);
            SDL_FreeSurface(zoomed);
        }
    }
    // SDL_gfx makes its copy with spare rows below the picture and then lowers the height,
    // leaving the clip rectangle over the spare rows. SDL clips every fill to it, also the
    // one that turns a run-length-coded copy back into pixels when the copy is locked (to
    // read a pixel of it), into a buffer of the lowered height: a write past that buffer.
    if (result != nullptr) SDL_SetClipRect(result, nullptr);
    if (result != nullptr && keyed) {
        // The key value as the zoomed pixels hold the key colour.
        Uint32 key = source->format->colorkey;
        const bool palettes = source->format->palette != nullptr && result->format->palette != nullptr;
        if (!palettes && !SameLayout(source->format, result->format)) {
            Uint8 r, g, b;
            SDL_GetRGB(key, source->format, &r, &g, &b);
            key = SDL_MapRGB(result->format, r, g, b);
        }
        SDL_SetColorKey(result, SDL_SRCCOLORKEY, key);
    }
    if (converted != nullptr) SDL_FreeSurface(converted);
    return result;
}

SDL_Surface* Canvas::Get32Surface() {
    if (_surface == nullptr || _surface->format->BytesPerPixel == 4) return _surface;
    delete _work32;
    _work32 = nullptr;
    SDL_PixelFormat* f32 = Get32PixelFormat();
    if (f32->BitsPerPixel == 32) {
        _work32 = new Canvas(GetW(), GetH(), f32);
    } else {
        // No 32-bit format was ever the default (a game running at 16 bits from the start):
        // the plain 32-bit layout.
        _work32 = new Canvas(SDL_CreateRGBSurface(SDL_SWSURFACE, GetW(), GetH(), 32, kRMask32, kGMask32, kBMask32, 0));
    }
    _work32->SetName("_rotoTemp");
    if (_work32->GetSurface() == nullptr) return nullptr;

    // Every pixel is copied as it is: without the key and at full opacity.
    const bool hadKey = (_surface->flags & SDL_SRCCOLORKEY) != 0;
    const bool hadRle = (_surface->flags & SDL_RLEACCELOK) != 0;
    const Uint32 key = _surface->format->colorkey;
    const bool hadKeyField = _hasColorKey;
    ClearColorKey();
    const int alpha = _alpha;
    if (alpha != 255) SetAlpha(255);
    SDL_UpperBlit(_surface, nullptr, _work32->GetSurface(), nullptr);
    if (alpha != 255) {
        _work32->SetAlpha(alpha);
        SetAlpha(alpha);
    }
    Color corner = _work32->GetPixel(0, 0);
    _work32->SetColorKey(corner, false);
    if (hadKey) {
        SDL_SetColorKey(_surface, SDL_SRCCOLORKEY | (hadRle ? SDL_RLEACCEL : 0), key);
        _hasColorKey = hadKeyField;
    }
    return _work32->GetSurface();
}
