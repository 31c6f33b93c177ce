// The request side of the sound thread: every function posts its messages to the thread and,
// where an answer is needed, waits for the answer event. Called on the main thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "core/base_folder.h"
#include "platform/clock.h"
#include "platform/sound/sound_device.h"
#include "platform/thread.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "storage/config.h"
#include "storage/datafile.h"
#include "core/sys_settings.h"

uint32_t BgmDuckLevel = 0;
uint32_t BgmDuckFallback = 0;

namespace {
// The backlog's pending-voice entry (Sound_SetVoiceBacklog).
int32_t (*VoiceBacklog)(const char* name) = nullptr;

struct CLIENTSTATE {
  PLATTHREAD* thread = nullptr;
  uint32_t threadId = 0;
  bool running = false;
  bool audioStarted = false;
  std::unique_ptr<char[]> bgmIni;
  int32_t nextId = kSoundSlots;
  uint32_t querySerial = 0;
};
CLIENTSTATE Client;

// Query answers go to records that outlive any wait: a late answer lands in its own record and
// changes nothing of the next query.
constexpr int kQueryRecords = 16;
SOUNDQUERY QueryRecords[kQueryRecords];

constexpr int kRetries = 100;
constexpr uint32_t kQueryTimeoutMs = 3000;

bool PostOnce(uint32_t msg, uintptr_t wp, intptr_t lp) {
  return PlatThread_PostMessage(Client.threadId, msg, wp, lp);
}

bool PostRetried(uint32_t msg, uintptr_t wp, intptr_t lp, uint32_t pauseMs = 10) {
  for (int i = 0; i < kRetries; ++i) {
    if (PostOnce(msg, wp, lp)) return true;
    PlatClock_Sleep(pauseMs);
  }
  return false;
}

bool ThreadEnded() { return !Client.thread || PlatThread_Join(Client.thread, 0); }

// Waits for an answer event; ends early (false) when the thread has ended without answering.
bool WaitAnswer(PLATEVENT* event, uint32_t timeoutMs = PLAT_INFINITE) {
  uint32_t waited = 0;
  for (;;) {
    const uint32_t slice = timeoutMs == PLAT_INFINITE ? 50 : std::min<uint32_t>(50, timeoutMs - waited);
    if (PlatEvent_Wait(event, slice)) return true;
    if (ThreadEnded()) return PlatEvent_Wait(event, 0);
    if (timeoutMs != PLAT_INFINITE) {
      waited += slice;
      if (waited >= timeoutMs) return false;
    }
  }
}

}  // namespace

int32_t Sound_PanOfPreset(int32_t preset) {
  static const int32_t kPans[7] = {-10000, -100, -10, 0, 10, 100, 10000};
  return preset >= 0 && preset < 7 ? kPans[preset] : 0;
}

int32_t Sound_NextEffectId() { return Client.nextId; }
void Sound_SetNextEffectId(int32_t id) { Client.nextId = id; }

namespace {

int32_t TakeAutomaticId() {
  const int32_t id = Client.nextId;
  Client.nextId = id == INT32_MAX ? kSoundSlots : id + 1;
  return id;
}

}  // namespace

// The duck level word a voice request carries, by the duck mode (ConfigFlags bits 18-19).
uint32_t Sound_VoiceDuckLevel() {
  switch ((static_cast<uint32_t>(ConfigFlags) >> 18) & 3) {
    case 1: return BgmDuckLevel;
    case 2: return BgmDuckLevel != 0 ? BgmDuckLevel : BgmDuckFallback;
    default: return 0;
  }
}

namespace {

int32_t Query(int32_t mode, int32_t value) {
  if (!Client.running) return 0;
  SOUNDQUERY& q = QueryRecords[Client.querySerial++ % kQueryRecords];
  q.value.store(value);
  q.done.store(0);
  PlatEvent_Reset(SoundClient.infoAnswer);
  if (!PostRetried(SNDM_QUERY, static_cast<uintptr_t>(mode), reinterpret_cast<intptr_t>(&q))) return 0;
  // Thread waits run on the real clock, so the time-out does too.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto spent = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (spent >= kQueryTimeoutMs) return 0;
    if (!WaitAnswer(SoundClient.infoAnswer, kQueryTimeoutMs - spent)) return q.done.load() ? q.value.load() : 0;
    if (q.done.load()) return q.value.load();
    // The event was set by an older, late answer: keep waiting for ours.
  }
}

}  // namespace

