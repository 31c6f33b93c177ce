// The interpreter through the real frame loop, headless, on the virtual clock: waits end on the
// frame their rule gives, scripted input reaches them, and a script that ends closes the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app_shell.h"
#include "core/frame_clock.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"

using namespace sb;

namespace {
constexpr uint32_t kAutoClick = 0x01001801;
constexpr uint32_t kSetAutoClick = 0x01001902;

// The pass at which bank 1 [index] first reads value, or -1.
int PassWhen(CHarness& h, int index, int32_t value, int maxPasses) {
  return h.RunUntil([&] { return h.Bank(1, index) == value; }, maxPasses) ? h.Passes() : -1;
}

// The clicks that reached a wait state: each stops skipping (the default settings ask for it).
std::vector<HARNESSCALL> Clicks(const CHarness& h) {
  std::vector<HARNESSCALL> out;
  for (const HARNESSCALL& c : h.CallsTo("ReadCtl_Skip"))
    if (c.Arg(0) == 4) out.push_back(c);
  return out;
}
}  // namespace

TEST(FrameLoopHarness, FirstPassRunsTheScriptAndTheSecondDraws) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.ClearCalls();  // the start-up's first, empty frame
  EXPECT_EQ(h.Now(), 17u);  // the clock is started and ticked once before the script runs
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.Count("Gfx_Frame"), 0);
  EXPECT_EQ(h.WaitState(), kWaitHalt);
  // A halt draws nothing: the last frame stays.
  h.Run(10);
  EXPECT_EQ(h.Count("Gfx_Frame"), 0);
  EXPECT_EQ(h.Presented(), 0u);
  EXPECT_FALSE(h.Ended());
}

TEST(FrameLoopHarness, TimedWaitEndsOnTheSeventhDispatchAndTheScriptRunsOnInThatPass) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kTimedWait, {Imm(100)}).Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.ClearCalls();  // the start-up's first, empty frame
  h.Run(1);  // the wait starts at logical time L = 17
  ASSERT_EQ(h.WaitState(), kWaitTimed);
  const uint32_t start = h.Now();
  EXPECT_EQ(PassWhen(h, 0, 1, 50), 8);
  // Dispatches at L, L + 17, ... L + 85 waited; the seventh, at L + 102, ended the wait.
  std::vector<HARNESSCALL> frames = h.CallsTo("Gfx_Frame");
  ASSERT_EQ(frames.size(), 7u);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].pass, static_cast<int>(i) + 2);
  EXPECT_EQ(h.Now() - start, 7u * 17u);
  EXPECT_EQ(h.WaitState(), kWaitHalt);
  EXPECT_EQ(h.Presented(), 7u);
}

TEST(FrameLoopHarness, ClickWaitEndsOnAScriptedClick) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kClickWait, {Imm(0)}).Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(TempGraphics_Add(7, 0, 0, 1));  // a temporary graphic of release key 1
  h.Click(6);
  h.Run(5);
  EXPECT_EQ(h.Bank(1, 0), 0);  // a click wait without a time limit waits for ever
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(TempGraphicsList[0].used, 1);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.WaitState(), kWaitHalt);
  // The click ends the wait as the table for a click says: the backlog entry is committed and
  // the temporary graphics are released.
  EXPECT_EQ(h.Count("Backlog_CommitLast"), 1);
  EXPECT_EQ(TempGraphicsList[0].used, 0);
}

TEST(FrameLoopHarness, WhileSkippingEachClickWaitEndsOnTheNextPass) {
  CHarness h;
  ScriptBuilder s;
  s.Label("loop").Op(kClickWait, {Imm(0)}).Op(kIncrement, {Var(1, 0)}).Op(0x01000202, {At("loop")});
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.KeyDown(3, PLAT_VK_CONTROL);  // Ctrl held: skip
  h.Run(2);
  EXPECT_EQ(h.Bank(1, 0), 0);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
  h.Run(4);
  EXPECT_EQ(h.Bank(1, 0), 5);
  h.KeyUp(8, PLAT_VK_CONTROL);
  h.Run(5);
  EXPECT_EQ(h.Bank(1, 0), 5);
  EXPECT_EQ(h.WaitState(), kWaitClick);
}

TEST(FrameLoopHarness, SelfPostedClickReachesTheClickWait) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kAutoClick).Op(kClickWait, {Imm(0)}).Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  EXPECT_EQ(PassWhen(h, 0, 1, 10), 2);
  EXPECT_EQ(Clicks(h).size(), 1u);
}

TEST(FrameLoopHarness, AutoClickWaitsForItsTime) {
  CHarness h;
  ScriptBuilder s;
  // Every frame: post the click when its time has come, and wait one frame.
  s.Op(kSetAutoClick, {Imm(100)})
      .Label("loop")
      .Op(kAutoClick)
      .Op(kClickWait, {Imm(1)})
      .Op(kIncrement, {Var(1, 0)})
      .Op(0x01000202, {At("loop")});
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(20);
  std::vector<HARNESSCALL> clicks = Clicks(h);
  ASSERT_FALSE(clicks.empty());
  // Set at logical 17 for 100 ms. The script of pass k runs after that pass's tick, at logical
  // 17 k: pass 7 (119) is the first at or after 117 and posts; the window takes it in pass 8.
  EXPECT_EQ(clicks[0].pass, 8);
}

