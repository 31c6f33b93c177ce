// The dungeon battle's art and sounds (game type 7): the battle sheet and its fill masks, the
// sample's ghosts and bosses, the fist and its shadow, the cut-ins, the battle's effects and
// lines (Ogg serials 7100 to 7199), and the effect sheets (frames of 360 pixels, six to a row) for
// the hit of no element, partner 1's first skill and the stun display. The other effect sheets
// are left out: the battle shows nothing for a sheet it cannot load.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../src/minigame/dungeon/gb_battle_sheet.h"
#include "../sample_art.h"
#include "pack.h"
#include "shapes.h"
#include "support/anm_writer.h"

namespace {

using sample_art::Canvas;
using sample_art::Capsule;
using sample_art::Circle;
using sample_art::RGBA;
using sample_art::Rgb;

constexpr int32_t kCell = 360;
constexpr int32_t kColumns = 6;
constexpr int kSerialBase = 7100;

// A sheet of frames cells of kCell x height; paint(canvas, x, y, frame) draws one cell.
template <class Paint>
std::vector<uint32_t> Sheet(int32_t frames, int32_t height, Paint paint, int32_t* sheetHeight) {
  const int32_t rows = (frames + kColumns - 1) / kColumns;
  *sheetHeight = rows * height;
  Canvas c(kCell * kColumns, *sheetHeight, Rgb(0, 0, 0, 0.0f));
  for (int32_t f = 0; f < frames; ++f)
    paint(c, static_cast<float>(f % kColumns * kCell), static_cast<float>(f / kColumns * height), f);
  return c.Pixels();
}

// A ring of radius r and width w around (cx, cy).
auto RingAt(float cx, float cy, float r, float w) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w / 2; };
}

// The hit of no element: a white burst with four sparks, growing and fading over 14 frames.
void Burst(Canvas& c, float x, float y, int32_t f) {
  const float t = static_cast<float>(f) / 13.0f;
  const float cx = x + 180, cy = y + 180;
  const RGBA ring = Rgb(255, 250, 220, 1.0f - t * 0.9f);
  const float r = 20 + 120 * t;
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, RingAt(cx, cy, r, 14 - 10 * t), ring);
  if (f < 6) c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Circle(cx, cy, 30 - 4 * f), Rgb(255, 255, 255, 0.9f));
  for (int32_t k = 0; k < 4; ++k) {
    const float a = 0.785f + 1.571f * k;
    const float d0 = r * 0.6f, d1 = r * 1.2f;
    c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1,
           Capsule(cx + d0 * std::cos(a), cy + d0 * std::sin(a), cx + d1 * std::cos(a), cy + d1 * std::sin(a), 4),
           Rgb(255, 220, 120, 1.0f - t));
  }
}

// Partner 1's first skill: a bright slash across the cell, drawn in and fading over 11 frames.
void Slash(Canvas& c, float x, float y, int32_t f) {
  const float t = static_cast<float>(f) / 10.0f;
  const float reach = std::min(1.0f, t * 2.0f);
  const float ax = x + 40, ay = y + 300, bx = ax + 280 * reach, by = ay - 240 * reach;
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  const float fade = t < 0.5f ? 1.0f : 2.0f - 2.0f * t;
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Capsule(ax, ay, bx, by, 14), Rgb(140, 200, 255, 0.6f * fade));
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Capsule(ax, ay, bx, by, 5), Rgb(255, 255, 255, fade));
}

// The stun display: three stars circling above the ghost, one turn in 60 frames.
void Stars(Canvas& c, float x, float y, int32_t f) {
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  for (int32_t k = 0; k < 3; ++k) {
    const float a = 6.2832f * (static_cast<float>(f) / 60.0f + static_cast<float>(k) / 3.0f);
    const float sx = x + 180 + 70 * std::cos(a), sy = y + 42 + 18 * std::sin(a);
    c.Fill(x0, y0, x0 + kCell - 1, y0 + 84, Circle(sx, sy, 9), Rgb(255, 230, 90));
    c.Fill(x0, y0, x0 + kCell - 1, y0 + 84, Circle(sx - 2, sy - 2, 3), Rgb(255, 255, 255));
  }
}

