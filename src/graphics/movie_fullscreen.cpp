// The one full-screen movie: the library draws each new frame through the render function
// while the interpreter waits in its movie wait state.
#include <new>

#include "core/seam_trace.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/renderer.h"
#include "platform/clock.h"
#include "graphics/movie.h"
#include "graphics/movie_internal.h"

namespace {

// Each new frame of the movie is drawn and presented from inside the library's position query, so
// polling is what moves the picture on. Movie_PlayFullScreen builds a player outside the image
// list, opens its clip, hooks the render callback and publishes the player in
// MovieState.fullScreen once it has started. The done check then polls it, ends passes and rests
// the thread. A repaint draws the same quad into a frame that someone else begins and presents.
constexpr int kStartPolls = 501;
constexpr uint32_t kStartPollMs = 10;
constexpr uint32_t kRestMs = 5;

// The picture centred in the game area (mapped to the screen), texture extent u x v.
void DrawQuad(const GpuTexturePtr& texture, float width, float height, float u, float v) {
  float l = 0, r = 0, t = 0, b = 0;
  GfxDevice_MapSpanX(l, r, width);
  GfxDevice_MapSpanY(t, b, height);
  // Under the Direct3D 9 rule pixel centres lie on whole coordinates, so the half-pixel shift
  // makes texels fall exactly on pixels; without it filtering would blur the picture.
  l -= 0.5f;
  r -= 0.5f;
  t -= 0.5f;
  b -= 0.5f;
  GfxDevice_SetDrawMode(0);
  GfxDevice_SetStageTexture(texture);
  GfxCall_SetVertexFormat(GpuVertexFormat::Tex1);
  const SCREENVERTEX quad[4] = {
      {l, t, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, 0.0f, 0.0f},
      {r, t, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, u, 0.0f},
      {l, b, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, 0.0f, v},
      {r, b, 0.0f, 1.0f, 0xFFFFFFFFu, 0u, u, v},
  };
  // The 2 counts triangles, not vertices: the four corners in the order top left, top right,
  // bottom left, bottom right form one strip.
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, quad, sizeof(SCREENVERTEX));
}

}  // namespace

int32_t Movie_RenderCallback(FILMTEXTURE* texture, float width, float height, float u, float v) {
  if (!GfxDevice.device) return 1;
  GpuTexturePtr t = Movie_TextureOf(texture);
  if (!t) return 0;
  // The callback builds and presents a whole frame by itself, unlike Movie_DrawFullScreen, which
  // adds its quad to a frame already begun.
  D3DRender_BeginFrame();
  DrawQuad(t, width, height, u, v);
  D3DRender_EndScene();
  Renderer_Present();
  return 0;
}

void Movie_DrawFullScreen() {
  Seam_Call("Movie_DrawFullScreen");
  CMoviePlayer* p = MovieState.fullScreen;
  if (!p || !GfxDevice.device || !Movie_IsLibraryBound() || !p->clips[0]) return;
  GpuTexturePtr t = Movie_TextureOf(MovieLibrary.ReferenceTexture(p->clips[0]));
  if (t) DrawQuad(t, p->info.width, p->info.height, p->info.u, p->info.v);
}

void Movie_StopFullScreen() {
  Seam_Call("Movie_StopFullScreen");
  Movie_ReleaseFullScreen();
}

void Movie_ReleaseFullScreen() {
  CMoviePlayer* p = MovieState.fullScreen;
  if (!p) return;
  // The shared pointer is cleared before the player goes, so nothing reached during Release can
  // find a half-destroyed player.
  MovieState.fullScreen = nullptr;
  p->Release();
  delete p;
}

bool Movie_PlayFullScreen(const char* name, int32_t loop) {
  // The old movie stops before the checks, so it is gone even when this call returns false.
  Movie_ReleaseFullScreen();
  if (!name || !Movie_IsLibraryBound()) return false;
  CMoviePlayer* p = Movie_NewPlayer();
  if (!p) return false;
  auto fail = [p] {
    p->Release();
    delete p;
    return false;
  };
  // A count of -1 keeps loopsLeft below 1, and EndOfPass then rewinds for as long as the movie
  // plays; a count of 1 ends it after one pass.
  if (!p->OpenClip(Movie_ClipPath(name).c_str(), loop ? -1 : 1)) return fail();
  MovieLibrary.SetRenderFunction(p->clips[0], &Movie_RenderCallback);
  p->fullScreen = new (std::nothrow) MOVIEFULLSCREEN{};
  if (!p->fullScreen) return fail();
  MOVIEFULLSCREEN& f = *p->fullScreen;
  Movie_Sizes(p, &f.width, &f.height, &f.textureWidth, &f.textureHeight);
  f.one = 1;
  if (!p->Start()) return fail();
  MovieState.fullScreen = p;
  return true;
}

namespace {
bool FullScreenDone() {
  CMoviePlayer* p = MovieState.fullScreen;
  if (!p || !p->fullScreen || !Movie_IsLibraryBound()) return true;
  if (!p->playing || p->current < 0 || !p->clips[p->current]) return true;
  // On the last pass EndOfPass finds no clip in slot 1 and clears playing, which the next line
  // reports as done. A looping movie is rewound instead and goes on.
  if (MovieLibrary.GetPosition(p->clips[p->current]) >= p->info.duration) p->EndOfPass();
  if (!p->playing) return true;
  // The frame loop draws nothing while the movie plays and the library draws from inside the
  // position query: the main thread rests between polls instead of spinning.
  PlatClock_Sleep(kRestMs);
  return false;
}
}  // namespace

bool Movie_IsFullScreenDone() { return Seam_Call("Movie_IsFullScreenDone", {}, FullScreenDone() ? 1 : 0) != 0; }

int32_t Movie_StartAndWait(const char* name) {
  if (!Movie_PlayFullScreen(name, 0)) return 0;
  for (int i = 0; i < kStartPolls; ++i) {
    CMoviePlayer* p = MovieState.fullScreen;
    // The query also drives the library, so the loop itself helps the movie to begin; any position
    // other than 0 counts as started.
    if (p && p->GetPosition() != 0.0) return 1;
    // No rest follows the last poll: 501 polls have 500 rests of 10 ms between them, about 5
    // seconds in all.
    if (i + 1 < kStartPolls) PlatClock_Sleep(kStartPollMs);
  }
  Movie_ReleaseFullScreen();
  return 0;
}
