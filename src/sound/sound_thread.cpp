// The sound thread: start, the loop of wait, serve and tick, and the quit that frees all.
#include "sound/sound_thread.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "platform/sound/sound_device.h"
#include "sound/sound_protocol.h"

// SoundThread_Serve reports finished requests through the events held here: bgmLoaded,
// effectLoaded, voiceAnswer and infoAnswer.
SOUNDCLIENT SoundClient;

// Turns a duck word into a volume on the 0-10000 scale. Below 0x10000 the word is a plain divisor:
// 4 gives 10000 / 4 = 2500, and 0 counts as 1 so nothing divides by zero. From 0x10000 up it is a
// ratio, high half over low half: 0x00030004 gives 10000 * 3 / 4 = 7500.
int32_t Sound_DuckVolume(uint32_t word) {
  if (word < 0x10000) return static_cast<int32_t>(10000 / (word == 0 ? 1 : word));
  const uint32_t low = word & 0xFFFF;
  if (low == 0) return 10000;  // no ratio: no lowering
  return static_cast<int32_t>(uint64_t{10000} * (word >> 16) / low);
}

std::string Sound_Path(const char* folder, const char* name) {
  return BaseFolder + folder + "\\" + (name ? name : "");
}

uint32_t SoundThread_Now() {
  // Relaxed order gives a whole, untorn value of this one counter and nothing more; do not treat
  // other data as published along with it.
  return std::atomic_ref<uint32_t>(FrameClock.logical).load(std::memory_order_relaxed);
}

// ---- the segment-event table ---------------------------------------------------------------

namespace {

// One fired event leads straight to the player and segment to refill. The table owns the event and
// closes it; the player is only referred to, so its entries must be freed before it goes away.
struct SEGMENTEVENT {
  PLATEVENT* event;
  CSoundStream* player;
  int32_t segment;
};

// Entries 0 to count - 1 are live and packed without gaps. SoundThread_Wait depends on that,
// because the index the wait returns is used directly as an entry index.
struct EVENTTABLE {
  SEGMENTEVENT entries[kSegmentEventMax];
  int32_t count = 0;
  uint32_t nameCounter = 1;
  PLATEVENT* stop = nullptr;
  uint32_t timeout = 300;
  // Number of fast-tick holds still open; the time-out goes back to 300 ms only when it reaches
  // zero.
  int32_t fastTicks = 0;
};
EVENTTABLE Events;

SoundDeviceFactory DeviceFactory = nullptr;

}  // namespace

void SoundThread_SetDeviceFactory(SoundDeviceFactory factory) { DeviceFactory = factory; }

void SoundThread_InitEvents() {
  // Closes whatever an earlier start left in the table, so running this twice does not leak
  // events.
  SoundThread_FreeEvents(nullptr);
  Events.stop = PlatEvent_Create(false, false, "MVSTE0000");
  Events.timeout = 300;
  Events.fastTicks = 0;
  // Number 0000 belongs to the stop event, so segment names start at 0001.
  Events.nameCounter = 1;
}

PLATEVENT* SoundThread_CreateEvent(CSoundStream* player, int32_t segment) {
  if (Events.count >= kSegmentEventMax) return nullptr;
  PLATEVENT* e = nullptr;
  // Each null result moves on to the next number. The counter wraps modulo 10000, so 10000
  // attempts try every four-digit number once before giving up.
  for (int attempt = 0; attempt < 10000 && !e; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "MVSTE%04u", Events.nameCounter % 10000);
    ++Events.nameCounter;
    e = PlatEvent_Create(false, false, name);
  }
  if (!e) return nullptr;
  // The caller gets the pointer, but the table keeps ownership; SoundThread_FreeEvents is what
  // closes it.
  Events.entries[Events.count++] = {e, player, segment};
  return e;
}

PLATEVENT* SoundThread_StopEvent() { return Events.stop; }

void SoundThread_ResetEvents(CSoundStream* player) {
  for (int32_t i = 0; i < Events.count; ++i)
    if (Events.entries[i].player == player) PlatEvent_Reset(Events.entries[i].event);
}

