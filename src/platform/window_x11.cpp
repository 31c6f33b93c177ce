// What SDL does not say about a window on an X display: whether a window manager runs there,
// and where the X server really has the window. Without a window manager nobody carries out
// SDL's full-screen request, while SDL already reports the full-screen size.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/window_internal.h"

namespace {

struct XWINDOW {
  Display* display = nullptr;
  Window window = 0;
};

bool XWindowOf(SDL_Window* w, XWINDOW* out) {
  if (w == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out->display = info.info.x11.display;
  out->window = info.info.x11.window;
  return out->display != nullptr && out->window != 0;
}

// Set while a window named by another client is looked at: it may be gone meanwhile.
bool g_xError = false;
int NoteXError(Display*, XErrorEvent*) {
  g_xError = true;
  return 0;
}

// The window a window manager names in the property of `of` (none when absent or unreadable).
Window CheckWindow(Display* d, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

int PlatX11_WindowManagerRuns(SDL_Window* w) {
  XWINDOW x;
  if (!XWindowOf(w, &x)) return -1;
  // A running manager names a window of its own on the root window, and that window names
  // itself; a manager that has gone may leave the root's property behind.
  const Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return 0;
  const Window named = CheckWindow(x.display, DefaultRootWindow(x.display), check);
  if (named == 0) return 0;
  XSync(x.display, False);
  g_xError = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteXError);
  const Window self = CheckWindow(x.display, named, check);
  XSync(x.display, False);
  XSetErrorHandler(previous);
  return !g_xError && self == named ? 1 : 0;
}

bool PlatX11_ClientArea(SDL_Window* w, PLATRECT* area) {
  XWINDOW x;
  if (!XWindowOf(w, &x)) return false;
  XSync(x.display, False);  // what was asked before has been carried out
  XWindowAttributes attrs;
  if (XGetWindowAttributes(x.display, x.window, &attrs) == 0) return false;
  int left = 0, top = 0;
  Window child = 0;
  if (!XTranslateCoordinates(x.display, x.window, attrs.root, 0, 0, &left, &top, &child)) return false;
  *area = PLATRECT{left, top, left + attrs.width, top + attrs.height};
  return true;
}
