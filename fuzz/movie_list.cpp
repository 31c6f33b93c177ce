// Fuzz target: arbitrary bytes as a movie list file (magic, count, 104-byte entries).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/movie_player.h"
#include "core/bytes.h"

namespace {

// Builds lists whose stated count may differ from the entries present, and aborts if a parsed name
// exceeds 32 characters.
std::vector<uint8_t> List(int32_t count, int entries) {
  std::vector<uint8_t> b(kMovieListHeader + kMovieListEntry * static_cast<size_t>(entries), 0);
  // Fourteen bytes cover the 13 letters and the terminating zero.
  std::memcpy(b.data(), "RARIVIDUVEZUV", 14);
  Storage_PutLeI32(b.data() + 20, count);
  for (int k = 0; k < entries; ++k) {
    uint8_t* e = b.data() + kMovieListHeader + kMovieListEntry * k;
    std::memset(e, 'm', 32);  // a name filling its field
    Storage_PutLeI32(e + 64, k - 1);
  }
  return b;
}

}  // namespace

// The second and third seeds claim more entries than they hold, 3 against 2 and 40 against 33; the
// last claims none but holds one.
std::vector<std::vector<uint8_t>> FuzzSeeds() { return {List(1, 1), List(3, 2), List(40, 33), List(0, 1)}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<MOVIELISTENTRY> entries;
  if (Movie_ParseList(data, size, &entries))
    for (const MOVIELISTENTRY& e : entries)
      if (std::strlen(e.name) > 32) std::abort();
  return 0;
}
