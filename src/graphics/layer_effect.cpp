// The layer-group sway effect.
#include "graphics/layer_effect.h"

#include <algorithm>
#include <new>

#include "core/frame_clock.h"
#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "graphics/scene_list.h"
#include "vm/interpreter.h"
#include "core/sys_settings.h"

// Makes display objects shake by giving them vibration motions on a motion manager.
// LayerEffect_Start splits the code into kind and grouping, builds a manager, lets AddVibrations
// fill it and then starts it: ScriptMotions for the two timed kinds, LayerEffectMotions for the
// two that run until stopped. LayerEffect_AddObject takes its amplitude from LayerEffectSettings,
// so that must be stored before any object is added. LayerEffect_ApplyToNewObject reads the code
// and preset back from there to join later objects to the persistent manager.
LAYEREFFECTSETTINGS LayerEffectSettings = {};

namespace {

// The four values must stay consecutive: the range check in LayerEffect_Start and the shift in
// ExclusionBit rely on it.
constexpr uint32_t kOneShot = 0x8001, kFading = 0x8002, kPersistent = 0x8003, kPersistentLow = 0x8004;
constexpr int32_t kAnimationsOn = 0x10000000;  // ConfigFlags bit 28
constexpr int32_t kFlagRunning = 0x01, kFlagLowLayers = 0x10;
constexpr int32_t kWaitSway = 21;
constexpr uint32_t kNextFreeChannel = 64;

// A code of 0x80030002 splits into kind 0x8003 and grouping 2.
uint32_t Kind(uint32_t code) { return code >> 16; }
uint32_t Grouping(uint32_t code) { return code & 0xFFFF; }

// Kind 0x8003 gives 1 << 2 = 4, which is EFFECT_NO_SWAY_8003. The kind must already be
// range-checked, or the shift count is out of bounds.
uint32_t ExclusionBit(uint32_t kind) { return 1u << (kind - kOneShot); }

int32_t GroupOf(int32_t layer) {
  static constexpr int8_t kGroups[40] = {
      -1, 0,  0,  0,  1,  2,  2,  2,  3,  3,   // 0-9
      3,  4,  4,  4,  4,  -1, -1, 4,  4,  4,   // 10-19
      4,  5,  5,  -1, 6,  6,  -1, -1, 7,  8,   // 20-29
      8,  8,  9,  10, 10, 11, 11, 11, 11, 11,  // 30-39
  };
  return layer >= 0 && layer < 40 ? kGroups[layer] : -1;
}

// Deleting the manager applies the end of its motions and releases its links, so this must come
// before the pointer is cleared.
void StopPersistent() {
  if (LayerEffectMotions) LayerEffectMotions->Delete(1);
  LayerEffectMotions = nullptr;
  CDisplayObject::UnlinkFollowers(nullptr);
}

// With grouping 2, a layer outside the table's groups does not even match itself, so two objects
// on layer 15 sway separately.
bool Together(uint32_t grouping, int32_t a, int32_t b) {
  return grouping == 1 ? a == b : grouping == 2 && LayerEffect_SameLayerGroup(a, b);
}

// Walks the objects the kind sways and gives them vibrations by the grouping.
void AddVibrations(CMotionManager* manager, uint32_t kind, uint32_t grouping, int32_t preset, float decay) {
  const int32_t limit = kLayersPerLevel * (InterpreterState.level + 1);
  int32_t cursor = 0;
  int32_t index = 0;
  // The low kind searches layers 0 to 10 with a cursor; the other kinds count through the scene
  // list by index up to the level's limit.
  auto next = [&]() -> CDisplayObject* {
    if (kind == kPersistentLow) return SceneList_FindInLayerRange(0, 10, &cursor);
    return SceneList_GetNth(index++, limit);
  };
  int32_t channel = 0;
  bool haveReference = false;
  int32_t referenceLayer = 0;
  CDisplayObject* previous = nullptr;
  for (CDisplayObject* obj = next(); obj; obj = next()) {
    if (obj->effectMask & ExclusionBit(kind)) continue;
    // Only the latest reference is compared, so groups form from runs in walk order. With grouping
    // 2, layers 1, 2, 5 give a vibration to 1, a follower at 2 and a new vibration at 5.
    if (grouping != 0 && haveReference && Together(grouping, referenceLayer, obj->layer)) {
      // The link goes to the object before, not to the reference, so a run forms one chain;
      // excluded objects are left out of it.
      CDisplayObject::LinkFollower(previous, obj);
    } else {
      LayerEffect_AddObject(manager, obj, channel++, preset, decay);
      haveReference = true;
      referenceLayer = obj->layer;
    }
    previous = obj;
  }
}

// The link entry the persistent manager keeps on obj; null without one.
MOTIONLINK* PersistentEntry(CDisplayObject* obj) {
  if (!obj || !obj->motionLinks) return nullptr;
  return obj->motionLinks->Find(kMotionLinkManager, LayerEffectMotions);
}

// Offsets obj by the reference's accumulated sway and chains it behind the reference.
void Follow(CDisplayObject* reference, MOTIONLINK* entry, CDisplayObject* obj) {
  CDisplayObject::MoveBy(obj, entry->accX, entry->accY, false);
  CDisplayObject::LinkFollower(reference, obj);
}

}  // namespace

bool LayerEffect_SameLayerGroup(int32_t a, int32_t b) {
  const int32_t g = GroupOf(a);
  return g >= 0 && g == GroupOf(b);
}

