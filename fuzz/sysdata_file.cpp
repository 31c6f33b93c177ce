// Fuzz target: the system-data and play-data readers. The input is decoded as a scrambled file
// as it stands, and is also taken as the plain content of syssave.dat and syssvkw.dat, which
// are scrambled, written and loaded, so that the layout checks behind the check bytes are
// reached too.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "core/net_time.h"
#include "platform/platform.h"
#include "core/bytes.h"
#include "storage/file_write.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"
#include "vm/system_data.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    NetTime_SetServer(nullptr, 0);
    auto f = fuzz::Folder("morva_fuzz_sysdata");
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

void WriteScrambled(const std::string& path, const uint8_t* plain, size_t n) {
  std::vector<uint8_t> out(SaveCodec_EncodedSize(n));
  SaveCodec_EncodeWithSeed(plain, out.data(), n, 0x42);
  File_WriteWhole(path.c_str(), out.data(), out.size());
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // A system data of the fuzzed scenario's sizes (2000 values, 100 messages, 50 files, 1024
  // choices), and a play data with two small blocks.
  std::vector<uint8_t> sys(64 + 8000 + 16 + 8 + 128 + 10756, 0);
  std::memcpy(sys.data(), "MVSYSDAT_Rev1.00", 16);
  Storage_PutLe32(sys.data() + 16, 8000);
  Storage_PutLe32(sys.data() + 20, 16);
  Storage_PutLe32(sys.data() + 24, 8);
  Storage_PutLe32(sys.data() + 32, 128);
  std::vector<uint8_t> play(16 + 24, 7);
  std::memcpy(play.data(), "KWPLAYDT", 8);
  Storage_PutLe32(play.data() + 8, 16);
  Storage_PutLe32(play.data() + 12, 8);
  return {sys, play};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = Folder();
  std::vector<uint8_t> decoded(SaveCodec_DecodedSize(size));
  if (!decoded.empty()) SaveCodec_Decode(data, decoded.data(), size);

  SaveFolder = folder.string() + "/";
  WriteScrambled(SaveFolder + "syssave.dat", data, size);
  WriteScrambled(SaveFolder + "syssvkw.dat", data, size);
  SystemData_Load(2000, 100, 50, 1024);  // reads both files
  SystemData_IsMessageRead(99);
  SystemData_SetChoiceTaken(1023);
  SystemData_Free();
  // A copy that was refused is kept aside: clear the folder for the next input.
  for (const char* name : {"syssave.dat", "syssave.dat.BAD", "syssvkw.dat", "syssvkw.dat.BAD"}) {
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
  }
  return 0;
}
