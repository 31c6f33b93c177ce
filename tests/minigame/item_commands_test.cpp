// The 0xF3 commands run by the interpreter on the real inventory and records.
#include <gtest/gtest.h>

#include <vector>

#include "minigame/mg_item.h"
#include "minigame/mg_record.h"
#include "script/interp_fixture.h"

namespace {

using namespace sb;

class ItemCommands : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    MgRecord_Clear();
    MgItem_ListDelete();
  }
  void TearDown() override {
    MgItem_ListDelete();
    MgRecord_Clear();
    InterpTest::TearDown();
  }
};

TEST_F(ItemCommands, GiveCountRemoveAndTheCollectionCounter) {
  MgRecord_AddCounter(6, 100, 3);
  MgRecord_AddCounter(6, 767, 9);
  // Each command's result is kept in bank 2 [n].
  struct Step {
    uint32_t code;
    std::vector<SbWord> operands;
    int32_t result;
  };
  const std::vector<Step> steps = {
      {0xF3000203, {Imm(1), Imm(21)}, 0},  // no list yet: nothing given
      {0xF3000101, {}, -1},
      {0xF3000203, {Imm(1), Imm(21)}, 1},
      {0xF3000203, {Imm(2), Imm(19)}, 1},  // the same item by its other category
      {0xF3000203, {Imm(1), Imm(999)}, 0}, // outside the table
      {0xF3000403, {Imm(1), Imm(21)}, 2},
      {0xF3000403, {Imm(8), Imm(0)}, 2},   // index 0 counts all
      {0xF3000304, {Imm(2), Imm(19), Imm(1)}, 1},
      {0xF3000403, {Imm(0), Imm(39)}, 1},
      {0xF3000502, {Imm(0)}, 3},
      {0xF3000502, {Imm(667)}, 9},
      {0xF3000502, {Imm(668)}, 0},
      {0xF3000502, {Imm(-1)}, 0},
  };
  ScriptBuilder s;
  for (size_t n = 0; n < steps.size(); ++n) {
    s.Op(0x02000103, {Var(2, static_cast<int32_t>(n)), Imm(-1)});
    s.Op(steps[n].code, steps[n].operands);
    if (steps[n].result != -1) s.Op(0x02000103, {Var(2, static_cast<int32_t>(n)), Result()});
  }
  s.Op(0x01000001);
  Load(s);
  Run();
  for (size_t n = 0; n < steps.size(); ++n) EXPECT_EQ(VarBanks_Get(2)[n], steps[n].result) << n;
  ASSERT_NE(MgItem_First(), nullptr);
  EXPECT_EQ(MgItem_First()->id, 39);
  // The records are gone with a cleared table: the counter reads 0 again.
  MgRecord_Clear();
  ScriptBuilder t;
  t.Op(0x02000103, {Var(2, 50), Imm(-1)}).Op(0xF3000502, {Imm(0)}).Op(0x02000103, {Var(2, 50), Result()});
  t.Op(0x01000001);
  Load(t);
  Run();
  EXPECT_EQ(VarBanks_Get(2)[50], 0);
}

TEST_F(ItemCommands, ASecondRunCountsTheSame) {
  // A run gives and counts; its list goes into the play data's block and comes back in the next.
  auto countRun = [this](bool give) {
    ScriptBuilder s;
    if (give) {
      s.Op(0xF3000101).Op(0xF3000203, {Imm(1), Imm(21)}).Op(0xF3000203, {Imm(1), Imm(21)});
      s.Op(0xF3000203, {Imm(3), Imm(5)});
    }
    s.Op(0xF3000403, {Imm(1), Imm(21)}).Op(0x02000103, {Var(2, 60), Result()});
    s.Op(0xF3000403, {Imm(8), Imm(0)}).Op(0x02000103, {Var(2, 61), Result()});
    s.Op(0x01000001);
    InterpreterState = INTERPRETERSTATE{};
    Load(s);
    Run();
    Script_FreeImages();
    return std::vector<int32_t>{VarBanks_Get(2)[60], VarBanks_Get(2)[61]};
  };
  const std::vector<int32_t> first = countRun(true);
  EXPECT_EQ(first[0], 2);
  std::vector<uint8_t> block(MgItem_ListSave(nullptr, 0));
  ASSERT_EQ(MgItem_ListSave(block.data(), static_cast<uint32_t>(block.size())), block.size());
  MgItem_ListDelete();
  VarBanks_Get(2)[60] = VarBanks_Get(2)[61] = -1;
  MgItem_ListLoad(block.data(), static_cast<uint32_t>(block.size()));
  EXPECT_EQ(countRun(false), first);
}

}  // namespace
