// The graphics device as the engine uses it: the one device everything is drawn through,
// created windowed or in one of four full-screen types; the start-up checks that prove it
// can show the game and render into textures; the letterbox geometry of a full-screen
// display whose size differs from the 1280 x 720 game area; the mapping of game coordinates
// to the screen and of mouse positions back; presenting; and the release, reset and restore
// around a device loss. Everything here runs on the main thread.
//
// Draw modes, sampler and texture caches: graphics/gfx_drawmode.h. The seven pixel shaders:
// graphics/gfx_shader.h. Texture creation and pixel transfer: graphics/gfx_texture.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gpu/gpu.h"

inline constexpr int32_t GFX_GAME_WIDTH = 1280;
inline constexpr int32_t GFX_GAME_HEIGHT = 720;

// The pre-transformed vertex of every one-texture draw (vertex format 0x1C4).
struct SCREENVERTEX {
  float x, y, z, rhw;
  uint32_t diffuse;   // ARGB
  uint32_t specular;  // ARGB, unused by the device
  float u, v;
};
static_assert(sizeof(SCREENVERTEX) == 32);

inline constexpr int GFX_STAGING_COUNT = 5;  // square staging textures of 16, 32, 64, 128, 256
inline constexpr int GFX_SHADER_COUNT = 7;

// The whole device-layer state. Only the device layer (gfx_device*, gfx_drawmode*, gfx_shader*,
// gfx_texture*) writes it; the renderer reads `device` to draw.
struct GFXDEVICE {
  std::unique_ptr<CGpuFactory> factory;  // null when absent
  GpuDevicePtr device;                   // null when absent
  GpuFormat backBufferFormat = GpuFormat::Unknown;
  GpuFormat textureFormat = GpuFormat::Unknown;
  GpuTexturePtr staging[GFX_STAGING_COUNT];    // system memory
  int32_t displayWidth = 0;                    // the full-screen back buffer
  int32_t displayHeight = 0;
  float scaleX = 1.0f, scaleY = 1.0f;          // screen pixels per game pixel
  float offsetX = 0.0f, offsetY = 0.0f;        // screen position of the game area's corner
  SCREENVERTEX borders[4][4] = {};             // black bars around the game area
  int32_t borderQuadCount = 0;                 // 0, 2 or 4
  int32_t RenderTargetLevel = 0;               // 0, 1 or 2: see GfxDevice_Init
  int32_t mappingSuspend = 0;                  // while above 0, mapping returns its input
  uint8_t presentParity = 0;
  uint32_t lineAntialias = 0;
  int32_t windowFullScreenType = -1;           // the type the window was last put in here, -1 none

  // Draw-mode caches (gfx_drawmode.h).
  uint32_t drawMode = 0xFFFFFFFFu;  // the last word applied; all ones before any
  uint32_t samplerFlags = 0;        // bits 24-27 of the last word
  uint32_t stageCount = 1;
  GpuTexturePtr stageTexture;       // bound to stage 0

  GpuShaderPtr shaders[GFX_SHADER_COUNT];  // BlendShaders, in the order of GfxShaderId
};
extern GFXDEVICE GfxDevice;

// ---- settings ---------------------------------------------------------------------------
// The device reads three settings of the system data through these accessors. Until they are
// bound: full screen is the flag last given to GfxDevice_Init, the type is 1 and the outside
// configuration 0.
struct GFXSETTINGS {
  bool (*fullScreen)() = nullptr;         // bit 31 of ConfigFlags
  int32_t (*fullScreenType)() = nullptr;  // FullScreenType, word 10 of the settings: 0-3
  uint32_t (*externalConfig)() = nullptr; // ExternalConfig; bit 0: antialiased lines
};
void GfxDevice_BindSettings(const GFXSETTINGS& settings);
bool GfxDevice_IsFullScreenSetting();
int32_t GfxDevice_FullScreenTypeSetting();

// ---- life cycle -------------------------------------------------------------------------
inline constexpr int32_t GFXINIT_OK = 0;
inline constexpr int32_t GFXINIT_CANNOT_SHOW = 1;  // the device cannot show the game
inline constexpr int32_t GFXINIT_FAILED = 2;       // any other failure

