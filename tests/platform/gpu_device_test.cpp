// The graphics device's objects: factory, creation, resources and their pools, copies,
// presenting, loss and reset, state checks, and the start-up read-back test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gpu/gpu.h"
#include "gpu_test_support.h"

// Drives the device through its public calls and judges it by two things: the result code of each
// call, and pixels brought back into ordinary memory. Most tests get a small device from TDevice,
// make textures or surfaces, write them by clearing, filling, copying or drawing, and then read
// them with TRead, TReadBack or a lock. Refused calls are mixed in with accepted ones, so a later
// pixel check also shows whether a refusal left the content alone. Order matters where state lives
// in the device: bindings and blend state precede a draw, and a lost device must become
// resettable, with its device-pool resources released, before Reset succeeds.
TEST(GpuFactory, FormatsModesAndCaps) {
  auto factory = CGpuFactory::Create();
  EXPECT_EQ(factory->CheckDeviceType(GpuFormat::X8R8G8B8, GpuFormat::X8R8G8B8, false), GpuResult::Ok);
  EXPECT_EQ(factory->CheckDeviceType(GpuFormat::R5G6B5, GpuFormat::R5G6B5, false), GpuResult::NotAvailable);
  EXPECT_EQ(factory->CheckDeviceFormat(GpuFormat::X8R8G8B8, false, GpuResourceType::Texture, GpuFormat::A8R8G8B8),
            GpuResult::Ok);
  EXPECT_EQ(factory->CheckDeviceFormat(GpuFormat::X8R8G8B8, true, GpuResourceType::Texture, GpuFormat::A8R8G8B8),
            GpuResult::Ok);
  for (GpuFormat f : {GpuFormat::A1R5G5B5, GpuFormat::A4R4G4B4, GpuFormat::R8G8B8, GpuFormat::R5G6B5})
    EXPECT_EQ(factory->CheckDeviceFormat(GpuFormat::X8R8G8B8, false, GpuResourceType::Texture, f), GpuResult::NotAvailable);

  auto modes = factory->DisplayModes(GpuFormat::X8R8G8B8);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].width, 1280u);
  EXPECT_EQ(modes[1].height, 1080u);
  EXPECT_TRUE(factory->DisplayModes(GpuFormat::R5G6B5).empty());

  GPUFACTORYDESC desc;
  desc.displayModes = [] { return std::vector<GPUDISPLAYMODE>{{1024, 768}, {0, 600}, {2560, 1440}}; };
  auto injected = CGpuFactory::Create(desc)->DisplayModes(GpuFormat::X8R8G8B8);
  ASSERT_EQ(injected.size(), 2u);  // the empty mode is dropped
  EXPECT_EQ(injected[1].width, 2560u);

  GPUCAPS caps = factory->Caps();
  EXPECT_EQ(caps.maxTextureWidth, 4096u);
  EXPECT_EQ(caps.textureCaps & (GPU_TEXCAPS_POW2 | GPU_TEXCAPS_SQUAREONLY), 0u);
  EXPECT_GE(caps.maxTextureStages, 4u);
  EXPECT_EQ(caps.pixelShaderVersion, 0x0101u);
}

// A windowed device with no size given takes the size the window hook reports, here 800 x 600, and
// 1280 wide when the factory has no hook. Full screen uses the size in the parameters instead,
// even though this same factory still has the 800 x 600 hook.
TEST(GpuFactory, BackBufferIsClientSizeWindowedAndGivenSizeFullScreen) {
  GPUFACTORYDESC desc;
  desc.windowClientSize = [](uint32_t* w, uint32_t* h) {
    *w = 800;
    *h = 600;
    return true;
  };
  auto factory = CGpuFactory::Create(desc);
  GpuDevicePtr dev;
  ASSERT_EQ(factory->CreateDevice(GPUPRESENTPARAMS{}, &dev), GpuResult::Ok);
  GpuSurfacePtr back;
  ASSERT_EQ(dev->GetBackBuffer(&back), GpuResult::Ok);
  EXPECT_EQ(back->Desc().width, 800u);
  EXPECT_EQ(back->Desc().height, 600u);
  EXPECT_EQ(back->Desc().format, GpuFormat::X8R8G8B8);
  back.reset();

  GpuDevicePtr plain;
  ASSERT_EQ(CGpuFactory::Create()->CreateDevice(GPUPRESENTPARAMS{}, &plain), GpuResult::Ok);
  EXPECT_EQ(plain->PresentParams().width, 1280u);

  GPUPRESENTPARAMS full;
  full.windowed = false;
  full.format = GpuFormat::X8R8G8B8;
  full.width = 1920;
  full.height = 1080;
  GpuDevicePtr fs;
  ASSERT_EQ(factory->CreateDevice(full, &fs), GpuResult::Ok);
  EXPECT_EQ(fs->PresentParams().width, 1920u);

  GPUPRESENTPARAMS bad = full;
  bad.width = 0;
  // Only success is ruled out for a zero full-screen width; the exact error code is left open,
  // unlike the unsupported format below.
  EXPECT_NE(factory->CreateDevice(bad, &fs), GpuResult::Ok);
  // The pointer held a working device from the call before, so this shows that a failed create
  // clears the output and does not leave the old device in it.
  EXPECT_EQ(fs, nullptr);
  bad = full;
  bad.format = GpuFormat::R5G6B5;
  EXPECT_EQ(factory->CreateDevice(bad, &fs), GpuResult::NotAvailable);
}

