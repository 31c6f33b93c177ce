// The box-pushing game's rules on the board: loading a stage, the character's place, walking,
// pushing and smashing, cargo slides, delivery and the countdown; and the motion lists that
// animate them.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "minigame/board.h"
#include "minigame/soukoban_game.h"
#include "minigame/soukoban_looks.h"
#include "sound/sound.h"

namespace {

// Pixels per cell side: the motion lists work in map pixels, cells times 32, and the map image
// uses the same scale.
constexpr int32_t kCell = 32;
constexpr int32_t kWalkFrames = 10;
constexpr int32_t kPushFrames = 30;
constexpr int32_t kSlideFrames = 10;

void Offset(int32_t d, int32_t* dx, int32_t* dy) {
  *dx = d == kSoukobanLeft ? -1 : d == kSoukobanRight ? 1 : 0;
  *dy = d == kSoukobanUp ? -1 : d == kSoukobanDown ? 1 : 0;
}

// The tile template slot of a cell kind (0: none).
int32_t TileSlot(int32_t kind) {
  // Kinds 2 and 5 share tile 204, so an invisible block is drawn exactly like floor and only a
  // move against it gives it away.
  static constexpr int32_t kSlots[7] = {0, 202, 204, 203, 205, 204, 207};
  return kind >= 1 && kind <= 6 ? kSlots[kind] : 0;
}

bool InMap(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kSoukobanMapSize && y < kSoukobanMapSize; }
int32_t ClampToMap(int32_t v) { return v < 0 ? 0 : v >= kSoukobanMapSize ? kSoukobanMapSize - 1 : v; }

// Adds in 64 bits and clamps the sum to the int32_t range, so a long-running score stops at the
// limit rather than overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

}  // namespace

// ---- motion lists ---------------------------------------------------------------------------

void SOUKOBANMOTION::Reset(int32_t dir, bool push) {
  // Empties the list for a new motion. The view and character members are left alone, so a list
  // keeps its role from one motion to the next.
  active = false;
  count = 0;
  std::memset(moves, 0, sizeof moves);
  direction = dir;
  pushing = push;
  animCounter = 0;
}

bool SOUKOBANMOTION::Add(int32_t key, int32_t slot, int32_t fx, int32_t fy, int32_t tx, int32_t ty,
                         int32_t frames) {
  // A refused move changes nothing in the list, so a caller that needs to know whether the sprite
  // will move must look at the result.
  if (count >= kSoukobanMoves - 1) return false;
  SOUKOBANMOVE& m = moves[count++];
  m.active = 1;
  m.startX = m.x = static_cast<float>(fx * kCell);
  m.startY = m.y = static_cast<float>(fy * kCell);
  m.targetX = static_cast<float>(tx * kCell);
  m.targetY = static_cast<float>(ty * kCell);
  // At least one frame, because the steps below divide by the duration.
  m.duration = frames < 1 ? 1 : frames;
  m.counter = 0;
  m.stepX = (m.targetX - m.startX) / static_cast<float>(m.duration);
  m.stepY = (m.targetY - m.startY) / static_cast<float>(m.duration);
  m.key = key;
  m.slot = slot;
  m.cellX = tx;
  m.cellY = ty;
  active = true;
  return true;
}

// Finished moves are only marked inactive; count and the target cells stay, and FinishCargoMotion
// and SlideDelivery read them afterwards. An empty list reports true at once.
bool SOUKOBANMOTION::Step() {
  bool running = false;
  for (int32_t i = 0; i < count; ++i) {
    SOUKOBANMOVE& m = moves[i];
    if (!m.active) continue;
    if (++m.counter >= m.duration) {
      // The last frame sets the target itself, so rounding in the added steps cannot leave a
      // sprite beside its cell. A walk of 32 pixels in 10 frames adds 3.2 nine times and then
      // lands here.
      m.x = m.targetX;
      m.y = m.targetY;
      m.active = 0;
    } else {
      m.x += m.stepX;
      m.y += m.stepY;
      running = true;
    }
    if (!view) continue;
    if (character) {
      view->CentreView(m.x, m.y);
      // On the final frame active is already 0, so the character is shown standing rather than in
      // mid-step.
      view->ShowCharacterLook(direction, m.active != 0, pushing, animCounter);
    } else {
      MgBoard_SetPos(m.slot, view->ViewX(m.x), view->ViewY(m.y));
    }
  }
  if (character) ++animCounter;
  active = running;
  return !running;
}

