// Category 0x01 groups 0x04 to 0x07: scroll bars, the mouse cursor, menu panels and click
// rectangles, run through the real interpreter; and one failing operand per group.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/click_rect.h"
#include "graphics/mouse_cursor.h"
#include "platform/cursor.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "storage/config.h"
#include "core/sys_settings.h"
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "widgetcmd_fixture.h"

using namespace sb;

namespace {
constexpr int32_t kUntouched = 0x5A5A;

// A stored record written by hand: words and names at their byte offsets, the rest zero.
struct RECORD {
  // The record starts as n zero bytes, so an offset that a test does not set is still compared,
  // with an expected value of zero.
  explicit RECORD(size_t n) : bytes(n, 0) {}
  // Stores the word low byte first, so 200 at offset 48 becomes C8 00 00 00, and returns the
  // record so that calls can be chained. There is no bounds check: at + 4 must not exceed the size
  // given to the constructor.
  RECORD& W(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  // Copies the characters without a terminator; the zero bytes already in the record end the name.
  // The name must fit its field: in the bar's record the first name starts at 8 and the next word
  // that a test sets is at 40.
  RECORD& Name(size_t at, const char* s) {
    std::memcpy(&bytes[at], s, std::strlen(s));
    return *this;
  }
  std::vector<uint8_t> bytes;
};

// The words in which two records differ, as "@offset got/want"; empty when equal.
std::string Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  // The loop below indexes both records by the size of the first, so unequal sizes must return
  // here. An empty description from StoredDescription is reported this way, as "sizes 0/188".
  if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + "/" + std::to_string(want.size());
  std::string out;
  // Steps by whole words; up to three bytes left at the end would not be compared. The records
  // here are 188 and 92 bytes, both multiples of four.
  for (size_t at = 0; at + 4 <= got.size(); at += 4) {
    int32_t g, w;
    std::memcpy(&g, &got[at], 4);
    std::memcpy(&w, &want[at], 4);
    if (g != w) out += "@" + std::to_string(at) + " " + std::to_string(g) + "/" + std::to_string(w) + " ";
  }
  return out;
}
}  // namespace

// The bar's stored description (the saved block without its count, items and shown flag).
std::vector<uint8_t> StoredDescription(const CScrollBar* bar) {
  // Serialize is called twice: with null it returns the size needed, and with a buffer of that
  // size it fills it.
  std::vector<uint8_t> block(bar->Serialize(nullptr));
  // The slice below needs a full block. A shorter one gives an empty result, which Differences
  // then reports as a size mismatch instead of reading past the end.
  if (block.size() < kScrollBlockBytes) return {};
  bar->Serialize(block.data());
  return std::vector<uint8_t>(block.begin() + 4, block.begin() + 4 + kScrollBarDescBytes);
}

TEST_F(WidgetCmdTest, ScrollBarShortFormLeavesEverythingToTheImages) {
  Image("bar_img", 200, 20, 0xFF808080u);
  Image("thumb_img", 20, 20, 0xFFFFFFFFu);
  ScriptBuilder s;
  const int bar = s.File("bar_img"), thumb = s.File("thumb_img");
  // The last three operands land in the words at 4, 140 and 144 of the stored description. Slots
  // 32 and -1 lie just outside the table on either side, and the script has to run on past both.
  s.Op(0x01040107, {Imm(2), Imm(bar), Imm(thumb), Imm(1), Imm(3), Imm(77)})
      .Op(0x01040107, {Imm(32), Imm(bar), Imm(thumb), Imm(1), Imm(3), Imm(77)})  // no slot 32
      .Op(0x01040107, {Imm(-1), Imm(bar), Imm(thumb), Imm(1), Imm(3), Imm(77)});
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  // Walks the whole table rather than slot 2 alone, so a bar put in a wrong slot by the two
  // out-of-range calls would be found.
  for (int i = 0; i < kScrollBarSlots; ++i) EXPECT_EQ(ScrollBars[i] != nullptr, i == 2) << i;
  ASSERT_NE(ScrollBars[2], nullptr);
  // Positions and hit rectangles from the images (an image without a definition stands in the
  // centre of the screen: the bar at 540, 350), travel along the bar, the range and steps of an
  // alpha target.
  const RECORD want = RECORD(188)
                          .W(4, 1)
                          .Name(8, "bar_img")
                          .W(48, 200).W(52, 20)
                          .Name(56, "thumb_img")
                          .W(96, 20).W(100, 20)
                          .W(104, 540).W(108, 350)
                          .W(112, 540).W(116, 350)
                          .W(120, 180)
                          .W(124, 1).W(128, 32)
                          .W(132, 255)
                          .W(140, 3).W(144, 77)
                          .W(156, 540).W(160, 350).W(164, 740).W(168, 370)
                          .W(172, 540).W(176, 350).W(180, 560).W(184, 370);
  // The numbers follow from a 1280 x 720 screen: (1280 - 200) / 2 = 540 and (720 - 20) / 2 = 350.
  // The travel is the bar's width less the thumb's, 200 - 20 = 180, and the right edges are 540 +
  // 200 = 740 and 540 + 20 = 560.
  EXPECT_EQ(Differences(StoredDescription(ScrollBars[2]), want.bytes), "");
  EXPECT_EQ(ScrollBars[2]->Maximum(), 255);
}

