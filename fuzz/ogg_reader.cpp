// Fuzz target: arbitrary bytes as the loop part of a COggReader (and as a list of voices),
// opened through the data-file layer and read to the end in chunks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "core/base_folder.h"
#include "platform/platform.h"
#include "sound/ogg_file.h"
#include "sound/sound.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/ogg_writer.h"

namespace {

// Writes each input to one fixed file in a scratch folder, then reads it back twice over, first
// through a single reader and then through a list reader that names the file two times. The folder
// and the storage layer are set up on first use and shared by later inputs, so Folder must run
// before BaseFolder is used.
std::vector<int16_t> Tone(int channels, size_t frames) {
  std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
  // The multiplier scatters the index into repeatable noise, so the encoder gets varied samples
  // rather than silence.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 2654435761u) >> 20);
  return pcm;
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    auto f = fuzz::Folder("morva_fuzz_ogg");
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f / "bgm");
    BaseFolder = f.string() + "/";
    FileLock_Init();
    LooseFiles_Create();
    return f;
  }();
  return folder;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {OggWriter_Encode(Tone(2, 4410), 2, 44100, 3), OggWriter_Encode(Tone(1, 2205), 1, 22050, 4)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = Folder();
  {
    // The enclosing block closes the stream, so the bytes are flushed before the reader opens the
    // path; truncation drops the tail of a longer earlier input.
    std::ofstream f(folder / "bgm" / "fz.ogg", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string path = BaseFolder + "bgm/fz.ogg";
  // 8195 is odd, so a full read ends in the middle of a 16-bit sample.
  std::vector<uint8_t> buffer(8192 + 3);
  COggReader reader;
  if (reader.Open(nullptr, path.c_str(), nullptr, nullptr)) {
    reader.SetLoopCount(1);
    if (reader.ByteSize() > kOggMaxByteSize || reader.Channels() <= 0 || reader.Rate() <= 0) std::abort();
    // Every read fills the buffer or ends the piece; a bounded number of reads must end it.
    uint64_t total = 0;
    for (int i = 0; i < 4096; ++i) {
      const uint32_t got = reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
      if (got > buffer.size()) std::abort();
      total += got;
      // A short read counts as the end; the loop bound stops at 4096 * 8195 bytes in case none
      // comes.
      if (got < buffer.size()) break;
    }
    (void)total;
  }
  VOICELIST list{};
  list.count = 2;
  // Prefix, name and extension together give the file written above; listing it twice exercises
  // the step from one voice to the next.
  std::strcpy(list.names[0], "fz");
  std::strcpy(list.names[1], "fz");
  COggListReader voices;
  const std::string prefix = BaseFolder + "bgm/";
  if (voices.Open(&list, nullptr, prefix.c_str(), ".ogg")) {
    for (int i = 0; i < 64; ++i)
      if (voices.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) < buffer.size()) break;
  }
  return 0;
}
