// Sound requests as the frame loop uses them. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

#include <cstdint>

// Stops voice id (-1: every named voice) with a fade of fadeMs (0: at once).
void Sound_StopVoice(int32_t fadeMs, int32_t id);
// Plays the loaded sound id once (loop 0) or looping; the request's result, 0 when the sound
// thread is not running.
int32_t Sound_Play(int32_t id, int32_t loop);
