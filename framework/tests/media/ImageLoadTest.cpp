#include "ImageFixtures.h"
#include "MediaTestSupport.h"

#include <SDL_image.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

using namespace tyvo::test;

namespace {

const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kHalfGreen = 0x8000FF00u;

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t ArgbAt(SDL_Surface* s, int x, int y) {
    Color c = Canvas::GetPixel(s, x, y);
    return (uint32_t(c.GetA()) << 24) | (uint32_t(c.GetR()) << 16) | (uint32_t(c.GetG()) << 8) | c.GetB();
}

// Runs body in a child that cannot write where root could: as root the child drops to
// the unprivileged "nobody" first. Returns the child's exit status (0: every check held).
int RunUnprivileged(const std::function<void()>& body) {
    ChildResult r = RunInChild([&body] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        body();
    });
    return r.exited ? r.status : 200 + r.status;
}

class ImageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        png = MakePng(3, 2, {kRed, kBlue, kRed, kBlue, kRed, kHalfGreen}, true);
    }
    void TearDown() override { SDL_Quit(); }
    TempDir dir;
    std::string png;
};

}  // namespace

TEST_F(ImageLoad, PlainFileIsDecodedAndScrambledBesideIt) {
    std::string path = dir.File("pic.png");
    WriteFile(path, png);
    SDL_Surface* s = Canvas::LoadImgToSurface(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(ArgbAt(s, 1, 0), kBlue);
    EXPECT_EQ(ArgbAt(s, 2, 1), kHalfGreen);
    SDL_FreeSurface(s);
    // Byte for byte the exclusive-or 0x01 of the plain file; no temporary file is left.
    EXPECT_EQ(ReadFile(path + "e"), Scramble(png));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"pic.png", "pic.pnge"}));

    // The next load reads the scrambled copy and never needs the plain file.
    unlink(path.c_str());
    s = Canvas::LoadImgToSurface(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArgbAt(s, 2, 1), kHalfGreen);
    SDL_FreeSurface(s);
}

// Loads one after another share their read buffer: whatever an earlier, larger or smaller,
// file left in it, each picture comes out as its own file decodes, on the first load (copy
// written) and on the reload from the copy. The first picture's file is over 4 MB, past
// what the buffer keeps between loads.
TEST_F(ImageLoad, PicturesLoadedInTurnEachShowTheirOwnPixels) {
    struct Case {
        int w, h;
        bool alpha;
    } cases[] = {{1100, 1000, true}, {3, 2, true}, {300, 200, false}, {1, 1, true}, {64, 48, true}, {900, 5, false}};
    std::mt19937 rng(3);
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        std::vector<uint32_t> px(static_cast<size_t>(c.w * c.h));
        for (uint32_t& p : px) p = rng() | (c.alpha ? 0u : 0xFF000000u);
        paths.push_back(dir.File("pic" + std::to_string(paths.size()) + ".png"));
        WriteFile(paths.back(), MakePng(c.w, c.h, px, c.alpha));
    }
    ASSERT_GT(ReadFile(paths[0]).size(), 4u * 1024 * 1024);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", picture " + std::to_string(i));
            SDL_Surface* want = IMG_Load(paths[i].c_str());
            SDL_Surface* got = Canvas::LoadImgToSurface(paths[i]);
            ASSERT_NE(want, nullptr);
            ASSERT_NE(got, nullptr);
            ASSERT_EQ(got->w, want->w);
            ASSERT_EQ(got->h, want->h);
            ASSERT_EQ(got->format->BitsPerPixel, want->format->BitsPerPixel);
            const size_t row = static_cast<size_t>(want->w) * want->format->BytesPerPixel;
            for (int y = 0; y < want->h; ++y)
                ASSERT_EQ(std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                                      static_cast<Uint8*>(want->pixels) + y * want->pitch, row),
                          0)
                    << "row " << y;
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
            EXPECT_TRUE(ReadFile(paths[i] + "e") == Scramble(ReadFile(paths[i])));
        }
    }
}

TEST_F(ImageLoad, ScrambledCopyWinsAndPathIsTrimmed) {
    std::string path = dir.File("pic.png");
    WriteFile(path, MakePng(2, 2, kRed, false));
    WriteFile(path + "e", Scramble(MakePng(2, 2, kBlue, false)));
    SDL_Surface* s = Canvas::LoadImgToSurface(" \t" + path + " ");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArgbAt(s, 0, 0), kBlue);
    SDL_FreeSurface(s);

    std::string other = dir.File("other.png");
    WriteFile(other, png);
    s = Canvas::LoadImgToSurface(" " + other + "\t");
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
    EXPECT_EQ(ReadFile(other + "e"), Scramble(png));
}

