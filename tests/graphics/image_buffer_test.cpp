// Image buffers and the graphics worker: the jobs run on the worker thread, the main thread
// waits for them through the pending counts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/image_buffer.h"
#include "scene_fixture.h"
#include "core/bytes.h"
#include "storage/save_folder.h"
#include "storage/save_slot.h"
#include "support/fontdata_writer.h"
#include "support/golden.h"
#include "text/text_system.h"

namespace {

// Suite names carry "Thread": these tests post across threads.
class ImageBufferThread : public SceneTest {
 protected:
  void TearDown() override {
    for (IMAGEBUFFER* b : made) ImageBuffer_Free(b);
    if (textStarted) TextSys_Shutdown();
    SceneTest::TearDown();
  }
  // The text system lends the text job its fonts (and reads the bitmap fonts written before).
  void StartText() {
    StartDataFiles();
    TextSys_Init();
    textStarted = true;
  }
  IMAGEBUFFER* Pixels(int32_t w, int32_t h, uint32_t argb, int32_t x = 0, int32_t y = 0) {
    IMAGEBUFFER* b = ImageBuffer_CreateFromObject(nullptr, x, y, w, h, 0);
    EXPECT_NE(b, nullptr);
    for (int32_t i = 0; b && i < w * h; ++i) b->pixels[i] = argb;
    made.push_back(b);
    return b;
  }
  static std::vector<uint32_t> All(IMAGEBUFFER* b) {
    ImageBuffer_WaitJobs(b);
    return std::vector<uint32_t>(b->pixels, b->pixels + static_cast<size_t>(b->width) * b->height);
  }
  std::vector<IMAGEBUFFER*> made;
  bool textStarted = false;
};

struct COPYCASE {
  const char* what;
  int32_t mode;
  int32_t sx, sy;  // the source's position in the 3 x 2 target
  std::vector<uint32_t> expected;
};

TEST_F(ImageBufferThread, CopiesTakeTheChannelsOfTheirModeAndClipToTheTarget) {
  constexpr uint32_t T = 0x80000000u, S = 0x00FF0000u;
  const COPYCASE cases[] = {
      {"all channels", 0, 0, 0, {S, S, T, S, S, T}},
      {"colour only keeps the target's alpha", 1, 0, 0, {0x80FF0000u, 0x80FF0000u, T, 0x80FF0000u, 0x80FF0000u, T}},
      {"alpha only keeps the target's colour", 2, 0, 0, {0, 0, T, 0, 0, T}},
      {"beyond the width: nothing", 0, 3, 0, {T, T, T, T, T, T}},
      {"below the height: nothing", 0, 0, 2, {T, T, T, T, T, T}},
      {"negative positions clip", 0, -1, -1, {S, T, T, T, T, T}},
      {"the right edge clips", 0, 2, 1, {T, T, T, T, T, S}},
      {"far off to the left: nothing", 0, -2147483647, 0, {T, T, T, T, T, T}},
  };
  for (const COPYCASE& c : cases) {
    SCOPED_TRACE(c.what);
    IMAGEBUFFER* target = Pixels(3, 2, T);
    IMAGEBUFFER* source = Pixels(2, 2, S, c.sx, c.sy);
    ASSERT_TRUE(ImageBuffer_PostCopy(target, source, c.mode));
    EXPECT_EQ(All(target), c.expected);
    EXPECT_EQ(ImageBuffer_Pending(target), 0);
    EXPECT_EQ(ImageBuffer_Pending(source), 0);
  }
}

TEST_F(ImageBufferThread, PositionsAndMovesRunInOrderWithTheJobsThatUseThem) {
  IMAGEBUFFER* target = Pixels(4, 1, 0);
  IMAGEBUFFER* source = Pixels(1, 1, 0xFF0000FFu);
  ImageBuffer_PostSetPosition(source, 1, 0);
  ImageBuffer_PostCopy(target, source, 0);
  ImageBuffer_PostMove(source, 2, 0);
  ImageBuffer_PostCopy(target, source, 0);
  EXPECT_EQ(All(target), (std::vector<uint32_t>{0, 0xFF0000FFu, 0, 0xFF0000FFu}));
  ImageBuffer_WaitJobs(source);
  EXPECT_EQ(source->x, 3);
}

TEST_F(ImageBufferThread, BlendsByDrawModeOrByMode) {
  Write("graph/dot.bmp", TestImage_Bmp32(2, 1, {0xFF00FF00u, 0x8000FF00u}));
  Write("graph/half.def", "src = dot.bmp\nalpha = 0\n");
  IMAGEBUFFER* a = Pixels(3, 1, 0xFF000000u);
  ASSERT_TRUE(ImageBuffer_PostBlend(a, "dot", 1, 0));
  ASSERT_TRUE(ImageBuffer_PostBlend(a, "missing", 0, 0));  // nothing drawn; the job completes
  const std::vector<uint32_t> normal = All(a);
  EXPECT_EQ(normal[0], 0xFF000000u);
  uint32_t px[2] = {0xFF000000u, 0xFF000000u};
  const uint32_t dot[2] = {0xFF00FF00u, 0x8000FF00u};
  Blend_Normal(px, 0, 0, 2, 1, 8, dot, 0, 0, 8, 255);  // the normal kernel's own result
  EXPECT_EQ(normal[1], px[0]);
  EXPECT_EQ(normal[2], px[1]);
  IMAGEBUFFER* b = Pixels(3, 1, 0xFF000000u);
  ImageBuffer_PostBlend(b, "half", 0, 0);  // opacity 0: nothing
  EXPECT_EQ(All(b), (std::vector<uint32_t>(3, 0xFF000000u)));
  IMAGEBUFFER* c = Pixels(3, 1, 0xFF000000u);
  ImageBuffer_PostBlendMode(c, "dot", -1, 0, 9);  // b_write, clipped on the left
  EXPECT_EQ(All(c)[0], 0x8000FF00u);
}

TEST_F(ImageBufferThread, TextsDrawTheirOwnWordsAndStopAtTheBoxBottom) {
  StartText();
  // x, y, box width, box height, advance, line height, size, font, colour
  const int32_t box[9] = {0, 0, 48, 16, 16, 16, 16, 1, 0xFFFFFF};
  auto reference = [&](const char* text, const int32_t* settings) {
    IMAGEBUFFER* r = Pixels(64, 40, 0);
    ImageBuffer_TextJob(r, text, settings);
    return All(r);
  };
  const char* texts[] = {"AB", "CD", "\x82\xa0\x82\xa2"};  // the last: two kana
  IMAGEBUFFER* out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = Pixels(64, 40, 0);
    ASSERT_TRUE(ImageBuffer_PostText(out[i], texts[i], box));
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint32_t> got = All(out[i]);
    EXPECT_EQ(got, reference(texts[i], box));
    EXPECT_NE(got, std::vector<uint32_t>(got.size(), 0u)) << "something was drawn";
  }
  EXPECT_NE(All(out[0]), All(out[1]));
  // Three kana fit a line of 48; the fourth would need a line below the box: the text stops.
  const char* four = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6";
  const char* three = "\x82\xa0\x82\xa2\x82\xa4";
  EXPECT_EQ(reference(four, box), reference(three, box));
  // With a taller box the fourth goes on the next line.
  const int32_t tall[9] = {0, 0, 48, 32, 16, 16, 16, 1, 0xFFFFFF};
  EXPECT_NE(reference(four, tall), reference(three, tall));
  // Escapes draw nothing; a ruby reading is left out, its base drawn.
  EXPECT_EQ(reference("A\\nB\\F2", box), reference("AB", box));
  EXPECT_EQ(reference("\\{\x8a\xbf|\x82\xa9\x82\xf1}", box), reference("\x8a\xbf", box));
  // Negative positions clip.
  const int32_t left[9] = {-8, -8, 48, 16, 16, 16, 16, 1, 0xFFFFFF};
  reference("\x82\xa0", left);
  // A size no font is made for draws nothing.
  const int32_t huge[9] = {0, 0, 2147483647, 2147483647, 16, 16, 100000, 1, 0xFFFFFF};
  EXPECT_EQ(reference("A\x82\xa0", huge), std::vector<uint32_t>(64 * 40, 0u));
  EXPECT_FALSE(ImageBuffer_PostText(out[0], "", box));
  EXPECT_FALSE(ImageBuffer_PostText(out[0], nullptr, box));
}

