/*
 * Two test fixtures that play a copied sample game with graphics: one with a single harness for
 * the whole test, one with a new harness for each run. CopyGame comes first, as it saves the
 * settings that TearDown writes back; StartStory or StartRun then loads the scripts, starts the
 * window and brings up graphics and definitions.
 */
#include "support/sample_fixture.h"

#include "core/util.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/crt.h"
#include "core/sys_settings.h"
#include "text/text_system.h"
#include "ui/menu_panel.h"
#include "ui/read_control.h"
#include "ui/touch.h"

void SampleGameTest::CopyGame(const std::string& name, unsigned options) {
  savedConfig_ = ConfigFlags;
  savedSpeed_ = SysSettings.textSpeed;
  dir_ = SampleGame_TempDir(name);
  ASSERT_TRUE(SampleGame_Copy(dir_, options));
}

void SampleGameTest::TearDown() {
  // What the story leaves standing when a test ends it early: the top-edge menu, the patting
  // scene, a mode of read control.
  MenuPanels_DestroyAll();
  Touch_End();
  ReadControl = 0;
  ConfigFlags = savedConfig_;
  SysSettings.textSpeed = savedSpeed_;
  TextSys_Shutdown();
  Gfx_Shutdown();
  GraphicDefs_Free();
  SampleGame_Remove(dir_);
}

void SampleGameTest::StartStory() {
  Crt_Srand(1);
  Util_TestHook_ResetRandom();
  ASSERT_TRUE(h_.LoadFolder(dir_.string()));
  // Set before Start, so the script begins with these flags. For example, 0xA3 becomes 0x10000003.
  ConfigFlags = (ConfigFlags | 0x10000000) & ~0xF0;  // animations on, text mode 0
  SysSettings.textSpeed = 50;
  ASSERT_TRUE(h_.Start());
  GfxDevice_BindSettings(GFXSETTINGS{});
  ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
  GraphicDefs_LoadFile();
  TextSys_Init();
}

void SampleGameRunsTest::CopyGame(const std::string& name, unsigned options) {
  savedConfig_ = ConfigFlags;
  dir_ = SampleGame_TempDir(name);
  ASSERT_TRUE(SampleGame_Copy(dir_, options));
}

void SampleGameRunsTest::TearDown() {
  // The harness goes first, closing the window and data files before graphics and the folder are
  // taken away.
  h_.reset();
  ConfigFlags = savedConfig_;
  ReadControl = 0;
  Gfx_Shutdown();
  GraphicDefs_Free();
  SampleGame_Remove(dir_);
}

void SampleGameRunsTest::StartRun() {
  // The first run has no graphics or definitions to take down. The folder is not copied again, so
  // saved files carry over.
  if (h_) {
    Gfx_Shutdown();
    GraphicDefs_Free();
  }
  h_ = std::make_unique<CHarness>();
  ASSERT_TRUE(h_->LoadFolder(dir_.string()));
  ConfigFlags |= 0x10000000;
  ASSERT_TRUE(h_->Start());
  GfxDevice_BindSettings(GFXSETTINGS{});
  ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
  GraphicDefs_LoadFile();
}
