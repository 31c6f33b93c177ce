/*
 * Builds a scratch game folder on disk, then brings up the file layer, a headless window, the
 * software device and the board on top of it. The caller's paint step runs once the graph folder
 * exists and before the folders are registered, so its pictures are already there when the file
 * layer starts.
 */
#include "board_bench.h"

#include <vector>

#include "core/base_folder.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/image.h"
#include "minigame/board.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "storage/archive.h"
#include "storage/loose_files.h"

namespace {

intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

}  // namespace

void BenchBoard_Paint(const std::filesystem::path& graph, const std::string& name, int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  // Bits 8 to 31 of the product become the colour, under full alpha. Index 1 gives 2654435761 =
  // 0x9E3779B1, so the pixel is 0xFF9E3779.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  Image_WriteBmp24((graph / (name + ".bmp")).string().c_str(), w, h, px.data());
}

bool BenchBoard_Start(const char* folder, const std::function<void(const std::filesystem::path& graph)>& paint) {
  Plat_SelectBackend(PlatBackend::Headless);
  const auto root = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "graph");
  BaseFolder = root.string() + "/";
  paint(root / "graph");
  FileLock_Init();
  LooseFiles_Create();
  for (const char* sub : {"graph", "se", "voice", "bgm"}) LooseFiles_RegisterFolder(sub);
  Archive_Init();
  PLATWINDOWDESC d;
  d.titleSjis = "bench";
  d.wndProc = DefProc;
  if (!PlatWindow_Create(d) || Gfx_Startup("bench", kRendererDirect3D) != 1) return false;
  MgBoard_Reset();
  return true;
}