// ---- start and stop -------------------------------------------------------------------------

namespace {
// Everything Sound_Start made, once the thread has ended or was never made.
void ReleaseClient() {
  Client.thread = nullptr;
  Client.threadId = 0;
  for (PLATEVENT** e : {&SoundClient.bgmLoaded, &SoundClient.voiceAnswer, &SoundClient.effectLoaded,
                        &SoundClient.infoAnswer}) {
    if (*e) PlatEvent_Close(*e);
    *e = nullptr;
  }
  SoundClient.bgmIni = nullptr;
  Client.bgmIni.reset();
  if (Client.audioStarted) PlatSound_StopAudio();
  Client.audioStarted = false;
  Client.running = false;
}
}  // namespace

int32_t Sound_Start(uintptr_t window) {
  if (Client.running) Sound_Stop();
  SoundClient.bgmLoaded = PlatEvent_Create(false, false, "ROVERUDid");
  SoundClient.voiceAnswer = PlatEvent_Create(false, false, "DSELVNew");
  SoundClient.effectLoaded = PlatEvent_Create(false, false, "DSESENew");
  SoundClient.infoAnswer = PlatEvent_Create(false, false, "DSEGETInfo");
  if (DATAFILE* f = DataFile_Open((BaseFolder + "BGM.ini").c_str(), "BGM.dat")) {
    const uint32_t size = DataFile_GetSize(f);
    Client.bgmIni.reset(new (std::nothrow) char[size + 8]());
    if (Client.bgmIni && !DataFile_ReadAll(f, Client.bgmIni.get())) Client.bgmIni.reset();
    DataFile_Close(f);
  }
  SoundClient.bgmIni = Client.bgmIni.get();
  Client.nextId = kSoundSlots;
  // SDL's audio is started here, on the main thread, before the thread opens its device; the
  // thread finds out whether there is an output at all (which can take a moment).
  Client.audioStarted = PlatSound_StartAudio();
  SoundThread_ExpectDevice(true);
  Client.thread = PlatThread_Start(SoundThread_Main, reinterpret_cast<void*>(window), &Client.threadId);
  if (!Client.thread) {
    SoundThread_ExpectDevice(false);
    ReleaseClient();
    return static_cast<int32_t>(0x80000001u);
  }
  Client.running = true;
  // Posts made before the thread has its queue would fail: return once it exists (or the
  // thread has ended).
  for (int i = 0; i < 3000; ++i) {
    if (PlatThread_PostMessage(Client.threadId, 0x4FF, 0, 0) || ThreadEnded()) break;
    PlatEvent_Wait(SoundClient.infoAnswer, 1);
  }
  return 1;
}

void Sound_Stop() {
  if (!Client.running) return;
  PostOnce(SNDM_QUIT, 0, 0);
  const bool ended = PlatThread_Join(Client.thread, 3000);
  PlatThread_Close(Client.thread);  // a thread still running is detached
  SoundThread_ExpectDevice(false);
  if (!ended) {
    // It may still set the answer events and read the music list: leave them to it.
    (void)Client.bgmIni.release();
    Client.thread = nullptr;
    Client.threadId = 0;
    Client.running = false;
    return;
  }
  ReleaseClient();
}

bool Sound_IsRunning() { return Client.running; }

// ---- effects --------------------------------------------------------------------------------

int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t groupFlag) {
  if (!Client.running) return -1;
  if (id < 0) id = TakeAutomaticId();
  if (!PostOnce(SNDM_LOADSE, reinterpret_cast<uintptr_t>(name), id)) return -1;
  WaitAnswer(SoundClient.effectLoaded);
  const int32_t group = (groupFlag & 0xFF) != 0 ? 1 : 0;
  PostOnce(SNDM_SEPAN, static_cast<uintptr_t>(Sound_PanOfPreset(panPreset)), id);
  PostOnce(SNDM_SEGROUP, static_cast<uintptr_t>(group), id);
  PostOnce(SNDM_SEVOLUME, static_cast<uintptr_t>(group ? SysSettings.seVolume2 : SysSettings.seVolume), id);
  return id;
}

