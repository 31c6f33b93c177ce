#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window_art.h"
#include "platform/window_internal.h"

namespace {

// Layer-internal message: bring the window forward (sent by the instance guard's thread).
constexpr uint32_t kMsgRaise = 0xFFFF0001u;
constexpr uint32_t kHeadlessWindowId = 1;
// How often the procedure is asked whether the screen saver may start.
constexpr uint32_t kScreenSaverProbeMs = 10000;

struct WindowState {
  // Shared with posting threads.
  std::mutex mu;
  std::deque<PLATMSG> queue;
  bool alive = false;  // posts are accepted
  bool quit = false;
  int quitCode = 0;
  bool paintQueued = false;

  // Main thread only.
  PlatWndProc proc = nullptr;
  bool exists = false;
  bool destroying = false;
  bool shown = false;
  bool everShown = false;
  uintptr_t handle = 0;
  uintptr_t nextHandle = 1;
  int clientW = 1280;
  int clientH = 720;
  int requestedFrameX = 0;
  int requestedFrameY = 0;
  bool fullScreen = false;
  int fullScreenType = 0;
  bool eatNextPress = false;
  std::string titleUtf8;
  CPlatEventTranslator tr;

  // Real backend.
  bool videoStarted = false;
  SDL_Window* win = nullptr;
  uint32_t winId = 0;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  // Takes the pages of the software renderer's window frame (shared with the display) while
  // the engine starts, before the first picture is copied into it; joined before any drawing.
  std::thread frameWarmer;
  int texW = 0;
  int texH = 0;
  bool haveFrame = false;
  int borderL = 0, borderT = 0, borderR = 0, borderB = 0;  // last decoration sizes seen
  uint32_t nextProbe = 0;
  bool screenSaverAllowed = false;
  bool probeReachedDefault = false;
  uint32_t placeUntil = 0;  // after leaving full screen: the frame is placed again once decorated

  // Headless backend.
  int deskW = 1920;
  int deskH = 1080;
  PLATRECT work{0, 0, 1920, 1080};
  std::vector<PLATSIZE> modes{{1280, 720}, {1920, 1080}};
  int hClientX = 0;
  int hClientY = 0;
  int hClientW = 1280;
  int hClientH = 720;
  bool hMinimized = false;
  uint32_t hTicks = 0;
  int raiseCount = 0;
  int presentCount = 0;
  int lastPresentW = 0;
  int lastPresentH = 0;
};

// Never destroyed: other threads may still post while the process ends.
WindowState& S() {
  static WindowState* s = new WindowState();
  return *s;
}

bool Real() { return !Plat_IsHeadless(); }

bool IsInputMessage(uint32_t m) {
  return (m >= PLAT_WM_KEYDOWN && m <= PLAT_WM_SYSKEYUP) || (m >= PLAT_WM_MOUSEMOVE && m <= PLAT_WM_XBUTTONUP) ||
         m == PLAT_WM_NCMOUSEMOVE || m == PLAT_WM_MOUSEACTIVATE;
}

bool IsButtonDown(uint32_t m) {
  return m == PLAT_WM_LBUTTONDOWN || m == PLAT_WM_RBUTTONDOWN || m == PLAT_WM_MBUTTONDOWN || m == PLAT_WM_XBUTTONDOWN;
}

bool Enqueue(const PLATMSG& m) {
  WindowState& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.alive) return false;
  if (m.message == PLAT_WM_PAINT) {
    if (s.paintQueued) return true;  // one repaint covers them all
    s.paintQueued = true;
  }
  s.queue.push_back(m);
  return true;
}

void ClientOrigin(int* x, int* y) {
  WindowState& s = S();
  *x = *y = 0;
  if (!s.exists) return;
  if (Real()) {
    if (s.win != nullptr) SDL_GetWindowPosition(s.win, x, y);
  } else {
    *x = s.hClientX;
    *y = s.hClientY;
  }
}

void TranslateAndQueue(const SDL_Event& e, bool modal) {
  WindowState& s = S();
  if (!s.exists) return;
  PLATXLATENV env{};
  env.windowId = Real() ? s.winId : kHeadlessWindowId;
  ClientOrigin(&env.originX, &env.originY);
  env.captured = PlatInput_HasCapture();
  std::vector<PLATMSG> msgs;
  if (!s.tr.Translate(e, env, msgs)) return;
  for (PLATMSG m : msgs) {
    // A window under a modal box takes no input and cannot be closed.
    if (modal && (IsInputMessage(m.message) || m.message == PLAT_WM_CLOSE)) continue;
    if (m.message == PLAT_WM_MOUSEACTIVATE) m.wParam = s.handle;
    Enqueue(m);
  }
}

