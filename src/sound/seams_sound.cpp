// Stand-ins for the movies until they exist: nothing plays. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "sound/movie.h"

// Any nonzero answer from Seam_Call counts as finished.
bool Movie_IsFullScreenDone() { return Seam_Call("Movie_IsFullScreenDone", {}, 1) != 0; }
void Movie_StopFullScreen() { Seam_Call("Movie_StopFullScreen"); }

void Movie_BindLibrary(uintptr_t window, int32_t load) {
  // The window identity is unsigned and may be 64 bits wide; without the cast, the braced list
  // would reject it as a narrowing conversion to a signed value.
  Seam_Call("Movie_BindLibrary", {static_cast<int64_t>(window), load});
}
void Movie_UnbindLibrary() { Seam_Call("Movie_UnbindLibrary"); }
void Movie_PauseAll(int32_t flag) { Seam_Call("Movie_PauseAll", {flag}); }
void Movie_MuteAll(int32_t flag) { Seam_Call("Movie_MuteAll", {flag}); }
void Movie_DrawFullScreen() { Seam_Call("Movie_DrawFullScreen"); }
void Movie_SetVolume(CMoviePlayer* player, int32_t volume) {
  Seam_Call("Movie_SetVolume", {Seam_Ptr(player), volume});
}