void SoundThread_FreeEvents(CSoundStream* player) {
  int32_t kept = 0;
  for (int32_t i = 0; i < Events.count; ++i) {
    if (player == nullptr || Events.entries[i].player == player) {
      PlatEvent_Close(Events.entries[i].event);
    } else {
      // Packs the survivors in place and in order. kept never passes i, so no unread entry is
      // overwritten: with players A, B, A and A freed, B moves to index 0 and the count becomes 1.
      Events.entries[kept++] = Events.entries[i];
    }
  }
  Events.count = kept;
  if (player == nullptr) {
    if (Events.stop) PlatEvent_Close(Events.stop);
    Events.stop = nullptr;
  }
}

// Holds are counted, so each call with true needs exactly one later call with false. With two
// holders, the first release leaves the time-out at 100 ms and the second restores 300. A release
// with no hold open leaves the count at zero.
void SoundThread_HoldFastTick(bool on) {
  if (on) {
    Events.timeout = 100;
    ++Events.fastTicks;
    return;
  }
  if (Events.fastTicks > 0) --Events.fastTicks;
  if (Events.fastTicks == 0) Events.timeout = 300;
}

int32_t SoundThread_EventCount() { return Events.count; }
uint32_t SoundThread_TimeoutMs() { return Events.timeout; }

int32_t SoundThread_Wait(uint32_t maxWaitMs) {
  for (;;) {
    PLATEVENT* handles[kSegmentEventMax];
    const int32_t n = Events.count;
    // The handles are collected anew on every round, so entries added or removed during a refill
    // are seen by the next wait.
    for (int32_t i = 0; i < n; ++i) handles[i] = Events.entries[i].event;
    const uint32_t timeout = Events.timeout < maxWaitMs ? Events.timeout : maxWaitMs;
    const uint32_t r = PlatEvent_WaitAny(handles, static_cast<uint32_t>(n), true, timeout);
    // Time-out and failure are sorted out before r is used as an index; after the next test r is
    // certain to be below n. With 8 events, 0-7 mean a fired segment and 8 means a queued message.
    if (r == PLAT_WAIT_TIMEOUT || r == PLAT_WAIT_FAILED || r > static_cast<uint32_t>(n)) return 0;
    if (r == static_cast<uint32_t>(n)) return 1;
    // A copy, not a reference: the refill calls below may change the table while the entry is
    // still in use.
    const SEGMENTEVENT e = Events.entries[r];
    if (!e.player) continue;
    // The segment is filled from data decoded earlier, and only then is the next piece decoded, so
    // one piece stays ready ahead of playback. Segment 3 is written without decoding a follow-up.
    const bool ok = e.player->WriteSegment(e.segment) && (e.segment == 3 || e.player->DecodeNext());
    if (!ok) return 2;
  }
}

// ---- serving --------------------------------------------------------------------------------

