// Shared set-up of the device-layer tests: the headless platform, settings the test controls,
// and small helpers to draw and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_shader.h"
#include "graphics/gfx_texture.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/window.h"

// The settings the device reads.
struct TGFXSETTINGS {
  static inline bool fullScreen = false;
  static inline int32_t type = 1;
  static inline uint32_t external = 0;
};

inline void TBindSettings() {
  GFXSETTINGS s;
  s.fullScreen = [] { return TGFXSETTINGS::fullScreen; };
  s.fullScreenType = [] { return TGFXSETTINGS::type; };
  s.externalConfig = [] { return TGFXSETTINGS::external; };
  GfxDevice_BindSettings(s);
}

inline intptr_t TDefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

// Full screen of type 2 on a 1920 x 1200 desktop: a fresh headless window and graphics started
// in it under title. The game area is scaled by 1.5 between bars of 60.
inline void TStartLetterboxed(const char* title) {
  PlatHeadless_ResetWindow();
  PlatHeadless_SetDesktop(1920, 1200, {{1920, 1200}});
  TGFXSETTINGS::fullScreen = true;
  TGFXSETTINGS::type = 2;
  TBindSettings();
  PLATWINDOWDESC d;
  d.titleSjis = title;
  d.wndProc = TDefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup(title, kRendererDirect3D | kRendererFullScreen), 1);
}

// Back to the windowed settings after TStartLetterboxed (graphics already shut down).
inline void TEndLetterboxed() {
  TGFXSETTINGS::fullScreen = false;
  TGFXSETTINGS::type = 1;
  GfxDevice_BindSettings(GFXSETTINGS{});
}

class GfxDevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatHeadless_ResetWindow();
    TGFXSETTINGS::fullScreen = false;
    TGFXSETTINGS::type = 1;
    TGFXSETTINGS::external = 0;
    TBindSettings();
  }
  void TearDown() override {
    // The spy may capture the test's locals: drop it before the shutdown reports its calls.
    GfxDevice_TestHook_SetSpy(nullptr);
    GfxDevice_Shutdown();
    GfxDevice_TestHook_SetStartup({});
    GfxDevice_TestHook_SetRecoveryTrace(nullptr);
    GfxDevice.mappingSuspend = 0;
    PlatHeadless_ResetWindow();
  }

  // A headless main window, as the shell makes one before graphics start.
  static void CreateWindow() {
    PLATWINDOWDESC d;
    d.titleSjis = "gfxdev";
    d.wndProc = TDefProc;
    ASSERT_TRUE(PlatWindow_Create(d));
  }

  // Full screen of a type on a desktop of w x h offering the given modes.
  static int32_t InitFullScreen(int32_t type, int w, int h, std::vector<PLATSIZE> modes = {}) {
    if (modes.empty()) modes = {{w, h}};
    PlatHeadless_SetDesktop(w, h, modes);
    TGFXSETTINGS::fullScreen = true;
    TGFXSETTINGS::type = type;
    return GfxDevice_Init(true);
  }
};

// The back buffer as 32-bit pixels (alpha always 0xFF).
inline std::vector<uint32_t> TReadBackBuffer() {
  GpuSurfacePtr back;
  if (!GfxDevice.device || GfxDevice.device->GetBackBuffer(&back) != GpuResult::Ok || !back) return {};
  const GPUSURFACEDESC d = back->Desc();
  back.reset();  // a held back buffer would keep a reset from succeeding
  std::vector<uint32_t> out(size_t{d.width} * d.height);
  EXPECT_TRUE(GfxDevice_ReadBackBuffer(out.data(), 0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height),
                                       static_cast<int32_t>(d.width * 4)));
  return out;
}

// The pixels of a render-target texture (alpha kept).
inline std::vector<uint32_t> TReadTarget(const GpuTexturePtr& target) {
  GPUSURFACEDESC d;
  EXPECT_EQ(target->GetLevelDesc(0, &d), GpuResult::Ok);
  GpuSurfacePtr level, copy;
  GpuTexturePtr copyTexture;
  EXPECT_EQ(target->GetSurfaceLevel(0, &level), GpuResult::Ok);
  EXPECT_EQ(GfxDevice.device->CreateTexture(d.width, d.height, false, d.format, GpuPool::SystemMemory, &copyTexture),
            GpuResult::Ok);
  std::vector<uint32_t> out(size_t{d.width} * d.height);
  if (!copyTexture || !level) return out;
  copyTexture->GetSurfaceLevel(0, &copy);
  EXPECT_EQ(GfxDevice.device->GetRenderTargetData(level, copy), GpuResult::Ok);
  GPULOCKEDRECT lr;
  EXPECT_EQ(copy->LockRect(&lr), GpuResult::Ok);
  for (uint32_t y = 0; y < d.height; ++y) std::memcpy(&out[size_t{y} * d.width], lr.bits + y * lr.pitch, d.width * 4);
  copy->UnlockRect();
  return out;
}

// A quad of SCREENVERTEX from (x0, y0) to (x1, y1) (vertex positions) with texture
// coordinates 0..1, as a strip.
inline void TQuadVertices(SCREENVERTEX out[4], float x0, float y0, float x1, float y1, uint32_t diffuse) {
  out[0] = SCREENVERTEX{x0, y0, 0.0f, 1.0f, diffuse, 0u, 0.0f, 0.0f};
  out[1] = SCREENVERTEX{x1, y0, 0.0f, 1.0f, diffuse, 0u, 1.0f, 0.0f};
  out[2] = SCREENVERTEX{x0, y1, 0.0f, 1.0f, diffuse, 0u, 0.0f, 1.0f};
  out[3] = SCREENVERTEX{x1, y1, 0.0f, 1.0f, diffuse, 0u, 1.0f, 1.0f};
}

inline void TDrawQuad(float x0, float y0, float x1, float y1, uint32_t diffuse) {
  SCREENVERTEX v[4];
  TQuadVertices(v, x0, y0, x1, y1, diffuse);
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
}
