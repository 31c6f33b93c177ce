// Movie players as display objects use them: a movie object plays its clips into a texture.
// Stand-in bodies: graphics/seams_movie_player.cpp (no movie opens).
#pragma once

#include <cstdint>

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
};

// Mode 0 moves on to the next clip at once, 1 lets the current clip end after its pass; the
// current clip number + 1 when that clip has no loops left, else 0; 0 for a null player.
int32_t Movie_SetLoopMode(CMoviePlayer* player, int32_t mode);
// Plays the given clip from its start; the current clip number; 0 for a null player.
int32_t Movie_JumpToClip(CMoviePlayer* player, int32_t clip);
