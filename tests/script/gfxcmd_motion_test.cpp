// Category 0x04 group 0x01: the script's motion table filled, run and waited for.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/frame_dispatch.h"
#include "gfxcmd_fixture.h"
#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "graphics/particles.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"

using namespace sb;

namespace {
constexpr uint32_t kHalt = 0x01000101;
constexpr uint32_t kNewTable = 0x04010001;
// Operands are the duration of the whole run and a no-skip flag: 0 leaves the wait skippable, 1
// does not.
constexpr uint32_t kRun = 0x04010103;
constexpr uint32_t kWait = 0x04010B03;
}  // namespace

// Each adder in its short form replaces the channel's slots and spans the whole run; its long
// form, one operand longer, appends a slot of the given duration.
TEST_F(GfxCmdTest, EveryAdderInItsShortAndLongForm) {
  struct CASE {
    // The low byte is one more than the operand count, so the long form, with its extra duration,
    // is the short code plus 1. For a move that is channel, id and 2 parameters: 4 operands and a
    // low byte of 5.
    uint32_t shortCode;
    int params;  // between the id and the duration
    int32_t kind;
  };
  const std::vector<CASE> cases = {
      {0x04010205, 2, MOTION_MOVE},         {0x04010307, 4, MOTION_ACCEL_MOVE},
      {0x04010406, 3, MOTION_ORBIT},        {0x04010504, 1, MOTION_ALPHA},
      {0x04010604, 1, MOTION_SCALE},        {0x04010704, 1, MOTION_ROTATE},
      {0x04010808, 5, MOTION_VIBRATE},      {0x04010906, 3, MOTION_ROTATE_XYZ},
      {0x04010A07, 4, MOTION_CLIP},         {0x04010D04, 1, MOTION_MOVE},
      {0x04010E07, 4, MOTION_VELOCITY_MOVE}, {0x04010F08, 5, MOTION_ARC},
      {0x04011005, 2, MOTION_SCALE_RATIO},  {0x04011105, 2, MOTION_SCALE_X},
      {0x04011205, 2, MOTION_SCALE_Y},      {0x04011307, 4, MOTION_QUAD_CURVE},
      {0x04011409, 6, MOTION_CUBIC_CURVE},  {0x04011508, 5, MOTION_VIBRATE_ALT},
      {0x04011606, 3, MOTION_COLOUR},       {0x04011705, 2, MOTION_UV_OFFSET},
      {0x04011807, 4, MOTION_RASTER},
  };
  // Object 1, the target the adders look up by their second operand.
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.shortCode);
    std::vector<SbWord> shortOps{Imm(3), Imm(1)};
    for (int i = 0; i < c.params; ++i) shortOps.push_back(Imm(2));
    std::vector<SbWord> longOps = shortOps;
    longOps.push_back(Imm(250));
    ScriptBuilder s;
    // The channel first holds a wait. The short form must clear it to become slot 0, and the long
    // form must then leave that slot alone and take slot 1.
    s.Op(kNewTable)
        .Op(kWait, {Imm(3), Imm(100)})
        .Op(c.shortCode, shortOps)  // replaces the wait
        .Op(c.shortCode + 1, longOps)
        .Op(c.shortCode, [&] {  // an object nobody has: nothing
          // This short form would replace the channel if its object existed. Both slots are still
          // there afterwards, so the object has to be looked up before the channel is cleared.
          std::vector<SbWord> v = shortOps;
          v[1] = Imm(9);
          return v;
        }())
        .Op(kHalt);
    Load(s);
    EXPECT_FALSE(Run());
    ASSERT_NE(ScriptMotions, nullptr);
    const MOTIONSLOT* a = ScriptMotions->Slot(3, 0);
    const MOTIONSLOT* b = ScriptMotions->Slot(3, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->kind, c.kind);
    EXPECT_EQ(b->kind, c.kind);
    EXPECT_EQ(a->givenDuration, 0);
    EXPECT_EQ(b->givenDuration, 250);
    EXPECT_EQ(ScriptMotions->Slot(3, 2), nullptr);
    const bool vibration = c.kind == MOTION_VIBRATE || c.kind == MOTION_VIBRATE_ALT;
    EXPECT_EQ(a->back, vibration ? 1 : 0);
    EXPECT_EQ(a->target, Find(1));
  }
}

