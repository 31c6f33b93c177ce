// Fonts and glyph bitmaps: the small part of a desktop font service that the text system
// needs. A font is made from a face name, an em size, a weight and an italic flag; it gives
// its ascent and, one character at a time, an 8-bit grey bitmap with the character's
// metrics. Built on FreeType and fontconfig; the same on the real and headless backends.
//
// Face names arrive in Shift-JIS, as the engine names them. The engine's six faces map to the
// installed IPA fonts:
//   "ＭＳ ゴシック"  -> IPAGothic      "ＭＳ Ｐゴシック" -> IPAPGothic
//   "ＭＳ 明朝"      -> IPAMincho      "ＭＳ Ｐ明朝"     -> IPAPMincho
//   "メイリオ", "Meiryo UI"            -> IPAPGothic
// Any other name is looked up through fontconfig as a family name (without regard to case or
// blanks); a name that no installed font carries falls back to IPAGothic, and when that is
// missing too, to fontconfig's best Japanese face.
//
// Styles: a face without a bold design is emboldened by widening its strokes horizontally
// (one pixel per 24 pixels of em, rounded, at least one; the advance grows by as much); a face
// without an italic design is sheared by x += 0.2126 * y about the baseline. Outlines are
// hinted lightly (snapped vertically only), so thin strokes survive at small sizes.
//
// Ascent: round(usWinAscent * size / unitsPerEm), halves rounded up, from the face's OS/2
// table; the horizontal header's ascender when the face has no OS/2 table. For the IPA faces
// this is 14, 21 and 28 pixels at sizes 16, 24 and 32. A glyph's top row lies at
// ascent - originY in a cell whose top is the ascent above the baseline.
//
// Grey levels: FreeType's 256 coverage levels become 65 levels 0..64 by
//   g = (v * 64 + 127) / 255        (v = 0..255, integer division)
// so 0 stays 0, 255 becomes 64 and the mapping is monotonic. A reader that wants 0..255 back
// turns 64 into 255 and any other g into 4 * g.
//
// Threads: font objects are independent; each owns its FreeType library and face, so two
// threads that each use their own fonts never wait on each other while rasterising (making a
// font takes a short shared lock around fontconfig). One font object may also be used from
// several threads: its calls are serialised by its own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CPlatFont;

// Sizes outside this range (em height in pixels) give no font.
inline constexpr int kPlatFontMinSize = 1;
inline constexpr int kPlatFontMaxSize = 2048;
// Weights from this value up are bold; a face without a bold design is emboldened.
inline constexpr int kPlatFontBoldWeight = 600;

// Creates a font. faceSjis: the face name in Shift-JIS. size: the em height in pixels (the
// character height; a desktop font's negative height). weight: 400 regular, 700 bold (0 counts
// as regular). italic: a face without an italic design is sheared by a fixed slant.
// Returns nullptr when the size is out of range or no face could be opened.
CPlatFont* PlatFont_Create(std::string_view faceSjis, int size, int weight, bool italic);
// Frees the font; nullptr is ignored.
void PlatFont_Delete(CPlatFont* font);

struct PlatFontDeleter {
  void operator()(CPlatFont* font) const { PlatFont_Delete(font); }
};
using PlatFontPtr = std::unique_ptr<CPlatFont, PlatFontDeleter>;

// The ascent in pixels (rule above); 0 for nullptr.
int PlatFont_Ascent(const CPlatFont* font);
// The em size the font was made with; 0 for nullptr.
int PlatFont_Size(const CPlatFont* font);
// The family actually used (UTF-8, e.g. "IPAGothic"); empty for nullptr.
std::string PlatFont_FamilyName(const CPlatFont* font);

// Metrics of one glyph, in pixels.
struct PLATGLYPHMETRICS {
  int32_t blackBoxX;  // bitmap width; each row of the bitmap is this rounded up to 4 bytes
  int32_t blackBoxY;  // bitmap rows
  int32_t originX;    // left bearing: pen position to the bitmap's left column
  int32_t originY;    // top of the bitmap above the baseline (up is positive)
  int32_t advanceX;   // pen advance to the next character
};

// One character as an 8-bit grey bitmap, 65 levels (0..64), rows top to bottom, each row
// padded with zero bytes to a multiple of 4.
// code: lead * 256 + trail for a double-byte Shift-JIS character, else the single byte;
// converted through code page 932 with the NEC and IBM extensions.
// Used as a pair, size first: with buffer nullptr or bufferSize 0 it returns the bytes the
// bitmap needs; then with a buffer of at least that size it fills it and returns the same
// number. The bitmap is kept between the two calls, so the pair renders once.
// Returns:
//   > 0  the bitmap's size in bytes (row length * blackBoxY)
//     0  the character draws nothing (a space); metrics give the advance, an empty box
//    -1  no glyph: a null font, a code without a mapping (the user-defined area, an unused
//        code, a lead byte alone), a character the face lacks, or a buffer too small (then
//        nothing is written to it)
// metrics may be nullptr; when given, it is filled for results >= 0 and zeroed for -1.
int32_t PlatFont_GetGlyph(CPlatFont* font, uint16_t code, PLATGLYPHMETRICS* metrics, void* buffer,
                          uint32_t bufferSize);

// Row length in bytes of a bitmap blackBoxX pixels wide.
inline uint32_t PlatFont_RowBytes(int32_t blackBoxX) {
  return blackBoxX <= 0 ? 0u : (static_cast<uint32_t>(blackBoxX) + 3u) & ~3u;
}
