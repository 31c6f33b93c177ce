// Loading the movie library and the host record it works through.
#include <new>

#include <vector>

#include "core/base_folder.h"
#include "core/seam_trace.h"
#include "graphics/gfx_device.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "graphics/movie.h"
#include "graphics/movie_device.h"
#include "graphics/movie_internal.h"
#include "sound/sound_thread.h"
#include "storage/config.h"

MOVIELIBRARY MovieLibrary = {};
MOVIESTATE MovieState;

struct FILMTEXTURE {
  GpuTexturePtr texture;
};

namespace {

FILMTEXTURE* CreateTexture(void*, uint32_t w, uint32_t h) {
  if (!GfxDevice.device || w == 0 || h == 0) return nullptr;
  GpuTexturePtr t;
  if (!Gpu_Succeeded(GfxDevice.device->CreateTexture(w, h, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t)))
    return nullptr;
  return new (std::nothrow) FILMTEXTURE{std::move(t)};
}

uint8_t* LockTexture(void*, FILMTEXTURE* t, uint32_t* pitch) {
  if (!t || !t->texture || !pitch) return nullptr;
  GPULOCKEDRECT locked{};
  if (!Gpu_Succeeded(t->texture->LockRect(0, &locked))) return nullptr;
  *pitch = static_cast<uint32_t>(locked.pitch);
  return locked.bits;
}

void UnlockTexture(void*, FILMTEXTURE* t) {
  if (t && t->texture) t->texture->UnlockRect(0);
}

void ReleaseTexture(void*, FILMTEXTURE* t) { delete t; }

uint32_t Now(void*) { return PlatClock_GetTickCount(); }

FILMHOST Host = {FILMHOST_VERSION,  nullptr,           CreateTexture,        LockTexture,
                 UnlockTexture,     ReleaseTexture,    Movie_OpenSound,      Movie_WriteSound,
                 Movie_QueuedSound, Movie_PlaySound,   Movie_FlushSound,     Movie_SetSoundVolume,
                 Movie_CloseSound,  Now};

template <class F>
bool Resolve(F* out, const char* name) {
  *out = reinterpret_cast<F>(PlatLib_GetExport(MovieState.module, name));
  return *out != nullptr;
}

// Every player: the listed ones, then the full-screen one.
template <class F>
void ForEachPlayer(F f) {
  for (CMoviePlayer* p = MovieState.players; p;) {
    CMoviePlayer* next = p->next;
    f(p);
    p = next;
  }
  if (MovieState.fullScreen) f(MovieState.fullScreen);
}

}  // namespace

FILMHOST* Movie_Host() { return &Host; }

GpuTexturePtr Movie_TextureOf(FILMTEXTURE* texture) { return texture ? texture->texture : nullptr; }

bool Movie_IsLibraryBound() { return MovieLibrary.Create != nullptr; }

// The shell's calls report themselves (core/seam_trace.h) so its tests can follow them.
void Movie_BindLibrary(uintptr_t window, int32_t load) {
  Seam_Call("Movie_BindLibrary", {static_cast<int64_t>(window), load});
  MovieState.window = window;
  MovieState.fullScreen = nullptr;
  if (!load || MovieState.module) return;
  MovieState.module = PlatLib_Load(BaseFolder.c_str(), "FilmSurface.dll");
  if (!MovieState.module) return;
  MOVIELIBRARY l{};
  const bool all = Resolve(&l.Create, "FilmSurface_Create") &&
                   Resolve(&l.CreateByHandle, "FilmSurface_CreateByHandle") &&
                   Resolve(&l.ReferenceTexture, "FilmSurface_ReferenceTexture") &&
                   Resolve(&l.Restore, "FilmSurface_Restore") && Resolve(&l.PreRestore, "FilmSurface_PreRestore") &&
                   Resolve(&l.Destroy, "FilmSurface_Destroy") && Resolve(&l.Play, "FilmSurface_Play") &&
                   Resolve(&l.Stop, "FilmSurface_Stop") && Resolve(&l.Pause, "FilmSurface_Pause") &&
                   Resolve(&l.GetPosition, "FilmSurface_GetPosition") &&
                   Resolve(&l.SetPosition, "FilmSurface_SetPosition") &&
                   Resolve(&l.SetSpeed, "FilmSurface_SetSpeed") && Resolve(&l.SetVolume, "FilmSurface_SetVolume") &&
                   Resolve(&l.IsPlaying, "FilmSurface_IsPlaying") &&
                   Resolve(&l.SetRenderFunction, "FilmSurface_SetRenderFunction") &&
                   Resolve(&l.GetInfo, "FilmSurface_GetInfo");
  if (!all) {
    // A library without every export is no library: nothing may call a missing entry.
    PlatLib_Unload(MovieState.module);
    MovieState.module = nullptr;
    return;
  }
  MovieLibrary = l;
}

