// The image factories of ConfigFile and the shared image store over an index file.
#include "SheetFixtures.h"

#include "foundation/ConfigFile.h"
#include "foundation/Thread.h"
#include "media/Asset.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResourceAsset.h"
#include "media/ImageResources.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace tyvo::test;

namespace {

// Asks the SDL surface for its flag instead of the sheet for its setting, so it tells whether the
// key really reached the canvas. A null canvas counts as having none.
bool HasColourKey(Canvas* c) { return c != nullptr && (c->GetSurface()->flags & SDL_SRCCOLORKEY) != 0; }

// Gives each test an open screen and a small set of picture files. The screen comes first, before
// anything loads a picture, and SDL is shut down in TearDown, after the objects local to the test
// body are gone.
class ImageFactories : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(OpenScreen(32), nullptr);
        // A sheet of 4 x 2 cells of 8 x 8 with an alpha channel, and a plain picture.
        WriteSheet("img/hero.png", 4, 2, 8, 8, true);
        WriteSheet("img/other.png", 1, 1, 20, 10);
        // This file exists but cannot be decoded, which is a different failure from img/none.png,
        // a path that has no file at first.
        WriteFile("img/garbage.png", "this is not a picture");
    }
    void TearDown() override { SDL_Quit(); }
};

// A store over cfg/images.cfg, as the application makes it.
class ImageStore : public ImageFactories {
protected:
    void SetUp() override {
        ImageFactories::SetUp();
        // Each file is 8 x 4 pixels, but the index decides the cut: "a" has no numbers and is one
        // cell of 8 x 4, while "b" with 2 columns has cells of 4 x 4.
        for (const char* name : {"a", "b", "x", "y", "z"}) WriteSheet(std::string("img/") + name + ".png", 2, 1, 4, 4);
        // In [bad] the entry "fine" comes last on purpose: it must load although the entries
        // before it fail. "opaque" and "b" are two keys, and so two sheets, over the same file.
        WriteFile("cfg/images.cfg",
                  "[images]\r\na=img/a.png\r\nb=img/b.png,2\r\nhero=img/hero.png,4,2,perpixel\r\n"
                  "opaque=img/b.png,2,1,opaque\r\nbroken=img/none.png\r\n"
                  "[level]\r\nx=img/x.png\r\ny=img/y.png\r\nz=img/z.png\r\n"
                  "[bad]\r\nmissing=img/none.png\r\ngarbage=img/garbage.png\r\nnopath=,2\r\nzero=img/a.png,0\r\n"
                  "fine=img/a.png\r\n");
        // The index must be on disk before the store that reads it is made.
        store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    }
    void TearDown() override {
        // The store goes before SDL_Quit, so that its sheets are freed while SDL is still running.
        // Left to the fixture's destructor, it would go too late.
        store.reset();
        ImageFactories::TearDown();
    }
    std::unique_ptr<ImageResources> store;
};

}  // namespace

TEST_F(ImageFactories, ImageIndexEntries) {
    WriteFile("i.cfg",
              "[images]\r\n"
              "plain=img/hero.png\r\nfull=img/hero.png,4,2,perpixel,rle\r\ncols=img/hero.png,4\r\n"
              "opaque=img/hero.png,4,2,opaque\r\nblanks=img/hero.png, 4, 2, rle\r\n");
    ConfigFile cfg("i.cfg");
    struct Case {
        const char* key;
        int columns, rows;
        bool perPixel, transparency, rle;
    } cases[] = {
        {"plain", 1, 1, false, true, false},
        {"full", 4, 2, true, false, true},  // an alpha sheet never takes a colour key
        {"cols", 4, 1, false, true, false},
        {"opaque", 4, 2, false, false, false},
        {"blanks", 4, 2, false, true, false},  // numbers may have blanks, flag words may not
    };
    for (const Case& c : cases) {
        // The factory hands the sheet over to the caller, who deletes it; nothing is shared here
        // as it is in the store.
        std::unique_ptr<ImageResource> sheet(cfg.NewImageResource("images", c.key));
        ASSERT_NE(sheet, nullptr) << c.key;
        EXPECT_TRUE(sheet->IsValid()) << c.key;
        EXPECT_EQ(sheet->GetNumFrames(), c.columns) << c.key;
        EXPECT_EQ(sheet->GetNumRows(), c.rows) << c.key;
        // hero.png is 4 * 8 = 32 pixels wide, so four columns give 8 and a plain entry without
        // numbers gives the full 32.
        EXPECT_EQ(sheet->GetMyW(), 32 / c.columns) << c.key;
        EXPECT_EQ(sheet->IsPerPixelFormat(), c.perPixel) << c.key;
        EXPECT_EQ(sheet->HasTransparency(), c.transparency) << c.key;
        EXPECT_EQ(sheet->GetUseRLE(), c.rle) << c.key;
    }
    EXPECT_EQ(cfg.NewImageResource("images", "absent"), nullptr);
}

