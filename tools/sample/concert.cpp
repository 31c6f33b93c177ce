// The concert game's part of the sample game: every picture its board slots name (painted from
// shapes, with labels in a small block font), its animations, its three stage songs with a click
// on every beat, the result music, its sound effects and partner 1's lines as chirps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "pack.h"
#include "../sample_art.h"
#include "../sample_sound.h"
#include "support/anm_writer.h"

namespace {

using sample_art::Canvas;
using sample_art::Mix;
using sample_art::RGBA;
using sample_art::Rgb;

constexpr int kSerial = 5000;  // game type 5
constexpr double kTwoPi = 6.283185307179586;

// ---- drawing helpers ---------------------------------------------------------------------------

auto Rect(float x0, float y0, float x1, float y1) {
  // The largest of the four edge distances is below zero inside the rectangle and above zero
  // outside. For Rect(0, 0, 10, 10) at (4, 2) they are -4, -6, -2 and -8, so the result is -2, the
  // way to the nearest edge. The capture is by value, so the shape may outlive the call.
  return [=](float x, float y) { return std::max({x0 - x, x - x1, y0 - y, y - y1}); };
}

void Box(Canvas& c, float x0, float y0, float x1, float y1, RGBA colour) {
  // The pixel range is one wider than the box on each side, so that the cast, which drops
  // fractions, can't cut off an edge; the shape decides what gets painted. A box starting at 0
  // passes -1 here, so Fill has to accept a range that leaves the canvas.
  c.Fill(static_cast<int32_t>(x0) - 1, static_cast<int32_t>(y0) - 1, static_cast<int32_t>(x1) + 1,
         static_cast<int32_t>(y1) + 1, Rect(x0, y0, x1, y1), colour);
}

void Rounded(Canvas& c, float x0, float y0, float x1, float y1, float r, RGBA colour) {
  c.Fill(static_cast<int32_t>(x0) - 1, static_cast<int32_t>(y0) - 1, static_cast<int32_t>(x1) + 1,
         static_cast<int32_t>(y1) + 1, sample_art::RoundRect(x0, y0, x1, y1, r), colour);
}

void Disc(Canvas& c, float cx, float cy, float r, RGBA colour) {
  c.Fill(static_cast<int32_t>(cx - r) - 1, static_cast<int32_t>(cy - r) - 1, static_cast<int32_t>(cx + r) + 1,
         static_cast<int32_t>(cy + r) + 1, sample_art::Circle(cx, cy, r), colour);
}

void Ring(Canvas& c, float cx, float cy, float r, float width, RGBA colour) {
  // The radius runs to the middle of the stroke, and half the width lies on each side of it:
  // radius 110 with width 2 paints from 109 to 111.
  c.Fill(static_cast<int32_t>(cx - r - width) - 1, static_cast<int32_t>(cy - r - width) - 1,
         static_cast<int32_t>(cx + r + width) + 1, static_cast<int32_t>(cy + r + width) + 1,
         [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; }, colour);
}

// A 5 x 7 block font for the labels.
const char* Glyph(char ch) {
  // A glyph is 35 characters, seven rows of five from the top, with '#' for a painted block. J, V,
  // Z, the digits 4 to 9, lower case and the space have no picture and give nullptr, so a new
  // label may need a new case here.
  switch (ch) {
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'B': return "####.#...#####.#...##...##...#####.";
    case 'C': return ".###.#...##....#....#....#...#.###.";
    case 'D': return "####.#...##...##...##...##...#####.";
    case 'E': return "######....####.#....#....#....#####";
    case 'F': return "######....####.#....#....#....#....";
    case 'G': return ".###.#...##....#.####...##...#.###.";
    case 'H': return "#...##...#######...##...##...##...#";
    case 'I': return ".###...#....#....#....#....#...###.";
    case 'K': return "#...##..#.###..#..#.#...##...##...#";
    case 'L': return "#....#....#....#....#....#....#####";
    case 'M': return "#...###.###.#.##...##...##...##...#";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'P': return "####.#...##...#####.#....#....#....";
    case 'Q': return ".###.#...##...##...##.#.##..#..##.#";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'S': return ".####.....#.....###.....#....#####.";
    case 'T': return "#####..#....#....#....#....#....#..";
    case 'U': return "#...##...##...##...##...##...#.###.";
    case 'W': return "#...##...##...##...##.#.###.###...#";
    case 'X': return "#...##...#.#.#...#...#.#.#...##...#";
    case 'Y': return "#...##...#.#.#...#....#....#....#..";
    case '0': return ".###.#...##..###.#.###..##...#.###.";
    case '1': return "..#...##....#....#....#....#...###.";
    case '2': return ".###.#...#....#...#...#...#...#####";
    case '3': return "####.....#....#.###.....#....#####.";
    case '!': return "..#....#....#....#....#.........#..";
    default: return nullptr;
  }
}

// Text with its top-left corner at (x, y), each block size px.
void Text(Canvas& c, float x, float y, const std::string& text, float size, RGBA colour) {
  for (char ch : text) {
    if (const char* g = Glyph(ch)) {
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (g[r * 5 + k] == '#')
            Box(c, x + k * size, y + r * size, x + (k + 1) * size - 0.01f, y + (r + 1) * size - 0.01f, colour);
    }
    // The step is five blocks of glyph and one of gap. It is taken for a character without a glyph
    // too, which is how a space leaves its room.
    x += 6 * size;
  }
}
// The last character has no gap after it, hence the minus one: "CLEAR!" at size 5 is (36 - 1) * 5
// = 175 pixels wide. An empty text gives -size, which does no harm in Centred because Text then
// draws nothing.
float TextWidth(const std::string& text, float size) { return (6.0f * text.size() - 1.0f) * size; }
void Centred(Canvas& c, float cx, float cy, const std::string& text, float size, RGBA colour) {
  Text(c, cx - TextWidth(text, size) / 2, cy - 3.5f * size, text, size, colour);
}

// A labelled button face at (x, y) of w x h, plain or lit.
void Button(Canvas& c, float x, float y, float w, float h, const std::string& label, bool lit) {
  // The outer face is painted first and the inner one, three pixels further in, over it, so the
  // outer colour remains as a rim. The label comes last, with blocks of 3 pixels: "START" is 87
  // wide and 21 high.
  Rounded(c, x + 1, y + 1, x + w - 1, y + h - 1, 9, lit ? Rgb(255, 214, 90) : Rgb(236, 120, 170));
  Rounded(c, x + 4, y + 4, x + w - 4, y + h - 4, 7, lit ? Rgb(255, 240, 170) : Rgb(250, 170, 205));
  Centred(c, x + w / 2, y + h / 2, label, 3, Rgb(70, 20, 60));
}

// Seven-segment digits 0-9 in a 160 x 24 strip.
std::vector<uint32_t> Digits() {
  Canvas c(160, 24, Rgb(0, 0, 0, 0));
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  for (int d = 0; d < 10; ++d) {
    // Each digit has a cell of 16 pixels and is 10 wide, with 3 free on either side, so digit 2
    // has the cell from 32 and spans 35 to 45.
    const float x = d * 16.0f + 3, w = 10, t = 2.4f;
    const RGBA on = Rgb(255, 246, 200);
    const uint8_t s = kSegments[d];
    // The bits from the lowest up stand for the top bar, upper right, lower right, bottom, lower
    // left, upper left and middle. The upright pieces meet at y = 12, and the middle bar is
    // centred on that line.
    if (s & 0x01) Box(c, x, 2, x + w, 2 + t, on);
    if (s & 0x02) Box(c, x + w - t, 2, x + w, 12, on);
    if (s & 0x04) Box(c, x + w - t, 12, x + w, 22, on);
    if (s & 0x08) Box(c, x, 22 - t, x + w, 22, on);
    if (s & 0x10) Box(c, x, 12, x + t, 22, on);
    if (s & 0x20) Box(c, x, 2, x + t, 12, on);
    if (s & 0x40) Box(c, x, 12 - t / 2, x + w, 12 + t / 2, on);
  }
  return c.Pixels();
}

std::vector<uint32_t> Gradient(int32_t w, int32_t h, RGBA top, RGBA bottom) {
  Canvas c(w, h, top);
  // The rectangle reaches past the canvas on all sides, so the border pixels lie well inside the
  // shape and get no softened edge. The full-size backgrounds below use the same trick.
  c.Fill(0, 0, w - 1, h - 1, Rect(-1, -1, w + 1.0f, h + 1.0f),
         [=](float, float y) { return Mix(top, bottom, y / static_cast<float>(h)); });
  return c.Pixels();
}

// ---- the pictures --------------------------------------------------------------------------------

std::vector<uint32_t> Stage() {
  Canvas c(360, 640, Rgb(20, 10, 40));
  c.Fill(0, 0, 359, 639, Rect(-1, -1, 361, 641),
         [](float, float y) { return Mix(Rgb(18, 8, 46), Rgb(70, 24, 90), y / 640.0f); });
  // The floor and the target the notes fly to.
  c.Fill(0, 430, 359, 639, sample_art::Trapezoid(430, 60, 300, 640, -40, 400), Rgb(46, 20, 64));
  Ring(c, 180, 270, 110, 2, Rgb(160, 120, 220, 0.35f));
  Ring(c, 180, 270, 200, 1.5f, Rgb(160, 120, 220, 0.2f));
  for (int d = 0; d < 24; ++d) {
    // Position 0 is at 90 degrees, which is straight down because y grows downwards: (180, 470).
    // Higher numbers go anticlockwise on the screen in steps of 15 degrees, so 6 is to the right
    // and 12 at the top, (180, 70). DirectionArrow uses the same formula; change both together, or
    // arrows and dots no longer agree.
    const float a = static_cast<float>((90 - 15 * d) * kTwoPi / 360.0);
    Disc(c, 180 + std::cos(a) * 200, 270 + std::sin(a) * 200, 3, Rgb(220, 190, 255, 0.6f));
  }
  return c.Pixels();
}

std::vector<uint32_t> Haze() {
  Canvas c(360, 200, Rgb(0, 0, 0, 0));
  // The opacity falls from the top to nothing at the bottom, and a sine across the width makes it
  // swing between 0.2 and 1 times that. In the top row it is 0.25 near x = 63 and 0.05 near x =
  // 188.
  c.Fill(0, 0, 359, 199, Rect(-1, -1, 361, 201),
         [](float x, float y) { return Rgb(255, 200, 255, 0.25f * (1 - y / 200) * (0.6f + 0.4f * std::sin(x / 40))); });
  return c.Pixels();
}

std::vector<uint32_t> FloorLines() {
  Canvas c(360, 120, Rgb(0, 0, 0, 0));
  // The lines start at y = 4 and repeat after 20 pixels. The height of 120 is a whole number of
  // such steps, so copies placed one below the other continue the pattern without a jump.
  for (int i = 0; i < 6; ++i) Box(c, 0, i * 20.0f + 4, 359, i * 20.0f + 5, Rgb(255, 160, 220, 0.25f));
  return c.Pixels();
}

std::vector<uint32_t> LightBeam() {
  Canvas c(60, 320, Rgb(0, 0, 0, 0));
  // The beam widens from 12 pixels at the top to the full 60 at the bottom while its opacity drops
  // from 0.45 to 0, passing 0.225 halfway down.
  c.Fill(0, 0, 59, 319, sample_art::Trapezoid(0, 24, 36, 320, 0, 60),
         [](float, float y) { return Rgb(255, 240, 180, 0.45f * (1 - y / 320)); });
  return c.Pixels();
}

std::vector<uint32_t> Label(int32_t w, int32_t h, const std::string& text, float size, RGBA colour) {
  Canvas c(w, h, Rgb(0, 0, 0, 0));
  Centred(c, w / 2.0f, h / 2.0f, text, size, colour);
  return c.Pixels();
}

std::vector<uint32_t> PauseButton() {
  Canvas c(33, 70, Rgb(0, 0, 0, 0));
  // The plain face is the upper half and the lit one the lower, 35 pixels further down. The other
  // two-state buttons keep this order of plain before lit, with their own heights.
  for (int lit = 0; lit < 2; ++lit) {
    const float y = lit * 35.0f;
    Rounded(c, 1, y + 1, 32, y + 34, 6, lit ? Rgb(255, 214, 90) : Rgb(236, 120, 170));
    Box(c, 10, y + 9, 14, y + 26, Rgb(70, 20, 60));
    Box(c, 19, y + 9, 23, y + 26, Rgb(70, 20, 60));
  }
  return c.Pixels();
}

std::vector<uint32_t> Glow(int32_t size, RGBA colour) {
  Canvas c(size, size, Rgb(0, 0, 0, 0));
  const float h = size / 2.0f;
  c.Fill(0, 0, size - 1, size - 1, sample_art::Circle(h, h, h - 1), [=](float x, float y) {
    RGBA k = colour;
    // The colour's own opacity fades in a straight line from the centre: in the 120 pixel glow
    // with 0.8 it is 0.4 at a distance of 30. The max keeps it from going negative for points
    // further out than half the size.
    k.a *= std::max(0.0f, 1 - std::hypot(x - h, y - h) / h);
    return k;
  });
  return c.Pixels();
}

// The order runs from worst to best and is shared: GradeSheet paints it from the top and pairs it
// with its colours by index, while ResultBackground reads it backwards. Reordering it changes both
// pictures.
const char* const kGrades[6] = {"MISS", "BAD", "OK", "GOOD", "GREAT", "PERFECT"};

std::vector<uint32_t> GradeSheet() {
  Canvas c(140, 168, Rgb(0, 0, 0, 0));
  const RGBA colours[6] = {Rgb(150, 150, 170), Rgb(200, 120, 120), Rgb(120, 200, 255),
                           Rgb(120, 255, 160), Rgb(255, 220, 90),  Rgb(255, 140, 230)};
  // Six rows of 28 pixels fill the height of 168, with the text in the middle of its row. The
  // longest word, "PERFECT", is 123 wide and fits the 140.
  for (int g = 0; g < 6; ++g) Centred(c, 70, g * 28 + 14.0f, kGrades[g], 3, colours[g]);
  return c.Pixels();
}

std::vector<uint32_t> PlayFrame() {
  Canvas c(360, 640, Rgb(0, 0, 0, 0));
  // Just the bands at the top and bottom and their pink lines are painted, plus the score label.
  // The rest keeps opacity 0, so the play area stays visible through the frame.
  Box(c, 0, 0, 359, 47, Rgb(30, 10, 50, 0.85f));
  Box(c, 0, 46, 359, 48, Rgb(236, 120, 170));
  Box(c, 0, 544, 359, 639, Rgb(30, 10, 50, 0.6f));
  Box(c, 0, 543, 359, 545, Rgb(236, 120, 170));
  Text(c, 136, 56, "SCORE", 2, Rgb(255, 220, 240));
  return c.Pixels();
}

std::vector<uint32_t> Dancers() {
  Canvas c(240, 120, Rgb(0, 0, 0, 0));
  const RGBA dress[4] = {Rgb(255, 120, 170), Rgb(120, 180, 255), Rgb(150, 230, 140), Rgb(250, 200, 90)};
  for (int m = 0; m < 4; ++m) {
    // The four figures stand in cells of 60 pixels, x being the middle of the cell. Later shapes
    // cover earlier ones, so the hair has to follow the head and the arms the dress. The shadow
    // has the strip from y = 90 down to itself, clear of the legs, which end at 88.
    const float x = m * 60.0f + 30;
    Disc(c, x, 16, 10, Rgb(255, 224, 200));
    Box(c, x - 11, 5, x + 11, 10, Rgb(90, 50, 40));
    c.Fill(static_cast<int32_t>(x) - 22, 26, static_cast<int32_t>(x) + 22, 70,
           sample_art::Trapezoid(27, x - 8, x + 8, 68, x - 20, x + 20), dress[m]);
    c.Fill(static_cast<int32_t>(x) - 26, 26, static_cast<int32_t>(x) + 26, 56,
           sample_art::Capsule(x - 8, 32, x - 22, 52, 3), Rgb(255, 224, 200));
    c.Fill(static_cast<int32_t>(x) - 26, 20, static_cast<int32_t>(x) + 26, 56,
           sample_art::Capsule(x + 8, 32, x + 22, 22, 3), Rgb(255, 224, 200));
    Box(c, x - 9, 68, x - 5, 88, Rgb(255, 224, 200));
    Box(c, x + 5, 68, x + 9, 88, Rgb(255, 224, 200));
    // Its shadow below.
    c.Fill(m * 60, 90, m * 60 + 59, 119, sample_art::Ellipse(x, 105, 24, 6), Rgb(0, 0, 0, 0.4f));
  }
  return c.Pixels();
}

std::vector<uint32_t> Titles() {
  Canvas c(200, 96, Rgb(0, 0, 0, 0));
  const char* rows[4] = {"STAGE 1", "STAGE 2", "STAGE 3", "PAUSE"};
  for (int r = 0; r < 4; ++r) Centred(c, 100, r * 24 + 12.0f, rows[r], 3, Rgb(255, 236, 250));
  return c.Pixels();
}

std::vector<uint32_t> Sparkle() {
  Canvas c(16, 16, Rgb(0, 0, 0, 0));
  // The star is the union, by min, of a tall narrow diamond and a flat wide one. Along an axis it
  // reaches 8 pixels from the centre, but on the diagonal, where dx equals dy, 5 * dx must stay
  // below 8, so it ends after 1.6. That gives the four thin points.
  c.Fill(0, 0, 15, 15, [](float x, float y) {
    const float dx = std::fabs(x - 8), dy = std::fabs(y - 8);
    return std::min(dx * 4 + dy, dx + dy * 4) - 8;
  }, Rgb(255, 250, 200));
  return c.Pixels();
}

std::vector<uint32_t> ResultBackground() {
  Canvas c(360, 640, Rgb(0, 0, 0));
  c.Fill(0, 0, 359, 639, Rect(-1, -1, 361, 641),
         [](float, float y) { return Mix(Rgb(40, 14, 70), Rgb(110, 40, 110), y / 640.0f); });
  Rounded(c, 16, 186, 344, 460, 12, Rgb(20, 6, 40, 0.6f));
  // The rows go from "PERFECT" at y = 201 down to "BAD" at y = 337, 34 pixels apart. Index 0,
  // "MISS", is left out because r stops at 4.
  for (int r = 0; r < 5; ++r) Text(c, 40, 201.0f + 34 * r, kGrades[5 - r], 2, Rgb(255, 220, 240));
  Text(c, 40, 385, "COMBO", 2, Rgb(255, 220, 240));
  Text(c, 40, 425, "SCORE", 2, Rgb(255, 220, 240));
  return c.Pixels();
}

std::vector<uint32_t> Banner() {
  Canvas c(240, 120, Rgb(0, 0, 0, 0));
  Rounded(c, 4, 4, 236, 56, 14, Rgb(255, 200, 80));
  Centred(c, 120, 30, "CLEAR!", 5, Rgb(120, 40, 20));
  Rounded(c, 4, 64, 236, 116, 14, Rgb(120, 120, 150));
  Centred(c, 120, 90, "FAILED", 5, Rgb(40, 40, 60));
  return c.Pixels();
}

std::vector<uint32_t> ResultButtons() {
  Canvas c(242, 208, Rgb(0, 0, 0, 0));
  const char* labels[4] = {"RETRY", "SHARE", "NEXT", "BACK"};
  // The labels form a grid of two by two, and a grid cell is 104 high with the plain face over the
  // lit one. The lit "NEXT" (i = 2) is therefore at x = 0, y = 104 + 52 = 156.
  for (int i = 0; i < 4; ++i)
    for (int lit = 0; lit < 2; ++lit)
      Button(c, (i % 2) * 121.0f, (i / 2) * 104.0f + lit * 52.0f, 121, 52, labels[i], lit != 0);
  return c.Pixels();
}

std::vector<uint32_t> ShotButton() {
  Canvas c(36, 74, Rgb(0, 0, 0, 0));
  for (int lit = 0; lit < 2; ++lit) {
    const float y = lit * 37.0f;
    Rounded(c, 1, y + 1, 35, y + 36, 7, lit ? Rgb(255, 214, 90) : Rgb(236, 120, 170));
    Rounded(c, 7, y + 11, 29, y + 28, 3, Rgb(70, 20, 60));
    Disc(c, 18, y + 19.5f, 5, lit ? Rgb(255, 240, 170) : Rgb(250, 170, 205));
  }
  return c.Pixels();
}

std::vector<uint32_t> Badges() {
  Canvas c(120, 60, Rgb(0, 0, 0, 0));
  Rounded(c, 2, 2, 118, 28, 8, Rgb(255, 140, 230));
  Centred(c, 60, 15, "FULL COMBO", 2, Rgb(70, 20, 60));
  Rounded(c, 2, 32, 118, 58, 8, Rgb(255, 220, 90));
  Centred(c, 60, 45, "NEW RECORD", 2, Rgb(90, 40, 10));
  return c.Pixels();
}

std::vector<uint32_t> SelectBackground() {
  Canvas c(360, 640, Rgb(0, 0, 0));
  c.Fill(0, 0, 359, 639, Rect(-1, -1, 361, 641),
         [](float, float y) { return Mix(Rgb(60, 20, 90), Rgb(20, 10, 40), y / 640.0f); });
  Rounded(c, 20, 336, 340, 402, 10, Rgb(20, 6, 40, 0.6f));
  Text(c, 120, 24, "SELECT SONG", 2, Rgb(255, 220, 240));
  Text(c, 50, 349, "BEST", 2, Rgb(255, 220, 240));
  Text(c, 50, 377, "CLEAR", 2, Rgb(255, 220, 240));
  return c.Pixels();
}

std::vector<uint32_t> Jackets() {
  Canvas c(120, 360, Rgb(0, 0, 0, 0));
  const RGBA tops[3] = {Rgb(255, 120, 170), Rgb(120, 180, 255), Rgb(150, 230, 140)};
  const char* numbers[3] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
    const float y = i * 120.0f;
    const RGBA top = tops[i];
    // In the colour function y is the jacket's top edge and py the pixel, so the shading starts
    // afresh on each jacket. Dividing by 140 rather than the height of 120 stops the mix at about
    // 0.85, and the bottom keeps a little of the jacket's own colour.
    c.Fill(0, static_cast<int32_t>(y), 119, static_cast<int32_t>(y) + 119, sample_art::RoundRect(2, y + 2, 118, y + 118, 12),
           [=](float, float py) { return Mix(top, Rgb(40, 14, 70), (py - y) / 140.0f); });
    Centred(c, 60, y + 60, numbers[i], 10, Rgb(255, 255, 255));
  }
  return c.Pixels();
}

