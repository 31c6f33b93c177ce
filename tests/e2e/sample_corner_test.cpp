// The sample game's mini-game corner as the player sees it, on the software device through the
// real frame loop: the menu on its night backdrop with the chosen game's band on the chosen row
// and the framed place where the board will stand (golden frame), then a game's board in that
// place with the frame round it and the hint changed (golden frame), and the menu again after Esc.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_texture.h"
#include "graphics/scene_list.h"
#include "minigame/minigame.h"
#include "platform/window.h"
#include "support/golden.h"
#include "support/sample_fixture.h"
#include "text/text_box.h"

namespace {

class SampleCorner : public SampleGameTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_corner", kSampleWithoutMovieLibrary); }
  void TearDown() override {
    MiniGame_Stop();
    SampleGameTest::TearDown();
  }
  RGBAIMAGE Screen() {
    std::vector<uint32_t> px(size_t{1280} * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 1280, 720, 1280 * 4);
  }
  // The top of the chosen game's band (object 21).
  static float BandY() {
    const CDisplayObject* band = SceneList_FindById(21);
    return band ? band->cur.y : -1.0f;
  }
  static bool PlaceHintShown() {
    CTextBox* box = TextBoxes_Find(11);
    return box && CTextBox::IsShown(box);
  }
};

TEST_F(SampleCorner, TheMenuBesideTheFramedBoardPlaceAndAGameInIt) {
  StartStory();
  ASSERT_TRUE(SampleGame_GoToCorner());
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Bank(1, 22) > 0; }, 200)) << "the corner";
  h_.Run(12);
  EXPECT_EQ(BandY(), 123.0f) << "the band on the first row";
  EXPECT_TRUE(PlaceHintShown());

  // Two steps down: the band follows to the third row (the fishing game).
  h_.Key(h_.Passes() + 2, PLAT_VK_DOWN);
  h_.Key(h_.Passes() + 4, PLAT_VK_DOWN);
  h_.Run(12);
  ASSERT_EQ(h_.Bank(1, 21), 3);
  EXPECT_EQ(BandY(), 123.0f + 2 * 64.0f);
  EXPECT_TRUE(Golden_Match("e2e/corner_menu", Screen()));

  // Back up to the box-pushing game and start it: its board stands in the framed place, the
  // place's own words step aside at once and the hint says how to go back.
  h_.Key(h_.Passes() + 2, PLAT_VK_UP);
  h_.Key(h_.Passes() + 4, PLAT_VK_UP);
  h_.Run(8);
  ASSERT_EQ(h_.Bank(1, 21), 1);
  h_.Key(h_.Passes() + 2, PLAT_VK_SPACE);
  ASSERT_TRUE(h_.RunUntil([&] { return MiniGame_IsActive(); }, 20));
  EXPECT_FALSE(PlaceHintShown());
  ASSERT_TRUE(h_.RunUntil([&] { return MiniGame_State() == 21; }, 200)) << "the stage select";
  h_.Run(30);
  EXPECT_EQ(BandY(), 123.0f);
  EXPECT_TRUE(Golden_Match("e2e/corner_board", Screen()));

  // Esc: the game stops and the place says what it is for again.
  h_.Key(h_.Passes() + 2, PLAT_VK_ESCAPE);
  h_.Run(12);
  EXPECT_FALSE(MiniGame_IsActive());
  EXPECT_TRUE(PlaceHintShown());
}

}  // namespace
