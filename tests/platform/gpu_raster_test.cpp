// Rasterisation rules of the graphics device: coverage (top-left rule), attribute
// evaluation at pixel centres, sampling, lines, hostile vertex data, and the fast paths
// giving exactly the pixels of the general path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "gpu_test_support.h"
#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_fast.h"
#include "platform/gpu/gpu_raster.h"

namespace {

// Additive drawing of a plain colour: each covering adds the colour once.
void AdditiveColour(CGpuDevice& dev) {
  // With ONE/ONE on a target cleared to 0, triangles in 0xFF010101 turn the low byte of a pixel
  // into a count: 0 is a gap, 1 is covered once, 2 is covered twice.
  dev.SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
  dev.SetRenderState(GpuRenderState::DestBlend, GpuBlend::One);
  // Just the operations are set. SelectArg1 yields the vertex colour as long as argument 1 of
  // stage 0 is Diffuse, and the arguments are left as the device has them.
  dev.SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::SelectArg1);
  dev.SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::SelectArg1);
  dev.SetTexture(0, nullptr);
}

// ONE/ZERO with SelectArg2 writes the sampled texel, alpha included, straight over the target, so
// a read-back shows what the sampler returned. Filter and address mode stay as they were and are
// the caller's choice.
void CopyTexture(CGpuDevice& dev) {
  dev.SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
  dev.SetRenderState(GpuRenderState::DestBlend, GpuBlend::Zero);
  dev.SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::SelectArg2);
  dev.SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::SelectArg2);
}

void Filter(CGpuDevice& dev, GpuFilter mag, GpuFilter min, GpuAddress address) {
  dev.SetSamplerState(0, GpuSamplerState::MagFilter, mag);
  dev.SetSamplerState(0, GpuSamplerState::MinFilter, min);
  dev.SetSamplerState(0, GpuSamplerState::AddressU, address);
  dev.SetSamplerState(0, GpuSamplerState::AddressV, address);
}

// Keeps the low byte of each pixel. The tests that use it draw greys, with red, green and blue
// equal, so one channel is enough and alpha stays out of the comparison.
std::vector<uint32_t> Blue(const std::vector<uint32_t>& px) {
  std::vector<uint32_t> out;
  for (uint32_t p : px) out.push_back(p & 0xFF);
  return out;
}

// Direct statement of the coverage rule for one triangle: snapped to 1/256, pixel centre
// strictly inside or on a top or left edge.
bool ReferenceCovers(const float* x, const float* y, int i, int j) {
  // From here on the sums are in whole 1/256 steps, so a pixel centre lying exactly on an edge
  // gives exactly 0. In floating point the tie cases would be decided by rounding.
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) {
    X[k] = std::llround(double(x[k]) * 256);
    Y[k] = std::llround(double(y[k]) * 256);
  }
  // Twice the signed area. Zero means that the snapped corners lie on one line, and such a
  // triangle covers nothing, even if it had some area before snapping.
  int64_t det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (det == 0) return false;
  // Exchanging two corners gives each triangle the same winding, clockwise with y pointing down.
  // The edge test below needs that, and neighbouring triangles of a strip normally alternate in
  // winding.
  if (det < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  for (int e = 0; e < 3; ++e) {
    int a = e, b = (e + 1) % 3;
    // E is positive on the inner side of edge a-b and 0 on it; pixel i,j has its centre at whole
    // coordinates, hence 256 * i. For corners (0,0), (4,0), (0,4), pixel (2,2) lies on the sloping
    // edge with E = 0.
    int64_t E = (X[b] - X[a]) * (256 * j - Y[a]) - (Y[b] - Y[a]) * (256 * i - X[a]);
    // In this winding a left edge runs upwards and a top edge runs to the right. In the triangle
    // (0,0), (4,0), (0,4), pixel (0,0) is on a top and a left edge and is lit, while (2,2) on the
    // sloping edge is not.
    bool topLeft = (Y[b] < Y[a]) || (Y[b] == Y[a] && X[b] > X[a]);
    if (E < 0 || (E == 0 && !topLeft)) return false;
  }
  return true;
}

// Switches the fast paths off for a scope, so they come back on even when an assertion leaves it
// early. The destructor sets true rather than the former value, so guards must not be nested.
struct FastPathsOff {
  FastPathsOff() { GpuRaster_SetFastPaths(false); }
  ~FastPathsOff() { GpuRaster_SetFastPaths(true); }
};

}  // namespace

TEST(GpuCoverage, QuadsCoverCentresFromLeftAndTopEdgeUpToRightAndBottom) {
  auto dev = TDevice(16, 16);
  AdditiveColour(*dev);
  // The cases include an empty quad, a quad one pixel in size, thin ones that straddle a centre
  // and ones reaching past the target. The quad from 5 to 5.001 has no width after snapping
  // (1280.256 becomes 1280), so it must light nothing.
  struct Case {
    float x0, y0, x1, y1;
  } cases[] = {{0, 0, 4, 4},      {-0.5f, -0.5f, 3.5f, 3.5f}, {0.25f, 0.75f, 5.25f, 6.75f},
               {1, 1, 1, 5},      {2.5f, 2.5f, 3.5f, 3.5f},   {-20, 3, 40, 3.01f},
               {10.5f, 0, 30, 8}, {3.99f, 4, 4.01f, 12},   {5, 5, 5.001f, 9}};
  for (const Case& c : cases) {
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " order " << order);
      dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
      std::vector<TVERTEX> q = TQuad(c.x0, c.y0, c.x1, c.y1, 0xFF010101);
      if (order == 1) std::swap(q[1], q[2]);  // the same corners wound the other way
      ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, q), GpuResult::Ok);
      // The value must be exactly 1 inside, so a pixel on the shared diagonal that both triangles
      // draw fails here just as a missing one does.
      std::vector<uint32_t> px = Blue(TReadBack(*dev));
      // The expected edges are snapped like the corners in ReferenceCovers. 3.99 becomes 1021/256
      // and 4.01 becomes 1027/256, so that narrow quad still contains centre 4 and lights column
      // 4.
      auto snap = [](float v) { return std::round(double(v) * 256) / 256; };
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          // Left and top bounds are included, right and bottom ones are not. The quad from 0.25,
          // 0.75 to 5.25, 6.75 lights columns 1 to 5 and rows 1 to 6.
          bool inside = snap(c.x0) <= i && i < snap(c.x1) && snap(c.y0) <= j && j < snap(c.y1);
          ASSERT_EQ(px[j * 16 + i], inside ? 1u : 0u) << "pixel " << i << "," << j;
        }
    }
  }
}

