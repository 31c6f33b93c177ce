// Stand-ins for sound and movies until they exist: nothing plays. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "sound/movie.h"
#include "sound/sound.h"

void Sound_StopVoice(int32_t fadeMs, int32_t id) { Seam_Call("Sound_StopVoice", {fadeMs, id}); }
int32_t Sound_PlayVoiceList(const VOICELIST* list, int32_t panPreset, int32_t id, int32_t volume) {
  return static_cast<int32_t>(
      Seam_Call("Sound_PlayVoiceList", {Seam_Ptr(list), list ? list->count : 0, panPreset, id, volume}, 0));
}

bool Movie_IsFullScreenDone() { return Seam_Call("Movie_IsFullScreenDone", {}, 1) != 0; }
void Movie_StopFullScreen() { Seam_Call("Movie_StopFullScreen"); }
