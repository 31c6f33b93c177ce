// The particle system: spawning, fading and respawning, cameras and their depth values, the
// projection into the two passes, the trails, the saved set-up and the drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/particles.h"
#include "platform/crt.h"
#include "render_fixture.h"
#include "core/bytes.h"
#include "support/golden.h"

namespace {

// Fields not set here are zero: no spread, no velocity scale and no spawn interval. The default
// limit of 1 lets a test follow particles[0] alone.
EMITTERPARAMS Params(float x, float y, float z, int32_t limit = 1) {
  EMITTERPARAMS p = {};
  std::strcpy(p.image, "spark.epa");
  p.limit = limit;
  p.position[0] = x;
  p.position[1] = y;
  p.position[2] = z;
  return p;
}

// A camera 1000 in front of the plane z = 0, looking along z: that plane maps 1:1 to the screen.
PARTICLECAMERARECORD Camera(float intensity = 1.0f) {
  PARTICLECAMERARECORD r = {};
  r.position[0] = 640.0f;
  r.position[1] = 360.0f;
  // With the focal length equal to the depth of 1000, the scale is 1000 / 1000 = 1. A particle at
  // z = -500 has depth 500 and is magnified twice about (640, 360).
  r.position[2] = -1000.0f;
  r.nearDistance = 10.0f;
  // Fading in ends at depth 20 and fading out starts at 4000, so the depths used with this camera,
  // around 1000, are at full opacity.
  r.fadeInEnd = 20.0f;
  r.farDistance = 5000.0f;
  r.fadeOutStart = 4000.0f;
  r.focal = 1000.0f;
  r.sizeNear = 2.0f;
  r.sizeFar = 1.0f;
  r.intensity = intensity;
  return r;
}

}  // namespace

// Particles live in global state, so the fixture fixes the random seed before a test and clears
// emitters, cameras, trails and settings after it. The golden images depend on that seed.
class ParticlesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Crt_Srand(1);
    // The opaque white image must exist before an emitter names it. White also makes a drawn
    // entry's colour show the opacity alone.
    Write("graph/spark.epa", TestImage_Epa32(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
  }
  void TearDown() override {
    // The particles are freed while the render fixture is still set up.
    Particles_FreeAllAndTrails();
    *Particles_GetSettings() = ParticleSettings{};
    RenderTest::TearDown();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Particles_Update();
  }
};

