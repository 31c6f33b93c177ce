// The cleaning game's pictures, animations, music, effects and partner 1's lines, painted and
// synthesised here: shapes, gradients and letters drawn from little squares, laid out to the
// cells the game reads (minigame/sweeper_art.h).
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

#include "minigame/sweeper_art.h"
#include "pack.h"
#include "../sample_art.h"
#include "../sample_sound.h"
#include "support/anm_writer.h"

namespace {

using sample_art::Canvas;
using sample_art::Circle;
using sample_art::Ellipse;
using sample_art::RGBA;
using sample_art::Rgb;
namespace sa = sweeper_art;

// Serials of the game's sounds (game type 2).
constexpr int kSerialBase = 2000;

// ---- shapes --------------------------------------------------------------------------------

// A rectangle with corners rounded by r.
auto Box(float x0, float y0, float x1, float y1, float r = 0.0f) {
  // The result is a signed distance: negative inside, zero on the edge, positive outside. For a
  // box from 0 to 10 on both axes with r 2, the centre (5, 5) gives 0 - 3 - 2 = -5 and the edge
  // point (10, 5) gives 2 + 0 - 2 = 0.
  return [=](float x, float y) {
    // dx and dy measure how far the point lies beyond the inner rectangle, which is the box shrunk
    // by r on each side. Both are negative when the point is inside it.
    const float dx = std::max(x0 + r - x, x - (x1 - r)), dy = std::max(y0 + r - y, y - (y1 - r));
    const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    // Outside the inner rectangle the hypot term rounds the corners. Inside it that term is zero,
    // and the larger of dx and dy gives the depth instead.
    return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0f) - r;
  };
}

// The casts drop the fraction, so the margin of one pixel keeps an edge at, say, 10.7 inside the
// rectangle handed to Fill (10 + 1 = 11).
void FillBox(Canvas& c, float x0, float y0, float x1, float y1, float r, RGBA colour) {
  c.Fill(static_cast<int32_t>(x0) - 1, static_cast<int32_t>(y0) - 1, static_cast<int32_t>(x1) + 1,
         static_cast<int32_t>(y1) + 1, Box(x0, y0, x1, y1, r), colour);
}

// The square around the circle gets the same one-pixel margin as in FillBox, since centre and
// radius may both be fractional.
void FillCircle(Canvas& c, float cx, float cy, float r, RGBA colour) {
  c.Fill(static_cast<int32_t>(cx - r) - 1, static_cast<int32_t>(cy - r) - 1, static_cast<int32_t>(cx + r) + 1,
         static_cast<int32_t>(cy + r) + 1, Circle(cx, cy, r), colour);
}

// A plate: a rounded box with a darker rim.
void Plate(Canvas& c, float x0, float y0, float x1, float y1, RGBA face, RGBA rim) {
  // The rim is a full box and the face is painted over it, 4 pixels in, so the order matters. The
  // smaller radius of the face keeps the rim even around the corners.
  FillBox(c, x0, y0, x1, y1, 10.0f, rim);
  FillBox(c, x0 + 4, y0 + 4, x1 - 4, y1 - 4, 7.0f, face);
}

// A star of n points around (cx, cy).
void FillStar(Canvas& c, float cx, float cy, float outer, float inner, int points, RGBA colour) {
  const float pi = 3.14159265f;
  c.Fill(static_cast<int32_t>(cx - outer) - 1, static_cast<int32_t>(cy - outer) - 1,
         static_cast<int32_t>(cx + outer) + 1, static_cast<int32_t>(cy + outer) + 1,
         [=](float x, float y) {
           // The quarter turn moves the zero of the angle from the right to straight up, as y
           // grows downwards.
           const float a = std::atan2(y - cy, x - cx) + pi / 2.0f;
           const float seg = 2.0f * pi / static_cast<float>(points);
           // atan2 can make the angle negative and fmod keeps the sign, so five full turns are
           // added first. Five turns are a whole number of segments for any whole number of
           // points, so they don't rotate the star.
           float t = std::fmod(a + 10.0f * pi, seg) / seg;  // 0..1 within one point
           t = std::fabs(t - 0.5f) * 2.0f;                  // 1 at the tip's sides, 0 between
           // The radius runs linearly with the angle, from inner at the borders of a segment (t =
           // 1) to outer in its middle (t = 0).
           const float radius = inner + (outer - inner) * (1.0f - t);
           // This is the gap along the ray from the centre, not the shortest distance to the
           // outline. It is exact on the outline itself, which is what decides the shape.
           return std::hypot(x - cx, y - cy) - radius;
         },
         colour);
}

// ---- letters ---------------------------------------------------------------------------------

