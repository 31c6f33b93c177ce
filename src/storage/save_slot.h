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
// The last-write time of the slot's file in the save folder, in local time; 1 or 0.
int32_t SaveSlot_GetTime(int32_t slot, PLATLOCALTIME* out);
// The numbered slot whose file was written last (-1: none); files whose time cannot be read
// are skipped; equal times keep the earlier name. The range form takes first <= n < last.
int32_t SaveSlot_FindNewest();
int32_t SaveSlot_FindNewestInRange(int32_t first, int32_t last);
// Delete the slot's file and its backup / the thumbnail and its backup; true when a file went.
bool SaveSlot_Delete(int32_t slot);
bool SaveSlot_DeleteThumb(int32_t slot);
