// Plain 32-bit pixel canvases for the CPU-side picture work (rule transitions, screen and
// board captures), and the seven integer blend kernels of the image-buffer jobs.
#pragma once

#include <cstdint>

// One heap record; pixels is a zero-filled block of width x height 32-bit pixels (bytes
// B, G, R, A), rows of width * 4 bytes, top row first; nullptr when it could not be allocated.
struct CANVAS {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  uint32_t* pixels;
};

// A new canvas, or nullptr when the record cannot be allocated. A size that is not positive
// or a pixel block that cannot be allocated leaves pixels null.
CANVAS* Canvas_Create(int32_t x, int32_t y, int32_t width, int32_t height);
// Frees the pixel block and the record; nullptr does nothing.
void Canvas_Free(CANVAS* canvas);

// Blend kernels: the width x height rectangle of the source at (sourceX, sourceY) is blended
// onto the target at (targetX, targetY), in place; pitches are in bytes. The opacity is
// clamped to 0-255 and scales the source alpha. Every kernel writes 255 into the target
// alpha. Nothing is clipped: both rectangles must lie inside their pixel areas.
using BlendKernel = void (*)(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                             int32_t height, int32_t targetPitch, const uint32_t* source,
                             int32_t sourceX, int32_t sourceY, int32_t sourcePitch,
                             int32_t opacity);

// Blend mode 0.
void Blend_Normal(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                  int32_t height, int32_t targetPitch, const uint32_t* source,
                  int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend mode 1.
void Blend_Multiply(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                    int32_t height, int32_t targetPitch, const uint32_t* source,
                    int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend mode 2.
void Blend_Screen(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                  int32_t height, int32_t targetPitch, const uint32_t* source,
                  int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend mode 3. Rows step by pitch / 4 whole pixels.
void Blend_Dodge(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                 int32_t height, int32_t targetPitch, const uint32_t* source,
                 int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend mode 4: only the source alpha is used.
void Blend_Invert(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                  int32_t height, int32_t targetPitch, const uint32_t* source,
                  int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend modes 5 and 7.
void Blend_Add(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
               int32_t height, int32_t targetPitch, const uint32_t* source,
               int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
// Blend mode 6.
void Blend_Subtract(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width,
                    int32_t height, int32_t targetPitch, const uint32_t* source,
                    int32_t sourceX, int32_t sourceY, int32_t sourcePitch, int32_t opacity);
