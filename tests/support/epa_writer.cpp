// EPA fixture writer.
#include "support/epa_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Overwrites four bytes in place, low byte first; the buffer must already reach at + 4.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A literal token has a zero high nibble and the run length in the low one, so 40 bytes go out as
// runs of 15, 15 and 10. With n at 0 nothing is written.
void FlushLiterals(std::vector<uint8_t>& out, const uint8_t* from, size_t n,
                   EPASTREAMSTATS* stats) {
  while (n > 0) {
    const size_t run = std::min<size_t>(n, 15);
    out.push_back(static_cast<uint8_t>(run));
    out.insert(out.end(), from, from + run);
    from += run;
    n -= run;
    if (stats) ++stats->literalRuns;
  }
}

// The class sits in the high nibble. Bit 3 clear means the low three bits are the length; bit 3
// set means they are the length's top bits and a second byte holds the rest. Class 3 with length 5
// is 0x35, with length 300 it is 0x39 0x2C. A length above 2,047 would spill into bit 3 and the
// class, so callers must stay below that.
void PutRef(std::vector<uint8_t>& out, int distanceClass, size_t length, bool twoByte,
            EPASTREAMSTATS* stats) {
  const auto hi = static_cast<uint8_t>(distanceClass << 4);
  if (length <= 7 && !twoByte) {
    out.push_back(static_cast<uint8_t>(hi | length));
  } else {
    out.push_back(static_cast<uint8_t>(hi | 0x08 | (length >> 8)));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    if (stats) ++stats->twoByteRefs;
  }
  if (stats) ++stats->refs[distanceClass];
}

}  // namespace

// Each class is a number of rows plus a small shift: at width 100, class 5 is 99, the byte one row
// up and one to the right. Narrow planes can give zero or less (class 13 at width 1 is -1), so a
// caller must check the result before using it. Classes outside 1-15 give 0.
int64_t EpaWriter_Distance(int distanceClass, int32_t width) {
  const int64_t w = width;
  static const int64_t mul[16] = {0, 0, 1, 1, 0, 1, 2, 0, 2, 1, 2, 2, 2, 1, 3, 0};
  static const int64_t add[16] = {0, 1, 0, 1, 2, -1, 0, 3, 2, 2, 1, -1, -2, -2, 0, 4};
  if (distanceClass < 1 || distanceClass > 15) return 0;
  return mul[distanceClass] * w + add[distanceClass];
}

CEpaStream& CEpaStream::Literal(const std::vector<uint8_t>& bytes) {
  FlushLiterals(bytes_, bytes.data(), bytes.size(), nullptr);
  return *this;
}

// Neither the class nor the length is checked here; the limits of PutRef apply.
CEpaStream& CEpaStream::Ref(int distanceClass, int length, bool twoByte) {
  PutRef(bytes_, distanceClass, static_cast<size_t>(length), twoByte, nullptr);
  return *this;
}

CEpaStream& CEpaStream::Raw(uint8_t byte) {
  bytes_.push_back(byte);
  return *this;
}

// Bytes without a match stay pending between literalStart and pos until a reference or the end
// flushes them. Six equal bytes v give 0x01, v, 0x15: one literal, since nothing lies before it,
// then class 1 with length 5.
std::vector<uint8_t> EpaWriter_Compress(const uint8_t* planes, size_t size, int32_t width,
                                        EPASTREAMSTATS* stats) {
  std::vector<uint8_t> out;
  out.reserve(size / 4 + 16);
  int64_t dist[16];
  for (int n = 1; n < 16; ++n) dist[n] = EpaWriter_Distance(n, width);
  size_t pos = 0, literalStart = 0;
  while (pos < size) {
    // 2,047 is the most that the eleven length bits hold; the other bound keeps the comparison
    // inside the planes.
    const size_t limit = std::min<size_t>(2047, size - pos);
    size_t bestLen = 0;
    int bestClass = 0;
    for (int n = 1; n < 16; ++n) {
      const int64_t d = dist[n];
      // Drops distances that are not positive at this width and those that reach before the first
      // byte.
      if (d < 1 || static_cast<uint64_t>(d) > pos) continue;
      const uint8_t* a = planes + pos;
      // The source may run into the bytes being matched when the distance is shorter than the
      // length, so a reader has to copy byte by byte, in order.
      const uint8_t* b = a - d;
      size_t len = 0;
      while (len < limit && a[len] == b[len]) ++len;
      // Strictly longer, so the lowest class wins a tie.
      if (len > bestLen) {
        bestLen = len;
        bestClass = n;
      }
    }
    // A single-byte match would save nothing, as its token is as large as the byte.
    if (bestLen >= 2) {
      // Pending literals come before the reference because the stream is in output order.
      FlushLiterals(out, planes + literalStart, pos - literalStart, stats);
      PutRef(out, bestClass, bestLen, false, stats);
      pos += bestLen;
      literalStart = pos;
    } else {
      ++pos;
    }
  }
  FlushLiterals(out, planes + literalStart, pos - literalStart, stats);
  return out;
}

