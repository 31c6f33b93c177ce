// Fuzz target: the save-slot reader. The input is a slot file in the save folder: it is read
// with its check (and moved aside when it fails), its parts are read, and a slot that passes is
// restored (graphics are not running, so only the script-side blocks are rebuilt).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/platform.h"
#include "vm/call_stack.h"
#include "vm/variables.h"
#include "storage/save_folder.h"
#include "game/save_game.h"
#include "storage/save_slot.h"
#include "game/save_state.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    auto f = fuzz::Folder("morva_fuzz_saveslot");
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    SaveFolder = f.string() + "/";
    ScriptStacks_Create();
    return f;
  }();
  return folder;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  Folder();
  VarBanks_Set(1, 0, 17);
  VarStack_Push(1);
  std::vector<std::vector<uint8_t>> seeds;
  if (SaveState_Build(5)) {
    std::vector<uint8_t> state(SaveState_Data(), SaveState_Data() + SaveState_Length());
    seeds.push_back(state);
    state.insert(state.end(), SaveState_BacklogData(), SaveState_BacklogData() + SaveState_BacklogLength());
    seeds.push_back(state);
  }
  VarStack_Clear();
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    std::ofstream f(folder / "save000.sav", std::ios::binary);
    if (size) f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SAVESTATELAYOUT layout;
  SaveState_Check(data, size, &layout);
  char text[256];
  int32_t word = 0;
  SaveSlot_ReadPart(0, text, 1);
  SaveSlot_ReadPart(0, text, 2);
  SaveSlot_ReadPart(0, &word, 4);
  SaveSlot_IsLoadable(0);
  int32_t argument = 0;
  SaveSlot_LoadForScript(0, &argument);
  return 0;
}
