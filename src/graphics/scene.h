// The frame and the scene list as the frame loop and the interpreter use them.
// Stand-in bodies: graphics/seams_frame.cpp (nothing is drawn until the scene list exists).
#pragma once

#include <cstdint>

// Advances the animations once per elapsed frame (steps, the frames skipped since the last
// draw), draws the live scene, sweeps deleted objects and keeps the snapshot of what is shown.
void Gfx_Frame(int32_t steps);
// Draws the live scene once (sweep and snapshot as Gfx_Frame) to show a change at once.
void Gfx_Redraw();
// Presents the frame last drawn.
void Renderer_Present();
// Shows (1) or hides (0) every listed object of the layer, deleted ones included.
void SceneList_ShowLayer(int32_t layer, int32_t on);
// Marks deleted every listed object of the layer and of the layers above it.
void SceneList_DeleteFromLayer(int32_t layer);