void (*ScreenObserver)() = nullptr;

void JoinFrameWarmer() {
  WindowState& s = S();
  if (s.frameWarmer.joinable()) s.frameWarmer.join();
}

// Writing into fresh memory costs a fault on every page; the frame is written whole at the
// first picture. Its pages are taken beside the rest of the start-up instead (while the window
// is hidden, nothing shows the frame; the first picture is drawn over all of it).
void WarmFrame(SDL_Renderer* ren, SDL_Window* win) {
  WindowState& s = S();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ren, &info) != 0 || info.name == nullptr || std::strcmp(info.name, "software") != 0) return;
  SDL_Surface* frame = SDL_GetWindowSurface(win);
  if (frame == nullptr || frame->pixels == nullptr || frame->h <= 0 || frame->pitch <= 0) return;
  const size_t bytes = static_cast<size_t>(frame->h) * static_cast<size_t>(frame->pitch);
  try {
    s.frameWarmer = std::thread([pixels = frame->pixels, bytes] { std::memset(pixels, 0, bytes); });
  } catch (const std::system_error&) {
    // No thread: the first picture takes the pages.
  }
}

void Repaint() {
  WindowState& s = S();
  if (s.ren == nullptr) return;
  JoinFrameWarmer();
  // The frame is stretched over the whole window and replaces what is there (the texture
  // does not blend), so the window is cleared only while there is no frame.
  const bool frame = s.haveFrame && s.tex != nullptr;
  if (frame) {
    SDL_RenderCopy(s.ren, s.tex, nullptr, nullptr);
  } else {
    SDL_SetRenderDrawColor(s.ren, 0, 0, 0, 255);
    SDL_RenderClear(s.ren);
  }
  SDL_RenderPresent(s.ren);
  if (frame && ScreenObserver) ScreenObserver();
}

void ReadBorders() {
  WindowState& s = S();
  if (s.win == nullptr || s.fullScreen) return;
  int t = 0, l = 0, b = 0, r = 0;
  if (SDL_GetWindowBordersSize(s.win, &t, &l, &b, &r) == 0 && (t | l | b | r) != 0) {
    s.borderT = t;
    s.borderL = l;
    s.borderB = b;
    s.borderR = r;
  }
}

// Leaving full screen, the window manager decorates the window again a moment later, and SDL
// places a window by the decoration it knows: placed before SDL has heard of the new one, the
// frame lands off by the decoration's size. Once SDL knows it (within a few seconds), the frame
// is put where it was asked to be, once.
void PlaceOnceDecorated() {
  WindowState& s = S();
  if (s.placeUntil == 0 || s.win == nullptr) return;
  if (s.fullScreen || static_cast<int32_t>(SDL_GetTicks() - s.placeUntil) >= 0) {
    s.placeUntil = 0;
    return;
  }
  int t = 0, l = 0, b = 0, r = 0;
  if (SDL_GetWindowBordersSize(s.win, &t, &l, &b, &r) != 0 || (t | l | b | r) == 0) return;
  s.placeUntil = 0;
  ReadBorders();
  SDL_SetWindowPosition(s.win, s.requestedFrameX + s.borderL, s.requestedFrameY + s.borderT);
}

void HandleRealEvent(const SDL_Event& e, bool modal) {
  WindowState& s = S();
  if (e.type == SDL_WINDOWEVENT && e.window.windowID == s.winId && s.win != nullptr) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_TAKE_FOCUS: SDL_SetWindowInputFocus(s.win); break;
      case SDL_WINDOWEVENT_EXPOSED:
        Repaint();  // the engine may draw again at WM_PAINT; until then the last picture stands
        break;
      case SDL_WINDOWEVENT_MAXIMIZED: SDL_RestoreWindow(s.win); break;
      default: break;
    }
  }
  TranslateAndQueue(e, modal);
}

// Synthetic window event for the headless window (and for the first move and size).
void FeedWindowEvent(uint8_t kind, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = data1;
  e.window.data2 = data2;
  e.window.windowID = Real() ? S().winId : kHeadlessWindowId;
  e.window.timestamp = Real() ? SDL_GetTicks() : (S().hTicks += 1000);
  TranslateAndQueue(e, false);
}

