// Stand-ins for opening movie objects until movie playback exists: no movie opens, so a
// movie-class display object is not created.
#include "sound/movie_player.h"

CMoviePlayer* Movie_OpenImage(const char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t, int32_t) {
  return nullptr;
}

CMoviePlayer* Movie_OpenList(const char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) { return nullptr; }
