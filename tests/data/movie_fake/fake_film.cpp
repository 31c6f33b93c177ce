// A movie library for the engine's tests: movies are small text files
// "width height u v duration [stuck]"; a movie's position follows the host clock while it plays
// (a stuck one never moves; one marked "notexture" has no texture). Every call is logged; FakeFilm_* lets the test look inside.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "graphics/movie_api.h"

namespace {

// The object behind each FILMMOVIE handle: Make casts it out and M casts it back. host is
// borrowed, so it must outlive the movie, because Position and FilmSurface_Destroy still call
// through it.
struct Movie {
  int id;
  FILMHOST* host;
  MOVIECREATEINFO info;
  bool stuck;
  bool playing = false;
  // Seconds banked at the last stop or seek; the run in progress is added from since, a host clock
  // reading in milliseconds.
  double base = 0.0;
  uint32_t since = 0;
  FILMTEXTURE* texture = nullptr;
  FilmRenderFunction render = nullptr;
};

// Live movies by id. Ids are not reused, so a lookup of a destroyed movie finds nothing.
std::map<int, Movie*> Movies;
std::string Log;
int NextId = 1;

void Note(const char* what, const Movie* m, const std::string& extra = "") {
  Log += what;
  Log += "(" + std::to_string(m ? m->id : 0);
  if (!extra.empty()) Log += "," + extra;
  Log += ") ";
}

// With base 2.0, since 1000 and a clock of 2500 the answer is 3.5. Nothing caps it at the
// duration.
double Position(const Movie* m) {
  if (!m->playing || m->stuck) return m->base;
  return m->base + static_cast<double>(m->host->now(m->host->context) - m->since) / 1000.0;
}

FILMMOVIE* Make(FILMHOST* host, const std::string& text) {
  float w = 0, h = 0, u = 0, v = 0;
  double d = 0;
  char word[16] = {};
  // The sixth word is optional, so five matches are enough. Empty text matches none, which is how
  // an unreadable file ends as a null movie.
  const int n = std::sscanf(text.c_str(), "%f %f %f %f %lf %15s", &w, &h, &u, &v, &d, word);
  if (n < 5 || !host || host->version != FILMHOST_VERSION) return nullptr;
  auto* m = new Movie{NextId++, host, {w, h, u, v, d}, std::strcmp(word, "stuck") == 0};
  // The movie fills only the share u of its texture, so the full width is w / u rounded to
  // nearest: 100 / 0.78 = 128.2 gives 128. A share of 0 takes the movie's own width.
  const uint32_t tw = u > 0 ? static_cast<uint32_t>(w / u + 0.5f) : static_cast<uint32_t>(w);
  const uint32_t th = v > 0 ? static_cast<uint32_t>(h / v + 0.5f) : static_cast<uint32_t>(h);
  if (std::strcmp(word, "notexture") != 0) m->texture = host->createTexture(host->context, tw, th);
  if (m->texture) {
    // Every texel in the movie's own colour: blue = id.
    uint32_t pitch = 0;
    if (uint8_t* bits = host->lockTexture(host->context, m->texture, &pitch)) {
      for (uint32_t y = 0; y < th; ++y)
        for (uint32_t x = 0; x < tw; ++x) {
          // Rows step by the pitch in bytes, which can be larger than 4 * tw.
          uint8_t* p = bits + y * pitch + 4 * x;
          // The cast wraps at 256: id 7 gives 280, stored as 24.
          p[0] = static_cast<uint8_t>(m->id * 40);
          p[1] = 0x80;
          p[2] = 0x20;
          p[3] = 0xFF;
        }
      host->unlockTexture(host->context, m->texture);
    }
  }
  Movies[m->id] = m;
  return reinterpret_cast<FILMMOVIE*>(m);
}

Movie* M(FILMMOVIE* f) { return reinterpret_cast<Movie*>(f); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) FILMMOVIE* FilmSurface_Create(FILMHOST* host, const char* path, int32_t flags) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char buf[256] = {};
    // fread fills buf while the arguments are evaluated, before assign copies from it. At most 255
    // bytes of the file count.
    text.assign(buf, std::fread(buf, 1, sizeof buf - 1, f));
    std::fclose(f);
  }
  FILMMOVIE* m = Make(host, text);
  // A refused movie is logged with id 0.
  Log += "Create(" + std::to_string(m ? M(m)->id : 0) + "," + std::to_string(flags) + ") ";
  return m;
}