TEST_F(ImageFactories, BadImageEntriesGiveNullWithoutError) {
    // Fast failure armed, as during a game's start-up: none of these may end the program.
    WriteFile("cfg/globals.cfg", "[globals]\r\n");
    WriteFile("i.cfg",
              "[images]\r\nflag=img/hero.png,perpixel\r\nempty=\r\nnopath=,4,2\r\nblank= ,2\r\n"
              "missing=img/none.png\r\nzerocols=img/hero.png,0,2\r\nnegrows=img/hero.png,2,-1\r\n"
              "huge=img/hero.png,99999999999,1\r\n");
    // The entries are read in a child process, because a failure that ends the program would
    // otherwise take the test run with it. Status 0 means that each entry gave null and the child
    // reached its end.
    ChildResult child = RunInChild([] {
        ConfigFile::LoadGlobals();
        ConfigFile cfg("i.cfg");
        for (const char* key : {"flag", "empty", "nopath", "blank", "missing", "zerocols", "negrows", "huge"}) {
            ImageResource* sheet = cfg.NewImageResource("images", key);
            // Status 10 marks an entry that wrongly gave a sheet, and _Exit leaves at once without
            // running the exit handlers.
            if (sheet != nullptr) std::_Exit(10);
        }
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << child.err;
    std::string log = DebugLog();
    EXPECT_EQ(log.find("***ERROR***"), std::string::npos) << log;
    // The flag word stands where the column count belongs, so it is reported as a bad count and
    // not taken as a flag.
    EXPECT_NE(log.find("Image entry [images]flag=img/hero.png,perpixel has fewer than 1 column or row"),
              std::string::npos);
    EXPECT_NE(log.find("Image entry [images]nopath=,4,2 names no file"), std::string::npos);
    // The number does not fit a 32-bit int, so it has to be refused for its size and not cut down
    // to some smaller count.
    EXPECT_NE(log.find("Image entry [images]huge=img/hero.png,99999999999,1 has more than 32767 columns or rows"),
              std::string::npos);
    EXPECT_NE(log.find("Image entry [images]missing=img/none.png names a file that does not exist"),
              std::string::npos);

    // A file that is there but does not decode (fast failure off: the loader reports it).
    WriteFile("j.cfg", "[images]\r\ngarbage=img/garbage.png\r\n");
    // The globals were loaded in the child only, so this process can meet the decoding error and
    // carry on to return null.
    ConfigFile cfg("j.cfg");
    EXPECT_EQ(cfg.NewImageResource("images", "garbage"), nullptr);
    EXPECT_NE(DebugLog().find("garbage=img/garbage.png names a file that does not load"), std::string::npos);
}

TEST_F(ImageFactories, NewImage) {
    WriteFile("i.cfg", "[s]\r\nhero=img/hero.png\r\nother=img/other.png\r\nempty=\r\n");
    ConfigFile cfg("i.cfg");

    // One column: an image of the whole file.
    std::unique_ptr<Image> whole(cfg.NewImage("s", "other", COLOR_KEY, 1, 1));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->GetCanvas(), nullptr);
    EXPECT_EQ(whole->GetW(), 20);
    EXPECT_EQ(whole->GetH(), 10);

    // Several columns: a sheet of its own, cell 0, 0, deleted with the image (LSan).
    std::unique_ptr<Image> cells(cfg.NewImage("s", "hero", PER_PIXEL, 4, 2));
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells->GetImageResource(), nullptr);
    // The image made this sheet for itself and may delete it, unlike an image on a sheet of the
    // store.
    EXPECT_TRUE(cells->GetImageResource()->AllowImageDelete());
    EXPECT_TRUE(cells->GetImageResource()->IsPerPixelFormat());
    EXPECT_EQ(cells->GetNumFrames(), 4);
    EXPECT_EQ(cells->GetW(), 8);
    EXPECT_EQ(cells->GetH(), 8);
    std::unique_ptr<Image> keyed(cfg.NewImage("s", "hero", COLOR_KEY, 2, 1));
    ASSERT_NE(keyed, nullptr);
    EXPECT_FALSE(keyed->GetImageResource()->IsPerPixelFormat());
    // The same file cut in two columns: 32 / 2 = 16.
    EXPECT_EQ(keyed->GetW(), 16);

    EXPECT_EQ(cfg.NewImage("s", "empty", COLOR_KEY, 1, 1), nullptr);
    EXPECT_EQ(cfg.NewImage("s", "absent", COLOR_KEY, 4, 1), nullptr);
}

