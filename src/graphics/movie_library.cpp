// Loading the movie library and the host record it works through.
#include <new>
#include <string>

#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/thread.h"
#include "graphics/movie.h"
#include "graphics/movie_device.h"
#include "graphics/movie_internal.h"
#include "sound/sound_thread.h"
#include "storage/config.h"

// A complete set of library entry points is looked up, usually on a loader thread, and copied into
// MovieLibrary by the thread that collects the result. Code that needs the table first calls
// Movie_IsLibraryBound or Movie_UseLibrary, which join a running load. In the other direction the
// library reaches textures, sound and the clock through the Host record. Volume, pause and device
// reset walk the listed players and then the full-screen one. Clips must be destroyed before the
// library is unloaded, because their code lives in it.
MOVIELIBRARY MovieLibrary = {};
MOVIESTATE MovieState;

// The library's header merely declares this type, so the library passes the pointer around and
// cannot look inside.
struct FILMTEXTURE {
  GpuTexturePtr texture;
};

namespace {

FILMTEXTURE* CreateTexture(void*, uint32_t w, uint32_t h) {
  if (!GfxDevice.device || w == 0 || h == 0) return nullptr;
  GpuTexturePtr t;
  // Direct3D keeps managed textures across a device reset, which the host contract promises to the
  // library.
  if (!Gpu_Succeeded(GfxDevice.device->CreateTexture(w, h, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &t)))
    return nullptr;
  return new (std::nothrow) FILMTEXTURE{std::move(t)};
}

uint8_t* LockTexture(void*, FILMTEXTURE* t, uint32_t* pitch) {
  // A null return tells the library that nothing is locked and that it must not unlock.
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

// A 32-bit millisecond count wraps after about 49.7 days; differences taken in unsigned arithmetic
// stay right across the wrap.
uint32_t Now(void*) { return PlatClock_GetTickCount(); }

// The entries are matched to FILMHOST by position, so their order must follow the struct. The
// record is static, so a pointer to it stays valid however long the library keeps it.
FILMHOST Host = {FILMHOST_VERSION,  nullptr,           CreateTexture,        LockTexture,
                 UnlockTexture,     ReleaseTexture,    Movie_OpenSound,      Movie_WriteSound,
                 Movie_QueuedSound, Movie_PlaySound,   Movie_FlushSound,     Movie_SetSoundVolume,
                 Movie_CloseSound,  Now};

// Stores the export even when it is null and reports whether it was found, so that calls can be
// chained with &&.
template <class F>
bool Resolve(PLATLIB* module, F* out, const char* name) {
  *out = reinterpret_cast<F>(PlatLib_GetExport(module, name));
  return *out != nullptr;
}

// The library of folder with every export found; null (nothing left loaded) when it is missing
// or lacks an export: nothing may call a missing entry.
PLATLIB* LoadLibrary(const std::string& folder, MOVIELIBRARY* l) {
  PLATLIB* m = PlatLib_Load(folder.c_str(), "FilmSurface.dll");
  if (!m) return nullptr;
  *l = MOVIELIBRARY{};
  // The chain stops at the first missing export, which leaves the later entries null.
  const bool all = Resolve(m, &l->Create, "FilmSurface_Create") &&
                   Resolve(m, &l->CreateByHandle, "FilmSurface_CreateByHandle") &&
                   Resolve(m, &l->ReferenceTexture, "FilmSurface_ReferenceTexture") &&
                   Resolve(m, &l->Restore, "FilmSurface_Restore") && Resolve(m, &l->PreRestore, "FilmSurface_PreRestore") &&
                   Resolve(m, &l->Destroy, "FilmSurface_Destroy") && Resolve(m, &l->Play, "FilmSurface_Play") &&
                   Resolve(m, &l->Stop, "FilmSurface_Stop") && Resolve(m, &l->Pause, "FilmSurface_Pause") &&
                   Resolve(m, &l->GetPosition, "FilmSurface_GetPosition") &&
                   Resolve(m, &l->SetPosition, "FilmSurface_SetPosition") &&
                   Resolve(m, &l->SetSpeed, "FilmSurface_SetSpeed") && Resolve(m, &l->SetVolume, "FilmSurface_SetVolume") &&
                   Resolve(m, &l->IsPlaying, "FilmSurface_IsPlaying") &&
                   Resolve(m, &l->SetRenderFunction, "FilmSurface_SetRenderFunction") &&
                   Resolve(m, &l->GetInfo, "FilmSurface_GetInfo");
  if (all) return m;
  // The pointers found so far lead into the module being unloaded, so the table is emptied as
  // well.
  PlatLib_Unload(m);
  *l = MOVIELIBRARY{};
  return nullptr;
}

// Loading the library on a thread of its own: mapping the decoder and all it depends on
// takes longer than anything else at start-up, and nothing needs it before the first movie.
struct LOADER {
  // Non-null from the start of a load until FinishLoading has collected it, even when the thread
  // has long ended.
  PLATTHREAD* thread = nullptr;
  std::string folder;   // read by the thread
  PLATLIB* module = nullptr;  // written by the thread, read after it has ended
  // Filled here rather than in MovieLibrary, so the main thread cannot see a half-filled table.
  MOVIELIBRARY entries{};
};
LOADER g_loader;

// Works on g_loader alone. The other side leaves folder, module and entries untouched until it has
// joined the thread, so no lock is needed.
uint32_t LoaderProc(void*) {
  g_loader.module = LoadLibrary(g_loader.folder, &g_loader.entries);
  return 0;
}

// Module and table are set together: a non-null Create entry means that a module is loaded and its
// whole table is usable.
void Install(PLATLIB* module, const MOVIELIBRARY& entries) {
  MovieState.module = module;
  MovieLibrary = entries;
}

// Waits for a load on the loader thread and takes what it found.
void FinishLoading() {
  if (!g_loader.thread) return;
  // Blocks for as long as the load takes. The join also makes the thread's writes to module and
  // entries visible here.
  PlatThread_Join(g_loader.thread, PLAT_INFINITE);
  PlatThread_Close(g_loader.thread);
  g_loader.thread = nullptr;
  // A module that is already installed wins, and the loader's is then unloaded, so that no load is
  // left without an owner.
  if (g_loader.module && !MovieState.module) Install(g_loader.module, g_loader.entries);
  else if (g_loader.module) PlatLib_Unload(g_loader.module);
  g_loader.module = nullptr;
}

void Unload() {
  // Emptied first, so that checks of an entry against null fail from here on instead of calling
  // into unmapped code.
  MovieLibrary = {};
  if (MovieState.module) PlatLib_Unload(MovieState.module);
  MovieState.module = nullptr;
}

// Every player: the listed ones, then the full-screen one.
template <class F>
void ForEachPlayer(F f) {
  for (CMoviePlayer* p = MovieState.players; p;) {
    // The next pointer is read before the call, so f may unlink or delete the player it is given.
    CMoviePlayer* next = p->next;
    f(p);
    p = next;
  }
  if (MovieState.fullScreen) f(MovieState.fullScreen);
}

}  // namespace

FILMHOST* Movie_Host() { return &Host; }

GpuTexturePtr Movie_TextureOf(FILMTEXTURE* texture) { return texture ? texture->texture : nullptr; }

bool Movie_IsLibraryBound() {
  // This question can block: the first caller after a background load began waits here for its
  // end. One entry then stands for the table, since a load delivers all exports or none.
  FinishLoading();
  return MovieLibrary.Create != nullptr;
}

void Movie_BeginLoadingLibrary() {
  if (MovieState.module || g_loader.thread) return;
  // The thread gets its own copy of the folder, so a later change of BaseFolder cannot race with
  // it.
  g_loader.folder = BaseFolder;
  g_loader.module = nullptr;
  g_loader.thread = PlatThread_Start(LoaderProc, nullptr);
  // Without a thread the first movie loads it.
}

bool Movie_UseLibrary() {
  // A background load is collected first; the library is loaded here, on the calling thread, if
  // that brought nothing and movies are wanted.
  FinishLoading();
  if (!MovieLibrary.Create && MovieState.wanted) {
    MOVIELIBRARY l;
    if (PLATLIB* m = LoadLibrary(BaseFolder, &l)) Install(m, l);
  }
  return MovieLibrary.Create != nullptr;
}

void Movie_ReleaseLibraryWhenUnused() {
  if (MovieState.holds > 0 || MovieState.liveClips > 0 || g_loader.thread || !MovieState.module) return;
  Unload();
}

// While such an object lives, Movie_ReleaseLibraryWhenUnused leaves the library loaded. Holds
// nest: with two alive, the first destructor lowers the count to 1 and does nothing more, the
// second reaches 0 and tries the unload.
MOVIELIBRARYHOLD::MOVIELIBRARYHOLD() { ++MovieState.holds; }
MOVIELIBRARYHOLD::~MOVIELIBRARYHOLD() {
  if (--MovieState.holds == 0) Movie_ReleaseLibraryWhenUnused();
}

void Movie_BindLibrary(uintptr_t window, int32_t load) {
  MovieState.window = window;
  MovieState.fullScreen = nullptr;
  if (!load) return;
  MovieState.wanted = true;
  Movie_BeginLoadingLibrary();
}

void Movie_UnbindLibrary() {
  // The full-screen movie goes first because its Release still calls the library's Destroy.
  Movie_ReleaseFullScreen();
  // Players still listed belong to display objects; their clips are destroyed while the
  // library is still there.
  for (CMoviePlayer* p = MovieState.players; p;) {
    CMoviePlayer* next = p->next;
    for (FILMMOVIE*& c : p->clips)
      if (c) {
        MovieLibrary.Destroy(c);
        c = nullptr;
        --MovieState.liveClips;
      }
    // With current at -1 the position, pause and frame functions return early, so a display object
    // can keep its emptied player.
    p->current = -1;
    p = next;
  }
  MovieState.wanted = false;
  // A load still running is joined and installed, so that the Unload below frees it too.
  FinishLoading();
  Unload();
}

void Movie_PauseAll(int32_t flag) {
  ForEachPlayer([&](CMoviePlayer* p) { p->SetPaused(flag != 0); });
}

void Movie_MuteAll(int32_t flag) {
  ForEachPlayer([&](CMoviePlayer* p) {
    // The player's own volume is left as it is, so unmuting brings it back through ApplyVolume.
    p->muted = flag != 0;
    if (p->clips[0]) p->ApplyVolume(0);
  });
}

void Movie_SetVolume(CMoviePlayer* player, int32_t volume) {
  const int32_t att = Sound_VolumeToAttenuation(volume);
  auto apply = [&](CMoviePlayer* p) {
    p->volume = att;
    // Clips not yet playing get the volume too. On a muted player ApplyVolume keeps sending
    // silence, and the stored value counts once it is unmuted.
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
      // Stopped before the position is read, so the clip cannot run on past the saved value.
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
        // Device resources come back before the seek and the play below, which may need them to
        // produce a picture.
        MovieLibrary.Restore(p->clips[i], &Host);
        p->ApplyVolume(i);
      }
    // A player whose last clip has ended keeps its resources but is not started again.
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
