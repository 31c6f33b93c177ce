// Image_Decode and its readers (EPA with difference images, BMP, TGA, thumbnails), the 8-bit
// mask decoder and the 24-bit BMP writer.
#include "graphics/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base_folder.h"
#include "graphics/image_epa.h"
#include "graphics/pixel.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "storage/datafile.h"
#include "storage/file_write.h"

namespace {

// Bytes of BMP rows converted before each append to the file.
constexpr size_t kBmpBatchBytes = 256 * 1024;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Zero-filled block for a w x h picture with one spare pixel, as every decoded image gets, and
// with room for a one-pixel border around it when asked: the border is then added in place
// (Pixel_SpreadBorder), never by moving the block. The decoder writes it whole at once.
uint32_t* AllocPixels(uint64_t w, uint64_t h, bool border) {
  const auto limit = static_cast<uint64_t>(kImageMaxPixels);
  if (w > limit || h > limit) return nullptr;
  const uint64_t count = border ? (w + 2) * (h + 2) : w * h;
  if (count >= SIZE_MAX / sizeof(uint32_t)) return nullptr;
  return static_cast<uint32_t*>(PlatHeap_AllocFilledSoon((static_cast<size_t>(count) + 1) * sizeof(uint32_t)));
}

// A raster the BMP and TGA readers share: where its rows start in the data and how they run.
struct RASTER {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  size_t offset;     // first stored row
  size_t stride;     // bytes per stored row
  bool bottomUp;     // the first stored row is the image's last
};

// Checks that every byte the rows need lies inside the data; the last row's padding may be
// missing. Depths other than 8, 24 and 32 are refused.
bool CheckRaster(RASTER& r, size_t size) {
  if (r.width <= 0 || r.height <= 0) return false;
  if (r.bitsPerPixel != 8 && r.bitsPerPixel != 24 && r.bitsPerPixel != 32) return false;
  const uint64_t w = static_cast<uint64_t>(r.width), h = static_cast<uint64_t>(r.height);
  if (w * h > static_cast<uint64_t>(kImageMaxPixels)) return false;
  const uint64_t rowBytes = w * static_cast<uint64_t>(r.bitsPerPixel / 8);
  // 8- and 24-bit rows are padded to a multiple of 4 bytes; 32-bit rows are already.
  const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  const uint64_t need = stride * (h - 1) + rowBytes;
  if (r.offset > size || need > size - r.offset) return false;
  r.stride = static_cast<size_t>(stride);
  return true;
}

const uint8_t* RowOf(const RASTER& r, const uint8_t* data, int32_t imageRow) {
  const size_t stored = r.bottomUp ? static_cast<size_t>(r.height - 1 - imageRow)
                                   : static_cast<size_t>(imageRow);
  return data + r.offset + stored * r.stride;
}

// "BM": data offset at 10, width at 18, height at 22 (negative: rows stored top-down), bit
// count at 28.
bool ReadBmpRaster(const uint8_t* data, size_t size, RASTER* r) {
  if (size < 30) return false;
  const int32_t height = static_cast<int32_t>(ReadU32(data + 22));
  if (height == INT32_MIN) return false;
  r->width = static_cast<int32_t>(ReadU32(data + 18));
  r->height = height < 0 ? -height : height;
  r->bottomUp = height > 0;
  r->bitsPerPixel = ReadU16(data + 28);
  r->offset = ReadU32(data + 10);
  return CheckRaster(*r, size);
}

// TGA: width at 12, height at 14, depth at 16, rows bottom-up from 18, padded like BMP rows.
bool ReadTgaRaster(const uint8_t* data, size_t size, RASTER* r) {
  if (size < 18) return false;
  r->width = ReadU16(data + 12);
  r->height = ReadU16(data + 14);
  r->bitsPerPixel = data[16];
  r->bottomUp = true;
  r->offset = 18;
  return CheckRaster(*r, size);
}

uint32_t* DecodeRaster(const RASTER& r, const uint8_t* data, bool border) {
  if (r.bitsPerPixel != 24 && r.bitsPerPixel != 32) return nullptr;
  const size_t w = static_cast<size_t>(r.width);
  uint32_t* out = AllocPixels(w, static_cast<uint64_t>(r.height), border);
  if (!out) return nullptr;
  for (int32_t row = 0; row < r.height; ++row) {
    const uint8_t* s = RowOf(r, data, row);
    uint32_t* d = out + static_cast<size_t>(row) * w;
    if (r.bitsPerPixel == 32) {
      std::memcpy(d, s, w * 4);
    } else {
      for (size_t i = 0; i < w; ++i, s += 3)
        d[i] = static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 |
               static_cast<uint32_t>(s[2]) << 16 | 0xFF000000u;
    }
  }
  return out;
}

// "TH": width at 8, height at 12, top-down 32-bit pixels from 16.
uint32_t* DecodeThumbnail(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool border) {
  if (size < 16) return nullptr;
  const uint64_t w = ReadU16(data + 8), h = ReadU16(data + 12);
  if (w == 0 || h == 0 || w * h > static_cast<uint64_t>(kImageMaxPixels) || w * h * 4 > size - 16) return nullptr;
  uint32_t* out = AllocPixels(w, h, border);
  if (!out) return nullptr;
  std::memcpy(out, data + 16, static_cast<size_t>(w * h * 4));
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return out;
}

// Reads a data file whole into a zero-filled block a few bytes longer than the file.
uint8_t* ReadDataFile(const std::string& path, size_t* size) {
  DATAFILE* f = DataFile_Open(path.c_str(), "archive.dat");
  if (!f) return nullptr;
  const size_t n = DataFile_GetSize(f);
  auto* buf = static_cast<uint8_t*>(std::calloc(n + 4, 1));
  if (buf && !DataFile_ReadAll(f, buf)) {
    std::free(buf);
    buf = nullptr;
  }
  DataFile_Close(f);
  *size = n;
  return buf;
}

// Decodes an EPA image; a difference image is copied onto its base (one level: the base's
// own base is not merged) and takes the base's size.
uint32_t* DecodeEpa(const uint8_t* data, size_t size, const EPAINFO& info, int32_t* width,
                    int32_t* height, bool border) {
  // A difference image is copied onto its base: the base gets the border's room.
  const bool difference = (info.flags & EPA_FLAG_DIFFERENCE) != 0;
  uint32_t* pixels = AllocPixels(static_cast<uint64_t>(info.width), static_cast<uint64_t>(info.height),
                                 border && !difference);
  if (!pixels) return nullptr;
  if (Epa_DecodeBgra(data, size, pixels) != EPA_OK) {
    std::free(pixels);
    return nullptr;
  }
  *width = info.width;
  *height = info.height;
  if (!difference) return pixels;

  size_t baseSize = 0;
  uint8_t* baseData = ReadDataFile(BaseFolder + "graph\\" + info.baseName, &baseSize);
  EPAINFO baseInfo;
  uint32_t* base = nullptr;
  if (baseData && Epa_ReadHeader(baseData, baseSize, &baseInfo) == EPA_OK) {
    base = AllocPixels(static_cast<uint64_t>(baseInfo.width), static_cast<uint64_t>(baseInfo.height), border);
    if (base && Epa_DecodeBgra(baseData, baseSize, base) != EPA_OK) {
      std::free(base);
      base = nullptr;
    }
  }
  std::free(baseData);
  if (!base) {
    std::free(pixels);
    return nullptr;
  }
  // Copy the difference rectangle, clipped to the base.
  const int64_t dx = info.diffX, dy = info.diffY;
  const int64_t x0 = dx > 0 ? dx : 0, y0 = dy > 0 ? dy : 0;
  const int64_t x1 = dx + info.width < baseInfo.width ? dx + info.width : baseInfo.width;
  const int64_t y1 = dy + info.height < baseInfo.height ? dy + info.height : baseInfo.height;
  for (int64_t y = y0; y < y1 && x0 < x1; ++y) {
    std::memcpy(base + y * baseInfo.width + x0, pixels + (y - dy) * info.width + (x0 - dx),
                static_cast<size_t>(x1 - x0) * 4);
  }
  std::free(pixels);
  *width = baseInfo.width;
  *height = baseInfo.height;
  return base;
}

}  // namespace

