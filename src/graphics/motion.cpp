// The motion manager's slots and chains: life cycle, adding motions, starting, stepping,
// finishing and cancelling. What each kind captures, does per frame and leaves at its end is
// in motion_step.cpp.
#include "graphics/motion.h"

#include <cmath>
#include <limits>
#include <new>

#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/motion_links.h"
#include "graphics/scene_list.h"

// Plays timed motions on display objects, text boxes and cameras. A manager owns a grid of slots:
// channels run side by side, and the slots within a channel run one after another. The Add methods
// fill slots through AllocSlot, those with a display object also registering a link on it through
// AddForObject; Start then lays out the times, and Update steps the current slot of a channel or
// moves on to the next. A slot's link must be released before the slot is freed, which Destroy,
// ClearChannel and CancelSlot see to.
CMotionManager* ScriptMotions = nullptr;
CMotionManager* LayerEffectMotions = nullptr;

namespace {
constexpr float kPi = 3.141592502593994f;
constexpr int32_t kFlashLayer = 33;
}  // namespace

// ---- Life cycle -------------------------------------------------------------------------------

CMotionManager::CMotionManager() { Reset(); }

// Reset leaves accumulate_ alone, so the order of these two steps is free.
CMotionManager::CMotionManager(int32_t accumulate) {
  Reset();
  accumulate_ = accumulate;
}

CMotionManager::~CMotionManager() { Destroy(); }

// Nulls the slots without freeing them, so it suits only a manager that owns none yet. On a filled
// one it would leak the slots and leave their links on the targets.
void CMotionManager::Reset() {
  for (auto& channel : slots_)
    for (MOTIONSLOT*& slot : channel) slot = nullptr;
  for (uint32_t& p : position_) p = 0;
  start_ = end_ = 0;
  duration_ = 0;
  unlistedTargets_ = 0;
  finished_ = 0;
  running_ = 0;
}

// Lays the chains out in time. With start 1000 and given durations 200 and 300, the slots begin at
// 1000 and 1200. Motions should be added first, since a slot added later gets no times here.
int32_t CMotionManager::Start(uint32_t start, uint32_t end) {
  start_ = start;
  end_ = end;
  // An end of start - 1 gives -1, the value Update treats as endless; cast to unsigned for a slot,
  // it becomes 0xFFFFFFFF ms.
  duration_ = static_cast<int32_t>(end - start);
  for (int32_t c = 0; c < kMotionChannels; ++c) {
    uint32_t running = start;
    position_[c] = 0;
    for (MOTIONSLOT* slot : slots_[c]) {
      if (!slot) break;
      if (slot->givenDuration != 0) {
        slot->start = running;
        slot->duration = static_cast<uint32_t>(slot->givenDuration);
        running += slot->duration;
      } else {
        // A given duration of 0 means the whole run: the slot begins at the run's start wherever
        // it stands in the chain, and does not push back the slots after it.
        slot->start = start;
        slot->duration = static_cast<uint32_t>(duration_);
      }
      slot->done = 0;
    }
    // Only the first slot captures now. Later ones capture in Update when their turn comes,
    // because their start value depends on where the earlier motion leaves the target.
    if (slots_[c][0]) CaptureStartValue(slots_[c][0]);
  }
  finished_ = 0;
  running_ = 1;
  return 1;
}

