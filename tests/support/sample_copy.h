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

// <name>_<the running test's name> below the running test's own folder (support/test_folder.h).
std::filesystem::path SampleGame_TempDir(const std::string& name);
// Empties dir (made if missing) and copies every file of the game folder into it but the
// program and, when asked, the movie library. False, with the reason on stderr, when the game
// is not built or a copy fails.
bool SampleGame_Copy(const std::filesystem::path& dir, unsigned options = 0);
// Removes dir and all in it, quietly.
void SampleGame_Remove(const std::filesystem::path& dir);

// For tests of the mini-game corner, once the game is started: the script's own set-up runs
// (the cursor and the settings, up to the story's first picture, movie or wait), then it goes
// straight to the corner (the instruction that makes the corner's backdrop, the object of
// "corner_bg"), leaving the story out. False when the loaded script has no such instruction.
bool SampleGame_GoToCorner();
