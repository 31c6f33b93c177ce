// The movie player: its clips, the loop rule, pause and the script's clip controls.
#include <cstring>

#include "core/base_folder.h"
#include "platform/file.h"
#include "graphics/movie_internal.h"
#include "storage/archive.h"
#include "storage/datafile.h"

namespace {

// A clip handle for the data file: an archive entry goes to the library as a descriptor of
// its own and the entry's offset, a plain file by its path.
FILMMOVIE* CreateFrom(DATAFILE* file, const char* path, const char* archiveName, int32_t flags) {
  if (file->inArchive) {
    // The library takes a 32-bit offset, so an entry starting at 4 GiB or beyond is refused rather
    // than cut to a wrong place.
    if (file->baseOffset > 0xFFFFFFFFu) return nullptr;
    // The library closes the descriptor it is given, also on failure, while the caller closes the
    // data file; each needs its own.
    const int fd = PlatFile_DuplicateDescriptor(file->handle);
    if (fd < 0) return nullptr;
    return MovieLibrary.CreateByHandle(Movie_Host(), archiveName, fd, static_cast<uint32_t>(file->baseOffset),
                                       flags);
  }
  return MovieLibrary.Create(Movie_Host(), PlatFile_NativePath(path).c_str(), 1);
}

}  // namespace

CMoviePlayer::CMoviePlayer() {
  // One pass per clip is the default. In these counts a value below 1 means endless play.
  for (int32_t& c : loopCounts) c = 1;
}

void CMoviePlayer::ApplyVolume(int32_t i) {
  // The entry itself is checked as well, because the table is empty while no library is loaded.
  if (i < 0 || i >= kMovieClips || !clips[i] || !MovieLibrary.SetVolume) return;
  // -10000 hundredths of a decibel is -100 dB, in effect silence; the volume field keeps the real
  // setting.
  MovieLibrary.SetVolume(clips[i], muted ? -10000 : volume);
}

// Takes the first free slot, so clips are numbered in the order of opening. The entry is looked
// for in movie.dat first, then in the archive that Archive_FindFor names. The clip is left at its
// beginning and is not started.
bool CMoviePlayer::OpenClip(const char* path, int32_t loopCount) {
  int slot = 0;
  while (slot < kMovieClips && clips[slot]) ++slot;
  if (slot == kMovieClips || !Movie_IsLibraryBound() || !path) return false;
  FILMMOVIE* handle = nullptr;
  const std::string movieDat = BaseFolder + "movie.dat";
  if (DATAFILE* f = DataFile_OpenEntry(path, movieDat.c_str())) {
    handle = CreateFrom(f, path, "movie.dat", 0);
    DataFile_Close(f);
  } else {
    std::string archive;
    if (!Archive_FindFor(path, &archive)) return false;
    DATAFILE* g = DataFile_OpenEntry(path, archive.c_str());
    if (!g) return false;
    handle = CreateFrom(g, path, archive.c_str(), 1);
    DataFile_Close(g);
  }
  if (!handle) return false;
  clips[slot] = handle;
  ApplyVolume(slot);
  // A count of 0 becomes 1 here, because EndOfPass would take 0 for endless.
  loopCounts[slot] = loopCount == 0 ? 1 : loopCount;
  // Clip 0 plays first, so its size, duration and loop count become the player's current ones.
  // Those of later clips are taken over in MoveTo.
  if (slot == 0) {
    MovieLibrary.GetInfo(handle, &info);
    loopsLeft = loopCounts[0];
  }
  MovieLibrary.SetPosition(handle, 0.0);
  return true;
}

bool CMoviePlayer::Start() {
  if (!Movie_IsLibraryBound()) return false;
  const int32_t i = current < 0 ? 0 : current;
  if (!clips[i]) return false;
  MovieLibrary.GetInfo(clips[i], &info);
  MovieLibrary.Play(clips[i]);
  // Set last, so a failed start leaves current as it was.
  current = i;
  return true;
}

double CMoviePlayer::GetPosition() {
  // 0.0 stands both for no active clip and for a movie that has not begun; Movie_StartAndWait
  // keeps polling on either.
  if (current < 0 || !clips[current] || !Movie_IsLibraryBound()) return 0.0;
  return MovieLibrary.GetPosition(clips[current]);
}

void CMoviePlayer::SetPaused(bool paused) {
  if (current < 0 || !clips[current] || !Movie_IsLibraryBound()) return;
  FILMMOVIE* c = clips[current];
  if (paused) {
    // Stopping comes before the query, so the saved position is the one at which the clip halted;
    // resuming seeks there before it plays.
    MovieLibrary.Stop(c);
    savedPosition = MovieLibrary.GetPosition(c);
  } else {
    MovieLibrary.SetPosition(c, savedPosition);
    MovieLibrary.Play(c);
  }
}

