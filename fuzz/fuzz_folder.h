// A folder of this process's own below the system's temporary folder, removed when the process
// ends: two runs of the replays side by side never share one, and none is left behind.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz {

inline std::filesystem::path Folder(const std::string& name) {
  struct MADE {
    std::vector<std::filesystem::path> folders;
    ~MADE() {
      std::error_code ec;
      for (const std::filesystem::path& f : folders) std::filesystem::remove_all(f, ec);
    }
  };
  static MADE made;
  const std::filesystem::path f = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  if (made.folders.empty() || made.folders.back() != f) made.folders.push_back(f);
  return f;
}

}  // namespace fuzz
