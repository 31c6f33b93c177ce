// Read control: the skip and auto controllers as command sequences (the ReadControl word and the
// calls on the linked buttons), the automatic wait and the default wait per kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/seam_trace.h"
#include "core/sys_settings.h"
#include "ui/button.h"
#include "ui/read_control.h"

namespace {

// The slot indexes ButtonGroups, and the entry comes back as the argument in logged calls such as
// "Check(7)". They differ so that a mix-up would show.
constexpr int32_t kSlot = 3;
constexpr int32_t kEntry = 7;

// Puts one button group into a slot and logs the calls made on it, so a test can compare the
// ReadControl word together with what the linked button was told.
class ReadControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReadControl = 0;
    ReadCtlState = READCONTROLSTATE{0, -1, 0, 0, -1, 0, 1, 0, 0};
    AutoModeSettings = 0;
    ConfigFlags = 0;
    ClickMarkFile = -1;
    SysSettings.autoClickMark = -1;
    // The group is created before the hook is set, so its construction leaves nothing in the log.
    ButtonGroups[kSlot] = new CButton(kSlot, 0, "read");
    Seam_SetHook([this](const SEAMCALL& c, int64_t*) {
      const std::string name = c.name;
      // The destructor is turned away here, before args[1] is read for the entry number.
      if (name.rfind("CButton::", 0) != 0 || name == "CButton::~CButton") return;
      // Nine characters are the length of "CButton::", so a call of CButton::Check for entry 7
      // becomes "Check(7)".
      log.push_back(name.substr(9) + "(" + std::to_string(c.args[1]) + ")");
    });
  }
  void TearDown() override {
    Seam_SetHook(nullptr);
    delete ButtonGroups[kSlot];
    ButtonGroups[kSlot] = nullptr;
  }
  // Links the skip button in three commands: 1 gives the group, 2 the entry and 3 the code.
  void LinkSkip(uint32_t code) {
    ReadCtl_Skip(1, kSlot);
    ReadCtl_Skip(2, kEntry);
    ReadCtl_Skip(3, static_cast<int32_t>(code));
  }
  std::vector<std::string> log;
};

using Steps = std::vector<std::pair<uint32_t, int32_t>>;

// One row: the state before, the commands to run in order as command and value, then the expected
// word and button calls.
struct SKIPCASE {
  const char* what;
  uint32_t code;       // the linked button's code
  int32_t unread;      // the unread flag before the steps
  uint32_t before;     // ReadControl before
  Steps steps;
  uint32_t after;
  std::vector<std::string> calls;
};

