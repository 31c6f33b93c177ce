// The pixel-shader assembler, the code checker and the interpreter's results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "gpu_test_support.h"
#include "platform/gpu/gpu_shader.h"

namespace {

// A colour in 0..1 per channel, as written r, g, b, a.
struct COLOUR {
  // Held as doubles so that an expected value is rounded just once, when ToSteps converts the
  // finished result.
  double r, g, b, a;
};

// Scales each channel by GPU_ONE and rounds to the nearest step. It doesn't clamp, so a formula
// has to use Sat wherever its result could leave 0..1.
void ToSteps(const COLOUR& c, int32_t* out) {  // B, G, R, A order
  // Pure red, {1, 0, 0, 0}, becomes {0, 0, GPU_ONE, 0}: red lands at index 2 and blue at index 0.
  const double v[4] = {c.b, c.g, c.r, c.a};
  for (int k = 0; k < 4; ++k) out[k] = static_cast<int32_t>(std::lround(v[k] * GPU_ONE));
}

// A failed assembly is recorded but doesn't stop the function, because gtest's ASSERT macros can't
// be used where a value is returned. The result can therefore be null, and callers that run the
// program must test it first.
std::unique_ptr<GpuShaderProgram> Load(const char* text) {
  GPUSHADERCODE code;
  std::string error;
  EXPECT_TRUE(Gpu_AssembleShader(text, &code, &error)) << error;
  return GpuShader_Load(code.tokens, nullptr, nullptr);
}

double Sat(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

TEST(GpuShaderAssembler, AcceptsTheSevenTexts) {
  for (const TSHADERTEXT& s : kTShaders) {
    GPUSHADERCODE code;
    std::string error;
    EXPECT_TRUE(Gpu_AssembleShader(s.text, &code, &error)) << s.name << ": " << error;
    auto dev = TDevice(4, 4);
    GpuShaderPtr shader;
    EXPECT_EQ(dev->CreatePixelShader(code, &shader), GpuResult::Ok) << s.name;
  }
  // The cross-fade text is recognised for its fast path.
  EXPECT_EQ(Load(kTShaders[0].text)->kind, GpuShaderKind::LerpV0T0T1);
  // AddColour is the counter-example: an ordinary text must not be mistaken for the cross-fade.
  EXPECT_EQ(Load(kTShaders[6].text)->kind, GpuShaderKind::Generic);
}

TEST(GpuShaderAssembler, RefusesBadTexts) {
  struct Case {
    const char* text;
    // Names the broken rule in this test's failure output; it isn't compared with the assembler's
    // own message.
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"tex t0\n", "no version"},
      {"ps_2_0\ntex t0\nmov r0, t0\n", "other version"},
      {"ps_1_1; tex t0; mov r0, t0", "semicolons"},
      {"ps_1_1\ntex t0\nfoo r0, t0\n", "unknown instruction"},
      {"ps_1_1\ntex t4\nmov r0, v0\n", "t4"},
      {"ps_1_1\nmov r2, v0\nmov r0, v0\n", "r2"},
      {"ps_1_1\nmov r0, v1\n", "v1"},
      {"ps_1_1\nmov r0, c8\n", "c8"},
      {"ps_1_1\nmov r0, c0\n", "undefined constant"},
      {"ps_1_1\nmov r0, t0\n", "texture not sampled"},
      {"ps_1_1\nmov r0, r1\n", "temporary read before written"},
      {"ps_1_1\nmov r0.rgb, v0\nmov r0.a, r0\n", "alpha of r0 read before written"},
      {"ps_1_1\nmov r0.rgb, v0\n", "r0 alpha never written"},
      {"ps_1_1\nmov r1, v0\n", "r0 never written"},
      {"ps_1_1\nmov r0, v0\ntex t0\n", "tex after arithmetic"},
      {"ps_1_1\ntex t0\ntex t0\nmov r0, t0\n", "same stage twice"},
      {"ps_1_1\ntex_sat t0\nmov r0, t0\n", "_sat on tex"},
      {"ps_1_1\nmov r0, v0, v0\n", "too many operands"},
      {"ps_1_1\nmad r0, v0, v0\n", "too few operands"},
      {"ps_1_1\nmov r0.xy, v0\nmov r0, v0\n", "mask"},
      {"ps_1_1\nmov r0, -v0\n", "negated source"},
      {"ps_1_1\nmov r0, 1-v0\n", "inverted source"},
      {"ps_1_1\nmov r0, v0.r\n", "swizzle"},
      {"ps_1_1\ndef c0, 1, 2, 3\nmov r0, c0\n", "def with three values"},
      {"ps_1_1\ndef c0, 1, 2, x, 4\nmov r0, c0\n", "bad number"},
      {"ps_1_1\ndef c0, 9, 0, 0, 0\nmov r0, c0\n", "constant beyond 8"},
      {"ps_1_1\ndef c0, 0, 0, 0, 0\ndef c0, 1, 1, 1, 1\nmov r0, c0\n", "constant twice"},
      {"ps_1_1\ndef r0, 0, 0, 0, 0\nmov r0, v0\n", "def on a temporary"},
      {"ps_1_1\nmov t0, v0\nmov r0, v0\n", "write to a texture register"},
      {"ps_1_1\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\n"
       "mov r0, v0\n",
       "nine arithmetic instructions"},
  };
  // Each refusal must give a message and leave no tokens, even when valid lines came before the
  // bad one.
  for (const Case& c : cases) {
    GPUSHADERCODE code;
    std::string error;
    EXPECT_FALSE(Gpu_AssembleShader(c.text, &code, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_TRUE(code.tokens.empty()) << c.why;
  }
  std::string error;
  EXPECT_FALSE(Gpu_AssembleShader("ps_1_1\n// comment\n\ntex t0\nmov r0, r1\n", nullptr, &error));
  EXPECT_NE(error.find("line 5"), std::string::npos) << error;
  // Upper case, leading and trailing blanks, CRLF endings, a trailing comment, a full .RGBA mask
  // and a replicated .A source must all be accepted.
  EXPECT_TRUE(Gpu_AssembleShader("  PS_1_1  // version\r\n  TEX T0\r\n  MOV_SAT R0.RGBA , T0.A  \r\n", nullptr, &error))
      << error;
}

// Damages the Sepia code, which has five constants, a dot product and two mads to corrupt. A
// damaged code may be refused or accepted, but an accepted one must still draw without failing.
TEST(GpuShaderCode, DamagedCodeIsRefusedOrRunsSafely) {
  GPUSHADERCODE good;
  ASSERT_TRUE(Gpu_AssembleShader(kTShaders[5].text, &good, nullptr));
  auto dev = TDevice(8, 8);
  GpuShaderPtr shader;
  EXPECT_EQ(dev->CreatePixelShader(GPUSHADERCODE{}, &shader), GpuResult::Failed);
  GPUSHADERCODE shortened = good;
  shortened.tokens.pop_back();
  EXPECT_EQ(dev->CreatePixelShader(shortened, &shader), GpuResult::Failed);
  // None of the creations so far succeeded, so the output pointer must still be null.
  EXPECT_EQ(shader, nullptr);

  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(5);
  GpuTexturePtr t = TTexture(*dev, 2, 2, {0xFF102030, 0x80FFFFFF, 0, 0xFFFFFFFF});
  for (int round = 0; round < 3000; ++round) {
    GPUSHADERCODE code = good;
    int changes = 1 + rng() % 3;
    for (int c = 0; c < changes; ++c) {
      uint32_t& word = code.tokens[rng() % code.tokens.size()];
      // Half the changes replace a whole word and half flip a single bit. A flip stays close to
      // valid code, which gives the checker subtler damage than random words do. Two flips may
      // cancel out, which does no harm since acceptance is also allowed.
      word = (rng() % 2) ? rng() : (word ^ (1u << (rng() % 32)));
    }
    if (dev->CreatePixelShader(code, &shader) == GpuResult::Ok) {
      dev->SetPixelShader(shader);
      // Damage can alter which stage an instruction names, so all four have a texture bound.
      for (uint32_t s = 0; s < 4; ++s) dev->SetTexture(s, t);
      // Tex4 supplies four coordinate sets, one for each stage the damaged code might sample.
      EXPECT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80C0FF40), GpuVertexFormat::Tex4),
                GpuResult::Ok);
    }
  }
}