std::vector<uint32_t> Markers() {
  Canvas c(60, 60, Rgb(0, 0, 0, 0));
  const char* labels[3] = {"NEW", "CLEAR", "FULL"};
  const RGBA colours[3] = {Rgb(255, 90, 90), Rgb(255, 200, 80), Rgb(255, 140, 230)};
  for (int i = 0; i < 3; ++i) {
    Rounded(c, 1, i * 20.0f + 1, 59, i * 20.0f + 19, 6, colours[i]);
    Centred(c, 30, i * 20.0f + 10, labels[i], 2, Rgb(60, 20, 40));
  }
  return c.Pixels();
}

// A triangle (corners in order around it) as a signed distance.
auto Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    auto edge = [&](float px, float py, float qx, float qy) {
      // The cross product divided by the edge's length is the distance from the line through the
      // edge. Two equal corners would make the length 0 and the result not a number, so the
      // corners must differ.
      const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
      return ((x - px) * ey - (y - py) * ex) / len;  // positive outside for clockwise corners
    };
    // A point is inside just when it is on the inner side of all three edges, that is when even
    // the largest distance is negative.
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
  };
}

std::vector<uint32_t> Arrows() {
  Canvas c(68, 106, Rgb(0, 0, 0, 0));
  for (int side = 0; side < 2; ++side)
    for (int lit = 0; lit < 2; ++lit) {
      const float x = side * 34.0f, y = lit * 53.0f;
      const RGBA colour = lit ? Rgb(255, 214, 90) : Rgb(236, 120, 170);
      // The right arrow mirrors the left one, and mirroring turns the corners' direction round.
      // Its lower corner is therefore named before the upper one, which keeps the order clockwise;
      // otherwise Triangle's signs would be reversed.
      if (side == 0)
        c.Fill(0, static_cast<int32_t>(y), 33, static_cast<int32_t>(y) + 52, Triangle(x + 4, y + 26.5f, x + 30, y + 5, x + 30, y + 48), colour);
      else
        c.Fill(34, static_cast<int32_t>(y), 67, static_cast<int32_t>(y) + 52, Triangle(x + 30, y + 26.5f, x + 4, y + 48, x + 4, y + 5), colour);
    }
  return c.Pixels();
}

