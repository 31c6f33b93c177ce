// The request functions against the running sound thread on the headless device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ogg_fixture.h"
#include "platform/sound/sound_device.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "core/sys_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, with the fraction cut off. The steady clock keeps the limits below
// independent of changes to the system time.
int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class SoundClientThread : public GameFolder {
 protected:
  // The sound is stopped before the globals it works with are put back. The device factory, flags
  // and duck levels outlive a test, so one left set, such as SlowDevice, would carry over into the
  // next.
  void TearDown() override {
    Sound_Stop();
    SoundThread_SetDeviceFactory(nullptr);
    ConfigFlags = 0;
    SystemFlags = 0;
    BgmDuckLevel = BgmDuckFallback = 0;
    GameFolder::TearDown();
  }
};

TEST(SoundClientRules, PanPresetsAndDuckModes) {
  // Presets 1 to 5 lie evenly around the centre at 3, and 0 and 6 are the extremes. Numbers
  // outside 0 to 6, here 7 and -1, fall back to the centre.
  const int32_t pans[][2] = {{0, -10000}, {1, -100}, {2, -10}, {3, 0}, {4, 10}, {5, 100}, {6, 10000}, {7, 0}, {-1, 0}};
  for (const auto& p : pans) EXPECT_EQ(Sound_PanOfPreset(p[0]), p[1]) << p[0];
  const struct {
    uint32_t mode, level, fallback, sent;
  } ducks[] = {{0, 2, 4, 0}, {1, 2, 4, 2}, {1, 0, 4, 0}, {2, 2, 4, 2}, {2, 0, 4, 4}, {3, 2, 4, 0}};
  // The mode sits in ConfigFlags from bit 18 up, so mode 2 is stored as 0x80000. Mode 1 sends the
  // level even when it is 0, mode 2 sends the fallback in place of a level of 0 (level 0, fallback
  // 4 gives 4), and modes 0 and 3 send 0.
  for (const auto& d : ducks) {
    ConfigFlags = static_cast<int32_t>(d.mode << 18);
    BgmDuckLevel = d.level;
    BgmDuckFallback = d.fallback;
    EXPECT_EQ(Sound_VoiceDuckLevel(), d.sent) << d.mode << " " << d.level;
  }
  ConfigFlags = 0;
  BgmDuckLevel = BgmDuckFallback = 0;
}

TEST(SoundClientRules, WithoutTheThreadEveryCallFailsAtOnce) {
  ASSERT_FALSE(Sound_IsRunning());
  const auto t = Clock::now();
  VOICELIST list{};
  list.count = 1;
  EXPECT_EQ(Sound_LoadEffect("a", -1, 3, 0), -1);
  EXPECT_EQ(Sound_LoadEffectInto("a", 5, 3, 0), -1);
  EXPECT_EQ(Sound_Unload(-1, 0), 0);
  EXPECT_EQ(Sound_Play(19, 0), 0);
  EXPECT_EQ(Sound_FadeOut(19, 100), 0);
  EXPECT_EQ(Sound_LoadBgmWithLeadIn("a", 100), nullptr);
  EXPECT_EQ(Sound_StartBgm(), 0);
  EXPECT_EQ(Sound_StopBgm(), 0);
  EXPECT_EQ(Sound_StartBgmFade(100), 0);
  EXPECT_EQ(Sound_PauseAll(1), 0);
  EXPECT_EQ(Sound_MuteAll(1), 0);
  EXPECT_EQ(Sound_StopVoice(0, -1), 0);
  EXPECT_EQ(Sound_IsAnyVoicePlaying(), 0);
  EXPECT_EQ(Sound_IsVoicePlaying(3), 0);
  EXPECT_EQ(Sound_ApplyBgmDuckLevel(), 0);
  EXPECT_EQ(Sound_PlayVoice("a", 3, 1, 10000, 0), 0);
  EXPECT_EQ(Sound_PlayVoiceList(&list, 3, 1, 10000), 0);
  Sound_LoadBgm("a", 1);
  Sound_FadeOutBgm(10);
  // One limit covers the whole series of calls, so a single request that waited for an answer
  // would already break it.
  EXPECT_LT(MsSince(t), 100);
}

