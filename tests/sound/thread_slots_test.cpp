// The sound thread's effect slots and clip loader, its volume rule, and its start and quit.
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"
#include "window_recorder.h"
#include "thread_fixture.h"

namespace {

class SoundThreadSlots : public SoundThreadFixture {
 protected:
  void WriteClips() {
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
    Write("se/beep.wav", WavImage(Pcm16Bytes(tone), 1, 1, 22050, 16));  // 1 s mono
    Write("SE.dat", ArchiveWriter().Add("ding.ogg", MakeOgg(44100, 2, 0.5, 880, 880).ogg).Build());
  }
  CSoundSlot& Slot(int i) { return *t_.slots[i]; }
  void LoadSe(const char* name, int32_t id) {
    Serve(SNDM_LOADSE, reinterpret_cast<uintptr_t>(name), id);
    EXPECT_TRUE(PlatEvent_Wait(SoundClient.effectLoaded, 0)) << "answered in every case";
  }
};

TEST_F(SoundThreadSlots, SlotChoiceForLoadsAndResidentLoads) {
  WriteClips();
  StartThread();
  LoadSe("beep", 19);
  EXPECT_EQ(Slot(0).Id(), 19) << "the first free slot";
  LoadSe("ding", 20);
  EXPECT_EQ(Slot(0).Id(), 20) << "a clip that does not play is replaced";
  Serve(SNDM_LOADSEFIXED, reinterpret_cast<uintptr_t>("beep"), 3);
  EXPECT_TRUE(Slot(3).Resident());
  EXPECT_EQ(Slot(3).Id(), 3);
  // Every slot but the resident one plays: 0x506 skips slot 3 and takes slot 18.
  for (int i = 0; i < kSoundSlots; ++i) {
    if (i == 3) continue;
    if (i != 0) LoadSe("beep", 100 + i);
    Serve(SNDM_PLAYSE, 1, i);
  }
  LoadSe("ding", 500);
  EXPECT_EQ(Slot(18).Id(), 500);
  EXPECT_FALSE(Slot(18).IsPlaying()) << "its clip was cut";
  EXPECT_TRUE(Slot(3).Resident());
  // With every slot playing, resident or not, slot 18 is taken all the same.
  Serve(SNDM_PLAYSE, 1, 3);
  Serve(SNDM_PLAYSE, 1, 18);
  LoadSe("beep", 501);
  EXPECT_EQ(Slot(18).Id(), 501);
  // 0x51C outside 0-18 does nothing but answer; a named slot 0-18 of 0x506 is that slot.
  Serve(SNDM_LOADSEFIXED, reinterpret_cast<uintptr_t>("beep"), 19);
  EXPECT_TRUE(PlatEvent_Wait(SoundClient.effectLoaded, 0));
  LoadSe("ding", 7);
  EXPECT_EQ(Slot(7).Id(), 7);
  EXPECT_FALSE(Slot(7).Resident());
  // A clip that cannot be loaded leaves the slot empty, and requests for its id do nothing.
  LoadSe("nothing", 600);
  Serve(SNDM_PLAYSE, 0, 600);
  for (int i = 0; i < kSoundSlots; ++i) EXPECT_NE(Slot(i).Id(), 600);
}

TEST_F(SoundThreadSlots, RetriggerGuardAndFadeRestart) {
  WriteClips();
  StartThread();
  LoadSe("beep", 40);
  Serve(SNDM_SEGUARD, 100, 40);
  Serve(SNDM_PLAYSE, 0, 40);
  Pull(50);
  const uint32_t at50 = Slot(0).Buffer()->CurrentPosition();
  EXPECT_GT(at50, 0u);
  Serve(SNDM_PLAYSE, 0, 40);  // within the guard: ignored
  EXPECT_GE(Slot(0).Buffer()->CurrentPosition(), at50);
  Pull(80);
  Serve(SNDM_PLAYSE, 0, 40);  // past the guard: from the start
  EXPECT_EQ(Slot(0).Buffer()->CurrentPosition(), 0u);
  // A second fade-out starts again from full volume.
  Serve(SNDM_FADESE, 400, 40);
  Pull(200);
  EXPECT_LT(Slot(0).FadeVolume(), 6000);
  Serve(SNDM_FADESE, 400, 40);
  EXPECT_EQ(Slot(0).FadeVolume(), 10000);
  Pull(500);
  EXPECT_FALSE(Slot(0).IsPlaying());
  EXPECT_TRUE(Slot(0).HasClip()) << "a fade keeps the clip";
  Serve(SNDM_UNLOADSE, 0, 40);
  EXPECT_FALSE(Slot(0).HasClip());
}

TEST_F(SoundThreadSlots, PauseBitsWithTheGlobalPauseAndMute) {
  WriteClips();
  StartThread();
  LoadSe("beep", 50);
  Serve(SNDM_PLAYSE, 1, 50);
  LoadSe("ding", 51);  // slot 0 plays: slot 1
  Serve(SNDM_PLAYSE, 1, 51);
  Serve(SNDM_PAUSESE, 1);  // both held
  Slot(1).SetPaused(0, 0);  // and slot 1 toggled too
  Serve(SNDM_PAUSEALL, 0, 1);
  Serve(SNDM_PAUSEALL, 0, 0);  // clears the shared hold bit
  EXPECT_EQ(Slot(0).PauseBits(), 0u);
  EXPECT_TRUE(Slot(0).Buffer()->IsPlaying());
  EXPECT_EQ(Slot(1).PauseBits(), 1u) << "paused by its toggle bit only: stays paused";
  EXPECT_FALSE(Slot(1).Buffer()->IsPlaying());

  Serve(SNDM_MUTE, 0, 1);
  EXPECT_EQ(Slot(0).Buffer()->Volume(), -10000);
  LoadSe("beep", 52);
  EXPECT_TRUE(Slot(2).Muted()) << "clips loaded later take the mute";
  Serve(SNDM_MUTE, 0, 0);
  EXPECT_EQ(Slot(0).Buffer()->Volume(), 0);
  Serve(SNDM_SEVOLUME, 5000, 50);
  EXPECT_EQ(Slot(0).Buffer()->Volume(), -602);
  Serve(SNDM_SEPAN, static_cast<uintptr_t>(-100), 50);
  EXPECT_EQ(Slot(0).Buffer()->Pan(), -100);
}

TEST_F(SoundThreadSlots, ClipsThatLoadAndThoseThatLeaveTheSlotEmpty) {
  std::vector<uint8_t> data(400, 0x11);
  Write("se/zero.wav", WavImage(data, 1, 0, 22050, 16));     // no channels
  Write("se/norate.wav", WavImage(data, 1, 2, 0, 16));       // no rate
  Write("se/bits.wav", WavImage(data, 1, 2, 22050, 12));     // 12 bits
  std::vector<uint8_t> cut = WavImage(data, 1, 2, 22050, 16);
  cut.resize(30);
  Write("se/cut.wav", cut);
  Write("se/weird.wav", WavImage(data, 0x55, 2, 22050, 16));  // a format nothing converts
  Write("se/mu.wav", WavImage(data, 7, 1, 8000, 8));          // mu-law: converted to PCM
  Write("se/ok8.wav", WavImage(data, 1, 2, 11025, 8, 5, 2));
  StartThread();
  for (const char* bad : {"zero", "norate", "bits", "cut", "weird"}) {
    SOUNDCLIP clip;
    EXPECT_EQ(SoundThread_LoadClip(Sound_Path("se", bad).c_str(), &clip), 0) << bad;
    LoadSe(bad, 70);
    EXPECT_FALSE(Slot(0).HasClip()) << bad;
  }
  SOUNDCLIP clip;
  ASSERT_EQ(SoundThread_LoadClip(Sound_Path("se", "mu").c_str(), &clip), 1);
  EXPECT_EQ(clip.bitsPerSample, 16);
  EXPECT_EQ(clip.size, 800u);
  EXPECT_EQ(clip.lengthMs, 50);
  ASSERT_EQ(SoundThread_LoadClip(Sound_Path("se", "ok8").c_str(), &clip), 1);
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.size, 400u);
}

