// The graphics device: a software rasteriser with the resource, state and drawing model
// the engine's renderer was written against (pre-transformed triangle strips and lines,
// fixed-function texture stages or small ps_1_1 pixel shaders, alpha blending, render
// targets, explicit device loss and reset).
//
// The device owns no window. `Present` hands the back buffer to a sink that the window
// owner installs (called under the device lock); without a sink (headless) it does
// nothing and the back buffer stays readable through GetRenderTargetData.
//
// Coordinates follow the rules the engine's arithmetic depends on:
// - pixel centres lie at integer coordinates, so a quad from -0.5 to w-0.5 covers pixels
//   0..w-1 and texture coordinates 0..1 across it map texels one to one;
// - vertex positions are snapped to 1/256 pixel; a pixel is covered when its centre is
//   inside a triangle, or on an edge that is a top edge (horizontal, interior below) or a
//   left edge (the top-left rule), so two triangles sharing an edge never both cover a
//   pixel and leave no gap;
// - attributes (diffuse colour, texture coordinates) are evaluated at the pixel centre,
//   interpolated linearly (rhw is taken as 1; specular is ignored);
// - a texture coordinate u lands on texel position u * width - 0.5 (texel centres at
//   whole numbers), kept to 1/256 texel. Point sampling takes the nearest texel (halves
//   round up); linear sampling weights the four neighbours by that 1/256 fraction.
//   Magnification or minification filter: minification when more than one texel per
//   pixel is crossed along x or y (lengths of the texture-coordinate gradients);
// - lines light the pixels whose diamond |x - px| + |y - py| < 1/2 they leave (the
//   diamond-exit rule: the start pixel is lit, the end pixel not), without antialiasing;
//   a line crossing exactly between two diamonds counts for the upper (or left) one;
//   attributes are taken where the line crosses the pixel's column (x-major) or row;
// - vertices that are not finite or lie beyond +-2^21 pixels drop their triangle or line;
//   texture coordinates are limited to +-2^16;
// - everything is clipped to the render target.
//
// Colour rule (one rule for every path, so images are stable to the bit):
// - A colour channel is carried as an integer number of steps of 1/65280 of full
//   intensity (8.8 fixed point over 0..255): an 8-bit value c is exactly c * 256.
// - Interpolated vertex colours are rounded to the nearest step and clamped to [0, 65280].
// - A texel is c * 256; a bilinear sample is the weighted sum of four texels with weights
//   in 1/65536, rounded to the nearest step. A stage with no texture samples as opaque
//   white.
// - MODULATE and the shader's mul: (a * b + 32640) / 65280, rounded down (so: to nearest).
//   lrp: (a * b + (65280 - a) * c + 32640) / 65280 rounded down; mad rounds its product,
//   then adds; dp3 rounds the sum of its three products once. Shader values are kept
//   within [-8, 8] (v0 within [0, 1], constants as written), _sat and the shader output
//   clamp to [0, 1].
// - Blend (always on, operation ADD, the alpha channel blended with the same factors):
//     out = min(255, (S * Fs + D * Fd + 65280 * 128) / (65280 * 256)), rounded down,
//   with S the source and Fs, Fd the factors in steps and D the stored 8-bit value times
//   256. This is the only rounding to 8 bits. An X8R8G8B8 surface reads with alpha 255
//   (also as a blend destination) and is always written with alpha 255.
//
// Thread safety: one lock per device guards the device and every resource made from it,
// so a callback on another thread may draw. A locked rectangle is the caller's to guard.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------
// Results and values

enum class GpuResult {
  Ok,
  Failed,          // a call the device refuses (bad argument, wrong pool, wrong state)
  NotAvailable,    // a format, state value or object the device does not offer
  OutOfMemory,
  DeviceLost,      // lost; cannot be reset yet
  DeviceNotReset,  // lost and ready to be reset
};
inline bool Gpu_Succeeded(GpuResult r) { return r == GpuResult::Ok; }
const char* Gpu_ResultName(GpuResult r);

// Pixel formats (numbered as the data and start-up format lists have them). Textures are
// A8R8G8B8; the back buffer and plain surfaces X8R8G8B8; depth surfaces D16. The others
// exist so a format list can be written out; the device reports them as not available.
enum class GpuFormat : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  X4R4G4B4 = 30,
  D16 = 80,
};

