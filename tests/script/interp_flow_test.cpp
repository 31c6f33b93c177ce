// Group 0x0100: jumps, calls and returns, levels, waits and timers, the calendar, the string
// register, bindings and the relaunch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "core/launch.h"
#include "graphics/motion.h"
#include "interp_fixture.h"
#include "platform/window.h"
#include "vm/registries.h"
#include "core/sys_settings.h"
#include "support/opcodes.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"

using namespace sb;

namespace {
// Assembles small scripts with ScriptBuilder, runs them, and reads the outcome from bank 1, the
// call stack and InterpreterState. Load installs a script, Run goes on from the current ip until
// the script halts, waits or ends, and Resume goes on after such a stop. Run returns true where a
// bad jump, a bad return or a refused level entry ended the script, and false after a halt or a
// wait. State, stacks and recorded calls outlive a run, so tests with several cases reset them by
// hand.
constexpr uint32_t kJump = 0x01000202;
constexpr uint32_t kCall = 0x01000302;
// The low byte of a command word counts the words of the whole instruction, itself included: 03
// here stands for the command and two operands. A new constant must keep this in step with the
// operands passed to Op.
constexpr uint32_t kJumpIfZero = 0x01000703;
constexpr uint32_t kReturnFromLevel = 0x01001001;
constexpr uint32_t kReturnTimes = 0x01001102;
constexpr uint32_t kEndLevelWidgets = 0x01001201;
constexpr uint32_t kEnterLevel = 0x01001302;
constexpr uint32_t kResetLevel0 = 0x01001401;
constexpr uint32_t kRelativeJump = 0x01008002;
constexpr uint32_t kCallOrJump = 0x01009004;
constexpr uint32_t kCallComputed = 0x01009103;

// bank 1 [i] = v
ScriptBuilder& Mark(ScriptBuilder& s, int i, int v = 1) { return s.Op(kAssign, {Var(1, i), Imm(v)}); }
}  // namespace

TEST_F(InterpTest, Jumps) {
  ScriptBuilder s;
  s.Op(kJump, {At("a")});
  // 99 marks a path that must not run. The skipped writes leave their variables at 0, which the
  // checks after the run rely on.
  Mark(s, 0, 99);
  s.Label("a").Op(kJumpIfZero, {Imm(1), At("bad")});  // non-zero: falls through
  s.Op(kJumpIfZero, {Var(1, 5), At("b")});              // zero: jumps
  Mark(s, 1, 99);
  s.Label("b").Op(kRelativeJump, {WordsTo("c")});       // forward by words from its end
  Mark(s, 2, 99);
  s.Label("c");
  Mark(s, 3, 1);
  s.Op(kHalt).Label("bad");
  Mark(s, 4, 99);
  Load(s);
  EXPECT_FALSE(Run());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(VarBanks_Value(1, i), 0) << i;
  EXPECT_EQ(VarBanks_Value(1, 3), 1);
  EXPECT_EQ(VarBanks_Value(1, 4), 0);
}

TEST_F(InterpTest, RelativeJumpBackwards) {
  // The backlog view's shape: an instruction followed by a jump of -n words back to it.
  ScriptBuilder s;
  // First pass: [0] becomes 1, [1] is still 0, so the script goes to "out", sets [1] to 1 and
  // jumps back. Second pass: [0] becomes 2, [1] is no longer zero, and the script falls through to
  // the halt.
  s.Label("loop").Op(kIncrement, {Var(1, 0)});
  s.Op(kJumpIfZero, {Var(1, 1), At("out")});  // leaves after one round
  s.Op(kHalt).Label("out").Op(kAssign, {Var(1, 1), Imm(1)}).Op(kRelativeJump, {WordsTo("loop")});
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 2);
}