TEST_F(ImageBufferThread, TextsDrawExternalGlyphsAndBitmapFontGlyphs) {
  // External glyphs of height 16 (file 0), and a bitmap font standing in for font type 4.
  FONTDATADESC ext;
  ext.height = 16;
  ext.singleWidth = 8;
  ext.glyphs = {
      {0xFF05, FontData_Paint(16, 16, [](uint32_t x, uint32_t y) -> uint8_t {
         return (x == 1 || x == 14 || y == 1 || y == 14) && x >= 1 && x <= 14 && y >= 1 && y <= 14 ? 255 : 0;
       })},
      {0xFF64, FontData_Paint(16, 16, [](uint32_t x, uint32_t y) -> uint8_t { return x >= 8 && y >= 6 && y <= 9 ? 255 : 0; })},
      {0xFF66, FontData_Paint(16, 16, [](uint32_t x, uint32_t y) -> uint8_t { return x <= 7 && y >= 6 && y <= 9 ? 255 : 0; })},
      {0xFF65, FontData_Paint(16, 16, [](uint32_t x, uint32_t y) -> uint8_t {
         return (x > 7 ? x - 7 : 8 - x) + (y > 7 ? y - 7 : 8 - y) <= 7 ? 160 : 0;
       })},
  };
  Write("fontdata.000", FontData_Build(ext));
  FONTDATADESC four;
  four.height = 16;
  four.singleWidth = 8;
  four.glyphs = {
      {'A', FontData_Paint(8, 16, [](uint32_t x, uint32_t y) -> uint8_t { return static_cast<uint8_t>(15 * y + 2 * x + 8); })},
      {0xA082, FontData_Paint(16, 16, [](uint32_t x, uint32_t y) -> uint8_t { return ((x / 2 + y / 2) % 2) ? 255 : 96; })},
  };
  Write("fontdata.004", FontData_Build(four));
  StartText();
  IMAGEBUFFER* b = Pixels(80, 48, 0xFF202020u);
  // Type 4 from its bitmap font: A, external glyph 5, a kana, and B, which the file lacks.
  const int32_t bitmap[9] = {0, 0, 80, 16, 16, 16, 16, 4, 0xFFCC00};
  ASSERT_TRUE(ImageBuffer_PostText(b, "A\\G5\x82\xa0" "B", bitmap));
  // Type 1 from the platform font: x, then glyph 11 as its pair, then (no room for the pair)
  // its single glyph; y would need a line below the box.
  const int32_t gothic[9] = {0, 24, 64, 24, 16, 16, 16, 1, 0x66CCFF};
  ASSERT_TRUE(ImageBuffer_PostText(b, "x\\G11\\G11y", gothic));
  const std::vector<uint32_t> px = All(b);
  auto at = [&](int32_t x, int32_t y) { return px[static_cast<size_t>(y) * 80 + x]; };
  // Coverage g gives each channel t[g][colour] + t[255 - g][old] and the alpha g.
  EXPECT_EQ(at(0, 0), 0x0825241Eu) << "A's first pixel, coverage 8";
  EXPECT_EQ(at(8 + 1, 1), 0xFFFECB00u) << "the frame of external glyph 5 after the narrow A";
  EXPECT_EQ(at(8 + 7, 7), 0xFF202020u) << "its inside";
  EXPECT_EQ(at(24, 0), 0x60725F13u) << "the kana's first pixel, coverage 96";
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 40; x < 48; ++x) EXPECT_EQ(at(x, y), 0xFF202020u) << "B is not in the file: nothing";
  bool drawn = false;
  for (int32_t y = 24; y < 40; ++y)
    for (int32_t x = 0; x < 8; ++x) drawn = drawn || at(x, y) != 0xFF202020u;
  EXPECT_TRUE(drawn) << "x from the platform font";
  EXPECT_EQ(at(8 + 8, 24 + 6), 0xFF65CBFEu) << "the pair's left glyph";
  EXPECT_EQ(at(24 + 7, 24 + 9), 0xFF65CBFEu) << "its right glyph, one character on";
  EXPECT_EQ(at(40 + 8, 24 + 8), 0xA04A8AAAu) << "the single glyph where the pair does not fit";
  for (int32_t y = 40; y < 48; ++y)
    for (int32_t x = 0; x < 80; ++x) EXPECT_EQ(at(x, y), 0xFF202020u) << "y needs a line below the box";
  // Taken back by the text system, the fonts draw nothing more.
  TextSys_Shutdown();
  textStarted = false;
  IMAGEBUFFER* after = Pixels(80, 16, 0xFF202020u);
  ASSERT_TRUE(ImageBuffer_PostText(after, "A\\G5", bitmap));
  EXPECT_EQ(All(after), std::vector<uint32_t>(80 * 16, 0xFF202020u));
  RGBAIMAGE image = Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 80, 48, 80 * 4);
  EXPECT_TRUE(Golden_Match("text/image_buffer_glyphs", image));
}