int32_t Sound_LoadEffectInto(const char* name, int32_t id, int32_t panPreset, int32_t guardMs) {
  if (!Client.running) return -1;
  if (id < 0) {
    id = TakeAutomaticId();
    if (!PostOnce(SNDM_LOADSE, reinterpret_cast<uintptr_t>(name), id)) return -1;
  } else {
    PostOnce(SNDM_UNLOADSE, 0, id);
    if (!PostOnce(SNDM_LOADSEFIXED, reinterpret_cast<uintptr_t>(name), id)) return -1;
  }
  WaitAnswer(SoundClient.effectLoaded);
  PostOnce(SNDM_SEPAN, static_cast<uintptr_t>(Sound_PanOfPreset(panPreset)), id);
  PostOnce(SNDM_SEGROUP, 0, id);
  PostOnce(SNDM_SEVOLUME, static_cast<uintptr_t>(SysSettings.seVolume), id);
  if (guardMs != 0) PostOnce(SNDM_SEGUARD, static_cast<uintptr_t>(guardMs), id);
  return id;
}

int32_t Sound_Unload(int32_t id, int32_t fadeMs) {
  if (!Client.running) return 0;
  return PostOnce(SNDM_UNLOADSE, static_cast<uintptr_t>(fadeMs), id) ? 1 : 0;
}

int32_t Sound_Play(int32_t id, int32_t loop) {
  if (!Client.running) return 0;
  return PostOnce(SNDM_PLAYSE, loop != 0 ? 1 : 0, id) ? 1 : 0;
}

int32_t Sound_FadeOut(int32_t id, int32_t fadeMs) {
  if (!Client.running) return 0;
  return PostOnce(SNDM_FADESE, static_cast<uintptr_t>(fadeMs), id) ? 1 : 0;
}

void Sound_SetGroupVolume(int32_t volume, int32_t group) {
  if (Client.running) PostOnce(SNDM_GROUPVOLUME, static_cast<uintptr_t>(volume), group);
}

void Sound_PauseEffects(int32_t flag) {
  if (Client.running) PostOnce(SNDM_PAUSESE, static_cast<uintptr_t>(flag), 0);
}

// ---- music ----------------------------------------------------------------------------------

void Sound_LoadBgm(const char* name, int32_t loop) {
  if (!Client.running) return;
  if (PostRetried(SNDM_LOADBGM, reinterpret_cast<uintptr_t>(name), loop)) WaitAnswer(SoundClient.bgmLoaded);
}

CSoundStream* Sound_LoadBgmWithLeadIn(const char* name, int32_t leadInMs) {
  if (!Client.running) return nullptr;
  BGMLEADINREQUEST req{name, leadInMs, nullptr};
  if (!PostRetried(SNDM_LOADBGMLEADIN, reinterpret_cast<uintptr_t>(name), reinterpret_cast<intptr_t>(&req)))
    return nullptr;
  // The record lives on this stack: wait for the thread to be done with it, unless it ended.
  if (!WaitAnswer(SoundClient.bgmLoaded)) return nullptr;
  return req.player;
}

int32_t Sound_StartBgm() { return Client.running && PostRetried(SNDM_STARTBGM, 0, 0) ? 1 : 0; }
int32_t Sound_StopBgm() {
  return Client.running && PostRetried(SNDM_STOPBGM, 0, 0) ? 1 : 0;
}
int32_t Sound_StartBgmFade(int32_t fadeMs) {
  return Client.running && PostRetried(SNDM_CROSSFADEBGM, 0, fadeMs) ? 1 : 0;
}
void Sound_FadeOutBgm(int32_t fadeMs) {
  if (Client.running) PostRetried(SNDM_FADEOUTBGM, static_cast<uintptr_t>(fadeMs), 0);
}

void Sound_PauseBgm(int32_t mode, int32_t flag) {
  if (Client.running) PostRetried(SNDM_PAUSEBGM, static_cast<uintptr_t>(mode), flag);
}

void Sound_SetBgmVolume(int32_t volume) {
  if (Client.running) PostRetried(SNDM_BGMVOLUME, static_cast<uintptr_t>(volume), 0);
}