// Returns 1 once the run is over and 0 while it goes on. Calls after the end do nothing until
// Start clears finished_.
int32_t CMotionManager::Update(uint32_t now) {
  if (finished_) return 1;
  // The run is over on the first frame at which its duration is reached (compared as a signed
  // difference, so the clock may wrap).
  if (duration_ != -1 &&
      static_cast<int32_t>(now - static_cast<uint32_t>(duration_) - start_) >= 0) {
    // With start 1000 and duration 500 this is reached at now = 1500, where the difference is 0.
    // It also applies the ends of slots whose turn has not come.
    FinishAll();
    return 1;
  }
  for (int32_t c = 0; c < kMotionChannels; ++c) {
    uint32_t p = position_[c];
    // A position equal to the chain length marks a full chain that has played out.
    if (p >= kMotionChainLength) continue;
    MOTIONSLOT* slot = slots_[c][p];
    if (!slot) continue;
    uint32_t elapsed = now - slot->start;
    // A loop, because one long frame can pass several slots. With slots of 200 and 300 ms from
    // 1000 and now = 1250, the first is ended, the second captured, and 50 ms of it are stepped.
    while (elapsed >= slot->duration) {
      // The end must be applied before the next slot captures, or that slot would start from the
      // last stepped value instead of the final one.
      ApplyEnd(slot);
      position_[c] = ++p;
      if (p >= kMotionChainLength || !slots_[c][p]) {
        slot = nullptr;
        break;
      }
      slot = slots_[c][p];
      CaptureStartValue(slot);
      elapsed = now - slot->start;
    }
    if (slot) StepFrame(slot, elapsed);
  }
  return 0;
}

// Applies ends in chain order within a channel, so the last slot has the final say on a shared
// target. The finished_ flag keeps a second call from applying them again.
int32_t CMotionManager::FinishAll() {
  if (finished_) return 1;
  for (auto& channel : slots_)
    for (MOTIONSLOT* slot : channel)
      if (slot) ApplyEnd(slot);
  running_ = 0;
  finished_ = 1;
  return 1;
}

// Also finishes a manager that was never started, since finished_ is still 0 then. A second call
// finds no slots, so emptying with Delete(0) and deleting afterwards is fine.
void CMotionManager::Destroy() {
  FinishAll();
  for (int32_t c = 0; c < kMotionChannels; ++c) {
    for (int32_t j = 0; j < kMotionChainLength; ++j) {
      if (!slots_[c][j]) continue;
      // Must come before FreeSlot, which does not touch the link: freeing first would leave the
      // object holding a reference to this manager.
      CancelSlot(c, j);
      FreeSlot(c, j);
    }
  }
}

// With bit 0 set the manager is gone on return, and the null result is meant to replace the
// caller's pointer. Otherwise it is only emptied and stays usable.
CMotionManager* CMotionManager::Delete(int32_t flags) {
  if (flags & 1) {
    delete this;  // the destructor destroys
    return nullptr;
  }
  Destroy();
  return this;
}

// ---- Channels and slots -----------------------------------------------------------------------

const MOTIONSLOT* CMotionManager::Slot(int32_t channel, int32_t position) const {
  if (channel < 0 || channel >= kMotionChannels || position < 0 || position >= kMotionChainLength)
    return nullptr;
  return slots_[channel][position];
}

uint32_t CMotionManager::CurrentPosition(int32_t channel) const {
  // A channel out of range reports the same position as a full chain that has played out, for
  // which Slot returns null.
  if (channel < 0 || channel >= kMotionChannels) return kMotionChainLength;
  return position_[channel];
}

// Gives back the one reference AddForObject took for this slot. Clearing the target makes a second
// call harmless, and slots without an object, such as waits, return at once.
void CMotionManager::ReleaseTarget(MOTIONSLOT* slot) {
  if (!slot->target) return;
  if (slot->target->motionLinks) slot->target->motionLinks->Release(kMotionLinkManager, this);
  slot->target = nullptr;
}

void CMotionManager::FreeSlot(int32_t channel, int32_t position) {
  delete slots_[channel][position];
  slots_[channel][position] = nullptr;
}

// With finish set, motions not yet done jump to their end; with 0 they are dropped where they
// stand. Either way the slots are freed, unlike in CancelSlot.
void CMotionManager::ClearChannel(int32_t channel, int32_t finish) {
  if (channel < 0 || channel >= kMotionChannels) return;
  for (int32_t j = 0; j < kMotionChainLength; ++j) {
    MOTIONSLOT* slot = slots_[channel][j];
    if (!slot) continue;
    if (finish && !slot->done) ApplyEnd(slot);
    ReleaseTarget(slot);
    FreeSlot(channel, j);
  }
  // A channel filled again while the manager runs starts from its first slot.
  position_[channel] = 0;
}

