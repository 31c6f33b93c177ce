// Category 0x00: every setting set and read back through the real frame loop, the volumes and
// the ducking requests, the values after a restart, the play time and the clock, and the main
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/frame_clock.h"
#include "core/shell.h"
#include "gfxcmd_fixture.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "storage/config.h"
#include "storage/loose_files.h"
#include "storage/datafile.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "graphics/movie_internal.h"
#include "graphics/movie_player.h"
#include "sound/ogg_fixture.h"
#include "support/fake_movie.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/sound_probe.h"
#include "support/test_folder.h"
#include "ui/read_control.h"

using namespace sb;

namespace {

constexpr uint32_t Setter(uint32_t n) { return 0x00100002u | n << 8; }
constexpr uint32_t Getter(uint32_t n) { return n == 0x0C || n == 0x1B ? 0x00200002u | n << 8 : 0x00200001u | n << 8; }
constexpr uint32_t kSetResult = 0x01000B02;

// One setter call and the getter's answer.
struct STEP {
  uint32_t n;
  int32_t v;
  uint32_t read;  // the setting read back after it
  int32_t want;
};

// Setter, then getter into bank 1 [i] with the result register at -5 before each getter.
void AddSteps(ScriptBuilder& s, const std::vector<STEP>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const STEP& st = steps[i];
    s.Op(Setter(st.n), {Imm(st.v)}).Op(kSetResult, {Imm(-5)});
    if ((Getter(st.read) & 0xFF) == 2) {
      s.Op(Getter(st.read), {0u});  // an operand word nothing reads
    } else {
      s.Op(Getter(st.read));
    }
    s.Op(kAssign, {Var(1, static_cast<int32_t>(i)), Result()});
  }
}

class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = SysSettings;
    savedSaveFlags_ = SaveFlags;
  }
  void TearDown() override {
    SysSettings = savedSettings_;
    SaveFlags = savedSaveFlags_;
    BgmDuckLevel = BgmDuckFallback = 0;
  }
  SYSSETTINGS savedSettings_{};
  int32_t savedSaveFlags_ = 0;
};

// The same with a game folder for what the volumes reach: music (bgm/theme), a voice
// (voice/line, longer than any test runs) and a sound effect (se/chime).
class SettingsSound : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    savedSettings_ = SysSettings;
    Write("bgm/theme.ogg", MakeOgg(44100, 2, 2.0, 440, 440).ogg);
    Write("voice/line.ogg", MakeOgg(22050, 1, 6.0, 300, 500).ogg);
    Write("se/chime.ogg", MakeOgg(22050, 1, 0.5, 880, 880).ogg);
    StartDataFiles();
  }
  void TearDown() override {
    SysSettings = savedSettings_;
    BgmDuckLevel = BgmDuckFallback = 0;
    GameFolder::TearDown();
  }
  SYSSETTINGS savedSettings_{};
};

}  // namespace

TEST(SettingsTable, EveryCodeIsRegistered) {
  EXPECT_TRUE(ScriptCommands_Duplicates().empty());
  for (uint32_t n = 0; n <= 0x80; ++n) {
    const bool has = n <= 0x1E || n == 0x20 || n == 0x80;
    EXPECT_EQ(ScriptCommands_Find(Setter(n)) != nullptr, has) << std::hex << n;
    EXPECT_EQ(ScriptCommands_Find(Getter(n)) != nullptr, has) << std::hex << n;
  }
}