TEST_F(InterpTest, JumpsAndReturnsOutsideTheCodeEndTheScript) {
  const std::vector<std::vector<SbWord>> cases = {
      {kJump, 4u},                       // into the image header
      {kJump, 0xFFFFFFF0u},              // past the image
      {kJumpIfZero, Imm(0), 1000000u},
      {kRelativeJump, static_cast<uint32_t>(-100)},
      {kCall, 0xFFFFFFF0u},
      {kCallComputed, 0u, Imm(8)},
  };
  // State and stacks are reset for each case, because the case before it ended its script and may
  // have left a frame behind.
  for (const std::vector<SbWord>& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c[0].word());
    InterpreterState = INTERPRETERSTATE{};
    ScriptStacks_Clear();
    ScriptBuilder s;
    // The halt behind the bad command tells the outcomes apart: if the command were merely
    // skipped, Run would reach the halt and return false.
    s.Raw(c).Op(kHalt);
    Load(s);
    EXPECT_TRUE(Run());
  }
  // A saved frame whose offset lies outside the code: the return ends the script.
  ScriptStacks_Clear();
  // Little-endian saved stack: a count of 1, then the frame's offset 0x7FFFFFF0, then its
  // remaining fields as zeros. The load takes all 16 bytes; the bad offset matters only once the
  // return uses it.
  uint8_t saved[16] = {1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(CallStack_Deserialize(saved, sizeof saved), 16u);
  ScriptBuilder s;
  s.Op(kReturn).Op(kHalt);
  Load(s);
  EXPECT_TRUE(Run());
}

TEST_F(InterpTest, CallAndReturn) {
  ScriptBuilder s;
  // The subroutine writes [0] and returns to the instruction behind the call, which writes [1].
  // The next return finds no frame and is passed over, so [2] is written as well.
  s.Op(kCall, {At("sub")});
  Mark(s, 1, 2);
  s.Op(kReturn);  // empty stack: goes on
  Mark(s, 2, 3);
  s.Op(kHalt);
  s.Label("sub");
  Mark(s, 0, 1);
  s.Op(kReturn);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(VarBanks_Value(1, 1), 2);
  EXPECT_EQ(VarBanks_Value(1, 2), 3);
  EXPECT_EQ(CallStack_Count(), 0);
}

TEST_F(InterpTest, ComputedCallsAndCallOrJump) {
  ScriptBuilder s;
  // Both calls to "sub" come back to the next instruction, giving [0] = 2. The last command jumps,
  // and "sub2" then returns to the halt under "jumped". Had the jump pushed a frame, one would
  // still be on the stack at the end.
  s.Op(kCallComputed, {0u, ImmAt("sub")});
  s.Op(kCallOrJump, {0u, Imm(1), ImmAt("sub")});
  s.Op(kCallOrJump, {0u, Imm(0), ImmAt("jumped")});  // flag 0: a jump, nothing pushed
  s.Op(kHalt);
  s.Label("sub").Op(kIncrement, {Var(1, 0)}).Op(kReturn);
  s.Label("jumped").Op(kCall, {At("sub2")}).Op(kHalt);
  s.Label("sub2").Op(kIncrement, {Var(1, 1)}).Op(kReturn);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 2);
  EXPECT_EQ(VarBanks_Value(1, 1), 1);
  EXPECT_EQ(CallStack_Count(), 0);
}

TEST_F(InterpTest, CallWithAFullStackGoesOn) {
  ScriptBuilder s;
  // The increment stands before the call, so the counter ends one higher than the number of frames
  // pushed. A full stack does not end the script here, unlike a level entry with a full stack.
  s.Label("sub").Op(kIncrement, {Var(1, 0)}).Op(kCall, {At("sub")}).Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 256);  // 255 calls pushed; the 256th went on to the halt
  EXPECT_EQ(CallStack_Count(), kCallStackCapacity);
}

