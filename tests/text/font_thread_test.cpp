// The font functions as the graphics worker's text job calls them: on threads of their own,
// each with its own font record, beside the main thread, sharing only the read-only bitmap-font
// list.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/font.h"
#include "support/fontdata_writer.h"
#include "support/game_folder.h"
#include "text/font.h"
#include "text/font_data.h"
#include "text_fixture.h"

namespace {

class FontThreadTest : public GameFolder {
 protected:
  void TearDown() override {
    FontData_FreeAll();
    GameFolder::TearDown();
  }
};

// The cells of a few characters, drawn through a font of the thread's own.
std::vector<uint8_t> Cells(uint32_t fontType, int32_t size) {
  PlatFontPtr font(Font_Create(fontType, size));
  FONTDC dc{font.get(), size, fontType};
  std::vector<uint8_t> all;
  for (const char* ch : {"あ", "漢", "A", "。"}) {
    const uint16_t code = TCode(ch);
    const bool wide = Sjis_IsDoubleByte(code);
    const int32_t w = wide ? size : (size + 1) / 2;
    std::vector<uint8_t> cell(static_cast<size_t>(w) * size);
    Font_RasterizeGlyph(wide, size, w, code, cell.data(), &dc);
    all.insert(all.end(), cell.begin(), cell.end());
    int32_t s = size;
    if (const uint8_t* bits = FontData_FindGlyph(fontType, 0xFF01, &s, nullptr, nullptr)) all.push_back(bits[0]);
    all.push_back(FontData_Covers(fontType, code) ? 1 : 0);
  }
  return all;
}

TEST_F(FontThreadTest, TextJobThreadsGiveTheSameCellsAsTheMainThread) {
  FONTDATADESC d;
  d.height = 24;
  d.glyphs = {{0xFF01, std::vector<uint8_t>(24 * 24, 77)}};
  Write("fontdata.000", FontData_Build(d));
  ASSERT_TRUE(FontData_LoadAll());
  const std::vector<uint8_t> gothic = Cells(1, 24), mincho = Cells(3, 24);
  std::vector<uint8_t> results[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &results] {
      for (int i = 0; i < 5; ++i) results[t] = Cells(t % 2 ? 3 : 1, 24);
    });
  // The main thread keeps its default font busy meanwhile.
  for (int i = 0; i < 5; ++i) {
    FONTDC* dc = Font_DefaultDC();
    ASSERT_NE(dc, nullptr);
    std::vector<uint8_t> cell(28 * 28);
    Font_RasterizeGlyph(true, 28, 28, TCode("字"), cell.data(), dc);
  }
  for (std::thread& th : threads) th.join();
  Font_FreeDefault();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(results[t], t % 2 ? mincho : gothic) << t;
}

}  // namespace
