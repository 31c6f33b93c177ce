// The ship game's pictures, animations, sounds, music and partner 2's lines for the sample game:
// flat shapes and digits made of rectangles painted to the cells the game reads them from, two-
// frame animations made with the ANM writer, and short synthesised tones.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../../src/minigame/ship_layout.h"
#include "pack.h"
#include "shapes.h"
#include "support/anm_writer.h"

namespace {

namespace sl = ship_layout;

// Effects take 6001 to 6015, the music 6030 and 6031, and the voices count up from 6040, so the
// ranges stay apart as long as none grows into the next.
constexpr int kSerialBase = 6000;  // game type 6
constexpr int kRate = 22050;

using sample_shapes::CCanvas;

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kInk = 0xFF102030u;
constexpr uint32_t kGold = 0xFFF0C850u;
constexpr uint32_t kPaper = 0xFFF4F0E0u;

uint32_t Hue(int n) {
  static constexpr uint32_t kHues[12] = {0xFFF0C040u, 0xFFE06040u, 0xFF707880u, 0xFFB08040u, 0xFFE03030u, 0xFFC09020u,
                                         0xFF4060E0u, 0xFFF080B0u, 0xFFF0F0F0u, 0xFF40B0C0u, 0xFF806040u, 0xFF506050u};
  // n counts from 1 and must not be lower, or the index turns negative. Above 12 the colours
  // repeat: 13 gives the first again.
  return kHues[(n - 1) % 12];
}

void Plate(CCanvas& c, const sl::CELL& e, uint32_t face, uint32_t edge) {
  // The face goes first because CCanvas overwrites pixels instead of blending them. The edge is
  // drawn inwards, so the plate stays within its cell.
  c.Rect(e.srcX, e.srcY, e.width, e.height, face);
  c.Frame(e.srcX, e.srcY, e.width, e.height, 3, edge);
}

// One object picture: an oval of the type's colour, a ring for the second frame.
void ObjectPicture(CCanvas& c, const sl::CELL& e, uint32_t colour, int frame) {
  const int cx = e.srcX + e.width / 2, cy = e.srcY + e.height / 2;
  // Painted from the largest oval to the smallest: the ink one stays visible as an outline about 3
  // pixels wide around the colour.
  c.Ellipse(cx, cy, e.width / 2 - 1, e.height / 2 - 1, kInk);
  c.Ellipse(cx, cy, e.width / 2 - 4, e.height / 2 - 4, colour);
  if (frame == 1) c.Ellipse(cx, cy, e.width / 4, e.height / 4, kPaper);
}

std::vector<uint32_t> Sheet1() {
  CCanvas c(sl::kSheetWidth[1], sl::kSheetHeight[1], kClear);
  for (int t = 1; t <= 12; ++t) {
    // Must match the number of cells the layout gives a type: five for 7, two for the others.
    const int frames = t == 7 ? 5 : 2;
    for (int f = 0; f < frames; ++f) {
      const sl::CELL e = sl::Object(t, f);
      if (t == 7) {
        // The whirl's cells A, B, Q, R, T: growing rings.
        const int r = 8 + 4 * f;
        // r runs 8, 12, 16, 20, 24, so the last ring is 97 pixels wide and 49 high. The canvas
        // clips only at the sheet's edge, so a larger ring could run into a neighbouring cell.
        c.Ellipse(e.srcX + e.width / 2, e.srcY + e.height / 2, r * 2, r, Hue(7));
        c.Ellipse(e.srcX + e.width / 2, e.srcY + e.height / 2, r, r / 2, kPaper);
      } else {
        // Type 8 tells its frames apart by colour alone: frame 0 is passed for both, which leaves
        // out the paper centre, and the second is painted light blue.
        ObjectPicture(c, e, t == 8 && f == 1 ? 0xFF80C0F0u : Hue(t), t == 8 ? 0 : f);
      }
    }
  }
  return c.Pixels();
}

std::vector<uint32_t> Sheet2() {
  CCanvas c(sl::kSheetWidth[2], sl::kSheetHeight[2], kClear);
  for (int f = 0; f < 2; ++f) {
    const sl::CELL e = sl::Ship(f);
    c.Ellipse(e.srcX + 24, e.srcY + 44, 18, 38, 0xFFF8F8F8u);
    c.Ellipse(e.srcX + 24, e.srcY + 44, 10, 26, 0xFFC03030u);
    // The wake shrinks from 8 rows (74 to 81) to 4 rows (78 to 81), so its lower edge stays put
    // between the frames.
    c.Rect(e.srcX + 14, e.srcY + 74 + 4 * f, 20, 8 - 4 * f, 0xFF80D0FFu);  // the wake
  }
  const sl::CELL slow = sl::SlowMark();
  c.Ellipse(slow.srcX + 24, slow.srcY + 12, 22, 10, 0xFF8080FFu);
  const sl::CELL crash = sl::Crash();
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265 / 4;
    // Eight rays, 45 degrees apart. The 3 x 3 squares advance one pixel at a time and overlap into
    // solid lines; with r at most 29 they stay within 3 to 63 of the cell.
    for (int r = 4; r < 30; ++r)
      c.Rect(crash.srcX + 32 + static_cast<int>(r * std::cos(a)), crash.srcY + 32 + static_cast<int>(r * std::sin(a)), 3,
             3, 0xFFFFE040u);
  }
  const sl::CELL goal = sl::GoalMarker();
  for (int x = 0; x < goal.width; x += 16)
    for (int y = 0; y < goal.height; y += 8)
      c.Rect(goal.srcX + x, goal.srcY + y, 8, 8, ((x / 16 + y / 8) % 2) ? 0xFFFFFFFFu : kInk),
          c.Rect(goal.srcX + x + 8, goal.srcY + y, 8, 8, ((x / 16 + y / 8) % 2) ? kInk : 0xFFFFFFFFu);
  for (int look = 0; look < 2; ++look) {
    const sl::CELL e = sl::CutIn(look);
    // Only this band of 80 rows is opaque; above and below it the cell stays transparent.
    c.Gradient(e.srcX, e.srcY + 20, e.width, 80, look ? 0xFF6040A0u : 0xFFA04040u, 0xFF201010u);
    c.Ellipse(e.srcX + 80, e.srcY + 60, 40, 40, look ? 0xFFC0A0F0u : 0xFFF0C0A0u);
    c.Arrow(e.srcX + 160, e.srcY + 40, 140, 40, 2, kGold);
  }
  return c.Pixels();
}