struct GLYPH {
  // The character the glyph stands for, and the key Find searches by.
  char c;
  // Seven rows from top to bottom, five characters each. Text paints a square for '#' and reads
  // exactly these 7 x 5 places, so a shorter row would be read past its end.
  const char* rows[7];
};
// Capitals, digits, '!' and '+' are covered, but not J, Q, Y or lower case. A new label that needs
// one of those must bring its glyph along, or the letter is left blank.
constexpr GLYPH kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a character
// without a glyph. Callers must check for null, as the space in "TIME UP!" takes that path.
const GLYPH* Find(char c) {
  for (const GLYPH& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// Each character advances six squares, five for the glyph and one for the gap, and the gap after
// the last one is taken off. "TIME" at scale 2 is 4 * 6 * 2 - 2 = 46 pixels wide.
int32_t TextWidth(const std::string& text, int32_t scale) { return static_cast<int32_t>(text.size()) * 6 * scale - scale; }

// Letters of s x s squares from (x, y), with a one-square shadow when shadow is given.
void Text(Canvas& c, int32_t x, int32_t y, int32_t s, const std::string& text, RGBA colour, const RGBA* shadow = nullptr) {
  // Pass 0 paints the whole shadow and pass 1 the letters over it, so no shadow falls on a
  // neighbouring letter. Without a shadow the loop starts at pass 1, which also keeps the null
  // pointer from being read.
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    // The shadow is shifted right and down by half a square, rounded up: 2 pixels at scale 3, 3
    // pixels at scale 5.
    const int32_t off = pass == 0 ? (s + 1) / 2 : 0;
    const RGBA& col = pass == 0 ? *shadow : colour;
    for (size_t i = 0; i < text.size(); ++i) {
      const GLYPH* g = Find(text[i]);
      // A character without a glyph paints nothing, but its index still counts in px, so a space
      // leaves a gap of full width.
      if (!g) continue;
      for (int32_t r = 0; r < 7; ++r)
        for (int32_t k = 0; k < 5; ++k)
          if (g->rows[r][k] == '#') {
            const float px = static_cast<float>(x + off + (static_cast<int32_t>(i) * 6 + k) * s);
            const float py = static_cast<float>(y + off + r * s);
            FillBox(c, px, py, px + static_cast<float>(s), py + static_cast<float>(s), 0.0f, col);
          }
    }
  }
}

// Text centred in a cell.
void TextIn(Canvas& c, const SWCELL& cell, int32_t dx, int32_t dy, int32_t s, const std::string& text, RGBA colour,
            const RGBA* shadow = nullptr) {
  // Half of the spare room goes to the left. "+10" at scale 2 is 34 pixels wide, so in a 48 pixel
  // cell it starts at 7. Text wider than its cell makes this negative and spills out on both
  // sides, because nothing here cuts it to the cell.
  const int32_t x = cell.x + dx + (cell.w - TextWidth(text, s)) / 2;
  // A glyph is seven squares high, so at scale 2 the text starts 5 pixels down in a 24 pixel cell.
  const int32_t y = cell.y + dy + (cell.h - 7 * s) / 2;
  Text(c, x, y, s, text, colour, shadow);
}

// ---- the game's colours ------------------------------------------------------------------------

// Dirt kind k and the tool that suits it share a colour.
const RGBA kKind[5] = {Rgb(150, 105, 50), Rgb(90, 160, 70), Rgb(130, 130, 140), Rgb(70, 120, 200), Rgb(200, 60, 60)};
// The shadow is translucent black, so it darkens whatever plate it falls on and needs no colour of
// its own for each label.
const RGBA kWhite = Rgb(255, 255, 255), kInk = Rgb(30, 30, 60), kShadow = Rgb(0, 0, 0, 0.45f);
// The sprite sheets start from this fully transparent colour, so whatever is left unpainted around
// a shape stays see-through.
const RGBA kClearColour = Rgb(0, 0, 0, 0.0f);

// Paints one full 360 x 640 floor. The special flag changes colours and nothing else, so both
// floors share the same field and shelf positions.
std::vector<uint32_t> Background(bool special) {
  const RGBA a = special ? Rgb(255, 225, 170) : Rgb(205, 228, 245);
  const RGBA b = special ? Rgb(250, 205, 150) : Rgb(185, 212, 236);
  // The canvas starts in colour a, which is also the colour of every other tile. Those tiles melt
  // into the base, and the b tiles stand out as a chequerboard.
  Canvas c(360, 640, a);
  // Tiles of the floor, the field a little lighter.
  for (int32_t ty = 0; ty < 16; ++ty)
    for (int32_t tx = 0; tx < 9; ++tx) {
      // Nine tiles of 40 pixels across and sixteen down fill the 360 x 640 picture exactly. Each
      // is inset by one pixel, leaving joints two pixels wide.
      const float x0 = tx * 40.0f, y0 = ty * 40.0f;
      FillBox(c, x0 + 1, y0 + 1, x0 + 39, y0 + 39, 3.0f, (tx + ty) % 2 ? a : b);
    }
  FillBox(c, 4, 69, 356, 504, 8.0f, Rgb(255, 255, 255, 0.28f));
  // The shelf under the field.
  FillBox(c, 0, 508, 360, 640, 0.0f, special ? Rgb(200, 120, 90) : Rgb(160, 115, 75));
  // A lighter strip eight pixels high marks the shelf's front edge. It lies on top of the shelf,
  // so it has to be painted after it.
  FillBox(c, 0, 508, 360, 516, 0.0f, special ? Rgb(230, 150, 110) : Rgb(190, 140, 95));
  return c.Pixels();
}

std::vector<uint32_t> Files() {
  // Everything below shares this one sheet. Moving a shape away from its cell means the game would
  // cut out the wrong pixels.
  Canvas c(sa::kFilesW, sa::kFilesH, kClearColour);
  // Status bar with its three labels.
  FillBox(c, 0, 0, 360, 66, 0.0f, Rgb(30, 50, 100, 0.92f));
  // A bright line covers the last four pixels of the translucent bar and so has to follow it.
  FillBox(c, 0, 62, 360, 66, 0.0f, Rgb(120, 170, 230));
  Text(c, 62, 7, 2, "PH", kWhite);
  Text(c, 130, 7, 2, "TIME", kWhite);
  Text(c, 250, 4, 2, "SCORE", kWhite);
  // Small digits, the mark of the last phase, a comma, a clock.
  for (int32_t d = 0; d < 10; ++d) {
    // The digits stand side by side in cells 16 pixels wide, so digit d is found by
    // multiplication: 7 starts 112 pixels right of 0. The order 0 to 9 must stay.
    const SWCELL cell{nullptr, sa::kSmallDigit.x + 16 * d, sa::kSmallDigit.y, 16, 24};
    TextIn(c, cell, 0, 0, 3, std::string(1, static_cast<char>('0' + d)), kWhite, &kShadow);
  }
  // Two rings whose centres are 12 pixels apart with radius 7, so they overlap by two pixels and
  // read as one sign.
  for (int32_t i = 0; i < 2; ++i) {
    const float cx = static_cast<float>(sa::kSmallMark.x + 10 + 12 * i), cy = static_cast<float>(sa::kSmallMark.y + 12);
    FillCircle(c, cx, cy, 7.0f, kWhite);
    // The hole is painted in the status bar's own blue, not left transparent, so a new bar colour
    // has to be repeated here.
    FillCircle(c, cx, cy, 4.0f, Rgb(30, 50, 100));
  }
  FillBox(c, static_cast<float>(sa::kComma.x + 2), static_cast<float>(sa::kComma.y + 17),
          static_cast<float>(sa::kComma.x + 6), static_cast<float>(sa::kComma.y + 23), 1.0f, kWhite);
  FillCircle(c, sa::kClock.x + 12.0f, sa::kClock.y + 12.0f, 11.0f, kWhite);
  FillCircle(c, sa::kClock.x + 12.0f, sa::kClock.y + 12.0f, 8.5f, Rgb(240, 120, 60));
  // The two hands overlap in a two-pixel square at the centre of the clock, one going up and the
  // other to the right.
  FillBox(c, sa::kClock.x + 11.0f, sa::kClock.y + 5.0f, sa::kClock.x + 13.0f, sa::kClock.y + 13.0f, 0.0f, kWhite);
  FillBox(c, sa::kClock.x + 11.0f, sa::kClock.y + 11.0f, sa::kClock.x + 18.0f, sa::kClock.y + 13.0f, 0.0f, kWhite);
  // The score frame, normal and lit.
  for (int32_t lit = 0; lit < 2; ++lit) {
    // The lit frame lies 130 pixels right of the normal one and has the same size, so one can
    // replace the other without a shift.
    const float x0 = static_cast<float>(sa::kScoreFrame.x + 130 * lit), y0 = static_cast<float>(sa::kScoreFrame.y);
    FillBox(c, x0, y0, x0 + 130, y0 + 30, 6.0f, lit ? Rgb(255, 220, 60) : Rgb(120, 150, 200));
    FillBox(c, x0 + 3, y0 + 3, x0 + 127, y0 + 27, 4.0f, lit ? Rgb(120, 80, 20) : Rgb(15, 25, 55));
  }
  // The tool button and the five tool icons (each in the colour of its dirt).
  const SWCELL& b = sa::kToolButton;
  Plate(c, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.x + b.w),
        static_cast<float>(b.y + b.h), Rgb(250, 240, 215), Rgb(140, 100, 60));
  // The word gets its own strip, 96 pixels below the top of the button, which leaves the upper
  // part free for a tool icon.
  TextIn(c, SWCELL{nullptr, b.x, b.y + 96, b.w, 30}, 0, 0, 3, "TOOL", kInk);
  for (int32_t t = 0; t < 5; ++t) {
    const float x = static_cast<float>(sa::kToolIcon.x + 48 * t), y = static_cast<float>(sa::kToolIcon.y);
    FillCircle(c, x + 24, y + 24, 23.0f, kWhite);
    // Icon t takes the colour of dirt kind t. Dust and Cursor index the same table, so the match
    // between tool and dirt holds as long as all of them keep this order.
    FillCircle(c, x + 24, y + 24, 20.0f, kKind[t]);
    // Handle and head.
    FillBox(c, x + 21, y + 8, x + 27, y + 28, 2.0f, kWhite);
    // The head starts two pixels above the handle's lower end, so the two join without a gap.
    FillBox(c, x + 13, y + 26, x + 35, y + 40, 4.0f, kWhite);
  }
  return c.Pixels();
}

