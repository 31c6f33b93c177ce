// EPA header, LZ expansion and plane interleaving.
#include "graphics/image_epa.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/heap.h"

static_assert(std::endian::native == std::endian::little,
              "pixels are stored as the bytes B, G, R, A of a little-endian word");

namespace {

// One input byte expands to at most 1023.5 output bytes (a two-byte token copies 2,047).
constexpr uint64_t kMaxExpansion = 1024;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int PlaneCount(const EPAINFO& info) {
  if (info.bitsPerPixel == 8) return (info.flags & EPA_FLAG_ALPHA) ? 2 : 1;
  return info.bitsPerPixel / 8;
}

size_t DataOffset(const EPAINFO& info) {
  size_t off = (info.flags & EPA_FLAG_DIFFERENCE) ? EPA_DIFF_HEADER_SIZE : EPA_HEADER_SIZE;
  if (info.bitsPerPixel == 8) off += EPA_PALETTE_SIZE;
  return off;
}

// Copies n bytes from dist bytes back, exactly; the ranges may overlap, in which case the
// bytes just produced are repeated, as a byte-by-byte copy would.
void CopyBack(uint8_t* dst, size_t dist, size_t n) {
  const uint8_t* from = dst - dist;
  if (dist == 1) {
    std::memset(dst, *from, n);
  } else if (dist >= n) {
    std::memcpy(dst, from, n);
  } else {
    // [from, dst) repeats with period dist; each pass doubles the repeated span.
    size_t span = dist;
    while (n > 0) {
      size_t chunk = span < n ? span : n;
      std::memcpy(dst, dst - span, chunk);
      dst += chunk;
      n -= chunk;
      span += chunk;
    }
  }
}

// The same in whole 16- or 8-byte moves, for a caller that has at least 16 bytes of output
// room past n: the bytes written past n are rewritten by later tokens. A move never reads
// bytes it has not yet written because its width never exceeds the distance.
inline void CopyBackWide(uint8_t* dst, size_t dist, size_t n) {
  const uint8_t* from = dst - dist;
  if (dist >= 16) {
    for (size_t i = 0; i < n; i += 16) std::memcpy(dst + i, from + i, 16);
  } else if (dist == 1) {
    uint8_t run[16];
    std::memset(run, *from, sizeof run);
    for (size_t i = 0; i < n; i += 16) std::memcpy(dst + i, run, 16);
  } else if (dist >= 8) {
    for (size_t i = 0; i < n; i += 8) std::memcpy(dst + i, from + i, 8);
  } else {
    for (size_t i = 0; i < n; ++i) dst[i] = from[i];
  }
}

// The planes are expanded into a work buffer that each thread keeps between decodes, up to a
// size, so that decoding image after image does not fault in fresh pages every time.
class CWorkBuffer {
 public:
  CWorkBuffer() = default;
  CWorkBuffer(const CWorkBuffer&) = delete;
  CWorkBuffer& operator=(const CWorkBuffer&) = delete;
  ~CWorkBuffer() { Drop(); }

  uint8_t* Acquire(size_t n) {
    if (n > kKeepLimit) return static_cast<uint8_t*>(std::malloc(n));
    if (n > keptSize_) {
      Drop();
      // A full-screen picture's planes fill megabytes written at once: large pages serve them.
      kept_ = static_cast<uint8_t*>(PlatHeap_Map(n));
      keptSize_ = kept_ ? n : 0;
    }
    return kept_;
  }
  void Release(uint8_t* p) {
    if (p != kept_) std::free(p);
  }
  void Drop() {
    PlatHeap_Unmap(kept_, keptSize_);
    kept_ = nullptr;
    keptSize_ = 0;
  }

 private:
  static constexpr size_t kKeepLimit = size_t{16} << 20;
  uint8_t* kept_ = nullptr;
  size_t keptSize_ = 0;
};

thread_local CWorkBuffer t_work;

void InterleavePlanes(const uint8_t* work, size_t count, int planes, uint32_t* out) {
  const uint8_t* pb = work;
  const uint8_t* pg = work + count;
  const uint8_t* pr = work + 2 * count;
  const uint8_t* pa = planes == 4 ? work + 3 * count : nullptr;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; i + 16 <= count; i += 16) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i));
    __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pg + i));
    __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pr + i));
    __m128i a = pa ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + i)) : opaque;
    __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
    __m128i raLo = _mm_unpacklo_epi8(r, a), raHi = _mm_unpackhi_epi8(r, a);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bgLo, raLo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
  }
#endif
  for (; i < count; ++i) {
    uint32_t a = pa ? pa[i] : 0xFFu;
    out[i] = static_cast<uint32_t>(pb[i]) | static_cast<uint32_t>(pg[i]) << 8 |
             static_cast<uint32_t>(pr[i]) << 16 | a << 24;
  }
}

}  // namespace

