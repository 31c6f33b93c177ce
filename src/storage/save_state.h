// The saved game state's buffers as the shell uses them. Stand-in bodies:
// storage/seams_save_state.cpp.
#pragma once

#include <cstdint>
#include <string>

// Clears the bookkeeping of the state buffers (engine initialisation; nothing is allocated).
void SaveState_Init();
// Frees both buffers and clears their sizes (shutdown).
void SaveState_FreeBuffers();

// The thumbnail file of a save slot: SaveFolder + "thumb" + digits + ".gra".
std::string SaveSlot_GetThumbFileName(int32_t slot);
// The 16-byte thumbnail header: "THUM" as a little-endian u32, 0, the thumbnail width and height.
void SaveSlot_GetThumbMagic(uint8_t header[16]);
// The id of the last message command, as recorded when the save state was last rebuilt.
int32_t SaveState_LastMessageId();