// Needs a valid current clip. With keepPrevious the new clip starts at once and switched makes
// FrameTexture show the old picture until the new one has moved; without it the caller seeks and
// plays. If slot n is empty or out of range, playback ends and current stays on the finished clip.
void CMoviePlayer::MoveTo(int32_t n, bool keepPrevious) {
  FILMMOVIE* finished = clips[current];
  if (n >= 0 && n < kMovieClips && clips[n]) {
    previousClip_ = current;
    current = n;
    MovieLibrary.GetInfo(clips[n], &info);
    loopsLeft = loopCounts[n];
    ApplyVolume(n);
    if (keepPrevious) {
      MovieLibrary.Play(clips[n]);
      switched = true;
    }
    return;
  }
  MovieLibrary.Stop(finished);
  playing = false;
}

void CMoviePlayer::EndOfPass() {
  FILMMOVIE* c = clips[current];
  if (loopsLeft <= 0) {
    MovieLibrary.SetPosition(c, 0.0);
    return;
  }
  // With a count of 3 the passes lower it to 2 and 1, each with a rewind, then to 0, which moves
  // on: three passes in all.
  if (--loopsLeft > 0) {
    MovieLibrary.SetPosition(c, 0.0);
    return;
  }
  MoveTo(current + 1, true);
}

GpuTexturePtr CMoviePlayer::FrameTexture() {
  if (!Movie_IsLibraryBound() || current < 0 || !clips[current] || !playing) return nullptr;
  FILMMOVIE* c = clips[current];
  FILMTEXTURE* tex;
  if (switched && previousClip_ >= 0 && clips[previousClip_] && previousClip_ != current) {
    // The new clip has no progress yet, so the old clip's picture stays up and no blank frame
    // shows at the change.
    if (MovieLibrary.GetPosition(c) <= 0.0) {
      tex = MovieLibrary.ReferenceTexture(clips[previousClip_]);
    } else {
      tex = MovieLibrary.ReferenceTexture(c);
      MovieLibrary.Stop(clips[previousClip_]);
      switched = false;
    }
  } else {
    switched = false;
    tex = MovieLibrary.ReferenceTexture(c);
  }
  // Fetched before EndOfPass, which may switch clips or end playback; the last frame is thus still
  // returned.
  GpuTexturePtr result = Movie_TextureOf(tex);
  if (MovieLibrary.GetPosition(c) < info.duration) return result;
  EndOfPass();
  return result;
}

void CMoviePlayer::Release() {
  // The full-screen player is in no list: it has no neighbours and is not the head, so these lines
  // change nothing for it. Every pointer is cleared afterwards, so a second Release does no harm;
  // deleting the player is left to the caller.
  if (previous) previous->next = next;
  else if (MovieState.players == this) MovieState.players = next;
  if (next) next->previous = previous;
  previous = next = nullptr;
  delete fullScreen;
  fullScreen = nullptr;
  for (FILMMOVIE*& c : clips) {
    if (c && MovieLibrary.Destroy) MovieLibrary.Destroy(c);
    c = nullptr;
  }
  current = -1;
}

int32_t Movie_SetLoopMode(CMoviePlayer* player, int32_t mode) {
  if (!player || !Movie_IsLibraryBound()) return 0;
  const int32_t cur = player->current;
  if (cur < 0 || !player->clips[cur]) return 0;
  // An endless clip is reported as its number plus 1, so clip 0 gives 1 and stays distinct from
  // the 0 for a counted clip. The value is taken before the mode can change the clip.
  const int32_t result = player->loopCounts[cur] <= 0 ? cur + 1 : 0;
  if (mode == 0) {
    if (player->playing) {
      // With one pass left, EndOfPass brings the count to 0 and moves to the next clip at once.
      // Mode 1 sets the same count but lets the running pass finish; other modes just ask.
      player->loopsLeft = 1;
      player->EndOfPass();
    }
  } else if (mode == 1) {
    player->loopsLeft = 1;
  }
  return result;
}

int32_t Movie_JumpToClip(CMoviePlayer* player, int32_t clip) {
  if (!player || !Movie_IsLibraryBound()) return 0;
  // Only clips 0-31 exist: another number is ignored.
  if (clip < 0 || clip >= kMovieClips) return player->current;
  if (player->current < 0 || !player->playing || !player->clips[player->current]) return player->current;
  MovieLibrary.Stop(player->clips[player->current]);
  // Cancels a change still in progress, so FrameTexture does not go on showing the picture of an
  // older clip.
  player->switched = false;
  player->MoveTo(clip, false);
  // False when the wanted slot was empty: MoveTo has then ended playback, and the old clip's
  // number is returned.
  if (player->playing) {
    FILMMOVIE* c = player->clips[player->current];
    MovieLibrary.SetPosition(c, 0.0);
    MovieLibrary.Play(c);
  }
  return player->current;
}