void SOUKOBANMOTION::Drop(int32_t index) {
  if (index < 0 || index >= count) return;
  // Closes the gap and keeps the order of the remaining moves, which SlideDelivery relies on; the
  // freed last place is then cleared.
  std::memmove(&moves[index], &moves[index + 1], sizeof(SOUKOBANMOVE) * static_cast<size_t>(count - index - 1));
  --count;
  std::memset(&moves[count], 0, sizeof(SOUKOBANMOVE));
}

bool SOUKOBANMOTION::Moves(int32_t slot) const {
  for (int32_t i = 0; i < count; ++i)
    if (moves[i].active && moves[i].slot == slot) return true;
  return false;
}

// ---- the stage --------------------------------------------------------------------------------

int32_t CMiniGameSoukoban::Cell(int32_t x, int32_t y) const {
  // Everything off the map reads as nothing, so the move rules can probe neighbouring cells
  // without checking bounds first.
  if (!InMap(x, y)) return kSoukobanNothing;
  return stageData.map[y * kSoukobanMapSize + x];
}

// Clears the old stage before reading the new one, so a false return leaves an emptied board.
// Success sets up map, character, cargo, counters and buttons.
bool CMiniGameSoukoban::LoadStage(int32_t n) {
  std::memset(stageData.map, 0, sizeof stageData.map);
  std::memset(cargos, 0, sizeof cargos);
  cargoStart = 0;
  cargoRemaining = 0;
  ReleaseEffects();
  cargoMotion.Reset(0, false);
  charMotion.Reset(0, false);

  char section[16];
  std::snprintf(section, sizeof section, "STAGE%02d", n);
  if (!Soukoban_ReadStage(section, &stageData)) return false;

  int32_t w = 0, h = 0;
  // A nonzero width asks for a generated stage with random-free placement left to the generator's
  // arguments; zero means the map, the cargos and the start come from the stage data as they are.
  if (stageData.width != 0) {
    // A stage that cannot be generated (too small, too large or too crowded) is not played.
    exitSide = Soukoban_GenerateStage(stageData.map, cargos, stageData.width, stageData.height,
                                      stageData.cargoCount, stageData.invisibleCount);
    if (exitSide == 0) return false;
    PlaceCharacter(stageData.width / 2, stageData.height / 2);
    w = stageData.width;
    h = stageData.height;
  } else {
    std::memcpy(cargos, stageData.cargos, sizeof cargos);
    // A cargo off the map could never be reached: it is left out. A start off the map is
    // brought to its nearest edge.
    for (SOUKOBANCARGO& c : cargos)
      if (!InMap(c.x, c.y)) c.state = 0;
    // The start is only clamped, not checked for floor or cargo: -3 becomes 0, and a value past
    // the edge becomes the last cell.
    charX = ClampToMap(stageData.startX);
    charY = ClampToMap(stageData.startY);
    exitSide = 4;
    while (w < kSoukobanMapSize && Cell(w, 0) != kSoukobanNothing) ++w;
    while (h < kSoukobanMapSize && Cell(0, h) != kSoukobanNothing) ++h;
  }

  // The map image.
  mapWidth = static_cast<float>(w * kCell);
  mapHeight = static_cast<float>(h * kCell);
  MgBoard_CreateBlank(kSoukobanOwner, mapSlot, w * kCell, h * kCell);
  // Each row is drawn up to its first empty cell. The tiles are all copied into the slot before it
  // is uploaded and shown.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < kSoukobanMapSize && Cell(x, y) != kSoukobanNothing; ++x)
      if (const int32_t tile = TileSlot(Cell(x, y)))
        MgBoard_CopySlot(kSoukobanOwner, mapSlot, tile, x * kCell, y * kCell);
  MgBoard_UploadSlot(mapSlot);
  MgBoard_Show(mapSlot, true);

  facing = kSoukobanDown;
  // The view has to be centred before the cargo sprites are placed, since ViewX and ViewY add the
  // view's offset to their positions.
  CentreView(static_cast<float>(charX * kCell), static_cast<float>(charY * kCell));
  ShowCharacterLook(facing, false, false, 0);

  // All cargo slots are freed first, because the new stage may use fewer than the last one. Slots
  // are then handed out without gaps to the cargos in state 1, so a slot number need not match a
  // cargo's index.
  for (int32_t s = kSoukobanFirstCargoSlot; s < kSoukobanFirstCargoSlot + kSoukobanCargos; ++s)
    MgBoard_FreeSlot(kSoukobanOwner, s);
  int32_t next = kSoukobanFirstCargoSlot;
  for (SOUKOBANCARGO& c : cargos) {
    if (c.state != 1) continue;
    c.slot = next++;
    MgBoard_CloneSlot(kSoukobanOwner, 206, c.slot);
    MgBoard_Show(c.slot, true);
    MgBoard_SetPos(c.slot, ViewX(static_cast<float>(c.x * kCell)), ViewY(static_cast<float>(c.y * kCell)));
    ++cargoStart;
  }
  cargoRemaining = cargoStart;

  // The allowance depends on extra, an index from 0 to 7; a value outside that range, or a
  // negative allowance, gives no smashes.
  smashAllowance = extra >= 0 && extra < 8 ? stageData.smashAllowance[extra] : 0;
  if (smashAllowance < 0) smashAllowance = 0;
  smashesLeft = smashAllowance;
  timeLeft = stageData.timeLimit < 0 ? 0 : stageData.timeLimit;
  frameCounter = 0;

  RefreshTime();
  RefreshCargos();
  RefreshSmashes();
  moveMode = 0;
  // The mode button: the push icon, or the no-smash icon when the stage gives no smash.
  MgBoard_Show(232, smashesLeft <= 0);
  MgBoard_Show(233, smashesLeft > 0);
  MgBoard_Show(234, false);
  for (int32_t s = 237; s <= 240; ++s) MgBoard_SetAlpha(s, 128);
  MgBoard_SetSrcOffset(235, skb::kMenuButton.x, skb::kMenuButton.y);
  return true;
}

