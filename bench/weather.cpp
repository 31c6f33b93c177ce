// One frame of each weather effect and of the particle system on the software device (update,
// then both draw passes), against a plain copy of one 1280 x 720 frame in the same run: 10,000
// streaks, the petal preset (256 spinning sprites), snow (256 falling sprites), 256 particles,
// and 1,024 particles with trails. Prints each one's ratio to the copy at the end.
#include "bench_frame.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/weather.h"
#include "platform/crt.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

// Times whole frames of each effect by passing its update and its two draw passes to Frame(). Each
// benchmark sets its effect up from a fixed random seed and clears it afterwards, because the
// benchmark library may call the same function several times while it settles on an iteration
// count. The sprite and particle cases get pictures made in memory, so no image files are needed.
// The window and graphics come up on first use, are shared by the effects and stay up until main()
// ends. main() then divides each median by that of the frame copy, so the copy has to run in the
// same process for the ratios to be printed.
constexpr int32_t kW = bench::kFrameW, kH = bench::kFrameH;

std::vector<uint32_t> Sprite(int32_t w, int32_t h, uint32_t colour) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t dx = 2 * x - w, dy = 2 * y - h;
      const bool in = dx * dx * h * h + dy * dy * w * w < w * w * h * h;
      px[static_cast<size_t>(y) * w + x] = in ? colour : 0;
    }
  return px;
}

CDisplayObject* Image(int32_t w, int32_t h, uint32_t colour) {
  const std::vector<uint32_t> px = Sprite(w, h, colour);
  CDisplayObject* o = CDisplayObject::CreateFromPixels(px.data(), w, h, 0, false);
  // Geometry is built here, before the object is handed to an effect; a failed creation skips this
  // and returns null.
  if (o) D3DRender_BuildGeometry(o);
  return o;
}

bool Started() {
  // A function-local static runs the start once; later callers get the stored result, so a failed
  // start is not tried again and each effect benchmark reports the skip.
  static const bool started = [] {
    return bench::StartWindowAndGraphics();
  }();
  return started;
}

// Update and both passes, as the frame draw runs them.
template <class Update, class Back, class Front>
void Frame(Update update, Back back, Front front) {
  // The update belongs to the measured cost but stays outside the begin/end pair. The back pass
  // comes before the front pass, so the front is drawn second.
  update();
  D3DRender_BeginFrame();
  back();
  front();
  D3DRender_EndScene();
}

void BM_MemcpyFrame(benchmark::State& state) {
  bench::CopyFrame(state, std::vector<uint32_t>(size_t{kW} * kH, 0xFF336699u));
}

void BM_Streaks(benchmark::State& state) {
  if (!Started()) return state.SkipWithError("graphics did not start");
  // The same seed at each call makes repeated runs start from the same random sequence, which
  // keeps their times comparable.
  Crt_Srand(1);
  StreakEffect_Reset();
  // Parameter 5 takes the counts named at the top of the file: 10000 here, 256 in the two sprite
  // cases.
  StreakEffect_SetParam(5, 10000);
  StreakEffect_SetParam(4, 300);
  StreakEffect_Start(100);
  for (auto _ : state)
    Frame(StreakEffect_Update, [] { StreakEffect_DrawBack(true); }, [] { StreakEffect_DrawFront(true); });
  StreakEffect_Clear();
}

void BM_PetalPreset(benchmark::State& state) {
  if (!Started()) return state.SkipWithError("graphics did not start");
  Crt_Srand(1);
  SpinSpriteEffect_Load("");
  SpinSpriteEffect.image = Image(256, 256, 0xFFFFC0D0u);
  SpinSpriteEffect_SetParam(5, 256);
  SpinSpriteEffect_SetParam(4, 60);
  SpinSpriteEffect_SetParam(8, 10);
  SpinSpriteEffect_Start(100);
  // Untimed warm-up: the measured frames start from an effect 300 updates old, not from its first
  // moments.
  for (int i = 0; i < 300; ++i) SpinSpriteEffect_Update();
  for (auto _ : state)
    Frame(SpinSpriteEffect_Update, [] { SpinSpriteEffect_DrawBack(true); }, [] { SpinSpriteEffect_DrawFront(true); });
  SpinSpriteEffect_Clear();
}