// ---- the battle screen's sheets, enemies, fist and cut-ins ----

using sample_shapes::CCanvas;

constexpr uint32_t kNone = 0x00000000u;
constexpr uint32_t kGoldC = 0xFFF0C86Eu, kInkC = 0xFFF5F0FFu, kDark = 0xE0161230u, kNightC = 0xFF16122Cu;
constexpr uint32_t kPartnerC[3] = {0xFFDC5A6Eu, 0xFF5AAA6Eu, 0xFF5A78DCu};
// Elements 1, 2, 4, 8, 16 and none.
constexpr uint32_t kElementC[6] = {0xFFEB5A32u, 0xFF3C8CF0u, 0xFFF0DC3Cu, 0xFFFAFADCu, 0xFF783CA0u, 0xFFB4B4C8u};

// A filled box with an outline of t pixels.
void Boxed(CCanvas& c, const gb_sheet::CELL& at, uint32_t edge, uint32_t fill, int t = 2) {
  c.Rect(at.x, at.y, at.w, at.h, fill);
  c.Frame(at.x, at.y, at.w, at.h, t, edge);
}

// A ghost in a w x h box at (x, y): round head over a skirt, two eyes.
void GhostShape(CCanvas& c, int x, int y, int w, int h, uint32_t body) {
  const int r = w * 2 / 5, cx = x + w / 2, cy = y + r + h / 20;
  c.Disc(cx, cy, r, body);
  c.Rect(cx - r, cy, 2 * r + 1, h - (cy - y) - r / 3, body);
  for (int i = 0; i < 3; ++i) c.Disc(cx - r + r / 3 + i * 2 * r / 3, y + h - r / 3 - 1, r / 3, body);
  c.Ellipse(cx - r / 3, cy - r / 6, r / 7, r / 5, kNightC);
  c.Ellipse(cx + r / 3, cy - r / 6, r / 7, r / 5, kNightC);
  c.Ellipse(cx, cy + r / 3, r / 5, r / 8, kNightC);
}

// A face for the HUD portrait in a 116 x 156 cell: head, body, eyes and a mouth by expression.
void Portrait(CCanvas& c, int x, int y, int face) {
  constexpr uint32_t kTint[gb_sheet::FACE_COUNT] = {0xFFFADCBEu, 0xFFC8E6AAu, 0xFFC8C8D2u, 0xFFC8E6FAu, 0xFFFFB48Cu};
  c.Gradient(x, y, gb_sheet::kPortraitW, gb_sheet::kPortraitH, 0xFF3C3264u, 0xFF161230u);
  c.Ellipse(x + 58, y + 150, 50, 40, kPartnerC[0]);
  c.Disc(x + 58, y + 66, 38, kTint[face]);
  c.Rect(x + 20, y + 24, 76, 16, 0xFF5A3C28u);  // hair
  const int eyeH = face == gb_sheet::FACE_TIRED ? 2 : 6;
  c.Ellipse(x + 44, y + 64, 4, eyeH, kNightC);
  c.Ellipse(x + 72, y + 64, 4, eyeH, kNightC);
  if (face == gb_sheet::FACE_HIGH || face == gb_sheet::FACE_CALM) c.Ellipse(x + 58, y + 86, 10, 5, 0xFFB43C3Cu);
  else c.Rect(x + 48, y + 86, 20, 3, kNightC);
  c.Frame(x, y, gb_sheet::kPortraitW, gb_sheet::kPortraitH, 3, kGoldC);
}

// A button in a cell; hover cells are lighter.
void Button(CCanvas& c, const gb_sheet::CELL& at, uint32_t fill, bool hover, int arrow) {
  Boxed(c, at, hover ? 0xFFFFF0AAu : kGoldC, hover ? CCanvas::Mix(fill, 0xFFFFFFFFu, 1, 3) : fill, 3);
  c.Arrow(at.x + at.w / 2 - at.h / 4, at.y + at.h / 4, at.h / 2, at.h / 2, arrow, kInkC);
}

