// Image files to 32-bit pixels: EPA (with difference images merged onto their base), BMP, TGA
// and the "TH" thumbnail form; 8-bit masks; and the 24-bit BMP writer for screenshots.
// Pixels are 32-bit words stored as the bytes B, G, R, A, rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>

// Border modes of Image_Decode.
constexpr int IMAGE_BORDER_NONE = 0;
constexpr int IMAGE_BORDER_REPEAT = 1;       // one-pixel border repeating the edge pixels
constexpr int IMAGE_BORDER_TRANSPARENT = 2;  // outer ring made transparent, then repeated

// Decodes an image file held in memory. EPA when the data has a valid EPA header, otherwise
// "BM" is a BMP, "TH" a thumbnail and anything else a TGA. A difference image is copied onto
// its base, read from BaseFolder + "graph\" + base name through the data-file access; the
// result then has the base's size. With border modes 1 and 2 the reported size includes the
// border (2 more in each direction). Returns a new zero-filled pixel buffer (free it with
// Image_Free), or nullptr when the data does not decode; the outputs are set on success only.
uint32_t* Image_Decode(int borderMode, const uint8_t* data, size_t size, int32_t* width,
                       int32_t* height, int32_t* bitsPerPixel);

// Decodes an 8-bit mask: the index plane of an EPA image (all zeros when the EPA image is not
// 8-bit), or an 8-bit BMP or TGA. Returns a new buffer of width * height bytes, rows top-down
// (free it with Image_Free), or nullptr.
uint8_t* Image_DecodeMask8(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                           int32_t* bitsPerPixel);

// Writes width x height top-down 32-bit pixels as a bottom-up 24-bit BMP file. 1 on success;
// 0 on any failure, in which case no partial file is left behind.
int Image_WriteBmp24(const char* path, int32_t width, int32_t height, const uint32_t* pixels);

// Releases a buffer returned by Image_Decode, Image_DecodeMask8 or Pixel_AddBorder.
void Image_Free(void* buffer);
