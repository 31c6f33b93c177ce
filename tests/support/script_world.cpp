/*
 * Builds a complete headless engine for one test and takes it down again. StartWorld() selects the
 * backend and resets the virtual clock before anything else, then sets up the folder, storage,
 * window, graphics and script state in that order. Load() must come before Run(), because it sets
 * the position in InterpreterState from which the interpreter goes on.
 */
#include "support/script_world.h"

#include <fstream>

#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "vm/input_events.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "vm/system_data.h"
#include "support/epa_writer.h"
#include "support/test_folder.h"

namespace {
intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }
}  // namespace

void ScriptWorldTest::StartWorld(const std::string& folderPrefix, const char* title) {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_ResetVirtual();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  root_ = Test_Folder(folderPrefix + info->test_suite_name() + "_" + info->name());
  // The name is the same on each run of a test, so whatever an earlier run left there has to go
  // first.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "graph");
  BaseFolder = root_.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
  SaveFolder_Init();
  ASSERT_NE(SystemData_Load(2000, 16, 64, 16), 0);

  PlatHeadless_ResetWindow();
  GfxDevice_BindSettings(GFXSETTINGS{});
  PLATWINDOWDESC d;
  d.titleSjis = title;
  d.wndProc = DefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup(title, kRendererDirect3D), 1);

  ASSERT_TRUE(ScriptStacks_Create());
  ASSERT_TRUE(InputEvents_Create());
  // This state is global and outlives a test, so it is replaced as a whole; otherwise the position
  // and wait of the test before would remain.
  InterpreterState = INTERPRETERSTATE{};
  Vars_ResetAll();
  Clock_Start();
}

void ScriptWorldTest::StopWorld() {
  ScriptStacks_Destroy();
  InputEvents_Destroy();
  Script_FreeImages();
  Gfx_Shutdown();
  GraphicDefs_Free();
  PlatWindow_Destroy();
  PlatHeadless_ResetWindow();
  SystemData_Free();
  LooseFiles_Destroy();
  FileLock_Delete();
  BaseFolder.clear();
  // With an error code the removal cannot throw out of the teardown, unlike the one in
  // StartWorld(), where a failure should stop the test.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void ScriptWorldTest::Image(const std::string& name, int32_t w, int32_t h, uint32_t argb) {
  // The cast applies to w before the multiplication, so the pixel count is worked out in size_t
  // and not in 32 bits.
  const std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  const std::vector<uint8_t> bytes = EpaWriter_FromBgra(2, w, h, px);
  std::ofstream f(root_ / "graph" / (name + ".epa"), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << name;
}

void ScriptWorldTest::Load(const ScriptBuilder& s) {
  ASSERT_TRUE(s.Attach());
  // Asked for only after the attach, since the start belongs to the image just handed over.
  InterpreterState.ip = Script_GetCodeStart();
  InterpreterState.waitState = 0;
}

bool ScriptWorldTest::Run() { return Script_RunUntilWait(); }
