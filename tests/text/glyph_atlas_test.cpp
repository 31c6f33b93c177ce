// Glyph sprites over the atlas: cell sharing and reuse, page geometry, the frame flags, the
// device loss, and the layer draw as golden frames.
#include <gtest/gtest.h>

#include "graphics/gfx_device.h"
#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "platform/font.h"
#include "storage/config.h"
#include "support/fontdata_writer.h"
#include "support/golden.h"
#include "text/font_data.h"
#include "text/glyph_atlas.h"
#include "text_fixture.h"

namespace {

const TCOLORS kWhite(0xFFFFFF);
const TCOLORS kBlack(0x000000);

class GlyphTest : public TextTest {
 protected:
  void Prepare() override {
    // fontdata.005 stands in for font type 5 at height 12; it also holds external glyph 1.
    FONTDATADESC d;
    d.height = 12;
    d.singleWidth = 6;
    // Glyph 0xFF01 is a checkerboard of 3 x 3 blocks. On the diagonal x / 3 equals y / 3, so the
    // block sum is even and the 128 branch is reached: the picture holds full, half and zero
    // coverage.
    d.glyphs = {{0xFF01, FontData_Paint(12, 12, [](uint32_t x, uint32_t y) -> uint8_t {
                   return ((x / 3 + y / 3) % 2) ? 255 : (x == y ? 128 : 0);
                 })},
                {'B', FontData_Paint(6, 12, [](uint32_t x, uint32_t) -> uint8_t { return x < 3 ? 255 : 0; })}};
    Write("fontdata.005", FontData_Build(d));
  }
  static GLYPHSPRITE* Make(const char* ch, int32_t size, uint32_t type = 1, int32_t layer = 0,
                           const TCOLORS& text = kWhite, const TCOLORS& outline = kBlack) {
    PlatFontPtr* font = Font(type, size);
    FONTDC dc{font->get(), size, type};
    return GlyphSprite_Create(TCode(ch), text.c, outline.c, &dc, size, type, layer);
  }
  // Keeps one font per type and size for the whole test program, so a repeated request creates
  // nothing. The pointer leads into a vector that may reallocate when a new pair is added, so use
  // it before asking for another font.
  static PlatFontPtr* Font(uint32_t type, int32_t size) {
    static std::vector<std::pair<std::pair<uint32_t, int32_t>, PlatFontPtr>> fonts;
    for (auto& f : fonts)
      if (f.first == std::make_pair(type, size)) return &f.second;
    fonts.emplace_back(std::make_pair(type, size), PlatFontPtr(Font_Create(type, size)));
    return &fonts.back().second;
  }
  // Works back from the sprite's texture coordinates to its cell: times 256 gives texels, 0.5
  // rounds, and dividing by the cell size plus 4 gives the column or row. With 24-wide cells the
  // step is 28, so a left edge at texel 58 is 58 / 28 = column 2. The reference points into the
  // page, not to a copy.
  static const ATLASCELL& CellOf(const GLYPHSPRITE* s) {
    const ATLASPAGE& p = GlyphAtlasPages[s->page];
    const int32_t col = static_cast<int32_t>(s->u[0] * 256.0f + 0.5f) / (p.cellWidth + 4);
    const int32_t row = static_cast<int32_t>(s->v[0] * 256.0f + 0.5f) / (p.cellHeight + 4);
    return p.cells[static_cast<size_t>(row * p.columns + col)];
  }
};

TEST_F(GlyphTest, PageGeometryAndAlpha) {
  // The expected counts equal 256 / (cell + 6), rounded down: 256 / 30 = 8 for 24, 256 / 18 = 14
  // for 12, 256 / 22 = 11 for 16, and 256 / 256 = 1 for 250. A half-width character is half as
  // wide as its size.
  struct Row {
    const char* ch;
    int32_t size, cellWidth, columns, rows;
  } rows[] = {{"あ", 24, 24, 8, 8}, {"A", 24, 12, 14, 8}, {"漢", 16, 16, 11, 11}, {"x", 250, 125, 1, 1}};
  for (const Row& r : rows) {
    GLYPHSPRITE* s = Make(r.ch, r.size);
    ASSERT_NE(s, nullptr) << r.ch;
    const ATLASPAGE& p = GlyphAtlasPages[s->page];
    EXPECT_EQ(s->cellWidth, r.cellWidth) << r.ch;
    EXPECT_EQ(p.cellWidth, r.cellWidth) << r.ch;
    EXPECT_EQ(p.columns, r.columns) << r.ch;
    EXPECT_EQ(p.rows, r.rows) << r.ch;
    GlyphSprite_SetPosition(s, 100, 50);
    // The quad reaches 2 pixels past the cell on the sides checked here: left 100 - 2 = 98, and
    // bottom 50 + 24 + 2 = 76 for size 24. GlyphSprite_GetPosition must take that border off
    // again.
    EXPECT_EQ(s->rect[0], 98);
    EXPECT_EQ(s->rect[3], 50 + r.size + 2);
    int32_t x = 0, y = 0;
    GlyphSprite_GetPosition(s, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
  }
  GLYPHSPRITE* s = Make("あ", 24);
  // Alphas above 255 are held at 255, and the four go into one word with the first in the top
  // byte: 300, 0, 0, 0 becomes 0xFF000000, and the 999 below becomes the low byte 0xFF.
  GlyphSprite_SetAlpha(s, 300, 0, 0, 0);
  EXPECT_EQ(s->alpha, 0xFF000000u);
  GlyphSprite_SetAlpha(s, 1, 2, 3, 999);
  EXPECT_EQ(s->alpha, 0x010203FFu);
}

TEST_F(GlyphTest, SizesThatLeaveNoCellAreRefusedBeforeAnyPageIsTouched) {
  // Size 250 still leaves one cell, as 250 + 6 fills the 256 texels; 251 is the first that does
  // not fit. A refusal that came after a page was claimed would use that page up.
  for (int32_t size : {251, 256, 257}) {
    EXPECT_EQ(Make("あ", size), nullptr) << size;
    for (const ATLASPAGE& p : GlyphAtlasPages) EXPECT_EQ(p.state, ATLASPAGE_FREE) << size;
  }
}

TEST_F(GlyphTest, OneRasterisationServesEveryCopyAndReleasedCellsAreFoundAgain) {
  RasterCounter count;
  GLYPHSPRITE* a = Make("あ", 24);
  GLYPHSPRITE* b = Make("あ", 24);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(count.calls, 1);
  EXPECT_EQ(a->page, b->page);
  EXPECT_EQ(CellOf(a).references, 2);
  GLYPHSPRITE* other = Make("あ", 28);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(count.calls, 2) << "another size is another cell";
  GlyphSprite_SetPosition(other, 600, 0);
  other = Make("あ", 24, 3);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(count.calls, 3) << "another font is another cell";
  GlyphSprite_SetPosition(other, 600, 0);

  GlyphSprite_SetPosition(a, 10, 10);
  GlyphSprite_SetPosition(b, 60, 10);
  // The sprite keeps its slot until the flush, so the reference count is read after it: 2 falls to
  // 1.
  GlyphSprite_Destroy(a);
  GlyphSprites_FlushDeleted();
  EXPECT_EQ(CellOf(b).references, 1);
  DrawGlyphLayer(0, true);
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(CountNot(screen, 8, 8, 28, 28, 0), 0) << "the destroyed one is gone";
  EXPECT_GT(CountNot(screen, 58, 8, 28, 28, 0), 50) << "the other still shows";

  GlyphSprite_Destroy(b);
  GlyphSprites_FlushDeleted();
  // With no sprite left the cell has 0 references but keeps its pixels, so this request revives it
  // and the raster count stays at the 3 reached above.
  GLYPHSPRITE* c = Make("あ", 24);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(count.calls, 3) << "made again next frame: the kept cell, no rasterising";
  EXPECT_EQ(CellOf(c).references, 1);
}

TEST_F(GlyphTest, FrameFlagsChooseTheSceneAGlyphIsDrawnIn) {
  // old lives through a flush and is then destroyed; fresh is made after that flush. The live
  // scene shows what exists now, so fresh and not old; the other scene still shows the frame
  // before, so old and not fresh.
  GLYPHSPRITE* old = Make("漢", 24);
  GlyphSprite_SetPosition(old, 20, 20);
  GlyphSprites_FlushDeleted();  // a frame has passed
  GLYPHSPRITE* fresh = Make("字", 24);
  GlyphSprite_SetPosition(fresh, 80, 20);
  GlyphSprite_Destroy(old);
  struct Row {
    bool live;
    bool oldShown, freshShown;
  } rows[] = {{true, false, true}, {false, true, false}};
  for (const Row& r : rows) {
    DrawGlyphLayer(0, r.live);
    const std::vector<uint32_t> s = Screen();
    EXPECT_EQ(CountNot(s, 18, 18, 28, 28, 0) > 0, r.oldShown) << r.live;
    EXPECT_EQ(CountNot(s, 78, 18, 28, 28, 0) > 0, r.freshShown) << r.live;
  }
  DrawGlyphLayer(1, true);
  EXPECT_EQ(CountNot(Screen(), 0, 0, 200, 100, 0), 0) << "glyph layer 1 holds none of them";
  // The bit works the other way round from its name: taking it out of the state hides the glyph.
  GlyphSprite_SetFlags(fresh, false, kGlyphHiddenBox);
  DrawGlyphLayer(0, true);
  EXPECT_EQ(CountNot(Screen(), 78, 18, 28, 28, 0), 0) << "a hide bit keeps it off screen";
}

TEST_F(GlyphTest, TheTableHoldsOneThousandAndTwentyFour) {
  std::vector<GLYPHSPRITE*> made;
  // The sprites share one cell, so the atlas cannot run full first and the refusal that follows
  // comes from the table itself.
  for (int i = 0; i < kGlyphSpriteSlots; ++i) {
    GLYPHSPRITE* s = Make("A", 16);
    ASSERT_NE(s, nullptr) << i;
    made.push_back(s);
  }
  EXPECT_EQ(Make("A", 16), nullptr);
  GlyphSprite_Destroy(made[7]);
  EXPECT_EQ(Make("A", 16), nullptr) << "freed only at the end of the frame";
  GlyphSprites_FlushDeleted();
  GLYPHSPRITE* again = Make("A", 16);
  EXPECT_EQ(again, GlyphSprites_Slot(7));
}

// Text of both glyph layers with outlines, corner colours and alphas; the same text in the
// plain pass; a bitmap-font glyph scaled up.
TEST_F(GlyphTest, GoldenFrames) {
  const TCOLORS corners(0xFF4040, 0x40FF40, 0x4040FF, 0xFFFF40);
  const char* line0[] = {"あ", "漢", "A", "g", "。"};
  int32_t x = 8;
  for (const char* ch : line0) {
    GLYPHSPRITE* s = Make(ch, 28, 1, 0, corners, TCOLORS(0x202060));
    ASSERT_NE(s, nullptr);
    GlyphSprite_SetPosition(s, x, 8);
    x += s->cellWidth + 2;
  }
  GLYPHSPRITE* faded = Make("字", 28, 3, 1, TCOLORS(0xFFFFFF), TCOLORS(0xC00000));
  GlyphSprite_SetPosition(faded, 8, 44);
  GlyphSprite_SetAlpha(faded, 255, 160, 80, 0);
  GLYPHSPRITE* bold = Make("B", 32, 0x10002, 1, TCOLORS(0xFFE060), TCOLORS(0x000000));
  GlyphSprite_SetPosition(bold, 44, 44);

  auto both = [&](uint32_t clear) {
    CGpuDevice* device = GfxDevice.device.get();
    device->Clear(GPU_CLEAR_TARGET, clear, 1.0f, 0);
    device->BeginScene();
    GlyphSprites3D_DrawLayer(0, true, false);
    GlyphSprites3D_DrawLayer(1, true, false);
    device->EndScene();
    return Crop(Screen(), 0, 0, 180, 84);
  };
  EXPECT_TRUE(Golden_Match("text/glyph_layers", both(0xFF8090A0u)));
  ExternalConfig = 0x10;
  EXPECT_TRUE(Golden_Match("text/glyph_plain", both(0xFF8090A0u)));
  ExternalConfig = 0;

  for (int i = 0; i < kGlyphSpriteSlots; ++i) GlyphSprite_Destroy(GlyphSprites_Slot(i));
  GlyphSprites_FlushDeleted();
  GLYPHSPRITE* ext = GlyphSprite_Create(0xFF01, TCOLORS(0xFFFFFF).c, TCOLORS(0x0000FF).c, nullptr, 12, 1, 0);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->atlasSize, 12);
  GlyphSprite_SetPosition(ext, 8, 8);
  // Size 36 over a file height of 12 scales by 3: B becomes 6 * 3 = 18 wide, which is also the
  // width of the area checked for the missing C.
  GLYPHSPRITE* scaled = GlyphSprite_Create(TCode("B"), TCOLORS(0x40FF40).c, TCOLORS(0x000000).c, nullptr, 36, 5, 0);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->atlasSize, 12) << "kept at the file's height";
  EXPECT_EQ(scaled->cellHeight, 36) << "drawn at the asked size";
  GlyphSprite_SetPosition(scaled, 30, 8);
  GLYPHSPRITE* missing = GlyphSprite_Create(TCode("C"), TCOLORS(0xFFFFFF).c, TCOLORS(0xFF0000).c, nullptr, 36, 5, 0);
  ASSERT_NE(missing, nullptr) << "a code the file lacks is an empty cell";
  GlyphSprite_SetPosition(missing, 60, 8);
  DrawGlyphLayer(0, true, 0xFF303030u);
  const std::vector<uint32_t> s = Screen();
  EXPECT_EQ(CountNot(s, 60, 8, 18, 36, 0x303030), 0);
  EXPECT_TRUE(Golden_Match("text/glyph_bitmap_font", Crop(s, 0, 0, 90, 52)));
}

