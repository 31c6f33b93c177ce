// EPA, the engine's own image format: a 16-byte header (56 for a difference image), a
// B, G, R palette for the 8-bit formats, then one LZ stream that expands to whole planes
// (index, index + alpha, B G R, or B G R A). Every function here reads memory the caller owns
// and is told its length; nothing reads outside it.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest image any decoder makes: 16,777,216 pixels (64 MiB of 32-bit pixels), e.g.
// 4096 x 4096 or a 1280-wide scroll 13,107 rows long. A game's pictures stay far below it;
// the cap keeps a small hostile file (an EPA stream expands up to 1,024 times, a header may
// claim 65,535 x 65,535) from making the decoder allocate and fill gigabytes. Checked on the
// header, before anything is allocated.
inline constexpr int64_t kImageMaxPixels = int64_t{16} * 1024 * 1024;

// Header flags.
constexpr uint32_t EPA_FLAG_ALPHA = 0x1;       // an alpha plane follows the index plane
constexpr uint32_t EPA_FLAG_DIFFERENCE = 0x2;  // a rectangle to be copied onto a base image

// Results of the EPA functions.
constexpr int EPA_OK = 0;
constexpr int EPA_ERR_MAGIC = -1;    // not "EP"
constexpr int EPA_ERR_VERSION = -2;  // version other than 1
constexpr int EPA_ERR_KIND = -3;     // kind or pixel format not allowed
constexpr int EPA_ERR_MEMORY = -4;   // work buffer not allocated; or, for indices, not an 8-bit image
constexpr int EPA_ERR_DATA = -5;     // truncated header, unterminated base name, bad size or stream

constexpr size_t EPA_HEADER_SIZE = 16;
constexpr size_t EPA_DIFF_HEADER_SIZE = 56;
constexpr size_t EPA_PALETTE_SIZE = 256 * 3;
constexpr size_t EPA_BASE_NAME_SIZE = 32;

// What the header says. The base name, x and y are set for difference images only.
struct EPAINFO {
  uint32_t flags;
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;    // 8, 24 or 32
  int32_t paletteCount;    // 1-256 for 8-bit images (0 stored means 256), else 0
  int32_t paletteCount2;   // same for the second count
  int32_t diffX;
  int32_t diffY;
  char baseName[EPA_BASE_NAME_SIZE];  // always NUL-terminated
};

// Reads and checks the header. EPA_OK, EPA_ERR_MAGIC, EPA_ERR_VERSION, EPA_ERR_KIND, or
// EPA_ERR_DATA when the data is shorter than its header (and palette), the base name is not
// terminated within its field, or the size is not positive or too large to address.
int Epa_ReadHeader(const uint8_t* data, size_t size, EPAINFO* info);

// Expands the compressed stream src (srcSize bytes) into out, which must hold
// planeWidth * rows bytes. planeWidth sets the distance table. EPA_OK when exactly that many
// bytes were produced; EPA_ERR_DATA when the stream ends early, a token reads past its end,
// or a back reference reaches before the start of the output (or has a distance below 1).
int Epa_Decompress(const uint8_t* src, size_t srcSize, uint8_t* out, int32_t planeWidth,
                   int32_t rows);

// Decodes the image into out (width * height pixels, bytes B, G, R, A, rows top-down).
// EPA_OK, the header's error, EPA_ERR_MEMORY, or EPA_ERR_DATA for a bad stream.
int Epa_DecodeBgra(const uint8_t* data, size_t size, uint32_t* out);

// Lets go of the planes' work buffer the calling thread keeps between decodes (a full-screen
// picture's is 2.6 MB); the next decode makes it again.
void Epa_ReleaseWorkBuffer();

// Decodes only the index plane of an 8-bit image into out (width * height bytes).
// EPA_ERR_MEMORY for an image that is not 8-bit (out untouched).
int Epa_DecodeIndices(const uint8_t* data, size_t size, uint8_t* out);
