// The dungeon game's pictures, music, effects and voices (game type 7): flat shapes, gradients
// and digits drawn from rectangles, laid out as the game's slot map places its sprites.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../sample_art.h"
#include "../sample_sound.h"
#include "pack.h"

namespace {

using sample_art::Canvas;
using sample_art::Circle;
using sample_art::Mix;
using sample_art::RGBA;
using sample_art::Rgb;
using sample_art::RoundRect;

const RGBA kClear = Rgb(0, 0, 0, 0.0f);
const RGBA kInk = Rgb(245, 240, 255);
const RGBA kGold = Rgb(240, 200, 110);
const RGBA kNight = Rgb(22, 18, 44);

// ---- drawing helpers ----

auto Box(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return std::max({x0 - x, x - x1, y0 - y, y - y1}); };
}

// The band between two shapes (inside the outer, outside the inner).
template <class Outer, class Inner>
auto Ring(Outer outer, Inner inner) {
  return [=](float x, float y) { return std::max(outer(x, y), -inner(x, y)); };
}

void Rect(Canvas& c, float x, float y, float w, float h, RGBA colour) {
  c.Fill(static_cast<int32_t>(x) - 1, static_cast<int32_t>(y) - 1, static_cast<int32_t>(x + w) + 1,
         static_cast<int32_t>(y + h) + 1, Box(x, y, x + w, y + h), colour);
}

void Panel(Canvas& c, float x, float y, float w, float h, RGBA edge, RGBA fill, float r = 8.0f) {
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  const int32_t x1 = static_cast<int32_t>(x + w), y1 = static_cast<int32_t>(y + h);
  c.Fill(x0, y0, x1, y1, RoundRect(x, y, x + w, y + h, r), edge);
  c.Fill(x0, y0, x1, y1, RoundRect(x + 3, y + 3, x + w - 3, y + h - 3, r - 2 > 1 ? r - 2 : 1), fill);
}

// A vertical gradient over the whole canvas (rows are flat, which keeps the files small).
void Gradient(Canvas& c, RGBA top, RGBA bottom) {
  const float h = static_cast<float>(c.Height());
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, [](float, float) { return -1.0f; },
         [&](float, float y) { return Mix(top, bottom, y / h); });
}

// A digit of seven bars in a w x h box at (x, y).
void Digit(Canvas& c, float x, float y, float w, float h, int d, RGBA colour) {
  static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float t = std::max(2.0f, w / 5.0f), m = y + h / 2;
  const unsigned bits = kSegments[d % 10];
  if (bits & 0x01) Rect(c, x, y, w, t, colour);                  // top
  if (bits & 0x02) Rect(c, x + w - t, y, t, h / 2, colour);      // upper right
  if (bits & 0x04) Rect(c, x + w - t, m, t, h / 2, colour);      // lower right
  if (bits & 0x08) Rect(c, x, y + h - t, w, t, colour);          // bottom
  if (bits & 0x10) Rect(c, x, m, t, h / 2, colour);              // lower left
  if (bits & 0x20) Rect(c, x, y, t, h / 2, colour);              // upper left
  if (bits & 0x40) Rect(c, x, m - t / 2, w, t, colour);          // middle
}

void Number(Canvas& c, float x, float y, float w, float h, int n, RGBA colour) {
  const std::string s = std::to_string(n);
  for (size_t i = 0; i < s.size(); ++i) Digit(c, x + static_cast<float>(i) * (w + w / 3), y, w, h, s[i] - '0', colour);
}

// A small ghost: a round head over a wavy skirt, two eyes.
void Ghost(Canvas& c, float cx, float cy, float r, RGBA body) {
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx, cy, r), body);
  Rect(c, cx - r, cy, 2 * r, r, body);
  for (int i = 0; i < 3; ++i) c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx - r + r / 3 + i * 2 * r / 3, cy + r, r / 3), body);
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx - r / 3, cy - r / 5, r / 6), kNight);
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx + r / 3, cy - r / 5, r / 6), kNight);
}

// A figure for the partners: head and shoulders in the partner's colour.
void Figure(Canvas& c, float cx, float top, float scale, RGBA colour) {
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx, top + 40 * scale, 34 * scale), Rgb(250, 220, 190));
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, RoundRect(cx - 70 * scale, top + 80 * scale, cx + 70 * scale, top + 200 * scale, 30 * scale),
         colour);
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx - 12 * scale, top + 36 * scale, 4 * scale), kNight);
  c.Fill(0, 0, c.Width() - 1, c.Height() - 1, Circle(cx + 12 * scale, top + 36 * scale, 4 * scale), kNight);
}

const RGBA kPartnerColour[3] = {Rgb(220, 90, 110), Rgb(90, 170, 110), Rgb(90, 120, 220)};
const RGBA kStatColour[4] = {Rgb(230, 80, 90), Rgb(240, 150, 60), Rgb(80, 140, 240), Rgb(90, 210, 120)};
const RGBA kElementColour[5] = {Rgb(235, 90, 50), Rgb(60, 140, 240), Rgb(240, 220, 60), Rgb(250, 250, 220), Rgb(120, 60, 160)};

// ---- the pictures ----

std::vector<uint32_t> Background(RGBA top, RGBA bottom, RGBA band, float bandY, float bandH) {
  Canvas c(360, 640, top);
  Gradient(c, top, bottom);
  if (bandH > 0) Rect(c, 0, bandY, 360, bandH, band);
  return c.Pixels();
}

