// Small helpers shared by several subsystems: integer rectangles, the engine's random numbers,
// the texture tiling rule, the swept angle of an arc, corner interpolation and the text-image
// scramble. They keep no state except the call counter of Util_Random and allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Integer rectangle in logical pixels; right and bottom are exclusive.
struct IRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(IRECT) == 16);

// A float rectangle with one value at each corner. Note the order: both x values, then both
// y values, then the four corner values.
struct CORNERRECT {
  float left;
  float right;
  float top;
  float bottom;
  float topLeft;
  float topRight;
  float bottomLeft;
  float bottomRight;
};
static_assert(sizeof(CORNERRECT) == 32);

// True when a and b overlap (rectangles that only touch do not); the overlap then goes to out
// when given. out may be a or b. False leaves out untouched.
bool Util_IntersectRects(const IRECT& a, const IRECT& b, IRECT* out);
// The bounding rectangle of a and b; empty or inverted inputs still extend it. Always true.
bool Util_UnionRects(const IRECT& a, const IRECT& b, IRECT* out);

// A number in 0 .. n-1 from the low 16 bits of the millisecond timer, the C run-time generator
// and a call counter that starts at 1 and never resets. n = 0 gives 0.
uint32_t Util_Random(uint32_t n);
// Test hook: the call counter starts at 1 again, so a seeded test draws the same numbers
// whichever tests ran before it in the same process.
void Util_TestHook_ResetRandom();

// Tiling flags of Util_ChooseTextureTiling.
inline constexpr uint32_t kTileSingleTexture = 0x100;  // one texture holds the whole image
inline constexpr uint32_t kTileNoBorder = 0x20;        // tiles without the one-pixel border
// The edge of the square textures that an image of width x height is cut into (32, 64, 128,
// 256, or with kTileSingleTexture a power of two of at least 32), with the tile counts across
// and down written to the outputs that are given.
int32_t Util_ChooseTextureTiling(uint32_t flags, int32_t width, int32_t height, int32_t* across,
                                 int32_t* down);

// The angle in degrees (0 <= angle < 360, growing clockwise on screen) swept around the centre
// (cx, cy) from the start point (0, 0) to the target (tx, ty), all relative to the start.
float Util_AngleBetween(float cx, float cy, float tx, float ty);

// Writes the corner values of target, whose four edges are set, by bilinear interpolation of
// the source's corner values (extrapolating outside the source).
void Util_InterpolateCorners(const CORNERRECT& source, CORNERRECT* target);

// XORs size bytes with a key that starts at start and advances by the build's text-scramble
// step after every byte; scrambling and unscrambling are the same operation.
void Util_DescrambleText(uint8_t* image, size_t size, uint8_t start);
