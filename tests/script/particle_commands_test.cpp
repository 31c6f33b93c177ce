// Category 0x04 group 0x03 (particles and cameras), 0xF0 group 0x00 (weather presets, trails)
// and 0x80 group 0x05 (the overlay panel), with the panel itself and the weather restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/frame_clock.h"
#include "gfxcmd_fixture.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/weather.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "core/sys_settings.h"

using namespace sb;

namespace {
// Drives the particle, weather and overlay panel commands through short scripts and compares the
// effect objects and records they leave behind. Halts split a script into stages, so a test can
// look at the state and then continue with Resume. The effects, their records and the panel are
// global and are cleared after each test. Two tests also go through the path of a saved game:
// effects are stopped and restarted from their records, and the panel is written out and restored.
constexpr uint32_t kHalt = 0x01000101;
// Turns tenths of a degree into radians: 2 pi divided by 3600, so 900 becomes a quarter turn,
// about 1.571.
constexpr float kTenth = 6.2831854820251465f / 3600.0f;
}  // namespace

// Adds the clean-up of particles, effects and panel to the shared graphics fixture, with helpers
// for reading an object's height, its script visibility and the panel's saved form.
class ParticleCmdTest : public GfxCmdTest {
 protected:
  void TearDown() override {
    // The effects are stopped before the base class tears down its own state, since they would
    // otherwise run on into the next test.
    Particles_FreeAllAndTrails();
    *Particles_GetSettings() = ParticleSettings{};
    OverlayPanel_Setup(0, 0, 0, 0);
    SpinSpriteEffect_Clear();
    StreakEffect_Clear();
    SpriteFallEffect_Clear();
    ScreenEffectRecords = SCREENEFFECTRECORDS{};
    GfxCmdTest::TearDown();
  }
  static float Y(const CDisplayObject* o) { return o->cur.y; }
  // Visibility is a set of bits; just the one controlled by scripts is looked at, so other reasons
  // for hiding an object do not count.
  static bool Shown(const CDisplayObject* o) { return (o->cur.visibility & VIS_SCRIPT) != 0; }
  static std::vector<uint8_t> PanelRecord() {
    // The buffer starts as 0xEE so that a byte the save leaves unwritten is seen when the record
    // is compared.
    std::vector<uint8_t> r(kOverlayPanelBytes, 0xEE);
    EXPECT_EQ(OverlayPanel_Save(r.data()), kOverlayPanelBytes);
    return r;
  }
};

