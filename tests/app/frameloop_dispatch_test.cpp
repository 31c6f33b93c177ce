// The frame dispatcher's service of every wait state, driven directly with chosen times and
// stand-in answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "text/text_box.h"
#include "core/frame_clock.h"
#include "app/frame_dispatch.h"
#include "core/seam_trace.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

namespace {
constexpr uint32_t kStart = 170;  // the wait's start, logical ms

// The log of the running case: the temporary graphics list reports the objects it deletes here.
std::vector<std::string>* CaseLog = nullptr;
void LogDeletedObject(int32_t id) { CaseLog->push_back("delete(" + std::to_string(id) + ")"); }

struct CASE {
  const char* what;
  int32_t state;
  std::function<void()> setup;
  uint32_t now;
  int32_t result;
  int32_t stateAfter;
  std::vector<std::string> calls;  // stand-in calls besides the touch and mini-game steps
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    Clock_Start();
    InterpreterState = INTERPRETERSTATE{};
    InterpreterState.waitStart[0] = kStart;
    ReadControl = 0;
    AutoWait = 0;
    SystemFlags = 0x13;
    ClickMarkFile = -1;
    FrameDispatch_Reset();
    answers.clear();
    // A temporary face (kind 1, action 1, key 1): the end of a click wait at level 0 releases it.
    CaseLog = &log;
    TempGraphics_Clear();
    TempGraphics_SetDeleter(LogDeletedObject);
    TempGraphics_Add(7, 1, 1, 1);
    Seam_SetHook([this](const SEAMCALL& c, int64_t* answer) {
      std::string name = c.name;
      auto it = answers.find(name);
      if (it != answers.end()) *answer = it->second;
      if (name == "Touch_Frame" || name == "MiniGame_Update") return;
      // Member functions report their object first; the object is left out of the log.
      const int first = name.find("::") != std::string::npos ? 1 : 0;
      std::string entry = name + "(";
      for (int i = first; i < c.argCount; ++i) entry += (i > first ? "," : "") + std::to_string(c.args[i]);
      log.push_back(entry + ")");
    });
  }
  void TearDown() override {
    Seam_SetHook(nullptr);
    TextBoxes_UnregisterAll();
    TempGraphics_SetDeleter(nullptr);
    delete ScriptMotions;
    ScriptMotions = nullptr;
    delete LayerEffectMotions;
    LayerEffectMotions = nullptr;
    for (CButton*& g : ButtonGroups) {
      delete g;
      g = nullptr;
    }
    delete BacklogView.scrollBar;
    BacklogView = BACKLOGVIEWSTATE{};
    OverlayPanel_Setup(0, 0, 0, 0);
  }

  // A panel (without objects) sliding in for a second from the wait's start.
  static void SlidingPanel() {
    OverlayPanel_SetMode(1);
    OverlayPanel_ShowAnimated(1, kStart, 1000);
  }

  // Each case from a fresh state: its setup, one dispatch at its time with 3 skipped frames.
  void RunCases(const std::vector<CASE>& cases) {
    for (const CASE& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      InterpreterState.waitState = c.state;
      if (c.setup) c.setup();
      log.clear();
      EXPECT_EQ(FrameLoop_Dispatch(c.now, 3), c.result);
      EXPECT_EQ(InterpreterState.waitState, c.stateAfter);
      EXPECT_EQ(log, c.calls);
    }
  }

  std::vector<std::string> log;
  std::map<std::string, int64_t> answers;
};

}  // namespace

