// What the engine's sound thread plays, read from its headless device
// (platform/sound/sound_device.h) once every request posted before has been served.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound/sound_device.h"

// The device's buffers, oldest first: the two music players' come first (the thread makes them
// as it starts); effect clips, voices and movie sound follow as they are made.
std::vector<SNDBUFFERSTATE> SoundProbe_Buffers();
// Whether one of the music players plays.
bool SoundProbe_MusicPlays();
// The attenuation both music players' buffers are set to; 1 (no attenuation can be) without a
// running thread.
int32_t SoundProbe_MusicVolume();
// The attenuation a volume of 0-10000 gives (the engine's own rule).
int32_t SoundProbe_Attenuation(int32_t volume);
