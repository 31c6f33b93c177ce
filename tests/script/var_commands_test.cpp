// Every category-0x02 command run from bytecode through the decoder, with its edge cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "vm/script_image.h"
#include "script/var_commands.h"
#include "vm/variables.h"
#include "storage/config.h"
#include "support/script_builder.h"

using namespace sb;

namespace {
// Assembles small bytecode programs, runs them and compares the variable banks, the result
// register and the 64-bit slots with expected values. Most tests fill a list of PROGRAM entries
// and hand it to RunPrograms, which lets each entry write its instructions into a fresh builder
// and attaches them as the current scenario. RunScenario then decodes from the code start until
// decoding fails or a command returns null, and Actual reads the globals back for comparison. The
// order reset, build, attach, run, compare matters, because variables and settings are global and
// would otherwise carry over from one run to the next.
struct RUNRESULT {
  bool failed;    // a command returned null: the script ends
  int commands;   // category-0x02 commands executed
};

// Runs the attached scenario the way the interpreter steps through it: category-0x02 commands
// execute, any other instruction is stepped over. With throughTable the commands run through
// the handlers the interpreter finds in its table (some operations have handlers of their
// own), otherwise through the category's entry point.
RUNRESULT RunScenario(bool throughTable = false) {
  RUNRESULT r{false, 0};
  SCRIPTINSTR ins;
  int32_t wait = 0, flags = 0;
  // The loop ends when Script_Decode reports failure. A null p never reaches the decoder, because
  // the check after each command breaks out first.
  for (const uint8_t* p = Script_GetCodeStart(); Script_Decode(p, &ins);) {
    if (!Script_IsVarCommand(ins.code)) {
      p = ins.next;
      continue;
    }
    if (throughTable) {
      const ScriptHandler handler = ScriptCommands_Find(ins.code);
      if (!handler) {
        // ADD_FAILURE rather than an ASSERT macro: fatal assertions return without a value, so
        // they cannot be used in a function that returns RUNRESULT.
        ADD_FAILURE() << std::hex << ins.code << " has no handler";
        r.failed = true;
        break;
      }
      p = handler(ins, SCRIPTCONTEXT{&wait, &flags});
    } else {
      p = Script_ExecuteVarCommand(ins);
    }
    // Counted before the null check, so a command that ends the script is included. RunPrograms
    // relies on this when it expects at least one command even from a program that must fail.
    ++r.commands;
    if (!p) {
      r.failed = true;
      break;
    }
  }
  return r;
}

// One expected variable value after a program ran.
struct EXPECTED {
  char where;  // '1' '2' '3' bank, 'R' result register, 'S' 64-bit slot
  int32_t index;
  int64_t value;
};
EXPECTED B1(int32_t i, int32_t v) { return {'1', i, v}; }
EXPECTED B2(int32_t i, int32_t v) { return {'2', i, v}; }
EXPECTED B3(int32_t i, int32_t v) { return {'3', i, v}; }
EXPECTED R(int32_t v) { return {'R', 0, v}; }
EXPECTED S(int32_t slot, int64_t v) { return {'S', slot, v}; }

// Banks are numbered from 1 in operands but from 0 in VarBanks, hence the offset. 32-bit values
// widen with their sign, so B1(0, -1) compares equal to a stored -1. The index is not checked
// here: an expectation must name an existing element, at most 1999 for a bank and 999 for a slot.
int64_t Actual(const EXPECTED& e) {
  switch (e.where) {
    case '1': return VarBanks[0][e.index];
    case '2': return VarBanks[1][e.index];
    case '3': return VarBanks[2][e.index];
    case 'R': return ResultRegister;
    default: return Int64Slots[e.index];
  }
}

struct PROGRAM {
  std::string name;
  // Called once per route, so it must produce the same instructions each time and keep no state
  // between calls.
  std::function<void(ScriptBuilder&)> build;
  std::vector<EXPECTED> expected;
  // True when a command is expected to return null; the expected values are still checked, against
  // what ran before that point.
  bool fails = false;
};

// Shorthands for the instructions most programs use.
void Set(ScriptBuilder& s, uint32_t dest, int32_t v) { s.Op(0x02000103, {dest, Imm(v)}); }
void Op2(ScriptBuilder& s, uint32_t code, uint32_t dest, uint32_t src) { s.Op(code, {dest, src}); }
// slot = v for any 64-bit v, built from 16-bit pieces.
void SetSlot(ScriptBuilder& s, int32_t slot, int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  // Immediates hold 28 signed bits, so a 64-bit value cannot be passed whole, while a 16-bit piece
  // is always non-negative. The top piece is assigned, then each round multiplies by 0x10000 and
  // adds the next one. 9000000000 is 0x218711A00, so the slot goes 0, 2, 0x21871, 0x218711A00. For
  // negative values the multiplication carries the leading 0xFFFF up into the sign bits.
  s.Op(0x02030103, {Imm(slot), Imm(static_cast<int32_t>((u >> 48) & 0xFFFF))});
  for (int shift : {32, 16, 0}) {
    s.Op(0x02030403, {Imm(slot), Imm(0x10000)});
    s.Op(0x02030203, {Imm(slot), Imm(static_cast<int32_t>((u >> shift) & 0xFFFF))});
  }
}

// Each program runs twice: through the category's entry point and through the interpreter's
// table; both must give the same results.
void RunPrograms(const std::vector<PROGRAM>& programs) {
  for (const PROGRAM& p : programs) {
    for (const bool throughTable : {false, true}) {
      SCOPED_TRACE(p.name + (throughTable ? " (through the table)" : ""));
      // Programs count on starting from zero: many apply ++ or += to variables they never set, and
      // the second route must not see results of the first.
      Vars_ResetAll();
      SysSettings_SetNew(&SysSettings, 1280, 720);  // the game clock reads 0
      ScriptBuilder s;
      p.build(s);
      // An instruction of another category closes the program; RunScenario steps over it, so it
      // does not add to the command count.
      s.Op(0x01000001);
      // A failed ASSERT returns from this helper only; the calling test carries on after it.
      ASSERT_TRUE(s.Attach());
      const RUNRESULT r = RunScenario(throughTable);
      EXPECT_EQ(r.failed, p.fails);
      // Guards against a program that passes because nothing was recognised as a category command,
      // which could go unnoticed where the expected values are 0.
      EXPECT_GT(r.commands, 0);
      for (const EXPECTED& e : p.expected)
        EXPECT_EQ(Actual(e), e.value) << "at " << e.where << "[" << e.index << "]";
    }
  }
  Vars_ResetAll();
}
}  // namespace

