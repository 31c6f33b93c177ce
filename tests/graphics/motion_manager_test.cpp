// The motion manager on real display objects: chains and channels, timing on the logical
// clock, every motion kind's path and end state, finishing, cancelling and the links that tie
// motions to their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "graphics/particles.h"
#include "scene_fixture.h"
#include "text/text_box.h"
#include "text/text_system.h"

namespace {
using D = CDisplayObject;

// The fixture builds on SceneTest's fresh scene and records the seam calls that reach its hook, so
// a test can check effects that leave no trace on a display object, such as a played sound. The
// static helpers create objects and read their current position fields directly.
class MotionTest : public SceneTest {
 protected:
  void SetUp() override {
    // The scene has to exist before the text system connects to it, and the hook goes in last, so
    // calls made during set-up are not recorded.
    SceneTest::SetUp();
    TextSys_ConnectGraphics();
    // The hook ignores its result pointer, so it observes calls without supplying an answer of its
    // own.
    Seam_SetHook([this](const SEAMCALL& c, int64_t*) { calls.push_back(c); });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the scene is torn down and before
    // the vector it fills is destroyed.
    Seam_SetHook(nullptr);
    SceneTest::TearDown();
  }

  // A listed 1280 x 720 colour object at (0, 0).
  static CDisplayObject* Object(int32_t layer = 5) { return SceneList_FindById(Colour(layer)); }
  static float X(const CDisplayObject* o) { return o->cur.x; }
  static float Y(const CDisplayObject* o) { return o->cur.y; }
  int Count(const std::string& name) const {
    // Each comparison yields 0 or 1, so the sum is the number of recorded calls with that name.
    int n = 0;
    for (const SEAMCALL& c : calls) n += name == c.name;
    return n;
  }

  // Grows over the whole test and is not cleared between steps, so counts are totals since set-up.
  std::vector<SEAMCALL> calls;
};
}  // namespace

// A motion applies the difference since its last update instead of writing a position. Two moves
// of 100 therefore give 50 + 50 at half time, and the 7 and 30 pixels added from outside survive:
// 2 * 100 + 7 = 207 at the end.
TEST_F(MotionTest, MovesInTwoChannelsAddUpAndLeaveOtherChangesAlone) {
  CDisplayObject* o = Object();
  CMotionManager m;
  ASSERT_EQ(m.AddMove(0, o, 100, 0, 0, 0, 0), 1);
  ASSERT_EQ(m.AddMove(1, o, 100, 0, 0, 0, 0), 1);
  // Start takes the start and end times on the logical clock, not a start and a length. Motions
  // added with duration 0 span that whole run.
  m.Start(0, 1000);
  EXPECT_EQ(m.Update(500), 0);
  EXPECT_FLOAT_EQ(X(o), 100.0f);
  D::MoveBy(o, 0, 30, false);  // moved by someone else meanwhile
  D::MoveBy(o, 7, 0, false);
  EXPECT_EQ(m.Update(999), 0);
  EXPECT_EQ(m.Update(1000), 1);  // the run ends on the frame its duration is reached
  EXPECT_FLOAT_EQ(X(o), 207.0f);
  EXPECT_FLOAT_EQ(Y(o), 30.0f);
  EXPECT_TRUE(m.Finished());
  EXPECT_FALSE(m.Running());
}

TEST_F(MotionTest, AChannelPlaysItsSlotsInSequence) {
  CDisplayObject* o = Object();
  CDisplayObject* p = Object();
  CMotionManager m;
  // The last argument 1 appends to the channel's chain. Channel 0 moves from 0 to 500 and fades
  // from 500 to 800, while channel 1 runs beside it for the full 1000 ms.
  m.AddMove(0, o, 500, 0, 0, 500, 1);
  m.AddAlpha(0, o, -255, 300, 1);
  m.AddMove(1, p, 0, 100, 0, 0, 1);  // given duration 0: the manager's whole run
  m.Start(0, 1000);
  m.Update(250);
  EXPECT_FLOAT_EQ(X(o), 250.0f);
  EXPECT_EQ(D::GetAlpha(o), 255);
  EXPECT_FLOAT_EQ(Y(p), 25.0f);
  m.Update(500);  // the move ends, the fade begins
  EXPECT_FLOAT_EQ(X(o), 500.0f);
  EXPECT_EQ(D::GetAlpha(o), 255);
  EXPECT_EQ(m.CurrentPosition(0), 1u);
  m.Update(650);
  EXPECT_EQ(D::GetAlpha(o), 255 - 128);  // -255 * 150 / 300 rounds away from zero
  m.Update(800);
  EXPECT_EQ(D::GetAlpha(o), 0);
  // With two slots in the chain, position 2 is one past the last: the channel is done although the
  // manager still runs for channel 1.
  EXPECT_EQ(m.CurrentPosition(0), 2u);
  EXPECT_FLOAT_EQ(Y(p), 80.0f);
  EXPECT_EQ(m.Update(1000), 1);
  EXPECT_FLOAT_EQ(Y(p), 100.0f);
}