// Copies are renamed into place without a flush to disk, so a crash can leave one cut
// short (or empty). Such a copy does not decode: the plain file is shown and the copy is
// written again; without the plain file the load fails.
TEST_F(ImageLoad, CopyCutShortFallsBackToThePlainFileAndIsWrittenAgain) {
    const std::string whole = Scramble(png);
    struct Case {
        const char* name;
        std::string copy;
    } cases[] = {
        {"half.png", whole.substr(0, whole.size() / 2)},
        {"signature.png", whole.substr(0, 8)},
        {"empty.png", std::string()},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(c.name);
        WriteFile(path, png);
        WriteFile(path + "e", c.copy);
        SDL_Surface* s = Canvas::LoadImgToSurface(path);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(ArgbAt(s, 1, 0), kBlue) << c.name;
        EXPECT_EQ(ArgbAt(s, 2, 1), kHalfGreen) << c.name;
        SDL_FreeSurface(s);
        EXPECT_EQ(ReadFile(path + "e"), whole) << c.name;
        EXPECT_NE(DebugLog().find("Encrypted image file " + path + " does not decode, made again"), std::string::npos)
            << c.name;

        // The copy made again serves the next load on its own.
        unlink(path.c_str());
        s = Canvas::LoadImgToSurface(path);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(ArgbAt(s, 2, 1), kHalfGreen) << c.name;
        SDL_FreeSurface(s);
    }
    // No temporary file is left behind.
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(std::string(c.name) + "e");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Path()), expected);

    // A folder in the copy's place: the plain picture still shows; the folder stays.
    std::string folder = dir.File("folder.png");
    WriteFile(folder, png);
    mkdir((folder + "e").c_str(), 0755);
    SDL_Surface* shown = Canvas::LoadImgToSurface(folder);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ArgbAt(shown, 0, 0), kRed);
    SDL_FreeSurface(shown);
}

