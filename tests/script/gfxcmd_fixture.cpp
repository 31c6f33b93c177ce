/*
 * Gives the graphic-command tests a common start and undoes it afterwards. SetUp builds the world
 * first, then saves the config flags before it turns animations on. TearDown puts the flags back
 * and deletes the two motion managers, whose slots point at scene objects, before the world stops.
 * Resume ends a wait by hand, without its condition being met.
 */
#include "gfxcmd_fixture.h"

#include "app/frame_dispatch.h"
#include "graphics/graphic_def.h"
#include "graphics/motion.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/graphic_bin_writer.h"

void GfxCmdTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(StartWorld("morva_gfxcmd_", "gfxcmd"));
  FrameDispatch_Reset();
  ScreenEffectRecords = SCREENEFFECTRECORDS{};
  savedConfig_ = ConfigFlags;
  ConfigFlags |= kConfigAnimations;
  RecordSeamCalls();
}

void GfxCmdTest::TearDown() {
  Seam_SetHook(nullptr);
  ConfigFlags = savedConfig_;
  delete ScriptMotions;
  ScriptMotions = nullptr;
  delete LayerEffectMotions;
  LayerEffectMotions = nullptr;
  StopWorld();
}

void GfxCmdTest::Definitions(const std::vector<std::pair<std::string, std::string>>& defs) {
  GraphicBinWriter w;
  for (const auto& [label, text] : defs) ASSERT_TRUE(w.Add(label, text)) << label;
  const std::vector<uint8_t> image = w.Build();
  ASSERT_TRUE(GraphicDefs_LoadTable(image.data(), image.size()));
}

bool GfxCmdTest::Resume() {
  InterpreterState.waitState = 0;
  return Run();
}