// Effects, music and voices through the requests: ids, the automatic id wrapping to 19, a
// voice's length, the query.
TEST_F(SoundClientThread, RequestsReachTheThread) {
  Write("se/chime.ogg", MakeOgg(22050, 1, 0.3, 880, 880).ogg);
  Write("voice/line.ogg", MakeOgg(22050, 1, 0.7, 300, 500).ogg);
  Write("bgm/song.ogg", MakeOgg(44100, 2, 1.0, 440, 440).ogg);
  StartDataFiles();
  ASSERT_EQ(Sound_Start(0), 1);
  // Asking for the next id does not use it up: the load that follows still gets 19.
  EXPECT_EQ(Sound_NextEffectId(), 19);
  EXPECT_EQ(Sound_LoadEffect("chime", -1, 3, 0), 19);
  EXPECT_EQ(Sound_LoadEffect("chime", -1, 3, 0), 20);
  // This is the largest int32_t, so counting on from it would overflow. The id itself is still
  // handed out once before the counter goes back to 19.
  Sound_SetNextEffectId(2147483647);
  EXPECT_EQ(Sound_LoadEffect("chime", -1, 3, 0), 2147483647);
  EXPECT_EQ(Sound_NextEffectId(), 19) << "the automatic id after 2147483647 is 19";
  EXPECT_EQ(Sound_LoadEffectInto("chime", 5, 3, 100), 5);
  EXPECT_EQ(Sound_Play(5, 0), 1);
  Sound_LoadBgm("song", 1);
  EXPECT_EQ(Sound_StartBgm(), 1);
  VoiceVolumes_Clear();
  VoiceVolumes_Set("line", 10000, 7);
  VoiceVolumes_Set("mute", 0, 8);
  VoiceVolume = 10000;
  // The return value is the length in milliseconds: 0.7 s of sound gives 700.
  EXPECT_EQ(Sound_PlayNamedVoice("line", 3, 0, 0, 0), 700);
  EXPECT_EQ(Sound_IsVoicePlaying(7), 1) << "id override 0 takes the table's id";
  EXPECT_EQ(Sound_IsVoicePlaying(9), 0);
  EXPECT_EQ(Sound_IsAnyVoicePlaying(), 1);
  // The file is there, so the 0 below comes from the volume in the table and not from a failed
  // load.
  Write("voice/mute.ogg", MakeOgg(22050, 1, 0.2, 300, 300).ogg);
  EXPECT_EQ(Sound_PlayNamedVoice("mute", 3, 0, 0, 0), 0) << "table volume 0 plays nothing";
  EXPECT_EQ(Sound_PlayVoice("missing", 3, 4, 10000, 0), 0);
  EXPECT_EQ(Sound_StopVoice(0, -1), 1);
  EXPECT_EQ(Sound_IsAnyVoicePlaying(), 0);
  ASSERT_NE(Sound_LoadBgmWithLeadIn("song", 2000), nullptr);
  VoiceVolumes_Clear();
}

// A device that fails to start ends the thread: no request waits on it any more.
TEST_F(SoundClientThread, AFailedDeviceStartMakesNoCallWait) {
  StartDataFiles();
  SoundThread_SetDeviceFactory([]() -> std::unique_ptr<CSndDevice> { return nullptr; });
  ASSERT_EQ(Sound_Start(0), 1) << "the thread was made; it ends by itself";
  // Gives the thread time to fail and end, so the requests below meet a thread that is already
  // gone.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto t = Clock::now();
  EXPECT_EQ(Sound_PlayVoice("line", 3, 1, 10000, 0), 0);
  EXPECT_EQ(Sound_IsAnyVoicePlaying(), 0);
  EXPECT_EQ(Sound_LoadEffect("chime", -1, 3, 0), -1);
  EXPECT_EQ(Sound_LoadBgmWithLeadIn("song", 10), nullptr);
  EXPECT_LT(MsSince(t), 1000);
}

// A query that gets no answer in 3,000 ms reads 0; its late answer changes nothing later.
std::unique_ptr<CSndDevice> SlowDevice() {
  // Sleeps 600 ms longer than a query waits, so the first query gives up while the device is still
  // being made.
  std::this_thread::sleep_for(std::chrono::milliseconds(3600));
  return PlatSound_CreateDevice();
}

TEST_F(SoundClientThread, AQueryWithoutAnswerReadsZeroAndItsLateAnswerChangesNothing) {
  Write("voice/line.ogg", MakeOgg(22050, 1, 0.5, 300, 300).ogg);
  StartDataFiles();
  SoundThread_SetDeviceFactory(SlowDevice);
  ASSERT_EQ(Sound_Start(0), 1);
  const auto t = Clock::now();
  // A plain "not playing" would read 0 as well. Only the elapsed time shows that the query ran out
  // of time: at least 2,900 ms, but under the 3,600 ms the device needs.
  EXPECT_EQ(Sound_IsVoicePlaying(-5), 0);
  EXPECT_GE(MsSince(t), 2900);
  EXPECT_LT(MsSince(t), 3500);
  // The thread wakes, answers the old query into its own record and sets the event.
  EXPECT_EQ(Sound_PlayVoice("line", 3, 3, 10000, 1), 500);
  // The ids alternate so that an answer arriving one query late would show. Shifted by one, the
  // query for 3 would read the 0 meant for 4, and the last query for 4 would read the 1 meant for
  // 3.
  EXPECT_EQ(Sound_IsVoicePlaying(4), 0);
  EXPECT_EQ(Sound_IsVoicePlaying(3), 1);
  EXPECT_EQ(Sound_IsVoicePlaying(4), 0);
}

}  // namespace
