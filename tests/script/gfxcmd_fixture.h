// A fixture for the graphic-object commands: a temporary game folder (images in graph/), the
// headless window with graphics started, the system data loaded (files marked seen), the
// interpreter ready to run a scenario directly, and animations on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "support/script_world.h"

class GfxCmdTest : public ScriptWorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Graphic definitions (label, text) as the table the creators look names up in.
  void Definitions(const std::vector<std::pair<std::string, std::string>>& defs);

  // Clears the wait state and runs on.
  bool Resume();

  static CDisplayObject* Find(uint32_t id) { return SceneList_FindById(id); }

  int32_t savedConfig_ = 0;
};
