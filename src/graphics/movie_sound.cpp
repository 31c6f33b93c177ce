// The movies' sound: a ring of one second on the sound thread's device that the library fills
// ahead of the play cursor. What has been played is silenced behind the cursor, so a ring the
// library stops filling plays silence, not old sound.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/sound/sound_device.h"
#include "graphics/movie_internal.h"
#include "sound/sound_thread.h"

struct FILMSOUND {
  std::unique_ptr<CSndBuffer> buffer;
  uint32_t frames = 0;   // of the ring
  uint64_t written = 0;  // frames written in all
  uint64_t played = 0;   // frames the cursor has passed in all
  uint32_t lastCursor = 0;
};

namespace {

constexpr uint32_t kFrameBytes = 4;

// Writes (or, with null, silences) n frames at ring frame `at`, wrapping.
void Put(FILMSOUND* s, uint32_t at, const int16_t* samples, uint32_t n) {
  if (n == 0) return;
  SNDLOCK lock;
  if (s->buffer->Lock(at * kFrameBytes, n * kFrameBytes, &lock) != SndResult::Ok) return;
  const auto* src = reinterpret_cast<const uint8_t*>(samples);
  if (src) {
    std::memcpy(lock.part1, src, lock.bytes1);
    if (lock.part2) std::memcpy(lock.part2, src + lock.bytes1, lock.bytes2);
  } else {
    std::memset(lock.part1, 0, lock.bytes1);
    if (lock.part2) std::memset(lock.part2, 0, lock.bytes2);
  }
  s->buffer->Unlock(lock);
}

// Moves the count of played frames up to the cursor and silences what was played.
void Follow(FILMSOUND* s) {
  const uint32_t cursor = s->buffer->CurrentPosition() / kFrameBytes;
  const uint32_t moved = (cursor + s->frames - s->lastCursor) % s->frames;
  Put(s, s->lastCursor, nullptr, moved);
  s->played += moved;
  s->lastCursor = cursor;
  if (s->played > s->written) s->written = s->played;  // ran dry: writing goes on at the cursor
}

}  // namespace

FILMSOUND* Movie_OpenSound(void*) {
  auto* s = new (std::nothrow) FILMSOUND;
  if (!s) return nullptr;
  SNDFORMAT f;  // 44,100 Hz 16-bit stereo
  s->frames = SND_OUTPUT_RATE;
  if (!SoundThread_CreateSharedBuffer(f, s->frames * kFrameBytes, &s->buffer)) {
    delete s;
    return nullptr;
  }
  return s;
}

uint32_t Movie_WriteSound(FILMSOUND* s, const int16_t* samples, uint32_t frames) {
  if (!s || !samples) return 0;
  Follow(s);
  const uint64_t queued = s->written - s->played;
  const uint32_t room = s->frames - 1 - static_cast<uint32_t>(std::min<uint64_t>(queued, s->frames - 1));
  const uint32_t n = std::min(room, frames);
  Put(s, static_cast<uint32_t>(s->written % s->frames), samples, n);
  s->written += n;
  return n;
}

uint32_t Movie_QueuedSound(FILMSOUND* s) {
  if (!s) return 0;
  Follow(s);
  return static_cast<uint32_t>(s->written - s->played);
}

void Movie_PlaySound(FILMSOUND* s, int32_t play) {
  if (!s) return;
  Follow(s);
  if (play) s->buffer->Play(true);
  else s->buffer->Stop();
}

void Movie_FlushSound(FILMSOUND* s) {
  if (!s) return;
  Follow(s);
  const uint64_t queued = s->written - s->played;
  Put(s, s->lastCursor, nullptr, static_cast<uint32_t>(queued));
  s->written = s->played;
}

void Movie_SetSoundVolume(FILMSOUND* s, int32_t hundredthsDb) {
  if (s) s->buffer->SetVolume(std::clamp(hundredthsDb, SND_VOLUME_MIN, SND_VOLUME_MAX));
}

void Movie_CloseSound(FILMSOUND* s) {
  if (!s) return;
  s->buffer->Stop();
  delete s;
}
