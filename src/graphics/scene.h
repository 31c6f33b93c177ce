// The frame and the scene list as the frame loop and the interpreter use them: Gfx_Frame,
// Gfx_Redraw and Renderer_Present (graphics/gfx_lifecycle.h), SceneList_ShowLayer and
// SceneList_DeleteFromLayer (graphics/scene_list.h).
#pragma once

#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
