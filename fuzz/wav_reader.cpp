// Fuzz target: arbitrary bytes as a WAV effect clip (the clip loader's RIFF walk) and as a WAV
// music source of a stream player (its header walk and three-second reads).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "fuzz_folder.h"
#include "core/base_folder.h"
#include "platform/platform.h"
#include "platform/sound/sound_device.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"

namespace {

// The stream and its buffers are made once: a new stream for every input spent most of each
// run making and clearing its nine seconds of ring and staging.
struct WORLD {
  std::filesystem::path folder;
  std::unique_ptr<CSndDevice> device;
  std::unique_ptr<CSoundStream> stream;
  bool streamReady = false;
};

WORLD& World() {
  static WORLD w = [] {
    WORLD x;
    Plat_SelectBackend(PlatBackend::Headless);
    x.folder = fuzz::Folder("morva_fuzz_wav");
    std::filesystem::remove_all(x.folder);
    std::filesystem::create_directories(x.folder / "se");
    std::filesystem::create_directories(x.folder / "bgm");
    BaseFolder = x.folder.string() + "/";
    FileLock_Init();
    LooseFiles_Create();
    x.device = PlatSound_CreateDevice();
    SoundThread_InitEvents();
    x.stream = std::make_unique<CSoundStream>(StreamKind::Music);
    x.streamReady = x.stream->CreateBuffer(x.device.get());
    return x;
  }();
  return w;
}

std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
  auto put16 = [&](uint32_t v) { w.push_back(static_cast<uint8_t>(v)); w.push_back(static_cast<uint8_t>(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  const uint32_t align = channels * bits / 8;
  put16(tag); put16(channels); put32(rate); put32(rate * align); put16(align); put16(bits);
  w.push_back('d'); w.push_back('a'); w.push_back('t'); w.push_back('a');
  put32(dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) w.push_back(static_cast<uint8_t>(i * 37));
  const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return w;
}

void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Wav(1, 2, 44100, 16, 400), Wav(7, 1, 8000, 8, 300), Wav(1, 1, 22050, 8, 100), Wav(2, 2, 22050, 4, 256)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WORLD& w = World();
  WriteFile(w.folder / "se" / "fz.wav", data, size);
  WriteFile(w.folder / "bgm" / "fz.wav", data, size);
  SOUNDCLIP clip;
  if (SoundThread_LoadClip(Sound_Path("se", "fz").c_str(), &clip)) {
    if (!clip.samples || clip.size == 0 || clip.blockAlign == 0 || clip.size % clip.blockAlign != 0) std::abort();
    volatile uint8_t sink = clip.samples[clip.size - 1];
    (void)sink;
  }
  SoundClip_Free(&clip);
  if (w.streamReady) {
    // Each open starts from a closed source, as when the game changes its music.
    for (bool loop : {false, true}) {
      if (!w.stream->Open("fz", loop)) continue;
      for (int i = 0; i < 2; ++i) w.stream->DecodeNext();
    }
  }
  return 0;
}