TEST_F(ParticleCmdTest, SettingsEmitterAndCameraRecords) {
  Image("spark", 8, 8, 0xFFFFFFFFu);
  ScriptBuilder s;
  // "nothing" has a file number but no image behind it, which lets the script name it and then
  // fail to make an emitter.
  const int spark = s.File("spark"), none = s.File("nothing");
  // Gust limits come in thousandths, while the reference point is taken as it stands: 2000 becomes
  // 2.0 and 640 stays 640. The create commands return the number of the emitter or camera made, or
  // 0 on failure, and the script copies that result after each one.
  s.Op(0x0403000A, {Imm(1000), Imm(2000), Imm(0), Imm(-1000), Imm(0), Imm(0), Imm(640), Imm(360), Imm(0)})
      .Op(0x0403010E, {Imm(4), SbWord(spark), Imm(5000), Imm(10), Imm(20), Imm(30), Imm(1), Imm(2), Imm(3),
                       Imm(100), Imm(2500), Imm(500), Imm(250)})
      .Op(0x02000103, {Var(1, 0), Result()})
      .Op(0x0403010E, {Imm(5), SbWord(none), Imm(1), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0),
                       Imm(0), Imm(0), Imm(0)})
      .Op(0x02000103, {Var(1, 1), Result()})
      .Op(0x04030210, {Imm(9), Imm(1), Imm(2), Imm(3), Imm(900), Imm(0), Imm(-900), Imm(10), Imm(5000), Imm(20),
                       Imm(4000), Imm(800), Imm(200), Imm(50), Imm(255)})
      .Op(0x02000103, {Var(1, 2), Result()})
      .Op(0x04030606, {Imm(4), Imm(1), Imm(3), Imm(3), Imm(0)})
      .Op(0x04030606, {Imm(4), Imm(2), Imm(500), Imm(-250), Imm(0)})
      .Op(kHalt);
  Load(s);
  Run();
  const ParticleSettings& st = *Particles_GetSettings();
  EXPECT_EQ(std::vector<float>(st.gustMax, st.gustMax + 3), (std::vector<float>{1.0f, 2.0f, 0.0f}));
  EXPECT_EQ(std::vector<float>(st.gustMin, st.gustMin + 3), (std::vector<float>{-1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(std::vector<float>(st.reference, st.reference + 3), (std::vector<float>{640.0f, 360.0f, 0.0f}));

  EXPECT_EQ(VarBanks_Value(1, 0), 4);
  EXPECT_EQ(VarBanks_Value(1, 1), 0) << "no image: no emitter made";
  const CParticleEmitter* e = Particles_FindEmitter(4);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->params.image, "spark");
  // The script asks for 5000 particles; the limit is held at 1024.
  EXPECT_EQ(e->params.limit, 1024);
  EXPECT_EQ(e->params.position[2], 30.0f);
  EXPECT_EQ(e->params.spread[0], 1.0f);
  // Drag, terminal speed, gust response and turbulence are thousandths as well: 100 gives 0.1 and
  // 2500 gives 2.5.
  EXPECT_FLOAT_EQ(e->params.drag, 0.1f);
  EXPECT_FLOAT_EQ(e->params.terminalSpeed, 2.5f);
  EXPECT_FLOAT_EQ(e->params.gustResponse, 0.5f);
  EXPECT_FLOAT_EQ(e->params.turbulence, 0.25f);
  EXPECT_EQ(e->params.intervalMin, 3);
  // The last command's selector 2 sets the velocity scale in thousandths, so -250 becomes -0.25;
  // selector 1 before it set the interval.
  EXPECT_FLOAT_EQ(e->params.velocityScale[1], -0.25f);

  EXPECT_EQ(VarBanks_Value(1, 2), 9);
  const CParticleCamera* c = Particles_FindCamera(9);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->rotation[0], 900 * kTenth);
  EXPECT_FLOAT_EQ(c->rotation[2], -900 * kTenth);
  EXPECT_EQ(c->nearDistance, 10.0f);
  EXPECT_EQ(c->farDistance, 5000.0f);
  EXPECT_EQ(c->fadeInEnd, 20.0f);
  EXPECT_EQ(c->fadeOutStart, 4000.0f);
  EXPECT_EQ(c->focal, 800.0f);
  // The sizes are percentages, 200 giving 2.0 and 50 giving 0.5, and the intensity runs from 0 to
  // 255, so 255 gives 1.0.
  EXPECT_FLOAT_EQ(c->sizeNear, 2.0f);
  EXPECT_FLOAT_EQ(c->sizeFar, 0.5f);
  EXPECT_FLOAT_EQ(c->intensity, 1.0f);

  // The settings command frees every emitter and camera first.
  ScriptBuilder t;
  t.Op(0x0403000A, {Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0)}).Op(kHalt);
  Load(t);
  Run();
  EXPECT_EQ(Particles_FirstEmitter(), nullptr);
  EXPECT_EQ(Particles_FirstCamera(), nullptr);
}

