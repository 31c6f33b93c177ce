// The archive format. An archive is a 16-byte header, a name table, a location table and the
// data area (little-endian):
//   0   11 bytes  free for the tool that built the archive
//   11  1 byte    version character: '2' for 32-byte entry names, anything else 16-byte ones
//   12  u32       entry count n
//   16  n * W     entry names, NUL-terminated inside their W-byte field
//   ..  n * 8     per entry: u32 offset (from the start of the data area), u32 size
//   ..            data area, right after the location table
// Entry names are bare file names matched without regard to case; data is stored plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/name_table.h"

constexpr size_t kArchiveHeaderSize = 16;

struct ARCHIVEHEADER {
  uint8_t version;  // byte 11
  uint32_t count;   // bytes 12-15
};

struct ARCHIVEENTRY {
  uint64_t dataOffset;  // from the start of the archive file
  uint32_t size;
  bool usable;          // a non-empty entry that lies wholly inside the archive
};

// Name width of an archive of this version character: 32 for '2', else 16.
inline uint32_t Archive_NameWidth(uint8_t version) { return version == '2' ? 32u : 16u; }

// Reads the header and the size of the index that follows it (name and location tables).
// False when the entry count cannot fit in an archive of archiveSize bytes.
bool Archive_ParseHeader(const uint8_t* header, uint64_t archiveSize, ARCHIVEHEADER* out,
                         uint64_t* indexBytes);

// The parsed index of one archive.
class CArchiveIndex {
 public:
  // Builds the index from the archive's first bytes (header and index; more may follow).
  // False, leaving the index empty, when they are not a whole header and index or the entry
  // count cannot fit in archiveSize. A name with no terminator in its field is left out;
  // an entry that is empty or reaches past archiveSize is kept but not usable.
  bool Parse(const uint8_t* data, size_t size, uint64_t archiveSize);

  // The first entry of the bare name in table order, or nullptr.
  const ARCHIVEENTRY* Find(std::string_view bareName) const;
  uint64_t ArchiveSize() const { return archiveSize_; }
  // The distinct entry names, upper-cased, in table order of their first entry.
  const CNameTable& Names() const { return names_; }

 private:
  uint64_t archiveSize_ = 0;
  std::vector<ARCHIVEENTRY> entries_;
  CNameTable names_;
};
