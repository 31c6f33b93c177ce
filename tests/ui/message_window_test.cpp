// The message window: Enter in each wait state, hide-with-save nesting, the fade over every
// object of the window's layers, and the face and read-mark layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/frame_clock.h"

#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "script/interpreter.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "support/backlog_probe.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"
#include "text/text_system.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "vm/script_image.h"
#include "ui_fixture.h"

namespace {

class MessageWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (HasFatalFailure()) return;
    saved_ = SysSettings;
    ReadControl = 0;
    SystemFlags = 0;
    SaveFlags = 0;
    WaitSkippable = 1;
    InterpreterState.level = 0;
    ReadCtlState = READCONTROLSTATE{};
    // A real click-wait mark: the file-name table names it and graph/ holds its image.
    ScriptBuilder s;
    ClickMarkFile = s.File("mark");
    ASSERT_TRUE(s.Attach());
    Image("mark", 8, 8);
    Backlog_Reset();
    MsgWin_Reset();
  }
  void TearDown() override {
    delete ChoiceList;
    ChoiceList = nullptr;
    delete ScriptMotions;
    ScriptMotions = nullptr;
    SceneList_DestroyAll();
    Backlog_Destroy();
    Script_FreeImages();
    SysSettings = saved_;
    InterpreterState.waitState = 0;
    WidgetTest::TearDown();
  }
  // An object of one colour in layer, shown.
  CDisplayObject* Object(int32_t layer, int32_t alpha = 255) {
    const uint32_t id = SceneList_CreateColourObject(0, 0xFF202020u, layer, 0);
    CDisplayObject* o = SceneList_FindById(id);
    EXPECT_NE(o, nullptr);
    if (o) CDisplayObject::SetAlpha(o, alpha, false);
    return o;
  }
  static bool Shown(const CDisplayObject* o) { return (o->cur.visibility & VIS_SCRIPT) != 0; }
  SYSSETTINGS saved_{};
};

