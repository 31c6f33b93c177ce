// Clicks through the window: the binding of the left button, and what a click does to each
// wait state.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/frame_dispatch.h"
#include "graphics/gfx_device.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "support/test_folder.h"

using namespace sb;

namespace {
}  // namespace

TEST(FrameLoopClick, BoundHandlerInterruptsAClickWaitAndASecondClickEndsIt) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kBind, {Imm(0), ImmAt("handler")}).Op(kClickWait, {Imm(0)});
  s.Op(kAssign, {Var(1, 1), Imm(1)}).Op(kHalt);
  s.Label("handler").Op(kIncrement, {Var(1, 0)}).Op(kBind, {Imm(0), Imm(0)}).Op(kReturn);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Click(3);
  h.Click(6);
  h.Run(5);
  EXPECT_EQ(h.Bank(1, 0), 1);  // the handler ran once and unbound itself
  EXPECT_EQ(h.Bank(1, 1), 0);  // and the click wait went on
  EXPECT_EQ(h.WaitState(), kWaitClick);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 1), 1);
}

TEST(FrameLoopClick, WhatAClickDoesToEachWait) {
  // What else a click does: ends a running transition, redraws and shows the scene at the end
  // of a tile transition, puts the faded window away.
  enum class ALSO { Nothing, EndsTransition, Redraws, HidesWindow };
  struct CASE {
    const char* what;
    int32_t state;
    int32_t after;  // the wait state the click leaves
    ALSO also;
  };
  const CASE cases[] = {
      {"timed wait", kWaitTimed, kWaitRun, ALSO::Nothing},
      {"reveal", kWaitReveal, kWaitRun, ALSO::Nothing},
      {"reveal, then click wait", kWaitRevealThenClick, kWaitClick, ALSO::Nothing},
      {"transition", kWaitTransition, kWaitPresentOnce, ALSO::EndsTransition},
      {"tile transition", kWaitTileTransition, kWaitPresentOnce, ALSO::Redraws},
      {"overlay panel", kWaitOverlayPanel, kWaitDrawOnce, ALSO::Nothing},
      {"window fade", kWaitMsgWinFade, kWaitDrawOnce, ALSO::HidesWindow},
      {"motion without motions", kWaitMotion, kWaitMotion, ALSO::Nothing},
      {"choice", kWaitChoice, kWaitChoice, ALSO::Nothing},
      {"movie", kWaitMovie, kWaitMovie, ALSO::Nothing},
      {"halt", kWaitHalt, kWaitHalt, ALSO::Nothing},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CHarness h;
    ScriptBuilder s;
    s.Op(kHalt);
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    h.Run(1);
    InterpreterState.waitState = c.state;
    // A long transition running, the window shown, and skipping on (a click stops it).
    InterpreterState.waitStart[0] = Transition_Start(1, 100000, 0, 0);
    ASSERT_NE(TransitionState.kind, 0u);
    MsgWin_Show(1, 0, 0);
    SystemFlags |= 1;
    ReadControl = 0x01;
    const uint64_t presents = GfxDevice_PresentCount();
    PlatWindow_Send(PLAT_WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h.WaitState(), c.after);
    EXPECT_EQ(TransitionState.kind == 0, c.also == ALSO::EndsTransition);
    EXPECT_EQ(GfxDevice_PresentCount() - presents, c.also == ALSO::Redraws ? 1u : 0u);
    EXPECT_EQ(MsgWin_Show(0, 0, 1), c.also == ALSO::HidesWindow ? 0 : 1);
    // Choices and movies do not even stop skipping.
    const bool stops = c.state != kWaitChoice && c.state != kWaitMovie;
    EXPECT_EQ(ReadControl == 0, stops);
    ReadControl = 0;
    if (TransitionState.kind != 0) Transition_End();
  }
}

TEST(FrameLoopClick, ClickOnATransitionPresentsOnceAndResumesOnTheNextPass) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kTimedWait, {Imm(0)}).Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(2);
  // A long transition, as the transition command leaves it.
  InterpreterState.waitStart[0] = Transition_Start(1, 100000, 0, 0);
  InterpreterState.waitState = kWaitTransition;
  h.Click(4);
  h.Run(1);  // pass 3: the transition draws
  EXPECT_NE(TransitionState.kind, 0u);
  h.ClearFrames();
  h.Run(1);  // pass 4: the click ends it; the dispatcher presents once
  EXPECT_EQ(TransitionState.kind, 0u);
  EXPECT_EQ(h.FrameCount(), 0) << "the scene is not drawn again";
  ASSERT_EQ(h.Presents().size(), 1u);
  EXPECT_EQ(h.Presents()[0].pass, 4);
  EXPECT_EQ(h.Bank(1, 0), 1);  // and the script runs on in the same pass
}

TEST(FrameLoopClick, GameFolderRunsLikeAnInMemoryScenario) {
  const std::filesystem::path dir = Test_Folder("frameloop_game_folder");
  std::filesystem::remove_all(dir);
  ScriptBuilder s;
  s.Op(kClickWait, {Imm(0)}).Op(kAssign, {Var(1, 0), Imm(9)});
  ASSERT_TRUE(s.WriteFiles(dir.string()));
  CHarness h;
  ASSERT_TRUE(h.LoadFolder(dir.string()));
  ASSERT_TRUE(h.Start());
  h.Click(4);
  h.Run(50);
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(h.Passes(), 5);  // the click ends the script in pass 4; pass 5 finds the quit
  EXPECT_EQ(h.Bank(1, 0), 9);
  std::filesystem::remove_all(dir);
}
