// The text system's life.
#pragma once

// Starts the glyph back end (the glyph atlas) and loads the bitmap fonts; once, after the
// graphics have started.
void TextSys_Init();
// Frees the text boxes, the default font, the bitmap fonts and the glyph back end.
void TextSys_Shutdown();
// True between the two.
bool TextSys_IsStarted();
