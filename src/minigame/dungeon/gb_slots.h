// The dungeon game's slot map: which board slot holds which picture, in the loader's order.
// The slot index is also the draw order.
#pragma once

#include <cstdint>

#include "minigame/board.h"

inline constexpr int32_t kGbLastSlot = 312;

// The loading screen (live slots 0-3: background and three dots).
void GB_LoadLoadingScreen();
// Fills the preload table with every group of the map and loads the twenty pictures, calling
// checkQuit between groups, after each picture and after each cut-in animation. False when
// checkQuit asked to stop (what was made so far stays in the preload table).
bool GB_LoadSlotMap(bool (*checkQuit)());
// Loads a picture into a live slot with its top-left corner at board point (x, y) (a new object
// would otherwise stand where the engine stands new pictures).
void GB_LoadImageAt(int32_t slot, const char* name, float x, float y);
// The static descriptor of a sprite slot of the map.
const MGSPRITEDEF& GB_SpriteDef(int32_t slot);
// What the battle screen's looks depend on: the enemy's number and element bits, the partner.
struct GBBATTLELOOK {
  int32_t enemyNumber;
  int32_t enemyElement;
  int32_t partner;
};
// The descriptor of a battle-screen slot (the fist's shadow 36, the HUD and displays 42 to 70,
// the hit-number templates 87 to 92) for this battle's enemy and partner; a descriptor without
// an image for a slot that has no art for this look (the slot stays empty).
MGSPRITEDEF GB_BattleSpriteDef(int32_t slot, const GBBATTLELOOK& look);
// The enemy picture of slot 26 for an enemy number: ordinary numbers (below 200) each with its
// own cell, position and size; from 200 a full-board picture at (0, 0). False: no art for it
// (the slot stays empty). The name stays valid until the next call.
bool GB_EnemySpriteDef(int32_t number, MGSPRITEDEF* def);
// The twenty battle pictures in their order.
extern const char* const kGbPictureNames[20];
