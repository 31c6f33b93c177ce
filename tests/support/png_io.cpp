/*
 * Reads and writes RGBA images through libpng's simplified interface, and turns B, G, R, A pixels
 * into the same image type. Failures come back as false, with the path and reason in error unless
 * that is null.
 */
#include "support/png_io.h"

#include <png.h>

#include <cstring>
#include <filesystem>

bool Png_Read(const std::string& path, RGBAIMAGE* image, std::string* error) {
  png_image png;
  // libpng expects the structure zeroed apart from the version before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error) *error = path + ": " + png.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: 10 by 10 pixels in RGBA
  // take 400 bytes.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // The caller's image is touched only now, so a failed read leaves it as it was.
  image->width = png.width;
  image->height = png.height;
  image->rgba = std::move(pixels);
  return true;
}

bool Png_Write(const std::string& path, const RGBAIMAGE& image, std::string* error) {
  // A 2 by 2 image must hold exactly 16 bytes; widening to size_t first keeps the product from
  // wrapping at 32 bits.
  if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t{image.width} * image.height * 4) {
    if (error) *error = path + ": the image is empty or its size does not match";
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    return false;
  }
  return true;
}

RGBAIMAGE Png_FromBgra(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  RGBAIMAGE image;
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    // The source advances by pitch and the target by width * 4, so row padding is left out: at
    // width 3 and pitch 16, 4 bytes a row are skipped.
    const uint8_t* src = pixels + size_t{y} * pitch;
    uint8_t* dst = image.rgba.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      dst[4 * x + 0] = src[4 * x + 2];
      dst[4 * x + 1] = src[4 * x + 1];
      dst[4 * x + 2] = src[4 * x + 0];
      dst[4 * x + 3] = src[4 * x + 3];
    }
  }
  return image;
}
