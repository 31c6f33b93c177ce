// The fishing game's board slots: the slot table (slot number = draw order), the fish tables
// (pictures, name labels, book icons, score labels, count badges, ranks) and the places where
// pieces start. All slots carry owner 5.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "minigame/board.h"

enum : int32_t {
  kSlotWaitBg = 0,
  kSlotSplash = 10,
  kSlotSplash2 = 11,
  kSlotHitBurst = 12,
  kSlotLine = 15,
  kSlotFloat = 16,
  kSlotReel = 17,
  kSlotHandle = 18,
  kSlotFightMark = 19,
  kSlotGauge = 20,
  kSlotGaugeMarker = 21,
  kSlotMenuBg = 27,
  kSlotChoice0 = 28,  // to 32
  kSlotArrowL = 33,
  kSlotArrowR = 34,
  kSlotGo = 35,
  kSlotPlaceBg = 36,
  kSlotPlace1 = 37,     // to 43
  kSlotPlaceName1 = 44, // to 50
  kSlotPlaceHi1 = 51,   // to 57
  kSlotBookBg = 58,
  kSlotCell0 = 59,      // to 158
  kSlotBookTop = 159,
  kSlotProgress = 161,
  kSlotRank = 163,
  kSlotBookUp = 164,
  kSlotBookDown = 165,
  kSlotBack = 166,
  kSlotBookButton = 167,
  kSlotDetailBg = 168,
  kSlotFishPicture = 169,
  kSlotFishName = 170,
  kSlotBonusLabel = 171,
  kSlotScoreLabel = 172,
  kSlotFlash = 173,
};

// Shows or hides each of the slots.
void FishingSlots_Show(std::initializer_list<int32_t> slots, bool on);
// Every slot of the table, all hidden but the waiting view of the fishing scene.
void FishingSlots_LoadAll();
// The clouds back at their start positions with their animations restarted.
void FishingSlots_RestartClouds();
// The float and the line back where they start.
void FishingSlots_PlaceFloat();
void FishingSlots_PlaceLine();
// A fish's picture and name label (nothing for a fish number without pictures).
void FishingSlots_LoadFish(int32_t fishno, int32_t pictureSlot, int32_t nameSlot);
// The label of a score (10, 20 ... 100; other scores have none) into slot. False when none.
bool FishingSlots_LoadScoreLabel(int32_t score, int32_t slot);
void FishingSlots_PlaceBonusLabel(int32_t slot);
// A look of a slot: the cell of the art table (fishing_art.h) it shows.
void FishingSlots_SetLook(int32_t slot, int32_t cell);
// Descriptors of the book: a fish's icon (the not-caught icon for a fish without one, and for
// fishno 0), the count badge of a count above 10, the rank picture of a number of known fish.
MGSPRITEDEF FishingSlots_IconDef(int32_t fishno);
MGSPRITEDEF FishingSlots_BadgeDef(int32_t count);
int32_t FishingSlots_RankCell(int32_t known);
// The sprite descriptor of an art cell at (x, y).
MGSPRITEDEF FishingSlots_CellDef(int32_t cell, float x, float y, const char* anim = nullptr);