TEST_F(ImageLoad, DecodeTypeComesFromThePath) {
    std::string tga = MakeTga(2, 2, kRed);
    struct Case {
        std::string name;
        std::string bytes;
        bool loads;
    } cases[] = {
        // PNG carries a magic number: any type text will do.
        {"data.old/pic", png, true},
        {"nodot/pic", png, true},
        // TGA has none: only the type "tga" finds its decoder.
        {"pic.tga", tga, true},
        {"data.old/tgapic", tga, false},
        {"nodot/tgapic", tga, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(c.name);
        WriteFile(path, c.bytes);
        // First from the plain file, then from the scrambled copy written by the first load.
        for (int pass = 0; pass < 2; ++pass) {
            SDL_Surface* s = Canvas::LoadImgToSurface(path);
            EXPECT_EQ(s != nullptr, c.loads) << c.name << " pass " << pass;
            if (s) SDL_FreeSurface(s);
            EXPECT_EQ(ReadFile(path + "e"), Scramble(c.bytes)) << c.name;
        }
    }
}

TEST_F(ImageLoad, FailuresGiveNullAndTheirLogLines) {
    std::string missing = dir.File("missing.png");
    EXPECT_EQ(Canvas::LoadImgToSurface(missing), nullptr);
    EXPECT_NE(DebugLog().find("Can't open real image file " + missing), std::string::npos);
    EXPECT_FALSE(PathExists(missing + "e"));

    std::string empty = dir.File("empty.png");
    WriteFile(empty + "e", "");
    EXPECT_EQ(Canvas::LoadImgToSurface(empty), nullptr);

    std::string corrupt = dir.File("corrupt.png");
    std::string bad = png.substr(0, png.size() / 2) + std::string(50, '\x7f');
    WriteFile(corrupt + "e", Scramble(bad));
    EXPECT_EQ(Canvas::LoadImgToSurface(corrupt), nullptr);

    // A folder where the scrambled file should be and no plain file: a failed load, not a
    // huge buffer.
    std::string folder = dir.File("folder.png");
    mkdir((folder + "e").c_str(), 0755);
    EXPECT_EQ(Canvas::LoadImgToSurface(folder), nullptr);

    // The converting loaders add their own line (for a file not tried before: a file
    // that failed is given up silently until it changes).
    std::string absent = dir.File("absent.png");
    Canvas* c = Canvas::LoadImgCompatible(absent, Canvas::Get32PixelFormat());
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(DebugLog().find("Surface is null!! " + absent), std::string::npos);
    Canvas failed(missing, nullptr);
    EXPECT_FALSE(failed.IsValid());
    EXPECT_EQ(failed.GetW(), 0);
}

// Fast failure ends the program on an error; a missing or broken picture is bad data and
// must never be one.
TEST_F(ImageLoad, FailedLoadsNeverEndTheProgramUnderFastFailure) {
    std::string missing = dir.File("missing.png");
    std::string corrupt = dir.File("corrupt.png");
    WriteFile(corrupt, png.substr(0, png.size() / 2));
    std::string longer = dir.File("folder.png");
    mkdir((longer + "e").c_str(), 0755);
    ChildResult r = RunInChild([&] {
        Debug::ShowFastFailure(true);
        for (const std::string& path : {missing, corrupt, longer}) {
            Canvas* c = Canvas::LoadImgCompatible(path, Canvas::Get32PixelFormat());
            if (c != nullptr) std::_Exit(2);
            Canvas failed(path, nullptr);
            if (failed.IsValid()) std::_Exit(3);
        }
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(DebugLog().find("Surface is null!! " + corrupt), std::string::npos);
}

TEST_F(ImageLoad, ReadOnlyFolderStillShowsThePlainImage) {
    std::string folder = dir.File("ro");
    std::string path = folder + "/pic.png";
    WriteFile(path, png);
    const char* root = std::getenv("TYVO_TEST_ROOT");
    ASSERT_NE(root, nullptr);
    chmod(root, 0755);
    chmod(dir.Path().c_str(), 0755);
    chmod(folder.c_str(), 0555);
    chmod(path.c_str(), 0644);
    Debug opener;  // the log is opened here, writable by the child through its descriptor
    int status = RunUnprivileged([&] {
        if (access(folder.c_str(), W_OK) == 0) _exit(1);  // the folder must be read-only for the child
        SDL_Surface* s = Canvas::LoadImgToSurface(path);
        if (s == nullptr) _exit(2);
        if (s->w != 3) _exit(3);
        SDL_FreeSurface(s);
        Canvas canvas(path, PerPixelFormat);
        if (!canvas.IsValid()) _exit(4);
        Debug::DebugFlush();
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"pic.png"});
    EXPECT_NE(DebugLog().find("Can't open encrypted image file " + path), std::string::npos);
    EXPECT_EQ(DebugLog().find("***ERROR***"), std::string::npos);
}

TEST_F(ImageLoad, FailedCopyLeavesNoScrambledFile) {
    // Every write is checked: with the file size limited, the copy fails part-way and the
    // unfinished file is removed; the plain picture is still decoded.
    std::string path = dir.File("big.png");
    std::string big = MakePng(64, 64, kRed, true);
    ASSERT_GT(big.size(), 4096u);
    WriteFile(path, big);
    ChildResult r = RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        SDL_Surface* s = Canvas::LoadImgToSurface(path);
        if (s == nullptr) _exit(1);
        SDL_FreeSurface(s);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"big.png"});
}

TEST_F(ImageLoad, FormatArgumentChoosesTheCanvasFormat) {
    std::string path = dir.File("alpha.png");
    WriteFile(path, png);
    // Per-pixel: the file's own 32-bit format, alpha channel kept.
    Canvas perPixel(path, PerPixelFormat);
    ASSERT_TRUE(perPixel.IsValid());
    EXPECT_EQ(perPixel.GetSurface()->format->BitsPerPixel, 32);
    EXPECT_NE(perPixel.GetSurface()->format->Amask, 0u);
    EXPECT_EQ(perPixel.GetPixel(2, 1).GetA(), 0x80);
    EXPECT_EQ(perPixel.GetName(), "Canvas");

    // No default format yet: the file's own format.
    std::string rgbPath = dir.File("rgb.png");
    WriteFile(rgbPath, MakePng(2, 2, kRed, false));
    Canvas own(rgbPath, nullptr);
    ASSERT_TRUE(own.IsValid());
    EXPECT_EQ(own.GetSurface()->format->BitsPerPixel, 24);

    // A 16-bit default: converted, the alpha channel is gone.
    SDL_Surface* screen = OpenScreen(16);
    ASSERT_NE(screen, nullptr);
    Canvas converted(path, nullptr);
    ASSERT_TRUE(converted.IsValid());
    EXPECT_EQ(converted.GetSurface()->format->BitsPerPixel, 16);
    EXPECT_EQ(converted.GetSurface()->format->Amask, 0u);
    EXPECT_TRUE(SameRgb(converted.GetPixel(1, 0), Color::Blue()));

    Canvas* compatible = Canvas::LoadImgCompatible(rgbPath, screen->format);
    ASSERT_NE(compatible, nullptr);
    EXPECT_EQ(compatible->GetName(), "Canvas::LoadImgCompatible");
    EXPECT_EQ(compatible->GetSurface()->format->BitsPerPixel, 16);
    EXPECT_TRUE(compatible->IsValid());
    delete compatible;

    // LoadImg reads the plain file only and writes no scrambled copy.
    std::string plainOnly = dir.File("plainonly.png");
    WriteFile(plainOnly, png);
    Canvas* loaded = Canvas::LoadImg(plainOnly);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Canvas::LoadImg");
    EXPECT_FALSE(PathExists(plainOnly + "e"));
    delete loaded;
    EXPECT_EQ(Canvas::LoadImg(dir.File("nothing.png")), nullptr);

    // An empty path touches nothing.
    Canvas empty("", PerPixelFormat);
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(ImageLoad, PerPixelImagesAreAlways32Bit) {
    // Files of other depths become 32-bit ARGB: opaque where the file has no alpha.
    struct Case {
        const char* name;
        int bmpDepth;  // 0: an RGB PNG
    } cases[] = {{"rgb.png", 0}, {"true.bmp", 24}, {"palette.bmp", 8}};
    for (const Case& c : cases) {
        std::string path = dir.File(c.name);
        if (c.bmpDepth == 0)
            WriteFile(path, MakePng(3, 3, 0xFF102030u, false));
        else
            ASSERT_TRUE(SaveBmp(path, 3, 3, c.bmpDepth, 0x10, 0x20, 0x30));
        Canvas canvas(path, PerPixelFormat);
        ASSERT_TRUE(canvas.IsValid()) << c.name;
        SDL_PixelFormat* f = canvas.GetSurface()->format;
        EXPECT_EQ(f->BitsPerPixel, 32) << c.name;
        EXPECT_EQ(f->Amask, 0xFF000000u) << c.name;
        EXPECT_EQ(f->Rmask, 0x00FF0000u) << c.name;
        EXPECT_EQ(canvas.GetPixel(2, 2), Color(0x10, 0x20, 0x30, 255)) << c.name;
    }
}

namespace {

// The loaders' conversion, reachable from a test.
struct Converter : Canvas {
    using Canvas::ConvertLoaded;
    using Canvas::ConvertPixels;
    using Canvas::To32Bit;
};

// A BMP of 2 x 2 pixels that SDL_image decodes to 2 bits per pixel and no palette.
std::string TwoBitBmpWithoutPalette() {
    const unsigned char bytes[] = {
        0x42, 0x4d, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5d, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xfc, 0x00, 0x02, 0x90, 0x0d, 0x00, 0xfe, 0xff, 0x00, 0x00,
        0x00, 0x00, 0x0b, 0x00, 0x13, 0x00, 0x13, 0x0b};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)) + std::string(26, '\0');
}

// An 8-bit picture whose palette is cut to its first two colours while its pixels name
// colour 200, or that loses its palette altogether.
SDL_Surface* PalettedSurface(int depth, int colours) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, depth, 0, 0, 0, 0);
    if (s == nullptr) return nullptr;
    std::memset(s->pixels, 200, static_cast<size_t>(s->pitch) * s->h);
    if (colours >= 0) {
        s->format->palette->ncolors = colours;
    } else {
        SDL_Palette* p = s->format->palette;
        s->format->palette = nullptr;
        std::free(p->colors);
        std::free(p);
    }
    return s;
}

}  // namespace

