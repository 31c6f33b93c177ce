// Shift-JIS character codes, the six font types and the rasteriser that turns one character
// into an 8-bit coverage cell.
//
// A character code is the 16-bit little-endian value at the character's first byte: the
// first byte is the low byte. 0xFF00 + n is external glyph n (drawn from the bitmap fonts).
//
// A font type's low 16 bits pick the face (1-6); bit 16 asks for bold, bit 17 for italic.
// A "device context" here is our own small record of the font selected for rasterising; the
// default one (type 1, size 28 unless set otherwise) belongs to the main thread and is made
// on first need. A thread of its own (the graphics worker's text job) keeps its own record.
#pragma once

#include <cstdint>
#include <functional>

class CPlatFont;

inline constexpr uint32_t kFontBold = 0x10000;
inline constexpr uint32_t kFontItalic = 0x20000;
inline constexpr int32_t kFontDefaultSize = 28;

// The font selected for rasterising, with the size and type it was made for.
struct FONTDC {
  CPlatFont* font = nullptr;  // not owned
  int32_t size = 0;
  uint32_t fontType = 0;
};

// True for an external glyph (high byte 0xFF) or a Shift-JIS lead byte in the low byte.
bool Sjis_IsDoubleByte(uint16_t code);

// The font of a font type at a size (character height in pixels); null for an unknown type
// or a size the platform refuses. The caller frees it with PlatFont_Delete.
CPlatFont* Font_Create(uint32_t fontType, int32_t size);

// Replaces the default font. False (and no default font) when it cannot be made.
bool Font_SetDefault(uint32_t fontType, int32_t size);
// Frees the default font; its size becomes 0.
void Font_FreeDefault();
// The default device context, making font type 1 at size 28 first when there is no default
// font; null when that fails.
FONTDC* Font_DefaultDC();
// The default size (0 without a default font).
int32_t Font_DefaultSize();

// Clears height x width bytes of buffer and draws the character in the dc's font, 0 empty to
// 255 full. code is the engine's code (low byte first); doubleByte says whether the trail
// byte belongs to it. A character without an outline leaves the cell empty.
void Font_RasterizeGlyph(bool doubleByte, int32_t height, int32_t width, uint16_t code, uint8_t* buffer,
                         const FONTDC* dc);

// Test hook: called with every code the rasteriser is asked to draw (any thread). Null to stop.
void Font_TestHook_SetRasterizeObserver(std::function<void(uint16_t code)> observer);