std::vector<uint32_t> Dust() {
  // Five cells of 86 pixels make the width of 430. Paint repeats both sizes when it stores the
  // picture, so they must change together.
  Canvas c(430, 90, kClearColour);
  for (int32_t k = 0; k < 5; ++k) {
    const float x = 86.0f * k;
    RGBA col = kKind[k];
    col.a = 0.9f;
    // Centre and radius of each blob, relative to the cell. Together they span 13 to 76 across and
    // 16 to 73 down, so no kind reaches into its neighbour's cell.
    const float blobs[][3] = {{43, 45, 26}, {28, 34, 15}, {60, 56, 16}, {52, 28, 12}, {30, 62, 11}};
    for (const auto& e : blobs) FillCircle(c, x + e[0], e[1], e[2], col);
    // The copy keeps the alpha of 0.9. Just the three colour channels are scaled, to 60 percent,
    // for the darker specks.
    RGBA dark = col;
    dark.r *= 0.6f;
    dark.g *= 0.6f;
    dark.b *= 0.6f;
    FillCircle(c, x + 38, 42, 6.0f, dark);
    FillCircle(c, x + 53, 50, 4.0f, dark);
  }
  return c.Pixels();
}

std::vector<uint32_t> Popups() {
  Canvas c(480, 24, kClearColour);
  const RGBA gold = Rgb(255, 230, 80);
  for (int32_t i = 0; i < 10; ++i) {
    // Cells 0 to 8 read "+10" to "+90", and the tenth holds "+!!" in place of a number.
    const std::string text = i < 9 ? "+" + std::to_string((i + 1) * 10) : "+!!";
    TextIn(c, SWCELL{nullptr, 48 * i, 0, 48, 24}, 0, 0, 2, text, gold, &kShadow);
  }
  return c.Pixels();
}

