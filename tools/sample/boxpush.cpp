// The box-pushing game's pictures, music, sound effects and partner 3's lines. The pictures are
// painted from flat shapes and a 5 x 7 letter set; where each look lies inside them comes from
// the game's own layout header, so the game and its pictures always agree.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../../src/minigame/soukoban_looks.h"
#include "../sample_sound.h"
#include "pack.h"

namespace {

using skb::LOOK;

// ---- painting ----------------------------------------------------------------------------------

struct CANVAS {
  int32_t w, h;
  // Row by row from the top, so dot x, y is at y * w + x; the size stays w * h after construction.
  std::vector<uint32_t> px;  // 0xAARRGGBB
  CANVAS(int32_t width, int32_t height, uint32_t fill = 0) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

  // Drops dots outside the canvas, so the shapes built on it may hang over an edge. It replaces
  // the old dot, alpha included, without blending: what is painted later wins, and colour 0 cuts a
  // clear hole.
  void Put(int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t c) {
    for (int32_t j = 0; j < rh; ++j)
      for (int32_t i = 0; i < rw; ++i) Put(x + i, y + j, c);
  }
  // The four bars lie inside the rectangle, so the outer size stays rw x rh. They overlap in the
  // corners, which does no harm because Put replaces.
  void Frame(int32_t x, int32_t y, int32_t rw, int32_t rh, int32_t t, uint32_t c) {
    Fill(x, y, rw, t, c);
    Fill(x, y + rh - t, rw, t, c);
    Fill(x, y, t, rh, c);
    Fill(x + rw - t, y, t, rh, c);
  }
  // Spans 2 * r + 1 dots around the centre dot: radius 4 is 9 across, and radius 0 is a single
  // dot.
  void Disc(int32_t cx, int32_t cy, int32_t r, uint32_t c) {
    for (int32_t j = -r; j <= r; ++j)
      for (int32_t i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r) Put(cx + i, cy + j, c);
  }
  // Blends each row from top to bottom, alpha as well as colour.
  void Gradient(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t top, uint32_t bottom) {
    for (int32_t j = 0; j < rh; ++j) {
      // Runs from 0 on the first row to 255 on the last; a single row takes the top colour and
      // avoids a division by zero. In a 40-row bar, row 20 gives 20 * 255 / 39 = 130, so a channel
      // going from 40 to 24 becomes (40 * 125 + 24 * 130) / 255 = 31.
      const uint32_t t = rh > 1 ? static_cast<uint32_t>(j * 255 / (rh - 1)) : 0;
      uint32_t c = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        c |= ((a * (255 - t) + b * t) / 255) << shift;
      }
      Fill(x, y + j, rw, 1, c);
    }
  }
  // Text in the 5 x 7 letters, each dot scale x scale.
  void Text(int32_t x, int32_t y, const char* text, int32_t scale, uint32_t c);
};

