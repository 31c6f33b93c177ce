// Textures and surfaces: creation, pixel conversion, uploads through the lock or a staging
// texture, the 256-pixel staging path and back-buffer read-back.
#include <cstring>
#include <vector>

#include "gfxdev_fixture.h"

namespace {

// 32-bit pixels as the engine keeps them (bytes B, G, R, A) from ARGB values.
std::vector<uint8_t> Bgra(const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out(argb.size() * 4);
  // Copying the raw bytes gives this order only on a little-endian machine: 0x80123456 becomes 56
  // 34 12 80.
  std::memcpy(out.data(), argb.data(), out.size());  // little-endian: B, G, R, A
  return out;
}

// Channels are cut down to their top bits, not rounded, and the low byte is stored first. For
// R5G6B5, 0x00123456 gives red 0x12 >> 3 = 2, green 0x34 >> 2 = 13 and blue 0x56 >> 3 = 10, which
// pack to 0x11AA and are stored as AA 11.
TEST(GfxConvert, EachFormatPacksAsItsTableSays) {
  struct Case {
    GpuFormat format;
    bool opaque;
    uint32_t argb;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {GpuFormat::R5G6B5, false, 0xFFFF0000u, {0x00, 0xF8}},  // pure red: 0xF800
      {GpuFormat::R5G6B5, false, 0x00123456u, {0xAA, 0x11}},
      {GpuFormat::A1R5G5B5, false, 0xFFFF0000u, {0x00, 0xFC}},
      {GpuFormat::X1R5G5B5, false, 0x00123456u, {0xCA, 0x08}},  // alpha 0: top bit clear
      {GpuFormat::A1R5G5B5, false, 0x01123456u, {0xCA, 0x88}},  // any alpha: top bit set
      {GpuFormat::A4R4G4B4, false, 0xFFFF0000u, {0x00, 0xFF}},
      {GpuFormat::X4R4G4B4, false, 0x7F123456u, {0x35, 0x71}},
      {GpuFormat::R8G8B8, false, 0x80123456u, {0x56, 0x34, 0x12}},
      {GpuFormat::A8R8G8B8, false, 0x00123456u, {0x56, 0x34, 0x12, 0x00}},
      {GpuFormat::X8R8G8B8, false, 0x40123456u, {0x56, 0x34, 0x12, 0x40}},
      {GpuFormat::A8R8G8B8, true, 0x00123456u, {0x56, 0x34, 0x12, 0xFF}},
      {GpuFormat::D16, false, 0xFFFFFFFFu, {0xEE, 0xEE, 0xEE, 0xEE}},  // not listed: untouched
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> src = Bgra({c.argb});
    // The filler shows whether anything was written: for the unlisted format all four bytes must
    // still be 0xEE.
    std::vector<uint8_t> dst(4, 0xEE);
    GfxDevice_ConvertPixels(src.data(), dst.data(), GPURECT{0, 0, 1, 1}, 0, 0, 4, 4, c.format, c.opaque);
    // Cuts the result to the format's pixel size, so bytes past a 2- or 3-byte pixel are not
    // compared.
    dst.resize(c.bytes.size());
    EXPECT_EQ(dst, c.bytes) << "format " << static_cast<int>(c.format) << " pixel " << std::hex << c.argb;
  }
}

TEST(GfxConvert, RectanglesLandAtTheDestinationPoint) {
  // Source 4 x 3 with a pitch of 5 pixels; copy (1, 1)-(3, 3) to (2, 1) of a 5 x 4 target in
  // 16-bit pixels with a pitch of 12 bytes.
  std::vector<uint32_t> src(5 * 3);
  // Moving i up by 19 raises red by 8 per pixel, exactly one step of a 5-bit channel, so all 15
  // source pixels stay distinct after packing to 16 bits.
  for (uint32_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | (i << 19);  // red rises
  std::vector<uint8_t> srcBytes = Bgra(src);
  // Each row has 6 pixels for a target 5 wide. The sixth is padding and must keep the filler, as
  // must everything outside the rectangle.
  std::vector<uint16_t> dst(6 * 4, 0xABCD);
  GfxDevice_ConvertPixels(srcBytes.data(), dst.data(), GPURECT{1, 1, 3, 3}, 2, 1, 20, 12, GpuFormat::R5G6B5, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      uint16_t want = 0xABCD;
      if (x >= 2 && x < 4 && y >= 1 && y < 3) {
        // Turns a destination pixel back into its source index: (2, 1) comes from (1, 1), which is
        // 1 * 5 + 1 = 6, with red 0x30 and so 0x3000 in the target.
        uint32_t i = static_cast<uint32_t>((y - 1 + 1) * 5 + (x - 2 + 1));
        want = static_cast<uint16_t>(((i << 3) & 0xF8) << 8);
      }
      EXPECT_EQ(dst[y * 6 + x], want) << x << ", " << y;
    }
  }
}

// Each test starts with a fresh windowed device. A failed start is a fatal failure in SetUp, so
// the test body does not run without a device.
class TextureTest : public GfxDevTest {
 protected:
  void SetUp() override {
    GfxDevTest::SetUp();
    ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  }
  static std::vector<uint32_t> Pattern(uint32_t w, uint32_t h, uint32_t salt) {
    std::vector<uint32_t> p(size_t{w} * h);
    // The multiplier is odd, so no two pixels of a pattern are equal and a shifted or swapped copy
    // shows. The salt makes patterns for different uses differ.
    for (uint32_t i = 0; i < p.size(); ++i) p[i] = (i * 2654435761u) ^ salt;
    return p;
  }
  static std::vector<uint32_t> Lock(const GpuTexturePtr& t) {
    GPUSURFACEDESC d;
    t->GetLevelDesc(0, &d);
    std::vector<uint32_t> out(size_t{d.width} * d.height);
    GPULOCKEDRECT lr;
    EXPECT_EQ(t->LockRect(0, &lr), GpuResult::Ok);
    // Copies row by row because the pitch is in bytes and may be larger than the row; the result
    // is packed without gaps.
    for (uint32_t y = 0; y < d.height; ++y) std::memcpy(&out[size_t{y} * d.width], lr.bits + y * lr.pitch, d.width * 4);
    t->UnlockRect(0);
    return out;
  }
};

TEST_F(TextureTest, CreatorsMakeTheirKinds) {
  struct Case {
    const char* what;
    // The textures are made while this table is filled, so a failed creator shows as a null entry,
    // which the loop asserts before it reads the description.
    GpuTexturePtr texture;
    uint32_t w, h;
    GpuPool pool;
    bool renderTarget;
  } cases[] = {
      {"square render target", GfxDevice_CreateSquareTexture(32, true), 32, 32, GpuPool::Default, true},
      {"square staging", GfxDevice_CreateSquareTexture(32, false), 32, 32, GpuPool::SystemMemory, false},
      {"render target", GfxDevice_CreateTexture(100, 50), 100, 50, GpuPool::Default, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.texture) << c.what;
    GPUSURFACEDESC d;
    c.texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.width, c.w) << c.what;
    EXPECT_EQ(d.height, c.h) << c.what;
    EXPECT_EQ(d.pool, c.pool) << c.what;
    EXPECT_EQ(d.renderTarget, c.renderTarget) << c.what;
    EXPECT_EQ(d.format, GpuFormat::A8R8G8B8) << c.what;
  }
  // Depth and capture surfaces have fixed formats, and the capture surface's last argument chooses
  // between system and device memory.
  GpuSurfacePtr depth = GfxDevice_CreateDepthSurface(64, 32);
  ASSERT_TRUE(depth);
  EXPECT_EQ(depth->Desc().format, GpuFormat::D16);
  GpuSurfacePtr plain = GfxDevice_CreateCaptureSurface(64, 32, false), device = GfxDevice_CreateCaptureSurface(64, 32, true);
  ASSERT_TRUE(plain && device);
  EXPECT_EQ(plain->Desc().pool, GpuPool::SystemMemory);
  EXPECT_EQ(device->Desc().pool, GpuPool::Default);
  EXPECT_EQ(plain->Desc().format, GpuFormat::X8R8G8B8);
  // Refused sizes give null.
  EXPECT_FALSE(GfxDevice_CreateTexture(0, 16));
  EXPECT_FALSE(GfxDevice_CreateSquareTexture(8192, true));
  device.reset();