int Epa_ReadHeader(const uint8_t* data, size_t size, EPAINFO* info) {
  if (!data || !info || size < 2 || data[0] != 'E' || data[1] != 'P') return EPA_ERR_MAGIC;
  if (size < EPA_HEADER_SIZE) return EPA_ERR_DATA;
  if (data[2] != 1) return EPA_ERR_VERSION;
  const uint8_t kind = data[3], format = data[4];
  if (kind != 1 && kind != 2) return EPA_ERR_KIND;
  if (format != 0 && format != 1 && format != 2 && format != 4) return EPA_ERR_KIND;

  EPAINFO out{};
  out.flags = (format == 4 ? EPA_FLAG_ALPHA : 0) | (kind == 2 ? EPA_FLAG_DIFFERENCE : 0);
  out.bitsPerPixel = format == 1 ? 24 : format == 2 ? 32 : 8;
  out.width = static_cast<int32_t>(ReadU32(data + 8));
  out.height = static_cast<int32_t>(ReadU32(data + 12));
  if (out.bitsPerPixel == 8) {
    out.paletteCount = data[5] ? data[5] : 256;
    out.paletteCount2 = data[6] ? data[6] : 256;
  }
  const size_t offset = DataOffset(out);
  if (size < offset) return EPA_ERR_DATA;
  if (kind == 2) {
    out.diffX = static_cast<int32_t>(ReadU32(data + 16));
    out.diffY = static_cast<int32_t>(ReadU32(data + 20));
    const uint8_t* name = data + 24;
    const void* nul = std::memchr(name, 0, EPA_BASE_NAME_SIZE);
    if (!nul) return EPA_ERR_DATA;
    std::memcpy(out.baseName, name, static_cast<const uint8_t*>(nul) - name + 1);
  }
  if (out.width <= 0 || out.height <= 0) return EPA_ERR_DATA;
  const int64_t pixels = static_cast<int64_t>(out.width) * out.height;
  if (pixels > kImageMaxPixels) return EPA_ERR_DATA;
  // The planes cannot be longer than the stream left in the file could expand to.
  if (static_cast<uint64_t>(pixels) * PlaneCount(out) > (size - offset) * kMaxExpansion)
    return EPA_ERR_DATA;
  *info = out;
  return EPA_OK;
}

int Epa_Decompress(const uint8_t* src, size_t srcSize, uint8_t* out, int32_t planeWidth,
                   int32_t rows) {
  if (planeWidth <= 0 || rows < 0 || (!src && srcSize)) return EPA_ERR_DATA;
  const size_t total = static_cast<size_t>(planeWidth) * static_cast<size_t>(rows);
  if (total && !out) return EPA_ERR_DATA;
  const int64_t w = planeWidth;
  // Distance per high nibble; entries below 1 (narrow images) are refused when used.
  const int64_t dist[16] = {0,     1,     w,     w + 1, 2,     w - 1, 2 * w,     3,
                            2 * w + 2, w + 2, 2 * w + 1, 2 * w - 1, 2 * w - 2, w - 2, 3 * w, 4};

  size_t ip = 0, op = 0;
  while (op < total) {
    if (ip >= srcSize) return EPA_ERR_DATA;
    const uint32_t c = src[ip++];
    const size_t room = total - op;
    if (c < 16) {
      if (room >= 16 && srcSize - ip >= 16) {
        std::memcpy(out + op, src + ip, 16);  // the bytes past c are rewritten later
        ip += c;
        op += c;
        continue;
      }
      const size_t n = c < room ? c : room;
      if (n > srcSize - ip) return EPA_ERR_DATA;
      std::memcpy(out + op, src + ip, n);
      ip += c;  // a run cut at the end of the output still consumes its bytes
      op += n;
      continue;
    }
    size_t len = c & 7;
    if (c & 8) {
      if (ip >= srcSize) return EPA_ERR_DATA;
      len = (len << 8) | src[ip++];
    }
    const size_t n = len < room ? len : room;
    if (n == 0) continue;
    const int64_t d = dist[c >> 4];
    // d below 1 wraps to a huge value here, so one test refuses both faults.
    if (static_cast<uint64_t>(d - 1) >= op) return EPA_ERR_DATA;
    if (room - n >= 16) {
      CopyBackWide(out + op, static_cast<size_t>(d), n);
    } else {
      CopyBack(out + op, static_cast<size_t>(d), n);
    }
    op += n;
  }
  return EPA_OK;
}

int Epa_DecodeBgra(const uint8_t* data, size_t size, uint32_t* out) {
  EPAINFO info;
  int rc = Epa_ReadHeader(data, size, &info);
  if (rc != EPA_OK) return rc;
  if (!out) return EPA_ERR_DATA;
  const size_t count = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
  const int planes = PlaneCount(info);
  uint8_t* work = t_work.Acquire(count * planes);
  if (!work) return EPA_ERR_MEMORY;
  const size_t offset = DataOffset(info);
  rc = Epa_Decompress(data + offset, size - offset, work, info.width, info.height * planes);
  if (rc == EPA_OK) {
    if (info.bitsPerPixel == 8) {
      const uint8_t* pal = data + (offset - EPA_PALETTE_SIZE);
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<uint32_t>(pal[3 * i]) | static_cast<uint32_t>(pal[3 * i + 1]) << 8 |
                 static_cast<uint32_t>(pal[3 * i + 2]) << 16 | 0xFF000000u;
      if (planes == 2) {
        const uint8_t* alpha = work + count;
        for (size_t i = 0; i < count; ++i)
          out[i] = (lut[work[i]] & 0xFFFFFFu) | static_cast<uint32_t>(alpha[i]) << 24;
      } else {
        for (size_t i = 0; i < count; ++i) out[i] = lut[work[i]];
      }
    } else {
      InterleavePlanes(work, count, planes, out);
    }
  }
  t_work.Release(work);
  return rc;
}

void Epa_ReleaseWorkBuffer() { t_work.Drop(); }

int Epa_DecodeIndices(const uint8_t* data, size_t size, uint8_t* out) {
  EPAINFO info;
  int rc = Epa_ReadHeader(data, size, &info);
  if (rc != EPA_OK) return rc;
  if (info.bitsPerPixel != 8) return EPA_ERR_MEMORY;
  if (!out) return EPA_ERR_DATA;
  const size_t offset = DataOffset(info);
  return Epa_Decompress(data + offset, size - offset, out, info.width, info.height);
}
