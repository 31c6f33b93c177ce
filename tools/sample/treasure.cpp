// The treasure hunt's pictures, sounds, music and partner 1's lines for the sample game: flat
// shapes and digits made of rectangles, painted to the cells the game reads them from, and
// short synthesised tones.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../../src/minigame/treasure_layout.h"
#include "pack.h"
#include "shapes.h"

namespace {

namespace tl = treasure_layout;

// Builds seven pictures and a set of sounds in memory and adds them to a sample pack. The sheet
// painters ask treasure_layout for each cell and draw relative to its source corner, while the
// three backgrounds use plain screen coordinates. Each painter returns its pixels by value, and
// the lambda at the end passes them to the pack with a name and size. That lambda also makes the
// sounds, numbers them from kSerialBase, and gives up at the first addition that fails.
constexpr int kSerialBase = 4000;  // game type 4
// Used both to synthesise the samples and as the rate given to the pack; the two must agree or the
// sounds would play at the wrong pitch and length.
constexpr int kRate = 22050;

using sample_shapes::CCanvas;

// Colours are 0xAARRGGBB, so this one has zero alpha and leaves the unpainted parts of a sheet
// transparent.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kInk = 0xFF2A1B0Eu;
constexpr uint32_t kGold = 0xFFE8C040u;
constexpr uint32_t kPaper = 0xFFF4E8C8u;

// A colour of its own for each number (treasures, places, weathers ...).
uint32_t Hue(int n) {
  // The loops below take their numbers from 1, and n must not be lower: 0 would give index -1.
  // Colours repeat after eight, so treasures 1, 9, 17 and 25 all get the first.
  static constexpr uint32_t kHues[8] = {0xFFD04040u, 0xFF40A0D0u, 0xFF50B050u, 0xFFD0A030u,
                                        0xFF9060C0u, 0xFF30B0A0u, 0xFFE07020u, 0xFF8080A0u};
  return kHues[(n - 1) % 8];
}

// The face goes down first because it covers the whole cell; the edge, and then whatever sign the
// caller adds, must come after it.
void Button(CCanvas& c, const tl::CELL& cell, uint32_t face, uint32_t edge) {
  c.Rect(cell.srcX, cell.srcY, cell.width, cell.height, face);
  c.Frame(cell.srcX, cell.srcY, cell.width, cell.height, 3, edge);
}

// Sheet 1: weathers, walker, digits, arrows, the finished mark, operations, items, buttons
// and places.
std::vector<uint32_t> Sheet1() {
  CCanvas c(tl::kSheetWidth[1], tl::kSheetHeight[1], kClear);
  for (int w = 1; w <= 5; ++w) {
    const tl::CELL e = tl::Weather(w);
    // The centre is a fixed 32 pixels in from the corner, not worked out from the cell's size, so
    // a different weather cell size in the layout needs new numbers here.
    const int cx = e.srcX + 32, cy = e.srcY + 32;
    switch (w) {
      case 1: c.Disc(cx, cy, 22, 0xFFFFD040u); break;                                  // sun
      case 2: c.Disc(cx - 8, cy, 14, 0xFFE0E0E0u), c.Disc(cx + 8, cy - 4, 16, 0xFFF0F0F0u); break;  // clouds
      case 3:                                                                             // rain
        c.Disc(cx, cy - 10, 16, 0xFF9090A0u);
        // Four drops start at cx - 15, - 5, + 5 and + 15.
        for (int i = 0; i < 4; ++i) c.Rect(cx - 15 + 10 * i, cy + 10, 3, 14, 0xFF4070E0u);
        break;
      case 4: c.Disc(cx, cy - 8, 16, 0xFF707080u), c.Rect(cx - 4, cy + 4, 8, 22, 0xFFFFE020u); break;  // storm
      default:                                                                            // snow
        // Flakes sit at x offsets 10, 21, 32, 43 and 54, the odd ones 10 pixels above the centre
        // and the even ones 10 below.
        for (int i = 0; i < 5; ++i) c.Disc(e.srcX + 10 + 11 * i, cy + (i % 2 ? -10 : 10), 5, 0xFFFFFFFFu);
        break;
    }
  }
  const tl::CELL walker = tl::Walker();
  c.Disc(walker.srcX + 16, walker.srcY + 9, 7, 0xFFF0C8A0u);
  c.Rect(walker.srcX + 9, walker.srcY + 16, 14, 16, 0xFFD04080u);
  for (int d = 0; d <= 9; ++d) {
    const tl::CELL e = tl::Digit(d);
    c.Digit(e.srcX + 3, e.srcY + 2, e.width - 6, e.height - 4, d, kGold);
  }
  const tl::CELL pc = tl::Percent();
  c.Rect(pc.srcX + 3, pc.srcY + 4, 6, 6, kGold);
  c.Rect(pc.srcX + 15, pc.srcY + 26, 6, 6, kGold);
  // The slash is built from 28 rows one pixel high, rising from y offset 32 to 5 while x goes from
  // 3 to 17. The multiplication has to come before the division: 18 / 28 alone is 0 in integers
  // and would give an upright line.
  for (int i = 0; i < 28; ++i) c.Rect(pc.srcX + 3 + i * 18 / 28, pc.srcY + 32 - i, 3, 1, kGold);
  for (bool up : {false, true}) {
    const tl::CELL s = tl::SmallArrow(up);
    c.Arrow(s.srcX, s.srcY, s.width, s.height, up ? 2 : 0, kGold);
    const tl::CELL b = tl::BigArrow(up);
    c.Arrow(b.srcX, b.srcY, b.width, b.height, up ? 2 : 0, kGold);
  }
  const tl::CELL fin = tl::Finished();
  Button(c, fin, 0xFF30A050u, kPaper);
  c.Rect(fin.srcX + 40, fin.srcY + 18, 10, 4, kPaper);  // a tick
  c.Rect(fin.srcX + 48, fin.srcY + 10, 4, 12, kPaper);
  for (int o = 1; o <= 4; ++o) {
    const tl::CELL e = tl::Operation(o);
    Button(c, e, Hue(o + 2), kInk);
    // The dots' centres lie at 22, 46, 70 and 94, so operation 4 needs a cell at least 102 pixels
    // wide.
    for (int k = 0; k < o; ++k) c.Disc(e.srcX + 22 + 24 * k, e.srcY + 24, 8, kPaper);  // o dots
  }
  for (int i = 1; i <= 8; ++i) {
    const tl::CELL e = tl::Item(i);
    Button(c, e, kPaper, Hue(i));
    c.Rect(e.srcX + 40, e.srcY + 10, 40, 28, Hue(i));
    c.Digit(e.srcX + 90, e.srcY + 10, 16, 28, i, kInk);
  }
  Button(c, tl::BookButton(), 0xFF804020u, kGold);
  const tl::CELL book = tl::BookButton();
  c.Rect(book.srcX + 20, book.srcY + 16, 30, 50, kPaper);
  c.Rect(book.srcX + 56, book.srcY + 16, 30, 50, kPaper);
  Button(c, tl::GoButton(), 0xFF2070C0u, kGold);
  const tl::CELL go = tl::GoButton();
  c.Arrow(go.srcX + 70, go.srcY + 20, 54, 54, 2, kPaper);
  Button(c, tl::ReturnButton(), 0xFFB03030u, kGold);
  const tl::CELL back = tl::ReturnButton();
  c.Arrow(back.srcX + 70, back.srcY + 20, 54, 54, 0, kPaper);
  for (int p = 1; p <= 6; ++p) {
    const tl::CELL e = tl::Place(p);
    c.Gradient(e.srcX, e.srcY, e.width, e.height, 0xFF90C8F0u, Hue(p + 1));
    c.Frame(e.srcX, e.srcY, e.width, e.height, 3, kInk);
    // Each bar starts 4 pixels higher and is 4 taller than the one before, so all end level at y
    // offset 70. For place 6 the last bar starts at x offset 200 and is 40 high.
    for (int k = 0; k < p; ++k) c.Rect(e.srcX + 20 + 36 * k, e.srcY + 50 - 4 * k, 24, 20 + 4 * k, kInk);
  }
  return c.Pixels();
}

// Sheet 2: thirty treasures, each a gem of its own colour and shape on a tile.
std::vector<uint32_t> Sheet2() {
  CCanvas c(tl::kSheetWidth[2], tl::kSheetHeight[2], kClear);
  for (int t = 1; t <= 30; ++t) {
    const tl::CELL e = tl::TreasurePicture(t);
    c.Rect(e.srcX, e.srcY, e.width, e.height, kPaper);
    c.Frame(e.srcX, e.srcY, e.width, e.height, 2, kGold);
    // The radius cycles through 14, 18, 22 and 10 as t rises from 1. With eight hues, treasures
    // eight apart, such as 1 and 9, get the same disc, and the printed number tells them apart.
    const int r = 10 + (t % 4) * 4;
    c.Disc(e.srcX + 50, e.srcY + 32, r, Hue(t));
    // Integer division sets the highlight a little up and left: for r = 14 it is a 7 pixel square
    // starting 4 pixels before the centre.
    c.Rect(e.srcX + 50 - r / 3, e.srcY + 32 - r / 3, r / 2, r / 2, 0xFFFFFFFFu);
    c.Number(e.srcX + 6, e.srcY + 6, 8, 14, t, kInk);
  }
  return c.Pixels();
}

// Sheet 3: names (the number and a bar of the treasure's colour), score pictures and the empty
// result.
std::vector<uint32_t> Sheet3() {
  CCanvas c(tl::kSheetWidth[3], tl::kSheetHeight[3], kClear);
  for (int t = 1; t <= 30; ++t) {
    const tl::CELL e = tl::TreasureName(t);
    c.Rect(e.srcX, e.srcY, e.width, e.height, 0xFF302010u);
    c.Number(e.srcX + 10, e.srcY + 6, 12, 20, t, kGold);
    c.Rect(e.srcX + 60, e.srcY + 10, 120, 12, Hue(t));
  }
  // The index is the number given to ScorePicture, so the order here must follow the layout's, and
  // the loop's bound must follow the length.
  static constexpr int kScores[6] = {0, 10000, 15000, 20000, 25000, 30000};
  for (int s = 0; s < 6; ++s) {
    const tl::CELL e = tl::ScorePicture(s);
    c.Rect(e.srcX, e.srcY, e.width, e.height, 0xFF203040u);
    c.Number(e.srcX + 12, e.srcY + 8, 14, 24, kScores[s], kGold);
  }
  const tl::CELL n = tl::NothingFound();
  c.Rect(n.srcX, n.srcY, n.width, n.height, 0xFF404040u);
  c.Disc(n.srcX + 100, n.srcY + 32, 24, 0xFF808080u);
  // A smaller disc in the background's own colour turns the grey one into a ring 6 pixels thick;
  // change the two 0xFF404040u values together.
  c.Disc(n.srcX + 100, n.srcY + 32, 18, 0xFF404040u);
  return c.Pixels();
}

// Sheet 4: the book's page arrows and back button, the result's next button, the detail panel.
std::vector<uint32_t> Sheet4() {
  CCanvas c(tl::kSheetWidth[4], tl::kSheetHeight[4], kClear);
  for (bool next : {false, true}) {
    const tl::CELL e = tl::PageArrow(next);
    c.Arrow(e.srcX, e.srcY, e.width, e.height, next ? 2 : 0, kGold);
  }
  Button(c, tl::BackButton(), 0xFFB03030u, kGold);
  const tl::CELL b = tl::BackButton();
  c.Arrow(b.srcX + 30, b.srcY + 17, 40, 40, 0, kPaper);
  Button(c, tl::NextButton(), 0xFF2070C0u, kGold);
  const tl::CELL n = tl::NextButton();
  c.Arrow(n.srcX + 50, n.srcY + 20, 50, 50, 2, kPaper);
  const tl::CELL d = tl::DetailPanel();
  Button(c, d, 0xF0302010u, kGold);
  return c.Pixels();
}

std::vector<uint32_t> SelectionBackground() {
  CCanvas c(360, 640, 0xFF000000u);
  c.Gradient(0, 0, 360, 640, 0xFF3060A0u, 0xFF705030u);
  // These panels are placed by literal numbers, so moving something in the layout header does not
  // move the panel behind it.
  c.Rect(170, 136, 178, 58, 0xFF203048u);   // operation
  c.Rect(170, 236, 178, 58, 0xFF203048u);   // item
  c.Rect(100, 312, 160, 52, 0xFF101820u);   // chance
  c.Rect(10, 392, 346, 96, 0xFF203048u);    // place
  c.Rect(20, 150, 140, 30, 0xFF90A0C0u);    // labels
  c.Rect(20, 250, 140, 30, 0xFF90A0C0u);
  return c.Pixels();
}

std::vector<uint32_t> BookBackground() {
  CCanvas c(360, 640, 0xFF000000u);
  c.Gradient(0, 0, 360, 640, 0xFF6A4020u, 0xFF3A2010u);
  c.Rect(14, 86, 334, 434, kPaper);
  // Corners of fifteen slots of 100 x 64. Each frame starts 2 pixels outside its slot and is 104 x
  // 68, so its 2 pixel line surrounds the slot without covering it.
  static constexpr int kX[3] = {24, 134, 244}, kY[5] = {90, 180, 270, 360, 450};
  for (int y : kY)
    for (int x : kX) c.Frame(x - 2, y - 2, 104, 68, 2, 0xFFB09070u);
  return c.Pixels();
}

std::vector<uint32_t> ResultBackground() {
  CCanvas c(360, 640, 0xFF000000u);
  c.Gradient(0, 0, 360, 640, 0xFF201040u, 0xFF603080u);
  c.Rect(40, 170, 280, 240, 0xFF302050u);
  c.Frame(40, 170, 280, 240, 4, kGold);
  return c.Pixels();
}

std::vector<int16_t> Tone(std::initializer_list<double> freqs, double seconds, double volume = 0.3) {
  return sample_shapes::Tone(kRate, freqs, seconds, volume);
}
std::vector<int16_t> Chirp(double from, double to, double seconds) { return sample_shapes::Chirp(kRate, from, to, seconds); }

// Nothing here calls the lambda by name; it is handed to this object together with the name
// "treasure" when the object is constructed.
const sample_pack::Part part("treasure", [](sample_pack::PACK& p) {
  // The || chain stops at the first failure, and each picture is painted only when its turn comes,
  // so later sheets cost nothing after one. The sizes repeat those of the painters' canvases and
  // must match them.
  if (!p.Picture("mg04_bg", 360, 640, false, SelectionBackground()) ||
      !p.Picture("mg04_st_bg", 360, 640, false, BookBackground()) ||
      !p.Picture("mg04_rs_bg", 360, 640, false, ResultBackground()) ||
      !p.Picture("mg04_file1", tl::kSheetWidth[1], tl::kSheetHeight[1], true, Sheet1()) ||
      !p.Picture("mg04_file2", tl::kSheetWidth[2], tl::kSheetHeight[2], true, Sheet2()) ||
      !p.Picture("mg04_file3", tl::kSheetWidth[3], tl::kSheetHeight[3], true, Sheet3()) ||
      !p.Picture("mg04_file4", tl::kSheetWidth[4], tl::kSheetHeight[4], true, Sheet4()))
    return false;
  // The position in this list sets both pitch and serial: SE_401 gets 440 and 660 Hz and 4001,
  // SE_409 gets 1040 and 1260 Hz and 4011. Inserting a name in the middle shifts all that follow.
  static constexpr const char* kEffects[11] = {"SE_401", "SE_402a", "SE_402b", "SE_402c", "SE_403", "SE_404",
                                               "SE_405", "SE_406",  "SE_407",  "SE_408",  "SE_409"};
  for (int i = 0; i < 11; ++i)
    if (!p.Effect(kEffects[i], Tone({440.0 + 60.0 * i, 660.0 + 60.0 * i}, 0.06), 1, kRate, kSerialBase + 1 + i))
      return false;
  // A calm eight-note loop.
  if (!p.Music("BGM001", Tone({262, 330, 392, 523, 392, 330, 294, 247}, 0.4, 0.2), 1, kRate, kSerialBase + 20))
    return false;
  // Partner 1's lines 000 to 014: chirps of different rise and length.
  for (int line = 0; line <= 14; ++line) {
    // Pads the number to three digits: 7 gives BEL_S20007 and 12 gives BEL_S20012.
    const std::string name = "BEL_S20" + std::string(line < 10 ? "00" : "0") + std::to_string(line);
    const double from = 500.0 + 40.0 * line, to = line % 2 ? from * 1.5 : from * 0.7;
    // Lengths grow from 0.25 to 0.53 seconds. Serials run from 4040 to 4054, clear of the effects
    // (up to 4011) and the music (4020).
    if (!p.Voice(name, Chirp(from, to, 0.25 + 0.02 * line), 1, kRate, kSerialBase + 40 + line)) return false;
  }
  return true;
});

}  // namespace