namespace {

// Targets 0-18 index the slot array directly; from 19 up the number is an id given at load time,
// and the first slot carrying it wins. So 5 is slots[5], while 40 is whichever slot was loaded
// with id 40. Negative targets give null, which callers must check.
CSoundSlot* SlotFor(SOUNDTHREAD* t, int32_t target) {
  if (target >= 0 && target < kSoundSlots) return t->slots[target].get();
  if (target >= kSoundSlots) {
    for (auto& s : t->slots)
      if (s->Id() == target) return s.get();
  }
  return nullptr;
}

CSoundStream* Loaded(SOUNDTHREAD* t) { return t->loaded == 2 ? t->musicB.get() : t->musicA.get(); }
CSoundStream* Other(SOUNDTHREAD* t) { return t->loaded == 2 ? t->musicA.get() : t->musicB.get(); }

template <typename F>
void ForMusic(SOUNDTHREAD* t, F f) {
  if (t->musicA) f(*t->musicA);
  if (t->musicB) f(*t->musicB);
}

template <typename F>
void ForVoices(SOUNDTHREAD* t, int32_t id, F f) {
  for (CSoundStream* v = t->voices; v;) {
    // Next is read before f runs, so f may remove the voice it is given.
    CSoundStream* next = v->Next();
    // An id of -1 addresses every voice whose own id is not negative; any other value must match
    // exactly.
    if (id == -1 ? v->Id() >= 0 : v->Id() == id) f(*v);
    v = next;
  }
}

bool AnyVoicePlays(SOUNDTHREAD* t) {
  for (CSoundStream* v = t->voices; v; v = v->Next())
    if (v->Id() >= 0 && v->IsPlaying()) return true;
  return false;
}

// Destroy gets the address of the list head because the voice may be the head itself.
// SoundThread_Free loops until that head is null, so Destroy must unlink the voice. Callers
// walking the list have to read Next() first.
void RemoveVoice(SOUNDTHREAD* t, CSoundStream* v) {
  v->Destroy(&t->voices);
  delete v;
}

void LoadBgm(SOUNDTHREAD* t, const char* name, bool loop, BGMLEADINREQUEST* leadIn) {
  CSoundStream* p;
  // Loads into the player that is not marked as playing, so current music runs on: playing 1 picks
  // B, while 0 or 2 picks A.
  if (t->playing == 1) {
    p = t->musicB.get();
    t->loaded = 2;
  } else {
    p = t->musicA.get();
    t->loaded = 1;
  }
  const bool ok = p && p->Open(name, leadIn ? false : loop);
  // The lead-in is set before the first decode, and the stream is opened without looping whenever
  // a lead-in is asked for.
  if (ok && leadIn) p->SetLeadIn(leadIn->leadInMs);
  if (ok) p->DecodeNext();
  // Filled in before the event is set, so the requester can read it once it wakes. On failure the
  // field is left untouched.
  if (ok && leadIn) leadIn->player = p;
  // Set on failure too; otherwise a client waiting for the load would not be woken.
  PlatEvent_Set(SoundClient.bgmLoaded);
}

// Starts the player chosen by the last LoadBgm. A plain start first stops both players, so the old
// music ends even if nothing is staged. A cross-fade leaves the old music alone until the new
// player really runs, then fades it out over the same fadeMs.
void StartLoaded(SOUNDTHREAD* t, int32_t fadeMs, bool cross) {
  CSoundStream* p = Loaded(t);
  if (!cross) {
    ForMusic(t, [](CSoundStream& m) { m.Stop(0); });
    t->playing = 0;
  }
  if (!p || !p->HasStaged()) return;
  if (!p->WriteSegment(0) || !p->Play(cross ? fadeMs : 0)) return;
  if (cross && Other(t)) Other(t)->Stop(fadeMs);
  // Changed only after a successful start, because the next LoadBgm uses it to pick the other
  // player.
  t->playing = t->loaded;
  // Stages the piece that SoundThread_Wait will write when the next segment event fires.
  p->DecodeNext();
}

// Plays one voice (0x50E) or a list (0x51A); the answer is the length in ms, 0 when it failed.
template <typename OPEN>
int32_t PlayVoice(SOUNDTHREAD* t, int32_t id, int32_t volume, int32_t pan, uint32_t duck, OPEN open) {
  CSoundStream* v = nullptr;
  // An id of -1 skips the search and so gets a new voice each time; any other id reuses the voice
  // that already has it.
  if (id != -1) {
    for (CSoundStream* s = t->voices; s && !v; s = s->Next())
      if (s->Id() == id) v = s;
  }
  if (v) {
    v->Stop(0);
    if (!open(*v)) return 0;  // the stopped voice goes at the next tick
  } else {
    // The constructor is given the list head, so from here on a failed voice has to leave through
    // RemoveVoice, not a bare delete.
    v = new (std::nothrow) CSoundStream(StreamKind::Voice, &t->voices);
    if (!v) return 0;
    if (!v->CreateBuffer(t->device.get()) || !open(*v)) {
      RemoveVoice(t, v);
      return 0;
    }
    v->SetId(id == -1 ? kAnonymousVoiceId : id);
  }
  v->SetVolume(volume);
  v->SetPan(pan);
  // SNDM_MUTE reaches only voices that exist when it is served, so a voice takes over the current
  // state here.
  v->SetMute(t->muted);
  const bool started = v->DecodeNext() && v->WriteSegment(0) && v->Play(0);
  // Music is lowered only once the voice has started, so a voice that fails leaves it at its
  // level.
  if (started && duck != 0) ForMusic(t, [duck](CSoundStream& m) { m.StartDuck(duck); });
  // Read while v still exists; RemoveVoice below deletes it.
  const int32_t length = v->LengthMs();
  if (!started) {
    RemoveVoice(t, v);
    return length;
  }
  v->DecodeNext();
  return length;
}

template <typename F>
void ForSlots(SOUNDTHREAD* t, F f) {
  for (auto& s : t->slots) f(*s);
}

// An id of 0-18 names its slot outright, whatever that slot is doing. Other ids take the first
// slot that is neither resident nor playing, or slot 18 when none is left; a loaded but silent
// slot counts as free, so its clip is replaced.
void LoadEffect(SOUNDTHREAD* t, const char* name, int32_t id, bool fixed) {
  CSoundSlot* slot = nullptr;
  if (id >= 0 && id < kSoundSlots) {
    slot = t->slots[id].get();
  } else if (!fixed) {
    for (auto& s : t->slots)
      if (!slot && !s->Resident() && s->IsFree()) slot = s.get();
    if (!slot) slot = t->slots[kSoundSlots - 1].get();
  }
  if (slot && name) {
    // The old clip goes before the new one is tried, so a failed load leaves the slot empty. A
    // null name skips this and keeps the old clip.
    slot->Unload();
    if (slot->Load(t->device.get(), Sound_Path("se", name).c_str())) {
      slot->SetMute(t->muted);
      // Storing the requested id is what lets SlotFor find ids from 19 up later, such as 40 loaded
      // into slot 3.
      slot->SetId(id);
      if (fixed) slot->SetResident(true);
    }
  }
  PlatEvent_Set(SoundClient.effectLoaded);
}

}  // namespace