TEST_F(DispatchTest, ClickWait) {
  const std::vector<CASE> cases = {
      {"waits for a click", 1, nullptr, kStart + 5000, 1, 1, {"Gfx_Frame(3)"}},
      {"skipping ends it", 1, [] { ReadControl = 0x02; }, kStart, 1, 0,
       {"SceneList_ShowLayer(24,1)", "Sound_StopVoice(0,-1)", "Backlog_CommitLast()",
        "delete(7)", "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"skipping removes the click mark when there is one", 1,
       [] { ReadControl = 0x04; ClickMarkFile = 3; InterpreterState.level = 1; }, kStart, 1, 0,
       {"SceneList_ShowLayer(24,1)", "ReadCtl_ShowClickMark(0)", "Sound_StopVoice(0,-1)",
        "Backlog_CommitLast()", "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"a time limit not yet passed", 1, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 100,
       1, 1, {"Gfx_Frame(3)"}},
      {"a time limit passed: voices stop at once", 1, [] { InterpreterState.waitDuration[0] = 100; },
       kStart + 101, 1, 0,
       {"Sound_StopVoice(0,-1)", "Backlog_CommitLast()", "delete(7)",
        "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"a time limit passed: voices fade", 1,
       [] { InterpreterState.waitDuration[0] = 100; SystemFlags = 0x23; }, kStart + 101, 1, 0,
       {"Sound_StopVoice(1000,-1)", "Backlog_CommitLast()", "delete(7)",
        "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"a time limit passed: voices play on", 1,
       [] { InterpreterState.waitDuration[0] = 100; SystemFlags = 0x03; }, kStart + 101, 1, 0,
       {"Backlog_CommitLast()", "delete(7)", "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"-1 is no time limit", 1, [] { InterpreterState.waitDuration[0] = -1; }, kStart + 99999, 1, 1,
       {"Gfx_Frame(3)"}},
      {"auto mode computes its wait", 1, [] { ReadControl = kReadAuto; }, kStart + 1, 1, 0,
       {"SceneList_ShowLayer(25,1)", "ReadCtl_AutoWait(4,0,0)", "Sound_StopVoice(0,-1)",
        "Backlog_CommitLast()", "delete(7)", "ReadCtl_AutoWait(0,0,0)", "Gfx_Frame(3)"}},
      {"auto mode waits its time", 1, [] { ReadControl = kReadAuto; AutoWait = 500; }, kStart + 500, 1,
       1, {"SceneList_ShowLayer(25,1)", "Gfx_Frame(3)"}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, TimedAndRealTimeWaits) {
  const std::vector<CASE> cases = {
      {"before its time", 2, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 100, 1, 2,
       {"Gfx_Frame(3)"}},
      {"past its time", 2, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 101, 1, 0,
       {"Gfx_Frame(3)"}},
      {"skipping", 2, [] { InterpreterState.waitDuration[0] = 100; ReadControl = 1; }, kStart, 1, 0,
       {"SceneList_ShowLayer(24,1)", "Gfx_Frame(3)"}},
      {"no duration waits for ever", 2, nullptr, kStart + 99999, 1, 2, {"Gfx_Frame(3)"}},
      {"no duration in auto mode takes the default", 2, [] { ReadControl = kReadAuto; },
       kStart + 3001, 1, 0, {"SceneList_ShowLayer(25,1)", "ReadCtl_DefaultAutoWait()", "Gfx_Frame(3)"}},
      {"real time: not yet", 12,
       [] { InterpreterState.waitDuration[0] = 50; PlatClock_AdvanceVirtual(50); }, 0, 1, 12, {"Gfx_Frame(3)"}},
      {"real time: passed, whatever the logical time", 12,
       [] { InterpreterState.waitDuration[0] = 50; PlatClock_AdvanceVirtual(51); }, 0, 1, 0, {"Gfx_Frame(3)"}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, RevealWaits) {
  // A registered box whose reveal runs (no text system: it has no glyphs, only the running flag).
  auto revealing = [] {
    TEXTBOXDESC d{};
    d.id = 5;
    d.width = d.height = d.fontSize = d.pitchX = d.pitchY = 24;
    ASSERT_EQ(TextBoxes_Register(d, 0), 5);
    CTextBox::StartReveal(TextBoxes_Find(5));
  };
  const std::vector<CASE> cases = {
      {"still revealing", 3, revealing, kStart, 1, 3, {"Gfx_Frame(3)"}},
      {"revealed", 3, nullptr, kStart, 1, 0, {"Backlog_CommitLast()", "Gfx_Frame(3)"}},
      {"skipping finishes it", 3, [revealing] { revealing(); ReadControl = 8; }, kStart, 1, 0,
       {"SceneList_ShowLayer(24,1)", "Sound_StopVoice(0,-1)", "Backlog_CommitLast()", "Gfx_Frame(3)"}},
      {"revealed, then a click wait", 4,
       [] { ClickMarkFile = 0; InterpreterState.waitDuration[0] = 77; }, kStart, 1, 1,
       {"ReadCtl_ShowClickMark(1)", "Gfx_Frame(3)"}},
      {"skipping a reveal before a click wait ends both", 4, [revealing] { revealing(); ReadControl = 8; }, kStart, 1,
       0, {"SceneList_ShowLayer(24,1)", "Sound_StopVoice(0,-1)", "Backlog_CommitLast()", "Gfx_Frame(3)"}},
  };
  RunCases(cases);
  // The click wait that follows a reveal has no time limit.
  TearDown();
  SetUp();
  InterpreterState.waitDuration[0] = 77;
  InterpreterState.waitState = 4;
  FrameLoop_Dispatch(kStart, 0);
  EXPECT_EQ(InterpreterState.waitDuration[0], 0);
}

TEST_F(DispatchTest, MotionWaits) {
  // A table of 100 ms started with the wait: still running at 200, finished from 270 on.
  auto motions = [] {
    ScriptMotions = new CMotionManager;
    ScriptMotions->Start(kStart, kStart + 100);
  };
  const std::vector<CASE> cases = {
      {"no motions", 5, nullptr, kStart, 0, 0, {}},
      {"running", 5, motions, 200, 1, 5, {"Gfx_Frame(3)"}},
      {"finished", 5, motions, 270, 1, 0, {"Gfx_Frame(3)"}},
      {"forced", 5, [motions] { motions(); ReadControl = 1; }, 200, 1, 0,
       {"SceneList_ShowLayer(24,1)", "Gfx_Frame(3)"}},
      {"skipping but not skippable", 5, [motions] { motions(); ReadControl = 1; WaitSkippable = 0; },
       200, 1, 5, {"SceneList_ShowLayer(24,1)", "Gfx_Frame(3)"}},
      // The hide puts the window's single layers away (ranges are not reported).
      {"window fade without motions", 18, nullptr, kStart, 0, 0,
       {"MsgWin_Fade(2,0)", "MsgWin_Show(0,1,0)", "SceneList_ShowLayer(20,0)", "SceneList_ShowLayer(26,0)",
        "SceneList_ShowLayer(27,0)"}},
      {"window fade finished", 18, motions, 270, 1, 0,
       {"MsgWin_Fade(2,0)", "MsgWin_Show(0,1,0)", "SceneList_ShowLayer(20,0)", "SceneList_ShowLayer(26,0)",
        "SceneList_ShowLayer(27,0)", "Gfx_Frame(3)"}},
      {"window fade running", 18, motions, 200, 1, 18, {"Gfx_Frame(3)"}},
      {"followers without motions", 21, nullptr, kStart, 0, 0, {"CDisplayObject::UnlinkFollowers()"}},
      {"followers forced", 21, [motions] { motions(); ReadControl = 1; }, 200, 1, 0,
       {"SceneList_ShowLayer(24,1)", "CDisplayObject::UnlinkFollowers()", "Gfx_Frame(3)"}},
      {"followers finished", 21, motions, 270, 1, 0, {"CDisplayObject::UnlinkFollowers()", "Gfx_Frame(3)"}},
      {"overlay panel running", 20, [] { SlidingPanel(); }, 200, 1, 20, {"Gfx_Frame(3)"}},
      {"overlay panel finished", 20, [] { SlidingPanel(); }, kStart + 1000, 1, 0, {"Gfx_Frame(3)"}},
      {"overlay panel forced", 20, [] { SlidingPanel(); ReadControl = 1; }, 200, 1, 0,
       {"SceneList_ShowLayer(24,1)", "Gfx_Frame(3)"}},
      {"overlay panel without a motion", 20, nullptr, 200, 1, 0, {"Gfx_Frame(3)"}},
      {"window layers busy", 22, [this] { answers["MsgWin_LayersIdle"] = 0; }, 200, 1, 22,
       {"MsgWin_LayersIdle()", "Gfx_Frame(3)"}},
      {"window layers idle", 22, nullptr, 200, 1, 0, {"MsgWin_LayersIdle()", "Gfx_Frame(3)"}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, TransitionsPresentWithoutDrawingTheScene) {
  const std::vector<CASE> cases = {
      {"running", 10, [this] { answers["Transition_Advance"] = 0; }, 250, 1, 10,
       {"Transition_Advance(" + std::to_string(kStart) + ",250)"}},
      {"its time has passed", 10, nullptr, 250, 1, 0,
       {"Transition_Advance(" + std::to_string(kStart) + ",250)", "Transition_End()"}},
      {"forced", 10, [] { ReadControl = 1; }, 250, 1, 0, {"SceneList_ShowLayer(24,1)", "Transition_End()"}},
      {"tiles running", 19, [this] { answers["Transition_AdvanceTiles"] = 0; }, 250, 1, 19,
       {"Transition_AdvanceTiles(250)"}},
      {"tiles finished", 19, nullptr, 250, 1, 0, {"Transition_AdvanceTiles(250)", "Gfx_Redraw()"}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, OneShotAndInputStates) {
  const std::vector<CASE> cases = {
      {"running", 0, nullptr, kStart, 0, 0, {}},
      {"quit", 6, nullptr, kStart, -1, 6, {}},
      {"halt", 7, nullptr, kStart, 0, 7, {}},
      {"draw once", 8, nullptr, kStart, 1, 0, {"Gfx_Frame(3)"}},
      {"draw once (100)", 100, nullptr, kStart, 1, 0, {"Gfx_Frame(3)"}},
      {"present once", 9, nullptr, kStart, 1, 0, {}},
      {"choice", 11, nullptr, kStart, 1, 11, {"Gfx_Frame(3)"}},
      {"buttons", 15, nullptr, kStart, 1, 15, {"Gfx_Frame(3)"}},
      {"buttons (16)", 16, nullptr, kStart, 1, 16, {"Gfx_Frame(3)"}},
      {"movie playing", 13, [this] { answers["Movie_IsFullScreenDone"] = 0; }, kStart, 0, 13,
       {"Movie_IsFullScreenDone()"}},
      {"movie done", 13, nullptr, kStart, 0, 0, {"Movie_IsFullScreenDone()", "Movie_StopFullScreen()"}},
      {"unknown state", 14, nullptr, kStart, 0, 14, {}},
      {"refused load", 1001, [] { ReadControl = 1; }, kStart, -2, 1001, {}},  // nothing else runs
  };
  RunCases(cases);
}

TEST_F(DispatchTest, ButtonPress) {
  auto group = [](int mode) {
    return [mode] {
      ButtonGroups[4] = new CButton(4, 0, "");
      ButtonGroups[4]->Show(mode);
      InterpreterState.frameSelector = 4;
    };
  };
  // A group without a pressed entry has finished its press at once; the shown state after the
  // dispatch says what the close mode did (-1: the group is gone). A press still animating is
  // covered with the group's own tests.
  struct AFTER {
    int32_t shownState;
  };
  const std::vector<std::pair<CASE, AFTER>> cases = {
      {{"no group: waits", 17, [] { InterpreterState.frameSelector = 4; }, kStart, 1, 17, {"Gfx_Frame(3)"}}, {-1}},
      {{"a selector outside the slots", 17, [] { InterpreterState.frameSelector = 64; }, kStart, 1, 17,
        {"Gfx_Frame(3)"}},
       {-1}},
      {{"close mode 0 deletes the group", 17, group(0), kStart, 0, 0, {}}, {-1}},
      {{"close mode 2 hides it", 17, group(2), kStart, 0, 0, {}}, {0}},
      {{"close mode 3 begins closing", 17, group(3), kStart, 0, 0, {}}, {3}},
      {{"close mode 1 leaves it", 17, group(1), kStart, 0, 0, {}}, {1}},
  };
  for (const auto& [c, after] : cases) {
    RunCases({c});
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ButtonGroups[4] ? ButtonGroups[4]->ShownState() : -1, after.shownState);
  }
}

TEST_F(DispatchTest, BacklogView) {
  // A backlog scroll bar at value v with a maximum of 10; steps 1 and 5.
  auto bar = [](int32_t v) {
    return [v] {
      BacklogView.scrollBar = new CScrollBar(0, 1);
      BacklogView.scrollBar->Setup(SCROLLBARDESC{});
      BacklogView.scrollBar->SetRange(0, 10);
      BacklogView.scrollBar->SetValue(v);
    };
  };
  const std::vector<CASE> cases = {
      {"no scroll bar", 101, nullptr, kStart, 1, 0, {"Gfx_Frame(3)"}},
      {"a line newer", 101, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(2,0)", "Gfx_Frame(3)"}},
      {"newer at the newest end closes the view", 101, bar(0), kStart, 0, 101,
       {"Backlog_CloseView()"}},
      {"a page newer stops at the newest end", 103, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(0,0)", "Gfx_Frame(3)"}},
      {"a line older", 102, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(4,0)", "Gfx_Frame(3)"}},
      {"a page older", 104, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(8,0)", "Gfx_Frame(3)"}},
      {"older at the oldest end tries again next pass", 104, bar(10), kStart, 0, 104, {}},
      {"the oldest end", 105, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(10,0)", "Gfx_Frame(3)"}},
      {"the newest end", 106, bar(3), kStart, 1, 0,
       {"Backlog_LayoutView(0,0)", "Gfx_Frame(3)"}},
      {"close", 107, nullptr, kStart, 0, 107, {"Backlog_CloseView()"}},
      {"close (108)", 108, nullptr, kStart, 0, 108, {"Backlog_CloseView()"}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, IndicatorsFollowSkipAndAutoModes) {
  InterpreterState.waitState = 7;
  ReadControl = 0x04;
  FrameLoop_Dispatch(kStart, 0);
  FrameLoop_Dispatch(kStart, 0);  // shown once, not again
  ReadControl = kReadAuto;
  FrameLoop_Dispatch(kStart, 0);
  ReadControl = 0;
  FrameLoop_Dispatch(kStart, 0);
  const std::vector<std::string> want = {"SceneList_ShowLayer(24,1)", "SceneList_ShowLayer(24,0)",
                                         "SceneList_ShowLayer(25,1)", "SceneList_ShowLayer(25,0)"};
  EXPECT_EQ(log, want);
}

TEST_F(DispatchTest, LayerEffectIsSteppedAndEnded) {
  InterpreterState.waitState = 7;
  InterpreterState.contextFlags = kContextLayerEffect | 0x10;
  FrameLoop_Dispatch(kStart, 0);
  EXPECT_EQ(InterpreterState.contextFlags, 0x10);  // no sway manager: the bit goes
  EXPECT_TRUE(log.empty());

  LayerEffectMotions = new CMotionManager;
  LayerEffectMotions->Start(kStart, kStart + 100);
  InterpreterState.contextFlags = kContextLayerEffect | 0x10;
  FrameLoop_Dispatch(kStart + 99, 0);
  EXPECT_NE(LayerEffectMotions, nullptr);
  FrameLoop_Dispatch(kStart + 100, 0);  // finished: the sway is stopped (code 0)
  EXPECT_EQ(LayerEffectMotions, nullptr);
  EXPECT_EQ(InterpreterState.contextFlags & 0x11, 0);
}

TEST_F(DispatchTest, TouchAndMiniGameStepEveryDispatch) {
  int steps = 0;
  Seam_SetHook([&](const SEAMCALL& c, int64_t*) {
    const std::string name = c.name;
    steps += name == "Touch_Frame" || name == "MiniGame_Update";
  });
  for (int32_t state : {0, 1, 7, 13, 1001}) {
    InterpreterState.waitState = state;
    FrameLoop_Dispatch(kStart, 0);
  }
  EXPECT_EQ(steps, 2 * 4);  // not for a refused load
}
