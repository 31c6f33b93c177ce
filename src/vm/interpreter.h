// The interpreter's state: where the script stands, its level and its wait state, and the entry
// into a handler that input events are bound to. Running the script is the command room's
// (script/interpreter.h); everything here may be read from any room above the script's state.
//
// The interpreter runs on the main thread only while no wait state is set. Commands that have
// to wait for time, input or an animation set WaitState, and the frame loop services it once
// per pass (app/frame_dispatch.h). A null instruction pointer means the script has ended;
// the frame loop then closes the window.
#pragma once

#include <cstdint>

#include "vm/script_image.h"

inline constexpr int kInterpLevels = 5;         // levels 0-4
inline constexpr int kLayersPerLevel = 40;      // objects made at level n go n * 40 layers up
inline constexpr int kStoryCalendarWords = 8;

// Wait states. 0 lets the interpreter run; the frame dispatcher services every other value.
enum : int32_t {
  kWaitRun = 0,
  kWaitClick = 1,             // click wait, optionally timed
  kWaitTimed = 2,
  kWaitReveal = 3,            // text reveal
  kWaitRevealThenClick = 4,
  kWaitMotion = 5,            // animation of ScriptMotions
  kWaitQuit = 6,
  kWaitHalt = 7,              // until a bound input event jumps
  kWaitDrawOnce = 8,          // draw one frame, then run
  kWaitPresentOnce = 9,       // present once without drawing, then run
  kWaitTransition = 10,
  kWaitChoice = 11,
  kWaitRealTime = 12,
  kWaitMovie = 13,            // full-screen movie
  kWaitButtonsA = 15,
  kWaitButtonsB = 16,
  kWaitButtonPress = 17,
  kWaitMsgWinFade = 18,
  kWaitTileTransition = 19,
  kWaitOverlayPanel = 20,
  kWaitMotionThenUnlink = 21,
  kWaitMsgWinLayers = 22,
  kWaitDrawOnceB = 100,
  kWaitBacklogLineNewer = 101,
  kWaitBacklogLineOlder = 102,
  kWaitBacklogPageNewer = 103,
  kWaitBacklogPageOlder = 104,
  kWaitBacklogOldest = 105,
  kWaitBacklogNewest = 106,
  kWaitBacklogClose = 107,
  kWaitBacklogCloseB = 108,
  kWaitRefusedLoad = 1001,
};

// Context flags.
inline constexpr int32_t kContextLayerEffect = 0x01;  // a layer-group sway runs; the dispatcher steps it

struct INTERPRETERSTATE {
  const uint8_t* ip;       // next instruction; null: the script has ended
  int32_t level;           // 0-4: selects the bindings and the per-level entries below
  int32_t contextFlags;
  int32_t frameSelector;   // the button group whose press wait state 17 finishes
  int32_t waitState;
  int32_t waitDuration[kInterpLevels];   // ms, wait states 1, 2 and 12
  uint32_t waitStart[kInterpLevels];     // logical ms (Clock_Now)
  uint32_t realTimeStart[kInterpLevels]; // real ms since the clock start (Clock_RealElapsed)
  int32_t replaceBackground[kInterpLevels];  // the next object on layer 1 first deletes the old ones
  int32_t replaceCharacter[kInterpLevels];   // the same for layer 4
  uint32_t autoClickTime;  // logical ms from which 0x01001801 posts a click
  // The story's date and time: year, month, day, weekday (0 Sunday), hour, minute, second or a
  // time-of-day code, and one word nothing sets.
  int32_t storyCalendar[kStoryCalendarWords];
};
extern INTERPRETERSTATE InterpreterState;

// Whether skipping or a click may end the current transition or animation early; set by the
// transition and animation commands.
extern int32_t WaitSkippable;

// Every per-level entry and the level back to zero (engine initialisation).
void Script_ResetLevels();

// The position of a script offset (jump targets, return offsets, bound handlers), or null when
// the offset does not lie in the code: before the first instruction or past the image.
const uint8_t* Script_CodeAt(uint32_t offset);

// Enters the handler at offset as bound input events do: pushes the current position, wait
// state, frame selector and level, continues at offset and clears the wait state; the handler's
// return resumes what it interrupted. False, with nothing changed, when the call stack is full
// or offset does not lie in the code.
bool Script_EnterHandler(uint32_t offset);