TEST(VarCommands, AssignmentAndArithmetic) {
  RunPrograms({
      {"immediate -1 and the largest immediates",
       [](ScriptBuilder& s) {
         // Written raw to show the encoding: the top four bits (0) select an immediate, and the 28
         // value bits, all set, sign-extend to -1.
         s.Op(0x02000103, {Var(1, 0), 0x0FFFFFFFu});
         Set(s, Var(1, 1), 0x07FFFFFF);
         Set(s, Var(1, 2), -0x08000000);
       },
       {B1(0, -1), B1(1, 0x07FFFFFF), B1(2, -0x08000000)}},
      {"each source as the value",
       [](ScriptBuilder& s) {
         // One value travels through bank 2, bank 3, the result register and bank 1, so each
         // serves as a source and as a destination.
         Set(s, Var(2, 7), 70);
         Op2(s, 0x02000103, Var(3, 1999), Var(2, 7));
         Op2(s, 0x02000103, Result(), Var(3, 1999));
         Op2(s, 0x02000103, Var(1, 4), Result());
       },
       {B3(1999, 70), R(70), B1(4, 70)}},
      {"+= -= *= wrap around 32 bits",
       [](ScriptBuilder& s) {
         // INT_MAX does not fit an immediate, so it is built up: 0x07FFFFFF * 16 = 0x7FFFFFF0, and
         // adding 15 gives 0x7FFFFFFF.
         Set(s, Var(1, 0), 0x07FFFFFF);
         Op2(s, 0x02000403, Var(1, 0), Imm(16));
         Op2(s, 0x02000203, Var(1, 0), Imm(15));  // INT_MAX
         Op2(s, 0x02000203, Var(1, 0), Imm(1));   // wraps to INT_MIN
         Set(s, Var(1, 1), 0);
         Op2(s, 0x02000303, Var(1, 1), Imm(5));
         Set(s, Var(1, 2), 0x40000);
         Op2(s, 0x02000403, Var(1, 2), Imm(0x40000));  // 2^36 wraps to 0
         Set(s, Var(1, 3), -3);
         Op2(s, 0x02000403, Var(1, 3), Imm(-7));
       },
       {B1(0, INT32_MIN), B1(1, -5), B1(2, 0), B1(3, 21)}},
      {"/= and remainder truncate toward zero",
       [](ScriptBuilder& s) {
         // Rounding down would give -4 for -7 / 2 and 1 for the remainder; truncation gives -3 and
         // -1. The remainder takes the sign of the dividend, so 7 by -2 leaves 1.
         Set(s, Var(1, 0), -7);
         Op2(s, 0x02000503, Var(1, 0), Imm(2));
         Set(s, Var(1, 1), -7);
         Op2(s, 0x02000603, Var(1, 1), Imm(2));
         Set(s, Var(1, 2), 7);
         Op2(s, 0x02000603, Var(1, 2), Imm(-2));
         Set(s, Var(1, 3), 100);
         Op2(s, 0x02000503, Var(1, 3), Imm(-7));
       },
       {B1(0, -3), B1(1, -1), B1(2, 1), B1(3, -14)}},
      {"division by zero keeps the destination, INT_MIN / -1 wraps",
       [](ScriptBuilder& s) {
         Set(s, Var(1, 0), 9);
         Op2(s, 0x02000503, Var(1, 0), Imm(0));
         Set(s, Var(1, 1), 9);
         Op2(s, 0x02000603, Var(1, 1), Var(1, 1999));  // a zero variable
         Set(s, Var(1, 2), -0x08000000);
         Op2(s, 0x02000403, Var(1, 2), Imm(16));  // INT_MIN
         // INT_MIN is copied before the division, so the remainder is tested on its own fresh
         // operand. Both operations with -1 are undefined for int in C++, and the x86 division
         // instruction faults on them, so the commands need defined results of their own: INT_MIN
         // and 0.
         Op2(s, 0x02000103, Var(1, 3), Var(1, 2));
         Op2(s, 0x02000503, Var(1, 2), Imm(-1));
         Op2(s, 0x02000603, Var(1, 3), Imm(-1));
         Set(s, Var(1, 4), 1);  // the script went on
       },
       {B1(0, 9), B1(1, 9), B1(2, INT32_MIN), B1(3, 0), B1(4, 1)}},
      {"++ -- NOT on banks and the result register",
       [](ScriptBuilder& s) {
         s.Op(0x02000702, {Var(1, 0)});
         s.Op(0x02000702, {Var(1, 0)});
         s.Op(0x02000802, {Var(2, 0)});
         s.Op(0x02000B02, {Var(3, 0)});
         // One step past the largest immediate: the 28-bit limit applies to operands, not to
         // stored values, so the register becomes 0x08000000 and stays positive.
         Set(s, Result(), 0x07FFFFFF);
         s.Op(0x02000702, {Result()});
         Set(s, Var(1, 1), -0x08000000);
         Op2(s, 0x02000403, Var(1, 1), Imm(16));
         s.Op(0x02000802, {Var(1, 1)});  // INT_MIN - 1 wraps to INT_MAX
       },
       {B1(0, 2), B2(0, -1), B3(0, -1), R(0x08000000), B1(1, INT32_MAX)}},
      {"&= and |=",
       [](ScriptBuilder& s) {
         Set(s, Var(1, 0), 0x0FF0);
         Op2(s, 0x02000903, Var(1, 0), Imm(0x3C3C));
         Set(s, Var(1, 1), 0x0FF0);
         // The immediate sign-extends to 0xFFFF0000, so the OR sets the upper half and keeps
         // 0x0FF0 below it.
         Op2(s, 0x02000A03, Var(1, 1), Imm(-0x10000));
       },
       {B1(0, 0x0C30), B1(1, static_cast<int32_t>(0xFFFF0FF0u))}},
      {"clearing a bank by raw number",
       [](ScriptBuilder& s) {
         // The first and last variable of each bank are filled, so a clear that stops short or
         // runs into a neighbouring bank shows up.
         for (int b = 1; b <= 3; ++b) {
           Set(s, Var(b, 0), 5);
           Set(s, Var(b, 1999), 6);
         }
         Set(s, Result(), 7);
         s.Op(0x02000002, {2});
         // Numbers 0 and 4 lie just outside the banks 1 to 3 and must clear nothing, without
         // ending the script.
         s.Op(0x02000002, {0});
         s.Op(0x02000002, {4});
         s.Op(0x02000002, {0x10000001u});  // raw: not an operand naming bank 1
       },
       {B1(0, 5), B1(1999, 6), B2(0, 0), B2(1999, 0), B3(0, 5), B3(1999, 6), R(7)}},
  });
}

