// Mouse input through the window and the frame loop: recorded moves, click rectangles, widget
// decisions on a release, drags, the wheel and the full-screen movie.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/click_rect.h"
#include "core/hitarea_fixture.h"
#include "app/input.h"
#include "vm/input_events.h"
#include "graphics/mouse_cursor.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "key_layer_spy.h"
#include "scroll_bar_helper.h"
#include "support/harness.h"
#include "support/mg_probe_game.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

using namespace sb;

namespace {

intptr_t Point(int x, int y) { return PlatMsg_MakeLParam(x, y); }

// Halts at once; labels a..d add one to bank 1 [0..3] and return, t0..t3 do the same and halt.
ScriptBuilder Handlers() {
  ScriptBuilder s;
  s.Op(kHalt);
  for (int i = 0; i < 4; ++i) s.Label(std::string(1, static_cast<char>('a' + i))).Op(kIncrement, {Var(1, i)}).Op(kReturn);
  for (int i = 0; i < 4; ++i) s.Label("t" + std::to_string(i)).Op(kIncrement, {Var(1, i)}).Op(kHalt);
  return s;
}

// The harness with the fake widgets installed and the script halted after its first pass.
class InputMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    script = Handlers();
    ASSERT_TRUE(h.Load(script));
    ASSERT_TRUE(h.Start());
    h.Run(1);
    InstallFakeWidgets(true);
  }
  void TearDown() override { InstallFakeWidgets(false); }
  int32_t At(const char* label) const { return static_cast<int32_t>(script.LabelOffset(label)); }
  // A move in one pass, then a press and a release in the next: the press comes after the
  // move was processed, as with a real hand on the mouse.
  void ClickAt(int x, int y) {
    h.At(h.Passes() + 1, [x, y] { PlatHeadless_MouseMove(x, y); });
    h.At(h.Passes() + 2, [] {
      PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true);
      PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false);
    });
    h.Run(2);
  }

  FAKEWIDGET widget, other;  // outlive the harness, which frees the areas
  CHarness h;
  ScriptBuilder script;
};
}  // namespace

TEST_F(InputMouse, ABurstOfMovesIsOneHitTestPerPassAtTheLastPosition) {
  MakeArea(16, kHitOwnerButtonGroup, &widget, {0, 0, 1280, 720});
  MouseCursor_Create();
  h.At(2, [] {
    for (int i = 1; i <= 5; ++i) PlatHeadless_MouseMove(100 * i, 10 * i);
  });
  h.Run(1);
  EXPECT_EQ(widget.log, (std::vector<std::string>{"select 0"}));
  ASSERT_EQ(h.Count("MiniGame_MouseMove"), 1);
  EXPECT_EQ(h.CallsTo("MiniGame_MouseMove")[0].Arg(0), 500);
  EXPECT_EQ(h.CallsTo("MiniGame_MouseMove")[0].Arg(1), 50);
  int32_t x, y;
  MouseCursor->LastPosition(&x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 50);
  h.Run(2);  // nothing new: nothing tested
  EXPECT_EQ(widget.log.size(), 1u);
  EXPECT_EQ(h.Count("MiniGame_MouseMove"), 1);

  // The pointer leaving the client area counts as a move to (-1, -1).
  h.At(5, [] { PlatHeadless_MouseLeave(); });
  h.Run(1);
  EXPECT_EQ(widget.log.back(), "select -1");
  EXPECT_EQ(h.CallsTo("MiniGame_MouseMove").back().Arg(0), -1);
}

TEST_F(InputMouse, ClickRectHandlersRunInThePassOfTheMove) {
  ClickRects_Add(1, 100, 100, 200, 200, At("a"), At("b"), 0);
  ClickRects_Add(2, 300, 100, 400, 200, At("c"), 0, 0);  // leaving it enters nothing
  h.At(2, [] { PlatHeadless_MouseMove(150, 150); });
  h.At(3, [] { PlatHeadless_MouseMove(350, 150); });
  h.At(4, [] { PlatHeadless_MouseMove(10, 10); });
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.WaitState(), kWaitHalt);  // returned to the halt it interrupted
  h.Run(1);
  // Entering the second and leaving the first: both ran, and both returned.
  EXPECT_EQ(h.Bank(1, 1), 1);
  EXPECT_EQ(h.Bank(1, 2), 1);
  EXPECT_EQ(CallStack_Count(), 0);
  const uint32_t at = h.Offset();
  h.Run(1);
  EXPECT_EQ(h.Offset(), at);  // offset 0 is refused
  EXPECT_EQ(h.WaitState(), kWaitHalt);
}

