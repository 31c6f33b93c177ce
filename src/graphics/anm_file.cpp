// Reading ANM files: the header, the image entries with their name templates, and the walk
// that tells whether a stream changes the object's image.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base_folder.h"
#include "graphics/anm.h"
#include "graphics/graphic_cache.h"
#include "core/bytes.h"
#include "storage/datafile.h"
#include "storage/def_reader.h"

namespace {

// Turns an ANM file from the game's data into an ANMFILE. Anm_LoadFile reads the file whole,
// checks its header, collects the stream offsets and fills the slots, passing names through
// Anm_ExpandName when parameters are given. The stream walk hops from command to command with
// Anm_CommandSize, the same table that Anm_Execute relies on for its bounds check. Loading does
// not free what the target held before, so Anm_FreeFile has to come first.
constexpr uint32_t kEntryBytes = 32;
constexpr uint32_t kLoadImageFlags = 0x21;  // tiles, shareable

// Appends text to dest (kAnmNameBytes, *len used); false when it would not fit with the NUL.
bool Put(char* dest, size_t* len, const char* text, size_t n) {
  if (*len + n >= kAnmNameBytes) return false;
  std::memcpy(dest + *len, text, n);
  *len += n;
  return true;
}

bool IsLetter(char c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

// A decimal number at *p (at least one digit); false without one.
bool Decimal(const char** p, int64_t* out) {
  const char* s = *p;
  if (*s < '0' || *s > '9') return false;
  int64_t v = 0;
  while (*s >= '0' && *s <= '9') {
    if (v < 100000) v = v * 10 + (*s - '0');  // larger counts mean the same as "all"
    ++s;
  }
  *p = s;
  *out = v;
  return true;
}

// One %...% field starting after the percent sign; *p ends after the closing one.
bool ExpandField(const char** p, const GRAPHICDEFPART* params, char* dest, size_t* len) {
  const char* s = *p;
  const char* def = params->owner;
  // The text may fill its array without a NUL, so the search for its end is bounded.
  const size_t defLen = strnlen(def, sizeof params->owner);
  if (IsLetter(s[0], 'D') && IsLetter(s[1], 'E') && IsLetter(s[2], 'F')) {
    s += 3;
    size_t from = 0, n = defLen;
    if (IsLetter(*s, 'L') || IsLetter(*s, 'R')) {
      const bool left = IsLetter(*s, 'L');
      ++s;
      int64_t count;
      if (!Decimal(&s, &count)) return false;
      const size_t c = static_cast<size_t>(count);
      // For the text button, DEFL3 gives but and DEFR3 gives ton; a count beyond the length takes
      // the whole text.
      if (left) n = c < defLen ? c : defLen;
      else if (c < defLen) from = defLen - c;
      if (!left) n = defLen - from;
    }
    if (*s != '%') return false;
    *p = s + 1;
    return Put(dest, len, def + from, n);
  }
  if (!IsLetter(s[0], 'P')) return false;
  int index;
  // P1 to P9 select values 0 to 8, and P followed by a colon, the character after 9, selects value
  // 9.
  if (s[1] >= '1' && s[1] <= '9') index = s[1] - '1';
  else if (s[1] == ':') index = 9;
  else return false;
  s += 2;
  const int64_t value = params->values[index];
  char text[32];
  if (*s == '%') {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  } else if (IsLetter(*s, 'D') || IsLetter(*s, 'U')) {
    const bool digits = IsLetter(*s, 'D');
    const int n = s[1] - '0';
    if (n < 1 || n > 9 || s[2] != '%') return false;
    s += 2;
    // Negative parameters count by their absolute value here.
    int64_t v = value < 0 ? -value : value;
    int64_t limit = 1;
    // With n = 2 the limit is 100: from 1234, D2 keeps the last digits, 34, and U2 the first, 12.
    // D pads with zeros, so 7 under D3 is 007, while U does not pad.
    for (int i = 0; i < n; ++i) limit *= 10;
    if (digits) {
      std::snprintf(text, sizeof text, "%0*lld", n, static_cast<long long>(v % limit));
    } else {
      while (v >= limit) v /= 10;
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    }
  } else {
    return false;
  }
  *p = s + 1;
  return Put(dest, len, text, std::strlen(text));
}

bool ReadWord(const ANMFILE* file, uint32_t offset, uint32_t* out) {
  // Subtracting only after the comparison keeps the unsigned difference from wrapping.
  if (!file->buffer || offset > file->size || file->size - offset < 4) return false;
  *out = Storage_GetLe32(file->buffer + offset);
  return true;
}

}  // namespace

// dest must hold kAnmNameBytes and is left empty on failure. A percent sign always opens a field,
// so a doubled or unclosed one fails. With a first value of 5, btn%P1D2% becomes btn05.
bool Anm_ExpandName(char* dest, const char* templ, const GRAPHICDEFPART* params) {
  size_t len = 0;
  dest[0] = 0;
  const char* p = templ;
  while (*p) {
    if (*p == '%') {
      ++p;
      if (!ExpandField(&p, params, dest, &len)) {
        dest[0] = 0;
        return false;
      }
      continue;
    }
    if (!Put(dest, &len, p, 1)) {
      dest[0] = 0;
      return false;
    }
    ++p;
  }
  dest[len] = 0;
  return true;
}

// Gives the size including the command word, or 0 for a code that ends the stream. Code 7 takes 16
// bytes: the word and three operands. Anm_Execute reads operands without further checks, so a size
// here must cover the highest operand its case uses.
uint32_t Anm_CommandSize(uint32_t code) {
  static constexpr uint8_t kSizes[52] = {
      0,  0,  8,  4,  12, 8,  32, 16, 12, 12,  // 0-9
      8,  4,  12, 24, 20, 12, 8,  8,  8,  4,   // 10-19
      4,  4,  4,  8,  32, 20, 12, 4,  12, 8,   // 20-29
      28, 24, 28, 16, 16, 16, 24, 32, 20, 20,  // 30-39
      8,  36, 36, 24, 4,  24, 16, 4,  20, 0,   // 40-49
      8,  8,                                   // 50-51
  };
  if (code < 52) return kSizes[code];
  switch (code) {
    case 0x10000000: return 16;
    case 0x10000001: return 64;
    case 0x10000002: return 72;
    case 0x10000003: return 8;
    default: return 0;
  }
}

// Walks the commands in file order without following jumps, so an image command behind a jump
// counts too. Each round moves on by at least 4 bytes, so the walk ends.
int32_t Anm_StreamChangesImage(const ANMFILE* file, uint32_t offset) {
  if (offset == kAnmNoStream) return 0;
  uint32_t code;
  while (ReadWord(file, offset, &code)) {
    const uint32_t size = Anm_CommandSize(code);
    // An unknown code, or a command cut short by the end of the file, ends the stream.
    if (size == 0 || file->size - offset < size) return 0;
    if (code == 6 || code == 24 || code == 41 || code == 42) return 1;
    offset += size;
  }
  return 0;
}

// Returns 1 when no stream changes the image and 0 when one does, the reverse of
// Anm_StreamChangesImage.
int32_t Anm_ChangesImage(const ANMFILE* file) {
  for (uint32_t s : file->streams) {
    if (s != kAnmNoStream && Anm_StreamChangesImage(file, s)) return 0;
  }
  return 1;
}

void Anm_FreeFile(ANMFILE* file) {
  for (GRAPHICCACHEENTRY*& image : file->slotImages) {
    if (image) GraphicCache_Release(image);
    image = nullptr;
  }
  std::free(file->buffer);
  *file = ANMFILE{};
  for (uint32_t& s : file->streams) s = kAnmNoStream;
}

// Everything is gathered in a local ANMFILE and copied out only on success; a failure changes
// nothing in the target but its version, which becomes 0.
int32_t Anm_LoadFile(const char* name, ANMFILE* file, int32_t colourType, const GRAPHICDEFPART* params) {
  file->version = 0;
  if (!name || std::strlen(name) >= kAnmNameBytes) return 0;
  const std::string path = BaseFolder + "graph\\" + name;
  DATAFILE* df = DataFile_Open(path.c_str(), "archive.dat");
  if (!df) return 0;
  const uint32_t size = DataFile_GetSize(df);
  // At least one byte is requested, so a null result means a failed allocation even for an empty
  // file.
  auto* buffer = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (!buffer || (size && !DataFile_ReadAll(df, buffer))) {
    std::free(buffer);
    DataFile_Close(df);
    return 0;
  }
  DataFile_Close(df);
  uint32_t streamCount = 0;
  uint32_t version = 0;
  if (size >= 8 && std::memcmp(buffer, "ANM", 3) == 0 && buffer[3] >= '1' && buffer[3] <= '4') {
    version = static_cast<uint32_t>(buffer[3] - '0');
    streamCount = version == 1 ? 2 : version == 4 ? 10 : 6;
  }
  // The entries follow the stream table, at byte 16, 32 or 48 for 2, 6 or 10 streams.
  const uint32_t entriesAt = 8 + 4 * streamCount;
  if (version == 0 || size < entriesAt) {
    std::free(buffer);
    return 0;
  }

  ANMFILE loaded{};
  loaded.version = version;
  loaded.buffer = buffer;
  loaded.size = size;
  for (uint32_t i = 0; i < kAnmStreams; ++i) {
    loaded.streams[i] = kAnmNoStream;
    if (i >= streamCount) continue;
    const uint32_t offset = Storage_GetLe32(buffer + 8 + 4 * i);
    // A stream must hold at least its first command word.
    if (offset <= size && size - offset >= 4) loaded.streams[i] = offset;
  }
  // Entries that lie (partly) past the end of the file are not read.
  const uint32_t count = Storage_GetLe32(buffer + 4);
  // A version 1 file of 100 bytes has room for (100 - 16) / 32 = 2 entries, whatever count its
  // header gives.
  const uint32_t fitting = (size - entriesAt) / kEntryBytes;
  const uint32_t entries = count < fitting ? count : fitting;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = buffer + entriesAt + i * kEntryBytes;
    // A first byte of 0x13 means slot 3 with flags 1. Entries with nonzero flags keep only their
    // name, and no image is loaded for them.
    const uint32_t slot = entry[0] & 0x0F;
    const uint32_t flags = entry[0] >> 4;
    if (slot >= kAnmSlots) continue;  // there are only ten slots
    char raw[kEntryBytes];
    std::memcpy(raw, entry + 1, kEntryBytes - 1);
    // The name may use all 31 bytes, so the terminator is added here.
    raw[kEntryBytes - 1] = 0;
    char expanded[kAnmNameBytes];
    if (params) {
      if (!Anm_ExpandName(expanded, raw, params)) continue;
    } else {
      std::memcpy(expanded, raw, kEntryBytes);
    }
    std::memcpy(loaded.slotNames[slot], expanded, kAnmNameBytes);
    if (flags != 0) continue;
    GRAPHICCACHEINFO info;
    GRAPHICCACHEENTRY* image = GraphicCache_Load(kLoadImageFlags, expanded, &info,
                                                 static_cast<uint32_t>(colourType), 0, nullptr);
    // A later entry for the same slot replaces the earlier one, even when its own image failed to
    // load.
    if (loaded.slotImages[slot]) GraphicCache_Release(loaded.slotImages[slot]);
    loaded.slotImages[slot] = image;
  }
  std::snprintf(loaded.fileName, sizeof loaded.fileName, "%s", name);
  *file = loaded;
  return 1;
}