std::vector<uint8_t> EpaWriter_Header(const EPAIMAGE& image) {
  const bool eightBit = image.format == 0 || image.format == 4;
  // The difference header adds 40 bytes: two 4-byte offsets and a 32-byte name field.
  std::vector<uint8_t> out(image.difference ? 56 : 16, 0);
  out[0] = 'E';
  out[1] = 'P';
  out[2] = 1;
  out[3] = image.difference ? 2 : 1;
  out[4] = static_cast<uint8_t>(image.format);
  out[5] = image.paletteCount;
  out[6] = image.paletteCount2;
  PutU32(out, 8, static_cast<uint32_t>(image.width));
  PutU32(out, 12, static_cast<uint32_t>(image.height));
  if (image.difference) {
    PutU32(out, 16, static_cast<uint32_t>(image.diffX));
    PutU32(out, 20, static_cast<uint32_t>(image.diffY));
    // Stopping at 31 bytes leaves the last byte of the name field zero as its terminator.
    std::memcpy(out.data() + 24, image.baseName.data(), std::min<size_t>(image.baseName.size(), 31));
  }
  if (eightBit) {
    std::vector<uint8_t> palette = image.palette;
    // 256 entries of three bytes; a shorter palette is filled with black, a longer one cut.
    palette.resize(768, 0);
    out.insert(out.end(), palette.begin(), palette.end());
  }
  return out;
}

std::vector<uint8_t> EpaWriter_BuildWithStream(const EPAIMAGE& image,
                                               const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out = EpaWriter_Header(image);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

std::vector<uint8_t> EpaWriter_Build(const EPAIMAGE& image, EPASTREAMSTATS* stats) {
  return EpaWriter_BuildWithStream(
      image, EpaWriter_Compress(image.planes.data(), image.planes.size(), image.width, stats));
}

std::vector<uint8_t> EpaWriter_PlanesFromBgra(const std::vector<uint32_t>& pixels, int format) {
  const int planes = format == 2 ? 4 : 3;
  const size_t n = pixels.size();
  std::vector<uint8_t> out(n * planes);
  // Byte p of pixel i lands at p * n + i, so two pixels of format 1 come out as B0 B1 G0 G1 R0 R1.
  for (size_t i = 0; i < n; ++i)
    for (int p = 0; p < planes; ++p) out[p * n + i] = static_cast<uint8_t>(pixels[i] >> (8 * p));
  return out;
}

// pixels must hold width x height values: the header takes its size from the arguments, the planes
// from the vector.
std::vector<uint8_t> EpaWriter_FromBgra(int format, int32_t width, int32_t height,
                                        const std::vector<uint32_t>& pixels) {
  EPAIMAGE image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.planes = EpaWriter_PlanesFromBgra(pixels, format);
  return EpaWriter_Build(image);
}

bool EpaWriter_WriteSolid(const std::string& path, int32_t width, int32_t height, uint32_t argb) {
  const std::vector<uint8_t> bytes =
      EpaWriter_FromBgra(2, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this result covers it too.
  return static_cast<bool>(f);
}
