// The scene renderer: draws the scene list (live) or the snapshot list (the scene last shown)
// into one frame. Stand-in bodies: graphics/seams_renderer.cpp (nothing is drawn).
#pragma once

#include <cstdint>

struct CDisplayObject;

// Prepares the shared vertex array (graphics start-up). 1.
int32_t D3DRender_Init();
// Graphics shutdown.
void D3DRender_Shutdown();
// One frame: per-frame updates (update), the live scene or the snapshot (live), screen
// mapping (map). 0 without a device.
int32_t D3DRender_DrawFrame(bool update, bool live, bool map);
// Clears the target and begins the scene / ends it (with the menu panels, borders and cursor
// when overlay is set).
void D3DRender_BeginFrame();
void D3DRender_EndFrame(bool overlay);
void D3DRender_Present();
// Draws one object and its children with its current (live) or snapshot state.
void D3DRender_DrawObject(CDisplayObject* object, bool live, bool map);
// The listed objects below layer 40 scaled into the top-left width x height pixels. 0 without
// a device.
int32_t D3DRender_DrawSceneScaled(int32_t width, int32_t height);
// The window-paint redraw (windowed only): redraw the live scene and present. True.
bool D3DRender_Redraw(bool fullScreen);
// Frees the renderer's per-object geometry (object destruction).
void D3DRender_FreeGeometry(CDisplayObject* object);