// A real widget's own areas answer through an idle fake once the fake widgets are installed
// for its kind (the list frees the areas).
FAKEWIDGET IdleWidget;
void Silence(void* owner) {
  for (CHitArea* a = HitArea_First(); a; a = a->next)
    if (a->owner == owner) a->owner = &IdleWidget;
}

TEST_F(InputMouse, AChoiceClickJumpsWithoutAReturnFrame) {
  MouseCursor_Create();
  ChoiceList = new CTextBrunch();
  // The fake area below stands for the list.
  Silence(ChoiceList);
  InstallFakeWidgets(true);
  MsgWinNameBoxIds[1] = 8;
  MsgWinMessageBoxIds[0] = 9;
  TEXTBOXDESC box{};
  box.width = box.height = box.fontSize = box.pitchX = box.pitchY = 24;
  for (int32_t id : {8, 9}) {
    box.id = id;
    ASSERT_EQ(TextBoxes_Register(box, 0), id);
  }
  AutoModeSettings |= 0x2000000;
  MakeArea(kHitPriorityChoiceList, kHitOwnerChoiceList, &widget, {0, 0, 400, 100}, 1);
  InterpreterState.waitState = kWaitChoice;
  widget.value = At("t2");
  h.ClearCalls();
  ClickAt(50, 50);
  EXPECT_EQ(ChoiceList, nullptr);
  EXPECT_EQ(h.Bank(1, 2), 1);
  EXPECT_EQ(CallStack_Count(), 0);
  EXPECT_EQ(h.Count("Backlog_CommitSnapshot"), 1);
  // The window's name and message boxes are hidden with the decided choice list.
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(8)));
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(9)));
  TextBoxes_UnregisterAll();
  ASSERT_EQ(h.CallsTo("ReadCtl_Auto").size(), 1u);
  EXPECT_EQ(h.CallsTo("ReadCtl_Auto")[0].Arg(0), 5);  // the setting stops auto mode on a decision
  MsgWinNameBoxIds[1] = MsgWinMessageBoxIds[0] = -1;
}

TEST_F(InputMouse, ChoiceClicksThatDecideNothing) {
  ChoiceList = new CTextBrunch();
  // The fake area below stands for the list.
  Silence(ChoiceList);
  InstallFakeWidgets(true);
  MakeArea(kHitPriorityChoiceList, kHitOwnerChoiceList, &widget, {0, 0, 400, 100}, 1);
  InterpreterState.waitState = kWaitChoice;
  widget.value = At("t2");
  ClickAt(50, 50);  // no cursor object: the widgets decide no click
  EXPECT_NE(ChoiceList, nullptr);
  EXPECT_EQ(h.WaitState(), kWaitChoice);

  MouseCursor_Create();
  widget.value = 0x7FFFFF00;  // a target outside the code
  ClickAt(60, 50);
  EXPECT_NE(ChoiceList, nullptr);
  EXPECT_EQ(h.WaitState(), kWaitChoice);

  h.ClearCalls();
  widget.value = -1;  // nothing under the pointer decided: only skip and auto stop
  ClickAt(70, 50);
  EXPECT_NE(ChoiceList, nullptr);
  EXPECT_EQ(h.WaitState(), kWaitChoice);
  ASSERT_EQ(h.CallsTo("ReadCtl_Skip").size(), 1u);
  EXPECT_EQ(h.CallsTo("ReadCtl_Skip")[0].Arg(0), 4);
}

