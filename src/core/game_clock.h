// The game clock: Unix-second stamps of the first start and of this run's start, anchored on
// the network time once per run, plus the play time that drawn frames add up (the frame
// clock's tick, core/frame_clock.h). Play time grows by 17 ms for every pass that drew a frame,
// whether or not the frame loop could still present it in time; the steps skipped to catch up
// after an overrun are not play time. It gives the script and the mini-games a time that passes
// across runs and that setting the computer's clock back cannot rewind. Every value lives in
// SysSettings (storage/config.h) and is stored with the system data.
//
// Launch mode (PauseOptions bit 16 set): last-launch stamp + play time of this run.
// Play mode (bit 16 clear): first-start stamp + total play time.
#pragma once

#include <cstdint>

// A new system data: launch mode, first-start = the network time, last-launch, total play time
// and the previous reading 0.
void GameClock_InitNew();
// Start of a run, after the system data was loaded or made: a last-launch stamp of 0 becomes
// the first-start stamp; otherwise it becomes the network time when that is later (it never
// moves back). The play time of the run starts at 0.
//
// The network time is asked beside start-up (core/net_time.h), so the window and the first
// frames never wait for a server: the stamps that need it are set when the answer comes
// (GameClock_Settle), and every reading below, and the system data's writing, waits for it
// first. With no server to ask they are set at once, as before.
void GameClock_StartRun();
// Sets the stamps that wait for the network time once its answer is there; wait true waits
// for it (the frame loop calls this without waiting on every pass).
void GameClock_Settle(bool wait);

// Milliseconds of the clock, in 64 bits.
uint64_t GameClock_NowMs();
// Seconds of the clock, in 32 bits.
uint32_t GameClock_NowSeconds();
// Launch-mode seconds since the previous call (0 on the first ever); remembers this reading in
// the system data, so across runs it includes the real time between the two launches.
int32_t GameClock_SecondsSinceLast();
