// Bindings of input events: the slot of each message, the stored table, and bound events
// entered through the window and the frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/input.h"
#include "vm/input_events.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "core/bytes.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"

using namespace sb;

namespace {

// Checks how an input message becomes a call of a script handler: the message picks a slot, the
// slot and the current level pick a stored code offset, and entering that offset pushes a call
// frame so that the handler can return to the wait it interrupted. Two tests call the table
// functions directly; the rest load a small script into a harness and read the handlers' counters
// in bank 1. The script has to run its binds before input can find them, so scheduled input starts
// at pass 2. The table and the interpreter state are shared by all these calls.
uintptr_t WheelParam(int delta) { return static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16; }

// A script that binds each slot given to a handler adding one to bank 1 [slot], then halts.
ScriptBuilder Bound(std::initializer_list<int32_t> slots) {
  ScriptBuilder s;
  // The label is used here before it is defined below. Its name comes from the slot number, so a
  // slot given twice would define one label twice.
  for (int32_t slot : slots) s.Op(kBind, {Imm(slot), ImmAt("h" + std::to_string(slot))});
  // Keeps the script from running on into the first handler; a handler runs only when an event
  // enters it.
  s.Op(kHalt);
  for (int32_t slot : slots) s.Label("h" + std::to_string(slot)).Op(kIncrement, {Var(1, slot)}).Op(kReturn);
  return s;
}
}  // namespace

TEST(InputBindings, SlotOfEachMessage) {
  struct CASE {
    uint32_t message;
    uintptr_t wParam;
    // Passed on as the flag that admits wheel messages: the same turn of -120 gives
    // kEventWheelDown with 1 and -1 with 0.
    int32_t wheel;
    int32_t slot;
  };
  // Keys count on release, so Enter going down has no slot. An X button is named by the high word
  // of wParam, and Shift or the left button in the low word rules it out.
  const CASE cases[] = {
      {PLAT_WM_LBUTTONUP, 0, 0, kEventLeftButton},
      {PLAT_WM_KEYUP, PLAT_VK_RETURN, 0, kEventLeftButton},  // Enter shares the left button's slot
      {PLAT_WM_RBUTTONUP, 0, 0, kEventRightButton},
      {PLAT_WM_MBUTTONUP, 0, 0, kEventMiddleButton},
      {PLAT_WM_KEYUP, PLAT_VK_LEFT, 0, kEventLeft},
      {PLAT_WM_KEYUP, PLAT_VK_RIGHT, 0, kEventRight},
      {PLAT_WM_KEYUP, PLAT_VK_UP, 0, kEventUp},
      {PLAT_WM_KEYUP, PLAT_VK_DOWN, 0, kEventDown},
      {PLAT_WM_KEYUP, PLAT_VK_ESCAPE, 0, kEventEscape},
      {PLAT_WM_KEYUP, PLAT_VK_SPACE, 0, kEventSpace},
      {PLAT_WM_KEYUP, PLAT_VK_PRIOR, 0, kEventPageUp},
      {PLAT_WM_KEYUP, PLAT_VK_NEXT, 0, kEventPageDown},
      {PLAT_WM_KEYUP, PLAT_VK_HOME, 0, kEventHome},
      {PLAT_WM_KEYUP, PLAT_VK_END, 0, kEventEnd},
      {PLAT_WM_KEYUP, PLAT_VK_A, 0, -1},
      {PLAT_WM_KEYDOWN, PLAT_VK_RETURN, 0, -1},
      {PLAT_WM_MOUSEWHEEL, WheelParam(-120), 1, kEventWheelDown},
      {PLAT_WM_MOUSEWHEEL, WheelParam(-240), 1, kEventWheelDown},
      {PLAT_WM_MOUSEWHEEL, WheelParam(-60), 1, kEventWheelUp},  // -60 / 120 truncates to 0
      {PLAT_WM_MOUSEWHEEL, WheelParam(120), 1, kEventWheelUp},
      {PLAT_WM_MOUSEWHEEL, WheelParam(-120), 0, -1},  // only when asked for the wheel
      {PLAT_WM_XBUTTONUP, 0x10000, 0, kEventXButton1},
      {PLAT_WM_XBUTTONUP, 0x20000, 0, kEventXButton2},
      {PLAT_WM_XBUTTONUP, 0x10000 | PLAT_MK_SHIFT, 0, -1},  // a modifier held
      {PLAT_WM_XBUTTONUP, 0x20000 | PLAT_MK_LBUTTON, 0, -1},
      {PLAT_WM_LBUTTONDOWN, 0, 0, -1},
  };
  ASSERT_TRUE(InputEvents_Create());
  InterpreterState = INTERPRETERSTATE{};
  InterpreterState.level = 2;
  // Gives each slot of row 2 its own nonzero offset, so the lookup's answer shows which slot was
  // read: slot 3 answers 0x103, and 0 can only mean that nothing was found.
  for (int32_t slot = 0; slot < kInputEventSlots; ++slot) InputEvents_Set(2, slot, 0x100 + slot);
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " " << c.wParam);
    EXPECT_EQ(InputEvents_SlotOf(c.message, c.wParam, c.wheel), c.slot);
    // A message without a slot answers 0, the same as a slot without a binding.
    EXPECT_EQ(Input_LookupEvent(c.message, c.wParam, 0, c.wheel), c.slot < 0 ? 0u : 0x100u + c.slot);
  }
  InterpreterState.level = 1;  // another row: nothing bound there
  EXPECT_EQ(Input_LookupEvent(PLAT_WM_LBUTTONUP, 0, 0, 0), 0u);
  InputEvents_Destroy();
  EXPECT_EQ(Input_LookupEvent(PLAT_WM_LBUTTONUP, 0, 0, 0), 0u);  // no table: nothing bound
  // Refused for want of a table, not for its range: level 0 and slot 0 are accepted in the next
  // test.
  EXPECT_FALSE(InputEvents_Set(0, 0, 5));
}

