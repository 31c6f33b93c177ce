// The sample game's sounds, synthesised here: the music is a short piece in three parts (an
// intro, a loop part that repeats seamlessly, an outro) at 44.1 kHz stereo. Everything is
// computed from the note lists below, so the same build tools give the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sample_sound {

constexpr int kMusicRate = 44100;
constexpr int kMusicChannels = 2;
// The stream serial numbers of the encoded files, fixed so the bytes never change.
constexpr int kIntroSerial = 0x4D4F0001;
constexpr int kLoopSerial = 0x4D4F0002;
constexpr int kOutroSerial = 0x4D4F0003;
constexpr float kMusicQuality = 0.3f;

struct NOTE {
  double start;   // seconds from the part's start
  double length;  // seconds; the note has died away at its end
  int key;        // MIDI key number (69 = 440 Hz)
  float gain;     // 0..1
  float pan;      // -1 left .. 1 right
};

// A soft plucked tone: a few harmonics under an exponential decay, with a short attack and a
// release that reaches silence at the note's end (so a loop part's end meets its start).
inline std::vector<int16_t> Render(const std::vector<NOTE>& notes, double seconds) {
  const size_t frames = static_cast<size_t>(seconds * kMusicRate);
  std::vector<float> mix(frames * 2, 0.0f);
  constexpr double kTwoPi = 6.283185307179586;
  for (const NOTE& n : notes) {
    const double freq = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
    const size_t first = static_cast<size_t>(n.start * kMusicRate);
    const size_t count = static_cast<size_t>(n.length * kMusicRate);
    const double left = n.gain * std::sqrt((1.0 - n.pan) / 2.0);
    const double right = n.gain * std::sqrt((1.0 + n.pan) / 2.0);
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      const double t = static_cast<double>(i) / kMusicRate;
      const double attack = t < 0.008 ? t / 0.008 : 1.0;
      const double remain = n.length - t;
      const double release = remain < 0.05 ? remain / 0.05 : 1.0;
      const double env = attack * release * std::exp(-3.0 * t / n.length);
      const double ph = kTwoPi * freq * t;
      const double v = env * (std::sin(ph) + 0.35 * std::sin(2 * ph) + 0.12 * std::sin(3 * ph));
      mix[(first + i) * 2] += static_cast<float>(v * left);
      mix[(first + i) * 2 + 1] += static_cast<float>(v * right);
    }
  }
  std::vector<int16_t> pcm(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    float v = mix[i] * 9000.0f;
    v = v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v;
    pcm[i] = static_cast<int16_t>(std::lround(v));
  }
  return pcm;
}

// One bar of a broken chord: the bass on the beat, the chord tones as quavers above it.
inline void Bar(std::vector<NOTE>* notes, double at, int bass, const int (&chord)[3]) {
  constexpr double kBeat = 0.5;  // 120 beats a minute
  notes->push_back({at, 4 * kBeat, bass, 0.55f, 0.0f});
  const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int i = 0; i < 8; ++i)
    notes->push_back({at + i * kBeat / 2, std::min(0.6, 4 * kBeat - i * kBeat / 2),
                      chord[order[i]] + (i >= 4 && order[i] == 2 ? 12 : 0), 0.28f, i % 2 ? 0.35f : -0.35f});
}

// Intro: two bars rising into the piece (4 s).
inline std::vector<int16_t> MusicIntro() {
  std::vector<NOTE> n;
  Bar(&n, 0.0, 48, {60, 64, 67});
  Bar(&n, 2.0, 43, {59, 62, 67});
  return Render(n, 4.0);
}

// Loop part: four bars, C - Am - F - G, with a small tune on top (8 s).
inline std::vector<int16_t> MusicLoop() {
  std::vector<NOTE> n;
  Bar(&n, 0.0, 48, {60, 64, 67});
  Bar(&n, 2.0, 45, {60, 64, 69});
  Bar(&n, 4.0, 41, {60, 65, 69});
  Bar(&n, 6.0, 43, {59, 62, 67});
  const int tune[8] = {76, 74, 72, 74, 77, 76, 74, 71};
  for (int i = 0; i < 8; ++i) n.push_back({i * 1.0, 0.95, tune[i], 0.22f, 0.1f});
  return Render(n, 8.0);
}

// Outro: the home chord, held and dying away (3 s).
inline std::vector<int16_t> MusicOutro() {
  std::vector<NOTE> n;
  n.push_back({0.0, 3.0, 48, 0.6f, 0.0f});
  n.push_back({0.0, 3.0, 60, 0.3f, -0.3f});
  n.push_back({0.1, 2.9, 64, 0.3f, 0.3f});
  n.push_back({0.2, 2.8, 67, 0.3f, -0.1f});
  n.push_back({0.3, 2.7, 72, 0.25f, 0.1f});
  return Render(n, 3.0);
}

// The chime the girl appears with: two bell tones a fourth apart at 22.05 kHz mono (1.2 s).
constexpr int kChimeRate = 22050;
constexpr int kChimeSerial = 0x4D4F0010;
inline std::vector<int16_t> Chime() {
  const size_t frames = static_cast<size_t>(1.2 * kChimeRate);
  std::vector<int16_t> pcm(frames);
  constexpr double kTwoPi = 6.283185307179586;
  const struct {
    double start, freq;
  } strikes[] = {{0.0, 1318.5}, {0.18, 1760.0}};
  for (size_t i = 0; i < frames; ++i) {
    double v = 0;
    for (const auto& s : strikes) {
      const double t = static_cast<double>(i) / kChimeRate - s.start;
      if (t < 0) continue;
      const double attack = t < 0.004 ? t / 0.004 : 1.0;
      const double env = attack * std::exp(-4.0 * t);
      v += env * (std::sin(kTwoPi * s.freq * t) + 0.4 * std::sin(kTwoPi * s.freq * 2.76 * t) * std::exp(-6.0 * t));
    }
    const double tail = static_cast<double>(frames - i) / frames < 0.05 ? (static_cast<double>(frames - i) / frames) / 0.05 : 1.0;
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(v * tail * 9000.0, -32768.0, 32767.0)));
  }
  return pcm;
}

// The girl's line at dusk, spoken at build time (the game only plays the recording).
constexpr const char* kDuskLine = "The sun is going down. Shall we walk home together?";
constexpr int kVoiceSerial = 0x4D4F0020;

}  // namespace sample_sound