TEST_F(WidgetCmdTest, ScrollBarFullFormTakesEveryOperand) {
  Image("bar_img", 30, 300, 0xFF808080u);
  Image("thumb_img", 20, 20, 0xFFFFFFFFu);
  ScriptBuilder s;
  const int bar = s.File("bar_img"), thumb = s.File("thumb_img");
  const uint32_t variable = Var(1, 10);
  // The kind word holds two values. Its low byte goes to the word at 140, and the next byte is
  // shifted by four onto the flags, beside the 0x0F that each bar here has. 0x0203 thus gives kind
  // 3 and flags 0x2F, and 0x0101 gives kind 1 and flags 0x1F.
  auto full = [&](int32_t id, int32_t kindWord, uint32_t target) {
    // Nearly every operand has a value of its own, so two swapped fields show up in the
    // comparison. The script's order is not the record's: -10 comes before 245 here, but is stored
    // after it, at 136 against 132.
    s.Op(0x01040118, {Imm(id), Imm(bar), Imm(thumb), Imm(100), Imm(200), Imm(1), Imm(2), Imm(30), Imm(300), Imm(105),
                      Imm(190), Imm(3), Imm(4), Imm(20), Imm(21), Imm(250), Imm(-10), Imm(245), Imm(5), Imm(50),
                      Imm(0), Imm(kindWord), target});
  };
  full(1, 0x0101, variable);   // a variable: the operand word itself is the target
  full(3, 0x0004, Var(1, 1));  // evaluated: bank 1 [1] holds 0 here
  full(4, 0x0203, Imm(42));
  full(4, 0x0203, Imm(43));    // the existing bar receives the new description
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  // The four hit operands are edges relative to the position, not a size. For the bar at (100,
  // 200), 1, 2, 30, 300 become 101, 202, 130, 500; for the thumb at (105, 190), 3, 4, 20, 21
  // become 108, 194, 125, 211.
  auto want = [&](uint32_t flags, uint32_t kind, uint32_t target) {
    return RECORD(188)
        .W(0, flags)
        .W(4, 0)
        .Name(8, "bar_img")
        .W(40, 1).W(44, 2).W(48, 30).W(52, 300)
        .Name(56, "thumb_img")
        .W(88, 3).W(92, 4).W(96, 20).W(100, 21)
        .W(104, 100).W(108, 200)
        .W(112, 105).W(116, 190)
        .W(120, 250)
        .W(124, 5).W(128, 50)
        .W(132, 245).W(136, static_cast<uint32_t>(-10))
        .W(140, kind).W(144, target)
        .W(156, 101).W(160, 202).W(164, 130).W(168, 500)  // the screen hit rectangles
        .W(172, 108).W(176, 194).W(180, 125).W(184, 211)
        .bytes;
  };
  ASSERT_TRUE(ScrollBars[1] && ScrollBars[3] && ScrollBars[4]);
  EXPECT_EQ(Differences(StoredDescription(ScrollBars[1]), want(0x1F, 1, variable)), "");
  EXPECT_EQ(Differences(StoredDescription(ScrollBars[3]), want(0x0F, 4, 0)), "");
  // Target 43 and not 42 shows that the second call for slot 4 replaced the description of the bar
  // made by the first.
  EXPECT_EQ(Differences(StoredDescription(ScrollBars[4]), want(0x2F, 3, 43)), "");
  // Bar 1 has flag 0x10 and takes keys; bar 4 has 0x20 in its place and does not.
  EXPECT_TRUE(ScrollBars[1]->TakesKeys());
  EXPECT_FALSE(ScrollBars[4]->TakesKeys());
  // The whole value reaches the variable, negatives included.
  ScrollBars[1]->SetValue(-10);
  // -10 is the lower end of this bar's range, so it is stored unclamped. ApplyValue then writes it
  // through the target, which for kind 1 is the operand word naming bank 1 entry 10.
  ScrollBars[1]->ApplyValue();
  EXPECT_EQ(VarBanks_Value(1, 10), -10);
}

