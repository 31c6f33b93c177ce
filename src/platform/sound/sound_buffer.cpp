// Buffer calls: each takes the voice's lock; notifications of a Stop run after it is let go.
#include <algorithm>
#include <cstring>

#include "platform/sound/sound_mixer.h"

// Shares ownership of the mixer and the voice, so the calls below stay valid after the CSndDevice
// that made the buffer is gone.
CSndBuffer::CSndBuffer(std::shared_ptr<CSndMixer> mixer, std::shared_ptr<CSndVoice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

CSndBuffer::~CSndBuffer() { mixer_->Detach(voice_); }

// Hands out a copy in scratch instead of the live data. The mutex is released on return, so
// v.locked is what keeps the region reserved until Unlock. *lock is cleared first, which leaves
// empty regions after any failure but a null lock.
SndResult CSndBuffer::Lock(uint32_t offset, uint32_t bytes, SNDLOCK* lock) {
  if (lock == nullptr) return SndResult::InvalidParam;
  *lock = SNDLOCK{};
  CSndVoice& v = *voice_;
  std::lock_guard<std::mutex> guard(v.lock);
  if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return SndResult::InvalidParam;
  if (v.locked) return SndResult::AlreadyLocked;
  // In a 1000-byte buffer, locking 300 bytes at 900 gives first = 100 and second = 200, the latter
  // taken from the buffer's start.
  const uint32_t first = std::min(bytes, v.bytes - offset);
  const uint32_t second = bytes - first;
  try {
    if (v.scratch.size() < bytes) v.scratch.resize(bytes);
  } catch (...) {
    return SndResult::OutOfMemory;
  }
  std::memcpy(v.scratch.data(), v.data.get() + offset, first);
  if (second > 0) std::memcpy(v.scratch.data() + first, v.data.get(), second);
  v.locked = true;
  v.lockOffset = offset;
  v.lockBytes1 = first;
  v.lockBytes2 = second;
  lock->part1 = v.scratch.data();
  lock->bytes1 = first;
  lock->part2 = second > 0 ? v.scratch.data() + first : nullptr;
  lock->bytes2 = second;
  return SndResult::Ok;
}

// part1 must be the scratch pointer Lock returned. A rejected record leaves the lock held, so the
// caller can call again with corrected sizes.
SndResult CSndBuffer::Unlock(const SNDLOCK& written) {
  CSndVoice& v = *voice_;
  std::lock_guard<std::mutex> guard(v.lock);
  if (!v.locked || written.part1 != v.scratch.data()) return SndResult::NotLocked;
  if (written.bytes1 > v.lockBytes1 || written.bytes2 > v.lockBytes2) return SndResult::InvalidParam;
  if (written.bytes2 > 0 && written.part2 != v.scratch.data() + v.lockBytes1) return SndResult::InvalidParam;
  std::memcpy(v.data.get() + v.lockOffset, v.scratch.data(), written.bytes1);
  if (written.bytes2 > 0) std::memcpy(v.data.get(), v.scratch.data() + v.lockBytes1, written.bytes2);
  v.locked = false;
  // Stream rings keep their scratch for the next refill; a whole large clip does not.
  constexpr size_t kKeepScratch = 1u << 20;
  // Swapping with an empty vector releases the memory, which clear() would not do. The pointers
  // from Lock are invalid from here on.
  if (v.scratch.size() > kKeepScratch) std::vector<uint8_t>().swap(v.scratch);
  return SndResult::Ok;
}

SndResult CSndBuffer::Play(bool looping) {
  std::lock_guard<std::mutex> guard(voice_->lock);
  voice_->looping = looping;
  voice_->playing = true;
  return SndResult::Ok;
}

SndResult CSndBuffer::Stop() {
  // Targets are copied out under the lock and fired after it: one that calls back into this buffer
  // would otherwise deadlock on the mutex. A second Stop returns early and fires nothing.
  std::vector<SNDPENDING> pending;
  {
    std::lock_guard<std::mutex> guard(voice_->lock);
    if (!voice_->playing) return SndResult::Ok;
    voice_->playing = false;
    for (const SNDNOTIFY& note : voice_->notes) {
      if (note.offset == SND_OFFSET_STOP) pending.push_back({0, note.target});
    }
  }
  if (!pending.empty()) mixer_->Fire(pending);
  return SndResult::Ok;
}

SndResult CSndBuffer::SetCurrentPosition(uint32_t offset) {
  CSndVoice& v = *voice_;
  std::lock_guard<std::mutex> guard(v.lock);
  if (offset >= v.bytes) return SndResult::InvalidParam;
  // An offset inside a trailing partial frame is where a finished play would leave the cursor.
  const uint32_t frame = offset / v.format.blockAlign;
  // The cursor is 32.32 fixed point with the whole frame in the high half. With 10 bytes and a
  // blockAlign of 4 there are 2 frames, so offset 9 gives frame 2, which becomes 0.
  v.position = uint64_t{frame < v.frames ? frame : 0} << 32;
  // Keeps the lap and replaces the frame within it. With 1000 frames and played at 2300, seeking
  // to frame 100 adds 100 - 300, and the unsigned wraparound yields 2100.
  v.played += (v.position >> 32) - v.played % v.frames;
  return SndResult::Ok;
}

uint32_t CSndBuffer::CurrentPosition() const {
  std::lock_guard<std::mutex> guard(voice_->lock);
  return static_cast<uint32_t>(voice_->position >> 32) * voice_->format.blockAlign;
}

bool CSndBuffer::IsPlaying() const {
  std::lock_guard<std::mutex> guard(voice_->lock);
  return voice_->playing;
}

SndResult CSndBuffer::SetVolume(int32_t hundredthsDb) {
  if (hundredthsDb < SND_VOLUME_MIN || hundredthsDb > SND_VOLUME_MAX) return SndResult::InvalidParam;
  std::lock_guard<std::mutex> guard(voice_->lock);
  voice_->volume = hundredthsDb;
  // Gains depend on volume and pan together, so both setters recompute them before letting go of
  // the lock.
  voice_->UpdateGains();
  return SndResult::Ok;
}

int32_t CSndBuffer::Volume() const {
  std::lock_guard<std::mutex> guard(voice_->lock);
  return voice_->volume;
}

SndResult CSndBuffer::SetPan(int32_t pan) {
  if (pan < SND_PAN_LEFT || pan > SND_PAN_RIGHT) return SndResult::InvalidParam;
  std::lock_guard<std::mutex> guard(voice_->lock);
  voice_->pan = pan;
  voice_->UpdateGains();
  return SndResult::Ok;
}

int32_t CSndBuffer::Pan() const {
  std::lock_guard<std::mutex> guard(voice_->lock);
  return voice_->pan;
}

SndResult CSndBuffer::SetNotificationPositions(std::vector<SNDNOTIFY> notes) {
  std::lock_guard<std::mutex> guard(voice_->lock);
  // Every offset is checked before the list is replaced, so one bad entry leaves the old list in
  // force.
  for (const SNDNOTIFY& note : notes) {
    if (note.offset != SND_OFFSET_STOP && note.offset >= voice_->bytes) return SndResult::InvalidParam;
  }
  voice_->notes = std::move(notes);
  return SndResult::Ok;
}

// Size and format need no lock: CreateBuffer sets them before the voice is attached to the mixer.
uint32_t CSndBuffer::Size() const { return voice_->bytes; }

SNDFORMAT CSndBuffer::Format() const { return voice_->format; }

SndResult CSndBuffer::SetClearPlayed(bool on) {
  std::lock_guard<std::mutex> guard(voice_->lock);
  voice_->clearPlayed = on;
  return SndResult::Ok;
}

uint64_t CSndBuffer::PlayedFrames() const {
  std::lock_guard<std::mutex> guard(voice_->lock);
  return voice_->played;
}

SndResult CSndBuffer::WriteStream(uint64_t at, const void* data, uint32_t frames, uint32_t* landed) {
  if (landed) *landed = 0;
  CSndVoice& v = *voice_;
  std::lock_guard<std::mutex> guard(v.lock);
  // A pending Unlock would copy its older snapshot over whatever was written here.
  if (v.locked) return SndResult::AlreadyLocked;
  // Under the voice's lock the cursor stands still: what it has passed is dropped here, so it
  // can never land behind the cursor and sound a lap late.
  const uint64_t from = std::max(at, v.played);
  // With a 1000-frame ring and played at 2300, writing 500 frames at 2200 covers 2300 to 2700: the
  // source is read from its frame 100 and *landed is 400.
  const uint64_t to = std::min(at + frames, v.played + v.frames);
  const uint32_t align = v.format.blockAlign;
  const uint8_t silence = v.format.bitsPerSample == 8 ? 0x80 : 0;
  for (uint64_t f = from; f < to;) {
    const uint32_t ring = static_cast<uint32_t>(f % v.frames);
    // Stops each copy at the ring's end, so a range that wraps takes a second pass from frame 0.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(to - f, v.frames - ring));
    uint8_t* dst = v.data.get() + size_t{ring} * align;
    if (data) std::memcpy(dst, static_cast<const uint8_t*>(data) + static_cast<size_t>(f - at) * align, size_t{n} * align);
    else std::memset(dst, silence, size_t{n} * align);
    f += n;
  }
  if (landed && to > from) *landed = static_cast<uint32_t>(to - from);
  return SndResult::Ok;
}
