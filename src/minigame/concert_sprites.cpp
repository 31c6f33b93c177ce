// The concert game's sprites that move on their own: the notes in flight, the swinging lights
// and the dancers.
#include <cmath>
#include <initializer_list>

#include "minigame/board.h"
#include "minigame/concert_game.h"
#include "minigame/mg_random.h"

namespace {

constexpr float kPivotX = 180.0f, kPivotY = 270.0f;
constexpr int32_t kRingFirst = 13, kFlashFirst = 23, kHeadFirst = 33, kGroupSize = 10;
constexpr int32_t kBlockFirst = 43, kBlockSize = 8, kBlockLast = 170;
constexpr int32_t kRingTemplate = 301, kFlashTemplate = 302, kTapTemplate = 303, kLongTemplate = 304;
constexpr int32_t kDirectionTemplate = 308, kGradeTemplate = 332;

int32_t FirstFree(int32_t first, int32_t count) {
  for (int32_t s = first; s < first + count; ++s)
    if (!MgBoard_IsUsed(s)) return s;
  return 0;
}

int32_t FreeBlock() {
  // A block counts as taken while its second slot, the head, is in use. ShowGrade frees the other
  // parts earlier but keeps the head, so the block isn't handed out while the grade still shows.
  for (int32_t b = kBlockFirst; b + kBlockSize - 1 <= kBlockLast; b += kBlockSize)
    if (!MgBoard_IsUsed(b + 1)) return b;
  return 0;
}

void Clone(int32_t from, int32_t to) {
  MgBoard_CloneSlot(kConcertOwner, from, to);
  MgBoard_Show(to, true);
}

void Place(int32_t slot, int32_t direction, int32_t frames) {
  float x = 0.0f, y = 0.0f;
  Concert_NoteArcPosition(direction, frames, &x, &y);
  MgBoard_PlacePivotAt(slot, x, y);
}

}  // namespace

// ---- notes -------------------------------------------------------------------------------------

bool Concert_AssignNoteSlots(CConcertNote* note) {
  // The slots are all looked up before one is stored, so on failure the note is left unchanged.
  // Nothing is reserved here: the slots become used only when Show clones into them, so Show has
  // to run before the next note is assigned.
  const int32_t ring = FirstFree(kRingFirst, kGroupSize), flash = FirstFree(kFlashFirst, kGroupSize);
  const int32_t head = note->IsLong() ? 0 : FirstFree(kHeadFirst, kGroupSize);
  const int32_t block = note->IsLong() ? FreeBlock() : 0;
  if (!ring || !flash || (note->IsLong() ? !block : !head)) return false;
  int32_t* s = note->slots;
  s[CONCERTSPRITE_RING] = ring;
  s[CONCERTSPRITE_FLASH] = flash;
  // A tap note stores only three entries; the rest must already be 0, because the other methods
  // take a nonzero entry as a slot in use.
  if (!note->IsLong()) {
    s[CONCERTSPRITE_HEAD] = head;
    return true;
  }
  s[CONCERTSPRITE_MASK_A] = block;
  s[CONCERTSPRITE_HEAD] = block + 1;
  s[CONCERTSPRITE_TAIL] = block + 2;
  s[CONCERTSPRITE_BODY] = block + 3;
  s[CONCERTSPRITE_BODY + 1] = block + 4;
  s[CONCERTSPRITE_BODY + 2] = block + 5;
  s[CONCERTSPRITE_DIRECTION] = block + 6;
  s[CONCERTSPRITE_MASK_B] = block + 7;
  return true;
}