TEST(GpuCoverage, TrianglesAndStripsMatchTheRuleExactly) {
  auto dev = TDevice(24, 20);
  AdditiveColour(*dev);
  // A fixed seed repeats the same strips in each run, so the round number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(7);
  // Coordinates run from -8 to 32 in steps of 1/256, past each side of the 24 x 20 target, so
  // triangles cut off by the border are tested too.
  std::uniform_int_distribution<int> coord(-8 * 256, 32 * 256);
  std::uniform_int_distribution<int> snap(0, 3);
  auto pick = [&] {
    // Mostly whole and half pixels, where the ties are.
    int v = coord(rng);
    // The integer divisions drop the fraction: v = 700 gives 2, 2.5 or 2.734375. Each result is a
    // multiple of 1/256, so snapping changes nothing and a mismatch points at the edge rule
    // itself.
    switch (snap(rng)) {
      case 0: return float(v / 256);
      case 1: return float(v / 128) * 0.5f;
      default: return float(v) / 256.0f;
    }
  };
  for (int round = 0; round < 300; ++round) {
    // A strip of three triangles sharing edges.
    float x[5], y[5];
    for (int k = 0; k < 5; ++k) {
      x[k] = pick();
      y[k] = pick();
    }
    std::vector<TVERTEX> strip;
    for (int k = 0; k < 5; ++k) strip.push_back(TVertex(x[k], y[k], 0xFF010101));
    dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, strip), GpuResult::Ok);
    std::vector<uint32_t> px = Blue(TReadBack(*dev));
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 24; ++i) {
        uint32_t expected = 0;
        // Triangle t of a strip uses vertices t, t + 1 and t + 2, hence the sliding start &x[t].
        // Random strips may fold over themselves, so the expected count can be anything from 0 to
        // 3.
        for (int t = 0; t < 3; ++t) expected += ReferenceCovers(&x[t], &y[t], i, j) ? 1 : 0;
        ASSERT_EQ(px[j * 24 + i], expected) << "round " << round << " pixel " << i << "," << j;
      }
  }
}

TEST(GpuCoverage, TwoHalvesOfAQuadNeverOverlapOrLeaveGaps) {
  // A rotated quad and a quad with a steep diagonal: every inside pixel exactly once.
  auto dev = TDevice(64, 64);
  AdditiveColour(*dev);
  for (float angle : {0.0f, 12.5f, 30.0f, 45.0f, 77.0f}) {
    dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
    float c = std::cos(angle * 3.14159265f / 180), s = std::sin(angle * 3.14159265f / 180);
    // The turned corners lie about 22 pixels from the centre, so the quad stays inside the 64 x 64
    // target and no pixels are lost at the border. The uneven centre keeps the edges off the pixel
    // grid.
    auto at = [&](float dx, float dy) { return TVertex(32.3f + dx * c - dy * s, 31.7f + dx * s + dy * c, 0xFF010101); };
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, {at(-20, -9), at(20, -9), at(-20, 9), at(20, 9)}), GpuResult::Ok);
    std::vector<uint32_t> px = Blue(TReadBack(*dev));
    uint32_t total = 0;
    for (uint32_t p : px) {
      // A value of 2 would mean that both triangles claimed a pixel on their common edge. Missing
      // pixels cannot be seen here; they show in the total below.
      ASSERT_LE(p, 1u) << "angle " << angle;
      total += p;
    }
    // The quad has an area of 720 pixels. The number of centres inside a turned shape differs a
    // little from its area, so totals from 680 to 760 pass.
    EXPECT_NEAR(total, 40 * 18, 40) << "angle " << angle;
  }
}

TEST(GpuAttributes, ColourIsTakenAtPixelCentres) {
  auto dev = TDevice(8, 2);
  dev->SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
  dev->SetRenderState(GpuRenderState::DestBlend, GpuBlend::Zero);
  dev->SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::SelectArg1);
  dev->SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::SelectArg1);
  dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
  // From x = 0 (level 0) to x = 4 (level 255): centres 0..3 sit at 0, 1/4, 1/2, 3/4.
  std::vector<TVERTEX> q = {TVertex(0, 0, 0xFF000000), TVertex(4, 0, 0xFFFFFFFF), TVertex(0, 2, 0xFF000000),
                            TVertex(4, 2, 0xFFFFFFFF)};
  ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, q), GpuResult::Ok);
  std::vector<uint32_t> px = Blue(TReadBack(*dev));
  // The levels are 255 times 0, 1/4, 1/2 and 3/4, rounded: 63.75 gives 64, 127.5 gives 128 and
  // 191.25 gives 191. Pixel 4 lies on the right edge, is not covered and keeps the cleared 0.
  EXPECT_EQ(std::vector<uint32_t>(px.begin(), px.begin() + 5), (std::vector<uint32_t>{0, 64, 128, 191, 0}));
  // Column 2 of the second row: the colours change just from left to right, so it must equal
  // column 2 of the first row.
  EXPECT_EQ(px[8 + 2], 128u);
}

TEST(GpuSampling, PointAndLinearAtTexelCentres) {
  auto dev = TDevice(8, 1);
  CopyTexture(*dev);
  GpuTexturePtr t = TTexture(*dev, 2, 1, {0xFF000000, 0xFFFFFFFF});
  dev->SetTexture(0, t);
  // Two texels are spread over eight pixels, four pixels each. None is expected to behave like
  // Point when used as the magnification and minification filter.
  struct Case {
    GpuFilter filter;
    std::vector<uint32_t> expected;
  } cases[] = {
      {GpuFilter::Point, {0, 0, 0, 0, 255, 255, 255, 255}},
      {GpuFilter::None, {0, 0, 0, 0, 255, 255, 255, 255}},
      // s = (i - 1.5) / 4 texels: weights 32/256, 96/256, ... of the white texel.
      {GpuFilter::Linear, {0, 0, 32, 96, 159, 223, 255, 255}},
  };
  for (const Case& c : cases) {
    Filter(*dev, c.filter, c.filter, GpuAddress::Clamp);
    // The corners at -0.5 and 7.5 put the quad's edges midway between pixel centres, so pixel i
    // samples at (i + 0.5) / 8 of the texture width.
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF)), GpuResult::Ok);
    EXPECT_EQ(Blue(TReadBack(*dev)), c.expected) << "filter " << static_cast<int>(c.filter);
  }
}

