// Keys through the window and the frame loop: navigation keys recorded once per pass and their
// routing, key layers, Space and Esc.
#include <gtest/gtest.h>

#include "graphics/scene_list.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

#include "app/input.h"
#include "vm/input_events.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "key_layer_spy.h"
#include "scroll_bar_helper.h"
#include "vm/variables.h"
#include "support/harness.h"
#include "support/mg_probe_game.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

using namespace sb;

namespace {

// Follows keys to whatever takes them: a mini-game, the backlog, a bound handler, a choice list, a
// scroll bar, a button group or the key layers. A navigation key is only recorded when it arrives,
// and Input_ProcessNavigationKey routes it later, so a test that bypasses the frame loop has to
// call both in that order. Every test starts with the script halted after pass 1 and a spy
// answering for the key layers. Handlers a to d count in bank 1 [0..3], while the call stack shows
// those entered but not yet run.
class InputKeys : public ::testing::Test {
 public:
  void SetUp() override {
    script.Op(kHalt);
    for (int i = 0; i < 4; ++i)
      script.Label(std::string(1, static_cast<char>('a' + i))).Op(kIncrement, {Var(1, i)}).Op(kReturn);
    ASSERT_TRUE(h.Load(script));
    ASSERT_TRUE(h.Start());
    // Brings the script to its halt and uses up pass 1, so the first input a test can schedule is
    // for pass 2.
    h.Run(1);
    spy = std::make_unique<CKeyLayerSpy>();
  }
  void TearDown() override { spy.reset(); }
  // Gives the code offset of a label; h.At is something else and schedules input for a pass.
  uint32_t At(const char* label) const { return script.LabelOffset(label); }
  // The stand-in `name` answers value from now on.
  void Answer(const char* name, int64_t value) {
    h.Answer(name, [value](const HARNESSCALL&, int64_t) { return value; });
  }
  // ... and its own answer again.
  void Unanswer(const char* name) {
    h.Answer(name, [](const HARNESSCALL&, int64_t own) { return own; });
  }

  CHarness h;
  // Declared before the slots, which hold pointers to these games, so the games are destroyed
  // after them.
  CProbeGame probeGames[2];
  CProbeGameSlot probeSlot1{1, &probeGames[0]};
  CProbeGameSlot probeSlot2{2, &probeGames[1]};
  ScriptBuilder script;
  std::unique_ptr<CKeyLayerSpy> spy;
};
}  // namespace

TEST_F(InputKeys, NavigationKeysAreTakenOncePerPassTheLastOneWins) {
  InputEvents_Set(0, kEventLeft, At("a"));
  InputEvents_Set(0, kEventRight, At("b"));
  InputEvents_Set(0, kEventHome, At("c"));
  // Both presses fall into pass 2, where the second replaces the first: a never runs and b runs
  // once.
  h.At(2, [] {
    PlatHeadless_Key(PLAT_VK_LEFT, true);
    PlatHeadless_Key(PLAT_VK_LEFT, false);
    PlatHeadless_Key(PLAT_VK_RIGHT, true);
    PlatHeadless_Key(PLAT_VK_RIGHT, false);
  });
  h.At(3, [] { PlatHeadless_Key(PLAT_VK_RIGHT, true, true); });  // held: the arrows repeat
  h.At(4, [] { PlatHeadless_Key(PLAT_VK_HOME, true, true); });   // Home does not
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 0);
  EXPECT_EQ(h.Bank(1, 1), 1);
  // Runs passes 3 to 5: the repeated Right brings b to 2, and the repeated Home leaves c at 0.
  h.Run(3);
  EXPECT_EQ(h.Bank(1, 1), 2);
  EXPECT_EQ(h.Bank(1, 2), 0);
  EXPECT_EQ(h.WaitState(), kWaitHalt);
}