TEST_F(InterpTest, HandlerReturnRestoresTheInterruptedWait) {
  ScriptBuilder s;
  s.Op(kTimedWait, {Imm(100)}).Op(kHalt);
  s.Label("handler").Op(kIncrement, {Var(1, 0)}).Op(kReturn);
  Load(s);
  EXPECT_FALSE(Run());
  const uint32_t start = InterpreterState.waitStart[0];
  const uint32_t waitAt = Offset();
  // Two ticks move the frame clock past the recorded start. A wait that was started afresh after
  // the handler would show a later start and fail the comparison below.
  Clock_Tick();
  Clock_Tick();
  InterpreterState.frameSelector = 7;
  // Entering a handler saves the interrupted position, wait state and frame selector in a frame
  // and sets the state to run. The handler's ordinary return puts them back, so the script stands
  // at the same wait again.
  ASSERT_TRUE(Script_EnterHandler(s.LabelOffset("handler")));
  EXPECT_EQ(InterpreterState.waitState, kWaitRun);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(InterpreterState.waitState, kWaitTimed);
  EXPECT_EQ(InterpreterState.waitStart[0], start);  // the wait counts on from when it began
  EXPECT_EQ(InterpreterState.frameSelector, 7);
  EXPECT_EQ(Offset(), waitAt);
  // Handlers outside the code are refused without a trace.
  for (uint32_t bad : {0u, 8u, 0xFFFFFFFFu}) EXPECT_FALSE(Script_EnterHandler(bad));
  EXPECT_EQ(CallStack_Count(), 0);
}

TEST_F(InterpTest, LevelEntryAndReturn) {
  ScriptBuilder s;
  // This wait only stops the script, so that the test can set the frame selector before the level
  // entry saves it.
  s.Op(kTimedWait, {Imm(0)});
  s.Op(kEnterLevel, {ImmAt("menu")});
  Mark(s, 1, 1);
  s.Op(kHalt);
  s.Label("menu");
  Mark(s, 0, 1);
  s.Op(kCall, {At("sub")});
  s.Op(kHalt);
  s.Label("sub").Op(kReturnFromLevel);
  Load(s);
  EXPECT_FALSE(Run());
  // Run goes on from the current ip, so setting the state to run is enough to step over the wait.
  InterpreterState.waitState = kWaitRun;
  InterpreterState.frameSelector = 3;
  // The entry pushes a level 0 frame and the call inside the menu pushes a level 1 frame. The
  // level return drops the level 1 frame, then continues at the level 0 one, behind the entry
  // command.
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(VarBanks_Value(1, 1), 1);  // back after the level entry, at level 0
  EXPECT_EQ(InterpreterState.level, 0);
  EXPECT_EQ(InterpreterState.frameSelector, 3);
  EXPECT_EQ(CallStack_Count(), 0);
  EXPECT_EQ(HoverClears(), 2);  // entering and leaving
}

TEST_F(InterpTest, ReturnFromLevelPopsUntilAnotherLevel) {
  ScriptBuilder s;
  s.Op(kReturnFromLevel).Op(kHalt);
  s.Label("a").Op(kHalt);
  s.Label("b").Op(kHalt);
  s.Label("c").Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  Load(s);
  // Top first: levels 2, 2, 1; the frame under them stays.
  CallStack_Push(s.LabelOffset("a"), kWaitHalt, 0, 0);
  // The arguments are offset, wait state, frame selector and level. From level 2 the return
  // discards both level 2 frames and takes this one, the first with another level, so the script
  // goes on at "c" with selector 5 and level 1. Stopping at a wrong frame would leave [0] at 0.
  CallStack_Push(s.LabelOffset("c"), kWaitRun, 5, 1);
  CallStack_Push(s.LabelOffset("b"), kWaitClick, 0, 2);
  CallStack_Push(s.LabelOffset("a"), kWaitClick, 0, 2);
  InterpreterState.level = 2;
  EXPECT_FALSE(Run());
  EXPECT_EQ(CallStack_Count(), 1);
  EXPECT_EQ(InterpreterState.level, 1);
  EXPECT_EQ(InterpreterState.frameSelector, 5);
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(HoverClears(), 1);

  // All frames of the current level: the stack runs empty and the level stays.
  ScriptStacks_Clear();
  calls.clear();
  hoverClears = 0;
  CallStack_Push(s.LabelOffset("c"), kWaitRun, 0, 2);
  // Nothing is loaded again here, so after wiping the state the level and the ip have to be set by
  // hand, in that order after the wipe.
  InterpreterState = INTERPRETERSTATE{};
  InterpreterState.level = 2;
  InterpreterState.ip = Script_GetCodeStart();
  // The first half left a 1 in this variable; without the reset the check below would pass even if
  // "c" never ran.
  VarBanks_Set(1, 0, 0);
  EXPECT_FALSE(Run());
  // The single frame belongs to level 2 itself. It is popped and used as the place to go on, but
  // as no other level was found the level is kept and hover is not cleared.
  EXPECT_EQ(InterpreterState.level, 2);
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(HoverClears(), 0);
}

