// Random scenario images through loading, the scans, the lookups and the category-0x02
// commands. Input: u16 file-table size, u16 text size, then the file table, the text image
// and the rest as scenario.dat.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vm/script_image.h"
#include "script/var_commands.h"
#include "vm/variables.h"
#include "support/script_builder.h"

namespace {
uint16_t Take16(const uint8_t*& p, size_t& left) {
  if (left < 2) {
    left = 0;
    return 0;
  }
  const uint16_t v = static_cast<uint16_t>(p[0] | p[1] << 8);
  p += 2;
  left -= 2;
  return v;
}

std::vector<uint8_t> Pack(const ScriptBuilder& s) {
  const std::vector<uint8_t> names = s.FileNames(), text = s.TextData(), code = s.Scenario();
  std::vector<uint8_t> out;
  for (size_t n : {names.size(), text.size()}) {
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
  }
  out.insert(out.end(), names.begin(), names.end());
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), code.begin(), code.end());
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  size_t left = size;
  const size_t namesSize = std::min<size_t>(Take16(p, left), left);
  const uint8_t* names = p;
  p += namesSize;
  left -= namesSize;
  const size_t textSize = std::min<size_t>(Take16(p, left), left);
  const uint8_t* text = p;
  p += textSize;
  left -= textSize;
  // Exact-size copies, so that a read past any image's end is caught.
  const std::vector<uint8_t> n(names, names + namesSize), t(text, text + textSize), c(p, p + left);
  if (!Script_AttachImages(c.data(), c.size(), n.data(), n.size(), t.data(), t.size())) return 0;

  Script_ComputeSystemDataSizes();
  Script_HasVersionMarker();
  uint32_t v = 0;
  Script_FindOperand(0xFFFF0102, 0, &v);
  Script_FindMessage(static_cast<int32_t>(v));
  Script_FindMessage(1);

  // Every lookup the commands make: file numbers and text offsets from the operand words.
  const uint32_t count = Script_GetFileCount();
  for (int32_t i = -1; i <= 40; ++i) {
    if (const char* name = Script_GetFileName(i)) (void)std::strlen(name);
  }
  if (const char* name = Script_GetFileName(static_cast<int32_t>(count))) (void)std::strlen(name);

  // Execute as the interpreter steps: category-0x02 commands run, the rest are stepped over;
  // jumps are not followed, so every run ends.
  Vars_ResetAll();
  SCRIPTINSTR ins;
  int steps = 0;
  for (const uint8_t* pos = Script_GetCodeStart(); pos && steps < 20000 && Script_Decode(pos, &ins);
       ++steps) {
    for (uint32_t i = 0; i + 1 < ins.words; ++i) {
      const uint32_t w = Script_OperandWord(ins, i);
      if (const char* s = Script_GetText(w)) (void)std::strlen(s);
      if (const char* s = Script_GetFileName(static_cast<int32_t>(w))) (void)std::strlen(s);
      Script_PositionAt(w);
    }
    pos = Script_IsVarCommand(ins.code) ? Script_ExecuteVarCommand(ins) : ins.next;
  }
  VarStack_Clear();
  Script_FreeImages();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace sb;
  std::vector<std::vector<uint8_t>> seeds;
  {
    ScriptBuilder s;
    s.MaxMessage(3);
    const int32_t f = s.File("graph\\bg01");
    const uint32_t t = s.Text("hello");
    s.Op(0x02000103, {Var(1, 5), Imm(-1)})
        .Op(0x02001105, {Var(2, 0), Var(1, 5), Imm(0), Imm(7)})
        .Op(0x02000503, {Var(1, 5), Imm(0)})
        .Op(0x02020002, {Imm(1)})
        .Op(0x02020102, {Imm(3)})
        .Op(0x02030103, {Imm(3), Imm(-1)})
        .Op(0x02038004, {Imm(3), Imm(2), Imm(1)})
        .Op(0x01030D02, {1})
        .Op(0x01000D02, {t})
        .Op(0x01002303, {static_cast<uint32_t>(f), t})
        .Op(0x80000307, {0, 0, 0, 2, 0, 0})
        .Op(0x04050203, {1, 2, 3})
        .Op(0x80030E02, {Imm(1), Imm(2)})
        .Op(0x01010902, {500})
        .Op(0xFFFF0102, {1000})
        .Op(0x01000001);
    seeds.push_back(Pack(s));
  }
  {
    ScriptBuilder s;
    for (int i = 0; i < 8; ++i) s.File("se\\" + std::to_string(i));
    s.Op(0x01010804, {3000, 0, Imm(1)}).Op(0x04031505, {Imm(1), Imm(2)}).Raw({0x0102FF7F, 1, 2});
    seeds.push_back(Pack(s));
  }
  return seeds;
}