std::vector<uint32_t> Dots() {
  Canvas c(20, 10, Rgb(0, 0, 0, 0));
  Disc(c, 5, 5, 4, Rgb(220, 190, 255));
  Disc(c, 15, 5, 4.5f, Rgb(255, 214, 90));
  return c.Pixels();
}

std::vector<uint32_t> StartButton() {
  Canvas c(136, 90, Rgb(0, 0, 0, 0));
  Button(c, 0, 0, 136, 45, "START", false);
  Button(c, 0, 45, 136, 45, "START", true);
  return c.Pixels();
}

std::vector<uint32_t> PauseItems() {
  Canvas c(162, 74, Rgb(0, 0, 0, 0));
  for (int lit = 0; lit < 2; ++lit) {
    Button(c, 0, lit * 37.0f, 81, 37, "QUIT", lit != 0);
    Button(c, 81, lit * 37.0f, 81, 37, "RESUME", lit != 0);
  }
  return c.Pixels();
}

std::vector<uint32_t> UnlockNotice() {
  Canvas c(280, 140, Rgb(0, 0, 0, 0));
  Rounded(c, 2, 2, 278, 138, 16, Rgb(60, 20, 90, 0.95f));
  Rounded(c, 6, 6, 274, 134, 13, Rgb(110, 40, 140, 0.95f));
  Centred(c, 140, 30, "NEW STAGE!", 4, Rgb(255, 220, 90));
  Text(c, 14, 86, "CLEAR", 2, Rgb(255, 220, 240));
  return c.Pixels();
}

