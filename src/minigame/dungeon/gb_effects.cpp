/*
 * Animates the battle screen's effects and hit numbers on board slots. StartBattleEffect picks a
 * picture and an idle canvas, runs Setup and then Start, and later Update calls draw the cells
 * until the effect stops. ShowHitNumber and ShowHealNumber take three number groups in turn: Show
 * clones template slots into the group, Start sets it moving, and Update moves, fades and finally
 * frees the slots. A group needs SetSlots before Show can display anything.
 */
#include "minigame/dungeon/gb_effects.h"

#include <cstring>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_random.h"

namespace {

// Template slots of the hit numbers: labels and digit sheets, hidden on the battle screen.
constexpr int32_t kStrongLabel = 87, kMissLabel = 88;
constexpr int32_t kStrongDigits = 89, kTakenDigits = 90, kHealDigits = 91, kPlainDigits = 92;

// Digit rows of the battle sheet, kinds 2 to 5.
constexpr GBDIGITCELLS kDigitCells[4] = {
    {0, 700, 27, 36},  // plain hit on the enemy
    {0, 740, 32, 44},  // weak-point or critical hit
    {0, 790, 27, 36},  // damage taken
    {0, 830, 27, 36},  // heal
};

// Cuts a name to 63 characters; the last byte is set by hand because strncpy adds no terminator
// when the name fills the buffer. A null name leaves an empty string, which Update takes as
// silence.
void CopyName(char (&to)[64], const char* name) {
  to[0] = '\0';
  if (!name) return;
  std::strncpy(to, name, sizeof to - 1);
  to[sizeof to - 1] = '\0';
}

}  // namespace

// ---- sprite-sheet effects ----

void CMiniGameGBEffect::Setup(int32_t s, GRAPHICCACHEENTRY* p, int32_t frames, const char* name) {
  SetupSized(s, p, frames, kGbEffectCell, name);
}

// Keeps the picture pointer without taking ownership, so the picture must outlive the effect. The
// running state is left alone; only Start rewinds it.
void CMiniGameGBEffect::SetupSized(int32_t s, GRAPHICCACHEENTRY* p, int32_t frames, int32_t height,
                                   const char* name) {
  slot = s;
  picture = p;
  frameCount = frames;
  cellHeight = height;
  MgBoard_SetSrcRect(slot, 0, 0, kGbEffectCell, cellHeight);
  CopyName(sound, name);
}

// Positions the slot but does not show it: Update does that once tick reaches the delay. Calling
// it on a running effect rewinds it to the delay.
void CMiniGameGBEffect::Start(float px, float py, int32_t d, bool looping) {
  x = px;
  y = py;
  delay = d;
  loop = looping ? 1 : 0;
  MgBoard_SetPos(slot, x, y);
  active = 1;
  tick = 0;
}

// Hides the slot without freeing it, so the same effect can be started again.
void CMiniGameGBEffect::Stop() {
  if (!active) return;
  MgBoard_Show(slot, false);
  active = 0;
}

// Frame 8 at height 85 lies in column 2 of row 1, giving (720, 85).
void CMiniGameGBEffect::FrameCell(int32_t frame, int32_t height, int32_t* cx, int32_t* cy) {
  *cx = frame % kGbEffectColumns * kGbEffectCell;
  *cy = static_cast<int32_t>(static_cast<int64_t>(height) * (frame / kGbEffectColumns));
}

void CMiniGameGBEffect::Update() {
  if (!active) return;
  const int32_t d = tick - delay;
  if (d < 0) {
    ++tick;
    return;
  }
  // True in one update per Start, since tick moves past the delay at the end of this call and a
  // loop rewinds only after this test.
  if (tick == delay) {
    MgBoard_Show(slot, true);
    if (sound[0]) CMiniGameGhostBusters::PlayEffect(sound);
  }
  // Two updates share a frame: with 23 frames, d runs from 0 to 45 while drawing, and d = 46 gives
  // frame 23, which ends or loops the effect.
  int32_t frame = d / 2;
  if (frame >= frameCount) {
    if (!loop) {
      Stop();
      return;
    }
    tick = delay;  // the sound does not play again
    frame = 0;
  }
  int32_t cx = 0, cy = 0;
  FrameCell(frame, cellHeight, &cx, &cy);
  MgBoard_DrawPicture(slot, picture, cx, cy, kGbEffectCell, cellHeight);
  ++tick;
}

