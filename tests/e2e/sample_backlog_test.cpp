// The sample game's backlog as a new player finds it, through the real frame loop on the
// virtual clock: in the click wait after the fourth line the wheel turned away opens the past lines
// over the darkened scene, one card each with the speaker's name, and a scroll bar since they
// are taller than the screen; the wheel scrolls them, turned back at the newest line it closes
// the view, and the story goes on from the same click wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "platform/crt.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_fixture.h"
#include "text/text_system.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/scroll_bar.h"

namespace fs = std::filesystem;

namespace {

class SampleBacklog : public SampleGameTest {
 protected:
    // Without the movie library the story starts at once.
  void SetUp() override { CopyGame("e2e_sample_backlog", kSampleWithoutMovieLibrary); }
  void Wheel(int delta) {
    h_.At(h_.Passes() + 1, [delta] { PlatHeadless_Wheel(delta); });
    h_.Run(2);
  }
  static std::map<int32_t, int32_t> Tops() {
    std::map<int32_t, int32_t> out;
    for (int32_t i = 0; i < kBacklogViewSlots; ++i) {
      int32_t entry, top;
      if (Backlog_ViewSlotAt(i, &entry, &top)) out[entry] = top;
    }
    return out;
  }

};

TEST_F(SampleBacklog, TheWheelOpensThePastLinesWhichScrollAndClose) {
  StartStory();
  // The fourth line waits for a click; it is in the backlog with the three before it.
  ASSERT_TRUE(h_.RunUntil([&] { return Backlog_CommittedCount() == 4 && h_.WaitState() == kWaitClick; }, 3000));
  const uint32_t at = h_.Offset();

  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  EXPECT_EQ(h_.Level(), 1);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "the message window steps aside";
  CScrollBar* bar = BacklogView.scrollBar;
  ASSERT_NE(bar, nullptr) << "four cards are taller than the screen";
  EXPECT_EQ(bar->IsShown(), 1);
  EXPECT_EQ(bar->Maximum(), 70);
  // Newest at the bottom: the narration of the first line is cut by the top edge.
  EXPECT_EQ(Tops(), (std::map<int32_t, int32_t>{{1, 489}, {2, 303}, {3, 117}, {4, -25}}));
  h_.Run(2);
  std::vector<uint32_t> px(size_t{1280} * 720);
  ASSERT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
  EXPECT_TRUE(Golden_Match("e2e/backlog_view", Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 1280, 720,
                                                            1280 * 4)));

  // Away from the player: one step of 40 towards the older lines; back again; back once more
  // at the newest line: closed.
  Wheel(120);
  EXPECT_EQ(bar->Value(), 40);
  EXPECT_EQ(Tops().at(4), 15);
  Wheel(-120);
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_EQ(BacklogView.open, 1);
  Wheel(-120);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(bar->IsShown(), 0);
  EXPECT_EQ(h_.Level(), 0);
  EXPECT_EQ(h_.WaitState(), kWaitClick);
  EXPECT_EQ(h_.Offset(), at);
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 1) << "the window is back";

  // The story goes on: a click brings the fifth line, which joins the backlog once shown.
  h_.Click(h_.Passes() + 1);
  ASSERT_TRUE(h_.RunUntil([] { return Backlog_CommittedCount() == 5; }, 200));
}

// The "Talk" bubble (button group 1) as the player sees it: shown, and its picture drawn.
bool TalkBubbleShows() {
  CButton* group = ButtonGroups[1];
  CDisplayObject* bubble = group ? group->GetObject(0) : nullptr;
  return group && group->IsShown() && bubble && (bubble->cur.visibility & (VIS_ANIM | VIS_SCRIPT)) == (VIS_ANIM | VIS_SCRIPT);
}

// A line's jump button takes the story back to that line with the scene it had: the "Talk"
// bubble, shown at every line, is there again and stays while the story goes on.
TEST_F(SampleBacklog, AJumpBackToAnEarlierLineKeepsTheTalkBubble) {
  StartStory();
  ASSERT_TRUE(h_.RunUntil([&] { return Backlog_CommittedCount() == 4 && h_.WaitState() == kWaitClick; }, 3000));
  ASSERT_TRUE(TalkBubbleShows());
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  // Entries count back from the newest: entry 3 is the second line. Its jump button stands 30,
  // 58 into its card.
  const int32_t top = Tops().at(3);
  h_.MoveTo(h_.Passes() + 1, 30 + 36, top + 58 + 20);
  h_.Click(h_.Passes() + 2, 30 + 36, top + 58 + 20);
  ASSERT_TRUE(h_.RunUntil([] { return BacklogView.open == 0; }, 5));
  EXPECT_EQ(Backlog_CommittedCount(), 1) << "back at the second line: only the first is before it";
  EXPECT_TRUE(TalkBubbleShows()) << "right after the jump";
  ASSERT_TRUE(h_.RunUntil([&] { return Backlog_CommittedCount() == 3; }, 1000));
  EXPECT_TRUE(TalkBubbleShows()) << "as the story goes on";
}

}  // namespace