// Ends one motion but keeps its slot, so the chain has no gap and the slots after it keep their
// start times.
void CMotionManager::CancelSlot(int32_t channel, int32_t position) {
  if (channel < 0 || channel >= kMotionChannels || position < 0 || position >= kMotionChainLength)
    return;
  MOTIONSLOT* slot = slots_[channel][position];
  if (!slot) return;
  if (!slot->done) {
    // Needs the target still set, so it comes before the release below.
    ApplyEnd(slot);
    slot->kind = MOTION_CANCELLED;
    slot->done = 0;
  }
  // Done or not, the target's link goes: the object must not keep a reference to a manager
  // that no longer touches it.
  ReleaseTarget(slot);
}

// Without an object all channels are finished and emptied. With one, only its slots are cancelled,
// and they stay in their chains as placeholders.
void CMotionManager::CancelForObject(CDisplayObject* obj) {
  if (!obj) {
    for (int32_t c = 0; c < kMotionChannels; ++c) ClearChannel(c, 1);
    return;
  }
  for (int32_t c = 0; c < kMotionChannels; ++c)
    for (int32_t j = 0; j < kMotionChainLength; ++j)
      if (slots_[c][j] && slots_[c][j]->target == obj) CancelSlot(c, j);
}

// Swaps the pointers only. ReleaseTarget will later go to newObj's link list, so moving the link
// entries over is left to the caller.
void CMotionManager::RetargetObject(CDisplayObject* oldObj, CDisplayObject* newObj) {
  if (!newObj) return;
  for (auto& channel : slots_)
    for (MOTIONSLOT* slot : channel)
      if (slot && slot->target == oldObj) slot->target = newObj;
}

// Returns the first match in channel order, which may belong to a slot that is already done.
// Cancelled slots have no target and are passed over.
CDisplayObject* CMotionManager::FindObjectByLayer(int32_t layer) {
  for (auto& channel : slots_)
    for (MOTIONSLOT* slot : channel)
      if (slot && slot->target && slot->target->layer == layer) return slot->target;
  return nullptr;
}

MOTIONSLOT* CMotionManager::AllocSlot(uint32_t channel, int32_t append) {
  int32_t c = -1;
  int32_t position = 0;
  // The comparison is unsigned, so a negative channel converted by the caller also asks for a free
  // one.
  if (channel >= static_cast<uint32_t>(kMotionChannels)) {
    // An empty first slot is enough to tell a free channel, since chains are filled from the
    // front.
    for (int32_t k = 0; k < kMotionChannels && c < 0; ++k)
      if (!slots_[k][0]) c = k;
    // Every channel is in use: take one that only holds waits and cancelled slots.
    for (int32_t k = 0; k < kMotionChannels && c < 0; ++k) {
      bool idle = true;
      for (MOTIONSLOT* slot : slots_[k]) {
        if (!slot) break;
        if (slot->kind >= 0) {
          idle = false;
          break;
        }
      }
      if (idle) {
        // Passing 0 drops the waits and cancelled slots without applying their ends.
        ClearChannel(k, 0);
        c = k;
      }
    }
    if (c < 0) return nullptr;
  } else {
    c = static_cast<int32_t>(channel);
    if (append) {
      while (position < kMotionChainLength && slots_[c][position]) ++position;
      // A full chain refuses the motion and keeps what it has.
      if (position == kMotionChainLength) return nullptr;
    } else if (slots_[c][0]) {
      // Without append the new motion replaces the whole chain, and the old motions are not
      // brought to their ends.
      ClearChannel(c, 0);
    }
  }
  MOTIONSLOT* slot = new (std::nothrow) MOTIONSLOT{};
  if (!slot) return nullptr;
  // Marks a slot without a registered link; AddForObject overwrites it once it has one.
  slot->linkIndex = -1;
  slots_[c][position] = slot;
  return slot;
}

// ---- Adding motions ---------------------------------------------------------------------------

