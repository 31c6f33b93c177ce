// Replay driver for the fuzz targets when libFuzzer is not in use: runs every seed (from the
// target's FuzzSeeds() and from the corpus folder given as argument), then a fixed series of
// mutations of them, so the sanitizer build exercises each reader the same way on every run. A
// target with a mutation of its own (fuzz/fuzz_numbers.h) also runs each input once more with it.
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> FuzzSeeds() __attribute__((weak));
// A target's own further mutation (fuzz/fuzz_numbers.h): the new size within maxSize.
size_t FuzzExtraMutation(uint8_t* data, size_t size, size_t maxSize, uint32_t random) __attribute__((weak));

namespace {
struct Lcg {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s >> 33);
  }
};

void Run(const std::vector<uint8_t>& v) {
  // Copy into an exact-size heap block so reads past the end are caught.
  std::vector<uint8_t> copy(v);
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

// The input once more with the target's own mutation, from a series of its own, so that the
// common series stays the same for every target.
void RunExtra(std::vector<uint8_t> v, Lcg& rng) {
  if (!FuzzExtraMutation) return;
  const size_t size = v.size();
  v.resize(size + 64);
  v.resize(FuzzExtraMutation(v.data(), size, v.size(), rng.Next()));
  Run(v);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds;
  if (FuzzSeeds) seeds = FuzzSeeds();
  if (argc > 1 && std::filesystem::is_directory(argv[1])) {
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(argv[1]))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
      std::ifstream f(p, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  seeds.push_back({});
  int iterations = 4000;
  if (const char* e = std::getenv("MORVA_FUZZ_ITERATIONS")) iterations = std::atoi(e);

  Lcg extra{67890};
  for (auto& s : seeds) {
    Run(s);
    RunExtra(s, extra);
  }
  Lcg rng{12345};
  for (int i = 0; i < iterations; ++i) {
    std::vector<uint8_t> v = seeds[rng.Next() % seeds.size()];
    int edits = 1 + static_cast<int>(rng.Next() % 8);
    for (int e = 0; e < edits; ++e) {
      uint32_t kind = rng.Next() % 6;
      if (kind == 0 && !v.empty()) {
        v.resize(rng.Next() % v.size());                       // truncate
      } else if (kind == 1 && !v.empty()) {
        v[rng.Next() % v.size()] ^= static_cast<uint8_t>(1u << (rng.Next() % 8));  // bit flip
      } else if (kind == 2 && !v.empty()) {
        v[rng.Next() % v.size()] = static_cast<uint8_t>(rng.Next());  // random byte
      } else if (kind == 3 && v.size() >= 4) {
        // an interesting 32-bit value at a random place
        static const uint32_t vals[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000, 256};
        uint32_t x = vals[rng.Next() % 8];
        size_t at = rng.Next() % (v.size() - 3);
        for (int b = 0; b < 4; ++b) v[at + b] = static_cast<uint8_t>(x >> (8 * b));
      } else if (kind == 4) {
        size_t n = rng.Next() % 64;
        for (size_t b = 0; b < n; ++b) v.push_back(static_cast<uint8_t>(rng.Next()));  // append
      } else if (kind == 5 && v.size() > 1) {
        size_t a = rng.Next() % v.size(), b = rng.Next() % v.size();
        std::swap(v[a], v[b]);
      }
    }
    Run(v);
    RunExtra(v, extra);
  }
  std::printf("replayed %zu seeds and %d mutations\n", seeds.size(), iterations);
  return 0;
}
