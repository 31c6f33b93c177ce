// A scenario of graphic-object commands through the real frame loop on the virtual clock: a
// background and a character made from graphic definitions, a fade and a move run by the
// script's motion table, an object made at a menu level, a click, the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "platform/crt.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "core/sys_settings.h"
#include "platform/clock.h"
#include "support/anm_writer.h"
#include "support/epa_writer.h"
#include "support/golden.h"
#include "support/graphic_bin_writer.h"
#include "support/harness.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "../../tools/sample_art.h"

using namespace sb;

namespace {
constexpr uint32_t kCreate = 0x04000004;
constexpr uint32_t kSetPosition = 0x04000304;
constexpr uint32_t kSetAlpha = 0x04000503;
constexpr uint32_t kNewTable = 0x04010001;
constexpr uint32_t kRunTable = 0x04010103;
constexpr uint32_t kMotionWait = 0x04010B03;
constexpr uint32_t kAlphaShort = 0x04010504;
constexpr uint32_t kMoveLong = 0x04010206;
constexpr uint32_t kEnterLevel = 0x01001302;
constexpr uint32_t kReturnFromLevel = 0x01001001;
constexpr uint32_t kClickWait = 0x01000602;
constexpr uint32_t kEnd = 0x01000001;

class SceneMotionE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = Test_Folder(std::string("e2e_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    Image("bgimg", 64, 36, 0xFF3060A0u);
    Image("chimg", 40, 80, 0xFFF0C080u);
    GraphicBinWriter defs;
    ASSERT_TRUE(defs.Add("bg01", "src = bgimg.epa\ntype = 1\n"));
    ASSERT_TRUE(defs.Add("ch01", "src = chimg.epa\ntype = 4\n"));
    ASSERT_TRUE(defs.Add("field", "src = bg_field_day.epa\ntype = 1\n"));
    ASSERT_TRUE(defs.Add("girl", "src = chara_girl.epa\ntype = 4\n"));
    const std::vector<uint8_t> bin = defs.Build();
    std::ofstream(dir / "graphic.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    savedConfig = ConfigFlags;
  }
  void TearDown() override {
    ConfigFlags = savedConfig;
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb) {
    ASSERT_TRUE(EpaWriter_WriteSolid((dir / "graph" / (name + ".epa")).string(), w, h, argb));
  }
  // One of the sample game's pictures as graph/<name>.epa.
  void Picture(const std::string& name) {
    for (const sample_art::PICTURE& p : sample_art::Pictures()) {
      if (name != p.name) continue;
      const std::vector<uint8_t> bytes = EpaWriter_FromBgra(p.alpha ? 2 : 1, p.width, p.height, p.paint());
      std::ofstream(dir / "graph" / (name + ".epa"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return;
    }
    FAIL() << "no picture " << name;
  }
  // The game picture of the frame last drawn.
  static RGBAIMAGE Screen() {
    std::vector<uint32_t> px(1280 * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 1280, 720, 1280 * 4);
  }
  // Loads the folder, opens the window and starts graphics and the definitions as start-up does.
  void Start(const ScriptBuilder& s) {
    ASSERT_TRUE(s.WriteFiles(dir.string()));
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ConfigFlags |= 0x10000000;  // animations on
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }

  std::filesystem::path dir;
  CHarness h;
  int32_t savedConfig = 0;
};

struct FRAME {
  int pass;
  uint32_t now;  // the logical time the pass serviced the wait with
  int32_t wait;  // after the pass
  float x;
  int32_t alpha;
};
}  // namespace

TEST_F(SceneMotionE2E, AFadeAndAMoveEndOnTheFrameTheirTableIsDone) {
  ScriptBuilder s;
  const int bg = s.File("bg01"), ch = s.File("ch01");
  s.Op(kCreate, {Imm(1), bg, Imm(3)})
      .Op(kCreate, {Imm(2), ch, Imm(3)})
      .Op(kSetAlpha, {Imm(2), Imm(0)})
      .Op(kSetPosition, {Imm(2), Imm(100), Imm(200)})
      .Op(kNewTable)
      .Op(kAlphaShort, {Imm(0), Imm(2), Imm(255)})             // fades in over the whole run
      .Op(kMotionWait, {Imm(1), Imm(200)})                     // channel 1 waits 200 ms,
      .Op(kMoveLong, {Imm(1), Imm(2), Imm(300), Imm(0), Imm(300)})  // then moves for 300
      .Op(kRunTable, {Imm(600), Imm(0)})
      .Op(kEnterLevel, {ImmAt("menu")})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd)
      .Label("menu")
      .Op(kCreate, {Imm(3), ch, Imm(3)})
      .Op(kReturnFromLevel);
  Start(s);

  // Up to the pass whose script starts the table.
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitMotion; }, 10));
  const int startPass = h.Passes();
  ASSERT_NE(ScriptMotions, nullptr);
  const uint32_t t0 = ScriptMotions->StartTime();
  EXPECT_EQ(t0, h.Now());
  CDisplayObject* bgObj = SceneList_FindById(1);
  CDisplayObject* chObj = SceneList_FindById(2);
  ASSERT_TRUE(bgObj && chObj);
  EXPECT_EQ(bgObj->layer, 1);
  EXPECT_EQ(chObj->layer, 4);

  std::vector<FRAME> frames;
  uint32_t now = h.Now();
  ASSERT_TRUE(h.RunUntil(
      [&] {
        frames.push_back({h.Passes(), now, h.WaitState(), chObj->cur.x, CDisplayObject::GetAlpha(chObj)});
        now = h.Now();
        return h.WaitState() != kWaitMotion;
      },
      100));

  // Every pass drew one 17 ms frame; the table ends on the first frame at which 600 ms have
  // passed: 612 ms after its start, on the 37th pass.
  ASSERT_EQ(frames.size(), 37u);
  for (size_t j = 0; j < frames.size(); ++j) {
    const FRAME& f = frames[j];
    SCOPED_TRACE(f.pass);
    EXPECT_EQ(f.pass, startPass + 1 + static_cast<int>(j));
    const uint32_t e = f.now - t0;
    EXPECT_EQ(e, 17 * j);
    if (e < 600) {
      EXPECT_EQ(f.wait, kWaitMotion);
      EXPECT_EQ(f.alpha, MulDiv(255, static_cast<int32_t>(e), 600));
    } else {
      EXPECT_EQ(f.alpha, 255);
    }
    if (e < 200) EXPECT_EQ(f.x, 100.0f);
    else if (e < 500) EXPECT_FLOAT_EQ(f.x, 100.0f + (e - 200) * 300.0f / 300.0f);
    else EXPECT_EQ(f.x, 400.0f);
  }
  EXPECT_EQ(frames.back().now - t0, 612u);

  // The script went on in that same pass: the menu level made its object 40 layers up, came
  // back and waits for a click.
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(h.Level(), 0);
  CDisplayObject* menuObj = SceneList_FindById(3);
  ASSERT_NE(menuObj, nullptr);
  EXPECT_EQ(menuObj->layer, 4 + 40);
  EXPECT_EQ(chObj->cur.y, 200.0f);

  h.Click(h.Passes() + 1);
  h.Run(5);
  EXPECT_TRUE(h.Ended());
}