// A malformed file can decode to a picture SDL's conversions would read past (a paletted
// depth without palette, a depth SDL has no blitter for): it is refused like a file that
// does not decode, by every loader, with a line naming the file.
TEST_F(ImageLoad, UnusableDecodedPicturesAreRefused) {
    Canvas::SetDefaultPixelFormat(Canvas::Get32PixelFormat());
    struct Case {
        const char* name;
        std::string bytes;
        bool scrambled;
    } files[] = {{"twobit.bmp", TwoBitBmpWithoutPalette(), false},
                 {"twobit2.bmp", TwoBitBmpWithoutPalette(), true},
                 {"twobit", TwoBitBmpWithoutPalette(), false}};
    for (const Case& c : files) {
        const std::string path = dir.File(c.name);
        WriteFile(c.scrambled ? path + "e" : path, c.scrambled ? Scramble(c.bytes) : c.bytes);
        EXPECT_EQ(Canvas::LoadImgToSurface(path), nullptr) << c.name;
        EXPECT_FALSE(Canvas(path, PerPixelFormat).IsValid()) << c.name;
        EXPECT_FALSE(Canvas(path, nullptr).IsValid()) << c.name;
        EXPECT_EQ(Canvas::LoadImgCompatible(path, Canvas::Get32PixelFormat()), nullptr) << c.name;
        if (!c.scrambled) {
            EXPECT_EQ(Canvas::LoadImg(path), nullptr) << c.name;
        }
        EXPECT_NE(DebugLog().find("Image file " + path + " does not decode to a usable picture"), std::string::npos)
            << c.name;
    }
    Canvas::SetDefaultPixelFormat(nullptr);

    struct Surface {
        const char* name;
        int depth, colours;  // colours -1: no palette
        bool usable;
    } surfaces[] = {{"8 bits, no palette", 8, -1, false},
                    {"2 bits, no palette", 2, -1, false},
                    {"2 bits, with palette", 2, 4, false},
                    {"8 bits, 2 of 256 colours", 8, 2, false},
                    {"1 bit, no palette", 1, -1, false},
                    {"8 bits, whole palette", 8, 256, true}};
    for (const Surface& c : surfaces) {
        SDL_Surface* s = PalettedSurface(c.depth, c.colours);
        ASSERT_NE(s, nullptr) << c.name;
        SDL_Surface* out = Converter::To32Bit(s);
        EXPECT_EQ(out != nullptr, c.usable) << c.name;
        if (out != nullptr) {
            EXPECT_EQ(out->format->BitsPerPixel, 32) << c.name;
            SDL_FreeSurface(out);
        }
    }
}