TEST_F(MotionTest, FinishingAtOnceAppliesEveryEndState) {
  CDisplayObject* o = Object();
  CMotionManager m;
  // The three moves take 1000 to 1100, 1100 to 1200 and 1200 to 1300. At 1150 the first has given
  // its 10 and the second half of its 20, hence x = 20.
  m.AddMove(0, o, 10, 0, 0, 100, 1);
  m.AddMove(0, o, 20, 0, 0, 100, 1);
  m.AddMove(0, o, 0, 5, 0, 100, 1);
  m.AddRotate(1, o, 45, 0, 0, 0);
  m.Start(1000, 2000);
  m.Update(1150);  // the second move half way
  EXPECT_FLOAT_EQ(X(o), 20.0f);
  // The result is 0 even though the chains are done, so callers cannot read a forced finish as the
  // end of the run.
  EXPECT_EQ(m.Update(kMotionFinishAll), 0);  // every chain runs to its end
  EXPECT_FLOAT_EQ(X(o), 30.0f);
  EXPECT_FLOAT_EQ(Y(o), 5.0f);
  EXPECT_FLOAT_EQ(D::GetRotation(o), 45.0f);
  // The third move had not begun when the finish came, yet it is marked done like the others and
  // its 5 pixels down have been applied.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(m.Slot(0, j)->done, 1);
}

TEST_F(MotionTest, TheRunsEndFinishesSlotsThatNeverRan) {
  CDisplayObject* o = Object();
  CMotionManager m;
  // This slot is longer than the 300 ms run, so it is cut off in mid-move and must jump to its
  // full 10 pixels on the last frame.
  m.AddMove(0, o, 10, 0, 0, 400, 1);
  m.AddMove(0, o, 0, 10, 0, 400, 1);  // would start at 400: the run ends first
  m.Start(0, 300);
  EXPECT_EQ(m.Update(299), 0);
  EXPECT_EQ(m.Update(300), 1);
  EXPECT_FLOAT_EQ(X(o), 10.0f);
  EXPECT_FLOAT_EQ(Y(o), 10.0f);  // its whole change, applied as a difference
  EXPECT_EQ(m.Update(5000), 1);  // finished: nothing more happens
  EXPECT_FLOAT_EQ(Y(o), 10.0f);
}

TEST_F(MotionTest, TheBackFlagReturnsToTheStart) {
  CDisplayObject* back = Object();
  CDisplayObject* away = Object();
  CMotionManager m;
  // The two moves differ only in the fifth argument, the back flag. At 500 the flagged object is
  // at 50, so it travels out like any other move, and its 100 pixels are taken back when the run
  // ends.
  m.AddMove(0, back, 100, 0, 1, 0, 0);
  m.AddMove(1, away, 100, 0, 0, 0, 0);
  m.Start(0, 1000);
  m.Update(500);
  EXPECT_FLOAT_EQ(X(back), 50.0f);
  m.Update(1000);
  EXPECT_FLOAT_EQ(X(back), 0.0f);
  EXPECT_FLOAT_EQ(X(away), 100.0f);
}

