// The sample game's pictures, painted from simple shapes: a field by day, the same field at
// dusk, a girl standing, and the rule picture of the wipe between day and dusk. Everything is computed from fixed numbers, so every build paints
// the same pixels (the data check's digests depend on them).
//
// Pixels are 32-bit values stored as the bytes B, G, R, A (0xAARRGGBB), rows top-down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sample_art {

struct RGBA {
  float r, g, b, a;
};

inline RGBA Mix(const RGBA& p, const RGBA& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

inline RGBA Rgb(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// A picture in straight (not premultiplied) alpha; shapes are laid over it one after another.
class Canvas {
 public:
  Canvas(int32_t w, int32_t h, RGBA fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
  // A painted picture (0xAARRGGBB, as Pixels gives them) to paint over.
  Canvas(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) : w_(w), h_(h), px_(pixels.size()) {
    for (size_t i = 0; i < pixels.size(); ++i) {
      const uint32_t p = pixels[i];
      px_[i] = Rgb(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF),
                   static_cast<float>(p >> 24) / 255.0f);
    }
  }
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }

  // Lays colour c over pixel (x, y) with coverage k (0 to 1).
  void Over(int32_t x, int32_t y, RGBA c, float k) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0.0f) return;
    RGBA& d = px_[static_cast<size_t>(y) * w_ + x];
    const float a = c.a * std::min(k, 1.0f);
    const float out = a + d.a * (1.0f - a);
    if (out <= 0.0f) return;
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
    d.a = out;
  }

  // Fills the shape given by its signed distance (negative inside, in pixels) within the box,
  // with a one-pixel soft edge; colour may vary with the position.
  template <class Dist, class Colour>
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Dist dist, Colour colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w_ - 1);
    y1 = std::min(y1, h_ - 1);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float k = 0.5f - dist(px, py);
        if (k > 0.0f) Over(x, y, colour(px, py), k);
      }
  }
  template <class Dist>
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Dist dist, RGBA c) {
    Fill(x0, y0, x1, y1, dist, [c](float, float) { return c; });
  }

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(px_.size());
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
      const RGBA& p = px_[i];
      out[i] = byte(p.a) << 24 | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
    }
    return out;
  }

 private:
  int32_t w_, h_;
  std::vector<RGBA> px_;
};

// ---- signed distances ----

inline auto Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

inline auto Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
  };
}

// A segment from (ax, ay) to (bx, by) thickened to radius r.
inline auto Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - ax - vx * t, y - ay - vy * t) - r;
  };
}

// A trapezoid with a level top edge (xl0..xr0 at y0) and bottom edge (xl1..xr1 at y1).
inline auto Trapezoid(float y0, float xl0, float xr0, float y1, float xl1, float xr1) {
  return [=](float x, float y) {
    const float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
    const float l = xl0 + (xl1 - xl0) * t, r = xr0 + (xr1 - xr0) * t;
    return std::max({y0 - y, y - y1, l - x, x - r});
  };
}

// Below the curve y = edge(x): the ground of a landscape.
template <class Edge>
auto Below(Edge edge) {
  return [=](float x, float y) { return edge(x) - y; };
}

// ---- pictures ----

struct PALETTE {
  RGBA skyTop, skyLow, sun, farHill, nearHill, nearHillLow, cloud, trunk, leaves;
  float sunX, sunY, sunR;
  bool stars;
};

inline float FarHill(float x) { return 430.0f + 38.0f * std::sin(x / 170.0f) + 18.0f * std::sin(x / 67.0f + 1.0f); }
inline float NearHill(float x) { return 540.0f + 46.0f * std::sin(x / 230.0f + 2.0f) + 14.0f * std::sin(x / 90.0f); }