TEST_F(SettingsRun, EverySettingReadsBackThroughTheFrameLoop) {
  const std::vector<STEP> steps = {
      {0x00, 9, 0x00, 1},
      {0x02, 0, 0x02, -5},  // the skip getter leaves the result alone
      {0x03, 9, 0x03, 1},
      {0x04, 1234, 0x04, 1234},
      {0x05, 2345, 0x05, 2345},
      {0x06, 3456, 0x06, 3456},
      {0x07, 5, 0x07, 1},
      {0x08, 9, 0x08, 1},   // pan preset 9 keeps 1 ...
      {0x08, 9, 0x07, 1},   // ... and leaves bit 23 as it was
      {0x09, 0x13, 0x09, 3},
      {0x0A, 0x17, 0x0A, 7},
      {0x0B, 1, 0x0B, 1},
      {0x0B, 2, 0x0B, 2},
      {0x0B, 3, 0x0B, 0},   // neither bit
      {0x0C, 1, 0x0C, 1},
      {0x0D, 40, 0x0D, 40},
      {0x0E, 2, 0x0A, 2},
      {0x0F, 1, 0x0F, 1},
      {0x10, 1, 0x10, 1},
      {0x11, 4567, 0x11, 4567},
      {0x12, 2, 0x12, 2},   // windowed: stored only
      {0x13, 50, 0x13, 50},
      {0x13, 50, 0x09, 0},  // the reveal speed resets the text display mode
      {0x14, 0x1234567, 0x14, 0x234567},
      {0x14, 0x1234567, 0x0A, 0},  // the auto speed resets the auto-wait kind
      {0x15, 1, 0x15, 1},
      {0x16, 1, 0x16, 1},
      {0x17, 1, 0x17, 1},
      {0x18, 1, 0x18, 1},
      {0x19, 5678, 0x19, 5678},
      {0x1A, 1, 0x1A, 1},
      {0x1B, 0x1F, 0x1B, 15},
      {0x1C, 6789, 0x1C, 6789},
      {0x1D, 1, 0x1D, 1},
      {0x1E, 0x12, 0x1E, 2},
      {0x20, 0x23, 0x20, 3},
      {0x80, 1, 0x80, 1},
      {0x1B, 0, 0x1B, 0},   // 0 clears all four skip options
      {0x15, 0, 0x15, 0},
      {0x01, 0, 0x01, 0},   // windowed already: nothing posted
  };
  ScriptBuilder s;
  AddSteps(s, steps);
  s.Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitHalt; }, 5));
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(h.Bank(1, static_cast<int>(i)), steps[i].want) << "step " << i << " setting 0x" << std::hex << steps[i].n;

  // Stored where the system data and the saved game keep them.
  EXPECT_EQ(SysSettings.bgmVolume, 1234);
  EXPECT_EQ(SysSettings.voiceVolume2, 5678);
  EXPECT_EQ(SysSettings.seVolume2, 6789);
  EXPECT_EQ(SysSettings.movieVolume, 4567);
  EXPECT_EQ(SysSettings.FullScreenType, 2);
  EXPECT_EQ(SaveFlags & 0x100, 0x100);
  EXPECT_EQ(BgmDuckFallback, 40);
  EXPECT_FALSE(PlatHeadless_Window().fullScreen);
}

// The volume setters reach what plays: the music players, the named voices (0x05) and voice -2
// (0x19), each group of sound effects, every movie; skip mode 0 stops skipping.
TEST_F(SettingsSound, TheVolumeSettersReachWhatPlays) {
  ScriptBuilder s;
  AddSteps(s, {{0x04, 1234, 0x04, 1234},
               {0x05, 2345, 0x05, 2345},
               {0x19, 5678, 0x19, 5678},
               {0x06, 3456, 0x06, 3456},
               {0x1C, 6789, 0x1C, 6789},
               {0x11, 4567, 0x11, 4567},
               {0x02, 0, 0x02, -5}});
  s.Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ConfigFlags &= ~(3 << 18);  // no ducking: the music keeps its own volume
  // Buffers 0 and 1: the music players; 2: voice 5; 3: voice -2; 4 and 5: a clip of each group.
  ASSERT_GT(Sound_PlayVoice("line", 3, 5, 10000, 0), 0);
  ASSERT_GT(Sound_PlayVoice("line", 3, -2, 10000, 0), 0);
  const int32_t clip = Sound_LoadEffect("chime", -1, 3, 0);
  ASSERT_EQ(Sound_Play(clip, 1), 1);  // a clip that plays keeps its slot
  ASSERT_GE(Sound_LoadEffect("chime", -1, 3, 1), 0);
  ASSERT_EQ(SoundProbe_Buffers().size(), 6u);
  CFakeMovie movie;
  ASSERT_TRUE(movie.PlayFullScreen());
  ReadControl = 0x01;
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitHalt; }, 5));
  const std::vector<SNDBUFFERSTATE> b = SoundProbe_Buffers();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].volume, SoundProbe_Attenuation(1234));
  EXPECT_EQ(b[1].volume, SoundProbe_Attenuation(1234));
  EXPECT_EQ(b[2].volume, SoundProbe_Attenuation(2345));
  EXPECT_EQ(b[3].volume, SoundProbe_Attenuation(5678));
  EXPECT_EQ(b[4].volume, SoundProbe_Attenuation(3456));
  EXPECT_EQ(b[5].volume, SoundProbe_Attenuation(6789));
  ASSERT_NE(MovieState.fullScreen, nullptr);
  EXPECT_EQ(MovieState.fullScreen->volume, SoundProbe_Attenuation(4567));
  EXPECT_EQ(ReadControl & 0xFF, 0u) << "skip mode 0 stops skipping";
}