uint32_t* Image_Decode(int borderMode, const uint8_t* data, size_t size, int32_t* width,
                       int32_t* height, int32_t* bitsPerPixel) {
  if (!data) return nullptr;
  int32_t w = 0, h = 0, bpp = 0;
  uint32_t* pixels = nullptr;
  const bool border = borderMode == IMAGE_BORDER_REPEAT || borderMode == IMAGE_BORDER_TRANSPARENT;
  EPAINFO info;
  const int rc = Epa_ReadHeader(data, size, &info);
  if (rc == EPA_OK) {
    pixels = DecodeEpa(data, size, info, &w, &h, border);
    bpp = info.bitsPerPixel;
  } else if (rc == EPA_ERR_DATA) {
    return nullptr;  // an EPA header that is cut short or corrupt is not read as a TGA
  } else if (size >= 2 && data[0] == 'T' && data[1] == 'H') {
    pixels = DecodeThumbnail(data, size, &w, &h, border);
    bpp = 32;
  } else {
    RASTER r{};
    const bool ok = (size >= 2 && data[0] == 'B' && data[1] == 'M') ? ReadBmpRaster(data, size, &r)
                                                                     : ReadTgaRaster(data, size, &r);
    if (ok) {
      pixels = DecodeRaster(r, data, border);
      w = r.width;
      h = r.height;
      bpp = r.bitsPerPixel;
    }
  }
  if (!pixels) return nullptr;

  if (border) {
    if (borderMode == IMAGE_BORDER_TRANSPARENT) Pixel_ClearEdgeAlpha(pixels, w, h);
    if (!Pixel_SpreadBorder(pixels, w, h)) {
      Image_Free(pixels);
      return nullptr;
    }
    w += 2;
    h += 2;
  }
  if (width) *width = w;
  if (height) *height = h;
  if (bitsPerPixel) *bitsPerPixel = bpp;
  return pixels;
}

