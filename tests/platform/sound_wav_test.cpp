// Conversion of compressed WAV clips, on small files that libsndfile writes in memory.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/sound_wav.h"

namespace {

// A growable in-memory file for libsndfile to write into.
struct MemOut {
  std::vector<uint8_t> bytes;
  // The next read or write happens at this offset. A seek may put it past the end of bytes; a
  // later write then grows the vector and the gap is zero filled.
  sf_count_t pos = 0;
};

// The callbacks keep no state of their own. libsndfile hands each one the user pointer given to
// sf_open_virtual, which has to be a MemOut. A seekable target is needed even for plain writing,
// because the library goes back to the header once the final sizes are known.
SF_VIRTUAL_IO WriterIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* u) -> sf_count_t { return static_cast<sf_count_t>(static_cast<MemOut*>(u)->bytes.size()); };
  io.seek = [](sf_count_t off, int whence, void* u) -> sf_count_t {
    auto* m = static_cast<MemOut*>(u);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : static_cast<sf_count_t>(m->bytes.size());
    m->pos = base + off;
    return m->pos;
  };
  io.read = [](void* dst, sf_count_t n, void* u) -> sf_count_t {
    auto* m = static_cast<MemOut*>(u);
    // pos can lie past the end after a seek. Without the clamp the count would be negative and the
    // cast to size_t for memcpy would be huge.
    const sf_count_t avail = std::max<sf_count_t>(0, static_cast<sf_count_t>(m->bytes.size()) - m->pos);
    const sf_count_t k = std::min(n, avail);
    if (k > 0) std::memcpy(dst, m->bytes.data() + m->pos, static_cast<size_t>(k));
    m->pos += k;
    return k;
  };
  io.write = [](const void* src, sf_count_t n, void* u) -> sf_count_t {
    auto* m = static_cast<MemOut*>(u);
    // Grows only when the write passes the end, so a header rewritten at offset 0 replaces those
    // bytes in place and keeps the audio data behind them.
    if (m->bytes.size() < static_cast<size_t>(m->pos + n)) m->bytes.resize(static_cast<size_t>(m->pos + n));
    std::memcpy(m->bytes.data() + m->pos, src, static_cast<size_t>(n));
    m->pos += n;
    return n;
  };
  io.tell = [](void* u) -> sf_count_t { return static_cast<MemOut*>(u)->pos; };
  return io;
}

// Writes a file of the given format: raw encoded bytes when raw is set, else the samples.
std::vector<uint8_t> MakeFile(int format, int rate, int channels, const std::vector<int16_t>& samples,
                              const std::vector<uint8_t>* raw = nullptr) {
  MemOut mem;
  SF_VIRTUAL_IO io = WriterIo();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
  // A function that returns a value cannot use ASSERT, so the failure is recorded here and the
  // next line returns an empty file.
  EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
  if (sf == nullptr) return {};
  if (raw) {
    // sf_write_raw counts bytes while sf_writef_short counts frames, hence the division by
    // channels in the other branch.
    EXPECT_EQ(sf_write_raw(sf, raw->data(), static_cast<sf_count_t>(raw->size())), static_cast<sf_count_t>(raw->size()));
  } else {
    EXPECT_EQ(sf_writef_short(sf, samples.data(), static_cast<sf_count_t>(samples.size() / channels)),
              static_cast<sf_count_t>(samples.size() / channels));
  }
  // Closing must come before bytes is returned, since it flushes pending blocks and completes the
  // header.
  sf_close(sf);
  return mem.bytes;
}

// G.711 expansions, written out from the standard so they do not depend on the decoder.
int MuLawToLinear(uint8_t u) {
  // Mu-law bytes are stored with their bits inverted, so the sign, segment and mantissa can be
  // read only after this step.
  u = static_cast<uint8_t>(~u);
  // Code 0x00 inverts to 0xFF: (15 << 3) + 132 = 252, shifted by segment 7 gives 32256, and 132 -
  // 32256 = -32124.
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return (u & 0x80) ? 0x84 - t : t - 0x84;
}

// XOR with 0x55 undoes the alternate bit inversion of A-law. Code 0xAA becomes 0xFF: (240 + 264)
// << 6 = 32256, positive because the top bit is set. Code 0xD5 becomes 0x80 and gives 8, so A-law
// has no exact zero.
int ALawToLinear(uint8_t a) {
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  const int seg = (a & 0x70) >> 4;
  // Segment 0 adds just half a step, 8. The other segments also add the implied leading bit,
  // 0x100, and shift from segment 1 (by 0) up to segment 7 (by 6).
  if (seg == 0) t += 8;
  else t = (t + 0x108) << (seg - 1);
  return (a & 0x80) ? t : -t;
}