__attribute__((visibility("default"))) FILMMOVIE* FilmSurface_CreateByHandle(FILMHOST* host, const char* name,
                                                                             int32_t fd, uint32_t offset,
                                                                             int32_t flags) {
  char buf[256] = {};
  const ssize_t n = fd >= 0 ? pread(fd, buf, sizeof buf - 1, offset) : -1;
  // The descriptor is closed even when the movie is refused, so the caller must not use it again.
  if (fd >= 0) close(fd);
  FILMMOVIE* m = Make(host, n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string());
  Log += "CreateByHandle(" + std::to_string(m ? M(m)->id : 0) + "," + name + "," + std::to_string(flags) + ") ";
  return m;
}

__attribute__((visibility("default"))) FILMTEXTURE* FilmSurface_ReferenceTexture(FILMMOVIE* f) {
  return M(f)->texture;
}
__attribute__((visibility("default"))) int32_t FilmSurface_Restore(FILMMOVIE* f, FILMHOST*) {
  Note("Restore", M(f));
  return 1;
}
__attribute__((visibility("default"))) void FilmSurface_PreRestore(FILMMOVIE* f, FILMHOST*) { Note("PreRestore", M(f)); }
// Logging, releasing the texture and erasing the entry all read m, so the delete comes last.
__attribute__((visibility("default"))) void FilmSurface_Destroy(FILMMOVIE* f) {
  Movie* m = M(f);
  Note("Destroy", m);
  if (m->texture) m->host->releaseTexture(m->host->context, m->texture);
  Movies.erase(m->id);
  delete m;
}
__attribute__((visibility("default"))) void FilmSurface_Play(FILMMOVIE* f) {
  Movie* m = M(f);
  Note("Play", m);
  // Restamping since on a running movie would drop the time played since base was banked.
  if (m->playing) return;
  m->playing = true;
  m->since = m->host->now(m->host->context);
}
__attribute__((visibility("default"))) void FilmSurface_Stop(FILMMOVIE* f) {
  Movie* m = M(f);
  Note("Stop", m);
  // Must come before playing is cleared, or Position would return the old base and lose the
  // current run.
  m->base = Position(m);
  m->playing = false;
}
// Appears in the log as Stop.
__attribute__((visibility("default"))) void FilmSurface_Pause(FILMMOVIE* f) { FilmSurface_Stop(f); }
__attribute__((visibility("default"))) double FilmSurface_GetPosition(FILMMOVIE* f) { return Position(M(f)); }
__attribute__((visibility("default"))) void FilmSurface_SetPosition(FILMMOVIE* f, double s) {
  Movie* m = M(f);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", s);
  Note("SetPosition", m, text);
  m->base = s;
  // Restarts the count, so time played before the seek is not added to the new position.
  m->since = m->host->now(m->host->context);
}
__attribute__((visibility("default"))) void FilmSurface_SetSpeed(FILMMOVIE*, double) {}
__attribute__((visibility("default"))) void FilmSurface_SetVolume(FILMMOVIE* f, int32_t v) {
  Note("SetVolume", M(f), std::to_string(v));
}
#ifndef FAKE_FILM_NO_ISPLAYING
// A stuck movie still answers 1 after Play, though its position stands still.
__attribute__((visibility("default"))) int32_t FilmSurface_IsPlaying(FILMMOVIE* f) { return M(f)->playing; }
#endif
__attribute__((visibility("default"))) void FilmSurface_SetRenderFunction(FILMMOVIE* f, FilmRenderFunction fn) {
  Note("SetRenderFunction", M(f));
  M(f)->render = fn;
}
__attribute__((visibility("default"))) void FilmSurface_GetInfo(FILMMOVIE* f, MOVIECREATEINFO* info) {
  *info = M(f)->info;
}

// ---- for the test ----
__attribute__((visibility("default"))) const char* FakeFilm_Log() { return Log.c_str(); }
// Invalidates a pointer obtained earlier from FakeFilm_Log.
__attribute__((visibility("default"))) void FakeFilm_ClearLog() { Log.clear(); }
__attribute__((visibility("default"))) int32_t FakeFilm_Alive() { return static_cast<int32_t>(Movies.size()); }
// Null means either an unknown id or a movie without a texture.
__attribute__((visibility("default"))) FILMTEXTURE* FakeFilm_Texture(int32_t id) {
  auto it = Movies.find(id);
  return it == Movies.end() ? nullptr : it->second->texture;
}
// Calls movie id's render function with its texture, as the library does with a new frame.
__attribute__((visibility("default"))) int32_t FakeFilm_Render(int32_t id) {
  auto it = Movies.find(id);
  // -1 stands for an unknown id or no render function; otherwise the function's own answer is
  // returned.
  if (it == Movies.end() || !it->second->render) return -1;
  const Movie* m = it->second;
  return m->render(m->texture, m->info.width, m->info.height, m->info.u, m->info.v);
}
}