TEST_F(GfxCmdTest, OperandsBecomeTheMotionsParameters) {
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  ScriptBuilder s;
  s.Op(kNewTable)
      .Op(0x04010205, {Imm(0), Imm(1), Imm(-30), Imm(40)})
      .Op(0x04011807, {Imm(1), Imm(1), Imm(5), Imm(-1), Imm(0), Imm(7)})  // no divisor: signed
      .Op(0x04011807, {Imm(2), Imm(1), Imm(5), Imm(1), Imm(4), Imm(7)})
      .Op(0x04010F08, {Imm(4), Imm(1), Imm(100), Imm(0), Imm(100), Imm(100), Imm(2)})
      .Op(0x04011005, {Imm(5), Imm(1), Imm(3), Imm(0)})  // b 0: a itself
      .Op(0x04010504, {Imm(70), Imm(1), Imm(-9)})  // a channel of 64 or more: the lowest free
      .Op(kHalt);
  Load(s);
  Run();
  const CMotionManager& m = *ScriptMotions;
  EXPECT_EQ(m.Slot(0, 0)->pf[2], -30.0f);
  EXPECT_EQ(m.Slot(0, 0)->pf[3], 40.0f);
  // A divisor of 0 divides nothing and leaves the step at -1; with a divisor of 4 the step of 1
  // becomes 1 / 4 = 0.25 in channel 2.
  EXPECT_EQ(m.Slot(1, 0)->pf[5], -1.0f);
  EXPECT_EQ(m.Slot(1, 0)->pi[8], 7);
  EXPECT_EQ(m.Slot(2, 0)->pf[5], 0.25f);
  // The last operand counts full turns, added to an angle of 90 degrees: 90 + 2 x 360 = 810.
  EXPECT_NEAR(m.Slot(4, 0)->pf[8], 90.0f + 720.0f, 1e-3f);
  EXPECT_EQ(m.Slot(5, 0)->pf[0], 3.0f);
  // Channels 0, 1, 2, 4 and 5 are taken by now, so the 70 lands on 3. The script above must keep
  // leaving channel 3 free for this.
  EXPECT_EQ(m.Slot(3, 0)->kind, MOTION_ALPHA);
  EXPECT_EQ(m.Slot(3, 0)->pi[0], -9);
}

TEST_F(GfxCmdTest, WaitsSoundCuesAndClearedChannels) {
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  ScriptBuilder s;
  // Channel 0 ends up with two slots, as the cue goes in behind the wait. Channel 1 is filled and
  // then cleared, and clearing channel 99 must leave the rest as it is.
  s.Op(kNewTable)
      .Op(kWait, {Imm(0), Imm(300)})
      .Op(0x04018004, {Imm(0), Imm(12), Imm(50)})
      .Op(0x04010206, {Imm(1), Imm(1), Imm(10), Imm(0), Imm(100)})
      .Op(0x04010C02, {Imm(1)})
      .Op(0x04010C02, {Imm(99)})  // no such channel
      .Op(kHalt);
  Load(s);
  Run();
  const CMotionManager& m = *ScriptMotions;
  EXPECT_EQ(m.Slot(0, 0)->kind, MOTION_WAIT);
  EXPECT_EQ(m.Slot(0, 0)->givenDuration, 300);
  EXPECT_EQ(m.Slot(0, 1)->kind, MOTION_SOUND_CUE);
  EXPECT_EQ(m.Slot(0, 1)->soundId, 12);
  EXPECT_EQ(m.Slot(0, 1)->givenDuration, 50);
  EXPECT_EQ(m.Slot(1, 0), nullptr);
  EXPECT_EQ(Find(1)->motionLinks->Count(), 0u) << "the cleared slot released its object";
}