TEST_F(MotionTest, OrbitsAndArcsTurnCounterClockwiseOnScreen) {
  CDisplayObject* orbit = Object();
  CDisplayObject* arc = Object();
  CDisplayObject* turn = Object();
  CMotionManager m;
  // The object starts 100 pixels left of its pivot. Turning counter-clockwise on a screen whose y
  // grows downwards takes it down first: after 45 degrees it is at (100 - 70.71, 70.71), after 90
  // degrees at (100, 100).
  m.AddOrbit(0, orbit, 100, 0, 90, 0, 0, 0);  // pivot 100 pixels to the right
  m.AddArc(1, arc, 100, 0, 100, 100, 0, 0, 0, 0);
  m.AddArc(2, turn, 100, 0, 100, 100, 1, 0, 0, 0);  // one more turn first
  // Parameter 8 of an arc slot holds the total angle in degrees: the 90 between start and end plus
  // 360 for the extra turn.
  EXPECT_NEAR(m.Slot(2, 0)->pf[8], 450.0f, 1e-3f);
  m.Start(0, 1000);
  m.Update(500);  // 45 degrees
  EXPECT_NEAR(X(orbit), 100.0f - 70.7107f, 1e-3f);
  EXPECT_NEAR(Y(orbit), 70.7107f, 1e-3f);
  EXPECT_NEAR(X(arc), X(orbit), 1e-3f);
  EXPECT_NEAR(Y(arc), Y(orbit), 1e-3f);
  // The clock goes back from 500 to 200 here. That works because the place on the path is computed
  // from the time given, not from the number of updates so far.
  m.Update(200);  // a fifth of 450 degrees: already where the others end
  EXPECT_NEAR(X(turn), 100.0f, 1e-3f);
  EXPECT_NEAR(Y(turn), 100.0f, 1e-3f);
  m.Update(1000);
  for (CDisplayObject* o : {orbit, arc, turn}) {
    EXPECT_NEAR(X(o), 100.0f, 1e-3f);
    EXPECT_NEAR(Y(o), 100.0f, 1e-3f);
  }
}

