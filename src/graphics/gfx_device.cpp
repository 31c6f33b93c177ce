// The device's life: formats, creation windowed and in full screen with the letterbox
// geometry, the start-up checks, release and restore, presenting and the border bars.
#include "graphics/gfx_device.h"

#include <cmath>
#include <utility>
#include <vector>

#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_shader.h"
#include "graphics/gfx_texture.h"
#include "platform/input.h"
#include "platform/window.h"

GFXDEVICE GfxDevice;

namespace {

GFXSETTINGS g_settings;
bool g_initFullScreen = false;  // stands in for the full-screen setting until one is bound
GFXSTARTUPHOOKS g_startupHooks;

constexpr uint32_t kClearAll = GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER;

// ---- the factory ------------------------------------------------------------------------

std::unique_ptr<CGpuFactory> CreateFactory() {
  GPUFACTORYDESC desc;
  desc.displayModes = [] {
    std::vector<GPUDISPLAYMODE> modes;
    for (const PLATSIZE& s : PlatWindow_DisplayModes())
      if (s.width > 0 && s.height > 0)
        modes.push_back(GPUDISPLAYMODE{static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height)});
    return modes;
  };
  // No client-size source: a window's client area is always the game area, so a windowed
  // back buffer is 1280 x 720 and presents are scaled to whatever the window shows.
  return CGpuFactory::Create(std::move(desc));
}

void ShowFrame(const GPUFRAME& frame) {
  PlatWindow_Present(frame.pixels, static_cast<int>(frame.width), static_cast<int>(frame.height),
                     static_cast<int>(frame.pitch));
}

// ---- the window around the device -------------------------------------------------------

// The device decides the display mode: full screen of a type puts the window there.
bool EnterWindowFullScreen(int32_t type) {
  GFXDEVICE& g = GfxDevice;
  if (!PlatWindow_Exists()) return true;
  if (PlatWindow_IsFullScreen() && g.windowFullScreenType == type) return true;
  if (!PlatWindow_SetFullScreen(type)) return false;
  g.windowFullScreenType = type;
  return true;
}

// A windowed device needs a windowed window; the shell normally placed it already.
void LeaveWindowFullScreen() {
  GFXDEVICE& g = GfxDevice;
  g.windowFullScreenType = -1;
  if (!PlatWindow_Exists() || !PlatWindow_IsFullScreen()) return;
  int x = 0, y = 0;
  PlatWindow_GetFramePos(&x, &y);
  PlatWindow_SetWindowed(x, y);
}

// Display pixels to screen pixels for the cursor clip (they differ when the window shows the
// back buffer scaled).
PLATRECT DisplayToScreen(PLATRECT r) {
  const GFXDEVICE& g = GfxDevice;
  PLATRECT client = PlatWindow_ClientRect();
  int cw = client.right - client.left, ch = client.bottom - client.top;
  if (cw <= 0 || ch <= 0 || g.displayWidth <= 0 || g.displayHeight <= 0) return r;
  if (cw == g.displayWidth && ch == g.displayHeight) return r;
  auto sx = [&](int v) { return static_cast<int>(int64_t{v} * cw / g.displayWidth); };
  auto sy = [&](int v) { return static_cast<int>(int64_t{v} * ch / g.displayHeight); };
  return PLATRECT{sx(r.left), sy(r.top), sx(r.right), sy(r.bottom)};
}

void FreeCursorClip() { PlatInput_ClipCursor(nullptr); }

// ---- full-screen geometry ---------------------------------------------------------------

struct LETTERBOX {
  float scaleX = 1.0f, scaleY = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
  float quads[4][4] = {};  // x0, y0, x1, y1
  int32_t quadCount = 0;
  bool clip = false;
  PLATRECT clipRect{};
};

void SetQuad(LETTERBOX* lb, int i, float x0, float y0, float x1, float y1) {
  lb->quads[i][0] = x0;
  lb->quads[i][1] = y0;
  lb->quads[i][2] = x1;
  lb->quads[i][3] = y1;
}