enum class GpuPool : uint32_t {
  Default = 0,       // device memory: render targets; never lockable; must be released before Reset
  Managed = 1,       // lockable, survives Reset
  SystemMemory = 2,  // lockable staging memory, survives Reset
};

enum class GpuResourceType : uint32_t { Surface = 1, Texture = 3 };

// Blend factors.
enum class GpuBlend : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestColor = 9,
  InvDestColor = 10,
};

// Texture-stage operations and arguments.
enum class GpuTextureOp : uint32_t { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4 };
enum class GpuTextureArg : uint32_t {
  Diffuse = 0,  // the interpolated vertex colour
  Current = 1,  // the previous stage's result (the diffuse colour at stage 0)
  Texture = 2,  // this stage's texture
};
enum class GpuStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
};

// Sampler states.
enum class GpuSamplerState : uint32_t { AddressU = 1, AddressV = 2, MagFilter = 5, MinFilter = 6 };
enum class GpuFilter : uint32_t { None = 0, Point = 1, Linear = 2 };  // None samples as Point
enum class GpuAddress : uint32_t { Wrap = 1, Clamp = 3 };

// Render states. Only the blend factors vary; the rest are fixed and accepted only with
// their fixed value: z off, stencil off, no culling, no lighting, specular off, alpha
// blending on, blend operation ADD. Antialiased lines are accepted either way and drawn
// aliased.
enum class GpuRenderState : uint32_t {
  ZEnable = 7,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  AlphaBlendEnable = 27,
  SpecularEnable = 29,
  StencilEnable = 52,
  Lighting = 137,
  BlendOp = 171,
  AntialiasedLineEnable = 176,
};
inline constexpr uint32_t GPU_CULL_NONE = 1;
inline constexpr uint32_t GPU_BLENDOP_ADD = 1;

enum class GpuPrimitive : uint32_t { LineList = 2, TriangleStrip = 5 };

// Pre-transformed vertices: x, y, z, rhw (f32), diffuse and specular (u32 ARGB), then one,
// two or four (u, v) pairs (f32): 32, 40 or 56 bytes.
enum class GpuVertexFormat : uint32_t { None = 0, Tex1 = 0x1C4, Tex2 = 0x2C4, Tex4 = 0x4C4 };
uint32_t Gpu_VertexSize(GpuVertexFormat format);  // 0 for None or an unknown value

inline constexpr uint32_t GPU_CLEAR_TARGET = 1;
inline constexpr uint32_t GPU_CLEAR_ZBUFFER = 2;  // accepted; there is no depth test
inline constexpr uint32_t GPU_CLEAR_STENCIL = 4;  // accepted; there is no stencil test

inline constexpr uint32_t GPU_TEXCAPS_POW2 = 0x2;         // never set by this device
inline constexpr uint32_t GPU_TEXCAPS_SQUAREONLY = 0x20;  // never set by this device

// ---------------------------------------------------------------------------------------
// Records