MOTIONSLOT* CMotionManager::AddForObject(uint32_t channel, CDisplayObject* obj, int32_t kind,
                                         int32_t back, int32_t duration, int32_t append) {
  // The link list is how the object cancels our motions when it goes; without it (or without
  // the memory to register) the slot could outlive its target, so no motion is added.
  if (!obj || !obj->motionLinks) return nullptr;
  MOTIONSLOT* slot = AllocSlot(channel, append);
  if (!slot) return nullptr;
  const int32_t link = obj->motionLinks->AddRef(kMotionLinkManager, this);
  if (link < 0) {
    // AllocSlot does not tell which channel it chose, so the slot is looked up by its address. It
    // can be deleted directly because its target is not set yet and there is no reference to give
    // back.
    for (auto& ch : slots_)
      for (MOTIONSLOT*& s : ch)
        if (s == slot) s = nullptr;
    delete slot;
    return nullptr;
  }
  // Set only after the reference has been taken, so ReleaseTarget cannot give back one that was
  // never added.
  slot->target = obj;
  slot->kind = kind;
  slot->back = back;
  slot->givenDuration = duration;
  slot->linkIndex = link;
  return slot;
}

// The offsets are relative to where the object is; AddMoveToStand fills the same fields with goal
// minus current position.
int32_t CMotionManager::AddMove(uint32_t channel, CDisplayObject* obj, float dx, float dy,
                                int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_MOVE, back, duration, append);
  if (!s) return 0;
  s->pf[2] = dx;
  s->pf[3] = dy;
  return 1;
}

int32_t CMotionManager::AddMoveToStand(uint32_t channel, CDisplayObject* obj, int32_t standCode,
                                       int32_t back, int32_t duration, int32_t append) {
  if (!obj) return 0;
  // Where the stand code would put the object, measured without moving it.
  float x = 0.0f, y = 0.0f, ox = 0.0f, oy = 0.0f;
  int32_t width = 0;
  CDisplayObject::GetPosition(obj, &x, &y);
  CDisplayObject::GetOrigin(obj, &ox, &oy);
  CDisplayObject::GetSize(obj, &width, nullptr);
  const float standX = Dobj_StandX(standCode, width, ox);
  const float standY = 360.0f - oy;
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_MOVE, back, duration, append);
  if (!s) return 0;
  // An object at x = 200 with a stand position of 500 gets an offset of 300. The position is read
  // at this call, so motions still to run earlier in the chain are not counted in.
  s->pf[2] = standX - x;
  s->pf[3] = standY - y;
  return 1;
}

int32_t CMotionManager::AddAccelMove(uint32_t channel, CDisplayObject* obj, float vx, float vy,
                                     float ax, float ay, int32_t back, int32_t duration,
                                     int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ACCEL_MOVE, back, duration, append);
  if (!s) return 0;
  s->pf[6] = vx;
  s->pf[7] = vy;
  s->pf[8] = ax;
  s->pf[9] = ay;
  return 1;
}

// The velocity shares pf[6] and pf[7] with AddAccelMove, while the second pair goes to pf[4] and
// pf[5].
int32_t CMotionManager::AddVelocityMove(uint32_t channel, CDisplayObject* obj, float vx, float vy,
                                        float dx, float dy, int32_t back, int32_t duration,
                                        int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_VELOCITY_MOVE, back, duration, append);
  if (!s) return 0;
  s->pf[6] = vx;
  s->pf[7] = vy;
  s->pf[4] = dx;
  s->pf[5] = dy;
  return 1;
}

int32_t CMotionManager::AddOrbit(uint32_t channel, CDisplayObject* obj, float a, float b,
                                 float angle, int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ORBIT, back, duration, append);
  if (!s) return 0;
  // The object turns about a centre at (a, b) from it, so its own place seen from that centre is
  // (-a, -b).
  s->pf[6] = -a;
  s->pf[7] = -b;
  s->pf[8] = angle;
  const float theta = angle * 2.0f * kPi / 360.0f;
  const float c = std::cos(theta), sn = std::sin(theta);
  // The end offset is the rotated radius minus the starting one. With a = -100, b = 0 and 90
  // degrees, the radius (100, 0) turns to (0, -100), so the object ends up displaced by (-100,
  // -100).
  s->pf[4] = s->pf[6] * c + s->pf[7] * sn - s->pf[6];
  s->pf[5] = s->pf[7] * c - s->pf[6] * sn - s->pf[7];
  return 1;
}

