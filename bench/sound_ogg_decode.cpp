// Decoding cost: 60 s of the sample game's music (intro, then the loop part for ever) read
// through COggReader in three-second blocks, as a stream player reads it. The counter
// "realtime" is how many times faster than real time it decodes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/machine_context.h"
#include "../tools/sample_sound.h"
#include "core/base_folder.h"
#include "platform/platform.h"
#include "sound/ogg_file.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/ogg_writer.h"

namespace {

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_DecodeSampleMusic60s(benchmark::State& state) {
  Plat_SelectBackend(PlatBackend::Headless);
  const auto folder = std::filesystem::temp_directory_path() / "morva_bench_ogg";
  std::filesystem::create_directories(folder / "bgm");
  WriteFile(folder / "bgm" / "in.ogg", OggWriter_Encode(sample_sound::MusicIntro(), 2, 44100, sample_sound::kIntroSerial,
                                                        sample_sound::kMusicQuality));
  WriteFile(folder / "bgm" / "lp.ogg", OggWriter_Encode(sample_sound::MusicLoop(), 2, 44100, sample_sound::kLoopSerial,
                                                        sample_sound::kMusicQuality));
  BaseFolder = folder.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
  const std::string intro = BaseFolder + "bgm/in.ogg";
  const std::string loop = BaseFolder + "bgm/lp.ogg";
  constexpr uint32_t kBlock = 529200;  // three seconds of 44.1 kHz stereo
  std::vector<uint8_t> block(kBlock);
  for (auto _ : state) {
    COggReader reader;
    if (!reader.Open(intro.c_str(), loop.c_str(), nullptr, nullptr)) {
      state.SkipWithError("cannot open the music");
      break;
    }
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(reader.Read(block.data(), kBlock));
  }
  state.counters["realtime"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  LooseFiles_Destroy();
  FileLock_Delete();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DecodeSampleMusic60s)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
