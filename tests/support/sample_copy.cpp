/*
 * Prepares a private copy of the built sample game for a test, removes it again, and can move the
 * loaded script straight to the mini-game corner. The copying works on files alone, while the jump
 * changes the interpreter's global state and so needs a loaded script.
 */
#include "support/sample_copy.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "script/interpreter.h"
#include "vm/script_image.h"

namespace fs = std::filesystem;

fs::path SampleGame_TempDir(const std::string& name) {
  // Tests run side by side: each gets a folder of its own.
  std::string leaf = name;
  // Outside a running test there is no test info, and the name is used alone.
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
    leaf += std::string("_") + info->name();
  return Test_Folder(leaf);
}

bool SampleGame_Copy(const fs::path& dir, unsigned options) {
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  if (!fs::exists(game / "archive.dat") || !fs::exists(game / "morva")) {
    std::fprintf(stderr, "the sample game is not built into %s\n", game.c_str());
    return false;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  for (const auto& entry : fs::directory_iterator(game)) {
    // Subfolders are not copied, just the files directly in the game folder.
    if (!entry.is_regular_file()) continue;
    const fs::path name = entry.path().filename();
    if (name == "morva" && !(options & kSampleWithProgram)) continue;
    if (name == "FilmSurface.so" && (options & kSampleWithoutMovieLibrary)) continue;
    if (!fs::copy_file(entry.path(), dir / name, fs::copy_options::overwrite_existing, ec)) {
      std::fprintf(stderr, "cannot copy %s: %s\n", entry.path().c_str(), ec.message().c_str());
      return false;
    }
  }
  return true;
}

void SampleGame_Remove(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

bool SampleGame_GoToCorner() {
  const uint8_t* corner = nullptr;
  SCRIPTINSTR in;
  // Decodes from the start of the code, one instruction to the next, until the first match or
  // until decoding fails. This search comes before anything is executed, so a script without the
  // corner leaves the interpreter state unchanged.
  for (const uint8_t* p = Script_GetCodeStart(); !corner && Script_Decode(p, &in); p = in.next) {
    const char* file = in.code == 0x04000004u ? Script_GetFileName(static_cast<int32_t>(Script_OperandWord(in, 1))) : nullptr;
    if (file && std::strcmp(file, "corner_bg") == 0) corner = p;
  }
  if (!corner) {
    std::fprintf(stderr, "the sample game's script has no mini-game corner\n");
    return false;
  }
  // The script's own set-up (the run count, the cursor, the settings) runs up to the story's
  // first picture or movie, or the first wait.
  INTERPRETERSTATE& s = InterpreterState;
  // The instruction that stops the loop is decoded but not executed, so the story's first picture
  // or movie is not started.
  while (s.ip && s.waitState == kWaitRun && Script_Decode(s.ip, &in) && in.code != 0x04000004u &&
         in.code != 0x05030002u)
    s.ip = Script_ExecuteOne(s.ip, &s.waitState, &s.contextFlags);
  s.ip = corner;
  // The set-up may have stopped at a wait, which would otherwise still hold at the corner.
  s.waitState = kWaitRun;
  return true;
}