void BM_Snow(benchmark::State& state) {
  if (!Started()) return state.SkipWithError("graphics did not start");
  Crt_Srand(1);
  SpriteFallEffect_Load("");
  CDisplayObject* flake = Image(32, 32, 0xFFF0F8FFu);
  SpriteFallEffect.image = flake;
  // Image, size and texture coordinates are set by hand and must agree: 32 is the side of the
  // flake made above, and the coordinates are copied from that same object.
  SpriteFallEffect.imageWidth = SpriteFallEffect.imageHeight = 32.0f;
  std::memcpy(SpriteFallEffect.tileUv, flake->cur.quadTex, sizeof(SpriteFallEffect.tileUv));
  SpriteFallEffect_SetParam(5, 256);
  SpriteFallEffect_SetParam(4, 120);
  SpriteFallEffect_Start(0);
  for (int i = 0; i < 300; ++i) SpriteFallEffect_Update();
  for (auto _ : state)
    Frame(SpriteFallEffect_Update, [] { SpriteFallEffect_DrawBack(true); }, [] { SpriteFallEffect_DrawFront(true); });
  SpriteFallEffect_Clear();
}

// count particles in a box before a camera; with trails when asked.
void Particles(benchmark::State& state, int32_t count, bool trails) {
  if (!Started()) return state.SkipWithError("graphics did not start");
  Crt_Srand(1);
  // Zeroed first, so each field not set below is 0, among them the third position coordinate.
  EMITTERPARAMS p = {};
  p.limit = count;
  p.position[0] = 640.0f;
  p.position[1] = 400.0f;
  p.spread[0] = 1200.0f;
  p.spread[1] = 600.0f;
  p.spread[2] = 800.0f;
  p.velocityScale[0] = 1.0f;
  p.terminalSpeed = -1.0f;
  p.drag = 0.02f;
  p.gustResponse = 1.0f;
  Particles_CreateEmitter(1, p);  // no image by name: given below
  // Looked up by the id just used to create it, since the picture and its size have to be put into
  // the emitter itself.
  CParticleEmitter* e = Particles_FindEmitter(1);
  e->image = Image(24, 24, 0xFFE0FFA0u);
  e->imageWidth = e->imageHeight = 24.0f;
  PARTICLECAMERARECORD c = {};
  c.position[0] = 640.0f;
  c.position[1] = 360.0f;
  // The emitter's third coordinate is 0, so it lies 1000 units from the camera on that axis,
  // between fadeInEnd (100) and fadeOutStart (3000). The four distances rise in order: 10, 100,
  // 3000, 4000.
  c.position[2] = -1000.0f;
  c.nearDistance = 10.0f;
  c.fadeInEnd = 100.0f;
  c.farDistance = 4000.0f;
  c.fadeOutStart = 3000.0f;
  c.focal = 1000.0f;
  c.sizeNear = 1.0f;
  c.sizeFar = 0.2f;
  c.intensity = 1.0f;
  Particles_CreateCamera(1, c);
  if (trails) Particles_SetTrails(256, 64, 16);
  Particles_Start();
  // Given the same number as p.limit, then followed by 100 untimed updates so that the timing does
  // not begin on a fresh system.
  Particles_Step(count);
  for (int i = 0; i < 100; ++i) Particles_Update();
  for (auto _ : state)
    Frame(Particles_Update, [] { Particles_Draw(0); }, [] { Particles_Draw(1); });
  // Emitter 1 and camera 1 are created anew at each call, so the old ones are released here first.
  Particles_FreeAllAndTrails();
}

void BM_Particles256(benchmark::State& state) { Particles(state, 256, false); }
void BM_Particles1024Trails(benchmark::State& state) { Particles(state, 1024, true); }

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Streaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PetalPreset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles1024Trails)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double copy = reporter.Median("BM_MemcpyFrame");
  struct GOAL {
    const char* name;
    double ratio;
  };
  // Goals are multiples of the copy's time, not milliseconds, so they scale with the speed of the
  // machine.
  const GOAL goals[] = {{"BM_Streaks", 25}, {"BM_PetalPreset", 8}, {"BM_Snow", 8},
                        {"BM_Particles256", 8}, {"BM_Particles1024Trails", 25}};
  if (copy > 0.0) {
    std::printf("\nThe %.3f ms copy of one frame against:\n", copy * 1e3);
    for (const GOAL& g : goals) {
      const double t = reporter.Median(g.name);
      // A benchmark without a positive median gets no line, instead of a ratio of zero that would
      // count as met.
      if (t <= 0.0) continue;
      // Medians are in seconds, hence the factor 1e3. With a copy of 0.2 ms, a snow frame of 1.6
      // ms is 8.0 x and still meets its goal of 8, as the limit is inclusive.
      std::printf("  %-24s %7.2f ms  %6.1f x (goal %2.0f x: %s)\n", g.name, t * 1e3, t / copy, g.ratio,
                  t / copy <= g.ratio ? "met" : "missed");
    }
  }
  if (GfxReady) Gfx_Shutdown();
  return 0;
}
