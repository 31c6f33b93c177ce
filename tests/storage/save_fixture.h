// A fixture for the saved state and the slots: a temporary game folder (images in graph/, the
// saves in save/), the headless window with graphics started, the script stacks and bindings,
// the system data loaded, and every call into a stand-in recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/seam_trace.h"
#include "support/script_builder.h"

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A w x h image of one colour as graph/<name>.epa.
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb);
  // Attaches the scenario and points the interpreter at its first instruction, no wait set.
  void Load(const ScriptBuilder& s);
  // Runs up to the next wait; true when the script ended.
  bool Run();

  // The bytes of a file below the save folder; empty when it is missing.
  std::vector<uint8_t> SaveFile(const std::string& name) const;
  void WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  bool SaveFileExists(const std::string& name) const;

  int Count(const std::string& name) const;
  std::vector<SEAMCALL> CallsTo(const std::string& name) const;

  std::filesystem::path root_;
  std::vector<SEAMCALL> calls;
  std::map<std::string, int64_t> answers;
  int32_t savedVersion_ = 0;
};