void SoundThread_Serve(SOUNDTHREAD* t, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // These copies are for plain numbers only. Pointers are cast from the full-width parameters,
  // since 32 bits would cut off an address on a 64-bit build.
  const int32_t wp = static_cast<int32_t>(wparam);
  const int32_t lp = static_cast<int32_t>(lparam);
  switch (message) {
    // Only raises the flag; SoundThread_Step does the freeing once this call has returned.
    case SNDM_QUIT: t->quit = true; break;
    case SNDM_LOADBGM: LoadBgm(t, reinterpret_cast<const char*>(wparam), lp != 0, nullptr); break;
    case SNDM_LOADBGMLEADIN: {
      auto* req = reinterpret_cast<BGMLEADINREQUEST*>(lparam);
      if (!req) {
        PlatEvent_Set(SoundClient.bgmLoaded);
        break;
      }
      LoadBgm(t, reinterpret_cast<const char*>(wparam), false, req);
      break;
    }
    case SNDM_STARTBGM: StartLoaded(t, 0, false); break;
    case SNDM_CROSSFADEBGM: StartLoaded(t, lp, true); break;
    case SNDM_STOPBGM:
      ForMusic(t, [](CSoundStream& m) { m.Stop(0); });
      t->playing = 0;
      break;
    // playing keeps its value here, so a load that arrives during the fade goes to the other
    // player and does not cut the fade off.
    case SNDM_FADEOUTBGM: ForMusic(t, [wp](CSoundStream& m) { m.Stop(wp); }); break;
    case SNDM_PAUSEBGM: ForMusic(t, [wp, lp](CSoundStream& m) { m.SetPaused(wp, lp); }); break;
    case SNDM_BGMVOLUME: ForMusic(t, [wp](CSoundStream& m) { m.SetVolume(wp); }); break;
    case SNDM_DUCKLEVEL:
      ForMusic(t, [lparam](CSoundStream& m) { m.SetDuckLevel(static_cast<uint32_t>(lparam)); });
      break;

    case SNDM_LOADSE: LoadEffect(t, reinterpret_cast<const char*>(wparam), lp, false); break;
    case SNDM_LOADSEFIXED:
      // A fixed load needs a real slot number. Outside 0-18 nothing is loaded, but the event is
      // still set for the waiting client.
      if (lp >= 0 && lp < kSoundSlots) LoadEffect(t, reinterpret_cast<const char*>(wparam), lp, true);
      else PlatEvent_Set(SoundClient.effectLoaded);
      break;
    case SNDM_UNLOADSE: {
      // A wp of 0 unloads at once; other values call Stop with wp as the fade time. In lp, -3
      // means all slots, -2 group 1, -1 group 0, and the rest goes through SlotFor.
      auto act = [wp](CSoundSlot& s) { wp == 0 ? s.Unload() : s.Stop(wp); };
      if (lp == -3) ForSlots(t, act);
      else if (lp == -2) ForSlots(t, [&](CSoundSlot& s) { if (s.Group() == 1) act(s); });
      else if (lp == -1) ForSlots(t, [&](CSoundSlot& s) { if (s.Group() == 0) act(s); });
      else if (CSoundSlot* s = SlotFor(t, lp)) act(*s);
      break;
    }
    case SNDM_PLAYSE:
      if (CSoundSlot* s = SlotFor(t, lp)) s->Play(wp != 0, true, 0);
      break;
    case SNDM_FADESE:
      // Here -2 spares looping slots, while other negative values fade every slot.
      if (lp == -2) ForSlots(t, [wp](CSoundSlot& s) { if (!s.IsLooping()) s.Stop(wp); });
      else if (lp < 0) ForSlots(t, [wp](CSoundSlot& s) { s.Stop(wp); });
      else if (CSoundSlot* s = SlotFor(t, lp)) s->Stop(wp);
      break;
    case SNDM_SEVOLUME:
      if (CSoundSlot* s = SlotFor(t, lp)) s->SetVolume(wp);
      break;
    case SNDM_GROUPVOLUME:
      ForSlots(t, [wp, lp](CSoundSlot& s) { if (s.Group() == lp) s.SetVolume(wp); });
      break;
    case SNDM_SEPAN:
      if (CSoundSlot* s = SlotFor(t, lp)) s->SetPan(wp);
      break;
    case SNDM_SEGROUP:
      // Groups are reduced to 0 or 1, the two values that SNDM_UNLOADSE compares with.
      if (CSoundSlot* s = SlotFor(t, lp)) s->SetGroup(wp != 0 ? 1 : 0);
      break;
    case SNDM_SEGUARD:
      if (CSoundSlot* s = SlotFor(t, lp)) s->SetGuardMs(wp);
      break;
    case SNDM_PAUSESE: ForSlots(t, [wp](CSoundSlot& s) { s.SetPaused(1, wp); }); break;

    case SNDM_PLAYVOICE: {
      auto* req = reinterpret_cast<VOICEREQUEST*>(wparam);
      if (!req) break;
      const char* name = req->name;
      const bool loop = req->loop != 0;
      const int32_t result = PlayVoice(t, req->id, req->volume, req->pan, req->duck,
                                       [&](CSoundStream& v) { return v.Open(name, loop); });
      // The request belongs to the sender and must stay alive until voiceAnswer is set; the result
      // is stored first and the request is not touched afterwards.
      req->result = result;
      PlatEvent_Set(SoundClient.voiceAnswer);
      break;
    }
    case SNDM_PLAYVOICELIST: {
      auto* req = reinterpret_cast<VOICELISTREQUEST*>(wparam);
      if (!req) break;
      VOICELIST list;
      list.count = req->count;
      // Works on a private copy so that the terminators can be forced without altering the
      // sender's request. A name that fills all kVoiceNameBytes loses its last character.
      std::memcpy(list.names, req->names, sizeof list.names);
      for (auto& n : list.names) n[kVoiceNameBytes - 1] = '\0';
      const int32_t result = PlayVoice(t, req->id, req->volume, req->pan, req->duck,
                                       [&](CSoundStream& v) { return v.OpenVoiceList(&list); });
      req->result = result;
      PlatEvent_Set(SoundClient.voiceAnswer);
      break;
    }
    case SNDM_STOPVOICE: ForVoices(t, lp, [wp](CSoundStream& v) { v.Stop(wp); }); break;
    case SNDM_PAUSEVOICES:
      for (CSoundStream* v = t->voices; v; v = v->Next()) v->SetPaused(0, 0);
      break;
    case SNDM_VOICEVOLUME: ForVoices(t, lp, [wp](CSoundStream& v) { v.SetVolume(wp); }); break;
    case SNDM_QUERY: {
      auto* answer = reinterpret_cast<SOUNDQUERY*>(lparam);
      if (answer) {
        int32_t plays = 0;
        if (wp == 0) {
          plays = AnyVoicePlays(t) ? 1 : 0;
        } else {
          // value works both ways: it brings in the voice id when wp is not 0 and carries the
          // answer back.
          const int32_t id = answer->value.load();
          for (CSoundStream* v = t->voices; v; v = v->Next())
            if (v->Id() == id && v->IsPlaying()) plays = 1;
        }
        // value is stored before done, so a reader that sees done as 1 also sees the finished
        // answer.
        answer->value.store(plays);
        answer->done.store(1);
      }
      PlatEvent_Set(SoundClient.infoAnswer);
      break;
    }
    case SNDM_PAUSEALL: {
      const bool on = lp != 0;
      // A repeat of the current state is dropped, so players and slots get this call only on a
      // real change.
      if (on == t->paused) break;
      const int32_t value = on ? 1 : 0;
      ForMusic(t, [value](CSoundStream& m) { m.SetPaused(1, value); });
      ForSlots(t, [value](CSoundSlot& s) { s.SetPaused(1, value); });
      for (CSoundStream* v = t->voices; v; v = v->Next()) v->SetPaused(1, value);
      t->paused = on;
      break;
    }
    case SNDM_MUTE: {
      const bool on = lp != 0;
      if (on == t->muted) break;
      ForMusic(t, [on](CSoundStream& m) { m.SetMute(on); });
      ForSlots(t, [on](CSoundSlot& s) { s.SetMute(on); });
      for (CSoundStream* v = t->voices; v; v = v->Next()) v->SetMute(on);
      t->muted = on;
      break;
    }
    default: break;  // not ours
  }
}

