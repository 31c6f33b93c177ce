// The text system's life. Stand-in bodies: text/seams_text.cpp.
#pragma once

#include <cstdint>

// Creates the glyph back end (the glyph atlas) and loads the bitmap fonts; once, after the
// graphics have started.
void TextSys_Init();
// Frees the glyph back end, the text boxes, the default font and the bitmap fonts.
void TextSys_Shutdown();

// The display settings that follow ConfigFlags; words 8 and 9 are the default font's type and
// size (0: type 1, size 28). The saved game keeps them.
extern int32_t DisplaySettings[32];
// Replaces the default font. False (and no default font) when it cannot be made.
bool Font_SetDefault(uint32_t fontType, int32_t size);
