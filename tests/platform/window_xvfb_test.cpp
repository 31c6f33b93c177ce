// The real window on a real (virtual) display: size, synthetic input through xdotool, full
// screen, and the boxes answered from the keyboard. Skipped without a display or xdotool.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "support/command_output.h"
#include "support/display_turn.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<PLATMSG> g_msgs;

intptr_t RecordingProc(uint32_t msg, uintptr_t wp, intptr_t lp) {
  g_msgs.push_back(PLATMSG{msg, wp, lp});
  if (msg == PLAT_WM_CLOSE) return 0;  // the test decides when the window goes
  return PlatWindow_DefProc(msg, wp, lp);
}

// The ids of this process's shown windows (xdotool's search; only shown windows count: a
// window cannot take the focus before it is shown).
std::vector<std::string> ShownWindows() {
  std::vector<std::string> out;
  const std::string ids = Test_CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null");
  size_t start = 0;
  while (start < ids.size()) {
    const size_t nl = ids.find('\n', start);
    const std::string id = ids.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? ids.size() : nl + 1;
    if (!id.empty()) out.push_back(id);
  }
  return out;
}

// A window's title; "" once the window has gone.
std::string WindowName(const std::string& id) { return Test_CommandOutput("xdotool getwindowname " + id + " 2>/dev/null"); }

