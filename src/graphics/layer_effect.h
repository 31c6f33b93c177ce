// The layer-group sway: listed display objects shake with the vibration motion, once for a given
// time (kinds 0x8001 and 0x8002, on the script's motion manager with a wait) or until stopped
// (kinds 0x8003 and 0x8004, on a manager of their own that new objects join). Objects sway each on
// its own (grouping 0), per layer (1) or per layer group (2): then the first object of a layer
// (group) sways and the others follow it through the follow chain. Nothing sways unless bit 28 of
// ConfigFlags (animations and screen effects) is set. Main thread only.
#pragma once

#include <cstdint>

struct CDisplayObject;
class CMotionManager;

// The settings of the running sway (cleared when it stops); saves keep them, and a loaded game
// restarts a persistent sway from them (code -1). extra is only stored and restored.
struct LAYEREFFECTSETTINGS {
  uint32_t code;  // high half kind 0x8001-0x8004, low half grouping 0-2
  int32_t preset;
  int32_t amplitude;
  int32_t extra;
};
extern LAYEREFFECTSETTINGS LayerEffectSettings;

// Effect-exclusion bits of CDisplayObject::effectMask: the object does not sway for that kind.
enum : uint32_t {
  EFFECT_NO_SWAY_8001 = 0x1,
  EFFECT_NO_SWAY_8002 = 0x2,
  EFFECT_NO_SWAY_8003 = 0x4,
  EFFECT_NO_SWAY_8004 = 0x8,
};

// True when both layers are in one group of the layer-group table.
bool LayerEffect_SameLayerGroup(int32_t a, int32_t b);
// Adds one vibration of the effect's amplitude to obj on channel (64 or more: the first free
// one), its direction by preset 0-7 (another preset adds nothing). Returns channel.
int32_t LayerEffect_AddObject(CMotionManager* manager, CDisplayObject* obj, int32_t channel,
                              int32_t preset, float decay);
// Starts (code != 0), stops (code 0) or restarts after a load (code -1) the sway. May set the
// wait state (21) and changes the context flags' effect bits (bit 0 running, bit 4 kind 0x8004).
void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration,
                       int32_t extra, int32_t* waitState, int32_t* contextFlags);
// Joins an object the script has just created or replaced to the running persistent sway.
void LayerEffect_ApplyToNewObject(CDisplayObject* obj);