TEST_F(ParticleCmdTest, StartStepAndTheCameraSetters) {
  Image("spark", 8, 8, 0xFFFFFFFFu);
  EMITTERPARAMS p = {};
  std::strcpy(p.image, "spark");
  p.limit = 100;
  ASSERT_TRUE(Particles_CreateEmitter(1, p));
  // The camera starts from a record of zeros, so the values checked later come from the setters
  // alone.
  ASSERT_TRUE(Particles_CreateCamera(2, PARTICLECAMERARECORD{}));
  ScriptBuilder s;
  s.Op(0x04030302, {Imm(0)})
      .Op(kHalt)
      .Op(0x04030502, {Imm(7)})
      .Op(0x04031005, {Imm(2), Imm(10), Imm(20), Imm(30)})
      .Op(0x04031105, {Imm(2), Imm(1), Imm(1), Imm(1)})
      .Op(0x04031205, {Imm(2), Imm(900), Imm(0), Imm(0)})
      .Op(0x04031305, {Imm(2), Imm(900), Imm(0), Imm(0)})
      .Op(0x04031403, {Imm(2), Imm(255)})
      .Raw({0x04031505u, Imm(2), Imm(-51)})  // two operands read, whatever the length byte says
      .Op(0x04031604, {Imm(2), Imm(1), Imm(300)})
      .Op(0x04031005, {Imm(8), Imm(1), Imm(1), Imm(1)})  // no such camera: nothing
      .Op(0x02000103, {Var(1, 0), Imm(1)})
      .Op(kHalt);
  Load(s);
  Run();
  EXPECT_TRUE(Particles_Running());
  EXPECT_EQ(Particles_FindEmitter(1)->count, 0) << "no warm-up steps";
  Resume();
  // Seven steps yield seven particles: the emitter was made with intervals of 0, so it gives one
  // per step.
  EXPECT_EQ(Particles_FindEmitter(1)->count, 7);
  const CParticleCamera* c = Particles_FindCamera(2);
  // One command sets the position and the next adds to it: 10 + 1 and 30 + 1. Rotation works the
  // same way, 900 + 900 tenths of a degree.
  EXPECT_EQ(c->position[0], 11.0f);
  EXPECT_EQ(c->position[2], 31.0f);
  EXPECT_FLOAT_EQ(c->rotation[0], 2 * 900 * kTenth);
  // Full intensity is 255, and a change of -51 leaves 204, which is 0.8 of it.
  EXPECT_NEAR(c->intensity, 0.8f, 1e-6f);
  EXPECT_EQ(c->ortho, 1);
  EXPECT_EQ(c->orthoDepth, 300.0f);
  // The command's length byte says five words, but three are given. Skipping ahead by five would
  // land inside the following command, so reaching this assignment proves that the operands read
  // decide where the script continues.
  EXPECT_EQ(VarBanks_Value(1, 0), 1) << "the script went on after the short intensity change";

  ScriptBuilder t;
  t.Op(0xF0000301).Op(kHalt).Op(0x04030401).Op(kHalt);
  Load(t);
  Run();
  EXPECT_TRUE(Particles_TrailsEnabled());
  Resume();
  EXPECT_FALSE(Particles_TrailsEnabled());
  EXPECT_FALSE(Particles_Running());
  EXPECT_EQ(Particles_FirstEmitter(), nullptr);
}

