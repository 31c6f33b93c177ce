// Stand-ins for movie players until they exist: no movie opens, so no player reaches here.
#include "sound/movie_player.h"

void CMoviePlayer::Release() {}
bool CMoviePlayer::Start() { return false; }
GpuTexturePtr CMoviePlayer::FrameTexture() { return nullptr; }
int32_t Movie_SetLoopMode(CMoviePlayer*, int32_t) { return 0; }
int32_t Movie_JumpToClip(CMoviePlayer*, int32_t) { return 0; }