TEST(InputBindings, StoredTableLayout) {
  ASSERT_TRUE(InputEvents_Create());
  EXPECT_TRUE(InputEvents_Set(0, 0, 0x11));
  EXPECT_TRUE(InputEvents_Set(1, 18, 0x22));
  EXPECT_TRUE(InputEvents_Set(4, 7, 0xFFFFFFF0u));
  // One step past each end: levels run from 0 to 4 and slots from 0 to 18, so a row is 19 entries
  // of 4 bytes, 76 bytes in all.
  EXPECT_FALSE(InputEvents_Set(5, 0, 1));
  EXPECT_FALSE(InputEvents_Set(0, 19, 1));
  EXPECT_FALSE(InputEvents_Set(-1, 0, 1));
  uint8_t bytes[kInputEventTableBytes];
  InputEvents_Save(bytes);
  // The saved form is row after row of little-endian 32-bit values: level 1, slot 18 lies at 76 +
  // 72 = 148 and level 4, slot 7 at 304 + 28 = 332. Expecting 0 everywhere else also catches a
  // value written to the wrong place.
  for (uint32_t i = 0; i < kInputEventTableBytes; i += 4) {
    uint32_t want = 0;
    if (i == 0) want = 0x11;
    if (i == 76 + 18 * 4) want = 0x22;
    if (i == 4 * 76 + 7 * 4) want = 0xFFFFFFF0u;
    EXPECT_EQ(Storage_GetLe32(bytes + i), want) << "byte " << i;
  }
  ASSERT_TRUE(InputEvents_Create());  // a new table is empty
  EXPECT_EQ(InputEvents_Get(1, 18), 0u);
  EXPECT_TRUE(InputEvents_Load(bytes));
  EXPECT_EQ(InputEvents_Get(1, 18), 0x22u);
  EXPECT_EQ(InputEvents_Get(4, 7), 0xFFFFFFF0u);
  InputEvents_Destroy();
  // Loading fills an existing table and does not create one.
  EXPECT_FALSE(InputEvents_Load(bytes));
}

TEST(InputBindings, WheelTurnsEnterTheirSlots) {
  CHarness h;
  ASSERT_TRUE(h.Load(Bound({kEventWheelDown, kEventWheelUp})));
  ASSERT_TRUE(h.Start());
  h.At(2, [] { PlatHeadless_Wheel(-120); });
  h.At(3, [] { PlatHeadless_Wheel(-60); });  // a partial notch towards the user
  // Two notches in one message still enter the handler once, so the up counter ends at 2: one from
  // the -60 in pass 3 and one from here.
  h.At(4, [] { PlatHeadless_Wheel(240); });
  // Pass 1 binds and halts; pass 2 delivers the first turn and runs its handler to the end.
  h.Run(2);
  EXPECT_EQ(h.Bank(1, kEventWheelDown), 1);
  EXPECT_EQ(h.Bank(1, kEventWheelUp), 0);
  h.Run(2);
  EXPECT_EQ(h.Bank(1, kEventWheelDown), 1);
  EXPECT_EQ(h.Bank(1, kEventWheelUp), 2);
  EXPECT_EQ(h.WaitState(), kWaitHalt);  // each handler returned to the halt
  EXPECT_EQ(h.Count("MiniGame_Wheel"), 3);  // offered to the mini-game first
}

TEST(InputBindings, XButtonsCountOnlyAlone) {
  CHarness h;
  ASSERT_TRUE(h.Load(Bound({kEventXButton1, kEventXButton2})));
  ASSERT_TRUE(h.Start());
  h.At(2, [] {
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON1, true);
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON1, false);
  });
  // Shift goes down before the press and comes up after the release, because the release is the
  // message that picks the slot.
  h.At(3, [] {
    PlatHeadless_Key(PLAT_VK_SHIFT, true);
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON2, true);
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON2, false);
    PlatHeadless_Key(PLAT_VK_SHIFT, false);
  });
  h.At(4, [] {
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON2, true);
    PlatHeadless_MouseButton(PLAT_VK_XBUTTON2, false);
  });
  h.Run(2);
  EXPECT_EQ(h.Bank(1, kEventXButton1), 1);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, kEventXButton2), 0);  // Shift was held
  h.Run(1);
  EXPECT_EQ(h.Bank(1, kEventXButton2), 1);
}