std::vector<uint32_t> BattleSheet() {
  using namespace gb_sheet;
  CCanvas c(kSheetSize, kSheetSize, kNone);
  // Buttons: leave (pointing left) and the panels' "next" (pointing right), hover cells twice.
  Button(c, kLeave, 0xFFC85050u, false, 0);
  Button(c, kLeaveHover, 0xFFC85050u, true, 0);
  Button(c, kLeaveHoverBelow, 0xFFC85050u, true, 0);
  Button(c, kPanelButton, 0xFF32784Au, false, 2);
  Button(c, kPanelButtonHover, 0xFF32784Au, true, 2);
  Button(c, kPanelButtonHoverBelow, 0xFF32784Au, true, 2);
  for (int f = 0; f < FACE_COUNT; ++f) Portrait(c, kPortraitAt[f][0], kPortraitAt[f][1], f);
  // The HUD: base, skill panel, HP bar back, the bar's three colours, frame and digits.
  c.Gradient(kHudBase.x, kHudBase.y, kHudBase.w, kHudBase.h, 0xFF2C2450u, 0xFF100C20u);
  c.Rect(kHudBase.x, kHudBase.y, kHudBase.w, 3, kGoldC);
  Boxed(c, kSkillPanel, kGoldC, 0xC0201838u);
  c.Rect(kHpBarBack.x, kHpBarBack.y, kHpBarBack.w, kHpBarBack.h, 0xFF302830u);
  constexpr uint32_t kHpC[3] = {0xFF5ADC78u, 0xFFF0D23Cu, 0xFFE64646u};
  for (int i = 0; i < 3; ++i) c.Gradient(kHpBarX, kHpBarY[i], kHpBarW, kHpBarH, CCanvas::Mix(kHpC[i], 0xFFFFFFFFu, 1, 3), kHpC[i]);
  c.Frame(kHpFrame.x, kHpFrame.y, kHpFrame.w, kHpFrame.h, 2, kGoldC);
  for (int d = 0; d < 10; ++d) c.Digit(kHudDigitX + kHudDigitSize * d + 3, kHudDigitY + 2, 12, 14, d, kInkC);
  // The state icons: a disc of the state's colour with a light dot.
  constexpr uint32_t kStateC[kIconCount] = {0xFF8CC8FAu, 0xFFF08C3Cu, 0xFF9650B4u, 0xFFA07850u, 0xFF8C8CA0u,
                                            0xFFF0E650u, 0xFFF08CB4u, 0xFF503278u, 0xFFE63232u};
  for (int k = 0; k < kIconCount; ++k) {
    c.Disc(kIconSize * k + 20, kIconY + 20, 17, kStateC[k]);
    c.Disc(kIconSize * k + 14, kIconY + 14, 4, 0xFFFFFFFFu);
  }
  // The hit numbers: plain, strong, taken, heal.
  constexpr uint32_t kHitC[4] = {0xFFFFFFFFu, 0xFFFFB428u, 0xFFFF5050u, 0xFF64F08Cu};
  for (int row = 0; row < 4; ++row) {
    const CELL& r = kHitDigits[row];
    for (int d = 0; d < 10; ++d) {
      c.Digit(r.x + r.w * d + 2, r.y + 1, r.w - 4, r.h - 2, d, 0xFF201010u);
      c.Digit(r.x + r.w * d + 3, r.y + 2, r.w - 6, r.h - 4, d, kHitC[row]);
    }
  }
  Boxed(c, kStrongLabel, 0xFFFFE650u, 0xFFE66E1Eu, 2);
  for (int i = 0; i < 3; ++i) {  // three exclamation marks
    const int x = kStrongLabel.x + 40 + 16 * i;
    c.Rect(x, kStrongLabel.y + 3, 4, 6, kInkC);
    c.Rect(x, kStrongLabel.y + 10, 4, 3, kInkC);
  }
  Boxed(c, kMissLabel, 0xFFB4B4C8u, 0xC0404050u, 3);
  c.Rect(kMissLabel.x + 30, kMissLabel.y + 18, 60, 5, kInkC);
  // The partners' skill buttons, numbered 1 to 4.
  for (int p = 1; p <= 3; ++p) {
    for (int b = 0; b < 4; ++b) {
      const CELL at = kSkillButton(p, b);
      Boxed(c, at, kGoldC, kPartnerC[p - 1], 3);
      c.Digit(at.x + 20, at.y + 14, 20, 32, b + 1, kInkC);
    }
  }
  // The enemy's bar: back, six looks, frame; the element icons, gauge marker and mark.
  c.Rect(kEnemyBarBack.x, kEnemyBarBack.y, kEnemyBarBack.w, kEnemyBarBack.h, 0xFF282030u);
  for (int look = 0; look < 6; ++look) {
    const CELL bar = kEnemyBar(look);
    c.Gradient(bar.x, bar.y, bar.w, bar.h, CCanvas::Mix(kElementC[look], 0xFFFFFFFFu, 1, 2), kElementC[look]);
    const CELL icon = kElementIcon(look);
    c.Disc(icon.x + 18, icon.y + 18, 17, kGoldC);
    c.Disc(icon.x + 18, icon.y + 18, 14, kElementC[look]);
  }
  c.Frame(kEnemyBarFrame.x, kEnemyBarFrame.y, kEnemyBarFrame.w, kEnemyBarFrame.h, 2, kGoldC);
  c.Arrow(kGaugeMarker.x, kGaugeMarker.y, kGaugeMarker.w, kGaugeMarker.h, 3, 0xFFFFDC32u);
  Boxed(c, kMark, 0xFFFFE650u, 0xFFC83232u, 3);
  c.Rect(kMark.x + 22, kMark.y + 8, 6, 18, kInkC);
  c.Rect(kMark.x + 22, kMark.y + 30, 6, 6, kInkC);
  // The name plates: the enemy's colour and its number.
  for (int place = 0; place < kPlates; ++place) {
    const CELL at = kPlate(place);
    const bool boss = place >= 20;
    Boxed(c, at, boss ? 0xFFFF6E50u : kGoldC, 0xE0201838u);
    c.Disc(at.x + 14, at.y + 12, 7, boss ? 0xFFFF6E50u : 0xFFDCDCFAu);
    c.Number(at.x + 30, at.y + 5, 9, 14, boss ? 200 + place - 20 : place + 1, kInkC);
  }
  return c.Pixels();
}

