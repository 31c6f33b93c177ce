// The box-pushing game's stage reader and generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "minigame/mg_random.h"
#include "minigame/soukoban_rules.h"

namespace {

int32_t Cell(const SOUKOBANSTAGE& s, int32_t x, int32_t y) { return s.map[y * kSoukobanMapSize + x]; }

TEST(SoukobanStage, ReadsEveryKeyword) {
  auto s = std::make_unique<SOUKOBANSTAGE>();
  const char* body =
      "REM a drawn stage\n"
      "map = 3,3,3,3\n"
      "map = 3,2,2,6\n"
      "map = 3,3,3,3\n"
      "cargo = 1, 1\n"
      "cargo = 2\n"             // incomplete: dropped
      "chara = 2, 1\n"
      "smashremain = 1,2,3,x,5\n"  // stops at the first that does not parse
      "timeremain = 90\n"
      "cargopoint = 10\n"
      "timepoint = nope\n"
      "clearpoint = -5\n"
      "speed = 3\n";            // another game's keyword: skipped
  ASSERT_EQ(Soukoban_ParseStage(body, s.get()), 1);
  EXPECT_EQ(Cell(*s, 0, 0), 3);
  EXPECT_EQ(Cell(*s, 3, 1), 6);
  EXPECT_EQ(Cell(*s, 4, 1), 0);
  EXPECT_EQ(Cell(*s, 0, 3), 0);
  EXPECT_EQ(s->cargos[0].state, 1);
  EXPECT_EQ(s->cargos[0].x, 1);
  EXPECT_EQ(s->cargos[1].state, 0);
  EXPECT_EQ(s->startX, 2);
  EXPECT_EQ(s->startY, 1);
  EXPECT_EQ(s->smashAllowance[0], 0);
  EXPECT_EQ(s->smashAllowance[1], 1);
  EXPECT_EQ(s->smashAllowance[3], 3);
  EXPECT_EQ(s->smashAllowance[4], 0);
  EXPECT_EQ(s->timeLimit, 90);
  EXPECT_EQ(s->cargoPoint, 10);
  EXPECT_EQ(s->timePoint, 0);
  EXPECT_EQ(s->clearPoint, -5);
  EXPECT_EQ(s->width, 0);
}

TEST(SoukobanStage, BlankLinesDoNotRepeatALine) {
  // A section body begins with the line break after its name; blank lines may follow anywhere.
  auto s = std::make_unique<SOUKOBANSTAGE>();
  ASSERT_EQ(Soukoban_ParseStage("\nmap = 3,3\n\n  \nmap = 2,6\r\n\ncargo = 1,1\n", s.get()), 1);
  EXPECT_EQ(Cell(*s, 0, 0), 3);
  EXPECT_EQ(Cell(*s, 0, 1), 2);
  EXPECT_EQ(Cell(*s, 1, 1), 6);
  EXPECT_EQ(Cell(*s, 0, 2), 0);
  EXPECT_EQ(s->cargos[0].state, 1);
  EXPECT_EQ(s->cargos[1].state, 0);
}

TEST(SoukobanStage, FailuresAndCuts) {
  auto s = std::make_unique<SOUKOBANSTAGE>();
  struct CASE {
    const char* body;
    int32_t result;
  };
  const CASE cases[] = {
      {"", 1},
      {"timeremain\n", 0},      // a known keyword without "="
      {"timeremain =\n", 0},    // or without a value
      {"map = x, 1\n", 0},      // a map line whose first value does not parse
      {"mapsize = 300, 7\ncargonum = 999\n", 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Soukoban_ParseStage(c.body, s.get()), c.result);
  }
  EXPECT_EQ(s->width, 128) << "cut to the map";
  EXPECT_EQ(s->height, 7);
  EXPECT_EQ(s->cargoCount, 128);
  // More than 128 map lines and values are cut at the table.
  std::string many;
  for (int i = 0; i < 140; ++i) {
    many += "map = 2";
    for (int j = 0; j < 140; ++j) many += ",3";
    many += "\n";
  }
  ASSERT_EQ(Soukoban_ParseStage(many.c_str(), s.get()), 1);
  EXPECT_EQ(Cell(*s, 127, 127), 3);
  EXPECT_EQ(Cell(*s, 0, 127), 2);
}

TEST(SoukobanStage, AValueNeverComesFromTheNextLine) {
  auto s = std::make_unique<SOUKOBANSTAGE>();
  struct CASE {
    const char* body;
    int32_t result;
    const int32_t* field;  // in *s, read after a successful parse
    int32_t value;
  };
  const CASE cases[] = {
      // Nothing after "=" on the line fails the read, whatever the next line holds.
      {"timeremain =\n30\n", 0, nullptr, 0},
      {"timeremain =   \ncargopoint = 5\n", 0, nullptr, 0},
      {"timeremain = \t\r\n30\n", 0, nullptr, 0},
      {"map =\n3, 3\n", 0, nullptr, 0},
      // A comma at the line's end ends the list there.
      {"chara = 4,\n5\n", 1, &s->startY, 0},
      {"smashremain = 1, 2,\n3\n", 1, &s->smashAllowance[3], 0},
      {"map = 3, 3,\n2\n", 1, &s->map[2], 0},
      {"timeremain = 30\ncargopoint = 5\n", 1, &s->cargoPoint, 5},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_EQ(Soukoban_ParseStage(c.body, s.get()), c.result);
    if (c.field) {
      EXPECT_EQ(*c.field, c.value);
    }
  }
}

TEST(SoukobanGenerator, LayoutsOverManySeeds) {
  auto s = std::make_unique<SOUKOBANSTAGE>();
  std::mt19937 rng(7);
  MgRandom_SetHook([&rng](uint32_t n, bool) { return n == 0 ? 0u : static_cast<uint32_t>(rng() % n); });
  for (int seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    std::memset(s.get(), 0, sizeof *s);
    const int32_t side = Soukoban_GenerateStage(s->map, s->cargos, 10, 10, 4, 3);
    ASSERT_TRUE(side == 1 || side == 2 || side == 4);
    int exits = 0, blocks = 0, invisible = 0, cargos = 0;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const int32_t c = Cell(*s, x, y);
        ASSERT_GE(c, 2);
        ASSERT_LE(c, 6);
        if (c == kSoukobanExit) {
          ++exits;
          const bool border = x == 0 || y == 0 || x == 9 || y == 9;
          EXPECT_TRUE(border);
          EXPECT_NE(y, 0) << "never on top";
          const int32_t along = side == 4 ? x : y;
          EXPECT_GE(along, 3);
          EXPECT_LE(along, 6);
          const int32_t dx = side == 1 ? 1 : side == 2 ? -1 : 0, dy = side == 4 ? -1 : 0;
          EXPECT_EQ(Cell(*s, x + dx, y + dy), kSoukobanFloor);
          EXPECT_EQ(Cell(*s, x + 2 * dx, y + 2 * dy), kSoukobanFloor);
          for (int i = 0; i < 4; ++i) {
            if (s->cargos[i].state == 0) continue;
            EXPECT_FALSE(s->cargos[i].x == x + dx && s->cargos[i].y == y + dy);
            EXPECT_FALSE(s->cargos[i].x == x + 2 * dx && s->cargos[i].y == y + 2 * dy);
          }
        }
        blocks += c == kSoukobanBlock;
        invisible += c == kSoukobanInvisible;
      }
    for (const SOUKOBANCARGO& c : s->cargos) cargos += c.state == 1;
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(cargos, 4);
    EXPECT_EQ(invisible, std::min(blocks + invisible, 3));
  }
  MgRandom_SetHook(nullptr);
}