void CConcertNote::Show() {
  const int32_t* s = slots;
  const float angle = static_cast<float>(15 * direction);
  Clone(kRingTemplate, s[CONCERTSPRITE_RING]);
  MgBoard_PlacePivotAt(s[CONCERTSPRITE_RING], kPivotX, kPivotY);
  MgBoard_SetRotationEx(s[CONCERTSPRITE_RING], angle, false);
  Clone(kFlashTemplate, s[CONCERTSPRITE_FLASH]);
  MgBoard_PlacePivotAt(s[CONCERTSPRITE_FLASH], kPivotX, kPivotY);
  if (!IsLong()) {
    Clone(kTapTemplate, s[CONCERTSPRITE_HEAD]);
  } else {
    MgBoard_CreateMaskPair(kConcertOwner, s[CONCERTSPRITE_MASK_A], s[CONCERTSPRITE_MASK_B], kBoardWidth,
                           kBoardHeight);
    MgBoard_Show(s[CONCERTSPRITE_MASK_A], false);
    MgBoard_Show(s[CONCERTSPRITE_MASK_B], false);
    Clone(kLongTemplate, s[CONCERTSPRITE_HEAD]);
    Clone(kLongTemplate + 3, s[CONCERTSPRITE_TAIL]);
    Clone(kLongTemplate + 1, s[CONCERTSPRITE_BODY]);
    Clone(kLongTemplate + 2, s[CONCERTSPRITE_BODY + 1]);
    Clone(kLongTemplate + 2, s[CONCERTSPRITE_BODY + 2]);
    MgBoard_CloneSlot(kConcertOwner, kDirectionTemplate + direction, s[CONCERTSPRITE_DIRECTION]);
    MgBoard_Show(s[CONCERTSPRITE_DIRECTION], false);
    MgBoard_PlacePivotAt(s[CONCERTSPRITE_DIRECTION], kPivotX, kPivotY);
  }
  flags |= CONCERTNOTE_SHOWN;
}

void CConcertNote::Move(int32_t frame) {
  if (!(flags & CONCERTNOTE_SHOWN) || (flags & CONCERTNOTE_FINISHED)) return;
  const int32_t* s = slots;
  const int32_t n = frame - appearFrame;
  if (!IsLong()) {
    Place(s[CONCERTSPRITE_HEAD], direction, n);
    return;
  }
  if (flags & CONCERTNOTE_RELEASED) {
    // From the release on, the head flies on as if its note frame were the release seen.
    Place(s[CONCERTSPRITE_HEAD], direction, frame - releaseSeen + 50);
    return;
  }
  // Laid along the lane of direction 0 (coming down onto the pivot), then turned with it.
  const float length = static_cast<float>(releaseFrame - noteFrame) * 4.0f;
  // The lane moves 4 units a frame: the head is at 70 when n is 0 and reaches the pivot's 270 when
  // n is 50. A hold of 30 frames gives a length of 120.
  const float headLaneY = 4.0f * static_cast<float>(n) - 200.0f + kPivotY;
  MgBoard_PlaceHoldNote(s[CONCERTSPRITE_TAIL], s[CONCERTSPRITE_BODY], s[CONCERTSPRITE_HEAD],
                        headLaneY - length + 23.0f, length);
  const float angle = static_cast<float>(15 * direction);
  for (int32_t k = 0; k < 3; ++k)
    MgBoard_StretchBetween(s[CONCERTSPRITE_TAIL], s[CONCERTSPRITE_BODY + k], s[CONCERTSPRITE_HEAD], angle);
}

// Does nothing for a note not yet shown. For a tap note only the head changes, as its other
// entries used here are 0.
void CConcertNote::HeldLook() {
  const int32_t* s = slots;
  if (!(flags & CONCERTNOTE_SHOWN)) return;
  for (int32_t r : {CONCERTSPRITE_HEAD, CONCERTSPRITE_TAIL, CONCERTSPRITE_BODY, CONCERTSPRITE_BODY + 1,
                    CONCERTSPRITE_BODY + 2})
    if (s[r]) MgBoard_SetDrawMode(s[r], 5);
  if (s[CONCERTSPRITE_DIRECTION]) {
    MgBoard_SetDrawMode(s[CONCERTSPRITE_DIRECTION], 1);
    MgBoard_Show(s[CONCERTSPRITE_DIRECTION], true);
  }
  for (int32_t r : {CONCERTSPRITE_MASK_A, CONCERTSPRITE_MASK_B})
    if (s[r]) MgBoard_Show(s[r], true);
}