// The first size and move, as a new window reports them once it is shown.
void ReportGeometry() {
  int x, y;
  ClientOrigin(&x, &y);
  PLATRECT c = PlatWindow_ClientRect();
  FeedWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.right, c.bottom);
  FeedWindowEvent(SDL_WINDOWEVENT_MOVED, x, y);
}

void Dispatch(const PLATMSG& m) {
  WindowState& s = S();
  if (m.message == kMsgRaise) {
    PlatWindow_Raise();
    return;
  }
  if (m.message == PLAT_WM_PAINT) {
    std::lock_guard<std::mutex> lock(s.mu);
    s.paintQueued = false;
  }
  if (!s.exists || s.proc == nullptr) return;
  if (IsButtonDown(m.message) && s.eatNextPress) {
    s.eatNextPress = false;
    return;
  }
  intptr_t r = s.proc(m.message, m.wParam, m.lParam);
  if (m.message == PLAT_WM_MOUSEACTIVATE) {
    s.eatNextPress = r == PLAT_MA_ACTIVATEANDEAT || r == PLAT_MA_NOACTIVATEANDEAT;
  }
}

void ProbeScreenSaver() {
  WindowState& s = S();
  if (!s.exists || s.proc == nullptr || !s.tr.Active()) return;
  uint32_t now = SDL_GetTicks();
  if (static_cast<int32_t>(now - s.nextProbe) < 0) return;
  s.nextProbe = now + kScreenSaverProbeMs;
  // The procedure answers SC_SCREENSAVE itself (0) to keep the screen saver away, or
  // passes it to PlatWindow_DefProc to let it start.
  s.probeReachedDefault = false;
  s.proc(PLAT_WM_SYSCOMMAND, PLAT_SC_SCREENSAVE, 0);
  if (s.probeReachedDefault != s.screenSaverAllowed) {
    s.screenSaverAllowed = s.probeReachedDefault;
    if (s.screenSaverAllowed)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  }
}

void DestroyRealWindow() {
  WindowState& s = S();
  JoinFrameWarmer();
  if (s.tex != nullptr) SDL_DestroyTexture(s.tex);
  if (s.ren != nullptr) SDL_DestroyRenderer(s.ren);
  if (s.win != nullptr) SDL_DestroyWindow(s.win);
  s.tex = nullptr;
  s.ren = nullptr;
  s.win = nullptr;
  s.winId = 0;
  s.texW = s.texH = 0;
  s.haveFrame = false;
}

void SetIcon(SDL_Window* w) {
  PLATARTIMAGE icon = PlatArt_WindowIcon();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                         icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surf == nullptr) return;
  SDL_SetWindowIcon(w, surf);
  SDL_FreeSurface(surf);
}

// SDL's drivers whose windows nobody sees.
bool ShowsNothing(const char* driver) {
  return driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

}  // namespace

// ---- internal ---------------------------------------------------------------------------

bool PlatWin_EnsureVideo() {
  WindowState& s = S();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Signals keep their usual meaning (SDL would turn them into a quit event we don't use),
  // and the screen saver is the desktop's until the engine says otherwise.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // When no display can be reached SDL quietly falls back to a driver that shows nothing,
  // and the game would run on, waiting for input nobody can give. Such a driver counts only
  // when it was asked for by name.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((asked == nullptr || *asked == '\0') && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display could be opened");
    return false;
  }
  s.videoStarted = true;
  s.screenSaverAllowed = true;
  return true;
}

bool PlatWin_CanShowWindows() { return PlatWin_EnsureVideo() && !ShowsNothing(SDL_GetCurrentVideoDriver()); }

SDL_Window* PlatWin_SdlWindow() { return S().win; }

CPlatEventTranslator& PlatWin_Translator() { return S().tr; }

void PlatWin_ClientOrigin(int* x, int* y) { ClientOrigin(x, y); }

void PlatWin_HandleEventWhileModal(const SDL_Event& e) {
  if (Real()) HandleRealEvent(e, true);
}

void PlatWin_FeedHeadless(SDL_Event& e) {
  WindowState& s = S();
  if (!s.exists) return;
  s.hTicks += 1000;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      e.window.timestamp = s.hTicks;
      e.window.windowID = kHeadlessWindowId;
      break;
    case SDL_MOUSEMOTION:
      e.motion.timestamp = s.hTicks;
      e.motion.windowID = kHeadlessWindowId;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      e.button.timestamp = s.hTicks;
      e.button.windowID = kHeadlessWindowId;
      break;
    case SDL_MOUSEWHEEL:
      e.wheel.timestamp = s.hTicks;
      e.wheel.windowID = kHeadlessWindowId;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.key.timestamp = s.hTicks;
      e.key.windowID = kHeadlessWindowId;
      break;
    default: break;
  }
  TranslateAndQueue(e, false);
}

