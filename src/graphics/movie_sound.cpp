// The movies' sound: a ring of one second on the sound thread's device that the library fills
// ahead of the play cursor. Positions are counted in stream frames from the ring's start, the
// cursor's own count included, so a stall of any length is measured whole. The mixer silences
// what it has played: a ring the library stops filling plays silence, not a lap of old sound.
// What the cursor passed while nothing was queued was heard as silence; the library's sound for
// that time is dropped when it comes, so the sound stays with the picture.
#include <algorithm>
#include <memory>
#include <new>

#include "platform/sound/sound_device.h"
#include "graphics/movie_internal.h"
#include "sound/sound_thread.h"

struct FILMSOUND {
  std::unique_ptr<CSndBuffer> buffer;
  uint32_t frames = 0;   // of the ring
  uint64_t written = 0;  // stream position up to which the library's sound was taken
};

namespace {

// How long a movie waits for a sound device the sound thread is still opening.
constexpr uint32_t kDeviceWaitMs = 5000;

uint64_t Played(const FILMSOUND* s) { return s->buffer->PlayedFrames(); }

}  // namespace

FILMSOUND* Movie_OpenSound(void*) {
  auto* s = new (std::nothrow) FILMSOUND;
  if (!s) return nullptr;
  SNDFORMAT f;  // 44,100 Hz 16-bit stereo
  s->frames = SND_OUTPUT_RATE;
  if (!SoundThread_CreateSharedBuffer(f, s->frames * SNDFORMAT{}.blockAlign, &s->buffer, kDeviceWaitMs)) {
    delete s;
    return nullptr;
  }
  s->buffer->SetClearPlayed(true);
  return s;
}

uint32_t Movie_WriteSound(FILMSOUND* s, const int16_t* samples, uint32_t frames) {
  if (!s || !samples) return 0;
  const uint64_t played = Played(s);
  uint32_t taken = 0;
  if (s->written < played) {
    // The cursor ran past what was queued (a stall): that time was silence; its sound goes.
    taken = static_cast<uint32_t>(std::min<uint64_t>(played - s->written, frames));
    s->written += taken;
    if (s->written < played) return taken;
  }
  const uint64_t queued = s->written - played;
  const uint32_t room = s->frames - 1 - static_cast<uint32_t>(std::min<uint64_t>(queued, s->frames - 1));
  const uint32_t n = std::min(room, frames - taken);
  // Frames the cursor passes while they are written are dropped by the ring, as above.
  s->buffer->WriteStream(s->written, samples + size_t{taken} * SND_OUTPUT_CHANNELS, n, nullptr);
  s->written += n;
  return taken + n;
}

uint32_t Movie_QueuedSound(FILMSOUND* s) {
  if (!s) return 0;
  const uint64_t played = Played(s);
  return s->written > played ? static_cast<uint32_t>(s->written - played) : 0;
}

void Movie_PlaySound(FILMSOUND* s, int32_t play) {
  if (!s) return;
  if (play) s->buffer->Play(true);
  else s->buffer->Stop();
}

void Movie_FlushSound(FILMSOUND* s) {
  if (!s) return;
  const uint64_t played = Played(s);
  if (s->written > played)
    s->buffer->WriteStream(played, nullptr, static_cast<uint32_t>(s->written - played), nullptr);
  s->written = played;
}

void Movie_SetSoundVolume(FILMSOUND* s, int32_t hundredthsDb) {
  if (s) s->buffer->SetVolume(std::clamp(hundredthsDb, SND_VOLUME_MIN, SND_VOLUME_MAX));
}

void Movie_CloseSound(FILMSOUND* s) {
  if (!s) return;
  s->buffer->Stop();
  delete s;
}
