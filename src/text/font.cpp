// The six font types, the default font and the rasteriser.
#include "text/font.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/font.h"

namespace {

// Makes platform fonts from a font type and draws single characters into 8-bit coverage cells.
// Font_Create is the one place that turns a type into a face, weight and slant; the default font
// is made through it, on request or on first need. g_defaultFont, g_defaultDC and g_haveDC change
// together, so the record never keeps a deleted font. Font_RasterizeGlyph works from the record it
// is handed and shares only the locked observer with other threads.
struct FONTFACE {
  const char* nameSjis;
  bool alwaysBold;
};

// Face names in Shift-JIS, by font type 1-6.
const FONTFACE kFaces[6] = {
    {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", false},      // fixed gothic
    {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", false},  // proportional gothic
    {"\x82\x6c\x82\x72 \x96\xbe\x92\xa9", false},                      // fixed mincho
    {"\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9", false},              // proportional mincho
    {"\x83\x81\x83\x43\x83\x8a\x83\x49", true},                        // bold gothic
    {"Meiryo UI", true},
};

CPlatFont* g_defaultFont = nullptr;
FONTDC g_defaultDC;
bool g_haveDC = false;

std::mutex g_observerLock;
std::function<void(uint16_t)> g_observer;

}  // namespace

// The bytes 82 A0 arrive as 0xA082, whose low byte 0x82 is a lead byte, so the result is true;
// 0x00B1, a half-width katakana, lies between the two lead ranges and gives false.
bool Sjis_IsDoubleByte(uint16_t code) {
  if ((code >> 8) == 0xFF) return true;
  const unsigned lead = code & 0xFF;
  return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
}

CPlatFont* Font_Create(uint32_t fontType, int32_t size) {
  const uint32_t face = fontType & 0xFFFF;
  if (face < 1 || face > 6) return nullptr;
  // The range check above keeps face - 1 inside the six entries. Type 0x10001 gives entry 0 at
  // weight 700; types 5 and 6 are bold with or without the bold bit.
  const FONTFACE& f = kFaces[face - 1];
  const int weight = (f.alwaysBold || (fontType & kFontBold)) ? 700 : 400;
  return PlatFont_Create(f.nameSjis, size, weight, (fontType & kFontItalic) != 0);
}

bool Font_SetDefault(uint32_t fontType, int32_t size) {
  // The old font goes before the new one is made, so a failure leaves no default at all, and
  // records copied from the default earlier hold a dead font pointer.
  PlatFont_Delete(g_defaultFont);
  g_defaultFont = Font_Create(fontType, size);
  if (!g_defaultFont) {
    g_defaultDC = FONTDC{};
    g_haveDC = false;
    return false;
  }
  g_defaultDC.font = g_defaultFont;
  g_defaultDC.size = size;
  g_defaultDC.fontType = fontType;
  g_haveDC = true;
  return true;
}

void Font_FreeDefault() {
  PlatFont_Delete(g_defaultFont);
  g_defaultFont = nullptr;
  g_defaultDC = FONTDC{};
  g_haveDC = false;
}

FONTDC* Font_DefaultDC() {
  if (!g_defaultFont && !Font_SetDefault(1, kFontDefaultSize)) return nullptr;
  return g_haveDC ? &g_defaultDC : nullptr;
}

int32_t Font_DefaultSize() { return g_defaultFont ? g_defaultDC.size : 0; }

void Font_RasterizeGlyph(bool doubleByte, int32_t height, int32_t width, uint16_t code, uint8_t* buffer,
                         const FONTDC* dc) {
  if (!buffer || height <= 0 || width <= 0) return;
  // Clearing comes before every other exit, so a missing font or glyph still yields an empty cell.
  std::memset(buffer, 0, static_cast<size_t>(height) * static_cast<size_t>(width));
  {
    // The observer runs with the lock held, so it must not set another observer from inside the
    // call: std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_observerLock);
    if (g_observer) g_observer(code);
  }
  if (!dc || !dc->font) return;
  // The engine keeps the lead byte low; the font service wants lead * 256 + trail.
  const uint16_t fontCode =
      doubleByte ? static_cast<uint16_t>(((code & 0xFF) << 8) | (code >> 8)) : static_cast<uint16_t>(code & 0xFF);
  PLATGLYPHMETRICS m{};
  // The first call only asks for the byte count; the second fills the buffer and must report the
  // same count.
  const int32_t bytes = PlatFont_GetGlyph(dc->font, fontCode, &m, nullptr, 0);
  if (bytes <= 0) return;
  std::vector<uint8_t> grey(static_cast<size_t>(bytes));
  if (PlatFont_GetGlyph(dc->font, fontCode, &m, grey.data(), static_cast<uint32_t>(bytes)) != bytes) return;
  const int32_t rowBytes = static_cast<int32_t>(PlatFont_RowBytes(m.blackBoxX));
  if (rowBytes <= 0) return;
  int32_t rows = bytes / rowBytes;

  // Rows count down from the cell's top: ascent 24 and originY 20 start the glyph at row 4. If the
  // data has fewer rows than the box, the start moves down by the difference.
  int32_t top = PlatFont_Ascent(dc->font) - m.originY;
  if (rows != m.blackBoxY) {
    top += m.blackBoxY - rows;
    if (top < 0) top = 0;
  }
  rows = std::min(rows, height);
  // A glyph that would run past the bottom slides up instead of being cut: 26 rows from row 4 in a
  // 28-row cell start at row 2.
  if (top + rows > height) top = height - rows;
  if (top < 0) {
    rows += top;
    top = 0;
  }

  int32_t columns = std::min(m.blackBoxX, width);
  int32_t left = m.originX;
  if (left + columns > width) left = width - columns;
  if (left < 0) {
    columns += left;
    left = 0;
  }
  if (rows <= 0 || columns <= 0) return;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* src = grey.data() + static_cast<size_t>(r) * rowBytes;
    uint8_t* dst = buffer + static_cast<size_t>(top + r) * width + left;
    for (int32_t c = 0; c < columns; ++c) {
      const uint8_t g = src[c];
      // 63 becomes 252, but 64 would become 256 and wrap to 0 in a byte, hence the cap.
      dst[c] = g >= 64 ? 255 : static_cast<uint8_t>(4 * g);
    }
  }
}

void Font_TestHook_SetRasterizeObserver(std::function<void(uint16_t)> observer) {
  std::lock_guard<std::mutex> lock(g_observerLock);
  g_observer = std::move(observer);
}