inline std::vector<uint32_t> Landscape(const PALETTE& p) {
  Canvas c(1280, 720, p.skyLow);
  c.Fill(0, 0, 1279, 719, [](float, float) { return -1.0f; },
         [&](float, float y) { return Mix(p.skyTop, p.skyLow, std::clamp(y / 470.0f, 0.0f, 1.0f)); });
  if (p.stars) {
    uint32_t s = 7;
    for (int i = 0; i < 140; ++i) {
      s = s * 1103515245u + 12345u;
      const float x = static_cast<float>(s >> 8 & 1023) * 1.25f;
      s = s * 1103515245u + 12345u;
      const float y = static_cast<float>(s >> 8 & 511) * 0.6f;
      const float r = 0.6f + static_cast<float>(s >> 20 & 3) * 0.35f;
      c.Fill(static_cast<int32_t>(x) - 3, static_cast<int32_t>(y) - 3, static_cast<int32_t>(x) + 3,
             static_cast<int32_t>(y) + 3, Circle(x, y, r), Rgb(255, 250, 230, 0.9f));
    }
  }
  // The sun with its glow.
  const float glow = p.sunR * 2.8f;
  c.Fill(static_cast<int32_t>(p.sunX - glow), static_cast<int32_t>(p.sunY - glow),
         static_cast<int32_t>(p.sunX + glow), static_cast<int32_t>(p.sunY + glow), Circle(p.sunX, p.sunY, glow),
         [&](float x, float y) {
           RGBA g = p.sun;
           g.a = 0.35f * std::pow(1.0f - std::min(std::hypot(x - p.sunX, y - p.sunY) / glow, 1.0f), 2.0f);
           return g;
         });
  c.Fill(static_cast<int32_t>(p.sunX - p.sunR - 2), static_cast<int32_t>(p.sunY - p.sunR - 2),
         static_cast<int32_t>(p.sunX + p.sunR + 2), static_cast<int32_t>(p.sunY + p.sunR + 2),
         Circle(p.sunX, p.sunY, p.sunR), p.sun);
  // Clouds: clusters of soft ellipses.
  const float clouds[][3] = {{200, 120, 1.0f}, {560, 80, 0.8f}, {760, 190, 1.2f}, {1150, 260, 0.7f}};
  for (const auto& cl : clouds) {
    const float x = cl[0], y = cl[1], k = cl[2];
    const float parts[][4] = {{0, 0, 90, 34}, {-70, 14, 60, 24}, {70, 12, 70, 26}, {20, -22, 60, 30}};
    for (const auto& e : parts)
      c.Fill(static_cast<int32_t>(x + (e[0] - e[2] - 4) * k), static_cast<int32_t>(y + (e[1] - e[3] - 4) * k),
             static_cast<int32_t>(x + (e[0] + e[2] + 4) * k), static_cast<int32_t>(y + (e[1] + e[3] + 4) * k),
             Ellipse(x + e[0] * k, y + e[1] * k, e[2] * k, e[3] * k), p.cloud);
  }
  c.Fill(0, 360, 1279, 719, Below(FarHill), p.farHill);
  // A tree on the near hill.
  const float tx = 250.0f, ty = NearHill(250.0f);
  c.Fill(236, static_cast<int32_t>(ty - 170), 264, static_cast<int32_t>(ty + 10),
         Trapezoid(ty - 170, 243, 257, ty + 10, 238, 262), p.trunk);
  const float crown[][3] = {{0, -200, 70}, {-55, -165, 55}, {55, -160, 58}, {0, -255, 48}};
  for (const auto& b : crown)
    c.Fill(static_cast<int32_t>(tx + b[0] - b[2] - 2), static_cast<int32_t>(ty + b[1] - b[2] - 2),
           static_cast<int32_t>(tx + b[0] + b[2] + 2), static_cast<int32_t>(ty + b[1] + b[2] + 2),
           Circle(tx + b[0], ty + b[1], b[2]), p.leaves);
  c.Fill(0, 470, 1279, 719, Below(NearHill), [&](float x, float y) {
    return Mix(p.nearHill, p.nearHillLow, std::clamp((y - NearHill(x)) / 180.0f, 0.0f, 1.0f));
  });
  return c.Pixels();
}

inline std::vector<uint32_t> FieldByDay() {
  return Landscape({Rgb(62, 120, 196), Rgb(190, 222, 246), Rgb(255, 244, 205), Rgb(118, 168, 112),
                    Rgb(78, 140, 72), Rgb(52, 104, 56), Rgb(255, 255, 255, 0.9f), Rgb(110, 78, 52),
                    Rgb(60, 122, 66), 980, 150, 56, false});
}