// ---- hit numbers ----

const GBDIGITCELLS* GB_HitDigitCells(int32_t kind) {
  // Kinds below GBHIT_PLAIN, the miss among them, have no digit row; Show returns for a miss
  // before it would use the pointer.
  if (kind < GBHIT_PLAIN || kind > GBHIT_HEAL) return nullptr;
  return &kDigitCells[kind - GBHIT_PLAIN];
}

// 305 gives digits 0, 3, 0, 5 with the thousands hidden; the zero in the tens still shows because
// the test is on the whole value, not on the digit.
GBHITDIGITS GB_HitDigits(int32_t value) {
  if (value < 0) value = 0;
  if (value > 9999) value = 9999;
  GBHITDIGITS r{};
  r.digits[0] = value / 1000;
  r.digits[1] = value / 100 % 10;
  r.digits[2] = value / 10 % 10;
  r.digits[3] = value % 10;
  r.shown[0] = value >= 1000;
  r.shown[1] = value >= 100 || r.shown[0];
  r.shown[2] = value >= 10 || r.shown[1];
  r.shown[3] = true;
  return r;
}

void CGBHitEffect::SetSlots(const int32_t slotNumbers[5]) {
  for (int32_t i = 0; i < 5; ++i) slots[i] = slotNumbers[i];
}

// Frees the board slots but keeps their numbers in the group, so Show can fill the same slots
// again.
void CGBHitEffect::Clear() {
  for (int32_t s : slots)
    if (s != 0) MgBoard_FreeSlot(kGbOwner, s);
  active = 0;
}

void CGBHitEffect::Show(int32_t kind, int32_t value, int32_t cell) {
  Clear();
  // A group without its slots (before the battle screen gave them) shows nothing: slot number 0
  // is no slot.
  if (slots[0] == 0 || slots[1] == 0 || slots[2] == 0 || slots[3] == 0 || slots[4] == 0) return;
  // Clones start at alpha 0 because Update fades them in by adding to it.
  auto place = [](int32_t slot, int32_t from, float px, float py) {
    MgBoard_CloneSlot(kGbOwner, from, slot);
    MgBoard_SetPos(slot, px, py);
    MgBoard_SetAlpha(slot, 0);
  };
  int32_t digitsFrom = 0;
  float digitX[4] = {}, digitY = 0.0f;
  auto row = [&](int32_t from, float x0, float step, float py) {
    digitsFrom = from;
    for (int32_t i = 0; i < 4; ++i) digitX[i] = x0 + step * static_cast<float>(i);
    digitY = py;
  };
  switch (kind) {
    case GBHIT_MISS:
      place(slots[4], kMissLabel, 193.0f, 206.0f);
      MgBoard_Show(slots[4], true);
      return;
    case GBHIT_PLAIN: row(kPlainDigits, 40.0f, 27.0f, 254.0f); break;
    case GBHIT_STRONG: row(kStrongDigits, 194.0f, 32.0f, 223.0f); break;
    case GBHIT_TAKEN: row(kTakenDigits, 41.0f, 27.0f, 507.0f); break;
    case GBHIT_HEAL: row(kHealDigits, 197.0f, 27.0f, 505.0f); break;
    default: return;
  }
  for (int32_t i = 0; i < 4; ++i) place(slots[i], digitsFrom, digitX[i], digitY);
  if (kind == GBHIT_STRONG) {
    place(slots[4], kStrongLabel, 193.0f, 206.0f);
    MgBoard_Show(slots[4], true);
  }
  // Only numbers over the enemy follow the target cell; damage taken and heals stay at their fixed
  // rows. Cell 6 is column 2, row 1: a plain hit moves by (200, 20), a strong one by (50, 20).
  if (kind == GBHIT_PLAIN || kind == GBHIT_STRONG) {
    // Columns of the plain and of the strong numbers, then rows, by target cell.
    static constexpr float kColumns[2][3] = {{0.0f, 100.0f, 200.0f}, {-150.0f, -50.0f, 50.0f}};
    static constexpr float kRows[3] = {-60.0f, 20.0f, 100.0f};
    float dx = 0.0f, dy = 100.0f;
    if (cell >= 1 && cell <= 9) {
      dx = kColumns[kind == GBHIT_PLAIN ? 0 : 1][(cell - 1) % 3];
      dy = kRows[(cell - 1) / 3];
    }
    for (int32_t s : slots) MgBoard_MoveBy(s, dx, dy);
  }
  const GBDIGITCELLS* cells = GB_HitDigitCells(kind);
  const GBHITDIGITS number = GB_HitDigits(value);
  for (int32_t i = 0; i < 4; ++i) {
    // Digit 7 of a strong hit reads from x = 7 x 32 = 224, y = 740. Hidden leading places still
    // hold a slot, so the visible digits keep their columns.
    MgBoard_SetSrcOffset(slots[i], cells->x + number.digits[i] * cells->width, cells->y);
    MgBoard_Show(slots[i], number.shown[i]);
  }
}

