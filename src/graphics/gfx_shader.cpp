// The seven pixel shaders: their texts, which draw-mode byte selects which, and their
// creation and release.
#include "graphics/gfx_shader.h"

#include <cstring>
#include <string>

#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"

namespace {

// One instruction per line, in the order of GfxShaderId.
constexpr const char* kShaderTexts[GFX_SHADER_COUNT] = {
    // Cross-fade: the diffuse colour mixes texture 0 into texture 1 per channel.
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "mov r1, t1\n"
    "lrp r0, v0, t0, r1\n",
    // Four masks: the diffuse colour, alpha from up to four mask textures.
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "tex t3\n"
    "mov r0.rgb, v0\n"
    "mov r0.a, t0\n"
    "mad_sat r0.a, t1, v0, r0\n"
    "mad_sat r0.a, t2, v0, r0\n"
    "mad_sat r0.a, t3, v0, r0\n"
    "mul r0.a, r0, v0\n",
    // Colour pre-multiplied by the combined alpha, drawn opaque.
    "ps_1_1\n"
    "def c0, 1.00f, 1.00f, 1.00f, 1.00f\n"
    "tex t0\n"
    "mul r1, v0, t0\n"
    "mul r0, t0, r1.a\n"
    "mov r0.a, c0\n",
    // The same towards white.
    "ps_1_1\n"
    "def c0, 1.00f, 1.00f, 1.00f, 1.00f\n"
    "tex t0\n"
    "sub r0, c0, t0\n"
    "mul r1, v0, t0\n"
    "mul r0, r0, r1.a\n"
    "mov r0.a, c0\n"
    "sub r0.rgb, c0, r0\n",
    // Grey. The green weight is 0.584, not the usual 0.587; keep it: pictures were made with it.
    "ps_1_1\n"
    "def c0, 0.299f, 0.584f, 0.114f, 1.00f\n"
    "tex t0\n"
    "dp3_sat r0.rgb, c0, t0\n"
    "mov r0.a, t0.a\n",
    // Sepia: luminance plus fixed colour-difference offsets; alpha is the luminance.
    "ps_1_1\n"
    "def c0, 0.299f, 0.587f, 0.114f, 0.000f\n"
    "def c1, 0.000f, 0.000f, 0.000f, -0.200f\n"
    "def c2, 0.000f, 0.000f, 0.000f, 0.100f\n"
    "def c3, 0.000f, -0.344f, 1.722f, 0.000f\n"
    "def c4, 1.402f, -0.714f, 0.000f, 0.000f\n"
    "tex t0\n"
    "dp3_sat r0.rgba, c0, t0\n"
    "mad r0, c1.a, c3, r0\n"
    "mad r0, c2.a, c4, r0\n",
    // Added colour.
    "ps_1_1\n"
    "tex t0\n"
    "add_sat r0, t0, v0\n"
    "mov r0.a, t0\n",
};

}  // namespace

const char* GfxShader_Text(int id) {
  if (id < 0 || id >= GFX_SHADER_COUNT) return nullptr;
  return kShaderTexts[id];
}

int GfxShader_ForByte(uint32_t shaderByte, GpuVertexFormat* format) {
  GpuVertexFormat f = GpuVertexFormat::Tex1;
  int id = -1;
  switch (shaderByte) {
    case 0x01:
    case 0x03: id = GFX_SHADER_ALPHACOLOUR; break;
    case DRAWMODE_SHADER_ALPHACOLOURINV: id = GFX_SHADER_ALPHACOLOURINV; break;
    case DRAWMODE_SHADER_GREY: id = GFX_SHADER_GREY; break;
    case DRAWMODE_SHADER_SEPIA: id = GFX_SHADER_SEPIA; break;
    case DRAWMODE_SHADER_ADDCOLOUR: id = GFX_SHADER_ADDCOLOUR; break;
    case DRAWMODE_SHADER_CROSSFADE:
      id = GFX_SHADER_CROSSFADE;
      f = GpuVertexFormat::Tex2;
      break;
    case DRAWMODE_SHADER_MASK4:
      id = GFX_SHADER_MASK4;
      f = GpuVertexFormat::Tex4;
      break;
    default: break;
  }
  if (format) *format = f;
  return id;
}

bool GfxDevice_CreateShaders() {
  GFXDEVICE& g = GfxDevice;
  if (!g.device) return false;
  for (int i = 0; i < GFX_SHADER_COUNT; ++i) {
    GPUSHADERCODE code;
    std::string error;
    if (!Gpu_AssembleShader(kShaderTexts[i], &code, &error)) return false;
    GpuShaderPtr shader;
    if (g.device->CreatePixelShader(code, &shader) != GpuResult::Ok || !shader) return false;
    g.shaders[i] = std::move(shader);
  }
  return true;
}

void GfxDevice_ReleaseShaders() {
  // The device lets go of a bound shader only when the state is reset.
  if (GfxDevice.device) GfxDevice_SetDrawMode(DRAWMODE_RESET);
  for (GpuShaderPtr& s : GfxDevice.shaders) s.reset();
}
