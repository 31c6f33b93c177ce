// The sample game's message window as a player meets it: Space switches auto mode through the
// game's own handler, and on a second run the lines read before show the read mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/sample_fixture.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

namespace fs = std::filesystem;

namespace {

class SampleWindow : public SampleGameRunsTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_window"); }
  bool RunToFirstLine() {
    return h_->RunUntil([&] { return MsgWin_Show(0, 0, 1) == 1; }, 3000);
  }
};

TEST_F(SampleWindow, SpaceSwitchesAutoModeAndASecondRunShowsTheReadMark) {
  StartRun();
  ASSERT_TRUE(RunToFirstLine());
  EXPECT_EQ(MsgWin_IsRead(), 0) << "a first run: the line is new";
  h_->Key(h_->Passes() + 1, PLAT_VK_SPACE);
  h_->Run(2);
  EXPECT_NE(ReadControl & kReadAuto, 0u) << "Space: auto mode on";
  h_->Key(h_->Passes() + 1, PLAT_VK_SPACE);
  h_->Run(2);
  EXPECT_EQ(ReadControl & kReadAuto, 0u) << "Space again: off";
  h_->Run(5000);
  ASSERT_TRUE(h_->Ended()) << "the story ends by itself";

  // Without the save made at dusk the next run tells the story again.
  fs::remove(dir_ / "save" / "save000.sav");
  StartRun();
  ASSERT_TRUE(RunToFirstLine());
  EXPECT_EQ(MsgWin_IsRead(), 1) << "the line was read in the first run";
  h_->Run(5000);
  EXPECT_TRUE(h_->Ended());
}

}  // namespace
