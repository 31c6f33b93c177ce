// The ship game's play: loading a stage, one update of the run, steering, hits and effects.
#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"
#include "minigame/ship_game.h"
#include "minigame/ship_layout.h"
#include "platform/input.h"
#include "platform/window_msg.h"

namespace {

namespace sl = ship_layout;

constexpr uint32_t kOwner = static_cast<uint32_t>(kShipOwner);
// A 48 x 84 ship picture with its corner here has its centre at (180, 320), the middle of the
// board and the point where the camera's position is drawn.
constexpr int32_t kShipScreenX = 156, kShipScreenY = 278;
constexpr int32_t kChatterFrames = 180;
constexpr int32_t kCutInY = 128;
constexpr int32_t kFarBackground = 640, kNearBackground = 640;  // rows before a picture repeats

const char* SheetName(int sheet) {
  static constexpr const char* kSheets[5] = {nullptr, "mg06_file1", "mg06_file2", "mg06_file3", "mg06_file4"};
  return sheet >= 1 && sheet <= 4 ? kSheets[sheet] : nullptr;
}

// The animation of each type (type 7 and 8 have none).
const char* TypeAnimation(int32_t type) {
  static constexpr const char* kNames[13] = {nullptr,          "mg06_obj01.anm", "mg06_obj02.anm", "mg06_obj03.anm",
                                             "mg06_obj04.anm", "mg06_obj05.anm", "mg06_obj06.anm", nullptr,
                                             nullptr,          "mg06_obj09.anm", "mg06_obj10.anm", "mg06_obj11.anm",
                                             "mg06_obj12.anm"};
  return type >= 1 && type <= kShipTypes ? kNames[type] : nullptr;
}

MGSPRITEDEF Def(const sl::CELL& c, float x, float y, const char* anim = nullptr) {
  return {MGSPRITE_POS | MGSPRITE_CELL | (anim ? MGSPRITE_ANIM : 0u), SheetName(c.sheet), 0, x, y, c.srcX, c.srcY,
          c.width, c.height, anim};
}

// The remainder of a negative number is negative in C++, so the period is added: with period 640,
// -3 becomes 637 and 640 becomes 0.
int32_t Wrap(int64_t v, int32_t period) {
  const int64_t m = v % period;
  return static_cast<int32_t>(m < 0 ? m + period : m);
}

}  // namespace

void CMiniGameShipCrush::DeleteObjects() {
  for (SHIPOBJECT*& o : objects) {
    if (!o) continue;
    // The slot number is read from the object, so this comes before the delete. The entry is then
    // cleared because loops over the table stop at the first null.
    MgBoard_FreeSlot(kOwner, o->slot);
    delete o;
    o = nullptr;
  }
}