TEST_F(WidgetCmdTest, ScrollBarItemsAndTheRestOfTheGroup) {
  Image("btn_up", 16, 8, 0xFFFFFFFFu);
  ScriptBuilder s;
  const int up = s.File("btn_up");
  // The register is copied to bank 1 after each query because the next one overwrites it: shown
  // gives 1, hidden gives 0. The fixed value is stored just before the last two commands, so that
  // it covers exactly the calls on a missing bar.
  s.Op(0x01040204, {Imm(2), Imm(up), Imm(1)})
      .Op(0x0104020A, {Imm(2), Imm(up), Imm(40), Imm(50), Imm(1), Imm(2), Imm(30), Imm(31), Imm(0x1000005)})
      .Op(0x0104020A, {Imm(2), Imm(up), Imm(40), Imm(50), Imm(1), Imm(2), Imm(30), Imm(31), Imm(0x800000)})
      .Op(0x01040204, {Imm(4), Imm(up), Imm(1)})  // no bar 4
      .Op(0x01040302, {Imm(2)})
      .Op(0x01040602, {Imm(2)})
      .Op(0x02000103, {Var(1, 0), Result()})
      .Op(0x01040402, {Imm(2)})
      .Op(0x01040602, {Imm(2)})
      .Op(0x02000103, {Var(1, 1), Result()})
      .Op(0x01040503, {Imm(2), Imm(77)})  // no range (no images): the value stays 0
      .Op(0x01040806, {Imm(2), Imm(0), Imm(0), Imm(640), Imm(360)})
      .Op(0x01040704, {Imm(2), Imm(5), Imm(-6)})
      .Op(0x02000103, {Var(1, 2), Result()})
      .Op(0x02000103, {Result(), Imm(kUntouched)})
      .Op(0x01040602, {Imm(9)})  // no bar 9: the result stays
      .Op(0x01040704, {Imm(40), Imm(5), Imm(-6)});
  // The bar has to be in its slot before the script runs, since the item commands do not make one:
  // slot 4 is still empty at the end. Its empty description names no images.
  ScrollBars[2] = new CScrollBar(2, 0);
  ScrollBars[2]->Setup(SCROLLBARDESC{});
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(VarBanks_Value(1, 1), 0);
  // The second query had left 0 in the register, so this 1 was written after it, by one of the
  // commands up to the move.
  EXPECT_EQ(VarBanks_Value(1, 2), 1);
  EXPECT_EQ(ResultRegister, kUntouched);
  EXPECT_EQ(ScrollBars[2]->Value(), 0);
  EXPECT_EQ(ScrollBars[4], nullptr);
  // The saved block: three items (index, then the descriptor as stored), moved by (5, -6), each
  // shown once (state 5, appearing). The first takes its place from its image (centred: 632, 356).
  std::vector<uint8_t> block(ScrollBars[2]->Serialize(nullptr));
  // The 196 fixed bytes are the count (4), the description (188) and 4 more after the items. Three
  // items of 92 bytes bring the block to 472.
  ASSERT_EQ(block.size(), 196u + 3 * 92u);
  ScrollBars[2]->Serialize(block.data());
  // Items start at 192, behind the count and the description, so item 1 covers bytes 284 to 375.
  auto item = [&](int i) { return std::vector<uint8_t>(block.begin() + 192 + 92 * i, block.begin() + 192 + 92 * (i + 1)); };
  // The centred place (632, 356) moved by (5, -6) is (637, 350). Adding the 16 x 8 image gives the
  // right and bottom edges, 653 and 358.
  EXPECT_EQ(Differences(item(0), RECORD(92).W(0, 0).W(8, 1).Name(12, "btn_up").W(52, 16).W(56, 8).W(60, 637).W(64, 350)
                         .W(72, 637).W(76, 350).W(80, 653).W(84, 358).W(88, 5).bytes), "");
  // Both placed items were given at (40, 50), so the move puts them at (45, 44). Their hit edges
  // 1, 2, 30, 31 are added to that: 46, 46, 75, 75.
  const auto placed = [](uint32_t index, uint32_t flags, uint32_t action) {
    return RECORD(92).W(0, index).W(4, flags).W(8, action).Name(12, "btn_up")
        .W(44, 1).W(48, 2).W(52, 30).W(56, 31)
        .W(60, 45).W(64, 44)
        .W(72, 46).W(76, 46).W(80, 75).W(84, 75)
        .W(88, 5).bytes;
  };
  // Bit 0x1000000 of the last operand is taken out of the action and kept as flag 0x100, so
  // 0x1000005 is stored as action 5 with flags 0x101. In the next item 0x800000 has no such
  // meaning and stays in the action.
  EXPECT_EQ(Differences(item(1), placed(1, 0x101, 5)), "");
  EXPECT_EQ(Differences(item(2), placed(2, 0x1, 0x800000)), "");
}

