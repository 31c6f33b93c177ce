// The text commands (category 0x03) through the real interpreter and frame loop on the
// virtual clock: boxes made, printed into and revealed by a scenario, the reveal wait ending on
// the frame its table gives, a click finishing it, and the player name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "text/font.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"
#include "text/text_system.h"
#include "ui/name_dialog.h"

namespace {

using namespace sb;

// The top byte is the category. The low byte is one more than the number of operands the scenarios
// pass: kMake ends in 0B for its ten, kClear in 02 for one and kNameReset in 01 for none. Keep the
// two in step when a command changes.
constexpr uint32_t kMake = 0x0300000B, kRemove = 0x03000102, kClear = 0x03000202, kPrint = 0x03000303,
                   kNumber = 0x03000403, kShow = 0x03000503, kCursor = 0x03000604, kBack = 0x03000702,
                   kReveal = 0x03000903, kDefaultFont = 0x03001003, kColour = 0x03001103, kColours = 0x03001206,
                   kFontType = 0x03001303, kStyle = 0x03001403, kShadow = 0x03001503, kShadows = 0x03001606,
                   kMoveTo = 0x03001704, kRuby = 0x03001804, kPrintName = 0x03001B02, kMoveBy = 0x03001C04,
                   kNames = 0x03010002, kNameReset = 0x03010101, kNameDialog = 0x03010202,
                   kNameFromBox = 0x03010302, kNameIsDefault = 0x03010401;

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

// The box every scenario makes first: id, 100, 500, 640 x 120, size 24, pitch 26 x 30.
void MakeBox(ScriptBuilder& s, int32_t id, uint32_t colour = 0xFFFFFF) {
  s.Op(kMake, {Imm(id), Imm(100), Imm(500), Imm(640), Imm(120), Imm(24), Imm(26), Imm(30), colour, Imm(1)});
}

class TextCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive the test, so the old values are saved before they are overwritten. The
    // display mode in bits 4 to 7 and the speed set the timing of a reveal, and the frame counts
    // below hold for mode 0 at speed 50.
    savedFlags_ = ConfigFlags;
    savedSpeed_ = SysSettings.textSpeed;
    ConfigFlags &= ~0xF0;  // text display mode 0
    SysSettings.textSpeed = 50;
    PlayerName_ClearAll();
  }
  void TearDown() override {
    ConfigFlags = savedFlags_;
    SysSettings.textSpeed = savedSpeed_;
    PlayerName_ClearAll();
  }
  int32_t savedFlags_ = 0, savedSpeed_ = 0;
};

TEST_F(TextCommands, ARevealWaitEndsOnTheFrameItsTableGives) {
  ScriptBuilder s;
  MakeBox(s, 1);
  // The kAssign after kReveal is the proof that the script went on: it runs only once the wait is
  // over. kHalt then holds the scenario so that its state can be read.
  s.Op(kClear, {Imm(1)})
      .Op(kPrint, {Imm(1), s.Text(S("あいう"))})
      .Op(kReveal, {Imm(1), Imm(1)})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitReveal; }, 10));
  const int started = h.Passes();
  CTextBox* b = TextBoxes_Find(1);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->glyphs[0], nullptr) << "the glyphs were made";
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() != kWaitReveal; }, 100));
  // Mode 0 at speed 50: the third glyph is complete in the reveal's 11th frame.
  // Its 11 frames are drawn in the 11 passes after the one that started it; the next pass
  // finds it complete.
  EXPECT_EQ(h.Passes() - started, 12);
  EXPECT_EQ(b->glyphs[4]->alpha, 0xFFFFFFFFu);
  h.Run(2);
  EXPECT_EQ(h.Bank(1, 0), 1);
}