// Each row of the table gives a pool and render-target flag, what creation returns, and whether
// the result may be locked. Render targets exist only in the default pool, and nothing in the
// default pool locks.
TEST(GpuResources, PoolsDecideWhatLocks) {
  auto dev = TDevice(32, 32);
  struct Case {
    GpuPool pool;
    bool renderTarget;
    GpuResult create;
    bool lockable;
  } cases[] = {
      {GpuPool::SystemMemory, false, GpuResult::Ok, true},
      {GpuPool::Managed, false, GpuResult::Ok, true},
      {GpuPool::Default, false, GpuResult::Ok, false},
      {GpuPool::Default, true, GpuResult::Ok, false},
      {GpuPool::Managed, true, GpuResult::Failed, false},
      {GpuPool::SystemMemory, true, GpuResult::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pool " << static_cast<int>(c.pool) << " rt " << c.renderTarget);
    GpuTexturePtr t;
    ASSERT_EQ(dev->CreateTexture(100, 30, c.renderTarget, GpuFormat::A8R8G8B8, c.pool, &t), c.create);
    // Refused rows end here. This relies on a failed create leaving the pointer null.
    if (!t) continue;
    GPUSURFACEDESC d;
    ASSERT_EQ(t->GetLevelDesc(0, &d), GpuResult::Ok);
    EXPECT_EQ(d.width, 100u);
    EXPECT_EQ(d.height, 30u);
    EXPECT_EQ(d.pool, c.pool);
    // The texture has a single level, so level 0 is the only valid index.
    EXPECT_EQ(t->GetLevelDesc(1, &d), GpuResult::Failed);
    GPULOCKEDRECT lr;
    // Comparing the outcome with the flag checks both directions: lockable pools must lock, and
    // the others must refuse.
    EXPECT_EQ(t->LockRect(0, &lr) == GpuResult::Ok, c.lockable);
    if (c.lockable) {
      // 100 texels of 4 bytes make a row of 400 bytes, with no padding.
      EXPECT_EQ(lr.pitch, 400);
      EXPECT_EQ(t->LockRect(0, &lr), GpuResult::Failed);  // already locked
      EXPECT_EQ(t->UnlockRect(0), GpuResult::Ok);
      // Right and bottom are exclusive, so this is ten texels of row 5. The whole-level lock had
      // to be released first, because a second lock is refused while one is open.
      GPURECT r{10, 5, 20, 6};
      ASSERT_EQ(t->LockRect(0, &lr, &r), GpuResult::Ok);
      t->UnlockRect(0);
      // The right edge of 101 is one past the width of 100. The rectangle is refused as a whole
      // and not clipped.
      GPURECT outside{90, 0, 101, 1};
      EXPECT_EQ(t->LockRect(0, &lr, &outside), GpuResult::Failed);
    }
    // Nothing is locked at this point in either kind of row: the last lock attempt failed, or none
    // ever succeeded. An unlock without a lock is an error.
    EXPECT_EQ(t->UnlockRect(0), GpuResult::Failed);
  }

  GpuTexturePtr t;
  // Sizes run from 1 to 4096, the limit the caps report: 0 and 4097 fail, while 4096 x 1 works. A
  // good size with a format not offered for textures gives NotAvailable, not Failed, so callers
  // can tell the two apart.
  EXPECT_EQ(dev->CreateTexture(0, 16, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t), GpuResult::Failed);
  EXPECT_EQ(dev->CreateTexture(4097, 16, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t), GpuResult::Failed);
  EXPECT_EQ(dev->CreateTexture(4096, 1, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t), GpuResult::Ok);
  EXPECT_EQ(dev->CreateTexture(16, 16, false, GpuFormat::X8R8G8B8, GpuPool::Managed, &t), GpuResult::NotAvailable);

  // Back buffer, depth and plain surfaces.
  GpuSurfacePtr s;
  GPULOCKEDRECT lr;
  ASSERT_EQ(dev->GetBackBuffer(&s), GpuResult::Ok);
  EXPECT_EQ(s->LockRect(&lr), GpuResult::Failed);
  ASSERT_EQ(dev->CreateDepthStencilSurface(32, 32, GpuFormat::D16, &s), GpuResult::Ok);
  EXPECT_EQ(s->LockRect(&lr), GpuResult::Failed);
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(8, 8, GpuFormat::X8R8G8B8, GpuPool::SystemMemory, &s), GpuResult::Ok);
  EXPECT_EQ(s->LockRect(&lr), GpuResult::Ok);
  EXPECT_EQ(dev->CreateOffscreenPlainSurface(8, 8, GpuFormat::X8R8G8B8, GpuPool::Managed, &s), GpuResult::Failed);
}

TEST(GpuResources, SurfaceKeepsItsTextureAlive) {
  auto dev = TDevice(8, 8);
  GpuTexturePtr t = TTexture(*dev, 2, 1, {0x11223344, 0x55667788});
  GpuSurfacePtr level;
  ASSERT_EQ(t->GetSurfaceLevel(0, &level), GpuResult::Ok);
  // From here the surface is the only thing the caller holds. It has to keep the texel storage
  // alive by itself for the lock below to be valid.
  t.reset();
  GPULOCKEDRECT lr;
  ASSERT_EQ(level->LockRect(&lr), GpuResult::Ok);
  uint32_t second;
  // Four bytes in is the second texel of the only row. Copying the bytes out avoids reading them
  // through a pointer of another type.
  std::memcpy(&second, lr.bits + 4, 4);
  EXPECT_EQ(second, 0x55667788u);
  level->UnlockRect();
}

