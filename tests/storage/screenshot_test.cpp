// The screenshot file dialog as the player answers it: the bitmap extension added, the question
// before an existing file is replaced, cancelling, and the last path offered again.
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/platform.h"
#include "storage/screenshot.h"
#include "support/game_folder.h"

namespace {

class Screenshot : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    Plat_SelectBackend(PlatBackend::Headless);
    PlatHeadless_ClearBoxes();
    Screenshot_ForgetPath();
  }
  void TearDown() override {
    PlatHeadless_ClearBoxes();
    GameFolder::TearDown();
  }
};

const std::string kTitle =
    "\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x95\xDB\x91\xB6";

}  // namespace

TEST_F(Screenshot, ThePlayersAnswersDecideThePath) {
  char out[260];
  const std::string board = Path("board");
  PlatHeadless_QueueSaveFileAnswer(1, board);
  ASSERT_EQ(Screenshot_ChooseFileName(0, out, sizeof out), 1);
  EXPECT_EQ(std::string(out), board + ".bmp");
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  EXPECT_EQ(PlatHeadless_Boxes()[0].kind, PlatBoxKind::SaveFile);
  EXPECT_EQ(PlatHeadless_Boxes()[0].captionSjis, kTitle);
  EXPECT_EQ(PlatHeadless_Boxes()[0].textSjis, "") << "nothing chosen before";

  // The file exists now: No goes back to the dialog, whose next answer keeps its own extension.
  Write("board.bmp", "BM");
  PlatHeadless_ClearBoxes();
  PlatHeadless_QueueSaveFileAnswer(1, board);
  PlatHeadless_QueueBoxAnswer(PLAT_IDNO);
  PlatHeadless_QueueSaveFileAnswer(1, board + ".png");
  ASSERT_EQ(Screenshot_ChooseFileName(0, out, sizeof out), 1);
  EXPECT_EQ(std::string(out), board + ".png");
  ASSERT_EQ(PlatHeadless_Boxes().size(), 3u);
  EXPECT_EQ(PlatHeadless_Boxes()[0].textSjis, board + ".bmp") << "the last path is offered";
  EXPECT_EQ(PlatHeadless_Boxes()[1].kind, PlatBoxKind::Message);
  EXPECT_EQ(PlatHeadless_Boxes()[1].type & PLAT_MB_TYPEMASK, PLAT_MB_YESNO);

  // Yes replaces it; Cancel clears the output and returns 0; a path too long for the buffer too.
  PlatHeadless_QueueSaveFileAnswer(1, board + ".bmp");
  PlatHeadless_QueueBoxAnswer(PLAT_IDYES);
  EXPECT_EQ(Screenshot_ChooseFileName(0, out, sizeof out), 1);
  PlatHeadless_QueueSaveFileAnswer(0, "");
  EXPECT_EQ(Screenshot_ChooseFileName(0, out, sizeof out), 0);
  EXPECT_EQ(out[0], '\0');
  char tiny[4];
  PlatHeadless_QueueSaveFileAnswer(1, board);
  EXPECT_EQ(Screenshot_ChooseFileName(0, tiny, sizeof tiny), 0);
}