TEST_F(InputKeys, ArrowRouting) {
  // Each case: what is there to take the arrow; what gets it ("bar": the scroll bar that takes
  // keys, which applies its new value to bank 1 [6]; "list" and "group": the choice list and the
  // shown group of this level, whose first key highlights their first item).
  struct CASE {
    const char* what;
    void (*setup)(InputKeys*);
    const char* taker;
  };
  const CASE cases[] = {
      {"the mini-game", [](InputKeys*) { MiniGame_Start(1, 1, 0); }, "MiniGame_Key"},
      {"the backlog", [](InputKeys*) { BacklogView.open = 1; }, "Backlog_LayoutView"},
      {"the choice list",
       [](InputKeys*) {
         ChoiceList = new CTextBrunch();
         ChoiceList->AddChoice("a", 1, 0);
       },
       "list"},
      {"a scroll bar", [](InputKeys*) { ScrollBars[2] = Test_VariableBar(2, 6, true); }, "bar"},
      {"a button group",
       [](InputKeys*) {
         ButtonGroups[1]->Show(0);
         ButtonGroups[1]->SetState(0, kButtonIdle, 0);
         ButtonGroups[3]->Show(0);
         ButtonGroups[3]->SetState(0, kButtonIdle, 0);
       },
       "group"},
  };
  // Widgets are judged by their state, since they are real objects, and the other takers by their
  // recorded calls. For the bar, any value but the -5 set before each case means that it applied a
  // new one.
  auto taken = [this](const std::string& t) {
    if (t == "list") return ChoiceList && ChoiceList->Selected() == 0 ? 1 : 0;
    if (t == "group") return ButtonGroups[3]->Hovered() == 0 ? 1 : 0;
    return t == "bar" ? (h.Bank(1, 6) != -5 ? 1 : 0) : h.Count(t);
  };
  std::unique_ptr<CScrollBar> backlogBar(Test_VariableBar(30, 7, false));
  BacklogView.scrollBar = backlogBar.get();
  ScrollBars[1] = Test_VariableBar(1, 5, false);  // takes no keys
  // Group 1 belongs to level 1 and group 3 to level 0. Both are shown in the last case, so the
  // routing has to pass over the lower index to reach the group of the current level.
  ButtonGroups[1] = new CButton(1, 1, "");
  ButtonGroups[3] = new CButton(3, 0, "");
  for (CButton* g : {ButtonGroups[1], ButtonGroups[3]}) {
    BUTTONDESC d{};
    d.objectId = static_cast<int32_t>(SceneList_CreateColourObject(0, 0xFFFFFFFFu, 10, 0));
    d.right = d.bottom = 10;
    ASSERT_EQ(g->AddButton(0, d), 0);
  }
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    h.ClearCalls();
    VarBanks_Set(1, 6, -5);
    c.setup(this);
    Input_OnNavigationKey(PLAT_VK_UP);
    EXPECT_EQ(Input_ProcessNavigationKey(), 0);
    EXPECT_EQ(taken(c.taker), 1);
    // Listed in the order in which they are offered the key. Only those after the expected taker
    // are checked for silence: for "list" these are "bar" and "group".
    const char* takers[] = {"MiniGame_Key", "Backlog_LayoutView", "list", "bar", "group"};
    bool after = false;
    for (const char* t : takers) {
      if (after) {
        EXPECT_EQ(taken(t), 0) << t;
      }
      after = after || std::string(t) == c.taker;
    }
    // The next case: the taker steps aside.
    MiniGame_Stop();
    BacklogView.open = 0;
    // The routing looks at these globals, so a choice list left in place would take the key meant
    // for the scroll bar in the next case.
    delete ChoiceList;
    ChoiceList = nullptr;
    delete ScrollBars[2];
    ScrollBars[2] = nullptr;
  }
  // Checked before the level is set to 1 below, where group 1 would belong to the current level.
  EXPECT_EQ(ButtonGroups[1]->Hovered(), -1) << "a group of another level takes no key";

  // The choice list takes arrows only at level 0.
  ChoiceList = new CTextBrunch();
  ChoiceList->AddChoice("a", 1, 0);
  InterpreterState.level = 1;
  h.ClearCalls();
  Input_OnNavigationKey(PLAT_VK_DOWN);
  Input_ProcessNavigationKey();
  EXPECT_EQ(ChoiceList->Selected(), -1);
  // The view still points to the bar owned by this test, so it is reset before that bar is
  // destroyed.
  BacklogView = BACKLOGVIEWSTATE{};
}

TEST_F(InputKeys, PageKeysGoThroughTheKeyLayers) {
  InputEvents_Set(0, kEventPageDown, At("a"));
  Input_OnNavigationKey(PLAT_VK_NEXT);
  Input_ProcessNavigationKey();
  EXPECT_TRUE(spy->keys.empty());  // bound: the binding takes it
  // No pass runs in this test, so an entered handler never returns and its frame stays: the count
  // goes from 1 to 2 with the next handler.
  EXPECT_EQ(CallStack_Count(), 1);

  // The answer is a code offset to enter; -1 means that the layer has no use for the key.
  spy->answer = [this](int32_t key) { return key == PLAT_VK_HOME ? static_cast<int32_t>(At("b")) : -1; };
  Input_OnNavigationKey(PLAT_VK_HOME);
  Input_ProcessNavigationKey();
  EXPECT_EQ(CallStack_Count(), 2);
  EXPECT_EQ(spy->keys, (std::vector<int32_t>{PLAT_VK_HOME}));  // the spy answers at the current level

  ScrollBars[0] = Test_VariableBar(0, 3, true);
  Input_OnNavigationKey(PLAT_VK_END);
  Input_ProcessNavigationKey();
  EXPECT_EQ(h.Bank(1, 3), 100) << "End: the whole range, applied";
  EXPECT_EQ(CallStack_Count(), 2);
  // Clears the applied value, so that a key still pending would show by setting it to 100 again.
  VarBanks_Set(1, 3, 0);
  EXPECT_EQ(Input_ProcessNavigationKey(), 0);  // taken: nothing pending
  EXPECT_EQ(h.Bank(1, 3), 0);
}