// The textures of a set share one block but are textures of their own: each starts zero,
// writing one leaves the others alone, the block outlives every texture but the last, and
// device-pool ones hold a reset back like any other.
TEST(GpuResources, ATextureSetIsTexturesOfTheirOwnOverOneBlock) {
  auto dev = TDevice(16, 16);
  GpuTexturePtr set[3];
  ASSERT_EQ(dev->CreateTextureSet(3, 256, true, GpuFormat::A8R8G8B8, GpuPool::Default, set), GpuResult::Ok);
  // Default-pool textures cannot be locked, so the pixels go into a system-memory texture first
  // and UpdateTexture carries them across.
  GpuTexturePtr staging = TTexture(*dev, 256, 256, std::vector<uint32_t>(256 * 256, 0xFF102030u), GpuPool::SystemMemory);
  // Only the middle texture is written, so a wrong offset into the shared block could show up in a
  // neighbour on either side. That is why the first and last texels are compared below.
  ASSERT_EQ(dev->UpdateTexture(staging, set[1]), GpuResult::Ok);
  GpuSurfacePtr levels[3];
  for (int i = 0; i < 3; ++i) {
    GPUSURFACEDESC d;
    ASSERT_EQ(set[i]->GetLevelDesc(0, &d), GpuResult::Ok);
    EXPECT_EQ(d.width, 256u);
    EXPECT_TRUE(d.renderTarget);
    ASSERT_EQ(set[i]->GetSurfaceLevel(0, &levels[i]), GpuResult::Ok);
  }
  const std::vector<uint32_t> first = TRead(*dev, levels[0]), second = TRead(*dev, levels[1]);
  EXPECT_EQ(first.front(), 0u);
  EXPECT_EQ(first.back(), 0u);
  EXPECT_EQ(second.front(), 0xFF102030u);
  EXPECT_EQ(second.back(), 0xFF102030u);
  EXPECT_EQ(TRead(*dev, levels[2]).front(), 0u);
  // The last texture alone keeps what was written into it.
  for (int i = 0; i < 3; ++i) levels[i].reset();
  // The level surfaces were dropped first because a surface keeps its texture alive; otherwise
  // these resets would not really release the two neighbours.
  set[0].reset();
  set[2].reset();
  set[1]->GetSurfaceLevel(0, &levels[1]);
  EXPECT_EQ(TRead(*dev, levels[1]).back(), 0xFF102030u);
  // With this surface gone, set[1] is the one device-pool object the caller still holds. The
  // failed Reset below is therefore down to the set, and succeeds once set[1] is released.
  levels[1].reset();
  dev->TestHook_Lose();
  dev->TestHook_MakeResettable();
  EXPECT_EQ(dev->Reset(dev->PresentParams()), GpuResult::Failed);
  set[1].reset();
  EXPECT_EQ(dev->Reset(dev->PresentParams()), GpuResult::Ok);
  // What CreateTexture refuses, a set refuses, and makes none.
  GpuTexturePtr none[2];
  // The refusals in turn: a render target in the managed pool, a zero size, a format not offered,
  // and a count of zero. Both pointers must still be null afterwards.
  EXPECT_EQ(dev->CreateTextureSet(2, 64, true, GpuFormat::A8R8G8B8, GpuPool::Managed, none), GpuResult::Failed);
  EXPECT_EQ(dev->CreateTextureSet(2, 0, false, GpuFormat::A8R8G8B8, GpuPool::Managed, none), GpuResult::Failed);
  EXPECT_EQ(dev->CreateTextureSet(2, 64, false, GpuFormat::R5G6B5, GpuPool::Managed, none), GpuResult::NotAvailable);
  EXPECT_EQ(dev->CreateTextureSet(0, 64, false, GpuFormat::A8R8G8B8, GpuPool::Managed, none), GpuResult::Failed);
  EXPECT_FALSE(none[0] || none[1]);
}

// A rectangle of the back buffer straight into memory, opaque, rows at the caller's pitch.
TEST(GpuCopies, ReadBackBufferGivesARectangleOpaque) {
  auto dev = TDevice(16, 8);
  dev->Clear(GPU_CLEAR_TARGET, 0x00123456, 1.0f, 0);
  std::vector<uint32_t> out(3 * 4, 0xDEADBEEFu);
  // The rectangle is 3 pixels wide and 2 rows high, but the 16-byte pitch leaves room for a fourth
  // pixel in each row, and the buffer has a third row.
  ASSERT_EQ(dev->ReadBackBuffer(GPURECT{13, 6, 16, 8}, out.data(), 4 * 4), GpuResult::Ok);
  // Elements 0 to 2 and 4 to 6 receive pixels. Elements 3 and 7 are the gap at the row ends and 8
  // to 11 the row after the last, and all of them must keep the marker value. The clear colour had
  // alpha 0, yet the pixels arrive with 255.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i % 4 < 3 && i < 8 ? 0xFF123456u : 0xDEADBEEFu) << i;
  EXPECT_EQ(dev->ReadBackBuffer(GPURECT{13, 6, 17, 8}, out.data(), 16), GpuResult::Failed);  // past the edge
  EXPECT_EQ(dev->ReadBackBuffer(GPURECT{0, 0, 4, 1}, out.data(), 12), GpuResult::Failed);    // pitch short of a row
  EXPECT_EQ(dev->ReadBackBuffer(GPURECT{0, 0, 1, 1}, nullptr, 4), GpuResult::Failed);
  dev->TestHook_Lose();
  EXPECT_EQ(dev->ReadBackBuffer(GPURECT{0, 0, 1, 1}, out.data(), 4), GpuResult::DeviceLost);
}

