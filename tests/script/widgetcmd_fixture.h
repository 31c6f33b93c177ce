// A fixture for the widget commands (category 0x01): the graphic-object fixture's engine, with
// every call into a widget written down as text at the moment it is made: the widget by its
// table ("g3" a button group, "bar2" a scroll bar, "list" the choice list, "panel7" a menu
// panel by key), numbers as they are, any other pointer as "*". The descriptions handed to the
// widgets are copied as they were at the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfxcmd_fixture.h"
#include "support/script_builder.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/scroll_bar.h"

// A button or choice-style description with its names copied.
struct SEENBUTTON {
  BUTTONDESC desc;
  std::string image;
};
struct SEENSTYLE {
  CHOICESTYLEDESC desc;
  std::string hoverImage, frameImage, showSound, hoverSound, decideSound;
};

class WidgetCmdTest : public GfxCmdTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs every instruction of the scenario in turn, waits or not, from a wait state of
  // startWait. Returns the instructions run; the last one ended the script when it is not the
  // end of the code (ended() says which).
  int RunAll(const ScriptBuilder& s, int32_t startWait = 0);
  // The script ended before the end of its code (an operand named no valid source).
  bool EndedEarly() const { return endedEarly_; }

  // Deletes every widget and forgets the calls.
  void Reset();

  std::vector<std::string> trace;  // widget calls in order
  std::vector<SEENBUTTON> buttons;
  std::vector<SEENSTYLE> styles;
  std::vector<std::vector<uint8_t>> barDescs;   // 188 bytes each
  std::vector<std::vector<uint8_t>> itemDescs;  // 88 bytes each

 private:
  void Record(const SEAMCALL& c);
  bool endedEarly_ = false;
};

// The operand word of a file number or any raw word, for readability.
inline uint32_t RawWord(int32_t v) { return static_cast<uint32_t>(v); }