inline std::vector<uint32_t> FieldAtDusk() {
  return Landscape({Rgb(34, 26, 84), Rgb(242, 142, 92), Rgb(255, 196, 120), Rgb(96, 74, 104),
                    Rgb(58, 48, 74), Rgb(32, 28, 46), Rgb(250, 190, 170, 0.75f), Rgb(52, 38, 40),
                    Rgb(44, 52, 60), 900, 420, 64, true});
}

// A girl standing, facing the viewer, on a transparent ground: 360 x 640.
inline std::vector<uint32_t> Girl() {
  Canvas c(360, 640, Rgb(0, 0, 0, 0.0f));
  const RGBA line = Rgb(60, 40, 40), skin = Rgb(250, 222, 200), hair = Rgb(96, 58, 44);
  const RGBA dress = Rgb(210, 76, 96), dressDark = Rgb(160, 52, 74), white = Rgb(250, 250, 252);
  const RGBA shoe = Rgb(70, 46, 40), eye = Rgb(70, 96, 150);
  // Each part is drawn twice: a dark outline 3 pixels wider, then its colour.
  auto part = [&](auto dist, RGBA fill, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    c.Fill(x0 - 4, y0 - 4, x1 + 4, y1 + 4, [&](float x, float y) { return dist(x, y) - 3.0f; }, line);
    c.Fill(x0, y0, x1, y1, dist, fill);
  };
  part(Ellipse(180, 170, 112, 150), hair, 60, 10, 300, 330);            // hair behind
  part(Capsule(150, 560, 146, 612, 13), skin, 120, 540, 180, 630);      // legs
  part(Capsule(210, 560, 214, 612, 13), skin, 180, 540, 240, 630);
  part(Ellipse(144, 620, 22, 11), shoe, 116, 604, 172, 636);
  part(Ellipse(216, 620, 22, 11), shoe, 188, 604, 244, 636);
  part(Capsule(118, 270, 92, 430, 15), skin, 70, 250, 140, 450);        // arms
  part(Capsule(242, 270, 268, 430, 15), skin, 220, 250, 290, 450);
  part(Trapezoid(250, 120, 240, 575, 70, 290), dress, 66, 246, 294, 579);
  c.Fill(70, 520, 290, 579, Trapezoid(540, 76, 284, 575, 70, 290), dressDark);  // hem band
  part(Capsule(120, 272, 104, 345, 22), dress, 80, 245, 145, 370);      // sleeves
  part(Capsule(240, 272, 256, 345, 22), dress, 215, 245, 280, 370);
  part(Trapezoid(238, 164, 196, 262, 160, 200), skin, 158, 236, 202, 264);  // neck
  c.Fill(140, 248, 220, 300, Ellipse(180, 262, 38, 26), white);         // collar
  c.Fill(140, 248, 220, 300, Trapezoid(248, 164, 196, 290, 176, 184), dress);
  part(Circle(180, 160, 82), skin, 96, 76, 264, 244);                   // face
  c.Fill(90, 60, 270, 150, [](float x, float y) {                       // fringe
    const float d = std::hypot(x - 180.0f, y - 160.0f) - 88.0f;
    const float cut = y - (118.0f + 10.0f * std::sin(x / 9.0f));
    return std::max(d, cut);
  }, hair);
  for (float ex : {150.0f, 210.0f}) {
    c.Fill(static_cast<int32_t>(ex) - 14, 150, static_cast<int32_t>(ex) + 14, 190, Ellipse(ex, 170, 11, 16), eye);
    c.Fill(static_cast<int32_t>(ex) - 6, 155, static_cast<int32_t>(ex) + 2, 170, Circle(ex - 3, 163, 4), white);
  }
  c.Fill(150, 180, 210, 215, [](float x, float y) {                     // a smile
    return std::fabs(std::hypot(x - 180.0f, y - 178.0f) - 22.0f) - 1.8f + (y < 196.0f ? 100.0f : 0.0f);
  }, line);
  for (float cx : {132.0f, 228.0f})                                     // cheeks
    c.Fill(static_cast<int32_t>(cx) - 16, 186, static_cast<int32_t>(cx) + 16, 206, Ellipse(cx, 196, 14, 8),
           Rgb(245, 150, 150, 0.45f));
  return c.Pixels();
}