bool PlatWin_RequestRaise() { return Enqueue(PLATMSG{kMsgRaise, 0, 0}); }

// ---- window life ------------------------------------------------------------------------

namespace {

// Whether the renderer draws through OpenGL done by the processor (a display without a
// graphics processor, such as a virtual X server): handing frames to it costs more than the
// software renderer's copy into the window.
bool SoftwareOpenGl(SDL_Renderer* ren) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ren, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetStringFn = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (name == nullptr) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

// Whether the machine has a graphics device node (a render node, or the control node of a
// driver without one). Without one OpenGL can only run on the processor: trying its renderer
// would load the software OpenGL libraries, which stay in memory (some 60 MB) once loaded.
bool HasGraphicsDevice() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

// The cheapest way to hand frames to this display that still scales them to the window:
// the accelerated renderer unless it is OpenGL on the processor, else SDL's software one.
SDL_Renderer* CreatePresenter(SDL_Window* win) {
  SDL_Renderer* ren = HasGraphicsDevice() ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (ren != nullptr && SoftwareOpenGl(ren)) {
    SDL_DestroyRenderer(ren);
    ren = nullptr;
  }
  if (ren == nullptr) {
    // The software renderer draws into the window's surface; SDL would hand that surface to
    // the display through an OpenGL texture of its own unless told not to.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  }
  return ren;
}

}  // namespace

bool PlatWindow_Create(const PLATWINDOWDESC& desc) {
  WindowState& s = S();
  if (s.exists || desc.wndProc == nullptr || desc.clientWidth <= 0 || desc.clientHeight <= 0) return false;
  std::string title = PlatText_SjisToUtf8(desc.titleSjis);
  if (Real()) {
    if (!PlatWin_EnsureVideo()) return false;
    s.win = SDL_CreateWindow(title.c_str(), desc.frameX, desc.frameY, desc.clientWidth, desc.clientHeight,
                             SDL_WINDOW_HIDDEN);
    if (s.win == nullptr) return false;
    s.winId = SDL_GetWindowID(s.win);
    // The decoration of an earlier window (perhaps under another window manager) is not this one's.
    s.borderL = s.borderT = s.borderR = s.borderB = 0;
    s.placeUntil = 0;
    SetIcon(s.win);
    s.ren = CreatePresenter(s.win);
    if (s.ren != nullptr) WarmFrame(s.ren, s.win);
    // The game reads keys, not text: no input method on the game window.
    SDL_StopTextInput();
  } else {
    // Headless frames have the configured decoration around the client.
    s.hClientX = desc.frameX + s.borderL;
    s.hClientY = desc.frameY + s.borderT;
    s.hClientW = desc.clientWidth;
    s.hClientH = desc.clientHeight;
    s.hMinimized = false;
  }
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.queue.clear();
    s.alive = true;
    s.quit = false;
    s.quitCode = 0;
    s.paintQueued = false;
  }
  s.tr.Reset();
  s.proc = desc.wndProc;
  s.exists = true;
  s.shown = false;
  s.everShown = false;
  s.handle = s.nextHandle++;
  s.clientW = desc.clientWidth;
  s.clientH = desc.clientHeight;
  s.requestedFrameX = desc.frameX;
  s.requestedFrameY = desc.frameY;
  s.fullScreen = false;
  s.fullScreenType = 0;
  s.eatNextPress = false;
  s.titleUtf8 = title;
  s.raiseCount = 0;
  s.presentCount = 0;

  intptr_t r = s.proc(PLAT_WM_CREATE, 0, 0);
  if (!s.exists) return false;  // the procedure gave up and destroyed the window
  if (r == -1) {
    PlatWindow_Destroy();
    return false;
  }
  PlatWindow_Show();
  ReportGeometry();
  return true;
}

void PlatWindow_Destroy() {
  WindowState& s = S();
  if (!s.exists || s.destroying) return;
  s.destroying = true;
  if (Real() && s.win != nullptr) SDL_HideWindow(s.win);
  if (s.proc != nullptr) s.proc(PLAT_WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.alive = false;
    s.queue.clear();
    s.paintQueued = false;
  }
  if (Real()) DestroyRealWindow();
  PlatInput_OnWindowGone();
  s.exists = false;
  s.shown = false;
  s.proc = nullptr;
  s.handle = 0;
  s.fullScreen = false;
  s.destroying = false;
}

