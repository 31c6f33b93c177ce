// Small helpers shared by the graphics-device tests: a headless device, vertex building,
// textures from pixels and reading a target back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gpu/gpu.h"

// Sets up a device, feeds it vertices and textures and reads the drawn pixels back, so that a test
// need state little more than its geometry and colours. TDevice creates the device and applies
// TEngineState; TVertex and TQuad build full-size vertices, which TDraw has TPack cut down to the
// chosen format. TRead copies a target into system memory and returns its pixels row by row.
// Failures are recorded with EXPECT and don't end the test, so callers must be ready for a null
// pointer or zeroed pixels. State set on the device carries over from one draw to the next.
struct TVERTEX {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  // Last in the struct, so that a shorter format is simply its first bytes: 24 before the
  // coordinates, then 32 with one set, 40 with two and 56 with four. Moving or inserting a field
  // breaks TPack.
  float uv[4][2];
};

inline TVERTEX TVertex(float x, float y, uint32_t diffuse, float u = 0, float v = 0) {
  TVERTEX t{};
  t.x = x;
  t.y = y;
  t.rhw = 1.0f;
  t.diffuse = diffuse;
  // All four sets get the same coordinates, so each stage samples its texture at the same relative
  // place.
  for (auto& uv : t.uv) {
    uv[0] = u;
    uv[1] = v;
  }
  return t;
}

// The four corners of a quad as a strip: top-left, top-right, bottom-left, bottom-right.
inline std::vector<TVERTEX> TQuad(float x0, float y0, float x1, float y1, uint32_t diffuse, float u0 = 0, float v0 = 0,
                                  float u1 = 1, float v1 = 1) {
  return {TVertex(x0, y0, diffuse, u0, v0), TVertex(x1, y0, diffuse, u1, v0), TVertex(x0, y1, diffuse, u0, v1),
          TVertex(x1, y1, diffuse, u1, v1)};
}

// Vertices laid out in the format's size (32, 40 or 56 bytes).
inline std::vector<uint8_t> TPack(const std::vector<TVERTEX>& vertices, GpuVertexFormat format) {
  uint32_t size = Gpu_VertexSize(format);
  std::vector<uint8_t> out(vertices.size() * size);
  // Copies the leading bytes of each vertex, so the format's size must not exceed the 56 bytes of
  // TVERTEX.
  for (size_t i = 0; i < vertices.size(); ++i) std::memcpy(&out[i * size], &vertices[i], size);
  return out;
}

inline GpuResult TDraw(CGpuDevice& dev, GpuPrimitive type, const std::vector<TVERTEX>& vertices,
                       GpuVertexFormat format = GpuVertexFormat::Tex1) {
  std::vector<uint8_t> packed = TPack(vertices, format);
  // A strip of n vertices holds n - 2 triangles, so a quad's four give 2; pass at least three, as
  // the unsigned subtraction wraps below two. Other types are counted at two vertices each, which
  // suits separate lines but not separate triangles.
  uint32_t count = type == GpuPrimitive::TriangleStrip ? static_cast<uint32_t>(vertices.size() - 2)
                                                       : static_cast<uint32_t>(vertices.size() / 2);
  // Stays set after the draw, replacing the Tex1 that TEngineState chose.
  dev.SetVertexFormat(format);
  return dev.DrawPrimitiveUP(type, count, packed.data(), Gpu_VertexSize(format));
}

