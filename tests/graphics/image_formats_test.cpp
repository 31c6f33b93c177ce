/*
 * Builds small BMP, TGA, thumbnail and EPA files in memory and checks what the image decoders make
 * of them, then checks the bytes, size and failure handling of the 24-bit BMP writer. Pixels are
 * passed around as 32-bit values, top row first, and the builders turn them into each format's
 * layout. Decoder tests mostly go through a wrapper that copies the result and frees the library's
 * buffer, while the mask and size-cap tests call the library and free by hand. The last test
 * drives a file fault hook through a global counter, which must be set before each write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "storage/file_write.h"
#include "support/epa_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Writes the low n bytes of v, least significant first, so Put(b, 10, 54, 4) stores 54, 0, 0, 0.
// Higher bytes are dropped, which is how Rows strips alpha at 24 bits and keeps just the index at
// 8. The vector is not grown, so at + n must lie within it.
void Put(Bytes& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Stored rows of width w at the given depth, bottom-up unless topDown, padded to 4 bytes.
Bytes Rows(const Pixels& px, int32_t w, int32_t h, int bpp, bool topDown) {
  const size_t bytes = static_cast<size_t>(bpp / 8);
  // Rounds the row up to a multiple of 4: three 24-bit pixels take 9 bytes and get a stride of 12,
  // while four take 12 and need no padding.
  const size_t stride = (w * bytes + 3) & ~size_t{3};
  Bytes out(stride * h, 0xA5);  // padding bytes that must never show
  for (int32_t r = 0; r < h; ++r) {
    // px is top row first, so a bottom-up file starts with row h - 1. With h = 2, stored row 0
    // comes from image row 1.
    const int32_t src = topDown ? r : h - 1 - r;
    for (int32_t x = 0; x < w; ++x) Put(out, r * stride + x * bytes, px[src * w + x], static_cast<int>(bytes));
  }
  return out;
}

// Puts a 54-byte header before the rows: 14 bytes of file header and 40 of info header. The file
// size field stays zero and no palette is written, even at 8 bits, so the decoders are tested
// without either. Called with no pixels and a size of 0 x 0 it returns a bare header, which the
// size-cap test then fills in.
Bytes MakeBmp(const Pixels& px, int32_t w, int32_t h, int bpp, bool topDown = false) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 10, 54, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, static_cast<uint32_t>(w), 4);
  // A negative height is how a BMP marks its rows as top-down; the rows below must be built with
  // the same flag or the picture comes out flipped.
  Put(b, 22, static_cast<uint32_t>(topDown ? -h : h), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, static_cast<uint32_t>(bpp), 2);
  const Bytes rows = Rows(px, w, h, bpp, topDown);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// The rows are bottom-up and have the same 4-byte padding as the BMP ones, so a width of 3 at 8
// bits takes 4 bytes per row here too.
Bytes MakeTga(const Pixels& px, int32_t w, int32_t h, int bpp) {
  Bytes b(18, 0);
  // TGA image type 3 is uncompressed greyscale and 2 is uncompressed true colour.
  b[2] = bpp == 8 ? 3 : 2;
  Put(b, 12, static_cast<uint32_t>(w), 2);
  Put(b, 14, static_cast<uint32_t>(h), 2);
  b[16] = static_cast<uint8_t>(bpp);
  const Bytes rows = Rows(px, w, h, bpp, false);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// A 16-byte header followed by 4 bytes per pixel in the order of px: top row first, with no row
// padding to skip.
Bytes MakeThumb(const Pixels& px, int32_t w, int32_t h) {
  Bytes b(16, 0);
  b[0] = 'T';
  b[1] = 'H';
  b[2] = 'U';
  b[3] = 'M';
  Put(b, 8, static_cast<uint32_t>(w), 2);
  Put(b, 12, static_cast<uint32_t>(h), 2);
  for (uint32_t p : px) {
    b.resize(b.size() + 4);
    Put(b, b.size() - 4, p, 4);
  }
  return b;
}

// Gives neighbouring pixels different values in all four channels, so swapped channels, shifted
// columns or flipped rows show up in a comparison. Pixel 0 is 0x10203040 and pixel 1 is
// 0x01233547. For the eight pixels or fewer used here alpha stays below 0xFF, so a reader that
// forces it opaque differs from one that keeps it.
Pixels Sample(int32_t w, int32_t h) {
  Pixels px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = static_cast<uint32_t>(0x10203040u + i * 0x01030507u) ^ static_cast<uint32_t>(i << 28);
  return px;
}

struct Decoded {
  Pixels pixels;
  // Starting at -1 makes an output the decoder did not write stand out from a real size or depth.
  int32_t w = -1, h = -1, bpp = -1;
  bool ok = false;
};

Decoded Decode(const Bytes& data, int border = 0) {
  Decoded d;
  uint32_t* p = Image_Decode(border, data.data(), data.size(), &d.w, &d.h, &d.bpp);
  if (p) {
    d.ok = true;
    // d.w and d.h are the decoded size, border included, so they give the length of the buffer.
    // The copy has to come before Image_Free.
    d.pixels.assign(p, p + static_cast<size_t>(d.w) * d.h);
    Image_Free(p);
  }
  return d;
}

// Number of Write steps still allowed to succeed; set it again before each use, as the hook counts
// it down.
int g_writesBeforeFailure = 0;
bool FailAfterWrites(FileWriteStep step, const char*) {
  // The step is tested first, so other steps neither fail nor use up the count. Starting from 1,
  // the first write sees 1 and passes, and the second sees 0 and fails, as do later ones.
  return step == FileWriteStep::Write && g_writesBeforeFailure-- <= 0;
}

// The expected result for 24-bit sources, which store no alpha and must decode as fully opaque.
Pixels Opaque(Pixels px) {
  for (uint32_t& p : px) p |= 0xFF000000u;
  return px;
}

}  // namespace

TEST(ImageDecode, BmpTgaAndThumbnailAtWidthsThreeAndFour) {
  // At 24 bits width 3 has three padding bytes per row and width 4 has none, so both a reader that
  // ignores padding and one that adds it needlessly are caught.
  for (int32_t w : {3, 4}) {
    const int32_t h = 2;
    const Pixels px = Sample(w, h);
    struct Case {
      const char* what;
      Bytes file;
      int bpp;
      Pixels expect;
    };
    const Case cases[] = {
        {"bmp 24", MakeBmp(px, w, h, 24), 24, Opaque(px)},
        {"bmp 32", MakeBmp(px, w, h, 32), 32, px},
        {"bmp 24 top-down", MakeBmp(px, w, h, 24, true), 24, Opaque(px)},
        {"bmp 32 top-down", MakeBmp(px, w, h, 32, true), 32, px},
        {"tga 24", MakeTga(px, w, h, 24), 24, Opaque(px)},
        {"tga 32", MakeTga(px, w, h, 32), 32, px},
        {"thumbnail", MakeThumb(px, w, h), 32, px},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " width " + std::to_string(w));
      const Decoded d = Decode(c.file);
      ASSERT_TRUE(d.ok);
      EXPECT_EQ(d.w, w);
      EXPECT_EQ(d.h, h);
      EXPECT_EQ(d.bpp, c.bpp);
      EXPECT_EQ(d.pixels, c.expect);
    }
  }
  // A 3 x 2 24-bit BMP has rows of 12 bytes: 9 data bytes and 3 padding bytes.
  EXPECT_EQ(MakeBmp(Sample(3, 2), 3, 2, 24).size(), 54u + 24u);
}

TEST(ImageDecode, BadRastersGiveNothing) {
  const Pixels px = Sample(3, 2);
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes shortBmp = MakeBmp(px, 3, 2, 24);
  // The file drops from 78 to 74 bytes, losing three padding bytes and one byte of pixel data.
  shortBmp.resize(shortBmp.size() - 4);  // last row's padding may be missing, not its data
  Bytes depth16 = MakeBmp(px, 3, 2, 24);
  Put(depth16, 28, 16, 2);
  Bytes zeroWidth = MakeBmp(px, 3, 2, 24);
  Put(zeroWidth, 18, 0, 4);
  Bytes hugeBmp = MakeBmp(px, 3, 2, 32);
  // At 4 bytes per pixel this row needs 0x1FFFFFFFC bytes, which no longer fits in 32 bits.
  Put(hugeBmp, 18, 0x7FFFFFFF, 4);
  Bytes farOffset = MakeBmp(px, 3, 2, 24);
  // Adding the 24 bytes of rows to this offset in 32 bits would wrap round to 8, which looks like
  // a place inside the file.
  Put(farOffset, 10, 0xFFFFFFF0u, 4);
  Bytes minHeight = MakeBmp(px, 3, 2, 24);
  // Read as a signed value this is -2147483648, whose positive counterpart does not fit in
  // int32_t, so it cannot simply be negated as a top-down height.
  Put(minHeight, 22, 0x80000000u, 4);
  Bytes bigTga = MakeTga(px, 3, 2, 32);
  // 65535 x 65535 pixels exceed a signed 32-bit count, and at 4 bytes each they need about 17 GB.
  Put(bigTga, 12, 0xFFFF, 2);
  Put(bigTga, 14, 0xFFFF, 2);
  // This file is well formed: Image_DecodeMask8 reads the same kind, but Image_Decode gives
  // nothing for it.
  Bytes tga8 = MakeTga(px, 3, 2, 8);
  Bytes bigThumb = MakeThumb(px, 3, 2);
  // The header now claims three rows, or 36 bytes, while 24 are present.
  Put(bigThumb, 12, 3, 2);
  const Case cases[] = {
      {"bmp short by a data byte", shortBmp},
      {"bmp depth 16", depth16},
      {"bmp width 0", zeroWidth},
      {"bmp wider than its data", hugeBmp},
      {"bmp data offset past the end", farOffset},
      {"bmp height of the most negative value", minHeight},
      {"tga larger than its data", bigTga},
      {"tga of 8 bits", tga8},
      {"thumbnail taller than its data", bigThumb},
      {"bmp header only", Bytes{'B', 'M', 0, 0}},
      {"thumbnail header only", Bytes{'T', 'H'}},
      {"nothing", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Decode(c.file).ok);
  }
  // The counterpart of shortBmp: taking away three bytes removes padding alone, so the picture
  // must still decode.
  Bytes lastPaddingMissing = MakeBmp(px, 3, 2, 24);
  lastPaddingMissing.resize(lastPaddingMissing.size() - 3);
  EXPECT_TRUE(Decode(lastPaddingMissing).ok);
}

// The decoded-size cap holds for every reader: a picture of 16,777,216 pixels decodes, one row
// more is refused on its header even with every byte of it present.
TEST(ImageDecode, PicturesAboveTheSizeCapAreRefused) {
  // The reader's header with the size written in (fields of n bytes at wAt and hAt), followed
  // by every byte of its rows.
  auto sized = [](Bytes header, size_t wAt, size_t hAt, int n, uint32_t w, uint32_t h, size_t rowBytes) {
    Put(header, wAt, w, n);
    Put(header, hAt, h, n);
    // Supplying the full pixel data means a refusal must come from the size cap and not from short
    // input.
    header.resize(header.size() + rowBytes * h, 0);
    return header;
  };
  // The same row rounding as in Rows: 4096 pixels give 12288 bytes and 4097 give 12292.
  const auto padded24 = [](uint32_t w) { return size_t{(w * 3 + 3) & ~3u}; };
  struct Case {
    const char* what;
    // Files are built one at a time inside the loop, since each takes roughly 50 to 67 MB.
    std::function<Bytes()> make;
    uint32_t w, h;
    bool ok;
  };
  // The returned lambda copies w and h because it runs after this call has ended.
  auto bmp = [&](uint32_t w, uint32_t h) { return [=] { return sized(MakeBmp({}, 0, 0, 24), 18, 22, 4, w, h, padded24(w)); }; };
  auto tga = [&](uint32_t w, uint32_t h) { return [=] { return sized(MakeTga({}, 0, 0, 24), 12, 14, 2, w, h, padded24(w)); }; };
  auto thumb = [&](uint32_t w, uint32_t h) { return [=] { return sized(MakeThumb({}, 0, 0), 8, 12, 2, w, h, size_t{w} * 4); }; };
  const Case cases[] = {
      {"bmp at the cap", bmp(4096, 4096), 4096, 4096, true},
      {"bmp past the cap", bmp(4096, 4097), 4096, 4097, false},
      {"bmp one long row past the cap", bmp(16777217, 1), 16777217, 1, false},
      {"tga at the cap", tga(4096, 4096), 4096, 4096, true},
      {"tga past the cap", tga(4097, 4096), 4097, 4096, false},
      {"thumbnail at the cap", thumb(4096, 4096), 4096, 4096, true},
      {"thumbnail past the cap", thumb(4096, 4097), 4096, 4097, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = c.make();
    int32_t w = 0, h = 0, bpp = 0;
    uint32_t* p = Image_Decode(0, file.data(), file.size(), &w, &h, &bpp);
    EXPECT_EQ(p != nullptr, c.ok);
    if (p != nullptr) {
      EXPECT_EQ(w, static_cast<int32_t>(c.w));
      EXPECT_EQ(h, static_cast<int32_t>(c.h));
    }
    // Refused cases reach this call too, with a null pointer.
    Image_Free(p);
  }
}

TEST(ImageDecode, BorderModes) {
  // Mode 2 on a 4 x 4 opaque image: the outer two rings transparent, the inner 2 x 2 opaque.
  Pixels px(16);
  for (size_t i = 0; i < 16; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i);
  Decoded d = Decode(MakeBmp(px, 4, 4, 32), 2);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.w, 6);
  ASSERT_EQ(d.h, 6);
  EXPECT_EQ(d.bpp, 32);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      // The one-pixel border puts source pixel (0, 0) at (1, 1). The added ring and the image's
      // own edge ring are transparent, leaving x and y of 2 and 3.
      const bool inner = x >= 2 && x < 4 && y >= 2 && y < 4;
      // Clamping picks the nearest source pixel for the border: x = 0 gives -1 and then 0, and x =
      // 5 gives 4 and then 3.
      const int32_t sx = std::clamp(x - 1, 0, 3), sy = std::clamp(y - 1, 0, 3);
      const uint32_t colour = static_cast<uint32_t>(sy * 4 + sx);
      // Transparent pixels must keep their colour and lose just the alpha. At (3, 2) the source is
      // column 2 of row 1, so the value is 0xFF000006.
      EXPECT_EQ(d.pixels[y * 6 + x], colour | (inner ? 0xFF000000u : 0u)) << x << "," << y;
    }
  }
  // Mode 1 repeats the edges, corners included.
  d = Decode(MakeThumb({1, 2, 3, 4, 5, 6}, 3, 2), 1);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.w, 5);
  ASSERT_EQ(d.h, 4);
  EXPECT_EQ(d.pixels, (Pixels{1, 1, 2, 3, 3,  //
                              1, 1, 2, 3, 3,  //
                              4, 4, 5, 6, 6,  //
                              4, 4, 5, 6, 6}));
  // An EPA image keeps its header's depth; the border changes only the size.
  d = Decode(EpaWriter_FromBgra(1, 1, 1, {0x123456}), 1);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.bpp, 24);
  // One pixel plus the border makes 3 x 3, and alpha becomes 0xFF although the input had none.
  EXPECT_EQ(d.pixels, Pixels(9, 0xFF123456u));
}

TEST(ImageDecodeMask8, EpaBmpAndTga) {
  // 8-bit EPA: the index plane. A 24-bit EPA: zeros of its size, its own depth.
  EPAIMAGE img;
  img.format = 4;
  img.width = 3;
  img.height = 2;
  // The first six bytes are the 3 x 2 index plane; the 200s form a second plane that must not
  // reach the mask.
  img.planes = {1, 2, 3, 4, 5, 6, 200, 200, 200, 200, 200, 200};
  Bytes file = EpaWriter_Build(img);
  int32_t w = 0, h = 0, bpp = 0;
  uint8_t* m = Image_DecodeMask8(file.data(), file.size(), &w, &h, &bpp);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Bytes(m, m + 6), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(bpp, 8);
  Image_Free(m);
  file = EpaWriter_FromBgra(1, 3, 2, Sample(3, 2));
  m = Image_DecodeMask8(file.data(), file.size(), &w, &h, &bpp);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(bpp, 24);
  EXPECT_EQ(Bytes(m, m + 6), Bytes(6, 0));
  Image_Free(m);

  // 8-bit BMP (bottom-up and top-down) and TGA of width 3: 4-byte rows, padding skipped.
  const Pixels idx = {10, 11, 12, 20, 21, 22};
  // Each builder stores the low byte of an index, and the three row layouts must give the same
  // top-down mask.
  for (const Bytes& f : {MakeBmp(idx, 3, 2, 8), MakeBmp(idx, 3, 2, 8, true), MakeTga(idx, 3, 2, 8)}) {
    m = Image_DecodeMask8(f.data(), f.size(), &w, &h, &bpp);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bpp, 8);
    EXPECT_EQ(Bytes(m, m + 6), (Bytes{10, 11, 12, 20, 21, 22}));
    Image_Free(m);
  }
  // Other depths, short data and broken EPA streams give nothing.
  Bytes shortTga = MakeTga(idx, 3, 2, 8);
  // Each row is three data bytes and one padding byte, so two removals are needed to reach pixel
  // data.
  shortTga.pop_back();
  shortTga.pop_back();
  Bytes brokenEpa = EpaWriter_Build(img);
  brokenEpa.resize(16 + 768 + 3);  // inside the first literal run of the index plane
  // The 24-bit BMP decodes as a picture but has no mask, unlike the 24-bit EPA above, which gives
  // zeros.
  for (const Bytes& f : {MakeBmp(Sample(3, 2), 3, 2, 24), shortTga, brokenEpa}) {
    EXPECT_EQ(Image_DecodeMask8(f.data(), f.size(), &w, &h, &bpp), nullptr);
  }
}

TEST(ImageWriteBmp24, BytesOfASmallImage) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("morva_bmp_" + std::to_string(::getpid()) + ".bmp"))
          .string();
  // 3 x 2, top-down: row 0 red, green, blue; row 1 white, black, grey. Alpha is dropped.
  const Pixels px = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x12808080u};
  ASSERT_EQ(Image_WriteBmp24(path.c_str(), 3, 2, px.data()), 1);
  std::ifstream f(path, std::ios::binary);
  // Stream-buffer iterators read raw bytes without skipping whitespace values. The extra
  // parentheses keep this from being parsed as a function declaration.
  const Bytes got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The total is 54 + 2 x 12 = 78 bytes. Pixels are stored blue, green, red, so the red one
  // becomes 0, 0, 255, and the padding must be zero.
  const Bytes expect = {
      'B', 'M', 78, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,  40, 0, 0, 0,  // file header, info size
      3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  24, 0, 0, 0,  // size, planes, depth
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  // resolution, colours
      255, 255, 255,  0, 0, 0,  128, 128, 128,  0, 0, 0,               // bottom row first
      0, 0, 255,  0, 255, 0,  255, 0, 0,  0, 0, 0,                     // then the top row
  };
  EXPECT_EQ(got, expect);
  std::filesystem::remove(path);
}

TEST(ImageWriteBmp24, SizeOfAScreenAndFailures) {
  const auto dir = std::filesystem::temp_directory_path() / ("morva_bmpw_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Pixels px(1024 * 768, 0xFF336699u);
  const std::string path = (dir / "shot.bmp").string();
  ASSERT_EQ(Image_WriteBmp24(path.c_str(), 1024, 768, px.data()), 1);
  // 54 + 1024 x 3 x 768; a row of 3072 bytes needs no padding.
  EXPECT_EQ(std::filesystem::file_size(path), 2359350u);
  // Folders written with '\' are accepted.
  const std::string backslash = dir.string() + "\\shot2.bmp";
  ASSERT_EQ(Image_WriteBmp24(backslash.c_str(), 2, 1, px.data()), 1);
  // Two pixels take 6 bytes, padded to 8, after the 54-byte header.
  EXPECT_EQ(std::filesystem::file_size(dir / "shot2.bmp"), 62u);
  // A folder that does not exist, or an empty image: 0 and no file.
  const std::string missing = (dir / "no" / "shot.bmp").string();
  EXPECT_EQ(Image_WriteBmp24(missing.c_str(), 2, 2, px.data()), 0);
  EXPECT_FALSE(std::filesystem::exists(missing));
  const std::string empty = (dir / "empty.bmp").string();
  EXPECT_EQ(Image_WriteBmp24(empty.c_str(), 0, 2, px.data()), 0);
  EXPECT_EQ(Image_WriteBmp24(empty.c_str(), 2, 2, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(empty));
  std::filesystem::remove_all(dir);
}

TEST(ImageWriteBmp24, FailedAppendLeavesNoFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("morva_bmpf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.bmp").string();
  // Large enough for the writer to make more than three writes, so the case with three successes
  // still meets a failure.
  const Pixels px(1024 * 768, 0xFF336699u);
  // The header, the first batch of rows or a later batch fails.
  for (int okWrites : {0, 1, 2, 3}) {
    g_writesBeforeFailure = okWrites;
    File_SetFaultHook(FailAfterWrites);
    // An EXPECT rather than an ASSERT, so a mismatch does not leave the test before the global
    // hook is cleared.
    EXPECT_EQ(Image_WriteBmp24(path.c_str(), 1024, 768, px.data()), 0);
    File_SetFaultHook(nullptr);
    // From one allowed write on, part of the file has already been written, so the writer has to
    // remove it itself.
    EXPECT_FALSE(std::filesystem::exists(path)) << okWrites;
  }
  std::filesystem::remove_all(dir);
}