std::vector<uint32_t> Files2() {
  Canvas c(sa::kSheetW, sa::kSheetH, kClearColour);
  // Converts a cell to the corner coordinates Plate takes. It paints on c by reference, so each
  // plate must be called before the text that belongs on it.
  auto plate = [&](const SWCELL& cell, RGBA face, RGBA rim) {
    Plate(c, static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.x + cell.w),
          static_cast<float>(cell.y + cell.h), face, rim);
  };
  plate(sa::kTitlePlate, Rgb(255, 170, 60), Rgb(170, 90, 20));
  TextIn(c, sa::kTitlePlate, 0, 0, 5, "PHASE", kWhite, &kShadow);
  for (int32_t d = 0; d < 10; ++d)
    TextIn(c, SWCELL{nullptr, sa::kBigDigit.x + 32 * d, sa::kBigDigit.y, 32, 48}, 0, 0, 5,
           std::string(1, static_cast<char>('0' + d)), kWhite, &kShadow);
  TextIn(c, sa::kBigMark, 0, 0, 3, "MAX", Rgb(255, 230, 80), &kShadow);
  plate(sa::kSpecialTitle, Rgb(240, 90, 160), Rgb(150, 40, 90));
  TextIn(c, sa::kSpecialTitle, 0, 0, 3, "BONUS X2", kWhite, &kShadow);
  plate(sa::kTimeUp, Rgb(220, 50, 50), Rgb(120, 20, 20));
  TextIn(c, sa::kTimeUp, 0, 0, 5, "TIME UP!", kWhite, &kShadow);
  plate(sa::kClear, Rgb(60, 190, 90), Rgb(20, 110, 40));
  TextIn(c, sa::kClear, 0, 0, 6, "CLEAR!", kWhite, &kShadow);
  // The larger brown star comes first and the yellow one covers its middle, which leaves an
  // outline 5 pixels wide at the tips and 3 at the notches.
  FillStar(c, sa::kStar.x + 43.0f, sa::kStar.y + 47.0f, 42.0f, 18.0f, 5, Rgb(150, 100, 0));
  FillStar(c, sa::kStar.x + 43.0f, sa::kStar.y + 47.0f, 37.0f, 15.0f, 5, Rgb(255, 215, 40));
  FillStar(c, sa::kSparkle.x + 16.0f, sa::kSparkle.y + 16.0f, 15.0f, 4.0f, 4, Rgb(255, 250, 200));
  // Names and faces run in parallel: entry i of both belongs to the bonus cell 120 * i pixels from
  // the left. Reordering one means reordering the other.
  const char* bonus[4] = {"FREEZE", "+SCORE", "POWER", "REVIVE"};
  const RGBA faces[4] = {Rgb(80, 200, 240), Rgb(250, 200, 50), Rgb(220, 90, 220), Rgb(90, 200, 110)};
  for (int32_t i = 0; i < 4; ++i) {
    const SWCELL cell{nullptr, sa::kBonus.x + 120 * i, sa::kBonus.y, 120, 60};
    plate(cell, faces[i], Rgb(40, 40, 70));
    TextIn(c, cell, 0, 0, 3, bonus[i], kWhite, &kShadow);
  }
  return c.Pixels();
}