// The music while a voice holds it lowered shows the level each setter posts: level w lowers it
// to 1/w, level 0 not at all.
TEST_F(SettingsSound, TheDuckingSettersPostTheLevelTheirModeSelects) {
  ScriptBuilder s;
  s.Op(Setter(0x0D), {Imm(40)})   // the fallback level, posted in the mode set now (none: 0)
      .Op(kClickWait, {Imm(0)})
      .Op(Setter(0x0B), {Imm(1)})  // bit 19: the level, or the fallback while it is 0
      .Op(kClickWait, {Imm(0)})
      .Op(Setter(0x0B), {Imm(2)})  // bit 18: the level itself
      .Op(kClickWait, {Imm(0)})
      .Op(Setter(0x0B), {Imm(3)})  // neither bit: 0
      .Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  // The volume of the music player that plays (the other stays as it was); 1 when none plays.
  const auto musicVolume = [] {
    const std::vector<SNDBUFFERSTATE> b = SoundProbe_Buffers();
    for (size_t i = 0; i < 2 && i < b.size(); ++i)
      if (b[i].playing) return b[i].volume;
    return 1;
  };
  // Music at full volume, lowered by half (level 2) by the voice that plays over it.
  Sound_SetBgmVolume(10000);
  Sound_LoadBgm("theme", 1);
  ASSERT_EQ(Sound_StartBgm(), 1);
  ConfigFlags = (ConfigFlags & ~(3 << 18)) | (1 << 18);
  BgmDuckLevel = 2;
  // The voice loops so that it holds the music lowered however far the frame clock runs, and
  // the clicks that end the waits leave it playing.
  SystemFlags &= ~0xF0;
  ASSERT_GT(Sound_PlayVoice("line", 3, 1, 10000, 1), 0);
  // A change of level runs over five of the thread's ticks, which come with its requests and its
  // timer: the volume once it has stayed the same for 400 ms (real time, at most 5 s).
  const auto settled = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32_t last = musicVolume();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const int32_t now = musicVolume();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(400)) {
        break;
      }
    }
    return last;
  };
  ASSERT_EQ(settled(), SoundProbe_Attenuation(5000));
  ConfigFlags &= ~(3 << 18);
  BgmDuckLevel = 0;
  std::vector<int32_t> volumes;
  for (int step = 0; step < 4; ++step) {
    if (step > 0) h.Click(h.Passes() + 1);
    ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick || InterpreterState.waitState == kWaitHalt; }, 10));
    volumes.push_back(settled());
  }
  const int32_t full = SoundProbe_Attenuation(10000), fortieth = SoundProbe_Attenuation(250);
  EXPECT_EQ(volumes, (std::vector<int32_t>{full, fortieth, full, full}));
}

