// A fixture for the graphic-object commands: a temporary game folder (images in graph/), the
// headless window with graphics started, the system data loaded (files marked seen), the
// interpreter ready to run a scenario directly, animations on, and every call into a
// stand-in recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "support/script_builder.h"

class GfxCmdTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A w x h image of one colour as graph/<name>.epa.
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb);
  // Graphic definitions (label, text) as the table the creators look names up in.
  void Definitions(const std::vector<std::pair<std::string, std::string>>& defs);

  // Attaches the scenario and points the interpreter at its first instruction, no wait set.
  void Load(const ScriptBuilder& s);
  // Runs up to the next wait; true when the script ended.
  bool Run();
  // Clears the wait state and runs on.
  bool Resume();

  int Count(const std::string& name) const;
  std::vector<SEAMCALL> CallsTo(const std::string& name) const;
  // A recorded call's argument as the text it points at (stand-ins report names by address).
  static std::string Text(int64_t address) { return reinterpret_cast<const char*>(address); }

  static CDisplayObject* Find(uint32_t id) { return SceneList_FindById(id); }

  std::filesystem::path root_;
  std::vector<SEAMCALL> calls;
  std::map<std::string, int64_t> answers;
  int32_t savedConfig_ = 0;
};
