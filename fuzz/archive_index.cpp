// Fuzz target: an archive's header and index, parsed from memory and looked up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/archive_index.h"
#include "support/archive_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CArchiveIndex index;
  if (!index.Parse(data, size, size)) return 0;
  // Every usable entry must lie inside the archive, and every listed name must be found.
  index.Names().ForEach([&](std::string_view name, uint32_t) {
    const ARCHIVEENTRY* e = index.Find(name);
    if (!e) std::abort();
    if (e->usable && (e->size == 0 || e->dataOffset + e->size > size)) std::abort();
    if (e->usable) {
      volatile uint8_t sink = data[e->dataOffset + e->size - 1];
      (void)sink;
    }
  });
  index.Find("TITLE.EPA");
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {
      ArchiveWriter(32).Add("title.epa", "TITLE").Add("bg01.epa", std::string(40, 'b')).Build(),
      ArchiveWriter(16).Add("se01.ogg", "OggS").Add("SE01.OGG", "dup").Add("x", "").Build(),
      ArchiveWriter(32).AddRaw(std::string(32, 'n'), 0, 4).Add("a", "abcd").Build(),
      ArchiveWriter(16).Build(),
  };
}