// The copy goes one way only, from system memory into the default pool, and both textures must
// have the same size. The refused calls change one condition at a time: the height, the target's
// pool, and the direction.
TEST(GpuCopies, UpdateTextureNeedsStagingIntoDeviceOfTheSameSize) {
  auto dev = TDevice(8, 8);
  GpuTexturePtr staging = TTexture(*dev, 4, 2, std::vector<uint32_t>(8, 0x80FF0000), GpuPool::SystemMemory);
  GpuTexturePtr target, other, managed;
  ASSERT_EQ(dev->CreateTexture(4, 2, true, GpuFormat::A8R8G8B8, GpuPool::Default, &target), GpuResult::Ok);
  ASSERT_EQ(dev->CreateTexture(4, 4, true, GpuFormat::A8R8G8B8, GpuPool::Default, &other), GpuResult::Ok);
  ASSERT_EQ(dev->CreateTexture(4, 2, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &managed), GpuResult::Ok);
  EXPECT_EQ(dev->UpdateTexture(staging, target), GpuResult::Ok);
  EXPECT_EQ(dev->UpdateTexture(staging, other), GpuResult::Failed);
  EXPECT_EQ(dev->UpdateTexture(staging, managed), GpuResult::Failed);
  EXPECT_EQ(dev->UpdateTexture(target, staging), GpuResult::Failed);
  GpuSurfacePtr level;
  target->GetSurfaceLevel(0, &level);
  // Index 7 is the last texel of the 4 x 2 level, so the copy reached the end. Reading it after
  // the refused calls also shows that they did not disturb it.
  EXPECT_EQ(TRead(*dev, level)[7], 0x80FF0000u);
}

TEST(GpuCopies, RenderTargetDataNeedsSystemMemoryOfTheSameSizeAndFormat) {
  auto dev = TDevice(16, 8);
  GpuSurfacePtr back, same, small, device;
  GpuTexturePtr argb;
  dev->GetBackBuffer(&back);
  dev->Clear(GPU_CLEAR_TARGET, 0x00123456, 1.0f, 0);  // the alpha of an X8R8G8B8 target reads 255
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(16, 8, GpuFormat::X8R8G8B8, GpuPool::SystemMemory, &same), GpuResult::Ok);
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(8, 8, GpuFormat::X8R8G8B8, GpuPool::SystemMemory, &small), GpuResult::Ok);
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(16, 8, GpuFormat::X8R8G8B8, GpuPool::Default, &device), GpuResult::Ok);
  ASSERT_EQ(dev->CreateTexture(16, 8, false, GpuFormat::A8R8G8B8, GpuPool::SystemMemory, &argb), GpuResult::Ok);
  GpuSurfacePtr argbLevel;
  argb->GetSurfaceLevel(0, &argbLevel);
  EXPECT_EQ(dev->GetRenderTargetData(back, same), GpuResult::Ok);
  // The next three calls each break one rule: a narrower destination, one in the default pool, and
  // one whose format has real alpha.
  EXPECT_EQ(dev->GetRenderTargetData(back, small), GpuResult::Failed);
  EXPECT_EQ(dev->GetRenderTargetData(back, device), GpuResult::Failed);
  EXPECT_EQ(dev->GetRenderTargetData(back, argbLevel), GpuResult::Failed);
  EXPECT_EQ(dev->GetRenderTargetData(same, small), GpuResult::Failed);  // not a render target
  GPULOCKEDRECT lr;
  ASSERT_EQ(same->LockRect(&lr), GpuResult::Ok);
  uint32_t first;
  std::memcpy(&first, lr.bits, 4);
  EXPECT_EQ(first, 0xFF123456u);
  same->UnlockRect();
}

TEST(GpuCopies, ClearFillAndStretch) {
  auto dev = TDevice(8, 4);
  GpuTexturePtr rt;
  ASSERT_EQ(dev->CreateTexture(4, 2, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
  GpuSurfacePtr rtLevel, back;
  rt->GetSurfaceLevel(0, &rtLevel);
  dev->GetBackBuffer(&back);

  // A render-target texture keeps the colour's alpha, also 0.
  ASSERT_EQ(dev->SetRenderTarget(rtLevel), GpuResult::Ok);
  EXPECT_EQ(dev->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0x00000000, 1.0f, 0), GpuResult::Ok);
  EXPECT_EQ(TRead(*dev, rtLevel)[0], 0x00000000u);
  // Columns 2 and 3, the right half of the 4 x 2 level.
  GPURECT right{2, 0, 4, 2};
  EXPECT_EQ(dev->ColorFill(rtLevel, &right, 0x40A0B0C0), GpuResult::Ok);
  GPURECT bad{2, 0, 5, 2};
  EXPECT_EQ(dev->ColorFill(rtLevel, &bad, 0), GpuResult::Failed);
  std::vector<uint32_t> rtPixels = TRead(*dev, rtLevel);
  // Texels 1 and 2 lie on either side of the fill's left edge. Texel 2 keeping its colour also
  // shows that the refused fill with 0 wrote nothing, not even the part that lay inside.
  EXPECT_EQ(rtPixels[1], 0x00000000u);
  EXPECT_EQ(rtPixels[2], 0x40A0B0C0u);

  // Stretch the 4 x 2 texture onto the 8 x 4 back buffer: nearest texel, alpha 255 there.
  ASSERT_EQ(dev->SetRenderTarget(back), GpuResult::Ok);
  EXPECT_EQ(dev->StretchRect(rtLevel, nullptr, back, nullptr), GpuResult::Ok);
  // Each source texel covers two pixels each way, so pixel x takes source column x / 2: x = 3
  // reads column 1, which is black, and x = 4 reads column 2, which is filled. The source alphas
  // of 0 and 0x40 both become 255.
  std::vector<uint32_t> px = TReadBack(*dev);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px[y * 8 + x], x >= 4 ? 0xFFA0B0C0u : 0xFF000000u) << x << "," << y;

  // Same-size copy of a rectangle from the back buffer into the texture: alpha comes out 255.
  GPURECT src{4, 0, 6, 2}, dst{0, 0, 2, 2};
  EXPECT_EQ(dev->StretchRect(back, &src, rtLevel, &dst), GpuResult::Ok);
  EXPECT_EQ(TRead(*dev, rtLevel)[0], 0xFFA0B0C0u);
  GPURECT outside{7, 0, 9, 2};
  EXPECT_EQ(dev->StretchRect(back, &outside, rtLevel, &dst), GpuResult::Failed);
}

