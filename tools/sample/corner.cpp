// The mini-game corner's pictures, with their definitions: the backdrop (the hill at night, a
// frame round the place where each game's board stands and the panel of the menu) and the band
// that marks the chosen game, with an arrow pointing from it to the board.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pack.h"
#include "../sample_art.h"

namespace {

using namespace sample_art;

// The board stands at (14, 40), 360 x 640 (the mini-games draw it there); the menu's panel
// fills most of the rest. The menu's rows are 64 pixels apart from y = 136.
constexpr float kBoardX0 = 14, kBoardY0 = 40, kBoardX1 = 374, kBoardY1 = 680;
constexpr float kPanelX0 = 440, kPanelY0 = 40, kPanelX1 = 1240, kPanelY1 = 680;

const RGBA kWarm = Rgb(240, 200, 150);

std::vector<uint32_t> Backdrop() {
  // The same hill at night: a small moon between the frame and the panel, stars.
  Canvas c(1280, 720,
           Landscape({Rgb(6, 8, 28), Rgb(40, 44, 92), Rgb(246, 240, 214), Rgb(30, 34, 64), Rgb(20, 24, 46),
                      Rgb(10, 12, 26), Rgb(120, 120, 170, 0.35f), Rgb(22, 18, 24), Rgb(18, 26, 38), 412, 86, 20,
                      true}));
  // The frame round the board: a soft glow, a warm edge, a dark body and a thin light line
  // just outside the board.
  c.Fill(0, 14, 400, 706, [](float x, float y) { return RoundRect(4, 30, 384, 690, 14)(x, y) - 12.0f; },
         [](float x, float y) {
           const float d = RoundRect(4, 30, 384, 690, 14)(x, y);
           RGBA g = Rgb(255, 210, 150);
           g.a = d <= 0.0f ? 0.0f : 0.28f * (1.0f - d / 12.0f) * (1.0f - d / 12.0f);
           return g;
         });
  c.Fill(0, 20, 400, 700, RoundRect(4, 30, 384, 690, 14), kWarm);
  c.Fill(0, 20, 400, 700, RoundRect(7, 33, 381, 687, 11),
         [](float, float y) { return Mix(Rgb(70, 46, 44), Rgb(40, 26, 30), (y - 33.0f) / 654.0f); });
  c.Fill(0, 20, 400, 700, RoundRect(kBoardX0 - 2, kBoardY0 - 2, kBoardX1 + 2, kBoardY1 + 2, 3),
         Rgb(255, 230, 180, 0.85f));
  // The board's place itself, seen while no game runs: a deep blue with a faint lattice.
  c.Fill(0, 20, 400, 700, RoundRect(kBoardX0, kBoardY0, kBoardX1, kBoardY1, 1), [](float x, float y) {
    const RGBA ground = Mix(Rgb(26, 30, 64), Rgb(12, 14, 34), (y - kBoardY0) / (kBoardY1 - kBoardY0));
    const float u = std::fabs(std::fmod(x - kBoardX0 + y - kBoardY0, 40.0f) - 20.0f);
    const float v = std::fabs(std::fmod(x - kBoardX0 - (y - kBoardY0) + 4000.0f, 40.0f) - 20.0f);
    return std::min(u, v) < 0.8f ? Mix(ground, Rgb(90, 100, 160), 0.35f) : ground;
  });
  // The menu's panel: translucent over the night, a warm edge, lines under the title and
  // over the hint.
  const auto panel = RoundRect(kPanelX0 + 3, kPanelY0 + 3, kPanelX1 - 3, kPanelY1 - 3, 15);
  c.Fill(420, 20, 1260, 700, panel,
         [](float, float y) { return Mix(Rgb(24, 20, 46, 0.8f), Rgb(10, 8, 24, 0.86f), (y - kPanelY0) / 640.0f); });
  c.Fill(420, 20, 1260, 700,
         [&](float x, float y) { return std::max(RoundRect(kPanelX0, kPanelY0, kPanelX1, kPanelY1, 18)(x, y), -panel(x, y)); },
         Rgb(240, 200, 150, 0.9f));
  for (float y : {116.0f, 600.0f})
    c.Fill(460, static_cast<int32_t>(y) - 2, 1220, static_cast<int32_t>(y) + 2, Capsule(470, y, 1210, y, 1.0f),
           Rgb(240, 200, 150, 0.55f));
  return c.Pixels();
}

// The chosen game's band across the panel (at x 60 of the picture), and left of it, in the gap
// between the panel and the frame, an arrow pointing to the board: 840 x 56.
std::vector<uint32_t> ChosenBand() {
  Canvas c(840, 56, Rgb(0, 0, 0, 0.0f));
  c.Fill(60, 0, 839, 55, Capsule(88, 28, 810, 28, 27), Rgb(240, 200, 150, 0.95f));
  c.Fill(60, 0, 839, 55, Capsule(88, 28, 810, 28, 25), [](float x, float) {
    return Mix(Rgb(170, 96, 70, 0.95f), Rgb(110, 60, 70, 0.9f), (x - 60.0f) / 780.0f);
  });
  // The arrow: its tip at (4, 28), its back edge at x = 34 from y = 12 to 44.
  c.Fill(0, 0, 40, 55, [](float x, float y) {
    return std::max(x - 34.0f, (std::fabs(y - 28.0f) - (x - 4.0f) * 16.0f / 30.0f) * 30.0f / 34.0f);
  }, Rgb(255, 230, 170));
  return c.Pixels();
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

const sample_pack::Part part("corner", [](sample_pack::PACK& p) {
  return p.Picture("corner_bg", 1280, 720, false, Backdrop()) &&
         p.Picture("corner_band", 840, 56, true, ChosenBand()) &&
         p.File("corner_bg.def", Text("// The mini-game corner's backdrop, behind the board.\r\n"
                                      "src = corner_bg.epa\r\ntype = 1\r\n")) &&
         p.File("corner_band.def", Text("// The chosen game's band in the corner's menu (the script moves it to its row).\r\n"
                                        "src = corner_band.epa\r\nxpos = 392\r\nypos = 123\r\ntype = 2\r\n"));
});

}  // namespace
