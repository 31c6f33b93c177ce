// Stand-ins for the requests of the settings until the sound thread exists. Each reports itself
// (core/seam_trace.h); the duck-level request reports the level its mode would post (-1 for
// none).
#include "core/seam_trace.h"
#include "sound/movie.h"
#include "sound/sound.h"
#include "storage/sys_settings.h"

void Sound_SetVoiceVolume(int32_t volume, int32_t id) { Seam_Call("Sound_SetVoiceVolume", {volume, id}); }

int32_t Sound_ApplyBgmDuckLevel() {
  const int32_t mode = (ConfigFlags >> 18) & 3;
  int64_t level = -1;
  if (mode == 0) level = 0;
  if (mode == 1) level = BgmDuckLevel;
  if (mode == 2) level = BgmDuckLevel != 0 ? BgmDuckLevel : BgmDuckFallback;
  return static_cast<int32_t>(Seam_Call("Sound_ApplyBgmDuckLevel", {level}, 0));
}

void Movie_SetVolume(CMoviePlayer* player, int32_t volume) {
  Seam_Call("Movie_SetVolume", {Seam_Ptr(player), volume});
}
