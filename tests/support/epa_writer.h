// EPA files for test fixtures and benchmarks: a token-level stream builder for hand-made
// streams, a greedy compressor that uses every distance class, and the file layout (header,
// palette, difference-image fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Distance of a back-reference class (1-15) for planes of the given width.
int64_t EpaWriter_Distance(int distanceClass, int32_t width);

// Builds a compressed stream token by token.
class CEpaStream {
 public:
  // Literal runs of at most 15 bytes each.
  CEpaStream& Literal(const std::vector<uint8_t>& bytes);
  // A back reference of a distance class; lengths up to 7 use the one-byte token unless
  // twoByte is set, longer ones (up to 2,047) always the two-byte token.
  CEpaStream& Ref(int distanceClass, int length, bool twoByte = false);
  // Any byte, to build malformed streams.
  CEpaStream& Raw(uint8_t byte);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct EPASTREAMSTATS {
  size_t literalRuns = 0;
  size_t refs[16] = {};   // back references per distance class
  size_t twoByteRefs = 0;
};

// Compresses planes (each width bytes per row) greedily: at each position the longest match
// among the fifteen distance classes (at least 2 bytes), else literal bytes.
std::vector<uint8_t> EpaWriter_Compress(const uint8_t* planes, size_t size, int32_t width,
                                        EPASTREAMSTATS* stats = nullptr);

struct EPAIMAGE {
  int format = 2;                // 0 8-bit palette, 1 24-bit, 2 32-bit, 4 8-bit with alpha
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> palette;  // 256 entries of B, G, R for the 8-bit formats
  std::vector<uint8_t> planes;   // the raw planes, one after another
  uint8_t paletteCount = 0;      // stored as is (0 means 256)
  uint8_t paletteCount2 = 0;
  bool difference = false;       // kind 2, with the fields below
  int32_t diffX = 0;
  int32_t diffY = 0;
  std::string baseName;          // at most 31 bytes
};

// Header (16 or 56 bytes) and, for 8-bit formats, the palette.
std::vector<uint8_t> EpaWriter_Header(const EPAIMAGE& image);
// The whole file: header, palette, and the planes compressed with EpaWriter_Compress.
std::vector<uint8_t> EpaWriter_Build(const EPAIMAGE& image, EPASTREAMSTATS* stats = nullptr);
// Header and palette followed by a given stream.
std::vector<uint8_t> EpaWriter_BuildWithStream(const EPAIMAGE& image,
                                               const std::vector<uint8_t>& stream);
// The B, G, R (and for format 2, A) planes of width x height pixels (bytes B, G, R, A).
std::vector<uint8_t> EpaWriter_PlanesFromBgra(const std::vector<uint32_t>& pixels, int format);
// A compressed EPA image of format 1 (24-bit) or 2 (32-bit) holding the given pixels.
std::vector<uint8_t> EpaWriter_FromBgra(int format, int32_t width, int32_t height,
                                        const std::vector<uint32_t>& pixels);
// Writes a 32-bit EPA file of width x height pixels all of one colour (0xAARRGGBB) to path.
bool EpaWriter_WriteSolid(const std::string& path, int32_t width, int32_t height, uint32_t argb);