// In the word, 0x01 is skip-all, 0x02 read skip and 0x04 Ctrl, while 0x40 and 0x80 mark the
// persistent forms. Codes ending in 1 to 4 go with commands 11 to 14. Command 4 acts only while
// something skips, so 0x40 alone survives it; command 5 makes no such test and clears it.
TEST_F(ReadControlTest, SkipCommandSequences) {
  const std::vector<SKIPCASE> cases = {
      {"read skip starts on a read message", 0xFFFF0001u, 0, 0, {{11, 0}}, 0x02, {"Check(7)"}},
      {"read skip refused on an unread message", 0xFFFF0001u, 1, 0, {{0xFFFF0001u, 0}}, 0, {}},
      {"read skip reaching an unread message stops and disables",
       0xFFFF0001u, 0, 0x02, {{9, 0}}, 0, {"Uncheck(7)", "Disable(7)"}},
      {"the next read message enables the button but does not resume",
       0xFFFF0001u, 0, 0x02, {{9, 0}, {10, 0}}, 0, {"Uncheck(7)", "Disable(7)", "Enable(7)"}},
      {"persistent read skip resumes at the next read message",
       0xFFFF0002u, 0, 0, {{12, 0}, {9, 0}, {10, 0}}, 0x42, {"Check(7)"}},
      {"persistent read skip on an unread message waits for a read one",
       0xFFFF0002u, 1, 0, {{12, 0}, {10, 0}}, 0x42, {"Check(7)"}},
      {"an unread message with a value only sets the flag", 0xFFFF0001u, 0, 0x02, {{9, 1}}, 0x02, {}},
      {"a choice stops skip-all", 0xFFFF0003u, 0, 0, {{13, 0}, {7, 0}}, 0, {"Check(7)", "Uncheck(7)"}},
      {"a choice does not stop persistent skip-all", 0xFFFF0004u, 0, 0, {{14, 0}, {7, 0}}, 0x81, {"Check(7)"}},
      {"stop when skipping clears the low byte", 0xFFFF0004u, 0, 0xC3, {{4, 0}}, 0, {"Uncheck(7)"}},
      {"stop when not skipping does nothing", 0xFFFF0004u, 0, 0x40, {{4, 0}}, 0x40, {}},
      {"stop without the test", 0xFFFF0004u, 0, 0x40, {{5, 0}}, 0, {"Uncheck(7)"}},
      {"stop everything on an unread message disables the read button",
       0xFFFF0001u, 1, 0x02, {{8, 0}}, 0, {"Uncheck(7)", "Disable(7)"}},
      {"Ctrl is cleared by a stop", 0xFFFF0003u, 0, 0x04 | 0x01, {{4, 0}}, 0, {"Uncheck(7)"}},
      {"a read skip that is not persistent ends at command 6",
       0xFFFF0001u, 0, 0x02, {{6, 0}}, 0, {"Disable(7)"}},
      {"a persistent read skip survives command 6", 0xFFFF0002u, 0, 0x42, {{6, 0}}, 0x42, {}},
      {"in line while skipping", 0xFFFF0003u, 0, 0x01, {{15, 0}}, 0x01, {"Enable(7)", "Check(7)"}},
      {"in line: read button on an unread message", 0xFFFF0001u, 1, 0, {{15, 0}}, 0, {"Disable(7)"}},
      {"in line: persistent button", 0xFFFF0002u, 0, 0x40, {{15, 0}}, 0x40, {"Enable(7)", "Check(7)"}},
      {"in line: skip-all button", 0xFFFF0003u, 0, 0, {{15, 0}}, 0, {"Enable(7)", "Uncheck(7)"}},
  };
  for (const SKIPCASE& c : cases) {
    SCOPED_TRACE(c.what);
    LinkSkip(c.code);
    // Command 0 sets the unread flag, replacing what the row before left; the code is then sent
    // again with that flag in force.
    ReadCtl_Skip(0, c.unread);
    ReadCtl_Skip(3, static_cast<int32_t>(c.code));
    // Set after linking, so that the row starts from exactly this word whatever the linking
    // commands did to it.
    ReadControl = c.before;
    log.clear();
    for (const auto& [op, value] : c.steps) ReadCtl_Skip(static_cast<int32_t>(op), value);
    EXPECT_EQ(ReadControl, c.after);
    EXPECT_EQ(log, c.calls);
  }
}

// Command 13 starts skip-all and 5 stops it, so the word returns to 0; with the group dropped,
// neither may touch a button.
TEST_F(ReadControlTest, UnlinkedButtonsAreLeftAlone) {
  LinkSkip(0xFFFF0003u);
  ReadCtl_Skip(3, 0);  // code 0 drops the group
  log.clear();
  ReadCtl_Skip(13, 0);
  ReadCtl_Skip(5, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ReadControl, 0u);
}

