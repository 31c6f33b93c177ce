// Group 0x0100: jumps, calls and returns, waits, timers, levels, the story calendar, the string
// register, random numbers, the relaunch and small utilities.
//
// Every operand these commands evaluate is strict: one that names no valid source ends the
// script. Offsets are byte offsets from the start of the code image; one that does not lie in
// the code ends the script instead of sending it outside the image.
#include <cstring>
#include <iterator>

#include "core/shell.h"
#include "core/frame_clock.h"
#include "core/hit_area.h"
#include "vm/input_events.h"
#include "core/launch.h"
#include "core/util.h"
#include "graphics/motion.h"
#include "graphics/scene.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/read_control.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

INTERPRETERSTATE& S() { return InterpreterState; }

uint32_t Raw(In in, uint32_t i) { return Script_OperandWord(in, i); }

// Evaluates operands first .. first + n - 1; false when one names no valid source.
bool Eval(In in, uint32_t first, uint32_t n, int32_t* out) {
  for (uint32_t i = 0; i < n; ++i)
    if (!Script_EvalOperand(Script_OperandWord(in, first + i), &out[i])) return false;
  return true;
}

uint32_t NextOffset(In in) { return Script_OffsetOf(in.next); }

// Switches to a level restored from a frame; the hover state of the hit areas goes with the old
// level. Frames only ever hold levels 0-4; anything else is taken as level 0.
void RestoreLevel(int32_t level, bool clearHover) {
  if (level < 0 || level >= kInterpLevels) level = 0;
  if (level == S().level) return;
  S().level = level;
  if (clearHover) HitArea_ClearAllHover();
}

// A plain call: returns to next with no wait state; a full stack leaves the call unmade.
const uint8_t* CallTo(In in, uint32_t offset) {
  if (!CallStack_Push(NextOffset(in), kWaitRun, 0, S().level)) return in.next;
  return Script_CodeAt(offset);
}

void LeaveFullScreen() {
  if (ConfigFlags & kConfigFullScreen) Window_ToggleFullScreen();
}

// ---- jumps, calls and returns ----

const uint8_t* Jump(In in, Ctx) { return Script_CodeAt(Raw(in, 0)); }

const uint8_t* JumpIfZero(In in, Ctx) {
  int32_t v;
  if (!Eval(in, 0, 1, &v)) return nullptr;
  return v == 0 ? Script_CodeAt(Raw(in, 1)) : in.next;
}

const uint8_t* JumpRelative(In in, Ctx) {
  const int64_t target =
      static_cast<int64_t>(NextOffset(in)) + 4 * static_cast<int64_t>(static_cast<int32_t>(Raw(in, 0)));
  if (target < 0 || target > 0xFFFFFFFFll) return nullptr;
  return Script_CodeAt(static_cast<uint32_t>(target));
}

const uint8_t* Call(In in, Ctx) { return CallTo(in, Raw(in, 0)); }

const uint8_t* CallComputed(In in, Ctx) {
  int32_t offset;
  if (!Eval(in, 1, 1, &offset)) return nullptr;
  return CallTo(in, static_cast<uint32_t>(offset));
}

const uint8_t* CallOrJump(In in, Ctx) {
  int32_t v[2];  // flag, offset
  if (!Eval(in, 1, 2, v)) return nullptr;
  if (v[0] != 0) return CallTo(in, static_cast<uint32_t>(v[1]));
  return Script_CodeAt(static_cast<uint32_t>(v[1]));
}

const uint8_t* Return(In in, Ctx c) {
  if (CallStack_Count() == 0) return in.next;
  int32_t wait = 0, level = 0, selector = 0;
  const uint32_t offset = CallStack_Pop(&wait, &level, &selector);
  *c.waitState = wait;
  S().frameSelector = selector;
  RestoreLevel(level, true);
  return Script_CodeAt(offset);
}