TEST(GpuPresent, SinkSeesTheBackBufferWhichKeepsItsContent) {
  auto dev = TDevice(4, 2);
  int calls = 0;
  GPUFRAME seen{};
  uint32_t firstPixel = 0;
  EXPECT_EQ(dev->Present(), GpuResult::Ok);  // no sink: nothing happens
  // The pixel is copied while the sink runs, so nothing here depends on the frame's pixel pointer
  // staying valid after the call returns.
  dev->SetPresentSink([&](const GPUFRAME& f) {
    ++calls;
    seen = f;
    std::memcpy(&firstPixel, f.pixels, 4);
  });
  dev->Clear(GPU_CLEAR_TARGET, 0xFF102030, 1.0f, 0);
  EXPECT_EQ(dev->Present(), GpuResult::Ok);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.width, 4u);
  EXPECT_EQ(seen.height, 2u);
  EXPECT_EQ(seen.pitch, 16u);
  EXPECT_TRUE(seen.windowed);
  EXPECT_EQ(firstPixel, 0xFF102030u);
  // The last pixel still has the clear colour after presenting, so a caller may go on drawing over
  // the previous frame.
  EXPECT_EQ(TReadBack(*dev)[7], 0xFF102030u);

  dev->TestHook_Lose();
  // A lost device reports it and does not call the sink, so the count stays at 1.
  EXPECT_EQ(dev->Present(), GpuResult::DeviceLost);
  EXPECT_EQ(calls, 1);
}

TEST(GpuLoss, ReleaseResetAndRecreate) {
  auto dev = TDevice(16, 16);
  GpuTexturePtr managed = TTexture(*dev, 2, 2, {1, 2, 3, 4});
  GpuTexturePtr target;
  ASSERT_EQ(dev->CreateTexture(64, 64, true, GpuFormat::A8R8G8B8, GpuPool::Default, &target), GpuResult::Ok);
  GpuSurfacePtr depth;
  ASSERT_EQ(dev->CreateDepthStencilSurface(64, 64, GpuFormat::D16, &depth), GpuResult::Ok);
  EXPECT_EQ(dev->TestCooperativeLevel(), GpuResult::Ok);

  dev->TestHook_Lose();
  EXPECT_EQ(dev->TestCooperativeLevel(), GpuResult::DeviceLost);
  // A copy of the current parameters, used for every Reset attempt below and changed only before
  // the one that succeeds.
  GPUPRESENTPARAMS p = dev->PresentParams();
  // While the device is lost, Reset answers DeviceLost whatever is held. Once it is resettable,
  // the same call answers Failed for as long as device-pool resources are held.
  EXPECT_EQ(dev->Reset(p), GpuResult::DeviceLost);
  // While lost, drawing and clearing are accepted and do nothing.
  EXPECT_EQ(dev->Clear(GPU_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), GpuResult::Ok);
  EXPECT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(0, 0, 8, 8, 0xFFFFFFFF)), GpuResult::Ok);

  dev->TestHook_MakeResettable();
  EXPECT_EQ(dev->TestCooperativeLevel(), GpuResult::DeviceNotReset);
  // Still holding a device-pool texture or depth surface: the reset fails and may be retried.
  dev->SetTexture(0, target);
  EXPECT_EQ(dev->Reset(p), GpuResult::Failed);
  EXPECT_EQ(dev->TestCooperativeLevel(), GpuResult::DeviceNotReset);
  target.reset();
  // The texture pointer is gone, but the depth surface is still held, and that alone must be
  // enough to refuse.
  EXPECT_EQ(dev->Reset(p), GpuResult::Failed);
  depth.reset();
  // A back buffer taken from the device counts too.
  GpuSurfacePtr heldBack;
  dev->GetBackBuffer(&heldBack);
  EXPECT_EQ(dev->Reset(p), GpuResult::Failed);
  heldBack.reset();

  p.width = 32;
  p.height = 24;
  ASSERT_EQ(dev->Reset(p), GpuResult::Ok);
  EXPECT_EQ(dev->TestCooperativeLevel(), GpuResult::Ok);
  GpuSurfacePtr back;
  dev->GetBackBuffer(&back);
  EXPECT_EQ(back->Desc().width, 32u);
  EXPECT_EQ(TReadBack(*dev)[0], 0xFF000000u);  // a new, black back buffer
  back.reset();

  // The managed texture survived; device-pool resources can be made again.
  GPULOCKEDRECT lr;
  ASSERT_EQ(managed->LockRect(0, &lr), GpuResult::Ok);
  uint32_t last;
  // One row down and one texel in is the fourth texel, which was given the value 4.
  std::memcpy(&last, lr.bits + lr.pitch + 4, 4);
  EXPECT_EQ(last, 4u);
  managed->UnlockRect(0);
  ASSERT_EQ(dev->CreateTexture(64, 64, true, GpuFormat::A8R8G8B8, GpuPool::Default, &target), GpuResult::Ok);

  // Reset restores the default state: no vertex format, so a draw is refused until set.
  std::vector<uint8_t> quad = TPack(TQuad(0, 0, 4, 4, 0xFFFFFFFF), GpuVertexFormat::Tex1);
  EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, quad.data(), 32), GpuResult::Failed);
}