// Gives seven rows from top to bottom, five dots each in the low bits, with 0x10 the leftmost. The
// rows are static, so the pointer stays valid. Only capitals, digits and the exclamation mark have
// dots; other characters, small letters among them, come out blank but still take up a letter's
// room in CANVAS::Text.
const uint8_t* Glyph(char ch) {
  static const uint8_t kLetters[26][7] = {
      {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
      {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
      {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
      {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
      {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
      {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
      {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
      {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
      {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
      {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
      {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
      {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
      {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}};
  static const uint8_t kDigits[10][7] = {
      {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
      {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
      {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
      {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
      {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};
  static const uint8_t kBang[7] = {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04};
  static const uint8_t kBlank[7] = {};
  if (ch >= 'A' && ch <= 'Z') return kLetters[ch - 'A'];
  if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
  if (ch == '!') return kBang;
  return kBlank;
}

void CANVAS::Text(int32_t x, int32_t y, const char* text, int32_t scale, uint32_t c) {
  for (int32_t n = 0; text[n]; ++n) {
    const uint8_t* g = Glyph(text[n]);
    for (int32_t row = 0; row < 7; ++row)
      for (int32_t col = 0; col < 5; ++col)
        if (g[row] & (0x10 >> col)) Fill(x + n * 6 * scale + col * scale, y + row * scale, scale, scale, c);
  }
}

// Leaves out the gap after the last letter, so that Centred balances the visible dots: START at
// scale 3 is (5 * 6 - 1) * 3 = 87. An empty text has to be a case of its own, or the width would
// be negative.
int32_t TextWidth(const char* text, int32_t scale) {
  int32_t n = 0;
  while (text[n]) ++n;
  return n > 0 ? (n * 6 - 1) * scale : 0;
}

// Text larger than the look starts before its edge and paints over the neighbours in the sheet,
// since Put clips only at the canvas. Check the width with TextWidth when changing a label: PUSH
// at scale 2 needs 46 x 14.
void Centred(CANVAS& c, const LOOK& at, const char* text, int32_t scale, uint32_t colour) {
  c.Text(at.x + (at.w - TextWidth(text, scale)) / 2, at.y + (at.h - 7 * scale) / 2, text, scale, colour);
}

// Takes the size from the canvas itself, so that size and pixel count agree.
bool Add(sample_pack::PACK& p, const char* name, const CANVAS& c, bool alpha) {
  return p.Picture(name, c.w, c.h, alpha, c.px);
}

// ---- the pictures -------------------------------------------------------------------------------

constexpr uint32_t kInk = 0xFF202838;
constexpr uint32_t kPaper = 0xFFF4EEDC;
constexpr uint32_t kGold = 0xFFF0C040;

// The character, 32 x 32, facing a direction (0 down, 1 up, 2 left, 3 right), a step of the
// walk (-1, 0, 1) and pushing with its arms out.
void PaintCharacter(CANVAS& c, int32_t x, int32_t y, int32_t facing, int32_t step, bool pushing, uint32_t coat,
                    uint32_t hair) {
  const uint32_t skin = 0xFFF2C9A0;
  // The step moves the legs against each other by 2 dots each: at -1 they stand apart at 8 and 19,
  // at 0 they are at 10 and 17, at 1 they overlap at 12 and 15.
  c.Fill(x + 10 + step * 2, y + 26, 5, 5, kInk);  // legs
  c.Fill(x + 17 - step * 2, y + 26, 5, 5, kInk);
  c.Fill(x + 9, y + 15, 14, 12, coat);            // body
  // The head reaches down to row 17 and the body starts at row 15, so painting the head second
  // keeps the chin in front. Hair and eyes must follow the head for the same reason.
  c.Disc(x + 16, y + 10, 7, skin);                // head
  c.Fill(x + 9, y + 3, 14, 4, hair);
  if (facing == 1) c.Fill(x + 9, y + 3, 14, 9, hair);  // the back of the head
  // Both eyes slide 3 dots toward the side faced, so left puts them at 10 and 15, right at 16 and
  // 21.
  const int32_t eye = facing == 2 ? -3 : facing == 3 ? 3 : 0;
  if (facing != 1) {
    c.Fill(x + 13 + eye, y + 10, 2, 2, kInk);
    c.Fill(x + 18 + eye, y + 10, 2, 2, kInk);
  }
  if (pushing) {  // arms stretched toward the cargo
    // The side arms begin where the body ends (columns 9 to 22) and reach columns 1 and 30, which
    // keeps them inside the 32-dot cell.
    if (facing == 2) c.Fill(x + 1, y + 16, 8, 3, skin);
    else if (facing == 3) c.Fill(x + 23, y + 16, 8, 3, skin);
    else if (facing == 1) c.Fill(x + 10, y + 12, 12, 3, skin);
    else c.Fill(x + 10, y + 24, 12, 3, skin);
  }
}

// The 22 looks by their index: standing, walking and pushing per direction.
void PaintCharacterSet(CANVAS& c, int32_t set, uint32_t coat, uint32_t hair) {
  struct L {
    int32_t facing, step;
    bool push;
  };
  // The position in this table is the look's index, so the order must match what
  // skb::CharacterLook expects. Down and up have five looks, left and right six, because only the
  // side views have a pushing pose without a step: 5 + 5 + 6 + 6 = 22.
  static const L kLooks[skb::kCharacterLooks] = {
      {0, 0, false}, {0, -1, false}, {0, 1, false}, {0, -1, true}, {0, 1, true},                   // down 0-4
      {1, 0, false}, {1, -1, false}, {1, 1, false}, {1, -1, true}, {1, 1, true},                   // up 5-9
      {2, 0, false}, {2, -1, false}, {2, 1, false}, {2, 0, true},  {2, -1, true}, {2, 1, true},    // left 10-15
      {3, 0, false}, {3, -1, false}, {3, 1, false}, {3, 0, true},  {3, -1, true}, {3, 1, true}};  // right 16-21
  for (int32_t i = 0; i < skb::kCharacterLooks; ++i) {
    const LOOK at = skb::CharacterLook(set, i);
    PaintCharacter(c, at.x, at.y, kLooks[i].facing, kLooks[i].step, kLooks[i].push, coat, hair);
  }
}

// The box is 28 x 28 with a 2-dot margin that is left untouched, so whatever was there before
// shows around it.
void PaintCargo(CANVAS& c, int32_t x, int32_t y) {
  c.Fill(x + 2, y + 2, 28, 28, 0xFFB07838);
  c.Frame(x + 2, y + 2, 28, 28, 2, 0xFF603818);
  c.Fill(x + 4, y + 15, 24, 2, 0xFF603818);
  c.Fill(x + 15, y + 4, 2, 24, 0xFF603818);
}

// The upright arms are r long and the slanted ones r / 2: radius 14 gives a cross 29 dots wide
// with diagonals reaching 7 dots out.
void PaintStar(CANVAS& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  for (int32_t i = -r; i <= r; ++i) {
    c.Put(cx + i, cy, colour);
    c.Put(cx, cy + i, colour);
    if (std::abs(i) <= r / 2) {
      c.Put(cx + i, cy + i, colour);
      c.Put(cx + i, cy - i, colour);
    }
  }
}

CANVAS MainFile() {
  CANVAS c(skb::kMainWidth, skb::kMainHeight);
  // Tiles.
  for (int32_t j = 0; j < 62; j += 32)
    for (int32_t i = 0; i < 62; i += 32) {
      // Two by two tiles of 32, 64 x 64 in all; the discs stay within their tile, so none is cut
      // at a seam.
      c.Fill(skb::kOutside.x + i, skb::kOutside.y + j, 32, 32, 0xFF3A5A3A);
      c.Disc(skb::kOutside.x + i + 10, skb::kOutside.y + j + 12, 4, 0xFF4E784A);
      c.Disc(skb::kOutside.x + i + 24, skb::kOutside.y + j + 24, 3, 0xFF4E784A);
    }
  c.Fill(skb::kWall.x, skb::kWall.y, 32, 32, 0xFF6A6E7A);
  for (int32_t row = 0; row < 4; ++row) {
    c.Fill(skb::kWall.x, skb::kWall.y + row * 8 + 7, 32, 1, 0xFF484C58);
    // One upright joint per course, at 24 in even and 8 in odd courses. The shift of 16, half a
    // tile, staggers the bricks even where tiles stand side by side.
    c.Fill(skb::kWall.x + (row % 2 ? 8 : 24), skb::kWall.y + row * 8, 1, 8, 0xFF484C58);
  }
  c.Fill(skb::kFloor.x, skb::kFloor.y, 32, 32, 0xFFD8CCA8);
  c.Frame(skb::kFloor.x, skb::kFloor.y, 32, 32, 1, 0xFFC4B890);
  c.Fill(skb::kBlock.x, skb::kBlock.y, 32, 32, 0xFF8A5A3A);
  c.Frame(skb::kBlock.x + 3, skb::kBlock.y + 3, 26, 26, 3, 0xFF5A3A22);
  // Clears the cell first, so the margin PaintCargo leaves stays fully transparent.
  c.Fill(skb::kCargo.x, skb::kCargo.y, 32, 32, 0);
  PaintCargo(c, skb::kCargo.x, skb::kCargo.y);
  c.Fill(skb::kExit.x, skb::kExit.y, 32, 32, 0xFF2E6ED0);
  c.Frame(skb::kExit.x + 4, skb::kExit.y + 4, 24, 24, 2, 0xFFFFFFFF);
  c.Fill(skb::kExit.x + 14, skb::kExit.y + 9, 4, 14, 0xFFFFFFFF);
  // The character: set 0 for every partner, set 1 for partner 3.
  PaintCharacterSet(c, 0, 0xFF3A6AC8, 0xFF4A3020);
  // The colours of both sets are repeated as plain numbers for the coats in ResultFile, and those
  // of set 1 in CutInFigure, so change them together to keep the figures alike.
  PaintCharacterSet(c, 1, 0xFFD04870, 0xFFE8B040);
  // Effects 209 to 220: smash, break, four bumps, four deliveries, two puffs of dust.
  {
    LOOK e = skb::EffectLook(0);
    PaintStar(c, e.x + 16, e.y + 16, 14, 0xFFFF8020);
    // The small star must follow the large one, whose arms would otherwise cover it.
    PaintStar(c, e.x + 16, e.y + 16, 8, 0xFFFFE060);
    e = skb::EffectLook(1);
    // The remainder scatters the fragments without random numbers: the rows are 6, 13, 20, 7, 14
    // and 21, while the columns go up by 4.
    for (int32_t k = 0; k < 6; ++k) c.Fill(e.x + 4 + k * 4, e.y + 6 + (k * 7) % 20, 5, 4, 0xFF909090);
    for (int32_t k = 0; k < 4; ++k) {  // bumps: a bar on the side that was hit
      e = skb::EffectLook(2 + k);
      // k 0 is the right edge, 1 the left, 2 the bottom and 3 the top, which is not the order used
      // for the character's facing.
      if (k < 2) c.Fill(e.x + (k == 0 ? 26 : 2), e.y + 4, 4, 24, 0xFFFFFFFF);
      else c.Fill(e.x + 4, e.y + (k == 2 ? 26 : 2), 24, 4, 0xFFFFFFFF);
    }
    for (int32_t k = 0; k < 4; ++k) {
      // Looks 6 to 9 get the same picture.
      e = skb::EffectLook(6 + k);
      PaintStar(c, e.x + 16, e.y + 16, 12, kGold);
      PaintStar(c, e.x + 8, e.y + 8, 4, 0xFFFFFFFF);
    }
    for (int32_t k = 0; k < 2; ++k) {
      e = skb::EffectLook(10 + k);
      c.Disc(e.x + 16, e.y + 20, 6, 0xC0E0D0B0);
      // The second puff lies to the left in look 10 and to the right in look 11. Where it overlaps
      // the first, the half-clear colour does not thicken, as Put replaces.
      c.Disc(e.x + (k ? 22 : 10), e.y + 16, 4, 0xC0E0D0B0);
    }
  }
  // The mode button and the menu button.
  auto button = [&](const LOOK& at, uint32_t face, const char* label) {
    // A disc of 30 under one of 27 leaves a 3-dot ink rim. The centre at 31 makes the button span
    // dots 1 to 61 of its look.
    c.Disc(at.x + 31, at.y + 31, 30, kInk);
    c.Disc(at.x + 31, at.y + 31, 27, face);
    Centred(c, at, label, 2, kInk);
  };
  button(skb::kNoSmashIcon, 0xFF909090, "--");
  button(skb::kPushIcon, 0xFF80C8F0, "PUSH");
  button(skb::kPushIconBlink, 0xFFB8E4FF, "PUSH");
  button(skb::kSmashIcon, 0xFFFF9040, "HIT");
  button(skb::kMenuButton, 0xFFE8E0D0, "MENU");
  button(skb::kMenuButtonHover, 0xFFFFF0A0, "MENU");
  // Smashes left: 0 to 8, and a plus for more.
  for (int32_t n = 0; n <= 9; ++n) {
    const LOOK at = skb::SmashCountLook(n);
    c.Fill(at.x + 4, at.y + 4, 56, 56, 0xFF302020);
    c.Frame(at.x + 4, at.y + 4, 56, 56, 3, 0xFFFF9040);
    const char text[2] = {n <= 8 ? static_cast<char>('0' + n) : '!', 0};
    Centred(c, at, n <= 8 ? text : "9!", 4, 0xFFFFE0A0);
  }
  // The four play-field arrows.
  auto arrow = [&](const LOOK& at, int32_t dir) {
    for (int32_t j = 0; j < at.h; ++j)
      for (int32_t i = 0; i < at.w; ++i) {
        // A triangle pointing in the direction.
        const int32_t along = dir == 0 ? at.h - 1 - j : dir == 1 ? j : dir == 2 ? at.w - 1 - i : i;
        const int32_t across = dir <= 1 ? i - at.w / 2 : j - at.h / 2;
        const int32_t length = dir <= 1 ? at.h : at.w;
        // Allows a half width that grows evenly with the distance from the tip, multiplied out to
        // avoid fractions. In an upward arrow 20 wide and 10 high, row 5 passes while across * 10
        // <= 5 * 20 / 2, so 5 dots to each side of the middle.
        if (std::abs(across) * length <= along * (dir <= 1 ? at.w : at.h) / 2) c.Put(at.x + i, at.y + j, 0xFFFFFFFF);
      }
  };
  arrow(skb::kArrowUp, 1);
  arrow(skb::kArrowDown, 0);
  arrow(skb::kArrowLeft, 3);
  arrow(skb::kArrowRight, 2);
  for (int32_t d = 0; d < 10; ++d) {
    const LOOK at = skb::MainDigit(d);
    const char text[2] = {static_cast<char>('0' + d), 0};
    // At scale 3 a digit is 15 x 21, so with the 2-dot inset the look has to offer at least 17 x
    // 23.
    c.Text(at.x + 2, at.y + 2, text, 3, 0xFFFFFFFF);
  }
  c.Gradient(skb::kBannerStrip.x, skb::kBannerStrip.y, skb::kBannerStrip.w, skb::kBannerStrip.h, 0xE0102040, 0xE0204080);
  // The words are placed by hand inside their looks, not by Centred: START covers 87 x 21 from 3
  // dots in, GIVE UP at scale 2 covers 82 x 14. A new wording or scale needs new offsets.
  c.Text(skb::kWordStart.x + 3, skb::kWordStart.y + 1, "START", 3, kGold);
  c.Text(skb::kWordClear.x + 10, skb::kWordClear.y + 2, "CLEAR", 3, kGold);
  c.Text(skb::kWordGiveUp.x + 1, skb::kWordGiveUp.y + 1, "GIVE UP", 2, 0xFFE0E0E0);
  c.Text(skb::kWordTimeUp.x + 1, skb::kWordTimeUp.y + 1, "TIME UP", 2, 0xFFFF6060);
  return c;
}

CANVAS PlayBackground() {
  CANVAS c(360, 640);
  c.Gradient(0, 0, 360, 640, 0xFF1A2A3A, 0xFF304A5A);
  return c;
}

// The frame over the map: the top bar with its displays and the bottom bar with the buttons;
// the field between them stays clear.
CANVAS PlayFrame() {
  // Starts fully transparent, and only the bars are painted, which is what keeps the field open.
  CANVAS c(360, 640);
  c.Gradient(0, 0, 360, 40, 0xFF283848, 0xFF182838);
  c.Text(16, 14, "TIME", 2, kPaper);
  c.Text(158, 14, "BOX", 2, kPaper);
  c.Fill(260, 16, 4, 24, kPaper);  // between remaining and total
  c.Gradient(0, 560, 360, 80, 0xFF182838, 0xFF283848);
  // The gold lines sit just inside the field, on rows 40 and 41 and rows 558 and 559, leaving rows
  // 42 to 557 clear. Moving a bar means moving its line too.
  c.Fill(0, 40, 360, 2, kGold);
  c.Fill(0, 558, 360, 2, kGold);
  return c;
}

CANVAS ResultFile() {
  CANVAS c(skb::kResultWidth, skb::kResultHeight);
  c.Fill(0, 0, 302, 302, 0xF0F4EEDC);
  c.Frame(0, 0, 302, 302, 4, 0xFF806040);
  c.Text(90, 14, "RESULT", 3, kInk);
  c.Fill(10, 180, 282, 2, 0xFF806040);
  for (int32_t set = 0; set < 2; ++set)
    for (int32_t look = 0; look < 3; ++look) {
      // Look 0 has no arm, look 1 has one on the left and look 2 one on the right; head and body
      // are the same in the three.
      const LOOK at = skb::FigureLook(set, look);
      const uint32_t coat = set ? 0xFFD04870 : 0xFF3A6AC8;
      c.Disc(at.x + 14, at.y + 9, 8, 0xFFF2C9A0);
      c.Fill(at.x + 6, at.y + 18, 17, 20, coat);
      if (look == 1) c.Fill(at.x + 0, at.y + 14, 6, 3, 0xFFF2C9A0);   // a wave
      if (look == 2) c.Fill(at.x + 23, at.y + 14, 6, 3, 0xFFF2C9A0);
    }
  for (int32_t i = 0; i < 27; ++i) {
    const LOOK at = skb::Letter(i);
    // Look 26 is the space: its cell gets no dots, but it gives every character of a text a look
    // to copy.
    const char text[2] = {i < 26 ? static_cast<char>('A' + i) : ' ', 0};
    c.Text(at.x + 1, at.y + 3, text, 2, kInk);
  }
  for (int32_t d = 0; d < 10; ++d) {
    const LOOK at = skb::ResultDigit(d);
    const char text[2] = {static_cast<char>('0' + d), 0};
    c.Text(at.x + 2, at.y + 2, text, 3, 0xFF803010);
  }
  c.Gradient(skb::kRibbon.x, skb::kRibbon.y, skb::kRibbon.w, skb::kRibbon.h, 0xFFE04040, 0xFFA02020);
  Centred(c, skb::kRibbon, "STAGE CLEAR!", 2, 0xFFFFFFFF);
  // Runs parallel to face, so the two arrays must keep the same order: plain, hover, idle.
  const LOOK ok[3] = {skb::kOkButton, skb::kOkButtonHover, skb::kOkButtonIdle};
  const uint32_t face[3] = {0xFF3A8A3A, 0xFF60C060, 0xFF4AA04A};
  for (int32_t i = 0; i < 3; ++i) {
    c.Fill(ok[i].x, ok[i].y, ok[i].w, ok[i].h, face[i]);
    c.Frame(ok[i].x, ok[i].y, ok[i].w, ok[i].h, 2, kInk);
    Centred(c, ok[i], "OK", 3, 0xFFFFFFFF);
  }
  return c;
}

CANVAS ResultBackground() {
  CANVAS c(360, 640);
  // The alpha of 0xE0 leaves the picture slightly see-through, so Pictures must add it with alpha
  // on.
  c.Gradient(0, 0, 360, 640, 0xE0203040, 0xE0405060);
  return c;
}

CANVAS SelectBase() {
  CANVAS c(360, 640);
  c.Gradient(0, 0, 360, 640, 0xFF2A4A6A, 0xFF102030);
  c.Text(82, 86, "STAGE", 4, kPaper);
  c.Fill(70, 585, 210, 40, 0xFF3A8A3A);
  c.Frame(70, 585, 210, 40, 2, kInk);
  c.Text(130, 596, "START", 3, 0xFFFFFFFF);
  return c;
}

CANVAS SelectFile() {
  CANVAS c(skb::kSelectWidth, skb::kSelectHeight);
  const LOOK plates[2] = {skb::kPlate, skb::kPlateLit};
  for (int32_t i = 0; i < 2; ++i) {
    const LOOK& at = plates[i];
    c.Fill(at.x, at.y, at.w, at.h, i ? 0xFFFFF4C0 : kPaper);
    c.Frame(at.x, at.y, at.w, at.h, 5, 0xFF806040);
    // A small map on the plate.
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 7; ++x) {
        const bool border = x == 0 || y == 0 || x == 6 || y == 4;
        // Squares of 22 at a pitch of 23 let one dot of the plate show as a grid line. The map
        // covers 7 * 23 by 5 * 23 dots from 25, 50.
        c.Fill(at.x + 25 + x * 23, at.y + 50 + y * 23, 22, 22, border ? 0xFF6A6E7A : 0xFFD8CCA8);
      }
    // Replaces the wall square in the last column of the middle row, so it must come after the
    // map.
    c.Fill(at.x + 25 + 6 * 23, at.y + 50 + 2 * 23, 22, 22, 0xFF2E6ED0);
    // The box is 28 wide against squares of 22, so it laps over its neighbours and has to be
    // painted last.
    PaintCargo(c, at.x + 95, at.y + 45 + 2 * 23);
  }
  c.Fill(skb::kStartHighlight.x, skb::kStartHighlight.y, 120, 40, 0x80FFFF80);
  // The pairs matter: the first two point left and the last two right, and the odd ones are the
  // hover looks in gold.
  const LOOK arrows[4] = {skb::kPrevArrow, skb::kPrevArrowHover, skb::kNextArrow, skb::kNextArrowHover};
  for (int32_t k = 0; k < 4; ++k) {
    const LOOK& at = arrows[k];
    const uint32_t colour = k % 2 ? kGold : 0xFFFFFFFF;
    for (int32_t j = 0; j < at.h; ++j) {
      // Counts rows from the nearer edge, so the bars grow to the middle and shrink again. With a
      // look 20 wide and 40 high, row 10 gives a bar of 10 * 20 * 2 / 40 = 10 dots and row 0 gives
      // none.
      const int32_t half = j < at.h / 2 ? j : at.h - 1 - j;
      const int32_t len = half * at.w * 2 / at.h;
      // Bars that end at the right edge put the tip on the left; those below start at the left
      // edge and put it on the right.
      if (k < 2) c.Fill(at.x + at.w - len, at.y + j, len, 1, colour);
      else c.Fill(at.x, at.y + j, len, 1, colour);
    }
  }
  for (int32_t d = 0; d < 10; ++d) {
    const LOOK at = skb::SelectDigit(d);
    const char text[2] = {static_cast<char>('0' + d), 0};
    c.Text(at.x + 2, at.y + 2, text, 3, kGold);
  }
  return c;
}

CANVAS CutInBand(bool flash) {
  CANVAS c(skb::kCutInBandWidth, skb::kCutInBandHeight);
  for (int32_t y = 0; y < c.h; ++y)
    for (int32_t x = 0; x < c.w; ++x) {
      // The sum x + y is constant along a diagonal, so the stripes slant, each 12 dots wide in a
      // row. Both versions use the same test and differ only in colour, so the stripes stay put
      // when one replaces the other.
      const bool stripe = ((x + y) / 12) % 2 == 0;
      c.Put(x, y, flash ? (stripe ? 0xF0FFFFFF : 0xF0FFE080) : (stripe ? 0xE0203060 : 0xE0304880));
    }
  return c;
}

// Only the coat differs between the two versions. The coordinates are fixed and reach column 298
// and row 289; on a smaller canvas Put would silently cut the hand or the body.
CANVAS CutInFigure(bool bright) {
  CANVAS c(skb::kCutInFigureWidth, skb::kCutInFigureHeight);
  const uint32_t coat = bright ? 0xFFFF70A0 : 0xFFD04870;
  c.Disc(150, 90, 55, 0xFFF2C9A0);
  c.Fill(95, 30, 110, 30, 0xFFE8B040);
  c.Fill(125, 85, 10, 10, kInk);
  c.Fill(165, 85, 10, 10, kInk);
  c.Fill(85, 150, 130, 140, coat);
  c.Fill(205, 170, 90, 26, 0xFFF2C9A0);  // the arm thrown forward
  c.Disc(280, 183, 18, 0xFFF2C9A0);
  return c;
}

CANVAS CutInCaption() {
  CANVAS c(skb::kCutInCaptionWidth, skb::kCutInCaptionHeight);
  c.Fill(0, 0, c.w, c.h, 0xE0000000);
  // The braces fill a LOOK in the order x, y, w, h, so the caption is centred on the whole canvas.
  Centred(c, {0, 0, c.w, c.h}, "SMASH!", 4, 0xFFFF9040);
  return c;
}

// ---- sounds ---------------------------------------------------------------------------------------

constexpr int kEffectRate = 22050;
constexpr int kSerialBase = 1000;  // game type 1

// A tone gliding from f0 to f1 Hz over ms, with a short attack and a decay; noise 0..1 mixes in
// a rough edge.
std::vector<int16_t> Tone(double f0, double f1, int32_t ms, double noise = 0.0) {
  // Whole samples only: 250 ms gives 22050 * 250 / 1000 = 5512. ms must not be negative, since the
  // cast would turn it into a huge length.
  const size_t n = static_cast<size_t>(kEffectRate) * static_cast<size_t>(ms) / 1000;
  std::vector<int16_t> pcm(n);
  double phase = 0.0;
  // A fixed start makes the noise, and so the pack, the same on every run.
  uint32_t seed = 12345;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double f = f0 + (f1 - f0) * t;
    // Adds up the angle step by step, so the wave stays continuous while the pitch glides.
    phase += 6.283185307179586 * f / kEffectRate;
    seed = seed * 1103515245u + 12345u;
    // Takes the upper bits, because the low bits of such a generator repeat quickly; the result
    // lies from -1 up to just under 1.
    const double r = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
    // Rises over the first twentieth and falls to nearly 0 at the end, so parts joined by Then
    // meet without a click.
    const double env = (t < 0.05 ? t / 0.05 : 1.0) * (1.0 - t);
    // The weights add up to 1, so for noise from 0 to 1 the value stays within -1 to 1 and the
    // scaled sample within 12000, well inside 16 bits.
    const double v = ((1.0 - noise) * std::sin(phase) + noise * r) * env;
    pcm[i] = static_cast<int16_t>(v * 12000.0);
  }
  return pcm;
}

// Both parts must have the same rate. Nested calls chain more of them: SE_101c is 2646 + 2646 +
// 7717 = 13009 samples.
std::vector<int16_t> Then(std::vector<int16_t> a, const std::vector<int16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A short looping tune for play: a bass and a light melody over eight seconds.
std::vector<int16_t> Music() {
  std::vector<sample_sound::NOTE> notes;
  static const int kBass[8] = {48, 48, 53, 53, 55, 55, 48, 48};
  static const int kTune[16] = {72, 74, 76, 79, 77, 76, 74, 72, 74, 76, 77, 79, 76, 74, 72, 71};
  for (int bar = 0; bar < 8; ++bar) {
    notes.push_back({bar * 1.0, 0.95, kBass[bar], 0.5f, -0.3f});
    notes.push_back({bar * 1.0 + 0.5, 0.45, kBass[bar] + 7, 0.3f, -0.3f});
  }
  for (int i = 0; i < 16; ++i) notes.push_back({i * 0.5, 0.45, kTune[i], 0.35f, 0.3f});
  // The 8.0 has to match the notes: 8 bars of 1.0 and 16 tune notes of 0.5 both come to 8.
  return sample_sound::Render(notes, 8.0);
}

bool Sounds(sample_pack::PACK& p) {
  struct FX {
    const char* name;
    std::vector<int16_t> pcm;
  };
  const FX effects[] = {
      {"SE_101a", Tone(400, 900, 250)},                           // the plate turns away
      {"SE_101b", Then(Tone(500, 300, 250), Tone(300, 150, 400))},  // time up
      {"SE_101c", Then(Then(Tone(523, 523, 120), Tone(659, 659, 120)), Tone(784, 784, 350))},  // clear
      {"SE_101d", Tone(300, 200, 400)},                           // give up
      {"SE_102", Tone(120, 90, 180, 0.6)},                        // a push
      {"SE_103", Tone(1200, 1200, 40)},                           // hover
      {"SE_104", Tone(600, 1000, 120)},                           // smash mode on
      {"SE_105", Tone(1000, 600, 120)},                           // smash mode off
      {"SE_106", Tone(200, 800, 300, 0.3)},                       // cut-in (partner 3)
      {"SE_107", Tone(250, 700, 300, 0.3)},                       // cut-in
      {"SE_108", Tone(150, 60, 350, 0.8)},                        // the blow (partner 3)
      {"SE_109", Tone(180, 70, 350, 0.8)},                        // the blow
      {"SE_110a", Tone(300, 150, 200, 0.5)},                      // a slide starts
      {"SE_110b", Tone(100, 80, 120, 0.7)},                       // it stops
      {"SE_111", Tone(800, 100, 300, 0.9)},                       // a block breaks
      {"SE_112", Then(Tone(880, 880, 80), Tone(1320, 1320, 200))},  // delivered
      {"SE_113", Tone(90, 70, 150, 0.4)},                         // an invisible block
      {"SE_114", Tone(700, 700, 50)},                             // stage step
  };
  // Counts up before each use, so the 18 effects get 1001 to 1018 in table order. An entry put in
  // the middle renumbers those after it, and the table must stay below 50 entries to keep clear of
  // the music's 1050.
  int serial = kSerialBase;
  for (const FX& fx : effects)
    if (!p.Effect(fx.name, fx.pcm, 1, kEffectRate, ++serial)) return false;
  if (!p.Music("BGM_WFC04", Music(), sample_sound::kMusicChannels, sample_sound::kMusicRate, kSerialBase + 50))
    return false;
  // Partner 3's lines.
  const struct {
    const char* name;
    const char* text;
  } lines[] = {
      {"GIM_S10076", "Let's move some cargo!"}, {"GIM_S10077", "This stage it is."},
      {"GIM_S10078", "Here we go!"},            {"GIM_S10068", "Hup!"},
      {"GIM_S10069", "Heave!"},                 {"GIM_S10071", "Push!"},
      {"GIM_S10079", "Smash!"},                 {"GIM_S10080", "Take that!"},
      {"GIM_S10081", "All delivered!"},         {"GIM_S10082", "We did it!"},
      {"GIM_S10083", "Out of time."},           {"GIM_S10084", "Oh no, time is up."},
  };
  // Restarts beyond the music, so the twelve lines get 1101 to 1112, again by their order.
  serial = kSerialBase + 100;
  for (const auto& line : lines)
    if (!p.SpokenVoice(line.name, line.text, ++serial)) return false;
  return true;
}

// Stops at the first picture that fails. Only the two bases that are painted opaque from edge to
// edge go in without alpha; the others have clear or half-clear parts.
bool Pictures(sample_pack::PACK& p) {
  return Add(p, "mg01_base", PlayBackground(), false) && Add(p, "mg01_base2", PlayFrame(), true) &&
         Add(p, "mg01_main_file", MainFile(), true) && Add(p, "mg01_rs_bg", ResultBackground(), true) &&
         Add(p, "mg01_rs_file", ResultFile(), true) && Add(p, "mg01_st_base", SelectBase(), false) &&
         Add(p, "mg01_st_file", SelectFile(), true) && Add(p, "mg01_cutin3b1", CutInBand(false), true) &&
         Add(p, "mg01_cutin3b2", CutInBand(true), true) && Add(p, "mg01_cutin3a1", CutInFigure(false), true) &&
         Add(p, "mg01_cutin3a2", CutInFigure(true), true) && Add(p, "mg01_cutin4s", CutInCaption(), true);
}

// Sounds are made only once the pictures are in, and a failure in either is passed on as false.
const sample_pack::Part part("boxpush", [](sample_pack::PACK& p) { return Pictures(p) && Sounds(p); });

}  // namespace