void CGBHitEffect::Start() {
  active = 1;
  frame = 0;
}

void CGBHitEffect::Update() {
  if (!active) return;
  if (frame >= 36) {
    Clear();
  } else {
    // Over its life a number rises 16 x 5 + 20 x 1 = 100 pixels. The fade adds 16 x 16 = 256 and
    // later takes away 8 x 32 = 256.
    const float rise = frame < 16 ? -5.0f : -1.0f;
    const int32_t fade = frame < 16 ? 16 : frame >= 28 ? -32 : 0;
    for (int32_t s : slots) {
      if (s == 0) continue;
      MgBoard_MoveBy(s, 0.0f, rise);
      if (fade != 0) MgBoard_AddAlpha(s, fade);
    }
  }
  ++frame;
}

// ---- the game's battle effects ----

namespace {

// picture is an index into the game's pictures array, and above chooses which of a canvas's two
// slots is used.
struct GBSKILLEFFECT {
  int32_t picture, frames;
  const char* sound;
  bool above;
  float x, y;
};

// Indexed by skill kind minus 1, so kind 3 plays picture 8 for 40 frames.
constexpr GBSKILLEFFECT kSkillEffects[12] = {
    {6, 11, "SE_SHAKIN_c", false, 0.0f, 40.0f},   {7, 47, "SE_kyuin", true, 0.0f, 266.0f},
    {8, 40, "SE_SHIPP", true, 0.0f, 250.0f},      {9, 78, "SE_MEIKYO", true, 0.0f, 247.0f},
    {10, 25, "MUTI01d", false, 0.0f, 0.0f},       {11, 60, "BUATUI", true, 0.0f, 250.0f},
    {12, 60, "SE_kyuin", true, -10.0f, 250.0f},   {13, 53, "SE_751", true, 0.0f, 241.0f},
    {14, 23, "SE_SWING", false, 0.0f, 0.0f},      {15, 38, "SE_751", true, 0.0f, 264.0f},
    {16, 48, "HANDCLAP00", false, 0.0f, 0.0f},    {17, 39, "BE_EX_CHARGE", true, 0.0f, 244.0f},
};

const char* const kPunchSounds[4] = {"SE_PUNCH_d", "CHOP03", "CHOP04", "CHOP05"};

}  // namespace

