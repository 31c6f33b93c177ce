// The main window and its message queue.
//
// There is one main window with a client area of a fixed size. The engine registers one
// window procedure; the layer turns what the desktop reports (pointer, wheel, keys,
// activation, moves, paints, the close box) into messages of the documented numbers
// (platform/window_msg.h) and calls the procedure for each, in order, from
// PlatWindow_PumpMessages on the main thread. Private messages posted from any thread join
// the same queue. Everything here except PlatWindow_Post is for the main thread.
//
// Real backend: an SDL window presenting pixel blocks through a streaming texture.
// Headless backend: no window; the queue is fed by a test (PlatHeadless_* below), and
// positions, sizes and full-screen switches are only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_msg.h"

using PlatWndProc = intptr_t (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

struct PLATRECT {
  int left;
  int top;
  int right;
  int bottom;
};

struct PLATSIZE {
  int width;
  int height;
  bool operator==(const PLATSIZE&) const = default;
};

struct PLATWINDOWDESC {
  std::string titleSjis;  // caption, Shift-JIS
  int frameX = 0;         // top-left corner of the window frame, screen pixels
  int frameY = 0;
  int clientWidth = 1280;  // the client area keeps exactly this size while windowed
  int clientHeight = 720;
  PlatWndProc wndProc = nullptr;
};

// Creates the window hidden and sends WM_CREATE through the procedure before returning.
// Returns false when the window cannot be made, when WM_CREATE answers -1, or when the
// procedure destroyed the window while handling WM_CREATE (its failed start-up).
bool PlatWindow_Create(const PLATWINDOWDESC& desc);
// Sends WM_DESTROY, then removes the window. Messages still queued for it and later posts
// are dropped. Safe to call from inside the procedure and more than once.
void PlatWindow_Destroy();
bool PlatWindow_Exists();
// The window's identity as carried by WM_MOUSEACTIVATE's wParam; 0 when there is none.
uintptr_t PlatWindow_Handle();

// Calls the procedure at once (main thread). Returns 0 when there is no window.
intptr_t PlatWindow_Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues a message for the procedure; any thread. False (and dropped) without a window.
bool PlatWindow_Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Ends the message loop once the queue is empty: PlatWindow_PumpMessages then answers false.
void PlatWindow_PostQuit(int exitCode);
int PlatWindow_QuitCode();
// Collects what the desktop reports and dispatches every queued message. Returns false once
// the quit was posted and nothing is left to dispatch.
bool PlatWindow_PumpMessages();
// What the engine's procedure passes on for messages it leaves alone: WM_CLOSE destroys the
// window, SC_CLOSE closes it, SC_MINIMIZE minimises, WM_MOUSEACTIVATE activates, and an
// SC_SCREENSAVE that reaches here lets the screen saver start. Everything else answers 0.
intptr_t PlatWindow_DefProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

void PlatWindow_SetTitle(const std::string& titleSjis);
void PlatWindow_Show();
// Hides the window (it keeps its place, size and mode); PlatWindow_Show brings it back.
void PlatWindow_Hide();
// Brings the window to the front and gives it the keyboard; a minimised window is restored.
void PlatWindow_Raise();
void PlatWindow_Minimize();
bool PlatWindow_IsMinimized();

// Position of the window frame's top-left corner, screen pixels.
void PlatWindow_GetFramePos(int* x, int* y);
void PlatWindow_SetFramePos(int x, int y);
// The frame rectangle around a client rectangle (the decoration the desktop adds; none in
// full screen and none before the desktop has told us its decoration sizes).
PLATRECT PlatWindow_AdjustRect(const PLATRECT& client);
// The client area in client pixels: (0, 0, width, height).
PLATRECT PlatWindow_ClientRect();
void PlatWindow_ClientToScreen(int* x, int* y);
void PlatWindow_ScreenToClient(int* x, int* y);

// Full screen: type 0 switches the display to a 1280 x 720 mode (the desktop size when the
// display offers no such mode); types 1 to 3 cover the desktop at its own size. The picture's
// scaling and bars are the graphics device's business, not the window's. On an X display
// without a window manager the window covers the desktop by itself, at the desktop's size for
// every type; false, and the window as it was, when even that does not take.
bool PlatWindow_SetFullScreen(int type);
// Back to a window of the client size, its frame at (frameX, frameY).
bool PlatWindow_SetWindowed(int frameX, int frameY);
bool PlatWindow_IsFullScreen();

// The primary display: its current size, the part not taken by panels, and the sizes of the
// modes it offers (each size once, ascending by width, then height).
PLATSIZE PlatWindow_DesktopSize();
PLATRECT PlatWindow_WorkArea();
std::vector<PLATSIZE> PlatWindow_DisplayModes();

// Shows a block of pixels (bytes B, G, R, A per pixel, rows top-down, pitch bytes apart)
// scaled to the whole client area. Returns false without a window or when the block is bad.
bool PlatWindow_Present(const uint8_t* bgra, int width, int height, int pitch);
// Watches the real window's screen: called each time a frame of the engine's reaches it (a
// present or a repaint). It only looks: a benchmark times the first picture a player sees.
void PlatWindow_SetScreenObserver(void (*observer)());
// The SDL renderer frames are handed to ("software", "opengl", ...; "headless", "none").
const char* PlatWindow_PresenterName();

// Releases the desktop connection at the end of the process (after the last box).
void PlatWindow_Shutdown();

// ---- headless backend: the test's side -------------------------------------------------
// Forgets the window, the queue, the input state and every recording.
void PlatHeadless_ResetWindow();
// Desktop the headless window lives on (default 1920 x 1080, work area the same, modes
// 1280 x 720 and 1920 x 1080) and the frame decoration (default none).
void PlatHeadless_SetDesktop(int width, int height, const std::vector<PLATSIZE>& modes);
void PlatHeadless_SetWorkArea(const PLATRECT& area);
void PlatHeadless_SetFrameBorders(int left, int top, int right, int bottom);
// Input as the desktop would report it. Coordinates are client pixels; buttons are
// PLAT_VK_LBUTTON, _RBUTTON, _MBUTTON, _XBUTTON1 or _XBUTTON2; wheel deltas are in 1/120
// notches, positive away from the user. The messages are queued for the next pump.
void PlatHeadless_MouseMove(int x, int y);
void PlatHeadless_MouseLeave();
void PlatHeadless_MouseButton(int buttonVk, bool down);
void PlatHeadless_Wheel(int delta);
void PlatHeadless_Key(int vk, bool down, bool repeat = false);
void PlatHeadless_SetActive(bool active);
void PlatHeadless_CloseBox();  // the frame's close box
void PlatHeadless_Expose();

// What the headless window looks like now.
struct PLATHEADLESSWINDOW {
  bool exists;
  bool shown;
  bool minimized;
  bool fullScreen;
  int fullScreenType;
  std::string titleUtf8;
  int clientX, clientY;  // client origin on the screen
  int clientWidth, clientHeight;
  int raiseCount;    // PlatWindow_Raise calls
  int presentCount;  // PlatWindow_Present calls that showed a block
  int lastPresentWidth, lastPresentHeight;
};
PLATHEADLESSWINDOW PlatHeadless_Window();
