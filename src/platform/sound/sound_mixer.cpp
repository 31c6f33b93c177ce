#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t SndMix_GainQ15(int32_t attenuation) {
  if (attenuation <= SND_VOLUME_MIN) return 0;
  if (attenuation >= 0) return 32768;
  return static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, attenuation / 2000.0)));
}

void CSndVoice::UpdateGains() {
  // A positive pan attenuates the left side, a negative one the right side.
  gainLeft = SndMix_GainQ15(volume - std::max(pan, 0));
  gainRight = SndMix_GainQ15(volume + std::min(pan, 0));
}

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;

template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* data, uint32_t frame, int32_t& left, int32_t& right) {
  if constexpr (Bits == 16) {
    int16_t s[Channels];
    std::memcpy(s, data + size_t{frame} * Channels * 2, sizeof s);
    left = s[0];
    right = s[Channels - 1];
  } else {
    const uint8_t* p = data + size_t{frame} * Channels;
    left = (int32_t{p[0]} - 128) * 256;
    right = (int32_t{p[Channels - 1]} - 128) * 256;
  }
}

// a + (b - a) * frac, with 16 bits of the fraction, rounded toward minus infinity.
inline int32_t Lerp(int32_t a, int32_t b, uint32_t frac) {
  return a + static_cast<int32_t>((int64_t{b - a} * (frac >> 16)) >> 16);
}

inline void Accumulate(int32_t* acc, int32_t left, int32_t right, int32_t gainLeft, int32_t gainRight) {
  // |sample| <= 32768 and gain <= 32768, so the product fits in 32 bits.
  acc[0] += (left * gainLeft + 16384) >> 15;
  acc[1] += (right * gainRight + 16384) >> 15;
}

// count frames where every frame read lies inside the data.
template <int Bits, int Channels, bool Interp>
void MixRun(const uint8_t* data, uint64_t& pos, uint64_t step, int32_t gainLeft, int32_t gainRight,
            int32_t* acc, uint32_t count) {
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t i = static_cast<uint32_t>(pos >> 32);
    int32_t left, right;
    ReadFrame<Bits, Channels>(data, i, left, right);
    if constexpr (Interp) {
      const uint32_t frac = static_cast<uint32_t>(pos);
      if (frac != 0) {
        int32_t left1, right1;
        ReadFrame<Bits, Channels>(data, i + 1, left1, right1);
        left = Lerp(left, left1, frac);
        right = Lerp(right, right1, frac);
      }
    }
    Accumulate(acc + 2 * j, left, right, gainLeft, gainRight);
    pos += step;
  }
}

// Mixes a voice; returns true when a non-looping play reached its end. *wraps counts
// the times the cursor went round a looping buffer.
template <int Bits, int Channels, bool Interp>
bool MixVoiceFrames(CSndVoice& v, int32_t* acc, uint32_t n, uint64_t* wraps) {
  const uint8_t* data = v.data.get();
  const uint64_t end = uint64_t{v.frames} << 32;
  // Interpolation reads the frame after the current one, so runs stop one frame short.
  const uint64_t limit = Interp ? end - kOne : end;
  uint32_t j = 0;
  while (j < n) {
    if (v.position < limit) {
      const uint64_t room = (limit - v.position + v.step - 1) / v.step;
      const uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(room, n - j));
      MixRun<Bits, Channels, Interp>(data, v.position, v.step, v.gainLeft, v.gainRight, acc + 2 * j, k);
      j += k;
      continue;
    }
    if (v.position >= end) {
      if (!v.looping) return true;
      v.position -= end;
      ++*wraps;
      continue;
    }
    // Interpolating on the last frame: its neighbour is the first frame when looping, else itself.
    int32_t left, right;
    ReadFrame<Bits, Channels>(data, v.frames - 1, left, right);
    const uint32_t frac = static_cast<uint32_t>(v.position);
    if (frac != 0 && v.looping) {
      int32_t left1, right1;
      ReadFrame<Bits, Channels>(data, 0, left1, right1);
      left = Lerp(left, left1, frac);
      right = Lerp(right, right1, frac);
    }
    Accumulate(acc + 2 * j, left, right, v.gainLeft, v.gainRight);
    v.position += v.step;
    ++j;
  }
  while (v.position >= end) {
    if (!v.looping) return true;
    v.position -= end;
    ++*wraps;
  }
  return false;
}

using MixFn = bool (*)(CSndVoice&, int32_t*, uint32_t, uint64_t*);

// Silences n frames (at most the buffer) from frame first, wrapping past the end.
void ClearFrames(CSndVoice& v, uint32_t first, uint64_t n) {
  const uint32_t align = v.format.blockAlign;
  const uint8_t silence = v.format.bitsPerSample == 8 ? 0x80 : 0;
  const uint32_t head = static_cast<uint32_t>(std::min<uint64_t>(n, v.frames - first));
  std::memset(v.data.get() + size_t{first} * align, silence, size_t{head} * align);
  std::memset(v.data.get(), silence, static_cast<size_t>(n - head) * align);
}

MixFn PickMix(const CSndVoice& v) {
  const bool interp = v.step != kOne;
  const bool wide = v.format.bitsPerSample == 16;
  const bool stereo = v.format.channels == 2;
  static const MixFn table[8] = {
      MixVoiceFrames<8, 1, false>,  MixVoiceFrames<8, 1, true>,  MixVoiceFrames<8, 2, false>,
      MixVoiceFrames<8, 2, true>,   MixVoiceFrames<16, 1, false>, MixVoiceFrames<16, 1, true>,
      MixVoiceFrames<16, 2, false>, MixVoiceFrames<16, 2, true>,
  };
  return table[(wide ? 4 : 0) + (stereo ? 2 : 0) + (interp ? 1 : 0)];
}