// The sample game's field and girl half way through her entrance: the fade blends her over the
// background and the move has carried her part of the way.
TEST_F(SceneMotionE2E, AComposedSceneHalfWayThroughItsMotionsDrawsTheGoldenFrame) {
  Picture("bg_field_day");
  Picture("chara_girl");
  ScriptBuilder s;
  const int field = s.File("field"), girl = s.File("girl");
  s.Op(kCreate, {Imm(1), field, Imm(3)})
      .Op(kCreate, {Imm(2), girl, Imm(3)})
      .Op(kSetAlpha, {Imm(2), Imm(0)})
      .Op(0x04001504, {Imm(2), Imm(-200), Imm(0)})  // starts 200 pixels left of the centre
      .Op(kNewTable)
      .Op(kAlphaShort, {Imm(0), Imm(2), Imm(255)})
      .Op(0x04010205, {Imm(1), Imm(2), Imm(200), Imm(0)})
      .Op(kRunTable, {Imm(600), Imm(0)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitMotion; }, 10));
  const uint32_t t0 = ScriptMotions->StartTime();
  // The pass that serviced the table at 306 ms drew the frame now in the back buffer.
  ASSERT_TRUE(h.RunUntil([&] { return h.Now() - kFrameMs - t0 == 306; }, 40));
  CDisplayObject* chara = SceneList_FindById(2);
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(CDisplayObject::GetAlpha(chara), MulDiv(255, 306, 600));
  EXPECT_EQ(Screen().rgba.size(), size_t{1280} * 720 * 4);
  EXPECT_TRUE(Golden_Match("e2e/scene_mid_motion", Screen()));
}