// Fill mask n covers the part of a skill button that its gauge has not filled yet.
std::vector<uint32_t> MaskSheet() {
  using namespace gb_sheet;
  CCanvas c(kMaskSheetW, kMaskSheetH, kNone);
  for (int n = 0; n < 16; ++n) {
    const int x = kMaskCell * (n % 8), y = kMaskCell * (n / 8);
    c.Rect(x, y, kMaskCell, kMaskCell - kMaskCell * n / 16, 0xB0000000u);
  }
  return c.Pixels();
}

// The sample game's enemies: 1 and 3 to 4 the ghosts, 2 and 5 the stage bosses (horned).
std::vector<uint32_t> EnemyPicture(int number, int w, int h) {
  constexpr uint32_t kBody[5] = {0xFFE6E6FAu, 0xFFFFC8C8u, 0xFFA0C8FFu, 0xFFFFF08Cu, 0xFFFF8C64u};
  CCanvas c(w, h, kNone);
  const bool boss = number == 2 || number == 5;
  GhostShape(c, w / 10, boss ? h / 6 : h / 12, w * 4 / 5, boss ? h * 5 / 6 - 2 : h * 11 / 12 - 2, kBody[(number - 1) % 5]);
  if (boss) {
    c.Arrow(w / 4 - 10, 0, 24, h / 5, 1, 0xFFC83232u);
    c.Arrow(w * 3 / 4 - 14, 0, 24, h / 5, 1, 0xFFC83232u);
  }
  return c.Pixels();
}