TEST(VarCommands, IndexedForms) {
  RunPrograms({
      {"indexed binary operations",
       [](ScriptBuilder& s) {
         // The operands are destination bank, destination index, source bank, source index. Each
         // index is itself evaluated, so Var(1, 9) here stands for index 5.
         Set(s, Var(1, 9), 5);    // an index held in a variable
         Set(s, Var(3, 2), 40);
         // bank 1 [5] = bank 3 [2]; the bank operand's value bits do not matter
         s.Op(0x02001105, {Var(1, 777), Var(1, 9), Var(3, 0), Imm(2)});
         // With source 0 the pair yields its index as a plain number, so this adds 2 to the 40
         // copied just before: 42, then 41, then 123.
         s.Op(0x02001205, {Var(1, 0), Imm(5), Imm(0), Imm(2)});  // source 0: the index, 2
         s.Op(0x02001305, {Var(1, 0), Imm(5), Imm(0), Imm(1)});
         s.Op(0x02001405, {Var(1, 0), Imm(5), Imm(0), Imm(3)});   // (40+2-1)*3 = 123
         Set(s, Var(2, 0), 123);
         s.Op(0x02001505, {Var(2, 0), Imm(0), Imm(0), Imm(10)});  // 12
         Set(s, Var(2, 1), 123);
         s.Op(0x02001605, {Var(2, 0), Imm(1), Imm(0), Imm(10)});  // 3
         Set(s, Var(2, 2), 0x0F0);
         // 0x0F0 & 0x3C is 0x30 and 0x0F0 | 0x3C is 0xFC, so the two operations cannot be mistaken
         // for each other.
         s.Op(0x02001905, {Var(2, 0), Imm(2), Imm(0), Imm(0x3C)});
         Set(s, Var(2, 3), 0x0F0);
         s.Op(0x02001A05, {Var(2, 0), Imm(3), Imm(0), Imm(0x3C)});
         Set(s, Result(), 4);
         s.Op(0x02001105, {Var(2, 0), Imm(4), Result(), Imm(0)});  // from the result register
         s.Op(0x02001505, {Var(2, 0), Imm(4), Imm(0), Imm(0)});    // by zero: kept
       },
       {B1(5, 123), B2(0, 12), B2(1, 3), B2(2, 0x30), B2(3, 0xFC), B2(4, 4)}},
      {"indexed unary operations, and the result register as a destination bank",
       [](ScriptBuilder& s) {
         s.Op(0x02001703, {Var(3, 0), Imm(8)});
         s.Op(0x02001703, {Var(3, 0), Imm(8)});
         s.Op(0x02001803, {Var(1, 0), Imm(8)});
         s.Op(0x02001B03, {Var(2, 0), Imm(8)});
         // The register is a single value, so an index of 1234 is no error here. The assignment
         // then sets 99 and the last ++ makes it 100.
         s.Op(0x02001703, {Result(), Imm(1234)});
         s.Op(0x02001105, {Result(), Imm(0), Imm(0), Imm(99)});
         s.Op(0x02001703, {Result(), Imm(0)});
       },
       {B3(8, 2), B1(8, -1), B2(8, -1), R(100)}},
      {"indexed forms outside the bank do nothing and the script goes on",
       [](ScriptBuilder& s) {
         // Index 2000 is one past the end and -1 one before the start. Variables 0 and 1999 are
         // expected to stay 0, which shows the writes are not redirected to the nearest element.
         s.Op(0x02001105, {Var(1, 0), Imm(2000), Imm(0), Imm(5)});
         s.Op(0x02001703, {Var(1, 0), Imm(-1)});
         s.Op(0x02001105, {Var(1, 0), Imm(0), Var(2, 0), Imm(4000)});  // reads 0
         Set(s, Var(1, 1), 1);
       },
       {B1(0, 0), B1(1, 1), B1(1999, 0), B2(0, 0)}},
  });
}

