// Category 0x01 groups 0x01 and 0x02: the choice list and the button groups, run through the
// real interpreter against the widgets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/mouse_cursor.h"
#include "graphics/scene_list.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "script/widget_commands.h"
#include "core/sys_settings.h"
#include "widgetcmd_fixture.h"

using namespace sb;

namespace {
// RunRows puts this value in the result register before each script. It is also the default
// expected result, so a row that names no result checks that the register was left alone.
constexpr int32_t kUntouched = 0x5A5A;

// One table row: a script, the state it starts from and the state it must leave. Rows are filled
// by position, in the order name, script, trace, wait, result, starting wait, before, after, so a
// new field belongs at the end or all rows shift.
struct ROW {
  const char* what;
  std::function<void(ScriptBuilder&)> script;
  // The calls expected while the script runs, compared as a whole: a missing call, an extra one or
  // another order fails the row.
  std::vector<std::string> trace;
  int32_t wait = 0;
  int32_t result = kUntouched;
  // The wait state handed to the run, for commands that end a wait only when it is their own.
  int32_t startWait = 0;
  // Runs after the reset and before the script; calls it causes are cleared from the trace and
  // need not be listed.
  std::function<void()> before = nullptr;
  std::function<void()> after = nullptr;
};

void MakeGroups(std::initializer_list<int> ids) {
  // Puts the object straight into the slot, at level 0 and without a name. The slot must be empty,
  // because a pointer already there would be overwritten without being deleted.
  for (int id : ids) ButtonGroups[id] = new CButton(id, 0, "");
}
}  // namespace

class WidgetRows : public WidgetCmdTest {
 protected:
  // Runs each row from a fresh state, so rows do not depend on each other or on their order. The
  // trace, wait state and result register are compared for each row, and what else a row cares
  // about is left to its after function.
  void RunRows(const std::vector<ROW>& rows) {
    for (const ROW& r : rows) {
      SCOPED_TRACE(r.what);
      Reset();
      ResultRegister = kUntouched;
      if (r.before) r.before();
      // Has to come after the before function, whose own calls would otherwise stand at the front
      // of the trace.
      trace.clear();
      ScriptBuilder s;
      r.script(s);
      RunAll(s, r.startWait);
      // Commands that have nothing to act on must still let the script reach its end, so this
      // holds for the rows with missing groups and lists too.
      EXPECT_FALSE(EndedEarly());
      EXPECT_EQ(trace, r.trace);
      EXPECT_EQ(InterpreterState.waitState, r.wait);
      EXPECT_EQ(ResultRegister, r.result);
      if (r.after) r.after();
    }
  }
};

TEST(WidgetCmdTable, EverySixtyOneCodeIsRegistered) {
  // The fixed count notices an entry that drops out of the table, which the loop below, walking
  // the same table, could not.
  EXPECT_EQ(ScriptCommands_Widgets().size(), 61u);
  for (const SCRIPTCOMMAND& c : ScriptCommands_Widgets())
    EXPECT_EQ(ScriptCommands_Find(c.code), c.handler) << std::hex << c.code;
  // The lookup returns one handler per code, so a code registered twice needs this check of its
  // own.
  EXPECT_TRUE(ScriptCommands_Duplicates().empty());
}