  // Without a device the creators must return null, so callers can use the same test as for a
  // refused size.
  GfxDevice_Shutdown();
  EXPECT_FALSE(GfxDevice_CreateSquareTexture(32, true));
  EXPECT_FALSE(GfxDevice_CreateTexture(32, 32));
  EXPECT_FALSE(GfxDevice_CreateDepthSurface(32, 32));
  EXPECT_FALSE(GfxDevice_CreateCaptureSurface(32, 32, false));
}

TEST_F(TextureTest, UploadIntoALockableTextureWritesTheRectangleOnly) {
  GpuTexturePtr t;
  ASSERT_EQ(GfxDevice.device->CreateTexture(8, 8, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t), GpuResult::Ok);
  std::vector<uint32_t> src = Pattern(6, 5, 0);
  // (1, 2)-(4, 4) of a 6-wide source to (5, 6): 3 x 2 pixels.
  ASSERT_EQ(GfxDevice_UploadPixels(src.data(), t, GPURECT{1, 2, 4, 4}, 5, 6, 6 * 4), 1);
  std::vector<uint32_t> got = Lock(t);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      uint32_t want = 0;
      // Destination (5, 6) takes source (1, 2), index 2 * 6 + 1 = 13. Outside the 3 x 2 rectangle
      // the texture must still hold the zeros it was created with.
      if (x >= 5 && y >= 6) want = src[(y - 6 + 2) * 6 + (x - 5 + 1)];
      EXPECT_EQ(got[y * 8 + x], want) << x << ", " << y;
    }
}