// Pops frames until one of another level comes off and continues at the last one popped.
const uint8_t* ReturnFromLevel(In in, Ctx c) {
  if (CallStack_Count() == 0) return in.next;
  uint32_t offset = 0;
  int32_t wait = 0, level = S().level, selector = 0;
  while (CallStack_Count() > 0) {
    offset = CallStack_Pop(&wait, &level, &selector);
    if (level != S().level) break;
  }
  *c.waitState = wait;
  S().frameSelector = selector;
  // An emptied stack whose frames were all of this level leaves the level as it is.
  RestoreLevel(level, true);
  return Script_CodeAt(offset);
}

const uint8_t* ReturnTimes(In in, Ctx c) {
  int32_t n;
  if (!Eval(in, 0, 1, &n)) return nullptr;
  if (n <= 0 || CallStack_Count() == 0) return in.next;
  uint32_t offset = 0;
  int32_t wait = 0, level = S().level, selector = 0;
  for (int32_t i = 0; i < n && CallStack_Count() > 0; ++i)
    offset = CallStack_Pop(&wait, &level, &selector);
  *c.waitState = wait;
  S().frameSelector = selector;
  RestoreLevel(level, false);
  return Script_CodeAt(offset);
}

// ---- levels ----

const uint8_t* EnterLevel(In in, Ctx c) {
  int32_t offset;
  if (!Eval(in, 0, 1, &offset)) return nullptr;
  // Five levels exist; entering a sixth ends the script as a full stack does.
  if (S().level >= kInterpLevels - 1) return nullptr;
  if (!CallStack_Push(NextOffset(in), *c.waitState, S().frameSelector, S().level)) return nullptr;
  const uint8_t* target = Script_CodeAt(static_cast<uint32_t>(offset));
  HitArea_ClearAllHover();
  S().level += 1;
  *c.waitState = kWaitRun;
  return target;
}

const uint8_t* EndLevelWidgets(In in, Ctx) {
  const int32_t level = S().level;
  if (level == 0) return in.next;
  for (CButton*& group : ButtonGroups) {
    if (group && group->OwnerLevel() >= level) {
      delete group;
      group = nullptr;
    }
  }
  SceneList_DeleteFromLayer(level * kLayersPerLevel);
  return in.next;
}

const uint8_t* ResetToLevel0(In in, Ctx c) {
  TempGraphics_Clear();
  ScriptStacks_Clear();
  RestoreLevel(0, true);
  *c.waitState = kWaitRun;
  BacklogView.open = 0;
  delete ScriptMotions;
  ScriptMotions = nullptr;
  delete ButtonGroups[0];
  ButtonGroups[0] = nullptr;
  delete ChoiceList;
  ChoiceList = nullptr;
  return in.next;
}

// ---- waits and timers ----

const uint8_t* EndScript(In in, Ctx c) {
  TempGraphics_Clear();
  *c.waitState = kWaitQuit;
  return in.next;
}

const uint8_t* Halt(In in, Ctx c) {
  *c.waitState = kWaitHalt;
  return in.next;
}

const uint8_t* TimedWait(In in, Ctx c) {
  int32_t ms;
  if (!Eval(in, 0, 1, &ms)) return nullptr;
  *c.waitState = kWaitTimed;
  S().waitStart[S().level] = Clock_Now();
  S().waitDuration[S().level] = ms;
  return in.next;
}

const uint8_t* ClickWait(In in, Ctx c) {
  int32_t ms;
  if (!Eval(in, 0, 1, &ms)) return nullptr;
  *c.waitState = kWaitClick;
  S().waitStart[S().level] = Clock_Now();
  S().waitDuration[S().level] = ms;
  if (ClickMarkFile != -1) ReadCtl_ShowClickMark(1);
  return in.next;
}

const uint8_t* StartRealTime(In in, Ctx) {
  S().realTimeStart[S().level] = Clock_RealElapsed();
  return in.next;
}

const uint8_t* RealTimeWait(In in, Ctx c) {
  int32_t ms;
  if (!Eval(in, 0, 1, &ms)) return nullptr;
  *c.waitState = kWaitRealTime;
  S().waitDuration[S().level] = ms;
  return in.next;
}