// Paints the intro sheet: title, instructions, partner and start button, each at the place its
// cell gives.
std::vector<uint32_t> Files3() {
  Canvas c(sa::kSheetW, sa::kSheetH, kClearColour);
  const SWCELL& t = sa::kIntroTitle;
  Plate(c, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.x + t.w),
        static_cast<float>(t.y + t.h), Rgb(70, 140, 230), Rgb(30, 60, 130));
  TextIn(c, t, 0, 0, 6, "CLEANING", kWhite, &kShadow);
  const SWCELL& p = sa::kIntroPanel;
  Plate(c, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.x + p.w),
        static_cast<float>(p.y + p.h), Rgb(255, 252, 240), Rgb(150, 130, 100));
  // The three lines sit 26 pixels apart, each centred on its own in a strip as wide as the panel.
  TextIn(c, SWCELL{nullptr, p.x, p.y + 14, p.w, 20}, 0, 0, 2, "HOLD THE BUTTON", kInk);
  TextIn(c, SWCELL{nullptr, p.x, p.y + 40, p.w, 20}, 0, 0, 2, "AND WIPE THE DIRT", kInk);
  TextIn(c, SWCELL{nullptr, p.x, p.y + 66, p.w, 20}, 0, 0, 2, "MATCH THE TOOL", kInk);
  // One dot for each dirt colour under the line about matching, at 60, 110, 160, 210 and 260
  // pixels from the panel's left edge.
  for (int32_t k = 0; k < 5; ++k) FillCircle(c, p.x + 60.0f + 50.0f * k, p.y + 124.0f, 16.0f, kKind[k]);
  // The partner: a girl in an apron with a duster.
  const SWCELL& ch = sa::kIntroChara;
  const float cx = ch.x + 60.0f, top = static_cast<float>(ch.y);
  // The figure is built from back to front: the brown hair disc, then the smaller face four pixels
  // lower, so that the hair shows mostly above it.
  FillCircle(c, cx, top + 36, 28.0f, Rgb(90, 50, 30));
  FillCircle(c, cx, top + 40, 22.0f, Rgb(255, 220, 190));
  FillCircle(c, cx - 8, top + 38, 3.0f, kInk);
  FillCircle(c, cx + 8, top + 38, 3.0f, kInk);
  c.Fill(ch.x, ch.y + 60, ch.x + ch.w, ch.y + ch.h, sample_art::Trapezoid(top + 64, cx - 22, cx + 22, top + 158, cx - 46, cx + 46),
         Rgb(80, 120, 200));
  // The apron is narrower and shorter than the dress and is painted after it, so blue stays
  // visible on both sides and below.
  c.Fill(ch.x, ch.y + 80, ch.x + ch.w, ch.y + ch.h, sample_art::Trapezoid(top + 84, cx - 16, cx + 16, top + 150, cx - 30, cx + 30),
         kWhite);
  FillBox(c, cx + 40, top + 60, cx + 45, top + 120, 2.0f, Rgb(140, 90, 40));
  FillCircle(c, cx + 42, top + 58, 12.0f, Rgb(255, 150, 200));
  // The normal and the lit button lie side by side, 200 pixels apart, with the text at the same
  // place in both.
  for (int32_t lit = 0; lit < 2; ++lit) {
    const float x0 = static_cast<float>(sa::kStartButton.x + 200 * lit), y0 = static_cast<float>(sa::kStartButton.y);
    Plate(c, x0, y0, x0 + 200, y0 + 93, lit ? Rgb(120, 240, 140) : Rgb(60, 190, 90),
          lit ? kWhite : Rgb(20, 110, 40));
    TextIn(c, SWCELL{nullptr, static_cast<int32_t>(x0), static_cast<int32_t>(y0), 200, 93}, 0, 0, 5, "START", kWhite,
           &kShadow);
  }
  return c.Pixels();
}

std::vector<uint32_t> Files4() {
  Canvas c(sa::kSheetW, sa::kSheetH, kClearColour);
  const char* ranks[3] = {"GREAT!", "GOOD!", "NICE"};
  const RGBA medal[3] = {Rgb(240, 190, 40), Rgb(190, 195, 210), Rgb(200, 130, 70)};
  for (int32_t r = 0; r < 3; ++r) {
    // The rank words are stacked 70 pixels apart, while their medals run sideways in steps of 40.
    // Both use the index r, so word and medal share a colour.
    const SWCELL cell{nullptr, sa::kRank.x, sa::kRank.y + 70 * r, 240, 70};
    TextIn(c, cell, 0, 0, 6, ranks[r], medal[r], &kShadow);
    FillCircle(c, sa::kRankMark.x + 40.0f * r + 20.0f, sa::kRankMark.y + 20.0f, 17.0f, medal[r]);
    FillStar(c, sa::kRankMark.x + 40.0f * r + 20.0f, sa::kRankMark.y + 21.0f, 11.0f, 5.0f, 5, kWhite);
  }
  TextIn(c, sa::kScoreLabel, 0, 0, 3, "SCORE", kInk);
  TextIn(c, sa::kPhaseLabel, 0, 0, 3, "PHASE", kInk);
  for (int32_t d = 0; d < 10; ++d)
    TextIn(c, SWCELL{nullptr, sa::kResultDigit.x + 28 * d, sa::kResultDigit.y, 28, 40}, 0, 0, 4,
           std::string(1, static_cast<char>('0' + d)), Rgb(40, 70, 160));
  TextIn(c, sa::kResultMark, 0, 0, 3, "MAX", Rgb(200, 60, 60));
  // The light behind the rank: soft rays.
  const SWCELL& l = sa::kLight;
  const float lx = l.x + 100.0f, ly = l.y + 100.0f;
  // The circle limits the painted area, and the function then gives each pixel its own colour and
  // alpha.
  c.Fill(l.x, l.y, l.x + l.w - 1, l.y + l.h - 1, Circle(lx, ly, 99.0f), [=](float x, float y) {
    const float a = std::atan2(y - ly, x - lx);
    // Eight rays: the value swings between 1 on a ray and 0 between two. The factor must be a
    // whole number, or a seam would show on the left, where atan2 jumps from pi to -pi.
    const float ray = 0.5f + 0.5f * std::cos(a * 8.0f);
    // Fades from 1 at the centre to 0 at 100 pixels. On a ray at 50 pixels the alpha is 0.45 * 1 *
    // 0.5 = 0.225. The clamp keeps it from turning negative further out.
    const float fall = 1.0f - std::min(std::hypot(x - lx, y - ly) / 100.0f, 1.0f);
    return Rgb(255, 240, 150, 0.45f * ray * fall);
  });
  TextIn(c, sa::kScoresTitle, 0, 0, 4, "HI SCORE", Rgb(255, 200, 60), &kShadow);
  FillBox(c, static_cast<float>(sa::kHoverNext.x), static_cast<float>(sa::kHoverNext.y),
          static_cast<float>(sa::kHoverNext.x + sa::kHoverNext.w), static_cast<float>(sa::kHoverNext.y + sa::kHoverNext.h),
          12.0f, Rgb(255, 255, 255, 0.35f));
  FillBox(c, static_cast<float>(sa::kHoverSmall.x), static_cast<float>(sa::kHoverSmall.y),
          static_cast<float>(sa::kHoverSmall.x + sa::kHoverSmall.w),
          static_cast<float>(sa::kHoverSmall.y + sa::kHoverSmall.h), 10.0f, Rgb(255, 255, 255, 0.35f));
  return c.Pixels();
}