struct GPURECT {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

struct GPUDISPLAYMODE {
  uint32_t width, height;
};

struct GPUCAPS {
  uint32_t maxTextureWidth;    // 4096
  uint32_t maxTextureHeight;   // 4096
  uint32_t textureCaps;        // GPU_TEXCAPS_* bits; 0: any size, not only squares or powers of two
  uint32_t maxTextureStages;   // 4
  uint32_t maxSamplers;        // 16 sampler slots are accepted; 0-3 are used
  uint32_t pixelShaderVersion; // major << 8 | minor: 0x0101
};

struct GPUPRESENTPARAMS {
  uint32_t width = 0, height = 0;       // back buffer; windowed 0 x 0: the window's client size
  GpuFormat format = GpuFormat::Unknown;  // Unknown (windowed) or X8R8G8B8
  bool windowed = true;
  bool autoDepthStencil = true;  // a D16 depth surface of the back buffer's size
  bool vsync = false;            // accepted; presenting never waits
};

struct GPUSURFACEDESC {
  GpuFormat format;
  GpuResourceType type;
  GpuPool pool;
  bool renderTarget;
  uint32_t width, height;
};

struct GPULOCKEDRECT {
  uint8_t* bits;  // the first pixel of the rectangle; 32-bit pixels stored as B, G, R, A
  int32_t pitch;  // bytes from one row to the next
};

// What a present shows: the back buffer, top row first.
struct GPUFRAME {
  const uint8_t* pixels;  // B, G, R, X (X reads as 255)
  uint32_t width, height;
  uint32_t pitch;         // bytes
  bool windowed;
};
using GpuPresentSink = std::function<void(const GPUFRAME& frame)>;

// What the window layer tells the factory. Every member may be left empty.
struct GPUFACTORYDESC {
  std::function<std::vector<GPUDISPLAYMODE>()> displayModes;  // empty: 1280 x 720 and 1920 x 1080
  std::function<bool(uint32_t* width, uint32_t* height)> windowClientSize;  // empty: 1280 x 720
};

// A compiled pixel shader (see Gpu_AssembleShader).
struct GPUSHADERCODE {
  std::vector<uint32_t> tokens;
};

// ---------------------------------------------------------------------------------------
// Objects. Resources are shared: a surface taken from a texture keeps the texture alive.

class CGpuDevice;
class CGpuTexture;
class CGpuSurface;
class CGpuPixelShader;
struct GpuCore;
struct GpuDeviceState;
struct GpuShaderProgram;
struct GpuAccess;

using GpuDevicePtr = std::shared_ptr<CGpuDevice>;
using GpuTexturePtr = std::shared_ptr<CGpuTexture>;
using GpuSurfacePtr = std::shared_ptr<CGpuSurface>;
using GpuShaderPtr = std::shared_ptr<CGpuPixelShader>;

class CGpuFactory {
 public:
  static std::unique_ptr<CGpuFactory> Create(GPUFACTORYDESC desc = {});

  // Ok for an X8R8G8B8 display and back buffer (windowed or not); NotAvailable otherwise.
  GpuResult CheckDeviceType(GpuFormat displayFormat, GpuFormat backBufferFormat, bool windowed) const;
  // Ok for A8R8G8B8 textures (plain or render target) and X8R8G8B8 surfaces on an
  // X8R8G8B8 display; NotAvailable otherwise.
  GpuResult CheckDeviceFormat(GpuFormat displayFormat, bool renderTarget, GpuResourceType type,
                              GpuFormat format) const;
  // The display modes of the format, in the window layer's order (empty for other formats).
  std::vector<GPUDISPLAYMODE> DisplayModes(GpuFormat format) const;
  GPUCAPS Caps() const;

  GpuResult CreateDevice(const GPUPRESENTPARAMS& params, GpuDevicePtr* device) const;

 private:
  explicit CGpuFactory(GPUFACTORYDESC desc) : m_desc(std::move(desc)) {}
  GPUFACTORYDESC m_desc;
};

class CGpuSurface {
 public:
  ~CGpuSurface();
  CGpuSurface(const CGpuSurface&) = delete;
  CGpuSurface& operator=(const CGpuSurface&) = delete;

  GPUSURFACEDESC Desc() const { return m_desc; }
  // Plain surfaces and levels of managed or system-memory textures lock; render targets,
  // the back buffer, depth surfaces and device-pool textures do not (Failed). A null
  // rectangle locks the whole surface.
  GpuResult LockRect(GPULOCKEDRECT* locked, const GPURECT* rect = nullptr);
  GpuResult UnlockRect();

 private:
  friend struct GpuAccess;
  friend class CGpuTexture;
  CGpuSurface() = default;

  std::shared_ptr<GpuCore> m_core;
  GPUSURFACEDESC m_desc{};
  int m_kind = 0;  // GpuSurfaceKind, see gpu_internal.h
  uint32_t* m_pixels = nullptr;
  // calloc'ed: fresh zero pages stay untouched until drawn into (see gpu_resources.cpp). The
  // textures of a set share one block, which goes with the last of them.
  std::shared_ptr<uint32_t> m_storage;
  // Every pixel is still the zero it was allocated as: nobody has had its pixels since. A fill
  // or clear with zero then leaves the untouched pages unmapped (a fresh render target's
  // clear would otherwise cost a page fault every 4 KB).
  mutable bool m_allZero = false;
  bool m_locked = false;
  bool m_countsAsDefault = false;
};

class CGpuTexture : public std::enable_shared_from_this<CGpuTexture> {
 public:
  ~CGpuTexture();
  CGpuTexture(const CGpuTexture&) = delete;
  CGpuTexture& operator=(const CGpuTexture&) = delete;

