// The ship game's rules: its stage and kind sections, the live objects of a stage (set-up,
// movement, the picture cycle of type 7, blinking after a hit, the hit test against the ship),
// the score and the steering of the ship and the view. Pure functions over the caller's records;
// random draws go through MgRandom.
#pragma once

#include <cstdint>

#include "core/util.h"

inline constexpr int kShipObjects = 128;
inline constexpr int kShipStages = 7;
inline constexpr int32_t kShipTypes = 12;
inline constexpr int32_t kShipOffsetLimit = 120;  // the ship's offset from the camera, each way
inline constexpr int32_t kShipBlinkFrames = 30;
inline constexpr int32_t kShipCycleWait = 180;
inline constexpr int32_t kShipMaxScore = 9999;

// SHIPOBJECTDEF flags.
enum : int32_t { SHIPDEF_RANGE_A = 0x1, SHIPDEF_RANGE_B = 0x2 };
// Attributes.
enum : int32_t { SHIPATTR_ATTACK_ONLY = 0x1, SHIPATTR_NEVER = 0x4 };
// Effects.
enum : int32_t { SHIPEFFECT_NONE = 0, SHIPEFFECT_ATTACK = 1, SHIPEFFECT_SLOW = 2 };
// Movement modes.
enum : int32_t { SHIPMOVE_STILL = 0, SHIPMOVE_WANDER = 1, SHIPMOVE_DRIFT = 2, SHIPMOVE_DASH = 3 };
// Life states.
enum : int32_t { SHIPLIFE_LIVE = 1, SHIPLIFE_HIT = 2, SHIPLIFE_GONE = 3 };
// Cells of type 7's picture cycle.
enum : int32_t { SHIPCELL_A = 0, SHIPCELL_B = 1, SHIPCELL_Q = 2, SHIPCELL_R = 3, SHIPCELL_T = 4 };

struct SHIPOBJECTDEF {
  int32_t type;
  int32_t flags;
  int32_t score;
  int32_t effectKind, effectFrames;
  int32_t attrib;
  int32_t moveMode, p1, p2;
  int32_t moveValues[4];  // x from, y from, x to, y to
  int32_t x, y, a, b;
};

struct SHIPSTAGE {
  int32_t number;
  int32_t fieldWidth, fieldHeight;
  int32_t startX, startY;
  int32_t goalA, goalY;
  int32_t objectCount;
  SHIPOBJECTDEF objects[kShipObjects];
};

struct SHIPOBJECT {
  int32_t life;
  int32_t slot;
  int32_t x, y;
  int32_t picX, picY;  // the picture's offset from (x, y)
  int32_t shipX, shipY;
  IRECT hit;           // relative to (x, y)
  SHIPOBJECTDEF def;
  int32_t cycleStep, cycleTimer;
  int32_t cell;        // type 7: the cell shown
  int32_t stepsX, stepsY, stepX, stepY;
  bool dashing;
  int32_t blinkFrames;  // updates since the hit
  int32_t alpha;        // what the picture shows
};

// The fixed look of each type 1-12: hit box relative to the object's position.
IRECT Ship_TypeBox(int32_t type);
// The ship's hit box around its world position.
IRECT Ship_ShipBox(int32_t x, int32_t y);

// A kind section's body into def (type, score, effect, attrib, movetype, movevalue); false when
// a keyword of these lacks "=".
bool Ship_ParseKind(const char* body, SHIPOBJECTDEF* def);
// Stage section "STAGE0<n>" of the whole data text (NUL-terminated) into stage, its kinds looked
// up in the same text by name. False when the section is missing or fails.
bool Ship_ParseStage(const char* text, int32_t n, SHIPSTAGE* stage);
// The same from "mg06_ini.txt" of the game's data.
bool Ship_ReadStage(int32_t n, SHIPSTAGE* stage);

// A live object from its definition in slot, its picture at (picX, picY) from its position; its
// hit box is the type's box around the position.
void ShipObject_Setup(SHIPOBJECT* o, const SHIPOBJECTDEF& def, int32_t slot, int32_t picX, int32_t picY);
// One update: type 7's cycle and the movement of a live object, the blinking of a hit one.
void ShipObject_Update(SHIPOBJECT* o);
void ShipObject_Move(SHIPOBJECT* o);
void ShipObject_StepCycle(SHIPOBJECT* o);
// Whether the live object collides with the ship at (shipX, shipY); out gets the overlap.
bool ShipObject_HitTest(const SHIPOBJECT& o, int32_t shipX, int32_t shipY, bool attack, IRECT* out);

// The score after adding n (0 to 9999; at 9999 and above nothing changes).
int32_t Ship_AddScore(int32_t score, int32_t n);

// The ship and the view while steering.
struct SHIPVIEW {
  int32_t cameraX, cameraY;
  int32_t offsetX, offsetY;
  int32_t shipX, shipY;
  int32_t fieldWidth, fieldHeight;
};
// Moves the ship by (dx, dy); the camera scrolls by what the offset cannot take (sideways both
// ways, vertically only up), within the field. scrolledX / scrolledY (may be null) receive how
// far the camera moved.
void Ship_Steer(SHIPVIEW* view, int32_t dx, int32_t dy, int32_t* scrolledX, int32_t* scrolledY);