std::vector<uint32_t> LoadingBackground() {
  Canvas c(360, 640, kNight);
  Gradient(c, Rgb(14, 10, 30), Rgb(44, 30, 70));
  Ghost(c, 180, 300, 60, Rgb(230, 235, 255, 0.9f));
  return c.Pixels();
}

std::vector<uint32_t> Dot() {
  Canvas c(16, 16, kClear);
  c.Fill(0, 0, 15, 15, Circle(8, 8, 6), kGold);
  return c.Pixels();
}

// The 360 x 1350 map: a winding path with the ten stage buttons on it, numbered.
std::vector<uint32_t> MapBase() {
  Canvas c(360, 1350, kNight);
  Gradient(c, Rgb(40, 30, 80), Rgb(30, 60, 50));
  constexpr float kY[10] = {1155, 1033, 910, 787, 665, 541, 419, 296, 173, 51};
  for (int i = 0; i + 1 < 10; ++i) {
    const float ax = i % 2 == 0 ? 114 : 246, bx = i % 2 == 0 ? 246 : 114;
    c.Fill(0, static_cast<int32_t>(kY[i + 1]), 359, static_cast<int32_t>(kY[i] + 145),
           sample_art::Capsule(ax, kY[i] + 72, bx, kY[i + 1] + 72, 10), Rgb(150, 130, 100));
  }
  for (int i = 0; i < 10; ++i) {
    const float x = i % 2 == 0 ? 37 : 169, y = kY[i];
    Panel(c, x + 7, y + 7, 140, 131, kGold, Rgb(70, 50, 110), 20);
    Number(c, x + (i + 1 >= 10 ? 45 : 62), y + 45, 24, 50, i + 1, kInk);
  }
  return c.Pixels();
}

// The fog multiplied into the map: dark above its edge, white (no change) below it. The edge
// lies at left in the left column (odd stages) and at right in the right one, so that the
// first closed stage is covered and the open one below it is not.
std::vector<uint32_t> Fog(float left, float right) {
  Canvas c(360, 1350, Rgb(255, 255, 255));
  c.Fill(0, 0, 359, 1349, [](float, float) { return -1.0f; }, [left, right](float x, float y) {
    const float line = x < 180.0f ? left : right;
    const float t = std::clamp((line - y) / 24.0f, 0.0f, 1.0f);
    return Mix(Rgb(255, 255, 255), Rgb(60, 60, 80), t);
  });
  return c.Pixels();
}

// Sheet 4: the stage highlight, the cleared mark, the track's frame, the track and the thumb.
std::vector<uint32_t> StageSheet() {
  Canvas c(360, 420, kClear);
  c.Fill(0, 0, 153, 144, Ring(RoundRect(2, 2, 152, 143, 20), RoundRect(8, 8, 146, 137, 16)), Rgb(255, 240, 160, 0.9f));
  c.Fill(0, 0, 153, 144, RoundRect(8, 8, 146, 137, 16), Rgb(255, 255, 255, 0.15f));
  c.Fill(160, 0, 203, 43, Circle(182, 22, 20), Rgb(250, 200, 60));
  c.Fill(160, 0, 203, 43, sample_art::Capsule(172, 22, 180, 31, 3), Rgb(60, 120, 40));
  c.Fill(160, 0, 203, 43, sample_art::Capsule(180, 31, 194, 12, 3), Rgb(60, 120, 40));
  c.Fill(208, 0, 229, 419, RoundRect(208, 0, 230, 420, 10), Rgb(30, 24, 50, 0.8f));
  c.Fill(232, 0, 243, 394, RoundRect(232, 0, 244, 395, 6), Rgb(90, 80, 120));
  c.Fill(248, 0, 259, 176, RoundRect(248, 0, 260, 177, 6), kGold);
  return c.Pixels();
}

// Sheet 5: the menu bar's base, its five buttons (normal, then hover below) and the back button.
std::vector<uint32_t> MenuSheet() {
  Canvas c(360, 368, kClear);
  Rect(c, 0, 0, 360, 78, Rgb(30, 22, 60, 0.95f));
  Rect(c, 0, 0, 360, 3, kGold);
  for (int hover = 0; hover < 2; ++hover) {
    for (int i = 0; i < 5; ++i) {
      const float x = static_cast<float>(i * 72), y = 78.0f + 74.0f * static_cast<float>(hover);
      Panel(c, x + 2, y + 2, 67, 70, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(120, 90, 170) : Rgb(60, 44, 100), 10);
      // A symbol per screen: the map, the player, the partner, the bag, the workshop.
      const float cx = x + 35, cy = y + 36;
      switch (i) {
        case 0: Rect(c, cx - 18, cy - 14, 36, 28, kInk); Rect(c, cx - 2, cy - 14, 4, 28, Rgb(60, 44, 100)); break;
        case 1: Figure(c, cx, cy - 26, 0.25f, kInk); break;
        case 2: Figure(c, cx, cy - 26, 0.25f, kPartnerColour[0]); break;
        case 3: c.Fill(0, 0, 359, 367, RoundRect(cx - 16, cy - 10, cx + 16, cy + 18, 6), Rgb(200, 150, 90)); break;
        default: Rect(c, cx - 16, cy + 4, 32, 10, Rgb(160, 160, 170)); Rect(c, cx - 4, cy - 16, 8, 22, Rgb(160, 160, 170)); break;
      }
    }
    const float y = 226.0f + 71.0f * static_cast<float>(hover);
    Panel(c, 2, y + 2, 67, 67, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(120, 90, 170) : Rgb(60, 44, 100), 30);
    c.Fill(0, 0, 359, 367, sample_art::Trapezoid(y + 20, 33, 37, y + 50, 18, 52), kInk);
  }
  return c.Pixels();
}