TEST_F(InterpTest, ReturnTimes) {
  struct CASE {
    int32_t n;
    int frames;         // frames left
    bool atBottom;      // continues at the bottom frame
  };
  // With three frames, 1 pops the top one and leaves two; 3 pops them all and goes on at "bottom";
  // 50 stops at the bottom in the same way. Zero and negative counts pop nothing and continue with
  // the next instruction.
  const CASE cases[] = {{0, 3, false}, {-2, 3, false}, {1, 2, false}, {3, 0, true}, {50, 0, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.n);
    ScriptStacks_Clear();
    InterpreterState = INTERPRETERSTATE{};
    calls.clear();
    ScriptBuilder s;
    s.Op(kReturnTimes, {Imm(c.n)});
    Mark(s, 0, 1);
    s.Op(kHalt);
    s.Label("top");
    Mark(s, 0, 2);
    s.Op(kHalt);
    s.Label("bottom");
    Mark(s, 0, 3);
    s.Op(kHalt);
    Load(s);
    CallStack_Push(s.LabelOffset("bottom"), kWaitRun, 0, 1);
    CallStack_Push(s.LabelOffset("top"), kWaitRun, 0, 1);
    // This frame carries level 0 and the two below it level 1, so the level found afterwards shows
    // which frame was restored last.
    CallStack_Push(s.LabelOffset("top"), kWaitRun, 0, 0);
    EXPECT_FALSE(Run());
    EXPECT_EQ(CallStack_Count(), c.frames);
    // Every path writes its own number: 1 behind the command, 2 at "top", 3 at "bottom". That
    // makes a value left from the case before harmless.
    EXPECT_EQ(VarBanks_Value(1, 0), c.n <= 0 ? 1 : (c.atBottom ? 3 : 2));
    if (c.atBottom) {
      EXPECT_EQ(InterpreterState.level, 1);
    }
    EXPECT_EQ(HoverClears(), 0);  // this return never clears hover
  }
}

TEST_F(InterpTest, LevelEntryLimits) {
  // Level 4 is the last; a further entry ends the script, as a full stack does.
  ScriptBuilder s;
  // The script enters itself. The increment runs at levels 0 to 4, which gives 5, while just four
  // entries succeed and push a frame; the fifth is refused.
  s.Label("in").Op(kIncrement, {Var(1, 0)}).Op(kEnterLevel, {ImmAt("in")}).Op(kHalt);
  Load(s);
  EXPECT_TRUE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 5);
  EXPECT_EQ(InterpreterState.level, 4);
  EXPECT_EQ(CallStack_Count(), 4);

  InterpreterState = INTERPRETERSTATE{};
  ScriptStacks_Clear();
  // The frames fill the stack and are not returned to, so their contents do not matter. With no
  // room left the first entry fails and the level stays 0.
  for (int i = 0; i < kCallStackCapacity; ++i) ASSERT_TRUE(CallStack_Push(40, 0, 0, 0));
  Load(s);
  EXPECT_TRUE(Run());
  EXPECT_EQ(InterpreterState.level, 0);
}

TEST_F(InterpTest, ResetToLevel0) {
  ScriptBuilder s;
  s.Op(kResetLevel0).Op(kHalt);
  Load(s);
  // From here on, one item of each kind the reset must drop is put in place: a call frame, a
  // stacked value, motions, a button group, the choice list, the open backlog and a temporary
  // graphic.
  CallStack_Push(40, kWaitClick, 2, 1);
  ASSERT_TRUE(VarStack_Push(1));
  InterpreterState.level = 2;
  InterpreterState.waitState = kWaitRun;
  ScriptMotions = new CMotionManager;
  ButtonGroups[0] = new CButton(0, 0, "a");
  ButtonGroups[1] = new CButton(1, 0, "b");
  ChoiceList = new CTextBrunch;
  BacklogView.open = 1;
  // The list is emptied first because the check at the end looks at entry 0, where the new graphic
  // is expected.
  TempGraphics_Clear();
  ASSERT_TRUE(TempGraphics_Add(7, 0, 0, 5));
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.level, 0);
  EXPECT_EQ(CallStack_Count(), 0);
  EXPECT_EQ(VarStack_Count(), 0);
  EXPECT_EQ(ScriptMotions, nullptr);
  EXPECT_EQ(ButtonGroups[0], nullptr);
  EXPECT_NE(ButtonGroups[1], nullptr);  // only slot 0 goes
  EXPECT_EQ(ChoiceList, nullptr);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(TempGraphicsList[0].used, 0);
  // Group 1 survives the command and belongs to the test, which must free it and clear the global
  // pointer so that later tests do not find it.
  delete ButtonGroups[1];
  ButtonGroups[1] = nullptr;
}