TEST_F(ImageStore, SmartNewImageUsesTheStoreUnlessAnAlternativeIsSet) {
    // The values of img, opaque and lost are keys of the store's index, whereas alt holds a file
    // path. SmartNewImage has to treat the two kinds differently.
    WriteFile("i.cfg", "[s]\r\nimg=b\r\nalt=img/other.png\r\nnoalt=\r\nopaque=opaque\r\nlost=broken\r\n");
    ConfigFile cfg("i.cfg");
    // Fetched first, so that the images below can be compared with the very sheet the store holds.
    ImageResource* shared = ImageResources::Get("b");

    std::unique_ptr<Image> fromStore(cfg.SmartNewImage("s", "img", "", COLOR_KEY, 1, 1));
    ASSERT_NE(fromStore, nullptr);
    EXPECT_EQ(fromStore->GetImageResource(), shared);
    // The arguments ask for 1 x 1, but the store's sheet keeps the grid of its index entry: 8 / 2
    // = 4.
    EXPECT_EQ(fromStore->GetW(), 4);  // cell 0, 0 of the 2-column sheet
    EXPECT_TRUE(HasColourKey(fromStore->GetCanvas()));
    // Naming an alternative is not enough: its entry must also have a value, otherwise the store's
    // sheet is used.
    std::unique_ptr<Image> noAlt(cfg.SmartNewImage("s", "img", "noalt", COLOR_KEY, 1, 1));
    ASSERT_NE(noAlt, nullptr);
    EXPECT_EQ(noAlt->GetImageResource(), shared);
    std::unique_ptr<Image> opaque(cfg.SmartNewImage("s", "opaque", "", COLOR_KEY, 1, 1));
    ASSERT_NE(opaque, nullptr);
    // The opaque flag in the index wins over the COLOR_KEY argument, because the sheet was already
    // loaded without a key.
    EXPECT_FALSE(HasColourKey(opaque->GetCanvas()));

    std::unique_ptr<Image> alt(cfg.SmartNewImage("s", "img", "alt", COLOR_KEY, 1, 1));
    ASSERT_NE(alt, nullptr);
    // The alternative names a file, so the image gets a sheet of its own with the full 20 pixels
    // of width.
    EXPECT_NE(alt->GetImageResource(), shared);
    EXPECT_EQ(alt->GetW(), 20);

    // A store key without sheet still gives a usable image, of the placeholder.
    std::unique_ptr<Image> lost(cfg.SmartNewImage("s", "lost", "", COLOR_KEY, 1, 1));
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(ImageResources::IsPlaceholder(lost->GetImageResource()));
    // A key that this configuration does not have gives null; the placeholder is for a key that is
    // there but leads to no sheet.
    EXPECT_EQ(cfg.SmartNewImage("s", "absent", "", COLOR_KEY, 1, 1), nullptr);

    // The images never delete the store's sheet.
    fromStore.reset();
    noAlt.reset();
    EXPECT_EQ(ImageResources::Get("b"), shared);
    EXPECT_TRUE(shared->IsValid());
}

