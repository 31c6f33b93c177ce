/*
 * Turns an archive's leading bytes into an index that is searched by name. Parse takes the index
 * size from the header check, finds both tables from it and maps each usable name to its entry
 * number. Find turns that number into a pointer into entries_, which is valid only until the next
 * Parse.
 */
#include "storage/archive_index.h"

#include <cstring>

#include "core/bytes.h"

bool Archive_ParseHeader(const uint8_t* header, uint64_t archiveSize, ARCHIVEHEADER* out,
                         uint64_t* indexBytes) {
  if (!header || archiveSize < kArchiveHeaderSize) return false;
  out->version = header[11];
  out->count = Storage_GetLe32(header + 12);
  // Version '2' with 3 entries gives 3 * (32 + 8) = 120 bytes, so the data area starts at 136.
  uint64_t bytes = static_cast<uint64_t>(out->count) * (Archive_NameWidth(out->version) + 8u);
  // 64-bit arithmetic: a count near 2^32 cannot wrap into a small index.
  if (bytes > archiveSize - kArchiveHeaderSize) return false;
  *indexBytes = bytes;
  return true;
}

bool CArchiveIndex::Parse(const uint8_t* data, size_t size, uint64_t archiveSize) {
  archiveSize_ = 0;
  entries_.clear();
  names_.Clear();
  ARCHIVEHEADER header;
  uint64_t indexBytes;
  if (!data || size < kArchiveHeaderSize || !Archive_ParseHeader(data, archiveSize, &header, &indexBytes))
    return false;
  if (indexBytes > size - kArchiveHeaderSize) return false;

  const uint32_t width = Archive_NameWidth(header.version);
  const uint32_t n = header.count;
  const uint8_t* nameTable = data + kArchiveHeaderSize;
  const uint8_t* locations = nameTable + static_cast<size_t>(n) * width;
  const uint64_t dataArea = kArchiveHeaderSize + indexBytes;

  archiveSize_ = archiveSize;
  entries_.resize(n);
  names_.Reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t offset = Storage_GetLe32(locations + 8u * i);
    uint32_t length = Storage_GetLe32(locations + 8u * i + 4);
    ARCHIVEENTRY& e = entries_[i];
    e.dataOffset = dataArea + offset;
    e.size = length;
    // Testing the offset first keeps the subtraction from wrapping below zero.
    e.usable = length > 0 && e.dataOffset <= archiveSize && length <= archiveSize - e.dataOffset;

    const char* field = reinterpret_cast<const char*>(nameTable) + static_cast<size_t>(i) * width;
    const void* nul = std::memchr(field, '\0', width);
    // Only the name is skipped; the entry keeps its place, so numbers still match the location
    // table.
    if (!nul || nul == field) continue;  // no terminator in its field, or no name at all
    names_.Insert(std::string_view(field, static_cast<const char*>(nul) - field), i);
  }
  return true;
}

const ARCHIVEENTRY* CArchiveIndex::Find(std::string_view bareName) const {
  const uint32_t* i = names_.Find(bareName);
  return i ? &entries_[*i] : nullptr;
}
