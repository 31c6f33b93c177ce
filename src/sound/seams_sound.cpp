// Stand-ins for sound and movies until they exist: nothing plays. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "sound/movie.h"
#include "sound/sound.h"

void Sound_StopVoice(int32_t fadeMs, int32_t id) { Seam_Call("Sound_StopVoice", {fadeMs, id}); }
int32_t Sound_Play(int32_t id, int32_t loop) {
  return static_cast<int32_t>(Seam_Call("Sound_Play", {id, loop}, 0));
}
int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t group, int32_t value) {
  return static_cast<int32_t>(Seam_Call("Sound_LoadEffect", {Seam_Ptr(name), id, panPreset, group, value}, -1));
}
int32_t Sound_PlayVoice(const char* name, int32_t panPreset, int32_t id, int32_t volume, int32_t loop) {
  return static_cast<int32_t>(Seam_Call("Sound_PlayVoice", {Seam_Ptr(name), panPreset, id, volume, loop}, 0));
}
void Sound_LoadBgm(const char* name, int32_t loop) { Seam_Call("Sound_LoadBgm", {Seam_Ptr(name), loop}); }
void Sound_StartBgmFade(int32_t ms) { Seam_Call("Sound_StartBgmFade", {ms}); }
int32_t Sound_PlayVoiceList(const VOICELIST* list, int32_t panPreset, int32_t id, int32_t volume) {
  return static_cast<int32_t>(
      Seam_Call("Sound_PlayVoiceList", {Seam_Ptr(list), list ? list->count : 0, panPreset, id, volume}, 0));
}

bool Movie_IsFullScreenDone() { return Seam_Call("Movie_IsFullScreenDone", {}, 1) != 0; }
void Movie_StopFullScreen() { Seam_Call("Movie_StopFullScreen"); }

int32_t Sound_Start(uintptr_t window) {
  return static_cast<int32_t>(Seam_Call("Sound_Start", {static_cast<int64_t>(window)}, 0));
}
void Sound_Stop() { Seam_Call("Sound_Stop"); }
void Sound_SetBgmVolume(int32_t volume) { Seam_Call("Sound_SetBgmVolume", {volume}); }
void Sound_SetGroupVolume(int32_t volume, int32_t group) { Seam_Call("Sound_SetGroupVolume", {volume, group}); }
void Sound_PauseBgm(int32_t mode, int32_t flag) { Seam_Call("Sound_PauseBgm", {mode, flag}); }
void Sound_PauseEffects(int32_t flag) { Seam_Call("Sound_PauseEffects", {flag}); }
void Sound_PauseAll(int32_t flag) { Seam_Call("Sound_PauseAll", {flag}); }
void Sound_MuteAll(int32_t flag) { Seam_Call("Sound_MuteAll", {flag}); }

void Movie_BindLibrary(uintptr_t window, int32_t load) {
  Seam_Call("Movie_BindLibrary", {static_cast<int64_t>(window), load});
}
void Movie_UnbindLibrary() { Seam_Call("Movie_UnbindLibrary"); }
void Movie_PauseAll(int32_t flag) { Seam_Call("Movie_PauseAll", {flag}); }
void Movie_DrawFullScreen() { Seam_Call("Movie_DrawFullScreen"); }