TEST_F(ImageBufferThread, ThumbnailsWriteIntoTheirPlaceOfTheFile) {
  SaveFolder = root_.string() + "/";
  IMAGEBUFFER* b = Pixels(2, 2, 0, 1, 1);
  b->pixels[0] = 0x11111111u;
  b->pixels[1] = 0x22222222u;
  b->pixels[2] = 0x33333333u;
  b->pixels[3] = 0x44444444u;
  ASSERT_TRUE(ImageBuffer_PostSaveThumbnail(b, 3));
  ImageBuffer_WaitJobs(b);
  // The thumbnail size the saves start with is 160 x 90.
  const std::string path = SaveSlot_GetThumbPath(3);
  auto read = [&] {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  };
  std::vector<uint8_t> expected(16 + 160 * 90 * 4, 0);
  std::memcpy(expected.data(), "THUM", 4);
  Storage_PutLe32(expected.data() + 8, 160);
  Storage_PutLe32(expected.data() + 12, 90);
  auto put = [&](std::vector<uint8_t>& v, int x, int y, uint32_t px) { Storage_PutLe32(v.data() + 16 + (y * 160 + x) * 4, px); };
  put(expected, 1, 1, 0x11111111u);
  put(expected, 2, 1, 0x22222222u);
  put(expected, 1, 2, 0x33333333u);
  put(expected, 2, 2, 0x44444444u);
  EXPECT_EQ(read(), expected);
  // Over the existing file: only the buffer's place changes.
  ImageBuffer_PostSetPosition(b, 159, 89);  // one pixel inside, the rest outside: clipped
  ImageBuffer_PostSaveThumbnail(b, 3);
  ImageBuffer_WaitJobs(b);
  put(expected, 159, 89, 0x11111111u);
  EXPECT_EQ(read(), expected);
  // A file of another size is made afresh.
  std::vector<uint8_t> other(16 + 4 * 4 * 4, 0x77);
  std::memcpy(other.data(), "THUM", 4);
  Storage_PutLe32(other.data() + 8, 4);
  Storage_PutLe32(other.data() + 12, 4);
  Write("thumb003.gra", other);
  ImageBuffer_PostSetPosition(b, 0, 0);
  ImageBuffer_PostSaveThumbnail(b, 3);
  ImageBuffer_WaitJobs(b);
  std::vector<uint8_t> fresh(16 + 160 * 90 * 4, 0);
  std::memcpy(fresh.data(), expected.data(), 16);
  put(fresh, 0, 0, 0x11111111u);
  put(fresh, 1, 0, 0x22222222u);
  put(fresh, 0, 1, 0x33333333u);
  put(fresh, 1, 1, 0x44444444u);
  EXPECT_EQ(read(), fresh);
  // A buffer over a graphic has no thumbnail.
  Write("graph/dot.bmp", TestImage_Bmp32(1, 1, {0xFF00FF00u}));
  IMAGEBUFFER* g = ImageBuffer_CreateFromName("dot", 0);
  ASSERT_NE(g, nullptr);
  made.push_back(g);
  EXPECT_FALSE(ImageBuffer_PostSaveThumbnail(g, 3));
  EXPECT_EQ(ImageBuffer_Pending(g), 0);
}

