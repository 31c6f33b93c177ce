// The text system's life.
#pragma once

#include <cstdint>

// Lets the frame draw the glyph layers and step the reveals, and a device reset keep the atlas
// (graphics/gfx_clients.h). TextSys_Init and the glyph atlas's start do it; idempotent.
void TextSys_ConnectGraphics();
// Starts the glyph back end (the glyph atlas) and loads the bitmap fonts; once, after the
// graphics have started.
void TextSys_Init();
// Frees the text boxes, the default font, the bitmap fonts and the glyph back end.
void TextSys_Shutdown();
// True between the two.
bool TextSys_IsStarted();

// The display settings that follow ConfigFlags in a saved game; words 8 and 9 carry the default
// font's type and size (TextDefaultFont).
extern int32_t DisplaySettings[32];