// The rule picture of the dusk wipe (grey, 1280 x 720): dark pixels turn first. Dusk comes
// down from the sky in soft waves, the ground last.
inline std::vector<uint32_t> DuskRule() {
  std::vector<uint32_t> px(size_t{1280} * 720);
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x) {
      const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(x) / 70.0f + static_cast<float>(y) / 160.0f);
      const float v = std::clamp(static_cast<float>(y) / 720.0f * 200.0f + wave * 55.0f, 0.0f, 255.0f);
      const uint32_t g = static_cast<uint32_t>(v);
      px[static_cast<size_t>(y) * 1280 + x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  return px;
}

// ---- weather and particle sprites ----

// The falling petals' sheet: 4 x 4 cells of 63 pixels from (1, 1), one petal per cell, turning
// and tilting from cell to cell as it flutters: 256 x 256 on a transparent ground.
inline std::vector<uint32_t> Petals() {
  Canvas c(256, 256, Rgb(255, 255, 255, 0.0f));
  for (int cell = 0; cell < 16; ++cell) {
    const float cx = 1.0f + 63.0f * static_cast<float>(cell % 4) + 31.5f;
    const float cy = 1.0f + 63.0f * static_cast<float>(cell / 4) + 31.5f;
    const float turn = static_cast<float>(cell) * 0.3926991f;               // a sixteenth of a turn
    const float tilt = 0.35f + 0.65f * std::fabs(std::cos(turn * 0.5f));    // seen edge-on now and then
    const float cs = std::cos(turn), sn = std::sin(turn);
    // A petal: an ellipse with a notch at its tip, in the cell's turned frame.
    auto petal = [=](float x, float y) {
      const float u = (x - cx) * cs + (y - cy) * sn, v = (-(x - cx) * sn + (y - cy) * cs) / tilt;
      const float body = (std::sqrt(u * u / (24.0f * 24.0f) + v * v / (14.0f * 14.0f)) - 1.0f) * 14.0f * tilt;
      const float notch = 5.0f - std::hypot(u - 24.0f, v);
      return std::max(body, notch);
    };
    c.Fill(static_cast<int32_t>(cx) - 30, static_cast<int32_t>(cy) - 30, static_cast<int32_t>(cx) + 30,
           static_cast<int32_t>(cy) + 30, petal, [=](float x, float y) {
             const float d = std::hypot(x - cx, y - cy) / 26.0f;
             return Mix(Rgb(255, 236, 242), Rgb(244, 154, 184), std::clamp(d, 0.0f, 1.0f));
           });
  }
  return c.Pixels();
}

// A butterfly in two cells side by side, 64 x 48 each: wings spread (left) and wings raised
// (right). Its animation shows one cell at a time by moving the shown rectangle.
inline std::vector<uint32_t> ButterflyCells() {
  Canvas c(128, 48, Rgb(0, 0, 0, 0.0f));
  const RGBA line = Rgb(50, 30, 30), wing = Rgb(246, 150, 40), spot = Rgb(255, 236, 170);
  const RGBA body = Rgb(60, 40, 36);
  for (int cell = 0; cell < 2; ++cell) {
    const float ox = 64.0f * cell;
    // Spread wings are wide; raised ones are seen edge-on and narrow.
    const float rx = cell == 0 ? 16.0f : 6.0f, reach = cell == 0 ? 17.0f : 7.0f;
    for (float side : {-1.0f, 1.0f}) {
      const float cx = ox + 32.0f + side * reach;
      auto upper = Ellipse(cx, 17, rx, 13);
      auto lower = Ellipse(ox + 32.0f + side * reach * 0.7f, 33, rx * 0.7f, 9);
      const int32_t x0 = static_cast<int32_t>(ox), x1 = static_cast<int32_t>(ox) + 63;
      c.Fill(x0, 0, x1, 47, [&](float x, float y) { return std::min(upper(x, y), lower(x, y)) - 1.5f; }, line);
      c.Fill(x0, 0, x1, 47, [&](float x, float y) { return std::min(upper(x, y), lower(x, y)); }, wing);
      c.Fill(x0, 0, x1, 47, Circle(cx + side * rx * 0.3f, 15, rx * 0.3f), spot);
    }
    c.Fill(static_cast<int32_t>(ox) + 26, 6, static_cast<int32_t>(ox) + 38, 44, Capsule(ox + 32, 10, ox + 32, 40, 3),
           body);
  }
  return c.Pixels();
}

