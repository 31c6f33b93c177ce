// Display-object properties: wrapping, packing, relative parts, the stand table, screen
// zones, raster, propagation to children by attachment flags, and the warp.
#include <cmath>
#include <limits>

#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "scene_fixture.h"

namespace {

using DobjProps = SceneTest;

// Rotation is brought into the half-open range from 0 up to but not including 360, so a full turn
// reads 0. Whole turns are added or taken off: -30 + 360 = 330, 725 - 720 = 5, and -720.5 + 1080 =
// 359.5. NaN and both infinities have no remainder, so they are stored as 0.
TEST_F(DobjProps, RotationsWrapIntoAFullTurn) {
  CDisplayObject* o = Pixels(8, 8);
  ASSERT_NE(o, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct CASE {
    float in, out;
  } cases[] = {{-30, 330}, {725, 5}, {360, 0}, {-360, 0}, {-720.5f, 359.5f}, {nan, 0}, {inf, 0}, {-inf, 0}};
  for (const CASE& c : cases) {
    CDisplayObject::SetRotation(o, c.in, false);
    EXPECT_EQ(o->cur.rotZ, c.out) << c.in;
  }
  // Huge values end at once and land in range.
  CDisplayObject::SetRotationXYZ(o, 3.0e38f, -3.0e38f, 1.0e9f, false);
  // At 1e9 neighbouring floats lie 64 degrees apart, so an exact angle would mean little; the
  // range is what has to hold. Wrapping by repeated subtraction could not work here, since taking
  // 360 from 3e38 leaves the same float.
  for (float r : {o->cur.rotX, o->cur.rotY, o->cur.rotZ}) {
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
  }
  // The sum is wrapped, not the amount added: 20 + 350 = 370, which becomes 10.
  CDisplayObject::SetRotation(o, 20, false);
  CDisplayObject::RotateBy(o, 350, false);
  EXPECT_EQ(o->cur.rotZ, 10.0f);
  CDisplayObject::Destroy(o, true);
}

// The unwrapped calls keep full turns on the object they are called on, while a child attached by
// rotation gets the wrapped angle. Setting 725 gives the child 5, and a further 10 takes the
// parent to 735 and the child to 15. Code that reads the parent's angle must therefore accept
// values of 360 and more.
TEST_F(DobjProps, UnwrappedRotationStaysWhileChildrenWrap) {
  CDisplayObject* o = Pixels(8, 8);
  CDisplayObject* child = TMakeChild(o, ATTACH_ROTATION);
  ASSERT_NE(child, nullptr);
  CDisplayObject::SetRotationUnwrapped(o, 725, false);
  EXPECT_EQ(o->cur.rotZ, 725.0f);
  EXPECT_EQ(child->cur.rotZ, 5.0f);
  CDisplayObject::RotateByUnwrapped(o, 10, false);
  EXPECT_EQ(o->cur.rotZ, 735.0f);
  EXPECT_EQ(child->cur.rotZ, 15.0f);
  // The getter hands back the stored angle with its extra turns; it does not wrap on reading.
  EXPECT_EQ(CDisplayObject::GetRotation(o), 735.0f);
  CDisplayObject::Destroy(o, true);
}

// Alpha is kept as a signed 32-bit number exactly as given, and is held to 0..255 where it is
// packed into the top byte of the modulate colour. Keeping the raw value lets later adds and
// subtracts work from the true number, not from the clamped one.
TEST_F(DobjProps, AlphaIsStoredUnclampedAndPackedClamped) {
  // The quad's own alpha is 0xFF, so the shown alpha of its corners equals the object's packed
  // alpha (128 * 255 / 255 = 128) and the two can be compared with one expected number.
  CDisplayObject* o = CDisplayObject::CreateColour(0x10000000u, 8, 8, 0xFF112233u);
  ASSERT_NE(o, nullptr);
  // Three different colour bytes are planted so that an alpha setter that repacked the whole word
  // from the colour channels would be noticed.
  o->cur.modulate = 0xFF445566u;
  struct CASE {
    int32_t alpha;
    uint32_t packed;
  } cases[] = {{300, 255}, {-5, 0}, {128, 128}, {0, 0}, {255, 255}, {INT32_MAX, 255}};
  for (const CASE& c : cases) {
    CDisplayObject::SetAlpha(o, c.alpha, false);
    EXPECT_EQ(CDisplayObject::GetAlpha(o), c.alpha);
    EXPECT_EQ(o->cur.modulate >> 24, c.packed) << c.alpha;
    EXPECT_EQ(o->cur.modulate & 0xFFFFFFu, 0x445566u) << "the colour bytes stay";
    EXPECT_EQ(o->cur.shownColours[0] >> 24, c.packed) << "coloured quads follow";
  }
  // The multiplier counts only once it is in force.
  CDisplayObject::SetAlpha(o, 255, false);
  // Storing a multiplier does not change the packed alpha while the object lacks the multiplier
  // flag, so it stays at 255.
  CDisplayObject::SetAlphaMultiplier(o, 128);
  EXPECT_EQ(o->cur.modulate >> 24, 255u);
  CDisplayObject::EnableAlphaMultiplier(o);
  // With the flag on, the packed alpha is the product over 255: 255 * 128 / 255 = 128.
  CDisplayObject::SetAlphaMultiplier(o, 128);
  EXPECT_EQ(o->cur.modulate >> 24, 128u);
  // INT32_MAX * 128 does not fit in 32 bits, so the product needs a wider type. Divided by 255 it
  // is still far above 255, and the packed byte ends at 255.
  CDisplayObject::SetAlpha(o, INT32_MAX, false);
  EXPECT_EQ(o->cur.modulate >> 24, 255u) << "no overflow in the product";
  // A negative multiplier makes the product negative, which packs as 0 and does not wrap round to
  // a high byte.
  CDisplayObject::SetAlphaMultiplier(o, -1);
  EXPECT_EQ(o->cur.modulate >> 24, 0u);
  CDisplayObject::Destroy(o, true);
}

// The modulate word is alpha, red, green, blue from the top byte down. Alpha 100 is 0x64, green
// 128 is 0x80, and blue 300 is packed as 0xFF though 300 is what stays stored.
TEST_F(DobjProps, ColourChannelsPackClamped) {
  CDisplayObject* o = Pixels(8, 8);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetAlpha(o, 100, false);
  CDisplayObject::SetColour(o, 0, 128, 300, false);
  EXPECT_EQ(o->cur.modulate, 0x640080FFu);
  // The add works on the stored channels: blue is 300 - 100 = 200 (0xC8), where starting from the
  // packed 255 would have given 155. Red -10 packs as 0 and green 328 as 0xFF.
  CDisplayObject::AddColour(o, -10, 200, -100, false);
  EXPECT_EQ(o->cur.modulate, 0x6400FFC8u);
  int32_t r, g, b;
  CDisplayObject::GetColour(o, &r, &g, &b);
  EXPECT_EQ(r, -10);
  EXPECT_EQ(g, 328);
  EXPECT_EQ(b, 200);
  CDisplayObject::Destroy(o, true);
}

// Beside each value the object keeps how much of it came from calls with the last argument true. A
// set with the flag adds the difference it makes, and an add with it adds its amount. The saved
// form of an object leaves these parts out, so a wrong one shows up after a load.
TEST_F(DobjProps, RelativePartsFollowTheAccumulateFlag) {
  CDisplayObject* o = Pixels(8, 8);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetPosition(o, 100, 0, false);
  CDisplayObject::MoveBy(o, 10, 0, true);
  // x stands at 110 here, so setting 150 counts as a change of 40 and the relative part becomes 10
  // + 40 = 50.
  CDisplayObject::SetPosition(o, 150, 0, true);
  EXPECT_EQ(o->cur.x, 150.0f);
  EXPECT_EQ(o->cur.relX, 50.0f) << "10 from the move, 40 from the set";
  CDisplayObject::MoveBy(o, 5, 0, false);
  EXPECT_EQ(o->cur.relX, 50.0f) << "an add without the flag leaves it";
  CDisplayObject::SetPosition(o, 150, 0, false);
  EXPECT_EQ(o->cur.relX, 0.0f) << "a set without the flag clears it";

  CDisplayObject::SetAlpha(o, 150, false);
  CDisplayObject::AddAlpha(o, 50, true);
  EXPECT_EQ(o->cur.alpha, 200);
  EXPECT_EQ(o->cur.relAlpha, 50);
  // Scales are percentages that start at 100, so the relative parts are 50 - 100 = -50 and 80 -
  // 100 = -20.
  CDisplayObject::SetScaleXY(o, 50, 80, true);
  EXPECT_EQ(o->cur.relScaleX, -50.0f);
  EXPECT_EQ(o->cur.relScaleY, -20.0f);
  // The clip starts as the whole picture, (0, 0, 8, 8). Left gains 1 from the set and 1 from the
  // add, making 2; right goes 3 - 8 = -5 and then up 1 to -4.
  CDisplayObject::SetClipRect(o, 1, 2, 3, 4, true);
  CDisplayObject::AddClipRect(o, 1, 1, 1, 1, true);
  EXPECT_EQ(o->cur.relClipLeft, 2);
  EXPECT_EQ(o->cur.relClipRight, -4);
  CDisplayObject::RotateXYZBy(o, 10, 20, 30, true);
  EXPECT_EQ(o->cur.relRotY, 20.0f);
  CDisplayObject::Destroy(o, true);
}

// Setters record in dirtyBits which derived data has gone stale. The comparison is for equality,
// so a setter that marks too much fails just like one that marks too little. Origin, colour and
// alpha are expected to mark nothing.
TEST_F(DobjProps, SettersMarkWhatTheRendererRebuilds) {
  CDisplayObject* o = Pixels(8, 8);
  ASSERT_NE(o, nullptr);
  struct CASE {
    const char* what;
    std::function<void()> call;
    uint32_t dirty;
  } cases[] = {
      {"position", [&] { CDisplayObject::MoveBy(o, 1, 1, false); }, DIRTY_POSITION},
      {"scale", [&] { CDisplayObject::ScaleBy(o, 1, false); }, DIRTY_TRANSFORM},
      {"rotation", [&] { CDisplayObject::RotateBy(o, 1, false); }, DIRTY_TRANSFORM},
      {"clip", [&] { CDisplayObject::AddClipRect(o, 1, 0, 0, 0, false); }, DIRTY_SOURCE},
      {"source", [&] { CDisplayObject::SetSourceOffset(o, 1, 0, false); }, DIRTY_SOURCE},
      {"texture offset", [&] { CDisplayObject::AddUvOffset(o, 1, 0); }, DIRTY_SOURCE},
      {"origin", [&] { CDisplayObject::SetOrigin(o, 1, 1); }, 0},
      {"colour", [&] { CDisplayObject::SetColour(o, 1, 1, 1, false); }, 0},
      {"alpha", [&] { CDisplayObject::SetAlpha(o, 1, false); }, 0},
  };
  for (const CASE& c : cases) {
    // The bits pile up over calls, so they are cleared first to leave those of this one setter.
    o->dirtyBits = 0;
    c.call();
    EXPECT_EQ(o->dirtyBits, c.dirty) << c.what;
  }
  CDisplayObject::Destroy(o, true);
}

// A stand code picks a screen point, and the object is moved so that its origin lands there. Code
// 3 is the middle: 440 + 200 = 640 of 1280, and 330 + 30 = 360 of 720. Unknown codes such as 999
// and -1 act like 3. Codes 0 and 6 go by the edges instead: x = -300 puts the 300-wide picture
// just off the left side and 1280 just off the right.
TEST_F(DobjProps, StandPositions) {
  CDisplayObject* o = Pixels(300, 100);
  ASSERT_NE(o, nullptr);
  // The origin is off the centre of the 300 x 100 picture, so placing by the centre would give
  // different numbers from placing by the origin.
  CDisplayObject::SetOrigin(o, 200, 30);
  struct CASE {
    int32_t code;
    float x;
  } cases[] = {{3, 440},     {999, 440},  {-1, 440}, {0, -300},   {6, 1280},  {1, -200},  {101, -200},
               {2, 120},     {4, 760},    {5, 1080}, {115, 1080}, {12, -40},  {103, -40}, {23, 280},
               {107, 280},   {34, 600},   {109, 600}, {45, 920},  {113, 920}, {102, -90}, {104, 70},
               {105, 180},   {106, 230},  {110, 650}, {111, 700}, {112, 810}, {114, 970}, {122, 40},
               {223, 200},   {233, 360},  {334, 520}, {344, 680}, {445, 840}, {455, 1000}};
  // Several codes lie between others: 12 is at 160 and 2 at 320, and 122 is halfway at 240, which
  // gives x = 240 - 200 = 40.
  for (const CASE& c : cases) {
    CDisplayObject::SetStandPosition(o, c.code, false);
    EXPECT_EQ(o->cur.x, c.x) << c.code;
    EXPECT_EQ(o->cur.y, 330.0f) << c.code;
  }
  CDisplayObject::Destroy(o, true);
}

// Zones run from 0 off the left to 6 off the right. The pairs -100 and -99, 0 and 1, 714 and 715,
// 1280 and 1281 sit on both sides of a border and fix it exactly. The borders between 310 and 400
// and between 512 and 600 are only bracketed by these cases.
TEST_F(DobjProps, ScreenZonesFollowTheOriginsScreenPoint) {
  CDisplayObject* o = Pixels(100, 10);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetOrigin(o, 0, 0);
  struct CASE {
    float x;
    int32_t zone;
  } cases[] = {{-100, 0}, {-99, 1}, {0, 1}, {1, 2}, {300, 2}, {310, 2}, {400, 3}, {512, 3},
               {600, 4},  {714, 4}, {715, 5}, {1280, 5}, {1281, 6}};
  for (const CASE& c : cases) {
    CDisplayObject::SetPosition(o, c.x, 0, false);
    EXPECT_EQ(CDisplayObject::GetScreenZone(o), c.zone) << c.x;
  }
  CDisplayObject::SetOrigin(o, 50, 0);
  CDisplayObject::SetPosition(o, 260, 0, false);  // origin at 310
  EXPECT_EQ(CDisplayObject::GetScreenZone(o), 2);
  // Zone 0 is a real answer, so a missing object has to be reported as -1.
  EXPECT_EQ(CDisplayObject::GetScreenZone(nullptr), -1);
  CDisplayObject::Destroy(o, true);
}

// The raster switch is derived from the amplitude: at 0.005 the effect is off, yet the three
// values are stored and read back as given. A later add then starts from those values.
TEST_F(DobjProps, RasterSwitchesOffNearZeroAndKeepsItsValues) {
  CDisplayObject* o = Pixels(8, 8);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetRaster(o, 0.005f, 2.0f, 7, false);
  float phase, amp, step;
  int32_t speed;
  // The getter returns 1 for a valid object even while the effect is off, so its result does not
  // tell whether the effect runs.
  ASSERT_EQ(CDisplayObject::GetRaster(o, &phase, &amp, &step, &speed), 1);
  EXPECT_EQ(o->cur.rasterOn, 0);
  EXPECT_EQ(amp, 0.005f);
  EXPECT_EQ(step, 2.0f);
  EXPECT_EQ(speed, 7);

  CDisplayObject::SetRaster(o, 5.0f, 1.0f, 3, false);
  EXPECT_EQ(o->cur.rasterOn, 1);
  // The phase is planted by hand, since the next call has to change the amplitude without
  // restarting the wave.
  o->cur.rasterPhase = 2.5f;
  CDisplayObject::AddRaster(o, 1.0f, 0.0f, 0, true);
  EXPECT_EQ(o->cur.rasterPhase, 2.5f) << "a running effect keeps its phase";
  EXPECT_EQ(o->cur.relRasterAmp, 1.0f);
  // The amplitude was 5 + 1 = 6, so taking 6 away brings it to zero and switches the effect off.
  CDisplayObject::AddRaster(o, -6.0f, 0.0f, 0, false);
  EXPECT_EQ(o->cur.rasterOn, 0);
  CDisplayObject::Destroy(o, true);
}

// A coloured quad has no source picture and no movie, so these calls return 0 and leave the state
// as it was. Callers can tell a refused call from the return value.
TEST_F(DobjProps, SourceOffsetsAndMoviesNeedTheirClass) {
  CDisplayObject* quads = CDisplayObject::CreateColour(0x10000000u, 8, 8, 0xFFFFFFFFu);
  ASSERT_NE(quads, nullptr);
  EXPECT_EQ(CDisplayObject::SetSourceOffset(quads, 5, 5, false), 0);
  EXPECT_EQ(quads->cur.srcX, 0);
  EXPECT_EQ(CDisplayObject::MovieJumpToClip(quads, 2), 0);
  EXPECT_EQ(CDisplayObject::MovieLoopControl(quads, 1), 0);
  CDisplayObject::Destroy(quads, true);
}

// Every child follows its parent for exactly the properties its attachment flags name, and
// grandchildren follow their own parent the same way.
TEST_F(DobjProps, ChildrenFollowByTheirAttachmentFlags) {
  CDisplayObject* parent = Pixels(64, 64);
  ASSERT_NE(parent, nullptr);
  // The entry at index i is the flag of kids[i]; the checks below rely on that pairing. The
  // leading 0 gives a child that must ignore the parent altogether.
  const uint32_t flags[] = {0, ATTACH_POSITION, ATTACH_SCALE, ATTACH_ROTATION, ATTACH_ALPHA, ATTACH_COLOUR,
                            ATTACH_ORIGIN};
  std::vector<CDisplayObject*> kids;
  for (uint32_t f : flags) kids.push_back(TMakeChild(parent, f));
  CDisplayObject* grand = TMakeChild(kids[1], ATTACH_POSITION | ATTACH_ALPHA);  // under the position child
  ASSERT_NE(grand, nullptr);
  // These moves happen before the parent's. The position child goes from 0 to 10 and takes its own
  // child along, which is the first of the two steps that bring the grandchild to 110.
  for (CDisplayObject* k : kids) {
    ASSERT_NE(k, nullptr);
    CDisplayObject::SetPosition(k, 10, 10, false);
    CDisplayObject::SetOrigin(k, 5, 5);
  }

  // Followers receive the change, not the value: 10 + 100 = 110. The true flag goes along with it,
  // so the 100 is counted in the follower's relative part too.
  CDisplayObject::SetPosition(parent, 100, 50, true);  // from (0, 0)
  CDisplayObject::SetScale(parent, 150, false);
  // The parent's 400 wraps to 40, and the rotation child ends at 40 as well.
  CDisplayObject::SetRotation(parent, 400, false);
  CDisplayObject::SetAlpha(parent, 90, false);
  CDisplayObject::SetColour(parent, 200, 255, 255, false);  // red 55 less
  CDisplayObject::SetOrigin(parent, 40, 8);                   // from (32, 32)

  for (size_t i = 0; i < kids.size(); ++i) {
    const DRAWSTATE& s = kids[i]->cur;
    const uint32_t f = flags[i];
    EXPECT_EQ(s.x, (f & ATTACH_POSITION) ? 110.0f : 10.0f) << f;
    EXPECT_EQ(s.relX, (f & ATTACH_POSITION) ? 100.0f : 0.0f) << "the flag travels down: " << f;
    EXPECT_EQ(s.scaleX, (f & ATTACH_SCALE) ? 150.0f : 100.0f) << f;
    EXPECT_EQ(s.rotZ, (f & ATTACH_ROTATION) ? 40.0f : 0.0f) << f;
    EXPECT_EQ(s.alpha, (f & ATTACH_ALPHA) ? 90 : 255) << f;
    EXPECT_EQ(s.red, (f & ATTACH_COLOUR) ? 200 : 255) << f;
    // The origin is passed on as a difference: 5 + (40 - 32) = 13 across and 5 + (8 - 32) = -19
    // down, so a follower's origin may turn negative.
    EXPECT_EQ(s.originX, (f & ATTACH_ORIGIN) ? 13.0f : 5.0f) << f;
    EXPECT_EQ(s.originY, (f & ATTACH_ORIGIN) ? -19.0f : 5.0f) << f;
  }
  EXPECT_EQ(grand->cur.x, 110.0f) << "it followed its parent both times";
  EXPECT_EQ(grand->cur.alpha, 255) << "its parent did not take the alpha";

  // Moving the whole tree ignores the flags; the follow move passes on by them.
  CDisplayObject::MoveTreeBy(parent, 1, 0, false);
  // The children stood at 10 or 110 and must now be at 11 or 111. The position child must not be
  // moved a second time through its flag, which would leave a remainder of 2.
  for (CDisplayObject* k : kids) EXPECT_EQ(std::fmod(k->cur.x, 10.0f), 1.0f);
  // The position child and the grandchild reach 10 + 50 + 3 = 63, while the child without flags
  // stays at 10. Link index -1 names no motion link, so this is a plain move.
  CDisplayObject::MoveWithFollowersBy(parent, 0, 3, -1, false);
  EXPECT_EQ(kids[1]->cur.y, 63.0f);
  EXPECT_EQ(kids[0]->cur.y, 10.0f);
  EXPECT_EQ(grand->cur.y, 63.0f);
  CDisplayObject::Destroy(parent, true);
}

// Both the multiplier flag and its value pass down to a child that follows alpha: 255 * 51 / 255 =
// 51. The flag has to be on before the value is set for it to show.
TEST_F(DobjProps, AlphaMultiplierReachesChildrenThatFollowAlpha) {
  CDisplayObject* parent = Pixels(8, 8);
  CDisplayObject* follows = TMakeChild(parent, ATTACH_ALPHA);
  CDisplayObject* ignores = TMakeChild(parent, 0);
  ASSERT_TRUE(follows && ignores);
  CDisplayObject::EnableAlphaMultiplier(parent);
  CDisplayObject::SetAlphaMultiplier(parent, 51);
  EXPECT_TRUE(follows->objectFlags & DOBJ_ALPHA_MULT);
  EXPECT_FALSE(ignores->objectFlags & DOBJ_ALPHA_MULT);
  EXPECT_EQ(follows->cur.modulate >> 24, 51u);
  EXPECT_EQ(ignores->cur.modulate >> 24, 255u);
  CDisplayObject::Destroy(parent, true);
}

// A follow move also adds its step to the motion link whose index is given, so a motion can tell
// how much of the movement was its own.
TEST_F(DobjProps, FollowMovesAddToTheirMotionLink) {
  CDisplayObject* o = Pixels(8, 8);
  CDisplayObject* child = TMakeChild(o, ATTACH_POSITION);
  ASSERT_TRUE(o && child);
  CMotionManager dummy;  // holds no motions: the links' release finds nothing to cancel
  const int32_t link = o->motionLinks->AddRef(kMotionLinkManager, &dummy);
  ASSERT_EQ(link, 0);
  // The child gets a link at the same index 0 on purpose: had the index been passed down with the
  // move, the child's entry would have gathered the steps too.
  ASSERT_EQ(child->motionLinks->AddRef(kMotionLinkManager, &dummy), 0);
  CDisplayObject::MoveWithFollowersBy(o, 2, 3, link, false);
  CDisplayObject::MoveWithFollowersBy(o, 2, 3, link, false);
  // Three moves of 2 bring the child to 6, but only the first two reach the link, giving 2 * 2 = 4
  // and 2 * 3 = 6.
  CDisplayObject::MoveWithFollowersBy(o, 2, 3, 7, false);  // no such entry: only the move
  EXPECT_EQ(o->motionLinks->Entry(link)->accX, 4.0f);
  EXPECT_EQ(o->motionLinks->Entry(link)->accY, 6.0f);
  EXPECT_EQ(child->motionLinks->Entry(0)->accX, 0.0f) << "the child's links are its own";
  EXPECT_EQ(child->cur.x, 6.0f);
  CDisplayObject::Destroy(o, true);
}

// The warp moves each tile's corners by the displacement at the corners of the cell the
// graphic cache cut for it: bordered tiles step by their edge less 2, not by 256.
TEST_F(DobjProps, WarpMovesTheCacheTilesCorners) {
  const int32_t w = 600, h = 300;
  CDisplayObject* o = Pixels(w, h);
  ASSERT_NE(o, nullptr);
  const GRAPHICCACHEENTRY* e = o->graphic;
  ASSERT_GT(e->tileCount, 1);
  ASSERT_EQ(o->quadCount, e->tileCount);
  // With a 256-pixel texture the step is 254, because neighbouring tiles share their border
  // pixels.
  const int32_t step = e->textureWidth - 2;
  const float x0 = 10, y0 = -4, x1 = 20, y1 = 6, x2 = -30, y2 = 8, x3 = 40, y3 = 90;
  // The expected displacement at picture point (u, v) is bilinear. It runs down the left side from
  // corner 0 to corner 2 and down the right side from corner 1 to corner 3, then across between
  // the two. At (0, 300) it is exactly (x2, y2) = (-30, 8).
  auto shift = [&](float u, float v, float* dx, float* dy) {
    const float lx = x0 + (x2 - x0) / h * v, ly = y0 + (y2 - y0) / h * v;
    const float rx = x1 + (x3 - x1) / h * v, ry = y1 + (y3 - y1) / h * v;
    *dx = lx + (rx - lx) * (u / w);
    *dy = ly + (ry - ly) * (u / w);
  };
  // Filling the whole array with 1 shows that the displacement is added to what is there, and that
  // slots beyond the tiles stay untouched.
  for (int i = 0; i < 8 * kDobjMaxQuads; ++i) o->cur.basePos[i] = 1.0f;

  ASSERT_EQ(CDisplayObject::WarpToQuad(o, x0, y0, x1, y1, x2, y2, x3, y3), 1);
  // This rounds up, so a partial last column counts: with a step of 254, (600 + 253) / 254 = 3.
  const int32_t across = (w + step - 1) / step;
  for (int32_t i = 0; i < e->tileCount; ++i) {
    const float left = static_cast<float>((i % across) * step), top = static_cast<float>((i / across) * step);
    // The last column and row end at the picture's edge: the third tile would run from 508 to 762
    // and is cut at 600.
    const float right = std::min(left + step, static_cast<float>(w));
    const float bottom = std::min(top + step, static_cast<float>(h));
    // Corners go top left, top right, bottom left, bottom right. In basePos each tile takes eight
    // floats, the four x values first and then the four y values.
    const float us[4] = {left, right, left, right}, vs[4] = {top, top, bottom, bottom};
    for (int k = 0; k < 4; ++k) {
      float dx, dy;
      shift(us[k], vs[k], &dx, &dy);
      EXPECT_FLOAT_EQ(o->cur.basePos[i * 8 + k], 1.0f + dx) << "tile " << i << " corner " << k;
      EXPECT_FLOAT_EQ(o->cur.basePos[i * 8 + 4 + k], 1.0f + dy) << "tile " << i << " corner " << k;
    }
  }
  EXPECT_EQ(o->cur.basePos[e->tileCount * 8], 1.0f) << "nothing past the last tile";

  // Without a height nothing is warped (and nothing is divided by zero).
  o->height = 0;
  o->cur.basePos[0] = 1.0f;
  EXPECT_EQ(CDisplayObject::WarpToQuad(o, 5, 5, 5, 5, 5, 5, 5, 5), 0);
  EXPECT_EQ(o->cur.basePos[0], 1.0f);
  CDisplayObject::Destroy(o, true);
}

TEST_F(DobjProps, GettersSkipNullOutputsAndGiveDefaultsForNoObject) {
  CDisplayObject* o = Pixels(8, 6);
  ASSERT_NE(o, nullptr);
  // The integer getter cuts towards zero, so -3.7 gives -3 and not -4. 1e20 does not fit an
  // int32_t, and converting it directly is undefined in C++, so it has to be limited first.
  CDisplayObject::SetPosition(o, -3.7f, 1e20f, false);
  int32_t x = 0, y = 0;
  ASSERT_EQ(CDisplayObject::GetPositionInt(o, &x, &y), 1);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, INT32_MAX) << "out of range is kept in range";
  // Outputs may be left null one by one or together; the call still succeeds.
  EXPECT_EQ(CDisplayObject::GetPositionInt(o, nullptr, nullptr), 1);
  EXPECT_EQ(CDisplayObject::GetSize(o, nullptr, &y), 1);
  EXPECT_EQ(y, 6);
  // Without an object, getters that return a value give -1, while calls that report success give
  // 0.
  EXPECT_EQ(CDisplayObject::GetScale(nullptr), -1.0f);
  EXPECT_EQ(CDisplayObject::GetRotation(nullptr), -1.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(nullptr), -1);
  EXPECT_EQ(CDisplayObject::GetFlags(nullptr), -1);
  EXPECT_EQ(CDisplayObject::GetPosition(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CDisplayObject::SetAlpha(nullptr, 1, false), 0);
  CDisplayObject::Destroy(o, true);
}

}  // namespace
