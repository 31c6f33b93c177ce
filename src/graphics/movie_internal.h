// The movie module's shared state: the library's entry points and the players.
#pragma once

#include <string>

#include "graphics/movie_api.h"
#include "graphics/movie_player.h"
#include "graphics/movie.h"

struct PLATLIB;

struct MOVIELIBRARY {
  PFN_FilmSurface_Create Create;
  PFN_FilmSurface_CreateByHandle CreateByHandle;
  PFN_FilmSurface_ReferenceTexture ReferenceTexture;
  PFN_FilmSurface_Restore Restore;
  PFN_FilmSurface_PreRestore PreRestore;
  PFN_FilmSurface_Destroy Destroy;
  PFN_FilmSurface_Play Play;
  PFN_FilmSurface_Stop Stop;
  PFN_FilmSurface_Pause Pause;
  PFN_FilmSurface_GetPosition GetPosition;
  PFN_FilmSurface_SetPosition SetPosition;
  PFN_FilmSurface_SetSpeed SetSpeed;
  PFN_FilmSurface_SetVolume SetVolume;
  PFN_FilmSurface_IsPlaying IsPlaying;
  PFN_FilmSurface_SetRenderFunction SetRenderFunction;
  PFN_FilmSurface_GetInfo GetInfo;
};
// Every entry null unless the library and all its exports were found.
extern MOVIELIBRARY MovieLibrary;

struct MOVIESTATE {
  uintptr_t window = 0;
  PLATLIB* module = nullptr;
  CMoviePlayer* players = nullptr;     // shown as images, newest first
  CMoviePlayer* fullScreen = nullptr;  // apart from the list
};
extern MOVIESTATE MovieState;

// The host record handed to the library in place of a device.
FILMHOST* Movie_Host();
// The engine texture behind a host texture; null for null.
GpuTexturePtr Movie_TextureOf(FILMTEXTURE* texture);
// The picture and texture sizes of a player's clip 0.
void Movie_Sizes(CMoviePlayer* player, int32_t* width, int32_t* height, int32_t* textureWidth,
                 int32_t* textureHeight);
// A new player with the settings' movie volume; null when out of memory.
CMoviePlayer* Movie_NewPlayer();
// The host's sound streams (movie_sound.cpp).
FILMSOUND* Movie_OpenSound(void* context);
uint32_t Movie_WriteSound(FILMSOUND* sound, const int16_t* samples, uint32_t frames);
uint32_t Movie_QueuedSound(FILMSOUND* sound);
void Movie_PlaySound(FILMSOUND* sound, int32_t play);
void Movie_FlushSound(FILMSOUND* sound);
void Movie_SetSoundVolume(FILMSOUND* sound, int32_t hundredthsDb);
void Movie_CloseSound(FILMSOUND* sound);
// Movie_StopFullScreen without reporting the call (the module's own uses).
void Movie_ReleaseFullScreen();
// "<BaseFolder>movie\<name>".
std::string Movie_ClipPath(const char* name);