// A firefly's glow: 32 x 32, bright in the middle and fading out.
inline std::vector<uint32_t> Firefly() {
  Canvas c(32, 32, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 31, 31, Circle(16, 16, 15), [](float x, float y) {
    const float d = std::min(std::hypot(x - 16.0f, y - 16.0f) / 15.0f, 1.0f);
    return Rgb(230, 255, 150, std::pow(1.0f - d, 1.6f));
  });
  return c.Pixels();
}

// A bar of the overlay panel: a dark band across the screen with a thin light edge.
inline std::vector<uint32_t> PanelBar() {
  Canvas c(1280, 72, Rgb(14, 12, 24, 0.82f));
  c.Fill(0, 0, 1279, 2, [](float, float) { return -1.0f; }, Rgb(240, 200, 150, 0.9f));
  c.Fill(0, 69, 1279, 71, [](float, float) { return -1.0f; }, Rgb(240, 200, 150, 0.9f));
  return c.Pixels();
}

// The save screen's picture of the dusk: the field at dusk shrunk to 160 x 90, each pixel the
// average of an 8 x 8 block.
inline std::vector<uint32_t> DuskThumbnail() {
  const std::vector<uint32_t> full = FieldAtDusk();
  std::vector<uint32_t> out(160 * 90);
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      uint32_t sum[4] = {};
      for (int32_t dy = 0; dy < 8; ++dy)
        for (int32_t dx = 0; dx < 8; ++dx) {
          const uint32_t p = full[static_cast<size_t>(y * 8 + dy) * 1280 + x * 8 + dx];
          for (int k = 0; k < 4; ++k) sum[k] += p >> (8 * k) & 0xFF;
        }
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) v |= ((sum[k] + 32) / 64) << (8 * k);
      out[static_cast<size_t>(y) * 160 + x] = v;
    }
  return out;
}


// ---- choices and buttons ----
// The "Talk" bubble beside the girl: a light speech bubble with three dots and a tail pointing
// down-left towards her.
inline std::vector<uint32_t> TalkBubble() {
  Canvas c(120, 64, Rgb(0, 0, 0, 0.0f));
  const RGBA edge = Rgb(120, 80, 60), fill = Rgb(255, 250, 236), dot = Rgb(200, 110, 80);
  c.Fill(0, 0, 119, 63, Capsule(18, 30, 8, 56, 4.5f), edge);  // the tail
  c.Fill(0, 0, 119, 63, Capsule(28, 24, 92, 24, 23), edge);
  c.Fill(0, 0, 119, 63, Capsule(28, 24, 92, 24, 21), fill);
  c.Fill(0, 0, 119, 63, Capsule(18, 30, 9, 54, 2.5f), fill);
  for (float x : {40.0f, 60.0f, 80.0f}) c.Fill(0, 0, 119, 63, Circle(x, 24, 5), dot);
  return c.Pixels();
}

// A choice's frame: a dark translucent band with a warm edge; its hover form is lit.
inline std::vector<uint32_t> ChoiceBand(bool lit) {
  Canvas c(560, 56, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 559, 55, Capsule(28, 28, 532, 28, 27), Rgb(240, 200, 150, 0.9f));
  c.Fill(0, 0, 559, 55, Capsule(28, 28, 532, 28, 25),
         lit ? Rgb(150, 90, 70, 0.92f) : Rgb(20, 18, 40, 0.82f));
  return c.Pixels();
}
inline std::vector<uint32_t> ChoiceFrame() { return ChoiceBand(false); }
inline std::vector<uint32_t> ChoiceHover() { return ChoiceBand(true); }
// ---- end of choices and buttons ----

// ---- The message window (the frame, the name plate, the click-wait mark, the read mark) ----

// A rectangle from (x0, y0) to (x1, y1) with corners rounded by r.
inline auto RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    const float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
    const float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
    const float inside = std::min(std::max(std::max(x0 + r - x, x - (x1 - r)), std::max(y0 + r - y, y - (y1 - r))), 0.0f);
    return std::hypot(qx, qy) + inside - r;
  };
}

