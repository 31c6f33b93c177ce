// The background and transition commands through the real frame loop on the virtual clock:
// how long a transition draws and when the script goes on, clicks that end it or not, skipping
// and transitions switched off, the cross-fade given as a kind, and the deletion flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "graphics/transition_internal.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "core/sys_settings.h"
#include "support/epa_writer.h"
#include "support/graphic_bin_writer.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "ui/read_control.h"
#include "vm/system_data.h"

using namespace sb;

namespace {
constexpr uint32_t kBackground = 0x80010102;
constexpr uint32_t kCharacter = 0x80010204;
constexpr uint32_t kCharacterAt = 0x80010705;
constexpr uint32_t kTransition = 0x80010004;
constexpr uint32_t kFadeOut = 0x80010504;
constexpr uint32_t kAnimationsOn = 0x10000000;

class TransitionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = Test_Folder(std::string("e2e_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    Image("day", 0xFF80B0E0u);
    Image("dusk", 0xFFC06030u);
    Image("girl", 0xFFF0C080u);
    GraphicBinWriter defs;
    ASSERT_TRUE(defs.Add("bg_day", "src = day.epa\ntype = 1\n"));
    ASSERT_TRUE(defs.Add("bg_dusk", "src = dusk.epa\ntype = 1\n"));
    ASSERT_TRUE(defs.Add("ch_girl", "src = girl.epa\ntype = 4\n"));
    const std::vector<uint8_t> bin = defs.Build();
    std::ofstream(dir / "graphic.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    savedConfig = ConfigFlags;
  }
  void TearDown() override {
    SystemData_Free();
    ReadControl = 0;
    ConfigFlags = savedConfig;
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Image(const std::string& name, uint32_t argb) {
    const std::vector<uint8_t> bytes = EpaWriter_FromBgra(1, 64, 36, std::vector<uint32_t>(64 * 36, argb));
    std::ofstream(dir / "graph" / (name + ".epa"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Start(const ScriptBuilder& s, bool transitionsOn = true) {
    ASSERT_TRUE(s.WriteFiles(dir.string()));
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    if (transitionsOn)
      ConfigFlags |= kAnimationsOn;
    else
      ConfigFlags &= ~kAnimationsOn;
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  // A day background, a frame, a dusk background, the transition, then bank 1 [0] = 1 and a
  // click wait.
  ScriptBuilder DayToDusk(int32_t kind, int32_t duration, int32_t flags) {
    ScriptBuilder s;
    const int day = s.File("bg_day"), dusk = s.File("bg_dusk");
    s.Op(kBackground, {day})
        .Op(kTransition, {Imm(0), Imm(0), Imm(0)})
        .Op(kBackground, {dusk})
        .Op(kTransition, {Imm(kind), Imm(duration), Imm(flags)})
        .Op(kAssign, {Var(1, 0), Imm(1)})
        .Op(kClickWait, {Imm(0)})
        .Op(kEnd);
    return s;
  }
  void CountAfterNextBackground(int32_t flags, int32_t* backgrounds, int32_t* characters);
  bool RunToTransition() {
    return h.RunUntil([] { return InterpreterState.waitState == kWaitTransition; }, 20);
  }

  std::filesystem::path dir;
  CHarness h;
  int32_t savedConfig = 0;
};

TEST_F(TransitionCommands, ASecondLongTransitionDrawsUpToItsEndAndTheScriptRunsOnInTheEndingPass) {
  Start(DayToDusk(1, 1000, 0));
  ASSERT_TRUE(RunToTransition());
  EXPECT_EQ(TransitionState.kind, 1u);
  EXPECT_EQ(TransitionState.duration, 1000);
  const uint32_t start = InterpreterState.waitStart[0];
  // Pass by pass, the logical time each dispatch drew the transition at, until it ended.
  std::vector<uint32_t> running;
  uint32_t ending = 0;
  while (TransitionState.kind != 0 && h.Passes() < 200) {
    const uint32_t now = h.Now();
    h.Run(1);
    if (TransitionState.kind != 0) {
      running.push_back(now);
      EXPECT_EQ(h.Bank(1, 0), 0);
    } else {
      ending = now;
    }
  }
  ASSERT_EQ(TransitionState.kind, 0u);
  ASSERT_GE(running.size(), 1u);
  for (uint32_t now : running) EXPECT_LE(now - start, 1000u);
  // The first pass above 1000 ends the transition, and the script goes on in the same pass.
  EXPECT_GT(ending - start, 1000u);
  EXPECT_LE(ending - start, 1000u + 17);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(TransitionState.kind, 0u);
  ASSERT_EQ(SnapshotSceneList.count, SceneList.count);
  for (int32_t i = 0; i < SceneList.count; ++i) EXPECT_EQ(SnapshotSceneList.slots[i], SceneList.slots[i]);
  // The day background went with the end; dusk is the one background left.
  int32_t cursor = 0, backgrounds = 0;
  while (SceneList_FindByLayer(1, &cursor)) ++backgrounds;
  EXPECT_EQ(backgrounds, 1);
}

TEST_F(TransitionCommands, AClickEndsASkippableTransitionAndTheScriptResumesAFrameLater) {
  Start(DayToDusk(1, 1000, 0));
  ASSERT_TRUE(RunToTransition());
  h.Click(h.Passes() + 3);
  h.Run(2);
  EXPECT_EQ(h.WaitState(), kWaitTransition);
  EXPECT_EQ(h.Bank(1, 0), 0);
  // The click, between two frames, ends the transition at once; the next pass presents what the
  // end drew without drawing the scene again, and the script goes on.
  EXPECT_NE(TransitionState.kind, 0u);
  h.ClearFrames();
  h.Run(1);
  EXPECT_EQ(TransitionState.kind, 0u);
  EXPECT_EQ(h.FrameCount(), 0);
  EXPECT_EQ(h.Presents().size(), 1u);
  EXPECT_EQ(h.Bank(1, 0), 1);
}

TEST_F(TransitionCommands, AClickDoesNotEndATransitionThatCannotBeSkipped) {
  Start(DayToDusk(1, 1000, 1));
  ASSERT_TRUE(RunToTransition());
  h.Click(h.Passes() + 2);
  h.Run(3);
  EXPECT_EQ(TransitionState.kind, 1u);
  EXPECT_EQ(h.WaitState(), kWaitTransition);
  EXPECT_EQ(h.Bank(1, 0), 0);
}

TEST_F(TransitionCommands, SkippingDrawsOneFrame) {
  ReadControl = 1;  // skip mode
  Start(DayToDusk(1, 1000, 0));
  // No pass ends with the transition still running.
  for (int i = 0; i < 3; ++i) {
    h.Run(1);
    EXPECT_EQ(TransitionState.kind, 0u) << "pass " << h.Passes();
  }
  EXPECT_EQ(h.Bank(1, 0), 1);
}

TEST_F(TransitionCommands, TransitionsOffDrawOneFrame) {
  Start(DayToDusk(1, 1000, 0), false);
  for (int i = 0; i < 3; ++i) {
    h.Run(1);
    EXPECT_EQ(TransitionState.kind, 0u) << "pass " << h.Passes();
  }
  EXPECT_EQ(h.Bank(1, 0), 1);
}

TEST_F(TransitionCommands, AKindOfAHundredOrMoreIsACrossFadeOfThatLength) {
  Start(DayToDusk(500, 3000, 0));
  ASSERT_TRUE(RunToTransition());
  EXPECT_EQ(TransitionState.kind, 1u);
  EXPECT_EQ(TransitionState.duration, 500);
}

// A background and a character, a transition with the flags, the next background: the
// backgrounds and characters not marked deleted then.
void TransitionCommands::CountAfterNextBackground(int32_t flags, int32_t* backgrounds, int32_t* characters) {
  ScriptBuilder s;
  const int day = s.File("bg_day"), dusk = s.File("bg_dusk"), girl = s.File("ch_girl");
  s.Op(kBackground, {day})
      .Op(kCharacter, {Imm(7), girl, Imm(3)})
      .Op(kTransition, {Imm(0), Imm(0), Imm(flags)})
      .Op(kBackground, {dusk})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  *backgrounds = *characters = 0;
  for (int32_t layer : {1, 4}) {
    int32_t cursor = 0;
    while (CDisplayObject* o = SceneList_FindByLayer(layer, &cursor))
      if (!(o->cur.stateFlags & DSTATE_DELETED)) ++*(layer == 1 ? backgrounds : characters);
  }
}

TEST_F(TransitionCommands, FlagFourKeepsTheOldBackgroundAndCharactersThroughTheNextBackground) {
  int32_t backgrounds = 0, characters = 0;
  CountAfterNextBackground(4, &backgrounds, &characters);
  EXPECT_EQ(backgrounds, 2);
  EXPECT_EQ(characters, 1);
}

TEST_F(TransitionCommands, WithoutFlagFourTheNextBackgroundDeletesThem) {
  int32_t backgrounds = 0, characters = 0;
  CountAfterNextBackground(0, &backgrounds, &characters);
  EXPECT_EQ(backgrounds, 1);
  EXPECT_EQ(characters, 0);
}

TEST_F(TransitionCommands, ACharacterMarksItsFileSeenAlsoWhenNothingIsShown) {
  ASSERT_NE(SystemData_Load(0, 0, 16, 0), 0);  // room for the seen marks of the script's files
  ScriptBuilder s;
  const int girl = s.File("ch_girl"), nobody = s.File("ch_nobody"), nowhere = s.File("ch_nowhere");
  s.Op(kCharacter, {Imm(7), girl, Imm(3)})
      .Op(kAssign, {Var(1, 0), Result()})
      .Op(kCharacter, {Imm(8), nobody, Imm(3)})
      .Op(kAssign, {Var(1, 1), Result()})
      .Op(kCharacterAt, {Imm(9), nowhere, Imm(10), Imm(20)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  EXPECT_EQ(h.Bank(1, 0), 7);
  EXPECT_TRUE(SystemData_IsFileSeen(girl));
  // The character command marks its file in any case; the one placed at a point only when
  // its object was made.
  EXPECT_EQ(h.Bank(1, 1), 0);
  EXPECT_TRUE(SystemData_IsFileSeen(nobody));
  EXPECT_EQ(h.Result(), 0);
  EXPECT_FALSE(SystemData_IsFileSeen(nowhere));
}

TEST_F(TransitionCommands, AFadeToBlackHoldsItsColourOverTheSceneToTheEnd) {
  ScriptBuilder s;
  const int day = s.File("bg_day");
  s.Op(kBackground, {day})
      .Op(kTransition, {Imm(0), Imm(0), Imm(0)})
      .Op(kFadeOut, {Imm(1), Imm(600), Imm(0)})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(RunToTransition());
  ASSERT_NE(TransitionState.colourObject, nullptr);
  EXPECT_EQ(TransitionState.colourObject->layer, 33);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState != kWaitTransition; }, 100));
  EXPECT_EQ(TransitionState.colourObject, nullptr);
  EXPECT_EQ(h.Bank(1, 0), 1);
}

// Each command of the group right after a frame of the day background: the wait it leaves and
// what it started.
struct WAITCASE {
  const char* what;
  uint32_t code;
  std::vector<int32_t> operands;  // immediate values; a rule file operand is its raw number
  int32_t wait;
  uint32_t kind;  // the transition kind after it
};

void PrintTo(const WAITCASE& c, std::ostream* os) { *os << c.what; }

class TransitionCommandWaits : public TransitionCommands, public ::testing::WithParamInterface<WAITCASE> {};

TEST_P(TransitionCommandWaits, LeaveTheirWaitAndStartTheirKind) {
  const WAITCASE& c = GetParam();
  ScriptBuilder s;
  const int day = s.File("bg_day");
  s.File("no_such_rule");  // file 2
  std::vector<SbWord> ops;
  for (size_t i = 0; i < c.operands.size(); ++i) {
    const bool file = (c.code == 0x80010604 || c.code == 0x80010C04) && i == 0;
    ops.push_back(file ? SbWord(static_cast<uint32_t>(c.operands[i])) : SbWord(Imm(c.operands[i])));
  }
  s.Op(kBackground, {day}).Op(kTransition, {Imm(0), Imm(0), Imm(0)}).Op(c.code, ops).Op(kClickWait, {Imm(0)}).Op(kEnd);
  Start(s);
  h.Run(2);
  EXPECT_EQ(h.WaitState(), c.wait);
  EXPECT_EQ(TransitionState.kind, c.kind);
  if (c.kind == 1001 || c.kind == 1002) {
    EXPECT_EQ(TransitionState.colour, 0xFF8000u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Group, TransitionCommandWaits,
    ::testing::Values(
        WAITCASE{"transition_second_code_word", 0x80010B04, {1, 500, 0}, kWaitTransition, 1},
        WAITCASE{"star_wipe", 0x80010804, {0xFF8000, 500, 0}, kWaitTransition, 1001},
        WAITCASE{"star_wipe_the_other_way", 0x80010A04, {0xFF8000, 500, 0}, kWaitTransition, 1002},
        WAITCASE{"star_wipe_of_no_length", 0x80010804, {0xFF8000, 0, 2}, kWaitDrawOnce, 0},
        WAITCASE{"rule_wipe_without_a_rule_file", 0x80010604, {0, 500, 2}, kWaitDrawOnce, 0},
        WAITCASE{"rule_wipe_whose_picture_is_missing", 0x80010C04, {2, 500, 0}, kWaitTransition, 0},
        WAITCASE{"tile_transition", 0x80010906, {1, 1, 500, 500, 0}, kWaitTileTransition, 0},
        WAITCASE{"fade_from_a_colour", 0x80010404, {1, 500, 0}, kWaitTransition, 0x10000001},
        WAITCASE{"fade_with_n_0", 0x80010404, {0, 500, 0}, kWaitDrawOnce, 0},
        WAITCASE{"characters_to_a_stand", 0x80010304, {0, 3, 300}, kWaitMotion, 0},
        WAITCASE{"plugin_effect_that_does_not_start", 0x80010D04, {0, 500, 0}, kWaitClick, 0}),
    [](const ::testing::TestParamInfo<WAITCASE>& info) { return std::string(info.param.what); });

}  // namespace