TEST(VarCommands, Comparisons) {
  struct CMP {
    uint32_t code;
    int32_t a, b, expected;
  };
  // The result, 1 or 0, replaces the left variable. In order the codes test ==, <, >, <=, >=,
  // logical and, logical or, !=. The pair 1, 2 for 0x02010503 tells logical from bitwise and: both
  // are non-zero, so the answer is 1, although 1 & 2 is 0.
  const CMP cases[] = {
      {0x02010003, 5, 5, 1},  {0x02010003, 5, 6, 0},   {0x02010103, -1, 0, 1},
      {0x02010103, 0, 0, 0},  {0x02010203, 1, -1, 1},  {0x02010203, 1, 1, 0},
      {0x02010303, 1, 1, 1},  {0x02010303, 2, 1, 0},   {0x02010403, 1, 1, 1},
      {0x02010403, -2, 1, 0}, {0x02010503, 1, 2, 1},   {0x02010503, 0, 2, 0},
      {0x02010603, 0, -5, 1}, {0x02010603, 0, 0, 0},   {0x02010703, 3, 4, 1},
      {0x02010703, 4, 4, 0},
  };
  std::vector<PROGRAM> programs;
  for (const CMP& c : cases) {
    // The code appears in decimal in failure traces: 0x02010003 is shown as 33619971.
    programs.push_back({"comparison " + std::to_string(c.code) + " " + std::to_string(c.a) + " " +
                            std::to_string(c.b),
                        [c](ScriptBuilder& s) {
                          Set(s, Var(1, 0), c.a);
                          Op2(s, c.code, Var(1, 0), Imm(c.b));
                        },
                        {B1(0, c.expected)}});
  }
  RunPrograms(programs);
}