// The window's frame: a dark translucent panel, 1100 x 180, with a warm light border.
inline std::vector<uint32_t> MessageFrame() {
  Canvas c(1100, 180, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 1099, 179, RoundRect(1, 1, 1099, 179, 14), Rgb(240, 200, 150, 0.9f));
  c.Fill(0, 0, 1099, 179, RoundRect(4, 4, 1096, 176, 11), [](float, float y) {
    return Mix(Rgb(24, 20, 44, 0.86f), Rgb(10, 8, 22, 0.9f), y / 180.0f);
  });
  return c.Pixels();
}

// The name plate above the frame's left end: 260 x 44.
inline std::vector<uint32_t> NamePlate() {
  Canvas c(260, 44, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 259, 43, RoundRect(1, 1, 259, 43, 10), Rgb(240, 200, 150, 0.95f));
  c.Fill(0, 0, 259, 43, RoundRect(3, 3, 257, 41, 8), Rgb(70, 44, 72, 0.92f));
  return c.Pixels();
}

// The click-wait mark: a small light triangle pointing down, 24 x 24.
inline std::vector<uint32_t> ClickMark() {
  Canvas c(24, 24, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 23, 23, Trapezoid(5, 3, 21, 19, 11.5f, 12.5f), Rgb(255, 230, 170));
  return c.Pixels();
}

// The read mark: a small round dot in the frame's corner, 16 x 16.
inline std::vector<uint32_t> ReadMark() {
  Canvas c(16, 16, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 15, 15, Circle(8, 8, 6), Rgb(150, 210, 255, 0.9f));
  return c.Pixels();
}
// ---- end of the message window ----

// ---- The message window's buttons (Skip, Auto, Name): 64 x 26 each, a light edge round a dark
// plate with a drawn sign ----

// A triangle pointing right: its left side from (x0, y0) to (x0, y1), its tip at (x1, middle).
inline auto RightTriangle(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) {
    const float h = (y1 - y0) * 0.5f, l = x1 - x0, len = std::hypot(l, h);
    const float upper = ((x - x0) * h - (y - y0) * l) / len;  // beyond the edge from the top corner to the tip
    const float lower = ((x - x0) * h + (y - y1) * l) / len;  // beyond the edge from the bottom corner
    return std::max({x0 - x, upper, lower});
  };
}

inline Canvas WindowButtonPlate() {
  Canvas c(64, 26, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 63, 25, RoundRect(1, 1, 63, 25, 9), Rgb(240, 200, 150, 0.95f));
  c.Fill(0, 0, 63, 25, RoundRect(3, 3, 61, 23, 7), Rgb(40, 30, 56, 0.92f));
  return c;
}
// Skip: two triangles, as on a player's fast-forward key.
inline std::vector<uint32_t> WindowButtonSkip() {
  Canvas c = WindowButtonPlate();
  for (float x0 : {19.0f, 32.0f}) c.Fill(0, 0, 63, 25, RightTriangle(x0, 6, x0 + 13, 20), Rgb(255, 230, 170));
  return c.Pixels();
}
// Auto: a ring round one triangle.
inline std::vector<uint32_t> WindowButtonAuto() {
  Canvas c = WindowButtonPlate();
  c.Fill(0, 0, 63, 25, [](float x, float y) { return std::fabs(std::hypot(x - 32.0f, y - 13.0f) - 8.5f) - 1.3f; },
         Rgb(255, 230, 170));
  c.Fill(0, 0, 63, 25, RightTriangle(29, 8.5f, 37, 17.5f), Rgb(255, 230, 170));
  return c.Pixels();
}
// Name: a pencil lying across the plate.
inline std::vector<uint32_t> WindowButtonName() {
  Canvas c = WindowButtonPlate();
  c.Fill(0, 0, 63, 25, Capsule(24, 18, 40, 8, 3.2f), Rgb(255, 230, 170));
  c.Fill(0, 0, 63, 25, Circle(22, 19.5f, 1.8f), Rgb(120, 90, 80));
  c.Fill(0, 0, 63, 25, Capsule(39, 8.6f, 42, 6.8f, 3.2f), Rgb(240, 150, 140));
  return c.Pixels();
}
// ---- end of the message window's buttons ----

