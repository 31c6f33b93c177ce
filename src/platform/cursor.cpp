/*
 * Builds an SDL cursor the first time its shape is asked for, keeps it in one slot per shape and
 * makes it current. An accepted number is remembered even when headless or when no cursor could be
 * made, so the query reports the last accepted shape, not what is on screen.
 */
#include "platform/cursor.h"

#include <SDL.h>

#include <array>

#include "platform/platform.h"
#include "platform/window_art.h"
#include "platform/window_internal.h"

namespace {

constexpr int kShapes = 6;

struct CursorState {
  int shape = 0;
  std::array<SDL_Cursor*, kShapes> made{};
};

CursorState& C() {
  static CursorState s;
  return s;
}

SDL_Cursor* Make(int shape) {
  if (shape == 0) return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  PLATARTIMAGE art = PlatArt_Cursor(shape);
  if (art.pixels.empty()) return nullptr;
  // The surface borrows the pixels of art, so art must outlive it. The cursor does not need the
  // surface once made.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(art.pixels.data(), art.width, art.height, 32, art.width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (surf == nullptr) return nullptr;
  SDL_Cursor* c = SDL_CreateColorCursor(surf, art.hotX, art.hotY);
  SDL_FreeSurface(surf);
  return c;
}

}  // namespace

bool PlatCursor_SetShape(int shape) {
  CursorState& s = C();
  if (shape < 0 || shape >= kShapes) return false;
  if (!Plat_IsHeadless() && PlatWin_EnsureVideo()) {
    if (s.made[shape] == nullptr) s.made[shape] = Make(shape);
    if (s.made[shape] != nullptr) SDL_SetCursor(s.made[shape]);
  }
  s.shape = shape;
  return true;
}

int PlatCursor_Shape() { return C().shape; }

void PlatCursor_Release() {
  CursorState& s = C();
  for (SDL_Cursor*& c : s.made) {
    // Once SDL's video part has shut down its cursors are gone too, so the pointer is only
    // forgotten.
    if (c != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_FreeCursor(c);
    c = nullptr;
  }
  s.shape = 0;
}