// Needs no shapes, as the canvas starts out filled with black at 55 percent.
std::vector<uint32_t> Dim() { return Canvas(360, 640, Rgb(0, 0, 0, 0.55f)).Pixels(); }

// The result and high-score backdrops: a panel with the next, capture and share buttons.
std::vector<uint32_t> ScoresBase(RGBA face) {
  // Results and high scores differ in the panel colour alone, so the buttons lie at the same place
  // on both and one set of positions serves them.
  Canvas c(360, 640, kClearColour);
  Plate(c, 14, 40, 346, 620, face, Rgb(60, 70, 110));
  Plate(c, sa::kNextX, sa::kNextY, sa::kNextX + 143.0f, sa::kNextY + 66.0f, Rgb(60, 190, 90), Rgb(20, 110, 40));
  TextIn(c, SWCELL{nullptr, sa::kNextX, sa::kNextY, 143, 66}, 0, 0, 4, "NEXT", kWhite, &kShadow);
  for (int32_t x : {sa::kCaptureX, sa::kShareX})
    Plate(c, static_cast<float>(x), sa::kSmallButtonY, x + 58.0f, sa::kSmallButtonY + 60.0f, Rgb(90, 140, 230),
          Rgb(30, 60, 130));
  // A camera, and an arrow leaving a box.
  const float cx = sa::kCaptureX + 29.0f, cy = sa::kSmallButtonY + 32.0f;
  FillBox(c, cx - 16, cy - 10, cx + 16, cy + 12, 4.0f, kWhite);
  // The lens takes the dark blue of the button's rim, so the white camera body seems to have a
  // hole in it.
  FillCircle(c, cx, cy + 1, 7.0f, Rgb(30, 60, 130));
  FillBox(c, cx - 6, cy - 15, cx + 6, cy - 9, 2.0f, kWhite);
  const float sx = sa::kShareX + 29.0f, sy = sa::kSmallButtonY + 32.0f;
  FillBox(c, sx - 14, sy - 2, sx + 14, sy + 16, 3.0f, kWhite);
  // Painting the button's face colour inside the white box leaves an outline four pixels thick.
  // The shaft comes next, so that it crosses the upper edge instead of being covered.
  FillBox(c, sx - 10, sy + 2, sx + 10, sy + 12, 2.0f, Rgb(90, 140, 230));
  FillBox(c, sx - 2, sy - 18, sx + 2, sy + 6, 1.0f, kWhite);
  FillStar(c, sx, sy - 18, 7.0f, 2.0f, 3, kWhite);
  return c.Pixels();
}

std::vector<uint32_t> StarOverlay() {
  Canvas c(360, sa::kOverlayH, kClearColour);
  // A fixed start value makes the scatter the same on every run, so the picture doesn't change
  // between builds of the pack.
  uint32_t s = 2;
  for (int i = 0; i < 120; ++i) {
    // The unsigned product wraps at 32 bits, which the generator relies on. It is stepped again
    // before y, so the two coordinates come from different values.
    s = s * 1103515245u + 12345u;
    // The shift is done before the mask. It skips the lowest eight bits, which repeat after short
    // periods in this kind of generator. A value of 256 out of 512 lands at x = 180, and x stays
    // below 360.
    const float x = static_cast<float>(s >> 8 & 511) * 360.0f / 512.0f;
    s = s * 1103515245u + 12345u;
    const float y = static_cast<float>(s >> 8 & 1023) * sa::kOverlayH / 1024.0f;
    FillStar(c, x, y, 9.0f, 2.5f, 4, Rgb(255, 240, 120, 0.8f));
  }
  return c.Pixels();
}

// A cursor: the tool's head under the pointer, its handle up and to the right.
std::vector<uint32_t> Cursor(int32_t t, int32_t ox, int32_t oy) {
  Canvas c(sa::kCursorSize, sa::kCursorSize, kClearColour);
  // The handle is painted first and the head's discs then cover its lower end. The point (ox, oy)
  // is the middle of the head.
  c.Fill(0, 0, 63, 63, sample_art::Capsule(static_cast<float>(ox), static_cast<float>(oy), 56.0f, 6.0f, 4.0f),
         Rgb(120, 80, 40));
  FillCircle(c, static_cast<float>(ox), static_cast<float>(oy), 13.0f, kWhite);
  // The tool number t indexes the shared colours and so has to be 0 to 4. The white disc below
  // stays visible as a ring three pixels wide.
  FillCircle(c, static_cast<float>(ox), static_cast<float>(oy), 10.0f, kKind[t]);
  return c.Pixels();
}

// ---- animations ----------------------------------------------------------------------------

std::vector<uint8_t> Wobble(int32_t degrees, int32_t ms) {
  AnmWriter w(1);
  // The turns add up to zero: with 4 degrees they are +4, -8, +4, ending where they began. The
  // middle one gets twice the time for twice the angle, so the speed stays even.
  w.Cmd(0, 9, {degrees, ms}).Cmd(0, 9, {-2 * degrees, 2 * ms}).Cmd(0, 9, {degrees, ms}).Cmd(0, 2, {0});
  return w.Build();
}

std::vector<uint8_t> Bob() {
  AnmWriter w(1);
  // Six pixels up and six down cancel out, so the picture doesn't drift away from its place.
  w.Cmd(0, 7, {0, -6, 500}).Cmd(0, 7, {0, 6, 500}).Cmd(0, 2, {0});
  return w.Build();
}

