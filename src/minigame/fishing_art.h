// The fishing game's picture sheets: every cell the game shows, where it lies in its sheet and
// the colour the sample game's painter gives it. The game's slot tables and the painter of the
// sample game (tools/sample/fishing.cpp) both read this table, so the two always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fishing_art {

inline constexpr int32_t kSheetWidth = 512;
inline constexpr int32_t kSheetCount = 7;  // "mg03_file1" to "mg03_file7"
inline constexpr const char* kSheetNames[kSheetCount + 1] = {nullptr,      "mg03_file1", "mg03_file2", "mg03_file3",
                                                             "mg03_file4", "mg03_file5", "mg03_file6", "mg03_file7"};
// Fish pictures: "mg03_fishNN" holds the picture (kFishPicW x kFishPicH) and the name label
// below it. The sample game paints the fish numbers 1 to kFishPainted.
inline constexpr int32_t kFishPicW = 200, kFishPicH = 120, kFishNameH = 36;
inline constexpr int32_t kFishPainted = 6;

// How the painter draws a cell: a box, a box with a number (value) in bars, a ring, a fish.
enum : uint8_t { PAINT_BOX = 0, PAINT_NUMBER, PAINT_RING, PAINT_FISH, PAINT_ARROW_UP, PAINT_ARROW_DOWN };

enum CELL : int32_t {
  // mg03_file1: menu
  C_CHOICE_FRONT0, C_CHOICE_FRONT1, C_CHOICE_FRONT2, C_CHOICE_FRONT3, C_CHOICE_FRONT4,
  C_CHOICE_SIDE0, C_CHOICE_SIDE1, C_CHOICE_SIDE2, C_CHOICE_SIDE3, C_CHOICE_SIDE4,
  C_ARROW_L, C_ARROW_L_HI, C_ARROW_R, C_ARROW_R_HI, C_GO, C_GO_HI,
  C_BACK, C_BACK_HI, C_BACK_PRESSED, C_BOOK, C_BOOK_HI,
  // mg03_file2: place select
  C_PLACE1, C_PLACE2, C_PLACE3, C_PLACE4, C_PLACE5, C_PLACE6, C_PLACE7,
  C_NAME1, C_NAME2, C_NAME3, C_NAME4, C_NAME5, C_NAME6, C_NAME7,
  C_NAME_HI1, C_NAME_HI2, C_NAME_HI3, C_NAME_HI4, C_NAME_HI5, C_NAME_HI6, C_NAME_HI7,
  // mg03_file3: the fishing scene
  C_CLOUD, C_WAIT, C_ROD, C_LOST, C_TEAR, C_FIGHTER, C_STRIKE, C_HIT, C_EXCLAIM, C_SPLASH, C_SPLASH2, C_LINE,
  C_FLOAT, C_TURTLE,
  // mg03_file4: reel and gauge
  C_REEL, C_HANDLE, C_MARK, C_GAUGE, C_MARKER,
  // mg03_file5: catch view and score labels
  C_CATCH, C_HAPPY, C_PANEL, C_PANEL_FRAME, C_CAPTION, C_RAYS,
  C_SCORE10, C_SCORE20, C_SCORE30, C_SCORE40, C_SCORE50, C_SCORE60, C_SCORE70, C_SCORE80, C_SCORE90, C_SCORE100,
  // mg03_file6: fish book frame, ranks, arrows
  C_BOOK_TOP, C_BOOK_BOTTOM, C_PROGRESS, C_RANK_PLATE,
  C_RANK0, C_RANK1, C_RANK2, C_RANK3, C_RANK4, C_RANK5, C_RANK6, C_RANK7, C_RANK8, C_RANK9, C_RANK10,
  C_UP, C_UP_HI, C_DOWN, C_DOWN_HI,
  // mg03_file7: book cells, icons, count badges
  C_CELL, C_CELL_HI, C_ICON_NONE, C_ICON1, C_ICON2, C_ICON3, C_ICON4, C_ICON5, C_ICON6,
  C_BADGE1, C_BADGE2, C_BADGE3, C_BADGE4, C_BADGE5, C_BADGE6, C_BADGE7, C_BADGE8, C_BADGE9, C_BADGE10,
  C_COUNT
};

