// ANM reader and interpreter: a mutated file is loaded into two slots of a live headless object
// (one with name-template parameters), started by version, driven by UI states and events,
// cloned, and run for some frames with sweeps in between, so that damaged headers, entries,
// offsets, operands and jumps meet every path of the players.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_graphics.h"
#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "storage/datafile.h"
#include "storage/def_reader.h"
#include "storage/loose_files.h"
#include "support/anm_writer.h"
#include "support/epa_writer.h"

namespace {
std::filesystem::path Dir() { return fuzz::Folder("morva_fuzz_anm_file"); }

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Graphics, a window and a small image, made once for the whole run.
bool Ready() {
  static const bool ready = fuzz::StartOnGameFolder(Dir(), {"a"});
  return ready;
}

void Sweep() {
  for (int i = 0; i < 2; ++i) {
    SceneList_Sweep();
    SceneList_SnapshotAll();
  }
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  AnmWriter one(1);
  one.Image(0, "a.epa").Image(1, "%DEF%_%P1D2%.epa", 1).Image(2, "a", 1);
  one.Cmd(0, 5, {30}).Cmd(0, 7, {10, -4, 68}).Cmd(0, 13, {50, 10, 100, 0, 102}).Cmd(0, 14, {5, 5, 90, 51});
  one.Cmd(0, 24, {0, 0, 0, 2, 2, 0, 0}).Cmd(0, 42, {0, 1, 1, 2, 2, 0, 0, 3}).Cmd(0, 30, {10, 2000, 5, 0, -1, 85});
  one.Cmd(0, 32, {4, 4, 8, 0, 1, 68}).Cmd(0, 33, {3, 2, 34}).Cmd(0, 37, {4, 4, 1, 1, 2, 2, 51});
  one.Cmd(0, 38, {-5, 5, 9, 34}).Cmd(0, 43, {1, 2, 3, 4, 34}).Cmd(0, 45, {1, 1, -1, -1, 34});
  one.Cmd(0, 0x10000001, {0x7F, 1, 2, 110, 90, 1, 2, 3, 200, 9, 8, 7, 1, 1, 2});
  one.Cmd(0, 15, {2, -1}).Cmd(0, 29, {0}).Cmd(0, 22).Cmd(0, 4, {50, 0}).Cmd(0, 3);
  seeds.push_back(one.Build());
  AnmWriter two(2);
  for (int s = 0; s < 6; ++s) two.Cmd(s, 7, {s, 1, 17 * s}).Cmd(s, 10, {0}).Cmd(s, 27).Cmd(s, 2, {0});
  seeds.push_back(two.Build());
  AnmWriter four(4);
  four.Image(9, "a.epa");
  for (int s = 0; s < 10; ++s) four.Cmd(s, 12, {-10, 34}).Cmd(s, 0x10000003, {s}).Cmd(s, 19);
  seeds.push_back(four.Build());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) return 0;
  Clock_Start();
  WriteFile(Dir() / "graph" / "f.anm", std::vector<uint8_t>(data, data + size));
  const uint32_t id = SceneList_CreateColourObject(0x10000000u, 0xFF000000u, 5, 0);
  CDisplayObject* obj = SceneList_FindById(id);
  if (!obj) return 0;
  CDisplayObject::LoadAnm(obj, 0, "f.anm");
  GRAPHICDEFPART params{};
  std::memcpy(params.owner, "base", 5);
  for (int i = 0; i < 10; ++i) params.values[i] = (i & 1) ? -12345 * i : 987654 * i;
  auto* second = new CAnmPlayer();
  obj->anim[1] = second;
  second->Load(obj, "f.anm", 0, &params);
  // The input as a name template too.
  char expanded[kAnmNameBytes];
  std::string templ(reinterpret_cast<const char*>(data), size < 80 ? size : 80);
  Anm_ExpandName(expanded, templ.c_str(), &params);

  const uint8_t knob = size ? data[size - 1] : 0;
  CDisplayObject::RestartAnm(obj, knob % 3);
  CDisplayObject::SetAnmUiState(obj, 1 + knob % 17);
  CDisplayObject::SendAnmEvent(obj, 1 + (knob >> 4) % 9, nullptr, 0);
  CDisplayObject* copy = nullptr;
  for (int frame = 0; frame < 60; ++frame) {
    AnmRunList_Frame();
    Clock_Tick();
    if (frame == 20 && SceneList_FindById(id)) copy = CDisplayObject::Clone(obj, 3);
    if (frame == 30) CDisplayObject::SetAnmUiState(obj, 7 + knob % 4);
    if (frame == 40) Sweep();
  }
  if (copy) CDisplayObject::Destroy(copy, true);
  SceneList_DeleteAll();
  Sweep();
  return 0;
}
