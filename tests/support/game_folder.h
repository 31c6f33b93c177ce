// A temporary program folder for tests that read game data: BaseFolder points at it, and the
// data-file layer is started and stopped the way the engine does it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the loose-file folders and indexes archive.ini, as start-up does.
  void StartDataFiles();
  // Writes a file below the folder (parents made); rel uses '/'.
  void Write(const std::string& rel, const std::string& content);
  void Write(const std::string& rel, const std::vector<uint8_t>& content);
  void Remove(const std::string& rel);
  std::string ReadBack(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  // The path the engine would build: BaseFolder + rel (rel may use '\').
  std::string Path(const std::string& rel) const { return BaseFolder_() + rel; }
  // Opens through DataFile_Open and reads the file whole; "<none>" when it is not found.
  std::string Open(const std::string& rel, const char* defaultArchive = nullptr) const;

  std::filesystem::path root_;

 private:
  static std::string BaseFolder_();
};