TEST(InputBindings, TheClickThatActivatesTheWindowIsNotDelivered) {
  CHarness h;
  ScriptBuilder s;
  // The counter moves only once the click wait has ended, so bank 1 [0] tells whether a click was
  // delivered.
  s.Op(kClickWait, {Imm(0)}).Op(kIncrement, {Var(1, 0)}).Op(kHalt);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.At(2, [] { PlatHeadless_SetActive(false); });
  h.At(3, [] {
    // A press on the inactive window activates it.
    PlatHeadless_MouseMove(640, 360);
    // The press comes while the window is still inactive and the release after it became active;
    // that release must not end the wait.
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true);
    PlatHeadless_SetActive(true);
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false);
  });
  // An ordinary click, left for pass 5. The first four passes stop short of it, and the fifth
  // shows that the wait could still be ended.
  h.Click(5);
  h.Run(4);
  EXPECT_EQ(h.Bank(1, 0), 0);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
}

TEST(InputBindings, AFullCallStackDropsTheEvent) {
  CHarness h;
  ScriptBuilder s;
  s.Op(kBind, {Imm(kEventLeftButton), ImmAt("h")}).Op(kBind, {Imm(kEventEscape), ImmAt("h")});
  s.Op(kClickWait, {Imm(0)}).Op(kHalt);
  s.Label("h").Op(kIncrement, {Var(1, 0)}).Op(kReturn);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.Run(1);
  // Takes up every frame, so an event has no room for the one its handler would return through.
  while (CallStack_Push(32, kWaitRun, 0, 0)) {
  }
  const uint32_t at = h.Offset();
  // The two inputs report a handler that could not be entered differently: -1 here, 0 from Esc.
  EXPECT_EQ(Input_OnLeftButtonUp(0, 0), -1);
  EXPECT_EQ(Input_OnEscape(), 0);
  EXPECT_EQ(h.Offset(), at);
  EXPECT_EQ(h.WaitState(), kWaitClick);  // the click did not reach the wait either
  EXPECT_EQ(CallStack_Count(), kCallStackCapacity);
  // One free frame is enough: the same Esc now enters its handler, and the wait state changes at
  // once, before another pass runs.
  CallStack_Pop(nullptr, nullptr, nullptr);
  EXPECT_EQ(Input_OnEscape(), 1);
  EXPECT_EQ(h.WaitState(), kWaitRun);
}

TEST(InputBindings, OffsetsOutsideTheCodeAreRefused) {
  // Small values are refused as well as huge ones, so the offset is checked at both ends.
  // 0xFFFFFFFF is -1 when read as signed, while 0x7FFFFFF0 stays positive.
  for (uint32_t bad : {0xFFFFFFFFu, 4u, 31u, 0x7FFFFFF0u}) {
    SCOPED_TRACE(bad);
    CHarness h;
    ScriptBuilder s;
    s.Op(kClickWait, {Imm(0)}).Op(kIncrement, {Var(1, 0)}).Op(kHalt);
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    h.Run(1);
    const uint32_t at = h.Offset();
    // Storing does not check the offset; the refusal comes when the binding is entered.
    InputEvents_Set(0, kEventLeftButton, bad);
    InputEvents_Set(0, kEventEscape, bad);
    EXPECT_EQ(Input_EnterBinding(bad), 0);
    EXPECT_EQ(Input_OnLeftButtonUp(0, 0), 0);  // bound, so the click goes no further
    EXPECT_EQ(Input_OnEscape(), 0);            // the window then asks whether to quit
    EXPECT_EQ(h.Offset(), at);
    EXPECT_EQ(h.WaitState(), kWaitClick);
    EXPECT_EQ(CallStack_Count(), 0);
  }
}

TEST(InputBindings, BindingsBelongToTheirLevel) {
  CHarness h;
  ScriptBuilder s;
  // Level 0 binds the right button, then enters level 1, which binds nothing and halts.
  s.Op(kBind, {Imm(kEventRightButton), ImmAt("h")}).Op(0x01001302, {ImmAt("level1")}).Op(kHalt);
  s.Label("level1").Op(kHalt);
  s.Label("h").Op(kIncrement, {Var(1, 0)}).Op(kReturn);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  h.RightClick(2);
  h.Run(2);
  EXPECT_EQ(h.Level(), 1);
  EXPECT_EQ(h.Bank(1, 0), 0);
  EXPECT_EQ(h.Count("Backlog_CloseView"), 0);  // no backlog view is open
  // Changes the level but not the place in the script: the button now finds the binding of row 0
  // and interrupts the halt of level 1.
  InterpreterState.level = 0;
  h.RightClick(3);
  h.Run(1);
  EXPECT_EQ(h.Bank(1, 0), 1);
}