TEST_F(GfxCmdTest, CameraMotionsAppendInBothForms) {
  // These adders take a camera id in the operand where the others take an object's, and the slot
  // keeps the camera's address.
  ASSERT_TRUE(Particles_CreateCamera(2, PARTICLECAMERARECORD{}));
  CParticleCamera* camera = Particles_FindCamera(2);
  ScriptBuilder s;
  s.Op(kNewTable)
      .Op(0x04012006, {Imm(0), Imm(2), Imm(1), Imm(2), Imm(3)})
      .Op(0x04012007, {Imm(0), Imm(2), Imm(1), Imm(2), Imm(3), Imm(400)})
      .Op(0x04012106, {Imm(1), Imm(2), Imm(900), Imm(0), Imm(0)})
      .Op(0x04012204, {Imm(2), Imm(2), Imm(255)})
      .Op(0x04012205, {Imm(2), Imm(2), Imm(-255), Imm(100)})
      .Op(kHalt);
  Load(s);
  Run();
  const CMotionManager& m = *ScriptMotions;
  EXPECT_EQ(m.Slot(0, 0)->kind, MOTION_CAMERA_MOVE);
  EXPECT_EQ(m.Slot(0, 0)->givenDuration, 0);
  EXPECT_EQ(m.Slot(0, 1)->givenDuration, 400);
  EXPECT_EQ(m.Slot(0, 0)->camera, camera);
  EXPECT_NEAR(m.Slot(1, 0)->pf[0], 1.5707964f, 1e-6f);  // 90 degrees in tenths
  // Full scale is 255: 255 / 255 = 1, and -255 / 255 = -1 in the long form.
  EXPECT_FLOAT_EQ(m.Slot(2, 0)->pf[0], 1.0f);
  EXPECT_FLOAT_EQ(m.Slot(2, 1)->pf[0], -1.0f);

  ScriptBuilder t;  // no camera 3: nothing
  t.Op(kNewTable).Op(0x04012006, {Imm(0), Imm(3), Imm(1), Imm(2), Imm(3)}).Op(kHalt);
  Load(t);
  Run();
  EXPECT_EQ(ScriptMotions->Slot(0, 0), nullptr);
  // The camera is freed last, when the table that pointed at it has been replaced and the new one
  // has no slot for it.
  Particles_FreeAll();
}

TEST_F(GfxCmdTest, NothingHappensWithoutATable) {
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  ScriptBuilder s;
  s.Op(0x04010205, {Imm(0), Imm(1), Imm(10), Imm(0)})
      .Op(kWait, {Imm(0), Imm(10)})
      .Op(kRun, {Imm(100), Imm(1)})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  // The script ran on to its halt: a run command without a table starts no motion wait.
  EXPECT_EQ(InterpreterState.waitState, kWaitHalt);
  EXPECT_EQ(WaitSkippable, 0) << "the no-skip operand is taken all the same";
  EXPECT_EQ(Find(1)->motionLinks->Count(), 0u);
}

TEST_F(GfxCmdTest, RunningTheTableWaitsOrFinishesAtOnce) {
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  ScriptBuilder s;
  // The move has no duration of its own and so spans the 500 of the run. Starting the run does not
  // move the object yet; that takes an update, so x is still 0 below.
  s.Op(kNewTable)
      .Op(0x04010205, {Imm(0), Imm(1), Imm(100), Imm(0)})
      .Op(kRun, {Imm(500), Imm(0)})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.waitState, kWaitMotion);
  EXPECT_EQ(WaitSkippable, 1);
  // Holds only while the clock stands still between the command and this line.
  EXPECT_EQ(ScriptMotions->StartTime(), Clock_Now());
  EXPECT_EQ(ScriptMotions->Duration(), 500);
  EXPECT_EQ(Find(1)->cur.x, 0.0f);

  // Animations off: every motion ends at once and one frame is drawn. (The new table first
  // finishes the one still waiting: two moves of 100.)
  ConfigFlags &= ~kConfigAnimations;
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.waitState, kWaitDrawOnce);
  // The operand is a distance, not a position: 0 + 100 when the old table is finished, + 100 when
  // the new motion ends at once.
  EXPECT_EQ(Find(1)->cur.x, 200.0f);
}