bool CMiniGameSoukoban::SelectStage(int32_t n) {
  if (!LoadStage(n)) return false;
  // The stage number changes only after a successful load, so StepStage still has the old number
  // when an attempt fails.
  stage = n;
  animCounter = 0;
  return true;
}

bool CMiniGameSoukoban::StepStage(int32_t step) {
  PlaySound(16);
  int32_t n = stage + step;
  bool ok = false;
  // Skips stages that fail to load, wrapping within 1 to 99: from 99 a step of 1 gives 100, which
  // becomes 1, and from 1 a step of -1 gives 0, which becomes 99. A step of 0 tries the current
  // stage first and then goes downwards. The limit ends the search when no stage loads.
  for (int32_t tries = 0; tries < 100; ++tries) {
    if (n >= 100) n -= 99;
    if (n <= 0) n += 99;
    ok = SelectStage(n);
    if (ok) break;
    n += step != 0 ? step : -1;
  }
  return ok;
}

bool CMiniGameSoukoban::PlaceCharacter(int32_t cx, int32_t cy) {
  // Takes the wanted cell if it is floor without cargo, otherwise the nearest such cell by
  // horizontal plus vertical distance. Cargo must therefore be placed before this is called.
  if (Cell(cx, cy) == kSoukobanFloor && FindCargo(cx, cy) < 0) {
    charX = cx;
    charY = cy;
    return true;
  }
  int32_t best = 256, bx = -1, by = -1;
  for (int32_t y = 0; y < kSoukobanMapSize; ++y)
    for (int32_t x = 0; x < kSoukobanMapSize; ++x) {
      if (Cell(x, y) != kSoukobanFloor || FindCargo(x, y) >= 0) continue;
      const int32_t d = (x > cx ? x - cx : cx - x) + (y > cy ? y - cy : cy - y);
      // The strict comparison keeps the first of equally near cells in row order: for (5, 5), a
      // free (5, 4) wins over a free (4, 5).
      if (d < best) {
        best = d;
        bx = x;
        by = y;
      }
    }
  if (bx < 0) return false;
  charX = bx;
  charY = by;
  return true;
}

// ---- moving -----------------------------------------------------------------------------------

int32_t CMiniGameSoukoban::FindCargo(int32_t x, int32_t y) const {
  // State 2, delivered but not yet removed, still counts as occupying its cell; only state 0 is
  // ignored.
  for (int32_t i = 0; i < kSoukobanCargos; ++i)
    if (cargos[i].state != 0 && cargos[i].x == x && cargos[i].y == y) return i;
  return -1;
}

