// What the input handlers, hit areas and the mouse cursor use of the graphics device, the
// graphic cache and the renderer, until those exist (they then declare these functions in
// their own headers and this file goes). Stand-in bodies: graphics/seams_input.cpp: the game
// area is the window (no mapping), masks are plain buffers of the requested size, nothing is
// drawn.
#pragma once

#include <cstdint>

struct CDisplayObject;

// Game coordinates to screen coordinates (letterboxed full screen); the identity otherwise.
void GfxDevice_MapPoint(float& x, float& y);
// The packed position of a mouse message (x low 16 bits, y high, signed) to game coordinates.
// Either output may be null.
void GfxDevice_MapMouseToGame(uint32_t packed, int32_t* x, int32_t* y);

// An 8-bit mask: all 255 of the packed size (width << 16 | height) when it is not 0, else
// decoded from the named file. The mask bytes (rows of width bytes), or null.
uint8_t* GraphicCache_LoadMask(uint32_t packedSize, const char* name, int32_t* width, int32_t* height);
// Fills a rectangle of a mask made by GraphicCache_LoadMask, clipped to the mask.
void GraphicCache_FillMaskRect(uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint8_t value);
// Gives up a mask (or another buffer the cache owns).
void GraphicCache_ReleaseByPointer(const void* pointer);

// Draws one object and its children with its current (live) or snapshot state.
void D3DRender_DrawObject(CDisplayObject* object, bool live, bool map);
