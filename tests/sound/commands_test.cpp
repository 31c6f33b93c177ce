// The script's sound and registry commands through the frame loop, with the sound thread
// running on the headless device.
#include <gtest/gtest.h>

#include "ogg_fixture.h"
#include "platform/sound/sound_device.h"
#include "vm/registries.h"
#include "script/sound_commands.h"
#include "sound/sound.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"

namespace {

using namespace sb;

// Runs scripts against real sound files. The command state and the voice table are global, so they
// are emptied both before and after each test.
class SoundCommandsThread : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    SoundCommands_Reset();
    VoiceVolumes_Clear();
    VoiceVolume = 10000;
  }
  void TearDown() override {
    SoundCommands_Reset();
    VoiceVolumes_Clear();
    GameFolder::TearDown();
  }
  // Every request posted so far has been served once a query is answered.
  static void Sync() { Sound_IsAnyVoicePlaying(); }
  // Takes rendered sound from the headless device in steps of 10 ms: 441 frames of two 16-bit
  // channels, 1,764 bytes each. A rest below 10 ms is dropped, so 200 gives 20 steps and 35,280
  // bytes, and 55 gives five steps.
  static std::vector<uint8_t> Pull(uint32_t ms) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < ms / 10; ++i) {
      int16_t chunk[882];
      PlatSound_RenderHeadless(chunk, 441);
      const auto* b = reinterpret_cast<const uint8_t*>(chunk);
      out.insert(out.end(), b, b + sizeof chunk);
    }
    return out;
  }
};

// The same music twice plays once (no restart); the pause toggles bit 30, twice clears it;
// after a pause the same file starts again.
TEST_F(SoundCommandsThread, MusicIsRecordedAndNotRestarted) {
  // Two channels at 44,100 Hz match what Pull renders, so the output can be compared with the
  // decoded bytes directly. Two seconds are far more than the 400 ms compared, so the end of the
  // track is not reached.
  const OGGFIXTURE m = MakeOgg(44100, 2, 2.0, 300, 900);
  Write("bgm/theme.ogg", m.ogg);
  StartDataFiles();
  ScriptBuilder s;
  const int32_t theme = s.File("theme");
  // The timed waits between the labels hold the script still, so the test can look at the state
  // and pull sound before the next command runs.
  s.Op(0x05000003, {sb::Imm(theme), sb::Imm(1)})
      .Op(kTimedWait, {sb::Imm(100)})
      .Label("again")
      .Op(0x05000003, {sb::Imm(theme), sb::Imm(1)})
      .Op(kTimedWait, {sb::Imm(100)})
      .Label("pause")
      .Op(0x05000201)
      .Op(kTimedWait, {sb::Imm(100)})
      .Label("pause2")
      .Op(0x05000201)
      .Op(0x05000201)
      .Op(kTimedWait, {sb::Imm(100)})
      .Label("replay")
      .Op(0x05000003, {sb::Imm(theme), sb::Imm(0)})
      .Op(kTimedWait, {sb::Imm(100)})
      .Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  // Runs until the script has reached the label or gone past it, and gives up at a limit of 200.
  // The labels must be asked for in script order.
  auto at = [&](const char* label) {
    return h.RunUntil([&] { return h.Offset() >= s.LabelOffset(label); }, 200);
  };
  ASSERT_TRUE(at("again"));
  // The top bit comes from the second operand, 1 here. The replay at the end passes 0, and
  // CurrentBgm is then the bare file number.
  EXPECT_EQ(CurrentBgm, 0x80000000u | static_cast<uint32_t>(theme));
  Sync();
  std::vector<uint8_t> got = Pull(200);
  ASSERT_TRUE(at("pause"));
  // The repeated play command has to be served before more sound is pulled, or the comparison
  // would prove nothing about it.
  Sync();
  const std::vector<uint8_t> more = Pull(200);
  got.insert(got.end(), more.begin(), more.end());
  // Both pulls together must equal the first 70,560 bytes of the track. A restart by the second
  // command would bring the opening 200 ms again in the second half.
  EXPECT_TRUE(std::equal(got.begin(), got.end(), m.pcm.begin())) << "one continuous play";
  ASSERT_TRUE(at("pause2"));
  EXPECT_EQ(CurrentBgm & kBgmPaused, kBgmPaused);
  Sync();
  const std::vector<uint8_t> paused = Pull(50);
  EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](uint8_t b) { return b == 0; }));
  // Three toggles have run by now: the first set the pause bit, the second cleared it and the
  // third set it again.
  ASSERT_TRUE(at("replay"));
  EXPECT_EQ(CurrentBgm & kBgmPaused, kBgmPaused) << "toggled twice: still paused";
  h.Run(20);
  // Equality with the plain file number also shows that the pause bit is gone.
  EXPECT_EQ(CurrentBgm, static_cast<uint32_t>(theme)) << "a paused track of the same file starts again";
}

