// The running test's own folder. The test programs' main (support/test_main.cpp) makes a fresh
// folder under the system's temporary folder for every test, makes it the working folder and
// removes it after the test. Fixtures put their game folders and files below it, so tests running
// side by side, or a second run of the suite beside the first, never share a folder, and nothing
// is left in the build folder.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"

// name below the running test's own folder (absolute).
inline std::filesystem::path Test_Folder(const std::string& name) { return std::filesystem::current_path() / name; }

// For as long as it lives, the user's runtime folder (XDG_RUNTIME_DIR) is a private folder below
// the running test's own: the instance guards the test takes, and those of the programs it
// starts, leave their lock files there rather than in the user's.
class CTestRuntimeFolder {
 public:
  CTestRuntimeFolder() : folder_(Make()), env_("XDG_RUNTIME_DIR", folder_.c_str()) {}

 private:
  static std::string Make() {
    const std::filesystem::path f = Test_Folder("runtime");
    std::filesystem::create_directories(f);
    chmod(f.c_str(), 0700);
    return f.string();
  }
  std::string folder_;
  CScopedEnv env_;
};