// Turns the head's slot into the grade picture and, for a long note, frees the other parts. Their
// entries are zeroed so FreeSlots won't free them a second time. The ring's slot must still be
// set, so this has to come before FreeSlots.
void CConcertNote::ShowGrade(int32_t grade) {
  if (!(flags & CONCERTNOTE_SHOWN) || grade < 0 || grade > 5) return;
  int32_t* s = slots;
  if (IsLong()) {
    for (int32_t r : {CONCERTSPRITE_BODY, CONCERTSPRITE_BODY + 1, CONCERTSPRITE_BODY + 2, CONCERTSPRITE_TAIL,
                      CONCERTSPRITE_MASK_A, CONCERTSPRITE_MASK_B, CONCERTSPRITE_DIRECTION}) {
      if (s[r]) MgBoard_FreeSlot(kConcertOwner, s[r]);
      s[r] = 0;
    }
  }
  if (s[CONCERTSPRITE_HEAD]) {
    Clone(kGradeTemplate + grade, s[CONCERTSPRITE_HEAD]);
    MgBoard_RestartAnimation(s[CONCERTSPRITE_HEAD]);
  }
  MgBoard_RestartAnimation(s[CONCERTSPRITE_RING]);
}

// Can be called twice, as entries are zeroed once freed. The finished flag stops Move from placing
// sprites for a note that no longer owns slots.
void CConcertNote::FreeSlots() {
  for (int32_t& slot : slots) {
    if (slot) MgBoard_FreeSlot(kConcertOwner, slot);
    slot = 0;
  }
  flags |= CONCERTNOTE_FINISHED;
}

// ---- swinging lights -----------------------------------------------------------------------------

namespace {
constexpr int32_t kSwingHome[4] = {20, 10, -10, -20};
constexpr int32_t kSwingStart[4] = {60, 45, -45, -60};
}  // namespace

void ConcertSwinger::Setup(int32_t k, int32_t s) {
  kind = k & 3;
  slot = s;
  home = kSwingHome[kind];
  rotation = static_cast<float>(kSwingStart[kind]);
  turnLeft = 60;
  // Brings the light from its start angle to its home in the 60 steps of turnLeft: kind 0 goes
  // from 60 to 20 at about -0.67 a step. Over the same steps the alpha rises from 16 by 4 each
  // time.
  speed = static_cast<float>(home - kSwingStart[kind]) / 60.0f;
  alphaStep = 4;
  fadeLeft = 60;
  active = false;
  MgBoard_SetAlpha(slot, 16);
  MgBoard_SetRotationEx(slot, rotation, false);
}

// Turning and fading run on separate counters. A call that finds a counter at 0 only draws the
// next leg for it, and the change begins on the following call. Setup leaves active false, so
// nothing moves until it is set.
void ConcertSwinger::Step() {
  if (!active) return;
  if (turnLeft > 0) {
    rotation += speed;
    --turnLeft;
    MgBoard_SetRotationEx(slot, rotation, false);
  } else {
    const uint32_t r = MgRandom(100);
    if (r < 40) {
      speed = 0.0f;
      turnLeft = 15;
    } else {
      const float off = rotation - static_cast<float>(home);
      // Of 100 draws, 40 pause for 15 steps, 10 move away from home and 50 towards it. More than
      // 45 degrees off, those 10 also turn towards home, which keeps the light from drifting away.
      const bool towards = std::fabs(off) > 45.0f || r >= 50;
      const float toHome = off > 0.0f ? -0.1f : 0.1f;
      speed = towards ? toHome : -toHome;
      static const int32_t kLengths[4] = {10, 20, 30, 60};
      turnLeft = kLengths[MgRandom(4)];
    }
  }
  if (fadeLeft > 0) {
    MgBoard_AddAlpha(slot, alphaStep);
    --fadeLeft;
  } else {
    const uint32_t r = MgRandom(100);
    if (MgBoard_GetAlpha(slot) > 0) {
      alphaStep = r >= 80 ? -16 : 0;
    } else {
      alphaStep = r < 20 ? 0 : 16;
    }
    // 16 steps of 16 cover the whole alpha range, so a fade either way has time to finish. A lit
    // light starts to go dark in 20 draws of 100, a dark one lights up in 80.
    fadeLeft = 16;
  }
}

// ---- dancers ---------------------------------------------------------------------------------------