TEST_F(ImageStore, GetLoadsOnceFromTheDefaultSection) {
    // Making the store reads no pictures; they load on Get or Load.
    EXPECT_EQ(store->AssetCount(), 0);
    ImageResource* a = ImageResources::Get("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(ImageResources::IsPlaceholder(a));
    // The second call must return the same pointer, since images and callers keep it.
    EXPECT_EQ(ImageResources::Get("a"), a);
    EXPECT_EQ(store->AssetCount(), 1);
    ImageResource* hero = ImageResources::Get("hero");
    EXPECT_TRUE(hero->IsPerPixelFormat());
    EXPECT_EQ(hero->GetNumFrames(), 4);

    // "x" is listed only in [level]: not found through the default section until that
    // section is loaded.
    EXPECT_TRUE(ImageResources::IsPlaceholder(ImageResources::Get("x")));
    ImageResources::Load("level");
    ImageResource* x = ImageResources::Get("x");
    EXPECT_FALSE(ImageResources::IsPlaceholder(x));
    // The five are a, hero, x, y and z. The placeholder given for "x" before its section was
    // loaded is not counted.
    EXPECT_EQ(store->AssetCount(), 5);
    // Loading again changes nothing.
    ImageResources::Load("level");
    EXPECT_EQ(ImageResources::Get("x"), x);

    // Another configuration's section, loading from that file.
    WriteFile("extra.cfg", "[more]\r\nextra=img/y.png,2\r\nnothing=img/none.png\r\n");
    ConfigFile extra("extra.cfg");
    // The keys of another file join the same store and are then found through the same Get. An
    // entry that fails to load leaves nothing behind.
    store->LoadAssets(&extra, "more");
    ImageResource* e = ImageResources::Get("extra");
    EXPECT_FALSE(ImageResources::IsPlaceholder(e));
    EXPECT_EQ(e->GetNumFrames(), 2);
    EXPECT_EQ(store->GetAsset("nothing"), nullptr);

    // An image made from a key shows the store's sheet.
    Image image("a", false);
    EXPECT_EQ(image.GetImageResource(), a);
}

TEST_F(ImageStore, LocksAndPurges) {
    ImageResources::Load("level");
    ImageResource* a = ImageResources::Get("a");

    // Locking a key that is not loaded must neither load it nor create a count. It only leaves a
    // line in the log, and the matching unlock must not take the count below 0.
    ImageResources::Lock("");
    ImageResources::Unlock("");
    ImageResources::Lock("unloaded");
    ImageResources::Unlock("unloaded");
    EXPECT_EQ(ImageResources::ReferenceCount("unloaded"), 0);
    EXPECT_NE(DebugLog().find("Attempt to lock asset that has not been loaded, unloaded"), std::string::npos);

    // Locks are counted, so two locks and one unlock leave 1, which is enough to hold the sheet
    // through the purge.
    ImageResources::Lock("x");
    ImageResources::Lock("x");
    ImageResources::Unlock("x");
    EXPECT_EQ(ImageResources::ReferenceCount("x"), 1);
    store->GetAsset("y")->SetPurgable(false);
    ImageResources::Purge("level");
    EXPECT_NE(store->GetAsset("x"), nullptr);  // still locked once
    EXPECT_NE(store->GetAsset("y"), nullptr);  // not purgable
    EXPECT_EQ(store->GetAsset("z"), nullptr);
    EXPECT_EQ(ImageResources::Get("a"), a);  // other sections are untouched

    ImageResources::Unlock("x");
    // With its last lock gone x is now removed, while y stays: being not purgable does not depend
    // on the count.
    ImageResources::Purge("level");
    EXPECT_EQ(store->GetAsset("x"), nullptr);
    EXPECT_NE(store->GetAsset("y"), nullptr);
    EXPECT_EQ(ImageResources::Get("a"), a);

    // LoadOne keeps only its key of the section (and what may not be purged).
    ImageResources::Load("level");
    ImageResources::LoadOne("level", "z");
    EXPECT_EQ(store->GetAsset("x"), nullptr);
    EXPECT_NE(store->GetAsset("y"), nullptr);
    EXPECT_NE(store->GetAsset("z"), nullptr);
    // LoadOne loads without locking, so a later purge can take z again.
    EXPECT_EQ(ImageResources::ReferenceCount("z"), 0);
}

TEST_F(ImageStore, VerbosePurgeAndDump) {
    // The first store has to end before the next is made, as two cannot exist at once.
    store.reset();
    Debug::UseDebugVar(true);
    store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    store->SetLogLevel(2);
    ImageResources::Get("a");
    ImageResources::Purge("level");  // nothing of it is loaded
    ImageResources::DebugDump();
    std::string log = DebugLog();
    EXPECT_NE(log.find("Number of assets before purge = 1"), std::string::npos);
    // The section has three entries, x, y and z, and none is loaded, so all three count as failed.
    // The one asset before and after is "a" from another section.
    EXPECT_NE(log.find("Number of assets that failed to purge = 3"), std::string::npos);
    EXPECT_NE(log.find("Number of assets after purge = 1"), std::string::npos);
    size_t list = log.find("List of loaded assets: ");
    ASSERT_NE(list, std::string::npos);
    // Each search starts where the last one ended, so the test proves that the entry stands
    // between the list's heading and its end.
    size_t entry = log.find("--a--", list);
    ASSERT_NE(entry, std::string::npos);
    EXPECT_NE(log.find("End list of loaded assets.", entry), std::string::npos);
}

TEST_F(ImageStore, BadEntriesStoreNothingAndGetGivesThePlaceholder) {
    ImageResources::Load("bad");
    EXPECT_NE(store->GetAsset("fine"), nullptr);
    for (const char* key : {"missing", "garbage", "nopath", "zero"}) EXPECT_EQ(store->GetAsset(key), nullptr) << key;

    ImageResource* placeholder = ImageResources::Get("broken");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(ImageResources::IsPlaceholder(placeholder));
    EXPECT_TRUE(placeholder->IsValid());
    EXPECT_EQ(placeholder->GetW(), 1);
    EXPECT_EQ(placeholder->GetH(), 1);
    // A key that is not in the index and a key whose file is missing share one placeholder object,
    // so callers can compare pointers.
    EXPECT_EQ(ImageResources::Get("not in the index"), placeholder);
    // The failure is not stored under the key. That is why a later Get tries the file again, as
    // the repair below relies on.
    EXPECT_EQ(store->GetAsset("broken"), nullptr);
    Image image("broken", false);
    EXPECT_NE(image.GetCanvas(), nullptr);
    // An image told to delete its sheet leaves the shared placeholder alone.
    delete new Image("broken", true);
    delete new Image("not in the index", true);
    EXPECT_EQ(ImageResources::Get("broken"), placeholder);
    EXPECT_TRUE(placeholder->IsValid());

    // The placeholder survives purges; a repaired file loads on the next request.
    ImageResources::Purge("images");
    EXPECT_TRUE(ImageResources::Get("broken")->IsValid());
    // Creates the file the entry has named all along; no reload or purge lies between this and the
    // Get that finds it.
    WriteSheet("img/none.png", 1, 1, 6, 6);
    ImageResource* repaired = ImageResources::Get("broken");
    EXPECT_FALSE(ImageResources::IsPlaceholder(repaired));
    EXPECT_EQ(repaired->GetW(), 6);
    EXPECT_NE(DebugLog().find("No image for missing in section bad"), std::string::npos);
}

TEST_F(ImageStore, SecondStoreAfterTheFirstIsGone) {
    ImageResources::Get("a");
    store.reset();
    // Without a store there is not even a placeholder, so Get gives null and a caller that
    // outlives the store must check for it.
    EXPECT_EQ(ImageResources::Get("a"), nullptr);
    ImageResources::Lock("a");
    EXPECT_EQ(ImageResources::ReferenceCount("a"), 0);
    store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    EXPECT_FALSE(ImageResources::IsPlaceholder(ImageResources::Get("a")));
    // The new store starts empty and holds only what has been asked of it since.
    EXPECT_EQ(store->AssetCount(), 1);

    // Two stores at once is a programming error.
    ChildResult child = RunInChild([] { ImageResources second("cfg/images.cfg", "images", true); });
    EXPECT_FALSE(child.exited && child.status == 0);
}

namespace {

// What a picture of a sheet shows: the colour of pixel (1, 1) once drawn on a blank canvas.
Color Drawn(Image& image) {
    Canvas target(16, 16, nullptr);
    target.FillRect(Rectangle(0, 0, 16, 16), Color(0, 0, 0, 255));
    image.Blit(&target, 0, 0);
    return target.GetPixel(1, 1);
}

// A game keeps images of the store's sheets while the store purges sections or ends.
struct SheetInUseCase {
    const char* name;
    void (*play)(std::unique_ptr<ImageResources>& store);
};

void PurgeWhileAnImageShowsTheSheet(std::unique_ptr<ImageResources>& store) {
    ImageResources::Load("level");
    auto image = std::make_unique<Image>("x", false);
    ImageResources::Purge("level");
    EXPECT_NE(store->GetAsset("x"), nullptr);  // shown: passed over like a locked sheet
    // Nothing shows z, so the purge takes it, which proves that the purge did run and x was spared
    // for its image.
    EXPECT_EQ(store->GetAsset("z"), nullptr);
    EXPECT_TRUE(SameRgb(Drawn(*image), CellColour(0, 0)));
    image.reset();
    // Being passed over is not for good: once the image is gone, the next purge removes the sheet.
    ImageResources::Purge("level");
    EXPECT_EQ(store->GetAsset("x"), nullptr);
}

void LoadOneKeepsTheSheetAnImageShows(std::unique_ptr<ImageResources>& store) {
    ImageResources::Load("level");
    Image image("y", false);
    // Three outcomes in one call: x is the key asked for, y is held by the image, and z has
    // neither reason to stay.
    ImageResources::LoadOne("level", "x");
    EXPECT_NE(store->GetAsset("x"), nullptr);
    EXPECT_NE(store->GetAsset("y"), nullptr);
    EXPECT_EQ(store->GetAsset("z"), nullptr);
    EXPECT_TRUE(SameRgb(Drawn(image), CellColour(0, 0)));
}

void StoreEndsWhileImagesShowItsSheets(std::unique_ptr<ImageResources>& store) {
    auto first = std::make_unique<Image>("a", false);
    // The copy must hold the sheet in its own right, because the image it was made from is deleted
    // first.
    Image copy(first.get());  // a sprite's own view of the same cell
    Image hero("hero", false);
    // From here the sheets belong to the images that show them. The drawing below would read freed
    // memory if the store took the sheets along.
    store.reset();
    EXPECT_TRUE(SameRgb(Drawn(*first), CellColour(0, 0)));
    first.reset();
    EXPECT_TRUE(SameRgb(Drawn(copy), CellColour(0, 0)));
    EXPECT_EQ(hero.GetNumFrames(), 4);
}

void ImageToldToDeleteAStoreSheetLeavesItToTheStore(std::unique_ptr<ImageResources>& store) {
    // Kept for comparing: if the image deleted the sheet, the next Get would have to load another.
    ImageResource* sheet = ImageResources::Get("a");
    { Image image("a", true); }
    EXPECT_EQ(ImageResources::Get("a"), sheet);
    Image again("a", false);
    EXPECT_TRUE(SameRgb(Drawn(again), CellColour(0, 0)));
    ImageResources::Purge("images");
    // The image named again still shows the sheet, so even a purge of its own section passes it
    // over.
    EXPECT_NE(store->GetAsset("a"), nullptr);
}

void MissingPictureOutlivesTheStore(std::unique_ptr<ImageResources>& store) {
    // One image is told to delete its sheet and the other is not, yet both show the shared
    // placeholder. The first must be able to go without spoiling the second.
    auto missing = std::make_unique<Image>("broken", true);
    Image other("absent", false);
    store.reset();
    // The colour is not checked, since what matters is that drawing touches no freed memory once
    // the store has ended.
    Drawn(*missing);
    missing.reset();
    Drawn(other);
}

const SheetInUseCase kSheetInUse[] = {
    {"PurgeWhileAnImageShowsTheSheet", PurgeWhileAnImageShowsTheSheet},
    {"LoadOneKeepsTheSheetAnImageShows", LoadOneKeepsTheSheetAnImageShows},
    {"StoreEndsWhileImagesShowItsSheets", StoreEndsWhileImagesShowItsSheets},
    {"ImageToldToDeleteAStoreSheetLeavesItToTheStore", ImageToldToDeleteAStoreSheetLeavesItToTheStore},
    {"MissingPictureOutlivesTheStore", MissingPictureOutlivesTheStore},
};

// GoogleTest finds this overload through the parameter's namespace and prints the name; otherwise
// it would print the raw bytes of the two pointers.
void PrintTo(const SheetInUseCase& row, std::ostream* os) { *os << row.name; }

class SheetInUse : public ImageStore, public ::testing::WithParamInterface<SheetInUseCase> {};

}  // namespace

TEST_P(SheetInUse, NeverGoesWhileAnImageShowsIt) { GetParam().play(store); }

// The last argument builds the test names from the rows, so each name in the table must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ImageStore, SheetInUse, ::testing::ValuesIn(kSheetInUse),
                         [](const ::testing::TestParamInfo<SheetInUseCase>& info) { return info.param.name; });