// 19 looping effects at level 0 fill the table; the 20th plays unrecorded; id -3 empties it.
TEST_F(SoundCommandsThread, LoopingEffectsAreRecorded) {
  Write("se/drip.ogg", MakeOgg(22050, 1, 0.3, 900, 900).ogg);
  StartDataFiles();
  ScriptBuilder s;
  const int32_t drip = s.File("drip");
  // One more than the table has room for. The automatic ids run from 19, so the recorded effects
  // hold 19 to 37 and the last one gets 38 without a record.
  for (int i = 0; i < 20; ++i) s.Op(0x05010004, {sb::Imm(drip), sb::Imm(1), sb::Imm(3)});
  s.Op(kTimedWait, {sb::Imm(50)}).Label("unload").Op(0x05010103, {sb::Imm(-3), sb::Imm(0)}).Op(kTimedWait, {sb::Imm(50)});
  // A looping play by id records the file that id was loaded from, and nothing for an id of
  // unknown origin.
  s.Label("byid")
      .Op(0x05050004, {sb::Imm(50), sb::Imm(drip), sb::Imm(3)})
      .Op(0x05050204, {sb::Imm(50), sb::Imm(1), sb::Imm(0)})
      .Op(0x05050204, {sb::Imm(77), sb::Imm(1), sb::Imm(0)})
      .Op(kTimedWait, {sb::Imm(50)});
  s.Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("unload"); }, 200));
  EXPECT_EQ(h.Result(), 19 + 19) << "the 20th effect got its id";
  for (int i = 0; i < kLoopingEffects; ++i) {
    EXPECT_EQ(LoopingEffects[i].file, drip);
    EXPECT_EQ(LoopingEffects[i].id, 19 + i);
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("byid"); }, 200));
  // A file of 0 marks a free slot. The table must be empty here, because the checks after "byid"
  // expect the next record in slot 0.
  for (const LOOPINGEFFECT& e : LoopingEffects) EXPECT_EQ(e.file, 0);
  h.Run(50);
  EXPECT_EQ(LoopingEffects[0].file, drip);
  EXPECT_EQ(LoopingEffects[0].id, 50);
  // The play of id 77 came after that of id 50 and would have landed in this slot. Nothing was
  // loaded under 77, so there is no file to record.
  EXPECT_EQ(LoopingEffects[1].file, 0);
}

