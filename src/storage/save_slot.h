// Save slots and thumbnails in the save folder (storage/save_folder.h).
//
// Slot n from 0 to 999 is "save000.sav" with three digits; every number from 1,000 up is the
// quick save "qsave.sav". The thumbnail of slot n is "thumb000.gra" (the number with at least
// three digits). Negative numbers name no slot: every operation on them fails.
//
// Writes never lose a save: the new file is written beside the old one, pushed to the disk and
// renamed over it, and the previous copy stays as name + ".BAK" (storage/file_write.h). Reads
// check the whole file before it is used; a copy that fails the check is moved aside (".BAD",
// ".BAD2", ...) and the backup is tried. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PLATLOCALTIME;
struct CDisplayObject;

inline constexpr int32_t kQuickSaveSlot = 1000;
inline constexpr uint32_t kThumbHeaderBytes = 16;

// Bare file names; empty for a negative slot.
std::string SaveSlot_GetFileName(int32_t slot);
std::string SaveSlot_GetThumbFileName(int32_t slot);
// The same with SaveFolder in front.
std::string SaveSlot_GetPath(int32_t slot);
std::string SaveSlot_GetThumbPath(int32_t slot);
// The thumbnail header: "THUM", u32 0, u32 width, u32 height.
void SaveSlot_GetThumbMagic(uint8_t out[kThumbHeaderBytes], int32_t width, int32_t height);
uint32_t SaveSlot_GetThumbHeaderSize();

// Writes the last built state: the quick save as the state buffer alone, a numbered slot with
// the backlog block after it. 0 (nothing written, the previous file kept) when no state was
// built yet or the write fails; else 1.
int32_t SaveSlot_Write(int32_t slot);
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
// The last-write time of the slot's file in the save folder, in local time; 1 or 0.
int32_t SaveSlot_GetTime(int32_t slot, PLATLOCALTIME* out);
// The numbered slot whose file was written last (-1: none); files whose time cannot be read
// are skipped; equal times keep the earlier name. The range form takes first <= n < last.
int32_t SaveSlot_FindNewest();
int32_t SaveSlot_FindNewestInRange(int32_t first, int32_t last);
// Copies a good copy of slot a over slot b through the guarded write.
bool SaveSlot_Copy(int32_t a, int32_t b);
// Delete the slot's file and its backup / the thumbnail and its backup; true when a file went.
bool SaveSlot_Delete(int32_t slot);
bool SaveSlot_DeleteThumb(int32_t slot);
// Writes the object's image as the slot's thumbnail: the header with the size of the pixels
// that follow, then the pixels (guarded write). 1 or 0.
int32_t SaveSlot_WriteThumb(int32_t slot, CDisplayObject* object);