// A casual game's many small sprites, one of each kind a game's data holds, each a
// "perpixel" entry fetched from the store: on the first run (read from the plain file,
// the copy written meanwhile) and on the next (read from the copy alone) every sheet
// holds exactly the file's pixels, and each copy is the plain file scrambled.
TEST_F(ImageFactories, TinySpritesOfEveryKindShowTheirExactPixelsOnTheFirstRunAndTheNext) {
    // A row of 13 one-byte pixels is not a multiple of four, so code that takes a surface's pitch
    // for its width reads the wrong pixels.
    const int w = 13, h = 7;
    struct Kind {
        const char* key;
        const char* path;
        // The bytes of the plain file are kept, to be scrambled and compared with the copy at the
        // end of each run.
        std::string file;
        std::vector<uint32_t> argb;  // what the sheet must hold; alpha 0: only alpha counts
    };
    std::vector<uint32_t> palette;
    // The factor is odd, so the 40 values stay different after the cut to 24 bits, and a wrong
    // index always shows as a wrong colour.
    for (uint32_t i = 0; i < 40; ++i) palette.push_back((i * 0x061D35u + 0x102030u) & 0xFFFFFFu);
    // The code below addresses the kinds by position, 0 for rgba up to 5 for gif, so a new kind
    // belongs at the end.
    std::vector<Kind> kinds = {{"rgba", "img/rgba.png", {}, {}}, {"rgb", "img/rgb.png", {}, {}},
                               {"palette", "img/palette.png", {}, {}}, {"keyed", "img/keyed.png", {}, {}},
                               {"grey", "img/grey.png", {}, {}}, {"gif", "img/sprite.gif", {}, {}}};
    std::string paletteRows, keyedRows, greyRows;
    std::vector<uint8_t> gifIndices;
    std::vector<uint32_t> rgba, rgb;
    for (int y = 0; y < h; ++y) {
        // In PNG data each row starts with a filter byte, and 0 means that the row's bytes are
        // stored unfiltered.
        paletteRows.push_back('\0');
        keyedRows.push_back('\0');
        greyRows.push_back('\0');
        for (int x = 0; x < w; ++x) {
            const uint32_t colour = (uint32_t(x * 19) << 16) | (uint32_t(y * 37) << 8) | uint32_t((x * y * 5) & 0xFF);
            // The alpha runs over nearly the whole range: at x = 12, y = 6 the sum is 270, which
            // the mask turns into 14. Only pixel 0, 0 is fully transparent.
            const uint32_t alpha = uint32_t((x * 21 + y * 3) & 0xFF);
            rgba.push_back(alpha << 24 | colour);
            rgb.push_back(0xFF000000u | colour);
            const uint8_t index = static_cast<uint8_t>((x * 3 + y * 5) % 40);
            // Index 0 is the transparent entry, and diagonals with x + y divisible by 4 are forced
            // to it. Other pixels may reach it by themselves: 5, 5 gives 40 % 40 = 0.
            const uint8_t keyed = (x + y) % 4 == 0 ? 0 : index;
            paletteRows.push_back(static_cast<char>(index));
            keyedRows.push_back(static_cast<char>(keyed));
            // The largest value is 12 * 17 + 6 = 210, so the grey level fits a byte without
            // wrapping.
            greyRows.push_back(static_cast<char>(x * 17 + y));
            gifIndices.push_back(keyed);
            kinds[2].argb.push_back(0xFF000000u | palette[index]);
            kinds[3].argb.push_back(keyed == 0 ? 0u : 0xFF000000u | palette[keyed]);
            const uint32_t g = uint32_t(x * 17 + y) & 0xFF;
            kinds[4].argb.push_back(0xFF000000u | g << 16 | g << 8 | g);
        }
    }
    kinds[0].file = MakePng(w, h, rgba, true);
    kinds[0].argb = rgba;
    kinds[1].file = MakePng(w, h, rgb, false);
    kinds[1].argb = rgb;
    kinds[2].file = MakePngOf(w, h, 3, paletteRows, palette);
    // The single zero byte is the alpha of palette entry 0; the entries without a byte of their
    // own are opaque, as the expected pixels assume.
    kinds[3].file = MakePngOf(w, h, 3, keyedRows, palette, std::string(1, '\0'));
    kinds[4].file = MakePngOf(w, h, 0, greyRows);
    kinds[5].file = MakeGif(w, h, gifIndices, palette, 0);
    // The GIF uses the same indices, palette and transparent entry as the keyed PNG, so it must
    // show the same pixels.
    kinds[5].argb = kinds[3].argb;
    std::string index = "[images]\r\n";
    for (const Kind& k : kinds) {
        WriteFile(k.path, k.file);
        index += std::string(k.key) + "=" + k.path + ",1,1,perpixel\r\n";
    }
    WriteFile("cfg/images.cfg", index);

    // The body is the same for both runs; what differs is the disk. The first run leaves only the
    // copies behind, so the second fails if they cannot be read.
    for (const char* run : {"first run", "next run"}) {
        SCOPED_TRACE(run);
        auto store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.key);
            ImageResource* sheet = ImageResources::Get(k.key);
            ASSERT_FALSE(ImageResources::IsPlaceholder(sheet));
            ASSERT_TRUE(sheet->IsPerPixelFormat());
            SDL_Surface* s = sheet->GetSurface();
            ASSERT_EQ(s->format->BitsPerPixel, 32);
            ASSERT_EQ(s->w, w);
            ASSERT_EQ(s->h, h);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(RawPixel(s, x, y), s->format, &r, &g, &b, &a);
                    const uint32_t got = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
                    const uint32_t want = k.argb[static_cast<size_t>(y * w + x)];
                    // A transparent pixel may hold any colour and needs only alpha 0; other pixels
                    // must match in all four channels. Counting the misses gives one failure for a
                    // sheet instead of one for each pixel.
                    if (want >> 24 == 0 ? a != 0 : got != want) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
        // The store's end waits for every copy: each is whole, and the next run has
        // nothing but the copies to read.
        store.reset();
        for (const Kind& k : kinds) {
            // A copy lies beside its plain file, under the same name with an "e" added. Removing
            // the plain file afterwards forces the next run to use the copy; in the second run
            // there is nothing left to remove.
            EXPECT_EQ(ReadFile(std::string(k.path) + "e"), Scramble(k.file)) << k.key;
            std::remove(k.path);
        }
    }
}