// ---- The top-edge menu and the window's opacity slider (menus) ----
// The menu's bar: a dark band the width of the screen with a warm lower edge, 1280 x 40.
inline std::vector<uint32_t> MenuBar() {
  Canvas c(1280, 40, Rgb(18, 14, 30, 0.88f));
  c.Fill(0, 37, 1279, 39, [](float, float) { return -1.0f; }, Rgb(240, 200, 150, 0.9f));
  return c.Pixels();
}
// Its "Window" item: a plate with a small window whose pane fades from solid to clear, 120 x 32.
inline std::vector<uint32_t> MenuWindowItem() {
  Canvas c(120, 32, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 119, 31, RoundRect(1, 1, 119, 31, 8), Rgb(240, 200, 150, 0.9f));
  c.Fill(0, 0, 119, 31, RoundRect(3, 3, 117, 29, 6), Rgb(50, 36, 64, 0.95f));
  c.Fill(0, 0, 119, 31, RoundRect(38, 6, 82, 26, 3), Rgb(255, 230, 170));
  c.Fill(0, 0, 119, 31, RoundRect(41, 12, 79, 23, 1), [](float x, float) {
    return Rgb(40, 30, 60, 1.0f - (x - 41.0f) / 40.0f);
  });
  return c.Pixels();
}
// The slider's track: a thin rounded groove, 400 x 16.
inline std::vector<uint32_t> SliderTrack() {
  Canvas c(400, 16, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 399, 15, RoundRect(1, 4, 399, 12, 4), Rgb(240, 200, 150, 0.9f));
  c.Fill(0, 0, 399, 15, RoundRect(3, 6, 397, 10, 2), Rgb(30, 24, 44, 0.95f));
  return c.Pixels();
}
// Its thumb: a light upright pill, 16 x 24.
inline std::vector<uint32_t> SliderThumb() {
  Canvas c(16, 24, Rgb(0, 0, 0, 0.0f));
  c.Fill(0, 0, 15, 23, Capsule(8, 7, 8, 17, 6.5f), Rgb(120, 80, 60));
  c.Fill(0, 0, 15, 23, Capsule(8, 7, 8, 17, 5), Rgb(255, 236, 200));
  return c.Pixels();
}
// ---- end of the menus ----

struct PICTURE {
  const char* name;  // stored as <name>.epa
  int32_t width, height;
  bool alpha;
  std::vector<uint32_t> (*paint)();
};

inline const std::vector<PICTURE>& Pictures() {
  static const std::vector<PICTURE> pictures = {
      {"bg_field_day", 1280, 720, false, &FieldByDay},
      {"bg_field_dusk", 1280, 720, false, &FieldAtDusk},
      {"chara_girl", 360, 640, true, &Girl},
      {"rule_dusk", 1280, 720, false, &DuskRule},
      {"sakura", 256, 256, true, &Petals},
      {"firefly", 32, 32, true, &Firefly},
      {"panel_bar", 1280, 72, true, &PanelBar},
      {"butterfly_cells", 128, 48, true, &ButterflyCells},
      {"thumb_dusk", 160, 90, false, &DuskThumbnail},
      // choices and buttons
      {"talk_bubble", 120, 64, true, &TalkBubble},
      {"choice_frame", 560, 56, true, &ChoiceFrame},
      {"choice_hover", 560, 56, true, &ChoiceHover},
      // the message window
      {"msg_frame", 1100, 180, true, &MessageFrame},
      {"msg_name", 260, 44, true, &NamePlate},
      {"msg_click", 24, 24, true, &ClickMark},
      {"msg_read", 16, 16, true, &ReadMark},
      // the message window's buttons
      {"msg_btn_skip", 64, 26, true, &WindowButtonSkip},
      {"msg_btn_auto", 64, 26, true, &WindowButtonAuto},
      {"msg_btn_name", 64, 26, true, &WindowButtonName},
      // menus
      {"menu_bar", 1280, 40, true, &MenuBar},
      {"menu_window", 120, 32, true, &MenuWindowItem},
      {"slider_track", 400, 16, true, &SliderTrack},
      {"slider_thumb", 16, 24, true, &SliderThumb},
  };
  return pictures;
}

}  // namespace sample_art
