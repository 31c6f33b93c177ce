// The settings words of the system data that the engine core reads while it runs, by name.
// Each is the word of SysSettings (storage/config.h) that the system data loads and saves.
#pragma once

#include <cstdint>

#include "core/settings.h"

// Bit 31: full screen.
inline int32_t& ConfigFlags = SysSettings.ConfigFlags;
// Bit 0: a click stops skipping. Bit 1: a click stops auto mode. Bits 4-7: the voices at the end
// of a click wait (1 stop at once, 2 fade out over 1000 ms, other: keep playing).
inline int32_t& SystemFlags = SysSettings.SystemFlags;
// Bit 0: pause sound, movies and the clock while the window is inactive. Bit 1: mute them.
// Bit 16: the game clock's launch mode.
inline int32_t& PauseOptions = SysSettings.PauseOptions;
// File number of the click-wait mark; -1: no mark.
inline int32_t& ClickMarkFile = SysSettings.clickMark;
// Auto mode: bits 0-23 the auto speed; bit 25: deciding a choice or a group-0 button stops it.
inline int32_t& AutoModeSettings = SysSettings.autoMode;
// The voice volume, 0-10000.
inline int32_t& VoiceVolume = SysSettings.voiceVolume;

inline constexpr int32_t kConfigFullScreen = static_cast<int32_t>(0x80000000u);
