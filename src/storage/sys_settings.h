// The settings words of the system data that the engine core reads while it runs.
// Stand-in definitions: storage/seams_storage.cpp (the values of a new system data) until the
// system data keeps them.
#pragma once

#include <cstdint>

// Bit 31: full screen.
extern int32_t ConfigFlags;
// Bit 0: a click stops skipping. Bit 1: a click stops auto mode. Bits 4-7: the voices at the end
// of a click wait (1 stop at once, 2 fade out over 1000 ms, other: keep playing).
extern int32_t SystemFlags;
// Bit 0: pause sound, movies and the clock while the window is inactive. Bit 1: mute them.
extern int32_t PauseOptions;
// File number of the click-wait mark; -1: no mark.
extern int32_t ClickMarkFile;
// Auto mode: bits 0-23 the auto speed; bit 25: deciding a choice or a group-0 button stops it.
extern int32_t AutoModeSettings;
// The voice volume, 0-10000.
extern int32_t VoiceVolume;

inline constexpr int32_t kConfigFullScreen = static_cast<int32_t>(0x80000000u);