// A cargo may enter free floor or an exit. The kind ahead is reported even on refusal, so floor
// together with false means another cargo is in the way. A bad index gives false and kind 0.
bool CMiniGameSoukoban::CanCargoMove(int32_t index, int32_t d, int32_t* kind) const {
  int32_t dx = 0, dy = 0, k = 0;
  Offset(d, &dx, &dy);
  bool ok = false;
  if (index >= 0 && index < kSoukobanCargos) {
    const int32_t x = cargos[index].x + dx, y = cargos[index].y + dy;
    k = Cell(x, y);
    if (k == kSoukobanFloor) ok = FindCargo(x, y) < 0;
    else ok = k == kSoukobanExit;
  }
  if (kind) *kind = k;
  return ok;
}

// Decides what a step does and sets the state for it. The character's cell is not changed here;
// the target waits in charMotion while the sprite moves.
void CMiniGameSoukoban::Move(int32_t d) {
  int32_t dx = 0, dy = 0;
  Offset(d, &dx, &dy);
  if (dx == 0 && dy == 0) return;
  const int32_t tx = charX + dx, ty = charY + dy;
  const int32_t kind = Cell(tx, ty);
  if (kind == kSoukobanFloor) {
    const int32_t c = FindCargo(tx, ty);
    if (c < 0) {
      facing = d;
      charMotion.Reset(d, false);
      charMotion.Add(param, kSoukobanCharacterSlot, charX, charY, tx, ty, kWalkFrames);
      state = SKB_WALK;
      return;
    }
    int32_t blocking = 0;
    if (CanCargoMove(c, d, &blocking)) {
      facing = d;
      cargoMotion.Reset(d, false);
      // Cargo and character get the same 30 frames, so they travel side by side and arrive
      // together.
      cargoMotion.Add(c, cargos[c].slot, tx, ty, tx + dx, ty + dy, kPushFrames);
      charMotion.Reset(d, true);
      charMotion.Add(param, kSoukobanCharacterSlot, charX, charY, tx, ty, kPushFrames);
      // A push to the left starts only effect 6, a push to the right only effect 5, and a vertical
      // push both.
      if (d != kSoukobanRight) StartEffect(6, d, tx, ty);
      if (d != kSoukobanLeft) StartEffect(5, d, tx, ty);
      state = SKB_PUSH_BEGIN;
      return;
    }
    // The bump effect appears only against something solid; a second cargo behind the first just
    // makes the character turn.
    if (blocking == kSoukobanWall || blocking == kSoukobanBlock || blocking == kSoukobanInvisible)
      StartEffect(2, d, tx, ty);
    Face(d);
    state = SKB_PLAY;
    return;
  }
  // Exits are for cargo only: the character turns towards one but does not step onto it.
  if (kind == kSoukobanExit) {
    Face(d);
    state = SKB_PLAY;
    return;
  }
  if (kind == kSoukobanInvisible) PlaySound(15);
  state = SKB_PLAY;
  Face(d);
  StartEffect(2, d, charX, charY);
}