TEST(GpuState, ValuesAreChecked) {
  auto dev = TDevice(8, 8);
  // NotAvailable is the answer both for a known state with a value that is not offered and for a
  // state that does not exist.
  struct RenderCase {
    GpuRenderState state;
    uint32_t value;
    GpuResult result;
  } renderCases[] = {
      {GpuRenderState::SrcBlend, static_cast<uint32_t>(GpuBlend::DestColor), GpuResult::Ok},
      {GpuRenderState::DestBlend, 7, GpuResult::NotAvailable},  // destination alpha is not offered
      {GpuRenderState::ZEnable, 0, GpuResult::Ok},
      {GpuRenderState::ZEnable, 1, GpuResult::NotAvailable},
      {GpuRenderState::CullMode, GPU_CULL_NONE, GpuResult::Ok},
      {GpuRenderState::CullMode, 3, GpuResult::NotAvailable},
      {GpuRenderState::AlphaBlendEnable, 0, GpuResult::NotAvailable},
      {GpuRenderState::BlendOp, GPU_BLENDOP_ADD, GpuResult::Ok},
      {GpuRenderState::AntialiasedLineEnable, 1, GpuResult::Ok},
      {static_cast<GpuRenderState>(999), 0, GpuResult::NotAvailable},
  };
  for (const RenderCase& c : renderCases)
    EXPECT_EQ(dev->SetRenderState(c.state, c.value), c.result) << static_cast<int>(c.state) << " = " << c.value;

  // Stages run from 0 to 3 and samplers from 0 to 15. An index past the end gives Failed, while a
  // valid index with a value not offered gives NotAvailable.
  EXPECT_EQ(dev->SetTextureStageState(3, GpuStageState::ColorOp, GpuTextureOp::SelectArg2), GpuResult::Ok);
  EXPECT_EQ(dev->SetTextureStageState(4, GpuStageState::ColorOp, GpuTextureOp::Disable), GpuResult::Failed);
  EXPECT_EQ(dev->SetTextureStageState(0, GpuStageState::ColorOp, 5u), GpuResult::NotAvailable);
  EXPECT_EQ(dev->SetTextureStageState(0, GpuStageState::AlphaArg1, 3u), GpuResult::NotAvailable);
  EXPECT_EQ(dev->SetSamplerState(15, GpuSamplerState::MagFilter, GpuFilter::None), GpuResult::Ok);
  EXPECT_EQ(dev->SetSamplerState(16, GpuSamplerState::MagFilter, GpuFilter::None), GpuResult::Failed);
  EXPECT_EQ(dev->SetSamplerState(0, GpuSamplerState::AddressU, 2u), GpuResult::NotAvailable);
  EXPECT_EQ(dev->SetVertexFormat(static_cast<GpuVertexFormat>(0x144)), GpuResult::NotAvailable);

  GpuTexturePtr staging, other;
  ASSERT_EQ(dev->CreateTexture(4, 4, false, GpuFormat::A8R8G8B8, GpuPool::SystemMemory, &staging), GpuResult::Ok);
  // System-memory textures serve for copying and cannot be bound for drawing.
  EXPECT_EQ(dev->SetTexture(0, staging), GpuResult::Failed);
  // The stage number is checked even when the call would only unbind.
  EXPECT_EQ(dev->SetTexture(4, nullptr), GpuResult::Failed);
  auto otherDev = TDevice(8, 8);
  ASSERT_EQ(otherDev->CreateTexture(4, 4, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &other), GpuResult::Ok);
  EXPECT_EQ(dev->SetTexture(0, other), GpuResult::Failed);  // another device's texture

  GpuSurfacePtr plain;
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(8, 8, GpuFormat::X8R8G8B8, GpuPool::Default, &plain), GpuResult::Ok);
  // Being in the default pool is not enough: a plain surface is neither a render target nor a
  // depth surface.
  EXPECT_EQ(dev->SetRenderTarget(plain), GpuResult::Failed);
  EXPECT_EQ(dev->SetRenderTarget(nullptr), GpuResult::Failed);
  EXPECT_EQ(dev->SetDepthStencilSurface(plain), GpuResult::Failed);
  // Depth may be taken away altogether, whereas there must always be a render target. With no
  // depth surface set, asking for it gives NotAvailable.
  EXPECT_EQ(dev->SetDepthStencilSurface(nullptr), GpuResult::Ok);
  GpuSurfacePtr none;
  EXPECT_EQ(dev->GetDepthStencilSurface(&none), GpuResult::NotAvailable);

  // Scenes neither nest nor end twice: an end needs an open scene, and a begin needs none open.
  EXPECT_EQ(dev->EndScene(), GpuResult::Failed);
  EXPECT_EQ(dev->BeginScene(), GpuResult::Ok);
  EXPECT_EQ(dev->BeginScene(), GpuResult::Failed);
  EXPECT_EQ(dev->EndScene(), GpuResult::Ok);

  std::vector<uint8_t> quad = TPack(TQuad(0, 0, 4, 4, 0xFFFFFFFF), GpuVertexFormat::Tex1);
  // The format is set first so that each draw below is refused for its one bad argument: a stride
  // too short for the vertex, no primitives, an unknown primitive type, or null vertices.
  dev->SetVertexFormat(GpuVertexFormat::Tex1);
  EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, quad.data(), 24), GpuResult::Failed);
  EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 0, quad.data(), 32), GpuResult::Failed);
  EXPECT_EQ(dev->DrawPrimitiveUP(static_cast<GpuPrimitive>(4), 2, quad.data(), 32), GpuResult::Failed);
  EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, nullptr, 32), GpuResult::Failed);
  EXPECT_EQ(dev->Clear(0, 0, 1.0f, 0), GpuResult::Failed);
}

