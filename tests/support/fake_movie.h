// A full-screen movie for tests that need one playing: the movie library built for the tests
// (tests/data/movie_fake) is bound from a folder of this object's own, which also holds the
// movie "a.mv" (320 x 240, one second); BaseFolder points there while the object lives.
#pragma once

#include <filesystem>
#include <string>

class CFakeMovie {
 public:
  CFakeMovie();
  // Stops the movie, unbinds the library, puts BaseFolder back and removes the folder.
  ~CFakeMovie();
  CFakeMovie(const CFakeMovie&) = delete;
  CFakeMovie& operator=(const CFakeMovie&) = delete;

  // Starts "a.mv" full screen (looping: it never ends by itself); false when it did not start.
  bool PlayFullScreen(bool loop = true);

 private:
  std::filesystem::path dir_;
  std::string savedBase_;
};
