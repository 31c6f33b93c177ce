// The saved game state's buffers as the shell uses them. Stand-in bodies:
// storage/seams_save_state.cpp.
#pragma once

// Clears the bookkeeping of the state buffers (engine initialisation; nothing is allocated).
void SaveState_Init();
// Frees both buffers and clears their sizes (shutdown).
void SaveState_FreeBuffers();