// An object animated by its ANM slot: 0x04050104 loads the file into slot 0 and 0x04050203
// starts it. The stream walks 34 px right over 10 frames, shows the sheet's second cell, walks
// 17 px down over 5 frames, shows the first cell again and holds. Each pass steps the animation
// once, and once more for every frame the clock skipped.
TEST_F(SceneMotionE2E, AnObjectsAnimationFollowsItsStreamFrameByFrameSkippedFramesIncluded) {
  std::vector<uint32_t> sheet(64 * 32);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = (i % 64) < 32 ? 0xFFD04020u : 0xFF2040D0u;
  const std::vector<uint8_t> epa = EpaWriter_FromBgra(2, 64, 32, sheet);
  std::ofstream(dir / "graph" / "sheet.epa", std::ios::binary)
      .write(reinterpret_cast<const char*>(epa.data()), static_cast<std::streamsize>(epa.size()));
  GraphicBinWriter defs;
  ASSERT_TRUE(defs.Add("card", "src = sheet.epa\ntype = 4\nfilepos = 0, 0, 32, 32\n"));
  const std::vector<uint8_t> bin = defs.Build();
  std::ofstream(dir / "graphic.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  AnmWriter w(1);
  w.Cmd(0, 7, {34, 0, 170}).Cmd(0, 26, {32, 0}).Cmd(0, 7, {0, 17, 85}).Cmd(0, 26, {0, 0});
  w.Cmd(0, 0x10000000, {0, 0, 0});
  const std::vector<uint8_t> anm = w.Build();
  std::ofstream(dir / "graph" / "walk.anm", std::ios::binary)
      .write(reinterpret_cast<const char*>(anm.data()), static_cast<std::streamsize>(anm.size()));

  ScriptBuilder s;
  const int card = s.File("card"), walk = s.File("walk.anm");
  s.Op(kCreate, {Imm(1), card, Imm(3)})
      .Op(kSetPosition, {Imm(1), Imm(100), Imm(200)})
      .Op(0x04050104, {Imm(1), Imm(0), walk})
      .Op(0x04050203, {Imm(1), Imm(0), Imm(0)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  CDisplayObject* obj = SceneList_FindById(1);
  ASSERT_NE(obj, nullptr);
  ASSERT_FALSE(CDisplayObject::IsAnmIdle(obj));

  // The state after k steps of the stream.
  auto expected = [](int k, float* x, float* y, int32_t* cell) {
    *x = 100.0f + 34.0f * (static_cast<float>(std::min(k, 10)) / 10.0f);
    *y = 200.0f + 17.0f * (static_cast<float>(std::clamp(k - 11, 0, 5)) / 5.0f);
    *cell = (k >= 11 && k <= 16) ? 32 : 0;
  };
  // Three frames are skipped before the fourth pass and two before the ninth.
  const int first = h.Passes() + 1;
  h.At(first + 3, [] { PlatClock_AdvanceVirtual(3 * kFrameMs); });
  h.At(first + 8, [] { PlatClock_AdvanceVirtual(2 * kFrameMs); });
  int steps = 0, pending = 0;
  bool sawSkip = false, goldenDone = false;
  for (int pass = 0; pass < 16; ++pass) {
    h.Run(1);
    steps += 1 + pending;
    sawSkip |= pending > 0;
    pending = Clock_StepsAdvanced();
    float x, y;
    int32_t cell;
    expected(steps, &x, &y, &cell);
    SCOPED_TRACE(steps);
    EXPECT_NEAR(obj->cur.x, x, 1e-3);
    EXPECT_NEAR(obj->cur.y, y, 1e-3);
    EXPECT_EQ(obj->cur.srcX, cell);
    if (steps == 12) {
      EXPECT_TRUE(Golden_Match("e2e/anm_object_walk", Screen()));
      goldenDone = true;
    }
  }
  EXPECT_TRUE(sawSkip);
  EXPECT_TRUE(goldenDone);
  EXPECT_GE(steps, 18);
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(obj));  // held at the end of its stream
}

// ---- The layer-group sway, started by the effect commands through the real frame loop ----

namespace {
constexpr uint32_t kSway = 0x04020507;  // kind, grouping, preset, amplitude, duration, extra
constexpr uint32_t kSetLayer = 0x04001003;

int Vibrations(const CMotionManager* m) {
  int n = 0;
  for (int32_t ch = 0; m && ch < kMotionChannels; ++ch)
    for (int32_t pos = 0; pos < kMotionChainLength; ++pos) {
      const MOTIONSLOT* slot = m->Slot(ch, pos);
      n += slot && slot->kind == MOTION_VIBRATE;
    }
  return n;
}

// The offset of object id from where it was made (every dot is made at the same place).
struct OFFSET {
  float x, y;
};
}  // namespace

class SwayE2E : public SceneMotionE2E {
 protected:
  // Dots on layers 5, 6 and 7 (definitions l5, l6, l7).
  void Dots() {
    Image("dot", 8, 8, 0xFFFFFFFFu);
    GraphicBinWriter defs;
    for (int layer : {5, 6, 7})
      ASSERT_TRUE(defs.Add("l" + std::to_string(layer), "src = dot.epa\ntype = " + std::to_string(layer) + "\n"));
    const std::vector<uint8_t> bin = defs.Build();
    std::ofstream(dir / "graphic.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  }
  OFFSET Offset(uint32_t id) const {
    const CDisplayObject* o = SceneList_FindById(id);
    return o ? OFFSET{o->cur.x - home.x, o->cur.y - home.y} : OFFSET{-999, -999};
  }
  bool Clicked() { return h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 20); }
  OFFSET home{};
};

TEST_F(SwayE2E, GroupingsSwayTheFirstObjectOfEachLayerOrGroupAndChainTheRest) {
  Dots();
  ScriptBuilder s;
  const int l5 = s.File("l5"), l7 = s.File("l7");
  for (int id = 1; id <= 3; ++id) s.Op(kCreate, {Imm(id), l5, Imm(3)});
  s.Op(kCreate, {Imm(4), l7, Imm(3)})
      .Op(kSway, {Imm(3), Imm(1), Imm(0), Imm(10), Imm(0), Imm(0)})  // persistent, per layer
      .Op(kClickWait, {Imm(0)})
      .Op(kSway, {Imm(3), Imm(2), Imm(0), Imm(10), Imm(0), Imm(0)})  // persistent, per group
      .Op(kClickWait, {Imm(0)})
      .Op(kSway, {Imm(3), Imm(2), Imm(8), Imm(10), Imm(0), Imm(0)})  // preset 8: nothing
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(Clicked());
  const CDisplayObject* o1 = SceneList_FindById(1);
  ASSERT_NE(o1, nullptr);
  home = {o1->cur.x, o1->cur.y};
  struct CASE {
    int vibrations;
    bool layer7Follows;
  } cases[] = {{2, false}, {1, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.vibrations);
    EXPECT_EQ(Vibrations(LayerEffectMotions), c.vibrations);
    EXPECT_TRUE(InterpreterState.contextFlags & kContextLayerEffect);
    bool moved = false;
    for (int i = 0; i < 12; ++i) {
      h.Run(1);
      const OFFSET a = Offset(1);
      moved |= a.y != 0;
      for (uint32_t id : {2u, 3u}) {
        EXPECT_FLOAT_EQ(Offset(id).x, a.x);
        EXPECT_FLOAT_EQ(Offset(id).y, a.y);
      }
      if (c.layer7Follows) {
        EXPECT_FLOAT_EQ(Offset(4).y, a.y);
      }
    }
    EXPECT_TRUE(moved);
    h.Click(h.Passes() + 1);
    h.Run(1);  // the click ends the wait; the next sway starts and the next wait begins
    ASSERT_EQ(h.WaitState(), kWaitClick);
  }
  // Preset 8 adds no vibration: the manager runs empty and nothing moves.
  EXPECT_NE(LayerEffectMotions, nullptr);
  EXPECT_EQ(Vibrations(LayerEffectMotions), 0);
}

TEST_F(SwayE2E, AOneShotFadingSwayDiesDownAndLeavesTheObjectsWhereTheyBegan) {
  Dots();
  ScriptBuilder s;
  const int l5 = s.File("l5");
  s.Op(kCreate, {Imm(1), l5, Imm(3)})
      .Op(kCreate, {Imm(2), l5, Imm(3)})
      .Op(kSway, {Imm(2), Imm(0), Imm(0), Imm(20), Imm(2000), Imm(0)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitMotionThenUnlink; }, 10));
  const CDisplayObject* o1 = SceneList_FindById(1);
  ASSERT_NE(o1, nullptr);
  home = {o1->cur.x, o1->cur.y};
  ASSERT_NE(ScriptMotions, nullptr);
  ASSERT_EQ(Vibrations(ScriptMotions), 2);
  EXPECT_FLOAT_EQ(ScriptMotions->Slot(0, 0)->pf[8], 10.0f) << "20 px over 2 s: 10 px a second";
  const uint32_t t0 = ScriptMotions->StartTime();
  float late = 0, early = 0;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        const float d = std::fabs(Offset(1).y);
        const uint32_t t = h.Now() - kFrameMs - t0;
        if (t < 500) early = std::max(early, d);
        else if (t >= 1500) late = std::max(late, d);
        return InterpreterState.waitState == kWaitClick;
      },
      200));
  EXPECT_GT(early, 10.0f);
  EXPECT_LE(late, 5.0f + 1e-3f);
  EXPECT_GE(h.Now() - t0, 2000u);
  EXPECT_FLOAT_EQ(Offset(1).x, 0.0f);
  EXPECT_FLOAT_EQ(Offset(1).y, 0.0f);
  EXPECT_FLOAT_EQ(Offset(2).y, 0.0f);
}

