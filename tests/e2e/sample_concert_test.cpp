// The concert in the sample game, played headless through the real frame loop and sound thread
// on the virtual clock: the corner's menu starts it, the start button opens stage 1, the notes
// are clicked (the long note held) on their frames as the music plays, the results pay twice the
// score into the corner's total, and the records reach the play data: a second run shows the
// unlocked stage 2 on the carousel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "minigame/concert_game.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "platform/sound/sound_device.h"
#include "platform/window.h"
#include "sound/sound.h"
#include "support/harness.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBoardX = 14, kBoardY = 40;

// The headless sound device plays only what is pulled from it: one pass of the mix, once the
// sound thread has served what was asked so far.
void PullPass() {
  constexpr uint32_t kFramesPerPass = 750;  // one pass (17 ms) at 44,100 Hz
  Sound_IsAnyVoicePlaying();
  std::vector<int16_t> mix(kFramesPerPass * 2, 0);
  PlatSound_RenderHeadless(mix.data(), kFramesPerPass);
  Sound_IsAnyVoicePlaying();
}

CMiniGameConcert* Concert() { return static_cast<CMiniGameConcert*>(MiniGame_GetGame(5)); }

// From the start of the sample game to the concert's selection screen through the corner's menu.
void OpenConcert(CHarness& h) {
  ASSERT_TRUE(SampleGame_GoToCorner());
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 22) > 0; }, 200));
  int p = h.Passes();
  for (int i = 0; i < 4; ++i) h.Key(p + 2 + 2 * i, PLAT_VK_DOWN);
  h.Key(p + 12, PLAT_VK_SPACE);
  h.Run(14);
  ASSERT_EQ(h.Bank(1, 21), 5);
  ASSERT_EQ(MiniGame_Type(), 5);
  ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 5; }, 300));
}

TEST(SampleConcert, StageOnePlayedOnTheBeatPaysAndUnlocksStageTwo) {
  const fs::path dir = SampleGame_TempDir("e2e_sample_concert");
  ASSERT_TRUE(SampleGame_Copy(dir, kSampleWithoutMovieLibrary));

  int32_t score = 0;
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    OpenConcert(h);
    CMiniGameConcert* g = Concert();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->stage, 1);
    EXPECT_FALSE(g->Stages().unlocked[2]);
    // The board takes clicks once the pointer is over it.
    h.MoveTo(h.Passes() + 1, kBoardX + 170, kBoardY + 600);
    h.Click(h.Passes() + 3, kBoardX + 170, kBoardY + 600);  // start
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 10; }, 300)) << MiniGame_State();
    const CONCERTCHART& chart = g->Chart();
    ASSERT_GE(chart.noteCount, 20);

    // Each note is clicked so that the update after the click reads its frame; the long note is
    // held until its release frame.
    const int x = kBoardX + 180, y = kBoardY + 300;
    h.MoveTo(h.Passes() + 1, x, y);
    int next = 0;
    bool holding = false;
    int32_t lastFrame = -1000;
    bool beforeMusic = true;
    for (int guard = 0; guard < 3000 && MiniGame_State() == 10; ++guard) {
      const int32_t f = g->MusicFrame();
      if (f >= 0) beforeMusic = false;
      EXPECT_GE(f, lastFrame) << "the music clock runs forward";
      lastFrame = f;
      const int pass = h.Passes() + 1;
      if (holding) {
        const CConcertNote& n = chart.notes[next - 1];
        if (n.releaseFrame - f <= 1) {
          h.Release(pass, x, y);
          holding = false;
        }
      } else if (next < chart.noteCount && chart.notes[next].noteFrame - f <= 1) {
        const CConcertNote& n = chart.notes[next++];
        if (n.IsLong()) {
          h.Press(pass, x, y);
          holding = true;
        } else {
          h.Click(pass, x, y);
        }
      }
      h.Run(1);
      PullPass();
    }
    EXPECT_FALSE(beforeMusic);
    EXPECT_EQ(next, chart.noteCount);
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 15; }, 200));
    score = g->Score().score;
    const int32_t* counts = g->Score().counts;
    EXPECT_EQ(counts[0] + counts[1], chart.noteCount) << "every note graded 5 or 4";
    EXPECT_GE(score, 15000);
    EXPECT_TRUE(g->Result().cleared);
    EXPECT_TRUE(g->Result().fullCombo);
    EXPECT_TRUE(g->Result().newlyUnlocked);

    // The unlock notice, a click, the result menu; the payment reaches the corner's total.
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 22; }, 600));
    h.Click(h.Passes() + 1, kBoardX + 180, kBoardY + 300);
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 16; }, 100));
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(2, 1901) != 0; }, 100));
    EXPECT_EQ(h.Bank(2, 1901), 2 * score);
    h.Key(h.Passes() + 1, PLAT_VK_ESCAPE);
    h.Run(4);
    EXPECT_FALSE(MiniGame_IsActive());
  }

  // The records were written with the play data and come back with it.
  ASSERT_TRUE(fs::exists(dir / "save" / "syssvkw.dat"));
  MgRecord_Clear();
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_TRUE(h.Start());
    const MGSCORERECORD* one = MgRecord_Find(3, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->best[0], score);
    EXPECT_EQ(one->game[6], 1);
    EXPECT_EQ(one->game[7], 1);
    EXPECT_EQ(one->game[8], 1);
    ASSERT_NE(MgRecord_Find(3, 2), nullptr);
    // Started at once this time, without playing the story up to the corner.
    MiniGame_Start(5, 1, 0);
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 5; }, 300));
    CMiniGameConcert* g = Concert();
    EXPECT_TRUE(g->Stages().unlocked[2]);
    bool shown = false;
    for (int i = 0; i < 7; ++i) shown = shown || g->Carousel(i) == 2;
    EXPECT_TRUE(shown);
    h.Key(h.Passes() + 1, PLAT_VK_RIGHT);  // the carousel turns to stage 2
    h.Run(20);
    EXPECT_EQ(g->stage, 2);
    EXPECT_EQ(MiniGame_State(), 5);
  }
  MgRecord_Clear();
  SampleGame_Remove(dir);
}

}  // namespace
