// Bitmap fonts: the files fontdata.000 to fontdata.099. A file can stand in for the font
// type of its number, and every file supplies external glyphs (codes 0xFF00 + n) for its
// glyph height. The list is built once at text-system start-up, only read afterwards (also
// by the graphics worker's text job) and freed at shutdown.
//
// File layout (little-endian): 12 bytes not read; u32 glyph count; u32 glyph height; u32
// single-byte width; u32 bytes of a double-byte bitmap; u32 bytes of a single-byte bitmap;
// then the records: u16 code and its bitmap (the double-byte size for codes from 256 up,
// else the single-byte size). Bitmaps are 8-bit coverage, row-major, glyph height rows; a
// double-byte glyph is as wide as it is high.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t kFontDataFiles = 100;
inline constexpr uint32_t kFontDataHeaderSize = 32;

class CFontData {
 public:
  struct GLYPHENTRY {
    uint16_t code;
    uint32_t offset;  // of the bitmap inside the image
  };

  CFontData* prev = nullptr;
  CFontData* next = nullptr;
  int32_t fileNumber = 0;
  std::vector<uint8_t> image;
  std::vector<GLYPHENTRY> index;
  uint32_t glyphCount = 0;
  uint32_t doubleBytes = 0;  // bytes of one double-byte bitmap
  uint32_t singleBytes = 0;  // bytes of one single-byte bitmap
  uint32_t height = 0;
  uint32_t singleWidth = 0;

  // Opens the data file (a loose file or the default archive), reads it whole and indexes
  // it. False when it cannot be opened or read, or does not hold what its header says.
  bool Load(int32_t fileNumber, const char* name);
  // The same from bytes already read.
  bool LoadImage(int32_t fileNumber, std::vector<uint8_t> bytes);
  // The bitmap of the first record with that code; null when there is none.
  const uint8_t* Find(uint16_t code) const;
};

// Loads every present fontdata.NNN in number order. A file that fails to load ends the scan
// with false; the ones before it stay. Missing numbers are skipped.
bool FontData_LoadAll();
// The glyph for a font type and code. An external glyph comes from the first file whose
// height equals *size; any other code from the file numbered as the whole font type, whose
// height then replaces *size. bitmapBytes, singleWidth and size are left alone when no file
// answers; each may be null. Returns the bitmap, or null (also for a code the file lacks).
const uint8_t* FontData_FindGlyph(uint32_t fontType, uint16_t code, int32_t* size, uint32_t* bitmapBytes,
                                  uint32_t* singleWidth);
// True for an external glyph, or when a file of the font type's number is loaded.
bool FontData_Covers(uint32_t fontType, uint16_t code);
// Frees the list.
void FontData_FreeAll();
// The first node (load order); null when none.
const CFontData* FontData_First();