// Every intermediate is a 32-bit float, as the geometry has always been computed.
LETTERBOX ComputeLetterbox(int32_t type, uint32_t width, uint32_t height) {
  LETTERBOX lb;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (type == 1 || type == 2) {
    const float sx = w / 1280.0f, sy = h / 720.0f;
    lb.quadCount = 2;
    lb.clip = true;
    if (sx <= sy) {
      const float s = sx;
      const float gameHeight = 720.0f * s;
      const float oy = (h - gameHeight) / 2.0f;
      lb.scaleX = lb.scaleY = s;
      lb.offsetY = oy;
      SetQuad(&lb, 0, -1.0f, -1.0f, w + 1.0f, oy);
      SetQuad(&lb, 1, -1.0f, oy + gameHeight, w + 1.0f, h + 1.0f);
      const int top = static_cast<int>(oy);
      lb.clipRect = PLATRECT{0, top, static_cast<int>(width), top + static_cast<int>(gameHeight)};
    } else {
      const float s = sy;
      const float gameWidth = 1280.0f * s;
      const float ox = (w - gameWidth) / 2.0f;
      lb.scaleX = lb.scaleY = s;
      lb.offsetX = ox;
      SetQuad(&lb, 0, -1.0f, -1.0f, ox, h + 1.0f);
      SetQuad(&lb, 1, ox + gameWidth, -1.0f, w + 1.0f, h + 1.0f);
      const int left = static_cast<int>(ox);
      lb.clipRect = PLATRECT{left, 0, left + static_cast<int>(gameWidth), static_cast<int>(height)};
    }
  } else if (type == 3) {
    // Whole pixels: the unscaled picture stays sharp.
    const float ox = static_cast<float>((width - 1280u) / 2u), oy = static_cast<float>((height - 720u) / 2u);
    lb.offsetX = ox;
    lb.offsetY = oy;
    const bool wider = width > 1280u, taller = height > 720u;
    if (wider) {
      SetQuad(&lb, lb.quadCount++, -1.0f, -1.0f, ox, h + 1.0f);
      SetQuad(&lb, lb.quadCount++, ox + 1280.0f, -1.0f, w + 1.0f, h + 1.0f);
    }
    if (taller) {
      SetQuad(&lb, lb.quadCount++, -1.0f, -1.0f, w + 1.0f, oy);
      SetQuad(&lb, lb.quadCount++, -1.0f, oy + 720.0f, w + 1.0f, h + 1.0f);
    }
  }
  return lb;
}

void ApplyLetterbox(const LETTERBOX& lb, uint32_t width, uint32_t height) {
  GFXDEVICE& g = GfxDevice;
  g.displayWidth = static_cast<int32_t>(width);
  g.displayHeight = static_cast<int32_t>(height);
  g.scaleX = lb.scaleX;
  g.scaleY = lb.scaleY;
  g.offsetX = lb.offsetX;
  g.offsetY = lb.offsetY;
  g.borderQuadCount = lb.quadCount;
  for (int i = 0; i < 4; ++i) {
    const float* q = lb.quads[i];
    const float xs[4] = {q[0], q[2], q[0], q[2]}, ys[4] = {q[1], q[1], q[3], q[3]};
    for (int k = 0; k < 4; ++k) g.borders[i][k] = SCREENVERTEX{xs[k], ys[k], 0.0f, 1.0f, 0xFF000000u, 0u, 0.0f, 0.0f};
  }
}

// ---- creation and reset -----------------------------------------------------------------

// Resets the device when there is one; a refused reset (or none) makes a new device. A
// failed creation leaves neither device nor factory.
GpuResult CreateOrReset(const GPUPRESENTPARAMS& params) {
  GFXDEVICE& g = GfxDevice;
  // Whatever happens the device ends with nothing bound.
  g.stageTexture.reset();
  if (g.device) {
    if (g.device->Reset(params) == GpuResult::Ok) return GpuResult::Ok;
    g.device.reset();
  }
  if (!g.factory) return GpuResult::Failed;
  GpuResult r = g.factory->CreateDevice(params, &g.device);
  if (r != GpuResult::Ok || !g.device) {
    g.device.reset();
    g.factory.reset();
    return r == GpuResult::Ok ? GpuResult::Failed : r;
  }
  g.device->SetPresentSink(ShowFrame);
  return GpuResult::Ok;
}

void ReleaseAll() {
  GFXDEVICE& g = GfxDevice;
  GfxDevice_ReleaseShaders();
  GfxDevice_ReleaseStaging();
  g.stageTexture.reset();
  g.device.reset();
  g.factory.reset();
  g.drawMode = DRAWMODE_RESET;
  FreeCursorClip();
}

// ---- start-up checks --------------------------------------------------------------------

