// The sound thread: it owns the sound device, two music players used in turn, the voice
// players and 19 effect slots. It sleeps in one wait on its stream-refill events and its
// message queue (300 ms, or 100 ms while a fade or a duck ramp runs), serves every queued
// request (sound_protocol.h) and then ticks fades, ducking and the ends of clips and streams.
//
// The body is one step (wait, serve, tick): SoundThread_Main runs it in a loop on the real
// thread, and a test can run it on its own thread with the headless device, pulling the mix
// and stepping the virtual clock in between.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/sound_device.h"
#include "platform/thread.h"
#include "sound/sound_stream.h"

class CSndBuffer;
class CSndDevice;

// ---- the segment-event table --------------------------------------------------------------

inline constexpr int kSegmentEventMax = 256;

void SoundThread_InitEvents();
// A new auto-reset event "MVSTEnnnn" for a player's segment 0-3; null when the table is full.
PLATEVENT* SoundThread_CreateEvent(CSoundStream* player, int32_t segment);
PLATEVENT* SoundThread_StopEvent();
void SoundThread_ResetEvents(CSoundStream* player);
// With a player, closes its events; with null, every event and the stop event.
void SoundThread_FreeEvents(CSoundStream* player);
void SoundThread_HoldFastTick(bool on);
int32_t SoundThread_EventCount();
uint32_t SoundThread_TimeoutMs();
// 0 on time-out or error, 1 when a message is queued, 2 when a refill failed. Refills of fired
// segment events happen inside. maxWaitMs caps the table's time-out (a stepping test passes 0).
int32_t SoundThread_Wait(uint32_t maxWaitMs = PLAT_INFINITE);

// ---- volume -------------------------------------------------------------------------------

// Sets a buffer's attenuation from a linear volume 0-10000; true when the buffer reports
// exactly that attenuation back.
bool Sound_SetBufferVolume(CSndBuffer* buffer, int32_t volume);
// The attenuation in hundredths of a decibel that a linear volume gives.
int32_t Sound_VolumeToAttenuation(int32_t volume);

// ---- effect clips and slots ---------------------------------------------------------------

struct SOUNDCLIP {
  bool loaded = false;
  uint32_t size = 0;  // bytes of samples
  int32_t lengthMs = 0;
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::unique_ptr<uint8_t[]> memory;
  const uint8_t* samples = nullptr;
  int32_t bytesPerSecond = 0;
};

// Decodes a whole effect clip (path + ".ogg", else path or path + ".wav"; default archive
// SE.dat). 1 on success.
int32_t SoundThread_LoadClip(const char* path, SOUNDCLIP* clip);
void SoundClip_Free(SOUNDCLIP* clip);

class CSoundSlot {
 public:
  CSoundSlot() = default;
  virtual ~CSoundSlot();
  CSoundSlot(const CSoundSlot&) = delete;
  CSoundSlot& operator=(const CSoundSlot&) = delete;

  int32_t Load(CSndDevice* device, const char* path);
  void Unload();
  bool Play(bool loop, bool rewind, int32_t fadeInMs);
  void Stop(int32_t fadeMs);
  void Tick();
  void SetVolume(int32_t volume);
  void SetMute(bool on);
  void SetPaused(int32_t mode, int32_t value);
  void SetPan(int32_t pan);
  bool IsFree() const { return !buffer_ || !playing_; }
  void ApplyVolume();

  bool HasClip() const { return buffer_ != nullptr; }
  bool IsPlaying() const { return playing_; }
  bool IsLooping() const { return looping_; }
  int32_t Id() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  bool Resident() const { return resident_; }
  void SetResident(bool r) { resident_ = r; }
  int32_t Group() const { return group_; }
  void SetGroup(int32_t g) { group_ = g; }
  void SetGuardMs(int32_t ms);
  uint32_t PauseBits() const { return pauseBits_; }
  int32_t FadeVolume() const { return fadeVolume_; }
  int32_t Volume() const { return volume_; }
  int32_t Pan() const { return pan_; }
  bool Muted() const { return muted_; }
  CSndBuffer* Buffer() const { return buffer_.get(); }

 private:
  void HoldFastTick(bool on);

  std::unique_ptr<CSndBuffer> buffer_;
  uint32_t startTime_ = 0;
  int32_t length_ = 0;
  int32_t volume_ = 10000;
  int32_t fadeVolume_ = 10000;
  int32_t fadeTime_ = 0;
  uint32_t fadeStart_ = 0;
  int32_t fadeState_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  uint32_t pauseBits_ = 0;
  int32_t id_ = 0;
  int32_t pan_ = 0;
  bool fastTickHeld_ = false;
  bool muted_ = false;
  bool resident_ = false;
  int32_t group_ = 0;
  uint32_t guard_ = 0;
  int32_t bytesPerSecond_ = 0;
};

// ---- the thread ---------------------------------------------------------------------------

inline constexpr int kSoundSlots = 19;

struct SOUNDTHREAD {
  std::unique_ptr<CSndDevice> device;
  std::unique_ptr<CSoundStream> musicA;
  std::unique_ptr<CSoundStream> musicB;
  int32_t loaded = 1;   // 1 A, 2 B
  int32_t playing = 0;  // 0 none, 1 A, 2 B
  CSoundStream* voices = nullptr;  // newest first
  std::unique_ptr<CSoundSlot> slots[kSoundSlots];
  bool paused = false;
  bool muted = false;
  uintptr_t window = 0;
  uint32_t maxWaitMs = PLAT_INFINITE;  // a stepping test sets 0: the wait never sleeps
  bool quit = false;
};

// Error codes posted to the window with WMU_ERROR.
inline constexpr uint32_t kSoundErrorDevice = 0x80000000u;
inline constexpr uint32_t kSoundErrorSlots = 0x110001u;
// Posts WMU_ERROR with code to the main window.
void SoundThread_PostError(uint32_t code);

// Makes the thread's sound device; null restores the platform's (tests use it to make the
// device fail).
using SoundDeviceFactory = std::unique_ptr<CSndDevice> (*)();
void SoundThread_SetDeviceFactory(SoundDeviceFactory factory);

// Start: the device, the events, both music players and the slots. On failure posts WMU_ERROR
// to the window, frees what was made and returns false.
bool SoundThread_Init(SOUNDTHREAD* t, uintptr_t window);
// One pass: wait, serve every queued message, tick. False once the quit message was served
// (everything is then freed).
bool SoundThread_Step(SOUNDTHREAD* t);
void SoundThread_Serve(SOUNDTHREAD* t, uint32_t message, uintptr_t wparam, intptr_t lparam);
void SoundThread_Tick(SOUNDTHREAD* t);
void SoundThread_Free(SOUNDTHREAD* t);
// The thread procedure (param: the window handle). Returns when the thread ends.
uint32_t SoundThread_Main(void* window);

// A buffer on the running thread's device, for another thread (the movies' sound); false while
// the thread has no device.
bool SoundThread_CreateSharedBuffer(const SNDFORMAT& format, uint32_t bytes, std::unique_ptr<CSndBuffer>* out);

// The logical clock of the main thread, read safely from the sound thread.
uint32_t SoundThread_Now();