TEST(GpuSampling, WrapRepeatsAndClampHoldsTheEdge) {
  auto dev = TDevice(12, 1);
  CopyTexture(*dev);
  GpuTexturePtr t = TTexture(*dev, 4, 1, {0xFF0A0A0A, 0xFF141414, 0xFF1E1E1E, 0xFF282828});
  dev->SetTexture(0, t);
  // Coordinates 0 to 3 over 12 pixels on a 4-texel texture make one texel per pixel, sampled at
  // the texel centres. The neighbour then has weight 0, so Point and Linear share the same
  // expected rows.
  for (GpuFilter f : {GpuFilter::Point, GpuFilter::Linear}) {
    Filter(*dev, f, f, GpuAddress::Wrap);
    TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 11.5f, 0.5f, 0xFFFFFFFF, 0, 0, 3, 1));
    EXPECT_EQ(Blue(TReadBack(*dev)), (std::vector<uint32_t>{10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40}));
    Filter(*dev, f, f, GpuAddress::Clamp);
    TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 11.5f, 0.5f, 0xFFFFFFFF, 0, 0, 3, 1));
    EXPECT_EQ(Blue(TReadBack(*dev)), (std::vector<uint32_t>{10, 20, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40}));
  }
}

TEST(GpuSampling, MinificationFilterWhenMoreThanOneTexelPerPixel) {
  auto dev = TDevice(8, 1);
  CopyTexture(*dev);
  GpuTexturePtr t = TTexture(*dev, 4, 1, {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF});
  dev->SetTexture(0, t);
  // The two filters differ on purpose: the pixel values then tell which of them the device chose
  // for a draw.
  Filter(*dev, GpuFilter::Point, GpuFilter::Linear, GpuAddress::Clamp);
  // 4 texels on 2 pixels: minified, so linear: halfway between texel pairs.
  dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
  TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF));
  std::vector<uint32_t> px = Blue(TReadBack(*dev));
  // Pixel 0 samples halfway between 0 and 100, which gives 50. Pixel 1 samples halfway between 200
  // and 255, and 227.5 is rounded to 228. Point sampling could give neither value.
  EXPECT_EQ(px[0], 50u);
  EXPECT_EQ(px[1], 228u);
  // 4 texels on 8 pixels: magnified, so point.
  TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF));
  EXPECT_EQ(Blue(TReadBack(*dev)), (std::vector<uint32_t>{0, 0, 100, 100, 200, 200, 255, 255}));
  // Exactly one texel per pixel counts as magnified.
  TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF, 0.1f, 0, 1.1f, 1));
  // The shift of 0.1 is 0.4 texel, so pixel 0 samples at texel position 0.9. Point still takes
  // texel 0 and gives 0, while Linear would mix in 0.4 of the next texel and give 40. Without the
  // shift both would give 0.
  EXPECT_EQ(Blue(TReadBack(*dev))[0], 0u);
}

TEST(GpuLines, DiamondExitRule) {
  auto dev = TDevice(10, 10);
  AdditiveColour(*dev);
  // Each pixel owns a diamond reaching half a pixel from its centre, and is lit when the line
  // leaves that diamond. A line that ends inside a diamond does not light that pixel, so joined
  // lines do not draw the joint twice. A line of no length lights nothing.
  struct Case {
    float x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      // The raster effect's rows: from X - 0.5 to X1 - 0.5 on a pixel row lights X .. X1 - 1.
      {1.5f, 3, 5.5f, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {5.5f, 3, 1.5f, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {7, 0.5f, 7, 3.5f, {{7, 1}, {7, 2}, {7, 3}}},
      // Centre to centre: the start pixel is left, the end pixel is not.
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {4, 4, 0, 0, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
      // Crossing exactly between two diamonds counts for the upper (or left) one, whichever
      // way the line runs.
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 4, 4, 2, {{0, 4}, {1, 3}, {2, 3}, {3, 2}}},
      {3, 3, 3, 3, {}},
      {-5, -5, -1, -1, {}},
      {8, 9, 14, 9, {{8, 9}, {9, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::LineList, {TVertex(c.x0, c.y0, 0xFF010101), TVertex(c.x1, c.y1, 0xFF010101)}),
              GpuResult::Ok);
    std::vector<uint32_t> px = Blue(TReadBack(*dev));
    // The whole target is compared, so a stray pixel or one lit twice (value 2) fails as well as a
    // missing one.
    std::vector<uint32_t> expected(100, 0);
    for (auto [i, j] : c.pixels) expected[j * 10 + i] = 1;
    EXPECT_EQ(px, expected);
  }
}

TEST(GpuLines, TextureAndColourFollowTheLine) {
  auto dev = TDevice(8, 1);
  CopyTexture(*dev);
  Filter(*dev, GpuFilter::Point, GpuFilter::Point, GpuAddress::Clamp);
  std::vector<uint32_t> ramp;
  // Grey steps of 30, so the pixel value names the texel it came from: 150 is texel 5.
  for (uint32_t i = 0; i < 8; ++i) ramp.push_back(0xFF000000u | (i * 30) * 0x010101u);
  GpuTexturePtr t = TTexture(*dev, 8, 1, ramp);
  dev->SetTexture(0, t);
  // One texel per pixel along the line, as the raster rows are drawn.
  ASSERT_EQ(TDraw(*dev, GpuPrimitive::LineList,
                  {TVertex(-0.5f, 0, 0xFFFFFFFF, 0, 0.5f), TVertex(7.5f, 0, 0xFFFFFFFF, 1, 0.5f)}),
            GpuResult::Ok);
  // The coordinate runs from 0 at x = -0.5 to 1 at x = 7.5, so pixel i samples at (i + 0.5) / 8,
  // the centre of texel i.
  EXPECT_EQ(Blue(TReadBack(*dev)), (std::vector<uint32_t>{0, 30, 60, 90, 120, 150, 180, 210}));
}

TEST(GpuRobustness, HostileVerticesDrawNothingOutsideOrCrash) {
  auto dev = TDevice(32, 32);
  GpuTexturePtr t = TTexture(*dev, 3, 5, std::vector<uint32_t>(15, 0x80FFFFFF));
  dev->SetTexture(0, t);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Strips of not-a-number, infinite, huge, coincident and nearly coincident corners, some with
  // texture coordinates of the same kind. A conversion to integer or a division in the set-up has
  // to cope with each of them.
  std::vector<std::vector<TVERTEX>> strips = {
      {TVertex(nan, 0, 0), TVertex(10, 0, 0), TVertex(0, 10, 0)},
      {TVertex(-inf, 0, 0), TVertex(inf, 0, 0), TVertex(0, inf, 0)},
      {TVertex(-3e9f, -3e9f, ~0u), TVertex(3e9f, 0, ~0u), TVertex(0, 3e9f, ~0u)},
      {TVertex(-1e6f, -1e6f, ~0u, -1e30f, 1e30f), TVertex(1e6f, -1e6f, ~0u, nan, 0), TVertex(0, 1e6f, ~0u, inf, -inf)},
      {TVertex(5, 5, ~0u), TVertex(5, 5, ~0u), TVertex(5, 5, ~0u)},
      {TVertex(0, 0, ~0u), TVertex(1e-6f, 30, ~0u, 1e9f, 0), TVertex(2e-6f, 0, ~0u, -1e9f, 1)},
  };
  for (auto& s : strips) {
    EXPECT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, s), GpuResult::Ok);
    s.push_back(s[0]);
    EXPECT_EQ(TDraw(*dev, GpuPrimitive::LineList, s), GpuResult::Ok);
  }
  std::mt19937 rng(3);
  std::vector<uint8_t> junk(56 * 64);
  for (int round = 0; round < 200; ++round) {
    // Random bytes read as floats also produce infinities, not-a-numbers and denormals in
    // positions and texture coordinates, in mixtures the list above does not hold.
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    for (GpuVertexFormat f : {GpuVertexFormat::Tex1, GpuVertexFormat::Tex4}) {
      dev->SetVertexFormat(f);
      uint32_t size = Gpu_VertexSize(f);
      // junk.size() / size whole vertices fit in the buffer. A strip of n vertices has n - 2
      // triangles and a line list n / 2 lines, so neither draw asks for vertices beyond the
      // buffer.
      EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, junk.size() / size - 2, junk.data(), size), GpuResult::Ok);
      EXPECT_EQ(dev->DrawPrimitiveUP(GpuPrimitive::LineList, junk.size() / size / 2, junk.data(), size), GpuResult::Ok);
    }
  }
}