// The state the engine's renderer resets the device to before drawing.
inline void TEngineState(CGpuDevice& dev) {
  dev.SetRenderState(GpuRenderState::CullMode, GPU_CULL_NONE);
  dev.SetRenderState(GpuRenderState::Lighting, 0u);
  dev.SetRenderState(GpuRenderState::ZEnable, 0u);
  // Ordinary transparency: the source weighted by its alpha plus the target weighted by one minus
  // it. A test that expects its colours unchanged needs opaque alpha or blending turned off.
  dev.SetRenderState(GpuRenderState::AlphaBlendEnable, 1u);
  dev.SetRenderState(GpuRenderState::SrcBlend, GpuBlend::SrcAlpha);
  dev.SetRenderState(GpuRenderState::DestBlend, GpuBlend::InvSrcAlpha);
  for (uint32_t s = 0; s < 4; ++s) {
    // Stage 1 alone is disabled. A test that combines two textures without a pixel shader must set
    // that stage's colour and alpha operations itself.
    GpuTextureOp op = s == 1 ? GpuTextureOp::Disable : GpuTextureOp::Modulate;
    dev.SetTextureStageState(s, GpuStageState::ColorOp, op);
    dev.SetTextureStageState(s, GpuStageState::ColorArg1, GpuTextureArg::Diffuse);
    dev.SetTextureStageState(s, GpuStageState::ColorArg2, GpuTextureArg::Texture);
    dev.SetTextureStageState(s, GpuStageState::AlphaOp, op);
    dev.SetTextureStageState(s, GpuStageState::AlphaArg1, GpuTextureArg::Diffuse);
    dev.SetTextureStageState(s, GpuStageState::AlphaArg2, GpuTextureArg::Texture);
    // Linear filtering mixes neighbouring texels, so a test that expects exact texel values must
    // sample at texel centres or choose another filter.
    dev.SetSamplerState(s, GpuSamplerState::MagFilter, GpuFilter::Linear);
    dev.SetSamplerState(s, GpuSamplerState::MinFilter, GpuFilter::Linear);
    dev.SetSamplerState(s, GpuSamplerState::AddressU, GpuAddress::Clamp);
    dev.SetSamplerState(s, GpuSamplerState::AddressV, GpuAddress::Clamp);
  }
  // With no shader bound, drawing goes by the stage operations set above.
  dev.SetPixelShader(nullptr);
  dev.SetVertexFormat(GpuVertexFormat::Tex1);
}

inline GpuDevicePtr TDevice(uint32_t width, uint32_t height) {
  auto factory = CGpuFactory::Create();
  GPUPRESENTPARAMS p;
  p.width = width;
  p.height = height;
  GpuDevicePtr dev;
  EXPECT_EQ(factory->CreateDevice(p, &dev), GpuResult::Ok);
  // Skipped when creation failed; the caller then receives null.
  if (dev) TEngineState(*dev);
  return dev;
}

// A texture filled from ARGB pixels (row-major, width * height).
inline GpuTexturePtr TTexture(CGpuDevice& dev, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                              GpuPool pool = GpuPool::Managed) {
  GpuTexturePtr staging, texture;
  // A Default-pool texture is filled through a system-memory copy and UpdateTexture, as Direct3D
  // doesn't normally let that pool be locked. For other pools the locked texture is itself the
  // result.
  GpuPool fillPool = pool == GpuPool::Default ? GpuPool::SystemMemory : pool;
  EXPECT_EQ(dev.CreateTexture(width, height, false, GpuFormat::A8R8G8B8, fillPool, &staging), GpuResult::Ok);
  if (!staging) return nullptr;
  GPULOCKEDRECT lr;
  EXPECT_EQ(staging->LockRect(0, &lr), GpuResult::Ok);
  // Goes row by row because the pitch may be larger than width * 4. argb must hold at least width
  // * height pixels, since nothing checks its size.
  for (uint32_t y = 0; y < height; ++y) std::memcpy(lr.bits + y * lr.pitch, &argb[y * width], width * 4);
  staging->UnlockRect(0);
  if (pool != GpuPool::Default) return staging;
  EXPECT_EQ(dev.CreateTexture(width, height, false, GpuFormat::A8R8G8B8, GpuPool::Default, &texture), GpuResult::Ok);
  EXPECT_EQ(dev.UpdateTexture(staging, texture), GpuResult::Ok);
  return texture;
}

