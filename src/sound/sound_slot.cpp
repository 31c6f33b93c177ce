// Effect clips (whole sounds decoded into one buffer) and the slots that play them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_wav.h"
#include "sound/ogg_file.h"
#include "sound/sound_thread.h"
#include "core/bytes.h"
#include "storage/datafile.h"

// ---- volume -------------------------------------------------------------------------------

int32_t Sound_VolumeToAttenuation(int32_t v) {
  // Zero and below is cut off first, since the logarithm has no value there; the line after keeps
  // full volume and above at no attenuation.
  if (v <= 0) return SND_VOLUME_MIN;
  if (v >= 10000) return 0;
  const float x = static_cast<float>(v) / 10000.0f;
  const float y = std::log10(x);
  // 20 * log10 gives decibels, and the factor 100 makes hundredths of them: 5000 gives -602, 1000
  // gives -2000.
  const float a = y * 20.0f * 100.0f;
  const int32_t att = static_cast<int32_t>(a);
  return att < SND_VOLUME_MIN ? SND_VOLUME_MIN : att;
}

// True only if the buffer reports back the attenuation just set. A null buffer is accepted, so a
// slot can apply its volume before it has loaded a sound.
bool Sound_SetBufferVolume(CSndBuffer* buffer, int32_t volume) {
  if (!buffer) return false;
  const int32_t att = Sound_VolumeToAttenuation(volume);
  buffer->SetVolume(att);
  return buffer->Volume() == att;
}

// ---- clips --------------------------------------------------------------------------------