  // Textures have one level, level 0.
  uint32_t LevelCount() const { return 1; }
  GpuResult GetLevelDesc(uint32_t level, GPUSURFACEDESC* desc) const;
  GpuResult GetSurfaceLevel(uint32_t level, GpuSurfacePtr* surface);
  GpuResult LockRect(uint32_t level, GPULOCKEDRECT* locked, const GPURECT* rect = nullptr);
  GpuResult UnlockRect(uint32_t level);

 private:
  friend struct GpuAccess;
  CGpuTexture() = default;
  CGpuSurface m_level0;
};

class CGpuPixelShader {
 public:
  ~CGpuPixelShader();
  CGpuPixelShader(const CGpuPixelShader&) = delete;
  CGpuPixelShader& operator=(const CGpuPixelShader&) = delete;

 private:
  friend struct GpuAccess;
  CGpuPixelShader() = default;
  std::shared_ptr<GpuCore> m_core;
  std::unique_ptr<GpuShaderProgram> m_program;
};

// Assembles ps_1_1 text into code for CGpuDevice::CreatePixelShader. The subset: the
// version line ps_1_1; def cN, x, y, z, w (floats, optional f suffix); tex tN; mov, add,
// sub, mul, mad, lrp, dp3 with the _sat modifier; destination masks .rgb, .a, .rgba;
// the .a replicate on sources; registers v0, t0-t3, r0, r1, c0-c7. One instruction per
// line; // starts a comment. Texture instructions come before arithmetic ones (at most 4
// and 8); a register is read only after it was written; r0 must be written. False with a
// message naming the line on a bad text.
bool Gpu_AssembleShader(std::string_view text, GPUSHADERCODE* code, std::string* error);

class CGpuDevice {
 public:
  ~CGpuDevice();
  CGpuDevice(const CGpuDevice&) = delete;
  CGpuDevice& operator=(const CGpuDevice&) = delete;

  GPUCAPS Caps() const;
  GPUPRESENTPARAMS PresentParams() const;

  // Ok, DeviceLost (cannot be reset yet) or DeviceNotReset (Reset may now succeed).
  GpuResult TestCooperativeLevel();
  // New presentation parameters; also the way out of a loss. Fails (and leaves the device
  // waiting for a reset) while any device-pool resource or a back-buffer or depth surface
  // taken from the device is still held. Restores every state to its default: target the
  // new back buffer, depth the new automatic depth surface, no textures, no shader, no
  // vertex format, blend ONE/ZERO, stage 0 MODULATE(TEXTURE, CURRENT) with alpha
  // SELECTARG1(TEXTURE), stages 1-3 disabled, samplers point-filtered and wrapped (a new
  // device starts in the same state).
  GpuResult Reset(const GPUPRESENTPARAMS& params);
  // While lost: drawing, clears and copies do nothing and report Ok (resources can still
  // be made, locked and released); Present and GetRenderTargetData report DeviceLost.
  GpuResult Present();
  void SetPresentSink(GpuPresentSink sink);

  // Resources. Textures: A8R8G8B8, 1 to 4096 pixels a side, render targets in the device
  // pool only. Plain surfaces: X8R8G8B8 in system memory or the device pool. Depth: D16.
  // Plain and depth surfaces up to 16384 a side.
  GpuResult CreateTexture(uint32_t width, uint32_t height, bool renderTarget, GpuFormat format,
                          GpuPool pool, GpuTexturePtr* texture);
  // count textures of size x size, as CreateTexture makes them, whose pixels lie in one block
  // that is written whole soon after (a picture cut into tiles, a captured scene): the block
  // takes large pages where it can (see PlatHeap_Map). Each texture stays a texture of its
  // own; the block goes with the last of them. On failure none is made.
  GpuResult CreateTextureSet(uint32_t count, uint32_t size, bool renderTarget, GpuFormat format,
                             GpuPool pool, GpuTexturePtr* textures);
  GpuResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GpuFormat format,
                                        GpuPool pool, GpuSurfacePtr* surface);
  GpuResult CreateDepthStencilSurface(uint32_t width, uint32_t height, GpuFormat format,
                                      GpuSurfacePtr* surface);
  GpuResult CreatePixelShader(const GPUSHADERCODE& code, GpuShaderPtr* shader);
  GpuResult GetBackBuffer(GpuSurfacePtr* surface);

