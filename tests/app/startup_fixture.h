// The start-up tests' fixture: the headless platform and its virtual clock, a game folder of
// the test's own (the sample game's data files copied in when asked), a single-instance guard
// name and runtime folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "support/test_folder.h"

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The sample game's data files (build/game, without the program) into the game folder.
  void CopySampleGame();
  // The game folder, ending with '/'.
  std::string Folder() const { return folder_.string() + "/"; }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(folder_ / rel); }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> Read(const std::string& rel) const;

  // The program's entry on the game folder with this test's guard name.
  int RunMain();

  const std::vector<PLATBOXRECORD>& Boxes() const { return PlatHeadless_Boxes(); }
  // The sample game's title, and a UTF-8 text, as the engine holds them (Shift-JIS).
  static std::string SampleTitle();
  static std::string Sjis(const char* utf8);

  std::filesystem::path folder_;
  std::string instance_;
  std::unique_ptr<CTestRuntimeFolder> runtime_;  // where the guards' lock files go
};