// Sheet 6: the digit families, the status rows' labels, the icon frame, the partner's stats box,
// arrows and the five tabs (normal, hover, selected).
std::vector<uint32_t> StatusSheet() {
  Canvas c(360, 560, kClear);
  const RGBA familyColour[6] = {kInk, Rgb(140, 230, 150), Rgb(255, 230, 150), kInk, kInk, kGold};
  for (int f = 0; f < 6; ++f) {
    for (int d = 0; d < 10; ++d) Digit(c, static_cast<float>(d * 16 + 2), static_cast<float>(f * 24 + 2), 12, 20, d, familyColour[f]);
    if (f == 1) {
      Rect(c, 10 * 16 + 2, 24 + 11, 12, 3, familyColour[f]);
      Rect(c, 10 * 16 + 7, 24 + 6, 3, 12, familyColour[f]);
      Rect(c, 11 * 16 + 2, 24 + 11, 12, 3, Rgb(240, 120, 120));
    }
  }
  for (int r = 0; r < 4; ++r) {
    Panel(c, 200, static_cast<float>(24 * r), 60, 24, kStatColour[r], Rgb(40, 30, 70), 6);
    c.Fill(200, 24 * r, 259, 24 * r + 23, Circle(214, 24.0f * r + 12, 6), kStatColour[r]);
  }
  c.Fill(272, 0, 351, 79, Ring(RoundRect(272, 0, 352, 80, 12), RoundRect(277, 5, 347, 75, 9)), kGold);
  Panel(c, 0, 150, 170, 96, kGold, Rgb(40, 30, 70, 0.85f), 10);
  for (int r = 0; r < 3; ++r) c.Fill(0, 150, 169, 245, Circle(20, 150.0f + 20 + 30 * r, 8), kStatColour[r + 1]);
  Rect(c, 0, 250, 360, 4, kGold);
  for (int hover = 0; hover < 2; ++hover) {
    const float y = 260.0f + 62.0f * static_cast<float>(hover);
    const RGBA fill = hover ? Rgb(255, 240, 170) : kGold;
    c.Fill(0, static_cast<int32_t>(y), 29, static_cast<int32_t>(y) + 61, sample_art::Trapezoid(y + 6, 26, 26, y + 56, 26, 26),
           kClear);
    c.Fill(0, static_cast<int32_t>(y), 29, static_cast<int32_t>(y) + 61,
           [y](float px, float py) { return std::max(std::abs(py - (y + 31)) - (px - 4) * 0.9f, px - 26); }, fill);
    c.Fill(30, static_cast<int32_t>(y), 59, static_cast<int32_t>(y) + 61,
           [y](float px, float py) { return std::max(std::abs(py - (y + 31)) - (56 - px) * 0.9f, 34 - px); }, fill);
  }
  for (int kind = 0; kind < 3; ++kind) {
    const float y = kind == 0 ? 384.0f : kind == 1 ? 441.0f : 498.0f;
    for (int p = 0; p < 5; ++p) {
      const float x = static_cast<float>(68 * p);
      Panel(c, x + 1, y + 1, 66, 55, kind == 2 ? Rgb(255, 250, 220) : kGold,
            kind == 0 ? Rgb(60, 44, 100) : kind == 1 ? Rgb(120, 90, 170) : Rgb(200, 120, 80), 8);
      Digit(c, x + 26, y + 14, 16, 28, p + 1, kInk);
    }
  }
  return c.Pixels();
}

// Sheet 7: the confirmation's stage frame, panel track and thumb, the button band, go and back.
std::vector<uint32_t> ConfirmSheet() {
  Canvas c(360, 520, kClear);
  c.Fill(0, 0, 331, 203, Ring(RoundRect(0, 0, 332, 204, 12), RoundRect(6, 6, 326, 198, 8)), kGold);
  c.Fill(344, 0, 355, 153, RoundRect(344, 0, 356, 154, 6), Rgb(90, 80, 120));
  c.Fill(344, 160, 355, 193, RoundRect(344, 160, 356, 194, 6), kGold);
  Rect(c, 0, 244, 360, 92, Rgb(20, 14, 40, 0.8f));
  for (int hover = 0; hover < 2; ++hover) {
    const float y = 340.0f + 86.0f * static_cast<float>(hover);
    Panel(c, 1, y + 1, 119, 84, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(80, 170, 110) : Rgb(50, 120, 70), 14);
    c.Fill(0, static_cast<int32_t>(y), 120, static_cast<int32_t>(y) + 85,
           sample_art::Trapezoid(y + 22, 48, 50, y + 64, 48, 50), kClear);
    c.Fill(0, static_cast<int32_t>(y), 120, static_cast<int32_t>(y) + 85,
           [y](float px, float py) { return std::max(std::abs(py - (y + 43)) - (76 - px) * 0.8f, 46 - px); }, kInk);
    Panel(c, 122, y + 1, 119, 84, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(180, 90, 90) : Rgb(120, 50, 60), 14);
    c.Fill(121, static_cast<int32_t>(y), 241, static_cast<int32_t>(y) + 85,
           [y](float px, float py) { return std::max(std::abs(py - (y + 43)) - (px - 164) * 0.8f, px - 196); }, kInk);
  }
  return c.Pixels();
}