uint8_t* Image_DecodeMask8(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                           int32_t* bitsPerPixel) {
  if (!data) return nullptr;
  EPAINFO info;
  const int rc = Epa_ReadHeader(data, size, &info);
  uint8_t* mask = nullptr;
  int32_t w = 0, h = 0, bpp = 8;
  if (rc == EPA_OK) {
    w = info.width;
    h = info.height;
    bpp = info.bitsPerPixel;
    mask = static_cast<uint8_t*>(
        std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h) + 4, 1));
    if (!mask) return nullptr;
    // An EPA image that is not 8-bit leaves the mask all zeros.
    const int decoded = Epa_DecodeIndices(data, size, mask);
    if (decoded != EPA_OK && decoded != EPA_ERR_MEMORY) {
      std::free(mask);
      return nullptr;
    }
  } else if (rc == EPA_ERR_DATA) {
    return nullptr;
  } else {
    RASTER r{};
    const bool ok = (size >= 2 && data[0] == 'B' && data[1] == 'M') ? ReadBmpRaster(data, size, &r)
                                                                     : ReadTgaRaster(data, size, &r);
    if (!ok || r.bitsPerPixel != 8) return nullptr;
    w = r.width;
    h = r.height;
    const size_t rowBytes = static_cast<size_t>(w);
    mask = static_cast<uint8_t*>(std::calloc(rowBytes * static_cast<size_t>(h) + 4, 1));
    if (!mask) return nullptr;
    for (int32_t row = 0; row < h; ++row)
      std::memcpy(mask + static_cast<size_t>(row) * rowBytes, RowOf(r, data, row), rowBytes);
  }
  if (width) *width = w;
  if (height) *height = h;
  if (bitsPerPixel) *bitsPerPixel = bpp;
  return mask;
}

int Image_WriteBmp24(const char* path, int32_t width, int32_t height, const uint32_t* pixels) {
  if (!path || !pixels || width <= 0 || height <= 0) return 0;
  const uint64_t stride = (3 * static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
  const uint64_t imageSize = stride * static_cast<uint64_t>(height);
  if (imageSize + 54 > UINT32_MAX) return 0;

  uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(header + 2, static_cast<uint32_t>(imageSize + 54));
  PutU32(header + 10, 54);
  PutU32(header + 14, 40);
  PutU32(header + 18, static_cast<uint32_t>(width));
  PutU32(header + 22, static_cast<uint32_t>(height));
  PutU16(header + 26, 1);
  PutU16(header + 28, 24);
  PutU32(header + 34, static_cast<uint32_t>(imageSize));

  // A header that fails in a file made here takes the file with it; a file that was there
  // before is not deleted, since the failure may have been in opening it.
  const bool existed = PlatFile_Exists(path);
  if (!File_WriteWhole(path, header, sizeof header)) {
    if (!existed) PlatFile_Delete(path);
    return 0;
  }

  // Rows bottom-up, appended a batch at a time rather than reopening the file per row.
  const size_t rowBytes = static_cast<size_t>(stride);
  const size_t rowsPerBatch = std::max<size_t>(1, kBmpBatchBytes / rowBytes);
  auto* batch = static_cast<uint8_t*>(
      std::calloc(rowBytes * std::min<size_t>(rowsPerBatch, static_cast<size_t>(height)), 1));
  bool ok = batch != nullptr;
  const size_t w = static_cast<size_t>(width);
  int32_t y = height - 1;
  while (ok && y >= 0) {
    size_t rows = 0;
    for (; rows < rowsPerBatch && y >= 0; ++rows, --y) {
      const uint32_t* src = pixels + static_cast<size_t>(y) * w;
      uint8_t* row = batch + rows * rowBytes;
      for (size_t i = 0; i < w; ++i) {
        row[3 * i] = static_cast<uint8_t>(src[i]);
        row[3 * i + 1] = static_cast<uint8_t>(src[i] >> 8);
        row[3 * i + 2] = static_cast<uint8_t>(src[i] >> 16);
      }
    }
    ok = File_Append(path, batch, rows * rowBytes) == 1;
  }
  std::free(batch);
  if (!ok) {
    PlatFile_Delete(path);  // never leave a partial screenshot behind
    return 0;
  }
  return 1;
}

void Image_Free(void* buffer) { std::free(buffer); }