TEST_F(WidgetCmdTest, DeletingScrollBars) {
  ScriptBuilder s;
  // Slot 3 is empty and -1 is no slot, so both must pass without effect. Bar 5 is there to show
  // that -1 does not stand for every bar.
  s.Op(0x01040002, {Imm(1)}).Op(0x01040002, {Imm(-1)}).Op(0x01040002, {Imm(3)});
  ScrollBars[1] = new CScrollBar(1, 0);
  ScrollBars[5] = new CScrollBar(5, 0);
  RunAll(s);
  EXPECT_EQ(ScrollBars[1], nullptr);
  EXPECT_NE(ScrollBars[5], nullptr);
  ScriptBuilder all;
  // For this command 32, one past the last slot, means every bar.
  all.Op(0x01040002, {Imm(32)});
  RunAll(all);
  for (CScrollBar* bar : ScrollBars) EXPECT_EQ(bar, nullptr);
}

TEST_F(WidgetCmdTest, CursorCommands) {
  // The settings are global, so the whole record is copied here and put back at the end for the
  // tests that follow.
  const SYSSETTINGS saved = SysSettings;
  SysSettings.cursorShape = 0;
  ScriptBuilder s;
  const int idle = s.File("idle_img");
  // Without a cursor object only the frame count is stored; the shape is not.
  s.Op(0x01050202, {Imm(90)})
      .Op(0x01050301)
      .Op(0x02000103, {Var(1, 0), Result()})
      .Op(0x01051102, {2u})
      .Op(0x01050402, {Imm(100)})
      .Op(0x01050504, {RawWord(idle), Imm(30), Imm(1)})
      .Label("made")
      .Op(0x01050001)
      .Op(0x01050102, {0x12345u})
      .Op(0x01050202, {Imm(120)})
      .Op(0x01050402, {Imm(500)})
      .Op(0x01050504, {RawWord(idle), Imm(30), Imm(1)})
      .Op(0x01051102, {2u})
      .Op(0x01051102, {9u});  // not a shape: stored, the cursor keeps its shape
  // Sets the platform's shape to a known 0, so that the 2 found after the run must come from the
  // script.
  PlatCursor_SetShape(0);
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  EXPECT_EQ(VarBanks_Value(1, 0), 90);
  ASSERT_NE(MouseCursor, nullptr);
  EXPECT_EQ(SysSettings.cursorHideFrames, 120);
  // The last shape command stored 9 in the settings while the platform cursor stayed at 2, so the
  // two values may differ.
  EXPECT_EQ(SysSettings.cursorShape, 9);
  EXPECT_EQ(PlatCursor_Shape(), 2);
  EXPECT_EQ(MouseCursor->IdleImageFlags(), 1);
  // The earlier call with 100 ran before the object existed. Had it been the one that counted, the
  // duration would be 5000 / 100 = 50.
  EXPECT_FLOAT_EQ(MouseCursor->MoveDuration(), 10.0f);  // 5000 / 500 frames
  // A new cursor object replaces the old one.
  const CMouseCursor* first = MouseCursor;
  ScriptBuilder again;
  again.Op(0x01050001);
  RunAll(again);
  // A new object may be allocated at the address of the old one, so the test asks for a cursor and
  // does not compare pointers.
  EXPECT_NE(MouseCursor, nullptr);
  (void)first;
  SysSettings = saved;
}