TEST_F(GfxCmdTest, ANewTableFinishesTheOldOne) {
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  ScriptBuilder s;
  // The first table is never run, yet its effect must not be lost: the second kNewTable takes the
  // motion to its end before dropping it.
  s.Op(kNewTable)
      .Op(0x04010504, {Imm(0), Imm(1), Imm(-55)})
      .Op(kNewTable)
      .Op(kHalt);
  Load(s);
  Run();
  ASSERT_NE(ScriptMotions, nullptr);
  EXPECT_EQ(ScriptMotions->Slot(0, 0), nullptr);
  // The alpha operand is a change, not a level: 255 - 55 = 200.
  EXPECT_EQ(CDisplayObject::GetAlpha(Find(1)), 200);
  EXPECT_EQ(Find(1)->motionLinks->Count(), 0u);
}

// Each adder hands its operands to the motion manager in their own places: every operand
// takes a different value, and the slot the command makes must equal the slot of the
// manager's adder called with the operands in the command's order.
TEST_F(GfxCmdTest, EachOperandOfEveryAdderReachesItsOwnParameter) {
  using Ref = std::function<void(CMotionManager&, CDisplayObject*, const std::vector<int32_t>&, int32_t, int32_t)>;
  struct CASE {
    uint32_t shortCode;
    std::vector<int32_t> ops;  // between the id and the duration
    // Makes the expected slot in a manager of the test's own. The last two arguments are the
    // duration and the append flag: 0 and 0 for a short form, 250 and 1 for a long one.
    Ref ref;
  };
  const auto f = [](int32_t v) { return static_cast<float>(v); };
  const std::vector<CASE> cases = {
      {0x04010205, {11, 22}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddMove(3, o, f(v[0]), f(v[1]), 0, d, a); }},
      {0x04010307, {11, 22, 33, 44},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddAccelMove(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), 0, d, a); }},
      {0x04010406, {11, 22, 33},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddOrbit(3, o, f(v[0]), f(v[1]), f(v[2]), 0, d, a); }},
      {0x04010504, {-11}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddAlpha(3, o, v[0], d, a); }},
      {0x04010604, {11}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddScale(3, o, v[0], d, a); }},
      {0x04010704, {11}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddRotate(3, o, f(v[0]), 0, d, a); }},
      {0x04010808, {11, 22, 33, 44, 55},
       [&](auto& m, auto* o, auto& v, int d, int a) {
         // The 1 is the back flag. The script has no operand for it, so the command has to supply
         // it; the plain moves get 0 in that place.
         m.AddVibrate(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), f(v[4]), 1, d, a);
       }},
      {0x04010906, {11, 22, 33},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddRotateXYZ(3, o, f(v[0]), f(v[1]), f(v[2]), 0, d, a); }},
      {0x04010A07, {11, 22, 33, 44},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddClipRect(3, o, v[0], v[1], v[2], v[3], 0, d, a); }},
      {0x04010D04, {5}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddMoveToStand(3, o, v[0], 0, d, a); }},
      {0x04010E07, {11, 22, 33, 44},
       [&](auto& m, auto* o, auto& v, int d, int a) {
         m.AddVelocityMove(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), 0, d, a);
       }},
      {0x04010F08, {11, 22, 33, 44, 2},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddArc(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), v[4], 0, d, a); }},
      {0x04011005, {11, 22}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddScaleRatio(3, o, v[0], v[1], d, a); }},
      {0x04011105, {11, 22}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddAxisScale(3, o, 0, v[0], v[1], d, a); }},
      {0x04011205, {11, 22}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddAxisScale(3, o, 1, v[0], v[1], d, a); }},
      {0x04011307, {11, 22, 33, 44},
       [&](auto& m, auto* o, auto& v, int d, int a) {
         m.AddQuadCurveMove(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), 0, d, a);
       }},
      {0x04011409, {11, 22, 33, 44, 55, 66},
       [&](auto& m, auto* o, auto& v, int d, int a) {
         m.AddCubicCurveMove(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), f(v[4]), f(v[5]), 0, d, a);
       }},
      {0x04011508, {11, 22, 33, 44, 55},
       [&](auto& m, auto* o, auto& v, int d, int a) {
         m.AddVibrateAlt(3, o, f(v[0]), f(v[1]), f(v[2]), f(v[3]), f(v[4]), 1, d, a);
       }},
      {0x04011606, {11, -22, 33},
       [&](auto& m, auto* o, auto& v, int d, int a) { m.AddColour(3, o, v[0], v[1], v[2], 0, d, a); }},
      {0x04011705, {11, 22}, [&](auto& m, auto* o, auto& v, int d, int a) { m.AddUvOffset(3, o, f(v[0]), f(v[1]), 0, d, a); }},
      // Step change over divisor: 22 / 4 in floating point.
      {0x04011807, {11, 22, 4, 44}, [&](auto& m, auto* o, auto&, int d, int a) { m.AddRaster(3, o, 11.0f, 5.5f, 44, 0, d, a); }},
  };
  SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
  for (const CASE& c : cases) {
    for (const bool longForm : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.shortCode << (longForm ? " long" : " short"));
      std::vector<SbWord> ops{Imm(3), Imm(1)};
      for (int32_t v : c.ops) ops.push_back(Imm(v));
      if (longForm) ops.push_back(Imm(250));
      ScriptBuilder s;
      s.Op(kNewTable).Op(c.shortCode + (longForm ? 1 : 0), ops).Op(kHalt);
      Load(s);
      EXPECT_FALSE(Run());
      ASSERT_NE(ScriptMotions, nullptr);
      const MOTIONSLOT* got = ScriptMotions->Slot(3, 0);
      ASSERT_NE(got, nullptr);
      CMotionManager want;
      // The reference is built only now, after the run. Each kNewTable finishes the motion of the
      // round before, so object 1 may differ from round to round; between the command and this
      // call nothing moves it, and an adder that reads the object's state finds the same values
      // both times.
      c.ref(want, Find(1), c.ops, longForm ? 250 : 0, longForm ? 1 : 0);
      const MOTIONSLOT* w = want.Slot(3, 0);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(got->kind, w->kind);
      EXPECT_EQ(got->back, w->back);
      EXPECT_EQ(got->givenDuration, w->givenDuration);
      // Exact equality is wanted even for floats, since both sides should come from the same
      // adder. All 12 places are compared, so a value written to a place the motion does not use
      // shows up too.
      EXPECT_EQ(std::vector<float>(got->pf, got->pf + 12), std::vector<float>(w->pf, w->pf + 12));
      EXPECT_EQ(std::vector<int32_t>(got->pi, got->pi + 12), std::vector<int32_t>(w->pi, w->pi + 12));
    }
  }
}

