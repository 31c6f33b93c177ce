// The device resources of screen transitions: the capture tiles of the old and the new scene
// and the screen-effect plug-ins' surfaces, released and made again around a device reset.
// Stand-in bodies: graphics/seams_d3d_transition.cpp.
#pragma once

// Releases both textures of every capture tile, then the plug-ins' surfaces.
void D3DTransition_ReleaseForReset();
// Makes them again and recaptures a running transition. False when a texture cannot be made.
bool D3DTransition_RestoreAfterReset();
// Makes the capture tiles and the other transition resources (graphics start-up). False when
// a texture cannot be made.
bool D3DTransition_InitResources();
// Frees them (graphics shutdown).
void D3DTransition_FreeResources();
