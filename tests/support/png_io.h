// PNG files for tests: 8-bit RGBA images read and written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An image as rows of R, G, B, A bytes, top row first, no padding.
struct RGBAIMAGE {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Reads any PNG as 8-bit RGBA. False with a message when the file is missing or not a PNG.
bool Png_Read(const std::string& path, RGBAIMAGE* image, std::string* error);
// Writes an 8-bit RGBA PNG, creating missing folders. False with a message on failure.
bool Png_Write(const std::string& path, const RGBAIMAGE& image, std::string* error);

// Converts 32-bit pixels stored as B, G, R, A bytes (rows pitch bytes apart) to RGBAIMAGE.
RGBAIMAGE Png_FromBgra(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);