// A quad over screen pixels 0-15 showing the texture's (0, 0)-(u1, v1), drawn with mode 0.
void DrawTestQuad(const GpuTexturePtr& texture, float u1, float v1) {
  GFXDEVICE& g = GfxDevice;
  GfxDevice_SetStageTexture(texture);
  GfxDevice_SetDrawMode(0);
  GfxCall_SetVertexFormat(GpuVertexFormat::Tex1);
  const SCREENVERTEX quad[4] = {
      {-0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, 0.0f, 0.0f},
      {15.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, u1, 0.0f},
      {-0.5f, 15.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, 0.0f, v1},
      {15.5f, 15.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, u1, v1},
  };
  g.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, quad, sizeof(SCREENVERTEX));
  GfxDevice_SetStageTexture(nullptr);
}

// Reads the top-left 16 x 16 pixels back and counts those that match the ramp to within the
// precision of a 16-bit display. Only the first 255 pixels are counted.
int CountMatches(GfxStartupCheck check, const uint32_t* ramp) {
  uint32_t read[256] = {};
  GfxDevice_ReadBackBuffer(read, 0, 0, 16, 16, 16 * 4);
  if (g_startupHooks.readBack) g_startupHooks.readBack(check, read);
  int equal = 0;
  for (int k = 0; k < 255; ++k)
    if (((ramp[k] ^ read[k]) & 0x00FCFEFCu) == 0) ++equal;
  return equal;
}

// Draws the test texture into a render-target texture of w x h, then that texture onto the
// screen. The count of matching pixels, or -1 when the back buffer or the texture cannot be
// had. Every reference taken here is let go before returning, so a later reset can succeed.
int RenderTargetCheck(GfxStartupCheck check, const GpuTexturePtr& testTexture, const uint32_t* ramp, uint32_t w,
                      uint32_t h) {
  GFXDEVICE& g = GfxDevice;
  GpuSurfacePtr back;
  if (g.device->GetBackBuffer(&back) != GpuResult::Ok || !back) return -1;
  GpuTexturePtr target = GfxDevice_CreateTexture(w, h);
  if (!target) return -1;
  {
    GpuSurfacePtr surface;
    if (target->GetSurfaceLevel(0, &surface) != GpuResult::Ok || !surface) return -1;
    GfxDevice_FillSurface(surface, 0);
    g.device->SetRenderTarget(surface);
    g.device->BeginScene();
    g.device->Clear(kClearAll, 0, 1.0f, 0);
    DrawTestQuad(testTexture, 1.0f, 1.0f);
    g.device->EndScene();
    g.device->SetRenderTarget(back);
  }
  back.reset();
  g.device->BeginScene();
  g.device->Clear(kClearAll, 0, 1.0f, 0);
  DrawTestQuad(target, 16.0f / static_cast<float>(w), 16.0f / static_cast<float>(h));
  g.device->EndScene();
  target.reset();
  return CountMatches(check, ramp);
}