TEST_F(InterpTest, EndLevelWidgets) {
  ScriptBuilder s;
  s.Op(kEndLevelWidgets).Op(kHalt);
  // At level 0 the command leaves all four groups alone. At level 2 it frees groups 2 and 3, keeps
  // 0 and 1, and removes scene objects from layer 80 upwards in one call.
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    calls.clear();
    for (int i = 0; i < 4; ++i) ButtonGroups[i] = new CButton(i, i, "g");
    InterpreterState = INTERPRETERSTATE{};
    InterpreterState.level = level;
    Load(s);
    EXPECT_FALSE(Run());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ButtonGroups[i] == nullptr, level > 0 && i >= level) << i;
      // Frees whichever groups the command kept; deleting a null pointer does nothing, so no test
      // is needed.
      delete ButtonGroups[i];
      ButtonGroups[i] = nullptr;
    }
    std::vector<int64_t> layers;
    for (const SEAMCALL& c : calls)
      if (std::string(c.name) == "SceneList_DeleteFromLayer") layers.push_back(c.args[0]);
    EXPECT_EQ(layers, level == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{80});
  }
}

TEST_F(InterpTest, WaitsRecordTheirLevelEntries) {
  ScriptBuilder s;
  s.Op(kTimedWait, {Imm(250)}).Op(kClickWait, {Imm(-1)}).Op(0x01000801).Op(0x01000A02, {Imm(40)});
  Load(s);
  // The waits keep their start and duration in arrays indexed by level. Level 3 is used so that a
  // write to entry 0 by mistake would be noticed.
  InterpreterState.level = 3;
  Clock_Tick();
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.waitState, kWaitTimed);
  // One tick moves the frame clock by 17, so the second wait, one tick later, starts at 34.
  EXPECT_EQ(InterpreterState.waitStart[3], 17u);
  EXPECT_EQ(InterpreterState.waitDuration[3], 250);
  EXPECT_EQ(InterpreterState.waitDuration[0], 0);
  Clock_Tick();
  EXPECT_FALSE(Resume());
  EXPECT_EQ(InterpreterState.waitState, kWaitClick);
  EXPECT_EQ(InterpreterState.waitStart[3], 34u);
  EXPECT_EQ(InterpreterState.waitDuration[3], -1);
  EXPECT_EQ(Count("ReadCtl_ShowClickMark"), 0);  // no click mark set
  PlatClock_AdvanceVirtual(500);
  EXPECT_FALSE(Resume());
  EXPECT_EQ(InterpreterState.waitState, kWaitRealTime);
  // The real-time wait reads the platform clock, which stands at exactly 500 because the two frame
  // ticks before it do not move it.
  EXPECT_EQ(InterpreterState.realTimeStart[3], 500u);
  EXPECT_EQ(InterpreterState.waitDuration[3], 40);

  ClickMarkFile = 12;
  InterpreterState = INTERPRETERSTATE{};
  ScriptBuilder c;
  c.Op(kClickWait, {Imm(0)});
  Load(c);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Count("ReadCtl_ShowClickMark"), 1);
  // The click mark is global and has to go back to -1, the value for none.
  ClickMarkFile = -1;
}

