// Operand evaluation, the variable operations as other modules call them, and the bank stack.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vm/variables.h"
#include "support/script_builder.h"

using namespace sb;

namespace {
class Variables : public ::testing::Test {
 protected:
  void SetUp() override { Vars_ResetAll(); }
  void TearDown() override { Vars_ResetAll(); }
};
}  // namespace

TEST_F(Variables, EvaluatesEachSource) {
  VarBanks[0][5] = 11;
  VarBanks[1][5] = 22;
  VarBanks[2][1999] = 33;
  ResultRegister = 44;
  struct CASE {
    uint32_t operand;
    bool ok;
    int32_t value;
  };
  const CASE cases[] = {
      {0x00000000, true, 0},
      {0x0FFFFFFF, true, -1},
      {0x07FFFFFF, true, 0x07FFFFFF},
      {0x08000000, true, -0x08000000},
      {0x10000005, true, 11},
      {0x20000005, true, 22},
      {0x300007CF, true, 33},
      {0x40000000, true, 44},
      {0x4FFFFFFF, true, 44},   // value bits of the result register are ignored
      {0x100007D0, true, 0},    // index 2000: outside the bank, reads 0
      {0x1FFFFFFF, true, 0},    // index -1
  };
  for (const CASE& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(Script_EvalOperand(c.operand, &v), c.ok) << std::hex << c.operand;
    EXPECT_EQ(v, c.value) << std::hex << c.operand;
  }
  for (uint32_t source = 5; source <= 15; ++source) {
    int32_t v = 12345;
    EXPECT_FALSE(Script_EvalOperand(source << 28, &v)) << source;
    EXPECT_EQ(v, 12345);
  }
}

TEST_F(Variables, EvaluatesIndexedPairs) {
  VarBanks[0][7] = 70;
  VarBanks[2][3] = 7;  // an index held in bank 3
  ResultRegister = -9;
  struct CASE {
    uint32_t bank, index;
    bool ok;
    int32_t value;
  };
  const CASE cases[] = {
      {Imm(123), Imm(7), true, 7},          // source 0: the index itself
      {Var(1, 999), Imm(7), true, 70},      // the bank operand's value bits are ignored
      {Var(1, 0), Var(3, 3), true, 70},     // index from a variable
      {Result(), Imm(7), true, -9},
      {Var(2, 0), Imm(5000), true, 0},      // outside the bank
      {Source(5, 0), Imm(7), false, 0},
      {Var(1, 0), Source(9, 0), false, 0},  // the index fails to evaluate
  };
  for (const CASE& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(Script_EvalIndexed(c.bank, c.index, &v), c.ok) << std::hex << c.bank << " " << c.index;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << std::hex << c.bank << " " << c.index;
    }
  }
}

TEST_F(Variables, OperationsRejectWhatNamesNoVariable) {
  // Immediate destinations, invalid sources and foreign codes fail without writing anything.
  EXPECT_FALSE(Script_ApplyUnaryOp(0x02000702, Imm(5)));
  EXPECT_FALSE(Script_ApplyUnaryOp(0x02000702, Source(6, 0)));
  EXPECT_FALSE(Script_ApplyUnaryOp(0x02000103, Var(1, 0)));
  EXPECT_FALSE(Script_ApplyUnaryOp(0x02001703, Var(1, 0)));
  EXPECT_FALSE(Script_ApplyBinaryOp(0x02000103, Imm(0), Imm(1)));
  EXPECT_FALSE(Script_ApplyBinaryOp(0x02000103, Var(1, 0), Source(7, 1)));
  EXPECT_FALSE(Script_ApplyBinaryOp(0x02000702, Var(1, 0), Imm(1)));
  EXPECT_FALSE(Script_ApplyBinaryOp(0x02001105, Var(1, 0), Imm(1)));
  EXPECT_FALSE(Script_ApplyBinaryOp(0x02010803, Var(1, 0), Imm(1)));
  EXPECT_FALSE(Script_ApplyIndexedUnaryOp(0x02001703, Imm(0), Imm(0)));
  EXPECT_FALSE(Script_ApplyIndexedUnaryOp(0x02001703, Source(5, 0), Imm(0)));
  EXPECT_FALSE(Script_ApplyIndexedBinaryOp(0x02001705, Var(1, 0), Imm(0), Imm(0), Imm(1)));
  EXPECT_FALSE(Script_ApplyIndexedBinaryOp(0x02000103, Var(1, 0), Imm(0), Imm(0), Imm(1)));
  EXPECT_FALSE(Script_ApplyIndexedBinaryOp(0x02001105, Var(1, 0), Imm(0), Source(8, 0), Imm(1)));
  for (const auto& bank : VarBanks)
    for (int32_t v : bank) ASSERT_EQ(v, 0);
  EXPECT_EQ(ResultRegister, 0);

  // A variable outside its bank takes no write, and the operation still succeeds.
  EXPECT_TRUE(Script_ApplyBinaryOp(0x02000103, Var(2, 2000), Imm(5)));
  EXPECT_TRUE(Script_ApplyUnaryOp(0x02000802, Var(3, -1)));
  EXPECT_TRUE(Script_ApplyIndexedBinaryOp(0x02001105, Var(1, 0), Imm(-5), Imm(0), Imm(1)));
  for (const auto& bank : VarBanks)
    for (int32_t v : bank) ASSERT_EQ(v, 0);
}

