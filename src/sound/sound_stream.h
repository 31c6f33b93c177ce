// The stream player: music and voices played from a looping buffer of nine seconds, fed three
// seconds at a time from a WAV file, a COggReader (intro, loop part, outro) or a
// COggListReader (voice files back to back). It carries the volume chain: a base volume, the
// duck factor that lowers music while a voice plays, and a fade factor, with pause bits, mute
// and pan. Everything runs on the sound thread except SetPaused, GetPositionFrames and
// PlaysNow, which the main thread may call on a music player; every call takes the player's
// own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/thread.h"
#include "sound/ogg_file.h"

class CSndBuffer;
class CSndDevice;
struct DATAFILE;
struct VOICELIST;

inline constexpr uint32_t kStreamBytesPerSecond = 176400;
inline constexpr uint32_t kStreamSegmentBytes = 529200;           // three seconds
inline constexpr uint32_t kStreamRingBytes = 3 * kStreamSegmentBytes;  // nine seconds
inline constexpr uint32_t kStreamStagingBytes = kStreamSegmentBytes + 1024;

enum class StreamKind : int32_t { Music = 0, Voice = 1 };

class CSoundStream {
 public:
  // A music player, or a voice player linked in front of *head.
  explicit CSoundStream(StreamKind kind, CSoundStream** head = nullptr);
  virtual ~CSoundStream();
  CSoundStream(const CSoundStream&) = delete;
  CSoundStream& operator=(const CSoundStream&) = delete;

  // The ring, its segment events and notifications, the staging block and the ogg reader.
  // False on any failure (the player is then released and never plays).
  bool CreateBuffer(CSndDevice* device);
  bool Open(const char* name, bool loop);
  bool OpenVoiceList(const VOICELIST* list);
  void SetLeadIn(int32_t ms);
  bool DecodeNext();
  bool WriteSegment(int32_t segment);
  bool Play(int32_t fadeInMs);
  void Stop(int32_t fadeMs);
  void Tick(bool voicePlays);
  void SetVolume(int32_t volume);
  void SetPan(int32_t pan);
  void SetMute(bool on);
  void StartDuck(uint32_t duckWord);
  void SetDuckLevel(uint32_t duckWord);
  void SetPaused(int32_t mode, int32_t value);
  int32_t GetPositionMs();
  int32_t GetPositionFrames();
  // IsPlaying under the player's lock, for the main thread.
  bool PlaysNow();
  void Release();
  // Unlinks from the voice list at *head, then releases.
  void Destroy(CSoundStream** head);

  bool IsOpen() const { return open_; }
  bool IsPlaying() const { return playing_; }
  bool HasStaged() const { return staged_; }
  bool HasBuffer() const { return buffer_ != nullptr; }
  int32_t LengthMs() const { return length_; }
  int32_t Id() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  CSoundStream* Next() const { return next_; }
  uint32_t PauseBits() const { return pauseBits_; }
  int32_t EffectiveVolume() const { return effective_; }
  int32_t DuckVolume() const { return duckVolume_; }
  int32_t FadeVolume() const { return fadeVolume_; }
  const uint8_t* Staging() const { return staging_.get(); }

 private:
  // The bytes played since the start (lock held).
  int64_t PlayedBytes();
  bool OpenSource(const char* name, bool loop);
  bool OpenList(const VOICELIST* list);
  bool OpenWav(const char* path, const char* archive, const struct BGMDEF* def);
  void CloseSource();
  bool ReadSource();
  uint32_t ReadWav(uint8_t* out, uint32_t n);
  void Widen(const uint8_t* src, uint32_t srcFrames, uint8_t* out, uint32_t outFrames);
  void StopNow();
  void ApplyVolume(bool changed);
  void HoldFastTick(bool on);
  void DuckStep();
  bool PrepareScratch();

  mutable CPlatCriticalSection lock_;
  StreamKind kind_;
  bool open_ = false;
  bool mono_ = false;
  bool loop_ = false;
  bool mulaw_ = false;
  DATAFILE* file_ = nullptr;
  uint32_t dataSize_ = 0;
  int32_t dataStart_ = 0;
  int32_t firstStart_ = 0;      // where the first pass starts (the definition's start)
  uint32_t firstRemaining_ = 0;
  uint32_t remaining_ = 0;
  int32_t rate_ = 0;
  int32_t loopStart_ = 0;
  int32_t loopEnd_ = 0;
  int32_t length_ = 0;
  int32_t sourceKind_ = 0;  // 1 WAV, 2 COggReader, 4 COggListReader
  std::unique_ptr<COggReader> ogg_;
  std::unique_ptr<COggListReader> list_;
  uint32_t leadInLeft_ = 0;
  std::unique_ptr<CSndBuffer> buffer_;
  PLATEVENT* events_[4] = {};
  uint32_t startTime_ = 0;
  int32_t baseVolume_ = 10000;
  int32_t duckVolume_ = 10000;
  int32_t duckTarget_ = 10000;
  int32_t duckFrom_ = 10000;
  int32_t duckStep_ = 0;
  int32_t duckState_ = 0;
  int32_t fadeVolume_ = 10000;
  int32_t fadeTime_ = 0;
  uint32_t fadeStart_ = 0;
  int32_t fadeState_ = 0;
  int32_t wraps_ = 0;
  int64_t lastPlayed_ = 0;  // the bytes played at the last reading of the position, since the start
  std::unique_ptr<uint8_t[]> staging_;
  std::vector<uint8_t> scratch_;  // one decode of source data before widening
  bool playing_ = false;
  uint32_t pauseBits_ = 0;
  int32_t pan_ = 0;
  bool fastTickHeld_ = false;
  bool volumeRetry_ = false;
  int32_t effective_ = 0;
  bool staged_ = false;
  bool muted_ = false;
  int32_t leadInMs_ = 0;
  int32_t leadInBytes_ = 0;
  CSoundStream* next_ = nullptr;
  CSoundStream* prev_ = nullptr;
  int32_t id_ = 0;
};