TEST(VarCommands, BankStack) {
  RunPrograms({
      {"a pop after a push copies the saved bank into the bank named",
       [](ScriptBuilder& s) {
         Set(s, Var(1, 0), 11);
         Set(s, Var(1, 1999), 12);
         Set(s, Result(), 1);
         s.Op(0x02020002, {Result()});  // push bank 1 (bank number from a variable)
         // Changing the bank after the push shows that the stack holds a copy: the pop delivers 11
         // while bank 1 keeps 99.
         Set(s, Var(1, 0), 99);
         s.Op(0x02020102, {Imm(2)});
       },
       {B2(0, 11), B2(1999, 12), B1(0, 99)}},
      {"pops of an empty stack and pushes of other banks are ignored",
       [](ScriptBuilder& s) {
         s.Op(0x02020102, {Imm(1)});
         // Bank 7 does not exist, so nothing is pushed and the pop that follows finds the stack
         // still empty. The final assignment shows that none of these ended the script.
         s.Op(0x02020002, {Imm(7)});
         s.Op(0x02020102, {Imm(3)});
         Set(s, Var(3, 0), 1);
       },
       {B3(0, 1)}},
  });
}

TEST(VarCommands, SixtyFourBitSlots) {
  RunPrograms({
      {"values are taken as unsigned 32-bit",
       [](ScriptBuilder& s) {
         // The immediate -1 counts as 4294967295 here: assigned once, added twice, subtracted from
         // 0, and multiplied by 3.
         s.Op(0x02030103, {Imm(0), Imm(-1)});
         s.Op(0x02030203, {Imm(1), Imm(-1)});
         s.Op(0x02030203, {Imm(1), Imm(-1)});
         s.Op(0x02030303, {Imm(2), Imm(-1)});
         s.Op(0x02030103, {Imm(3), Imm(3)});
         s.Op(0x02030403, {Imm(3), Imm(-1)});
         // Only the operand is unsigned; the slot stays signed. With a signed -1 the quotient
         // would be 100, and with an unsigned dividend it would be 4294967296.
         SetSlot(s, 4, -100);
         s.Op(0x02030503, {Imm(4), Imm(-1)});  // -100 / 4294967295 = 0
         SetSlot(s, 5, 9000000000LL);
         s.Op(0x02030503, {Imm(5), Imm(1000)});
         s.Op(0x02030103, {Imm(6), Imm(7)});
         s.Op(0x02030503, {Imm(6), Imm(0)});  // by zero: kept
       },
       {S(0, 4294967295LL), S(1, 8589934590LL), S(2, -4294967295LL), S(3, 12884901885LL),
        S(4, 0), S(5, 9000000), S(6, 7)}},
      {"slot-to-slot operations",
       [](ScriptBuilder& s) {
         SetSlot(s, 0, -6);
         SetSlot(s, 1, 4);
         // Each result slot first receives a copy of slot 0, because the operations overwrite
         // their left slot and -6 is needed again.
         s.Op(0x02031103, {Imm(2), Imm(0)});
         s.Op(0x02031203, {Imm(2), Imm(1)});   // -2
         s.Op(0x02031103, {Imm(3), Imm(0)});
         s.Op(0x02031303, {Imm(3), Imm(1)});   // -10
         s.Op(0x02031103, {Imm(4), Imm(0)});
         s.Op(0x02031403, {Imm(4), Imm(1)});   // -24
         s.Op(0x02031103, {Imm(5), Imm(0)});
         s.Op(0x02031503, {Imm(5), Imm(1)});   // -1 (signed, truncating)
         s.Op(0x02031103, {Imm(6), Imm(0)});
         s.Op(0x02031503, {Imm(6), Imm(999)});  // by a zero slot: kept
         SetSlot(s, 7, INT64_MIN);
         SetSlot(s, 8, -1);
         // INT64_MIN / -1 has no 64-bit result and leaves INT64_MIN in place; the copy into slot 9
         // below depends on that.
         s.Op(0x02031503, {Imm(7), Imm(8)});   // wraps
         s.Op(0x02031103, {Imm(9), Imm(7)});
         s.Op(0x02031203, {Imm(9), Imm(8)});   // INT64_MIN - 1 wraps to INT64_MAX
       },
       {S(2, -2), S(3, -10), S(4, -24), S(5, -1), S(6, -6), S(7, INT64_MIN), S(9, INT64_MAX)}},
      {"clearing all slots",
       [](ScriptBuilder& s) {
         s.Op(0x02030103, {Imm(0), Imm(1)});
         s.Op(0x02030103, {Imm(999), Imm(2)});
         s.Op(0x02030001);
       },
       {S(0, 0), S(999, 0)}},
      {"slots outside the table do nothing and read 0",
       [](ScriptBuilder& s) {
         // Valid slots are 0 to 999. The copy from slot 5000 and the non-zero test of slot 1000
         // cover the reading side, both seeing 0.
         s.Op(0x02030103, {Imm(1000), Imm(5)});
         s.Op(0x02030103, {Imm(-1), Imm(5)});
         s.Op(0x02031103, {Imm(0), Imm(5000)});
         s.Op(0x02040802, {Imm(1000)});
       },
       {S(0, 0), S(999, 0), R(0)}},
      {"the game clock",
       [](ScriptBuilder& s) { s.Op(0x02050102, {Imm(10)}); },
       {S(10, 0)}},
  });

  // Done outside RunPrograms, which sets fresh settings before each run and would wipe the clock
  // values prepared here.
  SysSettings_SetNew(&SysSettings, 1280, 720);  // launch mode
  // The top bit is set, so the seconds must widen as unsigned; read as signed they would turn the
  // clock negative.
  SysSettings.lastLaunch = 0xF0000000u;
  SysSettings.playTime.runHours = 2;
  SysSettings.playTime.runMs = 123;
  ScriptBuilder s;
  s.Op(0x02050102, {Imm(10)});
  ASSERT_TRUE(s.Attach());
  Vars_ResetAll();
  EXPECT_FALSE(RunScenario().failed);
  // Launch seconds and run hours are converted to milliseconds and added to the remaining ones:
  // 4026531840000 + 7200000 + 123 = 4026539040123. The product needs 64-bit arithmetic.
  EXPECT_EQ(Int64Slots[10], 0xF0000000LL * 1000 + 2 * 3600000 + 123);
  // The settings are global, so fresh ones replace the clock values before other tests run.
  SysSettings_SetNew(&SysSettings, 1280, 720);
}