// Sheet 3: the item list's header (normal, then the workshop's), tab titles (carried, stored),
// tab looks, pop-up frame, hover bar and command buttons, the hover frame, the equipped mark,
// the track and the thumb.
std::vector<uint32_t> ItemSheet() {
  Canvas c(360, 680, kClear);
  for (int i = 0; i < 2; ++i) {
    const float y = 56.0f * static_cast<float>(i);
    Panel(c, 4, y + 4, 352, 48, kGold, i ? Rgb(90, 60, 40) : Rgb(50, 40, 90), 12);
    c.Fill(0, static_cast<int32_t>(y), 359, static_cast<int32_t>(y) + 55, RoundRect(24, y + 16, 56, y + 44, 6),
           Rgb(200, 150, 90));
  }
  for (int i = 0; i < 2; ++i) {
    const float y = 112.0f + 36.0f * static_cast<float>(i);
    Rect(c, 0, y + 32, 360, 3, i ? Rgb(120, 170, 240) : Rgb(240, 170, 120));
  }
  const struct { float x, y; bool lit; RGBA colour; } tabs[] = {
      {0, 184, false, Rgb(120, 170, 240)}, {104, 184, true, Rgb(120, 170, 240)},
      {208, 184, false, Rgb(240, 170, 120)}, {0, 232, true, Rgb(240, 170, 120)}};
  for (const auto& t : tabs) {
    Panel(c, t.x + 1, t.y + 1, 102, 46, t.lit ? kInk : t.colour, t.lit ? t.colour : Rgb(40, 30, 70), 10);
    c.Fill(0, 0, 359, 679, RoundRect(t.x + 36, t.y + 12, t.x + 68, t.y + 36, 5), t.lit ? Rgb(40, 30, 70) : t.colour);
  }
  Panel(c, 0, 280, 150, 134, kGold, Rgb(30, 24, 56, 0.95f), 10);
  Rect(c, 150, 280, 120, 22, Rgb(255, 255, 255, 0.35f));
  const RGBA commands[7] = {Rgb(220, 120, 60), Rgb(150, 110, 80), Rgb(90, 190, 110), Rgb(200, 70, 70),
                            Rgb(90, 130, 220), Rgb(120, 200, 220), Rgb(130, 130, 140)};
  for (int k = 0; k < 7; ++k) {
    const float y = 280.0f + 22.0f * static_cast<float>(k);
    Panel(c, 241, y + 1, 118, 20, commands[k], Rgb(40, 30, 70), 6);
    c.Fill(240, static_cast<int32_t>(y), 359, static_cast<int32_t>(y) + 21, Circle(256, y + 11, 5), commands[k]);
  }
  c.Fill(0, 440, 158, 484, Ring(RoundRect(0, 440, 159, 485, 8), RoundRect(3, 443, 156, 482, 6)), Rgb(255, 240, 160));
  c.Fill(160, 440, 189, 469, Circle(175, 455, 13), Rgb(240, 200, 60));
  c.Fill(160, 440, 189, 469, Circle(175, 455, 6), Rgb(120, 60, 30));
  c.Fill(200, 440, 211, 674, RoundRect(200, 440, 212, 675, 6), Rgb(90, 80, 120));
  c.Fill(220, 440, 231, 479, RoundRect(220, 440, 232, 480, 6), kGold);
  return c.Pixels();
}

// Sheet 8: the workshop's two box frames with a plus between, the description frame, the result
// frame and the combine button (normal and hover; done and done-hover to the right).
std::vector<uint32_t> WorkshopSheet() {
  Canvas c(360, 300, kClear);
  for (float x : {52.0f, 222.0f})
    c.Fill(0, 0, 359, 89, Ring(RoundRect(x, 5, x + 80, 85, 12), RoundRect(x + 4, 9, x + 76, 81, 9)), kGold);
  Rect(c, 168, 42, 24, 6, kInk);
  Rect(c, 177, 33, 6, 24, kInk);
  Panel(c, 0, 90, 240, 104, Rgb(150, 140, 190), Rgb(20, 16, 40, 0.85f), 10);
  c.Fill(240, 90, 319, 169, Ring(RoundRect(240, 90, 320, 170, 12), RoundRect(245, 95, 315, 165, 9)), Rgb(255, 240, 170));
  for (int done = 0; done < 2; ++done) {
    for (int hover = 0; hover < 2; ++hover) {
      const float x = 140.0f * static_cast<float>(done), y = 200.0f + 48.0f * static_cast<float>(hover);
      Panel(c, x + 1, y + 1, 136, 46, hover ? Rgb(255, 240, 170) : kGold,
            done ? (hover ? Rgb(90, 150, 200) : Rgb(60, 110, 160)) : (hover ? Rgb(220, 130, 70) : Rgb(170, 90, 50)), 12);
      if (done) {
        c.Fill(0, 0, 359, 299, sample_art::Capsule(x + 52, y + 24, x + 64, y + 34, 3), kInk);
        c.Fill(0, 0, 359, 299, sample_art::Capsule(x + 64, y + 34, x + 86, y + 14, 3), kInk);
      } else {
        Rect(c, x + 56, y + 21, 26, 6, kInk);
        Rect(c, x + 66, y + 11, 6, 26, kInk);
      }
    }
  }
  return c.Pixels();
}