// The fist by glove look: a round fist over a cuff in the glove's colour.
std::vector<uint32_t> Fist(uint32_t colour) {
  const gb_sheet::PLACE& f = gb_sheet::kFist;
  CCanvas c(f.w, f.h, kNone);
  c.Rect(f.w / 2 - 38, f.h - 80, 76, 80, CCanvas::Mix(colour, 0xFF000000u, 1, 3));
  c.Rect(f.w / 2 - 42, f.h - 90, 84, 16, kGoldC);
  c.Ellipse(f.w / 2, f.h / 2 - 20, 66, 72, colour);
  for (int k = 0; k < 4; ++k) c.Rect(f.w / 2 - 44 + 24 * k, f.h / 2 - 84, 4, 40, CCanvas::Mix(colour, 0xFF000000u, 1, 2));
  c.Ellipse(f.w / 2 - 30, f.h / 2 - 50, 12, 8, CCanvas::Mix(colour, 0xFFFFFFFFu, 1, 2));
  return c.Pixels();
}

std::vector<uint32_t> FistShadow() {
  const gb_sheet::PLACE& s = gb_sheet::kShadow;
  CCanvas c(s.w, s.h, kNone);
  c.Ellipse(s.w / 2, s.h / 2, s.w / 2 - 2, s.h / 2 - 2, 0x70000000u);
  return c.Pixels();
}

// A partner's cut-in picture: a 360 x 200 band with the partner, then four 90 x 40 skill tags.
std::vector<uint32_t> PartnerCutIn(int partner) {
  CCanvas c(360, 240, kNone);
  const uint32_t colour = kPartnerC[partner - 1];
  c.Gradient(0, 20, 360, 160, CCanvas::Mix(colour, 0xFFFFFFFFu, 1, 2), colour);
  c.Rect(0, 20, 360, 4, kGoldC);
  c.Rect(0, 176, 360, 4, kGoldC);
  c.Ellipse(110, 180, 70, 60, CCanvas::Mix(colour, 0xFF000000u, 1, 2));
  c.Disc(110, 90, 44, 0xFFFADCBEu);
  c.Ellipse(94, 86, 5, 8, kNightC);
  c.Ellipse(126, 86, 5, 8, kNightC);
  for (int i = 0; i < 3; ++i) c.Arrow(200 + 44 * i, 70, 36, 60, 2, kInkC);
  for (int t = 0; t < 4; ++t) {
    Boxed(c, {90 * t, 200, 90, 40}, kGoldC, 0xE0201838u);
    c.Digit(90 * t + 36, 206, 18, 28, t + 1, kInkC);
  }
  return c.Pixels();
}

// A 180 x 100 banner of the half-size cut-ins (last boss, stage clear, game over).
std::vector<uint32_t> Banner(uint32_t colour, int marks) {
  CCanvas c(180, 100, kNone);
  c.Gradient(0, 10, 180, 80, CCanvas::Mix(colour, 0xFFFFFFFFu, 1, 2), colour);
  c.Frame(0, 10, 180, 80, 3, kGoldC);
  for (int i = 0; i < marks; ++i) {
    const int x = 90 - 14 * marks + 28 * i + 10;
    c.Rect(x, 26, 8, 30, kInkC);
    c.Rect(x, 62, 8, 8, kInkC);
  }
  if (marks == 0) c.Rect(50, 46, 80, 8, kInkC);
  return c.Pixels();
}

// The cut-ins copy their picture into their blank and end; they move with the board's own
// tweens, not their own (a blank with two animations, as the stage-clear and game-over one, would
// add up the moves of both).
// A half-size cut-in (a 180 x 320 blank shown at 200 %): the banner across the blank's middle.
std::vector<uint8_t> BannerCutIn(const std::string& picture) {
  AnmWriter a(1);
  a.Image(0, picture + ".epa");
  a.Cmd(0, 6, {0, 0, 110, 180, 100, 0, 0}).Cmd(0, 0);
  return a.Build();
}

// A partner skill's cut-in: the partner's band and the skill's tag.
std::vector<uint8_t> SkillCutIn(int partner, int skill) {
  const std::string picture = "mg07_bt_cutinp" + std::to_string(partner);
  AnmWriter a(1);
  a.Image(0, picture + ".epa");
  a.Cmd(0, 6, {0, 0, 220, 360, 200, 0, 0});
  a.Cmd(0, 6, {0, 250, 380, 90, 40, 90 * (skill - 1), 200}).Cmd(0, 0);
  return a.Build();
}