// Each kind half way through a one-second run and at its end, on a fresh object.
TEST_F(MotionTest, EveryObjectKindReachesItsChange) {
  // One row per motion kind. The add function must use channel 0 with duration 0, because the loop
  // looks for slot (0, 0) and expects the motion to fill the 1000 ms run. The values belong to the
  // moments before the first update, at 500 and at 1000.
  struct CASE {
    const char* what;
    std::function<void(CMotionManager&, CDisplayObject*)> add;
    std::function<float(const CDisplayObject*)> read;
    float start, half, end;
  };
  // Returns just the right edge, the one side the clip case changes: 1280 - 200 = 1080.
  auto clipRight = [](const CDisplayObject* o) {
    int32_t l, t, r, b;
    D::GetClipRect(o, &l, &t, &r, &b);
    return static_cast<float>(r);
  };
  // Half-way values that are not plain midpoints: the scale ratio averages the squares, (10000 +
  // 40000) / 2 = 25000, so the scale is about 158. The accelerated move gives 100 * 0.5 + 200 *
  // 0.25 / 2 = 75. The velocity move starts at rest and must cover 300 in one second, so it
  // accelerates by 600 and has done 75 at half time. Colour loses 127.5, rounded away from zero to
  // 128, which leaves 127.
  const std::vector<CASE> cases = {
      {"alpha", [](CMotionManager& m, CDisplayObject* o) { m.AddAlpha(0, o, -100, 0, 0); },
       [](const CDisplayObject* o) { return static_cast<float>(D::GetAlpha(o)); }, 255, 205, 155},
      {"scale", [](CMotionManager& m, CDisplayObject* o) { m.AddScale(0, o, 50, 0, 0); },
       [](const CDisplayObject* o) { return D::GetScale(o); }, 100, 125, 150},
      {"scale ratio grows the area evenly",
       [](CMotionManager& m, CDisplayObject* o) { m.AddScaleRatio(0, o, 300, 3, 0, 0); },
       [](const CDisplayObject* o) { return D::GetScale(o); }, 100, std::sqrt(25000.0f), 200},
      {"x scale", [](CMotionManager& m, CDisplayObject* o) { m.AddAxisScale(0, o, 0, -50, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.scaleX; }, 100, 75, 50},
      {"y scale leaves x", [](CMotionManager& m, CDisplayObject* o) { m.AddAxisScale(0, o, 1, 50, 2, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.scaleX; }, 100, 100, 100},
      {"rotation", [](CMotionManager& m, CDisplayObject* o) { m.AddRotate(0, o, 90, 0, 0, 0); },
       [](const CDisplayObject* o) { return D::GetRotation(o); }, 0, 45, 90},
      {"rotation about x", [](CMotionManager& m, CDisplayObject* o) { m.AddRotateXYZ(0, o, 30, 0, 0, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.rotX; }, 0, 15, 30},
      {"clip", [&](CMotionManager& m, CDisplayObject* o) { m.AddClipRect(0, o, 0, 0, -200, 0, 0, 0, 0); },
       clipRight, 1280, 1180, 1080},
      {"colour", [](CMotionManager& m, CDisplayObject* o) { m.AddColour(0, o, -255, 0, 0, 0, 0, 0); },
       [](const CDisplayObject* o) { return static_cast<float>(o->cur.red); }, 255, 127, 0},
      {"texture offset", [](CMotionManager& m, CDisplayObject* o) { m.AddUvOffset(0, o, 0, 0.5f, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.uvOffsetV; }, 0, 0.25f, 0.5f},
      {"raster speed", [](CMotionManager& m, CDisplayObject* o) { m.AddRaster(0, o, 4, 0.5f, 10, 0, 0, 0); },
       [](const CDisplayObject* o) { return static_cast<float>(o->cur.rasterSpeed); }, 0, 5, 10},
      {"accelerated move: 100 px/s plus 200 px/s2",
       [](CMotionManager& m, CDisplayObject* o) { m.AddAccelMove(0, o, 100, 0, 200, 0, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.x; }, 0, 75, 200},
      {"velocity move ends on its offset",
       [](CMotionManager& m, CDisplayObject* o) { m.AddVelocityMove(0, o, 0, 0, 300, 0, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.x; }, 0, 75, 300},
      {"cubic curve", [](CMotionManager& m, CDisplayObject* o) { m.AddCubicCurveMove(0, o, 80, 0, 0, 0, 80, 0, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.x; }, 0, 40, 80},
      {"move to stand position 3 (centre)",
       [](CMotionManager& m, CDisplayObject* o) { m.AddMoveToStand(0, o, 3, 0, 0, 0); },
       [](const CDisplayObject* o) { return o->cur.y; }, 0, 116, 232},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CDisplayObject* o = Object();
    CMotionManager m;
    c.add(m, o);
    // A missing slot means the add was refused. The assertion leaves the whole test, so the
    // remaining rows are not tried either.
    ASSERT_NE(m.Slot(0, 0), nullptr);
    m.Start(0, 1000);
    EXPECT_NEAR(c.read(o), c.start, 1e-3f);
    m.Update(500);
    // The half-way value gets a wider tolerance than the start and end values.
    EXPECT_NEAR(c.read(o), c.half, 1e-2f);
    EXPECT_EQ(m.Update(1000), 1);
    EXPECT_NEAR(c.read(o), c.end, 1e-3f);
  }
}

TEST_F(MotionTest, AQuadraticCurveMovesAcrossInWholePixels) {
  CDisplayObject* o = Object();
  CMotionManager m;
  m.AddQuadCurveMove(0, o, 100, 100, 0, 0, 0, 0, 0);
  m.Start(0, 1000);
  // These times give fractional positions, so truncation shows: at 333 ms the curve is at 11.0889,
  // which must read 11 in x but stay 11.0889 in y. Since x is compared with the truncated absolute
  // position, rounding losses may not add up from frame to frame.
  for (uint32_t t : {130u, 270u, 333u, 710u}) {
    m.Update(t);
    const float u = t / 1000.0f;
    EXPECT_FLOAT_EQ(X(o), std::trunc(100 * u * u)) << t;
    EXPECT_NEAR(Y(o), 100 * u * u, 1e-3f) << t;
  }
}

TEST_F(MotionTest, AVibrationDiesDownAndRestsAtItsStart) {
  CDisplayObject* o = Object();
  // A start away from the origin tells coming to rest at the start apart from coming to rest at
  // zero.
  D::SetPosition(o, 50, 60, false);
  CMotionManager m;
  // Amplitude 20 fading by 40 pixels per second: below 1 after 475 ms.
  m.AddVibrate(0, o, 20, 5000, 40, 90, 0, 1, 0, 0);
  m.Start(0, 1000);
  bool moved = false;
  // The frames run from 17 to 459 ms, all before the amplitude falls below 1, so the object may
  // still shake in each of them.
  for (uint32_t t = 17; t < 470; t += 17) {
    m.Update(t);
    moved = moved || Y(o) != 60.0f;
    EXPECT_FLOAT_EQ(X(o), 50.0f) << "direction 90 degrees shakes only up and down";
    EXPECT_LE(std::fabs(Y(o) - 60.0f), 20.0f);
  }
  // Without this check an object that never shook would pass the limits above.
  EXPECT_TRUE(moved);
  // At 480 ms the amplitude is 20 - 40 * 0.48 = 0.8. Below 1 the shaking stops, and the object
  // rests exactly at its start long before the run ends.
  m.Update(480);
  EXPECT_FLOAT_EQ(Y(o), 60.0f);
  m.Update(900);
  EXPECT_FLOAT_EQ(Y(o), 60.0f);
  // The link entry of the manager summed every displacement: back to nothing.
  const MOTIONLINK* link = o->motionLinks->Find(kMotionLinkManager, &m);
  // The link is looked up by its kind and the manager's address. It must still exist here because
  // the manager is still running.
  ASSERT_NE(link, nullptr);
  EXPECT_NEAR(link->accY, 0.0f, 1e-3f);
  m.Update(1000);
  EXPECT_FLOAT_EQ(X(o), 50.0f);
  EXPECT_FLOAT_EQ(Y(o), 60.0f);
}

TEST_F(MotionTest, ARandomDirectionChangesEveryFrame) {
  CDisplayObject* o = Object();
  CMotionManager m;
  m.AddVibrateAlt(0, o, 30, 250000, 0, 0, -1.0f, 1, 0, 0);
  m.Start(0, 1000);
  std::vector<float> ratios;
  for (uint32_t t = 100; t < 900; t += 17) {
    m.Update(t);
    // Y / X is the slope of the shaking direction and does not depend on how far out the object
    // is. Frames with a small x are left out, since the quotient would be imprecise or a division
    // by zero.
    if (std::fabs(X(o)) > 1.0f) ratios.push_back(Y(o) / X(o));
  }
  // Enough samples must remain, or the comparison of neighbouring slopes below would say nothing.
  ASSERT_GT(ratios.size(), 5u);
  int changes = 0;
  for (size_t i = 1; i < ratios.size(); ++i) changes += std::fabs(ratios[i] - ratios[i - 1]) > 1e-3f;
  // More than half of the neighbouring samples must differ. A fixed direction would give the same
  // slope throughout and no changes.
  EXPECT_GT(changes, static_cast<int>(ratios.size()) / 2);
  // However the direction jumped, the displacements must cancel out by the end.
  m.Update(1000);
  EXPECT_NEAR(X(o), 0.0f, 1e-3f);
  EXPECT_NEAR(Y(o), 0.0f, 1e-3f);
}

TEST_F(MotionTest, AFlashShowsItsCountAndRemovesItsObject) {
  const int32_t before = SceneList.count;
  CMotionManager m;
  // The flash creates its own coloured object in the scene list and returns the length it needs: 3
  // flashes of 400 ms. The caller has to pass that total to Start.
  const int32_t total = m.AddFlash(0, 3, 400, 0x123456, 0, 0);
  EXPECT_EQ(total, 1200);
  ASSERT_EQ(SceneList.count, before + 1);
  CDisplayObject* flash = m.Slot(0, 0)->target;
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->layer, 33);
  // The colour is given without alpha; the object gets it fully opaque, with alpha FF.
  EXPECT_EQ(flash->cur.baseColours[0], 0xFF123456u);
  m.Start(0, static_cast<uint32_t>(total));
  int flashes = 0;
  for (uint32_t t = 0; t < 1200; t += 17) {
    m.Update(t);
    // With 17 ms frames this picks the first frame of each period, at 0, 408 and 816 ms, where the
    // flash must be at full opacity.
    if (t % 400 < 17) {
      EXPECT_EQ(D::GetAlpha(flash), 255) << t;
      ++flashes;
    }
    if (t % 400 >= 300) {
      // The comparison allows values below 0, so the alpha may undershoot in the last quarter of a
      // period.
      EXPECT_LE(D::GetAlpha(flash), 0) << t;
    }
  }
  EXPECT_EQ(flashes, 3);
  EXPECT_EQ(m.Update(1200), 1);
  EXPECT_EQ(m.Slot(0, 0)->target, nullptr);
  // The pointer is still read for its id: a deleted object stays alive until a later frame sweeps
  // it, and no frame runs in this test.
  EXPECT_EQ(SceneList_FindById(flash->id), nullptr);  // deleted
}

TEST_F(MotionTest, FreeChannelsAndTheirReuse) {
  CDisplayObject* o = Object();
  CMotionManager m;
  m.AddMove(0, o, 1, 0, 0, 0, 0);
  m.AddMove(1, o, 1, 0, 0, 0, 0);
  // A channel number beyond the valid range asks for a free channel. Channels 0 and 1 are taken,
  // so the alpha motion lands in 2.
  ASSERT_EQ(m.AddAlpha(64, o, 1, 0, 0), 1);
  EXPECT_NE(m.Slot(2, 0), nullptr);  // the lowest free channel
  for (int c = 3; c < kMotionChannels; ++c) m.AddMove(c, o, 1, 0, 0, 0, 0);
  EXPECT_EQ(m.AddMove(200, o, 5, 0, 0, 0, 0), 0) << "every channel busy with motions";
  // Adding without the append flag replaces the move that filled channel 40, so the channel holds
  // nothing but a wait and counts as free again.
  m.AddWait(40, 100, 0);  // channel 40 now holds only a wait
  ASSERT_EQ(m.AddMove(100, o, 5, 0, 0, 0, 1), 1);
  // Although the move was added with the append flag, it sits in slot 0: a reused channel drops
  // its wait instead of playing it first.
  EXPECT_EQ(m.Slot(40, 0)->kind, MOTION_MOVE);
  EXPECT_EQ(m.Slot(40, 1), nullptr);
  // A full chain takes no more; the short form replaces the chain.
  for (int j = 1; j < kMotionChainLength; ++j) ASSERT_EQ(m.AddWait(7, 10, 1), 1);
  // Channel 7 already held the move from the filling loop, so the waits counted from 1 took
  // exactly the remaining slots and this one is refused.
  EXPECT_EQ(m.AddWait(7, 10, 1), 0);
  EXPECT_EQ(m.AddRotate(7, o, 5, 0, 0, 0), 1);
  EXPECT_EQ(m.Slot(7, 0)->kind, MOTION_ROTATE);
  EXPECT_EQ(m.Slot(7, 1), nullptr);
}

TEST_F(MotionTest, DestroyingAnObjectCancelsItsMotionsWhichKeepTheirTime) {
  CDisplayObject* o = Object();
  CDisplayObject* other = Object();
  CMotionManager m;
  // Both moves share one chain, so the second one's start depends on the 200 ms of the first, even
  // when the first loses its object.
  m.AddMove(0, o, 100, 0, 0, 200, 1);
  m.AddMove(0, other, 0, 100, 0, 200, 1);  // starts at 200 whatever happens to o
  m.Start(0, 1000);
  m.Update(100);
  EXPECT_EQ(o->motionLinks->Count(), 1u);
  SceneList_DeleteObject(o);
  Frame();  // shown as deleted
  Frame();  // swept and destroyed
  // The slot is marked cancelled and its target cleared, but it stays in the chain. At 300 the
  // second move is therefore half way, at 50, and not already finished.
  EXPECT_EQ(m.Slot(0, 0)->kind, MOTION_CANCELLED);
  EXPECT_EQ(m.Slot(0, 0)->target, nullptr);
  m.Update(300);
  EXPECT_FLOAT_EQ(Y(other), 50.0f);
  m.Update(1000);
  EXPECT_FLOAT_EQ(Y(other), 100.0f);
}

TEST_F(MotionTest, DeletingTheManagerReleasesTheObjectsLinks) {
  CDisplayObject* o = Object();
  // The manager is on the heap because Delete ends its life; m is not used after that call.
  auto* m = new CMotionManager;
  m->AddMove(0, o, 100, 0, 0, 0, 0);
  m->AddAlpha(1, o, -50, 0, 0);
  const MOTIONLINK* link = o->motionLinks->Find(kMotionLinkManager, m);
  ASSERT_NE(link, nullptr);
  // Two motions of one manager on the same object share a single link entry and are counted in it.
  EXPECT_EQ(link->refCount, 2);
  m->Start(0, 1000);
  m->Update(500);
  EXPECT_EQ(m->Delete(1), nullptr);  // finishes first
  EXPECT_FLOAT_EQ(X(o), 100.0f);
  EXPECT_EQ(D::GetAlpha(o), 205);
  // The object outlives the manager, so no link may stay behind that still names it.
  EXPECT_EQ(o->motionLinks->Count(), 0u);
}

TEST_F(MotionTest, AnUnlistedTargetKeepsItsEndStateUnlessAllowed) {
  CDisplayObject* o = Object();
  CMotionManager m;
  m.AddMove(0, o, 100, 0, 0, 0, 0);
  m.Start(0, 1000);
  m.Update(500);
  // The object leaves the list at x = 50. The last update must not touch an unlisted target, so it
  // stays there and the slot is not marked done.
  SceneList_DeleteAll();  // out of the list, alive until the sweep
  m.Update(1000);
  EXPECT_FLOAT_EQ(X(o), 50.0f);
  EXPECT_EQ(m.Slot(0, 0)->done, 0);

  CDisplayObject* kept = CDisplayObject::CreateColour(0, 8, 8, 0xFF000000u);  // never listed
  ASSERT_NE(kept, nullptr);
  CMotionManager panel;
  // This must be allowed explicitly, because the object was created directly and never entered the
  // scene list.
  panel.SetUnlistedTargets(1);
  panel.AddMove(0, kept, 10, 0, 0, 0, 0);
  panel.Start(0, 100);
  panel.Update(100);
  EXPECT_FLOAT_EQ(X(kept), 10.0f);
  // The manager lets go of its motions before their object is destroyed.
  panel.Destroy();
  CDisplayObject::Destroy(kept, true);
}

TEST_F(MotionTest, AReplacedObjectTakesOverItsMotions) {
  Write("graph/a.bmp", TestImage_Bmp32(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)));
  Write("graph/b.bmp", TestImage_Bmp32(4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
  const uint32_t id = SceneList_CreateObject("a", 3, 0, 0);
  ASSERT_NE(id, 0u);
  CDisplayObject* a = SceneList_FindById(id);
  D::SetPosition(a, 0, 0, false);
  CMotionManager m;
  m.AddMove(0, a, 100, 0, 0, 0, 0);
  m.Start(0, 1000);
  m.Update(400);
  // The replacement keeps the id but is a new object, so the slot's target has to be switched to
  // it.
  ASSERT_TRUE(SceneList_ReplaceImageById(id, "b", 0));
  CDisplayObject* b = SceneList_FindById(id);
  ASSERT_NE(b, a);
  EXPECT_EQ(m.Slot(0, 0)->target, b);
  Frame();
  Frame();  // the old object is destroyed: the motion is not cancelled
  m.Update(1000);
  EXPECT_EQ(m.Slot(0, 0)->kind, MOTION_MOVE);
  // The old object had moved 40 pixels by 400 ms. Reaching 100 shows that the new one continued
  // from there and did not restart at 0.
  EXPECT_FLOAT_EQ(X(b), 100.0f);
}

TEST_F(MotionTest, ObjectsWithoutALinkListTakeNoMotion) {
  // A render target has no link list: a motion on it could outlive it.
  const uint32_t id = SceneList_CreateColourFilter(0x60508u, 7, 0);
  CDisplayObject* wrapper = SceneList_FindById(id);
  ASSERT_NE(wrapper, nullptr);
  ASSERT_EQ(wrapper->motionLinks, nullptr);
  CMotionManager m;
  // The refusal shows in the return value 0 and leaves the channel empty.
  EXPECT_EQ(m.AddMove(0, wrapper, 10, 0, 0, 0, 0), 0);
  EXPECT_EQ(m.Slot(0, 0), nullptr);
}

TEST_F(MotionTest, AnAccumulatingManagerChangesOnlyTheRelativeParts) {
  CDisplayObject* o = Object();
  // The constructor argument 1 turns accumulation on. The object starts at 0, so cur.x and
  // cur.relX must read the same 20 at half time.
  CMotionManager m(1);
  m.AddMove(0, o, 40, 0, 0, 0, 0);
  m.Start(0, 100);
  m.Update(50);
  EXPECT_FLOAT_EQ(o->cur.x, 20.0f);
  EXPECT_FLOAT_EQ(o->cur.relX, 20.0f);
  m.Update(100);
  EXPECT_FLOAT_EQ(o->cur.relX, 40.0f);
}

TEST_F(MotionTest, AVibrationAddedToARunningManagerStartsAtOnce) {
  CDisplayObject* o = Object();
  CMotionManager m;
  m.Start(1000, 3000);
  // A phase of 2 pi a second: 4 pi squared in the frequency's units.
  ASSERT_EQ(m.AddVibrate(70, o, 10, 39.4784176f, 0, 0, 0, 1, 0, 0), 1);
  const MOTIONSLOT* s = m.Slot(0, 0);
  // The slot takes the running manager's own start and its full length, 3000 - 1000, since it was
  // added with duration 0. The out-of-range channel 70 became channel 0.
  EXPECT_EQ(s->start, 1000u);
  EXPECT_EQ(s->duration, 2000u);
  // 250 ms at 2 pi per second is a phase of pi / 2, whose sine is 1, so the displacement is the
  // whole amplitude of 10.
  m.Update(1250);  // a quarter turn of the phase: full amplitude to the right
  EXPECT_NEAR(X(o), 10.0f, 1e-2f);
  EXPECT_EQ(m.Update(3000), 1);
  EXPECT_NEAR(X(o), 0.0f, 1e-3f);
}

TEST_F(MotionTest, WaitsTextBoxesCamerasAndSoundCues) {
  CMotionManager m;
  TEXTBOXDESC desc{};
  desc.id = 1;
  desc.width = desc.height = desc.fontSize = desc.pitchX = desc.pitchY = 24;
  ASSERT_EQ(TextBoxes_Register(desc, 0), 1);
  CTextBox* box = TextBoxes_Find(1);
  ASSERT_TRUE(Particles_CreateCamera(7, PARTICLECAMERARECORD{}));
  CParticleCamera* camera = Particles_FindCamera(7);
  // The wait covers 0 to 300 and the cue 300 to 400. The checks at 399 and 400 pin the sound to
  // the end of its slot, not its beginning.
  m.AddWait(0, 300, 1);
  m.AddSoundCue(0, 42, 0, 100, 1);  // plays when it ends, at 400
  m.AddTextAlpha(1, box, -255, 0, 0, 0);
  m.AddCameraMove(2, camera, 10, 0, 0, 0, 0, 1);
  // The angle is in tenths of a degree: 900 is 90 degrees.
  m.AddCameraRotate(3, camera, 900, 0, 0, 0, 0, 1);
  m.AddCameraIntensity(4, camera, 255, 1, 0, 1);
  m.Start(0, 1000);
  m.Update(399);
  EXPECT_EQ(Count("Sound_Play"), 0);
  m.Update(400);
  ASSERT_EQ(Count("Sound_Play"), 1);
  m.Update(1000);
  for (const SEAMCALL& c : calls) {
    const std::string name = c.name;
    if (name == "Sound_Play") {
      EXPECT_EQ(c.args[0], 42);
      EXPECT_EQ(c.args[1], 0);
    }
  }
  EXPECT_EQ(CTextBox::GetAlpha(box), 0);
  // The box is unregistered after its alpha has been read, because the pointer is not to be used
  // past this point.
  TextBoxes_UnregisterAll();
  EXPECT_NEAR(camera->position[0], 10.0f, 1e-3f);
  EXPECT_NEAR(camera->rotation[0], 1.5708f, 1e-3f);  // 90 degrees in radians
  EXPECT_NEAR(camera->intensity, 0.0f, 1e-3f);       // back flag: returns to where it was
  // Cameras belong to the global particle system and would otherwise remain for the next test.
  Particles_FreeAll();
}

TEST_F(MotionTest, NoLengthAndNoPeriodDivideNothing) {
  CDisplayObject* o = Object();
  CMotionManager m;
  // A velocity move derives its acceleration from its duration, and the run below has length 0.
  // The derived value must stay finite, and the object must still end on its offset of 30.
  m.AddVelocityMove(0, o, 50, 0, 30, 0, 0, 0, 0);
  const int32_t total = m.AddFlash(1, 2, 0, 0, 0, 0);  // period 0 counts as 1 ms
  EXPECT_EQ(total, 2);
  m.Start(0, 0);
  EXPECT_TRUE(std::isfinite(m.Slot(0, 0)->pf[8]));
  EXPECT_EQ(m.Update(0), 1);
  EXPECT_FLOAT_EQ(X(o), 30.0f);

  CMotionManager flash;
  flash.AddFlash(0, 3, -5, 0, 0, 0);
  // A negative period must not keep the manager from finishing. The run is stepped millisecond by
  // millisecond through its whole length.
  flash.Start(0, 10);
  for (uint32_t t = 0; t <= 10; ++t) flash.Update(t);
  EXPECT_TRUE(flash.Finished());
}
