// Save slots read back into the game: a slot's first good copy (a copy is good when the whole
// saved state checks, game/save_state.h), loading it, its parts, copying it, and a slot's
// thumbnail from a display object. The slot files themselves, their names and their guarded
// writes are storage/save_slot.h. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/save_slot.h"

struct CDisplayObject;

// Reads the slot's first good copy whole into out (the file, else its backup, else a copy
// below the loose-file folders); damaged copies are moved aside. False when none is good.
bool SaveSlot_ReadChecked(int32_t slot, std::vector<uint8_t>* out);
// Reads the slot and rebuilds the game from it (SaveState_Restore); 0 when no good copy exists
// (nothing changed) or the rebuild failed.
int32_t SaveSlot_Load(int32_t slot);
// The load of the script's load commands, from one read of the slot: -1 (nothing changed) when
// no good copy exists or it was made by a newer scenario; else the SaveState_Restore result
// (0 when the rebuild stopped halfway), with *savedArgument the message id the state resumes at.
int32_t SaveSlot_LoadForScript(int32_t slot, int32_t* savedArgument);
// 1 when the slot has a good copy.
int32_t SaveSlot_Exists(int32_t slot);
// 1 when a good copy's scenario version is not newer than the running scenario's.
int32_t SaveSlot_IsLoadable(int32_t slot);
// One part of the slot's block: 1 the 256-byte string register, 2 the 32-byte story calendar,
// 3 bank 1 straight into the live bank 1 (out unused), 4 the save argument (4 bytes), 7 the
// scenario version (4 bytes). 1, or 0 when the slot cannot be read or the part is unknown.
int32_t SaveSlot_ReadPart(int32_t slot, void* out, int32_t part);
// Copies a good copy of slot a over slot b through the guarded write.
bool SaveSlot_Copy(int32_t a, int32_t b);
// Writes the object's image as the slot's thumbnail: the header with the size of the pixels
// that follow, then the pixels (guarded write). 1 or 0.
int32_t SaveSlot_WriteThumb(int32_t slot, CDisplayObject* object);
