// The sound device: secondary buffers of PCM mixed by our own mixer into one output of
// 44,100 Hz, 16-bit stereo. The real backend feeds SDL audio from its callback thread; the
// headless backend has no output and is pulled by the caller (PlatSound_RenderHeadless),
// so the mixer's time follows the frames pulled and every run is the same.
//
// Buffers
// - Hold PCM in their own format: 8-bit unsigned or 16-bit signed, 1 or 2 channels, any
//   rate from 100 to 200,000 Hz (resampled to 44,100 Hz by linear interpolation).
// - Every call takes the buffer's own lock, so the sound thread, the output callback and
//   any other thread may call them at the same time.
// - Play starts from the cursor; Stop keeps the cursor, so Stop then Play resumes where
//   the sound stopped.
// - After a non-looping play reaches its natural end the buffer is stopped and its cursor
//   reads 0: the cursor always lies inside the buffer, and a Play that follows plays the
//   whole buffer again.
//
// Mixing
// - Volume is an attenuation in hundredths of a decibel (-10000 to 0); pan runs from
//   -10000 (right side attenuated by 100 dB) to 10000 (left side attenuated). The gain of
//   a side is 10^(a / 2000) for its total attenuation a; -10000 or below is silence.
//   Mono is sent to both sides before the pan. The sum is clamped to 16 bits. One buffer
//   at 0 dB, centred, in the output format comes out bit-exact.
//
// Notifications
// - A buffer holds a list of {byte offset or SND_OFFSET_STOP, target}. The mixer works in
//   steps of at most 441 frames (10 ms). After a step has advanced the cursor, every offset
//   whose frame the cursor reached in that step fires once, in the order the cursor
//   reached them (an offset is reached when the cursor moves onto it, not when a play
//   starts on it). SND_OFFSET_STOP fires when a playing buffer is stopped and at the
//   natural end of a non-looping play, after the offsets of that step.
// - Targets run on the thread that mixes (the output callback, or the caller of
//   PlatSound_RenderHeadless) or, for a stop, on the thread that called Stop. They must be
//   quick and must not block (setting an event is the intended use). No target of a
//   buffer runs after the buffer has been destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class SndResult : int32_t {
  Ok = 0,
  InvalidParam,  // an argument out of range; nothing changed
  BadFormat,     // a buffer format the mixer does not play
  OutOfMemory,
  NoDevice,      // no output could be opened (the game then runs silent)
  NotLocked,     // Unlock without a matching Lock
  AlreadyLocked, // a second Lock before the first was unlocked
  WrongBackend,  // rendering asked of a device whose output pulls by itself
};

// The output every device produces.
constexpr uint32_t SND_OUTPUT_RATE = 44100;
constexpr uint16_t SND_OUTPUT_CHANNELS = 2;

constexpr uint16_t SND_FORMAT_PCM = 1;
constexpr uint32_t SND_BUFFER_MAX_BYTES = 0x0FFFFFFF;
constexpr uint32_t SND_RATE_MIN = 100;
constexpr uint32_t SND_RATE_MAX = 200000;
constexpr int32_t SND_VOLUME_MIN = -10000;
constexpr int32_t SND_VOLUME_MAX = 0;
constexpr int32_t SND_PAN_LEFT = -10000;
constexpr int32_t SND_PAN_RIGHT = 10000;

// Format of a buffer's samples (the layout of a wave format record without extra bytes).
struct SNDFORMAT {
  uint16_t formatTag = SND_FORMAT_PCM;  // only PCM is played
  uint16_t channels = 2;                // 1 or 2
  uint32_t samplesPerSec = SND_OUTPUT_RATE;
  uint32_t avgBytesPerSec = SND_OUTPUT_RATE * 4;  // informative; not checked
  uint16_t blockAlign = 4;                        // must equal channels * bitsPerSample / 8
  uint16_t bitsPerSample = 16;                    // 8 (unsigned) or 16 (signed)
};

constexpr uint32_t SND_OFFSET_STOP = 0xFFFFFFFFu;

struct SNDNOTIFY {
  uint32_t offset = 0;           // byte offset inside the buffer, or SND_OFFSET_STOP
  std::function<void()> target;  // quick, non-blocking; see above
};

// The one or two regions of a lock (two when the range wraps past the buffer's end).
// Unlock takes the same record with bytes1/bytes2 set to what was written.
struct SNDLOCK {
  uint8_t* part1 = nullptr;
  uint32_t bytes1 = 0;
  uint8_t* part2 = nullptr;
  uint32_t bytes2 = 0;
};

struct SNDDEVICEOPTIONS {
  // When no output opens, try SDL's "dummy" driver (for tests on machines without sound).
  bool allowDummyDriver = false;
  // Frames per output callback of the real backend, 512 to 1,024.
  uint32_t framesPerCallback = 1024;
};

class CSndMixer;
class CSndVoice;

// What one buffer is set to (CSndDevice::Buffers).
struct SNDBUFFERSTATE {
  SNDFORMAT format;
  uint32_t bytes = 0;
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
};

class CSndBuffer {
 public:
  ~CSndBuffer();
  CSndBuffer(const CSndBuffer&) = delete;
  CSndBuffer& operator=(const CSndBuffer&) = delete;

  // Locks bytes from offset (wrapping past the end into a second region). The regions
  // hold the buffer's current contents; what is written reaches the buffer at Unlock.
  // One lock at a time; bytes must be 1 to Size(), offset below Size().
  SndResult Lock(uint32_t offset, uint32_t bytes, SNDLOCK* lock);
  // Commits bytes1 and bytes2 of the regions Lock handed out (at most what was locked).
  SndResult Unlock(const SNDLOCK& written);

