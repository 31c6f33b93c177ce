// Dispatch: the command table, unknown codes, and the ways an instruction stream ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "interp_fixture.h"
#include "script/command_table.h"
#include "script/var_commands.h"
#include "support/opcodes.h"

using namespace sb;

TEST(InterpCommandTable, EveryGroupRegisteredOnceWithoutDuplicates) {
  EXPECT_TRUE(ScriptCommands_Duplicates().empty());
  EXPECT_EQ(ScriptCommands_Flow().size(), 45u);
  size_t registered = 0;
  for (ScriptCommandGroup group : ScriptCommands_Groups()) registered += group().size();
  EXPECT_EQ(ScriptCommands_Count(), registered);
  for (const SCRIPTCOMMAND& c : ScriptCommands_Flow()) {
    EXPECT_EQ(c.code >> 16, 0x0100u) << std::hex << c.code;
    EXPECT_EQ(ScriptCommands_Find(c.code), c.handler) << std::hex << c.code;
  }
  for (uint32_t code : Script_VarCommandCodes()) EXPECT_NE(ScriptCommands_Find(code), nullptr) << std::hex << code;
  // The same command with another length byte is another, unknown code.
  EXPECT_EQ(ScriptCommands_Find(0x01000203), nullptr);
  EXPECT_EQ(ScriptCommands_Find(0x02000104), nullptr);
  // The second transition code runs whatever the first one runs.
  EXPECT_EQ(ScriptCommands_Find(0xFF010004), ScriptCommands_Find(0x80010004));
}

// Every registered code finds its first registration, and no code one bit away from a
// registered one finds a handler unless it is registered itself (or is the alias).
TEST(InterpCommandTable, FindsExactlyTheRegisteredCodes) {
  std::vector<SCRIPTCOMMAND> all;
  for (ScriptCommandGroup group : ScriptCommands_Groups())
    for (const SCRIPTCOMMAND& c : group()) all.push_back(c);
  auto firstHandler = [&](uint32_t code) -> ScriptHandler {
    for (const SCRIPTCOMMAND& c : all)
      if (c.code == code) return c.handler;
    return nullptr;
  };
  for (const SCRIPTCOMMAND& c : all) {
    EXPECT_EQ(ScriptCommands_Find(c.code), firstHandler(c.code)) << std::hex << c.code;
    for (int bit = 0; bit < 32; ++bit) {
      const uint32_t near = c.code ^ (1u << bit);
      if (near == 0xFF010004u) continue;
      EXPECT_EQ(ScriptCommands_Find(near), firstHandler(near)) << std::hex << near;
    }
  }
  EXPECT_EQ(ScriptCommands_Find(0), nullptr);
}

TEST_F(InterpTest, UnknownCodesAreSteppedOverByTheirLength) {
  ScriptBuilder s;
  s.Raw({0x7F123403u, 0x01000202u, 0u})          // unknown, 3 words: its operands never run
      .Raw({0x01000203u, At("skipped"), 0u})     // a jump with the wrong length byte
      .Raw({0xFFFF0001u})                        // the scenario version markers
      .Raw({0xFFFF0102u, 990u})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kHalt)
      .Label("skipped")
      .Op(kAssign, {Var(1, 1), Imm(1)})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  EXPECT_EQ(VarBanks_Value(1, 1), 0);
  EXPECT_EQ(InterpreterState.waitState, kWaitHalt);
}

TEST_F(InterpTest, EndsOfTheInstructionStream) {
  struct CASE {
    const char* what;
    std::vector<uint32_t> tail;  // after bank 1 [0] = 1
  };
  const CASE cases[] = {
      {"the zero word after the last instruction", {}},
      {"an unknown code with length 0", {0x7F123400u, kHalt}},
      {"an instruction longer than the rest of the image", {0x7F1234FFu, 0u}},
      {"a known command cut short by the end", {0x01000502u}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptStacks_Clear();
    InterpreterState = INTERPRETERSTATE{};
    VarBanks_Set(1, 0, 0);
    ScriptBuilder s;
    s.Op(kAssign, {Var(1, 0), Imm(1)});
    std::vector<SbWord> tail(c.tail.begin(), c.tail.end());
    if (!tail.empty()) s.Raw(tail);
    Load(s);
    EXPECT_TRUE(Run());
    EXPECT_EQ(InterpreterState.ip, nullptr);
    EXPECT_EQ(VarBanks_Value(1, 0), 1);
    EXPECT_TRUE(Run());  // an ended script stays ended
  }
}

TEST_F(InterpTest, FailedOperandEndsTheScript) {
  // Source 5 names nothing. Every operand of group 0x0100 is strict, and so are category 0x02's.
  const uint32_t bad = Source(5, 0);
  const std::vector<std::vector<uint32_t>> instrs = {
      {0x01000502, bad},           {0x01000602, bad},       {0x01000703, bad, 40},
      {0x01000A02, bad},           {0x01000B02, bad},       {0x01000C03, Imm(1), bad},
      {0x01000E04, Imm(1), Imm(1), bad}, {0x01000F03, bad, 40}, {0x01001102, bad},
      {0x01001302, bad},           {0x01001502, bad},       {0x01001604, bad, Imm(0), Imm(0)},
      {0x01001702, bad},           {0x01001902, bad},       {0x01001A04, 1, bad, Imm(0)},
      {0x01002602, bad},           {0x01002803, Imm(0x1000D), bad},
      {0x01009004, 0, bad, Imm(40)}, {0x01009103, 0, bad},  {kAssign, Var(1, 0), bad},
  };
  for (const std::vector<uint32_t>& words : instrs) {
    SCOPED_TRACE(testing::Message() << std::hex << words[0]);
    InterpreterState = INTERPRETERSTATE{};
    ScriptBuilder s;
    s.Raw(std::vector<SbWord>(words.begin(), words.end())).Op(kHalt);
    Load(s);
    EXPECT_TRUE(Run());
  }
}