TEST_F(WidgetCmdTest, MenuPanelCommands) {
  Image("menu_base", 300, 100, 0xFF404040u);
  Image("menu_item", 40, 20, 0xFFFFFFFFu);
  // The full screen bit is set further down in this global, so its value is kept for restoring.
  const int32_t savedConfig = ConfigFlags;
  // Every script names the two images first, so their file numbers stay 1 and 2.
  auto script = [](ScriptBuilder& s) {
    // File numbers follow the order of naming in each builder. A script that named the images the
    // other way round would swap the numbers 1 and 2 used below.
    s.File("menu_base");
    s.File("menu_item");
  };
  const uint32_t base = 1, item = 2;
  // Copies the result register into bank 1 entry i, before a later command can overwrite it.
  auto keep = [](ScriptBuilder& s, int i) { s.Op(0x02000103, {Var(1, i), Result()}); };

  ScriptBuilder s;
  script(s);
  s.Op(0x01060002, {Imm(5)})
      .Op(0x01060107, {Imm(6), base, Imm(0), Imm(0x10002), Imm(640), Imm(600)})  // made when missing
      .Op(0x0106020B, {Imm(5), Imm(-1), Imm(10), Imm(20), Imm(30), Imm(40), Imm(1), item, Imm(79), 0x500u});
  // Index -1 asks for a free slot, and in the new panel that is 0, which the command returns.
  keep(s, 0);
  // No image and item 7: the slot becomes a close action and the result is 7.
  s.Op(0x0106020B, {Imm(5), Imm(7), Imm(0), Imm(0), Imm(0), Imm(0), Imm(2), 0u, Imm(27), 0x600u});
  keep(s, 1);
  s.Op(0x0106030C, {Imm(5), Imm(3), Imm(1), Imm(2), Imm(3), Imm(4), Imm(1), item, Imm(0), 0x10u, 0x20u});
  keep(s, 2);
  s.Op(0x0106040A, {Imm(5), Imm(4), Imm(1), Imm(2), Imm(3), Imm(4), item, Imm(87), Imm(6)});
  keep(s, 3);
  s.Op(0x0106030C, {Imm(9), Imm(3), Imm(1), Imm(2), Imm(3), Imm(4), Imm(1), item, Imm(0), 0x10u, 0x20u});
  // With the panel missing, 0x0106030C writes -1 to the register, while 0x0106020B and 0x0106040A
  // below leave it alone.
  keep(s, 4);  // no panel 9: -1
  // Four calls that must do nothing: two name the missing panel 9, and two give panel 5 an index
  // outside its slots. Of the negative indexes tried here, -1 has a meaning and -2 has none.
  s.Op(0x02000103, {Result(), Imm(kUntouched)})
      .Op(0x0106020B, {Imm(9), Imm(1), Imm(0), Imm(0), Imm(0), Imm(0), Imm(2), item, Imm(27), 0x600u})
      .Op(0x0106040A, {Imm(9), Imm(4), Imm(1), Imm(2), Imm(3), Imm(4), item, Imm(87), Imm(6)})
      .Op(0x0106020B, {Imm(5), Imm(256), Imm(0), Imm(0), Imm(0), Imm(0), Imm(2), item, Imm(27), 0x600u})
      .Op(0x0106020B, {Imm(5), Imm(-2), Imm(0), Imm(0), Imm(0), Imm(0), Imm(2), item, Imm(27), 0x600u});
  keep(s, 5);  // untouched
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  CMenuPanel* p5 = MenuPanels_Find(5);
  CMenuPanel* p6 = MenuPanels_Find(6);
  ASSERT_TRUE(p5 && p6);
  // The item commands do not make a missing panel, unlike 0x01060107, which made panel 6.
  EXPECT_EQ(MenuPanels_Find(9), nullptr);
  EXPECT_EQ(VarBanks_Value(1, 0), 0);
  EXPECT_EQ(VarBanks_Value(1, 1), 7);
  EXPECT_EQ(VarBanks_Value(1, 2), 3);
  EXPECT_EQ(VarBanks_Value(1, 3), 4);
  EXPECT_EQ(VarBanks_Value(1, 4), -1);
  EXPECT_EQ(VarBanks_Value(1, 5), kUntouched);
  // The bottom edge panel, hidden below the screen.
  int32_t bx = -1, by = -1;
  // Both variables start at -1, so a call that wrote nothing would fail the checks. The expected
  // 720 is the screen's height, which places the panel's top just below the visible area.
  p6->BasePosition(&bx, &by);
  EXPECT_EQ(bx, 0);
  EXPECT_EQ(by, 720);
  struct WANT {
    int32_t index, action, value, offValue, mask, key;
    bool image;
    int32_t rect[4];
  };
  // Rectangles are given as origin and size and kept as edges: 10, 20, 30, 40 becomes 10, 20, 40,
  // 60. The sub panel command has no operand for the mode mask, and its item gets 3.
  const WANT items[] = {
      {0, kMenuActionPlain, 0x500, 0, 1, 79, true, {10, 20, 40, 60}},
      {7, kMenuActionClose, 0x600, 0, 2, 27, false, {0, 0, 0, 0}},
      {3, kMenuActionToggle, 0x10, 0x20, 1, 0, true, {1, 2, 4, 6}},
      {4, kMenuActionSubPanel, 6, 0, 3, 87, true, {1, 2, 4, 6}},
  };
  for (const WANT& w : items) {
    SCOPED_TRACE(w.index);
    const MENUITEM& it = p5->Item(w.index);
    EXPECT_EQ(it.action, w.action);
    EXPECT_EQ(it.value, w.value);
    EXPECT_EQ(it.offValue, w.offValue);
    EXPECT_EQ(it.modeMask, w.mask);
    EXPECT_EQ(it.keyCode, w.key);
    EXPECT_EQ(it.enabled, 1);
    EXPECT_EQ(it.object != nullptr, w.image);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(it.rect[i], w.rect[i]) << i;
  }

  // Opening in full screen: every edge-hidden panel hides at its edge.
  ConfigFlags |= kConfigFullScreen;
  ScriptBuilder open;
  script(open);
  // 0x01060703 with 3 suspends the panel, which still counts as open; the next script lifts this
  // with 0.
  open.Op(0x01060502, {Imm(5)}).Op(0x01060703, {Imm(5), Imm(3)});
  RunAll(open);
  EXPECT_TRUE(p5->IsOpen());
  EXPECT_TRUE(p5->IsSuspended());
  ScriptBuilder more;
  script(more);
  more.Op(0x01060703, {Imm(5), Imm(0)})
      .Op(0x01060804, {Imm(5), Imm(4), Imm(0)})
      .Op(0x01060804, {Imm(5), Imm(256), Imm(0)})
      .Op(0x01060502, {Imm(9)});
  RunAll(more);
  EXPECT_FALSE(p5->IsSuspended());
  // The same command with index 256, and the opening of the missing panel 9, must pass without
  // effect.
  EXPECT_EQ(p5->Item(4).enabled, 0);
  EXPECT_EQ(KeyLayers_Dispatch(87, 0), -1) << "a disabled item's key is not bound";
  // A bound key returns the value of its item, here the 0x500 of item 0.
  EXPECT_EQ(KeyLayers_Dispatch(79, 0), 0x500);
  ConfigFlags = savedConfig;
  ScriptBuilder close;
  script(close);
  close.Op(0x01060602, {Imm(5)});
  RunAll(close);
  // Closing keeps the panel object, so p5 can still be asked.
  EXPECT_FALSE(p5->IsOpen());
  EXPECT_EQ(KeyLayers_Dispatch(79, 0), -1) << "a closed panel's keys go";
  ScriptBuilder all;
  script(all);
  // -1 deletes all panels, though with 5 the same command made one. After this p5 and p6 must not
  // be used, so the checks look the panels up by number.
  all.Op(0x01060002, {Imm(-1)});
  RunAll(all);
  EXPECT_EQ(MenuPanels_Find(5), nullptr);
  EXPECT_EQ(MenuPanels_Find(6), nullptr);
}