const uint8_t* RealTimeSince(In in, Ctx) {
  int32_t d;
  if (!Eval(in, 0, 1, &d)) return nullptr;
  // Only the five levels have a start; asking for another leaves the result as it was.
  const int64_t level = static_cast<int64_t>(S().level) + d;
  if (level >= 0 && level < kInterpLevels)
    ResultRegister = static_cast<int32_t>(Clock_RealElapsed() - S().realTimeStart[level]);
  return in.next;
}

const uint8_t* AutoClick(In in, Ctx) {
  // A click at (-1, -1) through the ordinary left-button path.
  if (Clock_Now() >= S().autoClickTime) PlatWindow_Post(PLAT_WM_LBUTTONUP, 0, -1);
  return in.next;
}

const uint8_t* SetAutoClick(In in, Ctx) {
  int32_t ms;
  if (!Eval(in, 0, 1, &ms)) return nullptr;
  S().autoClickTime = Clock_Now() + static_cast<uint32_t>(ms);
  return in.next;
}

// ---- values ----

const uint8_t* Nothing(In in, Ctx) { return in.next; }

const uint8_t* SetResult(In in, Ctx) {
  int32_t v;
  if (!Eval(in, 0, 1, &v)) return nullptr;
  ResultRegister = v;
  return in.next;
}

const uint8_t* SetSystemBank(In in, Ctx) {
  int32_t v[2];  // index, value
  if (!Eval(in, 0, 2, v)) return nullptr;
  VarBanks_Set(2, v[0], v[1]);
  return in.next;
}

const uint8_t* Random(In in, Ctx) {
  int32_t n;
  if (!Eval(in, 0, 1, &n)) return nullptr;
  ResultRegister = static_cast<int32_t>(Util_Random(static_cast<uint32_t>(n)));
  return in.next;
}

const uint8_t* BindEvent(In in, Ctx) {
  int32_t v[2];  // event, offset
  if (!Eval(in, 0, 2, v)) return nullptr;
  InputEvents_Set(S().level, v[0], static_cast<uint32_t>(v[1]));  // an unknown event binds nothing
  return in.next;
}

// ---- story calendar ----

const uint8_t* SetCalendar(In in, uint32_t firstWord, uint32_t n) {
  int32_t v[3];
  if (!Eval(in, 0, n, v)) return nullptr;
  for (uint32_t i = 0; i < n; ++i) S().storyCalendar[firstWord + i] = v[i];
  return in.next;
}
const uint8_t* SetDate(In in, Ctx) { return SetCalendar(in, 0, 3); }
const uint8_t* SetWeekday(In in, Ctx) { return SetCalendar(in, 3, 1); }
const uint8_t* SetTime(In in, Ctx) { return SetCalendar(in, 4, 3); }

// 0x01001C01 reads word 0, 0x01001D01 word 1, ... 0x01002201 word 6.
const uint8_t* GetCalendar(In in, Ctx) {
  ResultRegister = S().storyCalendar[((in.code >> 8) & 0xFF) - 0x1C];
  return in.next;
}

// ---- string register ----

const uint8_t* SetString(In in, Ctx) {
  std::memset(StringRegister, 0, kStringRegisterSize);
  const char* text = Script_GetText(Raw(in, 0));
  if (!text) return in.next;
  // 255 bytes at most, and never half of a double-byte character.
  size_t n = 0;
  while (text[n] != 0) {
    const size_t len = PlatText_IsSjisLead(static_cast<unsigned char>(text[n])) && text[n + 1] != 0 ? 2 : 1;
    if (n + len > kStringRegisterSize - 1) break;
    n += len;
  }
  std::memcpy(StringRegister, text, n);
  return in.next;
}

const uint8_t* StringLength(In in, Ctx) {
  const void* end = std::memchr(StringRegister, 0, kStringRegisterSize);
  ResultRegister = end ? static_cast<int32_t>(static_cast<const char*>(end) - StringRegister)
                       : kStringRegisterSize;
  return in.next;
}