TEST_F(SettingsRun, TwoFullScreenRequestsInOnePassEndInTheAskedMode) {
  ScriptBuilder s;
  s.Op(Setter(0x01), {Imm(1)})
      .Op(Setter(0x01), {Imm(1)})  // still windowed when it runs: posted again
      .Op(kClickWait, {Imm(0)})
      .Op(Getter(0x01))
      .Op(kAssign, {Var(1, 0), Result()})
      .Op(Setter(0x12), {Imm(3)})  // a new type in full screen: out and back in
      .Op(Setter(0x01), {Imm(1)})  // already in full screen: nothing
      .Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 5));
  h.Run(2);
  EXPECT_TRUE(PlatHeadless_Window().fullScreen);
  EXPECT_TRUE(ConfigFlags & kConfigFullScreen);
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitHalt; }, 5));
  EXPECT_EQ(h.Bank(1, 0), static_cast<int32_t>(0x80000000u));
  h.Run(2);
  EXPECT_TRUE(PlatHeadless_Window().fullScreen);
  EXPECT_EQ(PlatHeadless_Window().fullScreenType, 3);
  EXPECT_EQ(SysSettings.FullScreenType, 3);
}

TEST_F(SettingsRun, TheWindowCommandsActOnTheMainWindow) {
  ScriptBuilder s;
  const uint32_t caption = s.Text("\x97\x5B\x95\xFB");  // 夕方
  s.Op(0x00500302, {caption})
      .Op(0x00500202, {Imm(0)})  // hide
      .Op(kClickWait, {Imm(0)})
      .Op(0x00500202, {Imm(1)})  // show
      .Op(0x00500001)            // minimise
      .Op(kClickWait, {Imm(0)})
      .Op(0x00500102, {Imm(0)})  // the window below: nothing here
      .Op(0x00500102, {Imm(1)})  // to the front
      .Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 5));
  EXPECT_EQ(PlatHeadless_Window().titleUtf8, "夕方");
  EXPECT_FALSE(PlatHeadless_Window().shown);
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([] { return PlatHeadless_Window().minimized; }, 5));
  EXPECT_TRUE(PlatHeadless_Window().shown);
  const int raises = PlatHeadless_Window().raiseCount;
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitHalt; }, 5));
  EXPECT_EQ(PlatHeadless_Window().raiseCount, raises + 1);
  EXPECT_FALSE(PlatHeadless_Window().minimized);
}

// The settings last across runs through syssave.dat.
TEST_F(SettingsRun, TheSettingsReadBackAfterARestart) {
  const std::filesystem::path dir = Test_Folder("settings_restart");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ScriptBuilder s;
  s.Op(Setter(0x04), {Imm(4321)}).Op(Setter(0x08), {Imm(5)}).Op(Setter(0x1E), {Imm(2)}).Op(Setter(0x80), {Imm(0)}).Op(kEnd);
  ASSERT_TRUE(s.WriteFiles(dir.string()));
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    h.Run(10);
    ASSERT_TRUE(h.Ended());
  }
  SysSettings_SetNew(&SysSettings, 1920, 1080);
  ScriptBuilder r;
  r.Op(Getter(0x04)).Op(kAssign, {Var(1, 0), Result()})
      .Op(Getter(0x08)).Op(kAssign, {Var(1, 1), Result()})
      .Op(Getter(0x1E)).Op(kAssign, {Var(1, 2), Result()})
      .Op(Getter(0x80)).Op(kAssign, {Var(1, 3), Result()})
      .Op(kHalt);
  ASSERT_TRUE(r.WriteFiles(dir.string()));
  CHarness h;
  ASSERT_TRUE(h.LoadFolder(dir.string()));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitHalt; }, 5));
  EXPECT_EQ(h.Bank(1, 0), 4321);
  EXPECT_EQ(h.Bank(1, 1), 5);
  EXPECT_EQ(h.Bank(1, 2), 2);
  EXPECT_EQ(h.Bank(1, 3), 0);
  h.Post(h.Passes() + 1, WMU_QUIT);
  h.Run(3);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// ---- play time and the clock, straight through the interpreter ----