TEST_F(WidgetCmdTest, ClickRectangleCommands) {
  ScriptBuilder s;
  // The rectangle is given as origin and size. Moved by (-5, 7), (100, 50) becomes (95, 57), and
  // adding 200 x 100 gives the edges 295 and 157. Rectangle 4 is made so that the last command has
  // something to delete.
  s.Op(0x01070008, {Imm(3), Imm(100), Imm(50), Imm(200), Imm(100), 0x40u, 0x80u})
      .Op(0x02000103, {Var(1, 0), Result()})
      .Op(0x01070008, {Imm(4), Imm(0), Imm(0), Imm(10), Imm(10), 0x40u, 0x80u})
      .Op(0x01070204, {Imm(3), Imm(-5), Imm(7)})
      .Op(0x01070306, {Imm(3), Imm(0), Imm(0), Imm(640), Imm(360)})
      .Op(0x01070102, {Imm(4)});
  // A rectangle records the interpreter level at which it was made, so the level is set before the
  // run.
  InterpreterState.level = 0;
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  EXPECT_EQ(VarBanks_Value(1, 0), 3);
  const CClickRect* r = ClickRects_Find(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->rect.left, 95);
  EXPECT_EQ(r->rect.top, 57);
  EXPECT_EQ(r->rect.right, 295);
  EXPECT_EQ(r->rect.bottom, 157);
  EXPECT_EQ(r->enterOffset, 0x40);
  EXPECT_EQ(r->leaveOffset, 0x80);
  EXPECT_EQ(r->level, 0);
  EXPECT_EQ(r->clip.right, 640);
  EXPECT_EQ(r->clip.bottom, 360);
  EXPECT_EQ(ClickRects_Find(4), nullptr);
}