std::vector<uint32_t> Sheet3() {
  CCanvas c(sl::kSheetWidth[3], sl::kSheetHeight[3], kClear);
  Plate(c, sl::BackButton(), 0xFFB03030u, kPaper);
  const sl::CELL b = sl::BackButton();
  c.Arrow(b.srcX + 12, b.srcY + 12, 24, 24, 0, kPaper);
  // The order has to follow Arrow's directions (0 left, 1 up, 2 right, 3 down), because d serves
  // as both the index and the direction.
  const sl::CELL pads[4] = {sl::PadLeft(), sl::PadUp(), sl::PadRight(), sl::PadDown()};
  for (int d = 0; d < 4; ++d) {
    c.Rect(pads[d].srcX, pads[d].srcY, pads[d].width, pads[d].height, 0xA0203040u);
    c.Arrow(pads[d].srcX + 4, pads[d].srcY + 4, pads[d].width - 8, pads[d].height - 8, d, kPaper);
  }
  const sl::CELL hover = sl::PadHover();
  // Just the border is painted, so the middle stays transparent.
  c.Frame(hover.srcX, hover.srcY, hover.width, hover.height, 3, kGold);
  for (int d = 0; d <= 9; ++d) {
    const sl::CELL e = sl::Digit(d);
    c.Digit(e.srcX + 2, e.srcY + 2, e.width - 4, e.height - 4, d, kGold);
  }
  Plate(c, sl::ScoreLabel(), 0xFF203048u, kGold);
  Plate(c, sl::BestLabel(), 0xFF483020u, kGold);
  Plate(c, sl::DialogFrame(), 0xF0203048u, kGold);
  Plate(c, sl::Yes(), 0xFF30A050u, kPaper);
  Plate(c, sl::No(), 0xFFB03030u, kPaper);
  const sl::CELL yes = sl::Yes(), no = sl::No();
  c.Ellipse(yes.srcX + 39, yes.srcY + 24, 14, 14, kPaper);
  // Centred on the same point as the disc of the other button: 24 + 30 / 2 = 39 and 21 + 6 / 2 =
  // 24.
  c.Rect(no.srcX + 24, no.srcY + 21, 30, 6, kPaper);
  const sl::CELL dh = sl::DialogHover();
  c.Frame(dh.srcX, dh.srcY, dh.width, dh.height, 3, kGold);
  const sl::CELL pause = sl::PauseText();
  c.Rect(pause.srcX + 80, pause.srcY + 4, 12, 32, kPaper);
  c.Rect(pause.srcX + 108, pause.srcY + 4, 12, 32, kPaper);
  for (int s = 1; s <= 7; ++s) {
    const sl::CELL e = sl::StageName(s);
    Plate(c, e, 0xFF204060u, kGold);
    c.Digit(e.srcX + 90, e.srcY + 4, 16, 22, s, kPaper);
  }
  const sl::CELL r = sl::Result();
  Plate(c, r, 0xFF603020u, kGold);
  c.Arrow(r.srcX + 110, r.srcY + 10, 40, 40, 1, kGold);
  return c.Pixels();
}