namespace {

constexpr int32_t kDanceFrames = 16, kReactFrames = 30;
// Offsets by updates left (index 0 is the last update of a move).
constexpr float kSway[kDanceFrames] = {0, 2, 4, 6, 6, 4, 2, 0, -2, -4, -6, -6, -4, -2, 0, 0};
constexpr float kScaleStep[kDanceFrames] = {0,     0.02f, 0.04f, 0.06f, 0.08f, 0.06f, 0.04f, 0.02f,
                                            0,     0.02f, 0.04f, 0.06f, 0.08f, 0.06f, 0.04f, 0.02f};
constexpr float kBob[kDanceFrames] = {0, -2, -4, -6, -8, -6, -4, -2, 0, -2, -4, -6, -8, -6, -4, -2};
// Read from the end down, this is a small hop of 10 followed by a higher one of 16; negative
// values are up.
constexpr float kJump[kReactFrames] = {0,   -1,  -3,  -5,  -7,  -9,  -11, -13, -14, -15, -16, -16, -15, -14, -12,
                                       -10, -8,  -6,  -4,  -2,  -1,  0,   -4,  -8,  -10, -10, -8,  -5,  -2,  0};

const char* const kLines0[] = {"BEL_S10068", "BEL_S10076"};
const char* const kLines1[] = {"DUN_S10068", "DUN_S10072", "DUN_S10076"};
const char* const kLines2[] = {"GIM_S10068", "GIM_S10071", "GIM_S10072"};
const char* const kLines3[] = {"FOS_S10068", "FOS_S10069", "FOS_S10075"};

}  // namespace

// Takes the current board positions and scales as home, so it must run after LoadSlots and while
// the dancer is at rest. A missing object gets scale 1.
void ConcertDancer::Setup(int32_t m) {
  member = m & 3;
  slots[0] = 179 + member;  // front
  slots[1] = 175 + member;  // back
  for (int32_t i = 0; i < 2; ++i) {
    MgBoard_GetPos(slots[i], &homeX[i], &homeY[i]);
    homeScale[i] = MgBoard_Object(slots[i]) ? MgBoard_GetScale(slots[i]) : 1.0f;
  }
  motion = 0;
  left = 30;
  active = false;
}

void ConcertDancer::Home() {
  for (int32_t i = 0; i < 2; ++i) {
    MgBoard_SetPos(slots[i], homeX[i], homeY[i]);
    MgBoard_SetScale(slots[i], homeScale[i]);
  }
  motion = 0;
  left = 30;
}

// Rests 30 calls, then goes on in one draw of five to pick a motion from 0 to 4, where 0 means
// resting again. Offsets are added to the home values each time, so nothing accumulates. A dance
// move is 15 calls with offsets, then Home on the 16th.
void ConcertDancer::Step() {
  if (!active) return;
  if (motion == 0) {
    if (--left > 0) return;
    if (MgRandom(5) != 0) {
      left = 30;
    } else {
      motion = static_cast<int32_t>(MgRandom(5));
      left = motion == 0 ? 30 : kDanceFrames;
    }
    return;
  }
  --left;
  if (left <= 0) {
    Home();
    return;
  }
  for (int32_t i = 0; i < 2; ++i) {
    float x = homeX[i], y = homeY[i], scale = homeScale[i];
    switch (motion) {
      case 1: x += kSway[left % kDanceFrames]; break;
      case 2: x -= kSway[left % kDanceFrames]; break;
      case 3: scale += kScaleStep[left % kDanceFrames]; break;
      case 4: y += kBob[left % kDanceFrames]; break;
      case 99: y += kJump[left % kReactFrames]; break;
      default: break;
    }
    MgBoard_SetPos(slots[i], x, y);
    MgBoard_SetScale(slots[i], scale);
  }
}

// Cuts off a move in progress by going back to home first, then leaves Step to play the 30-frame
// jump. The counts passed to MgRandom must match the arrays: two lines for member 0, three for the
// others.
void ConcertDancer::React(bool voice, void (*say)(void* ctx, const char* line), void* ctx) {
  for (int32_t i = 0; i < 2; ++i) {
    MgBoard_SetPos(slots[i], homeX[i], homeY[i]);
    MgBoard_SetScale(slots[i], homeScale[i]);
  }
  motion = 99;
  left = kReactFrames;
  if (!voice || !say) return;
  switch (member) {
    case 0: say(ctx, kLines0[MgRandom(2)]); break;
    case 1: say(ctx, kLines1[MgRandom(3)]); break;
    case 2: say(ctx, kLines2[MgRandom(3)]); break;
    default: say(ctx, kLines3[MgRandom(3)]); break;
  }
}