namespace {

void Put(std::string& out, size_t at, uint32_t v, int bytes) {
    if (out.size() < at + bytes) out.resize(at + bytes, '\0');
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte header of the given size, depth and compression; palette and
// pixel bytes follow as given.
std::string BmpHeader(int32_t w, int32_t h, int bits, int compression, const std::string& palette,
                      const std::string& pixels) {
    std::string b = "BM";
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    Put(b, 2, offset + static_cast<uint32_t>(pixels.size()), 4);
    Put(b, 10, offset, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, static_cast<uint32_t>(w), 4);
    Put(b, 22, static_cast<uint32_t>(h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<uint32_t>(bits), 2);
    Put(b, 30, static_cast<uint32_t>(compression), 4);
    Put(b, 34, static_cast<uint32_t>(pixels.size()), 4);
    Put(b, 46, static_cast<uint32_t>(palette.size() / 4), 4);
    b.resize(54, '\0');
    return b + palette + pixels;
}

// An OS/2 BMP header (16-bit sizes) without pixels.
std::string Os2BmpHeader(int w, int h, int bits) {
    std::string b = "BM";
    Put(b, 2, 26, 4);
    Put(b, 10, 26, 4);
    Put(b, 14, 12, 4);
    Put(b, 18, static_cast<uint32_t>(w), 2);
    Put(b, 20, static_cast<uint32_t>(h), 2);
    Put(b, 22, 1, 2);
    Put(b, 24, static_cast<uint32_t>(bits), 2);
    return b;
}

std::string TgaHeader(int type, int w, int h, int bits, int descriptor) {
    std::string t(18, '\0');
    t[2] = static_cast<char>(type);
    Put(t, 12, static_cast<uint32_t>(w), 2);
    Put(t, 14, static_cast<uint32_t>(h), 2);
    t[16] = static_cast<char>(bits);
    t[17] = static_cast<char>(descriptor);
    return t;
}

// An 8-bit PCX header; the run-length coded rows follow, then the 256-colour palette.
std::string Pcx8(int w, int h, int bytesPerLine, const std::string& rows, const std::string& palette) {
    std::string p(128, '\0');
    p[0] = 10;
    p[1] = 5;
    p[2] = 1;
    p[3] = 8;
    Put(p, 8, static_cast<uint32_t>(w - 1), 2);
    Put(p, 10, static_cast<uint32_t>(h - 1), 2);
    p[65] = 1;
    Put(p, 66, static_cast<uint32_t>(bytesPerLine), 2);
    if (palette.empty()) return p + rows;
    std::string pal = palette;
    pal.resize(768, '\0');
    return p + rows + '\x0c' + pal;
}

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
}

std::string FileOf(const std::string& path) { return ReadFile(path); }

}  // namespace

// A damaged header can declare a picture of gigabytes that SDL_image's BMP, TGA and PCX
// readers would allocate (and zero) before reading a pixel. A file whose bytes cannot
// hold the picture it declares is refused before decoding, by every loader, quickly and
// with a line naming the file.
TEST_F(ImageLoad, HeadersClaimingMorePixelsThanTheFileHoldsAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason = "its header claims more pixels than its bytes hold";
    } files[] = {
        // The fuzzer's find (less its type byte): 2835 x 4864 pixels of 65 bits in 42 bytes.
        {"fuzzed.bmp", Bytes({'B', 'M', 0x46, 0, 0x80, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 0x13, 0x0b, 0, 0,
                              0, 0x13, 0, 0, 0, 0, 0x41, 0}) +
                           std::string(12, '\0')},
        {"wide.bmp", BmpHeader(16384, 16384, 8, 0, std::string(1024, '\x10'), std::string(4096, '\0'))},
        {"topdown.bmp", BmpHeader(8192, -8192, 24, 0, "", std::string(4096, '\0'))},
        {"magic-decides.png", BmpHeader(16384, 16384, 8, 0, "", "")},
        {"os2.bmp", Os2BmpHeader(16000, 16000, 8)},
        {"rle8.bmp", BmpHeader(20000, 20000, 8, 1, std::string(1024, '\0'), Bytes({0, 1}))},
        {"plain.tga", TgaHeader(3, 16384, 16384, 8, 0x20) + std::string(1000, '\0')},
        {"upper.TGA", TgaHeader(3, 16384, 16384, 8, 0x20)},
        {"rle.tga", TgaHeader(11, 16384, 16384, 8, 0x20) + std::string(2000, '\xff')},
        {"big.pcx", Pcx8(16384, 16384, 16384, std::string(4000, '\xff'), "")},
        {"noext", Pcx8(16384, 16384, 16384, "", "")},
        // A BMP header that ends before the picture's size: SDL_image would read it from
        // past the end of the file.
        {"cut.bmp", "BM" + std::string(30, '\x7f'), "its header is cut short"},
    };
    for (const Case& c : files) {
        for (bool scrambled : {false, true}) {
            const std::string path = dir.File(std::string(scrambled ? "s-" : "p-") + c.name);
            WriteFile(scrambled ? path + "e" : path, scrambled ? Scramble(c.bytes) : c.bytes);
            const Uint32 start = SDL_GetTicks();
            EXPECT_EQ(Canvas::LoadImgToSurface(path), nullptr) << c.name;
            EXPECT_FALSE(Canvas(path, PerPixelFormat).IsValid()) << c.name;
            if (!scrambled) {
                EXPECT_EQ(Canvas::LoadImg(path), nullptr) << c.name;
            }
            EXPECT_LT(SDL_GetTicks() - start, 2000u) << c.name;
            const std::string line =
                "Image file " + path + " does not decode to a usable picture (" + c.reason + ")";
            EXPECT_NE(DebugLog().find(line), std::string::npos) << c.name << (scrambled ? " scrambled" : "");
        }
    }
}

