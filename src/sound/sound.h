// The sound requests: every sound of the game is played by the sound thread (sound_thread.h),
// and the rest of the engine reaches it only through these functions, called on the main
// thread. Each posts its request to the thread and, where an answer is needed, waits for it.
// Before Sound_Start (or after Sound_Stop) every function returns its failure value at once.
//
// Ids of sound effects: 0-18 name a slot, 19 and above the id a loaded clip carries, and -1,
// -2, -3 select groups where a function says so. Ids of voices: -1 in a play request is a new
// anonymous voice, 0 and above a named voice, below -1 a private one. Volumes run from 0 to
// 10000; pans are given as a preset 0-6 (left to right, 3 centred; any other is centred).
#pragma once

#include <cstdint>

class CSoundStream;

// A list of voices played one after another: a count and up to 16 names.
inline constexpr int kVoiceListNames = 16;
inline constexpr int kVoiceNameBytes = 260;
struct VOICELIST {
  int32_t count;
  char names[kVoiceListNames][kVoiceNameBytes];
};
static_assert(sizeof(VOICELIST) == 4164);

// The two duck level words every voice request uses (by the duck mode, ConfigFlags bits
// 18-19): the script's level and the settings' fallback. Below 0x10000 a word w lowers the
// music to 10000 / w; from 0x10000 on to 10000 * high / low; 0 lowers nothing.
extern uint32_t BgmDuckLevel;
extern uint32_t BgmDuckFallback;

// ---- the sound thread's life -----------------------------------------------------------------
// Starts the sound thread for the main window (its identity, PlatWindow_Handle); the thread
// reports its own failures to the window with WMU_ERROR. 1 when it started (it has its queue
// then), 0x80000001 when it could not be made (the game then runs silent).
int32_t Sound_Start(uintptr_t window);
// Asks the thread to end and waits up to 3,000 ms for it; frees what the requests held.
void Sound_Stop();
bool Sound_IsRunning();

// ---- sound effects ---------------------------------------------------------------------------
// Loads the effect file name (folder "se") under id (negative: the next automatic id), with a
// pan preset, in group 1 when groupFlag's low byte is set (else 0), at the settings' volume of
// that group. The id; -1 when the request could not be made.
int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t groupFlag);
// As Sound_LoadEffect in group 0; a slot number 0-18 is emptied and the clip stays there
// (resident); guardMs not 0 ignores replays within that time of the start.
int32_t Sound_LoadEffectInto(const char* name, int32_t id, int32_t panPreset, int32_t guardMs);
// Unloads (fade 0) or fades out and stops id; -1 group 0, -2 group 1, -3 every slot.
int32_t Sound_Unload(int32_t id, int32_t fadeMs);
// Plays the loaded sound id from its start, once (loop 0) or looping.
int32_t Sound_Play(int32_t id, int32_t loop);
// Fades id out and stops it; -2 every slot that does not loop, other negatives every slot.
int32_t Sound_FadeOut(int32_t id, int32_t fadeMs);
// Base volume of a group of sound-effect slots (0 sound effects, 1 voice-like clips).
void Sound_SetGroupVolume(int32_t volume, int32_t group);
// Pauses (1) or resumes (0) every sound-effect slot.
void Sound_PauseEffects(int32_t flag);

// ---- music -----------------------------------------------------------------------------------
// Loads the music name (a BGM.ini section, or a file of folder "bgm") into the idle player.
void Sound_LoadBgm(const char* name, int32_t loop);
// Loads it without looping and with a lead-in of silence; the player that took it (whose
// pause and position the main thread may use), null when none did.
CSoundStream* Sound_LoadBgmWithLeadIn(const char* name, int32_t leadInMs);
// Starts the loaded music from its start; stops all music; starts it fading in over fadeMs
// while the playing one fades out. 1 when the request was made.
int32_t Sound_StartBgm();
int32_t Sound_StopBgm();
int32_t Sound_StartBgmFade(int32_t fadeMs);
void Sound_FadeOutBgm(int32_t fadeMs);
// Mode 1 sets (flag 1) or clears (flag 0) the music's held pause; mode 0 toggles its other
// pause. The music plays again only when no pause is held.
void Sound_PauseBgm(int32_t mode, int32_t flag);
// Base volume 0-10000 of both music players.
void Sound_SetBgmVolume(int32_t volume);
// Sends the duck level of the current duck mode to both music players (nothing in mode 3).
int32_t Sound_ApplyBgmDuckLevel();

// ---- everything ------------------------------------------------------------------------------
// Pauses (1) or resumes (0) music, effects and voices together.
int32_t Sound_PauseAll(int32_t flag);
// Mutes (1) or unmutes (0) the movies and every sound.
int32_t Sound_MuteAll(int32_t flag);

// ---- voices ----------------------------------------------------------------------------------
// Stops voice id (-1: every named voice) with a fade of fadeMs (0: at once).
int32_t Sound_StopVoice(int32_t fadeMs, int32_t id);
// Every named voice by a voice-stop mode of the system settings: 1 stops them at once, 2 fades
// them out over a second, any other lets them play on.
void Sound_StopVoicesInMode(uint32_t mode);
// Before a new voice: the playing ones go by the settings' mode for a new voice.
void Sound_StopVoiceForNew();
void Sound_TogglePauseVoices();
void Sound_SetVoiceVolume(int32_t volume, int32_t id);
// Whether a named voice (any, or id) plays; 0 also when no answer comes within 3,000 ms.
int32_t Sound_IsAnyVoicePlaying();
int32_t Sound_IsVoicePlaying(int32_t id);
// Plays the voice file name (folder "voice"); its length in ms, 0 when nothing plays.
int32_t Sound_PlayVoice(const char* name, int32_t panPreset, int32_t id, int32_t volume, int32_t loop);
// Plays the list on voice id at volume with a pan preset; its length in ms, 0 when nothing plays.
int32_t Sound_PlayVoiceList(const VOICELIST* list, int32_t panPreset, int32_t id, int32_t volume);
// A character's line: its volume and id from the voice volume table (0: not played), the voice
// mode's stop first, then Sound_PlayVoice. With backlog set the backlog's pending voice becomes
// name and its answer is returned (0 while no backlog has registered); otherwise the voice's
// length in ms.
int32_t Sound_PlayNamedVoice(const char* name, int32_t panPreset, int32_t idOverride, int32_t unused,
                             int32_t backlog);
// The backlog's entry for the voice of the line being shown (Sound_PlayNamedVoice with backlog
// set); the backlog registers it when it is reset. Main thread.
void Sound_SetVoiceBacklog(int32_t (*setPendingVoice)(const char* name));