TEST_F(Variables, DirectBankAccessIgnoresWhatDoesNotExist) {
  EXPECT_TRUE(VarBanks_Set(2, 1999, 5));
  EXPECT_EQ(VarBanks[1][1999], 5);
  EXPECT_EQ(VarBanks_Value(2, 1999), 5);
  for (auto [bank, index] : {std::pair{0, 0}, {4, 0}, {2, 2000}, {2, -1}, {1, INT32_MIN}}) {
    EXPECT_FALSE(VarBanks_Set(bank, index, 9)) << bank << " " << index;
    EXPECT_EQ(VarBanks_Value(bank, index), 0) << bank << " " << index;
  }
  EXPECT_EQ(VarBanks_Value(2, 1999), 5);
}

TEST_F(Variables, ScrollBarStoresAMaskedValueAsAnImmediate) {
  // The scroll bar hands its position over as an immediate of 24 bits. Immediates are
  // sign-extended from 28 bits, so the masked value always arrives as a non-negative number,
  // a negative position included.
  struct CASE {
    int32_t position, stored;
  };
  const CASE cases[] = {
      {0, 0}, {0x00ABCDEF, 0x00ABCDEF}, {0x00FFFFFF, 0x00FFFFFF}, {-5, 0x00FFFFFB}, {0x01234567, 0x00234567},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_TRUE(Script_ApplyBinaryOp(0x02000103, Var(3, 12), static_cast<uint32_t>(c.position) & 0xFFFFFF));
    EXPECT_EQ(VarBanks[2][12], c.stored);
  }
}

TEST_F(Variables, StackPushesAndPopsCopiesOfBanks) {
  VarBanks[0][0] = 1;
  VarBanks[0][1999] = 2;
  ASSERT_TRUE(VarStack_Push(1));
  VarBanks[0][0] = 100;
  // A copy does not remember its bank: popping into bank 2 copies bank 1's saved values.
  ASSERT_TRUE(VarStack_Pop(2));
  EXPECT_EQ(VarBanks[1][0], 1);
  EXPECT_EQ(VarBanks[1][1999], 2);
  EXPECT_EQ(VarBanks[0][0], 100);
  EXPECT_EQ(VarStack_Count(), 0);

  EXPECT_FALSE(VarStack_Pop(1)) << "empty stack";
  EXPECT_FALSE(VarStack_Push(0));
  EXPECT_FALSE(VarStack_Push(4));
  ASSERT_TRUE(VarStack_Push(3));
  EXPECT_FALSE(VarStack_Pop(4)) << "any other bank drops the copy";
  EXPECT_EQ(VarStack_Count(), 0);

  for (int i = 0; i < kVarStackCapacity; ++i) ASSERT_TRUE(VarStack_Push(1 + i % 3));
  EXPECT_FALSE(VarStack_Push(1)) << "255 copies at most";
  EXPECT_EQ(VarStack_Count(), 255);
  VarStack_Clear();
  EXPECT_EQ(VarStack_Count(), 0);
}

TEST_F(Variables, StackSerialisesAndRejectsBadSaves) {
  EXPECT_EQ(VarStack_Serialize(nullptr), 4u);
  VarBanks[0][3] = -7;
  VarBanks[2][1999] = 0x12345678;
  ASSERT_TRUE(VarStack_Push(1));
  ASSERT_TRUE(VarStack_Push(3));
  const uint32_t size = VarStack_Serialize(nullptr);
  ASSERT_EQ(size, 4u + 2 * 8000);
  std::vector<uint8_t> saved(size);
  ASSERT_EQ(VarStack_Serialize(saved.data()), size);
  EXPECT_EQ(saved[0], 2);
  // Bank 1's copy first, little-endian: value 3 at bytes 4 + 12.
  EXPECT_EQ(saved[16], 0xF9);
  EXPECT_EQ(saved[19], 0xFF);
  EXPECT_EQ(saved[4 + 8000 + 1999 * 4], 0x78);

  Vars_ResetAll();
  ASSERT_EQ(VarStack_Deserialize(saved.data(), size), size);
  ASSERT_EQ(VarStack_Count(), 2);
  ASSERT_TRUE(VarStack_Pop(2));
  EXPECT_EQ(VarBanks[1][1999], 0x12345678);
  ASSERT_TRUE(VarStack_Pop(2));
  EXPECT_EQ(VarBanks[1][3], -7);

  // Counts above 255 or below 0, and data shorter than the count says, load nothing.
  std::vector<uint8_t> bad = saved;
  for (uint32_t count : {256u, 0xFFFFFFFFu, 0x80000000u}) {
    ASSERT_TRUE(VarStack_Push(1));
    for (int i = 0; i < 4; ++i) bad[i] = static_cast<uint8_t>(count >> (8 * i));
    EXPECT_EQ(VarStack_Deserialize(bad.data(), size), 0u) << count;
    EXPECT_EQ(VarStack_Count(), 0) << count;
  }
  EXPECT_EQ(VarStack_Deserialize(saved.data(), size - 1), 0u);
  EXPECT_EQ(VarStack_Deserialize(saved.data(), 3), 0u);
  EXPECT_EQ(VarStack_Deserialize(nullptr, 0), 0u);
  EXPECT_EQ(VarStack_Count(), 0);
}