TEST(VarCommands, SlotDigitsAndComparisons) {
  struct DIGITS {
    int64_t value;
    int32_t digits, shift, expected;
  };
  // The shift drops that many low decimal digits, then the digit count keeps that many of what is
  // left; 0 keeps the whole number. 12345678901 with 9 and 1 becomes 1234567890, then 234567890.
  // The sign survives, a negative shift acts as 0, and a shift beyond the number's length gives 0,
  // however large. A result wider than 32 bits keeps its low 32 bits.
  const DIGITS digits[] = {
      {765, 1, 1, 6},   {765, 0, 1, 76},   {765, 2, 0, 65},     {765, 9, 0, 765},
      {765, 10, 0, 765}, {765, 1, 5, 0},   {-765, 1, 1, -6},    {765, 3, -2, 765},
      {12345678901LL, 0, 0, static_cast<int32_t>(12345678901LL & 0xFFFFFFFF)},
      {12345678901LL, 9, 1, 234567890}, {765, 1, 0x07FFFFFF, 0},
  };
  std::vector<PROGRAM> programs;
  for (const DIGITS& d : digits) {
    programs.push_back({"digits of " + std::to_string(d.value) + " d " + std::to_string(d.digits) +
                            " s " + std::to_string(d.shift),
                        [d](ScriptBuilder& s) {
                          SetSlot(s, 3, d.value);
                          s.Op(0x02038004, {Imm(3), Imm(d.digits), Imm(d.shift)});
                        },
                        {R(d.expected)}});
  }
  // Zero counts as one digit and the sign is not counted. INT64_MIN is included because its
  // magnitude does not fit in int64_t, so simply negating it before counting would not work.
  for (auto [value, count] : std::vector<std::pair<int64_t, int32_t>>{
           {0, 1}, {-100, 3}, {9, 1}, {10, 2}, {INT64_MAX, 19}, {INT64_MIN, 19}}) {
    // The value is captured as a copy under its own name: the programs run after this loop has
    // ended, when the loop variable is gone, and C++17 does not let a lambda capture a structured
    // binding directly.
    programs.push_back({"digit count of " + std::to_string(value),
                        [value = value](ScriptBuilder& s) {
                          SetSlot(s, 3, value);
                          s.Op(0x02038102, {Imm(3)});
                        },
                        {R(count)}});
  }
  struct CMP {
    uint32_t code;
    int64_t a, b;
    int32_t expected;
  };
  // Many pairs differ only above bit 31, so a comparison of the low halves would fail. Unlike its
  // bank counterpart, 0x02040503 tests the bitwise and: 1 and 2 share no bit and give 0, while 3
  // and 2^40 + 2 share bit 1 and give 1, not the masked value.
  const CMP cmps[] = {
      {0x02040003, 1LL << 40, 1LL << 40, 1}, {0x02040003, 1LL << 40, 1, 0},
      {0x02040103, -1, 0, 1},                {0x02040103, 1LL << 33, 1LL << 32, 0},
      {0x02040203, 1LL << 33, 1LL << 32, 1}, {0x02040203, -5, -5, 0},
      {0x02040303, -5, -5, 1},               {0x02040303, 0, -5, 0},
      {0x02040403, 0, -5, 1},                {0x02040403, -6, -5, 0},
      {0x02040503, 1, 2, 0},                 {0x02040503, 3, 1LL << 40 | 2, 1},
      {0x02040603, 0, 0, 0},                 {0x02040603, 0, 1LL << 40, 1},
      {0x02040703, 1, 1LL << 32 | 1, 1},     {0x02040703, 7, 7, 0},
  };
  for (const CMP& c : cmps) {
    programs.push_back({"slot comparison " + std::to_string(c.code) + " " + std::to_string(c.a) +
                            " " + std::to_string(c.b),
                        [c](ScriptBuilder& s) {
                          SetSlot(s, 1, c.a);
                          SetSlot(s, 2, c.b);
                          // Slot comparisons answer in the result register and leave the slots
                          // alone. Starting from 55 shows that an expected 0 was really written.
                          Set(s, Result(), 55);
                          s.Op(c.code, {Imm(1), Imm(2)});
                        },
                        {R(c.expected)}});
  }
  // 2^32 has a zero low half, so the test must look at the full 64 bits.
  for (auto [value, expected] : std::vector<std::pair<int64_t, int32_t>>{
           {0, 0}, {1LL << 32, 1}, {-1, 1}}) {
    programs.push_back({"slot non-zero " + std::to_string(value),
                        [value = value](ScriptBuilder& s) {
                          SetSlot(s, 1, value);
                          s.Op(0x02040802, {Imm(1)});
                        },
                        {R(expected)}});
  }
  RunPrograms(programs);
}

