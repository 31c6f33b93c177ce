// Random sequences of the graphic-object commands on a live headless scene: objects made,
// changed, replaced and deleted while the script's motion table (and a sway table) move them,
// with frames swept between the steps, so that motions outlive, follow or lose their objects in
// every order.
//
// Input: steps of one selector byte and, for a command, its operands as 16-bit signed values
// (two bytes each). Selectors 0xF0 and up: 0xF0-0xF7 set the interpreter level (0-4), 0xF8
// lets 500 ms pass on the motions, 0xF9 sweeps twice (deleted objects are destroyed), others
// start a sway table over the first listed objects.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_graphics.h"
#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "vm/input_events.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/command_table.h"
#include "script/gfx_commands.h"
#include "vm/instruction_size.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/epa_writer.h"
#include "support/script_builder.h"

namespace {
// Graphics, a window and two small images, made once for the whole run.
bool Ready() {
  static const bool ready =
      fuzz::StartOnGameFolder(fuzz::Folder("morva_fuzz_gfx_commands"), {"a", "b"});
  return ready;
}

// Every command of the three groups but the screen capture and the colour filters: each of
// those makes full-screen render targets, which would spend the run's time in the allocator
// and add nothing on motions and object lifetimes.
std::vector<uint32_t> Codes() {
  std::vector<uint32_t> codes;
  for (auto group : {ScriptCommands_GraphicObjects(), ScriptCommands_Motions(), ScriptCommands_ScreenEffects()})
    for (const SCRIPTCOMMAND& c : group)
      if (c.code != 0x04000B03 && c.code != 0x04020204) codes.push_back(c.code);
  return codes;
}

void Sweep() {
  for (int i = 0; i < 2; ++i) {
    SceneList_Sweep();
    SceneList_SnapshotAll();
  }
}

void StartSway() {
  delete LayerEffectMotions;
  LayerEffectMotions = new CMotionManager(1);
  for (int32_t i = 0; i < 3; ++i) {
    CDisplayObject* o = SceneList_GetNth(i, -1);
    if (o) LayerEffectMotions->AddVibrate(64, o, 6, 100, 0, 0, -1.0f, 1, 0, 0);
  }
  LayerEffectMotions->Start(Clock_Now(), Clock_Now() - 1);  // endless
  InterpreterState.contextFlags |= kContextLayerEffect;
}

void Step(uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += kFrameMs) {
    PlatClock_AdvanceVirtual(kFrameMs);
    Clock_Tick();
    if (ScriptMotions) ScriptMotions->Update(Clock_Now());
    if (LayerEffectMotions) LayerEffectMotions->Update(Clock_Now());
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) return 0;
  static const std::vector<uint32_t> codes = Codes();
  if (!ScriptStacks_Create() || !InputEvents_Create()) return 0;
  Vars_ResetAll();
  InterpreterState = INTERPRETERSTATE{};
  ScreenEffectRecords = SCREENEFFECTRECORDS{};
  Clock_Start();

  size_t at = 0;
  int steps = 0;
  while (at < size && steps++ < 200) {
    const uint8_t selector = data[at++];
    if (selector >= 0xF0) {
      if (selector <= 0xF7) InterpreterState.level = (selector - 0xF0) % kInterpLevels;
      else if (selector == 0xF8) Step(500);
      else if (selector == 0xF9) Sweep();
      else StartSway();
      continue;
    }
    const uint32_t code = codes[selector % codes.size()];
    const uint32_t operands = Script_InstructionWords(code) - 1;
    std::vector<SbWord> words;
    for (uint32_t i = 0; i < operands; ++i) {
      int16_t v = 0;
      if (at + 2 <= size) v = static_cast<int16_t>(data[at] | data[at + 1] << 8);
      at += 2;
      words.push_back(sb::Imm(v));
    }
    ScriptBuilder s;
    s.File("a");
    s.File("b");
    s.Op(code, words);
    const std::vector<uint8_t> scenario = s.Scenario(), names = s.FileNames(), text = s.TextData();
    if (!Script_AttachImages(scenario.data(), scenario.size(), names.data(), names.size(), text.data(),
                             text.size()))
      break;
    InterpreterState.waitState = 0;
    InterpreterState.ip = Script_GetCodeStart();
    InterpreterState.ip = Script_ExecuteOne(InterpreterState.ip, &InterpreterState.waitState,
                                            &InterpreterState.contextFlags);
    Step(kFrameMs);
    SceneList_Sweep();
    SceneList_SnapshotAll();
  }

  delete ScriptMotions;
  ScriptMotions = nullptr;
  delete LayerEffectMotions;
  LayerEffectMotions = nullptr;
  SceneList_DeleteAll();
  Sweep();
  InputEvents_Destroy();
  ScriptStacks_Destroy();
  Script_FreeImages();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // Indices into the registered codes, found by code so the seeds survive reordering.
  const std::vector<uint32_t> codes = Codes();
  auto sel = [&](uint32_t code) {
    for (size_t i = 0; i < codes.size(); ++i)
      if (codes[i] == code) return static_cast<uint8_t>(i);
    return uint8_t{0};
  };
  auto w = [](int16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  auto op = [&](std::vector<uint8_t>& out, uint32_t code, std::initializer_list<int16_t> values) {
    out.push_back(sel(code));
    for (int16_t v : values) {
      const std::vector<uint8_t> b = w(v);
      out.insert(out.end(), b.begin(), b.end());
    }
  };
  std::vector<std::vector<uint8_t>> seeds;
  {
    std::vector<uint8_t> v;
    op(v, 0x04000004, {1, 1, 3});
    op(v, 0x04000004, {2, 2, 3});
    op(v, 0x04010001, {});
    op(v, 0x04010206, {0, 1, 100, 0, 300});
    op(v, 0x04010504, {1, 2, -255});
    op(v, 0x04010808, {70, 2, 10, 100, 5, 0, -1});
    op(v, 0x04010103, {600, 0});
    op(v, 0x04000102, {1, 0});
    v.push_back(0xF9);
    op(v, 0x04001405, {2, 1, 0, 0});
    v.push_back(0xF8);
    op(v, 0x04000201, {});
    seeds.push_back(v);
  }
  {
    std::vector<uint8_t> v;
    op(v, 0x04000004, {1, 1, 3});
    op(v, 0x04000004, {2, 2, 3});
    v.push_back(0xFA);
    op(v, 0x04020005, {4, 3, 100, 0});
    op(v, 0x04000102, {2, 0});
    v.push_back(0xF9);
    op(v, 0x04001705, {5, 1, 2, 3});
    op(v, 0x04001803, {5, 1});
    v.push_back(0xF1);
    op(v, 0x04000004, {6, 2, 3});
    op(v, 0x04020101, {});
    v.push_back(0xF8);
    seeds.push_back(v);
  }
  return seeds;
}