// Stun has its own effect object and slot 31, apart from the four shared canvases, and loops until
// stopped. The other types run once on a canvas; an unknown type or skill kind starts nothing.
void CMiniGameGhostBusters::StartBattleEffect(int32_t type, int32_t layer, int32_t kind) {
  if (type == GBFX_STUN) {
    stunEffect.SetupSized(31, pictures[18], 60, 85, "SE_PIYOPIYO2");
    stunEffect.Start(0.0f, 0.0f, 76, true);
    return;
  }
  GBSKILLEFFECT e{};
  if (type == GBFX_HIT) {
    // Matches exact values, not bits: a combined value such as 3 takes the default picture.
    switch (kind) {
      case 1: e.picture = 0; e.frames = 23; break;
      case 2: e.picture = 1; e.frames = 23; break;
      case 4: e.picture = 2; e.frames = 23; break;
      case 8: e.picture = 3; e.frames = 22; break;
      case 16: e.picture = 4; e.frames = 22; break;
      default: e.picture = 5; e.frames = 14; break;
    }
    e.above = layer != 0;
    e.y = layer != 0 ? 250.0f : 0.0f;
  } else if (type == GBFX_SPECIAL) {
    e = {19, 59, "SE_MAGIC_g", true, 0.0f, 250.0f};
  } else if (type == GBFX_SKILL) {
    if (kind < 1 || kind > 12) return;
    e = kSkillEffects[kind - 1];
  } else {
    return;
  }
  int32_t i = 0;
  while (i < 4 && canvases[i].active) ++i;
  // The new effect is dropped along with its sound, since the sound is played by the canvas.
  if (i == 4) return;  // four effects run already
  // Chosen after the canvas search, so a dropped hit uses up no random number.
  if (type == GBFX_HIT) e.sound = layer != 0 ? "SE_PUNCH" : kPunchSounds[MgRandom(4)];
  // Each canvas owns a pair of slots, one per layer: canvas 2 uses 34 below and 40 above.
  const int32_t below = 32 + i, above = 38 + i;
  const int32_t target = e.above ? above : below;
  // The canvas moves to the chosen layer's slot when that slot is free.
  if (!MgBoard_IsUsed(target)) MgBoard_MoveToSlot(e.above ? below : above, target);
  canvases[i].Setup(target, pictures[e.picture], e.frames, e.sound);
  canvases[i].Start(e.x, e.y, 0, false);
}

// Damage taken ignores the hit flags. For the enemy the hit flag is tested first, so a weak or
// critical flag without it still shows the miss label, silently.
void CMiniGameGhostBusters::ShowHitNumber(bool toEnemy, int32_t hitFlags, int32_t value, int32_t cell) {
  CGBHitEffect& group = hitEffects[nextHitEffect >= 0 && nextHitEffect < 3 ? nextHitEffect : 0];
  const char* sound = "SE_738";
  if (!toEnemy) {
    group.Show(GBHIT_TAKEN, value, cell);
  } else if (!(hitFlags & GBHITFLAG_HIT)) {
    group.Show(GBHIT_MISS, value, cell);
    sound = nullptr;
  } else if (hitFlags & (GBHITFLAG_WEAK | GBHITFLAG_CRITICAL)) {
    group.Show(GBHIT_STRONG, value, cell);
    sound = "SE_740";
  } else {
    group.Show(GBHIT_PLAIN, value, cell);
  }
  group.Start();
  if (sound) PlayEffect(sound);
  // Steps 0, 1, 2, 0. A fourth number shown while three still run takes over the oldest group,
  // whose slots Show clears first.
  nextHitEffect = nextHitEffect >= 0 && nextHitEffect < 2 ? nextHitEffect + 1 : 0;
}

// Shares the rotation with the hit numbers, so heals and hits replace each other's oldest group.
void CMiniGameGhostBusters::ShowHealNumber(int32_t value) {
  CGBHitEffect& group = hitEffects[nextHitEffect >= 0 && nextHitEffect < 3 ? nextHitEffect : 0];
  group.Show(GBHIT_HEAL, value, 0);
  group.Start();
  PlayEffect("SE_747");
  nextHitEffect = nextHitEffect >= 0 && nextHitEffect < 2 ? nextHitEffect + 1 : 0;
}
