// Random scenarios and saved call stacks through the interpreter: every flow command, jumps and
// returns to any offset, levels and bindings. Input: u16 size of a saved call-stack block, the
// block, then scenario.dat. Wait states are cleared as they are set, so the script keeps running
// until it ends or the step budget is spent.
#include <cstdint>
#include <vector>

#include "graphics/image_buffer.h"
#include "ui/menu_panel.h"
#include "vm/input_events.h"
#include "platform/platform.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "support/script_builder.h"

namespace {
std::vector<uint8_t> Pack(const std::vector<uint8_t>& stack, const ScriptBuilder& s) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(stack.size()), static_cast<uint8_t>(stack.size() >> 8)};
  out.insert(out.end(), stack.begin(), stack.end());
  const std::vector<uint8_t> code = s.Scenario();
  out.insert(out.end(), code.begin(), code.end());
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Plat_SelectBackend(PlatBackend::Headless);
  if (size < 2) return 0;
  size_t stackSize = static_cast<size_t>(data[0] | data[1] << 8);
  if (stackSize > size - 2) stackSize = size - 2;
  const std::vector<uint8_t> stack(data + 2, data + 2 + stackSize);
  const std::vector<uint8_t> code(data + 2 + stackSize, data + size);
  static const char kText[] = "\0text\0\x82\xA0\x82";
  if (!Script_AttachImages(code.data(), code.size(), nullptr, 0,
                           reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1))
    return 0;
  if (!ScriptStacks_Create() || !InputEvents_Create()) return 0;
  Vars_ResetAll();
  InterpreterState = INTERPRETERSTATE{};
  CallStack_Deserialize(stack.data(), static_cast<uint32_t>(stack.size()));
  INTERPRETERSTATE& s = InterpreterState;
  s.ip = Script_GetCodeStart();
  for (int steps = 0; s.ip && steps < 20000; ++steps) {
    s.ip = Script_ExecuteOne(s.ip, &s.waitState, &s.contextFlags);
    s.waitState = 0;
    if (s.level < 0 || s.level >= kInterpLevels) __builtin_trap();
  }
  InputEvents_Destroy();
  ScriptStacks_Destroy();
  Script_FreeImages();
  // What a scenario made and the game frees when its scene is reset or it shuts down: left,
  // the image buffers added up over the inputs to gigabytes, and the menu panels were lost
  // when the list holding them went at exit.
  ImageBuffer_FreeAll();
  MenuPanels_DestroyAll();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace sb;
  std::vector<std::vector<uint8_t>> seeds;
  const std::vector<uint8_t> saved = {2, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                      0xF0, 0xFF, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  {
    ScriptBuilder s;
    s.Label("top")
        .Op(0x01000302, {At("sub")})
        .Op(0x01001302, {ImmAt("level")})
        .Op(0x01000D02, {1u})
        .Op(0x01002803, {Imm(0x1000D), Imm(6)})
        .Op(0x01002501)
        .Op(0x01000F03, {Imm(18), ImmAt("top")})
        .Op(0x01001102, {Imm(3)})
        .Op(0x01000401)
        .Op(0x01000001)
        .Label("sub")
        .Op(0x01009103, {0u, ImmAt("leaf")})
        .Op(0x01009004, {0u, Imm(1), ImmAt("leaf")})
        .Op(0x01000401)
        .Label("leaf")
        .Op(0x01000E04, {Imm(1), Imm(2), Imm(3)})
        .Op(0x01001F01)
        .Op(0x01000401)
        .Label("level")
        .Op(0x01002602, {Imm(-1)})
        .Op(0x01001201)
        .Op(0x01001001)
        .Op(0x01008002, {WordsTo("top")});
    seeds.push_back(Pack(saved, s));
  }
  {
    ScriptBuilder s;
    s.Label("again").Op(0x01001302, {ImmAt("again")}).Op(0x01001401).Op(0x01000703, {Imm(0), At("again")});
    seeds.push_back(Pack({}, s));
  }
  return seeds;
}