TEST_F(MessageWindowTest, EnterInEachWaitState) {
  struct CASE {
    const char* what;
    int32_t state;
    int32_t after;
    bool markBefore, markAfter;  // the click-wait mark
    bool commits;                // the newest backlog entry is committed
    bool forgetsAutoWait;        // the automatic wait of the message is forgotten
  };
  const std::vector<CASE> cases = {
      {"click wait", kWaitClick, kWaitRun, true, false, true, true},
      {"timed wait", kWaitTimed, kWaitRun, true, true, false, false},
      {"reveal", kWaitReveal, kWaitRun, true, true, false, false},
      {"reveal, then the click wait with its mark", kWaitRevealThenClick, kWaitClick, false, true, false, false},
      {"transition", kWaitTransition, kWaitPresentOnce, true, true, false, false},
      {"window fade", kWaitMsgWinFade, kWaitDrawOnce, true, false, false, false},
      {"movie: nothing", kWaitMovie, kWaitMovie, true, true, false, false},
      {"button press: nothing", kWaitButtonPress, kWaitButtonPress, true, true, false, false},
      {"waiting for the window's layers: nothing", kWaitMsgWinLayers, kWaitMsgWinLayers, true, true, false, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ReadCtl_ShowClickMark(c.markBefore ? 1 : 0);
    ASSERT_EQ(ReadCtlState.markShown, c.markBefore ? 1 : 0);
    BacklogProbe_AddMessage("line");
    AutoWait = 1234;
    ReadCtlState.characters = 40;
    InterpreterState.waitState = c.state;
    InterpreterState.waitDuration[0] = 500;
    MsgWin_Advance();
    EXPECT_EQ(InterpreterState.waitState, c.after);
    EXPECT_EQ(ReadCtlState.markShown, c.markAfter ? 1 : 0);
    int32_t cursor = 0;
    EXPECT_EQ(SceneList_FindByLayer(28, &cursor) != nullptr, c.markAfter) << "the mark's object";
    EXPECT_EQ(BacklogProbe_MessageCommitted(), c.commits);
    EXPECT_EQ(AutoWait, c.forgetsAutoWait ? 0u : 1234u);
    EXPECT_EQ(ReadCtlState.characters, c.forgetsAutoWait ? 0 : 40);
    if (c.state == kWaitReveal || c.state == kWaitRevealThenClick) {
      EXPECT_EQ(InterpreterState.waitDuration[0], -1);
    }
    MsgWin_Show(1, 0, 0);
  }
}

// Enter in the wait states of motions, choices, the button wait and the transitions: what each
// leaves behind.
TEST_F(MessageWindowTest, EnterInTheWaitStatesOfWidgetsMotionsAndTransitions) {
  TextSys_Init();
  Backlog_Reset();
  Image("frame", 300, 40);
  Image("btn", 40, 20);
  ScriptBuilder script;
  script.Op(sb::kHalt).Label("target").Op(sb::kHalt);
  ASSERT_TRUE(script.Attach());
  const uint32_t target = script.LabelOffset("target");
  // A new object of alpha 0 with an alpha motion of 200 over a second, not begun.
  CDisplayObject* obj = nullptr;
  auto motion = [&obj] {
    obj = SceneList_FindById(SceneList_CreateColourObject(0, 0xFF202020u, 5, 0));
    ASSERT_NE(obj, nullptr);
    CDisplayObject::SetAlpha(obj, 0, false);
    delete ScriptMotions;
    ScriptMotions = new CMotionManager();
    ScriptMotions->AddAlpha(0, obj, 200, 1000, 0);
    ScriptMotions->Start(Clock_Now(), Clock_Now() + 1000);
  };
  struct CASE {
    const char* what;
    int32_t state, skippable;
    std::function<void()> setup;
    int32_t after;
    std::function<void()> check;
  };
  const std::vector<CASE> cases = {
      {"motions: finished", kWaitMotion, 1, motion, kWaitDrawOnce,
       [&obj] { EXPECT_EQ(CDisplayObject::GetAlpha(obj), 200); }},
      {"motions the script keeps", kWaitMotion, 0, motion, kWaitMotion,
       [&obj] { EXPECT_EQ(CDisplayObject::GetAlpha(obj), 0); }},
      {"motions, then the follow chains: finished", kWaitMotionThenUnlink, 1, motion, kWaitDrawOnce,
       [&obj] { EXPECT_EQ(CDisplayObject::GetAlpha(obj), 200); }},
      {"a tile transition: redrawn, the script goes on after a present", kWaitTileTransition, 1, [] {},
       kWaitPresentOnce, [] {}},
      {"a tile transition the script keeps", kWaitTileTransition, 0, [] {}, kWaitTileTransition, [] {}},
      {"the overlay panel: finished", kWaitOverlayPanel, 1, [] {}, kWaitDrawOnce, [] {}},
      {"a choice list without a highlight: the first choice is highlighted", kWaitChoice, 1,
       [target] {
         ChoiceList = new CTextBrunch();
         const CHOICESTYLEDESC style{nullptr, "frame", 0xFFFFFF, 0xFFFF00, 0xFF0000, 0, nullptr, nullptr, nullptr};
         ChoiceList->SetStyles(style, style);
         ChoiceList->AddChoice("a", static_cast<int32_t>(target), 0);
         ChoiceList->Show();
       },
       kWaitChoice,
       [] {
         ASSERT_NE(ChoiceList, nullptr);
         EXPECT_EQ(ChoiceList->Selected(), 0);
       }},
      {"a highlighted choice is decided", kWaitChoice, 1, [] {}, kWaitRun,
       [target] {
         EXPECT_EQ(ChoiceList, nullptr) << "the list goes";
         EXPECT_EQ(InterpreterState.ip, Script_CodeAt(target));
       }},
      {"the group of the button wait: its button is pressed", kWaitButtonsA, 1,
       [target] {
         ButtonGroups[0] = new CButton(0, 0, "");
         BUTTONDESC d{};
         d.image = "btn";
         d.right = 40;
         d.bottom = 20;
         d.code = static_cast<int32_t>(target);
         ButtonGroups[0]->AddButton(0, d);
         ButtonGroups[0]->Show(0);
         ButtonGroups[0]->SetState(0, kButtonIdle, 0);
         ButtonGroups[0]->Select(0);
         Backlog_PushSnapshot();
         Backlog_SetSnapshotPending();
         InterpreterState.ip = Script_GetCodeStart();
       },
       kWaitButtonPress,
       [target] {
         EXPECT_EQ(InterpreterState.ip, Script_CodeAt(target));
         EXPECT_EQ(InterpreterState.frameSelector, 0);
         EXPECT_EQ(ButtonGroups[0]->ShownState(), 3) << "closing after its press";
         EXPECT_TRUE(Backlog_HasSnapshot()) << "the choice snapshot is committed";
       }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    WaitSkippable = c.skippable;
    c.setup();
    InterpreterState.waitState = c.state;
    MsgWin_Advance();
    EXPECT_EQ(InterpreterState.waitState, c.after);
    c.check();
  }
  delete ButtonGroups[0];
  ButtonGroups[0] = nullptr;
  Backlog_Destroy();
  GlyphSprites_FlushDeleted();
  TextSys_Shutdown();
}

TEST_F(MessageWindowTest, EnterEndsTheWindowFadeWithEveryAlphaBackAndTheWindowPutAway) {
  // The window's name and message box 0, shown.
  TEXTBOXDESC box{};
  box.width = box.height = box.fontSize = box.pitchX = box.pitchY = 24;
  for (int32_t id : {8, 9}) {
    box.id = id;
    ASSERT_EQ(TextBoxes_Register(box, 0), id);
    CTextBox::Show(TextBoxes_Find(id), 1);
  }
  MsgWinNameBoxIds[0] = 8;
  MsgWinMessageBoxIds[0] = 9;
  MsgWin_Show(1, 0, 0);
  CDisplayObject* frame = Object(11, 150);
  ScriptMotions = new CMotionManager();
  MsgWin_Fade(1, 400);
  ScriptMotions->Start(0, 400);
  InterpreterState.waitState = kWaitMsgWinFade;
  MsgWin_Advance();
  EXPECT_EQ(InterpreterState.waitState, kWaitDrawOnce);
  EXPECT_EQ(frame->cur.alpha, 150) << "the fade's end puts the alpha back";
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "hidden";
  EXPECT_FALSE(Shown(frame));
  // Put away with what it showed: the boxes hide with it and come back when it is shown again.
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(8)));
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(9)));
  MsgWin_Show(1, 1, 0);
  EXPECT_TRUE(Shown(frame));
  EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(8)));
  EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(9)));
  MsgWinNameBoxIds[0] = MsgWinMessageBoxIds[0] = -1;
  TextBoxes_UnregisterAll();
}