// The old objects go before the new pictures load, because both use the slots from SLOT_OBJECT up
// and a later free would take the new pictures away. A stage that cannot be read is replaced by a
// default one.
void CMiniGameShipCrush::LoadStage() {
  if (!Ship_ReadStage(stage, &current)) current = SHIPSTAGE{};
  DeleteObjects();
  const int32_t look = param == 3 || param == 4 ? 1 : 0;
  for (int32_t i = 0; i < current.objectCount && i < kShipObjects; ++i) {
    const SHIPOBJECTDEF& def = current.objects[i];
    const int32_t slot = sl::SLOT_OBJECT + i;
    const int32_t t = def.type;
    int32_t picX = 0, picY = 0;
    if (t >= 1 && t <= kShipTypes) {
      // Each picture is centred on its object's position.
      picX = -sl::kObjectWidth[t] / 2;
      picY = -sl::kObjectHeight[t] / 2;
      const int32_t cell = t == 8 ? look : 0;
      MgBoard_LoadSprite(kOwner, Def(sl::Object(t, cell), 0.0f, 0.0f, TypeAnimation(t)), slot);
      if (t == 10 && def.moveValues[2] > 0) {
        // Heading right: mirrored about its vertical axis.
        MgBoard_SetOrigin(slot, 0.0f, 0.0f);
        MgBoard_SetRotationXYZ(slot, 0.0f, 180.0f, 0.0f);
        // The half turn about the picture's left edge lays it to the left of its position, so the
        // offset flips from -36 to 36 and the 72-wide picture still spans x - 36 to x + 36.
        picX = -picX;
      }
      if (TypeAnimation(t)) MgBoard_RestartAnimation(slot);
    } else {
      // An unknown type shows no picture but still gets its object, so the table fills from 0
      // without a gap.
      MgBoard_FreeSlot(kOwner, slot);
    }
    SHIPOBJECT* o = new SHIPOBJECT;
    ShipObject_Setup(o, def, slot, picX, picY);
    objects[i] = o;
  }
  MgBoard_LoadSprite(kOwner, Def(sl::CutIn(look), -360.0f, static_cast<float>(kCutInY)), sl::SLOT_CUTIN);
  MgBoard_Show(sl::SLOT_CUTIN, false);

  score = shownScore = 0;
  counting = false;
  // Camera and ship both begin at the start point with no offset, which puts the ship mid-board.
  // PlaceShip and PlaceObject read the view, so it is set before they run.
  view = {current.startX, current.startY, 0, 0, current.startX, current.startY, current.fieldWidth,
          current.fieldHeight};
  cutInFrame = 0;
  effect = SHIPEFFECT_NONE;
  effectFrames = 0;
  SetSlow(false);
  frameCounter = 0;
  scroll0_ = scroll1_ = 0;
  bgX_ = 0;
  hoverCode = 0;
  padHeld = false;
  ShowScore(sl::SLOT_SCORE, 0);
  PlaceShip();
  for (SHIPOBJECT* o : objects) {
    if (!o) break;
    PlaceObject(*o);
  }
}

// Turns world into screen position. With cameraX 200, an object at x 260 with picX -32 goes to 260
// - 32 - (200 - 180) = 208.
void CMiniGameShipCrush::PlaceObject(const SHIPOBJECT& o) {
  const int64_t x = static_cast<int64_t>(o.x) + o.picX - (static_cast<int64_t>(view.cameraX) - 180);
  const int64_t y = static_cast<int64_t>(o.y) + o.picY - (static_cast<int64_t>(view.cameraY) - 320);
  MgBoard_SetPos(o.slot, static_cast<float>(x), static_cast<float>(y));
}

void CMiniGameShipCrush::AddScore(int32_t n) {
  score = Ship_AddScore(score, n);
  if (score != shownScore) counting = true;
}

// Ship_Steer reports only the camera's scroll in sx and sy, not the ship's move within its offset
// limit, so the backgrounds shift only when the view does. A scroll up gives a negative sy and so
// adds rows, twice as many to the near layer.
void CMiniGameShipCrush::Steer(int32_t dx, int32_t dy) {
  int32_t sx = 0, sy = 0;
  Ship_Steer(&view, dx, dy, &sx, &sy);
  bgX_ -= sx;
  scroll0_ -= sy;
  scroll1_ -= 2 * sy;
}

// Pad and keys steer separately and their moves add up: the left pad held with the left arrow asks
// for 4 per update, or 2 while slowed.
void CMiniGameShipCrush::PollKeys() {
  const int32_t v = effect == SHIPEFFECT_SLOW ? 1 : 2;
  if (padHeld) {
    switch (padCode) {
      case 4: Steer(-v, 0); break;
      case 5: Steer(0, -v); break;
      case 6: Steer(v, 0); break;
      case 7: Steer(0, v); break;
      default: break;
    }
  }
  if (PlatInput_IsKeyDown(PLAT_VK_LEFT)) Steer(-v, 0);
  if (PlatInput_IsKeyDown(PLAT_VK_UP)) Steer(0, -v);
  if (PlatInput_IsKeyDown(PLAT_VK_RIGHT)) Steer(v, 0);
  if (PlatInput_IsKeyDown(PLAT_VK_DOWN)) Steer(0, v);
}

