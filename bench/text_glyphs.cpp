// Drawing glyph layers on the software device: a message window's text (120 glyphs of size
// 28, outlined) and a backlog page (600 glyphs of size 32), against a plain copy of one
// 1280 x 720 frame. Glyphs are made once; each iteration clears and draws the layer, as the
// frame does. Prints milliseconds per draw and the ratios at the end.
#include "bench_frame.h"

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "platform/font.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "text/font.h"
#include "text/glyph_sprites.h"
#include "text/text_system.h"

namespace {

constexpr int32_t kW = bench::kFrameW, kH = bench::kFrameH;

bool Started() {
  static const bool started = [] {
    if (!bench::StartWindowAndGraphics()) return false;
    TextSys_Init();
    return true;
  }();
  return started;
}

// Lines of Japanese text in one glyph layer, count glyphs of size in rows from (x, y).
void Fill(int32_t layer, int32_t count, int32_t size, int32_t perRow) {
  const std::string text = PlatText_Utf8ToSjis(
      "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
      "ニャーニャー泣いていた事だけは記憶している。ABCxyz、「はい」と言った。");
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (PlatText_IsSjisLead(b) && i + 1 < text.size()) {
      codes.push_back(static_cast<uint16_t>(b | static_cast<uint8_t>(text[i + 1]) << 8));
      i += 2;
    } else {
      codes.push_back(b);
      i += 1;
    }
  }
  PlatFontPtr* font = new PlatFontPtr(Font_Create(1, size));  // kept for the program's life
  FONTDC dc{font->get(), size, 1};
  const uint32_t white[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  const uint32_t dark[4] = {0x202040, 0x202040, 0x202040, 0x202040};
  for (int32_t i = 0; i < count; ++i) {
    GLYPHSPRITE* s = GlyphSprite_Create(codes[static_cast<size_t>(i) % codes.size()], white, dark, &dc, size, 1, layer);
    if (s) GlyphSprite_SetPosition(s, 40 + (i % perRow) * (size + 2), 40 + (i / perRow) * (size + 8));
  }
  GlyphSprites_FlushDeleted();
}

void DrawLayer(benchmark::State& state, int32_t layer) {
  CGpuDevice* device = GfxDevice.device.get();
  for (auto _ : state) {
    device->Clear(GPU_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    GlyphSprites3D_DrawLayer(layer, true, true);
  }
}

void BM_MemcpyFrame(benchmark::State& state) {
  bench::CopyFrame(state, std::vector<uint32_t>(size_t{kW} * kH, 0x12345678u));
}

void BM_MessageWindowText(benchmark::State& state) {
  static const bool filled = Started() && (Fill(0, 120, 28, 40), true);
  if (!filled) {
    state.SkipWithError("graphics did not start");
    return;
  }
  DrawLayer(state, 0);
}

void BM_BacklogPage(benchmark::State& state) {
  static const bool filled = Started() && (Fill(1, 600, 32, 36), true);
  if (!filled) {
    state.SkipWithError("graphics did not start");
    return;
  }
  DrawLayer(state, 1);
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageWindowText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BacklogPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double copy = reporter.Median("BM_MemcpyFrame");
  const struct {
    const char* name;
    const char* what;
    double goal;
  } rows[] = {{"BM_MessageWindowText", "message window text (120 glyphs, size 28)", 2.0},
              {"BM_BacklogPage", "backlog page (600 glyphs, size 32)", 10.0}};
  for (const auto& r : rows) {
    const double t = reporter.Median(r.name);
    if (copy > 0.0 && t > 0.0)
      std::printf("%s: %.2f ms (goal under %.0f ms: %s), %.1f x the %.3f ms copy of one frame\n", r.what, t * 1e3,
                  r.goal, t * 1e3 < r.goal ? "met" : "missed", t / copy, copy * 1e3);
  }
  if (GfxReady) {
    TextSys_Shutdown();
    Gfx_Shutdown();
  }
  return 0;
}
