// The message window: Enter in each wait state, hide-with-save nesting, the fade over every
// object of the window's layers, and the face and read-mark layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "script/interpreter.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui_fixture.h"

namespace {

// Records each call that reaches the seam hook as text such as "MsgWin_Fade(2,0)", so tests can
// check both the state left behind and the calls that led to it. The code under test works on
// globals, so SetUp gives them known values and TearDown frees what a test put into them.
class MessageWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    saved_ = SysSettings;
    ReadControl = 0;
    SystemFlags = 0;
    ClickMarkFile = 5;
    SaveFlags = 0;
    WaitSkippable = 1;
    InterpreterState.level = 0;
    MsgWin_Reset();
    Seam_SetHook([this](const SEAMCALL& c, int64_t*) {
      std::string e = std::string(c.name) + "(";
      // A name containing "::" loses argument 0 in its entry, while a free function keeps all of
      // its arguments, as in "SceneList_ShowLayer(26,1)".
      const int first = std::string(c.name).find("::") != std::string::npos ? 1 : 0;
      for (int i = first; i < c.argCount; ++i) e += (i > first ? "," : "") + std::to_string(c.args[i]);
      log.push_back(e + ")");
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it goes first; the deletions below are then not logged
    // either.
    Seam_SetHook(nullptr);
    delete ChoiceList;
    ChoiceList = nullptr;
    delete ScriptMotions;
    ScriptMotions = nullptr;
    SceneList_DestroyAll();
    SysSettings = saved_;
    InterpreterState.waitState = 0;
    WidgetTest::TearDown();
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, so this counts the entries that begin
    // with the prefix.
    for (const std::string& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> log;
  SYSSETTINGS saved_{};
};

TEST_F(MessageWindowTest, EnterInEachWaitState) {
  struct CASE {
    const char* what;
    int32_t state;
    int32_t after;
    std::vector<std::string> calls;  // the calls of interest, in order
  };
  // A reveal followed by a click wait takes two Enters: the first leads to kWaitClick, and the
  // second, as in the first row, to kWaitRun.
  const std::vector<CASE> cases = {
      {"click wait", kWaitClick, kWaitRun,
       {"ReadCtl_ShowClickMark(0)", "Backlog_CommitLast()", "ReadCtl_AutoWait(0,0,0)"}},
      {"timed wait", kWaitTimed, kWaitRun, {}},
      {"reveal", kWaitReveal, kWaitRun, {}},
      {"reveal, then the click wait with its mark", kWaitRevealThenClick, kWaitClick, {"ReadCtl_ShowClickMark(1)"}},
      {"transition", kWaitTransition, kWaitPresentOnce, {}},
      {"window fade", kWaitMsgWinFade, kWaitDrawOnce,
       {"MsgWin_Fade(2,0)", "MsgWin_Show(0,1,0)", "ReadCtl_ShowClickMark(0)"}},
      {"movie: nothing", kWaitMovie, kWaitMovie, {}},
      {"button press: nothing", kWaitButtonPress, kWaitButtonPress, {}},
      {"waiting for the window's layers: nothing", kWaitMsgWinLayers, kWaitMsgWinLayers, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    InterpreterState.waitState = c.state;
    // Any value other than -1 will do here: it lets the check at the end of the loop see that the
    // reveal rows really wrote -1.
    InterpreterState.waitDuration[0] = 500;
    log.clear();
    MsgWin_Advance();
    EXPECT_EQ(InterpreterState.waitState, c.after);
    std::vector<std::string> seen;
    // Only these four prefixes are compared, in call order, so other logged calls do not affect a
    // row.
    for (const std::string& e : log)
      if (e.rfind("ReadCtl_", 0) == 0 || e.rfind("Backlog_", 0) == 0 || e.rfind("MsgWin_Fade", 0) == 0 ||
          e.rfind("MsgWin_Show", 0) == 0)
        seen.push_back(e);
    EXPECT_EQ(seen, c.calls);
    if (c.state == kWaitReveal || c.state == kWaitRevealThenClick) {
      EXPECT_EQ(InterpreterState.waitDuration[0], -1);
    }
  }
}

// kWaitRun has no wait to end, so the cleared word comes from Enter itself, which drops the skip
// bit and the auto bit together.
TEST_F(MessageWindowTest, EnterStopsSkipAndAutoAsTheSettingsSay) {
  SystemFlags = 3;
  ReadControl = 0x01 | kReadAuto;
  InterpreterState.waitState = kWaitRun;
  MsgWin_Advance();
  EXPECT_EQ(ReadControl, 0u);
}

// The second argument keeps the state on a hide and brings it back on a show; the third asks for
// the present state. The second hide overwrites the kept "shown" with "hidden", so the restoring
// show returns only the choice list.
TEST_F(MessageWindowTest, HideWithSaveTwiceThenShowLeavesOnlyTheChoiceList) {
  ChoiceList = new CTextBrunch();
  MsgWin_Show(1, 0, 0);
  EXPECT_TRUE(ChoiceList->IsShown());
  EXPECT_EQ(MsgWin_Show(0, 1, 0), 1);
  EXPECT_FALSE(ChoiceList->IsShown()) << "the choice list hides with the window";
  EXPECT_EQ(MsgWin_Show(0, 1, 0), 0);  // already hidden: the hidden state is what is kept
  log.clear();
  MsgWin_Show(1, 1, 0);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "the window stays hidden";
  EXPECT_EQ(Count("CTextBrunch::Show"), 1);
  EXPECT_TRUE(ChoiceList->IsShown());
  // Layer 20 belongs to the window, as the fade test shows, so a show call for it would mean that
  // the window came back.
  EXPECT_EQ(Count("SceneList_ShowLayer(20,1)"), 0);
  // A hide-with-save of a shown window comes back shown.
  MsgWin_Show(1, 0, 0);
  MsgWin_Show(0, 1, 0);
  MsgWin_Show(1, 1, 0);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 1);
}

// The seven alphas all differ, 100, 120 and so on to 220, so a value restored to the wrong object
// would be noticed.
TEST_F(MessageWindowTest, AFadeOverSevenObjectsRestoresEveryAlpha) {
  const int32_t layers[] = {11, 12, 13, 14, 15, 16, 20};
  std::vector<CDisplayObject*> objects;
  for (int i = 0; i < 7; ++i) {
    const uint32_t id = SceneList_CreateColourObject(0, 0xFF202020u, layers[i], 0);
    ASSERT_NE(id, 0u);
    CDisplayObject* o = SceneList_FindById(id);
    CDisplayObject::SetAlpha(o, 100 + 20 * i, false);
    objects.push_back(o);
  }
  const uint32_t other = SceneList_CreateColourObject(0, 0xFF202020u, 21, 0);  // not the window's
  CDisplayObject::SetAlpha(SceneList_FindById(other), 77, false);
  ScriptMotions = new CMotionManager();
  MsgWin_Fade(1, 400);
  // Starting the motions and finishing them all at once takes the fade to its end without waiting
  // out its 400.
  ScriptMotions->Start(0, 400);
  ScriptMotions->Update(kMotionFinishAll);
  for (CDisplayObject* o : objects) EXPECT_EQ(o->cur.alpha, 0);
  EXPECT_EQ(SceneList_FindById(other)->cur.alpha, 77);
  // Mode 2 with no duration needs no Start or Update: the alphas are back when the call returns.
  MsgWin_Fade(2, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(objects[static_cast<size_t>(i)]->cur.alpha, 100 + 20 * i) << i;
}

TEST_F(MessageWindowTest, FacesShowOnlyWithTheSwitchAndTheWindow) {
  Image("face", 16, 16);
  const uint32_t id = MsgWin_ShowFace("face", 0, 0, 0, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SceneList_FindById(id)->layer, 18);
  EXPECT_EQ(MsgWin_ShowFace("face", 0, 5, 0, 0), 0u) << "no such type";
  std::vector<std::string> shows;
  const auto faceLog = [&] {
    shows.clear();
    for (const std::string& e : log)
      if (e.rfind("SceneList_ShowLayer", 0) == 0) shows.push_back(e);
  };
  MsgWin_SetFaceShown(1, 1);
  // Bit 0x10 is the switch alone; 0x20 joins it only while the window is shown too, so the pair
  // goes 0x10, 0x30, 0x10.
  EXPECT_EQ(SaveFlags & 0x30, 0x10);
  MsgWin_Show(1, 0, 0);
  EXPECT_EQ(SaveFlags & 0x30, 0x30);
  MsgWin_Show(0, 0, 0);
  EXPECT_EQ(SaveFlags & 0x30, 0x10);
  // The log has not been cleared since SetUp, so this gathers the layer calls of the whole test;
  // the searches below check presence, not order.
  faceLog();
  // The read marks follow the window: unread (26) while shown, both hidden with it.
  EXPECT_NE(std::find(shows.begin(), shows.end(), "SceneList_ShowLayer(26,1)"), shows.end());
  EXPECT_NE(std::find(shows.begin(), shows.end(), "SceneList_ShowLayer(27,0)"), shows.end());
}

}  // namespace