TEST_F(GlyphTest, ADeviceLossBringsEveryGlyphBackWithoutRasterising) {
  const char* text[] = {"テ", "キ", "ス", "ト", "!"};
  int32_t x = 10;
  for (const char* ch : text) {
    GLYPHSPRITE* s = Make(ch, 24);
    GlyphSprite_SetPosition(s, x, 10);
    x += 26;
  }
  DrawGlyphLayer(0, true);
  const std::vector<uint32_t> before = Screen();
  // Guards the comparison below: two blank frames would be equal too.
  ASSERT_GT(CountNot(before, 0, 0, 150, 40, 0), 100);
  // Counting starts after the glyphs exist, so a call counted here could only come from the
  // recovery or the second draw. Zero calls means the pages were refilled from pixels that
  // outlived the loss.
  RasterCounter count;
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  DrawGlyphLayer(0, true);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(count.calls, 0);
}

// The boards keep their own sprites and set the draw states themselves; what they draw equals
// the layer draw of the same glyph.
TEST_F(GlyphTest, TheDirectPathDrawsWhatTheLayerDrawDraws) {
  GLYPHSPRITE* shared = Make("漢", 28, 1, 0, TCOLORS(0xFFE060), TCOLORS(0x3040A0));
  GlyphSprite_SetPosition(shared, 20, 20);
  DrawGlyphLayer(0, true);
  const std::vector<uint32_t> layerDraw = Screen();
  GlyphSprite_Destroy(shared);
  GlyphSprites_FlushDeleted();

  RasterCounter count;
  PlatFontPtr* font = Font(1, 28);
  FONTDC dc{font->get(), 28, 1};
  GLYPHSPRITE* own = GlyphSprite3D_Create(TCode("漢"), TCOLORS(0xFFE060).c, TCOLORS(0x3040A0).c, &dc, 28, 1, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(count.calls, 0) << "the released cell is found again";
  // Slot 0 was freed by the flush, so it would hold own if GlyphSprite3D_Create registered its
  // sprites. The caller therefore has to place, draw and free own itself.
  EXPECT_EQ(GlyphSprites_Slot(0), nullptr) << "not in the table";
  GlyphSprite3D_SetPosition(own, 10, 25);
  GlyphSprite3D_Move(own, 10, -5);
  CGpuDevice* device = GfxDevice.device.get();
  device->Clear(GPU_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  GlyphAtlas_UploadChanged();
  const GpuTexturePtr& page = GlyphAtlasPages[own->page].texture;
  GfxDevice_SetDrawMode(GLYPH_DRAWMODE_OUTLINE);
  GfxDevice_SetStageTexture(page);
  // The outline mode gets the page in stages 0 to 3. Stages 1 to 3 are emptied again before the
  // body, which is drawn second so that it lies over the outline.
  for (uint32_t stage = 1; stage < 4; ++stage) GfxCall_SetTexture(stage, page);
  GlyphSprite3D_DrawOutlined(own, false);
  for (uint32_t stage = 1; stage < 4; ++stage) GfxCall_SetTexture(stage, nullptr);
  GfxDevice_SetDrawMode(GLYPH_DRAWMODE_BODY);
  GlyphSprite3D_Draw(own, false);
  device->EndScene();
  EXPECT_EQ(Screen(), layerDraw);
  // Taken while own still exists, because its page and coordinates cannot be read after
  // GlyphSprite3D_Free. No flush is needed for the count to reach 0.
  const ATLASCELL& cell = CellOf(own);
  EXPECT_EQ(cell.references, 1);
  GlyphSprite3D_Free(own);
  EXPECT_EQ(cell.references, 0) << "freed at once, its cell released";
}

TEST_F(GlyphTest, ShutdownTwiceIsHarmlessAndStopsCreation) {
  ASSERT_NE(Make("あ", 24), nullptr);
  GlyphAtlas_Shutdown();
  GlyphAtlas_Shutdown();
  EXPECT_EQ(Make("あ", 24), nullptr);
  EXPECT_EQ(GlyphSprites_Slot(0), nullptr);
}

}  // namespace