// --- the fast paths

namespace {

// One randomly chosen draw, replayed by DrawScene under different path, level and thread settings.
// It holds plain values and no device objects, so the same scene can be drawn as often as needed.
struct SCENE {
  bool renderTarget;  // else the back buffer
  uint32_t srcBlend, dstBlend;
  int stageSetup;     // 0-6: the stage-0 set-ups of the draw modes, 7: a shader
  int shader;         // with stageSetup 7: index into the shader texts
  GpuFilter filter;
  GpuAddress address;
  // Corner order is top left, top right, bottom left, bottom right, as in the strip DrawScene
  // builds.
  uint32_t diffuse[4];
  float x, y;         // top-left corner (-0.5 + whole number for one-to-one)
  int w, h;
  float u0, v0;       // texel offset
  // Storing the scale minus 1 lets a zero-initialised SCENE mean an upright quad at its natural
  // size.
  float angle, zoom;  // turn (radians) and scale - 1 about the quad's centre
};

// The first text is a cross-fade: r0 = v0 * t0 + (1 - v0) * t1. KernelsAreExactForEveryByte takes
// it by index 0, so it must stay first, and the random scenes pick an index below 3.
const char* const kShaders[] = {
    "ps_1_1\ntex t0\ntex t1\nmov r1, t1\nlrp r0, v0, t0, r1\n",
    "ps_1_1\ndef c0, 1.00f, 1.00f, 1.00f, 1.00f\ntex t0\nmul r1, v0, t0\nmul r0, t0, r1.a\nmov r0.a, c0\n",
    "ps_1_1\ntex t0\nadd_sat r0, t0, v0\nmov r0.a, t0\n",
};

// The random scenes choose with % 8, so a factor added here is not drawn until that number is
// raised too.
const GpuBlend kBlends[] = {GpuBlend::Zero,      GpuBlend::One,         GpuBlend::SrcColor,  GpuBlend::InvSrcColor,
                            GpuBlend::SrcAlpha,  GpuBlend::InvSrcAlpha, GpuBlend::DestColor, GpuBlend::InvDestColor};

// Sets all four stages completely, so nothing of an earlier scene's set-up remains. Each stage,
// the later ones included, takes the vertex colour as argument 1 and its own texture as argument
// 2.
void ApplyStages(CGpuDevice& dev, int setup) {
  const GpuTextureArg D = GpuTextureArg::Diffuse, T = GpuTextureArg::Texture;
  auto stage = [&](uint32_t s, GpuTextureOp cop, GpuTextureOp aop) {
    dev.SetTextureStageState(s, GpuStageState::ColorOp, cop);
    dev.SetTextureStageState(s, GpuStageState::ColorArg1, D);
    dev.SetTextureStageState(s, GpuStageState::ColorArg2, T);
    dev.SetTextureStageState(s, GpuStageState::AlphaOp, aop);
    dev.SetTextureStageState(s, GpuStageState::AlphaArg1, D);
    dev.SetTextureStageState(s, GpuStageState::AlphaArg2, T);
  };
  const GpuTextureOp M = GpuTextureOp::Modulate, S1 = GpuTextureOp::SelectArg1, S2 = GpuTextureOp::SelectArg2,
                     X = GpuTextureOp::Disable;
  for (uint32_t s = 1; s < 4; ++s) stage(s, X, X);
  switch (setup) {
    case 0: stage(0, M, M); break;
    case 1: stage(0, S1, S1); break;
    case 2: stage(0, S2, S1); break;  // texture colour, diffuse alpha
    case 3: stage(0, S2, S2); break;
    case 4: stage(0, M, M); stage(1, M, M); break;
    case 5: stage(0, M, M); stage(1, M, M); stage(2, M, M); break;
    // Reached by set-up 6. DrawScene also uses it as a reset: it leaves stage 0 disabled, but with
    // its arguments set.
    default: stage(0, X, X); break;
  }
}

// Fills the target with the start picture, draws the one quad of the scene over it and returns the
// pixels. Each call begins from the same picture, so two results differ just when the quad was
// drawn differently.
std::vector<uint32_t> DrawScene(CGpuDevice& dev, const SCENE& sc, const GpuTexturePtr* textures,
                                const std::vector<uint32_t>& start) {
  GpuSurfacePtr target;
  GpuTexturePtr rt;
  if (sc.renderTarget) {
    // The same 48 x 40 size as the back buffer of both callers, so the start picture fits either
    // target. The texture lives in rt until the function ends.
    dev.CreateTexture(48, 40, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt);
    rt->GetSurfaceLevel(0, &target);
  } else {
    dev.GetBackBuffer(&target);
  }
  // The starting picture, drawn one to one.
  GpuTexturePtr startTexture = TTexture(dev, 48, 40, start);
  dev.SetRenderTarget(target);
  dev.SetPixelShader(nullptr);
  // The order matters: ApplyStages sets the arguments and disables stage 0, then CopyTexture
  // switches the stage back on with SelectArg2. The other way round, the copy would be lost.
  ApplyStages(dev, 6);
  CopyTexture(dev);
  dev.SetTexture(0, startTexture);
  // One texel falls on each pixel centre, so the picture arrives unchanged whichever filter the
  // previous scene left in the sampler.
  TDraw(dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 47.5f, 39.5f, 0xFFFFFFFF));