// The size check refuses only what cannot decode: small real pictures, packed as tightly
// as their formats allow, still load pixel for pixel by every loader.
TEST_F(ImageLoad, ValidBmpTgaAndPcxPicturesStillLoad) {
    const std::string bmp24 = dir.File("rgb.bmp"), bmp8 = dir.File("pal.bmp");
    ASSERT_TRUE(SaveBmp(bmp24, 5, 3, 24, 0x12, 0x34, 0x56));
    ASSERT_TRUE(SaveBmp(bmp8, 7, 2, 8, 0xff, 0x00, 0x80));
    const std::string palette2 = Bytes({0xff, 0, 0, 0, 0, 0, 0xff, 0});  // blue, red (BGRA)
    const std::string palette16 = palette2 + std::string(56, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;
        std::vector<uint32_t> pixels;  // ARGB, rows from the top
    } files[] = {
        {"rgb.bmp", FileOf(bmp24), 5, 3, std::vector<uint32_t>(15, 0xFF123456u)},
        {"pal.bmp", FileOf(bmp8), 7, 2, std::vector<uint32_t>(14, 0xFFFF0080u)},
        // 3 x 2 at 4 bits: rows of two bytes padded to four, bottom row first.
        {"four.bmp", BmpHeader(3, 2, 4, 0, palette16, Bytes({0x01, 0x00, 0, 0, 0x10, 0x10, 0, 0})), 3, 2,
         {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
        // Run-length 8 bits: 200 x 3 from a run of 200, then the end of the picture; the
        // rows never written stay colour 0.
        {"rle8.bmp", BmpHeader(200, 3, 8, 1, palette2, Bytes({200, 1, 0, 1})), 200, 3, {}},
        {"plain.tga", MakeTga(3, 2, kHalfGreen), 3, 2, std::vector<uint32_t>(6, kHalfGreen)},
        // Run-length 32 bits: two packets of 128 pixels, 10 bytes for 256 pixels.
        {"rle.tga", TgaHeader(10, 256, 1, 32, 0x28) + Bytes({0xff, 0xff, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0xff}), 256, 1,
         std::vector<uint32_t>(256, kBlue)},
        // Run-length PCX: each row one run of 63 bytes and one literal.
        {"run.pcx", Pcx8(64, 2, 64, Bytes({0xff, 1, 0x00, 0xff, 0, 0x01}), Bytes({0, 0, 0, 0xff, 0, 0})), 64, 2, {}},
    };
    // The pixels of the run-length cases, built rather than listed.
    files[3].pixels.assign(600, kBlue);
    for (int x = 0; x < 200; ++x) files[3].pixels[400 + x] = kRed;
    files[6].pixels.assign(128, 0xFF000000u);
    for (int x = 0; x < 63; ++x) files[6].pixels[x] = 0xFFFF0000u;
    files[6].pixels[64 + 63] = 0xFFFF0000u;
    for (const Case& c : files) {
        for (bool scrambled : {false, true}) {
            const std::string path = dir.File(std::string(scrambled ? "s-" : "p-") + c.name);
            WriteFile(scrambled ? path + "e" : path, scrambled ? Scramble(c.bytes) : c.bytes);
            SDL_Surface* s = Canvas::LoadImgToSurface(path);
            ASSERT_NE(s, nullptr) << c.name;
            ASSERT_EQ(s->w, c.w) << c.name;
            ASSERT_EQ(s->h, c.h) << c.name;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    ASSERT_EQ(ArgbAt(s, x, y), c.pixels[static_cast<size_t>(y * c.w + x)])
                        << c.name << " at " << x << "," << y << (scrambled ? " scrambled" : "");
            SDL_FreeSurface(s);
            if (!scrambled) {
                Canvas* loaded = Canvas::LoadImg(path);
                ASSERT_NE(loaded, nullptr) << c.name;
                EXPECT_EQ(ArgbAt(loaded->GetSurface(), c.w - 1, c.h - 1),
                          c.pixels[static_cast<size_t>(c.w * c.h - 1)])
                    << c.name;
                delete loaded;
            }
        }
    }
    EXPECT_EQ(DebugLog().find("does not decode"), std::string::npos);
}

namespace {

struct Layout {
    const char* name;
    int bpp;
    Uint32 r, g, b, a;
};

}  // namespace

TEST(ImageConversion, LoadedPicturesConvertExactlyAsSdlBlits) {
    // Sources of 5 x 3 (odd widths leave row padding) with random bytes everywhere, padding
    // bytes included; each is converted as a loader does and compared, byte for byte, with
    // SDL's own blit into a fresh surface of the target format.
    const Layout sources[] = {
        {"RGB24", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},      {"BGR24", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"XRGB32", 32, 0xFF0000, 0xFF00, 0xFF, 0},           {"ARGB32", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"ABGR32", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},  {"XBGR32", 32, 0xFF, 0xFF00, 0xFF0000, 0},
        {"RGBA32", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},  {"RGBX32", 32, 0xFF000000, 0xFF0000, 0xFF00, 0},
        {"RGB565", 16, 0xF800, 0x07E0, 0x001F, 0},
    };
    const Layout targets[] = {
        {"XRGB32", 32, 0xFF0000, 0xFF00, 0xFF, 0},          {"ARGB32", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"XBGR32", 32, 0xFF, 0xFF00, 0xFF0000, 0},          {"RGBA32", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
        {"RGB565", 16, 0xF800, 0x07E0, 0x001F, 0},
    };
    enum Extra { kNone, kSurfaceAlpha, kColourKey };
    std::mt19937 rng(11);
    for (const Layout& from : sources) {
        for (const Layout& to : targets) {
            for (Extra extra : {kNone, kSurfaceAlpha, kColourKey}) {
                SCOPED_TRACE(std::string(from.name) + " -> " + to.name + " extra " + std::to_string(extra));
                SDL_Surface* src = SDL_CreateRGBSurface(0, 5, 3, from.bpp, from.r, from.g, from.b, from.a);
                ASSERT_NE(src, nullptr);
                Uint8* bytes = static_cast<Uint8*>(src->pixels);
                for (int i = 0; i < src->pitch * src->h; ++i) bytes[i] = static_cast<Uint8>(rng());
                // Keyed: the colour of the first pixel, so some pixels really are transparent.
                if (extra == kColourKey) {
                    Uint32 key = 0;
                    std::memcpy(&key, bytes, src->format->BytesPerPixel);
                    SDL_SetColorKey(src, SDL_SRCCOLORKEY, key);
                }
                // SDL marks a surface with an alpha channel for blending; unmarked, its blit copies.
                SDL_SetAlpha(src, extra == kSurfaceAlpha ? SDL_SRCALPHA : 0, SDL_ALPHA_OPAQUE);

                SDL_Surface* expected = SDL_CreateRGBSurface(0, 5, 3, to.bpp, to.r, to.g, to.b, to.a);
                ASSERT_EQ(SDL_UpperBlit(src, nullptr, expected, nullptr), 0);
                SDL_Surface* probe = SDL_CreateRGBSurface(0, 5, 3, to.bpp, to.r, to.g, to.b, to.a);
                bool fast = extra == kNone && from.bpp != 16 && to.bpp == 32;
                EXPECT_EQ(Converter::ConvertPixels(src, probe), fast);
                SDL_FreeSurface(probe);

                SDL_Surface* got = Converter::ConvertLoaded(src, expected->format);  // frees src
                ASSERT_NE(got, nullptr);
                ASSERT_EQ(got->format->BitsPerPixel, to.bpp);
                for (int y = 0; y < got->h; ++y) {
                    const Uint8* g = static_cast<const Uint8*>(got->pixels) + y * got->pitch;
                    const Uint8* e = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
                    EXPECT_EQ(std::memcmp(g, e, static_cast<size_t>(got->w) * got->format->BytesPerPixel), 0)
                        << "row " << y;
                }
                SDL_FreeSurface(got);
                SDL_FreeSurface(expected);
            }
        }
    }
}

TEST(CanvasThreaded, LoadingDuringScreenModeSwitches) {
    // The loading thread converts to the default format while the main thread keeps
    // replacing (and freeing) it under the video mutex, as a screen-mode switch does.
    TempDir dir;
    std::string path = dir.File("pic.png");
    WriteFile(path, MakePng(16, 16, kRed, false));
    SDL_Surface* first = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* current = first;
    Canvas::SetDefaultPixelFormat(current->format);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            Canvas c(path, nullptr);
            int bpp = c.IsValid() ? c.GetSurface()->format->BitsPerPixel : 0;
            if (bpp != 16 && bpp != 32) ++bad;
        }
        done = true;
    });
    for (int i = 0; !done; ++i) {
        Canvas::LockAll();
        SDL_Surface* next = (i % 2) ? SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0)
                                    : SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        Canvas::SetDefaultPixelFormat(next->format);
        SDL_FreeSurface(current);
        current = next;
        Canvas::UnlockAll();
    }
    loader.join();
    Canvas::SetDefaultPixelFormat(nullptr);
    SDL_FreeSurface(current);
    EXPECT_EQ(bad, 0);
}
