/*
 * Starts a script world in a temporary game folder for each save test and takes it down again.
 * ScenarioVersion is pinned to 1000 and put back afterwards, so a test may change it freely. The
 * file helpers read and write raw bytes below save/.
 */
#include "save_fixture.h"

#include <fstream>

#include "vm/script_image.h"
#include "game/save_state.h"

void SaveTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(StartWorld("morva_save_", "saves"));
  SaveState_Init();
  savedVersion_ = ScenarioVersion;
  ScenarioVersion = 1000;
  RecordSeamCalls();
}

void SaveTest::TearDown() {
  Seam_SetHook(nullptr);
  ScenarioVersion = savedVersion_;
  SaveState_FreeBuffers();
  StopWorld();
}

// A zero-length file gives the same empty vector as a missing one.
std::vector<uint8_t> SaveTest::SaveFile(const std::string& name) const {
  std::ifstream f(root_ / "save" / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void SaveTest::WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream f(root_ / "save" / name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool SaveTest::SaveFileExists(const std::string& name) const { return std::filesystem::exists(root_ / "save" / name); }