TEST_F(ImageBufferThread, WithoutTheWorkerPostsFailAndWaitsReturnAtOnce) {
  IMAGEBUFFER* a = Pixels(1, 1, 0);
  IMAGEBUFFER* b = Pixels(1, 1, 0);
  GraphicsWorker_Stop();
  EXPECT_FALSE(GraphicsWorker_Running());
  EXPECT_FALSE(ImageBuffer_PostCopy(a, b, 0));
  EXPECT_EQ(ImageBuffer_Pending(a), 0) << "a failed post lowers what it raised";
  EXPECT_EQ(ImageBuffer_Pending(b), 0);
  EXPECT_FALSE(ImageBuffer_PostText(a, "x", std::vector<int32_t>(9, 1).data()));
  EXPECT_EQ(ImageBuffer_Pending(a), 0);
  a->pending = 5;
  ImageBuffer_WaitJobs(a);  // returns at once
  a->pending = 0;
  ASSERT_TRUE(GraphicsWorker_Start());
  EXPECT_TRUE(ImageBuffer_PostCopy(a, b, 0));
  ImageBuffer_WaitJobs(a);
  EXPECT_EQ(ImageBuffer_Pending(a), 0);
}

TEST_F(ImageBufferThread, ListedBuffersAreFoundByKeyAndFreedTogether) {
  IMAGEBUFFER* a = ImageBuffer_CreateFromObject(nullptr, 0, 0, 4, 4, 7);
  IMAGEBUFFER* b = ImageBuffer_CreateFromObject(nullptr, 0, 0, 4, 4, 8);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ImageBuffer_Find(7), a);
  EXPECT_EQ(ImageBuffer_Find(8), b);
  EXPECT_EQ(ImageBuffer_CreateFromObject(nullptr, 0, 0, 0, 4, 9), nullptr);
  EXPECT_EQ(ImageBuffer_CreateFromObject(nullptr, 0, 0, 100000, 100000, 9), nullptr);
  ImageBuffer_PostMove(a, 1, 1);
  ImageBuffer_Free(a);
  EXPECT_EQ(ImageBuffer_Find(7), nullptr);
  ImageBuffer_FreeAll();
  EXPECT_EQ(ImageBuffer_Find(8), nullptr);
  // A buffer from an object copies the rectangle of its graphic.
  CDisplayObject* obj = SceneTest::Pixels(4, 4, 5, 0xFF123456u);
  IMAGEBUFFER* c = ImageBuffer_CreateFromObject(obj, 2, 2, 4, 4, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->pixels[0], 0xFF123456u);
  EXPECT_EQ(c->pixels[3], 0u) << "outside the graphic";
  ImageBuffer_Free(c);
  CDisplayObject::Destroy(obj, true);
}

}  // namespace