std::vector<uint32_t> Sheet4() {
  CCanvas c(sl::kSheetWidth[4], sl::kSheetHeight[4], kClear);
  for (int s = 1; s <= 7; ++s) {
    const sl::CELL e = sl::RowUnlocked(s);
    Plate(c, e, 0xFF2060A0u, kGold);
    c.Digit(e.srcX + 20, e.srcY + 12, 22, 36, s, kPaper);
    // Row s carries s discs in the first s hues. They are 21 pixels wide and 28 apart; in row 7
    // the last is centred at 248 and ends at 258.
    for (int k = 0; k < s; ++k) c.Ellipse(e.srcX + 80 + 28 * k, e.srcY + 30, 10, 10, Hue(k + 1));
  }
  Plate(c, sl::RowLocked(), 0xFF505860u, 0xFF303030u);
  const sl::CELL locked = sl::RowLocked();
  c.Rect(locked.srcX + 136, locked.srcY + 24, 28, 22, 0xFF909090u);
  // The shackle's bottom bar covers rows 24 to 27, which lie inside the body painted above in the
  // same grey, so the two join into one padlock.
  c.Frame(locked.srcX + 140, locked.srcY + 10, 20, 18, 4, 0xFF909090u);
  const sl::CELL hover = sl::RowHover();
  c.Frame(hover.srcX, hover.srcY, hover.width, hover.height, 4, kGold);
  const sl::CELL mark = sl::SelectMark();
  c.Arrow(mark.srcX, mark.srcY, mark.width, mark.height, 2, kGold);
  for (int look = 0; look < 3; ++look) {
    const sl::CELL e = sl::Decoration(look);
    c.Ellipse(e.srcX + 32, e.srcY + 32, 28, 28, Hue(look + 4));
    // The pale spot sits 8 pixels left of the centre, on it, or 8 pixels right of it for looks 0,
    // 1 and 2.
    c.Ellipse(e.srcX + 32 + 8 * (look - 1), e.srcY + 28, 8, 8, kPaper);
  }
  const sl::CELL drifter = sl::Drifter();
  c.Ellipse(drifter.srcX + 32, drifter.srcY + 16, 30, 12, 0xFFF8F8F8u);
  const sl::CELL foam = sl::Foam();
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 40; ++i) {
      // Remainders scatter the flecks without a random generator, so the picture is the same in
      // every build: i = 4 lands at 48, 604. The largest values, 339 and 619, keep a fleck inside
      // its half of 640 rows, and both halves get the same pattern.
      const int x = (i * 97) % 340, y = (i * 151) % 620;
      c.Rect(foam.srcX + x, foam.srcY + 640 * half + y, 18, 3, 0xC0FFFFFFu);
    }
  return c.Pixels();
}

std::vector<uint32_t> Water() {
  CCanvas c(sl::kBackgroundWidth, sl::kBackgroundHeight, 0xFF000000u);
  for (int half = 0; half < 2; ++half) {
    // Both halves are painted alike, so the picture looks the same when shifted by 640 rows. The
    // ripples end by row 631 of a half and never cross into the next.
    c.Gradient(0, 640 * half, sl::kBackgroundWidth, 640, 0xFF1860A0u, 0xFF104070u);
    for (int i = 0; i < 60; ++i)
      c.Rect((i * 131) % 700, 640 * half + (i * 67) % 630, 30, 2, 0xFF3080C0u);
  }
  return c.Pixels();
}

std::vector<uint32_t> SelectBackground() {
  CCanvas c(360, 640, 0xFF000000u);
  c.Gradient(0, 0, 360, 640, 0xFF80C0F0u, 0xFF2060A0u);
  c.Rect(0, 600, 360, 40, 0xFF104070u);
  return c.Pixels();
}