TEST(Asset, BaseDeleteForgetsWithoutFreeing) {
    // The test owns this object throughout. The base Asset only points to it, which is why it is
    // deleted by hand at the end.
    int* object = new int(7);
    {
        Asset asset(object);
        EXPECT_TRUE(asset.IsPurgable());
        EXPECT_FALSE(asset.IsUsed());
        asset.Increment();
        asset.Increment();
        asset.Decrement();
        EXPECT_TRUE(asset.IsUsed());
        EXPECT_EQ(asset.ReferenceCount(), 1);
        // Delete clears the pointer although the count is still 1: the count is for the caller to
        // check and does not block the call.
        asset.Delete();
        EXPECT_EQ(asset.GetData(), nullptr);
    }
    EXPECT_EQ(*object, 7);  // still ours (ASan reports a use after free otherwise)
    delete object;
    // The log has to be flushed before the file is read, or the line could still be waiting in a
    // buffer.
    Debug::DebugFlush();
    EXPECT_NE(ReadFile(SupportFolder() + "debug.txt").find("Asset::Delete() virtual function call"),
              std::string::npos);
}

namespace {

// Loads one section of the store, as the application's loading thread does.
class SectionLoader : public Thread {
public:
    explicit SectionLoader(std::string section) : _section(std::move(section)) {}
    // The thread must have ended before the members go, since OnExecute uses _section and done.
    // Waiting in the base class would be too late, because its destructor runs after they are
    // destroyed.
    ~SectionLoader() override {
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        ImageResources::Load(_section);
        // Set only after the whole section is loaded, so a main thread that sees true can rely on
        // each sheet being there.
        done = true;
        return 0;
    }
    // Written by the loader and polled by the main thread, hence atomic.
    std::atomic<bool> done{false};

private:
    std::string _section;
};

}  // namespace

