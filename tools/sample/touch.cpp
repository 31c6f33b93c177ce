// The sample game's patting scene: the girl's touch definition (touch_girl.txt), the mask of
// her zones (girl_zones.epa: 1 her head, 2 her hands, 255 elsewhere), two painted variants of
// her picture (happy, shy) and three short lines she answers with.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pack.h"
#include "../sample_art.h"
#include "support/epa_writer.h"

namespace {

using namespace sample_art;

constexpr int32_t kW = 360, kH = 640;
constexpr int kSerial = 9501;  // Ogg serials of the lines: 9501-9503

// The girl with a layer painted over her (both BGRA, the layer's alpha laid over).
std::vector<uint32_t> Over(std::vector<uint32_t> base, const std::vector<uint32_t>& layer) {
  for (size_t i = 0; i < base.size(); ++i) {
    const uint32_t t = layer[i], a = t >> 24;
    if (a == 0) continue;
    const uint32_t b = base[i], ba = b >> 24;
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
      const uint32_t tc = t >> (8 * k) & 0xFF, bc = b >> (8 * k) & 0xFF;
      out |= ((tc * a + bc * (255 - a)) / 255) << (8 * k);
    }
    out |= std::max(a, ba) << 24;
    base[i] = out;
  }
  return base;
}

// Rosier cheeks over the old ones.
void Blush(Canvas& c, float alpha) {
  for (float cx : {132.0f, 228.0f})
    c.Fill(static_cast<int32_t>(cx) - 20, 182, static_cast<int32_t>(cx) + 20, 210, Ellipse(cx, 196, 17, 10),
           Rgb(240, 110, 120, alpha));
}

// Eyes closed in a smile: the open eyes are painted over with skin, then two arcs.
std::vector<uint32_t> Happy() {
  Canvas c(kW, kH, Rgb(0, 0, 0, 0.0f));
  for (float ex : {150.0f, 210.0f}) {
    c.Fill(static_cast<int32_t>(ex) - 16, 150, static_cast<int32_t>(ex) + 16, 190, Ellipse(ex, 170, 13, 18),
           Rgb(250, 222, 200));
    c.Fill(static_cast<int32_t>(ex) - 14, 158, static_cast<int32_t>(ex) + 14, 180, [ex](float x, float y) {
      return std::fabs(std::hypot(x - ex, y - 178.0f) - 10.0f) - 1.8f + (y > 176.0f ? 100.0f : 0.0f);
    }, Rgb(60, 40, 40));
  }
  Blush(c, 0.6f);
  return Over(Girl(), c.Pixels());
}

// Shy: deep red cheeks and a drop beside her head.
std::vector<uint32_t> Shy() {
  Canvas c(kW, kH, Rgb(0, 0, 0, 0.0f));
  Blush(c, 0.85f);
  c.Fill(272, 90, 300, 134, [](float x, float y) {
    return std::min(std::hypot(x - 286.0f, y - 122.0f) - 9.0f, std::max(std::fabs(x - 286.0f) * 2.2f - (y - 96.0f), y - 122.0f));
  }, Rgb(150, 200, 255, 0.9f));
  return Over(Girl(), c.Pixels());
}

// The zone mask, an 8-bit picture the size of hers: zone numbers as palette indices.
std::vector<uint8_t> Zones() {
  std::vector<uint8_t> zone(static_cast<size_t>(kW) * kH, 255);
  auto paint = [&](auto dist, uint8_t value) {
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        if (dist(x + 0.5f, y + 0.5f) <= 0.0f) zone[static_cast<size_t>(y) * kW + x] = value;
  };
  paint(Ellipse(180, 150, 118, 128), 1);                   // hair and face
  for (auto hand : {Capsule(112, 360, 88, 440, 24), Capsule(248, 360, 272, 440, 24)}) paint(hand, 2);
  EPAIMAGE img;
  img.format = 0;
  img.width = kW;
  img.height = kH;
  img.palette.assign(256 * 3, 0);
  img.palette[3 * 1 + 2] = 255;  // shown red and green, should anyone open it
  img.palette[3 * 2 + 1] = 255;
  img.planes = zone;
  return EpaWriter_Build(img);
}

// Sections as the touch interaction reads them. The head always gains 1 or 2, the hands 0 or 1.
const char* kDefinition =
    "[standard]\r\n"
    "chara = chara_girl\r\n"
    "area = 0, girl_zones.epa\r\n"
    "flagno = 60\r\n"
    "flagmax = 999\r\n"
    "voicechannel = 0\r\n"
    "[head]\r\n"
    "valuemin = 1\r\n"
    "valuemax = 2\r\n"
    "[bust]\r\n"
    "valuemin = 0\r\n"
    "valuemax = 1\r\n"
    "[head_success]\r\n"
    "fileset = chara_girl_happy, girl_pat_1, 0\r\n"
    "[bust_success]\r\n"
    "fileset = chara_girl_shy, girl_pat_2, 0\r\n"
    "[bust_failure]\r\n"
    "fileset = chara_girl_shy, girl_pat_3, 0\r\n"
    "[maximum]\r\n"
    "fileset = chara_girl_happy, girl_pat_1, 0\r\n"
    "[leave]\r\n"
    "fileset = chara_girl, girl_pat_3, 0\r\n";

const sample_pack::Part part("touch", [](sample_pack::PACK& p) {
  if (!p.Picture("chara_girl_happy", kW, kH, true, Happy()) || !p.Picture("chara_girl_shy", kW, kH, true, Shy()) ||
      !p.File("girl_zones.epa", Zones()))
    return false;
  const std::string def(kDefinition);
  if (!p.File("touch_girl.txt", std::vector<uint8_t>(def.begin(), def.end()))) return false;
  const char* lines[] = {"Hehe, that tickles.", "Oh! My hands?", "Hm?"};
  for (int i = 0; i < 3; ++i)
    if (!p.SpokenVoice("girl_pat_" + std::to_string(i + 1), lines[i], kSerial + i)) return false;
  return true;
});

}  // namespace
