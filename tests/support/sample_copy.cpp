#include "support/sample_copy.h"

#include <cstdio>

namespace fs = std::filesystem;

fs::path SampleGame_TempDir(const std::string& name) { return fs::path(MORVA_BINARY_DIR) / "test_tmp" / name; }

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