// A list cell: the item's icon colour, its number and a frame, 159 x 45.
std::vector<uint32_t> ListCell(RGBA colour, int number) {
  Canvas c(159, 45, kClear);
  Panel(c, 1, 1, 157, 43, Rgb(150, 140, 190), Rgb(40, 30, 70, 0.9f), 8);
  c.Fill(0, 0, 158, 44, RoundRect(8, 7, 38, 37, 6), colour);
  if (number) Number(c, 50, 12, 9, 20, number, kInk);
  return c.Pixels();
}

// Sheet 1: the walk's top and bottom bands, the counters' box, digits, the progress bar, the talk
// panel and the status, items and leave buttons with their hover cells.
std::vector<uint32_t> WalkSheet() {
  Canvas c(360, 520, kClear);
  Rect(c, 0, 0, 360, 40, Rgb(20, 14, 40, 0.85f));
  Rect(c, 0, 40, 360, 130, Rgb(20, 14, 40, 0.85f));
  Rect(c, 0, 40, 360, 3, kGold);
  // The counters' frame lies over the digits (a later slot): only its edge is painted.
  c.Fill(0, 170, 149, 209, Ring(RoundRect(0, 170, 150, 210, 8), RoundRect(3, 173, 147, 207, 6)), kGold);
  c.Fill(0, 170, 149, 209, Circle(20, 190, 9), Rgb(240, 200, 60));
  c.Fill(0, 170, 149, 209, Circle(96, 190, 9), Rgb(200, 200, 240));
  for (int d = 0; d < 10; ++d) Digit(c, 160.0f + 16.0f * static_cast<float>(d) + 2, 172, 12, 20, d, kInk);
  c.Fill(0, 220, 159, 231, RoundRect(0, 220, 160, 232, 5), Rgb(120, 220, 140));
  Panel(c, 0, 240, 330, 200, kPartnerColour[1], Rgb(20, 16, 40, 0.92f), 14);
  const RGBA buttons[3] = {Rgb(90, 130, 220), Rgb(200, 150, 90), Rgb(200, 80, 80)};
  for (int hover = 0; hover < 2; ++hover) {
    const float y = 440.0f + 74.0f * static_cast<float>(hover);
    for (int b = 0; b < 2; ++b) {
      Panel(c, 70.0f * static_cast<float>(b) + 1, y + 1, 68, 72, hover ? Rgb(255, 240, 170) : kGold,
            hover ? Mix(buttons[b], kInk, 0.3f) : buttons[b], 12);
    }
    const float ly = 440.0f + 27.0f * static_cast<float>(hover);
    Panel(c, 141, ly, 105, 27, hover ? Rgb(255, 240, 170) : kGold, hover ? Mix(buttons[2], kInk, 0.3f) : buttons[2], 8);
  }
  return c.Pixels();
}

// Sheet 2: the drops button (normal, hover below), the leave question's panel, yes and no (hover
// cells below).
std::vector<uint32_t> PanelSheet() {
  Canvas c(360, 390, kClear);
  for (int hover = 0; hover < 2; ++hover)
    Panel(c, 1, 60.0f * static_cast<float>(hover) + 1, 118, 58, hover ? Rgb(255, 240, 170) : kGold,
          hover ? Rgb(230, 170, 80) : Rgb(180, 120, 50), 12);
  Panel(c, 0, 120, 300, 150, kGold, Rgb(24, 18, 48, 0.95f), 16);
  for (int hover = 0; hover < 2; ++hover) {
    const float y = 270.0f + 60.0f * static_cast<float>(hover);
    Panel(c, 1, y + 1, 118, 58, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(90, 170, 110) : Rgb(50, 120, 70), 12);
    Panel(c, 121, y + 1, 118, 58, hover ? Rgb(255, 240, 170) : kGold, hover ? Rgb(180, 90, 90) : Rgb(120, 50, 60), 12);
  }
  return c.Pixels();
}

const RGBA kCardColour[5] = {Rgb(0, 0, 0), Rgb(240, 220, 140), Rgb(70, 60, 110), Rgb(150, 90, 170), Rgb(230, 120, 60)};
const RGBA kEventColour[5] = {Rgb(200, 200, 240), Rgb(240, 200, 60), Rgb(120, 200, 140), Rgb(230, 140, 170), Rgb(140, 140, 150)};

std::vector<uint32_t> CardBack(int kind) {
  Canvas c(110, 170, kClear);
  Panel(c, 0, 0, 110, 170, kGold, kCardColour[kind], 12);
  c.Fill(0, 0, 109, 169, Circle(55, 85, 26), Mix(kCardColour[kind], kInk, 0.4f));
  return c.Pixels();
}

std::vector<uint32_t> CardFace(int event) {
  Canvas c(110, 170, kClear);
  Panel(c, 0, 0, 110, 170, kGold, Rgb(250, 245, 230), 12);
  if (event == 0) Ghost(c, 55, 80, 28, kEventColour[0]);
  else c.Fill(0, 0, 109, 169, Circle(55, 85, 28), kEventColour[event]);
  return c.Pixels();
}

std::vector<uint32_t> EventPicture(int event) {
  Canvas c(280, 160, kClear);
  Panel(c, 0, 0, 280, 160, Rgb(150, 140, 190), Rgb(20, 16, 40, 0.8f), 14);
  if (event == 0) Ghost(c, 140, 70, 40, kEventColour[0]);
  else if (event >= 1) c.Fill(0, 0, 279, 159, Circle(140, 80, 40), kEventColour[event]);
  return c.Pixels();
}

std::vector<uint32_t> EventIcon(int event) {
  Canvas c(40, 40, kClear);
  c.Fill(0, 0, 39, 39, Circle(20, 20, 16), kEventColour[event]);
  return c.Pixels();
}

