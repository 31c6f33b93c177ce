// Movie players as display objects use them: a movie object plays its clips into a texture.
// Stand-in bodies: graphics/seams_movie_player.cpp (no movie opens).
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

class CMoviePlayer {
 public:
  CMoviePlayer() = default;
  ~CMoviePlayer() = default;
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Stops every clip; the caller then deletes the player.
  void Release();
  // Starts the current (or first) clip; false when the player has no clip.
  bool Start();
  // The texture of the current clip's current frame (moving on to the next clip at a clip's
  // end); null when there is nothing to show.
  GpuTexturePtr FrameTexture();
};

// Mode 0 moves on to the next clip at once, 1 lets the current clip end after its pass; the
// current clip number + 1 when that clip has no loops left, else 0; 0 for a null player.
int32_t Movie_SetLoopMode(CMoviePlayer* player, int32_t mode);
// Plays the given clip from its start; the current clip number; 0 for a null player.
int32_t Movie_JumpToClip(CMoviePlayer* player, int32_t clip);

// A player for a movie file below the "movie" folder, its first clip opened, looping endlessly
// with loop count -1 or playing once with 1; the movie's size and the tiling of its frames (one
// tile) go to the outputs. Null when the clip cannot be opened (or no movie library exists).
CMoviePlayer* Movie_OpenImage(const char* name, int32_t* width, int32_t* height, int32_t* tileCount,
                              int32_t* tileColumns, int32_t* tileRows, int32_t loopCount, int32_t reserved);
// A player holding every clip of a movie list file below the "graph" folder; outputs as for
// Movie_OpenImage from the first clip. Null when the file, its magic or any clip fails.
CMoviePlayer* Movie_OpenList(const char* name, int32_t* width, int32_t* height, int32_t* tileCount,
                             int32_t* tileColumns, int32_t* tileRows);
