// Start and stop of the graphics layer, the per-frame draw, sweep and snapshot, and the thin
// dispatch of the renderer's entry points.
#pragma once

#include <cstdint>

// Set by Gfx_Startup, cleared by Gfx_Shutdown: every display-object, scene and renderer call
// returns at once while it is false.
extern bool GfxReady;

// 1 (the Direct3D renderer), with bit 31 set in full screen. Written only by Gfx_Startup.
inline constexpr uint32_t kRendererDirect3D = 1;
inline constexpr uint32_t kRendererFullScreen = 0x80000000u;
extern uint32_t RendererMode;

// 260 (x, y) cells of the 64-pixel spiral read by the spiral transitions; null when absent.
inline constexpr int kSpiralCells = 260;
extern int32_t* SpiralCellTable;

// Starts graphics (stopping them first when they run): the device, the graphics worker, the
// cache, the renderer and transition resources, the empty scene. 1, or 0 when the device
// cannot be had (after a message box when it cannot show the game).
int32_t Gfx_Startup(const char* caption, uint32_t rendererMode);
void Gfx_Shutdown();
// Steps the animations once per elapsed frame (steps), draws the live scene, sweeps deleted
// objects and keeps the snapshot of what is shown.
void Gfx_Frame(int32_t steps);
// Draws the live scene once (sweep and snapshot as Gfx_Frame) to show a change at once. It
// ends a tile transition: the capture tiles go unless a transition kind or a plug-in runs.
void Gfx_Redraw();

// ---- Renderer dispatch: nothing (0, false) unless graphics run with the Direct3D renderer ----
void Renderer_OnDeactivate();
// Tests the device and resets it when it needs it; 1 when usable (also while graphics stop).
int32_t Renderer_Restore(int32_t flag);
// The device's cooperative level (0 usable).
int32_t Renderer_TestDevice();
// Draws the listed objects with lo <= layer < hi into the back buffer, unmapped (the top-left
// 1280 x 720 pixels hold the game picture also in full screen). No present. 1, 0 without a device.
int32_t Renderer_DrawLayerRange(int32_t lo, int32_t hi);
// Presents the frame last drawn.
void Renderer_Present();
// The window-paint redraw: redraw and present in a window, nothing in full screen.
int32_t Renderer_PresentRect(const int32_t* rect);
// Draws the listed objects below layer 40 scaled to width x height and reads them into buffer.
int32_t Renderer_CaptureScene(uint32_t* buffer, int32_t width, int32_t height, int32_t rowBytes);