std::vector<uint32_t> NoteRing() {
  Canvas c(80, 80, Rgb(0, 0, 0, 0));
  Ring(c, 40, 40, 30, 4, Rgb(255, 240, 255, 0.9f));
  // A notch on the side the notes come from.
  c.Fill(34, 0, 46, 14, sample_art::Trapezoid(2, 34, 46, 12, 39, 41), Rgb(255, 214, 90));
  return c.Pixels();
}

std::vector<uint32_t> TapNote() {
  Canvas c(40, 40, Rgb(0, 0, 0, 0));
  Disc(c, 20, 20, 17, Rgb(255, 120, 170));
  Disc(c, 20, 20, 11, Rgb(255, 220, 240));
  return c.Pixels();
}

std::vector<uint32_t> LongPiece(int32_t h, bool end) {
  Canvas c(61, h, Rgb(0, 0, 0, 0));
  // An end piece is 55 pixels wide and the body 45, so the ends stand out by 5 on both sides. The
  // inner face is inset by 8 at the top and bottom, so an end needs a height above 16; at 33 it
  // runs from 8 to 25.
  if (end) {
    Rounded(c, 3, 2, 58, h - 2.0f, 12, Rgb(120, 200, 255));
    Rounded(c, 10, 8, 51, h - 8.0f, 7, Rgb(220, 240, 255));
  } else {
    Box(c, 8, 0, 53, h - 1.0f, Rgb(120, 200, 255, 0.8f));
  }
  return c.Pixels();
}