bool PlatWindow_Exists() { return S().exists; }

uintptr_t PlatWindow_Handle() { return S().handle; }

// ---- messages ---------------------------------------------------------------------------

intptr_t PlatWindow_Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowState& s = S();
  if (!s.exists || s.proc == nullptr) return 0;
  return s.proc(message, wParam, lParam);
}

bool PlatWindow_Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return Enqueue(PLATMSG{message, wParam, lParam});
}

void PlatWindow_PostQuit(int exitCode) {
  WindowState& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.quit = true;
  s.quitCode = exitCode;
}

int PlatWindow_QuitCode() {
  WindowState& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.quitCode;
}

bool PlatWindow_PumpMessages() {
  WindowState& s = S();
  if (Real() && s.win != nullptr) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleRealEvent(e, false);
    PlaceOnceDecorated();
    ProbeScreenSaver();
  }
  for (;;) {
    PLATMSG m;
    {
      std::lock_guard<std::mutex> lock(s.mu);
      if (s.queue.empty()) break;
      m = s.queue.front();
      s.queue.pop_front();
    }
    Dispatch(m);
  }
  std::lock_guard<std::mutex> lock(s.mu);
  return !(s.quit && s.queue.empty());
}

intptr_t PlatWindow_DefProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowState& s = S();
  switch (message) {
    case PLAT_WM_CLOSE: PlatWindow_Destroy(); return 0;
    case PLAT_WM_MOUSEACTIVATE: return PLAT_MA_ACTIVATE;
    case PLAT_WM_SYSKEYDOWN:
      if (wParam == static_cast<uintptr_t>(PLAT_VK_F4) && (static_cast<uint32_t>(lParam) & PLAT_KF_ALTDOWN) != 0) {
        PlatWindow_Send(PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
      }
      return 0;
    case PLAT_WM_SYSCOMMAND:
      switch (wParam & 0xFFF0u) {
        case PLAT_SC_CLOSE: PlatWindow_Send(PLAT_WM_CLOSE, 0, 0); return 0;
        case PLAT_SC_MINIMIZE: PlatWindow_Minimize(); return 0;
        case PLAT_SC_RESTORE: PlatWindow_Raise(); return 0;
        case PLAT_SC_SCREENSAVE: s.probeReachedDefault = true; return 0;
        default: return 0;
      }
    default: return 0;
  }
}

// ---- appearance and placement -----------------------------------------------------------

void PlatWindow_SetTitle(const std::string& titleSjis) {
  WindowState& s = S();
  s.titleUtf8 = PlatText_SjisToUtf8(titleSjis);
  if (Real() && s.win != nullptr) SDL_SetWindowTitle(s.win, s.titleUtf8.c_str());
}

void PlatWindow_Show() {
  WindowState& s = S();
  if (!s.exists) return;
  if (Real() && s.win != nullptr && !s.shown) {
    SDL_ShowWindow(s.win);
    if (!s.everShown && !s.fullScreen) {
      // Only a mapped window knows its decoration: put the frame where it was asked to be.
      ReadBorders();
      if (s.borderL != 0 || s.borderT != 0) {
        SDL_SetWindowPosition(s.win, s.requestedFrameX + s.borderL, s.requestedFrameY + s.borderT);
      }
    }
  }
  s.shown = true;
  s.everShown = true;
}

void PlatWindow_Hide() {
  WindowState& s = S();
  if (!s.exists) return;
  if (Real() && s.win != nullptr && s.shown) SDL_HideWindow(s.win);
  s.shown = false;
}

