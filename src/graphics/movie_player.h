// Movie players: a playlist of up to 32 clips of the movie library, shown by a display object
// (its current texture every frame) or as the one full-screen movie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"
#include "graphics/movie_api.h"

inline constexpr int kMovieClips = 32;

// The full-screen movie's sizes: the picture, 1, the texture.
struct MOVIEFULLSCREEN {
  int32_t width, height;
  int32_t one;
  int32_t textureWidth, textureHeight;
};

class CMoviePlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer() = default;
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Unlinks the player from the movie list, frees the full-screen sizes and destroys every
  // clip; the caller then deletes the player.
  void Release();
  // Starts the current (or first) clip; false when that clip does not exist.
  bool Start();
  // The texture of the current clip's current frame (moving on by the loop rule at a clip's
  // end); null when there is nothing to show.
  GpuTexturePtr FrameTexture();
  // Position of the current clip in seconds; 0 without one.
  double GetPosition();
  // Pause: stops the current clip and keeps its position; resume: seeks back and plays.
  void SetPaused(bool paused);
  // Opens path as the next clip (loop count 0 counts as 1, negative loops endlessly).
  bool OpenClip(const char* path, int32_t loopCount);

  CMoviePlayer* previous = nullptr;
  CMoviePlayer* next = nullptr;
  FILMMOVIE* clips[kMovieClips] = {};
  MOVIECREATEINFO info = {};
  int32_t volume = 0;  // hundredths of a decibel
  int32_t loopsLeft = 0;
  int32_t loopCounts[kMovieClips] = {};
  int32_t current = -1;
  bool playing = true;
  bool muted = false;
  double savedPosition = 0.0;
  bool switched = false;
  MOVIEFULLSCREEN* fullScreen = nullptr;

  // Applies the volume (or silence when muted) to clip i.
  void ApplyVolume(int32_t i);
  // The end-of-pass rule; true when the player still plays afterwards.
  void EndOfPass();
  // The current clip becomes clip n (stopping the finished one when there is none).
  void MoveTo(int32_t n, bool keepPrevious);

 private:
  int32_t previousClip_ = -1;
};

// Mode 0 ends the current clip now, 1 lets it end after the running pass; current + 1 when the
// current clip loops endlessly, else 0; 0 for a null player.
int32_t Movie_SetLoopMode(CMoviePlayer* player, int32_t mode);
// Plays clip n (0-31) from its start; the current clip number; 0 for a null player.
int32_t Movie_JumpToClip(CMoviePlayer* player, int32_t clip);

// A player for a movie file below the "movie" folder with its first clip opened (loop count -1
// endless, 1 once), not yet started, at the head of the movie list. Outputs: the picture size,
// 1 (the texture size is known) and the texture size. Null when the clip cannot be opened (or
// there is no movie library).
CMoviePlayer* Movie_OpenImage(const char* name, int32_t* width, int32_t* height, int32_t* textureKnown,
                              int32_t* textureWidth, int32_t* textureHeight, int32_t loopCount, int32_t reserved);
// A player holding every clip of a movie list file below the "graph" folder; outputs as for
// Movie_OpenImage from the first clip. Null when the file, its magic or any clip fails.
CMoviePlayer* Movie_OpenList(const char* name, int32_t* width, int32_t* height, int32_t* textureKnown,
                             int32_t* textureWidth, int32_t* textureHeight);
// Adds a file below the "movie" folder as the player's next clip.
bool Movie_OpenClipFromFolder(CMoviePlayer* player, const char* name, int32_t loopCount);
// Linear volume 0-10000 for every clip of player, or (null) of every player.
void Movie_SetVolume(CMoviePlayer* player, int32_t volume);

// ---- the list file ----
inline constexpr uint32_t kMovieListHeader = 32;
inline constexpr uint32_t kMovieListEntry = 104;
struct MOVIELISTENTRY {
  char name[33];    // NUL-terminated within its 32 bytes
  int32_t loopCount;
};
// Reads a list file: false for a wrong magic, a short header or a count below 1. Entries past
// the data's end are left out (the list ends at the last whole entry).
bool Movie_ParseList(const uint8_t* data, size_t size, std::vector<MOVIELISTENTRY>* entries);
