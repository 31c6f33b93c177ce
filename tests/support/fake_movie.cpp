/*
 * Prepares a folder with the library and the movie, points BaseFolder at it and only then binds,
 * so the lookup finds this copy. The destructor undoes it in reverse, stopping playback before the
 * library goes.
 */
#include "support/fake_movie.h"

#include <fstream>

#include "core/base_folder.h"
#include "graphics/movie.h"
#include "platform/window.h"
#include "support/test_folder.h"

CFakeMovie::CFakeMovie() {
  dir_ = Test_Folder("movie_game");
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "movie");
  const std::filesystem::path library = std::filesystem::path(MORVA_BINARY_DIR) / "test_plugins" / "film_fake.so";
  std::filesystem::copy_file(library, dir_ / "FilmSurface.so", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(dir_ / "movie" / "a.mv") << "320 240 1 1 1.0";
  savedBase_ = BaseFolder;
  BaseFolder = dir_.string() + "/";
  // Drops a binding made earlier, so the next call binds afresh.
  Movie_UnbindLibrary();
  Movie_BindLibrary(PlatWindow_Exists() ? PlatWindow_Handle() : 0, 1);
}

CFakeMovie::~CFakeMovie() {
  Movie_StopFullScreen();
  Movie_UnbindLibrary();
  BaseFolder = savedBase_;
  std::error_code ec;
  // The error-code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

bool CFakeMovie::PlayFullScreen(bool loop) { return Movie_PlayFullScreen("a.mv", loop ? 1 : 0); }