int32_t CMotionManager::AddArc(uint32_t channel, CDisplayObject* obj, float a, float b, float c,
                               float d, int32_t turns, int32_t back, int32_t duration,
                               int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ARC, back, duration, append);
  if (!s) return 0;
  s->pf[6] = -a;
  s->pf[7] = -b;
  s->pf[4] = c;
  s->pf[5] = d;
  // The angle from the start direction to the end direction in the orbit's turning sense.
  const float theta = Util_AngleBetween(a, b, c, d);
  // An angle of 90 with one extra turn gives 270 + 360 = 630 degrees. The fmod turns the 360 that
  // an angle of 0 would give into 0, so equal directions do not add a full circle.
  s->pf[8] = std::fmod(360.0f - theta, 360.0f) + 360.0f * static_cast<float>(turns);
  return 1;
}

int32_t CMotionManager::AddAlpha(uint32_t channel, CDisplayObject* obj, int32_t change,
                                 int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ALPHA, 0, duration, append);
  if (!s) return 0;
  s->pi[0] = change;
  return 1;
}

int32_t CMotionManager::AddScale(uint32_t channel, CDisplayObject* obj, int32_t change,
                                 int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_SCALE, 0, duration, append);
  if (!s) return 0;
  s->pf[0] = static_cast<float>(change);
  return 1;
}

namespace {
// A zero divisor yields the numerator itself: 3 and 2 give 1.5, 3 and 0 give 3.
float Ratio(int32_t a, int32_t b) {
  return b == 0 ? static_cast<float>(a) : static_cast<float>(a) / static_cast<float>(b);
}
}  // namespace

int32_t CMotionManager::AddScaleRatio(uint32_t channel, CDisplayObject* obj, int32_t a, int32_t b,
                                      int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_SCALE_RATIO, 0, duration, append);
  if (!s) return 0;
  s->pf[0] = Ratio(a, b);
  return 1;
}

int32_t CMotionManager::AddAxisScale(uint32_t channel, CDisplayObject* obj, int32_t yAxis,
                                     int32_t a, int32_t b, int32_t duration, int32_t append) {
  // Zero selects the x axis; any other value selects y.
  MOTIONSLOT* s = AddForObject(channel, obj, yAxis == 0 ? MOTION_SCALE_X : MOTION_SCALE_Y, 0,
                               duration, append);
  if (!s) return 0;
  s->pf[0] = Ratio(a, b);
  return 1;
}

int32_t CMotionManager::AddRotate(uint32_t channel, CDisplayObject* obj, float change, int32_t back,
                                  int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ROTATE, back, duration, append);
  if (!s) return 0;
  s->pf[2] = change;
  return 1;
}

namespace {
// Both vibration kinds are filled here so that they keep one field layout.
void SetVibration(MOTIONSLOT* s, float amplitude, float frequency, float decay, float direction,
                  float directionSpeed) {
  s->pf[6] = amplitude;
  s->pf[7] = frequency;
  s->pf[8] = decay;
  s->pf[9] = direction;
  s->pf[10] = directionSpeed;
}
}  // namespace

int32_t CMotionManager::AddVibrate(uint32_t channel, CDisplayObject* obj, float amplitude,
                                   float frequency, float decay, float direction,
                                   float directionSpeed, int32_t back, int32_t duration,
                                   int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_VIBRATE, back, duration, append);
  if (!s) return 0;
  SetVibration(s, amplitude, frequency, decay, direction, directionSpeed);
  // Objects joining a running sway start shaking at once, for the rest of the run.
  if (running_) {
    // The joining slot takes the run's start, not the current time, so its elapsed time agrees
    // with the slots already shaking. Its own given duration is not used in this case.
    s->start = start_;
    s->duration = static_cast<uint32_t>(duration_);
    // Start has already run and will not capture for this slot, so it is done here.
    CaptureStartValue(s);
  }
  return 1;
}