void CMiniGameShipCrush::PlaceShip() {
  MgBoard_SetPos(sl::SLOT_SHIP, static_cast<float>(kShipScreenX + view.offsetX),
                 static_cast<float>(kShipScreenY + view.offsetY));
  // The goal marker's bottom edge on the goal line's row of the screen.
  const int64_t row = static_cast<int64_t>(current.goalY) - (static_cast<int64_t>(view.cameraY) - 320);
  // With goalY 100 and cameraY 400 the row is 20 and the marker's top lies at 4. The margin of 64
  // rows lets the marker slide in and out beyond the board's edges.
  const bool near = row > -64 && row < 704;
  MgBoard_Show(sl::SLOT_GOAL, near);
  if (near) MgBoard_SetPos(sl::SLOT_GOAL, 0.0f, static_cast<float>(row - sl::GoalMarker().height));
  // The backgrounds: the far one one row per update, the near one two; both follow the camera
  // sideways.
  const float x = static_cast<float>(-180 + (bgX_ < -180 ? -180 : bgX_ > 180 ? 180 : bgX_));
  // The top stays between -640 and -1, so the 1280-row picture covers the whole board, and its two
  // equal halves hide the jump from -1 back to -640.
  MgBoard_SetPos(sl::SLOT_BG_FAR, x, static_cast<float>(Wrap(scroll0_, kFarBackground) - kFarBackground));
  MgBoard_SetPos(sl::SLOT_BG_NEAR, x + 180.0f, static_cast<float>(Wrap(scroll1_, kNearBackground) - kNearBackground));
}

// Frame 0 means idle; HitObject starts the run at 1. Frames 1-15 slide the picture in from x -269
// to 11, it rests there through frame 45, and frames 46-60 carry it from 51 to 611, past the right
// edge.
void CMiniGameShipCrush::StepCutIn() {
  if (cutInFrame <= 0) return;
  const int32_t n = cutInFrame;
  if (n <= 15) {
    MgBoard_SetPos(sl::SLOT_CUTIN, static_cast<float>(20 * n - 289), static_cast<float>(kCutInY));
  } else if (n >= 46 && n <= 60) {
    MgBoard_SetPos(sl::SLOT_CUTIN, static_cast<float>(40 * n - 1789), static_cast<float>(kCutInY));
  }
  MgBoard_Show(sl::SLOT_CUTIN, n <= 60);
  cutInFrame = n < 60 ? n + 1 : 0;
  if (cutInFrame == 0) MgBoard_Show(sl::SLOT_CUTIN, false);
}

void CMiniGameShipCrush::SetSlow(bool on) {
  // A slow hit can come while the mark is up; without this check it would hang a second one on the
  // ship.
  if (on == slowShown) return;
  if (on) {
    const sl::CELL c = sl::SlowMark();
    MgBoard_CreateChild(kOwner, Def(c, 0.0f, -static_cast<float>(c.height)), sl::SLOT_SHIP, MGCHILD_RELATIVE);
  } else {
    MgBoard_DeleteChildren(sl::SLOT_SHIP);
  }
  slowShown = on;
}

void CMiniGameShipCrush::ShowCrash(const IRECT& cut) {
  // The slots are used in turn, so a fifth hit takes over the first one's picture even if it is
  // still fading.
  const int32_t slot = crashSlots[crashCursor];
  crashCursor = (crashCursor + 1) % kShipCrashPictures;
  const sl::CELL c = sl::Crash();
  const int64_t cx = (static_cast<int64_t>(cut.left) + cut.right) / 2 - (view.cameraX - 180);
  const int64_t cy = (static_cast<int64_t>(cut.top) + cut.bottom) / 2 - (view.cameraY - 320);
  MgBoard_SetPos(slot, static_cast<float>(cx - c.width / 2), static_cast<float>(cy - c.height / 2));
  // An earlier fade may have left this slot transparent.
  MgBoard_SetAlpha(slot, 255);
  MgBoard_Show(slot, true);
  MgTween_Add(kShipOwner, MGTWEEN_FADE, slot, -255, 30);
}