std::vector<uint32_t> Icon(RGBA colour, int number) {
  Canvas c(72, 72, kClear);
  Panel(c, 2, 2, 68, 68, kGold, Rgb(40, 30, 70), 12);
  if (number == 0) {
    c.Fill(0, 0, 71, 71, Circle(36, 36, 16), Rgb(120, 110, 150));
  } else {
    c.Fill(0, 0, 71, 71, RoundRect(18, 16, 54, 56, 12), colour);
    Number(c, 22, 28, 7, 14, number, kNight);
  }
  return c.Pixels();
}

std::vector<uint32_t> LevelBadge(int level) {
  Canvas c(360, 72, kClear);
  c.Fill(280, 0, 359, 71, Circle(316, 36, 32), kGold);
  c.Fill(280, 0, 359, 71, Circle(316, 36, 27), Rgb(70, 40, 110));
  Digit(c, 306, 20, 20, 32, level, kInk);
  return c.Pixels();
}

std::vector<uint32_t> SkillStrip(int skill) {
  Canvas c(360, 64, kClear);
  Panel(c, 2, 2, 340, 60, Rgb(150, 140, 190), Rgb(44, 34, 80), 10);
  c.Fill(0, 0, 359, 63, Circle(34, 32, 20), kElementColour[skill % 5]);
  Number(c, 70, 20, 14, 24, skill, kInk);
  return c.Pixels();
}

std::vector<uint32_t> Element(int e) {
  Canvas c(32, 32, kClear);
  c.Fill(0, 0, 31, 31, Circle(16, 16, 14), kElementColour[e]);
  c.Fill(0, 0, 31, 31, Circle(16, 16, 6), Rgb(255, 255, 255, 0.7f));
  return c.Pixels();
}

std::vector<uint32_t> Strip(int w, int h, RGBA edge, RGBA fill) {
  Canvas c(w, h, kClear);
  Panel(c, 0, 0, static_cast<float>(w), static_cast<float>(h), edge, fill, 10);
  return c.Pixels();
}

std::vector<uint32_t> StatDigit(int d) {
  Canvas c(16, 24, kClear);
  Digit(c, 2, 2, 12, 20, d, kInk);
  return c.Pixels();
}

// A picture multiplied over the board: white keeps what lies under it, transparent black clears
// it. A window mask keeps the rows top to top + height; an open one keeps everything.
std::vector<uint32_t> WindowMask(int top, int height) {
  std::vector<uint32_t> px(360 * 640, 0u);
  for (int y = top; y < top + height && y < 640; ++y)
    for (int x = 0; x < 360; ++x) px[static_cast<size_t>(y) * 360 + x] = 0xFFFFFFFFu;
  return px;
}

std::vector<uint32_t> PartnerPortrait(int partner, int w, int h, float scale) {
  Canvas c(w, h, kClear);
  Figure(c, static_cast<float>(w) / 2, 20.0f * scale, 1.4f * scale, kPartnerColour[partner - 1]);
  return c.Pixels();
}

std::vector<uint32_t> PartnerPage(int partner, int page) {
  Canvas c(360, 560, kClear);
  Panel(c, 6, 456, 348, 100, kPartnerColour[partner - 1], Rgb(30, 24, 56, 0.92f), 12);
  for (int i = 0; i <= page; ++i) Rect(c, 24, 476.0f + 12.0f * static_cast<float>(i), 200.0f - 30.0f * static_cast<float>(i), 6, kInk);
  Digit(c, 300, 480, 24, 48, page + 1, kPartnerColour[partner - 1]);
  return c.Pixels();
}

std::vector<uint32_t> StagePicture(int stage) {
  Canvas c(320, 196, kNight);
  Gradient(c, Mix(Rgb(40, 30, 90), Rgb(90, 40, 60), static_cast<float>(stage) / 10.0f), Rgb(20, 16, 30));
  for (int g = 0; g < (stage + 1) / 2 + 1 && g < 4; ++g)
    Ghost(c, 60.0f + 70.0f * static_cast<float>(g), 120.0f - 10.0f * static_cast<float>(g % 2), 22, Rgb(230, 235, 255, 0.85f));
  Number(c, 20, 20, 16, 30, stage, kGold);
  return c.Pixels();
}

// ---- the sounds ----

std::vector<int16_t> Tune(int root, double seconds) {
  using sample_sound::Bar;
  std::vector<sample_sound::NOTE> notes;
  const int minor[3] = {root, root + 3, root + 7};
  const int relative[3] = {root - 4, root, root + 3};
  for (int bar = 0; bar * 2.0 < seconds; ++bar) Bar(&notes, bar * 2.0, root - 24 + (bar % 2 ? -4 : 0), bar % 2 ? relative : minor);
  return sample_sound::Render(notes, seconds);
}

// A short mono blip: a falling or rising tone.
std::vector<int16_t> Blip(double from, double to, double seconds) {
  constexpr int kRate = 22050;
  const size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> pcm(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    phase += 6.283185307179586 * (from + (to - from) * t) / kRate;
    pcm[i] = static_cast<int16_t>(std::lround(std::sin(phase) * 9000.0 * (1.0 - t)));
  }
  return pcm;
}