// Unlike AddVibrate it does not join a run in progress; its times come from the next Start.
int32_t CMotionManager::AddVibrateAlt(uint32_t channel, CDisplayObject* obj, float amplitude,
                                      float frequency, float decay, float direction,
                                      float directionSpeed, int32_t back, int32_t duration,
                                      int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_VIBRATE_ALT, back, duration, append);
  if (!s) return 0;
  SetVibration(s, amplitude, frequency, decay, direction, directionSpeed);
  return 1;
}

// Creates a coloured object of its own to flash. On success it returns the flashes' total time,
// not 1: a count of 5 with a period of 100 gives 500. A count of 0 gives 0, the same as a failure.
int32_t CMotionManager::AddFlash(uint32_t channel, int32_t count, int32_t period, int32_t colour,
                                 int32_t duration, int32_t append) {
  // The period divides every frame: below 1 ms it is 1 ms.
  if (period < 1) period = 1;
  // The top byte of the colour is replaced by full alpha: 0x12345678 becomes 0xFF345678.
  const uint32_t argb = 0xFF000000u | (static_cast<uint32_t>(colour) & 0x00FFFFFFu);
  const uint32_t id = SceneList_CreateColourObject(0, argb, kFlashLayer, 0);
  CDisplayObject* obj = id ? SceneList_FindById(id) : nullptr;
  if (!obj) return 0;
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_FLASH, 0, duration, append);
  if (!s) {
    // Without a slot nothing would drive the object just created, so it is removed again.
    SceneList_DeleteObject(obj);
    return 0;
  }
  s->pi[0] = count;
  s->pi[1] = period;
  s->pi[2] = -1;
  // Multiplied in 64 bits and then clamped, because count times period can exceed 32 bits.
  const int64_t total = static_cast<int64_t>(count) * period;
  if (total > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (total < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(total);
}

int32_t CMotionManager::AddRotateXYZ(uint32_t channel, CDisplayObject* obj, float dx, float dy,
                                     float dz, int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_ROTATE_XYZ, back, duration, append);
  if (!s) return 0;
  s->pf[0] = dx;
  s->pf[1] = dy;
  s->pf[2] = dz;
  return 1;
}

int32_t CMotionManager::AddClipRect(uint32_t channel, CDisplayObject* obj, int32_t dl, int32_t dt,
                                    int32_t dr, int32_t db, int32_t back, int32_t duration,
                                    int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_CLIP, back, duration, append);
  if (!s) return 0;
  s->pi[0] = dl;
  s->pi[1] = dt;
  s->pi[2] = dr;
  s->pi[3] = db;
  return 1;
}

// Has no target and so registers no link; it only takes up time in its chain before the next slot.
int32_t CMotionManager::AddWait(uint32_t channel, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AllocSlot(channel, append);
  if (!s) return 0;
  s->kind = MOTION_WAIT;
  s->givenDuration = duration;
  return 1;
}

int32_t CMotionManager::AddQuadCurveMove(uint32_t channel, CDisplayObject* obj, float ex, float ey,
                                         float cx, float cy, int32_t back, int32_t duration,
                                         int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_QUAD_CURVE, back, duration, append);
  if (!s) return 0;
  s->pf[4] = ex;
  s->pf[5] = ey;
  s->pf[6] = cx;
  s->pf[7] = cy;
  // Captures at once, before any Start. Start does it again for the first slot of a channel, and
  // Update for a later one when its turn comes.
  CaptureStartValue(s);
  return 1;
}

int32_t CMotionManager::AddCubicCurveMove(uint32_t channel, CDisplayObject* obj, float ex, float ey,
                                          float c1x, float c1y, float c2x, float c2y, int32_t back,
                                          int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_CUBIC_CURVE, back, duration, append);
  if (!s) return 0;
  s->pf[4] = ex;
  s->pf[5] = ey;
  s->pf[6] = c1x;
  s->pf[7] = c1y;
  s->pf[8] = c2x;
  s->pf[9] = c2y;
  return 1;
}