TEST_F(TextCommands, AClickDuringTheRevealFinishesIt) {
  ScriptBuilder s;
  MakeBox(s, 1);
  s.Op(kClear, {Imm(1)})
      .Op(kPrint, {Imm(1), s.Text(S("あいうえお"))})
      .Op(kReveal, {Imm(1), Imm(1)})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitReveal; }, 10));
  // The click lands on the third pass from here: two passes still wait and the third ends the
  // reveal. Three glyphs alone need 12 passes, so with five the text cannot have finished by
  // itself.
  h.Click(h.Passes() + 3);
  h.Run(2);
  EXPECT_EQ(h.WaitState(), kWaitReveal);
  h.Run(1);
  EXPECT_NE(h.WaitState(), kWaitReveal);
  CTextBox* b = TextBoxes_Find(1);
  ASSERT_NE(b, nullptr);
  for (int c = 0; c < 10; c += 2) EXPECT_EQ(b->glyphs[static_cast<size_t>(c)]->alpha, 0xFFFFFFFFu) << c;
  h.Run(2);
  EXPECT_EQ(h.Bank(1, 0), 1);
}

// The commands' edge cases, each a scenario and what it leaves behind.
TEST_F(TextCommands, EdgeCases) {
  struct Row {
    const char* what;
    std::function<void(ScriptBuilder&)> script;
    std::function<void(CHarness&)> check;
  } rows[] = {
      {"a colour word gives four text colours and the default shadow",
       [](ScriptBuilder& s) { MakeBox(s, 3, 0x00FF0000); },
       [](CHarness& h) {
         CTextBox* b = TextBoxes_Find(3);
         // A failed ASSERT leaves just this lambda, which is enough to keep the null pointer from
         // being used; the loop then goes on with the next row.
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(h.Result(), 3);
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(b->colors[i], 0xFF0000u);
           EXPECT_EQ(b->outlineColors[i], 0x513974u);
         }
       }},
      {"an id that exists is replaced and answered",
       [](ScriptBuilder& s) {
         MakeBox(s, 3);
         // The print moves the cursor to 3 first, so the cursor of 0 in the check shows a new
         // empty box and not the old one recoloured.
         s.Op(kPrint, {Imm(3), s.Text("abc")});
         MakeBox(s, 3, 0x123456);
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Result(), 3);
         EXPECT_EQ(TextBoxes_Count(), 1);
         EXPECT_EQ(TextBoxes_Find(3)->cursor, 0);
         EXPECT_EQ(TextBoxes_Find(3)->colors[0], 0x123456u);
       }},
      {"a box that cannot be made answers -1",
       [](ScriptBuilder& s) {
         // A 10 x 10 box has no room for a character of size 24, so the registration fails and its
         // -1 reaches the script's result.
         s.Op(kMake, {Imm(4), Imm(0), Imm(0), Imm(10), Imm(10), Imm(24), Imm(26), Imm(30), 0xFFFFFFu, Imm(1)});
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Result(), -1);
         EXPECT_EQ(TextBoxes_Find(4), nullptr);
       }},
      {"-1 removes every box; an unknown id nothing",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         MakeBox(s, 2);
         // Id 9 was not made, so nothing happens; then 2 goes, and 1, 5 and 6 are left for the -1
         // to clear.
         s.Op(kRemove, {Imm(9)});
         s.Op(kAssign, {Var(1, 1), Imm(0)});
         s.Op(kRemove, {Imm(2)});
         MakeBox(s, 5);
         MakeBox(s, 6);
         s.Op(kRemove, {Imm(-1)});
       },
       [](CHarness&) { EXPECT_EQ(TextBoxes_Count(), 0); }},
      {"printing, numbers, cursor and backspace",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         // kNumber prints full width: after the backspace the buffer holds a, then － and ７ of two
         // bytes each, 5 bytes in all.
         s.Op(kPrint, {Imm(1), s.Text("ab")}).Op(kBack, {Imm(1)}).Op(kNumber, {Imm(1), Imm(-7)});
         // Column 4 of row 1 is cell 48 + 4 = 52.
         s.Op(kCursor, {Imm(1), Imm(4), Imm(1)}).Op(kPrint, {Imm(1), s.Text("z")});
       },
       [](CHarness&) {
         CTextBox* b = TextBoxes_Find(1);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->codes.data()), 5), S("a－７"));
         EXPECT_EQ(b->codes[52], 'z');
       }},
      {"reveal 0 waits one frame and starts nothing",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         s.Op(kPrint, {Imm(1), s.Text("ab")}).Op(kReveal, {Imm(1), Imm(0)});
       },
       [](CHarness&) { EXPECT_FALSE(TextBoxes_AnyRevealing()); }},
      {"colours, style, font, moves and ruby",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         // One kColour value fills the four corners, while kShadows takes four values and the
         // check reads the last, 4. The moves follow each other: 10 + 5 and 20 - 5 both give 15.
         s.Op(kColour, {Imm(1), Imm(0x112233)})
             .Op(kShadows, {Imm(1), Imm(1), Imm(2), Imm(3), Imm(4)})
             .Op(kStyle, {Imm(1), Imm(4)})
             .Op(kFontType, {Imm(1), Imm(3)})
             .Op(kMoveTo, {Imm(1), Imm(10), Imm(20)})
             .Op(kMoveBy, {Imm(1), Imm(5), Imm(-5)})
             .Op(kRuby, {Imm(1), Imm(10), Imm(12)})
             .Op(kShow, {Imm(1), Imm(0)})
             .Op(kDefaultFont, {Imm(2), Imm(20)});
       },
       [](CHarness&) {
         CTextBox* b = TextBoxes_Find(1);
         EXPECT_EQ(b->colors[3], 0x112233u);
         EXPECT_EQ(b->outlineColors[3], 4u);
         EXPECT_EQ(b->style, 4);
         EXPECT_EQ(b->fontType, 3u);
         EXPECT_EQ(b->x, 15);
         EXPECT_EQ(b->y, 15);
         EXPECT_TRUE(b->rubyOn);
         EXPECT_EQ(b->rubySize, 10);
         EXPECT_FALSE(CTextBox::IsShown(b));
         EXPECT_EQ(TextDefaultFont.fontType, 2);
         EXPECT_EQ(TextDefaultFont.size, 20);
         EXPECT_EQ(Font_DefaultSize(), 20);
       }},
      {"a name taken from a box that equals the default sets the flag",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         // 次郎 goes in first so that the name really differs from the default before 太郎 is taken;
         // the 1 then comes from the comparison and not from a flag already set. The kClear is
         // needed because printing goes on behind the old text.
         s.Op(kNames, {s.Text(S("太郎"))})
             .Op(kPrint, {Imm(1), s.Text(S("次郎"))})
             .Op(kNameFromBox, {Imm(1)})
             .Op(kClear, {Imm(1)})
             .Op(kPrint, {Imm(1), s.Text(S("太郎"))})
             .Op(kNameFromBox, {Imm(1)})
             .Op(kNameIsDefault)
             .Op(kAssign, {Var(1, 3), Result()});
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Bank(1, 3), 1);
         EXPECT_EQ(std::string(PlayerName_Current()), S("太郎"));
       }},
      {"another name clears the flag; the reset brings the default back",
       [](ScriptBuilder& s) {
         MakeBox(s, 1);
         // The answer is copied into a variable after each kNameIsDefault, since the next answer
         // would replace it: 0 for 花子, then 1 after the reset. Printing the name into the cleared
         // box shows that the default text came back too.
         s.Op(kNames, {s.Text(S("太郎"))})
             .Op(kPrint, {Imm(1), s.Text(S("花子"))})
             .Op(kNameFromBox, {Imm(1)})
             .Op(kNameIsDefault)
             .Op(kAssign, {Var(1, 3), Result()})
             .Op(kNameReset)
             .Op(kNameIsDefault)
             .Op(kAssign, {Var(1, 4), Result()})
             .Op(kClear, {Imm(1)})
             .Op(kPrintName, {Imm(1)});
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Bank(1, 3), 0);
         EXPECT_EQ(h.Bank(1, 4), 1);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(TextBoxes_Find(1)->codes.data()), 4), S("太郎"));
       }},
      {"commands on a box that does not exist do nothing",
       [](ScriptBuilder& s) {
         s.Op(kPrint, {Imm(8), s.Text("x")}).Op(kClear, {Imm(8)}).Op(kBack, {Imm(8)}).Op(kNumber, {Imm(8), Imm(1)});
         s.Op(kReveal, {Imm(8), Imm(1)}).Op(kNameFromBox, {Imm(8)}).Op(kColours, {Imm(8), Imm(1), Imm(2), Imm(3), Imm(4)});
         // The last two text operands, 0 and 0x7FFFFFF, do not come from s.Text; they too must
         // pass without a box being made.
         s.Op(kShadow, {Imm(8), Imm(1)}).Op(kPrint, {Imm(8), 0u}).Op(kPrint, {Imm(8), 0x7FFFFFFu});
       },
       [](CHarness&) { EXPECT_EQ(TextBoxes_Count(), 0); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptBuilder s;
    r.script(s);
    s.Op(kHalt);
    CHarness h;
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    h.Run(5);
    // Five passes have to bring the script to its kHalt; if it stopped earlier, check would read a
    // half-finished scenario.
    EXPECT_EQ(h.WaitState(), kWaitHalt);
    r.check(h);
  }
}