  dev.SetRenderState(GpuRenderState::SrcBlend, sc.srcBlend);
  dev.SetRenderState(GpuRenderState::DestBlend, sc.dstBlend);
  // The scene's textures and samplers are set after the start picture has been drawn, since that
  // draw needed stage 0 for itself.
  for (uint32_t s = 0; s < 4; ++s) {
    dev.SetTexture(s, textures[s]);
    dev.SetSamplerState(s, GpuSamplerState::MagFilter, sc.filter);
    dev.SetSamplerState(s, GpuSamplerState::MinFilter, sc.filter);
    dev.SetSamplerState(s, GpuSamplerState::AddressU, sc.address);
    dev.SetSamplerState(s, GpuSamplerState::AddressV, sc.address);
  }
  GpuShaderPtr shader;
  if (sc.stageSetup == 7) {
    GPUSHADERCODE code;
    EXPECT_TRUE(Gpu_AssembleShader(kShaders[sc.shader], &code, nullptr));
    dev.CreatePixelShader(code, &shader);
  } else {
    ApplyStages(dev, sc.stageSetup);
  }
  // For set-ups other than 7 the pointer is still null, which returns the draw to the texture
  // stages.
  dev.SetPixelShader(shader);
  // Must equal the size of the textures the callers pass in, 40 x 32, or the texel offsets in
  // SCENE would no longer be texels.
  const float tw = 40, th = 32;  // the textures' size
  const float x1 = sc.x + sc.w, y1 = sc.y + sc.h;
  // Before turning, the quad shows one texel per pixel. With x = 3.5 and u0 = 2, pixel 4 lies half
  // a pixel inside the left edge and reads texel position 2.5, the centre of texel 2.
  const float u0 = sc.u0 / tw, v0 = sc.v0 / th, u1 = (sc.u0 + sc.w) / tw, v1 = (sc.v0 + sc.h) / th;
  std::vector<TVERTEX> q = {TVertex(sc.x, sc.y, sc.diffuse[0], u0, v0), TVertex(x1, sc.y, sc.diffuse[1], u1, v0),
                            TVertex(sc.x, y1, sc.diffuse[2], u0, v1), TVertex(x1, y1, sc.diffuse[3], u1, v1)};
  const float cx = (sc.x + x1) / 2, cy = (sc.y + y1) / 2, f = 1 + sc.zoom;
  const float c = std::cos(sc.angle) * f, s = std::sin(sc.angle) * f;
  // The corners move while their texture coordinates stay, so the picture turns and scales with
  // the quad. With angle and zoom 0 the factors are 1 and 0, and an aligned quad keeps its exact
  // half-pixel corners.
  for (TVERTEX& v : q) {
    const float dx = v.x - cx, dy = v.y - cy;
    v.x = cx + dx * c - dy * s;
    v.y = cy + dx * s + dy * c;
  }
  EXPECT_EQ(TDraw(dev, GpuPrimitive::TriangleStrip, q, GpuVertexFormat::Tex4), GpuResult::Ok);
  dev.SetPixelShader(nullptr);
  for (uint32_t s = 0; s < 4; ++s) dev.SetTexture(s, nullptr);
  // The pixels are fetched before the back buffer is bound again and before rt goes out of scope,
  // while the target still exists.
  std::vector<uint32_t> out = TRead(dev, target);
  GpuSurfacePtr back;
  dev.GetBackBuffer(&back);
  dev.SetRenderTarget(back);
  return out;
}

}  // namespace

