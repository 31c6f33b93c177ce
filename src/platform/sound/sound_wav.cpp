#include "platform/sound/sound_wav.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sound/sound_device.h"

namespace {

// Read-only file over the image, for libsndfile's virtual I/O.
struct MemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = f->pos; break;
    case SEEK_END: base = f->size; break;
    default: return -1;
  }
  // Offsets come from the file's own headers. Like a file, the position may pass the end
  // (reads there give nothing) but never go below 0 or overflow.
  if (offset < 0 ? offset < -base : offset > INT64_MAX - base) return -1;
  f->pos = base + offset;
  return f->pos;
}

sf_count_t MemRead(void* dest, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  if (count <= 0 || f->pos >= f->size) return 0;
  const sf_count_t n = std::min(count, f->size - f->pos);
  std::memcpy(dest, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

bool IsConvertedCodec(int format) {
  if ((format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) return false;
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
      return true;
    default:
      return false;
  }
}

bool Decode(const uint8_t* image, size_t size, SNDPCM16* out) {
  if (image == nullptr || size == 0) return false;
  MemoryFile file{image, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sf == nullptr) return false;
  bool ok = IsConvertedCodec(info.format) && (info.channels == 1 || info.channels == 2) &&
            info.samplerate > 0;
  if (ok) {
    // The decoded size is bounded by what one buffer can hold; the header's frame count
    // is only a hint for the first allocation.
    constexpr size_t kMaxSamples = SND_BUFFER_MAX_BYTES / sizeof(int16_t);
    const size_t channels = static_cast<size_t>(info.channels);
    // None of the four codecs yields more than two samples per byte of the file.
    if (info.frames > 0 && static_cast<uint64_t>(info.frames) <= kMaxSamples) {
      out->samples.reserve(std::min(static_cast<size_t>(info.frames) * channels, size * 2));
    }
    constexpr sf_count_t kChunkFrames = 4096;
    int16_t chunk[kChunkFrames * 2];
    for (;;) {
      const sf_count_t got = sf_readf_short(sf, chunk, kChunkFrames);
      if (got <= 0) break;
      const size_t n = static_cast<size_t>(got) * channels;
      if (out->samples.size() + n > kMaxSamples) {
        ok = false;
        break;
      }
      out->samples.insert(out->samples.end(), chunk, chunk + n);
    }
    ok = ok && !out->samples.empty();
    out->sampleRate = static_cast<uint32_t>(info.samplerate);
    out->channels = static_cast<uint16_t>(info.channels);
  }
  sf_close(sf);
  return ok;
}

}  // namespace

bool PlatSound_ConvertWavToPcm16(const uint8_t* image, size_t size, SNDPCM16* out) {
  if (out == nullptr) return false;
  *out = SNDPCM16{};
  bool ok = false;
  try {
    ok = Decode(image, size, out);
  } catch (...) {  // allocation failure
    ok = false;
  }
  if (!ok) *out = SNDPCM16{};
  return ok;
}
