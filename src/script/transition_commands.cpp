// Category 0x80 group 0x01: backgrounds, characters and screen transitions. The script builds
// the new scene (a background or character command marks the old ones deleted; they stay on
// screen until the next transition) and then starts a transition from the picture last shown.
#include <cstdint>
#include <new>

#include "core/frame_clock.h"
#include "graphics/d3d_transition.h"
#include "graphics/display_object.h"
#include "graphics/effect_plugin.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "script/gfx_commands.h"
#include "script/gfx_operands.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "ui/read_control.h"

namespace {
using namespace gfxcmd;

constexpr uint32_t kSkipBits = 0x0F;  // ReadControl: any of the skip modes
// The flags are bits and can be combined: 5 is kFlagNoSkip with kFlagKeepOld, a transition that
// cannot be skipped and that asks for no deletions.
constexpr int32_t kFlagNoSkip = 1;
// Passed on to most transition starts; some paths that start no transition call Clock_Resync
// themselves when it is set.
constexpr int32_t kFlagResync = 2;
constexpr int32_t kFlagKeepOld = 4;

// Layer numbers within one script level. The create and delete calls add LevelOffset through
// LayerSum, so each level has its own background and character layers.
constexpr int32_t kBackgroundLayer = 1;
constexpr int32_t kCharacterLayer = 4;

bool TransitionsOn() { return (ConfigFlags & kConfigAnimations) != 0; }
// Both conditions are needed: a skip mode must be on and the wait must allow skipping. ApplyFlags
// sets WaitSkippable, so handlers that take flags must call it before they ask here.
bool SkippedNow() { return (ReadControl & kSkipBits) != 0 && WaitSkippable != 0; }
int32_t Level() { return InterpreterState.level; }

// The deletion flags (unless bit 2 keeps the old background and characters) and whether the
// wait may be skipped or clicked away.
void ApplyFlags(int32_t flags) {
  // Deletes nothing itself; it leaves a request per level that PendingDeletions carries out when
  // the next scene is built. With kFlagKeepOld set, a request made earlier stays as it was.
  if (!(flags & kFlagKeepOld)) {
    InterpreterState.replaceBackground[Level()] = 1;
    InterpreterState.replaceCharacter[Level()] = 1;
  }
  WaitSkippable = (flags & kFlagNoSkip) ? 0 : 1;
}

void Wait(Ctx c, int32_t state) { *c.waitState = state; }

// The start time is kept per level, next to the wait state that is measured from it.
void StartedAt(Ctx c, uint32_t start, int32_t state) {
  InterpreterState.waitStart[Level()] = start;
  *c.waitState = state;
}

bool SwayRuns(Ctx c) { return (*c.contextFlags & kContextLayerEffect) != 0 && LayerEffectMotions; }

void DeleteLayer(Ctx c, int32_t layer) {
  int32_t cursor = 0;
  while (CDisplayObject* o = SceneList_FindByLayer(layer, &cursor)) {
    // Motions are cancelled before the deletion, while the object is still valid, so that the
    // layer effect does not go on moving a deleted object.
    if (SwayRuns(c)) LayerEffectMotions->CancelForObject(o);
    SceneList_DeleteObject(o);
  }
}

// The deletions a transition command left pending: characters, then (for backgrounds) the
// background.
void PendingDeletions(Ctx c, bool background) {
  const int32_t base = LevelOffset();
  // Each request is cleared once it is done. After a transition the first character command
  // removes the old characters; a second one finds the flag at 0 and leaves the first new
  // character in place.
  if (InterpreterState.replaceCharacter[Level()]) {
    DeleteLayer(c, LayerSum(base, kCharacterLayer));
    InterpreterState.replaceCharacter[Level()] = 0;
  }
  // A character command passes false, so the old background stays and its request waits for the
  // next background command.
  if (background && InterpreterState.replaceBackground[Level()]) {
    DeleteLayer(c, LayerSum(base, kBackgroundLayer));
    InterpreterState.replaceBackground[Level()] = 0;
  }
}

CDisplayObject* CreateAt(Ctx c, const char* name, int32_t standCode, int32_t layer, uint32_t id) {
  // Creation yields an id, with 0 for failure or a missing name, and the object is then looked up
  // by that id. Callers have to expect null.
  const uint32_t made = name ? SceneList_CreateObjectAtLayerEx(name, standCode, layer, id, nullptr) : 0;
  CDisplayObject* obj = made ? SceneList_FindById(made) : nullptr;
  // New objects join the layer effect at level 0 only, and only while that effect runs.
  if (obj && Level() == 0 && SwayRuns(c)) LayerEffect_ApplyToNewObject(obj);
  return obj;
}

// ---- backgrounds and characters ----

void Background(Ctx c, int32_t file, uint32_t id, int32_t standCode) {
  // Must come before the creation: the new background goes into the layer that is emptied here and
  // would be deleted with the old one.
  PendingDeletions(c, true);
  CDisplayObject* obj =
      CreateAt(c, Script_GetFileName(file), standCode, LayerSum(LevelOffset(), kBackgroundLayer), id);
  ResultRegister = obj ? static_cast<int32_t>(obj->id) : 0;
  // The system data is written the first time a background is seen, not at each showing, and then
  // only from level 0. File numbers of 0 or less are not recorded.
  if (file > 0 && !SystemData_IsFileSeen(file)) {
    SystemData_SetFileSeen(file);
    if (Level() == 0) SystemData_Save();
  }
}

const uint8_t* BackgroundPlain(In in, Ctx c) {
  // Plain form: id 0 and stand code -1 stand in for the operands that BackgroundWithId carries.
  Background(c, static_cast<int32_t>(Raw(in, 0)), 0, -1);
  return in.next;
}

const uint8_t* BackgroundWithId(In in, Ctx c) {
  const uint32_t id = static_cast<uint32_t>(Val(in, 0));
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  Background(c, file, id, Val(in, 2));
  return in.next;
}

const uint8_t* Character(In in, Ctx c) {
  const uint32_t id = static_cast<uint32_t>(Val(in, 0));
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  const int32_t stand = Val(in, 2);
  // Only the characters are cleared, and before the new one is created in their layer. Several
  // character commands in a row therefore build up one scene.
  PendingDeletions(c, false);
  CDisplayObject* obj = CreateAt(c, Script_GetFileName(file), stand, LayerSum(LevelOffset(), kCharacterLayer), id);
  ResultRegister = obj ? static_cast<int32_t>(obj->id) : 0;
  SystemData_SetFileSeen(file);  // also when nothing could be shown
  return in.next;
}

const uint8_t* CharacterAt(In in, Ctx c) {
  const uint32_t id = static_cast<uint32_t>(Val(in, 0));
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  const float x = Flt(in, 2), y = Flt(in, 3);
  PendingDeletions(c, false);
  const char* name = Script_GetFileName(file);
  const uint32_t made =
      name ? SceneList_CreateObjectAtLayerEx(name, -1, LayerSum(LevelOffset(), kCharacterLayer), id, nullptr) : 0;
  CDisplayObject* obj = made ? SceneList_FindById(made) : nullptr;
  ResultRegister = 0;
  if (obj) {
    // The object is placed before it joins the layer effect, so the effect starts from the final
    // position. CreateAt would apply the effect too early, which is why its steps are written out
    // here.
    CDisplayObject::PlaceOriginAt(obj, x, y, false);
    if (Level() == 0 && SwayRuns(c)) LayerEffect_ApplyToNewObject(obj);
    // Reached only when an object was made, whereas Character marks its file in either case.
    SystemData_SetFileSeen(file);
    ResultRegister = static_cast<int32_t>(obj->id);
  }
  return in.next;
}

const uint8_t* MoveToStand(In in, Ctx c) {
  const int32_t id = Val(in, 0), stand = Val(in, 1), duration = Val(in, 2);
  // One set of script motions exists at a time, so a new command discards a running one. If the
  // allocation fails the pointer is null and the script goes on without a wait.
  if (ScriptMotions) ScriptMotions->Delete(1);
  ScriptMotions = new (std::nothrow) CMotionManager();
  if (!ScriptMotions) return in.next;
  // The id 0 moves every object found in the character layer, each on its own channel: three
  // characters use channels 0, 1 and 2. A single object uses channel 0.
  if (id == 0) {
    int32_t cursor = 0;
    uint32_t channel = 0;
    while (CDisplayObject* o = SceneList_FindByLayer(kCharacterLayer, &cursor))
      ScriptMotions->AddMoveToStand(channel++, o, stand, 0, 0, 0);
  } else if (CDisplayObject* o = SceneList_FindById(static_cast<uint32_t>(id))) {
    ScriptMotions->AddMoveToStand(0, o, stand, 0, 0, 0);
  }
  // The clock is read once, so start and end differ by exactly the duration.
  const uint32_t now = Clock_Now();
  ScriptMotions->Start(now, now + static_cast<uint32_t>(duration));
  if (TransitionsOn()) {
    Wait(c, kWaitMotion);
  } else {
    // With animations off the motions are finished within this call, so the characters already
    // stand at their targets when the one frame is drawn.
    ScriptMotions->Update(kMotionFinishAll);
    Wait(c, kWaitDrawOnce);
  }
  return in.next;
}

// ---- transitions ----

const uint8_t* ScreenTransition(In in, Ctx c) {
  int32_t kind = Val(in, 0), duration = Val(in, 1);
  const int32_t flags = Val(in, 2);
  ApplyFlags(flags);
  // A first operand of 100 or more is really a duration for kind 1: 500 becomes kind 1 with
  // duration 500, and the second operand is ignored.
  if (kind >= 100) {
    duration = kind;
    kind = 1;
  }
  if (!TransitionsOn()) {
    Wait(c, kWaitDrawOnce);
  } else if (kind == 0) {
    // Kind 0 shows the new scene at the next draw. Nothing is started here that could act on the
    // resync flag, so it is handled on the spot.
    if (flags & kFlagResync) Clock_Resync();
    Wait(c, kWaitDrawOnce);
  } else if (SkippedNow()) {
    Wait(c, kWaitDrawOnce);
  } else {
    // The start time returned by the transition is what the wait is measured from. This is reached
    // only when animations are on, the kind is not 0 and no skip applies.
    StartedAt(c, Transition_Start(static_cast<uint32_t>(kind), duration, Level(), flags), kWaitTransition);
  }
  return in.next;
}

// Fades read WaitSkippable as the command before them left it.
const uint8_t* Fade(In in, Ctx c, bool in_) {
  const int32_t n = Val(in, 0), duration = Val(in, 1);
  const uint32_t colour = static_cast<uint32_t>(Val(in, 2));
  // Fades carry no flags operand, so both deletions are requested unconditionally and the old
  // scene cannot be kept.
  InterpreterState.replaceBackground[Level()] = 1;
  InterpreterState.replaceCharacter[Level()] = 1;
  // An n of 0, animations switched off or an active skip each reduce the fade to a single draw.
  if (TransitionsOn() && n != 0 && !SkippedNow()) {
    const uint32_t start =
        in_ ? Transition_StartFadeIn(n, duration, colour) : Transition_StartFadeOut(n, duration, colour);
    StartedAt(c, start, kWaitTransition);
  } else {
    Wait(c, kWaitDrawOnce);
  }
  return in.next;
}

const uint8_t* FadeIn(In in, Ctx c) { return Fade(in, c, true); }
const uint8_t* FadeOut(In in, Ctx c) { return Fade(in, c, false); }

const uint8_t* RuleTransition(In in, Ctx c) {
  const int32_t file = static_cast<int32_t>(Raw(in, 0));
  const int32_t duration = Val(in, 1), flags = Val(in, 2);
  ApplyFlags(flags);
  // File 0 means no rule picture; a null name then sends the command down the path without a
  // transition.
  const char* name = file ? Script_GetFileName(file) : nullptr;
  if (TransitionsOn() && name && !SkippedNow()) {
    StartedAt(c, Transition_StartRule(name, duration, flags), kWaitTransition);
  } else {
    // The clock is resynchronised here only when the name is missing, not when a named rule is
    // skipped.
    if (!name && (flags & kFlagResync)) Clock_Resync();
    Wait(c, kWaitDrawOnce);
  }
  return in.next;
}

const uint8_t* StarWipe(In in, Ctx c, uint32_t kind) {
  const uint32_t colour = static_cast<uint32_t>(Val(in, 0));
  const int32_t duration = Val(in, 1), flags = Val(in, 2);
  ApplyFlags(flags);
  if (!TransitionsOn()) {
    Wait(c, kWaitDrawOnce);
  } else if (duration == 0) {
    // For the star wipes a duration of 0 plays the part that kind 0 plays in ScreenTransition: no
    // transition, and the resync is done here.
    if (flags & kFlagResync) Clock_Resync();
    Wait(c, kWaitDrawOnce);
  } else if (SkippedNow()) {
    Wait(c, kWaitDrawOnce);
  } else {
    // Set before the start, because Transition_Start has no colour argument. Paths that start no
    // wipe leave the previous colour alone.
    D3DTransition_SetColour(colour);
    StartedAt(c, Transition_Start(kind, duration, Level(), flags), kWaitTransition);
  }
  return in.next;
}

const uint8_t* StarWipeLeft(In in, Ctx c) { return StarWipe(in, c, 1001); }
const uint8_t* StarWipeRight(In in, Ctx c) { return StarWipe(in, c, 1002); }

const uint8_t* TileTransition(In in, Ctx c) {
  const int32_t kind = Val(in, 0), a = Val(in, 1), b = Val(in, 2), duration = Val(in, 3), flags = Val(in, 4);
  ApplyFlags(flags);
  if (!TransitionsOn()) {
    Wait(c, kWaitDrawOnce);
  } else if (SkippedNow()) {
    // Here it is the skipped path that honours the resync flag; with animations off the flag has
    // no effect.
    if (flags & kFlagResync) Clock_Resync();
    Wait(c, kWaitDrawOnce);
  } else {
    // Tiles use their own wait state, not the kWaitTransition that the other transitions share.
    StartedAt(c, Transition_StartTiles(kind, a, b, duration, flags), kWaitTileTransition);
  }
  return in.next;
}

const uint8_t* PluginEffect(In in, Ctx c) {
  const int32_t effect = Val(in, 0), duration = Val(in, 1), flags = Val(in, 2);
  ApplyFlags(flags);
  if (TransitionsOn() && !SkippedNow()) {
    const uint32_t start = EffectPlugin_Start(effect, duration, flags);
    // Stored even when it is 0. If it is 0 and no effect is current, the wait state is left
    // untouched and the script is not held.
    InterpreterState.waitStart[Level()] = start;
    // Logical time 0 is a start time too (the first frame of a game): whether the effect runs
    // is the host's to say.
    if (start != 0 || EffectPlugin_Current()) Wait(c, kWaitTransition);
  } else {
    Wait(c, kWaitDrawOnce);
  }
  return in.next;
}

// A handler may serve several codes, as ScreenTransition and RuleTransition do. The low byte is
// one more than the operands read: CharacterAt has 5 for its four operands.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x80010004u, ScreenTransition},
    {0x80010B04u, ScreenTransition},
    {0x80010102u, BackgroundPlain},
    {0x80010104u, BackgroundWithId},
    {0x80010204u, Character},
    {0x80010304u, MoveToStand},
    {0x80010404u, FadeIn},
    {0x80010504u, FadeOut},
    {0x80010604u, RuleTransition},
    {0x80010C04u, RuleTransition},
    {0x80010705u, CharacterAt},
    {0x80010804u, StarWipeLeft},
    {0x80010906u, TileTransition},
    {0x80010A04u, StarWipeRight},
    {0x80010D04u, PluginEffect},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Transitions() { return kCommands; }