TEST_F(InterpTest, RealTimeSinceALevelsStart) {
  ScriptBuilder s;
  // The first command stores the platform clock as this level's start, 30. The second returns the
  // time passed since the start of the level given relative to the current one, so 0 asks about
  // level 1 itself.
  s.Op(0x01000801).Label("since").Op(0x01002602, {Imm(0)}).Op(kHalt);
  s.Label("far").Op(0x01000B02, {Imm(-7)}).Op(0x01002602, {Imm(-2)}).Op(kHalt);
  Load(s);
  InterpreterState.level = 1;
  PlatClock_AdvanceVirtual(30);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.realTimeStart[1], 30u);
  EXPECT_EQ(ResultRegister, 0);
  PlatClock_AdvanceVirtual(20);
  // Going on at "since" skips the command that stores the start. The clock is now at 50, and 50 -
  // 30 gives 20.
  InterpreterState.ip = Script_CodeAt(s.LabelOffset("since"));
  EXPECT_FALSE(Resume());
  EXPECT_EQ(ResultRegister, 20);
  // Level 1 - 2 has no start: the result stays as it was.
  InterpreterState.ip = Script_CodeAt(s.LabelOffset("far"));
  EXPECT_FALSE(Resume());
  EXPECT_EQ(ResultRegister, -7);
}

TEST_F(InterpTest, ValuesAndTheStoryCalendar) {
  ScriptBuilder s;
  s.Op(0x01000B02, {Imm(42)}).Op(kAssign, {Var(1, 0), Result()});
  s.Op(0x01000C03, {Imm(5), Imm(77)}).Op(0x01000C03, {Imm(2000), Imm(1)});  // the second names no element
  s.Op(0x01000E04, {Imm(2024), Imm(12), Imm(31)}).Op(0x01001502, {Imm(2)}).Op(0x01001604, {Imm(23), Imm(59), Imm(58)});
  // Seven commands, 0x1C to 0x22, read the calendar back one value at a time into [1] to [7], in
  // the order of the expected list.
  for (uint32_t cmd = 0x1C; cmd <= 0x22; ++cmd)
    s.Op(0x01000001u | cmd << 8).Op(kAssign, {Var(1, static_cast<int>(cmd - 0x1C + 1)), Result()});
  s.Op(0x01001702, {Imm(1)}).Op(kAssign, {Var(1, 9), Result()});
  s.Op(0x01000901).Op(0x01008103, {1u, 2u}).Op(kHalt);
  Load(s);
  // A starting value of -1 makes sure the 0 found afterwards was written by the script.
  VarBanks_Set(1, 9, -1);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 42);
  EXPECT_EQ(VarBanks_Value(2, 5), 77);
  const int32_t want[] = {2024, 12, 31, 2, 23, 59, 58};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(VarBanks_Value(1, i + 1), want[i]) << i;
  EXPECT_EQ(InterpreterState.storyCalendar[7], 0);
  EXPECT_EQ(VarBanks_Value(1, 9), 0);  // a random number below 1
}

TEST_F(InterpTest, StringRegister) {
  ScriptBuilder s;
  const std::string dbcs = "\x82\xA0";  // one double-byte character
  std::string longText(254, 'a');
  longText += dbcs;  // would end at byte 256: the character is left out whole
  // Both texts go in before the script uses their offsets; 0 and 0x7FFFFFFF below stand for no
  // text and for an offset outside the image, and both give length 0.
  const uint32_t hello = s.Text("hello");
  const uint32_t longOffset = s.Text(longText);
  s.Op(0x01000D02, {hello}).Op(0x01002501).Op(kAssign, {Var(1, 0), Result()});
  s.Op(0x01000D02, {longOffset}).Op(0x01002501).Op(kAssign, {Var(1, 1), Result()});
  s.Op(0x01000D02, {0u}).Op(0x01002501).Op(kAssign, {Var(1, 2), Result()});
  s.Op(0x01000D02, {0x7FFFFFFFu}).Op(0x01002501).Op(kAssign, {Var(1, 3), Result()});
  s.Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 5);
  // Cutting at 255 bytes would keep half of the double-byte character. Length 254 shows it was
  // dropped as a whole.
  EXPECT_EQ(VarBanks_Value(1, 1), 254);
  EXPECT_EQ(VarBanks_Value(1, 2), 0);
  EXPECT_EQ(VarBanks_Value(1, 3), 0);
}

