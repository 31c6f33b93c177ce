// Sound requests as the frame loop uses them. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

#include <cstdint>

// Stops voice id (-1: every named voice) with a fade of fadeMs (0: at once).
void Sound_StopVoice(int32_t fadeMs, int32_t id);

// A list of voices played one after another: a count and up to 16 names.
inline constexpr int kVoiceListNames = 16;
inline constexpr int kVoiceNameBytes = 260;
struct VOICELIST {
  int32_t count;
  char names[kVoiceListNames][kVoiceNameBytes];
};
static_assert(sizeof(VOICELIST) == 4164);
// Plays the list on voice id at volume (0-10000) with a pan preset (-1 centre); its length in
// ms, 0 when nothing plays.
int32_t Sound_PlayVoiceList(const VOICELIST* list, int32_t panPreset, int32_t id, int32_t volume);