// Mixes one run of a playing voice and notes the notifications it reached.
void MixOnce(CSndVoice& v, int32_t* acc, uint32_t frames, std::vector<SNDPENDING>* pending) {
  const uint64_t startFrame = v.position >> 32;
  uint64_t wraps = 0;
  const bool ended = PickMix(v)(v, acc, frames, &wraps);

  // How far the cursor travelled in frames; at a natural end it reached the last frame.
  const uint64_t travelled =
      ended ? v.frames - 1 - startFrame : wraps * v.frames + (v.position >> 32) - startFrame;
  v.played += travelled;
  if (v.clearPlayed) ClearFrames(v, static_cast<uint32_t>(startFrame), std::min<uint64_t>(travelled, v.frames));
  const size_t first = pending->size();
  const uint32_t align = v.format.blockAlign;
  for (const SNDNOTIFY& note : v.notes) {
    if (note.offset == SND_OFFSET_STOP) continue;
    const uint64_t frame = std::min<uint64_t>(note.offset / align, v.frames - 1);
    // Distance from the start cursor to the offset; an offset under the start cursor is
    // reached only after a whole round.
    uint64_t distance = (frame + v.frames - startFrame) % v.frames;
    if (distance == 0) distance = v.frames;
    if (distance <= travelled) pending->push_back({distance, note.target});
  }
  if (ended) {
    v.playing = false;
    v.position = 0;
    for (const SNDNOTIFY& note : v.notes) {
      if (note.offset == SND_OFFSET_STOP) pending->push_back({uint64_t{v.frames} + 1, note.target});
    }
  }
  std::stable_sort(pending->begin() + static_cast<std::ptrdiff_t>(first), pending->end(),
                   [](const SNDPENDING& a, const SNDPENDING& b) { return a.order < b.order; });
}

}  // namespace

void SndMix_Voice(CSndVoice& v, int32_t* acc, uint32_t frames, std::vector<SNDPENDING>* pending) {
  if (!v.playing || v.frames == 0 || frames == 0) return;
  if (!v.clearPlayed) {
    MixOnce(v, acc, frames, pending);
    return;
  }
  // A ring that silences what it played is mixed a lap at most at a time, so a frame is never
  // heard twice in one step, however short the ring.
  const uint64_t end = uint64_t{v.frames} << 32;
  while (frames > 0 && v.playing) {
    const uint64_t toEnd = (end - v.position + v.step - 1) / v.step;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, std::max<uint64_t>(toEnd, 1)));
    MixOnce(v, acc, n, pending);
    acc += size_t{n} * 2;
    frames -= n;
  }
}

CSndMixer::CSndMixer() {
  accumulator_.resize(size_t{kStepFrames} * 2);
  pending_.reserve(64);
}

void CSndMixer::Attach(const std::shared_ptr<CSndVoice>& voice) {
  std::lock_guard<std::recursive_mutex> dispatch(dispatch_);
  std::lock_guard<std::mutex> guard(voicesLock_);
  voices_.push_back(voice);
}

void CSndMixer::Detach(const std::shared_ptr<CSndVoice>& voice) {
  std::lock_guard<std::recursive_mutex> dispatch(dispatch_);
  std::lock_guard<std::mutex> guard(voicesLock_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

std::vector<SNDBUFFERSTATE> CSndMixer::States() const {
  std::lock_guard<std::mutex> guard(voicesLock_);
  std::vector<SNDBUFFERSTATE> out;
  out.reserve(voices_.size());
  for (const std::shared_ptr<CSndVoice>& voice : voices_) {
    std::lock_guard<std::mutex> voiceGuard(voice->lock);
    SNDBUFFERSTATE s;
    s.format = voice->format;
    s.bytes = voice->bytes;
    s.playing = voice->playing;
    s.looping = voice->looping;
    s.volume = voice->volume;
    s.pan = voice->pan;
    out.push_back(s);
  }
  return out;
}

void CSndMixer::Render(int16_t* dest, uint32_t frames) {
  while (frames > 0) {
    const uint32_t n = std::min(frames, kStepFrames);
    MixStep(dest, n);
    dest += size_t{n} * 2;
    frames -= n;
  }
}

void CSndMixer::MixStep(int16_t* dest, uint32_t frames) {
  std::lock_guard<std::recursive_mutex> dispatch(dispatch_);
  int32_t* acc = accumulator_.data();
  std::fill(acc, acc + size_t{frames} * 2, 0);
  {
    std::lock_guard<std::mutex> guard(voicesLock_);
    for (const std::shared_ptr<CSndVoice>& voice : voices_) {
      std::lock_guard<std::mutex> voiceGuard(voice->lock);
      SndMix_Voice(*voice, acc, frames, &pending_);
    }
  }
  for (size_t i = 0; i < size_t{frames} * 2; ++i) {
    dest[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
  }
  Fire(pending_);
}

void CSndMixer::Fire(std::vector<SNDPENDING>& pending) {
  std::lock_guard<std::recursive_mutex> dispatch(dispatch_);
  // A target may stop a buffer, which fires again through here: work on a moved list.
  std::vector<SNDPENDING> run;
  run.swap(pending);
  for (SNDPENDING& p : run) {
    if (p.target) p.target();
  }
  run.clear();
  if (pending.empty()) pending.swap(run);  // keep the capacity for the next step
}