// Does a smash move in direction d. Empty floor and the map's outside cost nothing; anything else
// spends one smash, even if no cargo moves. The motion is only prepared here: the cut-in state
// comes first, and returnState holds what follows it.
void CMiniGameSoukoban::SmashMove(int32_t d) {
  if (smashesLeft <= 0) {
    Move(d);
    return;
  }
  int32_t dx = 0, dy = 0;
  Offset(d, &dx, &dy);
  if (dx == 0 && dy == 0) return;
  const int32_t tx = charX + dx, ty = charY + dy;
  const int32_t kind = Cell(tx, ty);
  switch (kind) {
    case kSoukobanNothing:
    case kSoukobanOutside:
      state = SKB_PLAY;
      return;
    case kSoukobanFloor: {
      const int32_t c = FindCargo(tx, ty);
      if (c < 0) {
        Move(d);
        return;
      }
      // Kick: the cargo, and every cargo touching it in front, slides until something stops it.
      cargoMotion.Reset(d, false);
      int32_t sx = 0, sy = 0;
      // SlideDistance has already queued the cargos in front, so the kicked one is added last and
      // the list runs from front to back.
      if (SlideDistance(c, d, &sx, &sy) > 0) {
        cargoMotion.Add(c, cargos[c].slot, tx, ty, tx + sx, ty + sy, kSlideFrames);
        returnState = SKB_SLIDE_BEGIN;
      } else {
        returnState = SKB_PLAY;
      }
      break;
    }
    case kSoukobanWall: {
      // Shock: every cargo with a wall on the d side moves one cell away from it.
      returnState = SKB_PLAY;
      // The motion keeps the direction d of the smash, although the cargos travel the opposite
      // way.
      cargoMotion.Reset(d, false);
      const int32_t away = d == kSoukobanLeft ? kSoukobanRight
                           : d == kSoukobanRight ? kSoukobanLeft
                           : d == kSoukobanUp    ? kSoukobanDown
                                                 : kSoukobanUp;
      bool moved = false;
      // Looks at cargos all over the map, not just near the character. With d left, a cargo at x =
      // 5 with a wall at 4 moves to 6. All move the same way from different cells, so no two share
      // a target.
      for (int32_t i = 0; i < kSoukobanCargos; ++i) {
        const SOUKOBANCARGO& c = cargos[i];
        if (c.state == 0 || c.x <= 0 || c.y <= 0 || c.x >= kSoukobanMapSize - 1 || c.y >= kSoukobanMapSize - 1)
          continue;
        if (Cell(c.x, c.y) != kSoukobanFloor || Cell(c.x + dx, c.y + dy) != kSoukobanWall) continue;
        if (!CanCargoMove(i, away, nullptr)) continue;
        if (cargoMotion.Add(i, c.slot, c.x, c.y, c.x - dx, c.y - dy, kSlideFrames)) moved = true;
      }
      if (moved) returnState = SKB_SHOCK_BEGIN;
      break;
    }
    case kSoukobanBlock: {
      // Knock-through: a cargo behind the block moves one cell on; the block stays.
      returnState = SKB_PLAY;
      // With the character at x = 3 facing right and the block at 4, a cargo at 5 is knocked to 6,
      // provided that cell is free floor or an exit.
      const int32_t c = FindCargo(tx + dx, ty + dy);
      if (c >= 0 && CanCargoMove(c, d, nullptr)) {
        cargoMotion.Reset(d, false);
        cargoMotion.Add(c, cargos[c].slot, tx + dx, ty + dy, tx + 2 * dx, ty + 2 * dy, kSlideFrames);
        returnState = SKB_SHOCK_BEGIN;
      }
      break;
    }
    case kSoukobanInvisible:
      // The map image needs no redraw, because the invisible block already had the floor tile.
      stageData.map[ty * kSoukobanMapSize + tx] = kSoukobanFloor;
      StartEffect(4, d, tx, ty);
      returnState = SKB_BLOCK_BROKEN;
      break;
    default:  // an exit: the smash is spent for nothing
      returnState = SKB_PLAY;
      break;
  }
  --smashesLeft;
  Face(d);
  StartEffect(3, d, charX, charY);
  state = SKB_CUTIN_BEGIN;
  RefreshSmashes();
  if (smashesLeft <= 0) {
    MgBoard_Show(232, true);
    MgBoard_Show(233, false);
    MgBoard_Show(234, false);
  }
}

// Returns how many cells the cargo can slide and gives the offset in dx and dy. It calls itself
// down a line of touching cargos; the foremost measures the free cells, and the whole line shares
// that distance. Moves for those in front are queued as the calls return, foremost first; the
// caller adds the move for index itself.
int32_t CMiniGameSoukoban::SlideDistance(int32_t index, int32_t d, int32_t* dx, int32_t* dy) {
  *dx = 0;
  *dy = 0;
  int32_t ox = 0, oy = 0;
  Offset(d, &ox, &oy);
  const int32_t px = cargos[index].x + ox, py = cargos[index].y + oy;
  if (Cell(px, py) == kSoukobanFloor) {
    const int32_t front = FindCargo(px, py);
    if (front >= 0) {
      const int32_t r = SlideDistance(front, d, dx, dy);
      if (r > 0) cargoMotion.Add(front, cargos[front].slot, px, py, px + *dx, py + *dy, kSlideFrames);
      return r;
    }
  }
  int32_t n = 0;
  for (int32_t x = px, y = py; x >= 0 && y >= 0 && x < kSoukobanMapSize && y < kSoukobanMapSize;
       x += ox, y += oy) {
    const int32_t k = Cell(x, y);
    // Exit cells count as free, so a slide can end on one: a cargo at x = 6 with floor at 7 to 9,
    // an exit at 10 and a wall at 11 slides 4 cells.
    if ((k != kSoukobanFloor && k != kSoukobanExit) || FindCargo(x, y) >= 0) break;
    ++n;
    *dx += ox;
    *dy += oy;
  }
  return n;
}