TEST_F(WidgetRows, ChoiceList) {
  // One row sets a bit in this global. The copy is captured by value in that row's after function,
  // which restores it.
  const int32_t savedFlags = SystemFlags;
  std::vector<ROW> rows = {
      {"a new list receives both styles",
       [](ScriptBuilder& s) { s.Op(0x01010101); },
       {}, 0, kUntouched, 0, nullptr, [] { ASSERT_NE(ChoiceList, nullptr); EXPECT_TRUE(ChoiceList->NormalStyle().valid); }},
      {"a second list replaces the first",
       [](ScriptBuilder& s) { s.Op(0x01010101).Op(0x01010203, {s.Text("a"), 100u}).Op(0x01010101); },
       {}, 0, kUntouched, 0, nullptr, [] { ASSERT_NE(ChoiceList, nullptr); EXPECT_EQ(ChoiceList->ChoiceCount(), 0); }},
      {"choices added and shown: skip stops, the list shows, wait 11 and a snapshot",
       [](ScriptBuilder& s) {
         // Four choices are offered and the two without text are dropped, which is why the count
         // below is 2. The expected trace also fixes the order: the skip stop comes first, then
         // the list is shown, then the snapshot is pushed.
         const uint32_t a = s.Text("a"), b = s.Text("b");
         s.Op(0x01010101)
             .Op(0x01010203, {a, 100u})
             .Op(0x01010804, {b, 200u, Imm(9)})
             .Op(0x01010203, {0u, 300u})  // no text: nothing
             .Op(0x01010804, {0u, 300u, Imm(9)})
             .Op(0x01010301);
       },
       {"ReadCtl_Skip(7,0)", "CTextBrunch::Show(list)", "Backlog_PushSnapshot()"},
       kWaitChoice, kUntouched, 0, nullptr,
       [] {
         ASSERT_NE(ChoiceList, nullptr);
         EXPECT_EQ(ChoiceList->ChoiceCount(), 2);
         EXPECT_TRUE(ChoiceList->IsShown());
         // Choices are numbered from 0, so 1 is the second and last one, added by the longer form.
         ChoiceList->Select(1);
         EXPECT_EQ(ChoiceList->Selected(), 1);
       }},
      {"with system flag bit 9 every skip stops",
       [](ScriptBuilder& s) { s.Op(0x01010101).Op(0x01010203, {s.Text("a"), 100u}).Op(0x01010301); },
       {"ReadCtl_Skip(8,0)", "CTextBrunch::Show(list)", "Backlog_PushSnapshot()"},
       kWaitChoice, kUntouched, 0, [] { SystemFlags |= 0x200; },
       [savedFlags] {
         // Restored ahead of the assertion: a failing ASSERT leaves the function at once, and the
         // flag would stay set for later rows.
         SystemFlags = savedFlags;
         ASSERT_NE(ChoiceList, nullptr);
         EXPECT_TRUE(ChoiceList->IsShown());
       }},
      {"showing without a list sets no wait",
       [](ScriptBuilder& s) { s.Op(0x01010301).Op(0x01010203, {s.Text("a"), 100u}); },
       {}},
      {"a list without choices only pushes a snapshot",
       [](ScriptBuilder& s) { s.Op(0x01010101).Op(0x01010301); },
       {"Backlog_PushSnapshot()"}, 0, kUntouched, 0, nullptr,
       [] { ASSERT_NE(ChoiceList, nullptr); EXPECT_FALSE(ChoiceList->IsShown()); }},
      {"deleting commits the snapshot and ends the choice wait",
       [](ScriptBuilder& s) { s.Op(0x01010101).Op(0x01010401); },
       {"Backlog_CommitSnapshot()"},
       kWaitRun, kUntouched, kWaitChoice,
       nullptr, [] { EXPECT_EQ(ChoiceList, nullptr); }},
      {"deleting without a list still commits and leaves other waits",
       [](ScriptBuilder& s) { s.Op(0x01010401); },
       {"Backlog_CommitSnapshot()"},
       kWaitButtonsA, kUntouched, kWaitButtonsA},
  };
  RunRows(rows);
}

