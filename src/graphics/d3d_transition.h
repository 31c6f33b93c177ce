// The device side of screen transitions: the capture tiles of the old and the new scene (laid
// out at graphics start-up, their textures made by the starts that need them and released at
// the end) and the screen-effect plug-ins' surfaces, released and made again around a device
// reset; the captures and the end of a kind.
#pragma once

#include <cstdint>

// Releases both textures of every capture tile, then the plug-ins' surfaces.
void D3DTransition_ReleaseForReset();
// Makes the wanted tile sets again and recaptures a running transition. False when a texture
// cannot be made.
bool D3DTransition_RestoreAfterReset();
// Lays out the capture tiles and sets up the other transition resources (graphics start-up).
bool D3DTransition_InitResources();
// Frees them (graphics shutdown).
void D3DTransition_FreeResources();
// The colour of the star wipes (0xRRGGBB).
void D3DTransition_SetColour(uint32_t colour);
// Records kind and duration, computes the kind's parameters, captures; the start time.
uint32_t D3DTransition_Start(uint32_t kind, int32_t duration, int32_t flags);
// Captures the scene last shown and the live scene into the tiles, as the kind needs.
void D3DTransition_Prepare(uint32_t kind);
// Releases what the kind holds (the capture tiles too), draws the live scene once and clears
// the kind.
void D3DTransition_End();
// The end of a tile transition (its last draw): the capture tiles go unless a transition kind
// or a plug-in effect runs.
void D3DTransition_EndTiles();
// The same final draw, releasing nothing.
void D3DTransition_Redraw();