// Samples are interleaved. The second channel has another pitch, so swapped or mixed channels
// would not match the source.
std::vector<int16_t> Sine(int frames, int channels, int rate) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double hz = c == 0 ? 440.0 : 660.0;
      s[static_cast<size_t>(i) * channels + c] =
          static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * hz * i / rate)));
    }
  }
  return s;
}

// What libsndfile itself decodes from the same bytes read as an ordinary file.
std::vector<int16_t> DecodeThroughFile(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before sf_open reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  SF_INFO info{};
  SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(sf, nullptr);
  std::vector<int16_t> out(static_cast<size_t>(info.frames) * info.channels);
  if (sf) {
    // The read count is in frames; the vector is cut to the samples actually delivered.
    out.resize(static_cast<size_t>(sf_readf_short(sf, out.data(), info.frames)) * info.channels);
    sf_close(sf);
  }
  std::remove(path.c_str());
  return out;
}

TEST(SoundWav, CompandedCodesExpandToTheirG711Values) {
  struct Case { int subtype; int (*expand)(uint8_t); int rate; int channels; };
  const Case cases[] = {
      {SF_FORMAT_ULAW, MuLawToLinear, 22050, 1},
      {SF_FORMAT_ULAW, MuLawToLinear, 8000, 2},
      {SF_FORMAT_ALAW, ALawToLinear, 44100, 1},
      {SF_FORMAT_ALAW, ALawToLinear, 11025, 2},
  };
  std::vector<uint8_t> codes(512);
  // Since 7 is odd, each run of 256 entries holds every byte value once. The i / 256 term shifts
  // the second run by one, which swaps even and odd codes between the stereo channels, so each
  // channel meets all 256 codes: index 0 holds code 0 and index 256 holds code 1, both on the
  // left.
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  for (const Case& c : cases) {
    // Writing the codes raw bypasses the encoder, so the file holds exactly these bytes and the
    // expected samples follow from them.
    const std::vector<uint8_t> file = MakeFile(SF_FORMAT_WAV | c.subtype, c.rate, c.channels, {}, &codes);
    SNDPCM16 pcm;
    ASSERT_TRUE(PlatSound_ConvertWavToPcm16(file.data(), file.size(), &pcm)) << c.subtype;
    EXPECT_EQ(pcm.sampleRate, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(pcm.channels, c.channels);
    ASSERT_EQ(pcm.samples.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      ASSERT_EQ(pcm.samples[i], c.expand(codes[i])) << "code " << int{codes[i]} << " subtype " << c.subtype;
    }
  }
  // Landmarks of the mu-law table.
  EXPECT_EQ(MuLawToLinear(0x00), -32124);
  EXPECT_EQ(MuLawToLinear(0x80), 32124);
  // Zero has two codes: 0xFF inverts to 0x00 and 0x7F to 0x80. In both t stays 0x84 and the bias
  // cancels.
  EXPECT_EQ(MuLawToLinear(0xFF), 0);
  EXPECT_EQ(MuLawToLinear(0x7F), 0);
}

// ADPCM is lossy, so the exact comparison is with libsndfile's own decoding and the source is
// matched only within a tolerance.
TEST(SoundWav, AdpcmDecodesAsLibsndfileReadsTheFileAndFollowsTheSource) {
  struct Case { int subtype; int rate; int channels; };
  const Case cases[] = {
      {SF_FORMAT_IMA_ADPCM, 22050, 1},
      {SF_FORMAT_IMA_ADPCM, 44100, 2},
      {SF_FORMAT_MS_ADPCM, 22050, 1},
      {SF_FORMAT_MS_ADPCM, 44100, 2},
  };
  for (const Case& c : cases) {
    const int frames = 5000;
    const std::vector<int16_t> source = Sine(frames, c.channels, c.rate);
    const std::vector<uint8_t> file = MakeFile(SF_FORMAT_WAV | c.subtype, c.rate, c.channels, source);
    SNDPCM16 pcm;
    ASSERT_TRUE(PlatSound_ConvertWavToPcm16(file.data(), file.size(), &pcm)) << c.subtype;
    EXPECT_EQ(pcm.sampleRate, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(pcm.channels, c.channels);
    // Whole blocks are decoded, so the padding of the last block may follow the source.
    ASSERT_GE(pcm.samples.size(), source.size());
    ASSERT_LT(pcm.samples.size(), source.size() + 2048u * c.channels);
    EXPECT_EQ(pcm.samples, DecodeThroughFile(file, "adpcm.wav"));
    double worst = 0;
    // The first 200 frames are left out of the error measure, as the adaptive step size needs time
    // to settle. The index counts interleaved samples, so stereo starts at 400.
    for (size_t i = 200 * c.channels; i < source.size(); ++i) {
      worst = std::max(worst, std::abs(static_cast<double>(pcm.samples[i]) - source[i]));
    }
    EXPECT_LT(worst, 1500.0) << "subtype " << c.subtype << " channels " << c.channels;
  }
}

TEST(SoundWav, OtherFormatsAndDamagedDataGiveAnEmptyResult) {
  const std::vector<int16_t> tone = Sine(1000, 1, 22050);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs = {
      {"pcm16", MakeFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, tone)},
      {"pcm8", MakeFile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, tone)},
      {"float", MakeFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, tone)},
      {"aiff ulaw", MakeFile(SF_FORMAT_AIFF | SF_FORMAT_ULAW, 22050, 1, tone)},
      {"gsm", MakeFile(SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, tone)},
      {"three channels", MakeFile(SF_FORMAT_WAV | SF_FORMAT_ULAW, 22050, 3, Sine(1000, 3, 22050))},
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(300, 0x5A)},
  };
  std::vector<uint8_t> ulaw = MakeFile(SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, tone);
  // Twenty bytes cover the 12-byte RIFF header and one 8-byte chunk header, so the format fields
  // themselves are cut off.
  inputs.push_back({"header only", std::vector<uint8_t>(ulaw.begin(), ulaw.begin() + 20)});
  for (const auto& [name, bytes] : inputs) {
    SNDPCM16 pcm;
    // Rate and samples start non-zero, so a failing call passes only if it clears the result
    // instead of leaving it untouched.
    pcm.sampleRate = 1;
    pcm.samples.assign(5, 1);
    EXPECT_FALSE(PlatSound_ConvertWavToPcm16(bytes.data(), bytes.size(), &pcm)) << name;
    EXPECT_TRUE(pcm.samples.empty()) << name;
    EXPECT_EQ(pcm.sampleRate, 0u) << name;
    EXPECT_EQ(pcm.channels, 0) << name;
  }
  EXPECT_FALSE(PlatSound_ConvertWavToPcm16(nullptr, 100, nullptr));
}