TEST_F(ParticlesTest, SpawningFollowsTheLimitAndTheInterval) {
  // The requested limit of 5000 is held at 1024.
  ASSERT_TRUE(Particles_CreateEmitter(1, Params(640, 360, 0, 5000)));
  ASSERT_TRUE(Particles_CreateEmitter(2, Params(640, 360, 0, 10)));
  ASSERT_TRUE(Particles_CreateCamera(1, Camera()));
  CParticleEmitter* big = Particles_FindEmitter(1);
  CParticleEmitter* paced = Particles_FindEmitter(2);
  EXPECT_EQ(big->params.limit, 1024);
  // Type 1 sets the smallest and largest spawn interval, here 3 frames for both, which makes the
  // pacing predictable.
  EXPECT_TRUE(Particles_SetEmitterParam(2, 1, 3, 3, 0));
  // Type 2 takes the velocity scales in thousandths, so -2000 becomes -2.0.
  EXPECT_TRUE(Particles_SetEmitterParam(1, 2, 1000, -2000, 500)) << "type 2 succeeds";
  EXPECT_FLOAT_EQ(big->params.velocityScale[1], -2.0f);
  // An unknown type and an unknown emitter are both refused.
  EXPECT_FALSE(Particles_SetEmitterParam(1, 3, 0, 0, 0));
  EXPECT_FALSE(Particles_SetEmitterParam(9, 1, 0, 0, 0));
  Particles_Start();
  // The first spawn comes at once; then one every 3 frames.
  std::vector<int32_t> counts;
  for (int f = 0; f < 10; ++f) {
    Particles_Update();
    counts.push_back(paced->count);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
  // After 40 updates in total the unpaced emitter has spawned 40. The paced one would have reached
  // 14 but is held at its limit of 10.
  Frames(30);
  EXPECT_EQ(paced->count, 10);
  EXPECT_EQ(big->count, 40);
  Particles_Step(2000);  // warming up: one more a step, without lifetimes
  EXPECT_EQ(big->count, 1024) << "the held limit";

  // A maximum below the minimum means the minimum.
  EXPECT_TRUE(Particles_SetEmitterParam(2, 1, 7, 2, 0));
  EXPECT_EQ(paced->interval, 7);
}

TEST_F(ParticlesTest, AParticlePastTheBottomFadesOverTenFramesAndRespawnsOnTheEleventh) {
  // At z = 0 the camera maps positions 1:1, so y = 730 lies just below the 720 pixel screen and
  // the particle starts fading with the first update.
  ASSERT_TRUE(Particles_CreateEmitter(1, Params(640, 730, 0)));
  ASSERT_TRUE(Particles_CreateCamera(1, Camera()));
  Particles_Start();
  CParticleEmitter* e = Particles_FindEmitter(1);
  // The serial is kept because the respawned particle reuses slot 0, and only a new serial tells
  // the two apart.
  const int32_t serial = e->particles[0].serial;
  for (int f = 1; f <= 10; ++f) {
    Particles_Update();
    EXPECT_NEAR(e->particles[0].fade, 1.0f - 0.1f * static_cast<float>(f), 1e-5f) << "frame " << f;
    // A fading particle still counts as live until it is respawned.
    EXPECT_EQ(e->count, 1);
  }
  Particles_Update();
  EXPECT_EQ(e->count, 0) << "respawned";
  EXPECT_EQ(e->particles[0].fade, 1.0f);
  EXPECT_NE(e->particles[0].serial, serial);
}

TEST_F(ParticlesTest, DepthValuesOfTheCamera) {
  struct CASE {
    float nearD, farD, sizeNear, sizeFar;
    float r0;
    float sizeAtHalfway;
  };
  // The size falls on a straight line through both given sizes, and r0 is where it would reach 0:
  // 10 + 5000 * 2 / (2 - 1) = 10010 in the first row. Equal sizes have no such point and would
  // divide by zero, so r0 falls back to the far distance.
  const CASE cases[] = {
      {10, 5010, 2, 1, 10010, 1.5f},  // linear from near to r0
      {10, 5010, 2, 0, 5010, 1.0f},   // size at far 0: r0 is the far distance
      {10, 5010, 3, 3, 5010, 3.0f},   // equal sizes: the size holds up to far
  };
  for (const CASE& c : cases) {
    PARTICLECAMERARECORD r = Camera();
    r.nearDistance = c.nearD;
    r.farDistance = c.farD;
    r.sizeNear = c.sizeNear;
    r.sizeFar = c.sizeFar;
    ASSERT_TRUE(Particles_CreateCamera(1, r));
    CParticleCamera* cam = Particles_FindCamera(1);
    EXPECT_FLOAT_EQ(cam->zeroSizeDistance, c.r0);
    EXPECT_FLOAT_EQ(cam->SizeAt(c.nearD), c.sizeNear);
    EXPECT_NEAR(cam->SizeAt((c.nearD + c.farD) / 2), c.sizeAtHalfway, 1e-3f);
    // Also holds in the second row, where the far distance and the zero-size distance coincide.
    EXPECT_TRUE(std::isfinite(cam->SizeAt(c.farD)));
  }
}

TEST_F(ParticlesTest, ProjectionPassesAndIntensity) {
  // Reference point at depth 1000 from the camera: particles on z = 0 lie exactly on it.
  Particles_GetSettings()->reference[2] = 0.0f;
  ASSERT_TRUE(Particles_CreateEmitter(1, Params(740, 360, 0)));      // at the reference depth
  ASSERT_TRUE(Particles_CreateEmitter(2, Params(540, 260, -500)));   // nearer: pass 1
  ASSERT_TRUE(Particles_CreateCamera(1, Camera(0.0f)));
  Particles_Start();
  // Particles are simulated even when no camera shows them, so the list is empty while the
  // particle is alive.
  Frames(2);
  EXPECT_EQ(Particles_DrawCount(), 0) << "intensity 0 projects nothing";
  // The height is read from the particle, not assumed, and must still match the projected y one
  // frame later.
  const float y = Particles_FindEmitter(1)->particles[0].position[1];
  EXPECT_TRUE(Particles_FindEmitter(1)->particles[0].alive);

  ASSERT_TRUE(Particles_SetCameraIntensity(1, 1, 0.5f));
  EXPECT_FALSE(Particles_SetCameraIntensity(2, 1, 0.5f));
  Particles_Update();
  ASSERT_EQ(Particles_DrawCount(), 2);
  const PARTICLEDRAWENTRY* list = Particles_DrawList();
  // Sorted by distance: the nearer particle first.
  EXPECT_EQ(list[0].front, 1);
  // Depth 500 doubles the offset from the centre: 640 - 200 = 440.
  EXPECT_NEAR(list[0].x, 640 + (540 - 640) * 2.0f, 1e-2f);
  EXPECT_EQ(list[1].front, 0) << "exactly at the reference depth: pass 0";
  EXPECT_NEAR(list[1].x, 740.0f, 1e-3f);
  EXPECT_NEAR(list[1].y, y, 1e-3f);
  EXPECT_EQ(list[1].colour, 0x7FFFFFFFu) << "half the opacity over white";
  // The sort distance is the straight line from the camera, about 1005, not the plain depth of
  // 1000.
  EXPECT_NEAR(list[1].distance, std::sqrt(100.0f * 100.0f + 1000.0f * 1000.0f), 1e-2f);
}

TEST_F(ParticlesTest, TrailsFollowTheirParticleAndGoWithIt) {
  EMITTERPARAMS p = Params(400, 300, 0);
  p.velocityScale[0] = 4.0f;  // drifting right between 2 and 6 a frame
  ASSERT_TRUE(Particles_CreateEmitter(1, p));
  ASSERT_TRUE(Particles_CreateCamera(1, Camera()));
  Particles_SetTrails(256, 64, 16);
  Particles_Start();
  Frames(5);
  ASSERT_EQ(Particles_TrailCount(), 1);
  // The emitter goes: its trail detaches, fades and is freed once every point has died.
  Particles_FindEmitter(1)->count = 0;
  // The particle is removed by hand, and a limit of 0 keeps the emitter from spawning another one
  // that would carry a trail.
  Particles_FindEmitter(1)->params.limit = 0;
  Particles_FindEmitter(1)->particles[0].alive = 0;
  // The trails were set up with 64 as second argument: a detached trail is still there after 63
  // frames and gone two frames later.
  Frames(63);
  EXPECT_EQ(Particles_TrailCount(), 1);
  Frames(2);
  EXPECT_EQ(Particles_TrailCount(), 0);

  // Freeing the emitters takes their trails along (they draw with the emitter's image), and
  // the trails stay enabled for the next set-up. A new image for the emitter does the same.
  Particles_FindEmitter(1)->params.limit = 1;
  Frames(5);
  ASSERT_EQ(Particles_TrailCount(), 1);
  ASSERT_GT(Particles_DrawCount(), 0);
  ASSERT_TRUE(Particles_CreateEmitter(1, p));
  EXPECT_EQ(Particles_DrawCount(), 0) << "a repaint draws nothing with the old image";
  EXPECT_EQ(Particles_TrailCount(), 0);
  // Creating the emitter again leaves it without particles, so the system is started anew.
  Particles_Start();
  Frames(5);
  ASSERT_EQ(Particles_TrailCount(), 1);
  Particles_FreeAll();
  EXPECT_EQ(Particles_TrailCount(), 0);
  EXPECT_TRUE(Particles_TrailsEnabled());
}

TEST_F(ParticlesTest, SaveAndLoadTheSetUp) {
  ParticleSettings* s = Particles_GetSettings();
  s->gustMax[0] = 1.0f;
  s->reference[1] = 360.0f;
  EMITTERPARAMS a = Params(10, 20, 30, 64);
  a.intervalMin = 2;
  a.intervalMax = 5;
  a.turbulence = 0.25f;
  ASSERT_TRUE(Particles_CreateEmitter(7, a));
  std::strcpy(a.image, "missing.epa");
  // Creation reports failure for the missing image, yet the emitter stays registered: it is saved
  // below and found again after loading.
  ASSERT_FALSE(Particles_CreateEmitter(3, a));
  ASSERT_TRUE(Particles_CreateCamera(5, Camera(0.75f)));
  Particles_SetTrails(8, 10, 5);
  Particles_Start();

  // Without a buffer, Save just returns the size: 40 for the head, 4 + 2 * 196 for the emitters
  // and 4 + 60 for the camera make 500.
  const size_t size = Particles_Save(nullptr);
  ASSERT_EQ(size, 500u);
  // The filler differs from the zeros in the second buffer below, so the final comparison also
  // fails for a byte that Save leaves unwritten.
  std::vector<uint8_t> blob(size, 0xEE);
  ASSERT_EQ(Particles_Save(blob.data()), size);
  const uint8_t* b = blob.data();
  EXPECT_EQ(Storage_GetLe32(b), 1u);
  EXPECT_EQ(Storage_GetLeF32(b + 4), 1.0f);        // gust maximum x
  EXPECT_EQ(Storage_GetLeF32(b + 4 + 28), 360.0f); // reference y
  EXPECT_EQ(Storage_GetLe32(b + 40), 2u);
  EXPECT_EQ(Storage_GetLe32(b + 44), 7u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 48), "spark.epa");
  EXPECT_EQ(b[48 + 127], 0);
  EXPECT_EQ(Storage_GetLeI32(b + 48 + 128), 64);
  EXPECT_EQ(Storage_GetLeF32(b + 48 + 132), 10.0f);
  EXPECT_EQ(Storage_GetLeF32(b + 48 + 180), 0.25f);
  EXPECT_EQ(Storage_GetLeI32(b + 48 + 184), 2);
  EXPECT_EQ(Storage_GetLeI32(b + 48 + 188), 5);
  EXPECT_EQ(Storage_GetLe32(b + 240), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 244), "missing.epa");
  EXPECT_EQ(Storage_GetLe32(b + 436), 1u);          // camera count
  EXPECT_EQ(Storage_GetLe32(b + 440), 5u);
  EXPECT_EQ(Storage_GetLeF32(b + 444), 640.0f);     // position x
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 24), 10.0f); // near
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 28), 20.0f); // fade-in end
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 32), 5000.0f);
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 44), 1.0f);  // size at far
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 48), 2.0f);  // size at near
  EXPECT_EQ(Storage_GetLeF32(b + 444 + 52), 0.75f);

  // Everything is freed first, so what is found after loading can only come from the block.
  Particles_FreeAllAndTrails();
  EXPECT_EQ(Particles_Load(b, size), size);
  EXPECT_TRUE(Particles_Running());
  EXPECT_FALSE(Particles_TrailsEnabled()) << "a load brings no trails";
  ASSERT_NE(Particles_FindEmitter(7), nullptr);
  EXPECT_TRUE(Particles_FindEmitter(7)->running);
  EXPECT_FALSE(Particles_FindEmitter(3)->running) << "its image still cannot be made";
  std::vector<uint8_t> again(size);
  Particles_Save(again.data());
  EXPECT_EQ(again, blob);
}

