// The running test's own folder. The test programs' main (support/test_main.cpp) makes a fresh
// folder under the system's temporary folder for every test, makes it the working folder and
// removes it after the test. Fixtures put their game folders and files below it, so tests running
// side by side, or a second run of the suite beside the first, never share a folder, and nothing
// is left in the build folder.
#pragma once

#include <filesystem>
#include <string>

// name below the running test's own folder (absolute).
inline std::filesystem::path Test_Folder(const std::string& name) { return std::filesystem::current_path() / name; }
