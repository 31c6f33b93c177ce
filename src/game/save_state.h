// The saved game state: one buffer rebuilt at every message and save point (not when the
// player saves), so a save taken later from a menu stores the game as it was at the last
// message. The buffer holds, little-endian and in this order:
//
//   u32 G, u32 T                 sizes of the next two blocks
//   G bytes                      display objects of the saved layers (SceneList_Serialise)
//   T bytes                      text boxes (TextBoxes_Serialize)
//   17,500 bytes                 SAVESTATEBLOCK (below)
//   call stack, bank stack, particles, click rectangles (each as its owner writes it)
//   52 bytes                     overlay panel
//   u32                          the message-window word (again)
//   64 button records            u32 0 for an empty or load-surviving slot, else the group's
//                                record, whose first u32 is its own size
//   u32 L, L bytes               the widget the backlog view selects (skipped by loads)
//   u32 1
//
// A numbered slot file is this buffer followed by the backlog block; a quick save is the
// buffer alone. The buffers themselves are storage/state_buffer.h. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/state_buffer.h"

inline constexpr int32_t kSaveStateMarker = 4400;
inline constexpr uint32_t kSaveStateBlockBytes = 17500;
// G, T, the block, the panel, the window word, L and the final word.
inline constexpr uint32_t kSaveStateFixedBytes = 17572;
// The display objects are saved up to this layer.
inline constexpr int32_t kSaveStateLayerLimit = 39;
inline constexpr int32_t kSaveStateButtonSlots = 64;

// The fixed block, in stored order; every field is carried byte for byte between the live
// variable it names and the file.
struct SAVESTATEBLOCK {
  int32_t marker;                 // 0: kSaveStateMarker
  int32_t scenarioVersion;        // 4
  char stringRegister[256];       // 8
  int32_t storyCalendar[8];       // 264
  int32_t bank1[2000];            // 296
  int32_t bank3[2000];            // 8,296
  int32_t result;                 // 16,296
  int32_t nameBoxIds[5];          // 16,300
  int32_t messageBoxIds[5];       // 16,320
  uint8_t inputEvents[380];       // 16,340
  int32_t currentBgm;             // 16,720
  int32_t loopingFiles[19];       // 16,724
  int32_t loopingIds[19];         // 16,800
  int32_t voiceValues[2];         // 16,876: BGM duck level and its fallback
  int32_t saveArgument;           // 16,884
  int32_t msgWinWord;             // 16,888
  int32_t msgWinState[32];        // 16,892
  int32_t saveFlags;              // 17,020
  int32_t effectWords[8];         // 17,024
  int32_t effectParamsA[8];       // 17,056
  int32_t effectParamsB[8];       // 17,088
  int32_t backlogView[8];         // 17,120
  int32_t backlogLayout[32];      // 17,152
  int32_t thumbWidth;             // 17,280
  int32_t thumbHeight;            // 17,284
  int32_t displaySettings[32];    // 17,288
  int32_t levelEntry;             // 17,416
  int32_t counter;                // 17,420
  char playerName[68];            // 17,424
  uint8_t reserved[8];            // 17,492
};
static_assert(sizeof(SAVESTATEBLOCK) == kSaveStateBlockBytes);

// The block from the live variables, and back. The marker and the scenario version are
// written by Gather and never applied. ApplyFirst restores offsets 8 to 17,023 and the display
// settings; ApplySecond offsets 17,024 to 17,287 and 17,416 to 17,491 (the text boxes are
// rebuilt between the two).
void SaveStateBlock_Gather(SAVESTATEBLOCK* out, int32_t saveArgument);
void SaveStateBlock_ApplyFirst(const SAVESTATEBLOCK& in);
void SaveStateBlock_ApplySecond(const SAVESTATEBLOCK& in);
void SaveStateBlock_ToBytes(const SAVESTATEBLOCK& in, uint8_t out[kSaveStateBlockBytes]);
void SaveStateBlock_FromBytes(const uint8_t in[kSaveStateBlockBytes], SAVESTATEBLOCK* out);

// Where the parts of a checked state buffer lie (offsets from its start).
struct SAVESTATELAYOUT {
  uint32_t objects, objectsSize;
  uint32_t textBoxes, textBoxesSize;
  uint32_t block;
  uint32_t callStack, varStack, particles, clickRects, overlay, msgWinWord;
  uint32_t buttons[kSaveStateButtonSlots];  // 0: nothing saved for the slot
  uint32_t buttonSizes[kSaveStateButtonSlots];
  uint32_t end;       // after the final word
  uint32_t backlogSize;  // bytes after the final word (0 for a quick save)
};
// Checks a whole state buffer (and what follows it: the backlog block, or nothing) before
// anything is torn down: both sizes, the block's marker, every block's count and record sizes,
// the final word. True with the layout filled in when every part fits.
bool SaveState_Check(const uint8_t* data, size_t size, SAVESTATELAYOUT* layout);

// Clears the bookkeeping (nothing allocated), SaveFlags and the thumbnail size (engine
// initialisation).
void SaveState_Init();
// Rebuilds the state buffer and the backlog buffer. 1, or 0 with both left as they were while
// a save-blocking object exists (SaveBlock_IsActive), when a buffer cannot be allocated, or
// when the display objects cannot be written.
int32_t SaveState_Build(int32_t saveArgument);
// The save argument of the last successful build: the id of the message (or save point) a
// load of this state resumes at.
int32_t SaveState_LastMessageId();
// Tears the game down and rebuilds it from a state buffer of size bytes. A buffer that fails
// SaveState_Check changes nothing (0). After the tear-down, 0 when the display objects or the
// text boxes cannot be rebuilt (the game goes on from what was restored); else 1.
int32_t SaveState_Restore(const uint8_t* data, size_t size);