bool BattleArt(sample_pack::PACK& p) {
  bool ok = p.Picture(gb_sheet::kSheet, gb_sheet::kSheetSize, gb_sheet::kSheetSize, true, BattleSheet()) &&
            p.Picture(gb_sheet::kMaskSheet, gb_sheet::kMaskSheetW, gb_sheet::kMaskSheetH, true, MaskSheet());
  char name[32];
  for (int n = 1; n <= 5 && ok; ++n) {
    const gb_sheet::PLACE at = gb_sheet::Enemy(n);
    std::snprintf(name, sizeof name, "mg07_bt_enemy%03d", n);
    ok = p.Picture(name, at.w, at.h, true, EnemyPicture(n, at.w, at.h));
  }
  // The looks of the sample's two gloves (their item numbers).
  ok = ok && p.Picture("mg07_bt_chara01", gb_sheet::kFist.w, gb_sheet::kFist.h, true, Fist(0xFFDC4632u)) &&
       p.Picture("mg07_bt_chara02", gb_sheet::kFist.w, gb_sheet::kFist.h, true, Fist(0xFF3C78DCu)) &&
       p.Picture("mg07_bt_chshd", gb_sheet::kShadow.w, gb_sheet::kShadow.h, true, FistShadow());
  for (int partner = 1; partner <= 3 && ok; ++partner) {
    ok = p.Picture("mg07_bt_cutinp" + std::to_string(partner), 360, 240, true, PartnerCutIn(partner));
    for (int skill = 1; skill <= 4 && ok; ++skill) {
      std::snprintf(name, sizeof name, "mg07_bt_cutin%d%d.anm", partner, skill);
      ok = p.File(name, SkillCutIn(partner, skill));
    }
  }
  const struct { const char* name; uint32_t colour; int marks; } banners[] = {
      {"mg07_bt_cutinlb", 0xFFB42832u, 3}, {"mg07_bt_cutinsc", 0xFFDCA028u, 2}, {"mg07_bt_cutingo", 0xFF505064u, 0}};
  for (const auto& b : banners) {
    ok = ok && p.Picture(b.name, 180, 100, true, Banner(b.colour, b.marks)) &&
         p.File(std::string(b.name) + ".anm", BannerCutIn(b.name));
  }
  return ok;
}

// ---- the battle's sounds and lines ----