std::vector<uint32_t> DirectionArrow(int d) {
  Canvas c(40, 40, Rgb(0, 0, 0, 0));
  // With d = 0 the arrow points down, with 6 right, with 12 up and with 18 left.
  const float a = static_cast<float>((90 - 15 * d) * kTwoPi / 360.0);
  const float ux = std::cos(a), uy = std::sin(a);
  c.Fill(0, 0, 39, 39, sample_art::Capsule(20 - ux * 12, 20 - uy * 12, 20 + ux * 6, 20 + uy * 6, 3),
         Rgb(255, 214, 90));
  c.Fill(0, 0, 39, 39, [=](float x, float y) {
    // A triangle pointing along (ux, uy).
    const float px = x - 20, py = y - 20;
    // These are the pixel's coordinates in the arrow's own frame: along its direction and sideways
    // from its axis, both measured from the picture's centre. One shape thus serves all 24
    // directions.
    const float along = px * ux + py * uy, across = -px * uy + py * ux;
    // The head lies between 4 and 16 along the axis, and its half width shrinks from 8.4 at the
    // back to 0 at the tip. The shaft's centre line ends at 6, so the two overlap and leave no
    // gap.
    return std::max(std::fabs(across) - (16 - along) * 0.7f, std::max(along - 16, 4 - along));
  }, Rgb(255, 214, 90));
  return c.Pixels();
}