void Movie_UnbindLibrary() {
  Seam_Call("Movie_UnbindLibrary");
  Movie_ReleaseFullScreen();
  // Players still listed belong to display objects; their clips are destroyed while the
  // library is still there.
  for (CMoviePlayer* p = MovieState.players; p;) {
    CMoviePlayer* next = p->next;
    for (FILMMOVIE*& c : p->clips)
      if (c) {
        MovieLibrary.Destroy(c);
        c = nullptr;
      }
    p->current = -1;
    p = next;
  }
  MovieLibrary = {};
  // The library stays loaded for the rest of the process: its decoder keeps process-wide
  // tables, which an unload would leave behind unreachable. The handle is kept with it.
  static auto* const kept = new std::vector<PLATLIB*>();  // never destroyed, like the library
  if (MovieState.module) kept->push_back(MovieState.module);
  MovieState.module = nullptr;
}

void Movie_PauseAll(int32_t flag) {
  Seam_Call("Movie_PauseAll", {flag});
  ForEachPlayer([&](CMoviePlayer* p) { p->SetPaused(flag != 0); });
}

void Movie_MuteAll(int32_t flag) {
  Seam_Call("Movie_MuteAll", {flag});
  ForEachPlayer([&](CMoviePlayer* p) {
    p->muted = flag != 0;
    if (p->clips[0]) p->ApplyVolume(0);
  });
}

void Movie_SetVolume(CMoviePlayer* player, int32_t volume) {
  Seam_Call("Movie_SetVolume", {Seam_Ptr(player), volume});
  const int32_t att = Sound_VolumeToAttenuation(volume);
  auto apply = [&](CMoviePlayer* p) {
    p->volume = att;
    for (int i = 0; i < kMovieClips; ++i)
      if (p->clips[i]) p->ApplyVolume(i);
  };
  if (player) apply(player);
  else ForEachPlayer(apply);
}

void Movie_PreRestoreAll() {
  if (!Movie_IsLibraryBound()) return;
  ForEachPlayer([](CMoviePlayer* p) {
    if (p->current >= 0 && p->clips[p->current]) {
      FILMMOVIE* c = p->clips[p->current];
      MovieLibrary.Stop(c);
      p->savedPosition = MovieLibrary.GetPosition(c);
    }
    for (FILMMOVIE* c : p->clips)
      if (c) MovieLibrary.PreRestore(c, &Host);
  });
}

void Movie_RestoreAll() {
  if (!Movie_IsLibraryBound()) return;
  ForEachPlayer([](CMoviePlayer* p) {
    for (int i = 0; i < kMovieClips; ++i)
      if (p->clips[i]) {
        MovieLibrary.Restore(p->clips[i], &Host);
        p->ApplyVolume(i);
      }
    if (p->current >= 0 && p->clips[p->current] && p->playing) {
      MovieLibrary.SetPosition(p->clips[p->current], p->savedPosition);
      MovieLibrary.Play(p->clips[p->current]);
    }
  });
}

CMoviePlayer* Movie_NewPlayer() {
  auto* p = new (std::nothrow) CMoviePlayer();
  if (p) p->volume = Sound_VolumeToAttenuation(SysSettings.movieVolume);
  return p;
}

std::string Movie_ClipPath(const char* name) { return BaseFolder + "movie\\" + name; }
