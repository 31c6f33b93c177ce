// Pixel operations on 32-bit pixels (bytes B, G, R, A; 0xAARRGGBB as a word): HSV packing,
// the colour filters, the border helpers, the rule-image cross-fade and the software blend.
// All work on memory the caller owns; nothing is clipped unless stated.
#pragma once

#include <cstdint>

// Blend kinds of Pixel_Blend; 0 to 11 are the b_* blend names of the definition texts.
enum PixelBlendKind : int32_t {
  PIXEL_BLEND_NORMAL = 0,          // b_none, b_normal: source over destination
  PIXEL_BLEND_MULTIPLY = 1,        // b_multi
  PIXEL_BLEND_SCREEN = 2,          // b_screen
  PIXEL_BLEND_DODGE = 3,           // b_dodge
  PIXEL_BLEND_INVERT = 4,          // b_invert
  PIXEL_BLEND_ADD = 5,             // b_add
  PIXEL_BLEND_SUBTRACT = 6,        // b_sub
  PIXEL_BLEND_TRUE_ADD = 7,        // b_trueadd
  PIXEL_BLEND_BEHIND = 8,          // b_back: destination over source
  PIXEL_BLEND_WRITE = 9,           // b_write
  PIXEL_BLEND_ALPHA_WRITE = 10,    // ba_write
  PIXEL_BLEND_ALPHA_MULTIPLY = 11, // ba_multi
  PIXEL_BLEND_HALF_NORMAL = 12,    // normal at half the source alpha
};

// Packed HSV: hue 0-359 in bits 16 and up, saturation 0-255 in bits 8-15, value in bits 0-7.
uint32_t Pixel_RgbToHsv(uint32_t colour);
// Back to 0x00RRGGBB.
uint32_t Pixel_HsvToRgb(uint32_t hsv);

// Filters over width x height pixels; src may equal dst. Alpha is kept.
// Colourise gives every pixel the hue of colour, keeping its saturation and value.
void Pixel_Colourise(uint32_t colour, const uint32_t* src, int32_t width, int32_t height,
                     uint32_t* dst);
void Pixel_Mono(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst);
void Pixel_Sepia(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst);

// Alpha 0 on the outer ring of pixels (first and last rows and columns).
void Pixel_ClearEdgeAlpha(uint32_t* pixels, int32_t width, int32_t height);
// New zero-filled (width + 2) x (height + 2) buffer: the image with a one-pixel border that
// repeats its edge pixels (free it with Image_Free), or nullptr.
uint32_t* Pixel_AddBorder(const uint32_t* pixels, int32_t width, int32_t height);
// The same image and border in the decoder's own buffer, which holds the width x height image
// at its start and has room for (width + 2) x (height + 2) pixels: the rows are spread out in
// place, so no second whole image is held and the block never moves. False (nothing changed)
// for an empty size or no buffer.
bool Pixel_SpreadBorder(uint32_t* pixels, int32_t width, int32_t height);

// Cross-fades the rectangle (x, y, width, height) from the old to the new image into out,
// the three sharing rowBytes. The rule image has its own size and row bytes; its first byte
// per pixel picks how early that pixel turns (low values first). A pixel outside the rule
// image takes the nearest rule pixel; without a rule image every pixel fades at once.
// progress runs 0 (old) to 255 (new); the alpha bytes of out are not written.
void Pixel_RuleBlend(const uint32_t* oldImage, const uint32_t* newImage, const uint32_t* rule,
                     int32_t ruleWidth, int32_t ruleHeight, int32_t ruleRowBytes, uint32_t* out,
                     int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowBytes,
                     int32_t progress);
// The same from (0, 0) for a rule of one byte a pixel, with the two images and out each at
// their own row bytes (a tile of the output cut from full-screen pictures).
void Pixel_RuleBlendBytes(const uint32_t* oldImage, const uint32_t* newImage, int32_t imageRowBytes,
                          const uint8_t* rule, int32_t ruleWidth, int32_t ruleHeight, int32_t ruleRowBytes,
                          uint32_t* out, int32_t outRowBytes, int32_t width, int32_t height, int32_t progress);
// The ramp the rule blend uses: weight of the new image for a progress and a rule value.
uint8_t Pixel_RuleRamp(int32_t progress, int32_t ruleValue);

// Blends width x height pixels of the source at (srcX, srcY) into the destination at (x, y)
// by a PixelBlendKind; kinds outside 0-12 do nothing. Row lengths are in bytes.
void Pixel_Blend(uint32_t* dst, int32_t x, int32_t y, int32_t dstRowBytes, const uint32_t* src,
                 int32_t srcX, int32_t srcY, int32_t srcRowBytes, int32_t width, int32_t height,
                 int32_t kind);
