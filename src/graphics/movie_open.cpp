// Opening movie players: one clip, or the clips of a list file.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/base_folder.h"
#include "graphics/movie_internal.h"
#include "core/bytes.h"
#include "storage/datafile.h"

namespace {

// A player is built from one movie file or from a list file that names several with their loop
// counts. Clips fill the slots in the order they are opened, and playback later moves from slot to
// slot, so list order is playing order. The first clip creates the player, reports the sizes and
// links it into the shared list; the others are added to it. If one clip cannot be opened, the
// whole player is discarded.
constexpr char kListMagic[] = "RARIVIDUVEZUV";  // with its NUL: 14 bytes

// Puts the player at the head of the list. It must not be linked already, since its old neighbours
// would keep pointing at it; CMoviePlayer::Release undoes the link.
void Link(CMoviePlayer* p) {
  p->previous = nullptr;
  p->next = MovieState.players;
  if (MovieState.players) MovieState.players->previous = p;
  MovieState.players = p;
}

// Works for linked and unlinked players alike: Release leaves the list unchanged for a player that
// is not in it.
void Discard(CMoviePlayer* p) {
  p->Release();
  delete p;
}

}  // namespace

void Movie_Sizes(CMoviePlayer* p, int32_t* width, int32_t* height, int32_t* textureWidth, int32_t* textureHeight) {
  const MOVIECREATEINFO& i = p->info;
  *width = static_cast<int32_t>(i.width);
  *height = static_cast<int32_t>(i.height);
  // The real texture's size is preferred; the computed one below serves when there is no texture
  // or it cannot be described.
  GpuTexturePtr t = p->clips[0] ? Movie_TextureOf(MovieLibrary.ReferenceTexture(p->clips[0])) : nullptr;
  GPUSURFACEDESC desc{};
  if (t && Gpu_Succeeded(t->GetLevelDesc(0, &desc))) {
    *textureWidth = static_cast<int32_t>(desc.width);
    *textureHeight = static_cast<int32_t>(desc.height);
    return;
  }
  // An extent of 0 (or one that is not a number) means the picture fills its texture.
  auto extent = [](float size, float reach) {
    // Written as a negated comparison so that a NaN reach is caught too; the finite check catches
    // a quotient that overflows.
    if (!(reach > 0.0f) || !std::isfinite(size / reach)) return static_cast<int32_t>(size);
    // A picture 640 wide that reaches 0.625 into its texture gives 640 / 0.625 = 1024; the added
    // 0.5 makes the cast round to nearest.
    const float v = size / reach + 0.5f;
    // 2147483520 is the largest float below 2^31. From there on the result is 0, because casting a
    // float beyond the int32_t range is undefined.
    return v >= 2147483520.0f ? 0 : static_cast<int32_t>(v);
  };
  *textureWidth = extent(i.width, i.u);
  *textureHeight = extent(i.height, i.v);
}

bool Movie_OpenClipFromFolder(CMoviePlayer* player, const char* name, int32_t loopCount) {
  if (!player || !name) return false;
  return player->OpenClip(Movie_ClipPath(name).c_str(), loopCount);
}

CMoviePlayer* Movie_OpenImage(const char* name, int32_t* width, int32_t* height, int32_t* textureKnown,
                              int32_t* textureWidth, int32_t* textureHeight, int32_t loopCount, int32_t) {
  if (!name || !Movie_IsLibraryBound()) return nullptr;
  CMoviePlayer* p = Movie_NewPlayer();
  if (!p) return nullptr;
  if (!Movie_OpenClipFromFolder(p, name, loopCount)) {
    Discard(p);
    return nullptr;
  }
  int32_t w = 0, h = 0, tw = 0, th = 0;
  Movie_Sizes(p, &w, &h, &tw, &th);
  // Each output is optional, and none is written when the clip fails to open.
  if (width) *width = w;
  if (height) *height = h;
  if (textureKnown) *textureKnown = 1;
  if (textureWidth) *textureWidth = tw;
  if (textureHeight) *textureHeight = th;
  Link(p);
  return p;
}

bool Movie_ParseList(const uint8_t* data, size_t size, std::vector<MOVIELISTENTRY>* entries) {
  entries->clear();
  // The size is tested before the magic, so a short file is not read past its end.
  if (!data || size < kMovieListHeader || std::memcmp(data, kListMagic, sizeof kListMagic) != 0) return false;
  const int32_t count = Storage_GetLeI32(data + 20);
  if (count < 1) return false;
  const size_t whole = (size - kMovieListHeader) / kMovieListEntry;
  // The stored count is not relied on: a count of 5 with room for 3 whole entries gives 3, and a
  // trailing fragment is ignored. With no whole entry the result is still true and the list empty,
  // which the caller checks.
  const size_t n = std::min(whole, static_cast<size_t>(count));
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* e = data + kMovieListHeader + k * kMovieListEntry;
    MOVIELISTENTRY out{};
    std::memcpy(out.name, e, 32);  // out.name[32] stays NUL
    out.loopCount = Storage_GetLeI32(e + 64);
    entries->push_back(out);
  }
  return true;
}

CMoviePlayer* Movie_OpenList(const char* name, int32_t* width, int32_t* height, int32_t* textureKnown,
                             int32_t* textureWidth, int32_t* textureHeight) {
  if (!name || !Movie_IsLibraryBound()) return nullptr;
  const std::string path = BaseFolder + "graph\\" + name;
  DATAFILE* f = DataFile_Open(path.c_str(), "archive.dat");
  if (!f) return nullptr;
  std::vector<uint8_t> data(DataFile_GetSize(f));
  // An empty file counts as read, and the parser then turns it down for its size.
  const bool read = data.empty() || DataFile_ReadAll(f, data.data());
  DataFile_Close(f);
  std::vector<MOVIELISTENTRY> entries;
  if (!read || !Movie_ParseList(data.data(), data.size(), &entries) || entries.empty()) return nullptr;
  CMoviePlayer* p = Movie_OpenImage(entries[0].name, width, height, textureKnown, textureWidth, textureHeight,
                                    entries[0].loopCount, 0);
  if (!p) return nullptr;
  // The sizes given to the caller remain those of the first clip. A list with more entries than
  // the player has slots fails as a whole, since OpenClip finds no free slot.
  for (size_t k = 1; k < entries.size(); ++k)
    if (!Movie_OpenClipFromFolder(p, entries[k].name, entries[k].loopCount)) {
      Discard(p);
      return nullptr;
    }
  return p;
}
