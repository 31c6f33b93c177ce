// The contract between the engine and the movie library (FilmSurface.so): the host record the
// engine hands the library in place of a device, the information record, and the library's
// exports. The library includes this header only and links no engine code.
//
// - Exports have C linkage under the names below, so the engine finds them with one lookup.
// - Textures come from the host: A8R8G8B8 of the picture's size, kept across a device reset,
//   written between lock and unlock. The library only ever hands back what the host made.
// - Sound goes to a host stream of 44,100 Hz 16-bit stereo that the engine mixes.
// - Time is the host's millisecond clock: a headless run is the same on every machine.
// - The library does its work inside the calls the engine makes on the main thread; the
//   render function, too, is called only from inside FilmSurface_GetPosition or
//   FilmSurface_ReferenceTexture.
#pragma once

#include <cstdint>

extern "C" {

struct FILMTEXTURE;  // the host's texture
struct FILMSOUND;    // the host's sound stream

inline constexpr uint32_t FILMHOST_VERSION = 1;

struct FILMHOST {
  uint32_t version;  // FILMHOST_VERSION
  void* context;
  // A texture of w x h pixels; null when none can be made.
  FILMTEXTURE* (*createTexture)(void* context, uint32_t w, uint32_t h);
  // Rows of 4-byte B, G, R, A pixels, pitch bytes apart; null on failure (no unlock then).
  uint8_t* (*lockTexture)(void* context, FILMTEXTURE* texture, uint32_t* pitch);
  void (*unlockTexture)(void* context, FILMTEXTURE* texture);
  void (*releaseTexture)(void* context, FILMTEXTURE* texture);
  // A stopped, empty stream of 44,100 Hz 16-bit stereo; null when there is no sound.
  FILMSOUND* (*openSound)(void* context);
  // Queues up to frames interleaved frames; returns how many were taken (the rest does not fit
  // now).
  uint32_t (*writeSound)(FILMSOUND* sound, const int16_t* samples, uint32_t frames);
  // Frames queued and not yet played.
  uint32_t (*queuedSound)(FILMSOUND* sound);
  void (*playSound)(FILMSOUND* sound, int32_t play);
  // Drops what is queued (a seek).
  void (*flushSound)(FILMSOUND* sound);
  void (*setSoundVolume)(FILMSOUND* sound, int32_t hundredthsDb);
  void (*closeSound)(FILMSOUND* sound);
  // Milliseconds; only differences count.
  uint32_t (*now)(void* context);
};

// Filled by FilmSurface_GetInfo. 24 bytes.
struct MOVIECREATEINFO {
  float width, height;  // the picture in pixels
  float u, v;           // how far the picture reaches into its texture (0-1)
  double duration;      // seconds
};
static_assert(sizeof(MOVIECREATEINFO) == 24);

struct FILMMOVIE;  // a movie of the library
using FilmRenderFunction = int32_t (*)(FILMTEXTURE* texture, float width, float height, float u, float v);

// A loose movie file (a native path); flags is 1.
using PFN_FilmSurface_Create = FILMMOVIE* (*)(FILMHOST* host, const char* path, int32_t flags);
// A movie inside an open file from offset to the file's end: the library owns descriptor and
// closes it (also on failure). name names the container for messages only.
using PFN_FilmSurface_CreateByHandle = FILMMOVIE* (*)(FILMHOST* host, const char* name, int32_t descriptor,
                                                      uint32_t offset, int32_t flags);
using PFN_FilmSurface_ReferenceTexture = FILMTEXTURE* (*)(FILMMOVIE* movie);
using PFN_FilmSurface_Restore = int32_t (*)(FILMMOVIE* movie, FILMHOST* host);
using PFN_FilmSurface_PreRestore = void (*)(FILMMOVIE* movie, FILMHOST* host);
using PFN_FilmSurface_Destroy = void (*)(FILMMOVIE* movie);
using PFN_FilmSurface_Play = void (*)(FILMMOVIE* movie);
using PFN_FilmSurface_Stop = void (*)(FILMMOVIE* movie);
using PFN_FilmSurface_Pause = void (*)(FILMMOVIE* movie);
using PFN_FilmSurface_GetPosition = double (*)(FILMMOVIE* movie);
using PFN_FilmSurface_SetPosition = void (*)(FILMMOVIE* movie, double seconds);
using PFN_FilmSurface_SetSpeed = void (*)(FILMMOVIE* movie, double speed);
using PFN_FilmSurface_SetVolume = void (*)(FILMMOVIE* movie, int32_t hundredthsDb);
using PFN_FilmSurface_IsPlaying = int32_t (*)(FILMMOVIE* movie);
using PFN_FilmSurface_SetRenderFunction = void (*)(FILMMOVIE* movie, FilmRenderFunction function);
using PFN_FilmSurface_GetInfo = void (*)(FILMMOVIE* movie, MOVIECREATEINFO* info);

}  // extern "C"
