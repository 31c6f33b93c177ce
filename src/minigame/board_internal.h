// The board's tables as its source files share them.
#pragma once

#include <cstdint>

#include "minigame/board.h"
#include "platform/thread.h"

struct BOARDSTATE {
  CDisplayObject* slots[kBoardSlots] = {};
  CDisplayObject* preload[kBoardSlots] = {};
  uint32_t drawVariant[kBoardSlots] = {};
  GRAPHICCACHEENTRY* pictures[kBoardPictures] = {};
  GLYPHSPRITE* glyphs[kBoardGlyphs] = {};
  CDisplayObject* overlayPicture = nullptr;
  CDisplayObject* overlayTarget = nullptr;  // kind 4
  CDisplayObject* overlayDrawer = nullptr;  // kind 5
  float depth = kBoardDefaultDepth;
  GRAPHICCACHEENTRY* target = nullptr;
  MGBOARDGLYPHOPS glyphOps;
};

BOARDSTATE& Board();
// Held around the preload table and the pictures, which a loader thread fills.
CPlatCriticalSection& Board_Lock();

inline bool Board_SlotInRange(int32_t slot) { return slot >= 0 && slot < kBoardSlots; }

// The animation players of one object as the board drives them.
// Records the file in the object's animation slot and, when start is set, starts it.
void BoardAnim_Load(CDisplayObject* object, int32_t animSlot, const char* file, bool start);
void BoardAnim_Stop(CDisplayObject* object);
void BoardAnim_Restart(CDisplayObject* object);
void BoardAnim_StartSlot(CDisplayObject* object, int32_t animSlot);
bool BoardAnim_IsIdle(const CDisplayObject* object);
