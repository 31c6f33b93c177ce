#include "support/sound_probe.h"

#include "sound/sound.h"
#include "sound/sound_thread.h"

std::vector<SNDBUFFERSTATE> SoundProbe_Buffers() {
  if (!Sound_IsRunning()) return {};
  // The thread serves its queue in order: once a query is answered, every earlier request ran.
  Sound_IsAnyVoicePlaying();
  return PlatSound_HeadlessBuffers();
}

bool SoundProbe_MusicPlays() {
  const std::vector<SNDBUFFERSTATE> b = SoundProbe_Buffers();
  return b.size() >= 2 && (b[0].playing || b[1].playing);
}

int32_t SoundProbe_MusicVolume() {
  const std::vector<SNDBUFFERSTATE> b = SoundProbe_Buffers();
  if (b.size() < 2 || b[0].volume != b[1].volume) return 1;
  return b[0].volume;
}

int32_t SoundProbe_Attenuation(int32_t volume) { return Sound_VolumeToAttenuation(volume); }
