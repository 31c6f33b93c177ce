// Sound requests as the frame loop and the shell use them. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

#include <cstdint>

// Stops voice id (-1: every named voice) with a fade of fadeMs (0: at once).
void Sound_StopVoice(int32_t fadeMs, int32_t id);
// Plays the loaded sound id once (loop 0) or looping; the request's result, 0 when the sound
// thread is not running.
int32_t Sound_Play(int32_t id, int32_t loop);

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
// ---- the sound thread's life and the pauses of the shell ----
// Starts the sound thread for the main window (its identity, PlatWindow_Handle); the thread
// reports its own failures to the window with WMU_ERROR. 0 when it runs.
int32_t Sound_Start(uintptr_t window);
// Stops the thread (it is asked to end, then waited for) and frees what it held.
void Sound_Stop();
// Base volume 0-10000 of both music players, and of a group of sound-effect slots (0 sound
// effects, 1 voice-like clips).
void Sound_SetBgmVolume(int32_t volume);
void Sound_SetGroupVolume(int32_t volume, int32_t group);
// Mode 1 sets (flag 1) or clears (flag 0) the music's pause held for modal boxes; mode 0
// toggles its other pause. The music plays again only when no pause is held.
void Sound_PauseBgm(int32_t mode, int32_t flag);
// Pauses (1) or resumes (0) every sound-effect slot.
void Sound_PauseEffects(int32_t flag);
// Pauses (1) or resumes (0) music, effects and voices together.
void Sound_PauseAll(int32_t flag);
// Mutes (1) or unmutes (0) the movies and every sound.
void Sound_MuteAll(int32_t flag);

// ---- what the saved game keeps of the sound (stand-in bodies: sound/seams_sound_save.cpp) ----
// The music the script last asked for: file number in bits 0-27, bit 31 looping, bit 30 paused;
// 0 none.
extern int32_t CurrentBgm;
// The looping sound effects level 0 started: file number (0 none) and sound id.
inline constexpr int kLoopingEffects = 19;
struct LOOPINGEFFECT {
  int32_t file;
  int32_t id;
};
extern LOOPINGEFFECT LoopingEffects[kLoopingEffects];
// The two duck level words every voice request uses (by the duck mode, ConfigFlags bits
// 18-19): the script's level and the settings' fallback.
extern uint32_t BgmDuckLevel;
extern uint32_t BgmDuckFallback;
// Loads a music file into the idle player (loop 1: looping) and waits for the answer.
void Sound_LoadBgm(const char* name, int32_t loop);
// Starts the loaded music; stops all music. 1 when the request was made.
int32_t Sound_StartBgm();
int32_t Sound_StopBgm();
// Unloads (fade 0) or fades out and stops id; -1 group 0, -2 group 1, -3 every slot.
int32_t Sound_Unload(int32_t id, int32_t fadeMs);
// Loads the effect under id with a pan preset, in group 1 when groupFlag's low byte is set
// (else 0); the id, -1 when the request could not be made.
int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t groupFlag);

// ---- the settings' requests (stand-in bodies: sound/seams_sound_settings.cpp) ----
// Posts the volume of voice id (-1 all named voices, -2 the voice id -2).
void Sound_SetVoiceVolume(int32_t volume, int32_t id);
// Sends the music duck level that ConfigFlags bits 18 and 19 choose: neither, 0; bit 18 alone,
// BgmDuckLevel; bit 19 alone, BgmDuckLevel or, when that is 0, BgmDuckFallback; both, nothing.
int32_t Sound_ApplyBgmDuckLevel();
