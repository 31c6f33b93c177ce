// The pointer's shape over the main window. Shape 0 is the desktop's arrow; shapes 1 to 5
// are the game's own cursors (the program's cursor resources 143 to 147), drawn by the layer.
#pragma once

// Makes the shape the current one. False for any other number; nothing changes then.
bool PlatCursor_SetShape(int shape);
// The shape last set (0 at start).
int PlatCursor_Shape();
// Releases the cursors made so far (at the end, with the window).
void PlatCursor_Release();