  // Copies. UpdateTexture: a system-memory texture into a device-pool one of the same size.
  // StretchRect: a rectangle between two surfaces (null: the whole surface), nearest
  // texel, no filtering. GetRenderTargetData: a render target (or the back buffer) into a
  // system-memory surface of the same size and format. ColorFill: a rectangle (null: all)
  // of a surface with one ARGB colour.
  GpuResult UpdateTexture(const GpuTexturePtr& source, const GpuTexturePtr& destination);
  GpuResult StretchRect(const GpuSurfacePtr& source, const GPURECT* sourceRect,
                        const GpuSurfacePtr& destination, const GPURECT* destRect);
  GpuResult GetRenderTargetData(const GpuSurfacePtr& renderTarget, const GpuSurfacePtr& destination);
  // ReadBackBuffer: a rectangle of the back buffer into memory as opaque 32-bit pixels, rows
  // pitch bytes apart; what GetRenderTargetData and a lock give, without a surface of the
  // display's size kept for it. Failed for a rectangle outside the back buffer or a pitch
  // shorter than a row; DeviceLost while lost.
  GpuResult ReadBackBuffer(const GPURECT& rect, void* pixels, int32_t pitch);
  GpuResult ColorFill(const GpuSurfacePtr& surface, const GPURECT* rect, uint32_t argb);

  // Targets: the back buffer or level 0 of a render-target texture. Setting a target makes
  // the whole of it the drawing area.
  GpuResult SetRenderTarget(const GpuSurfacePtr& surface);
  GpuResult GetRenderTarget(GpuSurfacePtr* surface);
  GpuResult SetDepthStencilSurface(const GpuSurfacePtr& surface);  // null allowed
  GpuResult GetDepthStencilSurface(GpuSurfacePtr* surface);        // NotAvailable when none

  // State. Values are those of the enums above; an unknown state or value fails and
  // changes nothing.
  GpuResult SetRenderState(GpuRenderState state, uint32_t value);
  template <class E>
  GpuResult SetRenderState(GpuRenderState state, E value) {
    return SetRenderState(state, static_cast<uint32_t>(value));
  }
  // Stages 0-3; null unbinds. System-memory textures are for copies only (Failed). Stage n
  // reads the vertex's coordinate pair n; a pair the vertex format lacks reads as 0.
  GpuResult SetTexture(uint32_t stage, const GpuTexturePtr& texture);
  GpuResult SetTextureStageState(uint32_t stage, GpuStageState state, uint32_t value);
  template <class E>
  GpuResult SetTextureStageState(uint32_t stage, GpuStageState state, E value) {
    return SetTextureStageState(stage, state, static_cast<uint32_t>(value));
  }
  GpuResult SetSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value);  // 0-15
  template <class E>
  GpuResult SetSamplerState(uint32_t sampler, GpuSamplerState state, E value) {
    return SetSamplerState(sampler, state, static_cast<uint32_t>(value));
  }
  GpuResult SetPixelShader(const GpuShaderPtr& shader);  // null: the texture stages apply
  GpuResult SetVertexFormat(GpuVertexFormat format);

  // Drawing. Begin/end pairs are checked but drawing outside one is allowed. Clear fills
  // the render target (the colour's alpha is kept on A8R8G8B8 targets).
  GpuResult BeginScene();
  GpuResult EndScene();
  GpuResult Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
  // primitiveCount triangles of a strip (count + 2 vertices) or lines of a list
  // (2 * count vertices), read from memory with the given stride (at least the vertex
  // format's size; without a vertex format the draw fails).
  GpuResult DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride);

  // Test hooks: the device is never lost on its own. Lose makes it lost; then
  // MakeResettable lets a Reset succeed.
  void TestHook_Lose();
  void TestHook_MakeResettable();

 private:
  friend class CGpuFactory;
  friend struct GpuAccess;
  CGpuDevice();
  std::shared_ptr<GpuCore> m_core;
  std::unique_ptr<GpuDeviceState> m_state;
};
