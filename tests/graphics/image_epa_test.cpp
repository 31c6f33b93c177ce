/*
 * Checks the EPA image decoder from its byte stream up to whole pictures read through
 * Image_Decode. The lower tests hand token streams to Epa_Decompress and compare the result with a
 * plain byte-by-byte model; the next ones patch header bytes and expect a given error code. Above
 * them, pixels are turned into files by the EpaWriter helpers, decoded again and compared one by
 * one. The last tests merge difference images onto a base that must first be written into the
 * graph folder under BaseFolder, a global that the TempGame fixture redirects for the length of a
 * test and then puts back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "graphics/image.h"
#include "graphics/image_epa.h"
#include "support/epa_writer.h"
#include "support/test_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte-by-byte model of a back reference, independent of the decoder's wide copies.
void ModelRef(Bytes& out, int64_t d, size_t len) {
  // The source is counted back from the growing end, so it moves on with each byte and may read
  // bytes this same call wrote: {1, 2, 3} with d = 2 and len = 3 appends 2, 3, 2. The distance
  // must lie between 1 and the bytes already present.
  for (size_t i = 0; i < len; ++i) out.push_back(out[out.size() - static_cast<size_t>(d)]);
}

// Steps of uneven size, wrapping at 256, so that a copy from a slightly wrong distance gives other
// bytes. With start 1 it begins 1, 9, 19.
Bytes Ramp(size_t n, uint8_t start = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i * 7 + (i * i) % 13);
  return b;
}

// Sizes the output to exactly width * rows and fills it with 0xEE first, so that bytes the decoder
// fails to write show up in the comparison instead of passing as zeros.
int Decompress(const Bytes& stream, Bytes& out, int32_t width, int32_t rows) {
  out.assign(static_cast<size_t>(width) * rows, 0xEE);
  return Epa_Decompress(stream.data(), stream.size(), out.data(), width, rows);
}

// Pseudo-random pixels with runs and repeated rows, so the compressor meets every kind of
// token.
std::vector<uint32_t> TestPixels(int32_t w, int32_t h, uint32_t seed, bool alpha) {
  // The generator's top four bits choose the pixel: 0 to 4 repeat the left neighbour, 5 to 8 the
  // one above, 9 to 15 take new colour bits. In the first column 0 to 4 also repeat the pixel
  // above, and the very first pixel is new whatever the bits say. The same seed gives the same
  // picture again.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  uint32_t s = seed;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      uint32_t v;
      if ((s >> 28) < 5 && x > 0) {
        v = px[y * w + x - 1];  // horizontal run
      } else if ((s >> 28) < 9 && y > 0) {
        v = px[(y - 1) * w + x];  // vertical repeat
      } else {
        v = (s >> 8) & 0xFFFFFFu;
      }
      // The alpha is set from the position even on a copied pixel, so the alpha plane does not
      // share the runs of the colour planes.
      v = (v & 0xFFFFFFu) | (alpha ? ((x * 37 + y * 11) & 0xFF) << 24 : 0xFF000000u);
      px[y * w + x] = v;
    }
  }
  return px;
}

// Gives a test its own game folder. The process id and test name in the path keep tests that run
// side by side out of each other's files, and BaseFolder is restored before the folder is deleted,
// so no later test looks for files there.
class TempGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Test_Folder("morva_epa_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "graph");
    saved_ = BaseFolder;
    BaseFolder = dir_.string() + "/";
  }
  void TearDown() override {
    BaseFolder = saved_;
    std::filesystem::remove_all(dir_);
  }
  // The stream closes when the function returns, so the file is complete on disk before a decode
  // opens it as a base.
  void WriteGraph(const std::string& name, const Bytes& data) {
    std::ofstream f(dir_ / "graph" / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  std::filesystem::path dir_;
  std::string saved_;
};

}  // namespace

TEST(EpaDecompress, LiteralRunsAndTheDocumentedLongRun) {
  // 0x00 copies nothing; 0x1F 0x05 repeats the last byte 1,797 times.
  Bytes stream = {0x00, 0x03, 'a', 'b', 'c', 0x00, 0x1F, 0x05};
  // In 0x1F the high nibble is distance class 1, the previous byte. The low nibble F is the flag 8
  // for a second length byte plus 7 as the upper length bits: 7 * 256 + 5 = 1797. With the three
  // literals that makes 1800 bytes, exactly 100 x 18. The call with a null output asks for zero
  // rows, so there is nothing to write and it succeeds.
  Bytes out;
  ASSERT_EQ(Epa_Decompress(stream.data(), stream.size(), nullptr, 100, 0), EPA_OK);
  ASSERT_EQ(Decompress(stream, out, 100, 18), EPA_OK);
  Bytes expect = {'a', 'b', 'c'};
  expect.resize(1800, 'c');
  EXPECT_EQ(out, expect);
}

TEST(EpaDecompress, EveryDistanceClassOneAndTwoByteTokens) {
  const int32_t width = 10;  // 3w = 30: every class reaches inside a 40-byte literal prefix
  const Bytes prefix = Ramp(40);
  for (int n = 1; n <= 15; ++n) {
    // The expected bytes use the distance the writer computes for this class and width, while the
    // decoder has to work out the same distance from the token alone.
    const int64_t d = EpaWriter_Distance(n, width);
    // Short, overlapping (length above the distance) and long two-byte references.
    for (size_t len : {size_t{1}, size_t{7}, size_t{45}, size_t{2047}}) {
      SCOPED_TRACE("class " + std::to_string(n) + " length " + std::to_string(len));
      // A tail of 20 literal bytes after the reference, so that it is not the stream's end.
      const Bytes tail = Ramp(20, 0x80);
      CEpaStream s;
      s.Literal(prefix).Ref(n, static_cast<int>(len), len == 7).Literal(tail);
      Bytes expect = prefix;
      ModelRef(expect, d, len);
      expect.insert(expect.end(), tail.begin(), tail.end());
      // Pad the expected size to whole rows with a run of the last byte.
      const size_t rows = (expect.size() + width - 1) / width;
      // The decoder is asked for whole rows, so the remainder is filled up. For length 7 there are
      // 40 + 7 + 20 = 67 bytes: 7 rows of 10, and a pad of 3.
      const size_t pad = rows * width - expect.size();
      if (pad) s.Ref(1, static_cast<int>(pad));
      ModelRef(expect, 1, pad);
      Bytes out;
      ASSERT_EQ(Decompress(s.Bytes(), out, width, static_cast<int32_t>(rows)), EPA_OK);
      EXPECT_EQ(out, expect);
    }
  }
}

TEST(EpaDecompress, TokenPastTheEndOfTheOutputIsCut) {
  // Literal of 5 into 3 remaining bytes, then a reference cut short; trailing bytes ignored.
  Bytes out;
  // The output holds 5 * 2 = 10 bytes. Seven come from the first literal, so the second stores
  // three of its five and decoding ends. 0x99 carries the two-byte flag without a length byte
  // after it, and would be an error if it were still read as a token.
  CEpaStream a;
  a.Literal({1, 2, 3, 4, 5, 6, 7}).Literal({8, 9, 10, 11, 12}).Raw(0x99);
  ASSERT_EQ(Decompress(a.Bytes(), out, 5, 2), EPA_OK);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Eight bytes of output, three of them literal: the run of 500 is cut to 5 and still counts as
  // success.
  CEpaStream b;
  b.Literal({1, 2, 3}).Ref(1, 500);
  ASSERT_EQ(Decompress(b.Bytes(), out, 4, 2), EPA_OK);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 3, 3, 3, 3, 3}));
}

TEST(EpaDecompress, MalformedStreamsFail) {
  struct Case {
    const char* what;
    Bytes stream;
    int32_t width, rows;
  };
  // A high nibble of 0 is a literal run, other values name the distance class. An output left
  // unfilled is an error too: {0x02, 1, 2} is well formed but yields two of the four bytes wanted.
  // At width 1 the classes that subtract from the width fall to 0 or below, where nothing has been
  // produced yet to copy from.
  const Case cases[] = {
      {"empty stream", {}, 4, 1},
      {"stream ends early", {0x02, 1, 2}, 4, 1},
      {"literal past the data", {0x05, 1, 2}, 4, 2},
      {"two-byte token without its length byte", {0x02, 1, 2, 0x18}, 4, 4},
      {"reference before the start", {0x11}, 4, 1},
      {"reference further back than produced", {0x02, 1, 2, 0x21}, 4, 1},
      {"distance w-1 of a 1-wide image is 0", {0x01, 7, 0x51}, 1, 3},
      {"distance w-2 of a 1-wide image is -1", {0x01, 7, 0xD1}, 1, 3},
      {"distance 2w-2 of a 1-wide image is 0", {0x02, 7, 8, 0xC1}, 1, 3},
      {"three planes of 3w a bit short", {0x01, 9, 0xE2}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out;
    EXPECT_EQ(Decompress(c.stream, out, c.width, c.rows), EPA_ERR_DATA);
  }
}

TEST(EpaHeader, ErrorsInOrder) {
  EPAIMAGE img;
  img.format = 1;
  img.width = 2;
  img.height = 2;
  // Three planes of 2 x 2 pixels at 24 bits: 12 bytes.
  img.planes.assign(12, 5);
  const Bytes good = EpaWriter_Build(img);
  EPAINFO info;
  ASSERT_EQ(Epa_ReadHeader(good.data(), good.size(), &info), EPA_OK);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(info.bitsPerPixel, 24);
  EXPECT_EQ(info.paletteCount, 0);

  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    int result;
  };
  // Each case spoils one field of a file that was just accepted. Width and height are
  // little-endian at offsets 8 and 12: 0x80 in byte 15 sets the height's sign bit, and 0x40 in
  // byte 10 raises the width from 2 to 4194306, far more than so short a stream can expand to.
  const Case cases[] = {
      {"magic", 1, 'Q', EPA_ERR_MAGIC},   {"version 0", 2, 0, EPA_ERR_VERSION},
      {"version 2", 2, 2, EPA_ERR_VERSION}, {"kind 0", 3, 0, EPA_ERR_KIND},
      {"kind 3", 3, 3, EPA_ERR_KIND},     {"format 3", 4, 3, EPA_ERR_KIND},
      {"format 5", 4, 5, EPA_ERR_KIND},   {"width 0", 8, 0, EPA_ERR_DATA},
      {"negative height", 15, 0x80, EPA_ERR_DATA},
      {"more pixels than the stream can hold", 10, 0x40, EPA_ERR_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    bad[c.at] = c.value;
    // The width fills four bytes, so all of them have to be zero for the case to mean width 0.
    if (c.at == 8) bad[9] = bad[10] = bad[11] = 0;
    EXPECT_EQ(Epa_ReadHeader(bad.data(), bad.size(), &info), c.result);
  }
  // One byte is too short for the magic and reports that first; 15 bytes pass the magic but cut
  // off the last byte of the height.
  EXPECT_EQ(Epa_ReadHeader(good.data(), 1, &info), EPA_ERR_MAGIC);
  EXPECT_EQ(Epa_ReadHeader(good.data(), 15, &info), EPA_ERR_DATA);
}

TEST(EpaHeader, PaletteCountsDifferenceFieldsAndShortFiles) {
  EPAIMAGE img;
  img.format = 4;
  img.width = 3;
  img.height = 1;
  img.planes = {1, 2, 3, 9, 9, 9};
  // A stored count of 0 reads back as 256. At three bytes an entry that palette takes 768 bytes,
  // so a file cut to 56 + 767 is one byte short of it.
  img.paletteCount = 0;
  img.paletteCount2 = 16;
  img.difference = true;
  img.diffX = -7;
  img.diffY = 70000;
  img.baseName = "BG01.EPA";
  const Bytes file = EpaWriter_Build(img);
  EPAINFO info;
  ASSERT_EQ(Epa_ReadHeader(file.data(), file.size(), &info), EPA_OK);
  EXPECT_EQ(info.flags, EPA_FLAG_ALPHA | EPA_FLAG_DIFFERENCE);
  EXPECT_EQ(info.bitsPerPixel, 8);
  EXPECT_EQ(info.paletteCount, 256);
  EXPECT_EQ(info.paletteCount2, 16);
  EXPECT_EQ(info.diffX, -7);
  EXPECT_EQ(info.diffY, 70000);
  EXPECT_STREQ(info.baseName, "BG01.EPA");

  // The palette must be present, and the base name must end inside its 32 bytes.
  EXPECT_EQ(Epa_ReadHeader(file.data(), 56 + 767, &info), EPA_ERR_DATA);
  // The name field runs from offset 24 to 55. Filling all 32 bytes leaves no terminator, while the
  // 31 letters of the next case keep the zero in the last byte.
  Bytes unterminated = file;
  std::memset(unterminated.data() + 24, 'A', 32);
  EXPECT_EQ(Epa_ReadHeader(unterminated.data(), unterminated.size(), &info), EPA_ERR_DATA);
  Bytes full = file;
  std::memset(full.data() + 24, 'A', 31);
  ASSERT_EQ(Epa_ReadHeader(full.data(), full.size(), &info), EPA_OK);
  EXPECT_EQ(std::strlen(info.baseName), 31u);
}

// A header may ask for a picture its stream could expand to; past the decoded-size cap it is
// refused on the header, before any allocation, however long the stream.
TEST(EpaHeader, PicturesAboveTheSizeCapAreRefused) {
  struct Case {
    uint32_t width, height;
    int result;
  };
  // The cap counts pixels and not side lengths: 4096 x 4096 and 16777216 x 1 are the same number
  // and pass, and one more pixel or row is refused. 65535 x 65535 is 4294836225, which would be
  // negative in a signed 32-bit product.
  const Case cases[] = {
      {4096, 4096, EPA_OK},       // exactly at the cap
      {4096, 4097, EPA_ERR_DATA},
      {16777216, 1, EPA_OK},
      {16777217, 1, EPA_ERR_DATA},
      {65535, 65535, EPA_ERR_DATA},
  };
  EPAIMAGE img;
  img.format = 0;  // 8-bit: one plane, the palette first
  img.width = 1;
  img.height = 1;
  img.planes.assign(1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // A 1 x 1 file whose size fields are then overwritten. Two stream bytes expand to at most
    // 2047, just under 1024 for each byte, so 4096 x 4096 gets 16384 + 16 more. Without them the
    // check of size against stream length could refuse the picture, and the cap would go untested.
    Bytes data = EpaWriter_Build(img);
    for (int i = 0; i < 4; ++i) {
      data[8 + i] = static_cast<uint8_t>(c.width >> (8 * i));
      data[12 + i] = static_cast<uint8_t>(c.height >> (8 * i));
    }
    // Stream enough for the pixels at the greatest expansion.
    data.resize(data.size() + (uint64_t{c.width} * c.height) / 1024 + 16, 0);
    EPAINFO info;
    EXPECT_EQ(Epa_ReadHeader(data.data(), data.size(), &info), c.result);
  }
}

TEST(EpaDecode, EachFormatMatchesItsPixels) {
  // These widths give 9, 27, 36 and 153 pixels, so both multiples of four and odd remainders are
  // decoded, and width 1 is among them, where some distance classes are unusable.
  for (int32_t w : {1, 3, 4, 17}) {
    const int32_t h = 9;
    const size_t n = static_cast<size_t>(w) * h;
    const std::vector<uint32_t> px = TestPixels(w, h, 77u + w, true);
    // 24-bit and 32-bit from the planes of the pixels.
    for (int format : {1, 2}) {
      SCOPED_TRACE("width " + std::to_string(w) + " format " + std::to_string(format));
      const Bytes file = EpaWriter_FromBgra(format, w, h, px);
      std::vector<uint32_t> out(n, 0xDEADBEEF);
      if (w == 4) Epa_ReleaseWorkBuffer();  // a decode after the kept buffer went makes another
      ASSERT_EQ(Epa_DecodeBgra(file.data(), file.size(), out.data()), EPA_OK);
      for (size_t i = 0; i < n; ++i) {
        // A 24-bit file stores no alpha, so its pixels must come out opaque whatever alpha the
        // source had.
        const uint32_t expect = format == 2 ? px[i] : (px[i] | 0xFF000000u);
        ASSERT_EQ(out[i], expect) << "pixel " << i;
      }
    }
    // 8-bit with and without an alpha plane: palette lookup of the indices.
    EPAIMAGE img;
    img.width = w;
    img.height = h;
    // Entries are blue, green, red, with a different formula for each so that swapped channels are
    // noticed. Entry 100 is 100, 155 and 300 mod 256 = 44, which decodes to 0xFF2C9B64 when
    // opaque.
    for (int i = 0; i < 256; ++i) {
      img.palette.push_back(static_cast<uint8_t>(i));
      img.palette.push_back(static_cast<uint8_t>(255 - i));
      img.palette.push_back(static_cast<uint8_t>(i * 3));
    }
    Bytes indices(n), alpha(n);
    for (size_t i = 0; i < n; ++i) {
      indices[i] = static_cast<uint8_t>(px[i] >> 3);
      alpha[i] = static_cast<uint8_t>(px[i] >> 24);
    }
    for (int format : {0, 4}) {
      SCOPED_TRACE("width " + std::to_string(w) + " format " + std::to_string(format));
      img.format = format;
      img.planes = indices;
      // The alpha plane follows the whole index plane; it is not interleaved with it.
      if (format == 4) img.planes.insert(img.planes.end(), alpha.begin(), alpha.end());
      const Bytes file = EpaWriter_Build(img);
      std::vector<uint32_t> out(n);
      ASSERT_EQ(Epa_DecodeBgra(file.data(), file.size(), out.data()), EPA_OK);
      Bytes outIdx(n);
      // The indices alone come back for both formats: outIdx has room for one plane, so the alpha
      // plane must not be written to it.
      ASSERT_EQ(Epa_DecodeIndices(file.data(), file.size(), outIdx.data()), EPA_OK);
      EXPECT_EQ(outIdx, indices);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t k = indices[i];
        const uint32_t a = format == 4 ? alpha[i] : 255u;
        const uint32_t expect = k | (255 - k) << 8 | ((k * 3) & 0xFF) << 16 | a << 24;
        ASSERT_EQ(out[i], expect) << "pixel " << i;
      }
    }
  }
}

TEST(EpaDecode, FixtureStreamsUseEveryTokenKind) {
  // Planes built from copies at each class's distance in turn, with random bytes between
  // them, so the compressor uses every class; decoded as a real 32-bit image.
  const int32_t w = 23, h = 40;
  Bytes planes;
  uint32_t s = 99;
  // The comma operator steps the generator first and then returns bits 16 to 23 of the new state.
  auto rnd = [&s] { return s = s * 1103515245u + 12345u, static_cast<uint8_t>(s >> 16); };
  while (planes.size() < 4 * 92) planes.push_back(rnd());
  // The class runs from 1 to 15 and starts over, since 15 % 15 + 1 = 1. The 368 random bytes put
  // in first are more than any class reaches back at width 23, so ModelRef has a source from the
  // first round on.
  for (int n = 1; planes.size() < static_cast<size_t>(w) * h * 4; n = n % 15 + 1) {
    // 300 is above the 7 that a one-byte token can hold, so class 1 needs two-byte references. The
    // others get 3 to 22 bytes.
    const size_t len = n == 1 ? 300 : 3 + rnd() % 20;
    ModelRef(planes, EpaWriter_Distance(n, w), len);
    for (int i = 0; i < 3; ++i) planes.push_back(rnd());
  }
  // The last round may run past the four planes of 920 bytes, so the surplus is cut off.
  planes.resize(static_cast<size_t>(w) * h * 4);
  EPASTREAMSTATS stats;
  EPAIMAGE img;
  img.format = 2;
  img.width = w;
  img.height = h;
  img.planes = planes;
  const Bytes file = EpaWriter_Build(img, &stats);
  EXPECT_GT(stats.literalRuns, 0u);
  EXPECT_GT(stats.twoByteRefs, 0u);
  // Proves that the file really exercises every class; without it a change in the writer's choices
  // could quietly narrow what the decode below covers.
  for (int n = 1; n <= 15; ++n) EXPECT_GT(stats.refs[n], 0u) << "class " << n;

  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  ASSERT_EQ(Epa_DecodeBgra(file.data(), file.size(), out.data()), EPA_OK);
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    // The planes lie one after another as blue, green, red and alpha, so one pixel's bytes are n
    // apart.
    const uint32_t expect = planes[i] | planes[n + i] << 8 | planes[2 * n + i] << 16 |
                            static_cast<uint32_t>(planes[3 * n + i]) << 24;
    ASSERT_EQ(out[i], expect) << i;
  }
}

TEST(EpaDecode, IndicesOfAnImageThatIsNotEightBit) {
  const Bytes file = EpaWriter_FromBgra(1, 2, 2, {1, 2, 3, 4});
  Bytes out(4, 0x55);
  // A 24-bit image has no indices. The call reports this with EPA_ERR_MEMORY and must leave the
  // output as it was.
  EXPECT_EQ(Epa_DecodeIndices(file.data(), file.size(), out.data()), EPA_ERR_MEMORY);
  EXPECT_EQ(out, Bytes(4, 0x55));
}

TEST(EpaDecode, TruncatedFilesFailAtEveryLength) {
  const std::vector<uint32_t> px = TestPixels(6, 5, 9, true);
  const Bytes file = EpaWriter_FromBgra(2, 6, 5, px);
  std::vector<uint32_t> out(px.size());
  for (size_t len = 0; len < file.size(); ++len) {
    // The prefix is copied to its own vector, so a read beyond the cut leaves that data instead of
    // quietly finding the rest of the file.
    Bytes cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(len));
    EXPECT_NE(Epa_DecodeBgra(cut.data(), cut.size(), out.data()), EPA_OK) << len;
    int32_t w, h, bpp;
    EXPECT_EQ(Image_Decode(0, cut.data(), cut.size(), &w, &h, &bpp), nullptr) << len;
  }
}

TEST_F(TempGame, DifferenceImageMergesOntoItsBase) {
  const std::vector<uint32_t> basePx = TestPixels(640, 480, 1, false);
  WriteGraph("BG01.EPA", EpaWriter_FromBgra(1, 640, 480, basePx));
  const std::vector<uint32_t> diffPx = TestPixels(20, 10, 2, true);
  EPAIMAGE diff;
  diff.format = 2;
  diff.width = 20;
  diff.height = 10;
  diff.planes = EpaWriter_PlanesFromBgra(diffPx, 2);
  diff.difference = true;
  diff.diffX = 100;
  diff.diffY = 50;
  diff.baseName = "BG01.EPA";
  const Bytes file = EpaWriter_Build(diff);

  // Without a border, and with one repeating the edges (the base's block takes its room).
  for (int mode : {IMAGE_BORDER_NONE, IMAGE_BORDER_REPEAT}) {
    SCOPED_TRACE(mode);
    // The border adds one pixel on each side, making 642 x 482. The loops start at -b so that x
    // and y stay in the base's coordinates.
    const int32_t b = mode == IMAGE_BORDER_NONE ? 0 : 1;
    int32_t w = 0, h = 0, bpp = 0;
    uint32_t* px = Image_Decode(mode, file.data(), file.size(), &w, &h, &bpp);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 640 + 2 * b);
    EXPECT_EQ(h, 480 + 2 * b);
    EXPECT_EQ(bpp, 32);
    for (int32_t y = -b; y < 480 + b; ++y) {
      for (int32_t x = -b; x < 640 + b; ++x) {
        // Clamping gives the expected border: (-1, -1) must repeat the base pixel (0, 0).
        const int32_t sx = std::clamp(x, 0, 639), sy = std::clamp(y, 0, 479);
        const bool inside = sx >= 100 && sx < 120 && sy >= 50 && sy < 60;
        // Inside the rectangle the difference pixel replaces the base pixel with its alpha and is
        // not blended. At (105, 52) it is diffPx[2 * 20 + 5].
        const uint32_t expect = inside ? diffPx[(sy - 50) * 20 + (sx - 100)]
                                       : (basePx[sy * 640 + sx] | 0xFF000000u);
        ASSERT_EQ(px[(y + b) * w + (x + b)], expect) << x << "," << y;
      }
    }
    Image_Free(px);
  }
}

TEST_F(TempGame, DifferenceImageIsClippedToItsBase) {
  const std::vector<uint32_t> basePx(8 * 6, 0xFF000000u);
  WriteGraph("B.EPA", EpaWriter_FromBgra(2, 8, 6, basePx));
  const std::vector<uint32_t> diffPx = TestPixels(5, 4, 3, true);
  struct Case {
    int32_t x, y;
  };
  // At (-2, -1) the 5 x 4 picture keeps 3 x 3 pixels in the top left corner, at (6, 4) it keeps 2
  // x 2 in the bottom right. The other three miss the base altogether, and must still return the
  // base unchanged rather than fail.
  for (Case c : {Case{-2, -1}, Case{6, 4}, Case{-10, 0}, Case{3, 100}, Case{INT32_MAX, INT32_MIN}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EPAIMAGE diff;
    diff.format = 2;
    diff.width = 5;
    diff.height = 4;
    diff.planes = EpaWriter_PlanesFromBgra(diffPx, 2);
    diff.difference = true;
    diff.diffX = c.x;
    diff.diffY = c.y;
    diff.baseName = "B.EPA";
    const Bytes file = EpaWriter_Build(diff);
    int32_t w = 0, h = 0, bpp = 0;
    uint32_t* px = Image_Decode(0, file.data(), file.size(), &w, &h, &bpp);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 6);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        // 64 bits are needed here: 0 - INT32_MIN is 2147483648, which does not fit in 32.
        const int64_t dx = int64_t{x} - c.x, dy = int64_t{y} - c.y;
        const bool inside = dx >= 0 && dx < 5 && dy >= 0 && dy < 4;
        ASSERT_EQ(px[y * 8 + x], inside ? diffPx[dy * 5 + dx] : 0xFF000000u) << x << "," << y;
      }
    }
    Image_Free(px);
  }
}

TEST_F(TempGame, DifferenceImageWithoutAUsableBaseGivesNothing) {
  EPAIMAGE diff;
  diff.format = 1;
  diff.width = 2;
  diff.height = 2;
  diff.planes.assign(12, 1);
  diff.difference = true;
  diff.baseName = "MISSING.EPA";
  int32_t w, h, bpp;
  Bytes file = EpaWriter_Build(diff);
  EXPECT_EQ(Image_Decode(0, file.data(), file.size(), &w, &h, &bpp), nullptr);

  // A base that is a BMP, and a base whose stream is broken.
  Bytes bmp(62, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  WriteGraph("NOTEPA.BMP", bmp);
  diff.baseName = "NOTEPA.BMP";
  file = EpaWriter_Build(diff);
  EXPECT_EQ(Image_Decode(0, file.data(), file.size(), &w, &h, &bpp), nullptr);

  Bytes broken = EpaWriter_FromBgra(1, 4, 4, std::vector<uint32_t>(16, 7));
  // With its last byte gone the header is still whole, but the stream ends before the planes are
  // full, so the failure comes from decoding the base.
  broken.resize(broken.size() - 1);
  WriteGraph("BROKEN.EPA", broken);
  diff.baseName = "BROKEN.EPA";
  file = EpaWriter_Build(diff);
  EXPECT_EQ(Image_Decode(0, file.data(), file.size(), &w, &h, &bpp), nullptr);
}

TEST_F(TempGame, BaseOfABaseIsNotMerged) {
  // The base is itself a difference image: its own pixels and size are used as they are.
  EPAIMAGE mid;
  mid.format = 2;
  mid.width = 3;
  mid.height = 2;
  mid.planes = EpaWriter_PlanesFromBgra(std::vector<uint32_t>(6, 0x11223344u), 2);
  mid.difference = true;
  mid.baseName = "ROOT.EPA";  // never opened
  WriteGraph("MID.EPA", EpaWriter_Build(mid));
  // The copy keeps the format and the difference flag, so everything else that differs has to be
  // set again. ROOT.EPA is not in the folder: following the chain past MID.EPA would fail as it
  // does for a missing base.
  EPAIMAGE top = mid;
  top.width = 1;
  top.height = 1;
  top.planes = EpaWriter_PlanesFromBgra({0xAABBCCDDu}, 2);
  // Offset (2, 1) in the 3 x 2 base is index 1 * 3 + 2 = 5, so just the last pixel changes.
  top.diffX = 2;
  top.diffY = 1;
  top.baseName = "MID.EPA";
  const Bytes file = EpaWriter_Build(top);
  int32_t w, h, bpp;
  uint32_t* px = Image_Decode(0, file.data(), file.size(), &w, &h, &bpp);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint32_t>(px, px + 6),
            (std::vector<uint32_t>{0x11223344u, 0x11223344u, 0x11223344u, 0x11223344u,
                                   0x11223344u, 0xAABBCCDDu}));
  Image_Free(px);
}
