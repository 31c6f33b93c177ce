// The ship game's stage and kind sections and its rules: objects set up, moved, cycled, blinking
// and hit-tested; the score's limits; steering with the camera's clamps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigame/mg_random.h"
#include "minigame/ship_rules.h"

namespace {

class ShipRules : public ::testing::Test {
 protected:
  void TearDown() override { MgRandom_SetHook(nullptr); }
  void Draws(std::vector<uint32_t> answers) {
    answers_ = std::move(answers);
    next_ = 0;
    asked_.clear();
    MgRandom_SetHook([this](uint32_t n, bool) {
      asked_.push_back(n);
      const uint32_t a = answers_[next_ < answers_.size() ? next_ : answers_.size() - 1];
      ++next_;
      return a;
    });
  }
  std::vector<uint32_t> answers_, asked_;
  size_t next_ = 0;
};

constexpr const char* kKinds =
    "[coin]\ntype = 1\nscore = 100\n"
    "[rock]\ntype = 3\nscore = -50\neffect = 2, 120\nattrib = 1\nattrib = 4\n"
    "[star]\ntype = 2\neffect = 1, 300\nmovetype = 1, 50, 7\nmovevalue = -3, 2, 4\n"
    "[broken]\ntype 5\n";

TEST_F(ShipRules, StageSectionWithObjectsOfItsKinds) {
  std::string text = kKinds;
  text.append(
                           "[STAGE02]\nstageno = 2\nfieldsize = 360, 2000\nstartpoint = 180, 1900\n"
                           "goalline = 0, 100\nunknown = 5\n"
                           "obj = coin, 100, 200\n"
                           "obj = rock, 10, 20, 30\n"
                           "obj = star, 1, 2, 3, 4\n"
                           "obj = broken, 5, 5\n"   // its kind fails: dropped
                           "obj = missing, 5, 5\n"  // no such kind: dropped
                           "obj = coin, x, 5\n"     // x does not parse: dropped
                           "obj = coin, 5\n"        // no y: dropped
                           "obj = coin, 5, 6, zz\n");  // a present a that does not parse: dropped
  SHIPSTAGE stage;
  ASSERT_TRUE(Ship_ParseStage(text.c_str(), 2, &stage));
  EXPECT_EQ(stage.number, 2);
  EXPECT_EQ(stage.fieldHeight, 2000);
  EXPECT_EQ(stage.startY, 1900);
  EXPECT_EQ(stage.goalY, 100);
  ASSERT_EQ(stage.objectCount, 3);
  const SHIPOBJECTDEF& coin = stage.objects[0];
  EXPECT_EQ(coin.type, 1);
  EXPECT_EQ(coin.score, 100);
  EXPECT_EQ(coin.flags, 0);
  EXPECT_EQ(coin.x, 100);
  const SHIPOBJECTDEF& rock = stage.objects[1];
  EXPECT_EQ(rock.flags, SHIPDEF_RANGE_A);
  EXPECT_EQ(rock.a, 30);
  EXPECT_EQ(rock.attrib, 5) << "attrib lines are OR-ed";
  EXPECT_EQ(rock.effectKind, 2);
  EXPECT_EQ(rock.effectFrames, 120);
  const SHIPOBJECTDEF& star = stage.objects[2];
  EXPECT_EQ(star.flags, SHIPDEF_RANGE_A | SHIPDEF_RANGE_B);
  EXPECT_EQ(star.p2, 7);
  EXPECT_EQ(star.moveValues[2], 4);
  EXPECT_EQ(star.moveValues[3], 0) << "a short line leaves the rest at 0";

  // A missing section, or a stage keyword without "=", makes the stage unavailable.
  EXPECT_FALSE(Ship_ParseStage(text.c_str(), 1, &stage));
  EXPECT_FALSE(Ship_ParseStage((text + "[STAGE03]\nstageno 3\n").c_str(), 3, &stage));
  // A value that does not parse leaves 0; values end at their line's end.
  ASSERT_TRUE(Ship_ParseStage("[STAGE04]\nfieldsize = abc, 10\nstartpoint =\n5, 6\n", 4, &stage));
  EXPECT_EQ(stage.fieldWidth, 0);
  EXPECT_EQ(stage.fieldHeight, 10);
  EXPECT_EQ(stage.startX, 0);
  EXPECT_EQ(stage.startY, 0);
}

TEST_F(ShipRules, ObjectLinesPastTheTableAreIgnored) {
  std::string text = kKinds;
  text.append("[STAGE01]\n");
  for (int i = 0; i < 140; ++i) text += "obj = coin, " + std::to_string(i) + ", 0\n";
  SHIPSTAGE stage;
  ASSERT_TRUE(Ship_ParseStage(text.c_str(), 1, &stage));
  EXPECT_EQ(stage.objectCount, 128);
  EXPECT_EQ(stage.objects[127].x, 127);
}

SHIPOBJECTDEF Def(int32_t type) {
  SHIPOBJECTDEF d{};
  d.type = type;
  return d;
}

TEST_F(ShipRules, SetupDrawsPositionsAndPlacesTheHitBox) {
  SHIPOBJECTDEF d = Def(1);
  d.x = 10;
  d.y = 20;
  d.a = 15;
  d.b = 5;  // an upper value below the lower one: the lower value
  d.flags = SHIPDEF_RANGE_A | SHIPDEF_RANGE_B;
  Draws({3});
  SHIPOBJECT o;
  ShipObject_Setup(&o, d, 7, -40, -30);
  EXPECT_EQ(o.x, 13);
  EXPECT_EQ(o.y, 20);
  EXPECT_EQ(asked_, (std::vector<uint32_t>{5}));
  EXPECT_EQ(o.slot, 7);
  EXPECT_EQ(o.life, SHIPLIFE_LIVE);
  EXPECT_EQ(o.picX, -40);
  EXPECT_EQ(o.hit.left, -32);
  EXPECT_EQ(o.hit.bottom, 17);
  // Type 7 starts out of reach.
  ShipObject_Setup(&o, Def(7), 2, 0, 0);
  EXPECT_TRUE(o.def.attrib & SHIPATTR_NEVER);
}

TEST_F(ShipRules, TypeSevenCyclesInAndOutOfReach) {
  SHIPOBJECT o;
  ShipObject_Setup(&o, Def(7), 2, 0, 0);
  std::vector<int> collidable;
  for (int u = 0; u < 1200; ++u) {
    ShipObject_Update(&o);
    collidable.push_back((o.def.attrib & SHIPATTR_NEVER) == 0);
  }
  // 180 waited, A, A, then R makes it collidable at the third step; B, Q, T and 180 waiting,
  // Q, B, B, then R takes it out of reach again.
  auto firstChange = [&](size_t from) {
    for (size_t i = from; i < collidable.size(); ++i)
      if (collidable[i] != collidable[from]) return i;
    return collidable.size();
  };
  const size_t on = firstChange(0);
  EXPECT_EQ(on, 180u + 2u);
  const size_t off = firstChange(on);
  EXPECT_EQ(off - on, 3u + 180u + 4u);
  const size_t again = firstChange(off);
  EXPECT_EQ(again - off, 1u + 180u + 180u + 3u) << "A and its wait, the first wait, A, A, R";
}

TEST_F(ShipRules, MovementModes) {
  SHIPOBJECTDEF d = Def(1);
  d.moveMode = SHIPMOVE_DRIFT;
  d.p1 = 2;
  d.p2 = -1;
  SHIPOBJECT o;
  ShipObject_Setup(&o, d, 2, 0, 0);
  ShipObject_Update(&o);
  ShipObject_Update(&o);
  EXPECT_EQ(o.x, 4);
  EXPECT_EQ(o.y, -2);

  // Wander: a draw within p1 picks the steps (no move that update), then one step per update.
  d.moveMode = SHIPMOVE_WANDER;
  d.p1 = 30;
  d.moveValues[0] = -3;
  d.moveValues[1] = 0;
  d.moveValues[2] = 3;
  d.moveValues[3] = 0;
  ShipObject_Setup(&o, d, 2, 0, 0);
  Draws({31, 30, 1});  // 31 > p1: nothing; 30: dx = -3 + 1, dy = 0
  ShipObject_Update(&o);
  EXPECT_EQ(o.stepsX, 0);
  ShipObject_Update(&o);
  EXPECT_EQ(o.stepsX, 2);
  EXPECT_EQ(o.stepX, -1);
  EXPECT_EQ(o.x, 0);
  ShipObject_Update(&o);
  ShipObject_Update(&o);
  EXPECT_EQ(o.x, -2);
  EXPECT_EQ(asked_, (std::vector<uint32_t>{100, 100, 6})) << "an empty y range draws nothing";

  // Dash: starts once the ship is vertically within p1, then keeps going.
  d.moveMode = SHIPMOVE_DASH;
  d.p1 = 100;
  d.moveValues[0] = 2;
  d.moveValues[1] = 5;
  d.moveValues[2] = 2;
  d.moveValues[3] = 5;
  d.y = 0;
  ShipObject_Setup(&o, d, 2, 0, 0);
  o.shipY = 100;
  ShipObject_Update(&o);
  EXPECT_EQ(o.y, 0) << "100 away is not below 100";
  o.shipY = -99;
  ShipObject_Update(&o);
  o.shipY = 5000;
  ShipObject_Update(&o);
  EXPECT_EQ(o.x, 4);
  EXPECT_EQ(o.y, 10);
}

TEST_F(ShipRules, HitTestByAttributesAndBlinkingAfterAHit) {
  SHIPOBJECTDEF d = Def(1);  // box -32, -32, 32, 17
  d.attrib = SHIPATTR_ATTACK_ONLY;
  SHIPOBJECT o;
  ShipObject_Setup(&o, d, 2, 0, 0);
  IRECT cut{};
  EXPECT_FALSE(ShipObject_HitTest(o, 0, 0, false, &cut)) << "passed through outside attack mode";
  ASSERT_TRUE(ShipObject_HitTest(o, 0, 0, true, &cut));
  EXPECT_EQ(cut.left, -20);
  EXPECT_EQ(cut.top, -32);
  EXPECT_EQ(cut.right, 20);
  EXPECT_EQ(cut.bottom, 17);
  EXPECT_FALSE(ShipObject_HitTest(o, 53, 0, true, nullptr)) << "only touching";
  o.def.attrib = SHIPATTR_NEVER;
  EXPECT_FALSE(ShipObject_HitTest(o, 0, 0, true, nullptr));

  o.def.attrib = 0;
  o.life = SHIPLIFE_HIT;
  EXPECT_FALSE(ShipObject_HitTest(o, 0, 0, true, nullptr));
  std::vector<int32_t> alphas;
  for (int i = 0; i < 31; ++i) {
    ShipObject_Update(&o);
    alphas.push_back(o.alpha);
  }
  EXPECT_EQ(alphas[0], 32);
  EXPECT_EQ(alphas[3], 128);
  EXPECT_EQ(alphas[7], 128);
  EXPECT_EQ(alphas[29], 0);
  EXPECT_EQ(o.life, SHIPLIFE_GONE);
}

TEST_F(ShipRules, ScoreStaysWithinFourDigits) {
  struct CASE {
    int32_t score, n, result;
  };
  const CASE cases[] = {
      {0, 100, 100}, {50, -100, 0}, {9990, 100, 9999}, {9999, 5, 9999}, {9999, -5, 9999},
      {9998, 1, 9999}, {100, -9999, 0}, {9999, -10000, 0}, {0, 2147483647, 9999},
  };
  for (const CASE& c : cases) EXPECT_EQ(Ship_AddScore(c.score, c.n), c.result) << c.score << " " << c.n;
}

TEST_F(ShipRules, SteeringHoldsTheOffsetAndScrollsTheCamera) {
  SHIPVIEW v{180, 1000, 0, 0, 180, 1000, 360, 2000};
  int32_t sx = 0, sy = 0;
  Ship_Steer(&v, 2, 2, &sx, &sy);
  EXPECT_EQ(v.offsetX, 2);
  EXPECT_EQ(v.shipY, 1002);
  // Down stops at +120 and never scrolls.
  for (int i = 0; i < 100; ++i) Ship_Steer(&v, 0, 2, nullptr, &sy);
  EXPECT_EQ(v.offsetY, 120);
  EXPECT_EQ(v.cameraY, 1000);
  EXPECT_EQ(v.shipY, 1120);
  EXPECT_EQ(sy, 0);
  // Right beyond +120: the camera takes the rest, up to the field's edge.
  v.offsetX = 119;
  Ship_Steer(&v, 2, 0, &sx, nullptr);
  EXPECT_EQ(v.offsetX, 120);
  EXPECT_EQ(v.cameraX, 181);
  EXPECT_EQ(v.shipX, 184);
  EXPECT_EQ(sx, 1);
  v.cameraX = 359;
  Ship_Steer(&v, 2, 0, &sx, nullptr);
  EXPECT_EQ(v.cameraX, 359);
  EXPECT_EQ(sx, 0);
  // Up beyond -120 scrolls up, never below 0 and never down from a camera already above the
  // field's top.
  v.offsetY = -120;
  v.cameraY = 1;
  Ship_Steer(&v, 0, -2, nullptr, &sy);
  EXPECT_EQ(v.cameraY, 0);
  EXPECT_EQ(sy, -1);
  v.cameraY = -50;
  Ship_Steer(&v, 0, -2, nullptr, &sy);
  EXPECT_EQ(v.cameraY, -50);
  EXPECT_EQ(sy, 0);
}

}  // namespace