TEST_F(SwayE2E, ANewObjectJoinsAGroupSwayWhereItHasTakenTheOthers) {
  Dots();
  ScriptBuilder s;
  const int l5 = s.File("l5"), l6 = s.File("l6");
  s.Op(kCreate, {Imm(1), l5, Imm(3)})
      .Op(kSway, {Imm(3), Imm(2), Imm(0), Imm(10), Imm(0), Imm(0)})
      .Op(0x01000502, {Imm(100)})  // 100 ms: the sway moves object 1
      .Op(kCreate, {Imm(2), l6, Imm(3)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(Clicked());
  const CDisplayObject* o2 = SceneList_FindById(2);
  ASSERT_NE(o2, nullptr);
  EXPECT_EQ(o2->layer, 6);
  EXPECT_EQ(Vibrations(LayerEffectMotions), 1) << "it follows; no vibration of its own";
  // Both now move together: object 2 took object 1's displacement when it was made.
  const CDisplayObject* o1 = SceneList_FindById(1);
  for (int i = 0; i < 8; ++i) {
    h.Run(1);
    EXPECT_FLOAT_EQ(o2->cur.y - o1->cur.y, 0.0f);
  }
}

TEST_F(SwayE2E, WithoutTheScreenEffectSettingNothingSways) {
  Dots();
  ScriptBuilder s;
  const int l5 = s.File("l5");
  s.Op(kCreate, {Imm(1), l5, Imm(3)})
      .Op(kSway, {Imm(3), Imm(0), Imm(0), Imm(10), Imm(0), Imm(0)})
      .Op(kSway, {Imm(1), Imm(0), Imm(0), Imm(10), Imm(500), Imm(0)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ConfigFlags &= ~0x10000000;  // the setting is read when the sway starts
  ASSERT_TRUE(Clicked());
  EXPECT_EQ(LayerEffectMotions, nullptr);
  EXPECT_EQ(ScriptMotions, nullptr);
  EXPECT_FALSE(InterpreterState.contextFlags & kContextLayerEffect);
}

// ---- Image buffers through the commands: text drawn by the worker thread ----

// A name plate: a plain card's pixels go into an image buffer, the worker draws Japanese text
// with a ruby base into it (the reading left out), the buffer is written back into the card,
// and the frame draws it.
TEST_F(SceneMotionE2E, AWorkerThreadDrawsTextIntoABufferThatTheFrameShowsOnAnObject) {
  GraphicBinWriter defs;
  ASSERT_TRUE(defs.Add("plate", "xsize = 320\nysize = 80\nfillcolor = 0xFF203048\ntype = 30\n"));
  const std::vector<uint8_t> bin = defs.Build();
  std::ofstream(dir / "graphic.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  ScriptBuilder s;
  const int plate = s.File("plate");
  // "\{名札|なふだ}の文字": the base 名札 is drawn, the reading なふだ is not.
  const uint32_t text = s.Text("\\{\x96\xbc\x8e\x44|\x82\xc8\x82\xd3\x82\xbe}\x82\xcc\x95\xb6\x8e\x9a");
  s.Op(kCreate, {Imm(1), plate, Imm(3)})
      .Op(0x04040207, {Imm(7), Imm(1), Imm(0), Imm(0), Imm(320), Imm(80)})
      .Op(0x0404130C, {Imm(7), SbWord(text), Imm(20), Imm(20), Imm(300), Imm(40), Imm(40), Imm(40), Imm(36),
                       Imm(1), Imm(0xF0E0A0)})
      .Op(0x04040A03, {Imm(7), Imm(1)})
      .Op(kClickWait, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  h.Run(2);
  EXPECT_TRUE(Golden_Match("e2e/image_buffer_text", Screen()));
}
