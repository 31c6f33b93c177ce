// Movie playback as the frame loop and the shell use it. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

#include <cstdint>

// True when no full-screen movie plays (none, or it has finished).
bool Movie_IsFullScreenDone();
// Releases the full-screen movie player, when one exists.
void Movie_StopFullScreen();

// Keeps the main window (its identity, PlatWindow_Handle) for the players; with load 1 loads
// the movie library. Without the library there are no movies, and nothing is reported.
void Movie_BindLibrary(uintptr_t window, int32_t load);
// Stops the full-screen movie and unloads the library.
void Movie_UnbindLibrary();
// Pauses (1) or resumes (0) every movie player.
void Movie_PauseAll(int32_t flag);
// Mutes (1) or unmutes (0) every movie player.
void Movie_MuteAll(int32_t flag);
// Draws the full-screen movie's current frame into the frame being built (a repaint).
void Movie_DrawFullScreen();

class CMoviePlayer;
// Sets a movie volume (linear 0-10,000); a null player means every player and the full-screen
// movie.
void Movie_SetVolume(CMoviePlayer* player, int32_t volume);
