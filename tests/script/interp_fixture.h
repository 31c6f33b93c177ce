// A fixture for running the interpreter directly (no frame loop): the script stacks, the
// bindings and a fresh interpreter state, the virtual clock started, and one hit area whose
// widget always reports hover, so that a test can count how often the interpreter clears the
// hover of the hit areas. StartGraphics adds the headless window with graphics running on a
// temporary game folder, for commands whose work shows in the scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "app/app_shell.h"
#include "core/hit_area.h"
#include "vm/input_events.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/window.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/epa_writer.h"
#include "support/script_builder.h"
#include "support/test_folder.h"

class InterpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    ASSERT_TRUE(ScriptStacks_Create());
    ASSERT_TRUE(InputEvents_Create());
    InterpreterState = INTERPRETERSTATE{};
    Vars_ResetAll();
    Clock_Start();
    App_SetFullScreenToggle(App_ToggleFullScreen);
    hoverClears = 0;
    HitArea_ResetList();
    HitArea_SetOwnerOps(kHitOwnerTextList, &kHoverSpy);
    CHitArea* area = HitArea_Create(0, -1);
    ASSERT_NE(area, nullptr);
    area->SetOwner(kHitOwnerTextList, &hoverClears);
  }
  void TearDown() override {
    App_SetFullScreenToggle(nullptr);
    HitArea_FreeAll();
    HitArea_SetOwnerOps(kHitOwnerTextList, nullptr);
    ScriptStacks_Destroy();
    InputEvents_Destroy();
    Script_FreeImages();
    StopGraphics();
  }

  // The headless window and graphics on a temporary game folder (BaseFolder) with graph/.
  void StartGraphics() {
    folder_ = Test_Folder("interp");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "graph");
    BaseFolder = folder_.string() + "/";
    FileLock_Init();
    LooseFiles_Create();
    PlatHeadless_ResetWindow();
    GfxDevice_BindSettings(GFXSETTINGS{});
    PLATWINDOWDESC d;
    d.titleSjis = "interp";
    d.wndProc = [](uint32_t m, uintptr_t w, intptr_t l) { return PlatWindow_DefProc(m, w, l); };
    ASSERT_TRUE(PlatWindow_Create(d));
    ASSERT_EQ(Gfx_Startup("interp", kRendererDirect3D), 1);
  }
  // A w x h white image as graph/<name>.epa (after StartGraphics).
  void Image(const std::string& name, int32_t w, int32_t h) {
    const std::vector<uint8_t> bytes =
        EpaWriter_FromBgra(2, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFFFFu));
    std::ofstream f(folder_ / "graph" / (name + ".epa"), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << name;
  }

  // Attaches the scenario and points the interpreter at its first instruction.
  void Load(const ScriptBuilder& s) {
    ASSERT_TRUE(s.Attach());
    InterpreterState.ip = Script_GetCodeStart();
  }
  // Runs up to the next wait; true when the script ended.
  bool Run() { return Script_RunUntilWait(); }
  // Clears the wait state and runs on.
  bool Resume() {
    InterpreterState.waitState = 0;
    return Run();
  }
  uint32_t Offset() const { return Script_OffsetOf(InterpreterState.ip); }

  // Times the hover of the hit areas was cleared.
  int HoverClears() const { return hoverClears; }

  static inline int hoverClears = 0;
  std::filesystem::path folder_;

 private:
  void StopGraphics() {
    if (folder_.empty()) return;
    Gfx_Shutdown();
    GraphicDefs_Free();
    if (PlatWindow_Exists()) PlatWindow_Destroy();
    PlatHeadless_ResetWindow();
    LooseFiles_Destroy();
    FileLock_Delete();
    BaseFolder.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

  static constexpr HITAREAOWNEROPS kHoverSpy = {
      .hasSelection = [](void*) { return true; },
      .select =
          [](void* owner, int32_t item) {
            if (item == -1) ++*static_cast<int*>(owner);
          },
  };
};