TEST(FrameLoopHarness, ScenarioThatEndsClosesTheWindowAndTheHarnessReturns) {
  for (bool explicitEnd : {false, true}) {
    CHarness h;
    ScriptBuilder s;
    s.Op(kAssign, {Var(1, 0), Imm(5)});
    if (explicitEnd) s.Op(kEnd);
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(TempGraphics_Add(7, 0, 0, 5));
    const int passes = h.Run(100);
    EXPECT_TRUE(h.Ended());
    EXPECT_LE(passes, 3);
    EXPECT_FALSE(PlatWindow_Exists());
    EXPECT_EQ(h.Bank(1, 0), 5);
    EXPECT_EQ(h.Offset(), 0u);
    EXPECT_EQ(TempGraphicsList[0].used, explicitEnd ? 0 : 1);  // the end command clears the list
  }
}

TEST(FrameLoopHarness, QuitMessageClosesTheWindow) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Post(4, WMU_QUIT);
  EXPECT_EQ(h.Run(100), 4);
  EXPECT_TRUE(h.Ended());
}

TEST(FrameLoopHarness, WorkThatOverrunsAFrameIsMadeUpBySkippedSteps) {
  CHarness h;
  ScriptBuilder s;
  s.Label("loop").Op(kTimedWait, {Imm(0)}).Op(0x01000202, {At("loop")});  // waits for ever, drawing
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.ClearCalls();  // the start-up's first, empty frame
  std::vector<uint32_t> presentedAt;
  h.Answer("Gfx_Frame", [&](const HARNESSCALL& c, int64_t a) {
    if (c.pass == 5) PlatClock_AdvanceVirtual(40);  // this frame's work takes 40 ms
    return a;
  });
  h.Answer("Renderer_Present", [&](const HARNESSCALL&, int64_t a) {
    presentedAt.push_back(PlatClock_GetTickCount());
    return a;
  });
  h.Run(8);
  std::vector<HARNESSCALL> frames = h.CallsTo("Gfx_Frame");
  ASSERT_EQ(frames.size(), 7u);  // passes 2-8
  for (const HARNESSCALL& f : frames) EXPECT_EQ(f.Arg(0), f.pass == 6 ? 2 : 0) << "pass " << f.pass;
  ASSERT_EQ(presentedAt.size(), 7u);
  EXPECT_EQ(presentedAt[2] - presentedAt[1], 17u);
  EXPECT_EQ(presentedAt[3] - presentedAt[2], 51u);  // the late frame is shown at its deadline
  EXPECT_EQ(presentedAt[4] - presentedAt[3], 17u);
}

// Play time is 17 ms for every drawn frame; the steps skipped to make up an overrun move the
// logical clock on but are not play time.
TEST(FrameLoopHarness, PlayTimeCountsDrawnFramesAndNotTheStepsSkippedToCatchUp) {
  CHarness h;
  ScriptBuilder s;
  s.Label("loop").Op(kTimedWait, {Imm(0)}).Op(0x01000202, {At("loop")});
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.ClearCalls();
  h.Answer("Gfx_Frame", [&](const HARNESSCALL& c, int64_t a) {
    if (c.pass == 5) PlatClock_AdvanceVirtual(40);  // two steps are skipped after this frame
    return a;
  });
  const uint32_t playBefore = PlayTime.runMs;
  const uint32_t logicalBefore = h.Now();
  h.Run(8);
  const uint32_t frames = static_cast<uint32_t>(h.Count("Gfx_Frame"));
  EXPECT_EQ(PlayTime.runMs - playBefore, 17 * frames);
  EXPECT_EQ(h.Now() - logicalBefore, 17 * (frames + 2));
}

TEST(FrameLoopHarness, PausedLoopIdlesWithoutDispatching) {
  CHarness h;
  ScriptBuilder s;
  s.Label("loop").Op(kTimedWait, {Imm(0)}).Op(0x01000202, {At("loop")});
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(3);
  const int frames = h.Count("Gfx_Frame");
  const uint32_t logical = h.Now();
  const uint32_t before = PlatClock_GetTickCount();
  ModalPause = true;
  h.Run(5);
  EXPECT_EQ(h.Count("Gfx_Frame"), frames);
  EXPECT_EQ(h.Now(), logical);
  EXPECT_EQ(PlatClock_GetTickCount() - before, 5u * 17u);
  ModalPause = false;
  h.Run(1);
  EXPECT_EQ(h.Count("Gfx_Frame"), frames + 1);
}

TEST(FrameLoopHarness, RefusedLoadShowsTheBoxAndQuits) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(1);
  InterpreterState.waitState = kWaitRefusedLoad;
  h.Run(5);
  EXPECT_TRUE(h.Ended());
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  EXPECT_EQ(PlatHeadless_Boxes()[0].captionSjis, "MORVA");
  EXPECT_EQ(PlatHeadless_Boxes()[0].textSjis.rfind("\x83\x5A\x81\x5B\x83\x75", 0), 0u);  // "セーブ..."
}
