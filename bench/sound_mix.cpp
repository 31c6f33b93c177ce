// Mixing cost: 24 looping buffers (half 44.1 kHz stereo, half 22.05 kHz mono, each with
// its own volume and pan) rendered for one second of output per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/machine_context.h"
#include "platform/platform.h"
#include "platform/sound/sound_device.h"

namespace {

std::unique_ptr<CSndBuffer> MakeTone(CSndDevice& device, uint32_t rate, uint16_t channels, double hz) {
  SNDFORMAT f;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.blockAlign = static_cast<uint16_t>(channels * 2);
  f.avgBytesPerSec = rate * f.blockAlign;
  const uint32_t frames = rate * 3;  // three seconds
  std::unique_ptr<CSndBuffer> b;
  if (device.CreateBuffer(f, frames * f.blockAlign, &b) != SndResult::Ok) return nullptr;
  SNDLOCK lock;
  b->Lock(0, b->Size(), &lock);
  std::vector<int16_t> s(size_t{frames} * channels);
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      s[size_t{i} * channels + c] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * hz * (c + 1) * i / rate));
    }
  }
  std::memcpy(lock.part1, s.data(), lock.bytes1);
  b->Unlock(lock);
  return b;
}

void BM_Mix24BuffersOneSecond(benchmark::State& state) {
  Plat_SelectBackend(PlatBackend::Headless);
  std::unique_ptr<CSndDevice> device = PlatSound_CreateDevice();
  std::vector<std::unique_ptr<CSndBuffer>> buffers;
  for (int i = 0; i < 24; ++i) {
    const bool stereo = i % 2 == 0;
    auto b = MakeTone(*device, stereo ? 44100 : 22050, stereo ? 2 : 1, 220.0 + 37 * i);
    b->SetVolume(-100 * i);
    b->SetPan(-6000 + 500 * i);
    b->SetCurrentPosition((i * 4000u) % b->Size() & ~3u);
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  std::vector<int16_t> out(2 * 44100);
  for (auto _ : state) {
    device->Render(out.data(), 44100);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of work per second of sound: the share of one core the mixer takes.
  state.counters["core_share"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix24BuffersOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
