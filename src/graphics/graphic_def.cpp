/*
 * Keeps graphic definitions in one heap array that a shared lock guards, filled from a binary
 * image and then extended one parsed text at a time. A load empties the table first, converts and
 * clamps each record, and publishes the array last. A lookup scans the labels and, on a miss,
 * reads the definition's text and appends it, which may grow and so move the array. Lookup, append
 * and growth each take the lock while their caller already holds it, so the lock must be
 * re-entrant for a thread.
 */
#include "graphics/graphic_def.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <cstring>
#include <new>
#include <string>

#include "core/base_folder.h"
#include "platform/sjis.h"
#include "platform/thread.h"
#include "core/bytes.h"
#include "storage/datafile.h"

namespace {

// Invariant: count <= capacity, and records is null while capacity is 0. Slots from count upward
// stay zeroed, ready for the next append.
struct GraphicDefTable {
  GRAPHICDEF* records = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

GraphicDefTable g_table;
// Lives for the whole program: a lock that Free deleted could not guard a late caller.
CPlatCriticalSection g_lock;

// The table grows in large steps, of which a game usually fills a few records: zeroed memory
// from calloc costs no resident pages until a record is written.
static_assert(std::is_trivially_default_constructible_v<GRAPHICDEF> && std::is_trivially_destructible_v<GRAPHICDEF>);
GRAPHICDEF* NewRecords(uint64_t n) {
  // Dividing SIZE_MAX avoids a product that could overflow, and the test also makes the narrowing
  // to size_t lossless.
  if (n == 0 || n > SIZE_MAX / sizeof(GRAPHICDEF)) return nullptr;
  return static_cast<GRAPHICDEF*>(std::calloc(static_cast<size_t>(n), sizeof(GRAPHICDEF)));
}
void FreeRecords(GRAPHICDEF* records) { std::free(records); }

void Terminate(char* text, size_t size) { text[size - 1] = '\0'; }

// The whole data file, zero-filled to at least minSize + 8 bytes so a text ends with a NUL.
char* ReadWholeFile(const std::string& path, size_t minSize, size_t* size) {
  DATAFILE* file = DataFile_Open(path.c_str(), "archive.dat");
  if (!file) return nullptr;
  const size_t n = DataFile_GetSize(file);
  auto* buffer = static_cast<char*>(std::calloc(std::max(n, minSize) + 8, 1));
  // The buffer is used only once DataFile_WaitRead has reported success; both calls need the file
  // still open, so the close comes after them.
  bool ok = buffer && DataFile_ReadAll(file, buffer) && DataFile_WaitRead(file);
  DataFile_Close(file);
  if (!ok) {
    std::free(buffer);
    return nullptr;
  }
  // The file's own length, without the padding, so a caller's bounds checks ignore the added
  // zeros.
  if (size) *size = n;
  return buffer;
}

}  // namespace

bool Gfx_NamesEqualNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;;) {
    auto ca = static_cast<unsigned char>(*a);
    auto cb = static_cast<unsigned char>(*b);
    // Testing only a is enough: if just b holds a lead byte, folding leaves that byte alone and
    // the comparison below fails.
    if (PlatText_IsSjisLead(ca)) {
      // A double-byte character: both bytes exactly (a trail byte is never folded).
      if (ca != cb) return false;
      if (a[1] != b[1]) return false;
      // A lead byte cut off by the terminator ends both strings here; stepping two bytes would run
      // past the NUL.
      if (a[1] == '\0') return true;
      a += 2;
      b += 2;
      continue;
    }
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (ca == '\0') return true;
    ++a;
    ++b;
  }
}

void GraphicDef_MakeSafe(GRAPHICDEF* def) {
  if (!def) return;
  Terminate(def->label, sizeof def->label);
  Terminate(def->src, sizeof def->src);
  Terminate(def->thumb, sizeof def->thumb);
  Terminate(def->name, sizeof def->name);
  for (GRAPHICDEFPART* parts : {def->anime, def->child, def->blend}) {
    for (int i = 0; i < kGraphicDefParts; ++i) {
      Terminate(parts[i].owner, sizeof parts[i].owner);
      Terminate(parts[i].name, sizeof parts[i].name);
      parts[i].valueCount = std::min<uint32_t>(parts[i].valueCount, 10);
    }
  }
  def->animeCount = std::min<uint32_t>(def->animeCount, kGraphicDefParts);
  def->childCount = std::min<uint32_t>(def->childCount, kGraphicDefParts);
  def->blendCount = std::min<uint32_t>(def->blendCount, kGraphicDefParts);
  // shapeKind selects which table shapeCount indexes, so the limit must follow it.
  const uint32_t shapeLimit = def->shapeKind == 2 ? kGraphicDefVertexRecords : kGraphicDefMaskPairs;
  def->shapeCount = std::min(def->shapeCount, shapeLimit);
}

