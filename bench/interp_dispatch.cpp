// Interpreter throughput: a loop of arithmetic, a call and a return, and the table lookup of
// codes from every part of the table.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "vm/call_stack.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "script/var_commands.h"
#include "vm/variables.h"
#include "support/script_builder.h"

namespace {
void BM_ExecuteLoop(benchmark::State& state) {
  using namespace sb;
  ScriptBuilder s;
  s.Label("loop")
      .Op(0x02000702, {Var(1, 0)})
      .Op(0x02000303, {Var(1, 1), Var(1, 0)})
      .Op(0x01000302, {At("sub")})
      .Op(0x01000202, {At("loop")})
      .Label("sub")
      .Op(0x02010103, {Var(1, 2), Imm(5)})
      .Op(0x01000401);
  s.Attach();
  ScriptStacks_Create();
  Vars_ResetAll();
  INTERPRETERSTATE& st = InterpreterState;
  st = INTERPRETERSTATE{};
  st.ip = Script_GetCodeStart();
  constexpr int kBatch = 6000;  // instructions per iteration: a thousand rounds of the loop
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) st.ip = Script_ExecuteOne(st.ip, &st.waitState, &st.contextFlags);
    benchmark::DoNotOptimize(st.ip);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  ScriptStacks_Destroy();
  Script_FreeImages();
}
BENCHMARK(BM_ExecuteLoop);

// Simple instructions through the interpreter's own loop: a thousand rounds of assign, add,
// compare, decrement, jump-if-zero and jump, then a timed wait stops Script_RunUntilWait.
void BM_RunSimpleLoop(benchmark::State& state) {
  using namespace sb;
  ScriptBuilder s;
  s.Label("start")
      .Op(0x02000103, {Var(1, 0), Imm(1000)})
      .Label("loop")
      .Op(0x02000203, {Var(1, 1), Imm(3)})
      .Op(0x02000103, {Var(1, 2), Var(1, 1)})
      .Op(0x02010103, {Var(1, 2), Imm(100)})
      .Op(0x02000802, {Var(1, 0)})
      .Op(0x01000703, {Var(1, 0), At("done")})
      .Op(0x01000202, {At("loop")})
      .Label("done")
      .Op(0x01000502, {Imm(100)});
  s.Attach();
  ScriptStacks_Create();
  Vars_ResetAll();
  INTERPRETERSTATE& st = InterpreterState;
  constexpr int kInstructions = 1 + 1000 * 6 - 1 + 1;  // the last round does not jump back
  for (auto _ : state) {
    st = INTERPRETERSTATE{};
    st.ip = Script_GetCodeStart();
    Script_RunUntilWait();
    benchmark::DoNotOptimize(st.ip);
  }
  if (st.waitState == kWaitRun) state.SkipWithError("the loop did not reach its wait");
  state.SetItemsProcessed(state.iterations() * kInstructions);
  ScriptStacks_Destroy();
  Script_FreeImages();
}
BENCHMARK(BM_RunSimpleLoop);

void BM_FindHandler(benchmark::State& state) {
  std::span<const uint32_t> vars = Script_VarCommandCodes();
  std::span<const SCRIPTCOMMAND> flow = ScriptCommands_Flow();
  uint32_t codes[64];
  for (int i = 0; i < 64; ++i)
    codes[i] = i % 3 == 2 ? 0x80FF0103u + i : (i % 2 ? vars[i % vars.size()] : flow[i % flow.size()].code);
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScriptCommands_Find(codes[n++ & 63]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindHandler);
}  // namespace

BENCHMARK_MAIN();
