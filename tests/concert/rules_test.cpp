// The concert game's rules alone: chart reading, the judging steps of tap and long notes with a
// fake music clock, grades and points, the pending long-note points, the score cap, the flight
// path, the carousel steps and the result rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigame/concert_rules.h"
#include "minigame/mg_record.h"

namespace {

// Runs a note frame by frame from 0 to its leave frame and beyond: a press is offered just before
// the update of frame pressAt, a release before frame releaseAt (-1: never). Every code but
// 0 and 2 is collected with its frame.
struct RUN {
  std::vector<std::pair<int32_t, int32_t>> codes;  // (frame, code)
  bool pressTaken = false;
  int32_t grades[2] = {99, 99};  // at the press's and the release's code 3
};

RUN Play(CConcertNote& n, int32_t pressAt, int32_t releaseAt = -1, int32_t last = 400) {
  RUN r;
  n.flags |= CONCERTNOTE_SHOWN;  // the game shows a note when it first comes due
  int taken = 0;
  for (int32_t f = -60; f <= last; ++f) {
    if (f == pressAt) r.pressTaken = n.Press();
    if (f == releaseAt) n.Release();
    const int32_t code = n.Judge(f);
    if (code == CONCERTJUDGE_TAKEN && taken < 2) r.grades[taken++] = n.Grade();
    if (code != CONCERTJUDGE_NOT_DUE && code != CONCERTJUDGE_FLYING && code != CONCERTJUDGE_FINISHED)
      r.codes.emplace_back(f, code);
    if (code == CONCERTJUDGE_LEFT) n.flags |= CONCERTNOTE_FINISHED;
  }
  return r;
}

TEST(ConcertRules, TapTimingGradesPointsAndMisses) {
  struct Case {
    int32_t offset;  // the frame that judges the press minus the note frame (a note becomes
                     // pressable at the update of frame -10, so -9 is the earliest)
    bool taken;
    int32_t grade;
    int32_t points;
    bool combo;  // the combo goes on
  };
  const Case cases[] = {
      {0, true, 5, 1000, true},  {-2, true, 5, 1000, true}, {3, true, 4, 500, true},  {-4, true, 4, 500, true},
      {5, true, 3, 300, true},   {8, true, 2, 100, true},   {-9, true, 1, 0, false}, {10, true, 1, 0, false},
      {11, false, 0, 0, false},  {-11, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    CConcertNote n;
    n.SetTiming(1000, 0, 0);  // frame 60
    ASSERT_EQ(n.noteFrame, 60);
    EXPECT_EQ(n.appearFrame, 10);
    EXPECT_EQ(n.leaveFrame, 120);
    const RUN r = Play(n, 60 + c.offset);
    if (c.taken) {
      EXPECT_TRUE(r.pressTaken);
    }
    CConcertScore s;
    s.combo = 3;
    if (c.taken) {
      ASSERT_EQ(r.codes.size(), 2u);
      EXPECT_EQ(r.codes[0], std::make_pair(60 + c.offset, int32_t{CONCERTJUDGE_TAKEN}));
      EXPECT_EQ(r.grades[0], c.grade);
      s.ApplyGrade(r.grades[0], 0);
    } else {
      // The window was closed for the click (or closed before the click was judged): a miss.
      ASSERT_EQ(r.codes.size(), 2u);
      EXPECT_EQ(r.codes[0], std::make_pair(71, int32_t{CONCERTJUDGE_MISSED}));
      EXPECT_EQ(n.Grade(), 0);
      s.BreakCombo();
    }
    EXPECT_EQ(r.codes.back(), std::make_pair(121, int32_t{CONCERTJUDGE_LEFT}));
    EXPECT_EQ(s.score, c.points);
    EXPECT_EQ(s.combo, c.combo ? 4 : 0);
  }
}

TEST(ConcertRules, LongNotePendingPointsTicksAndUnreleasedHold) {
  CConcertNote n;
  n.SetTiming(1000, 1000, 5);  // frames 60 to 120
  EXPECT_EQ(n.releaseFrame, 120);
  EXPECT_EQ(n.releaseClose, 130);
  EXPECT_EQ(n.leaveFrame, 170);
  const RUN r = Play(n, 61, 116);
  EXPECT_EQ(r.grades[0], -5);  // 1 frame late
  EXPECT_EQ(r.grades[1], 4);   // 4 frames early
  // Hold ticks every 20 frames between the press and the release.
  const std::vector<std::pair<int32_t, int32_t>> want = {
      {61, CONCERTJUDGE_TAKEN}, {81, CONCERTJUDGE_HOLD_TICK}, {101, CONCERTJUDGE_HOLD_TICK},
      {116, CONCERTJUDGE_TAKEN}, {171, CONCERTJUDGE_LEFT}};
  EXPECT_EQ(r.codes, want);

  CConcertScore s;
  s.score = 700;
  s.ApplyGrade(r.grades[0], 4);
  EXPECT_EQ(s.score, 700);
  EXPECT_EQ(s.pending, 1000);
  EXPECT_EQ(s.pendingNote, 4);
  s.ApplyGrade(r.grades[1], 4);
  EXPECT_EQ(s.score, 700 + 2250);
  EXPECT_EQ(s.pendingNote, -1);
  EXPECT_EQ(s.combo, 1);  // the press leaves it, the release adds one

  // Pressed and never released: a miss when the release window closes; no points.
  CConcertNote held;
  held.SetTiming(1000, 1000, 0);
  const RUN h = Play(held, 57);
  EXPECT_EQ(h.grades[0], -4);
  ASSERT_GE(h.codes.size(), 2u);
  EXPECT_EQ(h.codes[h.codes.size() - 2], std::make_pair(131, int32_t{CONCERTJUDGE_MISSED}));
  EXPECT_EQ(held.Grade(), -4);  // counted with "all others" at the results
  CConcertScore t;
  t.combo = 5;
  t.ApplyGrade(h.grades[0], 0);
  t.BreakCombo();  // the miss
  EXPECT_EQ(t.score, 0);
  EXPECT_EQ(t.combo, 0);
  // The next long note's press replaces the lost pending points.
  t.ApplyGrade(-3, 1);
  EXPECT_EQ(t.pending, 300);
  t.AddScore(100, 0);
  EXPECT_EQ(t.score, 100);
  EXPECT_EQ(t.pending, 300);

  // A release seen only after the release frame grades by its distance too; a -1 press breaks
  // the combo.
  CConcertNote late;
  late.SetTiming(1000, 500, 0);  // frames 60 to 90
  const RUN l = Play(late, 70, 95);
  EXPECT_EQ(l.grades[0], -1);
  EXPECT_EQ(l.grades[1], 3);
  CConcertScore u;
  u.combo = 9;
  u.ApplyGrade(l.grades[0], 0);
  EXPECT_EQ(u.combo, 0);
}

TEST(ConcertRules, ScoreStopsAtTheCap) {
  CConcertScore s;
  s.score = kConcertScoreCap - 500;
  EXPECT_TRUE(s.AddScore(1000, 3));
  EXPECT_EQ(s.score, kConcertScoreCap);
  EXPECT_FALSE(s.AddScore(1000, 3));
  EXPECT_EQ(s.score, kConcertScoreCap);
  // The pending points of the note are used up even at the cap.
  s.SetPendingHold(500, 2);
  s.AddScore(500, 2);
  EXPECT_EQ(s.pendingNote, -1);
  EXPECT_EQ(s.score, kConcertScoreCap);
}

TEST(ConcertRules, ChartReadingDirectionsAndBadLines) {
  std::string text = "bgmsrc = mg05_song01 , 1500\nclearscore = 12345\n";
  for (int i = 0; i < 300; ++i) text += "note = 0:" + std::to_string(2 + i / 2) + "." + (i % 2 ? "500" : "000") + ", 0\n";
  auto chart = std::make_unique<CONCERTCHART>();
  Concert_ParseChart(text.c_str(), chart.get());
  EXPECT_STREQ(chart->bgm, "mg05_song01");
  EXPECT_EQ(chart->leadIn, 1500);
  EXPECT_EQ(chart->clearScore, 12345);
  ASSERT_EQ(chart->noteCount, kConcertMaxNotes);  // the rest are ignored
  EXPECT_EQ(chart->notes[1].time, 2500);
  EXPECT_EQ(chart->notes[1].noteFrame, 150);
  EXPECT_EQ(chart->notes[23].direction, 23);
  // The 25th note flies from the first note's direction, on the same path.
  EXPECT_EQ(chart->notes[24].direction, 0);
  float x0, y0, x24, y24;
  Concert_NoteArcPosition(chart->notes[0].direction, 10, &x0, &y0);
  Concert_NoteArcPosition(chart->notes[24].direction, 10, &x24, &y24);
  EXPECT_EQ(x0, x24);
  EXPECT_EQ(y0, y24);

  // A long name is cut to 31 bytes; a note line that cannot be read never comes due but counts.
  Concert_ParseChart("bgmsrc = abcdefghijklmnopqrstuvwxyz0123456789\nnote = 1.000\nnote = \nnote = 2.000, x\n"
                     "note = 3.000, 250\n",
                     chart.get());
  EXPECT_EQ(std::string(chart->bgm), "abcdefghijklmnopqrstuvwxyz01234");
  ASSERT_EQ(chart->noteCount, 4);
  for (int i = 0; i < 3; ++i) {
    CConcertNote& n = chart->notes[i];
    n.flags |= CONCERTNOTE_SHOWN;
    EXPECT_EQ(n.Judge(1000000), CONCERTJUDGE_NOT_DUE) << i;
  }
  EXPECT_EQ(chart->notes[3].releaseFrame, 180 + 15);
  EXPECT_EQ(chart->notes[3].direction, 3);
  Concert_ParseChart(nullptr, chart.get());
  EXPECT_EQ(chart->noteCount, 0);
}

TEST(ConcertRules, AnEmptyValueIsNotTakenFromTheNextLine) {
  auto chart = std::make_unique<CONCERTCHART>();
  // An empty note and a hold cut at its comma never come due; the next line keeps its own note.
  Concert_ParseChart("note =\nnote = 2.000, 0\nnote = 1.000,\n500\nnote = 3.000 ,  \n", chart.get());
  ASSERT_EQ(chart->noteCount, 4);
  const bool due[4] = {false, true, false, false};
  for (int i = 0; i < 4; ++i) {
    CConcertNote& n = chart->notes[i];
    n.flags |= CONCERTNOTE_SHOWN;
    EXPECT_EQ(n.Judge(1000000) != CONCERTJUDGE_NOT_DUE, due[i]) << i;
  }
  EXPECT_EQ(chart->notes[1].time, 2000);
  EXPECT_EQ(chart->notes[1].noteFrame, 120);

  // The header's values likewise.
  struct Case {
    const char* text;
    const char* bgm;
    int32_t leadIn, clearScore;
  };
  const Case cases[] = {
      {"bgmsrc =\nclearscore = 5\n", "", 0, 5},
      {"clearscore =\n7\n", "", 0, 0},
      {"bgmsrc = song,\n1500\n", "song", 0, 0},
      {"bgmsrc = song, 1500\nclearscore = 7\n", "song", 1500, 7},
  };
  for (const Case& c : cases) {
    Concert_ParseChart(c.text, chart.get());
    EXPECT_STREQ(chart->bgm, c.bgm) << c.text;
    EXPECT_EQ(chart->leadIn, c.leadIn) << c.text;
    EXPECT_EQ(chart->clearScore, c.clearScore) << c.text;
  }
}

TEST(ConcertRules, FlightPassesTheMiddleAtTheNoteFrame) {
  struct Case {
    int32_t dir, frames;
    float x, y;
  };
  const Case cases[] = {
      {0, 50, 180.0f, 270.0f}, {0, 0, 180.0f, 70.0f}, {6, 0, -20.0f, 270.0f}, {12, 0, 180.0f, 470.0f},
      {18, 25, 280.0f, 270.0f}, {0, 60, 180.0f, 310.0f},
  };
  for (const Case& c : cases) {
    float x = 0, y = 0;
    Concert_NoteArcPosition(c.dir, c.frames, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-3f) << c.dir << " " << c.frames;
    EXPECT_NEAR(y, c.y, 1e-3f) << c.dir << " " << c.frames;
  }
}

// ---- stages -----------------------------------------------------------------------------------

CONCERTSTAGES Stages(std::initializer_list<int32_t> open, int32_t existing = kConcertStages) {
  CONCERTSTAGES s{};
  for (int32_t i = 1; i <= existing; ++i) {
    s.exists[i] = true;
    s.clearScore[i] = 1000;
  }
  for (int32_t i : open) s.unlocked[i] = true;
  Concert_FillWrap(&s);
  return s;
}

TEST(ConcertStages, CarouselStepsWrapAndSkipLockedStages) {
  std::initializer_list<int32_t> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const CONCERTSTAGES full = Stages(all);
  EXPECT_EQ(Concert_StepStage(full, 19, 1), 20);
  EXPECT_EQ(Concert_StepStage(full, 20, 1), 1);
  EXPECT_EQ(Concert_StepStage(full, 1, -1), 20);
  const CONCERTSTAGES some = Stages({1, 3});
  EXPECT_EQ(Concert_StepStage(some, 1, 1), 3);
  EXPECT_EQ(Concert_StepStage(some, 3, 1), 1);
  EXPECT_EQ(Concert_StepStage(some, 1, -1), 3);
  const CONCERTSTAGES alone = Stages({1});
  EXPECT_EQ(Concert_StepStage(alone, 1, 1), 1);
}

class ConcertResults : public ::testing::Test {
 protected:
  void SetUp() override { MgRecord_Clear(); }
  void TearDown() override { MgRecord_Clear(); }
};

TEST_F(ConcertResults, FirstClearUnlocksTheNextStageOnce) {
  CONCERTSTAGES s = Stages({1, 2, 3, 4, 5});
  CONCERTRESULT r = Concert_MakeResult(&s, 5, 1500, 3, 4);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.newlyUnlocked);
  EXPECT_TRUE(r.nextAvailable);
  EXPECT_TRUE(r.newRecord);
  EXPECT_FALSE(r.fullCombo);
  EXPECT_TRUE(s.unlocked[6]);
  const MGSCORERECORD* five = MgRecord_Find(3, 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->best[0], 1500);
  EXPECT_EQ(five->game[kConcertMarkPlayed], 1);
  EXPECT_EQ(five->game[kConcertMarkCleared], 1);
  EXPECT_EQ(five->game[kConcertMarkFullCombo], 0);
  const MGSCORERECORD* six = MgRecord_Find(3, 6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->game[kConcertMarkPlayed], 0);

  // Again, lower and failing: no unlock, no record; the marks stay.
  r = Concert_MakeResult(&s, 5, 900, 4, 4);
  EXPECT_FALSE(r.cleared);
  EXPECT_FALSE(r.newlyUnlocked);
  EXPECT_FALSE(r.newRecord);
  EXPECT_TRUE(r.fullCombo);
  EXPECT_TRUE(r.nextAvailable);
  EXPECT_EQ(MgRecord_Find(3, 5)->game[kConcertMarkCleared], 1);
  EXPECT_EQ(MgRecord_Find(3, 5)->game[kConcertMarkFullCombo], 1);
}

TEST_F(ConcertResults, LastStageEmptyChartAndMissingNextStage) {
  CONCERTSTAGES s = Stages({1, 20});
  CONCERTRESULT r = Concert_MakeResult(&s, 20, 5000, 0, 0);
  EXPECT_TRUE(r.cleared);
  EXPECT_FALSE(r.newlyUnlocked);
  EXPECT_TRUE(r.nextAvailable);  // stage 1 through the wrap entry
  EXPECT_TRUE(r.fullCombo);      // an empty chart

  // A next stage that does not exist stays locked; a score of 0 on a new record is no record.
  CONCERTSTAGES two = Stages({1}, 1);
  r = Concert_MakeResult(&two, 1, 0, 0, 3);
  EXPECT_FALSE(r.cleared);
  EXPECT_FALSE(r.nextAvailable);
  EXPECT_FALSE(r.newRecord);
  EXPECT_EQ(MgRecord_Find(3, 2), nullptr);
  ASSERT_NE(MgRecord_Find(3, 1), nullptr);
  EXPECT_EQ(MgRecord_Find(3, 1)->game[kConcertMarkPlayed], 1);
}

}  // namespace
