// The message commands through the real interpreter and frame loop on the virtual clock: name
// and text reach the window's boxes with read and unread marks, a reveal and a click advance,
// Ctrl skips, auto mode advances after its wait, record-only messages show nowhere,
// continuous mode appends on a new line, and an open backlog view does not hang a message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sjis.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "storage/save_folder.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

namespace {

using namespace sb;

constexpr uint32_t kMakeBox = 0x0300000B, kSetBoxes = 0x80000104, kMessage = 0x80000307,
                   kContinuousOn = 0x80040101;
constexpr uint32_t kRevealThenClick = 3u << 16;  // flags: reveal, then wait for a click
constexpr uint32_t kInstant = 0;                 // flags: shown at once, one frame
constexpr uint32_t kRecordOnly = 0x2000000;

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

// The backlog's entries, oldest first.
std::vector<const CBacklogEntry*> Entries() {
  std::vector<const CBacklogEntry*> out;
  for (const CBacklogEntry* e = BacklogMessages ? BacklogMessages->Oldest() : nullptr; e; e = BacklogMessages->Newer(e))
    out.push_back(e);
  return out;
}
// What an entry's message snapshot holds, its empty cells left out; and how many cells it took.
std::string EntryText(const CBacklogEntry* e, int32_t* length = nullptr) {
  BACKLOGSNAPSHOTVIEW v;
  if (!e || !Backlog_ReadSnapshot(e->text, &v)) return "<none>";
  if (length) *length = v.textLength;
  std::string out;
  for (int32_t i = 0; i < v.textLength; ++i)
    if (v.text[i] != 0) out.push_back(static_cast<char>(v.text[i]));
  return out;
}

class MessageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SysSettings;
    ConfigFlags &= ~0xF0;
    SysSettings.textSpeed = 50;
    ClickMarkFile = -1;
    SysSettings.autoClickMark = -1;
    AutoModeSettings = 5;
    SystemFlags = 0;
    ReadControl = 0;
    SaveFlags = 0;
    BacklogView = BACKLOGVIEWSTATE{};
    MsgWin_Reset();
    for (int i = 0; i < kMsgWinBoxes; ++i) MsgWinNameBoxIds[i] = MsgWinMessageBoxIds[i] = -1;
    // Read flags for 64 messages, kept in a folder of the test's own.
    folder_ = Test_Folder(std::string("morva_msg_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    savedFolder_ = SaveFolder;
    SaveFolder = folder_.string() + "/";
  }
  // After the harness attached the scenario.
  static void ReadFlags() { SystemData_Load(0, 64, 64, 64); }
  void TearDown() override {
    SysSettings = saved_;
    ReadControl = 0;
    SaveFlags = 0;
    BacklogView = BACKLOGVIEWSTATE{};
    SystemData_Free();
    SaveFolder = savedFolder_;
    std::filesystem::remove_all(folder_);
  }
  // Name box 1 and message box 2 as window 0.
  static void Window(ScriptBuilder& s) {
    s.MaxMessage(20);
    s.Op(kMakeBox, {Imm(1), Imm(100), Imm(440), Imm(300), Imm(40), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)});
    s.Op(kMakeBox, {Imm(2), Imm(100), Imm(500), Imm(900), Imm(160), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)});
    s.Op(kSetBoxes, {Imm(0), Imm(1), Imm(2)});
  }
  static void Say(ScriptBuilder& s, const std::string& name, const std::string& text, uint32_t id,
                  uint32_t flags) {
    s.Op(kMessage, {0u, name.empty() ? 0u : s.Text(name), s.Text(text), id, flags, Imm(0)});
  }
  SYSSETTINGS saved_{};
  std::filesystem::path folder_;
  std::string savedFolder_;
};

std::string TextOf(int32_t id) {
  const char* t = CTextBox::GetText(TextBoxes_Find(id));
  return t ? t : "";
}

TEST_F(MessageCommands, NameAndTextReachTheirBoxesWithReadMarks) {
  ScriptBuilder s;
  Window(s);
  Say(s, S("key＠Mina"), S("Hello there."), 7, kRevealThenClick);
  s.Op(kAssign, {Var(1, 0), Imm(1)});
  Say(s, "", S("Again."), 7, kRevealThenClick);  // the same message: read now
  s.Op(kAssign, {Var(1, 0), Imm(2)}).Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ReadFlags();
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitRevealThenClick; }, 10));
  EXPECT_EQ(TextOf(1), "Mina");  // the display part after the mark
  EXPECT_EQ(TextOf(2), "Hello there.");
  EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(1)));
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 1);
  EXPECT_EQ(MsgWin_IsRead(), 0);
  EXPECT_TRUE(SystemData_IsMessageRead(7));
  // The reveal ends on its own frame and leaves the click wait; a click goes on.
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitClick; }, 100));
  EXPECT_EQ(h.Bank(1, 0), 0);
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 5));
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitRevealThenClick; }, 10));
  EXPECT_EQ(MsgWin_IsRead(), 1);
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(1))) << "no name: the name box hides";
  ASSERT_GE(Entries().size(), 2u) << "both messages were recorded";
  EXPECT_TRUE(Entries()[0]->Committed()) << "the click committed the first";
}

