// Sound requests as the frame loop uses them. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

#include <cstdint>

// Stops voice id (-1: every named voice) with a fade of fadeMs (0: at once).
void Sound_StopVoice(int32_t fadeMs, int32_t id);