namespace {

TEST_F(ImageBufferThread, DefinitionsGiveTheRectangleDrawModeOpacityAndPosition) {
  Write("graph/sheet.bmp", TestImage_Bmp32(4, 2, TestImage_Ramp(4, 2)));
  Write("graph/part.def", "src = sheet.bmp\nfilepos = 1, 1, 9, 9\nlayer = 2\nalpha = 99\nxpos = 7\nypos = 3\n");
  IMAGEBUFFER* b = ImageBuffer_CreateFromName("part", 0);
  ASSERT_NE(b, nullptr);
  made.push_back(b);
  EXPECT_EQ(b->srcX, 1);
  EXPECT_EQ(b->srcY, 1);
  EXPECT_EQ(b->width, 3) << "the rectangle is kept inside the image";
  EXPECT_EQ(b->height, 1);
  EXPECT_EQ(b->drawMode, 2u);
  EXPECT_EQ(b->opacity, 99);
  EXPECT_EQ(b->x, 7);
  EXPECT_EQ(b->y, 3);
  EXPECT_EQ(*ImageBuffer_Pixel(b, b->srcX, b->srcY), TestImage_Ramp(4, 2)[4 + 1]);
  // Without a definition: the file, or the name with .epa, .tga, .bmp.
  IMAGEBUFFER* plain = ImageBuffer_CreateFromName("sheet", 0);
  ASSERT_NE(plain, nullptr);
  made.push_back(plain);
  EXPECT_EQ(plain->width, 4);
  EXPECT_EQ(plain->opacity, 255);
  EXPECT_EQ(ImageBuffer_CreateFromName("nothing", 0), nullptr);
}

}  // namespace