void PlatWindow_Raise() {
  WindowState& s = S();
  if (!s.exists) return;
  s.raiseCount++;
  if (Real()) {
    if (s.win == nullptr) return;
    if ((SDL_GetWindowFlags(s.win) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(s.win);
    SDL_RaiseWindow(s.win);
    if (s.shown) SDL_SetWindowInputFocus(s.win);
  } else if (s.hMinimized) {
    s.hMinimized = false;
    FeedWindowEvent(SDL_WINDOWEVENT_RESTORED);
  }
}

void PlatWindow_Minimize() {
  WindowState& s = S();
  if (!s.exists) return;
  if (Real()) {
    if (s.win != nullptr) SDL_MinimizeWindow(s.win);
  } else if (!s.hMinimized) {
    s.hMinimized = true;
    FeedWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  }
}

bool PlatWindow_IsMinimized() {
  WindowState& s = S();
  if (!s.exists) return false;
  if (Real()) return s.win != nullptr && (SDL_GetWindowFlags(s.win) & SDL_WINDOW_MINIMIZED) != 0;
  return s.hMinimized;
}

void PlatWindow_GetFramePos(int* x, int* y) {
  WindowState& s = S();
  ClientOrigin(x, y);
  if (!s.exists || s.fullScreen) return;
  if (Real()) ReadBorders();
  *x -= s.borderL;
  *y -= s.borderT;
}

void PlatWindow_SetFramePos(int x, int y) {
  WindowState& s = S();
  if (!s.exists || s.fullScreen) return;
  s.requestedFrameX = x;
  s.requestedFrameY = y;
  if (Real()) {
    ReadBorders();
    if (s.win != nullptr) SDL_SetWindowPosition(s.win, x + s.borderL, y + s.borderT);
  } else {
    s.hClientX = x + s.borderL;
    s.hClientY = y + s.borderT;
    FeedWindowEvent(SDL_WINDOWEVENT_MOVED, s.hClientX, s.hClientY);
  }
}

PLATRECT PlatWindow_AdjustRect(const PLATRECT& client) {
  WindowState& s = S();
  if (Real()) ReadBorders();
  return PLATRECT{client.left - s.borderL, client.top - s.borderT, client.right + s.borderR, client.bottom + s.borderB};
}

PLATRECT PlatWindow_ClientRect() {
  WindowState& s = S();
  if (!s.exists) return PLATRECT{0, 0, 0, 0};
  if (Real()) {
    int w = 0, h = 0;
    if (s.win != nullptr) SDL_GetWindowSize(s.win, &w, &h);
    return PLATRECT{0, 0, w, h};
  }
  return PLATRECT{0, 0, s.hClientW, s.hClientH};
}

void PlatWindow_ClientToScreen(int* x, int* y) {
  int ox, oy;
  ClientOrigin(&ox, &oy);
  *x += ox;
  *y += oy;
}

void PlatWindow_ScreenToClient(int* x, int* y) {
  int ox, oy;
  ClientOrigin(&ox, &oy);
  *x -= ox;
  *y -= oy;
}

// ---- full screen ------------------------------------------------------------------------

namespace {

// Full screen where no window manager runs: the window itself is put over its display, which
// the X server then does at once. False, with the window put back, when the server did not.
bool CoverDisplay() {
  WindowState& s = S();
  int display = SDL_GetWindowDisplayIndex(s.win);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(s.win, &x, &y);
  SDL_SetWindowPosition(s.win, bounds.x, bounds.y);
  SDL_SetWindowSize(s.win, bounds.w, bounds.h);
  SDL_RaiseWindow(s.win);
  PLATRECT real{};
  if (PlatX11_ClientArea(s.win, &real) && real.left == bounds.x && real.top == bounds.y &&
      real.right == bounds.x + bounds.w && real.bottom == bounds.y + bounds.h)
    return true;
  SDL_SetWindowSize(s.win, s.clientW, s.clientH);
  SDL_SetWindowPosition(s.win, x, y);
  return false;
}

}  // namespace

bool PlatWindow_SetFullScreen(int type) {
  JoinFrameWarmer();  // a new size makes a new frame
  WindowState& s = S();
  if (!s.exists) return false;
  if (Real()) {
    if (s.win == nullptr) return false;
    if (!s.fullScreen) ReadBorders();
    if (PlatX11_WindowManagerRuns(s.win) == 0) {
      // Nobody would carry out SDL's request, while SDL would report the new size at once.
      if (!CoverDisplay()) return false;
      s.fullScreen = true;
      s.fullScreenType = type;
      return true;
    }
    int rc = -1;
    if (type == 0) {
      // An exclusive 1280 x 720 mode when the display has one.
      int display = SDL_GetWindowDisplayIndex(s.win);
      if (display < 0) display = 0;
      SDL_DisplayMode best{};
      bool found = false;
      int n = SDL_GetNumDisplayModes(display);
      for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        if (m.w == 1280 && m.h == 720 && (!found || m.refresh_rate > best.refresh_rate)) {
          best = m;
          found = true;
        }
      }
      if (found && SDL_SetWindowDisplayMode(s.win, &best) == 0)
        rc = SDL_SetWindowFullscreen(s.win, SDL_WINDOW_FULLSCREEN);
    }
    if (rc != 0) rc = SDL_SetWindowFullscreen(s.win, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (rc != 0) return false;
  } else {
    bool has720 = std::find(s.modes.begin(), s.modes.end(), PLATSIZE{1280, 720}) != s.modes.end();
    s.hClientX = 0;
    s.hClientY = 0;
    if (type == 0 && has720) {
      s.hClientW = 1280;
      s.hClientH = 720;
    } else {
      s.hClientW = s.deskW;
      s.hClientH = s.deskH;
    }
    FeedWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, s.hClientW, s.hClientH);
    FeedWindowEvent(SDL_WINDOWEVENT_MOVED, 0, 0);
  }
  s.fullScreen = true;
  s.fullScreenType = type;
  return true;
}

bool PlatWindow_SetWindowed(int frameX, int frameY) {
  JoinFrameWarmer();  // a new size makes a new frame
  WindowState& s = S();
  if (!s.exists) return false;
  if (Real()) {
    if (s.win == nullptr) return false;
    if (s.fullScreen && SDL_SetWindowFullscreen(s.win, 0) != 0) return false;
    SDL_SetWindowSize(s.win, s.clientW, s.clientH);
    if (s.fullScreen && PlatX11_WindowManagerRuns(s.win) != 0) s.placeUntil = SDL_GetTicks() + 5000;
    s.fullScreen = false;
    PlatWindow_SetFramePos(frameX, frameY);
  } else {
    s.fullScreen = false;
    s.hClientW = s.clientW;
    s.hClientH = s.clientH;
    FeedWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, s.hClientW, s.hClientH);
    PlatWindow_SetFramePos(frameX, frameY);
  }
  return true;
}

