// Flat shapes, seven-segment digits and short tones for the sample game's parts: what several
// mini-games' pictures and sounds are painted and synthesised from.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sample_shapes {

// A w x h picture of BGRA pixels, all filled with one colour at first. Shapes are clipped to it.
class CCanvas {
 public:
  CCanvas(int w, int h, uint32_t fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
  void Rect(int x, int y, int w, int h, uint32_t c) {
    for (int r = y < 0 ? 0 : y; r < y + h && r < h_; ++r)
      for (int col = x < 0 ? 0 : x; col < x + w && col < w_; ++col) px_[static_cast<size_t>(r) * w_ + col] = c;
  }
  // The outline of a box, t pixels thick.
  void Frame(int x, int y, int w, int h, int t, uint32_t c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y, t, h, c);
    Rect(x + w - t, y, t, h, c);
  }
  void Ellipse(int cx, int cy, int rx, int ry, uint32_t c) {
    for (int y = -ry; y <= ry; ++y)
      for (int x = -rx; x <= rx; ++x)
        if (static_cast<int64_t>(x) * x * ry * ry + static_cast<int64_t>(y) * y * rx * rx <=
            static_cast<int64_t>(rx) * rx * ry * ry)
          Rect(cx + x, cy + y, 1, 1, c);
  }
  void Disc(int cx, int cy, int r, uint32_t c) { Ellipse(cx, cy, r, r, c); }
  // A triangle pointing in direction d (0 left, 1 up, 2 right, 3 down) inside the box.
  void Arrow(int x, int y, int w, int h, int d, uint32_t c) {
    const bool vertical = d == 1 || d == 3;
    const int len = vertical ? h : w, span = vertical ? w : h;
    for (int i = 0; i < len; ++i) {
      const int reach = (d == 0 || d == 1) ? i : len - 1 - i;
      const int half = (span / 2) * reach / (len > 1 ? len - 1 : 1);
      if (vertical)
        Rect(x + span / 2 - half, y + i, 2 * half + 1, 1, c);
      else
        Rect(x + i, y + span / 2 - half, 1, 2 * half + 1, c);
    }
  }
  // A seven-segment digit in a box of w x h.
  void Digit(int x, int y, int w, int h, int d, uint32_t c) {
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int t = w / 6 > 2 ? w / 6 : 2, m = h / 2;
    const uint8_t s = kSegments[d % 10];
    if (s & 0x01) Rect(x + t, y, w - 2 * t, t, c);
    if (s & 0x02) Rect(x + w - t, y + t, t, m - t, c);
    if (s & 0x04) Rect(x + w - t, y + m, t, h - m - t, c);
    if (s & 0x08) Rect(x + t, y + h - t, w - 2 * t, t, c);
    if (s & 0x10) Rect(x, y + m, t, h - m - t, c);
    if (s & 0x20) Rect(x, y + t, t, m - t, c);
    if (s & 0x40) Rect(x + t, y + m - t / 2, w - 2 * t, t, c);
  }
  // The decimal digits of value, each dw x dh, a third of a digit apart.
  void Number(int x, int y, int dw, int dh, int value, uint32_t c) {
    const std::string s = std::to_string(value);
    for (size_t i = 0; i < s.size(); ++i) Digit(x + static_cast<int>(i) * (dw + dw / 3), y, dw, dh, s[i] - '0', c);
  }
  // Rows from top's colour to bottom's, opaque.
  void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    for (int r = 0; r < h; ++r) Rect(x, y + r, w, 1, Mix(top, bottom, r, h > 1 ? h - 1 : 1));
  }
  // The opaque colour n/d of the way from a to b.
  static uint32_t Mix(uint32_t a, uint32_t b, int n, int d) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
      out |= static_cast<uint32_t>(ca + (cb - ca) * n / d) << shift;
    }
    return out;
  }
  const std::vector<uint32_t>& Pixels() const { return px_; }

 private:
  int w_, h_;
  std::vector<uint32_t> px_;
};

// Tones one after another, each seconds long, with a short fade at both ends; mono at rate.
inline std::vector<int16_t> Tone(int rate, std::initializer_list<double> freqs, double seconds, double volume = 0.3) {
  std::vector<int16_t> pcm;
  const int per = static_cast<int>(seconds * rate);
  for (double f : freqs) {
    for (int i = 0; i < per; ++i) {
      const double fade = std::fmin(1.0, std::fmin(i, per - i) / (0.01 * rate));
      pcm.push_back(static_cast<int16_t>(32767.0 * volume * fade * std::sin(2.0 * M_PI * f * i / rate)));
    }
  }
  return pcm;
}

// A chirp rising or falling, as a partner's short line; mono at rate.
inline std::vector<int16_t> Chirp(int rate, double from, double to, double seconds) {
  std::vector<int16_t> pcm;
  const int n = static_cast<int>(seconds * rate);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double f = from + (to - from) * i / n;
    phase += 2.0 * M_PI * f / rate;
    const double fade = std::fmin(1.0, std::fmin(i, n - i) / (0.02 * rate));
    pcm.push_back(static_cast<int16_t>(32767.0 * 0.3 * fade * std::sin(phase)));
  }
  return pcm;
}

}  // namespace sample_shapes