TEST_F(MessageCommands, EnterFinishesTheRevealThenAdvances) {
  ScriptBuilder s;
  Window(s);
  Say(s, "", S("A long line that reveals slowly, one glyph after another."), 3, kRevealThenClick);
  s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitRevealThenClick; }, 10));
  h.Key(h.Passes() + 1, PLAT_VK_RETURN);
  h.Run(1);
  EXPECT_EQ(h.WaitState(), kWaitClick) << "the reveal is finished, the click wait follows";
  EXPECT_FALSE(TextBoxes_AnyRevealing());
  h.Key(h.Passes() + 1, PLAT_VK_RETURN);
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 5));
}

TEST_F(MessageCommands, CtrlHeldSkipsAndAutoModeAdvancesAfterItsWait) {
  for (const bool useAuto : {false, true}) {
    SCOPED_TRACE(useAuto ? "auto" : "ctrl");
    ScriptBuilder s;
    Window(s);
    Say(s, S("Mina"), S("abcd"), 1, kRevealThenClick);  // 4 characters: 200 ms in auto mode
    s.Op(kAssign, {Var(1, 0), Imm(1)});
    Say(s, S("Mina"), S("efgh"), 2, kRevealThenClick);
    s.Op(kAssign, {Var(1, 0), Imm(2)}).Op(kHalt);
    CHarness h;
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    if (useAuto)
      ReadCtl_Auto(6, 0);
    else
      h.KeyDown(1, PLAT_VK_CONTROL);
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 2; }, 200)) << "no click was needed";
    if (useAuto) {
      EXPECT_EQ(AutoWait, 0u);  // cleared at the end of the last click wait
      EXPECT_GE(h.Now(), 400u) << "each message waited its automatic wait";
    }
    ReadControl = 0;
    MsgWin_Reset();
  }
}

TEST_F(MessageCommands, RecordOnlyMessagesShowNowhereAndDoNotWait) {
  ScriptBuilder s;
  Window(s);
  Say(s, S("Mina"), S("Quietly noted."), 4, kRecordOnly);
  s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ReadFlags();
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 3));
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(1)));
  EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(2)));
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "the window was not shown";
  const std::vector<const CBacklogEntry*> entries = Entries();
  ASSERT_EQ(entries.size(), 1u) << "recorded all the same";
  EXPECT_EQ(entries[0]->nameBoxId, 1);
  EXPECT_EQ(entries[0]->textBoxId, 2);
  EXPECT_EQ(EntryText(entries[0]), "Quietly noted.");
  EXPECT_TRUE(entries[0]->Committed());
  EXPECT_FALSE(SystemData_IsMessageRead(4)) << "no read state";
}

TEST_F(MessageCommands, ContinuousModeAppendsOnANewLine) {
  ScriptBuilder s;
  Window(s);
  s.Op(kContinuousOn);
  Say(s, "", S("First."), 1, kInstant);
  Say(s, "", S("Second."), 2, kInstant);
  s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 10));
  CTextBox* box = TextBoxes_Find(2);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(2), "First.");
  const auto* row1 = reinterpret_cast<const char*>(box->codes.data() + box->columns);
  EXPECT_EQ(std::string(row1), "Second.") << "the second message starts the second row";
  const std::vector<const CBacklogEntry*> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(EntryText(entries[0]), "First.");
  // Printed on in the same box: its entry holds its own text, from the page mark on.
  int32_t length = 0;
  EXPECT_EQ(EntryText(entries[1], &length), "Second.");
  EXPECT_LT(length, box->cells) << "not the whole box";
}

TEST_F(MessageCommands, AMessageWhileTheBacklogIsOpenWaitsAFrameAndRunsAfterwards) {
  ScriptBuilder s;
  Window(s);
  Say(s, "", S("Later."), 1, kInstant);
  s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  BacklogView.open = 1;  // opened by a handler before the message
  EXPECT_EQ(h.Run(10), 10) << "the loop kept running";
  EXPECT_EQ(h.Bank(1, 0), 0);
  EXPECT_EQ(TextOf(2), "");
  BacklogView.open = 0;
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 5));
  EXPECT_EQ(TextOf(2), "Later.");
}

}  // namespace