void CMiniGameShipCrush::HitObject(SHIPOBJECT* o, const IRECT& cut) {
  // ShipObject_HitTest accepts live objects only, so leaving that state here makes the object
  // score once. ShipObject_Update then blinks it out.
  o->life = SHIPLIFE_HIT;
  o->blinkFrames = 0;
  static constexpr const char* kHitSounds[13] = {nullptr,  "SE_601", "SE_602", "SE_603", "SE_604", "SE_605", "SE_606",
                                                 "SE_607", "SE_608", "SE_609", "SE_610", "SE_611", "SE_612"};
  const int32_t t = o->def.type;
  if (t >= 1 && t <= kShipTypes) PlayEffect(kHitSounds[t]);
  if (t == 8) {
    PlayLine(6);  // the type-8 line
    frameCounter = 0;
  }
  if (o->def.effectKind == SHIPEFFECT_ATTACK) {
    effect = SHIPEFFECT_ATTACK;
    // The new time replaces what was left of a running effect; the two are not added.
    effectFrames = o->def.effectFrames;
    cutInFrame = 1;
  } else {
    if (o->def.effectKind == SHIPEFFECT_SLOW) {
      SetSlow(true);
      effect = SHIPEFFECT_SLOW;
      effectFrames = o->def.effectFrames;
    }
    ShowCrash(cut);
  }
  AddScore(o->def.score);
  if (o->def.score < 0) {
    PlayLine(5);  // the penalty line
    frameCounter = 0;
  }
}

void CMiniGameShipCrush::StepPlay() {
  // 1. The shown score counts toward the score.
  if (counting) {
    shownScore = MgTween_CountUp(shownScore, score);
    counting = shownScore != score;
  }
  ShowScore(sl::SLOT_SCORE, shownScore);
  // 2. The view scrolls up.
  view.cameraY = view.cameraY == INT32_MIN ? INT32_MIN : view.cameraY - 1;
  scroll0_ += 1;
  scroll1_ += 2;
  // 3. Steering, 4. the ship keeps pace, 5. pictures.
  PollKeys();
  view.shipY = view.shipY == INT32_MIN ? INT32_MIN : view.shipY - 1;
  PlaceShip();
  if (state != 10) return;  // the goal's wait: the view and the count-up only
  // 6. The attack cut-in.
  StepCutIn();
  // 7. The effect's time.
  if (effect != SHIPEFFECT_NONE && --effectFrames <= 0) {
    if (effect == SHIPEFFECT_SLOW) SetSlow(false);
    effect = SHIPEFFECT_NONE;
    effectFrames = 0;
  }
  // 8. The goal.
  if (view.shipY < current.goalY) {
    // StepCutIn no longer runs once the state changes, so a cut-in under way would otherwise stay
    // on the screen.
    cutInFrame = 0;
    MgBoard_Show(sl::SLOT_CUTIN, false);
    state = 14;
    return;
  }
  // 9. The objects, in table order.
  for (SHIPOBJECT* o : objects) {
    if (!o) break;
    // A dashing object compares its row with this copy of the ship's to decide when to set off, so
    // it must be current before the update.
    o->shipX = view.shipX;
    o->shipY = view.shipY;
    ShipObject_Update(o);
    PlaceObject(*o);
    if (o->def.type == 7) MgBoard_SetSrcOffset(o->slot, sl::Object(7, o->cell).srcX, sl::Object(7, o->cell).srcY);
    if (o->life != SHIPLIFE_LIVE) {
      MgBoard_SetAlpha(o->slot, o->alpha);
      // A gone object is hidden but stays in the table until DeleteObjects, since a null here
      // would end the loop early for those after it.
      if (o->life == SHIPLIFE_GONE) MgBoard_Show(o->slot, false);
      continue;
    }
    IRECT cut{};
    if (ShipObject_HitTest(*o, view.shipX, view.shipY, effect == SHIPEFFECT_ATTACK, &cut)) {
      // The overlap in world rows: the crash picture is centred on it.
      HitObject(o, cut);
    }
  }
  MgTween_UpdateAll();
  // 10. The partner's chatter.
  if (++frameCounter >= kChatterFrames) {
    // The count restarts whether or not a line is played, so the next chance comes 180 updates
    // later.
    frameCounter = 0;
    if (MgRandom(4) == 0) PlayLine(4);
  }
}
