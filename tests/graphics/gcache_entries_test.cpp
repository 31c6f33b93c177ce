/*
 * Exercises the graphic cache's entry table without a device: which loads and creates share an
 * entry, how the pixel buffer is laid out, and when a call is refused. Tests write small image
 * files, pass pixels or ask for solids, then compare the resulting buffer with what they put in. A
 * buffer is the image plus, unless a flag drops it, a ring one pixel wide, so tests read either
 * the image alone through a copy or the ring through raw buffer positions. The fixture starts the
 * cache before a test and shuts it down afterwards, so slot and reference counts begin at zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "graphics/pixel.h"
#include "storage/save_folder.h"

namespace {

using Pixels = std::vector<uint32_t>;

class GraphicCacheEntries : public GraphicCacheFolder {
 protected:
  // Copies the image out without its ring. The returned buffer belongs to the caller, hence
  // Image_Free once the vector holds its own copy. The entry must be one that yields an image: a
  // mask gives null here.
  static Pixels Image(GRAPHICCACHEENTRY* e) {
    int32_t w = 0, h = 0;
    uint32_t* p = GraphicCache_CopyOutPixels(e, &w, &h);
    Pixels out(p, p + static_cast<size_t>(w) * h);
    Image_Free(p);
    return out;
  }
  // Reads the raw buffer, so bx and by count from the corner of the ring: in a bordered entry
  // image pixel (x, y) sits at (x + 1, y + 1). rowLength counts pixels, not bytes.
  static uint32_t At(const GRAPHICCACHEENTRY* e, int32_t bx, int32_t by) {
    return static_cast<const uint32_t*>(e->pixels)[static_cast<size_t>(by) * e->rowLength + bx];
  }
};

TEST_F(GraphicCacheEntries, ShareableLoadsOfOneKeyShareOneEntry) {
  Write("graph/a.bmp", TestImage_Bmp32(4, 3, TestImage_Ramp(4, 3)));
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* e1 = GraphicCache_Load(GCF_SHARED, "a.bmp", &info, 0, 0, nullptr);
  ASSERT_NE(e1, nullptr);
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 3);
  EXPECT_EQ(info.sourceDepth, 32);
  EXPECT_EQ(info.pixels, e1->pixels);
  // The ring adds one pixel on each side, 4 + 2 = 6 and 3 + 2 = 5, while info reports the bare 4 x
  // 3.
  EXPECT_EQ(e1->rowLength, 6);
  EXPECT_EQ(e1->rows, 5);
  EXPECT_EQ(Image(e1), TestImage_Ramp(4, 3));

  GRAPHICCACHEENTRY* e2 = GraphicCache_Load(GCF_SHARED, "a.bmp", &info, 0, 0, nullptr);
  EXPECT_EQ(e2, e1);
  // extraRefs counts the holders beyond the first, so two loads give 1 and take a single slot.
  EXPECT_EQ(e1->extraRefs, 1);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 1);
  // Another colour type, another layout or an unshared request make their own entries.
  GRAPHICCACHEENTRY* sepia = GraphicCache_Load(GCF_SHARED, "a.bmp", &info, 2, 0, nullptr);
  GRAPHICCACHEENTRY* flat = GraphicCache_Load(GCF_SHARED | GCF_NO_BORDER, "a.bmp", &info, 0, 0, nullptr);
  GRAPHICCACHEENTRY* own = GraphicCache_Load(0, "a.bmp", &info, 0, 0, nullptr);
  for (GRAPHICCACHEENTRY* e : {sepia, flat, own}) {
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, e1);
  }
  EXPECT_EQ(flat->rowLength, 4);
  EXPECT_EQ(Image(flat), TestImage_Ramp(4, 3));
  // e1, sepia, flat and own take one slot each; the second load of e1 took none.
  EXPECT_EQ(GraphicCache_EntriesInUse(), 4);

  // Two loads need two releases: the first gives up the extra reference and leaves the entry in
  // use, the second frees it. inUse is read after that, so the test counts on the slot outliving
  // its entry.
  GraphicCache_Release(e1);
  EXPECT_EQ(e1->inUse, 1u);
  GraphicCache_Release(e1);
  EXPECT_EQ(e1->inUse, 0u);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 3);
}

TEST_F(GraphicCacheEntries, BordersRepeatTheEdgeOrAreClearOrComeFromTheFile) {
  const Pixels ramp = TestImage_Ramp(3, 2);
  Write("graph/b.tga", TestImage_Tga32(3, 2, ramp));
  GRAPHICCACHEENTRY* e = GraphicCache_Load(0, "b.tga", nullptr, 0, 0, nullptr);
  ASSERT_NE(e, nullptr);
  // The buffer is 5 x 4. Column 4 is the right ring and row 1 is image row 0, so that position
  // repeats ramp[2]. Row 3 is the bottom ring and column 2 is image x = 1, so it repeats the pixel
  // above it, ramp[3 + 1].
  EXPECT_EQ(At(e, 0, 0), ramp[0]);          // corner
  EXPECT_EQ(At(e, 4, 1), ramp[2]);          // right of the first row
  EXPECT_EQ(At(e, 2, 3), ramp[3 + 1]);      // below the last row
  EXPECT_EQ(At(e, 1, 1), ramp[0]);

  GRAPHICCACHEENTRY* clear = GraphicCache_Load(GCF_CLEAR_BORDER, "b.tga", nullptr, 0, 0, nullptr);
  ASSERT_NE(clear, nullptr);
  // Only the alpha byte is compared: a cleared ring has to be transparent, and its colour is left
  // open.
  EXPECT_EQ(At(clear, 0, 0) >> 24, 0u);
  EXPECT_EQ(At(clear, 4, 2) >> 24, 0u);

  // The file's own outer ring is the border: a 3 x 2 file holds a 1 x 0 image, which is refused;
  // a 4 x 4 file holds 2 x 2.
  EXPECT_EQ(GraphicCache_Load(GCF_FILE_BORDER, "b.tga", nullptr, 0, 0, nullptr), nullptr);
  const Pixels big = TestImage_Ramp(4, 4);
  Write("graph/c.tga", TestImage_Tga32(4, 4, big));
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* ring = GraphicCache_Load(GCF_FILE_BORDER, "c.tga", &info, 0, 0, nullptr);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(info.width, 2);
  // The ring is taken out of the 4 x 4 file, not added around it, so the row stays 4 long and the
  // whole buffer equals the file. The flag steers the load and is not kept in the entry.
  EXPECT_EQ(ring->rowLength, 4);
  EXPECT_EQ(ring->flags & GCF_FILE_BORDER, 0u);
  EXPECT_EQ(Buffer(ring), big);
}

TEST_F(GraphicCacheEntries, MissingAndBrokenFilesFail) {
  // The first two letters are a valid BMP mark, so a check of these alone would let the file
  // through.
  Write("graph/broken.bmp", std::string("BM not really"));
  EXPECT_EQ(GraphicCache_Load(0, "none.bmp", nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_Load(0, "broken.bmp", nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_Load(0, "", nullptr, 0, 0, nullptr), nullptr);
  // None of the three failures may leave a slot taken.
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
}

TEST_F(GraphicCacheEntries, ASecondEntryBorrowsPixelsWithoutConvertingThemAgain) {
  Pixels px(6, 0xFF406080u);
  Write("graph/s.bmp", TestImage_Bmp32(3, 2, px));
  GRAPHICCACHEENTRY* first = GraphicCache_Load(GCF_SHARED, "s.bmp", nullptr, 2, 0, nullptr);
  ASSERT_NE(first, nullptr);
  // The expected pixels are one sepia pass over the source. All three entries are compared with
  // them, so a further pass that changed the colours would show.
  Pixels once(6);
  Pixel_Sepia(px.data(), 3, 2, once.data());
  EXPECT_EQ(Image(first), once);
  Remove("graph/s.bmp");  // the second entry cannot have read the file
  GRAPHICCACHEENTRY* second = GraphicCache_Load(GCF_SHARED | GCF_NO_BORDER, "s.bmp", nullptr, 2, 0, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(Image(second), once);
  // And back from a borderless source to a bordered entry.
  GraphicCache_Release(first);
  // The file is removed and first is released, so second, which has no ring, is what the pixels
  // can come from. The ring has to be built anew: 3 + 2 = 5 per row, with the corner repeating
  // once[0].
  GRAPHICCACHEENTRY* third = GraphicCache_Load(GCF_SHARED, "s.bmp", nullptr, 2, 0, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->rowLength, 5);
  EXPECT_EQ(Image(third), once);
  EXPECT_EQ(At(third, 0, 0), once[0]);
}

TEST_F(GraphicCacheEntries, BlendPartsMakeAnUnsharedEntry) {
  Write("graph/base.bmp", TestImage_Bmp32(4, 4, Pixels(16, 0xFF000000u)));
  Write("graph/dot.bmp", TestImage_Bmp32(2, 2, Pixels(4, 0xFFFFFFFFu)));
  GRAPHICDEFPART part{};
  std::strcpy(part.name, "dot.bmp");
  const int32_t values[7] = {0, 1, 1, 0, 0, 0, 0};  // normal blend at (1, 1), the part's own size
  std::memcpy(part.values, values, sizeof values);
  part.valueCount = 7;
  GRAPHICCACHEENTRY* blended = GraphicCache_Load(GCF_SHARED, "base.bmp", nullptr, 0, 1, &part);
  ASSERT_NE(blended, nullptr);
  // Sharing was asked for but is refused: the entry goes by the name base.bmp, and a later plain
  // load of that name would otherwise get the blended pixels.
  EXPECT_EQ(blended->flags & GCF_SHARED, 0u);
  const Pixels img = Image(blended);
  // The 2 x 2 dot placed at (1, 1) covers (1, 1) to (2, 2), so the corners (0, 0) and (3, 3) keep
  // the black of the base.
  EXPECT_EQ(img[0], 0xFF000000u);
  EXPECT_EQ(img[1 * 4 + 1], 0xFFFFFFFFu);
  EXPECT_EQ(img[2 * 4 + 2], 0xFFFFFFFFu);
  EXPECT_EQ(img[3 * 4 + 3], 0xFF000000u);
  GRAPHICCACHEENTRY* plain = GraphicCache_Load(GCF_SHARED, "base.bmp", nullptr, 0, 0, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain, blended);
  // Index 5 is (1, 1), white in the blended entry. Black here shows that the blend worked on
  // pixels of its own.
  EXPECT_EQ(Image(plain)[5], 0xFF000000u);

  // Parts far outside the image, or with wild sizes, are clipped; a missing part is skipped.
  const int32_t wild[7] = {0, -100000, 2147483000, 2147483647, -5, -2147483647, 3};
  std::memcpy(part.values, wild, sizeof wild);
  // Both copies are made after the wild values went in, so they differ only by the name changed
  // next.
  GRAPHICDEFPART parts[2] = {part, part};
  std::strcpy(parts[1].name, "absent.bmp");
  EXPECT_NE(GraphicCache_Load(0, "base.bmp", nullptr, 0, 2, parts), nullptr);
}

TEST_F(GraphicCacheEntries, SaveThumbnailsAreReadFromTheSaveFolderAndNeverShared) {
  Write("save/thumb003.gra", TestImage_Bmp32(2, 2, Pixels(4, 0xFF123456u)));
  GRAPHICCACHEENTRY* a = GraphicCache_Load(GCF_SHARED, "thumb003.gra", nullptr, 0, 0, nullptr);
  ASSERT_NE(a, nullptr);
  // The entry drops the sharing flag, so the second load by the same name finds nothing to share
  // and makes an entry of its own. The file exists only under save, which shows where it was read.
  EXPECT_EQ(a->flags & GCF_SHARED, 0u);
  EXPECT_EQ(Image(a)[0], 0xFF123456u);
  GRAPHICCACHEENTRY* b = GraphicCache_Load(GCF_SHARED, "thumb003.gra", nullptr, 0, 0, nullptr);
  EXPECT_NE(b, a);
}

// Install.ini may put the saves elsewhere: the thumbnails are read from there.
TEST_F(GraphicCacheEntries, SaveThumbnailsFollowAConfiguredSaveFolder) {
  Write("Install.ini", std::string("save=my\\slots\r\n"));
  // SaveFolder is a global that SaveFolder_Init changes, so the old value is kept to be put back.
  const std::string saved = SaveFolder;
  ASSERT_EQ(SaveFolder_Init(), 1);
  Write("my/slots/thumb001.gra", TestImage_Bmp32(2, 2, Pixels(4, 0xFF654321u)));
  // The default folder holds the same name in another colour: reading 0xFF000001 would mean the
  // setting was ignored.
  Write("save/thumb001.gra", TestImage_Bmp32(2, 2, Pixels(4, 0xFF000001u)));
  GRAPHICCACHEENTRY* a = GraphicCache_Load(0, "thumb001.gra", nullptr, 0, 0, nullptr);
  // Put back before the null check, because a failing ASSERT_NE leaves the test at once and would
  // skip a later restore.
  SaveFolder = saved;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Image(a)[0], 0xFF654321u);
}

TEST_F(GraphicCacheEntries, SolidEntriesAreSharedByName) {
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* s = GraphicCache_CreateSolid(0, "box", 3, 2, 0x80FF0000u, &info, 0, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(s->sourceDepth, 32);
  // 3 x 2 with its ring is 5 x 4 = 20 pixels, and the ring takes the fill colour too.
  EXPECT_EQ(Buffer(s), Pixels(20, 0x80FF0000u));
  // The name alone decides, even without GCF_SHARED: the other size, colour and border flag are
  // ignored, and info describes the existing 3 x 2 entry, not the 9 x 9 asked for.
  EXPECT_EQ(GraphicCache_CreateSolid(GCF_NO_BORDER, "box", 9, 9, 0, &info, 0, nullptr), s);
  EXPECT_EQ(s->extraRefs, 1);
  EXPECT_EQ(info.width, 3);
  for (int32_t w : {0, -1, 100000})
    EXPECT_EQ(GraphicCache_CreateSolid(0, "other", w, 2, 0, nullptr, 0, nullptr), nullptr) << w;
}

TEST_F(GraphicCacheEntries, EntriesFromCallerPixels) {
  const Pixels ramp = TestImage_Ramp(3, 3);
  GRAPHICCACHEENTRY* e = GraphicCache_CreateFromPixels(0, ramp.data(), nullptr, 3, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "GRAPHICBASE3DATA");
  EXPECT_EQ(Image(e), ramp);
  EXPECT_EQ(At(e, 0, 0), ramp[0]);
  GRAPHICCACHEENTRY* flat = GraphicCache_CreateFromPixels(GCF_NO_BORDER | GCF_SHARED, ramp.data(), nullptr, 3, 3);
  ASSERT_NE(flat, nullptr);
  // With no ring the buffer is the caller's nine pixels, row after row.
  EXPECT_EQ(Buffer(flat), ramp);
  EXPECT_EQ(flat->flags & GCF_SHARED, GCF_SHARED);
  // Without source pixels the image starts zero-filled, ring included: 4 x 4 = 16. The sharing
  // flag is dropped here, unlike for flat above.
  GRAPHICCACHEENTRY* blank = GraphicCache_CreateFromPixels(GCF_SHARED, nullptr, nullptr, 2, 2);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->flags & GCF_SHARED, 0u);
  EXPECT_EQ(Buffer(blank), Pixels(16, 0));
  // The lookup goes by the address of the entry's own buffer. The caller's array is not found
  // below because the cache made a copy of it.
  EXPECT_EQ(GraphicCache_FindByPointer(e->pixels), e);
  GraphicCache_ReleaseByPointer(e->pixels);
  EXPECT_EQ(e->inUse, 0u);
  EXPECT_EQ(GraphicCache_FindByPointer(ramp.data()), nullptr);
}

TEST_F(GraphicCacheEntries, CloneConvertedKeepsNameAndFlags) {
  Write("graph/c.bmp", TestImage_Bmp32(2, 2, Pixels(4, 0xFF336699u)));
  GRAPHICCACHEENTRY* e = GraphicCache_Load(GCF_SHARED, "c.bmp", nullptr, 0, 0, nullptr);
  ASSERT_NE(e, nullptr);
  GRAPHICCACHEENTRY* mono = GraphicCache_CloneConverted(e, nullptr, 1);
  ASSERT_NE(mono, nullptr);
  EXPECT_STREQ(mono->name, "c.bmp");
  // The flags match, GCF_SHARED included, so among the fields checked here only the colour type
  // tells the clone from its source.
  EXPECT_EQ(mono->flags, e->flags);
  EXPECT_EQ(mono->colourType, 1u);
  Pixels expected(4);
  const Pixels src(4, 0xFF336699u);
  Pixel_Mono(src.data(), 2, 2, expected.data());
  EXPECT_EQ(Image(mono), expected);
  // The source entry must keep its colours: the conversion writes to the clone's buffer.
  EXPECT_EQ(Image(e), src);
}

TEST_F(GraphicCacheEntries, MasksFromSizeOrFile) {
  int32_t w = 0, h = 0;
  // Without a file name the first argument packs the size, width in the upper 16 bits and height
  // in the lower: 5 and 3 give 15 bytes, all 255.
  uint8_t* full = GraphicCache_LoadMask((5u << 16) | 3u, nullptr, &w, &h);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(std::vector<uint8_t>(full, full + 15), std::vector<uint8_t>(15, 255));
  // LoadMask returns the pixels, not the entry, so the entry has to be looked up by that pointer.
  GRAPHICCACHEENTRY* e = GraphicCache_FindByPointer(full);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags, GCF_MASK | GCF_NO_BORDER);
  EXPECT_EQ(e->sourceDepth, 8);

  Write("graph/m.tga", TestImage_Tga8(2, 2, {1, 2, 3, 4}));
  uint8_t* m = GraphicCache_LoadMask(0, "m.tga", &w, &h);
  ASSERT_NE(m, nullptr);
  // The file pads its rows to 4 bytes, but the mask comes back packed with the top row first: two
  // rows of two are four bytes in sequence.
  EXPECT_EQ(std::vector<uint8_t>(m, m + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(GraphicCache_LoadMask(0, "nothing.tga", &w, &h), nullptr);
  // A mask is never handed out as an image, nor shared as a solid of the same name.
  EXPECT_EQ(GraphicCache_CopyOutPixels(e, &w, &h), nullptr);
  GRAPHICCACHEENTRY* solid = GraphicCache_CreateSolid(0, "m.tga", 2, 2, 0, nullptr, 0, nullptr);
  EXPECT_NE(solid, GraphicCache_FindByPointer(m));
}

TEST_F(GraphicCacheEntries, AFullTableRefusesEveryLoadAndCreate) {
  Write("graph/a.bmp", TestImage_Bmp32(1, 1, Pixels(1, 0xFFFFFFFFu)));
  const Pixels one(1, 0);
  // These entries are not shared, so equal pixels still take a new slot on each pass until the
  // table is full.
  for (int i = 0; i < kGraphicCacheSlots; ++i)
    ASSERT_NE(GraphicCache_CreateFromPixels(0, one.data(), nullptr, 1, 1), nullptr) << i;
  EXPECT_EQ(GraphicCache_Load(0, "a.bmp", nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_CreateSolid(0, "new", 1, 1, 0, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_CreateFromPixels(0, one.data(), nullptr, 1, 1), nullptr);
  // 0x10001 asks for a 1 x 1 mask, so the refusal comes from the full table and not from the size.
  EXPECT_EQ(GraphicCache_LoadMask(0x10001u, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_CreateRenderTarget(nullptr), nullptr);
  EXPECT_EQ(GraphicCache_EntriesInUse(), kGraphicCacheSlots);
  // A shared entry still hands out references.
  GraphicCache_Release(GraphicCache_Slot(0));
  // Slot 0 is the one free place and this load takes it. The table is full again for the next
  // load, which succeeds because it only adds a reference.
  GRAPHICCACHEENTRY* a = GraphicCache_Load(GCF_SHARED, "a.bmp", nullptr, 0, 0, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GraphicCache_Load(GCF_SHARED, "a.bmp", nullptr, 0, 0, nullptr), a);
}

TEST_F(GraphicCacheEntries, NothingHappensWhileNotReady) {
  GRAPHICCACHEENTRY* e = GraphicCache_CreateSolid(0, "x", 1, 1, 0, nullptr, 0, nullptr);
  ASSERT_NE(e, nullptr);
  GraphicCache_Shutdown();
  EXPECT_FALSE(GraphicCache_IsReady());
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
  // e is now a leftover pointer: AddRef answers false instead of reviving the entry, and Release
  // has nothing to give up.
  EXPECT_FALSE(GraphicCache_AddRef(e));
  GraphicCache_Release(e);
  EXPECT_EQ(GraphicCache_FindByPointer(e), nullptr);
  // A loader starts the cache again.
  EXPECT_NE(GraphicCache_CreateSolid(0, "x", 1, 1, 0, nullptr, 0, nullptr), nullptr);
  EXPECT_TRUE(GraphicCache_IsReady());
}

TEST_F(GraphicCacheEntries, TwoThreadsLoadingOneImageShareOneEntry) {
  Write("graph/t.bmp", TestImage_Bmp32(64, 64, TestImage_Ramp(64, 64)));
  GRAPHICCACHEENTRY* got[2] = {};
  // Each thread writes its own element of got, and both joins come before the reads, so the test
  // needs no lock.
  std::thread a([&] { got[0] = GraphicCache_Load(GCF_SHARED, "t.bmp", nullptr, 0, 0, nullptr); });
  std::thread b([&] { got[1] = GraphicCache_Load(GCF_SHARED, "t.bmp", nullptr, 0, 0, nullptr); });
  a.join();
  b.join();
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  // Whichever thread comes first makes the entry and the other adds a reference, so the counts are
  // the same in either order.
  EXPECT_EQ(got[0]->extraRefs, 1);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 1);
}

}  // namespace