namespace {

// The RIFF walk over a file image: "WAVE", its "fmt " and "data" chunks, each checked to lie
// inside the image (chunks are padded to even sizes).
struct WAVVIEW {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0, bytesPerSec = 0;
  // Points into the image handed to WalkWav, so it is valid only as long as that image is.
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
};

// Succeeds at the first "data" chunk that follows a "fmt " chunk and looks no further; a "data"
// chunk without a format before it fails the walk.
bool WalkWav(const uint8_t* image, size_t size, WAVVIEW* w) {
  if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
  // The RIFF size leaves out its own tag and size field, hence the 8. The smaller of it and the
  // real size wins, so a wrong header can't lead past the image.
  size_t end = std::min<size_t>(size, size_t{Storage_GetLe32(image + 4)} + 8);
  bool fmt = false;
  // The condition guarantees a whole chunk header before end, so avail can't wrap below zero.
  for (size_t at = 12; at + 8 <= end;) {
    const uint32_t chunk = Storage_GetLe32(image + at + 4);
    const size_t body = at + 8;
    const size_t avail = end - body;
    if (std::memcmp(image + at, "fmt ", 4) == 0) {
      if (chunk < 16 || chunk > avail) return false;
      w->tag = Storage_GetLe16(image + body);
      w->channels = Storage_GetLe16(image + body + 2);
      w->rate = Storage_GetLe32(image + body + 4);
      w->bytesPerSec = Storage_GetLe32(image + body + 8);
      w->blockAlign = Storage_GetLe16(image + body + 12);
      w->bits = Storage_GetLe16(image + body + 14);
      fmt = true;
    } else if (std::memcmp(image + at, "data", 4) == 0) {
      if (!fmt) return false;
      w->data = image + body;
      // A data chunk that claims more than is left is shortened to what is there, while other
      // chunks that overrun fail the walk.
      w->dataSize = static_cast<uint32_t>(std::min<size_t>(chunk, avail));
      return true;
    }
    if (chunk > avail) return false;
    // An odd chunk has a pad byte: a size of 5 moves on by 6.
    at = body + chunk + (chunk & 1);
  }
  return false;
}

bool LoadOggClip(const std::string& path, SOUNDCLIP* clip) {
  COggReader reader;
  if (!reader.Open(nullptr, path.c_str(), nullptr, "SE.dat")) return false;
  reader.SetLoopCount(0);
  const uint32_t capacity = reader.ByteSize();
  const int32_t channels = reader.Channels();
  if (capacity == 0 || (channels != 1 && channels != 2)) return false;
  clip->memory.reset(new (std::nothrow) uint8_t[capacity]);
  if (!clip->memory) return false;
  const uint32_t got = reader.Read(clip->memory.get(), capacity);
  clip->samples = clip->memory.get();
  clip->formatTag = 1;
  clip->channels = static_cast<uint16_t>(channels);
  clip->samplesPerSec = static_cast<uint32_t>(reader.Rate());
  clip->bitsPerSample = 16;
  clip->blockAlign = static_cast<uint16_t>(channels * 2);
  clip->avgBytesPerSec = clip->samplesPerSec * clip->blockAlign;
  clip->bytesPerSecond = static_cast<int32_t>(clip->avgBytesPerSec);
  // Counts what was really decoded, cut to whole sample frames: 1003 bytes of 16-bit stereo become
  // 1000.
  clip->size = got / clip->blockAlign * clip->blockAlign;
  clip->lengthMs = reader.LengthMs();
  clip->loaded = clip->size > 0;
  return clip->loaded;
}

// The name is tried as given, then with ".wav" added. On failure the clip may be partly filled;
// SoundThread_LoadClip clears it.
bool LoadWavClip(const std::string& path, SOUNDCLIP* clip) {
  DATAFILE* f = DataFile_Open(path.c_str(), "SE.dat");
  if (!f) f = DataFile_Open((path + ".wav").c_str(), "SE.dat");
  if (!f) return false;
  const uint32_t size = DataFile_GetSize(f);
  // An empty or oversized file leaves image null, which the read check below turns into a failure
  // after the file has been closed.
  std::unique_ptr<uint8_t[]> image(size > 0 && size <= SND_BUFFER_MAX_BYTES ? new (std::nothrow) uint8_t[size] : nullptr);
  const bool read = image && DataFile_ReadAll(f, image.get());
  DataFile_Close(f);
  WAVVIEW w;
  if (!read || !WalkWav(image.get(), size, &w)) return false;
  if (w.tag == 1) {
    // Checked before use: 1-2 channels, a rate the device takes, 8 or 16 bits.
    if (w.channels < 1 || w.channels > 2 || w.rate < SND_RATE_MIN || w.rate > SND_RATE_MAX ||
        (w.bits != 8 && w.bits != 16))
      return false;
    clip->channels = w.channels;
    clip->samplesPerSec = w.rate;
    clip->bitsPerSample = w.bits;
    // Worked out from the checked channels and bits instead of taken from the header, so it is at
    // least 1 and the divisions by it hold.
    clip->blockAlign = static_cast<uint16_t>(w.channels * w.bits / 8);
    clip->avgBytesPerSec = w.rate * clip->blockAlign;
    clip->size = w.dataSize / clip->blockAlign * clip->blockAlign;
    // The samples stay inside the file image. Moving the unique_ptr hands over ownership without
    // changing the address, so this pointer remains good for as long as the clip owns the memory.
    clip->samples = w.data;
    clip->memory = std::move(image);
  } else {
    SNDPCM16 pcm;
    if (!PlatSound_ConvertWavToPcm16(image.get(), size, &pcm) || pcm.channels < 1 || pcm.channels > 2 ||
        pcm.sampleRate < SND_RATE_MIN || pcm.sampleRate > SND_RATE_MAX)
      return false;
    const size_t bytes = pcm.samples.size() * 2;
    if (bytes == 0 || bytes > SND_BUFFER_MAX_BYTES) return false;
    clip->memory.reset(new (std::nothrow) uint8_t[bytes]);
    if (!clip->memory) return false;
    for (size_t i = 0; i < pcm.samples.size(); ++i)
      Storage_PutLe16(clip->memory.get() + i * 2, static_cast<uint16_t>(pcm.samples[i]));
    clip->channels = pcm.channels;
    clip->samplesPerSec = pcm.sampleRate;
    clip->bitsPerSample = 16;
    clip->blockAlign = static_cast<uint16_t>(pcm.channels * 2);
    clip->avgBytesPerSec = pcm.sampleRate * clip->blockAlign;
    clip->size = static_cast<uint32_t>(bytes) / clip->blockAlign * clip->blockAlign;
    clip->samples = clip->memory.get();
  }
  clip->formatTag = 1;
  clip->bytesPerSecond = static_cast<int32_t>(clip->avgBytesPerSec);
  // The product needs 64 bits, as size * 1000 passes 32 bits from about 4.3 MB. 88200 bytes at
  // 176400 a second give 500 ms.
  clip->lengthMs = static_cast<int32_t>(uint64_t{clip->size} * 1000 / clip->avgBytesPerSec);
  clip->loaded = clip->size > 0;
  return clip->loaded;
}

}  // namespace