// A two-frame animation: frame 0 at x, frame 1 at x + width, each shown for ms.
std::vector<uint8_t> TwoFrames(const sl::CELL& first, int ms) {
  AnmWriter w(1);
  w.Cmd(0, 26, {first.srcX, first.srcY});
  w.Cmd(0, 5, {ms});
  // Only the first cell is passed in, so the layout must keep frame 1 directly to its right at the
  // same height; otherwise the animation would show something other than what the sheet functions
  // painted for frame 1.
  w.Cmd(0, 26, {first.srcX + first.width, first.srcY});
  w.Cmd(0, 5, {ms});
  w.Cmd(0, 2, {0});
  return w.Build();
}

// Fixes the rate to kRate, the same value passed along when the sound is stored; if the two
// differed, pitch and length would change.
std::vector<int16_t> Tone(std::initializer_list<double> freqs, double seconds, double volume = 0.3) {
  return sample_shapes::Tone(kRate, freqs, seconds, volume);
}
std::vector<int16_t> Chirp(double from, double to, double seconds) { return sample_shapes::Chirp(kRate, from, to, seconds); }

// Constructing this object only registers the function; the painting happens when the builder
// calls it. The first failing step ends the part with false, and entries added before it stay in
// the archives.
const sample_pack::Part part("ship", [](sample_pack::PACK& p) {
  if (!p.Picture("mg06_bg", sl::kBackgroundWidth, sl::kBackgroundHeight, false, Water()) ||
      !p.Picture("mg06_ss_bg", 360, 640, false, SelectBackground()) ||
      !p.Picture("mg06_int_base", 360, 640, false, std::vector<uint32_t>(360 * 640, 0xFF000000u)) ||
      !p.Picture("mg06_file1", sl::kSheetWidth[1], sl::kSheetHeight[1], true, Sheet1()) ||
      !p.Picture("mg06_file2", sl::kSheetWidth[2], sl::kSheetHeight[2], true, Sheet2()) ||
      !p.Picture("mg06_file3", sl::kSheetWidth[3], sl::kSheetHeight[3], true, Sheet3()) ||
      !p.Picture("mg06_file4", sl::kSheetWidth[4], sl::kSheetHeight[4], true, Sheet4()))
    return false;
  if (!p.File("mg06_obj00.anm", TwoFrames(sl::Ship(0), 150))) return false;
  // Types 7 and 8 get no animation here although Sheet1 paints their cells; TwoFrames could not
  // cover the five frames of 7.
  for (int t : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12}) {
    // Numbers are padded to two digits: mg06_obj03.anm, mg06_obj10.anm.
    const std::string name = std::string("mg06_obj") + (t < 10 ? "0" : "") + std::to_string(t) + ".anm";
    if (!p.File(name, TwoFrames(sl::Object(t, 0), 250))) return false;
  }
  for (int i = 1; i <= 15; ++i) {
    const std::string name = "SE_6" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // The pitch climbs with i so the effects can be told apart: SE_601 plays 340 then 230 Hz,
    // SE_615 plays 900 then 650 Hz, each tone lasting 0.07 s.
    if (!p.Effect(name, Tone({300.0 + 40.0 * i, 200.0 + 30.0 * i}, 0.07), 1, kRate, kSerialBase + i)) return false;
  }
  // The length is per note: six notes of 0.35 s make 2.1 s, and the eight of 0.2 s below make 1.6
  // s.
  if (!p.Music("BGM_WFC03", Tone({392, 440, 494, 523, 494, 440}, 0.35, 0.2), 1, kRate, kSerialBase + 30) ||
      !p.Music("BGM_WFC05", Tone({523, 587, 659, 587, 523, 659, 784, 659}, 0.2, 0.2), 1, kRate, kSerialBase + 31))
    return false;
  // Partner 2's lines: chirps of their own rise and length.
  int serial = kSerialBase + 40;
  std::vector<std::string> lines = {"DUN_S10073", "DUN_S10076"};
  // Gives DUN_S20015 to DUN_S20028. The numbers need no padding while n has two digits.
  for (int n = 15; n <= 28; ++n) lines.push_back("DUN_S200" + std::to_string(n));
  for (size_t i = 0; i < lines.size(); ++i) {
    const double from = 420.0 + 25.0 * static_cast<double>(i), to = i % 2 ? from * 1.4 : from * 0.75;
    // The sixteen lines use serials 6040 to 6055. Pitch and serial both follow the position in the
    // list, so new names belong at the end if the existing voices are to stay as they are.
    if (!p.Voice(lines[i], Chirp(from, to, 0.3), 1, kRate, serial++)) return false;
  }
  return true;
});

}  // namespace