TEST(ImageStoreThreaded, LoadOneSectionWhileTheMainThreadReadsAnother) {
    ASSERT_NE(OpenScreen(32), nullptr);
    std::string index = "[images]\r\n";
    std::string level = "[level]\r\n";
    for (int i = 0; i < 24; ++i) {
        std::string n = std::to_string(i);
        WriteSheet("img/m" + n + ".png", 2, 2, 6, 6);
        WriteSheet("img/l" + n + ".png", 3, 1, 5, 5, true);
        index += "m" + n + "=img/m" + n + ".png,2,2\r\n";
        level += "l" + n + "=img/l" + n + ".png,3,1,perpixel\r\n";
    }
    WriteFile("cfg/images.cfg", index + level);
    {
        ImageResources store("cfg/images.cfg", "images", true);
        // The main thread's own section first, half of it loaded ahead.
        std::vector<std::string> keys;
        for (int i = 0; i < 24; ++i) keys.push_back("m" + std::to_string(i));
        std::vector<ImageResource*> mine(24, nullptr);
        // Twelve sheets are loaded ahead and their pointers noted. The other twelve stay null, so
        // that the main thread has something to load while the loader is working.
        for (int i = 0; i < 12; ++i) mine[static_cast<size_t>(i)] = ImageResources::Get(keys[static_cast<size_t>(i)]);
        // Declared after the store and so destroyed before it: if an ASSERT leaves the test early,
        // the thread is joined while the store still exists.
        SectionLoader loader("level");
        loader.Start();
        // While the loader fills the map, the main thread loads the rest of its own
        // section, then keeps looking its keys up, locks one now and then, and watches
        // the other section arrive (the map is guarded, so even that is safe).
        int rounds = 0, arrived = 0;
        // The body runs at least once, so the pointers in mine are complete even if the loader is
        // done before the first check.
        do {
            int now = 0;
            // GetAsset only looks and never loads, so the count shows what the other thread has
            // stored so far. Nothing is purged meanwhile, so it may not fall.
            for (int i = 0; i < 24; ++i) now += store.GetAsset("l" + std::to_string(i)) != nullptr ? 1 : 0;
            ASSERT_GE(now, arrived);
            arrived = now;
            for (int i = 0; i < 24; ++i) {
                ImageResource* sheet = ImageResources::Get(keys[static_cast<size_t>(i)]);
                // The first round fills in the sheets not loaded ahead; after that a key must keep
                // giving the same pointer, however much the map grows.
                if (mine[static_cast<size_t>(i)] == nullptr) mine[static_cast<size_t>(i)] = sheet;
                ASSERT_EQ(sheet, mine[static_cast<size_t>(i)]) << i;
            }
            if (++rounds % 64 == 0) {
                ImageResources::Lock("m0");
                // The count is exactly 1 because no other thread locks this key.
                ASSERT_EQ(ImageResources::ReferenceCount("m0"), 1);
                ImageResources::Unlock("m0");
            }
        } while (!loader.done);
        for (int i = 0; i < 24; ++i) {
            std::string n = std::to_string(i);
            EXPECT_FALSE(ImageResources::IsPlaceholder(mine[static_cast<size_t>(i)]));
            ASSERT_NE(store.GetAsset("l" + n), nullptr) << n;
            EXPECT_TRUE(static_cast<ImageResource*>(store.GetAsset("l" + n)->GetData())->IsPerPixelFormat());
        }
        // 24 sheets of each section make 48. The purge then takes the level's 24 and leaves the
        // main thread's own.
        EXPECT_EQ(store.AssetCount(), 48);
        ImageResources::Purge("level");
        EXPECT_EQ(store.AssetCount(), 24);
    }
    SDL_Quit();
}