// ---- animations ------------------------------------------------------------------------------------

std::vector<uint8_t> Pop() {  // up and back, once
  AnmWriter w(1);
  // The second step undoes the first, -6 and then 6, so the picture ends where it began.
  w.Cmd(0, 7, {0, -6, 85}).Cmd(0, 7, {0, 6, 85});
  return w.Build();
}

std::vector<uint8_t> FadeOut() {
  AnmWriter w(1);
  w.Cmd(0, 12, {-255, 340});
  return w.Build();
}

std::vector<uint8_t> Spark() {
  AnmWriter w(1);
  w.Cmd(0, 7, {0, -20, 255}).Cmd(0, 12, {-255, 170});
  return w.Build();
}

std::vector<uint8_t> Pulse() {  // the ring breathes on the beat
  AnmWriter w(1);
  // The changes of -90 and 90 cancel, so a new round starts from the same state. Dance balances
  // its -4 and 4 in the same way. Both close with command 2, which the one-shot animations above
  // do not have.
  w.Cmd(0, 12, {-90, 255}).Cmd(0, 12, {90, 255}).Cmd(0, 2, {0});
  return w.Build();
}

std::vector<uint8_t> Dance() {  // a bob on every beat
  AnmWriter w(1);
  w.Cmd(0, 7, {0, -4, 255}).Cmd(0, 7, {0, 4, 255}).Cmd(0, 2, {0});
  return w.Build();
}

// ---- sounds -----------------------------------------------------------------------------------------