// The styles are kept as file numbers and handed over as names when a list is made.
TEST_F(WidgetCmdTest, ChoiceStylesAreHandedOverFieldByField) {
  ScriptBuilder s;
  // Each file has a name of its own, so a style field filled from the wrong operand shows up as a
  // wrong name.
  const int frame = s.File("frame"), hover = s.File("hover"), show = s.File("se_show"), over = s.File("se_over"),
            decide = s.File("se_decide"), frame2 = s.File("frame2"), hover2 = s.File("hover2");
  // The first command sets the normal style with its sounds, the second the style for choices
  // already taken. Both have to precede 0x01010101, which copies them into the new list.
  s.Op(0x01010009, {RawWord(frame), RawWord(hover), Imm(0x101010), Imm(0x202020), Imm(0x303030), Imm(show),
                    Imm(over), Imm(decide)})
      .Op(0x01010606, {RawWord(frame2), RawWord(hover2), Imm(1), Imm(2), Imm(3)})
      .Op(0x01010101)
      // A later style change applies to the next list only: the frame-only form clears the hover
      // image and the sounds.
      .Op(0x01010005, {RawWord(frame2), Imm(4), Imm(5), Imm(6)});
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  ASSERT_NE(ChoiceList, nullptr);
  const CHOICESTYLE& n = ChoiceList->NormalStyle();
  EXPECT_STREQ(n.frameImage, "frame");
  EXPECT_STREQ(n.hoverImage, "hover");
  EXPECT_EQ(n.normalColour, 0x101010u);
  EXPECT_EQ(n.hoverColour, 0x202020u);
  EXPECT_EQ(n.decideColour, 0x303030u);
  // The show sound is asked from the list itself, while the hover and decide sounds belong to a
  // style.
  EXPECT_STREQ(ChoiceList->ShowSound(), "se_show");
  EXPECT_STREQ(n.hoverSound, "se_over");
  EXPECT_STREQ(n.decideSound, "se_decide");
  // 0x01010606 gives two images and three colours but no sounds, so both sound names of this style
  // are empty.
  const CHOICESTYLE& c = ChoiceList->TakenStyle();
  EXPECT_STREQ(c.frameImage, "frame2");
  EXPECT_STREQ(c.hoverImage, "hover2");
  EXPECT_EQ(c.normalColour, 1u);
  EXPECT_EQ(c.hoverColour, 2u);
  EXPECT_EQ(c.decideColour, 3u);
  EXPECT_STREQ(c.hoverSound, "");
  EXPECT_STREQ(c.decideSound, "");
  // The settings hold the hover image first and the frame second, the reverse of the script's
  // order; the three colours follow, then the sounds. This array shows the late change, with hover
  // image and sounds cleared to 0, whereas the list checked above still has its earlier names.
  const int32_t normal[8] = {0, frame2, 4, 5, 6, 0, 0, 0};
  // The late change touched the normal style alone, so this one still holds what 0x01010606
  // stored.
  const int32_t chosen[8] = {hover2, frame2, 1, 2, 3, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ChoiceStyleSettings.normal[i], normal[i]) << i;
    EXPECT_EQ(ChoiceStyleSettings.chosen[i], chosen[i]) << i;
  }
}