TEST_F(InputMouse, ButtonPressesByGroupAndCloseMode) {
  struct CASE {
    const char* what;
    int32_t group;
    int32_t closeMode;
    const char* target;   // the decided value's label, or null for value
    uint32_t value;
    int32_t frames;       // frames pushed
    int32_t wait;         // the wait state after the release
    int32_t selector;
    int beginClose;
  };
  const CASE cases[] = {
      {"group 2, close mode 0", 2, 0, "a", 0, 1, kWaitButtonPress, 2, 1},
      {"group 2, close mode 1", 2, 1, "a", 0, 1, kWaitButtonPress, 2, 0},
      {"group 2, close mode 3", 2, 3, "a", 0, 1, kWaitRun, 2, 1},
      {"group 0, close mode 2", 0, 2, "t1", 0, 0, kWaitButtonPress, 0, 1},
      {"group 0, close mode 3", 0, 3, "t1", 0, 0, kWaitRun, 0, 1},
      {"value -1", 2, 0, nullptr, 0xFFFFFFFFu, 0, kWaitButtonsA, 0, 0},
      {"outside the code", 2, 0, nullptr, 0x10u, 0, kWaitButtonsA, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    MouseCursor_Create();
    HitArea_FreeAll();
    ScriptStacks_Clear();
    FAKEWIDGET w;
    w.id = c.group;
    w.value = c.target ? At(c.target) : static_cast<int32_t>(c.value);
    ButtonGroups[c.group] = new CButton(c.group, 0, "");
    ButtonGroups[c.group]->Show(c.closeMode);
    // The fake area stands for the group.
    Silence(ButtonGroups[c.group]);
    InstallFakeWidgets(true);
    MakeArea(kHitPriorityButtonGroup, kHitOwnerButtonGroup, &w, {0, 0, 100, 100}, 4);
    InterpreterState.waitState = kWaitButtonsA;
    InterpreterState.frameSelector = 0;
    h.ClearCalls();
    MouseCursor->OnMove(50, 50);
    HitArea_OnMouseMove(50, 50, 0);
    MouseCursor->OnPress(0);
    EXPECT_EQ(Input_OnLeftButtonUp(0, Point(50, 50)), 0);
    EXPECT_EQ(CallStack_Count(), c.frames);
    EXPECT_EQ(h.WaitState(), c.wait);
    EXPECT_EQ(InterpreterState.frameSelector, c.selector);
    EXPECT_EQ(ButtonGroups[c.group]->ShownState() >> 1, c.beginClose);
    EXPECT_EQ(w.Count("modeTarget 4"), 1);
    EXPECT_EQ(h.Count("Backlog_CommitSnapshot"), c.group == 0 && c.target ? 1 : 0);
    delete ButtonGroups[c.group];
    ButtonGroups[c.group] = nullptr;
  }
}

TEST_F(InputMouse, ModeButtons) {
  struct CASE {
    const char* what;
    uint32_t value;
    uint32_t readControl;
    const char* call;
    int64_t operation;
    bool targetEntered;
  };
  const CASE cases[] = {
      {"auto on", kReadModeAuto, 0, "ReadCtl_Auto", 0xFFFF0101, true},
      {"auto off", kReadModeAuto, kReadAuto, "ReadCtl_Auto", 5, false},
      {"skip on", 0xFFFF0003u, 0, "ReadCtl_Skip", 0xFFFF0003, true},
      {"skip off", 0xFFFF0003u, 0x40, "ReadCtl_Skip", 5, false},
      {"skip off while skipping", 0xFFFF0001u, 0x02, "ReadCtl_Skip", 5, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    MouseCursor_Create();
    HitArea_FreeAll();
    ScriptStacks_Clear();
    FAKEWIDGET w;
    w.id = 5;
    w.value = static_cast<int32_t>(c.value);
    w.modeTarget = At("a");
    ButtonGroups[5] = new CButton(5, 0, "");
    // The fake area stands for the group.
    Silence(ButtonGroups[5]);
    InstallFakeWidgets(true);
    MakeArea(kHitPriorityButtonGroup, kHitOwnerButtonGroup, &w, {0, 0, 100, 100}, 1);
    ReadControl = c.readControl;
    InterpreterState.waitState = kWaitHalt;
    h.ClearCalls();
    MouseCursor->OnMove(50, 50);
    HitArea_OnMouseMove(50, 50, 0);
    MouseCursor->OnPress(0);
    Input_OnLeftButtonUp(0, Point(50, 50));
    ASSERT_EQ(h.CallsTo(c.call).size(), 1u);
    EXPECT_EQ(h.CallsTo(c.call)[0].Arg(0), static_cast<int32_t>(c.operation));
    EXPECT_EQ(CallStack_Count(), c.targetEntered ? 1 : 0);
    EXPECT_EQ(h.WaitState(), c.targetEntered ? kWaitRun : kWaitHalt);
    delete ButtonGroups[5];
    ButtonGroups[5] = nullptr;
  }
  ReadControl = 0;
}

TEST_F(InputMouse, AButtonOfAGroupThatIsGoneFallsThroughToTheBinding) {
  MouseCursor_Create();
  InputEvents_Set(0, kEventLeftButton, static_cast<uint32_t>(At("a")));
  widget.id = 7;
  widget.value = At("t1");
  MakeArea(kHitPriorityButtonGroup, kHitOwnerButtonGroup, &widget, {0, 0, 100, 100});
  ClickAt(50, 50);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.Bank(1, 1), 0);
}

TEST_F(InputMouse, ThumbDragAndTrackPress) {
  MouseCursor_Create();
  ScrollBars[3] = Test_VariableBar(3, 9, false);
  ScrollBars[3]->SetValue(40);
  VarBanks_Set(1, 9, -5);
  widget.id = 3;
  widget.value = -1;  // a thumb decides nothing on release
  CHitArea* bar = MakeArea(kHitPriorityScrollBar, kHitOwnerScrollBar, &widget, {0, 0, 20, 20}, kScrollThumbItem);
  bar->SetRect({0, 20, 20, 400}, kScrollTrackItem);

  h.At(2, [] { PlatHeadless_MouseMove(10, 10); });
  h.At(3, [] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true); });
  h.At(4, [] { PlatHeadless_MouseMove(10, 200); });
  h.At(5, [] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false); });
  h.Run(2);
  EXPECT_EQ(MouseCursor->PressState(), 2);
  EXPECT_TRUE(HitArea_IsDragging());
  EXPECT_EQ(widget.Count("beginDrag 10,10"), 1);
  h.ClearCalls();
  h.Run(1);
  EXPECT_EQ(widget.Count("drag 10,200"), 1);
  EXPECT_EQ(h.Bank(1, 9), 40) << "the value went to the bar's target";
  h.Run(1);
  EXPECT_EQ(MouseCursor->PressState(), 0);
  EXPECT_FALSE(HitArea_IsDragging());
  EXPECT_EQ(widget.Count("endDrag"), 1);

  // A press on the track jumps the thumb there.
  h.ClearCalls();
  widget.hovered = kScrollTrackItem;
  VarBanks_Set(1, 9, -5);
  EXPECT_EQ(Input_OnLeftButtonDown(Point(10, 300)), 0);
  EXPECT_EQ(widget.Count("jumpTo 10,300"), 1);
  EXPECT_EQ(h.Bank(1, 9), 40);
  delete ScrollBars[3];
  ScrollBars[3] = nullptr;
}