constexpr int kEffectRate = 22050;

std::vector<int16_t> Tone(double seconds, double freq, double sweep, double decay, double noise = 0) {
  // The count is cut to whole samples: 0.25 seconds at 22050 gives 5512. A length of 0 gives an
  // empty sound.
  const size_t n = static_cast<size_t>(seconds * kEffectRate);
  std::vector<int16_t> pcm(n);
  // The fixed seed makes the noise the same on each run and in each effect, so the built sounds
  // are repeatable.
  uint32_t seed = 12345;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    // The phase is summed up from the current frequency, with sweep in hertz per second. Taking
    // the sine of (freq + sweep * t) * t instead would make the pitch move twice as fast. For
    // "SE_507" it rises from 300 to 840 Hz in 0.3 seconds.
    phase += kTwoPi * (freq + sweep * t) / kEffectRate;
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // The 15 bits are scaled to the range from -1 to just under 1.
    const double white = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
    // The sound rises over the first 3 ms and falls to zero over the last 10 ms; a sudden start or
    // stop would be heard as a click.
    const double attack = t < 0.003 ? t / 0.003 : 1.0;
    const double tail = seconds - t < 0.01 ? (seconds - t) / 0.01 : 1.0;
    const double v = attack * tail * std::exp(-decay * t) * ((1 - noise) * std::sin(phase) + noise * white);
    // Tone and noise are mixed with weights that add up to 1 and the envelopes do not exceed 1, so
    // a noise share from 0 to 1 and a decay of 0 or more keep the sample within 14000 either way,
    // inside the 16 bit range.
    pcm[i] = static_cast<int16_t>(std::lround(v * 14000));
  }
  return pcm;
}

// A stage song: the broken-chord bars of the sample music over a click on every beat.
std::vector<int16_t> Song(int variant, double seconds) {
  using sample_sound::NOTE;
  std::vector<NOTE> n;
  // The first index is the variant, which must be 0 to 2, and the second the bar. kBass is read
  // with the same two indexes, so a changed chord needs its bass note changed as well.
  static const int kChords[3][4][3] = {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                                       {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},
                                       {{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64}}};
  static const int kBass[3][4] = {{48, 45, 41, 43}, {45, 41, 48, 43}, {50, 46, 48, 45}};
  // A bar lasts 2 seconds and the four chords repeat. A song of 20 seconds has ten bars, so it
  // ends on the second chord of the third round.
  for (int bar = 0; bar * 2.0 < seconds; ++bar)
    sample_sound::Bar(&n, bar * 2.0, kBass[variant][bar % 4], kChords[variant][bar % 4]);
  // Four beats of half a second make one bar, so the higher and louder click falls on the bar's
  // first beat. Start times are computed from the beat number, not added up, so clicks and bars
  // can't drift apart.
  for (int beat = 0; beat * 0.5 < seconds; ++beat)
    n.push_back({beat * 0.5, 0.08, beat % 4 == 0 ? 96 : 91, beat % 4 == 0 ? 0.5f : 0.35f, 0.0f});
  return sample_sound::Render(n, seconds);
}

std::vector<int16_t> ResultMusic() {
  using sample_sound::NOTE;
  std::vector<NOTE> n;
  sample_sound::Bar(&n, 0.0, 48, {60, 64, 67});
  sample_sound::Bar(&n, 2.0, 41, {60, 65, 69});
  return sample_sound::Render(n, 4.0);
}

// A chirp: a few rising and falling syllables.
std::vector<int16_t> Chirp(int seed, int syllables) {
  std::vector<int16_t> out;
  for (int s = 0; s < syllables; ++s) {
    // The remainder gives one of six starting pitches from 500 to 950 Hz. The sweep moves it by
    // 168 Hz within 0.12 seconds and changes direction from one syllable to the next. With seed 1
    // the first syllable rises from 590 to 758 and the second falls from 860 to 692.
    const double base = 500 + 90 * ((seed * 7 + s * 3) % 6);
    const double sweep = ((seed + s) % 2 ? 1 : -1) * 1400.0;
    const std::vector<int16_t> part = Tone(0.12, base, sweep, 8);
    out.insert(out.end(), part.begin(), part.end());
    out.insert(out.end(), static_cast<size_t>(0.04 * kEffectRate), 0);
  }
  return out;
}

