// The sound thread's own cost: one looping music, two looping voices and 19 looping effects
// served for 60 s of sound (refills and ticks). The mix is pulled in 10 ms steps to move the
// buffers and fire their notifications, but only the thread's steps are timed (the mixer has
// its own benchmark). The counter "core" is the share of one core the thread takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/machine_context.h"
#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound/sound_device.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/ogg_writer.h"

namespace {

// Generates three sine tones, encodes them as Ogg files in a temporary folder and plays them
// through the sound thread's step function, called straight from the benchmark's own thread. That
// thread posts the load and play messages to itself, then makes 6000 rounds: one timed step, 10 ms
// of sound rendered, the virtual clock moved on by the same 10 ms, and the frame ticks that have
// come due. Sound, clock and ticks therefore advance together, however long a step really takes.
std::vector<int16_t> Tone(int channels, int rate, double seconds, double hz) {
  // Counts frames, not samples: 0.5 s at 44100 gives 22050 frames, which is 44100 samples in
  // stereo, with the same wave in both channels.
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(8000 * std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate));
  return pcm;
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_ThreadServes60s(benchmark::State& state) {
  Plat_SelectBackend(PlatBackend::Headless);
  const auto folder = std::filesystem::temp_directory_path() / "morva_bench_thread";
  WriteFile(folder / "bgm" / "m.ogg", OggWriter_Encode(Tone(2, 44100, 10, 440), 2, 44100));
  WriteFile(folder / "voice" / "v.ogg", OggWriter_Encode(Tone(1, 22050, 4, 300), 1, 22050));
  WriteFile(folder / "se" / "e.ogg", OggWriter_Encode(Tone(2, 44100, 0.5, 880), 2, 44100));
  BaseFolder = folder.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
  for (const char* f : {"se", "voice", "bgm"}) LooseFiles_RegisterFolder(f);
  SoundClient.bgmLoaded = PlatEvent_Create(false, false);
  SoundClient.voiceAnswer = PlatEvent_Create(false, false);
  SoundClient.effectLoaded = PlatEvent_Create(false, false);
  SoundClient.infoAnswer = PlatEvent_Create(false, false);
  PlatThread_CreateQueue();
  const uint32_t self = PlatThread_CurrentId();
  // 441 frames are 10 ms at 44.1 kHz, with two samples to a frame.
  std::vector<int16_t> mix(441 * 2);
  for (auto _ : state) {
    Clock_Start();
    SOUNDTHREAD t;
    SoundThread_Init(&t, 0);
    t.maxWaitMs = 0;
    PlatThread_PostMessage(self, SNDM_LOADBGM, reinterpret_cast<uintptr_t>("m"), 1);
    PlatThread_PostMessage(self, SNDM_STARTBGM, 0, 0);
    // The messages carry only the addresses of v1 and v2, so both must outlive the steps that read
    // them; they stay in scope until the iteration ends.
    VOICEREQUEST v1{"v", 0, 0, 1, 10000, 0, 1}, v2{"v", 0, 0, 2, 10000, 0, 1};
    PlatThread_PostMessage(self, SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&v1), 0);
    PlatThread_PostMessage(self, SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&v2), 0);
    for (int i = 0; i < kSoundSlots; ++i) {
      PlatThread_PostMessage(self, SNDM_LOADSE, reinterpret_cast<uintptr_t>("e"), i);
      PlatThread_PostMessage(self, SNDM_PLAYSE, 1, i);
    }
    double seconds = 0;
    uint32_t ticked = 0;
    for (int step = 0; step < 6000; ++step) {
      const auto a = std::chrono::steady_clock::now();
      SoundThread_Step(&t);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
      PlatSound_RenderHeadless(mix.data(), 441);
      PlatClock_AdvanceVirtual(10);
      // Ticks keep the frame period although steps are 10 ms long. Were kFrameMs 16, step 0 (10
      // ms) would give no tick, step 1 (20 ms) the first and step 3 (40 ms) the second.
      for (; ticked + kFrameMs <= static_cast<uint32_t>(step + 1) * 10; ticked += kFrameMs) Clock_Tick();
    }
    SoundThread_Free(&t);
    state.SetIterationTime(seconds);
    // A percentage: 0.6 s of stepping for 60 s of sound gives 1. Each iteration overwrites the
    // value, so the last one's stays.
    state.counters["core"] = benchmark::Counter(seconds / 60.0 * 100.0);
  }
  for (PLATEVENT* e : {SoundClient.bgmLoaded, SoundClient.voiceAnswer, SoundClient.effectLoaded, SoundClient.infoAnswer})
    PlatEvent_Close(e);
  // Leaves no closed event reachable through the global.
  SoundClient = SOUNDCLIENT{};
  LooseFiles_Destroy();
  FileLock_Delete();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ThreadServes60s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

MORVA_BENCHMARK_MAIN()