TEST_F(ParticleCmdTest, PresetsAndWhatALoadRestarts) {
  Image("sakura", 256, 256, 0xFFFFC0D0u);
  Image("sys_leaf", 256, 256, 0xFF40A040u);
  Image("sys_confetti", 240, 240, 0xFFFF0000u);
  ScriptBuilder s;
  s.Op(0xF0000101)
      .Op(0xF0000201)
      .Op(kHalt)
      .Op(0xF0000408, {Imm(30), Imm(50), Imm(80), Imm(5), Imm(400), Imm(12), Imm(64)})
      .Op(kHalt);
  Load(s);
  Run();
  EXPECT_TRUE(StreakEffect.running);
  EXPECT_EQ(StreakEffect.targetCount, 256);
  EXPECT_FLOAT_EQ(StreakEffect.speed, 200.0f);
  EXPECT_TRUE(SpinSpriteEffect.running);
  EXPECT_STREQ(SpinSpriteEffect.image->source.name, "sakura.epa");
  EXPECT_EQ(SpinSpriteEffect.wind, 10);
  EXPECT_FLOAT_EQ(SpinSpriteEffect.fallSpeed, 6.0f);
  // Both presets set their own bit, and a load uses these bits to choose what to restart.
  EXPECT_EQ(InterpreterState.contextFlags, kContextStreaks | kContextSpinningSprites);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 1);
  EXPECT_EQ(ScreenEffectRecords.streakActive, 0) << "preset streaks are not recorded";

  // A load: everything stopped, then the records restart what they hold.
  StreakEffect_Clear();
  SpinSpriteEffect_Clear();
  // Nearly every bit is requested, yet the result names just the spinning sprites. The return
  // value tells what was restarted from a record, and the preset streaks have none.
  EXPECT_EQ(Effects_RestartAfterLoad(-1 & ~kContextLayerEffect, 0), kContextSpinningSprites);
  EXPECT_TRUE(SpinSpriteEffect.running);
  EXPECT_STREQ(SpinSpriteEffect.image->source.name, "sakura.epa");
  EXPECT_EQ(SpinSpriteEffect.targetCount, 256);
  EXPECT_FALSE(StreakEffect.running) << "0xF0000101 is not brought back";

  // Confetti: the small cells and the seven values, recorded for a load.
  SpinSpriteEffect_Clear();
  // The sprites were cleared first, so the values below come from the confetti command: fall speed
  // 80 is in tenths and gives 8.0, spin spread 400 is in thousandths and gives 0.4.
  Resume();
  EXPECT_EQ(SpinSpriteEffect.mode, 2);
  EXPECT_EQ(SpinSpriteEffect.tilt, 30);
  EXPECT_FLOAT_EQ(SpinSpriteEffect.sizeFactor, 50.0f);
  EXPECT_FLOAT_EQ(SpinSpriteEffect.fallSpeed, 8.0f);
  EXPECT_EQ(SpinSpriteEffect.wind, 5);
  EXPECT_FLOAT_EQ(SpinSpriteEffect.spinSpread, 0.4f);
  EXPECT_EQ(SpinSpriteEffect.periodBase, 12);
  EXPECT_EQ(SpinSpriteEffect.targetCount, 64);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 101);
  SpinSpriteEffect_Clear();
  // The seven values and the image have to come from the record, as the running effect was cleared
  // just before.
  Effects_RestartAfterLoad(kContextSpinningSprites, 0);
  EXPECT_STREQ(SpinSpriteEffect.image->source.name, "sys_confetti.epa");
  EXPECT_EQ(SpinSpriteEffect.mode, 2);
  EXPECT_EQ(SpinSpriteEffect.targetCount, 64);

  // Without screen effects nothing restarts.
  SpinSpriteEffect_Clear();
  // With animations switched off the restart returns 0 even though the confetti record is still
  // held.
  ConfigFlags &= ~kConfigAnimations;
  EXPECT_EQ(Effects_RestartAfterLoad(-1, 0), 0);
  EXPECT_FALSE(SpinSpriteEffect.running);
}

TEST_F(ParticleCmdTest, PanelSlidesInAndOutInModeOne) {
  Image("bar_top", 1280, 80, 0xFF000000u);
  Image("bar_bottom", 1280, 60, 0xFF000000u);
  ScriptBuilder s;
  const int top = s.File("bar_top"), bottom = s.File("bar_bottom");
  // The four operands are the files of objects 1 to 4, and 0 leaves an object out, which is why
  // object 3 is null below.
  s.Op(0x80050005, {SbWord(top), SbWord(bottom), SbWord(0), SbWord(0)})
      .Op(0x80050102, {Imm(1)})
      .Op(0x80050302, {Imm(0)})  // hide at once
      .Op(kHalt)
      .Op(0x80050202, {Imm(0)})  // show at once
      .Op(kHalt)
      .Op(0x80050302, {Imm(400)})  // hide over 400 ms
      .Op(kHalt);
  Load(s);
  Run();
  CDisplayObject* a = OverlayPanel_Object(1);
  CDisplayObject* b = OverlayPanel_Object(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(OverlayPanel_Object(3), nullptr);
  // The images are 80 and 60 high, so centring puts their tops at 320 and 330. Hiding in mode 1
  // moves the first up by its height to 240 and the second down by its height to 390.
  const float ya = 360.0f - 40.0f, yb = 360.0f - 30.0f;  // centred by stand code -1
  EXPECT_EQ(Y(a), ya - 80.0f);
  EXPECT_EQ(Y(b), yb + 60.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(a), 0);
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));

  // Saved hidden: restored hidden, moved out by the heights.
  const std::vector<uint8_t> record = PanelRecord();
  // Byte 0 holds the shown state, 20 and 24 the two heights as floats, 28 the mode, and the file
  // numbers start at 32.
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + 1, record.begin() + 20), std::vector<uint8_t>(19, 0));
  EXPECT_EQ(Storage_GetLeF32(record.data() + 20), 80.0f);
  EXPECT_EQ(Storage_GetLeF32(record.data() + 24), 60.0f);
  EXPECT_EQ(Storage_GetLeI32(record.data() + 28), 1);
  EXPECT_EQ(Storage_GetLeI32(record.data() + 32), top);
  EXPECT_EQ(Storage_GetLeI32(record.data() + 36), bottom);
  EXPECT_EQ(Storage_GetLeI32(record.data() + 40), 0);
  EXPECT_EQ(Storage_GetLe32(record.data() + 48), 0u);
  EXPECT_EQ(OverlayPanel_Restore(record.data(), record.size()), kOverlayPanelBytes);
  // Restoring builds the panel anew, so the object pointers must be fetched again before use.
  a = OverlayPanel_Object(1);
  b = OverlayPanel_Object(2);
  EXPECT_EQ(Y(a), ya - 80.0f);
  EXPECT_EQ(Y(b), yb + 60.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(b), 0);
  EXPECT_FALSE(Shown(a));
  // Saving again gives the same bytes, so a restore does not move hidden objects out a second
  // time.
  EXPECT_EQ(PanelRecord(), record);

  Resume();
  EXPECT_EQ(Y(a), ya);
  EXPECT_EQ(Y(b), yb);
  EXPECT_EQ(CDisplayObject::GetAlpha(a), 255);
  EXPECT_TRUE(Shown(b));

  // Animated hide: wait 20, drawn until the motion ends, then hidden.
  Resume();
  EXPECT_EQ(InterpreterState.waitState, kWaitOverlayPanel);
  const uint32_t start = Clock_Now();
  // At 300 of 400 ms the slide is still going and the update returns 0. At 400 it returns 1, and
  // just then are the objects hidden, at their final places with alpha 0.
  EXPECT_EQ(OverlayPanel_Update(start + 300), 0);
  EXPECT_TRUE(Shown(a)) << "still drawn while it slides";
  EXPECT_LT(CDisplayObject::GetAlpha(a), 255);
  EXPECT_EQ(OverlayPanel_Update(start + 400), 1);
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));
  EXPECT_EQ(Y(a), ya - 80.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(a), 0);
  EXPECT_FALSE(OverlayPanel_ShowAnimated(0, start, 100)) << "already hidden";
}