// A square target whose size matches a staging texture goes through that one; other shapes and
// sizes get a temporary. 256 x 64 has a staging width but is not square, so it must not touch the
// 256 staging texture.
TEST_F(TextureTest, UploadIntoDeviceTexturesGoesThroughSystemMemoryOfTheSameSize) {
  struct Case {
    const char* what;
    uint32_t w, h;
    int staging;  // the staging texture used, -1 a temporary one
  } cases[] = {
      {"square of a staging size", 64, 64, 2},
      {"the largest staging size", 256, 256, 4},
      {"512 wide: a temporary texture", 512, 512, -1},
      {"non-square of a staging width", 256, 64, -1},
      {"non-square", 300, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint32_t>> stagingBefore;
    // The contents are saved before each upload because earlier cases leave their pixels behind.
    // Comparing with them shows that the other staging textures were not written.
    for (const GpuTexturePtr& s : GfxDevice.staging) stagingBefore.push_back(Lock(s));
    GpuTexturePtr t = c.w == c.h ? GfxDevice_CreateSquareTexture(c.w, true) : GfxDevice_CreateTexture(c.w, c.h);
    ASSERT_TRUE(t);
    // The width serves as salt, so an upload cannot pass by finding an earlier case's pixels in
    // place.
    std::vector<uint32_t> src = Pattern(c.w, c.h, c.w);
    ASSERT_EQ(GfxDevice_UploadPixels(src.data(), t, GPURECT{0, 0, static_cast<int32_t>(c.w), static_cast<int32_t>(c.h)},
                                     0, 0, static_cast<int32_t>(c.w * 4)),
              1);
    EXPECT_EQ(TReadTarget(t), src);
    for (int i = 0; i < GFX_STAGING_COUNT; ++i) {
      if (i == c.staging) {
        // A full-size upload leaves its whole picture in the staging texture: for 64 x 64 that is
        // index 2, since 16 << 2 = 64.
        EXPECT_EQ(Lock(GfxDevice.staging[i]), src) << "staging " << i;
      } else {
        EXPECT_EQ(Lock(GfxDevice.staging[i]), stagingBefore[i]) << "staging " << i;
      }
    }
  }
  // Only the device's textures are left in device memory: the temporaries are gone, so the
  // device can be reset once the texture bindings are let go.
  GfxDevice_SetStageTexture(nullptr);
  // The loop's textures went out of scope with each case, so a temporary that was still held would
  // make this reset be refused.
  EXPECT_EQ(GfxDevice.device->Reset(GfxDevice.device->PresentParams()), GpuResult::Ok);
}

TEST_F(TextureTest, UploadRefusesWhatDoesNotFit) {
  GpuTexturePtr t = GfxDevice_CreateSquareTexture(16, true);
  // The source is larger than the 16 x 16 texture, so a rectangle 17 wide is refused for the
  // target's sake and not for lack of pixels.
  std::vector<uint32_t> src = Pattern(32, 32, 1);
  // The first three go one pixel past the right edge: 0 + 17, 1 + 16 and 9 + 8 are all 17. The
  // rest have a negative destination, an empty width, a negative left edge and swapped corners.
  struct Case {
    GPURECT rect;
    int32_t x, y;
  } cases[] = {
      {{0, 0, 17, 16}, 0, 0},  {{0, 0, 16, 16}, 1, 0},  {{0, 0, 8, 8}, 9, 0},  {{0, 0, 8, 8}, 0, -1},
      {{4, 4, 4, 8}, 0, 0},    {{-1, 0, 4, 4}, 0, 0},   {{8, 8, 2, 2}, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GfxDevice_UploadPixels(src.data(), t, c.rect, c.x, c.y, 32 * 4), 0);
  // A null texture or null pixels are refused with 0 like a bad rectangle.
  EXPECT_EQ(GfxDevice_UploadPixels(src.data(), nullptr, GPURECT{0, 0, 4, 4}, 0, 0, 32 * 4), 0);
  EXPECT_EQ(GfxDevice_UploadPixels(nullptr, t, GPURECT{0, 0, 4, 4}, 0, 0, 32 * 4), 0);
  // A rectangle that fits exactly is fine.
  EXPECT_EQ(GfxDevice_UploadPixels(src.data(), t, GPURECT{16, 16, 32, 32}, 0, 0, 32 * 4), 1);
}

TEST_F(TextureTest, StagingWritesAndUpdates) {
  std::vector<uint32_t> src = Pattern(16, 8, 7);
  // Fits the 256 x 256 staging texture to the last pixel: 240 + 16 and 248 + 8 are both 256. The
  // refused calls below go one pixel past an edge, 241 + 16 and 249 + 8 being 257, or start at a
  // negative x.
  ASSERT_TRUE(GfxDevice_WriteStaging(src.data(), 240, 248, 16, 8, 16 * 4));
  std::vector<uint32_t> staging = Lock(GfxDevice.staging[4]);
  EXPECT_EQ(staging[248 * 256 + 240], src[0]);
  EXPECT_EQ(staging[255 * 256 + 255], src[7 * 16 + 15]);
  EXPECT_FALSE(GfxDevice_WriteStaging(src.data(), 241, 248, 16, 8, 16 * 4));
  EXPECT_FALSE(GfxDevice_WriteStaging(src.data(), 0, 249, 16, 8, 16 * 4));
  EXPECT_FALSE(GfxDevice_WriteStaging(src.data(), -1, 0, 16, 8, 16 * 4));

  GpuTexturePtr t = GfxDevice_CreateSquareTexture(256, true);
  ASSERT_TRUE(GfxDevice_UpdateFromStaging(t));
  // The update copies the whole staging texture, including what lies outside the rectangle just
  // written.
  EXPECT_EQ(TReadTarget(t), staging);
  // The target must have the staging texture's size; a smaller one is refused, not filled in part.
  EXPECT_FALSE(GfxDevice_UpdateFromStaging(GfxDevice_CreateSquareTexture(128, true)));

  // Takes the 256 staging texture away to show that both calls report failure without it and do
  // not make a new one.
  GfxDevice.staging[4].reset();
  EXPECT_FALSE(GfxDevice_WriteStaging(src.data(), 0, 0, 16, 8, 16 * 4));
  EXPECT_FALSE(GfxDevice_UpdateFromStaging(t));
}

TEST_F(TextureTest, ReadBackBufferCopiesARectangleOpaque) {
  // The clear colour has alpha 0 while 0xFF is expected back, so the read-back must set the alpha
  // itself.
  GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0x00336699u, 1.0f, 0);
  GfxDevice_SetDrawMode(0x13010000u);
  GfxDevice_SetStageTexture(nullptr);
  TDrawQuad(9.5f, 19.5f, 13.5f, 23.5f, 0xFFC08040u);  // pixels (10, 20)-(13, 23)
  // The buffer is larger than the rectangle read, so the filler must survive in the three spare
  // pixels of each row and in the last row.
  std::vector<uint32_t> buffer(8 * 6, 0x12345678u);
  // 5 x 5 from (9, 19), rows 8 pixels apart.
  ASSERT_TRUE(GfxDevice_ReadBackBuffer(buffer.data(), 9, 19, 5, 5, 8 * 4));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t want = 0x12345678u;
      // The read starts one pixel above and to the left of the quad, so the first row and column
      // show the clear colour and the other 4 x 4 pixels the quad.
      if (x < 5 && y < 5) want = (x >= 1 && y >= 1) ? 0xFFC08040u : 0xFF336699u;
      EXPECT_EQ(buffer[y * 8 + x], want) << x << ", " << y;
    }
  // In order: 1279 + 2 passes the right edge, 719 + 2 the bottom, then a negative x, a zero width,
  // and a pitch of 4 bytes for a row that needs 8.
  struct Case {
    int32_t x, y, w, h, pitch;
  } refused[] = {{1279, 0, 2, 1, 8}, {0, 719, 1, 2, 4}, {-1, 0, 1, 1, 4}, {0, 0, 0, 1, 4}, {0, 0, 2, 1, 4}};
  for (const Case& c : refused) EXPECT_FALSE(GfxDevice_ReadBackBuffer(buffer.data(), c.x, c.y, c.w, c.h, c.pitch));
  EXPECT_TRUE(GfxDevice_ReadBackBuffer(buffer.data(), 1279, 719, 1, 1, 4));
  // A lost device has no picture to give.
  GfxDevice.device->TestHook_Lose();
  EXPECT_FALSE(GfxDevice_ReadBackBuffer(buffer.data(), 0, 0, 1, 1, 4));
  // A device that is gone must be refused just like a lost one.
  GfxDevice_Shutdown();
  EXPECT_FALSE(GfxDevice_ReadBackBuffer(buffer.data(), 0, 0, 1, 1, 4));
}

TEST_F(TextureTest, FillSurfaceFillsTheWholeTarget) {
  GpuTexturePtr t = GfxDevice_CreateTexture(8, 4);
  GpuSurfacePtr s;
  ASSERT_EQ(t->GetSurfaceLevel(0, &s), GpuResult::Ok);
  // The half alpha must arrive unchanged, which shows that the colour is stored as given and not
  // blended.
  GfxDevice_FillSurface(s, 0x80FF0000u);
  EXPECT_EQ(TReadTarget(t), std::vector<uint32_t>(32, 0x80FF0000u));
}

}  // namespace