// No link is registered for the box, and CancelForObject does not match it by object. The caller
// must keep the box alive for as long as the slot may use it.
int32_t CMotionManager::AddTextAlpha(uint32_t channel, CTextBox* box, int32_t change, int32_t back,
                                     int32_t duration, int32_t append) {
  MOTIONSLOT* s = AllocSlot(channel, append);
  if (!s) return 0;
  s->kind = MOTION_TEXT_ALPHA;
  s->textBox = box;
  s->back = back;
  s->givenDuration = duration;
  s->pi[0] = change;
  return 1;
}

int32_t CMotionManager::AddColour(uint32_t channel, CDisplayObject* obj, int32_t dr, int32_t dg,
                                  int32_t db, int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_COLOUR, back, duration, append);
  if (!s) return 0;
  s->pi[6] = dr;
  s->pi[7] = dg;
  s->pi[8] = db;
  return 1;
}

int32_t CMotionManager::AddUvOffset(uint32_t channel, CDisplayObject* obj, float du, float dv,
                                    int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_UV_OFFSET, back, duration, append);
  if (!s) return 0;
  s->pf[2] = du;
  s->pf[3] = dv;
  return 1;
}

// Two of the changes are stored as floats and the speed as an integer, so the code that steps this
// kind must read it from pi, not pf.
int32_t CMotionManager::AddRaster(uint32_t channel, CDisplayObject* obj, float da, float ds,
                                  int32_t dspeed, int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = AddForObject(channel, obj, MOTION_RASTER, back, duration, append);
  if (!s) return 0;
  s->pf[4] = da;
  s->pf[5] = ds;
  s->pi[8] = dspeed;
  return 1;
}

namespace {
// Accepts the null of a failed AllocSlot, so the callers can nest the two calls and test once. As
// with text boxes, no link is registered, so the camera must outlive the slot.
MOTIONSLOT* CameraSlot(MOTIONSLOT* s, CParticleCamera* camera, int32_t kind, int32_t back,
                       int32_t duration) {
  if (!s) return nullptr;
  s->kind = kind;
  s->camera = camera;
  s->back = back;
  s->givenDuration = duration;
  return s;
}
}  // namespace

int32_t CMotionManager::AddCameraMove(uint32_t channel, CParticleCamera* camera, float dx, float dy,
                                      float dz, int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s = CameraSlot(AllocSlot(channel, append), camera, MOTION_CAMERA_MOVE, back, duration);
  if (!s) return 0;
  s->pf[0] = dx;
  s->pf[1] = dy;
  s->pf[2] = dz;
  return 1;
}

int32_t CMotionManager::AddCameraRotate(uint32_t channel, CParticleCamera* camera, float rx,
                                        float ry, float rz, int32_t back, int32_t duration,
                                        int32_t append) {
  MOTIONSLOT* s =
      CameraSlot(AllocSlot(channel, append), camera, MOTION_CAMERA_ROTATE, back, duration);
  if (!s) return 0;
  // Tenths of a degree to radians.
  constexpr double kTenthToRadian = 6.2831854820251465 / 3600.0;
  s->pf[0] = static_cast<float>(rx * kTenthToRadian);
  s->pf[1] = static_cast<float>(ry * kTenthToRadian);
  s->pf[2] = static_cast<float>(rz * kTenthToRadian);
  return 1;
}

int32_t CMotionManager::AddCameraIntensity(uint32_t channel, CParticleCamera* camera, float change,
                                           int32_t back, int32_t duration, int32_t append) {
  MOTIONSLOT* s =
      CameraSlot(AllocSlot(channel, append), camera, MOTION_CAMERA_INTENSITY, back, duration);
  if (!s) return 0;
  // Scales the 0-255 range to 0-1: a change of 51 becomes 0.2, and a negative change stays
  // negative.
  s->pf[0] = static_cast<float>(change / 255.0);
  return 1;
}

// Uses AllocSlot directly, as there is no object to link to; the cue takes its place in the
// chain's timing like other slots.
int32_t CMotionManager::AddSoundCue(uint32_t channel, int32_t soundId, int32_t back,
                                    int32_t duration, int32_t append) {
  MOTIONSLOT* s = AllocSlot(channel, append);
  if (!s) return 0;
  s->kind = MOTION_SOUND_CUE;
  s->soundId = soundId;
  s->back = back;
  s->givenDuration = duration;
  return 1;
}