  SndResult Play(bool looping);  // from the cursor; while playing only the loop flag changes
  SndResult Stop();              // keeps the cursor; fires SND_OFFSET_STOP when it was playing
  SndResult SetCurrentPosition(uint32_t offset);  // offset below Size(); rounded down to a frame
  uint32_t CurrentPosition() const;               // byte offset of the frame being played
  bool IsPlaying() const;

  SndResult SetVolume(int32_t hundredthsDb);  // SND_VOLUME_MIN..SND_VOLUME_MAX
  int32_t Volume() const;                     // exactly the value last set (initially 0)
  SndResult SetPan(int32_t pan);              // SND_PAN_LEFT..SND_PAN_RIGHT
  int32_t Pan() const;

  // Replaces the notification list. Offsets must lie below Size() or be SND_OFFSET_STOP.
  SndResult SetNotificationPositions(std::vector<SNDNOTIFY> notes);

  uint32_t Size() const;
  SNDFORMAT Format() const;

  // Streams: a looping buffer used as a ring that a writer keeps filled ahead of the cursor.
  // Frame n of the stream lies at frame n % (frames of the buffer).
  // With clearing on, the mixer silences every frame once it has played it, so a ring that its
  // writer stops filling plays silence, never a lap of old sound.
  SndResult SetClearPlayed(bool on);
  // The cursor's stream position: 0 when made, moved on by every frame the cursor passes
  // (laps included); SetCurrentPosition moves it within the lap.
  uint64_t PlayedFrames() const;
  // Writes frames (null: silence) of the buffer's format at stream position at. Only frames
  // from the cursor to one lap ahead of it are written; those the cursor has already passed
  // are dropped. *landed (may be null): how many were written.
  SndResult WriteStream(uint64_t at, const void* data, uint32_t frames, uint32_t* landed);

 private:
  friend class CSndDevice;
  CSndBuffer(std::shared_ptr<CSndMixer> mixer, std::shared_ptr<CSndVoice> voice);
  std::shared_ptr<CSndMixer> mixer_;
  std::shared_ptr<CSndVoice> voice_;
};

class CSndDevice {
 public:
  ~CSndDevice();  // closes the output; buffers still alive stay usable but are silent
  CSndDevice(const CSndDevice&) = delete;
  CSndDevice& operator=(const CSndDevice&) = delete;

  // The output is shared with the rest of the desktop and always 44,100 Hz, 16-bit stereo:
  // a cooperative level and a primary format are accepted and change nothing, and the
  // primary output is never lost.
  SndResult SetCooperativeLevel(uint32_t /*level*/) { return SndResult::Ok; }
  SndResult SetPrimaryFormat(const SNDFORMAT& /*format*/) { return SndResult::Ok; }
  bool IsPrimaryLost() const { return false; }

  // A buffer of bytes (at least one frame, at most SND_BUFFER_MAX_BYTES) in format, silent,
  // stopped, cursor 0, volume 0, pan 0. A failure leaves *out empty.
  SndResult CreateBuffer(const SNDFORMAT& format, uint32_t bytes, std::unique_ptr<CSndBuffer>* out);

  bool IsHeadless() const { return sdlDevice_ == 0 && !silent_; }

  // Headless only: mixes frames of 44,100 Hz stereo into dest (2 * frames samples),
  // advancing every playing buffer and firing its notifications on this thread.
  SndResult Render(int16_t* dest, uint32_t frames);
  // Every buffer made on this device and still alive, oldest first.
  std::vector<SNDBUFFERSTATE> Buffers() const;

  struct SILENTOUTPUT;  // see silent_

 private:
  friend std::unique_ptr<CSndDevice> PlatSound_CreateDevice(const SNDDEVICEOPTIONS&, SndResult*);
  CSndDevice();
  std::shared_ptr<CSndMixer> mixer_;
  uint32_t sdlDevice_ = 0;  // 0 for the headless backend and for a device without output
  // Without any output: a thread of the device's own pulls the mix at the output's pace into
  // nothing, so buffers play and notify as they would on a sound card.
  std::unique_ptr<SILENTOUTPUT> silent_;
};

// Creates the device of the selected platform backend (Plat_SelectBackend). The headless
// device is always created. The real one opens the default output through SDL audio; when
// that fails the result is null and *result says why, and the game runs silent.
std::unique_ptr<CSndDevice> PlatSound_CreateDevice(const SNDDEVICEOPTIONS& options = {},
                                                   SndResult* result = nullptr);

// Real backend: starts SDL's audio subsystem on the calling thread (the main thread, before a
// sound thread opens its device there), and stops it again. Counted: each start that succeeded
// takes one stop. The headless backend does nothing and answers true.
bool PlatSound_StartAudio();
// After a start: when no output opens, says so in one line, and devices created until the
// last stop play to nothing, timed as ever (the subsystem stays started: still one start to
// stop). The headless backend answers true.
bool PlatSound_FallBackToDummyDriver();
void PlatSound_StopAudio();
// Frees what the audio library keeps for the calling thread; a thread that made a real device
// calls it as it ends (a thread the library did not start would leave it behind).
void PlatSound_ReleaseThreadData();

// Renders from the newest headless device still alive (the one the engine's sound thread
// made), as CSndDevice::Render does. NoDevice when there is none.
SndResult PlatSound_RenderHeadless(int16_t* dest, uint32_t frames);

// The buffers of the newest headless device still alive, oldest first (empty when there is
// none): what the engine plays, for the tests that drive it.
std::vector<SNDBUFFERSTATE> PlatSound_HeadlessBuffers();
