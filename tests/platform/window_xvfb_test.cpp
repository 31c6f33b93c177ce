// The real window on a real (virtual) display: size, synthetic input through xdotool, full
// screen, and the boxes answered from the keyboard. Skipped without a display or xdotool.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

// The X window id of our shown window titled exactly title, waiting for it up to twenty
// seconds. The main window is asked for by its own id (a search walks every window of the
// display and gives up when another test's window goes away meanwhile); other windows (the
// boxes) are searched by process and compared here: xdotool's name search does not match
// Japanese. Only shown windows count: a window cannot take the focus before it is shown.
std::string FindWindow(const std::string& title) {
  std::string own;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* main = PlatWin_SdlWindow();
  if (main != nullptr && SDL_GetWindowWMInfo(main, &info) && info.subsystem == SDL_SYSWM_X11)
    own = std::to_string(info.info.x11.window);
  auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    if (!own.empty() && (SDL_GetWindowFlags(main) & SDL_WINDOW_SHOWN) != 0 &&
        Test_CommandOutput("xdotool getwindowname " + own + " 2>/dev/null") == title)
      return own;
    std::string ids = Test_CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null");
    size_t start = 0;
    while (start < ids.size()) {
      size_t nl = ids.find('\n', start);
      std::string id = ids.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      start = nl == std::string::npos ? ids.size() : nl + 1;
      if (!id.empty() && Test_CommandOutput("xdotool getwindowname " + id + " 2>/dev/null") == title) return id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

bool Xdo(const std::string& args) {
  return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Plays the player's part against a box from another thread while this thread runs the
// box. When the actions fail, or the box is still open a while after them, Enter is pushed
// into the event queue so the box closes: a failing test fails instead of waiting for ever.
class CPlayer {
 public:
  template <typename F>
  explicit CPlayer(F actions)
      : thread_([this, actions] {
          ok_ = actions();
          for (int i = 0; ok_ && i < 2000 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (!done_) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_RETURN;
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&e);
          }
        }) {}
  // Call once the box has returned: whether the player's actions all worked.
  bool Finish() {
    done_ = true;
    thread_.join();
    return ok_;
  }

 private:
  std::atomic<bool> done_{false};
  bool ok_ = false;
  std::thread thread_;
};

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (the test suite runs this under Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    turn_ = std::make_unique<CDisplayTurn>();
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
  std::string id = FindWindow(title_);
  ASSERT_FALSE(id.empty());
  // What the display itself says about the window.
  std::string geometry = Test_CommandOutput("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometry.find("Geometry: 1280x720"), std::string::npos) << geometry;
}

TEST_F(RealWindow, ASyntheticClickAndKeyArriveAsMessages) {
  ASSERT_TRUE(Create());
  std::string id = FindWindow(title_);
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
  ASSERT_TRUE(Xdo("windowfocus --sync " + id));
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
    for (int i = 0; i < 200 && pid_ > 0 && access(ready.c_str(), F_OK) != 0; ++i)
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

// The X window's own size as the X server has it ("WxH"), from xdotool.
std::string XGeometry(const std::string& window) {
  const std::string out = Test_CommandOutput("xdotool getwindowgeometry " + window + " 2>/dev/null");
  const size_t at = out.find("Geometry: ");
  if (at == std::string::npos) return "";
  const size_t end = out.find_first_of(" \n", at + 10);
  return out.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
}

TEST_F(RealWindow, FullScreenCoversTheDesktopAndComesBack) {
  CWindowManager wm;
  ASSERT_TRUE(Create());
  PLATSIZE desk = PlatWindow_DesktopSize();
  const std::string deskSize = std::to_string(desk.width) + "x" + std::to_string(desk.height);
  const std::string window = FindWindow(title_);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(PlatWindow_SetFullScreen(2));
  ASSERT_TRUE(PumpUntil([&] {
    PLATRECT c = PlatWindow_ClientRect();
    return c.right == desk.width && c.bottom == desk.height;
  }));
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  if (wm.Running()) {
    // The X server's window really covers the desktop, not only SDL's record of it.
    EXPECT_TRUE(PumpUntil([&] { return XGeometry(window) == deskSize; })) << XGeometry(window);
  }
  ASSERT_TRUE(PlatWindow_SetWindowed(50, 60));
  ASSERT_TRUE(PumpUntil([] {
    PLATRECT c = PlatWindow_ClientRect();
    return c.right == 1280 && c.bottom == 720;
  }));
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  if (wm.Running()) {
    EXPECT_TRUE(PumpUntil([&] { return XGeometry(window) == "1280x720"; })) << XGeometry(window);
  } else {
    std::printf("openbox is not installed: the X window's own size was not checked\n");
  }
}

// What the script's window commands do on a real display: a new caption, hide and show.
TEST_F(RealWindow, TheWindowHidesShowsAndTakesANewCaption) {
  ASSERT_TRUE(Create());
  ASSERT_FALSE(FindWindow(title_).empty());
  const std::string caption = title_ + "-dusk";
  PlatWindow_SetTitle(caption);
  ASSERT_FALSE(FindWindow(caption).empty());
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
  EXPECT_FALSE(FindWindow(caption).empty());
  // Minimising needs a window manager, which the virtual display has not: the headless tests
  // of the window commands cover it.
}

TEST_F(RealWindow, ABoxIsAnsweredFromTheKeyboardAndHoldsOffTheWindow) {
  ASSERT_TRUE(Create());
  std::string main = FindWindow(title_);
  ASSERT_FALSE(main.empty());
  ASSERT_TRUE(PumpUntil([this] { return Find(PLAT_WM_MOVE) != nullptr; }));
  g_msgs.clear();

  const std::string caption = title_ + "-box";
  CPlayer escape([&] {
    std::string box = FindWindow(caption);
    if (box.empty()) return false;
    // A click on the game window while the box is open is not the game's.
    Xdo("mousemove --window " + main + " --sync 5 5");
    Xdo("click 1");
    return Xdo("windowfocus --sync " + box) && Xdo("key Escape");
  });
  int answer = PlatMsgBox_Show(PlatText_Utf8ToSjis("終了しますか？"), caption, PLAT_MB_OKCANCEL);
  EXPECT_TRUE(escape.Finish());
  EXPECT_EQ(answer, PLAT_IDCANCEL);
  PlatWindow_PumpMessages();
  EXPECT_EQ(Find(PLAT_WM_LBUTTONDOWN), nullptr);
  EXPECT_EQ(Find(PLAT_WM_LBUTTONUP), nullptr);

  CPlayer enter([&] {
    std::string box = FindWindow(caption);
    return !box.empty() && Xdo("windowfocus --sync " + box) && Xdo("key Right") && Xdo("key Return");
  });
  answer = PlatMsgBox_Show("Yes?", caption, PLAT_MB_YESNO | PLAT_MB_ICONQUESTION);
  EXPECT_TRUE(enter.Finish());
  EXPECT_EQ(answer, PLAT_IDNO);  // Right moved the focus from Yes to No
}

TEST_F(RealWindow, TheNameEntryDialogTakesTypedText) {
  CPlayer typist([] {
    std::string box = FindWindow("名前の変更");
    return !box.empty() && Xdo("windowfocus --sync " + box) && Xdo("type --delay 15 'Mika Z'") &&
           Xdo("key BackSpace") && Xdo("key Return");
  });
  std::string name;
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 1);
  EXPECT_TRUE(typist.Finish());
  EXPECT_EQ(name, "Mika ");

  // The field takes 30 characters; the rest of the typing is dropped.
  CPlayer longName([] {
    std::string box = FindWindow("名前の変更");
    return !box.empty() && Xdo("windowfocus --sync " + box) &&
           Xdo("type --delay 5 'abcdefghijklmnopqrstuvwxyz0123456789'") && Xdo("key Return");
  });
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 1);
  EXPECT_TRUE(longName.Finish());
  EXPECT_EQ(name, "abcdefghijklmnopqrstuvwxyz0123");

  CPlayer cancel([] {
    std::string box = FindWindow("名前の変更");
    return !box.empty() && Xdo("windowfocus --sync " + box) && Xdo("type 'xyz'") && Xdo("key Escape");
  });
  name = "kept";
  EXPECT_EQ(PlatDialog_RunNameEntry(&name), 0);
  EXPECT_TRUE(cancel.Finish());
  EXPECT_EQ(name, "kept");
}

}  // namespace