TEST_F(ParticlesTest, ShortOrHostileBlocksRestoreWhatTheyHold) {
  ASSERT_TRUE(Particles_CreateEmitter(1, Params(0, 0, 0)));
  ASSERT_TRUE(Particles_CreateEmitter(2, Params(0, 0, 0)));
  ASSERT_TRUE(Particles_CreateCamera(1, Camera()));
  std::vector<uint8_t> blob(Particles_Save(nullptr));
  Particles_Save(blob.data());
  Storage_PutLe32(blob.data() + 40, 0xFFFFFFFFu);  // far more emitters than the block holds
  std::memset(blob.data() + 48, 'x', 128);         // a name without its end
  // After the 44 byte head the block has room for two entries of 196 bytes. The 64 bytes left
  // cannot hold a third, so reading stops there despite the huge count.
  EXPECT_EQ(Particles_Load(blob.data(), blob.size()), 44u + 2 * 196);
  int emitters = 0;
  for (CParticleEmitter* e = Particles_FirstEmitter(); e; e = e->next, ++emitters)
    EXPECT_LT(std::strlen(e->params.image), sizeof(e->params.image));
  // Both emitters survive, and the loop above checked that their names, even the unterminated one,
  // were cut to fit the field.
  EXPECT_EQ(emitters, 2);
  EXPECT_EQ(Particles_FirstCamera(), nullptr) << "the count was not where the block said";

  Particles_Save(blob.data());
  // The 340 bytes hold one whole entry and 100 bytes of the second. The partial entry is not
  // counted as read.
  EXPECT_EQ(Particles_Load(blob.data(), 44 + 196 + 100), 44u + 196);
  // Even a block too short for its first field clears the previous set-up.
  EXPECT_EQ(Particles_Load(blob.data(), 3), 0u);
  EXPECT_EQ(Particles_FirstEmitter(), nullptr);
}

TEST_F(ParticlesTest, BothPassesDrawTheirParticles) {
  Particles_GetSettings()->reference[2] = 0.0f;
  EMITTERPARAMS far = Params(500, 300, 400, 1);
  // The spread and limit are set before near is copied from far, so the two emitters differ in
  // depth alone: 1400 lies behind the reference depth of 1000 and 600 in front of it.
  far.spread[0] = 600.0f;
  far.spread[1] = 300.0f;
  far.limit = 40;
  EMITTERPARAMS near = far;
  near.position[2] = -400.0f;
  ASSERT_TRUE(Particles_CreateEmitter(1, far));
  ASSERT_TRUE(Particles_CreateEmitter(2, near));
  ASSERT_TRUE(Particles_CreateCamera(1, Camera()));
  Particles_Start();
  // One particle a frame fills both emitters to their limit of 40.
  Frames(40);
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass is drawn into a frame of its own, so a particle sorted into the wrong pass changes
    // both golden images.
    D3DRender_BeginFrame();
    Particles_Draw(pass);
    D3DRender_EndScene();
    EXPECT_TRUE(Golden_Match(pass == 0 ? "render/particles_back" : "render/particles_front",
                             Crop(Screen(), 0, 0, 1280, 720)));
  }
}