// The voice rule: a table volume of 0 plays nothing; the pending voice goes to the backlog;
// voice id 0 of 0x05020005 plays nothing.
TEST_F(SoundCommandsThread, VoicesFollowTheVolumeTable) {
  // Both voices have real files of 1.5 s, so a query that reads 0 is not explained by a missing
  // file or by a very short sound.
  Write("voice/line.ogg", MakeOgg(22050, 1, 1.5, 300, 500).ogg);
  Write("voice/hush.ogg", MakeOgg(22050, 1, 1.5, 300, 500).ogg);
  StartDataFiles();
  ScriptBuilder s;
  const int32_t line = s.File("line"), hush = s.File("hush");
  // Each result is copied to a variable of bank 1 right after its command, since a later command
  // can replace it. The test reads the four variables once the script has run.
  s.Op(0x05020403, {sb::Imm(hush), sb::Imm(0)})        // hush: volume 0
      .Op(0x05020404, {sb::Imm(4), sb::Imm(line), sb::Imm(8000)})
      .Op(0x05020003, {sb::Imm(hush), sb::Imm(3)})
      .Op(0x05020602, {sb::Imm(-1)})
      .Op(kAssign, {sb::Var(1, 0), sb::Result()})
      .Op(0x05020003, {sb::Imm(line), sb::Imm(3)})
      .Op(0x05020602, {sb::Imm(4)})
      .Op(kAssign, {sb::Var(1, 1), sb::Result()})
      .Op(0x05020502, {sb::Imm(line)})
      .Op(kAssign, {sb::Var(1, 2), sb::Result()})
      .Op(0x05020101)
      .Op(0x05020005, {sb::Imm(0), sb::Imm(line), sb::Imm(3), sb::Imm(1)})
      .Op(0x05020602, {sb::Imm(-1)})
      .Op(kAssign, {sb::Var(1, 3), sb::Result()})
      .Op(kTimedWait, {sb::Imm(50)})
      .Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(30);
  EXPECT_EQ(h.Bank(1, 0), 0) << "a voice of table volume 0 plays nothing";
  EXPECT_EQ(h.Bank(1, 1), 1) << "the table's voice id 4";
  EXPECT_EQ(h.Bank(1, 2), 8000);
  // This query asks with -1, as the first one did, so it also needs voice 4 to have stopped. That
  // is why 0x05020101 stands before the play with id 0.
  EXPECT_EQ(h.Bank(1, 3), 0) << "voice id 0 plays nothing";
  EXPECT_EQ(h.Count("Backlog_ResetPendingVoice"), 2) << "0x05020003 twice; 0x05020005 kept it";
}

// The registry commands give the registries' results; a strict operand that names no valid
// source ends the script.
TEST_F(SoundCommandsThread, RegistryCommands) {
  StartDataFiles();
  ScriptBuilder s;
  const int32_t face = s.File("face01"), face2 = s.File("face02");
  const uint32_t name = s.Text("Mio");
  // The same name is entered twice, first with face and then with face2, so the lookups can tell
  // which entry answers. The two waits let the test look at the tables before and after the
  // removal.
  s.Op(0x06000003, {sb::Imm(face), sb::Imm(7)})
      .Op(kAssign, {sb::Var(1, 0), sb::Result()})
      .Op(0x06010104, {sb::Imm(static_cast<int32_t>(name)), sb::Imm(face), sb::Imm(face)})
      .Op(0x06010104, {sb::Imm(static_cast<int32_t>(name)), sb::Imm(face), sb::Imm(face2)})
      .Op(0x06000104, {sb::Imm(300), sb::Imm(99), sb::Imm(0)})  // no file for key 99
      .Op(kAssign, {sb::Var(1, 1), sb::Result()})
      .Label("check")
      .Op(kTimedWait, {sb::Imm(30)})
      .Op(0x06010202, {sb::Imm(static_cast<int32_t>(name))})
      .Label("removed")
      .Op(kTimedWait, {sb::Imm(30)})
      .Op(0x05020404, {sb::Imm(1), sb::Imm(face), sb::Source(9, 0)})  // strict: ends here
      .Op(kAssign, {sb::Var(1, 2), sb::Imm(1)})
      .Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("check"); }, 100));
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(IdMap_Find(7), face);
  EXPECT_EQ(h.Bank(1, 1), 0);
  EXPECT_EQ(CharacterTable_GetSecond("Mio"), static_cast<uint32_t>(face2)) << "the newer entry";
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("removed"); }, 100));
  // Removal takes one entry, the newest of that name, and so uncovers the older one. A removal of
  // both would leave nothing to find here.
  EXPECT_EQ(CharacterTable_GetSecond("Mio"), static_cast<uint32_t>(face)) << "only the newer one went";
  h.Run(50);
  // The assignment after the strict command would have stored 1. The variable staying 0 shows that
  // execution stopped at the command itself.
  EXPECT_EQ(h.Bank(1, 2), 0) << "the strict command ended the script";
  EXPECT_EQ(h.Offset(), 0u);
  CharacterTable_Remove(nullptr);
}

}  // namespace