// The vibrations are added with the back flag: when the run is over the object stands where
// it started, while a move without it stays where it went.
TEST_F(GfxCmdTest, VibrationsEndWhereTheyStarted) {
  struct CASE {
    uint32_t code;
    std::vector<int32_t> ops;
    // Where x must stand after the run, from a start at 0.
    float endX;
  };
  const CASE cases[] = {
      {0x04010808, {30, 5, 0, 0, 0}, 0.0f},
      {0x04011508, {30, 5, 0, 0, 0}, 0.0f},
      {0x04010205, {40, 0}, 40.0f},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    // Each case makes its own object 1, so that x starts at 0; the delete at the end of the loop
    // frees the id for the next one.
    SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 1);
    std::vector<SbWord> ops{Imm(0), Imm(1)};
    for (int32_t v : c.ops) ops.push_back(Imm(v));
    ScriptBuilder s;
    s.Op(kNewTable).Op(c.code, ops).Op(kRun, {Imm(300), Imm(0)}).Op(kHalt);
    Load(s);
    EXPECT_FALSE(Run());
    // The run lasts 300: the first update falls halfway, while the motion is under way, the second
    // well past the end, where a slot with the back flag returns the object to its start and the
    // move leaves it at 40.
    ScriptMotions->Update(Clock_Now() + 150);
    ScriptMotions->Update(Clock_Now() + 1000);
    EXPECT_EQ(Find(1)->cur.x, c.endX);
    EXPECT_EQ(Find(1)->cur.y, 0.0f);
    SceneList_DeleteObject(Find(1));
  }
}