TEST_F(InputMouse, WheelOnTheBacklogAndOnScrollBars) {
  // The backlog's bar grows upwards: turning the wheel away from the user shows older entries.
  std::unique_ptr<CScrollBar> backlogBar(Test_VariableBar(31, 8, false, 2));
  // The view's group belongs to the view: closing it deletes the group.
  auto open = [&] {
    CButton* view = new CButton(63, 1, "");
    Silence(view);
    BacklogView.open = 1;
    BacklogView.scrollBar = backlogBar.get();
    BacklogView.view = view;
  };
  InstallFakeWidgets(true);
  open();
  const uintptr_t towards = static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16;
  const uintptr_t away = static_cast<uintptr_t>(120) << 16;
  Input_OnMouseWheel(towards, 0);  // at the newest entry: the view closes
  EXPECT_EQ(h.Count("Backlog_CloseView"), 1);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(backlogBar->Value(), 0);
  h.ClearCalls();
  open();
  Input_OnMouseWheel(away, 0);
  ASSERT_EQ(h.Count("Backlog_LayoutView"), 1);
  EXPECT_EQ(h.CallsTo("Backlog_LayoutView")[0].Arg(0), 10);  // one line step
  EXPECT_EQ(h.Bank(1, 8), 0) << "the backlog's bar is laid out, not applied";
  BacklogView.scrollBar = nullptr;
  h.ClearCalls();
  Input_OnMouseWheel(away, 0);  // no bar: only turning towards the user closes it
  EXPECT_EQ(h.Count("Backlog_CloseView"), 0);
  Input_OnMouseWheel(towards, 0);
  EXPECT_EQ(h.Count("Backlog_CloseView"), 1);
  EXPECT_EQ(BacklogView.view, nullptr);
  BacklogView = BACKLOGVIEWSTATE{};

  // Otherwise the first bar that takes the keys and the wheel.
  ScrollBars[1] = Test_VariableBar(1, 1, false);
  ScrollBars[4] = Test_VariableBar(4, 4, true);
  ScrollBars[4]->SetValue(30);
  VarBanks_Set(1, 1, -5);
  VarBanks_Set(1, 4, -5);
  h.ClearCalls();
  Input_OnMouseWheel(away, 0);
  EXPECT_EQ(h.Bank(1, 1), -5);
  EXPECT_EQ(h.Bank(1, 4), 20) << "a line back, applied";

  // A mini-game that takes the wheel takes it first.
  CProbeGame dungeon;
  CProbeGameSlot dungeonSlot(7, &dungeon);
  MiniGame_Start(7, 1, 0);
  h.ClearCalls();
  Input_OnMouseWheel(away, 0);
  EXPECT_EQ(h.Bank(1, 4), 20);
  EXPECT_EQ(ScrollBars[4]->Value(), 20);
}

