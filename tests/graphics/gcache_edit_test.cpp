#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"

namespace {

using Pixels = std::vector<uint32_t>;

class GraphicCacheEdit : public GraphicCacheFolder {
 protected:
  static uint32_t At(const GRAPHICCACHEENTRY* e, int32_t bx, int32_t by) {
    return static_cast<const uint32_t*>(e->pixels)[static_cast<size_t>(by) * e->rowLength + bx];
  }
  static GRAPHICCACHEENTRY* Solid(const char* name, int32_t w, int32_t h, uint32_t colour, uint32_t flags = 0) {
    return GraphicCache_CreateSolid(flags, name, w, h, colour, nullptr, 0, nullptr);
  }
};

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u;

TEST_F(GraphicCacheEdit, CopiesLandInsideTheBorderAndRefreshIt) {
  GRAPHICCACHEENTRY* dst = Solid("dst", 4, 3, kBlack);
  GRAPHICCACHEENTRY* src = Solid("src", 2, 2, kRed, GCF_NO_BORDER);
  ASSERT_NE(dst, nullptr);
  ASSERT_NE(src, nullptr);
  GraphicCache_CopyRectNoUpload(dst, 0, 0, 2, 2, src, 0, 0);
  // Image pixel (0, 0) is buffer pixel (1, 1); the border beside the change follows it.
  EXPECT_EQ(At(dst, 1, 1), kRed);
  EXPECT_EQ(At(dst, 2, 2), kRed);
  EXPECT_EQ(At(dst, 3, 1), kBlack);
  EXPECT_EQ(At(dst, 0, 0), kRed);  // corner
  EXPECT_EQ(At(dst, 0, 2), kRed);
  EXPECT_EQ(At(dst, 2, 0), kRed);
  EXPECT_EQ(At(dst, 3, 0), kBlack);
  EXPECT_EQ(At(dst, 5, 1), kBlack);
  EXPECT_EQ(At(dst, 0, 3), kBlack);

  GraphicCache_FillRect(dst, 3, 2, 1, 1, kRed);  // bottom-right corner of the image
  EXPECT_EQ(At(dst, 5, 4), kRed);
  EXPECT_EQ(At(dst, 5, 3), kRed);
  EXPECT_EQ(At(dst, 4, 4), kRed);

  GraphicCache_WritePixels(dst, 1, 1, 2, 1, nullptr, 0, 0, 0);
  EXPECT_EQ(At(dst, 2, 2), 0u);
  EXPECT_EQ(At(dst, 3, 2), 0u);
  const Pixels mine = {1, 2, 3, 4, 5, 6};  // 3 x 2, rows of 12 bytes
  GraphicCache_WritePixels(dst, 0, 0, 2, 2, mine.data(), 1, 0, 12);
  EXPECT_EQ(At(dst, 1, 1), 2u);
  EXPECT_EQ(At(dst, 2, 2), 6u);
}

TEST_F(GraphicCacheEdit, EditorsClipToTheImages) {
  // Rectangles from bad animation data: wherever they point, nothing outside either image changes.
  struct Case {
    int32_t x, y, w, h, sx, sy;
    int32_t changed;  // pixels of the 6 x 4 destination that change
  } cases[] = {
      {4, 2, 10, 10, 0, 0, 4},        // runs off the right and bottom
      {-2, -1, 4, 3, 0, 0, 4},        // starts above and left: the source moves with it
      {0, 0, 3, 3, -1, -2, 2},        // source starts outside: the destination moves
      {0, 0, 100, 100, 3, 3, 1},      // source corner only
      {6, 0, 5, 5, 0, 0, 0},          // just right of the image
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0},
      {0, 0, INT_MAX, INT_MAX, 0, 0, 16},
      {1, 1, -3, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy);
    for (int op = 0; op < 4; ++op) {
      GRAPHICCACHEENTRY* dst = Solid("d", 6, 4, kBlack);
      GRAPHICCACHEENTRY* src = Solid("s", 4, 4, kRed);
      ASSERT_NE(dst, nullptr);
      switch (op) {
        case 0: GraphicCache_CopyRect(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy); break;
        case 1: GraphicCache_BlendRect(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, 0); break;
        case 2: GraphicCache_CopyRectNoUpload(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy); break;
        case 3: GraphicCache_BlendRectNoUpload(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, 0); break;
      }
      int32_t changed = 0;
      int32_t w = 0, h = 0;
      uint32_t* img = GraphicCache_CopyOutPixels(dst, &w, &h);
      for (int32_t i = 0; i < w * h; ++i) changed += img[i] == kRed;
      Image_Free(img);
      EXPECT_EQ(changed, c.changed) << "operation " << op;
      GraphicCache_Release(dst);
      GraphicCache_Release(src);
    }
  }
  GRAPHICCACHEENTRY* dst = Solid("d", 6, 4, kBlack);
  GraphicCache_FillRect(dst, -3, 2, 5, INT_MAX, kRed);
  GraphicCache_FillRect(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kRed);
  int32_t w = 0, h = 0;
  uint32_t* img = GraphicCache_CopyOutPixels(dst, &w, &h);
  int32_t red = 0;
  for (int32_t i = 0; i < w * h; ++i) red += img[i] == kRed;
  Image_Free(img);
  EXPECT_EQ(red, 4);
}