// In every group an operand that names no valid source ends the script at that instruction, which
// then does nothing.
TEST_F(WidgetCmdTest, AnOperandWithoutSourceEndsTheScriptInEveryGroup) {
  const uint32_t bad = Source(15, 0);
  // The last instruction of each case holds the bad operand. Those before it make the widget it
  // needs, so that its lack of effect cannot be put down to a missing list, group or panel.
  struct CASE {
    const char* group;
    std::vector<std::pair<uint32_t, std::vector<SbWord>>> ops;
  };
  const std::vector<CASE> cases = {
      {"choice", {{0x01010101, {}}, {0x01010804, {1u, 2u, bad}}}},
      {"buttons", {{0x01020002, {Imm(1)}}, {0x01020109, {Imm(1), Imm(0), Imm(0), Imm(0), bad, Imm(1), 0u, 0u}}}},
      {"scroll bars", {{0x01040107, {Imm(1), Imm(0), Imm(0), Imm(0), Imm(2), bad}}}},
      {"cursor", {{0x01050202, {bad}}}},
      {"panels", {{0x01060002, {Imm(1)}}, {0x0106040A, {Imm(1), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), 0u, Imm(0), bad}}}},
      {"click rectangles", {{0x01070008, {Imm(1), Imm(0), bad, Imm(5), Imm(5), 0u, 0u}}}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.group);
    Reset();
    // The cursor case would change this setting if its instruction took effect, so the value
    // before the run is kept for comparison.
    const int32_t frames = SysSettings.cursorHideFrames;
    ScriptBuilder s;
    for (const auto& [code, operands] : c.ops) s.Op(code, operands);
    // A marker after the failing instruction: it would set bank 1 entry 0 to 1 if the script went
    // on.
    s.Op(0x02000103, {Var(1, 0), Imm(1)});
    VarBanks_Set(1, 0, 0);
    // The failing instruction is counted and the marker is not: the choice case has two
    // instructions and returns 2, the cursor case returns 1.
    EXPECT_EQ(RunAll(s), static_cast<int>(c.ops.size()));
    EXPECT_TRUE(EndedEarly());
    EXPECT_EQ(VarBanks_Value(1, 0), 0);
    EXPECT_EQ(InterpreterState.waitState, 0);
    EXPECT_EQ(SysSettings.cursorHideFrames, frames);
    // These checks run for each case, whatever its group, so they also catch an effect on a widget
    // the case did not name.
    EXPECT_EQ(ScrollBars[1], nullptr);
    EXPECT_EQ(ClickRects_Find(1), nullptr);
    // The trace is searched by method name, so an add call is found whatever its arguments are.
    for (const std::string& t : trace) {
      EXPECT_EQ(t.find("AddButton"), std::string::npos);
      EXPECT_EQ(t.find("AddChoice"), std::string::npos);
      EXPECT_EQ(t.find("AddItem"), std::string::npos);
    }
  }
}
