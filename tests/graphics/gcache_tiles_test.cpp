/*
 * Checks the cache's textures on a headless device: cutting a buffer into tiles, placing them for
 * drawing, refreshing them after edits, rebuilding them after a reset, and drawing into render
 * targets. For tiled images the pixel buffer is the reference: a tile is right when its texture
 * reads back equal to its rectangle of the buffer, so an edit not yet uploaded shows as a
 * difference. Neighbouring tiles of a bordered image overlap by two pixels, because each keeps a
 * ring of one around the part it draws.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gcache_fixture.h"
#include "gfxdev_fixture.h"
#include "graphics/graphic_cache.h"

namespace {

using Pixels = std::vector<uint32_t>;

class GraphicCacheTiles : public GraphicsDeviceFolder {
 protected:
  // The pixels of a tile's rectangle as the buffer holds them.
  static Pixels TileSource(const GRAPHICCACHEENTRY* e, int32_t i) {
    // Tile rectangles are in buffer pixels, ring included, with right and bottom exclusive.
    const IRECT r = e->tileRects[i];
    Pixels out;
    const auto* px = static_cast<const uint32_t*>(e->pixels);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) out.push_back(px[static_cast<size_t>(y) * e->rowLength + x]);
    return out;
  }
  // The same rectangle read back from the tile's texture (at its top-left corner).
  static Pixels TileTexture(const GRAPHICCACHEENTRY* e, int32_t i) {
    const IRECT r = e->tileRects[i];
    // The texture can be larger than the tile, so rows are stepped by textureWidth and the part
    // beyond the rectangle is not compared.
    const Pixels all = TReadTarget(e->textures[i]);
    Pixels out;
    for (int32_t y = 0; y < r.bottom - r.top; ++y)
      for (int32_t x = 0; x < r.right - r.left; ++x) out.push_back(all[static_cast<size_t>(y) * e->textureWidth + x]);
    return out;
  }
  static std::vector<std::array<int32_t, 4>> Rects(const GRAPHICCACHEENTRY* e) {
    std::vector<std::array<int32_t, 4>> out;
    for (int32_t i = 0; i < e->tileCount; ++i) {
      const IRECT& r = e->tileRects[i];
      out.push_back({r.left, r.top, r.right, r.bottom});
    }
    return out;
  }
};

TEST_F(GraphicCacheTiles, TileLayoutsAndTheirTexturesHoldTheBorderedPixels) {
  // edge is the side of the square texture. 300 x 100 becomes 302 x 102 with its ring; tiles of
  // 128 overlapping by 2 start at 0, 126 and 252, and the last is 302 - 252 = 50 wide. 254 + 2
  // fits 256 exactly, while 255 + 2 = 257 needs a second tile each way, from 254 to 257.
  struct Case {
    int32_t w, h;
    uint32_t flags;
    int32_t edge;
    std::vector<std::array<int32_t, 4>> rects;
  } cases[] = {
      {300, 100, 0, 128, {{0, 0, 128, 102}, {126, 0, 254, 102}, {252, 0, 302, 102}}},
      {254, 254, 0, 256, {{0, 0, 256, 256}}},
      {255, 255, 0, 256, {{0, 0, 256, 256}, {254, 0, 257, 256}, {0, 254, 256, 257}, {254, 254, 257, 257}}},
      {200, 100, GCF_NO_BORDER, 256, {{0, 0, 200, 100}}},
      {30, 31, GCF_ONE_TEXTURE, 64, {{0, 0, 32, 33}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " flags " << c.flags);
    const Pixels ramp = TestImage_Ramp(c.w, c.h);
    GRAPHICCACHEINFO info;
    GRAPHICCACHEENTRY* e = GraphicCache_CreateFromPixels(GCF_TILES | c.flags, ramp.data(), &info, c.w, c.h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(info.tileCount, static_cast<int32_t>(c.rects.size()));
    EXPECT_EQ(info.textureWidth, c.edge);
    EXPECT_EQ(info.textureHeight, c.edge);
    EXPECT_EQ(info.textures, e->textures);
    // A tiled entry hands out its textures through info; the pixels remain reachable through the
    // entry itself, as TileSource does.
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_EQ(Rects(e), c.rects);
    // The texture array ends with a null, so it has one more element than there are tiles.
    EXPECT_EQ(e->textures[e->tileCount], nullptr);
    for (int32_t i = 0; i < e->tileCount; ++i) {
      ASSERT_NE(e->textures[i], nullptr);
      EXPECT_EQ(TileTexture(e, i), TileSource(e, i)) << "tile " << i;
    }
    GraphicCache_Release(e);
  }
}

TEST_F(GraphicCacheTiles, TileQuadsCoverTheSourceRectangle) {
  const Pixels ramp = TestImage_Ramp(300, 100);
  GRAPHICCACHEENTRY* e = GraphicCache_CreateFromPixels(GCF_TILES, ramp.data(), nullptr, 300, 100);
  ASSERT_NE(e, nullptr);
  // The 9s are markers: visible[3] must still hold one, as only the three existing tiles may be
  // written.
  uint32_t visible[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  float pos[8][8] = {}, uv[8][8] = {};
  // The result is the number of tiles walked, not of those visible: the later call with a small
  // rectangle also returns 3 though it shows just one.
  EXPECT_EQ(GraphicCache_GetTileQuads(e, 10.0f, 20.0f, IRECT{0, 0, 300, 100}, 8, visible, pos, uv), 3);
  EXPECT_EQ(visible[0] + visible[1] + visible[2], 3u);
  EXPECT_EQ(visible[3], 9u);
  // Tile 1 holds image columns 126 to 251; its first texel is the border.
  const float p1[8] = {116, 242, 116, 242, -20, -20, 80, 80};
  const float t1[8] = {1 / 128.0f, 127 / 128.0f, 1 / 128.0f, 127 / 128.0f, 1 / 128.0f, 1 / 128.0f, 101 / 128.0f, 101 / 128.0f};
  // Four x values come first, then four y. The given position is subtracted: 126 - 10 = 116, 252 -
  // 10 = 242, 0 - 20 = -20 and 100 - 20 = 80. In the texture the ring takes texel 0, so the 126
  // columns run from 1 to 127 and the 100 rows from 1 to 101.
  for (int k = 0; k < 8; ++k) {
    EXPECT_FLOAT_EQ(pos[1][k], p1[k]) << k;
    EXPECT_FLOAT_EQ(uv[1][k], t1[k]) << k;
  }
  // A source rectangle inside tile 2 leaves the others invisible; the capacity bounds the walk.
  EXPECT_EQ(GraphicCache_GetTileQuads(e, 0, 0, IRECT{260, 10, 270, 20}, 8, visible, pos, uv), 3);
  EXPECT_EQ(visible[0], 0u);
  EXPECT_EQ(visible[1], 0u);
  EXPECT_EQ(visible[2], 1u);
  // Image column 260 is buffer column 261, and tile 2 starts at 252, which gives texel 9.
  EXPECT_FLOAT_EQ(uv[2][0], (260 - 252 + 1) / 128.0f);
  EXPECT_EQ(GraphicCache_GetTileQuads(e, 0, 0, IRECT{0, 0, 300, 100}, 2, visible, pos, uv), 2);

  // Without border the texture coordinates start at the tile's edge.
  GRAPHICCACHEENTRY* flat = GraphicCache_CreateFromPixels(GCF_TILES | GCF_NO_BORDER, ramp.data(), nullptr, 300, 100);
  ASSERT_NE(flat, nullptr);
  ASSERT_EQ(GraphicCache_GetTileQuads(flat, 0, 0, IRECT{0, 0, 300, 100}, 8, visible, pos, uv), flat->tileCount);
  EXPECT_FLOAT_EQ(uv[0][0], 0.0f);
  // With no ring, image and buffer columns agree, so tile 0 is drawn right up to the edge of its
  // rectangle.
  EXPECT_FLOAT_EQ(pos[0][1], static_cast<float>(flat->tileRects[0].right));
}

TEST_F(GraphicCacheTiles, EditorsReuploadOnlyTheTilesTheyTouch) {
  const Pixels ramp = TestImage_Ramp(300, 100);
  GRAPHICCACHEENTRY* e = GraphicCache_CreateFromPixels(GCF_TILES, ramp.data(), nullptr, 300, 100);
  GRAPHICCACHEENTRY* red = GraphicCache_CreateSolid(GCF_NO_BORDER, "red", 8, 8, 0xFFFF0000u, nullptr, 0, nullptr);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(red, nullptr);
  // A change without upload in tile 2 leaves its texture behind the pixels...
  GraphicCache_CopyRectNoUpload(e, 280, 50, 4, 4, red, 0, 0);
  // Image column 280 is buffer column 281, which lies in tile 2 alone (252 to 301).
  const Pixels stale = TileTexture(e, 2);
  EXPECT_NE(stale, TileSource(e, 2));
  // ...and an uploading change in tile 0 refreshes tile 0 alone.
  const Pixels blue(25, 0xFF0000FFu);
  GraphicCache_WritePixels(e, 10, 10, 5, 5, blue.data(), 0, 0, 20);
  EXPECT_EQ(TileTexture(e, 0), TileSource(e, 0));
  EXPECT_EQ(TileTexture(e, 2), stale);
  // A change across the seam of tiles 0 and 1 refreshes both (they overlap by two pixels).
  GraphicCache_CopyRect(e, 124, 0, 4, 4, red, 0, 0);
  // Image columns 124 to 127 are buffer columns 125 to 128. Tile 0 ends with 127 and tile 1 begins
  // with 126, so refreshing one of them would leave the other behind.
  EXPECT_EQ(TileTexture(e, 0), TileSource(e, 0));
  EXPECT_EQ(TileTexture(e, 1), TileSource(e, 1));
  GraphicCache_BlendRect(e, 299, 99, 1, 1, red, 0, 0, 0);
  // The change is a single pixel at the image's last corner, yet the edit at column 280 has caught
  // up too: the upload covers the whole tile.
  EXPECT_EQ(TileTexture(e, 2), TileSource(e, 2));
  GraphicCache_FillRect(e, 0, 0, 1, 1, 0);
  // FillRect changes the buffer without uploading, so the texture lags until UploadAll.
  EXPECT_NE(TileTexture(e, 0), TileSource(e, 0));
  GraphicCache_UploadAll(e);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(TileTexture(e, i), TileSource(e, i));
}

TEST_F(GraphicCacheTiles, EveryTiledEntryIsRebuiltAfterADeviceReset) {
  Write("graph/r.bmp", TestImage_Bmp32(40, 20, TestImage_Ramp(40, 20)));
  GRAPHICCACHEENTRY* plain = GraphicCache_Load(GCF_SHARED | GCF_TILES, "r.bmp", nullptr, 0, 0, nullptr);
  GRAPHICCACHEENTRY* reloadable = GraphicCache_Load(GCF_TILES | GCF_RELOADABLE, "r.bmp", nullptr, 0, 0, nullptr);
  GRAPHICCACHEENTRY* target = GraphicCache_CreateRenderTarget(nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(reloadable, nullptr);
  ASSERT_NE(target, nullptr);
  // The array addresses are noted before the reset, to show below that only the textures inside
  // were replaced.
  GpuTexturePtr* arrays[2] = {plain->textures, reloadable->textures};

  GraphicCache_BindRenderTarget(target, true, false);  // a target still bound is let go first
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);  // the whole recovery, cache included
  EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr);

  for (GRAPHICCACHEENTRY* e : {plain, reloadable}) {
    ASSERT_NE(e->textures[0], nullptr);
    EXPECT_EQ(TileTexture(e, 0), TileSource(e, 0));
  }
  // Holders keep their texture-array pointers.
  EXPECT_EQ(plain->textures, arrays[0]);
  EXPECT_EQ(reloadable->textures, arrays[1]);
  EXPECT_NE(target->textures[0], nullptr);
  EXPECT_NE(target->surfaces[GC_SURFACE_DEPTH], nullptr);

  GraphicCache_ReleaseTextures();
  // The textures are gone, but the array and the pixel buffer stay with the entry.
  EXPECT_EQ(plain->textures[0], nullptr);
  EXPECT_EQ(target->textures[0], nullptr);
  EXPECT_NE(plain->pixels, nullptr);
}

TEST_F(GraphicCacheTiles, ATextureThatCannotBeMadeFailsTheLoad) {
  Write("graph/r.bmp", TestImage_Bmp32(4, 4, TestImage_Ramp(4, 4)));
  GfxDevice_Shutdown();
  // The file itself is good, as the last load shows, so the failure comes from making the texture.
  // The slot has to be given back as well, hence the count of zero.
  EXPECT_EQ(GraphicCache_Load(GCF_TILES, "r.bmp", nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GraphicCache_CreateRenderTarget(nullptr), nullptr);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
  EXPECT_NE(GraphicCache_Load(0, "r.bmp", nullptr, 0, 0, nullptr), nullptr);  // pixels alone still load
}

TEST_F(GraphicCacheTiles, RenderTargetsAreSizedByTheDevice) {
  // Level 2 gives a texture of exactly 1280 x 720; the other two levels give 2048 x 2048, of which
  // the image fills a part. Level 0 goes without a depth surface of its own.
  struct Case {
    int32_t level, size, sizeY;
    uint32_t ownDepth;
  } cases[] = {{1, 2048, 2048, GCF_OWN_DEPTH}, {2, 1280, 720, GCF_OWN_DEPTH}, {0, 2048, 2048, 0}};
  for (const Case& c : cases) {
    GfxDevice.RenderTargetLevel = c.level;
    GRAPHICCACHEINFO info;
    GRAPHICCACHEENTRY* e = GraphicCache_CreateRenderTarget(&info);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "GRAPHICBASERTDATA");
    EXPECT_EQ(e->flags, GCF_RENDER_TARGET | GCF_TILES | c.ownDepth);
    EXPECT_EQ(info.width, 1280);
    EXPECT_EQ(info.height, 720);
    EXPECT_EQ(info.tileCount, 1);
    EXPECT_EQ(info.textureWidth, c.size);
    EXPECT_EQ(info.textureHeight, c.sizeY);
    EXPECT_EQ(Rects(e), (std::vector<std::array<int32_t, 4>>{{0, 0, 1280, 720}}));
    uint32_t visible = 0;
    float pos[1][8], uv[1][8];
    EXPECT_EQ(GraphicCache_GetTileQuads(e, 0, 0, IRECT{0, 0, 640, 360}, 1, &visible, pos, uv), 1);
    EXPECT_EQ(visible, 1u);
    // Coordinates are divided by the texture's size, not the image's: 640 / 2048 = 0.3125 or 640 /
    // 1280 = 0.5. There is no ring to add 1 for.
    EXPECT_FLOAT_EQ(uv[0][1], 640.0f / static_cast<float>(c.size));
    GraphicCache_Release(e);
  }
}

TEST_F(GraphicCacheTiles, DrawingIntoABoundTargetAndBack) {
  // At this level the texture is 1280 wide, which the row offsets below rely on.
  GfxDevice.RenderTargetLevel = 2;
  GRAPHICCACHEENTRY* rt = GraphicCache_CreateRenderTarget(nullptr);
  GRAPHICCACHEENTRY* other = GraphicCache_CreateRenderTarget(nullptr);
  ASSERT_NE(rt, nullptr);
  // Binding returns the target bound before, so the first call gives null.
  EXPECT_EQ(GraphicCache_BindRenderTarget(rt, true, true), nullptr);
  EXPECT_EQ(GraphicCache_BoundRenderTarget(), rt);
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_SetDrawMode(DRAWMODE_COLOURED_POINT);
  // Edges at -0.5 and 3.5 enclose the whole coordinates 0 to 3, so 4 x 4 pixels turn green and row
  // 5 stays as the clear left it.
  TDrawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF00FF00u);
  // Binding another target unbinds the first; unbinding restores the back buffer.
  EXPECT_EQ(GraphicCache_BindRenderTarget(other, true, false), rt);
  EXPECT_EQ(GraphicCache_BindRenderTarget(nullptr, false, false), other);
  EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr);
  EXPECT_EQ(TReadTarget(rt->textures[0])[0], 0xFF00FF00u);
  EXPECT_EQ(TReadTarget(rt->textures[0])[5 * 1280], 0u);  // cleared when bound

  // Opaque black makes the copied square stand out: 4 x 4 pixels at (100, 50) end at (103, 53), so
  // (104, 54) must still be black.
  GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  GraphicCache_DrawQuad(rt, 0, 0, 4, 4, 100, 50, 0);
  const Pixels back = TReadBackBuffer();
  EXPECT_EQ(back[50 * 1280 + 100], 0xFF00FF00u);
  EXPECT_EQ(back[53 * 1280 + 103], 0xFF00FF00u);
  EXPECT_EQ(back[54 * 1280 + 104], 0xFF000000u);

  // Releasing the bound target unbinds it first.
  GraphicCache_BindRenderTarget(rt, true, false);
  GraphicCache_Release(rt);
  EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr);
  // Asks the device itself, since the cache's own record could be empty while the released surface
  // was still set.
  GpuSurfacePtr current, backBuffer;
  GfxDevice.device->GetRenderTarget(&current);
  GfxDevice.device->GetBackBuffer(&backBuffer);
  EXPECT_EQ(current, backBuffer);
}

}  // namespace