// Must run on the sound thread after each wait. Slots come first, then voices, then music, which
// is told whether a voice is still playing.
void SoundThread_Tick(SOUNDTHREAD* t) {
  if (t->device && t->device->IsPrimaryLost()) {
    // The shared output is never lost; nothing to restore.
  }
  ForSlots(t, [](CSoundSlot& s) { s.Tick(); });
  for (CSoundStream* v = t->voices; v;) {
    // RemoveVoice deletes v, so its successor has to be read first.
    CSoundStream* next = v->Next();
    if (v->IsPlaying()) v->Tick(true);
    else RemoveVoice(t, v);
    v = next;
  }
  // Asked after the voice loop, so a voice that ended in this tick no longer counts for the music.
  const bool voicePlays = AnyVoicePlays(t);
  ForMusic(t, [voicePlays](CSoundStream& m) { m.Tick(voicePlays); });
}

// ---- the device shared with the movies ------------------------------------------------------

namespace {
// Guards SharedDevice across threads. SoundThread_CreateSharedBuffer holds it for the whole device
// call, so ShareDevice(nullptr) waits for a running call and the device cannot be destroyed in the
// middle of one.
std::mutex SharedDeviceLock;
CSndDevice* SharedDevice = nullptr;  // the thread's device while it runs

void ShareDevice(CSndDevice* device) {
  std::lock_guard<std::mutex> guard(SharedDeviceLock);
  SharedDevice = device;
}
}  // namespace