TEST_F(InputMouse, FullScreenMovie) {
  InputEvents_Set(0, kEventRightButton, static_cast<uint32_t>(At("a")));
  InputEvents_Set(0, kEventMiddleButton, static_cast<uint32_t>(At("b")));
  struct CASE {
    const char* what;
    int32_t (*input)();
    bool stops;
    int32_t bank;  // the handler that ran, or -1
  };
  CKeyLayerSpy spy;
  const CASE cases[] = {
      {"space", [] { return Input_OnSpace(); }, true, -1},
      {"right button", [] { return Input_OnRightButtonUp(); }, true, -1},
      {"middle button", [] { return Input_OnMiddleButtonUp(); }, true, 1},
      {"left button", [] { return Input_OnLeftButtonUp(0, 0); }, false, -1},
      {"wheel", [] { return Input_OnMouseWheel(120u << 16, 0); }, false, -1},
      {"a key", [] { return Input_OnKeyDown(PLAT_VK_A); }, false, -1},
      {"a move", [] { return Input_OnMouseMove(0, Point(5, 5)); }, false, -1},
      {"a navigation key", [] { return Input_OnNavigationKey(PLAT_VK_LEFT); }, false, -1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptStacks_Clear();
    VarBanks_Set(1, 0, 0);
    VarBanks_Set(1, 1, 0);
    InterpreterState.ip = Script_GetCodeStart();
    InterpreterState.waitState = kWaitMovie;
    h.ClearCalls();
    EXPECT_EQ(c.input(), 0);
    EXPECT_EQ(h.Count("Movie_StopFullScreen"), c.stops ? 1 : 0);
    EXPECT_EQ(h.WaitState(), c.stops ? kWaitRun : kWaitMovie);
    EXPECT_EQ(h.Count("MiniGame_Wheel") + h.Count("MiniGame_Decide"), 0);
    EXPECT_TRUE(spy.keys.empty());
    EXPECT_EQ(CallStack_Count(), c.bank >= 0 ? 1 : 0);
    if (c.bank >= 0) {
      int32_t wait = -1;
      CallStack_Pop(&wait, nullptr, nullptr);
      EXPECT_EQ(wait, kWaitRun);  // the binding returns to no wait
    }
  }
  h.Run(2);
  EXPECT_EQ(h.Count("MiniGame_MouseMove"), 0);  // the move was not recorded
}

TEST_F(InputMouse, RightButton) {
  MouseCursor_Create();
  BacklogView.open = 1;
  h.RightClick(2);
  h.Run(1);
  EXPECT_EQ(h.Count("Backlog_CloseView"), 1);  // unbound: the right button leaves the backlog
  EXPECT_EQ(MouseCursor->HoldState(), 0);
  InputEvents_Set(0, kEventRightButton, static_cast<uint32_t>(At("a")));
  h.RightClick(3);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_EQ(h.Count("Backlog_CloseView"), 1);
  BacklogView = BACKLOGVIEWSTATE{};
}