TEST_F(GfxCmdTest, ThePlayTimeIsSetFromHhmmssAndReadByUnitAndPart) {
  const struct {
    int32_t v;
    uint32_t hours, ms;
  } sets[] = {{123456, 12, 2096000}, {3661, 0, 2221000}, {0, 0, 0}};
  for (const auto& c : sets) {
    PlayTime.totalHours = PlayTime.totalMs = 77;
    ScriptBuilder s;
    s.Op(0x00410002, {Imm(c.v)}).Op(kHalt);
    Load(s);
    EXPECT_FALSE(Run());
    EXPECT_EQ(PlayTime.totalHours, c.hours) << c.v;
    EXPECT_EQ(PlayTime.totalMs, c.ms) << c.v;
  }

  PlayTime.totalHours = 100;
  PlayTime.totalMs = 1203456;
  const int32_t kKeep = -9;
  const int32_t want[5][4] = {
      {1203456, 456, 3456, 1203456},
      {1203, 3, 1203, 4 * 3600 + 1203},
      {20, 20, 4 * 60 + 20, kKeep},
      {100, 4, 100, kKeep},
      {4, 4, 4, 4},
  };
  for (int unit = 0; unit < 5; ++unit)
    for (int part = 0; part < 4; ++part) {
      ScriptBuilder s;
      s.Op(kSetResult, {Imm(kKeep)}).Op(0x00410103, {Imm(unit), Imm(part)}).Op(kHalt);
      Load(s);
      EXPECT_FALSE(Run());
      EXPECT_EQ(ResultRegister, want[unit][part]) << "unit " << unit << " part " << part;
    }
}

TEST_F(GfxCmdTest, TheClockCommandsReadTheLocalTime) {
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 29;
  when.tm_hour = 23;
  when.tm_min = 58;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  PlatClock_SetVirtualWallTime(static_cast<int64_t>(std::mktime(&when)) * 1000);
  ScriptBuilder s;
  for (int i = 0; i < 6; ++i) s.Op(0x00400001u | static_cast<uint32_t>(i) << 8).Op(kAssign, {Var(1, i), Result()});
  s.Op(0xF4000101).Op(kAssign, {Var(1, 6), Result()}).Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  const int32_t want[] = {2024, 2, 29, 23, 58, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(VarBanks_Value(1, i), want[i]) << i;
  EXPECT_GE(VarBanks_Value(1, 6), 0);
}

TEST_F(GfxCmdTest, SkipAndAutoAreQueriedAndSwitched) {
  const struct {
    uint32_t readControl;
    int32_t skipping, automatic;
  } states[] = {{0, 0, 0}, {0x01, 1, 0}, {0x02, 1, 0}, {0x04, 0, 0}, {0x40, 1, 0}, {0x80, 1, 0}, {0x800, 0, 1}, {0x881, 1, 1}};
  const uint32_t saved = ReadControl;
  for (const auto& st : states) {
    ReadControl = st.readControl;
    ScriptBuilder s;
    s.Op(0x00300001).Op(kAssign, {Var(1, 0), Result()}).Op(0x00300101).Op(kAssign, {Var(1, 1), Result()}).Op(kHalt);
    Load(s);
    EXPECT_FALSE(Run());
    EXPECT_EQ(VarBanks_Value(1, 0), st.skipping) << std::hex << st.readControl;
    EXPECT_EQ(VarBanks_Value(1, 1), st.automatic) << std::hex << st.readControl;
  }
  ReadControl = saved;

  // Auto mode on, then off.
  ReadControl = 0;
  AutoWait = 2500;
  ScriptBuilder s;
  s.Op(0x00300201).Op(kHalt).Op(0x00300301).Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(ReadControl & kReadAuto, kReadAuto);
  EXPECT_EQ(AutoWait, 0u) << "the next automatic wait is computed afresh";
  EXPECT_FALSE(Resume());
  EXPECT_EQ(ReadControl & kReadAuto, 0u);
  ReadControl = saved;
}
