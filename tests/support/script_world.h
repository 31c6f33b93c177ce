// A base for fixtures that run scenarios against the whole engine: a temporary game folder
// (images in graph/), the system data loaded, the headless window with graphics started, the
// script stacks and input events made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/script_builder.h"

class ScriptWorldTest : public ::testing::Test {
 protected:
  // The folder below the temporary directory is named <folderPrefix><suite>_<test>; title names
  // the window and the graphics start-up. Fatal failures end the caller's SetUp.
  void StartWorld(const std::string& folderPrefix, const char* title);
  // Undoes StartWorld and removes the folder.
  void StopWorld();

  // A w x h image of one colour as graph/<name>.epa.
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb);
  // Attaches the scenario and points the interpreter at its first instruction, no wait set.
  void Load(const ScriptBuilder& s);
  // Runs up to the next wait; true when the script ended.
  bool Run();

  std::filesystem::path root_;
};