TEST(SoundThreadVolume, LinearVolumeToAttenuation) {
  const struct {
    int32_t volume, attenuation;
  } cases[] = {{5000, -602}, {1, -8000}, {0, -10000}, {-5, -10000}, {10000, 0}, {20000, 0}, {9999, 0}};
  Plat_SelectBackend(PlatBackend::Headless);
  std::unique_ptr<CSndDevice> device = PlatSound_CreateDevice();
  std::unique_ptr<CSndBuffer> buffer;
  ASSERT_EQ(device->CreateBuffer(SNDFORMAT{}, 4096, &buffer), SndResult::Ok);
  for (const auto& c : cases) {
    EXPECT_TRUE(Sound_SetBufferVolume(buffer.get(), c.volume)) << c.volume;
    EXPECT_EQ(buffer->Volume(), c.attenuation) << c.volume;
  }
  EXPECT_FALSE(Sound_SetBufferVolume(nullptr, 5000));
  // Duck words: 10000 / w below 0x10000, else 10000 * high / low; a low half of 0 lowers nothing.
  EXPECT_EQ(Sound_DuckVolume(2), 5000);
  EXPECT_EQ(Sound_DuckVolume(1), 10000);
  EXPECT_EQ(Sound_DuckVolume(0x00030004), 7500);
  EXPECT_EQ(Sound_DuckVolume(0x00050000), 10000);
}

// ---- the real thread ---------------------------------------------------------------------------

std::unique_ptr<CSndDevice> NoDevice() { return nullptr; }