TEST_F(InterpTest, StringComparisonOrdersByByteValues) {
  struct CASE {
    const char* reg;
    const char* text;
    int32_t want;
  };
  const CASE cases[] = {
      {"abc", "abc", 0},       {"abc", "abd", -1},         {"abd", "abc", 1},
      {"ab", "abc", -1},       {"abc", "", 1},             {"", "", 0},
      {"a", "\x82\xA0", -1},   {"\x82\xA0", "\x82\xA1", -1},  // unsigned bytes: 0x82 sorts above 'a'
      {"B", "a", -1},          // no case folding
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reg << " / " << c.text);
    ScriptBuilder s;
    // An empty string is passed to the script as offset 0, so the "x" stored in its place is never
    // compared.
    const uint32_t reg = s.Text(c.reg[0] ? c.reg : "x");
    const uint32_t text = s.Text(c.text[0] ? c.text : "x");
    s.Op(0x01000D02, {c.reg[0] ? reg : 0u});
    // 99 is no possible comparison result, so a comparison that wrote nothing would show up.
    s.Op(0x01000B02, {Imm(99)});
    s.Op(0x01002803, {Imm(0x1000D), Imm(c.text[0] ? static_cast<int32_t>(text) : 0)});
    s.Op(kAssign, {Var(1, 0), Result()});
    s.Op(0x01002803, {Imm(0x1000C), Imm(static_cast<int32_t>(text))});  // another kind: nothing
    s.Op(kAssign, {Var(1, 1), Result()});
    s.Op(kHalt);
    InterpreterState = INTERPRETERSTATE{};
    Load(s);
    EXPECT_FALSE(Run());
    EXPECT_EQ(VarBanks_Value(1, 0), c.want);
    // The second command, with a different kind, must leave the result register alone, so this
    // copy equals the first.
    EXPECT_EQ(VarBanks_Value(1, 1), c.want);
  }
}

TEST_F(InterpTest, EventBindingsStayInsideTheTable) {
  ScriptBuilder s;
  s.Op(0x01000F03, {Imm(0), Imm(100)}).Op(0x01000F03, {Imm(18), Imm(200)});
  s.Op(0x01000F03, {Imm(19), Imm(300)}).Op(0x01000F03, {Imm(-1), Imm(400)});
  s.Op(0x01000F03, {Imm(7), Imm(0)}).Op(kHalt);
  Load(s);
  // An existing binding is needed for event 7, otherwise a removal that did nothing would still
  // read 0.
  InputEvents_Set(2, 7, 500);
  InterpreterState.level = 2;
  EXPECT_FALSE(Run());
  EXPECT_EQ(InputEvents_Get(2, 0), 100u);
  EXPECT_EQ(InputEvents_Get(2, 18), 200u);
  EXPECT_EQ(InputEvents_Get(2, 7), 0u);  // offset 0 removes the binding
  EXPECT_EQ(InputEvents_Get(0, 0), 0u);
  EXPECT_EQ(InputEvents_Get(2, 19), 0u);
  // With 19 events per level, number 19 at level 2 would run over into event 0 of level 3. That
  // entry has to stay empty.
  EXPECT_EQ(InputEvents_Get(3, 0), 0u);
}

namespace {
// The release callback takes no arguments, so it reaches the test's log through this pointer,
// which must be set before the guard can be released.
std::vector<std::string>* GuardLog = nullptr;
void ReleaseGuard() { GuardLog->push_back("guard released"); }
}  // namespace

