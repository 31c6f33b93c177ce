// The text system's life. Stand-in bodies: text/seams_text.cpp.
#pragma once

// Creates the glyph back end (the glyph atlas) and loads the bitmap fonts; once, after the
// graphics have started.
void TextSys_Init();
// Frees the glyph back end, the text boxes, the default font and the bitmap fonts.
void TextSys_Shutdown();
