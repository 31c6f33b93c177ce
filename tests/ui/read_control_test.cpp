// Read control: the skip and auto controllers as command sequences (the ReadControl word and the
// state they leave the linked button in), the automatic wait and the default wait per kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/sys_settings.h"
#include "ui/button.h"
#include "ui/read_control.h"
#include "ui_fixture.h"

namespace {

constexpr int32_t kSlot = 3;
constexpr int32_t kEntry = 7;

// A real button group in slot 3 whose entry 7 is the linked mode button.
class ReadControlTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (HasFatalFailure()) return;
    Image("mode", 40, 20);
    ReadControl = 0;
    ReadCtlState = READCONTROLSTATE{kReadNoGroup, -1, 0, kReadNoGroup, -1, 0, 1, 0, 0};
    AutoModeSettings = 0;
    ConfigFlags = 0;
    ClickMarkFile = -1;
    SysSettings.autoClickMark = -1;
  }
  void TearDown() override {
    delete ButtonGroups[kSlot];
    ButtonGroups[kSlot] = nullptr;
    WidgetTest::TearDown();
  }
  // A fresh group whose mode button of code is in the given look ("checked", "unchecked",
  // either with ", disabled").
  void MakeButton(uint32_t code, const std::string& look) {
    delete ButtonGroups[kSlot];
    ButtonGroups[kSlot] = new CButton(kSlot, 0, "read");
    BUTTONDESC d{};
    d.image = "mode";
    d.right = 40;
    d.bottom = 20;
    d.code = static_cast<int32_t>(code);
    ASSERT_EQ(ButtonGroups[kSlot]->AddButton(kEntry, d), kEntry);
    SetLook(look);
  }
  void SetLook(const std::string& look) {
    CButton* g = ButtonGroups[kSlot];
    g->Enable(kEntry);
    if (look.rfind("checked", 0) == 0) g->Check(kEntry);
    if (look.find("disabled") != std::string::npos) g->SetState(kEntry, kButtonDisabled, 1);
    ASSERT_EQ(Look(), look);
  }
  std::string Look() const {
    const BUTTONENTRY* e = ButtonGroups[kSlot] ? ButtonGroups[kSlot]->Entry(kEntry) : nullptr;
    if (!e) return "none";
    std::string s = (e->flags & kButtonChecked) ? "checked" : "unchecked";
    if (e->state == kButtonDisabled) s += ", disabled";
    return s;
  }
  void LinkSkip(uint32_t code) {
    ReadCtl_Skip(1, kSlot);
    ReadCtl_Skip(2, kEntry);
    ReadCtl_Skip(3, static_cast<int32_t>(code));
  }
};

using Steps = std::vector<std::pair<uint32_t, int32_t>>;

struct SKIPCASE {
  const char* what;
  uint32_t code;       // the linked button's code
  int32_t unread;      // the unread flag before the steps
  uint32_t before;     // ReadControl before
  const char* from;    // the button before
  Steps steps;
  uint32_t after;
  const char* to;      // the button after
};

