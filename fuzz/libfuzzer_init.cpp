// Start-up of a target under libFuzzer: with MORVA_FUZZ_SEEDS_OUT=<folder> in the environment
// the target writes the seeds its FuzzSeeds() makes into that folder, one file each, and ends,
// so that scripts/fuzz can hand them to the fuzzer as a corpus beside fuzz/corpus/<target>/.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

std::vector<std::vector<uint8_t>> FuzzSeeds() __attribute__((weak));

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* out = std::getenv("MORVA_FUZZ_SEEDS_OUT");
  if (out == nullptr || *out == '\0') return 0;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  size_t n = 0;
  if (FuzzSeeds) {
    for (const std::vector<uint8_t>& seed : FuzzSeeds()) {
      const std::string path = std::string(out) + "/seed" + std::to_string(n++);
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
      if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        _exit(1);
      }
    }
  }
  std::fprintf(stderr, "%zu seeds written to %s\n", n, out);
  _exit(0);
}