// The X window id of our main window once it is shown with the title, waiting up to twenty
// seconds; "" when it did not show. Main thread only (it asks SDL).
std::string FindMainWindow(const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* main = PlatWin_SdlWindow();
  if (main == nullptr || !SDL_GetWindowWMInfo(main, &info) || info.subsystem != SDL_SYSWM_X11) return "";
  const std::string own = std::to_string(info.info.x11.window);
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    PlatWindow_PumpMessages();
    if ((SDL_GetWindowFlags(main) & SDL_WINDOW_SHOWN) != 0 && WindowName(own) == title) {
      for (const std::string& id : ShownWindows())
        if (id == own) return own;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// The X window id of a shown box of ours titled exactly title and not among `answered` (the
// boxes answered before may still be on the display a moment after they were closed), waiting up
// to twenty seconds; "" when none showed. Searched by process and compared here: xdotool's name
// search does not match Japanese. Any thread: it asks only the display.
std::string FindBox(const std::string& title, const std::vector<std::string>& answered) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    for (const std::string& id : ShownWindows())
      if (std::find(answered.begin(), answered.end(), id) == answered.end() && WindowName(id) == title) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

bool Xdo(const std::string& args) {
  return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives the window the keyboard, asking again while that does not take and the window is still
// shown (on a busy display a new window may not take it at once); false once it has gone.
bool Focus(const std::string& id) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    if (Xdo("windowfocus --sync " + id)) return true;
    const std::vector<std::string> shown = ShownWindows();
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Plays the player's part against a box from another thread while this thread runs the box: it
// waits for the box titled title to show, then calls actions with its id. When the box does not
// show or the actions fail, or the box is still open a while after them, Enter is pushed into the
// event queue so the box closes: a failing test fails instead of waiting for ever. Boxes answered
// before (answered, which gets this one's id) are not taken for the new one.
class CPlayer {
 public:
  template <typename F>
  CPlayer(const std::string& title, std::vector<std::string>* answered, F actions)
      : answered_(answered), thread_([this, title, actions] {
          box_ = FindBox(title, *answered_);
          ok_ = !box_.empty() && actions(box_);
          for (int i = 0; ok_ && i < 2000 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (!done_) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_RETURN;
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&e);
          }
        }) {}
  // Call once the box has returned: whether the player found the box and all actions worked.
  bool Finish() {
    done_ = true;
    thread_.join();
    if (!box_.empty()) answered_->push_back(box_);
    return ok_;
  }

 private:
  std::vector<std::string>* answered_;
  std::atomic<bool> done_{false};
  bool ok_ = false;
  std::string box_;
  std::thread thread_;
};

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (the test suite runs this under Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    turn_ = std::make_unique<CDisplayTurn>();
    ASSERT_TRUE(turn_->Connected()) << "the display takes no connection";
    // A virtual display has no desktop session: tell SDL's bus library there is no session
    // bus to look for, rather than have it try to start one (which also leaks a buffer).
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    Plat_SelectBackend(PlatBackend::Real);
    g_msgs.clear();
    title_ = "MORVA-test-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    // The window goes; SDL's display connection stays to the end of the process. Quitting it
    // unloads X extension libraries whose per-display records the leak checker would then
    // count against us.
    PlatWindow_Destroy();
    Plat_SelectBackend(PlatBackend::Headless);
    turn_.reset();
  }

  bool Create() {
    PLATWINDOWDESC d;
    d.titleSjis = title_;
    d.frameX = 40;
    d.frameY = 30;
    d.wndProc = RecordingProc;
    if (!PlatWindow_Create(d)) return false;
    PlatWindow_Raise();
    std::vector<uint8_t> grey(1280 * 720 * 4, 0x60);
    PlatWindow_Present(grey.data(), 1280, 720, 1280 * 4);
    return true;
  }

  // Pumps until pred holds for the messages seen, or twenty seconds pass.
  template <typename P>
  bool PumpUntil(P pred) {
    auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      PlatWindow_PumpMessages();
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  const PLATMSG* Find(uint32_t msg) const {
    for (const PLATMSG& m : g_msgs)
      if (m.message == msg) return &m;
    return nullptr;
  }

  std::string title_;
  std::unique_ptr<CDisplayTurn> turn_;
};

TEST_F(RealWindow, ClientAreaIsExactlyTheSizeAskedFor) {
  ASSERT_TRUE(Create());
  PLATRECT c = PlatWindow_ClientRect();
  EXPECT_EQ(c.right - c.left, 1280);
  EXPECT_EQ(c.bottom - c.top, 720);
  std::string id = FindMainWindow(title_);
  ASSERT_FALSE(id.empty());
  // What the display itself says about the window.
  std::string geometry = Test_CommandOutput("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometry.find("Geometry: 1280x720"), std::string::npos) << geometry;
}

TEST_F(RealWindow, ASyntheticClickAndKeyArriveAsMessages) {
  ASSERT_TRUE(Create());
  std::string id = FindMainWindow(title_);
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(PumpUntil([this] { return Find(PLAT_WM_MOVE) != nullptr; }));
  // The display keeps the pointer where the last test left it, perhaps at the very spot: it
  // goes elsewhere over the window first, and that move is seen before the messages are cleared.
  ASSERT_TRUE(Xdo("mousemove --window " + id + " --sync 300 400"));
  ASSERT_TRUE(PumpUntil([this] {
    for (const PLATMSG& m : g_msgs)
      if (m.message == PLAT_WM_MOUSEMOVE && m.lParam == PlatMsg_MakeLParam(300, 400)) return true;
    return false;
  }));
  g_msgs.clear();
  ASSERT_TRUE(Focus(id));
  ASSERT_TRUE(Xdo("mousemove --window " + id + " --sync 100 200"));
  ASSERT_TRUE(Xdo("click 1"));
  ASSERT_TRUE(Xdo("key a"));
  ASSERT_TRUE(PumpUntil([this] { return Find(PLAT_WM_LBUTTONUP) != nullptr && Find(PLAT_WM_KEYUP) != nullptr; }));

  const PLATMSG* down = Find(PLAT_WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(PlatMsg_X(down->lParam), 100);
  EXPECT_EQ(PlatMsg_Y(down->lParam), 200);
  EXPECT_EQ(down->wParam & PLAT_MK_LBUTTON, PLAT_MK_LBUTTON);
  const PLATMSG* up = Find(PLAT_WM_LBUTTONUP);
  EXPECT_EQ(PlatMsg_X(up->lParam), 100);
  EXPECT_EQ(up->wParam & PLAT_MK_LBUTTON, 0u);
  const PLATMSG* move = Find(PLAT_WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->lParam, PlatMsg_MakeLParam(100, 200));
  EXPECT_EQ(Find(PLAT_WM_MOUSEACTIVATE), nullptr);  // the window was already active

  const PLATMSG* key = Find(PLAT_WM_KEYDOWN);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->wParam, static_cast<uintptr_t>('A'));
  EXPECT_EQ(static_cast<uint32_t>(key->lParam) & (PLAT_KF_REPEAT | PLAT_KF_UP), 0u);
  EXPECT_EQ(Find(PLAT_WM_KEYUP)->wParam, static_cast<uintptr_t>('A'));

  // The pointer as the layer reads it.
  int x, y;
  PlatInput_GetCursorPos(&x, &y);
  PlatWindow_ScreenToClient(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
}

// A small window manager on the virtual display for as long as it lives: without one nothing
// resizes the X window, and a full-screen switch would only change SDL's idea of the size.
class CWindowManager {
 public:
  CWindowManager() {
    if (std::system("command -v openbox >/dev/null 2>&1") != 0) return;
    const std::string ready = "/tmp/morva-wm-ready-" + std::to_string(getpid());
    std::remove(ready.c_str());
    pid_ = fork();
    if (pid_ == 0) {
      const std::string startup = "touch " + ready;
      execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // A busy machine may take its time to start it.
    for (int i = 0; i < 1200 && pid_ > 0 && access(ready.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    running_ = pid_ > 0 && access(ready.c_str(), F_OK) == 0;
    std::remove(ready.c_str());
  }
  ~CWindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  CWindowManager(const CWindowManager&) = delete;
  CWindowManager& operator=(const CWindowManager&) = delete;
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

std::string Geometry(const PLATRECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
         "+" + std::to_string(r.top);
}

// Our window's client area as the X server has it ("WxH+X+Y", its position on the screen).
// (xdotool's position is off by the decoration under a window manager that adds one.)
std::string XGeometry() {
  PLATRECT r{};
  return PlatX11_ClientArea(PlatWin_SdlWindow(), &r) ? Geometry(r) : "";
}

// Where the X server has the top-left corner of our window's frame: the window the window
// manager put it in, or the window itself without one ("X+Y").
std::string XFramePos() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(PlatWin_SdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return "";
  Display* d = info.info.x11.display;
  Window w = info.info.x11.window, root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (XQueryTree(d, w, &root, &parent, &children, &count) != 0) {
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  XWindowAttributes attrs;
  if (XGetWindowAttributes(d, w, &attrs) == 0) return "";
  return std::to_string(attrs.x) + "+" + std::to_string(attrs.y);
}

// Where the layer has the client area now, as XGeometry gives it.
std::string LayerGeometry() {
  const PLATRECT c = PlatWindow_ClientRect();
  int x = 0, y = 0;
  PlatWindow_ClientToScreen(&x, &y);
  return Geometry(PLATRECT{x, y, x + c.right, y + c.bottom});
}

// With a window manager: it makes the X window cover the desktop and puts it back.
TEST_F(RealWindow, FullScreenCoversTheDesktopAndComesBack) {
  CWindowManager wm;
  ASSERT_TRUE(wm.Running()) << "openbox, which scripts/install-deps installs, did not start";
  ASSERT_TRUE(Create());
  PLATSIZE desk = PlatWindow_DesktopSize();
  const std::string window = FindMainWindow(title_);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(PlatWindow_SetFullScreen(2));
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  // The X server's window really covers the desktop, not only SDL's record of it.
  const std::string full = Geometry(PLATRECT{0, 0, desk.width, desk.height});
  EXPECT_TRUE(PumpUntil([&] { return XGeometry() == full && LayerGeometry() == full; }))
      << XGeometry() << " " << LayerGeometry();

  ASSERT_TRUE(PlatWindow_SetWindowed(50, 60));
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  // Back at the client size with the frame where it was asked to be, and the layer knows it.
  EXPECT_TRUE(PumpUntil([&] {
    int x = 0, y = 0;
    PlatWindow_GetFramePos(&x, &y);
    return XFramePos() == "50+60" && XGeometry().starts_with("1280x720+") && LayerGeometry() == XGeometry() &&
           x == 50 && y == 60;
  })) << XFramePos() << " " << XGeometry() << " " << LayerGeometry();
}

// Without a window manager nobody carries out SDL's full-screen request, while SDL reports the
// desktop's size at once: the window covers the desktop itself, so the picture drawn for the
// size the layer reports fills the real window.
TEST_F(RealWindow, FullScreenWithoutAWindowManagerCoversTheDesktopItself) {
  ASSERT_TRUE(Create());
  if (PlatX11_WindowManagerRuns(PlatWin_SdlWindow()) != 0) GTEST_SKIP() << "a window manager runs on this display";
  const PLATSIZE desk = PlatWindow_DesktopSize();
  const std::string window = FindMainWindow(title_);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(PlatWindow_SetFullScreen(2));
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  const std::string full = Geometry(PLATRECT{0, 0, desk.width, desk.height});
  EXPECT_EQ(XGeometry(), full);
  EXPECT_EQ(LayerGeometry(), full);
  std::vector<uint8_t> grey(size_t(desk.width) * desk.height * 4, 0x60);
  EXPECT_TRUE(PlatWindow_Present(grey.data(), desk.width, desk.height, desk.width * 4));

  ASSERT_TRUE(PlatWindow_SetWindowed(50, 60));
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  const std::string back = Geometry(PLATRECT{50, 60, 1330, 780});  // no decoration without a manager
  EXPECT_EQ(XGeometry(), back);
  EXPECT_EQ(XFramePos(), "50+60");
  EXPECT_TRUE(PumpUntil([&] { return LayerGeometry() == back; })) << LayerGeometry();
}

// What the script's window commands do on a real display: a new caption, hide and show.
TEST_F(RealWindow, TheWindowHidesShowsAndTakesANewCaption) {
  ASSERT_TRUE(Create());
  ASSERT_FALSE(FindMainWindow(title_).empty());
  const std::string caption = title_ + "-dusk";
  PlatWindow_SetTitle(caption);
  ASSERT_FALSE(FindMainWindow(caption).empty());
  PlatWindow_Hide();
  PlatWindow_PumpMessages();
  auto end = Clock::now() + std::chrono::seconds(20);
  bool hidden = false;
  while (!hidden && Clock::now() < end) {
    hidden = Test_CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null").empty();
    PlatWindow_PumpMessages();
  }
  EXPECT_TRUE(hidden) << "no window of ours is visible";
  PlatWindow_Show();
  EXPECT_FALSE(FindMainWindow(caption).empty());
  // Minimising needs a window manager, which the virtual display has not: the headless tests
  // of the window commands cover it.
}

TEST_F(RealWindow, ABoxIsAnsweredFromTheKeyboardAndHoldsOffTheWindow) {
  ASSERT_TRUE(Create());
  std::string main = FindMainWindow(title_);
  ASSERT_FALSE(main.empty());
  ASSERT_TRUE(PumpUntil([this] { return Find(PLAT_WM_MOVE) != nullptr; }));
  g_msgs.clear();

  std::vector<std::string> answered;
  const std::string caption = title_ + "-box";
  CPlayer escape(caption, &answered, [&](const std::string& box) {
    // A click on the game window while the box is open is not the game's.
    Xdo("mousemove --window " + main + " --sync 5 5");
    Xdo("click 1");
    return Focus(box) && Xdo("key Escape");
  });
  int answer = PlatMsgBox_Show(PlatText_Utf8ToSjis("終了しますか？"), caption, PLAT_MB_OKCANCEL);
  EXPECT_TRUE(escape.Finish());
  EXPECT_EQ(answer, PLAT_IDCANCEL);
  PlatWindow_PumpMessages();
  EXPECT_EQ(Find(PLAT_WM_LBUTTONDOWN), nullptr);
  EXPECT_EQ(Find(PLAT_WM_LBUTTONUP), nullptr);

  CPlayer enter(caption, &answered, [](const std::string& box) {
    return Focus(box) && Xdo("key Right") && Xdo("key Return");
  });
  answer = PlatMsgBox_Show("Yes?", caption, PLAT_MB_YESNO | PLAT_MB_ICONQUESTION);
  EXPECT_TRUE(enter.Finish());
  EXPECT_EQ(answer, PLAT_IDNO);  // Right moved the focus from Yes to No
}

// A box shown before the game has a window (the start-up's boxes) draws on the processor
// without bringing in an OpenGL library: on a machine with no graphics device, as here, that
// would be the software one, tens of megabytes kept to the end.
TEST_F(RealWindow, ABoxBeforeAnyWindowLoadsNoOpenGl) {
  std::vector<std::string> answered;
  const std::string caption = title_ + "-box";
  CPlayer enter(caption, &answered, [](const std::string& box) { return Focus(box) && Xdo("key Return"); });
  EXPECT_EQ(PlatMsgBox_Show("OK?", caption, PLAT_MB_OK), PLAT_IDOK);
  EXPECT_TRUE(enter.Finish());
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(line.find("libGL"), std::string::npos) << line;
}

TEST_F(RealWindow, TheNameEntryDialogTakesTypedText) {
  std::vector<std::string> answered;
  const std::string title = "名前の変更";
  CPlayer typist(title, &answered, [](const std::string& box) {
    return Focus(box) && Xdo("type --delay 15 'Mika Z'") && Xdo("key BackSpace") && Xdo("key Return");
  });
  std::string name;
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 1);
  EXPECT_TRUE(typist.Finish());
  EXPECT_EQ(name, "Mika ");

  // The field takes 30 characters; the rest of the typing is dropped.
  CPlayer longName(title, &answered, [](const std::string& box) {
    return Focus(box) && Xdo("type --delay 5 'abcdefghijklmnopqrstuvwxyz0123456789'") && Xdo("key Return");
  });
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 1);
  EXPECT_TRUE(longName.Finish());
  EXPECT_EQ(name, "abcdefghijklmnopqrstuvwxyz0123");

  CPlayer cancel(title, &answered, [](const std::string& box) {
    return Focus(box) && Xdo("type 'xyz'") && Xdo("key Escape");
  });
  name = "kept";
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 0);
  EXPECT_TRUE(cancel.Finish());
  EXPECT_EQ(name, "kept");
}

}  // namespace

namespace {
std::atomic<int> g_onScreen{0};
int g_onScreenAtCreate = -1;
void CountOnScreen() { ++g_onScreen; }

// The engine draws its first frame while the window is being made, before it shows.
intptr_t PresentingAtCreate(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == PLAT_WM_CREATE) {
    std::vector<uint8_t> grey(1280 * 720 * 4, 0x60);
    PlatWindow_Present(grey.data(), 1280, 720, 1280 * 4);
    g_onScreenAtCreate = g_onScreen.load();
  }
  return RecordingProc(message, wParam, lParam);
}
}  // namespace

// A frame handed to a window that is not shown yet waits in the window: nothing is drawn to
// the display then, and the window's first exposure shows it.
TEST_F(RealWindow, AFrameGivenBeforeTheWindowShowsReachesTheScreenWhenItDoes) {
  PLATWINDOWDESC d;
  d.titleSjis = title_;
  d.frameX = 40;
  d.frameY = 30;
  d.wndProc = PresentingAtCreate;
  g_onScreen = 0;
  PlatWindow_SetScreenObserver(CountOnScreen);
  ASSERT_TRUE(PlatWindow_Create(d));
  EXPECT_EQ(g_onScreenAtCreate, 0) << "drawn while hidden";
  EXPECT_TRUE(PumpUntil([] { return g_onScreen.load() > 0; })) << "the frame never reached the screen";
  // Once shown, each frame given goes to the screen at once.
  const int before = g_onScreen.load();
  std::vector<uint8_t> grey(1280 * 720 * 4, 0x60);
  EXPECT_TRUE(PlatWindow_Present(grey.data(), 1280, 720, 1280 * 4));
  EXPECT_EQ(g_onScreen.load(), before + 1);
  PlatWindow_SetScreenObserver(nullptr);
}
