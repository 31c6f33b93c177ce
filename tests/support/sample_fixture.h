// A test that plays a copy of the built sample game in the harness, with the software graphics
// device and the text system as the story needs them; the settings it changes are put back and
// the copy removed afterwards.
//
//   class SampleStory : public SampleGameTest {
//     void SetUp() override { CopyGame("e2e_sample_story", kSampleWithoutMovieLibrary); }
//   };
//   TEST_F(SampleStory, ...) { StartStory(); h_.Run(100); ... }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "support/harness.h"
#include "support/sample_copy.h"

class SampleGameTest : public ::testing::Test {
 protected:
  // Copies the game into a folder named after name below the test's own (options as
  // SampleGame_Copy takes them).
  void CopyGame(const std::string& name, unsigned options = 0);
  void TearDown() override;
  // Loads and starts the copy with animations on, text mode 0 and text speed 50, then starts
  // the graphics device, the definitions and the text system. The C run-time generator and
  // Util_Random start over first, so pictures that draw from them do not depend on the tests
  // run before.
  void StartStory();

  std::filesystem::path dir_;
  CHarness h_;

 private:
  int32_t savedConfig_ = 0, savedSpeed_ = 0;
};

// The copied game played over several runs, each in a harness of its own, as the program
// starts (animations on): a later run finds what an earlier one saved.
class SampleGameRunsTest : public ::testing::Test {
 protected:
  void CopyGame(const std::string& name, unsigned options = 0);
  void TearDown() override;
  // Ends the run before (if any) and starts a new one.
  void StartRun();

  std::filesystem::path dir_;
  std::unique_ptr<CHarness> h_;

 private:
  int32_t savedConfig_ = 0;
};
