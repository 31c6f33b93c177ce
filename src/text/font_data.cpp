// The bitmap-font list and its reader.
#include "text/font_data.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <string>

#include "core/base_folder.h"
#include "core/bytes.h"
#include "storage/datafile.h"

namespace {

// Keeps the loaded bitmap fonts in a doubly linked list and answers glyph lookups from it.
// FontData_LoadAll probes each numbered file, lets a new node read and index it, and appends the
// node only on success, so every listed node has a checked image. Lookups first choose a node, by
// height for external codes or by file number for others, then search its index. The bitmaps they
// return point into the node's image and die with FontData_FreeAll.
CFontData* g_head = nullptr;
CFontData* g_tail = nullptr;

bool IsExternal(uint16_t code) { return (code >> 8) == 0xFF; }

void Append(CFontData* node) {
  node->prev = g_tail;
  node->next = nullptr;
  if (g_tail)
    g_tail->next = node;
  else
    g_head = node;
  g_tail = node;
}

void Unlink(CFontData* node) {
  if (node->prev)
    node->prev->next = node->next;
  else
    g_head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    g_tail = node->prev;
}

}  // namespace

// The fields are reset first and filled only after the last record checks out, so a refused file
// leaves an empty index and never a partial one.
bool CFontData::LoadImage(int32_t number, std::vector<uint8_t> bytes) {
  image.clear();
  index.clear();
  glyphCount = doubleBytes = singleBytes = height = singleWidth = 0;
  if (bytes.size() < kFontDataHeaderSize) return false;
  const uint8_t* p = bytes.data();
  const uint32_t count = Storage_GetLe32(p + 12);
  const uint32_t h = Storage_GetLe32(p + 16);
  const uint32_t sw = Storage_GetLe32(p + 20);
  const uint32_t db = Storage_GetLe32(p + 24);
  const uint32_t sb = Storage_GetLe32(p + 28);
  // Every bitmap must hold its rows: height x height for a double-byte glyph, height x the
  // single width for a narrow one. Anything smaller would be read past its record.
  const uint64_t needDouble = uint64_t{h} * h;
  const uint64_t needSingle = uint64_t{h} * sw;
  if (h == 0 || db < needDouble || sb < needSingle) return false;
  const size_t size = bytes.size();
  std::vector<GLYPHENTRY> entries;
  // The count comes from the file, so the reservation is capped by what the file could hold at two
  // bytes a record.
  entries.reserve(std::min<size_t>(count, size / 2));
  size_t at = kFontDataHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    // at never exceeds size, since each advance is checked first; the unsigned subtraction
    // therefore cannot wrap.
    if (size - at < 2) return false;
    const uint16_t code = Storage_GetLe16(p + at);
    at += 2;
    const uint32_t n = code >= 256 ? db : sb;
    if (size - at < n) return false;
    entries.push_back(GLYPHENTRY{code, static_cast<uint32_t>(at)});
    at += n;
  }
  // The index holds offsets, not pointers, so it stays right when the image is moved.
  image = std::move(bytes);
  index = std::move(entries);
  glyphCount = count;
  height = h;
  singleWidth = sw;
  doubleBytes = db;
  singleBytes = sb;
  fileNumber = number;
  return true;
}

bool CFontData::Load(int32_t number, const char* name) {
  DATAFILE* f = DataFile_Open(name, "archive.dat");
  if (!f) return false;
  std::vector<uint8_t> bytes(DataFile_GetSize(f));
  // An empty file skips the read and is then refused by LoadImage for lacking a header.
  const bool ok = bytes.empty() || DataFile_ReadAll(f, bytes.data());
  DataFile_Close(f);
  if (!ok) return false;
  return LoadImage(number, std::move(bytes));
}

const uint8_t* CFontData::Find(uint16_t code) const {
  for (const GLYPHENTRY& e : index)
    if (e.code == code) return image.data() + e.offset;
  return nullptr;
}

bool FontData_LoadAll() {
  for (int32_t n = 0; n < kFontDataFiles; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%.3d", n);
    const std::string path = BaseFolder + "fontdata." + number;
    const char* name = path.c_str();
    // The probe tells a missing number, which is skipped, from a file that exists but fails to
    // load, which ends the scan.
    DATAFILE* probe = DataFile_Open(name, "archive.dat");
    if (!probe) continue;
    DataFile_Close(probe);
    auto* node = new CFontData;
    if (!node->Load(n, name)) {
      // A file that does not load leaves no node behind: its font type stays with the fonts.
      delete node;
      return false;
    }
    Append(node);
  }
  return true;
}

const uint8_t* FontData_FindGlyph(uint32_t fontType, uint16_t code, int32_t* size, uint32_t* bitmapBytes,
                                  uint32_t* singleWidth) {
  const CFontData* node = nullptr;
  if (IsExternal(code)) {
    // A null size asks for height 0, which no loaded file has, so the answer is null. Only the
    // first file of the height is searched, even if a later one holds the code.
    const int32_t want = size ? *size : 0;
    for (const CFontData* n = g_head; n; n = n->next)
      if (static_cast<int64_t>(n->height) == want) {
        node = n;
        break;
      }
    if (!node) return nullptr;
    if (bitmapBytes) *bitmapBytes = node->doubleBytes;
  } else {
    for (const CFontData* n = g_head; n; n = n->next)
      if (static_cast<uint32_t>(n->fileNumber) == fontType) {
        node = n;
        break;
      }
    if (!node) return nullptr;
    if (size) *size = static_cast<int32_t>(node->height);
    if (bitmapBytes) *bitmapBytes = (code >> 8) != 0 ? node->doubleBytes : node->singleBytes;
  }
  if (singleWidth) *singleWidth = node->singleWidth;
  return node->Find(code);
}

bool FontData_Covers(uint32_t fontType, uint16_t code) {
  // True even with no file loaded: the caller then takes the bitmap path and gets an empty cell
  // instead of a font character.
  if (IsExternal(code)) return true;
  for (const CFontData* n = g_head; n; n = n->next)
    if (static_cast<uint32_t>(n->fileNumber) == fontType) return true;
  return false;
}

void FontData_FreeAll() {
  while (g_head) {
    CFontData* n = g_head;
    // Unlink moves g_head on to the next node, which is what ends the loop.
    Unlink(n);
    delete n;
  }
}

const CFontData* FontData_First() { return g_head; }