// Each shader against what it computes, in real numbers (the fixed-point steps stay within
// two steps of it).
TEST(GpuShaderRun, ResultsMatchTheFormulas) {
  using Formula = std::function<COLOUR(const COLOUR& v0, const COLOUR* t)>;
  struct Case {
    // An index into kTShaders, so the entries there must keep their places.
    int shader;
    Formula formula;
  } cases[] = {
      {0, [](const COLOUR& v, const COLOUR* t) {
         // Follows lrp with v0 as the factor: 1 gives the first texture, 0 the second, and 0.25 a
         // quarter of the first plus three quarters of the second.
         auto l = [](double f, double a, double b) { return f * a + (1 - f) * b; };
         return COLOUR{l(v.r, t[0].r, t[1].r), l(v.g, t[0].g, t[1].g), l(v.b, t[0].b, t[1].b), l(v.a, t[0].a, t[1].a)};
       }},
      {1, [](const COLOUR& v, const COLOUR* t) {
         // One Sat for each mad_sat, in the same order. With v0 alpha 0.5 and all four texture
         // alphas 1, the sum is held at 1 and the result is 0.5; unclamped it would be 2.5 * 0.5 =
         // 1.25.
         double a = Sat(Sat(Sat(t[0].a + t[1].a * v.a) + t[2].a * v.a) + t[3].a * v.a) * v.a;
         return COLOUR{v.r, v.g, v.b, a};
       }},
      {2, [](const COLOUR& v, const COLOUR* t) {
         double f = v.a * t[0].a;
         return COLOUR{t[0].r * f, t[0].g * f, t[0].b * f, 1};
       }},
      {3, [](const COLOUR& v, const COLOUR* t) {
         // Fades towards white as the factor falls. A channel of 0.2 with factor 0.5 gives 1 - 0.8
         // * 0.5 = 0.6, and factor 0 gives 1.
         double f = v.a * t[0].a;
         return COLOUR{1 - (1 - t[0].r) * f, 1 - (1 - t[0].g) * f, 1 - (1 - t[0].b) * f, 1};
       }},
      {4, [](const COLOUR&, const COLOUR* t) {
         // The weights must match c0 in the Grey text. They add up to 0.997, so white comes out
         // slightly below 1.
         double y = Sat(0.299 * t[0].r + 0.584 * t[0].g + 0.114 * t[0].b);
         return COLOUR{y, y, y, t[0].a};
       }},
      {5, [](const COLOUR&, const COLOUR* t) {
         double y = Sat(0.299 * t[0].r + 0.587 * t[0].g + 0.114 * t[0].b);
         // The offsets are the products of the two mads: -0.2 * -0.344 = 0.0688, 0.1 * -0.714 =
         // -0.0714, and so on. Green is clamped only after both: for white it passes through
         // 1.0688 and ends at 0.9974, where clamping between the mads would give 0.9286.
         return COLOUR{Sat(y + 0.1402), Sat(y + 0.0688 - 0.0714), Sat(y - 0.3444), y};
       }},
      {6, [](const COLOUR& v, const COLOUR* t) {
         return COLOUR{Sat(t[0].r + v.r), Sat(t[0].g + v.g), Sat(t[0].b + v.b), t[0].a};
       }},
  };
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> level(0, 255);
  auto randomColour = [&] {
    return COLOUR{level(rng) / 255.0, level(rng) / 255.0, level(rng) / 255.0, level(rng) / 255.0};
  };
  for (const Case& c : cases) {
    auto program = Load(kTShaders[c.shader].text);
    // Stops here on null, since the runs below dereference the program.
    ASSERT_TRUE(program);
    for (int round = 0; round < 500; ++round) {
      COLOUR v = randomColour(), t[4] = {randomColour(), randomColour(), randomColour(), randomColour()};
      // White drives sums past 1 and black drives Sepia's blue below 0. Just the first texture is
      // fixed; the other inputs stay random.
      if (round == 0) t[0] = COLOUR{1, 1, 1, 1};  // the saturating corners
      if (round == 1) t[0] = COLOUR{0, 0, 0, 0};
      int32_t sv[4], st[4][4], out[4], want[4];
      ToSteps(v, sv);
      for (int k = 0; k < 4; ++k) ToSteps(t[k], st[k]);
      GpuShader_Run(*program, sv, st, out);
      ToSteps(c.formula(v, t), want);
      // k follows the B, G, R, A order of ToSteps, so channel 0 in a failure message is blue.
      for (int k = 0; k < 4; ++k)
        ASSERT_NEAR(out[k], want[k], 2) << kTShaders[c.shader].name << " channel " << k << " round " << round;
    }
  }
}
