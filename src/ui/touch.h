// The touch interaction. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// One frame of the touch interaction (nothing when none runs).
void Touch_Frame();
// A click or a drag step on item of the touch interaction's area.
void Touch_OnClick(int32_t item);
// Ends the touch interaction (shutdown).
void Touch_End();

// ---- The touch definition text -----------------------------------------------------------
inline constexpr int32_t kTouchSets = 8;   // file sets of a list, area images
inline constexpr size_t kTouchNameBytes = 32;

struct TOUCHFILESETS {
  char images[kTouchSets][kTouchNameBytes];
  char voices[kTouchSets][kTouchNameBytes];
  int32_t areaSets[kTouchSets];
  int32_t count;
};

struct TOUCHZONE {
  int32_t valueMin;
  int32_t valueMax;
  TOUCHFILESETS success;
  TOUCHFILESETS failure;
};

struct TOUCHDEF {
  char areaImages[kTouchSets][kTouchNameBytes];  // by area number; 0 is the standing image's mask
  int32_t flagNo;
  int32_t flagMax;
  int32_t voiceChannel;
  char chara[kTouchNameBytes];
  TOUCHFILESETS leave;
  TOUCHFILESETS maximum;
  TOUCHZONE zones[3];  // head, bust, crotch: zones 1-3
};

// Reads a definition text (NUL-terminated) into *def, cleared first. False when a line the
// section reads has no "=", a name is not closed by its quote, or a file set's area number
// cannot be read. A ninth file set of a list and an area number outside 0-7 are ignored.
bool Touch_ParseDefinition(const char* text, TOUCHDEF* def);