bool SoundThread_CreateSharedBuffer(const SNDFORMAT& format, uint32_t bytes, std::unique_ptr<CSndBuffer>* out) {
  std::lock_guard<std::mutex> guard(SharedDeviceLock);
  return SharedDevice && SharedDevice->CreateBuffer(format, bytes, out) == SndResult::Ok;
}

// ---- start, step and quit -------------------------------------------------------------------

bool SoundThread_Init(SOUNDTHREAD* t, uintptr_t window) {
  t->window = window;
  t->quit = false;
  if (DeviceFactory) {
    t->device = DeviceFactory();
  } else {
    SNDDEVICEOPTIONS options;
    options.allowDummyDriver = true;  // without a sound card the game still runs, silent
    t->device = PlatSound_CreateDevice(options);
  }
  if (!t->device || t->device->SetCooperativeLevel(2) != SndResult::Ok) {
    // Nothing but the device exists yet, so resetting it is all the clean-up this failure needs.
    t->device.reset();
    SoundThread_PostError(kSoundErrorDevice);
    return false;
  }
  SNDFORMAT primary;
  t->device->SetPrimaryFormat(primary);
  // Has to come before the players get their buffers, because it closes every entry already in the
  // table.
  SoundThread_InitEvents();
  t->musicA.reset(new (std::nothrow) CSoundStream(StreamKind::Music));
  t->musicB.reset(new (std::nothrow) CSoundStream(StreamKind::Music));
  bool slotsMade = t->musicA && t->musicB;
  for (auto& s : t->slots) {
    if (!slotsMade) break;
    s.reset(new (std::nothrow) CSoundSlot);
    slotsMade = s != nullptr;
  }
  if (!slotsMade) {
    // SoundThread_Free accepts a half-built thread: slots or players that were not made are null,
    // and resetting them does nothing.
    SoundThread_Free(t);
    SoundThread_PostError(kSoundErrorSlots);
    return false;
  }
  // A player whose buffer cannot be made never plays; that is not reported.
  t->musicA->CreateBuffer(t->device.get());
  t->musicB->CreateBuffer(t->device.get());
  t->loaded = 1;
  t->playing = 0;
  t->paused = t->muted = false;
  // Published last, so other threads see the device only after the start has succeeded.
  ShareDevice(t->device.get());
  return true;
}