struct CELLPAINT {
  int32_t sheet;  // 1 to 7
  int32_t w, h;
  uint32_t colour;  // 0xAARRGGBB
  uint8_t paint;
  int32_t value;  // the number of PAINT_NUMBER
};

struct CELLRECT {
  int32_t sheet, x, y, w, h;
};

inline constexpr std::array<CELLPAINT, C_COUNT> kCellPaints = [] {
  std::array<CELLPAINT, C_COUNT> s{};
  auto set = [&](int32_t c, int32_t sheet, int32_t w, int32_t h, uint32_t colour, uint8_t paint = PAINT_BOX,
                 int32_t value = 0) { s[static_cast<std::size_t>(c)] = {sheet, w, h, colour, paint, value}; };
  const uint32_t choice[5] = {0xFFE0A040, 0xFF40A0E0, 0xFF60C060, 0xFFC060C0, 0xFFF0D020};
  for (int32_t k = 0; k < 5; ++k) {
    set(C_CHOICE_FRONT0 + k, 1, 120, 150, choice[k], PAINT_NUMBER, k + 1);
    set(C_CHOICE_SIDE0 + k, 1, 120, 150, (choice[k] & 0x00FFFFFF) | 0xB0000000, PAINT_NUMBER, k + 1);
  }
  set(C_ARROW_L, 1, 72, 72, 0xFF3060A0);
  set(C_ARROW_L_HI, 1, 72, 72, 0xFF60A0F0);
  set(C_ARROW_R, 1, 72, 72, 0xFF3060A0);
  set(C_ARROW_R_HI, 1, 72, 72, 0xFF60A0F0);
  set(C_GO, 1, 195, 179, 0xFF2080C0, PAINT_RING);
  set(C_GO_HI, 1, 195, 179, 0xFF40B0F0, PAINT_RING);
  set(C_BACK, 1, 64, 71, 0xFF806040);
  set(C_BACK_HI, 1, 64, 71, 0xFFB09060);
  set(C_BACK_PRESSED, 1, 64, 71, 0xFF503820);
  set(C_BOOK, 1, 64, 79, 0xFF408040);
  set(C_BOOK_HI, 1, 64, 79, 0xFF70C070);
  for (int32_t i = 0; i < 7; ++i) {
    set(C_PLACE1 + i, 2, 119, 119, 0xFF2060A0 + static_cast<uint32_t>(i) * 0x00141000, PAINT_RING);
    set(C_NAME1 + i, 2, 100, 28, 0xFF404040, PAINT_NUMBER, i + 1);
    set(C_NAME_HI1 + i, 2, 100, 28, 0xFFE08020, PAINT_NUMBER, i + 1);
  }
  set(C_CLOUD, 3, 200, 60, 0xC0FFFFFF, PAINT_RING);
  set(C_WAIT, 3, 200, 80, 0xFFE0B080);
  set(C_ROD, 3, 100, 320, 0xFF604020);
  set(C_LOST, 3, 200, 80, 0xFF8090B0);
  set(C_TEAR, 3, 150, 60, 0xFF60A0FF, PAINT_RING);
  set(C_FIGHTER, 3, 230, 90, 0xFFF0A060);
  set(C_STRIKE, 3, 360, 110, 0xE0F04020);
  set(C_HIT, 3, 120, 120, 0xFFFFE040, PAINT_RING);
  set(C_EXCLAIM, 3, 100, 80, 0xFFFF3030);
  set(C_SPLASH, 3, 360, 60, 0xA0E0F0FF, PAINT_RING);
  set(C_SPLASH2, 3, 360, 60, 0x80C0E0FF, PAINT_RING);
  set(C_LINE, 3, 36, 115, 0xFFE0E0E0);
  set(C_FLOAT, 3, 36, 60, 0xFFFF4040, PAINT_RING);
  set(C_TURTLE, 3, 142, 78, 0xFF30A050, PAINT_RING);
  set(C_REEL, 4, 226, 226, 0xFF707880, PAINT_RING);
  set(C_HANDLE, 4, 152, 152, 0xFFD0D0D0, PAINT_ARROW_UP);
  set(C_MARK, 4, 110, 60, 0xFFFF6020);
  set(C_GAUGE, 4, 352, 40, 0xFF204060);
  set(C_MARKER, 4, 24, 36, 0xFFFFFF00);
  set(C_CATCH, 5, 200, 60, 0xFFF0C020);
  set(C_HAPPY, 5, 250, 140, 0xFFF0A0A0, PAINT_RING);
  set(C_PANEL, 5, 310, 100, 0xE0FFFFFF);
  set(C_PANEL_FRAME, 5, 310, 100, 0x60C08020);
  set(C_CAPTION, 5, 240, 80, 0xFFE06020);
  set(C_RAYS, 5, 360, 100, 0x60FFF080, PAINT_RING);
  for (int32_t i = 0; i < 10; ++i) set(C_SCORE10 + i, 5, 120, 40, 0xFFC02040, PAINT_NUMBER, (i + 1) * 10);
  set(C_BOOK_TOP, 6, 360, 80, 0xFF305070);
  set(C_BOOK_BOTTOM, 6, 360, 113, 0xFF305070);
  set(C_PROGRESS, 6, 24, 24, 0xFFFFD020, PAINT_RING);
  set(C_RANK_PLATE, 6, 140, 80, 0xFF203040);
  for (int32_t i = 0; i <= 10; ++i) set(C_RANK0 + i, 6, 60, 40, 0xFF806020, PAINT_NUMBER, i);
  set(C_UP, 6, 67, 67, 0xFF4080C0, PAINT_ARROW_UP);
  set(C_UP_HI, 6, 67, 67, 0xFF80C0FF, PAINT_ARROW_UP);
  set(C_DOWN, 6, 67, 67, 0xFF4080C0, PAINT_ARROW_DOWN);
  set(C_DOWN_HI, 6, 67, 67, 0xFF80C0FF, PAINT_ARROW_DOWN);
  set(C_CELL, 7, 66, 66, 0xFFD8D0B0);
  set(C_CELL_HI, 7, 66, 66, 0xFFF8E8A0);
  set(C_ICON_NONE, 7, 58, 58, 0xFF909090, PAINT_NUMBER, 0);
  const uint32_t fish[6] = {0xFF3090E0, 0xFFE06040, 0xFF40C080, 0xFFC0A030, 0xFF9050D0, 0xFFE0E0F0};
  for (int32_t i = 0; i < 6; ++i) set(C_ICON1 + i, 7, 58, 58, fish[i], PAINT_FISH);
  for (int32_t i = 0; i < 10; ++i) set(C_BADGE1 + i, 7, 36, 20, 0xFFD02020, PAINT_NUMBER, i + 1);
  return s;
}();