bool Sounds(sample_pack::PACK& p) {
  // Music: the menus, the walk, a battle, the last boss.
  const struct { const char* name; int root; } music[] = {{"BGM108", 69}, {"BGM901", 64}, {"BGM902", 62}, {"BGM903", 57}};
  int serial = 7000;
  for (const auto& m : music)
    if (!p.Music(m.name, Tune(m.root, 4.0), sample_sound::kMusicChannels, sample_sound::kMusicRate, ++serial)) return false;
  const struct { const char* name; double from, to, seconds; } effects[] = {
      {"SE_701", 880, 990, 0.06}, {"SE_702", 660, 1320, 0.12}, {"SE_703", 520, 780, 0.1}, {"SE_704", 780, 520, 0.1},
      {"SE_705", 990, 1100, 0.06}, {"SE_706", 440, 1760, 0.3}, {"SE_707", 880, 330, 0.2}, {"SE_708", 700, 800, 0.06},
      {"SE_709", 600, 900, 0.1},  {"SE_710", 800, 900, 0.06},  {"SE_711", 900, 600, 0.1}, {"SE_720", 750, 850, 0.06},
      {"SE_721", 500, 400, 0.1},  {"SE_756", 110, 60, 0.8},   {"SE_728", 700, 760, 0.05}, {"SE_729", 500, 1000, 0.15},
      {"SE_730", 650, 700, 0.05}, {"SE_731", 700, 500, 0.12},  {"SE_732", 800, 850, 0.05}, {"SE_733", 600, 900, 0.1},
      {"SE_735", 900, 1400, 0.3}, {"SE_736", 300, 600, 0.3},   {"SE_754", 440, 880, 1.0},  {"FOOT01_F_OUT", 120, 80, 0.25},
  };
  for (const auto& e : effects)
    if (!p.Effect(e.name, Blip(e.from, e.to, e.seconds), 1, 22050, ++serial)) return false;
  // The guide and one line per partner.
  const struct { const char* name; const char* text; } lines[] = {
      {"DUN_S20029", "Welcome to the haunted dungeon! Get ready, ghost hunter."},
      {"DUN_S20033", "Which stage will you explore?"},
      {"DUN_S20035", "Here is how you are doing."},
      {"DUN_S20036", "Who will come along with you?"},
      {"BEL_S20033", "I will keep you safe."},
      {"GIM_S20015", "I can spot the tricks on the cards."},
      {"FOS_S20015", "Leave the heavy bag to me."},
      {"DUN_S20042", "In we go. Pick a card!"},
      {"DUN_S20049", "A passage. Onward!"},
      {"DUN_S20085", "Stage clear. Well done!"},
  };
  for (const auto& l : lines)
    if (!p.SpokenVoice(l.name, l.text, ++serial)) return false;
  return true;
}