int32_t Sound_ApplyBgmDuckLevel() {
  const uint32_t mode = (static_cast<uint32_t>(ConfigFlags) >> 18) & 3;
  uint32_t level = 0;
  if (mode == 1) level = BgmDuckLevel;
  else if (mode == 2) level = BgmDuckLevel != 0 ? BgmDuckLevel : BgmDuckFallback;
  // Both bits: no level is sent.
  if (!Client.running || mode == 3) return 0;
  return PostOnce(SNDM_DUCKLEVEL, 0, static_cast<intptr_t>(level)) ? 1 : 0;
}

// ---- everything ----------------------------------------------------------------------------

int32_t Sound_PauseAll(int32_t flag) {
  return Client.running && PostRetried(SNDM_PAUSEALL, 0, flag) ? 1 : 0;
}

int32_t Sound_MuteAll(int32_t flag) {
  return Client.running && PostRetried(SNDM_MUTE, 0, flag & 0xFF) ? 1 : 0;
}

// ---- voices ---------------------------------------------------------------------------------

int32_t Sound_StopVoice(int32_t fadeMs, int32_t id) {
  return Client.running && PostRetried(SNDM_STOPVOICE, static_cast<uintptr_t>(fadeMs), id, 100) ? 1 : 0;
}

void Sound_TogglePauseVoices() {
  if (Client.running) PostRetried(SNDM_PAUSEVOICES, 0, -1);
}

void Sound_SetVoiceVolume(int32_t volume, int32_t id) {
  if (Client.running) PostRetried(SNDM_VOICEVOLUME, static_cast<uintptr_t>(volume), id);
}

int32_t Sound_IsAnyVoicePlaying() { return Query(0, 0); }
int32_t Sound_IsVoicePlaying(int32_t id) { return Query(1, id); }

int32_t Sound_PlayVoice(const char* name, int32_t panPreset, int32_t id, int32_t volume, int32_t loop) {
  if (!Client.running) return 0;
  if (((static_cast<uint32_t>(SystemFlags) >> 4) & 0xF) == 3) Sound_StopVoice(1000, -1);
  VOICEREQUEST req{name, Sound_VoiceDuckLevel(), 0, id, volume, Sound_PanOfPreset(panPreset), loop};
  if (!PostOnce(SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&req), 0)) return 0;
  if (!WaitAnswer(SoundClient.voiceAnswer)) return 0;
  return req.result;
}

int32_t Sound_PlayVoiceList(const VOICELIST* list, int32_t panPreset, int32_t id, int32_t volume) {
  if (!Client.running || !list) return 0;
  auto req = std::make_unique<VOICELISTREQUEST>();  // 4 KB: kept off the stack
  req->count = list->count;
  std::memcpy(req->names, list->names, sizeof req->names);
  req->duck = Sound_VoiceDuckLevel();
  req->result = 0;
  req->id = id;
  req->volume = volume;
  req->pan = Sound_PanOfPreset(panPreset);
  if (!PostOnce(SNDM_PLAYVOICELIST, reinterpret_cast<uintptr_t>(req.get()), 0)) return 0;
  // False only when the thread has ended: nothing touches the record any more.
  if (!WaitAnswer(SoundClient.voiceAnswer)) return 0;
  return req->result;
}

void Sound_StopVoicesInMode(uint32_t mode) {
  switch (mode) {
    case 1: Sound_StopVoice(0, -1); break;
    case 2: Sound_StopVoice(1000, -1); break;
    default: break;
  }
}

void Sound_SetVoiceBacklog(int32_t (*setPendingVoice)(const char* name)) { VoiceBacklog = setPendingVoice; }

void Sound_StopVoiceForNew() { Sound_StopVoicesInMode((static_cast<uint32_t>(SystemFlags) >> 12) & 0xF); }

int32_t Sound_PlayNamedVoice(const char* name, int32_t panPreset, int32_t idOverride, int32_t /*unused*/,
                             int32_t backlog) {
  if (!name) return 0;
  int32_t tableId = 0;
  const int32_t volume = VoiceVolumes_Lookup(name, &tableId);
  if (volume == 0) return 0;
  Sound_StopVoiceForNew();
  const uint32_t v = static_cast<uint32_t>(volume) * static_cast<uint32_t>(VoiceVolume) / 10000u;
  const int32_t length = Sound_PlayVoice(name, panPreset, idOverride != 0 ? idOverride : tableId,
                                         static_cast<int32_t>(v), 0);
  if (backlog) return VoiceBacklog ? VoiceBacklog(name) : 0;
  return length;
}
