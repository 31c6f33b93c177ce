// A fresh copy of the built sample game (build/game) for a test that plays it or changes its
// files.
//
//   const fs::path dir = SampleGame_TempDir("e2e_sample_story");
//   ASSERT_TRUE(SampleGame_Copy(dir, kSampleWithoutMovieLibrary));
#pragma once

#include <filesystem>
#include <string>

enum : unsigned {
  kSampleWithProgram = 1,          // the program itself too (tests that start it)
  kSampleWithoutMovieLibrary = 2,  // no movie library: the title movie is left out
};

// MORVA_BINARY_DIR/test_tmp/<name>.
std::filesystem::path SampleGame_TempDir(const std::string& name);
// Empties dir (made if missing) and copies every file of the game folder into it but the
// program and, when asked, the movie library. False, with the reason on stderr, when the game
// is not built or a copy fails.
bool SampleGame_Copy(const std::filesystem::path& dir, unsigned options = 0);
// Removes dir and all in it, quietly.
void SampleGame_Remove(const std::filesystem::path& dir);
