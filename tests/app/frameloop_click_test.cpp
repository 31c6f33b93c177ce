// Clicks through the window: the binding of the left button, and what a click does to each
// wait state.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/frame_dispatch.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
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
  struct CASE {
    const char* what;
    int32_t state;
    int32_t after;          // the wait state the click leaves
    const char* call;       // a stand-in the click calls, or null
  };
  const CASE cases[] = {
      {"timed wait", kWaitTimed, kWaitRun, nullptr},
      {"reveal", kWaitReveal, kWaitRun, nullptr},
      {"reveal, then click wait", kWaitRevealThenClick, kWaitClick, nullptr},
      {"transition", kWaitTransition, kWaitPresentOnce, "Transition_End"},
      {"tile transition", kWaitTileTransition, kWaitPresentOnce, "Gfx_Redraw"},
      {"overlay panel", kWaitOverlayPanel, kWaitDrawOnce, nullptr},
      {"window fade", kWaitMsgWinFade, kWaitDrawOnce, "MsgWin_Fade"},
      {"motion without motions", kWaitMotion, kWaitMotion, nullptr},
      {"choice", kWaitChoice, kWaitChoice, nullptr},
      {"movie", kWaitMovie, kWaitMovie, nullptr},
      {"halt", kWaitHalt, kWaitHalt, nullptr},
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
    h.ClearCalls();
    PlatWindow_Send(PLAT_WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h.WaitState(), c.after);
    if (c.call) {
      EXPECT_EQ(h.Count(c.call), 1);
    }
    // Choices, movies and the halt do not even stop skipping.
    const bool stops = c.state != kWaitChoice && c.state != kWaitMovie;
    EXPECT_EQ(h.Count("ReadCtl_Skip"), stops ? 1 : 0);
  }
}

TEST(FrameLoopClick, ClickOnATransitionPresentsOnceAndResumesOnTheNextPass) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kTimedWait, {Imm(0)}).Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(2);
  InterpreterState.waitState = kWaitTransition;  // as the transition command leaves it
  h.Answer("Transition_Advance", [](const HARNESSCALL&, int64_t) { return 0; });
  h.Click(4);
  h.Run(1);  // pass 3: the transition draws
  h.ClearCalls();
  h.Run(1);  // pass 4: the click ends it; the dispatcher presents once
  EXPECT_EQ(h.Count("Transition_End"), 1);
  EXPECT_EQ(h.Count("Gfx_Frame"), 0);
  EXPECT_EQ(h.Count("Renderer_Present"), 1);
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