// Posts until the thread has its queue (up to three real seconds).
bool PostToThread(uint32_t id, uint32_t msg, uintptr_t wp, intptr_t lp) {
  for (int i = 0; i < 3000; ++i) {
    if (PlatThread_PostMessage(id, msg, wp, lp)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class SoundThreadRun : public SoundThreadFixture {};

TEST_F(SoundThreadRun, ADeviceThatFailsPostsTheErrorAndTheThreadEnds) {
  ASSERT_TRUE(WindowRecorder_Start());
  SoundThread_SetDeviceFactory(NoDevice);
  uint32_t id = 0;
  PLATTHREAD* thread = PlatThread_Start(SoundThread_Main, nullptr, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(PlatThread_Join(thread, 3000));
  PlatThread_Close(thread);
  SoundThread_SetDeviceFactory(nullptr);
  EXPECT_FALSE(PlatThread_PostMessage(id, SNDM_STOPBGM, 0, 0)) << "posts to the ended thread fail";
  EXPECT_TRUE(WindowRecorder_Saw(0x601, 0x80000000u));
  WindowRecorder_Stop();
}

// The thread on its own: music loaded and started by posts, the mix pulled from this thread,
// and the quit within 3,000 ms.
TEST_F(SoundThreadRun, MusicPlaysThroughTheRunningThreadAndItQuits) {
  const OGGFIXTURE m = MakeOgg(44100, 2, 1.0, 440, 440);
  Write("bgm/m.ogg", m.ogg);
  StartDataFiles();
  uint32_t id = 0;
  PLATTHREAD* thread = PlatThread_Start(SoundThread_Main, nullptr, &id);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(PostToThread(id, SNDM_LOADBGM, reinterpret_cast<uintptr_t>("m"), 1));
  ASSERT_TRUE(PlatEvent_Wait(SoundClient.bgmLoaded, 3000));
  ASSERT_TRUE(PlatThread_PostMessage(id, SNDM_STARTBGM, 0, 0));
  std::vector<int16_t> got;
  for (int i = 0; i < 500 && got.size() < 44100 * 2; ++i) {
    int16_t chunk[441 * 2] = {};
    if (PlatSound_RenderHeadless(chunk, 441) == SndResult::Ok &&
        std::any_of(chunk, chunk + 882, [](int16_t s) { return s != 0; }))
      got.insert(got.end(), chunk, chunk + 882);
    PlatEvent_Wait(SoundClient.infoAnswer, 2);  // let the thread run
  }
  EXPECT_GE(got.size(), 44100u * 2) << "a second of the music came out";
  ASSERT_TRUE(PlatThread_PostMessage(id, SNDM_QUIT, 0, 0));
  EXPECT_TRUE(PlatThread_Join(thread, 3000));
  PlatThread_Close(thread);
}

}  // namespace

namespace {

// On SDL's real backend (its dummy driver on a machine without a sound card) the sample game's music
// plays through the running thread, and the thread quits within 3,000 ms.
TEST_F(SoundThreadRun, SampleMusicOnTheDummyDriver) {
  const std::filesystem::path built = std::filesystem::path(MORVA_BINARY_DIR) / "game" / "BGM.dat";
  ASSERT_TRUE(std::filesystem::exists(built));
  std::filesystem::copy_file(built, root_ / "BGM.dat");
  StartDataFiles();
  const std::string ini = Open("BGM.ini", "BGM.dat");
  SoundClient.bgmIni = ini.c_str();
  Plat_SelectBackend(PlatBackend::Real);
  ASSERT_TRUE(PlatSound_StartAudio());  // the thread falls back to the dummy driver itself
  uint32_t id = 0;
  PLATTHREAD* thread = PlatThread_Start(SoundThread_Main, nullptr, &id);
  ASSERT_NE(thread, nullptr);
  BGMLEADINREQUEST req{"M01", 0, nullptr};
  ASSERT_TRUE(PostToThread(id, SNDM_LOADBGMLEADIN, reinterpret_cast<uintptr_t>("M01"),
                           reinterpret_cast<intptr_t>(&req)));
  ASSERT_TRUE(PlatEvent_Wait(SoundClient.bgmLoaded, 3000));
  ASSERT_NE(req.player, nullptr);
  ASSERT_TRUE(PlatThread_PostMessage(id, SNDM_STARTBGM, 0, 0));
  PlatClock_Sleep(1200);
  const int32_t position = req.player->GetPositionMs();
  EXPECT_GT(position, 700);
  EXPECT_LT(position, 3000);
  const uint32_t before = PlatClock_GetTickCount();
  ASSERT_TRUE(PlatThread_PostMessage(id, SNDM_QUIT, 0, 0));
  EXPECT_TRUE(PlatThread_Join(thread, 3000));
  EXPECT_LT(PlatClock_GetTickCount() - before, 3000u);
  PlatThread_Close(thread);
  PlatSound_StopAudio();
  Plat_SelectBackend(PlatBackend::Headless);
}

}  // namespace