// Shelf packing of each sheet, in cell order.
inline constexpr std::array<CELLRECT, C_COUNT> kCellRects = [] {
  std::array<CELLRECT, C_COUNT> r{};
  for (int32_t sheet = 1; sheet <= kSheetCount; ++sheet) {
    int32_t x = 0, y = 0, row = 0;
    for (int32_t c = 0; c < C_COUNT; ++c) {
      const CELLPAINT& s = kCellPaints[static_cast<std::size_t>(c)];
      if (s.sheet != sheet) continue;
      if (x + s.w > kSheetWidth) {
        x = 0;
        y += row;
        row = 0;
      }
      r[static_cast<std::size_t>(c)] = {sheet, x, y, s.w, s.h};
      x += s.w;
      row = row > s.h ? row : s.h;
    }
  }
  return r;
}();

// The height of a sheet.
constexpr int32_t SheetHeight(int32_t sheet) {
  int32_t h = 1;
  for (const CELLRECT& r : kCellRects)
    if (r.sheet == sheet && r.y + r.h > h) h = r.y + r.h;
  return h;
}

// The rank picture and the progress marker's x for a number of distinct fish caught.
constexpr int32_t RankOf(int32_t known) { return known >= 100 ? 10 : (known < 0 ? 0 : known / 10); }
constexpr int32_t ProgressX(int32_t rank) { return 13 + rank * 26; }

}  // namespace fishing_art