TEST_F(MessageWindowTest, EnterStopsSkipAndAutoAsTheSettingsSay) {
  SystemFlags = 3;
  ReadControl = 0x01 | kReadAuto;
  InterpreterState.waitState = kWaitRun;
  MsgWin_Advance();
  EXPECT_EQ(ReadControl, 0u);
}

TEST_F(MessageWindowTest, HideWithSaveTwiceThenShowLeavesOnlyTheChoiceList) {
  ChoiceList = new CTextBrunch();
  MsgWin_Show(1, 0, 0);
  EXPECT_TRUE(ChoiceList->IsShown());
  EXPECT_EQ(MsgWin_Show(0, 1, 0), 1);
  EXPECT_FALSE(ChoiceList->IsShown()) << "the choice list hides with the window";
  EXPECT_EQ(MsgWin_Show(0, 1, 0), 0);  // already hidden: the hidden state is what is kept
  CDisplayObject* frame = Object(20);
  SceneList_ShowLayer(20, 0);
  MsgWin_Show(1, 1, 0);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "the window stays hidden";
  EXPECT_TRUE(ChoiceList->IsShown());
  EXPECT_FALSE(Shown(frame)) << "the window's layers stay hidden";
  // A hide-with-save of a shown window comes back shown.
  MsgWin_Show(1, 0, 0);
  MsgWin_Show(0, 1, 0);
  MsgWin_Show(1, 1, 0);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 1);
}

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
  ScriptMotions->Start(0, 400);
  ScriptMotions->Update(kMotionFinishAll);
  for (CDisplayObject* o : objects) EXPECT_EQ(o->cur.alpha, 0);
  EXPECT_EQ(SceneList_FindById(other)->cur.alpha, 77);
  MsgWin_Fade(2, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(objects[static_cast<size_t>(i)]->cur.alpha, 100 + 20 * i) << i;
}

TEST_F(MessageWindowTest, FacesShowOnlyWithTheSwitchAndTheWindow) {
  Image("face", 16, 16);
  const uint32_t id = MsgWin_ShowFace("face", 0, 0, 0, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SceneList_FindById(id)->layer, 18);
  EXPECT_EQ(MsgWin_ShowFace("face", 0, 5, 0, 0), 0u) << "no such type";
  CDisplayObject* face = SceneList_FindById(id);
  CDisplayObject* unread = Object(26);
  CDisplayObject* read = Object(27);
  MsgWin_SetFaceShown(1, 1);
  EXPECT_EQ(SaveFlags & 0x30, 0x10);
  EXPECT_FALSE(Shown(face)) << "the window is not shown yet";
  MsgWin_Show(1, 0, 0);
  EXPECT_EQ(SaveFlags & 0x30, 0x30);
  EXPECT_TRUE(Shown(face));
  // The read marks follow the window: unread (26) while shown, both hidden with it.
  EXPECT_TRUE(Shown(unread));
  EXPECT_FALSE(Shown(read));
  MsgWin_Show(0, 0, 0);
  EXPECT_EQ(SaveFlags & 0x30, 0x10);
  EXPECT_FALSE(Shown(face));
  EXPECT_FALSE(Shown(unread));
  EXPECT_FALSE(Shown(read));
}

}  // namespace