// The name dialog through queued answers: the name is cut to 8 bytes (a lone lead byte
// dropped), printed into the box as typed, and 0x03010302 makes it the player's name; cancel
// answers 0 and leaves the box as it was.
TEST_F(TextCommands, TheNameDialogPrintsTheCutNameAsTyped) {
  struct ROW {
    const char* what;
    int answer;
    // The cut is at 8 bytes: abc with あいう is 3 + 6 = 9, so the eighth byte would be the lead byte
    // of う; it goes and 7 bytes remain. Five double-byte characters are 10 bytes and keep 8.
    std::string typed;
    int32_t result;
    std::string kept;  // the box's text and the player's name afterwards
  };
  const ROW rows[] = {
      {"ten letters keep eight", 1, "abcdefghij", 1, "abcdefgh"},
      {"five double-byte characters keep four", 1, S("あいうえお"), 1, S("あいうえ")},
      {"a cut through a character drops its lead byte", 1, "abc" + S("あいう"), 1, "abc" + S("あい")},
      {"escapes print as typed", 1, "\\Y\\n", 1, "\\Y\\n"},
      {"cancel answers 0 and changes nothing", 0, "zzz", 0, S("元")},
  };
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptBuilder s;
    MakeBox(s, 1);
    // Default name and box text are both 元, so a cancelled dialog is recognised by both still
    // reading 元, while zzz must appear in neither.
    s.Op(kNames, {s.Text(S("元"))})
        .Op(kPrint, {Imm(1), s.Text(S("元"))})
        .Op(kNameDialog, {Imm(1)})
        .Op(kAssign, {Var(1, 3), Result()})
        .Op(kNameFromBox, {Imm(1)})
        .Op(kHalt);
    CHarness h;
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    // Queued before the passes that reach kNameDialog, so the dialog has its answer when the
    // command runs.
    PlatHeadless_QueueNameAnswer(r.answer, r.typed);
    h.Run(5);
    EXPECT_EQ(h.Bank(1, 3), r.result);
    const CTextBox* b = TextBoxes_Find(1);
    ASSERT_NE(b, nullptr);
    std::string text;
    for (int32_t i = 0; i < b->cursor && i < b->cells; ++i)
      if (b->codes[static_cast<size_t>(i)]) text.push_back(static_cast<char>(b->codes[static_cast<size_t>(i)]));
    EXPECT_EQ(text, r.kept);
    EXPECT_EQ(std::string(PlayerName_Current()), r.kept);
  }
}

}  // namespace