// An .ogg beside the name is preferred; if it is absent or won't decode, the wave file is tried.
// The clip's old content is dropped first, and after a failure the clip is empty.
int32_t SoundThread_LoadClip(const char* path, SOUNDCLIP* clip) {
  if (!path || !clip) return 0;
  SoundClip_Free(clip);
  const std::string base(path);
  if (DATAFILE* probe = DataFile_Open((base + ".ogg").c_str(), "SE.dat")) {
    DataFile_Close(probe);
    if (LoadOggClip(base + ".ogg", clip)) return 1;
    SoundClip_Free(clip);
  }
  if (LoadWavClip(base, clip)) return 1;
  SoundClip_Free(clip);
  return 0;
}

void SoundClip_Free(SOUNDCLIP* clip) {
  if (!clip) return;
  *clip = SOUNDCLIP{};
}

// ---- slots --------------------------------------------------------------------------------

CSoundSlot::~CSoundSlot() { Unload(); }

// Passes on changes only, so repeated calls from Stop, Tick and Unload can't release a hold twice.
void CSoundSlot::HoldFastTick(bool on) {
  if (on == fastTickHeld_) return;
  fastTickHeld_ = on;
  SoundThread_HoldFastTick(on);
}

// The clip is only a staging copy: its samples go into the device buffer and it is freed. The old
// sound is unloaded first, so a failed load leaves the slot empty.
int32_t CSoundSlot::Load(CSndDevice* device, const char* path) {
  Unload();
  if (!device) return 0;
  SOUNDCLIP clip;
  if (!SoundThread_LoadClip(path, &clip)) return 0;
  SNDFORMAT f;
  f.formatTag = SND_FORMAT_PCM;
  f.channels = clip.channels;
  f.samplesPerSec = clip.samplesPerSec;
  f.avgBytesPerSec = clip.avgBytesPerSec;
  f.blockAlign = clip.blockAlign;
  f.bitsPerSample = clip.bitsPerSample;
  std::unique_ptr<CSndBuffer> buffer;
  SNDLOCK lk;
  if (device->CreateBuffer(f, clip.size, &buffer) != SndResult::Ok ||
      buffer->Lock(0, clip.size, &lk) != SndResult::Ok) {
    SoundClip_Free(&clip);
    return 0;
  }
  std::memcpy(lk.part1, clip.samples, lk.bytes1);
  // The lock may hand out its range in two pieces; the second continues where the first ended.
  if (lk.part2) std::memcpy(lk.part2, clip.samples + lk.bytes1, lk.bytes2);
  if (buffer->Unlock(lk) != SndResult::Ok) {
    SoundClip_Free(&clip);
    return 0;
  }
  buffer_ = std::move(buffer);
  length_ = clip.lengthMs;
  bytesPerSecond_ = clip.bytesPerSecond;
  SoundClip_Free(&clip);
  // Volume, mute and pan live in the slot and may have been set before this buffer existed. Pan
  // goes straight to the buffer because SetPan returns early for an unchanged value.
  ApplyVolume();
  buffer_->SetPan(pan_);
  return 1;
}

void CSoundSlot::Unload() {
  Stop(0);
  buffer_.reset();
  playing_ = false;
  // Stop returns at once when nothing is playing, so the hold is given up here too.
  HoldFastTick(false);
  resident_ = false;
}

bool CSoundSlot::Play(bool loop, bool rewind, int32_t fadeInMs) {
  if (!buffer_) return false;
  if (playing_) {
    // Within the guard distance from the start, a repeated request is refused and the running
    // sound goes on; past it, the sound restarts.
    if (guard_ != 0 && buffer_->CurrentPosition() <= guard_) return false;
    buffer_->Stop();
  }
  if (fadeInMs > 0) {
    fadeState_ = 1;
    fadeVolume_ = 0;
    fadeTime_ = fadeInMs;
    fadeStart_ = PlatClock_GetTickCount();
    HoldFastTick(true);
  } else {
    fadeState_ = 0;
    fadeVolume_ = 10000;
  }
  looping_ = loop;
  if (rewind) buffer_->SetCurrentPosition(0);
  // Set before the buffer starts, so a fade-in begins silent instead of with a burst at full
  // volume.
  ApplyVolume();
  if (buffer_->Play(loop) != SndResult::Ok) return false;
  startTime_ = SoundThread_Now();
  pauseBits_ = 0;
  playing_ = true;
  return true;
}