bool Pack(sample_pack::PACK& p) {
  bool ok = true;
  // After a failure the remaining pictures are still painted, as arguments are evaluated first,
  // but no longer stored. The sizes passed here repeat those of the painter's canvas, so the two
  // must be changed together.
  auto pic = [&](const char* name, int32_t w, int32_t h, bool alpha, const std::vector<uint32_t>& px) {
    ok = ok && p.Picture(name, w, h, alpha, px);
  };
  pic("mg05_bg", 360, 640, false, Stage());
  pic("mg05_bgl1", 360, 200, true, Haze());
  pic("mg05_bgl2", 360, 120, true, FloorLines());
  pic("mg05_light", 60, 320, true, LightBeam());
  pic("mg05_num", 160, 24, true, Digits());
  pic("mg05_combo", 60, 20, true, Label(60, 20, "COMBO", 2, Rgb(255, 220, 240)));
  pic("mg05_pause", 33, 70, true, PauseButton());
  pic("mg05_gflash", 120, 120, true, Glow(120, Rgb(255, 120, 120, 0.8f)));
  pic("mg05_grade", 140, 168, true, GradeSheet());
  pic("mg05_frame", 360, 640, true, PlayFrame());
  pic("mg05_dancer", 240, 120, true, Dancers());
  pic("mg05_title", 200, 96, true, Titles());
  pic("mg05_sparkle", 16, 16, true, Sparkle());
  pic("mg05_rs_bg", 360, 640, false, ResultBackground());
  pic("mg05_banner", 240, 120, true, Banner());
  pic("mg05_rs_btn", 242, 208, true, ResultButtons());
  pic("mg05_rs_shot", 36, 74, true, ShotButton());
  pic("mg05_badge", 120, 60, true, Badges());
  pic("mg05_ss_bg", 360, 640, false, SelectBackground());
  pic("mg05_jacket", 120, 360, true, Jackets());
  pic("mg05_marker", 60, 60, true, Markers());
  pic("mg05_arrow", 68, 106, true, Arrows());
  pic("mg05_dot", 20, 10, true, Dots());
  pic("mg05_start", 136, 90, true, StartButton());
  // Both colours are the same, so this is an even layer of black at 60 percent.
  pic("mg05_bk_bg", 360, 640, true, Gradient(360, 640, Rgb(0, 0, 0, 0.6f), Rgb(0, 0, 0, 0.6f)));
  pic("mg05_pmenu", 162, 74, true, PauseItems());
  pic("mg05_unlock", 280, 140, true, UnlockNotice());
  pic("mg05_ring", 80, 80, true, NoteRing());
  pic("mg05_flash", 80, 80, true, Glow(80, Rgb(255, 240, 255, 0.5f)));
  pic("mg05_note", 40, 40, true, TapNote());
  pic("mg05_lhead", 61, 33, true, LongPiece(33, true));
  pic("mg05_lbody", 61, 8, true, LongPiece(8, false));
  pic("mg05_lbody2", 61, 8, true, LongPiece(8, false));
  pic("mg05_ltail", 61, 33, true, LongPiece(33, true));
  // The names count from 1 while the directions count from 0: "mg05_mat01" points down and
  // "mg05_mat07" right.
  for (int d = 0; d < 24; ++d) {
    char name[24];
    std::snprintf(name, sizeof name, "mg05_mat%02d", d + 1);
    pic(name, 40, 40, true, DirectionArrow(d));
  }
  if (!ok) return false;

  ok = p.File("mg05_pop.anm", Pop()) && p.File("mg05_flash.anm", FadeOut()) && p.File("mg05_spark.anm", Spark()) &&
       p.File("mg05_pulse.anm", Pulse()) && p.File("mg05_dance.anm", Dance());
  if (!ok) return false;

  int serial = kSerial;
  // The fields stand in the order of Tone's parameters, noise being the share from 0 to 1.
  const struct {
    const char* name;
    double seconds, freq, sweep, decay, noise;
  } effects[] = {
      {"SE_501a", 0.25, 1568, 0, 14, 0}, {"SE_501b", 0.25, 1319, 0, 14, 0}, {"SE_501c", 0.25, 1047, 0, 14, 0},
      {"SE_501d", 0.25, 784, 0, 14, 0},  {"SE_501e", 0.2, 220, -200, 16, 0.4}, {"SE_504", 0.05, 2000, 0, 40, 0},
      {"SE_505", 0.12, 880, 600, 20, 0}, {"SE_506", 0.08, 1200, 0, 30, 0},   {"SE_507", 0.3, 300, 1800, 8, 0.5},
      {"SE_WAA_2", 1.2, 400, 0, 2, 0.85},
  };
  for (const auto& e : effects)
    ok = ok && p.Effect(e.name, Tone(e.seconds, e.freq, e.sweep, e.decay, e.noise), 1, kEffectRate, ++serial);
  for (int s = 0; s < 3; ++s) {
    char name[24];
    std::snprintf(name, sizeof name, "mg05_song%02d", s + 1);
    ok = ok && p.Music(name, Song(s, 20.0), sample_sound::kMusicChannels, sample_sound::kMusicRate, ++serial);
  }
  ok = ok && p.Music("C1_0207b", ResultMusic(), sample_sound::kMusicChannels, sample_sound::kMusicRate, ++serial);
  const char* lines[] = {"BEL_S10068", "BEL_S10076", "BEL_S10096", "BEL_S10097", "BEL_S10098", "BEL_S10099",
                         "BEL_S10100", "BEL_S10101", "BEL_S10102", "BEL_S10103", "BEL_S10104"};
  int seed = 0;
  for (const char* line : lines) {
    // The count goes up first, so the lines get seeds 1 to 11 and two to four syllables. Pitch,
    // direction and length together repeat after six seeds, so the seventh line sounds like the
    // first.
    ++seed;
    ok = ok && p.Voice(line, Chirp(seed, 2 + seed % 3), 1, kEffectRate, ++serial);
  }
  return ok;
}

// Pack is local to this file and is not called by name; this object hands it over, under the name
// "concert", during static initialisation.
const sample_pack::Part part("concert", Pack);

}  // namespace
