// The scene renderer: draws the scene list (live, each object's current state) or the snapshot
// list (the scene last shown, each object's snapshot state) into one frame, in five layer bands
// with the weather, particle, overlay-panel, mini-game and glyph passes between them, and ends
// the frame with the menu panels, the letterbox borders and the cursor's idle image.
//
// Per object it keeps the screen geometry up to date (rebuilt on the first live draw after a
// change, as the object's dirty bits say) and draws it by its shape kind. Variants draw the
// scene without screen mapping (captures) or scaled into a smaller area (save thumbnails).
//
// Every call returns at once (0, nothing) while graphics are not running; without a device
// nothing is drawn. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/gfx_device.h"

struct CDisplayObject;

// The one vertex array that every one-texture immediate-mode draw fills (the renderer,
// transitions, movies, glyphs, particles, plug-in frames): z 0, rhw 1 and specular 0 are set
// once; draws write positions, colours and texture coordinates only.
inline constexpr int kScratchVertexCount = 1024;
extern SCREENVERTEX ScratchVertices[kScratchVertexCount];

// The background of every frame (black).
inline constexpr uint32_t kFrameClearColour = 0;

// ---- life cycle ----
// Prepares ScratchVertices (graphics start-up, once the device exists). 1.
int32_t D3DRender_Init();
// Shuts the glyph atlas down (graphics shutdown).
void D3DRender_Shutdown();

// ---- frames ----
// One frame: the per-frame updates when update is set (animations, text reveal, weather,
// particles, menu-panel slides, cursor), then begin, the mini-game board, the scene (live: the
// scene list with current states; else the snapshot list with snapshot states; map: through
// the screen mapping) and the end of the frame (with the overlays when update is set). No
// present. The result of D3DRender_DrawScene.
int32_t D3DRender_DrawFrame(bool update, bool live, bool map);
// Clears the target (black) and begins the scene.
void D3DRender_BeginFrame();
// With overlay: the menu panels, the letterbox borders and the cursor's idle image; then the
// stage texture is unbound and the scene ends.
void D3DRender_EndFrame(bool overlay);
// The end of a movie frame: borders, texture unbound, end of scene.
void D3DRender_EndScene();
void D3DRender_Present();
// The listed objects in their five bands with the passes between them. 0 without a device.
int32_t D3DRender_DrawScene(bool live, bool map);
// The same bands without screen mapping, leaving out objects marked EFFECT_NO_UNMAPPED_CAPTURE
// and the mini-game board (the game picture of a capture).
int32_t D3DRender_DrawSceneUnmapped(bool live);
// A whole capture frame: begin, the unmapped scene, end without overlays. 1.
int32_t D3DRender_CaptureDraw(bool live);
// The listed objects below layer 40 scaled into the top-left width x height pixels of the
// current target, objects with a thumbnail name shown by their thumbnail image. 0 without a
// device or for an empty area.
int32_t D3DRender_DrawSceneScaled(int32_t width, int32_t height);
// The window-paint redraw (windowed only): the live scene without per-frame updates, the menu
// panels, present. True.
bool D3DRender_Redraw(bool fullScreen);

// ---- objects ----
// Draws one object and its children with its current (live) or snapshot state; a live draw
// first rebuilds the geometry when the object's dirty bits ask for it.
void D3DRender_DrawObject(CDisplayObject* object, bool live, bool map);
// Rebuilds the screen geometry of an image or render-target object from its current state:
// the shown rectangle and its tile quads, scale about the origin, rotation. Clears the dirty
// bits.
void D3DRender_BuildGeometry(CDisplayObject* object);
// Forgets the renderer's per-object record (object destruction).
void D3DRender_FreeGeometry(CDisplayObject* object);

// ---- test hooks ----
// What the frame draw does, in order, as it does it.
enum class RenderEvent {
  Updates,         // the per-frame updates ran
  BeginScene,
  MiniGameDraw,
  Object,          // a listed object is handed to the object draw (arg: its layer)
  Weather,         // arg: pass 0 or 1
  Particles,       // arg: pass 0 or 1
  OverlayPanel,
  MiniGamePresent,
  Glyphs,          // arg: glyph layer 0 or 1
  MenuPanels,
  Borders,
  Cursor,
  EndScene,
};
// The hook runs before the step it reports (so a test may draw a marker in its place).
void D3DRender_TestHook_SetTrace(std::function<void(RenderEvent event, int32_t arg)> trace);