TEST(GpuFastPaths, GiveTheGeneralPathsPixels) {
  auto dev = TDevice(48, 40);
  std::mt19937 rng(11);
  // With wholeAlpha half of the pixels become opaque and a quarter fully transparent, the rest
  // keep a random alpha. Shortcuts for alpha 255 and 0 are thus met in short runs and next to
  // mixed pixels.
  auto randomPixels = [&](size_t n, bool wholeAlpha) {
    std::vector<uint32_t> px(n);
    for (auto& p : px) {
      p = rng();
      if (wholeAlpha && (p & 1)) p |= 0xFF000000u;
      else if (wholeAlpha && (p & 2)) p &= 0x00FFFFFFu;
    }
    return px;
  };
  GpuTexturePtr textures[4];
  for (auto& t : textures) t = TTexture(*dev, 40, 32, randomPixels(40 * 32, true));

  std::uniform_int_distribution<int> any(0, 1 << 30);
  // Plain and near-special values: 0xFEFFFEFF is one short of white in alpha and green, so a
  // shortcut meant for white that takes it too gives different pixels.
  const uint32_t colours[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF808080, 0x00FFFFFF, 0x12345678, 0xFF000000, 0xFEFFFEFF};
  // Starts the counters afresh, so the check at the end counts pixels drawn by this test and not
  // by earlier ones.
  GpuRaster_ResetPathPixels();
  for (int round = 0; round < 1000; ++round) {
    SCENE sc{};
    sc.renderTarget = any(rng) % 2;
    sc.srcBlend = static_cast<uint32_t>(kBlends[any(rng) % 8]);
    sc.dstBlend = static_cast<uint32_t>(kBlends[any(rng) % 8]);
    // Picked freely, a given pair would come up in one round of 64. This step gives each of the
    // two pairs a further sixth of the rounds.
    if (any(rng) % 3 == 0) {  // the pairs with kernels of their own, often
      bool alpha = any(rng) % 2;
      sc.srcBlend = static_cast<uint32_t>(alpha ? GpuBlend::SrcAlpha : GpuBlend::One);
      sc.dstBlend = static_cast<uint32_t>(alpha ? GpuBlend::InvSrcAlpha : GpuBlend::Zero);
    }
    sc.stageSetup = any(rng) % 8;
    sc.shader = any(rng) % 3;
    sc.filter = any(rng) % 2 ? GpuFilter::Point : GpuFilter::Linear;
    sc.address = any(rng) % 2 ? GpuAddress::Wrap : GpuAddress::Clamp;
    int colourMode = any(rng) % 3;
    uint32_t one = colours[any(rng) % 7];
    // Three kinds of quad: one colour from the table at each corner, a different random colour at
    // each corner, or plain white.
    for (auto& d : sc.diffuse) d = colourMode == 0 ? one : colourMode == 1 ? static_cast<uint32_t>(any(rng)) : 0xFFFFFFFF;
    bool aligned = any(rng) % 4 != 0;
    if (any(rng) % 4 == 0) {  // scaled and turned: the sampled spans
      sc.angle = (any(rng) % 629) / 100.0f;
      sc.zoom = (any(rng) % 300) / 100.0f - 0.8f;
    }
    sc.w = 1 + any(rng) % 44;
    sc.h = 1 + any(rng) % 36;
    // Aligned corners lie on half pixels from -4.5 to 46.5, so quads may hang over each side of
    // the target. The others fall on hundredths of a pixel.
    sc.x = aligned ? -0.5f + (any(rng) % 52) - 4 : (any(rng) % 5000) / 100.0f - 4;
    sc.y = aligned ? -0.5f + (any(rng) % 44) - 4 : (any(rng) % 4400) / 100.0f - 4;
    // Offsets may start at -4 and the quad may run past the far side of the texture, so Wrap and
    // Clamp give different pixels.
    sc.u0 = aligned ? float(any(rng) % 40 - 4) : (any(rng) % 4000) / 100.0f;
    sc.v0 = aligned ? float(any(rng) % 32 - 4) : (any(rng) % 3200) / 100.0f;
    std::vector<uint32_t> start = randomPixels(48 * 40, false);

    std::vector<uint32_t> general;
    {
      // DrawScene reads the target back before it returns, so the draws are carried out while the
      // guard still holds the fast paths off.
      FastPathsOff off;
      general = DrawScene(*dev, sc, textures, start);
    }
    for (int level = 0; level <= 3; ++level) {
      GpuFast_ForceLevel(level);
      std::vector<uint32_t> fast = DrawScene(*dev, sc, textures, start);
      // Set back before the assertion, because a failing ASSERT leaves the test at once and a
      // forced level would stay on for the tests after it.
      GpuFast_ForceLevel(-1);
      ASSERT_EQ(fast, general) << "round " << round << " level " << level << " setup " << sc.stageSetup << " blend "
                               << sc.srcBlend << "/" << sc.dstBlend << " at " << sc.x << "," << sc.y << " turn "
                               << sc.angle << " zoom " << sc.zoom;
    }
  }
  // Every kernel took part.
  uint64_t px[GPU_PATH_COUNT];
  GpuRaster_PathPixels(px);
  // Equal pictures prove nothing about a kernel that was not used. If a change to the random
  // choices above stops reaching one path, its counter stays 0 and this fails with its name.
  for (int k = 0; k < GPU_PATH_COUNT; ++k) EXPECT_GT(px[k], 0u) << GpuRaster_PathName(k);
}