void GraphicDefs_Init() {
  CPlatLock lock(g_lock);
  FreeRecords(g_table.records);
  g_table = GraphicDefTable{};
}

bool GraphicDefs_LoadTable(const uint8_t* image, size_t size) {
  CPlatLock lock(g_lock);
  FreeRecords(g_table.records);
  // Reset before any check, so every early return below leaves an empty table, not a stale
  // pointer.
  g_table = GraphicDefTable{};
  // A file shorter than its header holds no records.
  if (!image || size < kGraphicBinHeaderBytes) return true;
  uint32_t n = Storage_GetLe32(image + kGraphicBinCountOffset);
  // Whole records only: a header followed by two and a half records gives at most 2, whatever
  // count the image states.
  n = static_cast<uint32_t>(std::min<uint64_t>(n, (size - kGraphicBinHeaderBytes) / kGraphicDefBytes));
  if (n == 0) return true;
  // Rounds up to a full step: 1 gives 1024, 1024 stays 1024, 1025 gives 2048. The sum is 64-bit so
  // that adding 1023 cannot wrap.
  const uint64_t capacity = (static_cast<uint64_t>(n) + kGraphicDefTableStep - 1) /
                            kGraphicDefTableStep * kGraphicDefTableStep;
  GRAPHICDEF* records = NewRecords(capacity);
  if (!records) return false;
  for (uint32_t i = 0; i < n; ++i) {
    GraphicDef_FromBytes(image + kGraphicBinHeaderBytes + static_cast<size_t>(i) * kGraphicDefBytes,
                         &records[i]);
    GraphicDef_MakeSafe(&records[i]);
  }
  g_table.records = records;
  g_table.count = n;
  g_table.capacity = static_cast<uint32_t>(capacity);
  return true;
}

void GraphicDefs_LoadFile() {
  GraphicDefs_Init();
  size_t size = 0;
  char* image = ReadWholeFile(BaseFolder + "graphic.bin", 0, &size);
  if (!image) return;
  GraphicDefs_LoadTable(reinterpret_cast<const uint8_t*>(image), size);
  std::free(image);
}

bool GraphicDefs_Grow() {
  CPlatLock lock(g_lock);
  const uint64_t capacity = static_cast<uint64_t>(g_table.capacity) + kGraphicDefTableStep;
  if (capacity > UINT32_MAX) return false;
  GRAPHICDEF* records = NewRecords(capacity);
  if (!records) return false;
  // The first growth starts from a null array, which memcpy must not be given even for zero bytes.
  if (g_table.count) std::memcpy(records, g_table.records, sizeof(GRAPHICDEF) * g_table.count);
  FreeRecords(g_table.records);
  g_table.records = records;
  g_table.capacity = static_cast<uint32_t>(capacity);
  return true;
}

bool GraphicDefs_Append(const char* label, const char* text, GRAPHICDEF* out) {
  if (!label || !text) return false;
  CPlatLock lock(g_lock);
  if (g_table.count == g_table.capacity && !GraphicDefs_Grow()) return false;
  // Taken after the growth, since a reference into the old array would dangle.
  GRAPHICDEF& record = g_table.records[g_table.count];
  if (!Def_ReadGraphicDef(text, &record)) {
    // The parser may have written part of the slot before failing; clearing it restores the zeroed
    // state for the next append.
    std::memset(&record, 0, sizeof record);
    return false;
  }
  std::memset(record.label, 0, sizeof record.label);
  std::strncpy(record.label, label, sizeof record.label - 1);
  // Raised last, so a failed parse never becomes a visible record.
  ++g_table.count;
  if (out) *out = record;
  return true;
}

bool GraphicDefs_Find(const char* name, GRAPHICDEF* out) {
  if (!name || !out) return false;
  CPlatLock lock(g_lock);
  for (uint32_t i = 0; i < g_table.count; ++i) {
    if (Gfx_NamesEqualNoCase(g_table.records[i].label, name)) {
      *out = g_table.records[i];
      return true;
    }
  }
  // Not compiled in: the definition's own text, read while the lock is held so a second
  // thread asking for the same name finds the record this one appends.
  char* text = ReadWholeFile(BaseFolder + "graph\\" + name + ".def", 260, nullptr);
  if (!text) return false;
  const bool ok = GraphicDefs_Append(name, text, out);
  std::free(text);
  return ok;
}

void GraphicDefs_Free() {
  CPlatLock lock(g_lock);
  FreeRecords(g_table.records);
  g_table = GraphicDefTable{};
}

uint32_t GraphicDefs_Count() {
  CPlatLock lock(g_lock);
  return g_table.count;
}

uint32_t GraphicDefs_Capacity() {
  CPlatLock lock(g_lock);
  return g_table.capacity;
}