TEST_F(ParticleCmdTest, PanelInModeZeroAndItsModeChangeWhileHidden) {
  Image("p1", 100, 40, 0xFFFF0000u);
  Image("p3", 100, 40, 0xFF00FF00u);
  ScriptBuilder s;
  const int p1 = s.File("p1"), p3 = s.File("p3");
  s.Op(0x80050005, {SbWord(p1), SbWord(0), SbWord(p3), SbWord(0)})
      .Op(0x80050302, {Imm(500)})  // mode 0: at once, no wait
      .Op(kHalt);
  Load(s);
  Run();
  CDisplayObject* a = OverlayPanel_Object(1);
  CDisplayObject* c = OverlayPanel_Object(3);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(OverlayPanel_Object(2), nullptr);
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(c));
  // Show returns 1 when the state changes and 0 when the panel already is as asked.
  EXPECT_EQ(OverlayPanel_Show(0), 0) << "hidden already";

  // The mode changes while hidden: the objects are placed as mode 1 hides them.
  OverlayPanel_SetMode(1);
  // The image is 40 high, so its centred top is 340, and mode 1 hides it one height further up, at
  // 300. Changing the mode must apply this at once, or the later show would start from the wrong
  // place.
  EXPECT_EQ(Y(a), 340.0f - 40.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(a), 0);
  EXPECT_EQ(OverlayPanel_Show(1), 1);
  EXPECT_EQ(Y(a), 340.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(a), 255);
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(Shown(c)) << "mode 1 slides objects 1 and 2 only";

  // A panel that was never set up saves zeros and restores to nothing.
  OverlayPanel_Free();
  EXPECT_EQ(PanelRecord(), std::vector<uint8_t>(kOverlayPanelBytes, 0));
  const std::vector<uint8_t> zeros(kOverlayPanelBytes, 0);
  // An all-zero record is complete and is taken in full, leaving no panel. Ten bytes are too few
  // for a record, so nothing is taken and 0 comes back.
  EXPECT_EQ(OverlayPanel_Restore(zeros.data(), zeros.size()), kOverlayPanelBytes);
  EXPECT_FALSE(OverlayPanel_Active());
  EXPECT_EQ(OverlayPanel_Restore(zeros.data(), 10), 0u);
}
