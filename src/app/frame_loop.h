// The frame loop: one pass drains the window's messages, services the wait state, draws and
// presents on the 17 ms beat, and lets the script run up to its next wait.
//
// A pass draws the state it found before the script runs, so the script runs on in the same
// pass after the frame in which its wait ended. Pacing: after a draw, frames whose deadline is
// less than 3 ms away are counted as skipped (the next draw advances the animations once per
// skipped frame); the loop sleeps in 1 ms steps until at most 1 ms remains, presents (a frame
// whose deadline has already passed is not presented), and ticks the logical clock. A pass that
// draws nothing neither sleeps nor ticks.
#pragma once

#include <cstdint>

// One pass. False when the message loop has ended (the window was destroyed and its quit
// message reached): the caller leaves the loop.
bool FrameLoop_RunPass();
// Runs passes until the message loop ends; returns its exit code.
int FrameLoop_Run();

// 1 when the frame due at logical time due may be presented, after sleeping until at most
// 1 ms remains; 0 at once when it is already late.
int32_t FrameLoop_WaitUntilDue(uint32_t due);

// The loop's own state back to its start (engine initialisation).
void FrameLoop_Init();

// Frames presented since FrameLoop_Init.
uint64_t FrameLoop_PresentedFrames();

// Called on the main thread at the end of every pass (null: none); for measuring programs
// that watch the loop, such as the benchmark of presented frames during fades.
using FrameLoopObserver = void (*)();
void FrameLoop_SetObserver(FrameLoopObserver observer);
