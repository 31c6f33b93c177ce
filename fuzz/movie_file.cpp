// Fuzz target: arbitrary bytes as a movie file for the project's movie library, opened from a
// descriptor at an offset (as from an archive), then played for a few pictures, sought and
// destroyed. The host keeps its textures in memory and takes the sound.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/library.h"
#include "graphics/movie_api.h"

// Plays the input through the movie library, using callbacks that stand in for a game's textures,
// sound and clock. The library is loaded once and its exports are kept in a shared table, while
// each input gets its own temporary file and movie object. Create must succeed before the other
// calls, and destroy comes last. Time moves only when the play loop advances the shared tick
// counter, so playback does not depend on real time.
struct FILMTEXTURE {
  std::vector<uint8_t> px;
  uint32_t w, h;
};

namespace {

uint32_t Ticks = 0;

FILMTEXTURE* Create(void*, uint32_t w, uint32_t h) {
  // Empty or oversized pictures get null, which caps one texture at 4096 * 4096 * 4 bytes, or 64
  // MiB.
  if (w == 0 || h == 0 || w > 4096 || h > 4096) return nullptr;
  return new FILMTEXTURE{std::vector<uint8_t>(size_t{w} * h * 4), w, h};
}
uint8_t* Lock(void*, FILMTEXTURE* t, uint32_t* pitch) {
  *pitch = t->w * 4;
  return t->px.data();
}
void Unlock(void*, FILMTEXTURE*) {}
void Release(void*, FILMTEXTURE* t) { delete t; }
// The address serves only as a non-null handle; none of the sound callbacks here reads through it.
FILMSOUND* OpenSound(void*) { return reinterpret_cast<FILMSOUND*>(&Ticks); }
uint32_t WriteSound(FILMSOUND*, const int16_t* s, uint32_t n) {
  // Reading the last 16-bit value of n stereo frames lets a sanitizer notice a buffer shorter than
  // promised; volatile keeps the read from being optimised away.
  volatile int16_t sink = n ? s[2 * n - 1] : 0;
  (void)sink;
  // Taking only half makes the caller deal with partial writes: 100 frames offered, 50 accepted.
  return n / 2;
}
uint32_t Queued(FILMSOUND*) { return 100; }
void PlaySound(FILMSOUND*, int32_t) {}
void Flush(FILMSOUND*) {}
void Volume(FILMSOUND*, int32_t) {}
void CloseSound(FILMSOUND*) {}
uint32_t Now(void*) { return Ticks; }

FILMHOST Host = {FILMHOST_VERSION, nullptr, Create,  Lock,   Unlock, Release,    OpenSound,
                 WriteSound,       Queued,  PlaySound, Flush, Volume, CloseSound, Now};

struct LIB {
  PLATLIB* module = nullptr;  // kept for the whole run
  PFN_FilmSurface_CreateByHandle create = nullptr;
  PFN_FilmSurface_Play play = nullptr;
  PFN_FilmSurface_GetPosition position = nullptr;
  PFN_FilmSurface_SetPosition seek = nullptr;
  PFN_FilmSurface_ReferenceTexture texture = nullptr;
  PFN_FilmSurface_Destroy destroy = nullptr;
};

// The static initialiser runs on the first call only. If the library does not load, the pointers
// stay null and each input returns early.
const LIB& Lib() {
  static LIB lib = [] {
    LIB l;
    PLATLIB* m = PlatLib_Load(MORVA_BINARY_DIR, "FilmSurface.so");
    if (!m) return l;
    l.module = m;
    l.create = reinterpret_cast<PFN_FilmSurface_CreateByHandle>(PlatLib_GetExport(m, "FilmSurface_CreateByHandle"));
    l.play = reinterpret_cast<PFN_FilmSurface_Play>(PlatLib_GetExport(m, "FilmSurface_Play"));
    l.position = reinterpret_cast<PFN_FilmSurface_GetPosition>(PlatLib_GetExport(m, "FilmSurface_GetPosition"));
    l.seek = reinterpret_cast<PFN_FilmSurface_SetPosition>(PlatLib_GetExport(m, "FilmSurface_SetPosition"));
    l.texture = reinterpret_cast<PFN_FilmSurface_ReferenceTexture>(PlatLib_GetExport(m, "FilmSurface_ReferenceTexture"));
    l.destroy = reinterpret_cast<PFN_FilmSurface_Destroy>(PlatLib_GetExport(m, "FilmSurface_Destroy"));
    return l;
  }();
  return lib;
}

}  // namespace

// The sample game's title movie (from the first Matroska header in movie.dat), cut short.
std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::ifstream in(std::string(MORVA_BINARY_DIR) + "/game/movie.dat", std::ios::binary);
  const std::vector<uint8_t> dat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t magic[4] = {0x1A, 0x45, 0xDF, 0xA3};
  // Adding to i rather than subtracting from the size avoids unsigned wrap when the file is
  // missing or shorter than four bytes.
  for (size_t i = 0; i + 4 <= dat.size(); ++i)
    if (std::equal(magic, magic + 4, dat.begin() + static_cast<ptrdiff_t>(i)))
      return {std::vector<uint8_t>(dat.begin() + static_cast<ptrdiff_t>(i),
                                   dat.begin() + static_cast<ptrdiff_t>(std::min(dat.size(), i + 24000)))};
  return {};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LIB& l = Lib();
  if (!l.create || !l.play || !l.position || !l.seek || !l.texture || !l.destroy) return 0;
  char path[] = "/tmp/morva_fuzz_movieXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  // The name goes at once, but the open descriptor keeps the data until it is closed, so no files
  // pile up over many inputs.
  unlink(path);
  const uint8_t pad[3] = {1, 2, 3};  // the movie starts past these, as inside an archive
  bool written = write(fd, pad, sizeof pad) == static_cast<ssize_t>(sizeof pad) &&
                 (size == 0 || write(fd, data, size) == static_cast<ssize_t>(size));
  if (!written) {
    close(fd);
    return 0;
  }
  FILMMOVIE* m = l.create(&Host, "fuzz", fd, sizeof pad, 0);
  if (!m) return 0;
  l.play(m);
  for (int i = 0; i < 8; ++i) {
    // Eight steps of 70 bring the clock 560 ticks forward per input; it is not reset between
    // inputs.
    Ticks += 70;
    l.position(m);
    l.texture(m);
  }
  l.seek(m, 0.3);
  l.position(m);
  l.destroy(m);
  return 0;
}