// With a fade time this only begins the fade: playing_ stays true until Tick reaches silence and
// calls Stop(0).
void CSoundSlot::Stop(int32_t fadeMs) {
  if (!playing_) return;
  if (fadeMs <= 0) {
    if (buffer_) {
      buffer_->Stop();
      buffer_->SetCurrentPosition(0);
    }
    playing_ = false;
    HoldFastTick(false);
    return;
  }
  fadeState_ = 2;
  fadeVolume_ = 10000;
  fadeTime_ = fadeMs;
  fadeStart_ = PlatClock_GetTickCount();
  HoldFastTick(true);
  ApplyVolume();
}

void CSoundSlot::Tick() {
  if (!buffer_) return;
  // A one-shot sound that has run out is noticed here. A paused buffer is stopped as well, so the
  // pause bits must be clear or a pause would pass for the end.
  if (playing_ && pauseBits_ == 0 && !looping_ && !buffer_->IsPlaying()) Stop(0);
  if (fadeState_ == 0) return;
  const uint32_t elapsed = PlatClock_GetTickCount() - fadeStart_;
  // Progress in ten-thousandths: 250 ms into a 1000 ms fade is 2500, giving volume 2500 when
  // fading in and 7500 when fading out.
  const uint64_t step = fadeTime_ > 0 ? 10000 * uint64_t{elapsed} / static_cast<uint32_t>(fadeTime_) : 10000;
  if (fadeState_ == 1) {
    fadeVolume_ = static_cast<int32_t>(std::min<uint64_t>(step, 10000));
    if (step >= 10000) {
      fadeState_ = 0;
      HoldFastTick(false);
    }
  } else {
    const int64_t v = 10000 - static_cast<int64_t>(std::min<uint64_t>(step, 20000));
    fadeVolume_ = v <= 0 ? 0 : static_cast<int32_t>(v);
    if (v <= 0) {
      Stop(0);
      fadeState_ = 0;
      HoldFastTick(false);
    }
  }
  ApplyVolume();
}

void CSoundSlot::SetVolume(int32_t volume) {
  if (volume == volume_) return;
  volume_ = volume;
  ApplyVolume();
}

void CSoundSlot::SetMute(bool on) {
  if (on == muted_) return;
  muted_ = on;
  ApplyVolume();
}

// Two independent pause reasons: mode 0 toggles bit 0, other modes set or clear bit 1. Sound
// resumes only when both are clear: toggle (1), set (3), clear (1, still paused), toggle (0,
// resumes).
void CSoundSlot::SetPaused(int32_t mode, int32_t value) {
  const uint32_t before = pauseBits_;
  if (mode == 0) pauseBits_ ^= 1u;
  else if (value != 0) pauseBits_ |= 2u;
  else pauseBits_ &= ~2u;
  if (!playing_ || !buffer_) return;
  if (before == 0 && pauseBits_ != 0) {
    // Stops the buffer alone, without the rewind of Stop(0), and playing_ stays true so the sound
    // can be resumed.
    buffer_->Stop();
  } else if (before != 0 && pauseBits_ == 0) {
    ApplyVolume();
    buffer_->Play(looping_);
  }
}

void CSoundSlot::SetPan(int32_t pan) {
  pan = std::clamp(pan, SND_PAN_LEFT, SND_PAN_RIGHT);
  if (pan == pan_) return;
  pan_ = pan;
  if (buffer_) buffer_->SetPan(pan_);
}

void CSoundSlot::SetGuardMs(int32_t ms) {
  // Turned into bytes to compare with the buffer position: 100 ms at 176400 bytes a second is
  // 17640. It uses the loaded clip's rate, so Load must come first.
  guard_ = ms > 0 ? static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(bytesPerSecond_)} * static_cast<uint32_t>(ms) / 1000)
                  : 0;
}

void CSoundSlot::ApplyVolume() {
  int32_t v = volume_;
  // The fade scales the slot's own volume: 8000 at fade 2500 plays at 2000. Mute overrides the
  // result but leaves both values, so unmuting returns to the current fade level.
  if (fadeVolume_ != 10000) v = static_cast<int32_t>(int64_t{v} * fadeVolume_ / 10000);
  if (muted_) v = 0;
  Sound_SetBufferVolume(buffer_.get(), v);
}
