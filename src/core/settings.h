// The player's settings that last across runs (SYSSETTINGS, stored in the system data). The
// settings live in the global SysSettings while the engine runs, where every room may read
// them; the system data copies them in when it loads and out when it saves (vm/system_data.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame_clock.h"

// 49 little-endian 32-bit words as stored; word numbers in the comments.
struct SYSSETTINGS {
  int32_t WindowPosition;     // 0: frame's top-left corner, x in the high 16 bits, y in the low
  int32_t ConfigFlags;        // 1: bit 31 full screen, 28 transitions, 24-27 auto-wait kind, ...
  int32_t clickMark;          // 2: file number of the click-wait mark, -1 none
  int32_t SystemFlags;        // 3: what a click stops, skip and voice-stop options
  int32_t PauseOptions;       // 4: bit 0 pause / bit 1 mute while inactive, bit 16 clock mode
  int32_t autoClickMark;      // 5: file number of the mark shown in auto mode, -1 none
  PLAYTIME playTime;          // 6-9: total ms and hours, then this run's (the frame clock's
                              // PlayTime); rolled over to hours past 3,600,000 ms
  int32_t FullScreenType;     // 10: 0-3
  int32_t windowOpacity;      // 11: 0-255
  int32_t cursorShape;        // 12: the shape the script last set
  int32_t cursorHideFrames;   // 13: idle frames before the cursor hides
  int32_t textSpeed;          // 14: reveal speed 0-100
  int32_t autoMode;           // 15: bits 0-23 auto speed (ms per character / 10), 24-26 flags
  int32_t movieVolume;        // 16: volumes 0-10000
  int32_t bgmVolume;          // 17
  int32_t voiceVolume;        // 18
  int32_t seVolume;           // 19: sound effects, group 0
  int32_t seVolume2;          // 20: sound effects, group 1
  int32_t voiceVolume2;       // 21: voices of id -2
  int32_t reserved22;         // 22
  uint32_t firstStart;        // 23: Unix seconds when the system data was made
  uint32_t lastLaunch;        // 24: Unix seconds of this run's start; never moves backwards
  uint32_t lastReading;       // 25: the last reading of GameClock_SecondsSinceLast, 0 none
  int32_t reserved26[5];      // 26-30
  int32_t word31;             // 31: kept as stored; the engine never writes it
  char playerName[68];        // 32-48: Shift-JIS, NUL-terminated
};
static_assert(sizeof(SYSSETTINGS) == 196);

inline constexpr size_t kSysSettingsBytes = 196;
inline constexpr int kSysSettingsWords = 49;
static_assert(sizeof(PLAYTIME) == 16);
inline constexpr int32_t kPauseClockLaunchMode = 0x10000;  // PauseOptions: launch-mode clock

// The live settings: the system data loads them and saves them. Until it has loaded they hold
// the values of a new system data (the window position aside).
extern SYSSETTINGS SysSettings;

// The settings of a new system data on a desktop of the given size: the window centred, every
// flag and volume at its default, the clock words 0 (the caller sets the first-start stamp).
void SysSettings_SetNew(SYSSETTINGS* s, int desktopWidth, int desktopHeight);
// Stored form, field by field. The reader keeps the player name NUL-terminated.
void SysSettings_ToBytes(const SYSSETTINGS& s, uint8_t out[kSysSettingsBytes]);
void SysSettings_FromBytes(const uint8_t in[kSysSettingsBytes], SYSSETTINGS* s);