// Creates the device (full screen or windowed), proves it can show the game and measures
// what render targets it supports (RenderTargetLevel: 0 square textures only, 1 any size,
// 2 the game area's size but not 1280 x 1280), makes the staging textures and the shaders.
// Every failure releases whatever was made.
int32_t GfxDevice_Init(bool fullScreen);
// Releases everything and frees the cursor clip. Returns 1.
int32_t GfxDevice_Shutdown();
// Releases the shaders and the staging textures before a reset; the device stays. Frees the
// cursor clip.
void GfxDevice_ReleaseForReset();
// Resets the device for the current full-screen setting (creating the factory when it is
// gone) and recreates the staging textures and shaders. 1 ok, 0 failed (the device stays lost).
int32_t GfxDevice_Restore();
// Ok, DeviceLost or DeviceNotReset; DeviceNotReset when there is no device.
GpuResult GfxDevice_TestCooperativeLevel();
// Chooses the back-buffer and texture formats. NotAvailable when no format fits.
GpuResult GfxDevice_SelectFormats();
// Create the device, or reset it when it exists. Full screen: 1 ok, 0 failed. Windowed: Ok
// or the failure.
int32_t GfxDevice_CreateFullscreen();
GpuResult GfxDevice_CreateWindowed();
// The smallest display mode not below w x h, written back; false when none.
bool GfxDevice_FindDisplayMode(int32_t& w, int32_t& h);
// Draws the black bars of a letterboxed full-screen display (end of every frame).
void GfxDevice_DrawBorders();
// Presents the back buffer (when there is a device) and inverts the present parity. False
// when there is no device or it did not present (lost).
bool GfxDevice_Present();
// Frames presented since the program started, of every kind (scene, movie, paint).
uint64_t GfxDevice_PresentCount();
void GfxDevice_ArmPresentToggle();
// Presents only while the parity is 0 (a paint that comes between two frames).
bool GfxDevice_PresentOnPaint();

// Brings a lost device back (forced: whatever the cooperative level says): releases the
// movie textures, the transition captures and plug-in surfaces, the graphic cache's and the
// glyph atlas's textures and the device layer's own resources, restores the device and
// recreates them in the opposite order. 1 usable, 0 not (yet).
int32_t D3DRender_CheckDevice(bool force);

// ---- coordinate mapping ----------------------------------------------------------------
// Game coordinates to screen coordinates: active in full screen of types 1-3 while mapping
// is not suspended; otherwise the identity.
void GfxDevice_MapPoint(float& x, float& y);
float GfxDevice_MapX(float x);
float GfxDevice_MapY(float y);
// Pixel positions to vertex positions (half a pixel to the upper left), then mapped.
float GfxDevice_MapPixelX(int32_t x);
float GfxDevice_MapPixelY(int32_t y);
// A span of the given size centred in the game area, mapped.
void GfxDevice_MapSpanX(float& left, float& right, float width);
void GfxDevice_MapSpanY(float& top, float& bottom, float height);
// The packed position of a mouse message (x low 16 bits, y high) to game coordinates.
// Either output may be null. Positions in a border bar map outside the game area.
void GfxDevice_MapMouseToGame(uint32_t packed, int32_t* x, int32_t* y);
bool GfxDevice_IsInGameArea(int32_t x, int32_t y);
// The renderer suspends mapping while it draws into a render target.
void GfxDevice_SuspendMapping();
void GfxDevice_ResumeMapping();

// ---- test hooks -------------------------------------------------------------------------
// Every state the device layer sends to the device, reported as it is sent.
enum class GfxCallKind { RenderState, StageState, SamplerState, Texture, PixelShader, VertexFormat };
struct GFXDEVICECALL {
  GfxCallKind kind;
  uint32_t index;  // stage or sampler
  uint32_t state;  // the state's number (render, stage or sampler state)
  uint32_t value;  // the value; vertex format; 1 when a texture or shader is bound, 0 null
  const void* object;  // the texture or shader bound
};
void GfxDevice_TestHook_SetSpy(std::function<void(const GFXDEVICECALL&)> spy);

// The start-up checks: the read-back test, the 1280 x 1280 and the 1280 x 720 render-target
// tests. A hook may change the capabilities the device reports, and the 256 pixels read back
// by each check before they are counted.
enum class GfxStartupCheck { ReadBack = 0, RenderTargetSquare = 1, RenderTargetGameArea = 2 };
struct GFXSTARTUPHOOKS {
  std::function<void(GPUCAPS* caps)> caps;
  std::function<void(GfxStartupCheck check, uint32_t* pixels)> readBack;
};
void GfxDevice_TestHook_SetStartup(GFXSTARTUPHOOKS hooks);
// The steps of D3DRender_CheckDevice, named by the function each one calls, as they run.
void GfxDevice_TestHook_SetRecoveryTrace(std::function<void(const char* step)> trace);
