// Movie playback as the frame loop, the shell and the script use it.
#pragma once

#include <cstdint>

// True when no full-screen movie plays (none, or it has finished).
bool Movie_IsFullScreenDone();
// Releases the full-screen movie player, when one exists.
void Movie_StopFullScreen();

// Keeps the main window (its identity, PlatWindow_Handle) for the players; with load 1 the movie
// library is loaded for the movies: begun in the background, ready when the first movie needs
// it, unloaded whenever no movie is left and loaded again by the next. Without the library
// there are no movies, and nothing is reported.
void Movie_BindLibrary(uintptr_t window, int32_t load);
// Begins loading the movie library from the base folder in the background (nothing when it is
// loaded or loading), so that a movie at the start of the game does not wait for it.
void Movie_BeginLoadingLibrary();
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

// ---- the full-screen movie ----
// Plays a file below the "movie" folder full-screen (looping with loop 1); the one before stops.
// False when it cannot be opened.
bool Movie_PlayFullScreen(const char* name, int32_t loop);
// Plays without looping and waits until the movie has begun (up to 501 polls 10 ms apart):
// 1 when it plays, 0 (and no full-screen movie is left) when it never began.
int32_t Movie_StartAndWait(const char* name);
// The render function the library calls with each new frame of the full-screen movie: draws
// the frame centred in the game area and presents. 1 without a device, 0 otherwise.
int32_t Movie_RenderCallback(struct FILMTEXTURE* texture, float width, float height, float u, float v);
// True when the movie library is loaded with all its exports (a load begun in the background is
// waited for).
bool Movie_IsLibraryBound();
