// The test-side scenario builder: later tests depend on its labels and layouts being right.
#include <gtest/gtest.h>

#include <vector>

#include "morva_config.h"
#include "vm/script_image.h"
#include "support/script_builder.h"

using namespace sb;

namespace {
// The offset is in bytes from the start of the image, header included. Nothing checks it against
// the size.
uint32_t WordAt(const std::vector<uint8_t>& image, uint32_t offset) {
  return Script_LoadWord(image.data() + offset);
}
}  // namespace

TEST(ScriptBuilder, ResolvesLabelsForwardAndBackward) {
  ScriptBuilder s;
  s.Label("top")
      .Op(0x01000202, {At("bottom")})               // 32: jump, raw offset
      .Op(0x01009103, {0, ImmAt("top")})            // 40: call to a computed offset
      .Op(0x01008002, {WordsTo("bottom")})          // 52: relative jump, words after next
      .Op(0x01008002, {WordsTo("top")})             // 60
      .Label("bottom")
      .Op(0x01000001);                              // 68
  const std::vector<uint8_t> code = s.Scenario();
  // A 32-byte header, then one word per code and operand: the instructions take 8, 12, 8, 8 and 4
  // bytes, so 32 + 40 = 72.
  ASSERT_EQ(code.size(), 72u);
  EXPECT_EQ(s.LabelOffset("top"), 32u);
  EXPECT_EQ(s.LabelOffset("bottom"), 68u);
  EXPECT_EQ(WordAt(code, 36), 68u);
  EXPECT_EQ(WordAt(code, 48), 32u);             // an immediate operand
  EXPECT_EQ(WordAt(code, 56), 2u);              // from 60 to 68
  EXPECT_EQ(WordAt(code, 64), static_cast<uint32_t>(-9));  // from 68 back to 32
}

TEST(ScriptBuilder, WritesHeadersOperandsAndTheScrambledText) {
  ScriptBuilder s;
  s.MaxMessage(12).HeaderWord(7, 0xABCD);
  s.Op(0x02000103, {Var(3, 4), Imm(-2)}).Op(0x02000702, {Result()});
  EXPECT_EQ(s.File("a"), 1);
  EXPECT_EQ(s.File("b"), 2);
  // Offset 0 holds a lone zero byte, so texts start at 1; "xy" and its terminator fill 1 to 3,
  // which puts "z" at 4.
  EXPECT_EQ(s.Text("xy"), 1u);
  EXPECT_EQ(s.Text("z"), 4u);

  const std::vector<uint8_t> code = s.Scenario();
  EXPECT_EQ(WordAt(code, 12), 12u);
  EXPECT_EQ(WordAt(code, 28), 0xABCDu);
  EXPECT_EQ(WordAt(code, 32), 0x02000103u);
  // A variable operand carries its bank in the top four bits and its index below: bank 3, index 4.
  EXPECT_EQ(WordAt(code, 36), 0x30000004u);
  // An immediate keeps only the low 28 bits, so -2 becomes 0x0FFFFFFE.
  EXPECT_EQ(WordAt(code, 40), 0x0FFFFFFEu);
  // The first instruction ends at 32 + 12 = 44, so the second one's operand is at 48.
  EXPECT_EQ(WordAt(code, 48), 0x40000000u);

  std::vector<uint8_t> names = s.FileNames();
  ASSERT_EQ(names.size(), 16u + 2 * 32);
  EXPECT_EQ(WordAt(names, 12), 2u);
  EXPECT_EQ(names[16 + 32], 'b');
  // Overrides only the count in the header, so a test can claim more records than exist.
  s.FileCount(9);
  EXPECT_EQ(WordAt(s.FileNames(), 12), 9u);

  const std::vector<uint8_t> plain = s.PlainTextData();
  EXPECT_EQ(plain, (std::vector<uint8_t>{0, 'x', 'y', 0, 'z', 0}));
  const std::vector<uint8_t> stored = s.TextData();
  ASSERT_EQ(stored.size(), plain.size());
  // The text is XORed with a running key; byte 0 is zero and so shows the starting key itself. The
  // key then grows by the step for each byte, wrapped to 8 bits.
  EXPECT_EQ(stored[0], MorvaConfig::kTextScrambleStart);
  EXPECT_EQ(stored[1], 'x' ^ static_cast<uint8_t>(MorvaConfig::kTextScrambleStart +
                                                   MorvaConfig::kTextScrambleStep));
}