TEST_F(WidgetRows, ButtonGroups) {
  Image("b", 100, 40, 0xFFFFFFFFu);
  // Group id with entries at the given indexes (image "b", 10 x 10 at the origin), shown when asked.
  auto fill = [](int id, std::initializer_list<int> entries, bool show) {
    MakeGroups({id});
    for (int e : entries) {
      // The zeroed description leaves the left and top edges at 0; with right and bottom at 10
      // this gives the rectangle from which the move row below is worked out.
      BUTTONDESC d{};
      d.image = "b";
      d.right = d.bottom = 10;
      // AddButton returns the index it used, so an entry that was refused or put elsewhere stops
      // the setup here.
      ASSERT_EQ(ButtonGroups[id]->AddButton(e, d), e);
    }
    // Showing comes last, so that the entries are already in the group when it is shown.
    if (show) ButtonGroups[id]->Show(0);
  };
  std::vector<ROW> rows = {
      {"an add with a rectangle makes the missing group",
       [](ScriptBuilder& s) {
         s.Op(0x01020109, {Imm(3), Imm(5), Imm(10), Imm(20), Imm(110), Imm(60), RawWord(s.File("b")), 0x1234u});
       },
       {}, 0, kUntouched, 0, nullptr,
       [] {
         ASSERT_NE(ButtonGroups[3], nullptr);
         EXPECT_EQ(ButtonGroups[3]->OwnerLevel(), 0);
         const BUTTONENTRY* e = ButtonGroups[3]->Entry(5);
         ASSERT_NE(e, nullptr);
         // The corners are kept as given, as edges and not as a size: 60 is the bottom edge itself
         // and not 20 + 60.
         EXPECT_EQ(e->rect[0], 10);
         EXPECT_EQ(e->rect[3], 60);
         EXPECT_EQ(e->code, 0x1234);
       }},
      {"group 64 while groups 1 to 3 exist adds to group 4",
       [](ScriptBuilder& s) {
         // The search for a free group starts at 1. With 1, 2 and 3 made by the script, 64 picks
         // 4, and slot 0 stays empty although it is free too.
         s.Op(0x01020002, {Imm(1)}).Op(0x01020002, {Imm(2)}).Op(0x01020002, {Imm(3)});
         s.Op(0x01020109, {Imm(64), Imm(300), Imm(0), Imm(0), Imm(1), Imm(1), 0u, 7u});
       },
       {}, 0, kUntouched, 0, nullptr,
       [] { EXPECT_EQ(ButtonGroups[0], nullptr); EXPECT_NE(ButtonGroups[4], nullptr); }},
      {"group 64 with 1 to 63 in use does nothing",
       [](ScriptBuilder& s) { s.Op(0x01020109, {Imm(64), Imm(0), Imm(0), Imm(0), Imm(1), Imm(1), 0u, 7u}); },
       {}, 0, kUntouched, 0,
       [] {
         // Slot 0 is left free on purpose: the row shows that it is not taken as a last resort
         // when 1 to 63 are full.
         for (int i = 1; i < kButtonGroupSlots; ++i) MakeGroups({i});
       },
       [] { EXPECT_EQ(ButtonGroups[0], nullptr); }},
      {"negative groups and entries select nothing",
       [](ScriptBuilder& s) {
         // Each call has a group or an entry that selects nothing. The second one matters most: a
         // bad entry number must be refused before the missing group 2 is made, which the row
         // checks afterwards. Index 255 is refused here, while a later row removes an entry at
         // 254.
         s.Op(0x01020109, {Imm(-1), Imm(0), Imm(0), Imm(0), Imm(1), Imm(1), 0u, 7u})
             .Op(0x01020109, {Imm(2), Imm(-1), Imm(0), Imm(0), Imm(1), Imm(1), 0u, 7u})
             .Op(0x01020002, {Imm(-5)})
             .Op(0x01020903, {Imm(1), Imm(-1)})
             .Op(0x01020903, {Imm(1), Imm(255)})
             .Op(0x01020A05, {Imm(1), Imm(-3), Imm(0), Imm(0)})
             .Op(0x01020E05, {Imm(1), Imm(-3), Imm(0), Imm(0)})
             .Op(0x01020304, {Imm(1), Imm(255), Imm(1)});
       },
       {}, 0, kUntouched, 0, [] { MakeGroups({1}); },
       [] { EXPECT_EQ(ButtonGroups[2], nullptr); }},
      {"0x01020002 with group 70 renews every group",
       [](ScriptBuilder& s) { s.Op(0x01020002, {Imm(70)}); },
       {}, 0, kUntouched, 0, [fill] { fill(0, {1}, false); fill(5, {2}, false); },
       [] {
         ASSERT_NE(ButtonGroups[0], nullptr);
         EXPECT_EQ(ButtonGroups[0]->Entry(1), nullptr) << "a new, empty group";
         // Renewing replaces the groups that exist and fills no empty slot: 0 and 5 are there
         // again, and 1 remains null.
         EXPECT_NE(ButtonGroups[5], nullptr);
         EXPECT_EQ(ButtonGroups[1], nullptr);
       }},
      {"0x01020603 with group 70 deletes every group",
       [](ScriptBuilder& s) { s.Op(0x01020603, {Imm(70), 0u}); },
       {}, 0, kUntouched, 0, [] { MakeGroups({0, 5}); },
       [] {
         for (CButton* g : ButtonGroups) EXPECT_EQ(g, nullptr);
       }},
      {"0x01020603 replaces one group by a new named one",
       [](ScriptBuilder& s) { s.Op(0x01020603, {Imm(5), RawWord(s.File("menu"))}); },
       {}, 0, kUntouched, 0, [] { MakeGroups({5}); },
       [] {
         ASSERT_NE(ButtonGroups[5], nullptr);
         // The second operand is a file number and the new group is named after that file. With
         // group 70 and 0 in its place, the row before ends with no groups at all.
         EXPECT_STREQ(ButtonGroups[5]->Name(), "menu");
       }},
      {"entries without a rectangle need their group; 64 does nothing",
       [](ScriptBuilder& s) {
         const uint32_t b = RawWord(s.File("b"));
         // These forms do not make a missing group, unlike 0x01020109, and for them 64 does not
         // search for a free one. Group 2 exists, so the last two calls are the ones that add
         // something.
         s.Op(0x01020705, {Imm(4), Imm(1), b, 9u})
             .Op(0x01020706, {Imm(64), Imm(1), Imm(1), b, 9u})
             .Op(0x01020705, {Imm(2), Imm(1), b, 9u})
             .Op(0x01020706, {Imm(2), Imm(2), Imm(1), b, 9u});
       },
       {}, 0, kUntouched, 0, [] { MakeGroups({2}); },
       [] {
         EXPECT_EQ(ButtonGroups[4], nullptr);
         for (int e : {1, 2}) {
           ASSERT_NE(ButtonGroups[2]->Entry(e), nullptr);
           // An entry added without a rectangle is marked as having no hit area. Both forms do
           // this, the one with the extra operand too.
           EXPECT_EQ(ButtonGroups[2]->Entry(e)->noHit, 1);
           EXPECT_EQ(ButtonGroups[2]->Entry(e)->code, 9);
         }
       }},
      {"showing group 0 stops skipping, pushes a snapshot and waits",
       [](ScriptBuilder& s) { s.Op(0x01020203, {Imm(0), Imm(2)}); },
       {"ReadCtl_Skip(7,0)", "Backlog_PushSnapshot()"}, kWaitButtonsA, kUntouched, 0,
       [] { MakeGroups({0}); },
       [] {
         EXPECT_EQ(ButtonGroups[0]->IsShown(), 1);
         // The second operand of the show command is kept by the group as its close mode, here 2.
         EXPECT_EQ(ButtonGroups[0]->CloseMode(), 2);
       }},
      {"showing a missing group 0 does nothing",
       [](ScriptBuilder& s) { s.Op(0x01020203, {Imm(0), Imm(2)}); },
       {}},
      {"showing another group only shows it",
       [](ScriptBuilder& s) { s.Op(0x01020203, {Imm(5), Imm(1)}); },
       {}, 0, kUntouched, 0, [] { MakeGroups({5}); },
       [] {
         // For a group other than 0 the expected trace is empty and the wait state stays 0, so the
         // script is not held.
         EXPECT_EQ(ButtonGroups[5]->IsShown(), 1);
         EXPECT_EQ(ButtonGroups[5]->CloseMode(), 1);
       }},
      {"showing all: group 0 without the skip stop, then the others",
       [](ScriptBuilder& s) { s.Op(0x01020203, {Imm(64), Imm(3)}); },
       {"Backlog_PushSnapshot()"}, kWaitButtonsA, kUntouched, 0, [] { MakeGroups({0, 2, 9}); },
       [] {
         // The close mode reaches all three groups, and the empty slots between them are passed
         // over. Because group 0 is among them, the snapshot and the wait still happen.
         for (int g : {0, 2, 9}) {
           EXPECT_EQ(ButtonGroups[g]->IsShown(), 1) << g;
           EXPECT_EQ(ButtonGroups[g]->CloseMode(), 3) << g;
         }
       }},
      {"hiding group 0 ends wait 15",
       [](ScriptBuilder& s) { s.Op(0x01020402, {Imm(0)}); },
       {}, kWaitRun, kUntouched, kWaitButtonsA, [fill] { fill(0, {}, true); fill(2, {}, true); },
       [] {
         // Group 2 is still shown, so it is the hiding of group 0 that ends the wait and not the
         // lack of any shown group.
         EXPECT_EQ(ButtonGroups[0]->IsShown(), 0);
         EXPECT_EQ(ButtonGroups[2]->IsShown(), 1);
       }},
      {"hiding all groups does not",
       [](ScriptBuilder& s) { s.Op(0x01020402, {Imm(64)}); },
       {}, kWaitButtonsA, kUntouched, kWaitButtonsA, [fill] { fill(0, {}, true); fill(2, {}, true); },
       [] {
         // Both groups are hidden, group 0 included, and yet the expected wait is the one the row
         // started with: 64 leaves the wait state alone.
         EXPECT_EQ(ButtonGroups[0]->IsShown(), 0);
         EXPECT_EQ(ButtonGroups[2]->IsShown(), 0);
       }},
      {"group 100 is neither shown nor there",
       [](ScriptBuilder& s) {
         // Both queries write 0 for a group that does not exist instead of leaving the register
         // alone. The first answer is copied to bank 1 before the second query overwrites it, and
         // the second is checked as the row's result.
         s.Op(0x01020502, {Imm(100)}).Op(0x02000103, {Var(1, 0), Result()}).Op(0x01020802, {Imm(100)});
       },
       {}, 0, 0, 0, [] { MakeGroups({0, 2}); }, [] { EXPECT_EQ(VarBanks_Value(1, 0), 0); }},
      {"an existing group is there; its shown state is asked",
       [](ScriptBuilder& s) {
         // The queries come in the other order here: whether the group exists goes to bank 1, and
         // whether it is shown stays in the register. Both are 1.
         s.Op(0x01020802, {Imm(2)}).Op(0x02000103, {Var(1, 0), Result()}).Op(0x01020502, {Imm(2)});
       },
       {}, 0, 1, 0, [fill] { fill(2, {}, true); }, [] { EXPECT_EQ(VarBanks_Value(1, 0), 1); }},
      {"enable modes 0, 1, 2; other modes nothing",
       [](ScriptBuilder& s) {
         // The modes run in this order so that 3 and -1 come after mode 2: if either had an
         // effect, the hovered state checked below would be gone.
         for (int mode : {0, 1, 2, 3, -1}) s.Op(0x01020304, {Imm(1), Imm(4), Imm(mode)});
       },
       {}, 0, kUntouched, 0, [fill] { fill(1, {4}, true); },
       [] {
         EXPECT_EQ(ButtonGroups[1]->Entry(4)->state, kButtonHovered) << "enabled, then hovered";
         EXPECT_EQ(ButtonGroups[1]->Hovered(), 4);
       }},
      {"remove, move, move all and clip",
       [](ScriptBuilder& s) {
         // Entry 400 in the move command stands for all entries, whereas a negative one selects
         // none. The last call clips the missing group 3 and must pass without effect.
         s.Op(0x01020903, {Imm(1), Imm(254)})
             .Op(0x01020A05, {Imm(1), Imm(3), Imm(7), Imm(8)})
             .Op(0x01020E05, {Imm(1), Imm(3), Imm(-1), Imm(2)})
             .Op(0x01020E05, {Imm(1), Imm(400), Imm(5), Imm(6)})
             .Op(0x01021006, {Imm(1), Imm(10), Imm(20), Imm(30), Imm(40)})
             .Op(0x01021006, {Imm(3), Imm(10), Imm(20), Imm(30), Imm(40)});
       },
       {}, 0, kUntouched, 0, [fill] { fill(1, {3, 254}, false); },
       [] {
         EXPECT_EQ(ButtonGroups[1]->Entry(254), nullptr);
         const int32_t want[4] = {11, 16, 21, 26};  // to (7, 8), by (-1, 2), all by (5, 6)
         // Worked from the entry's 0, 0, 10, 10: moved to (7, 8) it is 7, 8, 17, 18, then 6, 10,
         // 16, 20, and the move of all entries gives 11, 16, 21, 26.
         for (int k = 0; k < 4; ++k) EXPECT_EQ(ButtonGroups[1]->Entry(3)->rect[k], want[k]) << k;
       }},
  };
  RunRows(rows);
}