TEST_F(InputKeys, KeyLayerResults) {
  struct CASE {
    const char* what;
    // Wider than the 32-bit answer so that codes such as 0xFFFF0002 can be written unsigned; the
    // casts below turn that one into -65534.
    int64_t result;
    uint32_t readControl;
    int32_t returns;
    const char* call;  // with its first argument
    int64_t arg;
    int32_t frames;
  };
  // A skip or auto code is passed on as it is while that mode is off, but becomes operation 5 when
  // it is already on. Bit 0x04 of the read control alone does not count as skipping, so 0xFFFF0004
  // goes through unchanged there.
  const CASE cases[] = {
      {"no layer", -1, 0, 0, nullptr, 0, 0},
      {"the layer used it", -2, 0, 1, nullptr, 0, 0},
      {"skip mode", 0xFFFF0002, 0, 1, "ReadCtl_Skip", 0xFFFF0002, 0},
      {"skip mode while skipping", 0xFFFF0004, 0x01, 1, "ReadCtl_Skip", 5, 0},
      {"skip mode while only Ctrl is held", 0xFFFF0004, 0x04, 1, "ReadCtl_Skip", 0xFFFF0004, 0},
      {"auto mode on", 0xFFFF0101, 0, 1, "ReadCtl_Auto", 0xFFFF0101, 0},
      {"auto mode off", 0xFFFF0101, kReadAuto, 1, "ReadCtl_Auto", 5, 0},
      {"a script offset", 0, 0, 1, "Backlog_CloseView", 0, 1},
      {"an offset outside the code", 0x7FFFFFF0, 0, 1, nullptr, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The script offset case leaves a frame and a changed wait state behind, so both are reset
    // before each case.
    ScriptStacks_Clear();
    InterpreterState.waitState = kWaitHalt;
    // Open in every case, to show that only a valid script offset closes the backlog.
    BacklogView.open = 1;
    ReadControl = c.readControl;
    // A result of 0 in the table stands for the offset of c, which is known only once the script
    // is built.
    const int64_t result = c.result == 0 ? At("c") : c.result;
    spy->answer = [result](int32_t) { return static_cast<int32_t>(result); };
    h.ClearCalls();
    EXPECT_EQ(Input_OnKeyDown(PLAT_VK_A), c.returns);
    if (c.call) {
      ASSERT_EQ(h.CallsTo(c.call).size(), 1u);
      EXPECT_EQ(h.CallsTo(c.call)[0].Arg(0), static_cast<int32_t>(c.arg));
    } else {
      EXPECT_EQ(h.Count("Backlog_CloseView") + h.Count("ReadCtl_Skip") + h.Count("ReadCtl_Auto"), 0);
    }
    EXPECT_EQ(CallStack_Count(), c.frames);
  }
  BacklogView = BACKLOGVIEWSTATE{};
  ReadControl = 0;
}

TEST_F(InputKeys, SpaceAndEscape) {
  // Space: the mini-game, then its binding, then the key layers.
  MiniGame_Start(2, 1, 0);  // a game that swallows the decide key
  EXPECT_EQ(Input_OnSpace(), 0);
  EXPECT_TRUE(spy->keys.empty());
  MiniGame_Stop();
  Input_OnSpace();
  EXPECT_EQ(spy->keys, (std::vector<int32_t>{PLAT_VK_SPACE}));
  // The first recorded call is the press that the game swallowed.
  EXPECT_EQ(h.CallsTo("MiniGame_Decide")[0].Arg(0), 0);
  InputEvents_Set(0, kEventSpace, At("a"));
  Input_OnSpace();
  // Still the one key from the unbound press: with a binding, Space no longer reaches the layers.
  EXPECT_EQ(spy->keys.size(), 1u);
  EXPECT_EQ(CallStack_Count(), 1);

  // Esc through the window: the first press only.
  InputEvents_Set(0, kEventEscape, At("b"));
  // Passes are counted from the current one. This Esc arrives as a repeat, with no first press
  // before it, and must not enter b.
  h.At(h.Passes() + 1, [] {
    PlatHeadless_Key(PLAT_VK_ESCAPE, true, true);
    PlatHeadless_Key(PLAT_VK_ESCAPE, false);
  });
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 1), 0);
  h.Key(h.Passes() + 1, PLAT_VK_ESCAPE);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 1), 1);
  // Enter goes to the message window, every other key to the key layers.
  h.Key(h.Passes() + 1, PLAT_VK_RETURN);
  h.Key(h.Passes() + 1, PLAT_VK_F1);
  // Forgets the earlier calls and keys, so the checks below see only Enter and F1, which arrive in
  // the same pass.
  h.ClearCalls();
  spy->keys.clear();
  h.Run(1);
  EXPECT_EQ(h.Count("MsgWin_Advance"), 1);
  EXPECT_EQ(spy->keys, (std::vector<int32_t>{PLAT_VK_F1}));
}