TEST(SoukobanGenerator, TheReachabilityTest) {
  // Working codes: 12 free, 13 wall, 16 exit; bit 21 a cargo, bit 20 an obstacle (crossed).
  constexpr int32_t F = 12, W = 13 | (1 << 16), E = 16 | (1 << 16), C = 12 | (1 << 21), O = 12 | (1 << 20);
  const int32_t rows[2][5][5] = {
      {{W, W, W, W, W}, {W, F, O, F, W}, {W, C, F, F, W}, {W, F, F, F, W}, {W, W, E, W, W}},
      {{W, W, W, W, W}, {W, F, F, F, W}, {W, C, C, C, W}, {W, F, F, F, W}, {W, W, E, W, W}},
  };
  const bool open[2] = {true, false};  // a row of cargos walls off the top
  auto map = std::make_unique<int32_t[]>(kSoukobanMapSize * kSoukobanMapSize);
  for (int m = 0; m < 2; ++m) {
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) map[y * kSoukobanMapSize + x] = rows[m][y][x];
    EXPECT_EQ(Soukoban_IsOpen(map.get(), 5, 5), open[m]) << m;
  }
}

TEST(SoukobanGenerator, TooSmallAndGivingUp) {
  auto s = std::make_unique<SOUKOBANSTAGE>();
  EXPECT_EQ(Soukoban_GenerateStage(s->map, s->cargos, 4, 10, 1, 0), 0);
  EXPECT_EQ(Cell(*s, 0, 0), 0) << "nothing written";
  // Far more cargos than a 5 x 5 stage can hold: the generator gives up instead of looping.
  EXPECT_EQ(Soukoban_GenerateStage(s->map, s->cargos, 5, 5, 100, 0), 0);
}

}  // namespace
