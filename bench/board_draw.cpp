// The mini-game board on the software device: 300 board sprites with alpha, from 32 x 32 up to
// the whole 360 x 640 board, drawn into the board's target (its clear included) and presented
// into the frame. Prints milliseconds per frame.
#include "common/machine_context.h"
#include "bench_frame.h"

#include <cstdio>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/renderer.h"
#include "minigame/board.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

std::vector<uint32_t> Pixels(int32_t w, int32_t h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  uint32_t s = seed;
  for (auto& p : px) {
    s = s * 1664525u + 1013904223u;
    p = (s & 0x00FFFFFFu) | ((s >> 24) | 0x40u) << 24;  // every pixel partly transparent
  }
  return px;
}

void Sprite(int32_t slot, int32_t w, int32_t h, float x, float y) {
  CDisplayObject* o = MgBoard_CreateBlank(1, slot, w, h);
  if (!o) return;
  const std::vector<uint32_t> px = Pixels(w, h, static_cast<uint32_t>(slot) + 1u);
  GraphicCache_WritePixels(o->graphic, 0, 0, w, h, px.data(), 0, 0, w * 4);
  MgBoard_UploadSlot(slot);
  MgBoard_SetPos(slot, x, y);
}

bool Started() {
  static const bool started = [] {
    if (!bench::StartWindowAndGraphics()) return false;
    MgBoard_Reset();
    if (!MgBoard_CreateTarget()) return false;
    Sprite(0, kBoardWidth, kBoardHeight, 0.0f, 0.0f);
    const int32_t sizes[] = {32, 40, 48, 64, 96};
    for (int32_t i = 1; i < 300; ++i) {
      const int32_t s = i % 50 == 0 ? 180 : sizes[i % 5];
      Sprite(i, s, i % 50 == 0 ? 320 : s, static_cast<float>((i * 37) % (kBoardWidth - 32)),
             static_cast<float>((i * 53) % (kBoardHeight - 32)));
    }
    return true;
  }();
  return started;
}

void BM_BoardFrame(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  for (auto _ : state) {
    D3DRender_BeginFrame();
    MgBoard_Draw(0);
    MgBoard_Present();
    D3DRender_EndFrame(false);
  }
}

BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
