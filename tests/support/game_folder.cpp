/*
 * Gives each test a fresh folder and makes it the engine's BaseFolder, with the file lock and the
 * loose-file table ready. StartDataFiles is a separate step, so a test can first write the files
 * that start-up should find. TearDown takes the layers down in reverse order before deleting the
 * folder.
 */
#include "support/game_folder.h"
#include "support/test_folder.h"

#include <fstream>
#include <iterator>

#include "core/base_folder.h"
#include "platform/platform.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"

void GameFolder::SetUp() {
  Plat_SelectBackend(PlatBackend::Headless);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name both go into the folder name, so different tests running side by side keep
  // apart.
  root_ = Test_Folder(std::string("morva_test_") + info->test_suite_name() + "_" + info->name());
  // Clears what an interrupted run may have left behind.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  BaseFolder = root_.string() + "/";
  FileLock_Init();
  LooseFiles_Create();
}

void GameFolder::TearDown() {
  Archive_Destroy();
  LooseFiles_Destroy();
  FileLock_Delete();
  BaseFolder.clear();
  std::error_code ec;
  // Gives the owner full rights on the root again, in case a test took them away and removal would
  // fail. Folders below it are not changed.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(root_, ec);
}

void GameFolder::StartDataFiles() {
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure.
  for (const char* folder : {"graph", "se", "voice", "bgm"}) ASSERT_TRUE(LooseFiles_RegisterFolder(folder));
  ASSERT_TRUE(Archive_Init());
}

void GameFolder::Write(const std::string& rel, const std::string& content) {
  std::filesystem::path p = root_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << content;
  ASSERT_TRUE(f.good()) << rel;
}

void GameFolder::Write(const std::string& rel, const std::vector<uint8_t>& content) {
  Write(rel, std::string(content.begin(), content.end()));
}

std::string GameFolder::ReadBack(const std::string& rel) const {
  std::ifstream f(root_ / rel, std::ios::binary);
  // The marker tells a missing file from an empty one, which reads as an empty string.
  if (!f) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void GameFolder::Remove(const std::string& rel) { std::filesystem::remove(root_ / rel); }

bool GameFolder::Exists(const std::string& rel) const { return std::filesystem::exists(root_ / rel); }

// Lets the inline Path in the header reach the global without including its header there.
std::string GameFolder::BaseFolder_() { return BaseFolder; }

std::string GameFolder::Open(const std::string& rel, const char* defaultArchive) const {
  DATAFILE* f = DataFile_Open(Path(rel).c_str(), defaultArchive);
  if (!f) return "<none>";
  std::string data(DataFile_GetSize(f), '\0');
  bool ok = DataFile_ReadAll(f, data.data());
  DataFile_Close(f);
  return ok ? data : "<short read>";
}
