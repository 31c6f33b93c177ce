// The sample game's mini-game corner, played through the real frame loop on the virtual clock:
// the menu after the scene, choosing with the arrows, Space starting the chosen game (a probe
// stands in for it), a payment added to the total, Esc back to the menu, and the corner ending
// by itself after ten seconds without input.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/window.h"
#include "vm/variables.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "support/mg_probe_game.h"

namespace fs = std::filesystem;

namespace {

TEST(SampleMiniGameCorner, ChooseStartPayStopAndIdleOut) {
  const fs::path dir = SampleGame_TempDir("e2e_sample_minigame");
  ASSERT_TRUE(SampleGame_Copy(dir, kSampleWithoutMovieLibrary));

  CProbeGame fishing;
  CProbeGameSlot slot(3, &fishing);
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    // The corner: b1[22] counts its idle steps, b1[21] is the chosen game.
    ASSERT_TRUE(SampleGame_GoToCorner());
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 22) > 0; }, 200));
    EXPECT_EQ(h.Bank(1, 21), 1);
    int p = h.Passes();
    h.Key(p + 2, PLAT_VK_DOWN);
    h.Key(p + 4, PLAT_VK_DOWN);
    h.Key(p + 6, PLAT_VK_UP);
    h.Key(p + 8, PLAT_VK_UP);
    h.Key(p + 10, PLAT_VK_UP);  // from the first to the last
    h.Run(12);
    EXPECT_EQ(h.Bank(1, 21), 7);
    p = h.Passes();
    h.Key(p + 2, PLAT_VK_DOWN);
    h.Key(p + 4, PLAT_VK_DOWN);
    h.Key(p + 6, PLAT_VK_DOWN);  // from the last to the first, then on to the third
    h.Key(p + 10, PLAT_VK_SPACE);
    h.Run(12);
    EXPECT_EQ(h.Bank(1, 21), 3);
    ASSERT_EQ(fishing.Count("start"), 1);
    EXPECT_EQ(fishing.events[0], (CProbeGame::EVENT{"start", 1, 1, 0}));
    EXPECT_TRUE(MiniGame_IsActive());

    // The game pays twice (fishing: 200 per point); the corner totals and clears each.
    MiniGame_PayReward(5, 50);
    h.Run(20);
    MiniGame_PayReward(5, 1);
    h.Run(20);
    EXPECT_EQ(h.Bank(2, 1901), 10200) << "the total of both payments";
    EXPECT_EQ(h.Bank(2, 1900), 0);
    EXPECT_EQ(Int64Slots[900], 0);

    // Esc stops the game and the menu is back.
    p = h.Passes();
    h.Key(p + 2, PLAT_VK_ESCAPE);
    h.Run(4);
    EXPECT_FALSE(MiniGame_IsActive());
    EXPECT_EQ(fishing.Count("end"), 1);
    EXPECT_EQ(h.Bank(1, 23), 0);

    // No more input: the corner ends within about ten seconds, then the old ending.
    const uint32_t idle = h.Now();
    h.Run(2000);
    EXPECT_TRUE(h.Ended());
    EXPECT_GE(h.Now() - idle, 9500u);
    EXPECT_LT(h.Now() - idle, 13000u);
  }
  SampleGame_Remove(dir);
}

}  // namespace