TEST(GpuRenderTarget, DrawingFollowsTheTarget) {
  auto dev = TDevice(8, 8);
  dev->Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
  GpuTexturePtr rt;
  ASSERT_EQ(dev->CreateTexture(4, 4, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
  GpuSurfacePtr level, back, current;
  rt->GetSurfaceLevel(0, &level);
  dev->GetBackBuffer(&back);
  ASSERT_EQ(dev->SetRenderTarget(level), GpuResult::Ok);
  ASSERT_EQ(dev->GetRenderTarget(&current), GpuResult::Ok);
  // The very same surface object comes back, not another one describing the same level.
  EXPECT_EQ(current, level);
  // One and Zero make the source replace what is there, and SelectArg1 passes a single input
  // through unchanged. The quad's 0x80FF0000 can then be compared exactly, alpha included.
  dev->SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
  dev->SetRenderState(GpuRenderState::DestBlend, GpuBlend::Zero);
  dev->SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::SelectArg1);
  dev->SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::SelectArg1);
  // The quad reaches past the 4 x 4 target; only the target is drawn.
  EXPECT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0x80FF0000)), GpuResult::Ok);
  std::vector<uint32_t> rtPixels = TRead(*dev, level);
  for (uint32_t p : rtPixels) EXPECT_EQ(p, 0x80FF0000u);
  // The back buffer keeps its black, so the draw went to the texture alone.
  EXPECT_EQ(TReadBack(*dev)[0], 0xFF000000u);
  ASSERT_EQ(dev->SetRenderTarget(back), GpuResult::Ok);
  TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0x80FF0000));
  // Pixel 63 is the far corner of the 8 x 8 back buffer. The same quad that stopped at 4 x 4
  // before now fills all of it, so the drawing area follows the target's size.
  EXPECT_EQ(TReadBack(*dev)[63], 0xFFFF0000u);  // X8R8G8B8 keeps alpha 255
}

// The start-up check: a 16 x 16 grey ramp drawn with draw mode 0 through a quad from
// -0.5 to 15.5 comes back texel for texel.
TEST(GpuStartup, ReadBackTestCopiesOneToOne) {
  auto dev = TDevice(1280, 720);
  std::vector<uint32_t> ramp(256);
  // The index is repeated in red, green and blue, so i = 18 gives 0xFF121212. No two texels are
  // equal, and a shift by even one texel shows.
  for (uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | i * 0x010101u;
  for (GpuPool pool : {GpuPool::Default, GpuPool::Managed}) {
    GpuTexturePtr t = TTexture(*dev, 16, 16, ramp, pool);
    // The clear also wipes the ramp of the pass before; without it, the second pool could pass on
    // the first one's pixels.
    dev->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0, 1.0f, 0);
    dev->BeginScene();
    dev->SetTexture(0, t);
    // Pixel centres lie on whole coordinates, so edges at -0.5 and 15.5 cover pixels 0 to 15
    // exactly. With texture coordinates from 0 to 1 over 16 texels, each pixel samples the middle
    // of its own texel.
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF, 0, 0, 1, 1)),
              GpuResult::Ok);
    dev->SetTexture(0, nullptr);
    dev->EndScene();
    std::vector<uint32_t> px = TReadBack(*dev);
    // The back buffer is 1280 pixels wide, so texel 18, at row 1 and column 2, is pixel 1282.
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(px[(i / 16) * 1280 + i % 16], ramp[i]) << i;
    // The first pixel to the right of the quad and the first one below it must still be black, so
    // the quad did not grow by a pixel.
    EXPECT_EQ(px[16], 0xFF000000u);
    EXPECT_EQ(px[16 * 1280], 0xFF000000u);
  }
}