std::vector<uint8_t> Spin() {
  AnmWriter w(1);
  // A full turn ends at the angle it started from, so the last position matches the first.
  w.Cmd(0, 9, {360, 6000}).Cmd(0, 2, {0});
  return w.Build();
}

// Comes in by dx pixels over ms, then ends.
std::vector<uint8_t> FlyIn(int32_t dx, int32_t ms) {
  AnmWriter w(1);
  // The move isn't balanced by another one. The picture ends dx pixels from where it was placed,
  // so the placing has to allow for that.
  w.Cmd(0, 7, {dx, 0, ms}).Cmd(0, 0);
  return w.Build();
}

std::vector<uint8_t> SlideFromLeft() {
  AnmWriter w(1);
  // The first move takes no time and puts the picture 400 pixels to the left, more than the 360 of
  // the screen's width. The second brings it back to its own place in 300 ms.
  w.Cmd(0, 7, {-400, 0, 0}).Cmd(0, 7, {400, 0, 300}).Cmd(0, 0);
  return w.Build();
}

// ---- sounds ----------------------------------------------------------------------------------

constexpr int kRate = 22050;

// Tones one after another: (frequency at the start, at the end, seconds), each with a short
// attack and a decay; square-ish when buzz is set.
std::vector<int16_t> Tones(std::initializer_list<std::array<double, 3>> tones, double gain = 0.5, bool buzz = false) {
  std::vector<int16_t> pcm;
  // The phase runs on across all tones and is not reset, so the wave doesn't jump where one pitch
  // gives way to the next.
  double phase = 0.0;
  for (const auto& t : tones) {
    // A length too short for one sample gives n = 0. The inner loop is then skipped, and with it
    // the division by n.
    const size_t n = static_cast<size_t>(t[2] * kRate);
    for (size_t i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(n);
      // The pitch glides linearly: from 700 to 1400 it is 1050 at the halfway point.
      const double f = t[0] + (t[1] - t[0]) * u;
      // Adding up small steps, instead of computing the sine from time and frequency, keeps a
      // gliding pitch correct.
      phase += 6.283185307179586 * f / kRate;
      double v = std::sin(phase);
      // The square wave is held at 0.6 because it sounds louder than a sine of the same peak.
      if (buzz) v = v > 0 ? 0.6 : -0.6;
      // The first 4 ms, about 88 samples, ramp up from zero, and the squared fall brings the end
      // close to zero (a quarter at half time). Both avoid clicks between tones.
      const double env = std::min(1.0, i / (0.004 * kRate)) * (1.0 - u) * (1.0 - u);
      // The peak is gain * 20000, so 10000 at the default gain. A gain above about 1.63 would no
      // longer fit in 16 bits.
      pcm.push_back(static_cast<int16_t>(std::lround(v * env * gain * 20000.0)));
    }
  }
  return pcm;
}

// A short scrub: filtered noise from a fixed generator.
std::vector<int16_t> Scrub() {
  const size_t n = static_cast<size_t>(0.09 * kRate);
  std::vector<int16_t> pcm(n);
  // The fixed start value gives the same noise on each run.
  uint32_t s = 11;
  double low = 0.0;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    // The upper 23 bits, 0 to 8388607, are scaled to the range from -1 up to just below 1.
    const double white = static_cast<double>(s >> 9) / 4194304.0 - 1.0;
    // Each step goes 35 percent of the way to the new noise value, which dulls the high
    // frequencies and keeps low between -1 and 1.
    low += 0.35 * (white - low);
    const double u = static_cast<double>(i) / static_cast<double>(n);
    // Half a sine wave fades the noise in and out, so it starts and ends quietly. The result can't
    // exceed 12000.
    pcm[i] = static_cast<int16_t>(std::lround(low * std::sin(3.14159265 * u) * 12000.0));
  }
  return pcm;
}

// The game's music: a bouncy loop of four bars (8 s at 44.1 kHz stereo).
std::vector<int16_t> Music() {
  std::vector<sample_sound::NOTE> n;
  // One bass note and one chord for each bar, in semitone numbers. The entries of both tables with
  // the same index belong together.
  const int bass[4] = {53, 50, 46, 48};
  const int chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 2.0;
    for (int beat = 0; beat < 4; ++beat) {
      // On the even beats the bass drops by an octave: in the first bar it goes 41, 53, 41, 53.
      n.push_back({at + beat * 0.5, 0.45, bass[bar] - (beat % 2 ? 0 : 12), 0.5f, 0.0f});
      // The chord is broken up into single notes, a quarter second after each beat. With beat % 3
      // the fourth beat returns to the chord's first note.
      n.push_back({at + beat * 0.5 + 0.25, 0.22, chords[bar][beat % 3], 0.25f, beat % 2 ? 0.4f : -0.4f});
    }
  }
  const int tune[16] = {77, 79, 81, 77, 74, 77, 74, 72, 70, 74, 77, 74, 72, 76, 79, 84};
  // Sixteen notes half a second apart fill the 8 seconds. The last one ends at 7.95 and so stays
  // inside the loop.
  for (int i = 0; i < 16; ++i) n.push_back({i * 0.5, 0.45, tune[i], 0.22f, 0.1f});
  return sample_sound::Render(n, 8.0);
}

