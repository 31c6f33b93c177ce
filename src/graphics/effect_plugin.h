// The screen-effect plug-in host: up to 16 slots of plug-ins named by GAME.ini (the interface
// they meet is graphics/effect_plugin_api.h). A slot's plug-in is loaded from BaseFolder by a
// bare file name, its version checked and one combination of surface kinds agreed; a script
// command then starts it in place of a transition, the frame loop has it draw each frame
// through the transition machinery, and the end frees what it used. Main thread only.
#pragma once

#include <cstdint>

struct PLATLIB;

inline constexpr int kEffectPluginSlots = 16;
inline constexpr int kEffectPluginNameBytes = 64;  // 63 bytes and the terminating zero

// The seven functions a plug-in exports (effect_plugin_api.h); a missing one is null.
struct EFFECTPLUGINEXPORTS {
  uint32_t (*getDllVersion)();
  uint32_t (*getCaps)();
  uint32_t (*setMode)(uint32_t source, uint32_t work, uint32_t output);
  uint32_t (*advInfo)(uint32_t request, void* data);
  uint32_t (*start)(void* source, void* work, uint32_t duration);
  uint32_t (*drawFrame)(void* output, uint32_t elapsed);
  uint32_t (*end)();
};

struct EFFECTPLUGINSLOT {
  char name[kEffectPluginNameBytes];  // set once a load succeeded; the next starts load it again
  PLATLIB* module;                    // null while the library is not loaded
  const EFFECTPLUGINEXPORTS* table;   // a plug-in given as functions: always loaded
  uint32_t caps;
  uint32_t sourceKind;
  void* source;                       // the scene last shown
  uint32_t workKind;
  void* work;                         // the new scene
  uint32_t outputKind;
  void* output;                       // what each frame is drawn into
  int32_t duration;
};

// The slot of an index (null outside 0-15), and the slot whose effect runs (null when none).
const EFFECTPLUGINSLOT* EffectPlugin_Slot(int32_t slot);
const EFFECTPLUGINSLOT* EffectPlugin_Current();

// Empties every slot (graphics start-up).
void EffectPlugins_Reset();
// Loads the library of that name into a slot: version, capabilities, the agreed kinds. Without
// the keep-loaded bit the library is freed again until a start. False (slot empty) when the
// name is refused or the library cannot be used.
bool EffectPlugin_Load(int32_t slot, const char* name);
// The same for a plug-in given as its functions rather than as a library file (the fuzz
// target's stand-in); the table must outlive the slot's use. name must pass the same rules.
bool EffectPlugin_LoadTable(int32_t slot, const char* name, const EFFECTPLUGINEXPORTS* table);
// Starts the effect of a slot over duration ms; the start time, or 0 when it does not start.
uint32_t EffectPlugin_Start(int32_t effect, int32_t duration, int32_t flags);
// One frame of the running effect started at start; 1 when it has finished (or none runs).
int32_t EffectPlugin_Frame(uint32_t start, uint32_t now);
// Ends the running effect: its End, its surfaces freed, the library freed unless kept.
void EffectPlugin_End();
// Ends the running effect's use of device surfaces before a reset; after it makes them again
// and restarts the effect.
void EffectPlugin_ReleaseForReset();
bool EffectPlugin_RestoreAfterReset();
// Frees the slot's surfaces and library and empties it.
void EffectPlugin_Unload(int32_t slot);
// Unloads every slot (graphics shutdown).
void EffectPlugin_UnloadAll();