TEST_F(ReadControlTest, AutoCommands) {
  ReadCtl_Auto(1, kSlot);
  ReadCtl_Auto(2, kEntry);
  ReadCtl_Auto(3, static_cast<int32_t>(kReadModeAuto));
  log.clear();
  // The mode's own code works as a command and turns auto mode on, like command 6.
  ReadCtl_Auto(static_cast<int32_t>(kReadModeAuto), 0);
  EXPECT_EQ(ReadControl, kReadAuto);
  ReadCtl_Auto(6, 0);  // already on: nothing
  // Command 7 brings the button in line with the present state: auto is on, so it is enabled and
  // checked. It accounts for the second and third entries of the log.
  ReadCtl_Auto(7, 0);
  ReadCtl_Auto(5, 0);
  EXPECT_EQ(ReadControl, 0u);
  ReadCtl_Auto(5, 0);  // already off: nothing
  EXPECT_EQ(log, (std::vector<std::string>{"Check(7)", "Enable(7)", "Check(7)", "Uncheck(7)"}));
  // The kind goes into bits 24 to 27 of ConfigFlags, where ReadCtl_DefaultAutoWait finds it.
  ReadCtl_Auto(4, 3);
  EXPECT_EQ((ConfigFlags >> 24) & 15, 3);
  // Command 0 takes away the auto bit only; skip-all stays on.
  ReadControl = kReadAuto | 0x01;
  ReadCtl_Auto(0, 0);
  EXPECT_EQ(ReadControl, 0x01u);
}

// The setting 5 stands for 50 ms a character, so 40 characters make 2000. Without the extra bits
// the shorter of voice and text counts: 1500 against 2000 gives 1500, and 2500 against 2000 gives
// 2000. A voice of 0 means there is none.
TEST_F(ReadControlTest, AutoWaitFollowsTextAndVoice) {
  struct CASE {
    const char* what;
    int32_t settings;
    int32_t voice, characters;
    uint32_t wait;
  };
  const CASE cases[] = {
      {"voice shorter than the text: the voice", 5, 1500, 40, 1500},
      {"voice shorter, bit 24: the text", 5 | 0x1000000, 1500, 40, 2000},
      {"no voice: the text", 5, 0, 40, 2000},
      {"voice longer than the text: the text", 5, 2500, 40, 2000},
      {"voice longer, bit 26: the voice", 5 | 0x4000000, 2500, 40, 2500},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    AutoModeSettings = c.settings;
    ReadCtl_AutoWait(1, c.voice, c.characters);
    EXPECT_EQ(AutoWait, c.wait);
    // Cleared so that the next value can come only from the remembered voice and length.
    AutoWait = 0;
    ReadCtl_AutoWait(4, 0, 0);  // recomputed from what was remembered
    EXPECT_EQ(AutoWait, c.wait);
  }
  AutoModeSettings = 5;
  // Command 0 forgets the last message; otherwise the 10 characters below would be added to the 40
  // from the table.
  ReadCtl_AutoWait(0, 0, 0);
  ReadCtl_AutoWait(2, 0, 10);   // appended text, nothing remembered: 500
  EXPECT_EQ(AutoWait, 500u);
  ReadCtl_AutoWait(2, 0, 30);   // added to what was remembered: 40 characters
  EXPECT_EQ(AutoWait, 2000u);
  ReadCtl_AutoWait(2, 1500, 40);  // a voice: as a new message
  EXPECT_EQ(AutoWait, 1500u);
  ReadCtl_AutoWait(2, 0, 100);  // a voice is remembered: nothing changes
  EXPECT_EQ(AutoWait, 1500u);
}

// Kind 0 takes ten times the setting, 7 x 10 = 70 ms, and kinds 1 to 3 are fixed times. Kind 9 is
// outside the known ones and gets the 3000 of kind 2.
TEST_F(ReadControlTest, DefaultAutoWaitByKind) {
  AutoModeSettings = 7;
  const std::pair<int32_t, uint32_t> kinds[] = {{0, 70}, {1, 1000}, {2, 3000}, {3, 5000}, {9, 3000}};
  for (const auto& [kind, ms] : kinds) {
    ConfigFlags = kind << 24;
    EXPECT_EQ(ReadCtl_DefaultAutoWait(), ms) << "kind " << kind;
  }
}

}  // namespace
