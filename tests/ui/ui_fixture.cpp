/*
 * Brings up a headless window, graphics and file access over an empty temporary folder for each
 * widget test, and writes small image and animation files into that folder's graph directory. The
 * folder path goes into the global BaseFolder before file access and graphics start. Teardown
 * frees key layers and hit areas first, then graphics, the window and file access, and deletes the
 * folder last.
 */
#include "ui_fixture.h"

#include <fstream>
#include <vector>

#include "core/base_folder.h"
#include "core/hit_area.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/anm_writer.h"
#include "support/epa_writer.h"
#include "support/test_folder.h"
#include "ui/key_layers.h"

namespace {
intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }
}  // namespace

void WidgetTest::SetUp() {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_ResetVirtual();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name make the folder unique to the test; the removal that follows clears what
  // an aborted run left there.
  root_ = Test_Folder(std::string("morva_ui_") + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "graph");
  BaseFolder = root_.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
  PlatHeadless_ResetWindow();
  GfxDevice_BindSettings(GFXSETTINGS{});
  PLATWINDOWDESC d;
  d.titleSjis = "ui";
  d.wndProc = DefProc;
  // A failed assertion returns from this function only, so a derived SetUp has to test
  // HasFatalFailure before it goes on.
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup("ui", kRendererDirect3D), 1);
  HitArea_ResetList();
  KeyLayers_Clear();
}

void WidgetTest::TearDown() {
  KeyLayers_FreeAll();
  HitArea_FreeAll();
  Gfx_Shutdown();
  GraphicDefs_Free();
  PlatWindow_Destroy();
  PlatHeadless_ResetWindow();
  LooseFiles_Destroy();
  FileLock_Delete();
  BaseFolder.clear();
  std::error_code ec;
  // With an error code the removal does not throw, so a file still held open cannot break the
  // teardown.
  std::filesystem::remove_all(root_, ec);
}

void WidgetTest::Image(const std::string& name, int32_t w, int32_t h, uint32_t argb) {
  const std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  const std::vector<uint8_t> bytes = EpaWriter_FromBgra(2, w, h, px);
  std::ofstream f(root_ / "graph" / (name + ".epa"), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << name;
}

void WidgetTest::EndingAnm(const std::string& name) {
  AnmWriter w(4);
  // One command 0 per stream is the whole content, so no stream has anything to play before it
  // ends.
  for (int i = 0; i < w.StreamCount(); ++i) w.Cmd(i, 0);
  const std::vector<uint8_t> bytes = w.Build();
  std::ofstream f(root_ / "graph" / name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << name;
}
