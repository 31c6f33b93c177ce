// The rasteriser: triangle strips and line lists of pre-transformed vertices, shaded by
// the texture stages or a pixel shader and blended into a 32-bit target.
#pragma once

#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_shader.h"

#include <cstdint>
#include <memory>

struct GPUTEXVIEW {
  const uint32_t* pixels;  // null: no texture (samples as opaque white)
  int32_t width, height;
  int32_t pitch;  // in pixels
};

struct GPUTARGETVIEW {
  uint32_t* pixels;
  int32_t width, height;
  int32_t pitch;  // in pixels
  bool opaque;    // X8R8G8B8: alpha reads and is written as 255
};

// Everything a draw reads, taken from the device state under its lock.
struct GPUDRAWCONTEXT {
  GPUTARGETVIEW target;
  uint32_t srcBlend, dstBlend;
  GPUSTAGE stages[GPU_STAGES];
  GPUSAMPLER samplers[GPU_STAGES];
  GPUTEXVIEW textures[GPU_STAGES];
  const GpuShaderProgram* shader;  // null: the texture stages
  uint32_t texCoordSets;           // coordinate pairs in each vertex (1, 2 or 4)
};

void GpuRaster_Draw(const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount,
                    const uint8_t* vertices, uint32_t stride);

// Records a draw to be drawn with the others of its target at the next GpuRaster_Flush
// (see gpu_internal.h): the frame's rows are split into bands, and each band, on one of
// the worker threads, draws every recorded draw's part in it in order, so each pixel sees
// the draws as one pass would. keep holds what the draw reads (target, textures, shader)
// until then. A draw that samples its own target, or one into another target, first
// draws what was recorded. Call with the core's lock held.
struct GPUKEEP {
  std::shared_ptr<const void> refs[2 + GPU_STAGES];
};
void GpuRaster_Record(GpuCore& core, const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount,
                      const uint8_t* vertices, uint32_t stride, GPUKEEP&& keep);

// Fast paths give the same pixels as the general path; tests turn them off to compare.
void GpuRaster_SetFastPaths(bool enabled);
bool GpuRaster_FastPaths();

// Draws whose bounds hold fewer pixels than this stay on the calling thread (see
// gpu_bands.h); 0 splits every draw into as many bands as there are threads (one row each
// at least), so tests can split small draws; negative restores the default.
void GpuRaster_SetBandMinPixels(int64_t pixels);

// Pixels drawn by each path since the last reset, so that a benchmark shows which kernel a
// draw took. Counted per span, on every thread.
enum GpuRasterPath {
  GPU_PATH_SELECT,          // whole rows, a texel or a constant per channel
  GPU_PATH_LERP,            // whole rows through the cross-fade shader
  GPU_PATH_STEPS_ROW,       // whole rows (or no texture) with a colour in steps
  GPU_PATH_STEPS_SAMPLED,   // scaled, rotated or shifted sampling with one colour per row
  GPU_PATH_STEPS_RAMP,      // a colour changing along the row, any sampling
  GPU_PATH_ALIGNED,         // whole rows, pixel by pixel
  GPU_PATH_GENERAL,         // pixel by pixel
  GPU_PATH_COUNT
};
void GpuRaster_PathPixels(uint64_t* out);  // GPU_PATH_COUNT values
void GpuRaster_ResetPathPixels();
const char* GpuRaster_PathName(int path);
