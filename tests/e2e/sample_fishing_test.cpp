// The fishing game of the sample game. Headless through the real frame loop on the virtual
// clock: from the corner's menu to the game's menu, go fishing at place 1, a bite, a release
// that strikes, a pointer path around the reel until the fish is landed; the payment reaches
// the corner's total, the play data keeps the counter and the item, and the next run's fish
// book shows the fish. On the software device: golden frames of the menu with its request and
// of the fight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/graphic_def.h"
#include "graphics/renderer.h"
#include "minigame/fishing_game.h"
#include "minigame/fishing_slots.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "platform/window.h"
#include "vm/variables.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "text/text_system.h"
#include "../minigame/board_fixture.h"

namespace fs = std::filesystem;

namespace {

fs::path GameDir() { return fs::path(MORVA_BINARY_DIR) / "game"; }

constexpr int32_t kLeft = 14, kTop = 40;  // the board on the screen

// A click on the board: the pointer comes over it first (the board takes the hover), then the
// button goes down and up.
void ClickBoard(CHarness& h, int32_t bx, int32_t by) {
  const int p = h.Passes();
  h.MoveTo(p + 1, kLeft + bx, kTop + by);
  h.Press(p + 2, kLeft + bx, kTop + by);
  h.Release(p + 3, kLeft + bx, kTop + by);
}

CMiniGameFishing* Game() { return dynamic_cast<CMiniGameFishing*>(MiniGame_GetGame(3)); }

TEST(SampleFishing, CatchAFishFromTheCornerAndFindItInTheNextRunsBook) {
  const fs::path dir = SampleGame_TempDir("e2e_sample_fishing");
  ASSERT_TRUE(SampleGame_Copy(dir, kSampleWithoutMovieLibrary));
  MgRecord_Clear();
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    CMiniGameFishing* game = Game();
    ASSERT_NE(game, nullptr) << "the program installs the fishing game as type 3";
    ASSERT_TRUE(SampleGame_GoToCorner());
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 22) > 0; }, 200)) << "the corner";
    int p = h.Passes();
    h.Key(p + 2, PLAT_VK_DOWN);
    h.Key(p + 4, PLAT_VK_DOWN);
    h.Key(p + 6, PLAT_VK_SPACE);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 4; }, 60)) << "the game's menu";
    EXPECT_EQ(MiniGame_Type(), 3);
    EXPECT_EQ(game->param, 1);
    EXPECT_GT(game->messages.count, 0) << "the requests of mg03_ini.txt";

    // Go fishing, place 1.
    ClickBoard(h, 100, 530);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 10; }, 10));
    ClickBoard(h, 60, 300);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 17; }, 100)) << "cast and settled";
    EXPECT_EQ(game->stage, 1);
    // Place 1 bites right after its 30-frame wait.
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 19; }, 40)) << "a bite";
    EXPECT_EQ(game->hooked.fishno, 1);
    ClickBoard(h, 180, 600);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 21; }, 5)) << "the release strikes";

    // Round and round the reel, one pointer sample a frame, until the fish is landed.
    p = h.Passes() + 1;
    h.MoveTo(p, kLeft + 185, kTop + 250);
    h.Press(p + 1, kLeft + 185, kTop + 250);
    constexpr int kSteps = 36 * 4;
    for (int i = 1; i <= kSteps; ++i) {
      const double a = 3.14159265358979 * 2.0 * i / 36.0;
      h.MoveTo(p + 1 + i, kLeft + 185 + static_cast<int>(std::lround(60.0 * std::sin(a))),
               kTop + 310 - static_cast<int>(std::lround(60.0 * std::cos(a))));
    }
    h.Release(p + kSteps + 2, kLeft + 185, kTop + 250);
    ASSERT_TRUE(h.RunUntil([&] { return game->state >= 24; }, kSteps + 10)) << "caught, fight " << game->fight;
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 26; }, 200)) << "the catch view";
    const MGCOUNTERRECORD* counters = MgRecord_FindCounters(5);
    ASSERT_NE(counters, nullptr);
    EXPECT_EQ(counters->counters[1], 1);
    EXPECT_EQ(MgItem_Count(4, 1), 1);
    // Score 10 at 200 a point, added to the corner's total.
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(2, 1901) == 2000; }, 30)) << h.Bank(2, 1901);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 16 || game->state == 17; }, 200)) << "the next wait";

    p = h.Passes();
    h.Key(p + 2, PLAT_VK_ESCAPE);
    h.Run(4);
    EXPECT_FALSE(MiniGame_IsActive());
  }
  // The window's end wrote the play data.
  const fs::path playData = dir / "save" / "syssvkw.dat";
  ASSERT_TRUE(fs::exists(playData)) << playData;
  EXPECT_GT(fs::file_size(playData), 0u);

  MgRecord_Clear();
  MgItem_ListDelete();
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    h.Run(2);
    const MGCOUNTERRECORD* counters = MgRecord_FindCounters(5);
    ASSERT_NE(counters, nullptr) << "read back from syssvkw.dat";
    EXPECT_EQ(counters->counters[1], 1);
    EXPECT_EQ(MgItem_Count(4, 1), 1);
    CMiniGameFishing* game = Game();
    ASSERT_NE(game, nullptr);
    MiniGame_Start(3, 1, 0);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 4; }, 10));
    ClickBoard(h, 320, 30);
    ASSERT_TRUE(h.RunUntil([&] { return game->state == 6; }, 10)) << "the fish book";
    EXPECT_EQ(game->known[0], 1) << "fish 1 is in the book";
    for (int k = 1; k < 100; ++k) EXPECT_EQ(game->known[k], 0) << k;
    EXPECT_EQ(game->HitTest(40, 100), 18) << "its cell opens its detail";
    MiniGame_Stop();
  }
  SampleGame_Remove(dir);
}