// Partner 1's line n: a chirp of two or three notes whose pitches follow the number.
std::vector<int16_t> Chirp(int n) {
  const double base = 520.0 + 40.0 * (n % 7);
  const double up = 1.0 + 0.12 * (n % 3 + 1);
  if (n % 2)
    return Tones({{base, base * up, 0.12}, {base * up, base * up * up, 0.12}, {base * up * up, base, 0.2}}, 0.45);
  return Tones({{base * up, base, 0.14}, {base, base * up * up, 0.22}}, 0.45);
}

bool Paint(sample_pack::PACK& p) {
  // The chain stops at the first picture that fails. Width and height must equal the canvas size
  // in the painting function. The two opaque floors pass false, and the pictures with see-through
  // parts pass true.
  bool ok = p.Picture("mg02_bg01", 360, 640, false, Background(false)) &&
            p.Picture("mg02_bg02", 360, 640, false, Background(true)) &&
            p.Picture(sa::kFiles, sa::kFilesW, sa::kFilesH, true, Files()) &&
            p.Picture(sa::kDust, 430, 90, true, Dust()) && p.Picture(sa::kPopups, 480, 24, true, Popups()) &&
            p.Picture(sa::kFiles2, sa::kSheetW, sa::kSheetH, true, Files2()) &&
            p.Picture(sa::kFiles3, sa::kSheetW, sa::kSheetH, true, Files3()) &&
            p.Picture(sa::kFiles4, sa::kSheetW, sa::kSheetH, true, Files4()) &&
            p.Picture("mg02_intbase", 360, 640, true, Dim()) &&
            p.Picture("mg02_rs_base", 360, 640, true, ScoresBase(Rgb(235, 245, 255, 0.95f))) &&
            p.Picture("mg02_hs_base", 360, 640, true, ScoresBase(Rgb(255, 245, 225, 0.95f))) &&
            p.Picture("mg02_ef_star", 360, sa::kOverlayH, true, StarOverlay());
  // The ok in the loop condition skips the rest after a failure, so an earlier error is not
  // overwritten by a later success.
  for (int32_t t = 0; ok && t < 5; ++t) {
    char name[32];
    std::snprintf(name, sizeof name, "mg02_ch01cur%02d", t + 1);
    // All five cursors take the first offset as the middle of the tool's head, so changing tools
    // doesn't move the head.
    ok = p.Picture(name, sa::kCursorSize, sa::kCursorSize, true, Cursor(t, sa::kCursorOffset[0][0], sa::kCursorOffset[0][1]));
  }
  for (int32_t k = 0; ok && k < 5; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "mg02_dust%02d.anm", k + 1);
    // Later kinds swing wider and slower, from 4 degrees in 300 ms for the first to 8 degrees in
    // 460 ms for the last, so different dirt doesn't wobble in step.
    ok = p.File(name, Wobble(4 + k, 300 + 40 * k));
  }
  return ok && p.File("mg02_tbox.anm", FlyIn(-300, 500)) && p.File("mg02_cin_clear.anm", SlideFromLeft()) &&
         p.File("mg02_bk_chara.anm", Bob()) && p.File("mg02_rs_light.anm", Spin());
}

bool Sound(sample_pack::PACK& p) {
  // The position in this array sets both name and serial: entry 0 becomes SE_201 with serial 2000,
  // entry 7 SE_208 with 2007. Inserting an effect in the middle would rename those after it.
  const std::vector<int16_t> effects[8] = {
      Scrub(),                                                            // SE_201 a scrub
      Tones({{700, 1400, 0.12}}),                                         // SE_202 a piece cleaned
      Tones({{1800, 1800, 0.03}, {1200, 1200, 0.04}}, 0.4),               // SE_203 next tool
      Tones({{880, 880, 0.06}, {1320, 1320, 0.08}}, 0.4),                 // SE_204 a button
      Tones({{660, 660, 0.07}, {880, 880, 0.07}, {1100, 1100, 0.12}}),    // SE_205 time added
      Tones({{2200, 2400, 0.03}}, 0.25),                                  // SE_206 points
      Tones({{500, 480, 0.06}}, 0.4, true),                               // SE_207 the last seconds
      Tones({{1000, 2000, 0.1}, {1500, 3000, 0.1}, {2000, 4000, 0.2}}),   // SE_208 a bonus
  };
  for (int i = 0; i < 8; ++i)
    if (!p.Effect("SE_" + std::to_string(201 + i), effects[i], 1, kRate, kSerialBase + i)) return false;
  // The 1 Hz tone serves as the pause between two beeps, since in 0.06 s it gets through just 0.06
  // of a cycle. The serial 2008 follows on from the effects above.
  if (!p.Effect("SE_PIPI_b", Tones({{2000, 2000, 0.12}, {1, 1, 0.06}, {2000, 2000, 0.2}}, 0.4, true), 1, kRate,
                kSerialBase + 8))
    return false;
  if (!p.Music("BGM_FC25", Music(), sample_sound::kMusicChannels, sample_sound::kMusicRate, kSerialBase + 10))
    return false;
  // The number goes into both the name and the serial: 77 gives BEL_S10077 with serial 2097, and
  // 95 gives 2115, clear of the effects and the music at 2010.
  for (int n = 77; n <= 95; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "BEL_S10%03d", n);
    if (!p.Voice(name, Chirp(n), 1, kRate, kSerialBase + 20 + n)) return false;
  }
  return true;
}

// This object is built during start-up and hands over the function that makes this part of the
// pack. Sound runs after Paint and is skipped when Paint fails.
const sample_pack::Part part("cleaning", [](sample_pack::PACK& p) { return Paint(p) && Sound(p); });

}  // namespace