// Every source, alpha and destination value through the blend and cross-fade kernels,
// through the modulated-colour kernel with every vertex alpha (a fading picture), and
// through the kernels for a colour that changes along the row (a soft edge over a picture,
// a plain ramp of colour and alpha blended or copied).
TEST(GpuFastPaths, KernelsAreExactForEveryByte) {
  auto dev = TDevice(8, 8);
  // The column is the grey level and the row is the alpha: pixel (3, 200) has grey 3 and alpha
  // 200. One picture so holds each of the 65536 pairs once.
  std::vector<uint32_t> grid(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) grid[y * 256 + x] = (y << 24) | (x * 0x010101u);
  std::vector<uint32_t> flipped(256 * 256);
  // The same pairs with the roles exchanged: pixel (3, 200) has grey 200 and alpha 3. The
  // cross-fade of both pictures then meets each pair of source bytes with each weight.
  for (uint32_t i = 0; i < 256 * 256; ++i) flipped[i] = ((grid[i] & 0xFF) << 24) | ((grid[i] >> 24) * 0x010101u);
  GpuTexturePtr a = TTexture(*dev, 256, 256, grid), b = TTexture(*dev, 256, 256, flipped);
  GpuTexturePtr rt;
  ASSERT_EQ(dev->CreateTexture(256, 256, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
  GpuSurfacePtr target;
  rt->GetSurfaceLevel(0, &target);
  dev->SetRenderTarget(target);
  GPUSHADERCODE code;
  ASSERT_TRUE(Gpu_AssembleShader(kShaders[0], &code, nullptr));
  GpuShaderPtr crossFade;
  ASSERT_EQ(dev->CreatePixelShader(code, &crossFade), GpuResult::Ok);
  std::vector<TVERTEX> quad = TQuad(-0.5f, -0.5f, 255.5f, 255.5f, 0xFFFFFFFF);

  // d is the byte the pictures do not hold: the destination level for the blends and the weight
  // for the cross-fade. With the 65536 pixels of a picture that makes 256 x 256 x 256
  // combinations.
  for (uint32_t d = 0; d < 256; d += 1) {
    auto draw = [&](bool fast, int mode) {
      const bool lerp = mode == 1;
      GpuRaster_SetFastPaths(fast);
      dev->SetPixelShader(nullptr);
      dev->Clear(GPU_CLEAR_TARGET, d * 0x01010101u, 1.0f, 0);
      if (lerp) {
        dev->SetRenderState(GpuRenderState::SrcBlend, GpuBlend::One);
        dev->SetRenderState(GpuRenderState::DestBlend, GpuBlend::Zero);
        dev->SetPixelShader(crossFade);
        dev->SetTexture(0, a);
        dev->SetTexture(1, b);
        for (auto& v : quad) v.diffuse = d * 0x01010101u;
      } else if (mode >= 5) {  // corners of different colours: each row a ramp of its own
        const bool copy = mode == 7;
        dev->SetRenderState(GpuRenderState::SrcBlend, copy ? GpuBlend::One : GpuBlend::SrcAlpha);
        dev->SetRenderState(GpuRenderState::DestBlend, copy ? GpuBlend::Zero : GpuBlend::InvSrcAlpha);
        dev->SetTexture(0, mode == 5 ? a : nullptr);
        // The top row fades from alpha d on the left to 255 - d on the right, so its slope changes
        // with d: rising at d = 0, falling at d = 255. The lower corners differ again, giving the
        // rows between them other slopes.
        quad[0].diffuse = (d << 24) | (mode == 5 ? 0xFFFFFFu : 0x102030u);
        quad[1].diffuse = ((255 - d) << 24) | 0x80FF40u;
        quad[2].diffuse = 0xFF000000u | (d * 0x010101u);
        // 77 is odd, so (d * 77 + 13) & 255 takes each byte value once while d runs from 0 to 255.
        quad[3].diffuse = mode == 5 ? 0x00FFFFFFu : ((d * 77 + 13) & 255) * 0x01010101u;
      } else {
        dev->SetRenderState(GpuRenderState::SrcBlend, GpuBlend::SrcAlpha);
        dev->SetRenderState(GpuRenderState::DestBlend, GpuBlend::InvSrcAlpha);
        dev->SetTexture(0, a);
        uint32_t diffuse = 0xFFFFFFFF;  // a picture drawn as it is
        if (mode == 2) diffuse = (d << 24) | (((255 - d) * 0x010101u) ^ 0x5A3C00u);  // tinted and fading
        if (mode == 3) diffuse = (d << 24) | 0xFFFFFF;                                // fading
        // Mode 3 ties the vertex alpha to the destination level, both being d. Here d = 0 goes
        // with 91 and d = 1 with 248, and since 157 is odd each alpha still occurs once.
        if (mode == 4) diffuse = (((d * 157 + 91) & 255) << 24) | 0xFFFFFF;            // fading, other pairs
        // The quad is shared by the modes and keeps its colours from one draw to the next, so each
        // mode has to set all four corners.
        for (auto& v : quad) v.diffuse = diffuse;
      }
      TDraw(*dev, GpuPrimitive::TriangleStrip, quad, GpuVertexFormat::Tex2);
      std::vector<uint32_t> px = TRead(*dev, target);  // recorded draws are drawn here
      GpuRaster_SetFastPaths(true);
      return px;
    };
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
      // The general picture is made once per mode and serves as the reference for all four levels.
      std::vector<uint32_t> general = draw(false, mode);
      for (int level = 0; level <= 3; ++level) {
        GpuFast_ForceLevel(level);
        std::vector<uint32_t> fast = draw(true, mode);
        GpuFast_ForceLevel(-1);
        ASSERT_EQ(general, fast) << "destination / weight " << d << " level " << level
                                 << " mode " << mode;
      }
    }
  }
}

// Random scenes (every set-up, turned and scaled quads) split into bands drawn on worker
// threads give the pixels of one pass on the calling thread.
TEST(GpuFastPathsThread, BandsGiveTheSamePixelsForAnyThreadCount) {
  auto dev = TDevice(48, 40);
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> any(0, 1 << 30);
  GpuTexturePtr textures[4];
  for (auto& t : textures) {
    std::vector<uint32_t> px(40 * 32);
    for (auto& p : px) p = rng();
    t = TTexture(*dev, 40, 32, px);
  }
  for (int round = 0; round < 200; ++round) {
    SCENE sc{};
    sc.renderTarget = any(rng) % 2;
    sc.srcBlend = static_cast<uint32_t>(kBlends[any(rng) % 8]);
    sc.dstBlend = static_cast<uint32_t>(kBlends[any(rng) % 8]);
    sc.stageSetup = any(rng) % 8;
    sc.shader = any(rng) % 3;
    sc.filter = any(rng) % 2 ? GpuFilter::Point : GpuFilter::Linear;
    sc.address = any(rng) % 2 ? GpuAddress::Wrap : GpuAddress::Clamp;
    // Each corner has an even chance of half-transparent white or a random colour, so quads of one
    // colour and quads with gradients both occur.
    for (auto& d : sc.diffuse) d = any(rng) % 2 ? 0x80FFFFFFu : static_cast<uint32_t>(any(rng));
    sc.w = 4 + any(rng) % 40;
    sc.h = 4 + any(rng) % 34;
    sc.x = (any(rng) % 4000) / 100.0f - 4;
    sc.y = (any(rng) % 3600) / 100.0f - 4;
    sc.u0 = (any(rng) % 4000) / 100.0f;
    sc.v0 = (any(rng) % 3200) / 100.0f;
    // Each scene is turned by up to 6.28 radians and scaled by 0.5 to 2.49, so most edges cross
    // the band borders at a slant.
    sc.angle = (any(rng) % 629) / 100.0f;
    sc.zoom = (any(rng) % 200) / 100.0f - 0.5f;
    std::vector<uint32_t> start(48 * 40);
    for (auto& p : start) p = rng();
    GpuBands_SetThreads(1);
    const std::vector<uint32_t> one = DrawScene(*dev, sc, textures, start);
    // With a minimum of 0 even the small quads of these scenes are split. The reference above was
    // drawn on one thread with the normal limit.
    GpuRaster_SetBandMinPixels(0);
    for (int threads : {2, 3, 8}) {
      GpuBands_SetThreads(threads);
      ASSERT_EQ(DrawScene(*dev, sc, textures, start), one) << "round " << round << " threads " << threads;
    }
    // -1 and 0 are the values the tests leave behind, so the next round's reference and later
    // tests do not inherit this set-up.
    GpuRaster_SetBandMinPixels(-1);
    GpuBands_SetThreads(0);
  }
}

// A frame of many draws, recorded and drawn band by band, with everything that must see the
// draws before it in between: a texture rewritten through a lock, a texture dropped while a
// draw still reads it, a render-target texture drawn into and then sampled, a draw that
// samples its own target, a colour fill and a clear. Every thread count gives the pixels of
// one pass on the calling thread.
namespace {

// The seed decides the whole frame. Random numbers are drawn in a fixed order that does not depend
// on threads or limits, so two calls with one seed issue the same draws.
std::vector<uint32_t> DrawBusyFrame(CGpuDevice& dev, uint32_t seed) {
  // Must match the 160 x 120 device of the caller, as the render-target texture is meant to be as
  // large as the back buffer.
  constexpr uint32_t kW = 160, kH = 120;
  std::mt19937 rng(seed);
  const auto noise = [&](uint32_t w, uint32_t h) {
    std::vector<uint32_t> px(size_t{w} * h);
    for (auto& p : px) p = rng();
    return px;
  };
  const auto quad = [&](float x, float y, float w, float h, uint32_t diffuse, float angle) {
    std::vector<TVERTEX> q = TQuad(x, y, x + w, y + h, diffuse);
    const float cx = x + w / 2, cy = y + h / 2, c = std::cos(angle), s = std::sin(angle);
    for (TVERTEX& v : q) {
      const float dx = v.x - cx, dy = v.y - cy;
      v.x = cx + dx * c - dy * s;
      v.y = cy + dx * s + dy * c;
    }
    EXPECT_EQ(TDraw(dev, GpuPrimitive::TriangleStrip, q), GpuResult::Ok);
  };
  const auto randomQuads = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // Quads start up to 30 pixels left of or above the target and may reach far past the other
      // sides, so clipping happens in the recorded draws too.
      const float x = static_cast<float>(rng() % 200) - 30, y = static_cast<float>(rng() % 160) - 30;
      const float w = static_cast<float>(4 + rng() % 120), h = static_cast<float>(4 + rng() % 100);
      // Half of the quads are plain white, a third half-transparent white and a sixth a random
      // colour. One quad in three is also turned.
      const uint32_t diffuse = rng() % 2 ? 0xFFFFFFFFu : rng() % 3 ? 0x80FFFFFFu : static_cast<uint32_t>(rng());
      quad(x, y, w, h, diffuse, rng() % 3 ? 0.0f : static_cast<float>(rng() % 628) / 100.0f);
    }
  };
  TEngineState(dev);
  GpuSurfacePtr back;
  EXPECT_EQ(dev.GetBackBuffer(&back), GpuResult::Ok);
  dev.SetRenderTarget(back);
  dev.Clear(GPU_CLEAR_TARGET, 0xFF203040u, 1.0f, 0);
  dev.BeginScene();
  GpuTexturePtr a = TTexture(dev, 64, 48, noise(64, 48));
  GpuTexturePtr b = TTexture(dev, 96, 80, noise(96, 80));
  dev.SetTexture(0, a);
  randomQuads(20);
  dev.SetTexture(0, b);
  randomQuads(20);
  // Texture a rewritten between draws that read it.
  dev.SetTexture(0, a);
  randomQuads(3);
  GPULOCKEDRECT lr;
  // 23 quads that read the old texels have been issued by now. They must show those texels even if
  // they have not been drawn yet when the lock is taken.
  EXPECT_EQ(a->LockRect(0, &lr), GpuResult::Ok);
  // Rows are found through the pitch, which is in bytes and need not be 64 * 4. The xor inverts
  // red and blue, so old and new texels differ at each pixel.
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] ^= 0x00FF00FFu;
  a->UnlockRect(0);
  randomQuads(3);
  // A texture whose only holders left are the recorded draws.
  GpuTexturePtr c = TTexture(dev, 32, 32, noise(32, 32));
  dev.SetTexture(0, c);
  randomQuads(4);
  // Unbinding comes before the reset, as the device's stage would otherwise count as one more
  // holder and keep the texture alive.
  dev.SetTexture(0, nullptr);
  c.reset();
  // A colour fill between draws.
  const GPURECT fill{10, 20, 90, 70};
  // The fill has to land after the draws issued before it and under the six that follow, so it
  // cannot be carried out ahead of recorded work.
  EXPECT_EQ(dev.ColorFill(back, &fill, 0xFF00FF00u), GpuResult::Ok);
  dev.SetTexture(0, b);
  randomQuads(6);
  // A render-target texture drawn into, sampled while it is the target, then drawn on the
  // back buffer.
  GpuTexturePtr rt;
  EXPECT_EQ(dev.CreateTexture(kW, kH, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
  GpuSurfacePtr rtSurface;
  rt->GetSurfaceLevel(0, &rtSurface);
  dev.SetRenderTarget(rtSurface);
  dev.Clear(GPU_CLEAR_TARGET, 0x40000000u, 1.0f, 0);
  // Texture b is still bound here, so the new target gets real content before it is sampled.
  randomQuads(8);
  dev.SetTexture(0, rt);
  // These quads read the surface they write to. What they read depends on which pixels are already
  // written, so sharing the rows among threads must not change that order.
  randomQuads(2);
  dev.SetRenderTarget(back);
  // rt is still the bound texture, so these quads show the finished render target on the back
  // buffer.
  randomQuads(6);
  dev.SetTexture(0, a);
  randomQuads(10);
  dev.SetTexture(0, nullptr);
  // The test's own references go while the frame may still be waiting to be drawn; the read-back
  // below needs the recorded draws to have kept what they use.
  rt.reset();
  rtSurface.reset();
  dev.EndScene();
  return TReadBack(dev);
}

}  // namespace

TEST(GpuFrameBandsThread, RecordedFrameGivesThePixelsOfOnePass) {
  auto dev = TDevice(160, 120);
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    GpuBands_SetThreads(1);
    const std::vector<uint32_t> one = DrawBusyFrame(*dev, seed);
    // 0 splits even small draws, while -1 leaves the normal limit in force, so frames that mix
    // split and unsplit draws are compared as well.
    for (int64_t minPixels : {int64_t{0}, int64_t{-1}}) {
      GpuRaster_SetBandMinPixels(minPixels);
      for (int threads : {2, 3, 8}) {
        GpuBands_SetThreads(threads);
        ASSERT_EQ(DrawBusyFrame(*dev, seed), one) << "seed " << seed << " threads " << threads << " min " << minPixels;
      }
    }
    // The next seed's reference must again be made with the normal limit, so the settings are put
    // back inside the loop.
    GpuRaster_SetBandMinPixels(-1);
    GpuBands_SetThreads(0);
  }
}