TEST_F(InterpTest, RelaunchReleasesTheGuardBeforeStarting) {
  ScriptBuilder s;
  const int32_t file = s.File("game.exe");
  s.Op(0x01001A04, {static_cast<uint32_t>(file), Imm(5), Imm(0)});  // at exit, option 1
  s.Op(0x01001B01);
  s.Op(0x01001A04, {static_cast<uint32_t>(file), Imm(1), Imm(1)});  // at once, option 0
  s.Op(kHalt);
  Load(s);
  std::vector<std::string> log;
  GuardLog = &log;
  App_SetInstanceGuardRelease(&ReleaseGuard);
  // The hook writes to the same log as the guard callback, so one list shows the order between
  // them: the guard must go before the new copy starts, or that copy would find it still held.
  Seam_SetHook([&](const SEAMCALL& c, int64_t*) {
    std::string entry = c.name;
    if (entry == "Launch_SetRelaunch")
      entry += std::string(" ") + reinterpret_cast<const char*>(c.args[0]) + " " + std::to_string(c.args[1]);
    log.push_back(entry);
  });
  EXPECT_FALSE(Run());
  const std::vector<std::string> want = {
      "Launch_SetRelaunch game.exe 1", "Launch_ClearRelaunch",  "Launch_SetRelaunch game.exe 0",
      "guard released",                "Launch_RelaunchOnExit", "Launch_ClearRelaunch",
  };
  EXPECT_EQ(log, want);
  // The first release used up the callback, so a second one adds no entry.
  App_ReleaseInstanceGuard();  // released once only
  EXPECT_EQ(log.size(), want.size());
}

// An immediate relaunch whose file number names nothing starts nothing, so this copy keeps
// its guard and a second start still finds it.
TEST_F(InterpTest, AnImmediateRelaunchOfNoFileKeepsTheGuard) {
  ScriptBuilder s;
  s.File("game.exe");
  s.Op(0x01001A04, {9999u, Imm(1), Imm(1)});
  s.Op(kHalt);
  Load(s);
  std::vector<std::string> log;
  GuardLog = &log;
  App_SetInstanceGuardRelease(&ReleaseGuard);
  Seam_SetHook([&](const SEAMCALL& c, int64_t*) { log.push_back(c.name); });
  EXPECT_FALSE(Run());
  EXPECT_EQ(log, (std::vector<std::string>{"Launch_SetRelaunch"}));
  EXPECT_FALSE(Launch_Request().pending);
  log.clear();
  // The guard was kept, so the callback is still registered and points at a log that ends with
  // this test; it has to be taken out.
  App_SetInstanceGuardRelease(nullptr);
}

TEST_F(InterpTest, OutsideProgramsLeaveFullScreenFirst) {
  ScriptBuilder s;
  const int32_t file = s.File("save");
  // Together these yield a folder call, a mixer call and one hover clear. Full screen is left
  // once: by the second outside program the flag is already off, so no second toggle appears.
  s.Op(0x01002303, {static_cast<uint32_t>(file), 0u}).Op(0x01002401).Op(0x01002701).Op(kHalt);
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen);
    calls.clear();
    hoverClears = 0;
    ConfigFlags = fullScreen ? ConfigFlags | kConfigFullScreen : ConfigFlags & ~kConfigFullScreen;
    InterpreterState = INTERPRETERSTATE{};
    Load(s);
    EXPECT_FALSE(Run());
    std::vector<std::string> want;
    if (fullScreen) want.push_back("Window_ToggleFullScreen");
    want.push_back("Launch_OpenFolder");
    want.push_back("Launch_OpenVolumeMixer");
    EXPECT_EQ(Names(), want);
    EXPECT_EQ(HoverClears(), 1);
    // The folder call is second from the end in both cases, with or without the toggle in front.
    EXPECT_STREQ(reinterpret_cast<const char*>(calls[want.size() - 2].args[0]), "save");
    EXPECT_EQ(calls[want.size() - 2].args[1], 0);  // no base: the program folder
    EXPECT_EQ(ConfigFlags & kConfigFullScreen, 0);
  }
}

TEST_F(InterpTest, EndCommandAndAutoClickTime) {
  ScriptBuilder s;
  s.Op(0x01001902, {Imm(34)}).Op(0x01001801).Op(0x01000001);
  Load(s);
  TempGraphics_Clear();
  ASSERT_TRUE(TempGraphics_Add(7, 0, 0, 5));
  EXPECT_FALSE(Run());
  // An ordinary end sets the quit state and still lets Run return false, in contrast to the bad
  // jumps and refused entries above.
  EXPECT_EQ(InterpreterState.waitState, kWaitQuit);
  EXPECT_EQ(InterpreterState.autoClickTime, 34u);
  EXPECT_EQ(TempGraphicsList[0].used, 0);
}
