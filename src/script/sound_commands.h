// The sound commands' reset. The bookkeeping a save keeps and a load replays (the music the
// script last asked for, the looping sound effects that level 0 started) is vm/saved_records.h.
#pragma once

#include <cstdint>

#include "vm/saved_records.h"

// No music, every looping entry free, no effect loads remembered (a new game).
void SoundCommands_Reset();
