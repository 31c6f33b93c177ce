/*
 * Answers key and pointer queries and carries out pointer requests on either a real or a headless
 * backend. Key state comes from the window's translator on both. Pointer calls go to SDL on the
 * real backend once its video part is up; headless, the translator holds the position, or a stored
 * pair does while no window exists. Capture, clipping and the display count are kept in one shared
 * struct on both backends, so asking for them doesn't involve SDL.
 */
#include "platform/input.h"

#include <SDL.h>

#include "platform/platform.h"
#include "platform/window_internal.h"

namespace {

struct InputState {
  bool captured = false;
  bool clipped = false;
  PLATRECT clip{0, 0, 0, 0};
  int displayCount = 0;
  // Headless pointer while there is no window to hold it.
  int screenX = 0;
  int screenY = 0;
};

InputState& I() {
  static InputState s;
  return s;
}

bool Real() { return !Plat_IsHeadless(); }

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// SDL wants the rectangle relative to the client area, so the origin is taken off: a clip of
// 100,50 to 740,530 with the origin at 80,40 becomes x 20, y 10, 640 wide, 480 high.
void ApplyClip() {
  SDL_Window* w = PlatWin_SdlWindow();
  if (w == nullptr) return;
  InputState& s = I();
  if (!s.clipped) {
    SDL_SetWindowMouseRect(w, nullptr);
    return;
  }
  int ox, oy;
  PlatWin_ClientOrigin(&ox, &oy);
  SDL_Rect r{s.clip.left - ox, s.clip.top - oy, s.clip.right - s.clip.left, s.clip.bottom - s.clip.top};
  SDL_SetWindowMouseRect(w, &r);
}

}  // namespace

uint16_t PlatInput_GetAsyncKeyState(int vk) { return PlatWin_Translator().Keys().Query(vk); }

bool PlatInput_IsKeyDown(int vk) { return PlatWin_Translator().Keys().IsDown(vk); }

void PlatInput_GetCursorPos(int* x, int* y) {
  InputState& s = I();
  if (Real()) {
    *x = *y = 0;
    if (VideoUp()) SDL_GetGlobalMouseState(x, y);
    return;
  }
  if (!PlatWindow_Exists()) {
    *x = s.screenX;
    *y = s.screenY;
    return;
  }
  int ox, oy;
  PlatWin_ClientOrigin(&ox, &oy);
  *x = PlatWin_Translator().MouseX() + ox;
  *y = PlatWin_Translator().MouseY() + oy;
}

void PlatInput_SetCursorPos(int x, int y) {
  InputState& s = I();
  s.screenX = x;
  s.screenY = y;
  if (s.clipped) {  // a clipped pointer cannot be put outside its rectangle
    if (x < s.clip.left) x = s.clip.left;
    // Right and bottom are exclusive: with a clip from 100 to 200, x = 250 lands on 199.
    if (x >= s.clip.right) x = s.clip.right - 1;
    if (y < s.clip.top) y = s.clip.top;
    if (y >= s.clip.bottom) y = s.clip.bottom - 1;
  }
  int ox, oy;
  PlatWin_ClientOrigin(&ox, &oy);
  if (Real()) {
    if (VideoUp()) SDL_WarpMouseGlobal(x, y);
    PlatWin_Translator().SetMousePos(x - ox, y - oy);
    return;
  }
  if (!PlatWindow_Exists()) return;
  PLATRECT c = PlatWindow_ClientRect();
  int cx = x - ox, cy = y - oy;
  // Inside the client area the headless pointer goes through the mouse-move path; outside it just
  // the position is recorded.
  if (cx >= c.left && cx < c.right && cy >= c.top && cy < c.bottom) {
    PlatHeadless_MouseMove(cx, cy);
  } else {
    PlatWin_Translator().SetMousePos(cx, cy);
  }
}

void PlatInput_SetCapture() {
  I().captured = true;
  if (Real() && VideoUp()) SDL_CaptureMouse(SDL_TRUE);
}

void PlatInput_ReleaseCapture() {
  if (!I().captured) return;
  I().captured = false;
  if (Real() && VideoUp()) SDL_CaptureMouse(SDL_FALSE);
}

bool PlatInput_HasCapture() { return I().captured; }

void PlatInput_ClipCursor(const PLATRECT* screenRect) {
  InputState& s = I();
  // An empty or inverted rectangle releases the pointer just as null does, so a stored clip has at
  // least one pixel.
  if (screenRect == nullptr || screenRect->right <= screenRect->left || screenRect->bottom <= screenRect->top) {
    s.clipped = false;
  } else {
    s.clipped = true;
    s.clip = *screenRect;
  }
  if (Real()) ApplyClip();
}

bool PlatInput_GetClipCursor(PLATRECT* screenRect) {
  if (!I().clipped) return false;
  *screenRect = I().clip;
  return true;
}

int PlatInput_ShowCursor(bool show) {
  InputState& s = I();
  // SDL is called just when the count crosses between 0 and -1: two hides give -1 and -2, and the
  // cursor returns on the second show.
  bool wasVisible = s.displayCount >= 0;
  s.displayCount += show ? 1 : -1;
  bool visible = s.displayCount >= 0;
  if (Real() && VideoUp() && visible != wasVisible) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  return s.displayCount;
}

int PlatInput_CursorDisplayCount() { return I().displayCount; }

bool PlatInput_IsCursorVisible() { return I().displayCount >= 0; }

void PlatInput_OnWindowGone() {
  InputState& s = I();
  // Must come before the flag is cleared, which tells whether SDL still holds a capture.
  if (s.captured && Real() && VideoUp()) SDL_CaptureMouse(SDL_FALSE);
  s.captured = false;
  s.clipped = false;
}

void PlatInput_ResetHeadless() {
  InputState& s = I();
  s.captured = false;
  s.clipped = false;
  s.displayCount = 0;
  s.screenX = s.screenY = 0;
}