// ---- delivery and the countdown ----------------------------------------------------------------

bool CMiniGameSoukoban::CheckExits() {
  // Marks cargos on an exit as state 2 but leaves their sprites and the remaining count alone;
  // RemoveDelivered finishes the job later, so the effect can play in between.
  bool any = false;
  for (SOUKOBANCARGO& c : cargos) {
    if (c.state != 1 || Cell(c.x, c.y) != kSoukobanExit) continue;
    c.state = 2;
    StartEffect(1, exitSide, c.x, c.y);
    PlaySound(14);
    any = true;
  }
  return any;
}

void CMiniGameSoukoban::RemoveDelivered() {
  for (SOUKOBANCARGO& c : cargos) {
    if (c.state != 2) continue;
    c.state = 0;
    // Points are added once per cargo, because its state is set to 0 here and a second call finds
    // nothing left to remove.
    stageData.cargoScore = SaturatingAdd(stageData.cargoScore, stageData.cargoPoint);
    MgBoard_FreeSlot(kSoukobanOwner, c.slot);
    --cargoRemaining;
  }
  RefreshCargos();
}

// Counts one unit of time per 60 calls. After reaching 0 another 60 calls pass before the banner:
// with timeLeft 2, the display drops at calls 60 and 120 and time is up at 180.
void CMiniGameSoukoban::TickTimer() {
  ++frameCounter;
  if (timeLeft > 0) {
    if (frameCounter >= 60) {
      frameCounter -= 60;
      --timeLeft;
      RefreshTime();
    }
  } else if (frameCounter >= 60) {
    ShowBanner(SKB_BANNER_TIMEUP);
  }
}

// After a cargo motion: every moved cargo stands on its target.
void CMiniGameSoukoban::FinishCargoMotion(int32_t deliveredState) {
  // The cells must be updated before CheckExits, which looks at where each cargo stands now.
  for (int32_t i = 0; i < cargoMotion.count; ++i) {
    const SOUKOBANMOVE& m = cargoMotion.moves[i];
    if (m.key < 0 || m.key >= kSoukobanCargos) continue;
    cargos[m.key].x = m.cellX;
    cargos[m.key].y = m.cellY;
  }
  if (CheckExits()) {
    state = deliveredState;
  } else {
    PlaySound(12);
    state = SKB_PLAY;
  }
}

void CMiniGameSoukoban::Delivery() {
  RemoveDelivered();
  if (cargoRemaining > 0) state = SKB_PLAY;
  else ShowBanner(SKB_BANNER_CLEAR);
}

void CMiniGameSoukoban::SlideDelivery() {
  // Delivery calls RemoveDelivered again below, which does nothing the second time.
  const int32_t n = cargoMotion.count;
  RemoveDelivered();
  // The last cargo gone ends the stage at once, whatever is still queued.
  if (n < 2 || cargoRemaining <= 0) {
    Delivery();
    return;
  }
  // The front cargo is gone: the rest of the line moves up one more cell.
  cargoMotion.Drop(0);
  int32_t dx = 0, dy = 0;
  Offset(cargoMotion.direction, &dx, &dy);
  const int32_t count = cargoMotion.count;
  // Reset clears the list, so the remaining moves are copied out first and rebuilt from the copy.
  SOUKOBANMOVE queued[kSoukobanMoves];
  std::memcpy(queued, cargoMotion.moves, sizeof queued);
  cargoMotion.Reset(cargoMotion.direction, false);
  for (int32_t i = 0; i < count; ++i) {
    const SOUKOBANMOVE& m = queued[i];
    // Each cargo starts from the cell it has just reached. If the front one left through an exit
    // at x = 10, the next goes from 9 to 10 and is delivered in turn, so the line empties one
    // cargo per round.
    cargoMotion.Add(m.key, m.slot, m.cellX, m.cellY, m.cellX + dx, m.cellY + dy, kSlideFrames);
  }
  state = SKB_SLIDE_BEGIN;
}