bool PlatWindow_IsFullScreen() { return S().exists && S().fullScreen; }

// ---- the display ------------------------------------------------------------------------

PLATSIZE PlatWindow_DesktopSize() {
  WindowState& s = S();
  if (!Real()) return PLATSIZE{s.deskW, s.deskH};
  SDL_DisplayMode m;
  if (!PlatWin_EnsureVideo() || SDL_GetDesktopDisplayMode(0, &m) != 0) return PLATSIZE{1280, 720};
  return PLATSIZE{m.w, m.h};
}

PLATRECT PlatWindow_WorkArea() {
  WindowState& s = S();
  if (!Real()) return s.work;
  SDL_Rect r;
  if (!PlatWin_EnsureVideo() || SDL_GetDisplayUsableBounds(0, &r) != 0) {
    PLATSIZE d = PlatWindow_DesktopSize();
    return PLATRECT{0, 0, d.width, d.height};
  }
  return PLATRECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

std::vector<PLATSIZE> PlatWindow_DisplayModes() {
  WindowState& s = S();
  std::vector<PLATSIZE> out;
  if (!Real()) {
    out = s.modes;
  } else if (PlatWin_EnsureVideo()) {
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0) out.push_back(PLATSIZE{m.w, m.h});
    }
  }
  std::sort(out.begin(), out.end(), [](const PLATSIZE& a, const PLATSIZE& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ---- presenting -------------------------------------------------------------------------

bool PlatWindow_Present(const uint8_t* bgra, int width, int height, int pitch) {
  WindowState& s = S();
  if (!s.exists || bgra == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  if (pitch < width * 4) return false;
  if (!Real()) {
    s.presentCount++;
    s.lastPresentW = width;
    s.lastPresentH = height;
    return true;
  }
  if (s.ren == nullptr) return false;
  if (s.tex == nullptr || s.texW != width || s.texH != height) {
    if (s.tex != nullptr) SDL_DestroyTexture(s.tex);
    // RGB888 is a 32-bit 0x??RRGGBB value: in memory, on this little-endian machine, the
    // bytes B, G, R and one ignored of the device's back buffer. A presented frame shows its
    // colours whatever its alpha bytes hold, and a texture without alpha is copied, not
    // blended (a straight row copy when the window's pixels have the same layout).
    s.tex = SDL_CreateTexture(s.ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (s.tex == nullptr) {
      s.texW = s.texH = 0;
      s.haveFrame = false;
      return false;
    }
    SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_NONE);
    s.texW = width;
    s.texH = height;
  }
  if (SDL_UpdateTexture(s.tex, nullptr, bgra, pitch) != 0) return false;
  s.haveFrame = true;
  // A window not shown yet gets its picture when it is (the expose repaints): its frame
  // buffer would be made now only to be made again at the size the display then gives it.
  if ((SDL_GetWindowFlags(s.win) & SDL_WINDOW_HIDDEN) == 0) Repaint();
  return true;
}

void PlatWindow_SetScreenObserver(void (*observer)()) { ScreenObserver = observer; }

const char* PlatWindow_PresenterName() {
  WindowState& s = S();
  if (!Real()) return "headless";
  SDL_RendererInfo info;
  if (s.ren == nullptr || SDL_GetRendererInfo(s.ren, &info) != 0 || info.name == nullptr) return "none";
  return info.name;
}

void PlatWindow_Shutdown() {
  WindowState& s = S();
  PlatWindow_Destroy();
  PlatCursor_Release();
  if (s.videoStarted && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.videoStarted = false;
  // The last one out lets SDL drop its desktop-bus connection too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---- headless test side -----------------------------------------------------------------

void PlatHeadless_ResetWindow() {
  WindowState& s = S();
  s.proc = nullptr;  // no WM_DESTROY to a procedure the test has moved on from
  PlatWindow_Destroy();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.queue.clear();
    s.alive = false;
    s.quit = false;
    s.quitCode = 0;
    s.paintQueued = false;
  }
  s.tr.Reset();
  s.deskW = 1920;
  s.deskH = 1080;
  s.work = PLATRECT{0, 0, 1920, 1080};
  s.modes = {{1280, 720}, {1920, 1080}};
  s.borderL = s.borderT = s.borderR = s.borderB = 0;
  s.hMinimized = false;
  s.raiseCount = 0;
  s.presentCount = 0;
  s.lastPresentW = s.lastPresentH = 0;
  PlatInput_OnWindowGone();
  PlatInput_ResetHeadless();
}

void PlatHeadless_SetDesktop(int width, int height, const std::vector<PLATSIZE>& modes) {
  WindowState& s = S();
  s.deskW = width;
  s.deskH = height;
  s.work = PLATRECT{0, 0, width, height};
  s.modes = modes;
}

void PlatHeadless_SetWorkArea(const PLATRECT& area) { S().work = area; }

void PlatHeadless_SetFrameBorders(int left, int top, int right, int bottom) {
  WindowState& s = S();
  s.borderL = left;
  s.borderT = top;
  s.borderR = right;
  s.borderB = bottom;
}

void PlatHeadless_MouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_MouseLeave() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_LEAVE;
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_MouseButton(int buttonVk, bool down) {
  uint8_t b;
  switch (buttonVk) {
    case PLAT_VK_LBUTTON: b = SDL_BUTTON_LEFT; break;
    case PLAT_VK_RBUTTON: b = SDL_BUTTON_RIGHT; break;
    case PLAT_VK_MBUTTON: b = SDL_BUTTON_MIDDLE; break;
    case PLAT_VK_XBUTTON1: b = SDL_BUTTON_X1; break;
    case PLAT_VK_XBUTTON2: b = SDL_BUTTON_X2; break;
    default: return;
  }
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = b;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = S().tr.MouseX();
  e.button.y = S().tr.MouseY();
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_Wheel(int delta) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.preciseY = static_cast<float>(delta) / PLAT_WHEEL_DELTA;
  e.wheel.y = delta / PLAT_WHEEL_DELTA;
  e.wheel.mouseX = S().tr.MouseX();
  e.wheel.mouseY = S().tr.MouseY();
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_Key(int vk, bool down, bool repeat) {
  SDL_Scancode sc;
  SDL_Keycode sym;
  if (!PlatKey_SdlFromVk(vk, &sc, &sym)) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  // Keypad digits are asked for by their Num Lock codes.
  e.key.keysym.mod = (vk >= PLAT_VK_NUMPAD0 && vk <= PLAT_VK_DECIMAL) ? KMOD_NUM : KMOD_NONE;
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_SetActive(bool active) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_CloseBox() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  PlatWin_FeedHeadless(e);
}

void PlatHeadless_Expose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  PlatWin_FeedHeadless(e);
}

PLATHEADLESSWINDOW PlatHeadless_Window() {
  WindowState& s = S();
  PLATHEADLESSWINDOW w{};
  w.exists = s.exists;
  w.shown = s.exists && s.shown;
  w.minimized = s.exists && s.hMinimized;
  w.fullScreen = s.exists && s.fullScreen;
  w.fullScreenType = s.fullScreenType;
  w.titleUtf8 = s.titleUtf8;
  w.clientX = s.hClientX;
  w.clientY = s.hClientY;
  w.clientWidth = s.hClientW;
  w.clientHeight = s.hClientH;
  w.raiseCount = s.raiseCount;
  w.presentCount = s.presentCount;
  w.lastPresentWidth = s.lastPresentW;
  w.lastPresentHeight = s.lastPresentH;
  return w;
}