// The descriptions the three add forms hand over, field by field.
TEST_F(WidgetCmdTest, ButtonDescriptionsFieldByField) {
  ScriptBuilder s;
  const int img = s.File("btn_ok");
  // The first call makes group 1. It has to stay in front, because the last form, 0x01020706,
  // needs an existing group.
  s.Op(0x01020109, {Imm(1), Imm(0), Imm(10), Imm(20), Imm(110), Imm(60), RawWord(img), 0x400u})
      .Op(0x0102010A, {Imm(1), Imm(1), Imm(1), Imm(2), Imm(3), Imm(4), Imm(1), RawWord(img), 0x500u})
      .Op(0x01020D0B, {Imm(1), Imm(2), Imm(5), Imm(6), Imm(7), Imm(8), RawWord(img), 0xFFFF0101u, 0x600u, 0xDEADu})
      .Op(0x01020706, {Imm(1), Imm(3), Imm(-4), RawWord(img), 0x700u});
  // The image may be set up after the script is built, since the builder deals in names and
  // numbers; it has to exist by the time the script runs.
  Image("btn_ok", 20, 10, 0xFFFFFFFFu);
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  ASSERT_NE(ButtonGroups[1], nullptr);
  // The extra (enabled) value is not kept by an entry: every entry starts disabled until shown.
  struct WANT {
    int32_t noHit, l, t, r, b, code, mode;
  };
  // The code field is a signed word, so 0xFFFF0101 is cast and compared by its bits. Of the four
  // calls, 0x01020D0B is the one that fills the mode target, and 0x01020706, which has no
  // rectangle, leaves all four edges at 0.
  const WANT want[] = {
      {0, 10, 20, 110, 60, 0x400, 0},
      {0, 1, 2, 3, 4, 0x500, 0},
      {0, 5, 6, 7, 8, static_cast<int32_t>(0xFFFF0101u), 0x600},
      {1, 0, 0, 0, 0, 0x700, 0},
  };
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const BUTTONENTRY* e = ButtonGroups[1]->Entry(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->noHit, want[i].noHit);
    EXPECT_STREQ(e->objectName, "btn_ok");
    EXPECT_EQ(e->rect[0], want[i].l);
    EXPECT_EQ(e->rect[1], want[i].t);
    EXPECT_EQ(e->rect[2], want[i].r);
    EXPECT_EQ(e->rect[3], want[i].b);
    EXPECT_EQ(e->state, kButtonDisabled);
    EXPECT_EQ(e->code, want[i].code);
    EXPECT_EQ(e->modeTarget, want[i].mode);
  }
}