bool Pictures(sample_pack::PACK& p) {
  char name[32];
  bool ok = p.Picture("mg07_ld_bg", 360, 640, false, LoadingBackground()) && p.Picture("mg07_ld_dot", 16, 16, true, Dot());
  // Backgrounds of the screens.
  const struct { const char* name; RGBA top, bottom; float bandY, bandH; } backgrounds[] = {
      {"mg07_ss_bg", Rgb(30, 24, 60), Rgb(10, 8, 24), 0, 0},          {"mg07_st_bg", Rgb(50, 40, 90), Rgb(20, 14, 40), 390, 170},
      {"mg07_ps_bg", Rgb(80, 40, 70), Rgb(24, 14, 30), 450, 110},     {"mg07_pc_bg", Rgb(40, 50, 90), Rgb(14, 16, 34), 294, 166},
      {"mg07_cp_bg", Rgb(70, 50, 30), Rgb(24, 16, 10), 0, 0},         {"mg07_sr_bg", Rgb(60, 50, 40), Rgb(20, 16, 12), 0, 0},
      {"mg07_rs_bg", Rgb(60, 40, 100), Rgb(16, 10, 30), 196, 168},    {"mg07_pt_bg1", Rgb(20, 30, 40), Rgb(40, 30, 50), 0, 0},
      {"mg07_pt_bg2", Rgb(30, 20, 40), Rgb(10, 10, 20), 0, 0},
  };
  for (const auto& b : backgrounds)
    ok = ok && p.Picture(b.name, 360, 640, false, Background(b.top, b.bottom, Rgb(0, 0, 0, 0.3f), b.bandY, b.bandH));
  std::vector<uint32_t> shade(360 * 640, 0x80000000u);
  ok = ok && p.Picture("mg07_filter_black", 360, 640, true, shade) && p.Picture("mg07_pt_bg3", 360, 640, false, std::vector<uint32_t>(360 * 640, 0xFF808080u)) &&
       p.Picture("mg07_bc_mask", 360, 640, true, WindowMask(211, 235));
  // The stage list's map and its two fog masks (the second a stage lower than the first).
  ok = ok && p.Picture("mg07_ss_base", 360, 1350, false, MapBase()) && p.Picture("mg07_ss_mask1", 360, 1350, false, Fog(1150, 1200)) &&
       p.Picture("mg07_ss_mask2", 360, 1350, false, Fog(1078, 1028));
  // The sheets.
  ok = ok && p.Picture("mg07_bc_file3", 360, 680, true, ItemSheet()) &&
       p.Picture("mg07_bc_file8", 360, 300, true, WorkshopSheet());
  ok = ok && p.Picture("mg07_bc_file1", 360, 520, true, WalkSheet()) && p.Picture("mg07_bc_file2", 360, 390, true, PanelSheet());
  // The walk's cards, faces, event pictures and icons, and the special mark.
  for (int kind = 1; kind <= 4; ++kind) {
    std::snprintf(name, sizeof name, "mg07_pt_card%d", kind);
    ok = ok && p.Picture(name, 110, 170, true, CardBack(kind));
  }
  for (int event = 0; event <= 4; ++event) {
    std::snprintf(name, sizeof name, "mg07_pt_face%d", event);
    ok = ok && p.Picture(name, 110, 170, true, CardFace(event));
    std::snprintf(name, sizeof name, "mg07_pt_event%d", event);
    ok = ok && p.Picture(name, 280, 160, true, EventPicture(event));
    std::snprintf(name, sizeof name, "mg07_pt_icon%d", event);
    ok = ok && p.Picture(name, 40, 40, true, EventIcon(event));
  }
  ok = ok && p.Picture("mg07_pt_event", 280, 160, true, EventPicture(-1));
  {
    Canvas mark(24, 24, kClear);
    mark.Fill(0, 0, 23, 23, Circle(12, 12, 10), Rgb(250, 80, 200));
    ok = ok && p.Picture("mg07_pt_special", 24, 24, true, mark.Pixels());
  }
  ok = ok && p.Picture("mg07_bc_file4", 360, 420, true, StageSheet()) && p.Picture("mg07_bc_file5", 360, 368, true, MenuSheet()) &&
       p.Picture("mg07_bc_file6", 360, 560, true, StatusSheet()) && p.Picture("mg07_bc_file7", 360, 520, true, ConfirmSheet());
  // Icons: the default one and one per item of the sample data.
  ok = ok && p.Picture("mg07_icon000", 72, 72, true, Icon(kClear, 0)) &&
       p.Picture("mg07_il000", 159, 45, true, ListCell(Rgb(120, 110, 150), 0));
  const struct { int number; RGBA colour; } icons[] = {{1, kElementColour[0]}, {2, kElementColour[1]}, {21, Rgb(240, 240, 230)},
                                                       {22, Rgb(240, 160, 60)}, {53, Rgb(220, 60, 60)},  {54, Rgb(80, 140, 240)}};
  for (const auto& i : icons) {
    std::snprintf(name, sizeof name, "mg07_icon%03d", i.number);
    ok = ok && p.Picture(name, 72, 72, true, Icon(i.colour, i.number));
    std::snprintf(name, sizeof name, "mg07_il%03d", i.number);
    ok = ok && p.Picture(name, 159, 45, true, ListCell(i.colour, i.number));
  }
  // The status screen.
  for (int level = 0; level <= 7; ++level) {
    std::snprintf(name, sizeof name, "mg07_st_lv%d", level);
    ok = ok && p.Picture(name, 360, 72, true, LevelBadge(level));
  }
  for (int skill : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 23, 24}) {
    std::snprintf(name, sizeof name, "mg07_st_skill%02d", skill);
    ok = ok && p.Picture(name, 360, 64, true, SkillStrip(skill));
  }
  for (int e = 0; e < 5; ++e) {
    std::snprintf(name, sizeof name, "mg07_st_attr%02d", 1 << e);
    ok = ok && p.Picture(name, 32, 32, true, Element(e));
  }
  for (int d = 0; d < 10; ++d) {
    std::snprintf(name, sizeof name, "mg07_st_n%d", d);
    ok = ok && p.Picture(name, 16, 24, true, StatDigit(d));
  }
  ok = ok && p.Picture("mg07_st_panel", 360, 154, true, Strip(360, 154, Rgb(150, 140, 190), Rgb(34, 26, 64, 0.9f))) &&
       p.Picture("mg07_st_glove", 360, 60, true, Strip(360, 60, kGold, Rgb(70, 40, 60, 0.9f)));
  // The workshop's box highlight and the description's window.
  {
    Canvas box(72, 72, kClear);
    box.Fill(0, 0, 71, 71, Ring(RoundRect(0, 0, 72, 72, 10), RoundRect(4, 4, 68, 68, 7)), Rgb(255, 250, 200));
    ok = ok && p.Picture("mg07_cp_box", 72, 72, true, box.Pixels()) &&
         p.Picture("mg07_cp_mask", 360, 640, true, WindowMask(300, 88));
  }
  // The scroll panels' windows (status, confirmation, result).
  ok = ok && p.Picture("mg07_st_mask", 360, 640, true, WindowMask(398, 154)) &&
       p.Picture("mg07_cf_mask", 360, 640, true, WindowMask(300, 154)) &&
       p.Picture("mg07_rs_mask", 360, 640, true, WindowMask(200, 160));
  // Partners and stages.
  for (int partner = 1; partner <= 3; ++partner) {
    std::snprintf(name, sizeof name, "mg07_ps_chara%d", partner);
    ok = ok && p.Picture(name, 360, 390, true, PartnerPortrait(partner, 360, 390, 1.0f));
    std::snprintf(name, sizeof name, "mg07_pc_partner%d", partner);
    ok = ok && p.Picture(name, 140, 154, true, PartnerPortrait(partner, 140, 154, 0.45f));
    for (int page = 0; page < 5; ++page) {
      std::snprintf(name, sizeof name, "mg07_ps_page%d%d", partner, page + 1);
      ok = ok && p.Picture(name, 360, 560, true, PartnerPage(partner, page));
    }
  }
  for (int stage = 1; stage <= 10; ++stage) {
    std::snprintf(name, sizeof name, "mg07_pc_stage%02d", stage);
    ok = ok && p.Picture(name, 320, 196, false, StagePicture(stage));
  }
  return ok;
}

const sample_pack::Part part("dungeon", [](sample_pack::PACK& p) { return Pictures(p) && Sounds(p); });

}  // namespace