TEST(VarCommands, OperandsThatNameNothingEndTheScript) {
  struct BAD {
    const char* name;
    std::function<void(ScriptBuilder&)> build;
  };
  // Two kinds of operand are rejected: source numbers from 5 up, which select nothing, and an
  // immediate where a variable must be written. An index out of range is different: there the
  // script goes on.
  const BAD cases[] = {
      {"invalid value source", [](ScriptBuilder& s) { s.Op(0x02000203, {Var(1, 0), Source(5, 1)}); }},
      {"immediate destination", [](ScriptBuilder& s) { s.Op(0x02000103, {Imm(0), Imm(1)}); }},
      {"invalid destination", [](ScriptBuilder& s) { s.Op(0x02010003, {Source(15, 0), Imm(1)}); }},
      {"immediate variable of ++", [](ScriptBuilder& s) { s.Op(0x02000702, {Imm(3)}); }},
      {"invalid variable of NOT", [](ScriptBuilder& s) { s.Op(0x02000B02, {Source(6, 3)}); }},
      {"indexed: immediate destination bank",
       [](ScriptBuilder& s) { s.Op(0x02001105, {Imm(1), Imm(0), Imm(0), Imm(5)}); }},
      {"indexed: invalid source bank",
       [](ScriptBuilder& s) { s.Op(0x02001205, {Var(1, 0), Imm(0), Source(7, 0), Imm(5)}); }},
      {"indexed: invalid index", [](ScriptBuilder& s) { s.Op(0x02001803, {Var(1, 0), Source(8, 0)}); }},
      {"push of an invalid bank operand", [](ScriptBuilder& s) { s.Op(0x02020002, {Source(9, 1)}); }},
      {"slot operand", [](ScriptBuilder& s) { s.Op(0x02030103, {Source(10, 0), Imm(1)}); }},
      {"slot value", [](ScriptBuilder& s) { s.Op(0x02031203, {Imm(0), Source(11, 0)}); }},
      {"digits shift", [](ScriptBuilder& s) { s.Op(0x02038004, {Imm(0), Imm(1), Source(12, 0)}); }},
      {"game clock slot", [](ScriptBuilder& s) { s.Op(0x02050102, {Source(13, 0)}); }},
  };
  std::vector<PROGRAM> programs;
  for (const BAD& b : cases) {
    programs.push_back({b.name,
                        [b](ScriptBuilder& s) {
                          // Shows that the program was running before the bad operand; variable
                          // 101, still 0, shows that it stopped there.
                          Set(s, Var(1, 100), 1);
                          b.build(s);
                          Set(s, Var(1, 101), 1);  // never reached
                        },
                        {B1(100, 1), B1(101, 0)},
                        true});
  }
  RunPrograms(programs);
}

TEST(VarCommands, RecognisesExactlyTheCategoryCommands) {
  int count = 0;
  for (uint32_t group : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u})
    for (uint32_t command = 0; command < 256; ++command)
      for (uint32_t length = 0; length < 8; ++length)
        count += Script_IsVarCommand(Code(0x02, group, command, length));
  EXPECT_EQ(count, 56);
  EXPECT_FALSE(Script_IsVarCommand(0x02000104));  // known command, other length byte
  EXPECT_FALSE(Script_IsVarCommand(0x02001705));

  // A code that is not a category-0x02 command is not executed.
  ScriptBuilder s;
  s.Op(0x01000B02, {Imm(5)});
  ASSERT_TRUE(s.Attach());
  SCRIPTINSTR ins;
  ASSERT_TRUE(Script_Decode(Script_GetCodeStart(), &ins));
  // Called directly, since RunScenario would filter this code out first. The refusal is the same
  // null that ends a script, so callers must check Script_IsVarCommand before they execute.
  EXPECT_EQ(Script_ExecuteVarCommand(ins), nullptr);
}