// The pixels of a render target (the back buffer or a render-target texture level).
inline std::vector<uint32_t> TRead(CGpuDevice& dev, const GpuSurfacePtr& target) {
  GPUSURFACEDESC d = target->Desc();
  GpuSurfacePtr copy;
  GpuTexturePtr copyTexture;
  // The copy takes the target's own size and format. X8R8G8B8 uses a plain surface; other formats
  // borrow level 0 of a system-memory texture, which copyTexture holds until the function returns.
  if (d.format == GpuFormat::X8R8G8B8) {
    EXPECT_EQ(dev.CreateOffscreenPlainSurface(d.width, d.height, d.format, GpuPool::SystemMemory, &copy), GpuResult::Ok);
  } else {
    EXPECT_EQ(dev.CreateTexture(d.width, d.height, false, d.format, GpuPool::SystemMemory, &copyTexture), GpuResult::Ok);
    if (copyTexture) copyTexture->GetSurfaceLevel(0, &copy);
  }
  std::vector<uint32_t> out(size_t{d.width} * d.height);
  // Gives zeroed pixels at full size, so a caller can still index the result after the recorded
  // failure.
  if (!copy) return out;
  EXPECT_EQ(dev.GetRenderTargetData(target, copy), GpuResult::Ok);
  GPULOCKEDRECT lr;
  EXPECT_EQ(copy->LockRect(&lr), GpuResult::Ok);
  // Assumes four bytes per pixel, so targets in formats of another size can't be read this way.
  for (uint32_t y = 0; y < d.height; ++y) std::memcpy(&out[y * d.width], lr.bits + y * lr.pitch, d.width * 4);
  copy->UnlockRect();
  return out;
}

inline std::vector<uint32_t> TReadBack(CGpuDevice& dev) {
  GpuSurfacePtr back;
  // Must succeed, because TRead uses the surface straight away.
  EXPECT_EQ(dev.GetBackBuffer(&back), GpuResult::Ok);
  return TRead(dev, back);
}

// The renderer's seven shader texts.
struct TSHADERTEXT {
  const char* name;
  const char* text;
};
// Tests pick these by position, for instance 0 for the cross-fade and 5 for Sepia, so add new
// texts at the end. The constants are repeated in the formulas of the shader test and must change
// together with them.
inline constexpr TSHADERTEXT kTShaders[] = {
    {"CrossFade", "ps_1_1\ntex t0\ntex t1\nmov r1, t1\nlrp r0, v0, t0, r1\n"},
    {"Mask4",
     "ps_1_1\ntex t0\ntex t1\ntex t2\ntex t3\nmov r0.rgb, v0\nmov r0.a, t0\nmad_sat r0.a, t1, v0, r0\n"
     "mad_sat r0.a, t2, v0, r0\nmad_sat r0.a, t3, v0, r0\nmul r0.a, r0, v0\n"},
    {"AlphaColour", "ps_1_1\ndef c0, 1.00f, 1.00f, 1.00f, 1.00f\ntex t0\nmul r1, v0, t0\nmul r0, t0, r1.a\nmov r0.a, c0\n"},
    {"AlphaColourInv",
     "ps_1_1\ndef c0, 1.00f, 1.00f, 1.00f, 1.00f\ntex t0\nsub r0, c0, t0\nmul r1, v0, t0\nmul r0, r0, r1.a\n"
     "mov r0.a, c0\nsub r0.rgb, c0, r0\n"},
    {"Grey", "ps_1_1\ndef c0, 0.299f, 0.584f, 0.114f, 1.00f\ntex t0\ndp3_sat r0.rgb, c0, t0\nmov r0.a, t0.a\n"},
    {"Sepia",
     "ps_1_1\ndef c0, 0.299f, 0.587f, 0.114f, 0.000f\ndef c1, 0.000f, 0.000f, 0.000f, -0.200f\n"
     "def c2, 0.000f, 0.000f, 0.000f, 0.100f\ndef c3, 0.000f, -0.344f, 1.722f, 0.000f\n"
     "def c4, 1.402f, -0.714f, 0.000f, 0.000f\ntex t0\ndp3_sat r0.rgba, c0, t0\nmad r0, c1.a, c3, r0\n"
     "mad r0, c2.a, c4, r0\n"},
    {"AddColour", "ps_1_1\ntex t0\nadd_sat r0, t0, v0\nmov r0.a, t0\n"},
};
