// A fixture for the widget commands (category 0x01): the graphic-object fixture's engine with
// the backlog made, every widget table empty before a test and freed after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfxcmd_fixture.h"
#include "support/script_builder.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/scroll_bar.h"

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

  // Deletes every widget.
  void Reset();

 private:
  bool endedEarly_ = false;
};

// The operand word of a file number or any raw word, for readability.
inline uint32_t RawWord(int32_t v) { return static_cast<uint32_t>(v); }