TEST_F(GraphicCacheEdit, SharedEntriesAreNeverEdited) {
  GRAPHICCACHEENTRY* shared = GraphicCache_CreateFromPixels(GCF_SHARED, Pixels(9, kBlack).data(), nullptr, 3, 3);
  GRAPHICCACHEENTRY* src = Solid("s", 3, 3, kRed);
  ASSERT_NE(shared, nullptr);
  const Pixels before = Buffer(shared);
  GraphicCache_BlendRectNoUpload(shared, 0, 0, 3, 3, src, 0, 0, 0);
  GraphicCache_BlendRect(shared, 0, 0, 3, 3, src, 0, 0, 0);
  GraphicCache_CopyRect(shared, 0, 0, 3, 3, src, 0, 0);
  GraphicCache_CopyRectNoUpload(shared, 0, 0, 3, 3, src, 0, 0);
  GraphicCache_FillRect(shared, 0, 0, 3, 3, kRed);
  GraphicCache_WritePixels(shared, 0, 0, 1, 1, nullptr, 0, 0, 0);
  EXPECT_EQ(Buffer(shared), before);
  // Nor is anything the cache does not own.
  GRAPHICCACHEENTRY stray{};
  GraphicCache_FillRect(&stray, 0, 0, 1, 1, kRed);
  GraphicCache_CopyRect(src, 0, 0, 1, 1, &stray, 0, 0);
}

TEST_F(GraphicCacheEdit, MaskCopiesClipByTheirOwnRule) {
  std::vector<uint8_t> values(8 * 2);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i + 1);
  Write("graph/src.tga", TestImage_Tga8(8, 2, values));
  int32_t w = 0, h = 0;
  uint8_t* src = GraphicCache_LoadMask(0, "src.tga", &w, &h);
  uint8_t* dst = GraphicCache_LoadMask((8u << 16) | 2u, nullptr, &w, &h);
  ASSERT_NE(src, nullptr);
  ASSERT_NE(dst, nullptr);
  GRAPHICCACHEENTRY* se = GraphicCache_FindByPointer(src);
  GRAPHICCACHEENTRY* de = GraphicCache_FindByPointer(dst);

  // A destination x of -5 reads from source x + 5 and copies 5 bytes fewer per row.
  GraphicCache_CopyMaskRect(de, -5, 0, 8, 2, se, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{6, 7, 8, 255, 255, 255, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(dst + 8, dst + 16), (std::vector<uint8_t>{14, 15, 16, 255, 255, 255, 255, 255}));
  // A negative source x shrinks the copy but keeps the destination position.
  GraphicCache_FillMaskRect(dst, 0, 0, 8, 2, 0);
  GraphicCache_CopyMaskRect(de, 2, 0, 4, 1, se, -2, 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{0, 0, 1, 2, 0, 0, 0, 0}));
  // An empty result copies nothing and leaves the lock free for other threads.
  GraphicCache_CopyMaskRect(de, 8, 0, 4, 1, se, 0, 0);
  int32_t seen = -1;
  std::thread other([&] { seen = GraphicCache_EntriesInUse(); });
  other.join();
  EXPECT_EQ(seen, 2);

  // The fill clips to the mask as well.
  GraphicCache_FillMaskRect(dst, 6, -1, 100, 100, 9);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{0, 0, 1, 2, 0, 0, 9, 9}));
  EXPECT_EQ(dst[15], 9);
  GraphicCache_FillMaskRect(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 7);
  GraphicCache_FillMaskRect(nullptr, 0, 0, 1, 1, 7);
  uint8_t notMine[4] = {};
  GraphicCache_FillMaskRect(notMine, 0, 0, 1, 1, 7);
  EXPECT_EQ(notMine[0], 0);
  // 32-bit entries are no masks.
  GRAPHICCACHEENTRY* image = Solid("img", 2, 2, kBlack);
  GraphicCache_CopyMaskRect(image, 0, 0, 2, 2, se, 0, 0);
  EXPECT_EQ(static_cast<uint32_t*>(image->pixels)[5], kBlack);
}

}  // namespace
