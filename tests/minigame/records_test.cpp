// Score and counter records and their block of the play data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/net_time.h"
#include "minigame/mg_playdata.h"
#include "minigame/mg_record.h"
#include "platform/window.h"
#include "core/bytes.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"
#include "support/game_folder.h"

namespace {

class Records : public ::testing::Test {
 protected:
  void SetUp() override { MgRecord_Clear(); }
  void TearDown() override { MgRecord_Clear(); }
};

TEST_F(Records, ScorePlacesBubbleUpAsUnsignedNumbers) {
  struct Step {
    int32_t score;
    int32_t place;
  };
  // Each row continues the same record (key 3).
  const Step steps[] = {
      {500, 0},   // the first score is the best
      {300, 1},   // a lower one second
      {500, 1},   // an equal one stays below the stored one
      {-1, 0},    // negative counts as the largest
      {100, 4},
      {50, -1},   // below five scores: out, kept in the scratch slot
      {400, 3},   // pushes the old fifth out
  };
  for (const Step& s : steps) EXPECT_EQ(MgRecord_AddScore(3, 0, s.score), s.place) << s.score;
  const MGSCORERECORD* r = MgRecord_Find(3, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->best[0], -1);
  EXPECT_EQ(r->best[1], 500);
  EXPECT_EQ(r->best[2], 500);
  EXPECT_EQ(r->best[3], 400);
  EXPECT_EQ(r->best[4], 300);
  EXPECT_EQ(r->scratch, 100);
  // A score of 0 on a new key answers -1 but the record exists from then on.
  EXPECT_EQ(MgRecord_AddScore(5, 2, 0), -1);
  EXPECT_NE(MgRecord_Find(5, 2), nullptr);
  EXPECT_EQ(MgRecord_FindKey(5), MgRecord_Find(5, 2));
  EXPECT_EQ(MgRecord_Find(5, 0), nullptr);
}

TEST_F(Records, SavedDataTablesAndFullTables) {
  EXPECT_EQ(MgRecord_AddScore(6, 2, 10), 0);  // key2 = 2 (a partner)
  int32_t ints[40];
  for (int32_t i = 0; i < 40; ++i) ints[i] = i + 1;
  EXPECT_EQ(MgRecord_LoadData(6, ints, 4), 0);  // no (6, 0) record yet
  ASSERT_EQ(MgRecord_SaveData(6, ints, 40), 1);  // beside the key2 record: a new one, 32 copied
  const MGSCORERECORD* own = MgRecord_Find(6, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, MgRecord_Find(6, 2));
  EXPECT_EQ(own->saved[31], 32);
  int32_t back[40] = {};
  ASSERT_EQ(MgRecord_LoadData(6, back, 40), 1);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[31], 32);
  EXPECT_EQ(back[32], 0);  // never more than 32

  MGSCORERECORD w{};
  w.key2 = 2;
  w.game[0] = 77;
  ASSERT_EQ(MgRecord_Write(9, w), 1);
  ASSERT_EQ(MgRecord_Write(9, w), 1);  // the same (key, key2) is overwritten, not added
  EXPECT_EQ(MgRecord_Find(9, 2)->game[0], 77);
  EXPECT_EQ(MgRecord_Find(9, 2)->key, 9);

  for (int32_t k = 100; MgRecord_AddScore(k, 0, 1) != -1; ++k) ASSERT_LT(k, 300);
  EXPECT_EQ(MgRecord_SaveData(999, ints, 1), 0);
  EXPECT_EQ(MgRecord_Write(999, w), 0);

  EXPECT_EQ(MgRecord_AddCounter(6, 100, 5), 5);
  EXPECT_EQ(MgRecord_AddCounter(6, 100, -2), 3);
  EXPECT_EQ(MgRecord_FindCounters(6)->counters[100], 3);
  EXPECT_EQ(MgRecord_AddCounter(6, 768, 1), -1);
  EXPECT_EQ(MgRecord_AddCounter(6, -1, 1), -1);
  for (int32_t k = 1; k <= 99; ++k) ASSERT_GE(MgRecord_AddCounter(1000 + k, 0, 1), 0);
  EXPECT_EQ(MgRecord_AddCounter(2000, 0, 1), -1);
}

TEST_F(Records, BlockIsWrittenFieldByFieldAndShortBlocksReadAsZero) {
  EXPECT_EQ(MgRecord_Save(nullptr), 327200);
  MgRecord_AddScore(1, 0, 0x01020304);
  MgRecord_AddCounter(2, 767, 9);
  std::vector<uint8_t> block(327200, 0xEE);
  ASSERT_EQ(MgRecord_Save(block.data()), 327200);
  EXPECT_EQ(Storage_GetLeI32(&block[0]), 1);             // key
  EXPECT_EQ(Storage_GetLeI32(&block[8]), 0x01020304);    // best[0]
  EXPECT_EQ(Storage_GetLeI32(&block[19600]), 2);         // the first counter record's key
  EXPECT_EQ(Storage_GetLeI32(&block[19600 + 4 + 767 * 4]), 9);

  MgRecord_Clear();
  ASSERT_EQ(MgRecord_Load(block.data(), 327200), 327200);
  EXPECT_EQ(MgRecord_Find(1, 0)->best[0], 0x01020304);
  // A block cut inside the counters: the scores come back, the counters read as zero.
  MgRecord_Load(block.data(), 19600 + 3000);
  EXPECT_NE(MgRecord_Find(1, 0), nullptr);
  ASSERT_NE(MgRecord_FindCounters(2), nullptr);
  EXPECT_EQ(MgRecord_FindCounters(2)->counters[767], 0);
  MgRecord_Load(block.data(), 0);
  EXPECT_EQ(MgRecord_Find(1, 0), nullptr);
}

class RecordsPlayData : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    NetTime_SetServer(nullptr, 0);
    SaveFolder_Init();
    MgRecord_Clear();
    MgPlayData_Register();
  }
  void TearDown() override {
    PlayData_SetOwners({}, {});
    MgRecord_Clear();
    GameFolder::TearDown();
  }
  std::vector<uint8_t> Decoded() const {
    const std::string bytes = ReadBack("save/syssvkw.dat");
    std::vector<uint8_t> plain(SaveCodec_DecodedSize(bytes.size()));
    plain.resize(SaveCodec_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), plain.data(), bytes.size()));
    return plain;
  }
};

TEST_F(RecordsPlayData, RecordsBlockRoundTripsThroughThePlayData) {
  MgRecord_AddScore(3, 0, 1234);
  MgRecord_AddScore(6, 1, 99);
  MgRecord_AddCounter(6, 102, 4);
  ASSERT_EQ(PlayData_Save(), 1);
  const std::vector<uint8_t> first = Decoded();
  ASSERT_GE(first.size(), 16u + 327200u);
  EXPECT_EQ(Storage_GetLe32(&first[8]), 327200u);
  // A second run: the tables start empty, load, and save again.
  MgRecord_Clear();
  ASSERT_EQ(PlayData_Load(), 1);
  EXPECT_EQ(MgRecord_Find(3, 0)->best[0], 1234);
  ASSERT_EQ(PlayData_Save(), 1);
  const std::vector<uint8_t> second = Decoded();
  ASSERT_EQ(second.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin() + 16, first.begin() + 16 + 327200, second.begin() + 16));
  // The records' reset is the play data's reset.
  PlayData_ResetRecords();
  EXPECT_EQ(MgRecord_FindCounters(6), nullptr);
}

}  // namespace