int32_t LayerEffect_AddObject(CMotionManager* manager, CDisplayObject* obj, int32_t channel, int32_t preset,
                              float decay) {
  float direction = 0, speed = 0;
  switch (preset) {
    case 0: case 4: direction = 90; break;
    case 1: direction = -90; break;
    case 2: direction = 180; break;
    case 3: case 5: break;
    case 6: speed = 150; break;
    case 7: speed = -1.0f; break;
    // An unknown preset still returns the channel, and the counter in AddVibrations has moved on
    // regardless.
    default: return channel;
  }
  // The given duration of 0 makes the motion last for the manager's whole run.
  if (manager)
    manager->AddVibrate(static_cast<uint32_t>(channel), obj, static_cast<float>(LayerEffectSettings.amplitude),
                        100.0f, decay, direction, speed, 1, 0, 0);
  return channel;
}

void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration, int32_t extra,
                       int32_t* waitState, int32_t* contextFlags) {
  // If the stored code is 0, this branch does not reach the stop case below; the kind check then
  // returns with nothing changed.
  if (code == -1) {
    code = static_cast<int32_t>(LayerEffectSettings.code);
    preset = LayerEffectSettings.preset;
    amplitude = LayerEffectSettings.amplitude;
    extra = LayerEffectSettings.extra;
  } else if (code == 0) {
    StopPersistent();
    LayerEffectSettings = LAYEREFFECTSETTINGS{};
    if (contextFlags) *contextFlags &= ~(kFlagRunning | kFlagLowLayers);
    return;
  }
  const uint32_t c = static_cast<uint32_t>(code);
  const uint32_t kind = Kind(c), grouping = Grouping(c);
  if (kind < kOneShot || kind > kPersistentLow) return;
  const uint32_t now = Clock_Now();
  if (kind == kOneShot || kind == kFading) {
    LayerEffectSettings.amplitude = amplitude;
    if (ScriptMotions) ScriptMotions->Delete(1);
    ScriptMotions = nullptr;
    // With animations off, the earlier script motions are already ended, but no wait is set.
    if (!(ConfigFlags & kAnimationsOn)) return;
    auto* manager = new (std::nothrow) CMotionManager();
    if (!manager) return;
    ScriptMotions = manager;
    float decay = 0.0f;
    if (kind == kFading) {
      // A zero duration ends the sway at once; no division by it.
      const uint32_t ms = static_cast<uint32_t>(duration);
      const uint32_t perSecond = ms ? static_cast<uint32_t>(amplitude) * 1000u / ms : 0u;
      // Amplitude 20 over 500 ms decays by 40 per second. Amplitude 1 over 4000 ms divides to 0
      // and is raised to 1.
      decay = std::max(1.0f, static_cast<float>(perSecond));
    }
    AddVibrations(manager, kind, grouping, preset, decay);
    manager->Start(now, now + static_cast<uint32_t>(duration));
    if (waitState) *waitState = kWaitSway;
    return;
  }
  // Stored before the animation check, so a later call with code -1 can restart the sway even if
  // it could not start now.
  LayerEffectSettings = {c, preset, amplitude, extra};
  StopPersistent();
  if (!(ConfigFlags & kAnimationsOn)) return;
  auto* manager = new (std::nothrow) CMotionManager(1);
  if (!manager) return;
  LayerEffectMotions = manager;
  AddVibrations(manager, kind, grouping, preset, 0.0f);
  // An end one below the start gives a duration of -1, which CMotionManager::Update takes as a run
  // without end.
  manager->Start(now, now - 1);
  if (contextFlags) *contextFlags |= kind == kPersistent ? kFlagRunning : (kFlagRunning | kFlagLowLayers);
}

void LayerEffect_ApplyToNewObject(CDisplayObject* obj) {
  // Reported to the call trace: the widget commands' tests see which new entries may join.
  Seam_Call("LayerEffect_ApplyToNewObject", {Seam_Ptr(obj)});
  if (!obj || !(ConfigFlags & kAnimationsOn) || !LayerEffectMotions) return;
  const uint32_t kind = Kind(LayerEffectSettings.code), grouping = Grouping(LayerEffectSettings.code);
  if (kind == kPersistent) {
    if (obj->effectMask & EFFECT_NO_SWAY_8003) return;
  } else if (kind == kPersistentLow) {
    if (obj->layer > 10 || (obj->effectMask & EFFECT_NO_SWAY_8004)) return;
  } else {
    return;
  }
  const int32_t preset = LayerEffectSettings.preset;
  if (grouping == 1) {
    // The first object found on the layer serves as reference; without one, obj gets its own
    // vibration and can serve later arrivals.
    CDisplayObject* reference = LayerEffectMotions->FindObjectByLayer(obj->layer);
    if (!reference) {
      LayerEffect_AddObject(LayerEffectMotions, obj, kNextFreeChannel, preset, 0.0f);
    } else if (MOTIONLINK* entry = PersistentEntry(reference)) {
      Follow(reference, entry, obj);
    }
    return;
  }
  if (grouping == 2) {
    // The search starts at layer 1 because layer 0 is in no group.
    const int32_t top = kind == kPersistentLow ? 10 : 39;
    for (int32_t layer = 1; layer <= top; ++layer) {
      if (!LayerEffect_SameLayerGroup(layer, obj->layer)) continue;
      CDisplayObject* reference = LayerEffectMotions->FindObjectByLayer(layer);
      if (MOTIONLINK* entry = PersistentEntry(reference)) {
        Follow(reference, entry, obj);
        return;
      }
    }
  }
  // Reached when objects sway singly, or when no swaying member of the layer group was found.
  LayerEffect_AddObject(LayerEffectMotions, obj, kNextFreeChannel, preset, 0.0f);
}
