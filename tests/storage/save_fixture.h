// A fixture for the saved state and the slots: a temporary game folder (images in graph/, the
// saves in save/), the headless window with graphics started, the script stacks and bindings,
// the system data loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/script_world.h"

class SaveTest : public ScriptWorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The bytes of a file below the save folder; empty when it is missing.
  std::vector<uint8_t> SaveFile(const std::string& name) const;
  void WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  bool SaveFileExists(const std::string& name) const;

  int32_t savedVersion_ = 0;
};
