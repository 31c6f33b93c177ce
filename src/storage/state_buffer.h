// The saved game state's buffers: the state buffer (the game at the last message or save point,
// game/save_state.h builds it) and the backlog block that numbered slots store after it, each
// with a spare that a build fills before the two swap, so a failed build leaves the last state
// as it was. Also the words of the saved game that rooms below the saved-state build keep up to
// date. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// SaveFlags: bit 0 continuous messages, bit 8 a hidden message window is shown before a
// message. Part of the saved game, not of the system data.
extern int32_t SaveFlags;
// The size of the thumbnails written for the save screens (160 x 90 until the script sets it).
extern int32_t ThumbWidth;
extern int32_t ThumbHeight;
// Two interpreter words saves carry for the script: the level-0 entry of a per-level table and
// a counter.
extern int32_t SavedLevelEntry;
extern int32_t SavedInterpreterCounter;

enum class StateBufferKind { State, Backlog };

// The spare buffer of a kind with room for n zero-filled bytes (it grows in whole steps and is
// kept for the next build), or null when it cannot be allocated; the spare's length is then 0.
uint8_t* StateBuffer_PrepareSpare(StateBufferKind kind, size_t n);
// The spare's length once it is filled.
void StateBuffer_SetSpareLength(StateBufferKind kind, size_t n);
// The filled spares become the current buffers (and the current ones the spares).
void StateBuffer_Publish();
// Every length back to 0 (nothing built); the memory is kept.
void StateBuffer_Clear();

// Frees both buffers and their spares and clears their sizes (shutdown).
void SaveState_FreeBuffers();
// The current state buffer and its length (null and 0 before the first build).
const uint8_t* SaveState_Data();
size_t SaveState_Length();
const uint8_t* SaveState_BacklogData();
size_t SaveState_BacklogLength();
// A heap copy of the state buffer followed by 4 zero bytes (a backlog count of 0); *size is the
// length + 4. Null and 0 when nothing was built or the copy cannot be allocated. Free it with
// SaveState_FreeCopy.
uint8_t* SaveState_Copy(size_t* size);
void SaveState_FreeCopy(uint8_t* copy);
