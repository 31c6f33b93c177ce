// Start-up the graphics fuzz targets share, each made once for the whole run (a header, not a
// .cpp: every .cpp in this folder becomes a target of its own).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/epa_writer.h"
#include "text/text_system.h"

namespace fuzz {

inline intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

// A window and the software graphics device on the backend already selected.
inline bool StartWindowAndGraphics() {
  PLATWINDOWDESC d;
  d.titleSjis = "fuzz";
  d.wndProc = DefProc;
  return PlatWindow_Create(d) && Gfx_Startup("fuzz", kRendererDirect3D) == 1;
}

// The headless platform on the virtual clock over a game folder at dir holding a grey 4 x 4
// picture graph/<name>.epa for each of images, then a window and graphics.
inline bool StartOnGameFolder(const std::filesystem::path& dir, std::initializer_list<const char*> images) {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_ResetVirtual();
  std::filesystem::create_directories(dir / "graph");
  for (const char* name : images) {
    const std::vector<uint8_t> epa = EpaWriter_FromBgra(2, 4, 4, std::vector<uint32_t>(16, 0xFF808080u));
    std::ofstream(dir / "graph" / (std::string(name) + ".epa"), std::ios::binary)
        .write(reinterpret_cast<const char*>(epa.data()), static_cast<std::streamsize>(epa.size()));
  }
  BaseFolder = dir.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
  GfxDevice_BindSettings(GFXSETTINGS{});
  return StartWindowAndGraphics();
}

// The headless platform, a window, graphics and the text system.
inline bool TextStarted() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    if (!StartWindowAndGraphics()) return false;
    TextSys_Init();
    return true;
  }();
  return started;
}

// The headless platform and graphics over an empty game folder (no window).
inline bool GraphicsOnEmptyFolderStarted() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    FileLock_Init();
    LooseFiles_Create();
    return Gfx_Startup("fuzz", kRendererDirect3D) == 1;
  }();
  return started;
}

}  // namespace fuzz