// Either outcome is accepted for a damaged file. What must hold is that success comes with one or
// two channels and whole frames, and failure with no samples.
TEST(SoundWav, TruncatedAndCorruptedFilesNeverBreakTheConversion) {
  for (int subtype : {SF_FORMAT_IMA_ADPCM, SF_FORMAT_MS_ADPCM, SF_FORMAT_ULAW}) {
    const std::vector<uint8_t> file = MakeFile(SF_FORMAT_WAV | subtype, 22050, 2, Sine(1200, 2, 22050));
    ASSERT_FALSE(file.empty());
    auto check = [&](const std::vector<uint8_t>& bytes) {
      SNDPCM16 pcm;
      if (PlatSound_ConvertWavToPcm16(bytes.data(), bytes.size(), &pcm)) {
        EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2);
        EXPECT_FALSE(pcm.samples.empty());
        EXPECT_EQ(pcm.samples.size() % pcm.channels, 0u);
      } else {
        EXPECT_TRUE(pcm.samples.empty());
      }
    };
    // Cuts go byte by byte through the first 128 bytes, where the header fields lie, then in steps
    // of 37 so that they fall at varying places within the encoded blocks.
    for (size_t cut = 0; cut < file.size(); cut += (cut < 128 ? 1 : 37)) {
      check(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    // One byte is replaced at a time, on a fresh copy, so damage does not add up. The values are
    // zero, all ones and two near the signed byte limits.
    for (size_t at = 0; at < std::min<size_t>(file.size(), 96); ++at) {
      for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x81}}) {
        std::vector<uint8_t> bytes = file;
        bytes[at] = value;
        check(bytes);
      }
    }
  }
}

}  // namespace