// Steps 6 onwards of start-up: staging textures, the read-back test and the render-target
// tests. GFXINIT_OK or the failure.
int32_t StartupChecks() {
  GFXDEVICE& g = GfxDevice;
  GPUCAPS caps = g.device->Caps();
  if (g_startupHooks.caps) g_startupHooks.caps(&caps);
  if (caps.maxTextureWidth < 2048 || caps.maxTextureHeight < 2048) return GFXINIT_FAILED;
  g.RenderTargetLevel = (caps.textureCaps & (GPU_TEXCAPS_POW2 | GPU_TEXCAPS_SQUAREONLY)) ? 0 : 1;

  GfxDevice_CreateStaging();
  GpuTexturePtr test = GfxDevice_CreateSquareTexture(16, true);
  if (!test) return GFXINIT_FAILED;

  // A grey ramp, drawn one texel per pixel and read back.
  std::vector<uint32_t> ramp(256);
  for (uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | i * 0x010101u;
  GfxDevice_UploadPixels(ramp.data(), test, GPURECT{0, 0, 16, 16}, 0, 0, 16 * 4);
  g.device->BeginScene();
  DrawTestQuad(test, 1.0f, 1.0f);
  g.device->EndScene();
  if (CountMatches(GfxStartupCheck::ReadBack, ramp.data()) < 127) return GFXINIT_CANNOT_SHOW;

  // Render targets of any size, or at least of the game area's.
  int equal = RenderTargetCheck(GfxStartupCheck::RenderTargetSquare, test, ramp.data(), 1280, 1280);
  if (equal < 0) return GFXINIT_CANNOT_SHOW;
  if (equal >= 128) {
    g.RenderTargetLevel = 1;
  } else if (g.RenderTargetLevel != 0) {
    equal = RenderTargetCheck(GfxStartupCheck::RenderTargetGameArea, test, ramp.data(), 1280, 720);
    if (equal < 0) return GFXINIT_CANNOT_SHOW;
    g.RenderTargetLevel = equal >= 128 ? 2 : 0;
  }
  return GFXINIT_OK;
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------

void GfxDevice_BindSettings(const GFXSETTINGS& settings) { g_settings = settings; }

bool GfxDevice_IsFullScreenSetting() { return g_settings.fullScreen ? g_settings.fullScreen() : g_initFullScreen; }

int32_t GfxDevice_FullScreenTypeSetting() { return g_settings.fullScreenType ? g_settings.fullScreenType() : 1; }

void GfxDevice_TestHook_SetStartup(GFXSTARTUPHOOKS hooks) { g_startupHooks = std::move(hooks); }

// ---- formats and modes ------------------------------------------------------------------

GpuResult GfxDevice_SelectFormats() {
  GFXDEVICE& g = GfxDevice;
  if (!g.factory) return GpuResult::Failed;
  static constexpr GpuFormat kBackBuffer[] = {GpuFormat::X8R8G8B8, GpuFormat::R5G6B5, GpuFormat::X1R5G5B5};
  static constexpr GpuFormat kTexture[] = {GpuFormat::A8R8G8B8, GpuFormat::A1R5G5B5, GpuFormat::A4R4G4B4,
                                           GpuFormat::X8R8G8B8, GpuFormat::X1R5G5B5, GpuFormat::X4R4G4B4,
                                           GpuFormat::R8G8B8,   GpuFormat::R5G6B5};
  GpuFormat back = GpuFormat::Unknown;
  for (GpuFormat f : kBackBuffer) {
    if (g.factory->CheckDeviceType(f, f, false) == GpuResult::Ok) {
      back = f;
      break;
    }
  }
  if (back == GpuFormat::Unknown) return GpuResult::NotAvailable;
  for (GpuFormat f : kTexture) {
    if (g.factory->CheckDeviceFormat(back, false, GpuResourceType::Texture, f) == GpuResult::Ok) {
      g.backBufferFormat = back;
      g.textureFormat = f;
      return GpuResult::Ok;
    }
  }
  return GpuResult::NotAvailable;
}

bool GfxDevice_FindDisplayMode(int32_t& w, int32_t& h) {
  GFXDEVICE& g = GfxDevice;
  if (!g.factory) return false;
  bool found = false;
  uint32_t bestW = 0, bestH = 0;
  for (const GPUDISPLAYMODE& m : g.factory->DisplayModes(g.backBufferFormat)) {
    if (int64_t{m.width} < w || int64_t{m.height} < h) continue;
    // Among equal sizes the last listed wins.
    if (!found || (m.width <= bestW && m.height <= bestH)) {
      bestW = m.width;
      bestH = m.height;
      found = true;
    }
  }
  if (!found) return false;
  w = static_cast<int32_t>(bestW);
  h = static_cast<int32_t>(bestH);
  return true;
}

// ---- creation ---------------------------------------------------------------------------

GpuResult GfxDevice_CreateWindowed() {
  GFXDEVICE& g = GfxDevice;
  if (!g.factory) return GpuResult::Failed;
  LeaveWindowFullScreen();
  GPUPRESENTPARAMS p;
  p.width = 0;  // the client area, in the desktop's format
  p.height = 0;
  p.format = GpuFormat::Unknown;
  p.windowed = true;
  p.autoDepthStencil = true;
  p.vsync = true;
  GpuResult r = CreateOrReset(p);
  if (r != GpuResult::Ok) {
    g.device.reset();
    g.factory.reset();
    return r;
  }
  FreeCursorClip();
  return GpuResult::Ok;
}

int32_t GfxDevice_CreateFullscreen() {
  GFXDEVICE& g = GfxDevice;
  if (!g.factory) return 0;
  const int32_t type = GfxDevice_FullScreenTypeSetting();
  uint32_t width = 0, height = 0;
  switch (type) {
    case 0:
      width = GFX_GAME_WIDTH;
      height = GFX_GAME_HEIGHT;
      break;
    case 1: {
      int32_t w = GFX_GAME_WIDTH, h = GFX_GAME_HEIGHT;
      if (!GfxDevice_FindDisplayMode(w, h)) return 0;
      width = static_cast<uint32_t>(w);
      height = static_cast<uint32_t>(h);
      break;
    }
    case 2:
    case 3: {
      PLATSIZE desktop = PlatWindow_DesktopSize();
      if (desktop.width <= 0 || desktop.height <= 0) return 0;
      width = static_cast<uint32_t>(desktop.width);
      height = static_cast<uint32_t>(desktop.height);
      if (type == 3 && (width < 1280u || height < 720u)) return 0;
      break;
    }
    default: return 0;
  }
  if (!EnterWindowFullScreen(type)) return 0;
  GPUPRESENTPARAMS p;
  p.width = width;
  p.height = height;
  p.format = g.backBufferFormat;
  p.windowed = false;
  p.autoDepthStencil = true;
  p.vsync = false;
  if (CreateOrReset(p) != GpuResult::Ok) return 0;

  const LETTERBOX lb = ComputeLetterbox(type, width, height);
  ApplyLetterbox(lb, width, height);
  if (lb.clip) {
    PLATRECT clip = DisplayToScreen(lb.clipRect);
    PlatInput_ClipCursor(&clip);
  }
  return 1;
}

// ---- life cycle -------------------------------------------------------------------------

int32_t GfxDevice_Init(bool fullScreen) {
  GFXDEVICE& g = GfxDevice;
  if (g.device || g.factory) ReleaseAll();
  g = GFXDEVICE{};  // nothing of an earlier device carries over
  g_initFullScreen = fullScreen;
  g.factory = CreateFactory();
  if (!g.factory) return GFXINIT_FAILED;
  if (GfxDevice_SelectFormats() != GpuResult::Ok) {
    ReleaseAll();
    return GFXINIT_FAILED;
  }
  const bool created = fullScreen ? GfxDevice_CreateFullscreen() == 1 : GfxDevice_CreateWindowed() == GpuResult::Ok;
  if (!created) {
    ReleaseAll();
    return GFXINIT_FAILED;
  }
  g.lineAntialias = (g_settings.externalConfig ? g_settings.externalConfig() : 0u) & 1u;
  GfxDevice_SetDrawMode(DRAWMODE_RESET);
  g.device->Clear(kClearAll, 0, 1.0f, 0);

  const int32_t result = StartupChecks();
  if (result != GFXINIT_OK) {
    ReleaseAll();
    return result;
  }
  GfxDevice_CreateShaders();
  GfxDevice_ArmPresentToggle();
  g.mappingSuspend = 0;
  return GFXINIT_OK;
}

int32_t GfxDevice_Shutdown() {
  ReleaseAll();
  return 1;
}

void GfxDevice_ReleaseForReset() {
  GfxDevice_ReleaseShaders();
  GfxDevice_ReleaseStaging();
  FreeCursorClip();
}

int32_t GfxDevice_Restore() {
  GFXDEVICE& g = GfxDevice;
  if (!g.factory) {
    g.factory = CreateFactory();
    if (!g.factory) return 0;
  }
  const bool ok = GfxDevice_IsFullScreenSetting() ? GfxDevice_CreateFullscreen() == 1
                                                  : GfxDevice_CreateWindowed() == GpuResult::Ok;
  if (!ok || !g.device) {
    GfxDevice_ReleaseStaging();
    return 0;
  }
  GfxDevice_SetDrawMode(DRAWMODE_RESET);
  g.device->Clear(kClearAll, 0, 1.0f, 0);
  GfxDevice_CreateStaging();
  GfxDevice_CreateShaders();
  GfxDevice_ArmPresentToggle();
  return 1;
}

GpuResult GfxDevice_TestCooperativeLevel() {
  if (!GfxDevice.device) return GpuResult::DeviceNotReset;
  return GfxDevice.device->TestCooperativeLevel();
}

// ---- presenting -------------------------------------------------------------------------

namespace {
uint64_t Presents = 0;
}  // namespace

bool GfxDevice_Present() {
  GFXDEVICE& g = GfxDevice;
  bool shown = g.device && g.device->Present() == GpuResult::Ok;
  g.presentParity = g.presentParity ? 0 : 1;
  if (shown) ++Presents;
  return shown;
}

uint64_t GfxDevice_PresentCount() { return Presents; }

void GfxDevice_ArmPresentToggle() { GfxDevice.presentParity = 1; }

bool GfxDevice_PresentOnPaint() {
  if (GfxDevice.presentParity != 0) return false;
  return GfxDevice_Present();
}

void GfxDevice_DrawBorders() {
  GFXDEVICE& g = GfxDevice;
  if (!g.device || !GfxDevice_IsFullScreenSetting() || GfxDevice_FullScreenTypeSetting() == 0 ||
      g.borderQuadCount == 0)
    return;
  GfxDevice_SetDrawMode(DRAWMODE_COLOURED_POINT);
  GfxDevice_SetStageTexture(nullptr);
  const int count = g.borderQuadCount > 2 ? 4 : 2;
  for (int i = 0; i < count; ++i)
    g.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, g.borders[i], sizeof(SCREENVERTEX));
}