// ---- golden frames on the software device --------------------------------------------------

class SampleFishingFrames : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ASSERT_TRUE(fs::exists(GameDir() / "archive.dat")) << "the sample game is built into " << GameDir();
    for (const char* f : {"archive.dat", "archive.ini", "GameData.dat", "graphic.bin"})
      if (fs::exists(GameDir() / f)) fs::copy_file(GameDir() / f, root_ / f, fs::copy_options::overwrite_existing);
    StartDataFiles();
    StartGraphics();
    GraphicDefs_LoadFile();
    TextSys_Init();
    MiniGame_Init();
    // Every draw answers 0: the first request, the shortest wait, the first fish, still bobs.
    Util_TestHook_ResetRandom();
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
    MiniGame_SetGame(3, &game_);
  }
  void TearDown() override {
    MiniGame_Stop();
    MiniGame_SetGame(3, nullptr);
    MgRandom_SetHook(nullptr);
    D3DRender_TestHook_SetTrace(nullptr);
    TextSys_Shutdown();
    BoardTest::TearDown();
  }
  // One frame with the board drawn where the running game is shown.
  static void Frame() {
    D3DRender_TestHook_SetTrace([](RenderEvent e, int32_t) {
      if (e == RenderEvent::MiniGameDraw) MgBoard_Draw(0);
      if (e == RenderEvent::MiniGamePresent) MgBoard_Present();
    });
    D3DRender_DrawFrame(false, true, true);
    D3DRender_TestHook_SetTrace(nullptr);
  }
  static RGBAIMAGE Board() {
    const std::vector<uint32_t> screen = BackBuffer();
    std::vector<uint32_t> part(size_t{360} * 640);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x)
        part[static_cast<size_t>(y) * 360 + x] = screen[static_cast<size_t>(y + kTop) * 1280 + x + kLeft];
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), 360, 640, 360 * 4);
  }
  void Run(int n) {
    for (int i = 0; i < n; ++i) MiniGame_Update();
  }
  void Click(int32_t bx, int32_t by) {
    MiniGame_Click(1, kLeft + bx, kTop + by);
    MiniGame_Click(0, kLeft + bx, kTop + by);
  }
  CMiniGameFishing game_;
};

TEST_F(SampleFishingFrames, TheMenuWithItsRequestAndTheFight) {
  ASSERT_EQ(MiniGame_Start(3, 1, 0), 1);
  Run(2);
  ASSERT_EQ(game_.state, 4);
  EXPECT_NE(MgBoard_Glyph(0), nullptr) << "the request's first character";
  EXPECT_NE(game_.fontDc.font, nullptr);
  Frame();
  EXPECT_TRUE(Golden_Match("e2e/fishing_menu", Board()));

  Click(100, 530);
  Run(2);
  ASSERT_EQ(game_.state, 10);
  Click(60, 300);
  for (int i = 0; i < 200 && game_.state != 19; ++i) MiniGame_Update();
  ASSERT_EQ(game_.state, 19);
  Click(180, 600);
  Run(1);
  ASSERT_EQ(game_.state, 21);
  EXPECT_TRUE(MgBoard_IsVisible(kSlotReel));
  EXPECT_FALSE(MgBoard_IsVisible(kSlotFloat));
  Frame();
  EXPECT_TRUE(Golden_Match("e2e/fishing_fight", Board()));
}

TEST_F(SampleFishingFrames, AFishWithoutASectionShowsNoScoreLabelInItsDetail) {
  // A data text of one fish (a loose file is read before the archive's).
  Write("mg03_ini.txt", "[AJI]\nfishno = 1\nscore = 10\n");
  MgRecord_Clear();
  MgRecord_AddCounter(5, 1, 1);
  MgRecord_AddCounter(5, 2, 12);
  ASSERT_EQ(MiniGame_Start(3, 1, 0), 1);
  Run(2);
  Click(320, 30);
  Run(1);
  ASSERT_EQ(game_.state, 6);
  EXPECT_EQ(game_.known[0], 1);
  EXPECT_EQ(game_.known[1], 1);
  EXPECT_EQ(game_.known[2], 0);
  struct Case {
    int32_t x, y;
    bool label;
  };
  for (const Case c : {Case{40, 100, true}, Case{120, 100, false}}) {
    Click(c.x, c.y);
    Run(1);
    ASSERT_EQ(game_.state, 8);
    EXPECT_TRUE(MgBoard_IsUsed(kSlotFishPicture)) << c.x;
    EXPECT_TRUE(MgBoard_IsUsed(kSlotFishName)) << c.x;
    EXPECT_EQ(MgBoard_IsUsed(kSlotScoreLabel), c.label) << c.x;
    Click(c.x, c.y);  // any release closes it
    ASSERT_EQ(game_.state, 6);
    EXPECT_FALSE(MgBoard_IsUsed(kSlotFishPicture));
  }
  MiniGame_Stop();
  MgRecord_Clear();
}

}  // namespace
