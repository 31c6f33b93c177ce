// The per-frame service of the interpreter's wait state.
//
// Once per pass of the frame loop the dispatcher steps the layer effect, the touch interaction
// and the running mini-game, then services WaitState: it ends waits whose time has come (the
// script then runs on in the same pass), draws the frame when the state wants one and says
// whether the loop presents it. Elapsed logical times are compared unsigned and strictly: a
// wait of d ms ends on the first frame at which more than d ms have passed.
#pragma once

#include <cstdint>


enum : int32_t {
  kDispatchQuitNewerSave = -2,  // quit after the message that the save is newer than the scenario
  kDispatchQuit = -1,
  kDispatchNoPresent = 0,
  kDispatchPresent = 1,
};

// now = Clock_Now(), steps = Clock_StepsAdvanced().
int32_t FrameLoop_Dispatch(uint32_t now, int32_t steps);

// The dispatcher's own state back to its start: no skip or auto indicator shown, skipping
// allowed (part of FrameLoop_Init).
void FrameDispatch_Reset();