// Another thread may draw (the movie callback): every call runs whole under the device lock.
TEST(GpuThreads, DrawsFromTwoThreadsAllLand) {
  auto dev = TDevice(64, 64);
  dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
  // With One and One every draw adds its colour to what is there, so each one that lands raises
  // every channel by 1 and a lost one leaves the total short.
  dev->SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
  dev->SetRenderState(GpuRenderState::DestBlend, GpuBlend::One);
  dev->SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::SelectArg1);
  dev->SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::SelectArg1);
  std::vector<uint8_t> quad = TPack(TQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF010101), GpuVertexFormat::Tex1);
  // Both threads together add twice this number. It has to stay at 127 or below, or the channels
  // could reach 255, where further additions no longer show.
  const int kDraws = 100;
  auto worker = [&] {
    // All device state is set before the threads start, and the worker only draws, so the two
    // threads cannot change each other's settings. The vertices are shared but only read. The
    // draws are made outside any scene, which the device accepts.
    for (int i = 0; i < kDraws; ++i) dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, quad.data(), 32);
  };
  std::thread other(worker);
  worker();
  // The join must come before the read-back, so that all 200 draws are done, and before the locals
  // the worker uses by reference go away.
  other.join();
  std::vector<uint32_t> px = TReadBack(*dev);
  // 200 draws of 1 give 200, or 0xC8, in each colour channel. The last pixel must agree with the
  // first.
  EXPECT_EQ(px[0], 0xFF000000u | 200u * 0x010101u);
  EXPECT_EQ(px[64 * 64 - 1], px[0]);
}

// A surface not written since it was made is known to be zero, and a fill or clear with zero
// leaves it alone; every way of writing one must end that, or the zero fill after it is lost.
TEST(GpuCopies, ZeroFillAndClearAfterEachKindOfWrite) {
  struct WRITE {
    const char* how;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*write)(CGpuDevice& dev, const GpuSurfacePtr& target);
  };
  static const WRITE kWrites[] = {
      {"drawn into", [](CGpuDevice& dev, const GpuSurfacePtr& target) {
         dev.SetRenderTarget(target);
         dev.SetTexture(0, nullptr);
         TDraw(dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 3.5f, 1.5f, 0xFF102030));
       }},
      {"cleared to a colour", [](CGpuDevice& dev, const GpuSurfacePtr& target) {
         dev.SetRenderTarget(target);
         dev.Clear(GPU_CLEAR_TARGET, 0x80102030, 1.0f, 0);
       }},
      {"filled", [](CGpuDevice& dev, const GpuSurfacePtr& target) { dev.ColorFill(target, nullptr, 0x80102030); }},
      {"stretched into", [](CGpuDevice& dev, const GpuSurfacePtr& target) {
         GpuSurfacePtr back;
         dev.GetBackBuffer(&back);
         dev.ColorFill(back, nullptr, 0xFF102030);
         // The rectangle has the target's own 4 x 2 size, so this is a copy without scaling that
         // covers the whole target.
         GPURECT src{0, 0, 4, 2};
         dev.StretchRect(back, &src, target, nullptr);
       }},
  };
  for (const WRITE& w : kWrites) {
    for (bool clear : {false, true}) {
      // A new device and texture for each combination, so every case starts from a surface that
      // has never been written.
      auto dev = TDevice(8, 4);
      GpuTexturePtr rt;
      ASSERT_EQ(dev->CreateTexture(4, 2, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
      GpuSurfacePtr level;
      rt->GetSurfaceLevel(0, &level);
      // Zero while nothing was written: the untouched surface reads back zero.
      EXPECT_EQ(dev->ColorFill(level, nullptr, 0), GpuResult::Ok);
      EXPECT_EQ(TRead(*dev, level), std::vector<uint32_t>(8, 0u)) << w.how;
      w.write(*dev, level);
      // Proves that the write really changed something. If it had done nothing, the zero check at
      // the end would pass without showing anything.
      ASSERT_NE(TRead(*dev, level), std::vector<uint32_t>(8, 0u)) << w.how;
      w.write(*dev, level);  // again, after a read
      if (clear) {
        // Clear works on the current render target, and the fill and stretch cases never bind this
        // surface, so it has to be bound here.
        ASSERT_EQ(dev->SetRenderTarget(level), GpuResult::Ok);
        EXPECT_EQ(dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0), GpuResult::Ok);
      } else {
        EXPECT_EQ(dev->ColorFill(level, nullptr, 0), GpuResult::Ok);
      }
      EXPECT_EQ(TRead(*dev, level), std::vector<uint32_t>(8, 0u)) << w.how << (clear ? ", then cleared" : ", then filled");
    }
  }
  // A locked texture was written by whoever locked it.
  auto dev = TDevice(8, 4);
  // A render target cannot be locked, so writing through a lock needs a system-memory texture and
  // a case of its own.
  GpuTexturePtr t;
  ASSERT_EQ(dev->CreateTexture(4, 2, false, GpuFormat::A8R8G8B8, GpuPool::SystemMemory, &t), GpuResult::Ok);
  GpuSurfacePtr level;
  t->GetSurfaceLevel(0, &level);
  GPULOCKEDRECT lr;
  ASSERT_EQ(level->LockRect(&lr), GpuResult::Ok);
  // Only the first texel is written, so one small write through the pointer must already count.
  std::memset(lr.bits, 0x7F, 4);
  level->UnlockRect();
  EXPECT_EQ(dev->ColorFill(level, nullptr, 0), GpuResult::Ok);
  ASSERT_EQ(level->LockRect(&lr), GpuResult::Ok);
  // Starts at 1 so that the final 0 can only have come from the surface.
  uint32_t first = 1;
  std::memcpy(&first, lr.bits, 4);
  level->UnlockRect();
  EXPECT_EQ(first, 0u);
}
