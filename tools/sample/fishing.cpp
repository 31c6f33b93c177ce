// The sample game's fishing game: its picture sheets (cells from minigame/fishing_art.h), the
// backgrounds, the fish pictures, the clouds', turtle's and hit marks' animations, its music,
// effects and partner 1's lines. Ogg serials 3000 to 3099.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "minigame/fishing_art.h"
#include "pack.h"
#include "support/anm_writer.h"

namespace {

using namespace fishing_art;

// Builds every asset in memory: pixels are painted on CANVAS objects, samples are computed from
// formulas, and both go to the pack together with small animation scripts. The cell tables of
// fishing_art.h drive the sheets, with PaintCell turning each rectangle and its paint into shapes.
// The fish pictures reuse the same painter with rectangles made on the spot. Steps run in the
// order pictures, animations, sounds, and the first call that returns false ends the run.
constexpr int kRate = 22050;
constexpr int32_t kBoardW = 360, kBoardH = 640;

// Pixels are 0xAARRGGBB, row by row from the top. The default fill of 0 has zero alpha, so
// whatever no shape covers stays transparent.
struct CANVAS {
  int32_t w, h;
  std::vector<uint32_t> px;
  CANVAS(int32_t width, int32_t height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
  // The clipping for all shapes happens here, so Rect and Ellipse may reach past the edges. A
  // pixel is replaced, not blended, so later shapes hide earlier ones even where their colour is
  // translucent.
  void Set(int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
  }
  void Rect(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t c) {
    for (int32_t j = y; j < y + rh; ++j)
      for (int32_t i = x; i < x + rw; ++i) Set(i, j, c);
  }
  void Ellipse(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t c) {
    const float cx = x + rw / 2.0f, cy = y + rh / 2.0f, ax = rw / 2.0f, ay = rh / 2.0f;
    for (int32_t j = y; j < y + rh; ++j)
      for (int32_t i = x; i < x + rw; ++i) {
        // Tests the pixel's centre, hence the 0.5. In a 4 x 4 box the corner gives dx = dy =
        // -0.75, a sum of 1.125, and stays empty. A box with no width or height never gets here,
        // so the division by ax and ay is not reached with zero.
        const float dx = (i + 0.5f - cx) / ax, dy = (j + 0.5f - cy) / ay;
        if (dx * dx + dy * dy <= 1.0f) Set(i, j, c);
      }
  }
};

// Halves each colour channel and keeps alpha: 0xFF1E3C5A becomes 0xFF0F1E2D.
uint32_t Darker(uint32_t c) {
  const uint32_t a = c & 0xFF000000u;
  const uint32_t r = ((c >> 16) & 0xFF) / 2, g = ((c >> 8) & 0xFF) / 2, b = (c & 0xFF) / 2;
  return a | r << 16 | g << 8 | b;
}

// A digit of seven bars in a box of w x h.
void Digit(CANVAS& cv, int32_t x, int32_t y, int32_t w, int32_t h, int d, uint32_t c) {
  static const uint8_t kSegs[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // The lower bars get h - half, so an odd height leaves no gap: 13 splits into 6 and 7.
  const int32_t t = std::max(2, w / 5), half = h / 2;
  const uint8_t s = kSegs[d % 10];
  if (s & 0x01) cv.Rect(x, y, w, t, c);
  if (s & 0x02) cv.Rect(x + w - t, y, t, half, c);
  if (s & 0x04) cv.Rect(x + w - t, y + half, t, h - half, c);
  if (s & 0x08) cv.Rect(x, y + h - t, w, t, c);
  if (s & 0x10) cv.Rect(x, y + half, t, h - half, c);
  if (s & 0x20) cv.Rect(x, y, t, half, c);
  if (s & 0x40) cv.Rect(x, y + half - t / 2, w, t, c);
}

// Centres the decimal digits in the box. The value must not be negative, since each character
// becomes a digit by subtracting '0'. The minimum sizes keep digits readable in small boxes, but a
// long number can then be wider than its box.
void Number(CANVAS& cv, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value, uint32_t c) {
  const std::string s = std::to_string(value);
  const int32_t dh = std::max(6, h * 3 / 5), dw = std::max(4, dh / 2), gap = std::max(2, dw / 3);
  // The last digit has no gap after it. For 12 in a 40 x 20 box, dh = 12, dw = 6 and gap = 2, so
  // total = 14 and the first digit starts 13 pixels in.
  const int32_t total = int32_t(s.size()) * (dw + gap) - gap;
  int32_t at = x + (w - total) / 2;
  for (char ch : s) {
    Digit(cv, at, y + (h - dh) / 2, dw, dh, ch - '0', c);
    at += dw + gap;
  }
}

// Reads only the position and size of r, and the colour, paint and value of s, so callers may pass
// rectangles that belong to no sheet.
void PaintCell(CANVAS& cv, const CELLRECT& r, const CELLPAINT& s) {
  switch (s.paint) {
    case PAINT_RING:
      cv.Ellipse(r.x, r.y, r.w, r.h, Darker(s.colour));
      cv.Ellipse(r.x + 3, r.y + 3, r.w - 6, r.h - 6, s.colour);
      break;
    case PAINT_FISH:
      cv.Rect(r.x, r.y, r.w, r.h, 0xFF1E3C5A);
      cv.Ellipse(r.x + 6, r.y + r.h / 4, r.w * 2 / 3, r.h / 2, s.colour);
      // The tail: narrowest at mid-height and wider towards both ends, 9 pixels at the top and 4
      // in the middle for a cell 40 high. It starts 6 pixels before the body's right end, so the
      // two join.
      for (int32_t j = 0; j < r.h / 2; ++j)
        cv.Rect(r.x + r.w * 2 / 3, r.y + r.h / 4 + j, std::abs(j - r.h / 4) / 2 + 4, 1, s.colour);
      break;
    case PAINT_ARROW_UP:
    case PAINT_ARROW_DOWN:
      cv.Ellipse(r.x, r.y, r.w, r.h, Darker(s.colour));
      for (int32_t j = 0; j < r.h / 2; ++j) {
        // The strips widen with j, from 2 pixels at the tip. Counting rows from the top puts the
        // tip up; counting from the bottom mirrors the same triangle.
        const int32_t row = s.paint == PAINT_ARROW_UP ? j : r.h / 2 - 1 - j;
        cv.Rect(r.x + r.w / 2 - j / 2 - 1, r.y + r.h / 4 + row, j + 2, 1, s.colour);
      }
      break;
    default:
      cv.Rect(r.x, r.y, r.w, r.h, Darker(s.colour));
      cv.Rect(r.x + 2, r.y + 2, r.w - 4, r.h - 4, s.colour);
      if (s.paint == PAINT_NUMBER) Number(cv, r.x + 2, r.y + 2, r.w - 4, r.h - 4, s.value, 0xFFFFFFFF);
      break;
  }
}

CANVAS Gradient(uint32_t top, uint32_t bottom) {
  CANVAS cv(kBoardW, kBoardH);
  for (int32_t y = 0; y < kBoardH; ++y) {
    uint32_t c = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
      const int32_t a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      // Signed values let a channel fall as well as rise, and dividing by kBoardH - 1 makes the
      // last row exactly the bottom colour. From 200 to 64, row 320 gives 200 - 68 = 132.
      c |= uint32_t(a + (b - a) * y / (kBoardH - 1)) << shift;
    }
    cv.Rect(0, y, kBoardW, 1, c);
  }
  return cv;
}

bool Pictures(sample_pack::PACK& p) {
  for (int32_t sheet = 1; sheet <= kSheetCount; ++sheet) {
    CANVAS cv(kSheetWidth, SheetHeight(sheet));
    // Rectangles and paints share one index, so both tables must keep the same order. Where cells
    // overlap, the later one wins.
    for (int32_t c = 0; c < C_COUNT; ++c)
      if (kCellRects[size_t(c)].sheet == sheet) PaintCell(cv, kCellRects[size_t(c)], kCellPaints[size_t(c)]);
    if (!p.Picture(kSheetNames[sheet], cv.w, cv.h, true, cv.px)) return false;
  }
  // The fishing scene: sky, horizon and sea; the menus in their own colours.
  CANVAS scene = Gradient(0xFF80C8F0, 0xFF104070);
  scene.Rect(0, 220, kBoardW, 3, 0xFFE0F0FF);
  if (!p.Picture("mg03_m1_bg", kBoardW, kBoardH, true, scene.px)) return false;
  const struct {
    const char* name;
    uint32_t top, bottom;
  } backgrounds[] = {{"mg03_sl_bg", 0xFFF0E0B0, 0xFFB08040},
                     {"mg03_sp_bg", 0xFF90D090, 0xFF306030},
                     {"mg03_cl_bg", 0xFFE0D8C0, 0xFFA09070},
                     {"mg03_re_bg", 0xFFD0E8F8, 0xFF5080B0}};
  for (const auto& b : backgrounds) {
    CANVAS cv = Gradient(b.top, b.bottom);
    if (!p.Picture(b.name, kBoardW, kBoardH, true, cv.px)) return false;
  }
  CANVAS white(kBoardW, kBoardH, 0xFFFFFFFF);
  if (!p.Picture("mg03_white", kBoardW, kBoardH, true, white.px)) return false;
  // Each fish: its picture, then its name plate (the number in bars).
  for (int32_t n = 1; n <= kFishPainted; ++n) {
    CANVAS cv(kFishPicW, kFishPicH + kFishNameH);
    // The fish takes its icon's colour, which needs the icon cells to follow C_ICON1 in fish
    // order.
    const CELLPAINT& icon = kCellPaints[size_t(C_ICON1 + n - 1)];
    PaintCell(cv, {0, 0, 0, kFishPicW, kFishPicH}, CELLPAINT{0, kFishPicW, kFishPicH, icon.colour, PAINT_FISH, 0});
    PaintCell(cv, {0, 0, kFishPicH, kFishPicW, kFishNameH},
              CELLPAINT{0, kFishPicW, kFishNameH, 0xFF303030, PAINT_NUMBER, n});
    char name[16];
    std::snprintf(name, sizeof name, "mg03_fish%02d", int(n));
    if (!p.Picture(name, cv.w, cv.h, true, cv.px)) return false;
  }
  return true;
}

bool Animations(sample_pack::PACK& p) {
  // The clouds drift to and fro.
  for (int i = 1; i <= 2; ++i) {
    AnmWriter w(1);
    const int32_t d = i == 1 ? 60 : -40, ms = i == 1 ? 9000 : 7000;
    // Marks the loop's start, so it has to be read before the moves are added.
    const uint32_t loop = w.Here(0);
    // The two moves cancel out; otherwise the cloud would creep further away with each round.
    w.Cmd(0, 7, {d, 0, ms}).Cmd(0, 7, {-d, 0, ms}).Cmd(0, 2, {int32_t(loop)});
    if (!p.File("mg03_cloud" + std::to_string(i) + ".anm", w.Build())) return false;
  }
  // The turtle: its cell copied into the blank, then it swims across the sea and back.
  {
    AnmWriter w(1);
    const CELLRECT& t = kCellRects[size_t(C_TURTLE)];
    w.Image(0, "mg03_file3.epa");
    w.Cmd(0, 6, {0, 0, 0, t.w, t.h, t.x, t.y});
    // Taken after the copy, so the loop repeats only the swim.
    const uint32_t loop = w.Here(0);
    // The distance includes the turtle's own width, to carry it fully past the board. The way back
    // has a time of 0 and undoes the whole distance, so each round starts from the same place.
    w.Cmd(0, 7, {kBoardW + t.w, 0, 24000}).Cmd(0, 5, {3000}).Cmd(0, 7, {-(kBoardW + t.w), 0, 0});
    w.Cmd(0, 5, {6000}).Cmd(0, 2, {int32_t(loop)});
    if (!p.File("mg03_turtle.anm", w.Build())) return false;
  }
  // The hit marks blink.
  AnmWriter w(1);
  const uint32_t loop = w.Here(0);
  w.Cmd(0, 12, {120, 150}).Cmd(0, 12, {255, 150}).Cmd(0, 2, {int32_t(loop)});
  return p.File("mg03_hit.anm", w.Build());
}

// Plays the notes, given as frequency and milliseconds, one after another; a frequency of 0 makes
// a rest. Volume must stay within 1 for the samples to fit 16 bits.
std::vector<int16_t> Tone(std::initializer_list<std::pair<float, int>> notes, float volume = 0.35f) {
  std::vector<int16_t> pcm;
  for (const auto& [freq, ms] : notes) {
    const int n = kRate * ms / 1000;
    for (int i = 0; i < n; ++i) {
      // Fades in over 5 ms and out over 20 ms, so notes meet near zero without a click. A 15 ms
      // note is shorter than its fade-out and reaches only about half the volume.
      const float env = std::min(1.0f, float(n - i) / (kRate * 0.02f)) * std::min(1.0f, i / (kRate * 0.005f));
      const float v = freq > 0 ? std::sin(6.2831853f * freq * float(i) / kRate) : 0.0f;
      pcm.push_back(int16_t(v * env * volume * 32767.0f));
    }
  }
  return pcm;
}

// The generator is seeded by the caller, so a given seed yields the same samples on every run.
std::vector<int16_t> Noise(int ms, float volume, uint32_t seed) {
  std::vector<int16_t> pcm(size_t(kRate) * ms / 1000);
  for (size_t i = 0; i < pcm.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const float env = 1.0f - float(i) / float(pcm.size());
    // Takes 15 bits of the state and maps 0 to -1, 16384 to 0 and 32767 to just under 1.
    pcm[i] = int16_t((float((seed >> 16) & 0x7FFF) / 16384.0f - 1.0f) * env * volume * 32767.0f);
  }
  return pcm;
}

bool Sounds(sample_pack::PACK& p) {
  int serial = 3000;
  const struct {
    const char* name;
    std::vector<int16_t> pcm;
  } effects[] = {
      {"SE_301", Tone({{1200, 40}})},
      {"SE_302", Tone({{660, 80}, {990, 120}})},
      {"SE_303", Tone({{880, 60}, {440, 90}})},
      {"SE_304", Tone({{700, 50}})},
      {"SE_305", Tone({{523, 80}, {659, 80}, {784, 120}})},
      {"SE_306", Tone({{784, 70}, {1047, 140}})},
      {"SE_307", Tone({{1400, 60}, {0, 30}, {1400, 60}, {0, 30}, {1400, 90}}, 0.5f)},
      {"SE_308", Tone({{392, 90}, {523, 90}, {659, 180}}, 0.45f)},
      {"SE_309", Tone({{523, 100}, {659, 100}, {784, 100}, {1047, 300}}, 0.45f)},
      {"SE_310", Tone({{392, 150}, {330, 150}, {262, 300}})},
      {"SE_REEL_r", Tone({{1800, 15}, {0, 30}, {1800, 15}, {0, 30}, {1800, 15}}, 0.3f)},
      {"SE_ZABAN_a", Noise(700, 0.2f, 7)},
      {"SE_ZABAN_b", Noise(900, 0.2f, 11)},
      {"SE_ZABAN_d", Noise(300, 0.4f, 13)},
  };
  for (const auto& e : effects)
    if (!p.Effect(e.name, e.pcm, 1, kRate, serial++)) return false;
  // A calm tune of eight bars for the fishing game.
  std::vector<int16_t> music;
  const float bars[8][4] = {{262, 330, 392, 330}, {294, 349, 440, 349}, {262, 330, 392, 523}, {247, 294, 392, 294},
                            {220, 262, 330, 262}, {247, 294, 349, 294}, {262, 330, 392, 330}, {262, 330, 262, 196}};
  for (const auto& bar : bars)
    for (float f : bar) {
      // Each note lasts 375 ms, so the 32 notes make about 12 seconds.
      const std::vector<int16_t> note = Tone({{f, 375}}, 0.25f);
      music.insert(music.end(), note.begin(), note.end());
    }
  if (!p.Music("BGM010", music, 1, kRate, serial++)) return false;
  // Partner 1's lines.
  const struct {
    const char* name;
    const char* text;
  } lines[] = {
      {"BEL_S20015", "Let's go fishing!"},  {"BEL_S20016", "Where shall we cast?"},
      {"BEL_S20017", "Pick a good spot."},  {"BEL_S20018", "Here we go!"},
      {"BEL_S20019", "Nice cast."},         {"BEL_S20020", "A bite!"},
      {"BEL_S20021", "Something's on!"},    {"BEL_S20022", "Keep reeling!"},
      {"BEL_S20023", "Don't let go!"},      {"BEL_S20024", "You can do it!"},
      {"BEL_S20025", "Got it!"},            {"BEL_S20026", "What a catch!"},
      {"BEL_S20027", "Well done!"},         {"BEL_S20028", "It got away."},
      {"BEL_S20029", "So close."},          {"BEL_S20030", "Next time."},
      {"BEL_S20031", "Our fish book."},     {"BEL_S20032", "Look at all these fish."},
  };
  for (const auto& l : lines)
    if (!p.SpokenVoice(l.name, l.text, serial++)) return false;
  return true;
}

// A namespace-scope object, constructed during static initialisation; nothing in this file calls
// the function it is given.
const sample_pack::Part part("fishing", [](sample_pack::PACK& p) {
  return Pictures(p) && Animations(p) && Sounds(p);
});

}  // namespace