bool BattleSounds(sample_pack::PACK& p) {
  using sample_shapes::Chirp;
  using sample_shapes::Tone;
  constexpr int kRate = 22050;
  int serial = kSerialBase;
  const struct { const char* name; std::vector<int16_t> pcm; } effects[] = {
      {"SE_737", Tone(kRate, {220, 330, 440}, 0.12)},  // encounter
      {"SE_738", Chirp(kRate, 300, 120, 0.12)},        // a hit number
      {"SE_739", Tone(kRate, {180, 200}, 0.25)},       // the charge loop
      {"SE_740", Chirp(kRate, 500, 1500, 0.2)},        // a strong hit
      {"SE_747", Tone(kRate, {660, 880}, 0.12)},       // heal
      {"SE_748", Chirp(kRate, 900, 1000, 0.05)},       // skill button hover
      {"SE_749", Chirp(kRate, 600, 1200, 0.1)},        // skill button press
      {"SE_750", Chirp(kRate, 300, 1800, 0.3)},        // cut-in
      {"SE_751", Chirp(kRate, 1200, 400, 0.3)},
      {"SE_752", Chirp(kRate, 800, 100, 0.5)},         // enemy beaten
      {"SE_753", Tone(kRate, {330, 262, 196}, 0.25)},  // defeat
      {"SE_755", Chirp(kRate, 150, 90, 0.2)},          // enemy attack
      {"SE_PUNCH", Chirp(kRate, 200, 60, 0.15)},
      {"SE_PUNCH_d", Chirp(kRate, 260, 80, 0.12)},
      {"CHOP03", Chirp(kRate, 320, 90, 0.1)},
      {"CHOP04", Chirp(kRate, 280, 70, 0.1)},
      {"CHOP05", Chirp(kRate, 240, 60, 0.1)},
      {"SE_MAGIC_g", Chirp(kRate, 400, 1600, 0.4)},
      {"SE_PIYOPIYO2", Tone(kRate, {1500, 1800, 1500, 1800}, 0.08)},
      {"SE_SHAKIN_c", Chirp(kRate, 2000, 3000, 0.15)},
      {"SE_kyuin", Chirp(kRate, 400, 2400, 0.3)},
      {"SE_SHIPP", Chirp(kRate, 1500, 500, 0.15)},
      {"SE_MEIKYO", Tone(kRate, {523, 659, 784, 1047}, 0.12)},
      {"MUTI01d", Chirp(kRate, 900, 300, 0.2)},
      {"BUATUI", Chirp(kRate, 120, 240, 0.4)},
      {"SE_SWING", Chirp(kRate, 600, 200, 0.2)},
      {"HANDCLAP00", Chirp(kRate, 1800, 1200, 0.06)},
      {"BE_EX_CHARGE", Chirp(kRate, 200, 1200, 0.5)},
  };
  for (const auto& e : effects)
    if (!p.Effect(e.name, e.pcm, 1, kRate, serial++)) return false;
  const struct { const char* name; const char* text; } lines[] = {
      {"DUN_S20055", "Power up!"},          {"DUN_S20056", "Feel the heat!"},     {"DUN_S20057", "Splash!"},
      {"DUN_S20058", "Lightning!"},         {"DUN_S20059", "Shine bright!"},      {"DUN_S20060", "Into the dark!"},
      {"DUN_S20061", "Guard up!"},          {"DUN_S20062", "Faster!"},            {"DUN_S20063", "Lucky!"},
      {"DUN_S20064", "Full power!"},        {"DUN_S20068", "We won!"},            {"DUN_S20069", "Ghost busted!"},
      {"DUN_S20070", "Got it!"},            {"DUN_S20071", "Take that!"},         {"DUN_S20072", "Hyah!"},
      {"DUN_S20073", "Punch!"},             {"DUN_S20074", "Here!"},              {"DUN_S20075", "Gotcha!"},
      {"DUN_S20076", "Ouch!"},              {"DUN_S20077", "Ow!"},                {"DUN_S20078", "Hey!"},
      {"DUN_S20079", "That hurt!"},         {"DUN_S20080", "Ugh!"},               {"DUN_S20081", "Much better."},
      {"DUN_S20082", "Feeling good."},      {"DUN_S20083", "Let's go!"},          {"DUN_S20084", "I'm fired up!"},
      {"DUN_S20087", "Too strong..."},      {"DUN_S20088", "Let's retreat."},     {"BEL_S20036", "Leave it to me!"},
      {"BEL_S20037", "Here it comes!"},     {"BEL_S20038", "Hold still!"},        {"BEL_S20039", "Shine!"},
      {"GIM_S20018", "A trick!"},           {"GIM_S20019", "Watch this!"},        {"GIM_S20020", "Surprise!"},
      {"GIM_S20021", "My best one!"},       {"FOS_S20018", "Heave!"},             {"FOS_S20019", "Stand back!"},
      {"FOS_S20020", "Crush!"},             {"FOS_S20021", "All my strength!"},
  };
  for (const auto& l : lines)
    if (!p.SpokenVoice(l.name, l.text, serial++)) return false;
  return true;
}

static const sample_pack::Part part("dungeon_battle", [](sample_pack::PACK& p) {
  if (!BattleArt(p) || !BattleSounds(p)) return false;
  int32_t h = 0;
  std::vector<uint32_t> hit = Sheet(14, kCell, Burst, &h);
  if (!p.Picture("mg07_bt_efattrib06", kCell * kColumns, h, true, hit)) return false;
  std::vector<uint32_t> slash = Sheet(11, kCell, Slash, &h);
  if (!p.Picture("mg07_bt_efskill01", kCell * kColumns, h, true, slash)) return false;
  std::vector<uint32_t> stun = Sheet(60, 85, Stars, &h);
  return p.Picture("mg07_bt_efskill05h", kCell * kColumns, h, true, stun);
});

}  // namespace
