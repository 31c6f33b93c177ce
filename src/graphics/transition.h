// Screen transitions: the scene last shown gives way to the scene the script has just built,
// over a duration in logical milliseconds. The script edits the scene list, starts one; the
// frame loop then asks it for each frame until it finishes or the player skips, and ends it.
//
// Every operation does nothing while graphics are not running: starts answer 0, the advances
// 1 (finished). Main thread only.
#pragma once

#include <cstdint>

// Starts a transition of a captured-scene kind (1-13, 20-27, 30, star wipes 1001 and 1002, any
// other kind draws nothing for its duration) for the interpreter level; flags bit 1 does not
// count the capture time. Adds the input catcher that the end removes. The start time.
uint32_t Transition_Start(uint32_t kind, int32_t duration, int32_t level, int32_t flags);
// Colour fades: n 0 shows the live scene, n 1 a full-screen colour on layer 33 going from
// opaque to clear (in) or back (out). The start time.
uint32_t Transition_StartFadeIn(int32_t n, int32_t duration, uint32_t colour);
uint32_t Transition_StartFadeOut(int32_t n, int32_t duration, uint32_t colour);
// The rule-image wipe: the rule image's first byte per pixel orders the pixels' turn. The start
// time, or 0 when the image (tried as given, then with ".epa", ".tga", ".bmp") or a canvas is
// missing.
uint32_t Transition_StartRule(const char* name, int32_t duration, int32_t flags);
// The tile transition: two overlapping soft wipes of patterns 1-5, the second secondDelay ms
// after the first, each wipeTime long. The start time.
uint32_t Transition_StartTiles(int32_t firstPattern, int32_t secondPattern, int32_t wipeTime,
                               int32_t secondDelay, int32_t flags);

// Draws the frame of the running transition started at logical time start; 1 when its
// duration has passed (nothing drawn), 0 while it runs.
int32_t Transition_Advance(uint32_t start, uint32_t now);
// The same for the tile transition.
int32_t Transition_AdvanceTiles(uint32_t now);
// Ends the running transition and keeps the shown scene as the next transition's start.
void Transition_End();