// The commands that act on an entry's display object: alpha (accumulated), a child image, the
// cursor moved to the entry's centre, and at level 0 the sway taking in each new entry.
TEST_F(WidgetCmdTest, EntryObjectsAlphaChildCursorAndSway) {
  Image("entry_img", 20, 10, 0xFFFFFFFFu);
  Image("child_img", 4, 4, 0xFF000000u);
  // Made ahead of the group with the number 50, by which entry 2 refers to it below instead of
  // naming an image.
  CDisplayObject* obj = SceneList_CreateObjectPtr("entry_img", 0, 50, 0);
  ASSERT_NE(obj, nullptr);
  ScriptBuilder s;
  const int child = s.File("child_img"), img = s.File("entry_img");
  // Alpha and child go to the object of entry 2. The cursor command comes twice, before and after
  // 0x01050001 makes the cursor, and the last two commands add entries 3 and 4 by the two kinds of
  // add form.
  s.Op(0x01020B04, {Imm(1), Imm(2), Imm(100)})
      .Op(0x01020F05, {Imm(1), Imm(2), Imm(child), Imm(0x02)})
      .Op(0x01020C03, {Imm(1), Imm(2)})  // no cursor object yet: nothing
      .Op(0x01050001)
      .Op(0x01050402, {Imm(1000)})
      .Op(0x01020C03, {Imm(1), Imm(2)})
      .Op(0x01020109, {Imm(1), Imm(3), Imm(0), Imm(0), Imm(1), Imm(1), RawWord(img), 0u})
      .Op(0x01020705, {Imm(1), Imm(4), RawWord(img), 0u});
  // The group and its entry 2 are made by hand before the run, because the script's first command
  // already works on that entry.
  ButtonGroups[1] = new CButton(1, 0, "");
  BUTTONDESC d{};
  d.objectId = 50;  // the object above; its centre is (300, 200)
  // The centre is the middle of these edges: (250 + 350) / 2 = 300 and (150 + 250) / 2 = 200.
  d.left = 250;
  d.top = 150;
  d.right = 350;
  d.bottom = 250;
  ASSERT_EQ(ButtonGroups[1]->AddButton(2, d), 2);
  // New entries join the sway when the motion table exists, the context flag is set and the level
  // is 0, so the table and the flag are set up here.
  LayerEffectMotions = new CMotionManager();
  InterpreterState.contextFlags |= kContextLayerEffect;
  RunAll(s);
  ASSERT_FALSE(EndedEarly());
  EXPECT_EQ(CDisplayObject::GetAlpha(obj), 100);
  EXPECT_EQ(obj->childCount, 1u);
  ASSERT_NE(MouseCursor, nullptr);
  EXPECT_TRUE(MouseCursor->IsMoving());
  const auto joined = CallsTo("LayerEffect_ApplyToNewObject");
  // Two and not three: entry 2 was added directly to the group, and it is the script commands that
  // make an entry join.
  ASSERT_EQ(joined.size(), 2u);
  // The calls are matched by object pointer and in script order, entry 3 first.
  EXPECT_EQ(joined[0].args[0], Seam_Ptr(ButtonGroups[1]->GetObject(3)));
  EXPECT_EQ(joined[1].args[0], Seam_Ptr(ButtonGroups[1]->GetObject(4)));

  // Above level 0, or without the sway's table, new entries do not join it.
  calls.clear();
  ScriptBuilder q;
  q.Op(0x01020109, {Imm(1), Imm(5), Imm(0), Imm(0), Imm(1), Imm(1), RawWord(q.File("entry_img")), 0u});
  // Each of the two runs takes away one condition. The first has the table but runs at level 1,
  // the second is back at level 0 but without the table.
  InterpreterState.level = 1;
  RunAll(q);
  InterpreterState.level = 0;
  delete LayerEffectMotions;
  // Cleared after the delete so that the second run finds no table instead of a pointer to freed
  // memory. The context flag is still set, which leaves the table as the one thing lacking.
  LayerEffectMotions = nullptr;
  RunAll(q);
  EXPECT_EQ(Count("LayerEffect_ApplyToNewObject"), 0);
  // The entry is made all the same; not joining the sway does not stop the add.
  EXPECT_NE(ButtonGroups[1]->Entry(5), nullptr);
  // The flag was set by this test in a global, so it is cleared for the tests that follow.
  InterpreterState.contextFlags = 0;
}