TEST_F(ReadControlTest, SkipCommandSequences) {
  const std::vector<SKIPCASE> cases = {
      {"read skip starts on a read message", 0xFFFF0001u, 0, 0, "unchecked", {{11, 0}}, 0x02, "checked"},
      {"read skip refused on an unread message", 0xFFFF0001u, 1, 0, "unchecked", {{0xFFFF0001u, 0}}, 0,
       "unchecked"},
      {"read skip reaching an unread message stops and disables",
       0xFFFF0001u, 0, 0x02, "checked", {{9, 0}}, 0, "unchecked, disabled"},
      {"the next read message enables the button but does not resume",
       0xFFFF0001u, 0, 0x02, "checked", {{9, 0}, {10, 0}}, 0, "unchecked"},
      {"persistent read skip resumes at the next read message",
       0xFFFF0002u, 0, 0, "unchecked", {{12, 0}, {9, 0}, {10, 0}}, 0x42, "checked"},
      {"persistent read skip on an unread message waits for a read one",
       0xFFFF0002u, 1, 0, "unchecked", {{12, 0}, {10, 0}}, 0x42, "checked"},
      {"an unread message with a value only sets the flag", 0xFFFF0001u, 0, 0x02, "checked", {{9, 1}}, 0x02,
       "checked"},
      {"skip-all starts", 0xFFFF0003u, 0, 0, "unchecked", {{13, 0}}, 0x01, "checked"},
      {"a choice stops skip-all", 0xFFFF0003u, 0, 0x01, "checked", {{7, 0}}, 0, "unchecked"},
      {"a choice does not stop persistent skip-all", 0xFFFF0004u, 0, 0, "unchecked", {{14, 0}, {7, 0}}, 0x81,
       "checked"},
      {"stop when skipping clears the low byte", 0xFFFF0004u, 0, 0xC3, "checked", {{4, 0}}, 0, "unchecked"},
      {"stop when not skipping does nothing", 0xFFFF0004u, 0, 0x40, "checked", {{4, 0}}, 0x40, "checked"},
      {"stop without the test", 0xFFFF0004u, 0, 0x40, "checked", {{5, 0}}, 0, "unchecked"},
      {"stop everything on an unread message disables the read button",
       0xFFFF0001u, 1, 0x02, "checked", {{8, 0}}, 0, "unchecked, disabled"},
      {"Ctrl is cleared by a stop", 0xFFFF0003u, 0, 0x04 | 0x01, "checked", {{4, 0}}, 0, "unchecked"},
      {"a read skip that is not persistent ends at command 6",
       0xFFFF0001u, 0, 0x02, "unchecked", {{6, 0}}, 0, "unchecked, disabled"},
      {"a persistent read skip survives command 6", 0xFFFF0002u, 0, 0x42, "unchecked", {{6, 0}}, 0x42,
       "unchecked"},
      {"in line while skipping", 0xFFFF0003u, 0, 0x01, "unchecked, disabled", {{15, 0}}, 0x01, "checked"},
      {"in line: read button on an unread message", 0xFFFF0001u, 1, 0, "unchecked", {{15, 0}}, 0,
       "unchecked, disabled"},
      {"in line: persistent button", 0xFFFF0002u, 0, 0x40, "unchecked, disabled", {{15, 0}}, 0x40, "checked"},
      {"in line: skip-all button", 0xFFFF0003u, 0, 0, "checked, disabled", {{15, 0}}, 0, "unchecked"},
  };
  for (const SKIPCASE& c : cases) {
    SCOPED_TRACE(c.what);
    MakeButton(c.code, c.from);
    LinkSkip(c.code);
    ReadCtl_Skip(0, c.unread);
    ReadCtl_Skip(3, static_cast<int32_t>(c.code));
    ReadControl = c.before;
    for (const auto& [op, value] : c.steps) ReadCtl_Skip(static_cast<int32_t>(op), value);
    EXPECT_EQ(ReadControl, c.after);
    EXPECT_EQ(Look(), c.to);
  }
}

TEST_F(ReadControlTest, UnlinkedButtonsAreLeftAlone) {
  MakeButton(0xFFFF0003u, "unchecked");
  LinkSkip(0xFFFF0003u);
  ReadCtl_Skip(3, 0);  // code 0 drops the group
  ReadCtl_Skip(13, 0);
  EXPECT_EQ(Look(), "unchecked");
  SetLook("checked");
  ReadCtl_Skip(5, 0);
  EXPECT_EQ(Look(), "checked");
  EXPECT_EQ(ReadControl, 0u);
}

TEST_F(ReadControlTest, AutoCommands) {
  MakeButton(kReadModeAuto, "unchecked");
  ReadCtl_Auto(1, kSlot);
  ReadCtl_Auto(2, kEntry);
  ReadCtl_Auto(3, static_cast<int32_t>(kReadModeAuto));
  ReadCtl_Auto(static_cast<int32_t>(kReadModeAuto), 0);
  EXPECT_EQ(ReadControl, kReadAuto);
  EXPECT_EQ(Look(), "checked");
  ButtonGroups[kSlot]->Uncheck(kEntry);
  ReadCtl_Auto(6, 0);  // already on: nothing
  EXPECT_EQ(Look(), "unchecked");
  SetLook("unchecked, disabled");
  ReadCtl_Auto(7, 0);  // in line: enabled and checked
  EXPECT_EQ(Look(), "checked");
  ReadCtl_Auto(5, 0);
  EXPECT_EQ(ReadControl, 0u);
  EXPECT_EQ(Look(), "unchecked");
  SetLook("checked");
  ReadCtl_Auto(5, 0);  // already off: nothing
  EXPECT_EQ(Look(), "checked");
  ReadCtl_Auto(4, 3);
  EXPECT_EQ((ConfigFlags >> 24) & 15, 3);
  ReadControl = kReadAuto | 0x01;
  ReadCtl_Auto(0, 0);
  EXPECT_EQ(ReadControl, 0x01u);
}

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
    AutoWait = 0;
    ReadCtl_AutoWait(4, 0, 0);  // recomputed from what was remembered
    EXPECT_EQ(AutoWait, c.wait);
  }
  AutoModeSettings = 5;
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

TEST_F(ReadControlTest, DefaultAutoWaitByKind) {
  AutoModeSettings = 7;
  const std::pair<int32_t, uint32_t> kinds[] = {{0, 70}, {1, 1000}, {2, 3000}, {3, 5000}, {9, 3000}};
  for (const auto& [kind, ms] : kinds) {
    ConfigFlags = kind << 24;
    EXPECT_EQ(ReadCtl_DefaultAutoWait(), ms) << "kind " << kind;
  }
}

}  // namespace