// Orders by the bytes' values, as unsigned numbers: the locale ordering the scenario was
// written against has no counterpart here.
const uint8_t* CompareString(In in, Ctx) {
  int32_t v[2];  // kind, text offset
  if (!Eval(in, 0, 2, v)) return nullptr;
  if (v[0] != 0x1000D) return in.next;
  const char* text = Script_GetText(static_cast<uint32_t>(v[1]));
  if (!text) text = "";
  const unsigned char* a = reinterpret_cast<const unsigned char*>(StringRegister);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < kStringRegisterSize && a[i] != 0 && a[i] == b[i]) ++i;
  // A register filled to its last byte ends there; the text always ends with a zero.
  const int ai = i < kStringRegisterSize ? a[i] : 0;
  const int bi = b[i];
  ResultRegister = ai < bi ? -1 : (ai > bi ? 1 : 0);
  return in.next;
}

// ---- relaunch and outside programs ----

const uint8_t* Relaunch(In in, Ctx) {
  int32_t v[2];  // flag, now
  if (!Eval(in, 1, 2, v)) return nullptr;
  const char* target = Script_GetFileName(static_cast<int32_t>(Raw(in, 0)));
  if (v[1] != 0) {
    Launch_SetRelaunch(target, 0);
    // Nothing to start: this copy keeps running and keeps its guard.
    if (!target) return in.next;
    // The new instance must not find this one still holding the guard.
    App_ReleaseInstanceGuard();
    Launch_RelaunchOnExit();
    Launch_ClearRelaunch();
  } else {
    Launch_SetRelaunch(target, v[0] != 0 ? 1 : 0);
  }
  return in.next;
}

const uint8_t* ForgetRelaunch(In in, Ctx) {
  Launch_ClearRelaunch();
  return in.next;
}

const uint8_t* OpenFolder(In in, Ctx) {
  LeaveFullScreen();
  Launch_OpenFolder(Script_GetFileName(static_cast<int32_t>(Raw(in, 0))), Script_GetText(Raw(in, 1)));
  return in.next;
}

const uint8_t* OpenVolumeMixer(In in, Ctx) {
  LeaveFullScreen();
  Launch_OpenVolumeMixer();
  return in.next;
}

const uint8_t* ClearWidgetHover(In in, Ctx) {
  HitArea_ClearWidgetHover();
  return in.next;
}

constexpr SCRIPTCOMMAND kFlowCommands[] = {
    {0x01000001, EndScript},
    {0x01000101, Halt},
    {0x01000202, Jump},
    {0x01000302, Call},
    {0x01000401, Return},
    {0x01000502, TimedWait},
    {0x01000602, ClickWait},
    {0x01000703, JumpIfZero},
    {0x01000801, StartRealTime},
    {0x01000901, Nothing},
    {0x01000A02, RealTimeWait},
    {0x01000B02, SetResult},
    {0x01000C03, SetSystemBank},
    {0x01000D02, SetString},
    {0x01000E04, SetDate},
    {0x01000F03, BindEvent},
    {0x01001001, ReturnFromLevel},
    {0x01001102, ReturnTimes},
    {0x01001201, EndLevelWidgets},
    {0x01001302, EnterLevel},
    {0x01001401, ResetToLevel0},
    {0x01001502, SetWeekday},
    {0x01001604, SetTime},
    {0x01001702, Random},
    {0x01001801, AutoClick},
    {0x01001902, SetAutoClick},
    {0x01001A04, Relaunch},
    {0x01001B01, ForgetRelaunch},
    {0x01001C01, GetCalendar},
    {0x01001D01, GetCalendar},
    {0x01001E01, GetCalendar},
    {0x01001F01, GetCalendar},
    {0x01002001, GetCalendar},
    {0x01002101, GetCalendar},
    {0x01002201, GetCalendar},
    {0x01002303, OpenFolder},
    {0x01002401, OpenVolumeMixer},
    {0x01002501, StringLength},
    {0x01002602, RealTimeSince},
    {0x01002701, ClearWidgetHover},
    {0x01002803, CompareString},
    {0x01008002, JumpRelative},
    {0x01008103, Nothing},
    {0x01009004, CallOrJump},
    {0x01009103, CallComputed},
};
static_assert(std::size(kFlowCommands) == 45);
}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Flow() { return kFlowCommands; }