bool SoundThread_Step(SOUNDTHREAD* t) {
  // Only a result of 1 drains the queue. A time-out, an error or a failed refill goes straight to
  // the tick, so fades and clean-up still advance.
  if (SoundThread_Wait(t->maxWaitMs) == 1) {
    PLATMSG m;
    while (PlatThread_PeekMessage(&m)) {
      SoundThread_Serve(t, m.message, m.wparam, m.lparam);
      // Checked after each message, so anything queued behind the quit is not served on freed
      // objects; the tick is skipped for the same reason.
      if (t->quit) {
        SoundThread_Free(t);
        return false;
      }
    }
  }
  SoundThread_Tick(t);
  return true;
}

// The order matters: slots, voices and music use buffers made by the device, so they go first. The
// events follow once no player is left to use them, and the device is withdrawn from other threads
// before it is destroyed.
void SoundThread_Free(SOUNDTHREAD* t) {
  for (auto& s : t->slots) s.reset();
  while (t->voices) RemoveVoice(t, t->voices);
  t->musicA.reset();
  t->musicB.reset();
  SoundThread_FreeEvents(nullptr);
  ShareDevice(nullptr);
  t->device.reset();
}

uint32_t SoundThread_Main(void* window) {
  PlatThread_CreateQueue();
  PlatSound_FallBackToDummyDriver();  // no output: the sound plays on to nothing, timed as ever
  SOUNDTHREAD t;
  // A failed SoundThread_Init has already posted its error and released what it made, so only the
  // thread data remains.
  if (!SoundThread_Init(&t, reinterpret_cast<uintptr_t>(window))) {
    PlatSound_ReleaseThreadData();
    return 1;
  }
  // The last step frees everything held in t, so the device is gone before the thread data is
  // released.
  while (SoundThread_Step(&t)) {
  }
  PlatSound_ReleaseThreadData();
  return 0;
}
