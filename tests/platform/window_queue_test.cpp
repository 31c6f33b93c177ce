// The main window's life, its message queue and its placement, on the headless backend.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

// Messages in the order the procedure received them, both those sent directly during creation and
// those dispatched by a pump. These are globals because the window procedure is a plain function
// with no user pointer; SetUp restores them for each test.
std::vector<PLATMSG> g_seen;
// The answer to PLAT_WM_CREATE: 0 accepts the window and -1 refuses it.
intptr_t g_createAnswer = 0;
bool g_destroyInCreate = false;
bool g_quitOnDestroy = true;
intptr_t g_mouseActivateAnswer = PLAT_MA_ACTIVATE;

intptr_t RecordingProc(uint32_t msg, uintptr_t wp, intptr_t lp) {
  // Recorded before it is handled, so a message raised inside a handler, such as PLAT_WM_DESTROY
  // during PLAT_WM_CREATE, stands after its cause.
  g_seen.push_back(PLATMSG{msg, wp, lp});
  switch (msg) {
    case PLAT_WM_CREATE:
      if (g_destroyInCreate) PlatWindow_Destroy();
      return g_createAnswer;
    case PLAT_WM_DESTROY:
      if (g_quitOnDestroy) PlatWindow_PostQuit(3);
      return 0;
    case PLAT_WM_MOUSEACTIVATE: return g_mouseActivateAnswer;
    // Everything else gets the default handling, on which the tests for closing, Alt+F4 and key
    // messages rely.
    default: return PlatWindow_DefProc(msg, wp, lp);
  }
}

// Each test starts on the headless backend with no window and default answers. A test that needs
// borders or a certain desktop sets them before Create. Most then pump once to drop the messages
// of creation, so later pumps show just the effect of the step under test.
class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatHeadless_ResetWindow();
    g_seen.clear();
    g_createAnswer = 0;
    g_destroyInCreate = false;
    g_quitOnDestroy = true;
    g_mouseActivateAnswer = PLAT_MA_ACTIVATE;
  }
  void TearDown() override { PlatHeadless_ResetWindow(); }

  // x and y place the frame, not the client area. PLAT_WM_CREATE reaches the procedure before this
  // returns, while the size and move messages stay queued for the first pump.
  bool Create(int x = 100, int y = 80) {
    PLATWINDOWDESC d;
    d.titleSjis = "\x83\x65\x83\x58\x83\x67";  // "テスト" in Shift-JIS
    d.frameX = x;
    d.frameY = y;
    d.wndProc = RecordingProc;
    return PlatWindow_Create(d);
  }

  // Dispatches what is queued; returns the messages the procedure saw, in order.
  std::vector<uint32_t> Pump() {
    // Cleared first, so after a pump g_seen holds that round alone and tests can index it for the
    // parameters.
    g_seen.clear();
    running_ = PlatWindow_PumpMessages();
    std::vector<uint32_t> ids;
    for (const PLATMSG& m : g_seen) ids.push_back(m.message);
    return ids;
  }

  // The result of the latest pump; false once quitting was requested.
  bool running_ = true;

  // Gives the first match or null. The pointer refers into g_seen, so it is valid only until the
  // next message or pump.
  const PLATMSG* Find(uint32_t msg) {
    for (const PLATMSG& m : g_seen)
      if (m.message == msg) return &m;
    return nullptr;
  }
};

TEST_F(HeadlessWindow, CreateRunsCreateThenReportsSizeAndPlace) {
  ASSERT_TRUE(Create(100, 80));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, PLAT_WM_CREATE);
  PLATHEADLESSWINDOW w = PlatHeadless_Window();
  EXPECT_TRUE(w.exists);
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.titleUtf8, "テスト");
  EXPECT_EQ(w.clientWidth, 1280);
  EXPECT_EQ(w.clientHeight, 720);

  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_SIZE, PLAT_WM_MOVE}));
  EXPECT_EQ(g_seen[0].lParam, PlatMsg_MakeLParam(1280, 720));
  // No borders are set here, so the client origin equals the frame position.
  EXPECT_EQ(g_seen[1].lParam, PlatMsg_MakeLParam(100, 80));
  PLATRECT c = PlatWindow_ClientRect();
  EXPECT_EQ(c.right, 1280);
  EXPECT_EQ(c.bottom, 720);
}

TEST_F(HeadlessWindow, AFailedStartInCreateLeavesNoWindow) {
  // The handler answers 0 but has already destroyed the window, so creation must still fail. The
  // nested PLAT_WM_DESTROY asks to quit with code 3, which the pump and the quit code then show.
  g_destroyInCreate = true;
  EXPECT_FALSE(Create());
  EXPECT_FALSE(PlatWindow_Exists());
  // The procedure saw its own destruction (the shutdown ran) and the loop is told to end.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].message, PLAT_WM_DESTROY);
  EXPECT_FALSE(PlatWindow_PumpMessages());
  EXPECT_EQ(PlatWindow_QuitCode(), 3);

  g_destroyInCreate = false;
  // The second way to fail: the handler only refuses, and the layer destroys the window itself, so
  // PLAT_WM_DESTROY comes last.
  g_createAnswer = -1;
  g_seen.clear();
  EXPECT_FALSE(Create());
  EXPECT_FALSE(PlatWindow_Exists());
  EXPECT_EQ(g_seen.back().message, PLAT_WM_DESTROY);
}

TEST_F(HeadlessWindow, PostsFromManyThreadsArriveInOrderPerThread) {
  ASSERT_TRUE(Create());
  Pump();
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // The message number tells the thread and wParam its running number, so the order can be
      // checked for each sender.
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PlatWindow_Post(0x500 + t, static_cast<uintptr_t>(i), 0));
    });
  }
  for (auto& th : threads) th.join();
  Pump();
  ASSERT_EQ(g_seen.size(), static_cast<size_t>(kThreads * kEach));
  // The number expected next from each thread. Messages of different threads may interleave
  // freely, but each thread's own must count 0, 1, 2 up to 199.
  std::vector<uintptr_t> next(kThreads, 0);
  for (const PLATMSG& m : g_seen) {
    int t = static_cast<int>(m.message - 0x500);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(m.wParam, next[t]++);
  }
}

TEST_F(HeadlessWindow, DestroyDropsWhatWasQueuedAndLaterPosts) {
  ASSERT_TRUE(Create());
  Pump();
  // The close box: the default handling destroys the window; what follows it is dropped.
  PlatHeadless_CloseBox();
  // The window still exists, so this post succeeds. It is queued behind the close message, whose
  // handling destroys the window and drops it.
  ASSERT_TRUE(PlatWindow_Post(0x601, 5, 0));
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_CLOSE, PLAT_WM_DESTROY}));
  EXPECT_FALSE(running_);
  EXPECT_FALSE(PlatWindow_Exists());
  EXPECT_FALSE(PlatWindow_Post(0x601, 5, 0));
  // Sending without a window gives 0 and has no procedure to reach.
  EXPECT_EQ(PlatWindow_Send(PLAT_WM_PAINT, 0, 0), 0);
  PlatWindow_Destroy();  // a second destroy does nothing
}

TEST_F(HeadlessWindow, AltF4ReachingTheDefaultClosesTheWindow) {
  ASSERT_TRUE(Create());
  Pump();
  // One pump runs the whole chain: two system key messages, then the default handling turns F4
  // into a system command, that into a close, and the close into the destruction.
  PlatHeadless_Key(PLAT_VK_MENU, true);
  PlatHeadless_Key(PLAT_VK_F4, true);
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_SYSKEYDOWN, PLAT_WM_SYSKEYDOWN, PLAT_WM_SYSCOMMAND, PLAT_WM_CLOSE,
                                           PLAT_WM_DESTROY}));
}

TEST_F(HeadlessWindow, RepaintsCoalesceUntilDispatched) {
  ASSERT_TRUE(Create());
  Pump();
  // Two exposures before a pump give one paint message. The third comes after the dispatch and
  // gives a new one, so dispatching clears the pending repaint.
  PlatHeadless_Expose();
  PlatHeadless_Expose();
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_PAINT}));
  PlatHeadless_Expose();
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_PAINT}));
}

TEST_F(HeadlessWindow, AnActivationAnsweredWithEatSwallowsThePress) {
  ASSERT_TRUE(Create());
  Pump();
  // The window must be inactive for the press to ask about activation. This also accounts for the
  // two activation messages at the head of the list.
  PlatHeadless_SetActive(false);
  PlatHeadless_MouseMove(10, 20);
  g_mouseActivateAnswer = PLAT_MA_ACTIVATEANDEAT;
  PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true);
  PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false);
  // The question is answered during this pump, so the answer had to be set before it. The press is
  // missing from the list, but its release still arrives.
  std::vector<uint32_t> ids = Pump();
  EXPECT_EQ(ids, (std::vector<uint32_t>{PLAT_WM_ACTIVATE, PLAT_WM_ACTIVATEAPP, PLAT_WM_MOUSEMOVE, PLAT_WM_MOUSEACTIVATE,
                                        PLAT_WM_LBUTTONUP}));
  EXPECT_EQ(Find(PLAT_WM_MOUSEACTIVATE)->wParam, PlatWindow_Handle());
}

TEST_F(HeadlessWindow, PointerPositionFollowsMovesAndMovesWhenSet) {
  PlatHeadless_SetFrameBorders(4, 30, 4, 4);
  ASSERT_TRUE(Create(100, 80));
  Pump();
  PlatHeadless_MouseMove(640, 360);
  Pump();
  int x, y;
  PlatInput_GetCursorPos(&x, &y);
  // Screen position = frame + border + client position: 100 + 4 + 640 = 744 across and 80 + 30 +
  // 360 = 470 down.
  EXPECT_EQ(x, 100 + 4 + 640);
  EXPECT_EQ(y, 80 + 30 + 360);

  // The client origin is at 104, 110 on the screen, so this point is 10, 20 in client coordinates,
  // as the move message reports.
  PlatInput_SetCursorPos(104 + 10, 110 + 20);
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_MOUSEMOVE}));
  EXPECT_EQ(g_seen[0].lParam, PlatMsg_MakeLParam(10, 20));
  PlatInput_SetCursorPos(5, 5);  // off the client area: no message, but the position moves
  EXPECT_TRUE(Pump().empty());
  PlatInput_GetCursorPos(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);

  // A clipped pointer stays inside its rectangle.
  PLATRECT clip{200, 200, 300, 300};
  PlatInput_ClipCursor(&clip);
  PlatInput_SetCursorPos(1000, 100);
  PlatInput_GetCursorPos(&x, &y);
  // The right edge is exclusive, so 1000 is held to 300 - 1 = 299. The top edge is inclusive, so
  // 100 is raised to 200.
  EXPECT_EQ(x, 299);
  EXPECT_EQ(y, 200);
  PLATRECT got;
  ASSERT_TRUE(PlatInput_GetClipCursor(&got));
  EXPECT_EQ(got.left, 200);
  // Null lifts the clip, after which there is no rectangle to report.
  PlatInput_ClipCursor(nullptr);
  EXPECT_FALSE(PlatInput_GetClipCursor(&got));
}

TEST_F(HeadlessWindow, FramePlacementAccountsForTheDecoration) {
  PlatHeadless_SetFrameBorders(4, 30, 5, 6);
  ASSERT_TRUE(Create(100, 80));
  int x, y;
  PlatWindow_GetFramePos(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  // Takes a client rectangle and grows it by the borders, given as left, top, right, bottom: 104 -
  // 4 = 100, 110 - 30 = 80, 1384 + 5 = 1389 and 830 + 6 = 836.
  PLATRECT r = PlatWindow_AdjustRect(PLATRECT{104, 110, 104 + 1280, 110 + 720});
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right, 104 + 1280 + 5);
  EXPECT_EQ(r.bottom, 110 + 720 + 6);
  int sx = 0, sy = 0;
  PlatWindow_ClientToScreen(&sx, &sy);
  EXPECT_EQ(sx, 104);
  EXPECT_EQ(sy, 110);
  PlatWindow_ScreenToClient(&sx, &sy);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);

  Pump();
  PlatWindow_SetFramePos(-5, 100);
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_MOVE}));
  // -5 + 4 = -1 and 100 + 30 = 130; the packed value has to carry a negative coordinate.
  EXPECT_EQ(g_seen[0].lParam, PlatMsg_MakeLParam(-1, 130));  // the client origin
  PlatWindow_SetFramePos(-5, 100);
  EXPECT_TRUE(Pump().empty());  // not moved: no message
}

TEST_F(HeadlessWindow, FullScreenCoversTheDesktopOrTakesA720Mode) {
  // The modes are given unsorted and with one twice; the list comes back in ascending order
  // without the duplicate.
  PlatHeadless_SetDesktop(1920, 1200, {{1920, 1200}, {1280, 720}, {1280, 720}, {800, 600}});
  EXPECT_EQ(PlatWindow_DisplayModes(), (std::vector<PLATSIZE>{{800, 600}, {1280, 720}, {1920, 1200}}));
  EXPECT_EQ(PlatWindow_DesktopSize(), (PLATSIZE{1920, 1200}));
  ASSERT_TRUE(Create(100, 80));
  Pump();

  // Type 2 covers the desktop at 1920 x 1200, while type 0 below takes the 1280 x 720 mode because
  // this display offers it.
  ASSERT_TRUE(PlatWindow_SetFullScreen(2));
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_SIZE, PLAT_WM_MOVE}));
  EXPECT_EQ(g_seen[0].lParam, PlatMsg_MakeLParam(1920, 1200));
  EXPECT_EQ(g_seen[1].lParam, PlatMsg_MakeLParam(0, 0));

  ASSERT_TRUE(PlatWindow_SetFullScreen(0));
  EXPECT_EQ(PlatWindow_ClientRect().right, 1280);

  ASSERT_TRUE(PlatWindow_SetWindowed(300, 200));
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  Pump();
  PLATHEADLESSWINDOW w = PlatHeadless_Window();
  EXPECT_EQ(w.clientWidth, 1280);
  EXPECT_EQ(w.clientHeight, 720);
  EXPECT_EQ(w.clientX, 300);
  EXPECT_EQ(w.clientY, 200);

  // A display without a 1280 x 720 mode: type 0 covers the desktop as the others do.
  PlatHeadless_SetDesktop(1600, 900, {{1600, 900}});
  ASSERT_TRUE(PlatWindow_SetFullScreen(0));
  EXPECT_EQ(PlatWindow_ClientRect().right, 1600);
}

TEST_F(HeadlessWindow, MinimiseAndRaise) {
  ASSERT_TRUE(Create());
  Pump();
  PlatWindow_Minimize();
  EXPECT_TRUE(PlatWindow_IsMinimized());
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_SIZE}));
  EXPECT_EQ(g_seen[0].wParam, PLAT_SIZE_MINIMIZED);
  // Raising a minimised window also restores it, hence the second size message.
  PlatWindow_Raise();
  EXPECT_FALSE(PlatWindow_IsMinimized());
  EXPECT_EQ(PlatHeadless_Window().raiseCount, 1);
  EXPECT_EQ(Pump(), (std::vector<uint32_t>{PLAT_WM_SIZE}));
  EXPECT_EQ(g_seen[0].wParam, PLAT_SIZE_RESTORED);
}

TEST_F(HeadlessWindow, PresentTakesOnlyWellFormedBlocks) {
  // Four bytes per pixel make a row of 64 exactly 256 bytes, the smallest pitch accepted for it.
  std::vector<uint8_t> px(64 * 32 * 4, 0x80);
  EXPECT_FALSE(PlatWindow_Present(px.data(), 64, 32, 256));  // no window yet
  ASSERT_TRUE(Create());
  EXPECT_TRUE(PlatWindow_Present(px.data(), 64, 32, 256));
  EXPECT_FALSE(PlatWindow_Present(px.data(), 64, 32, 255));  // pitch shorter than a row
  EXPECT_FALSE(PlatWindow_Present(nullptr, 64, 32, 256));
  EXPECT_FALSE(PlatWindow_Present(px.data(), 0, 32, 256));
  PLATHEADLESSWINDOW w = PlatHeadless_Window();
  // Refused calls neither count nor change the recorded size.
  EXPECT_EQ(w.presentCount, 1);
  EXPECT_EQ(w.lastPresentWidth, 64);
  EXPECT_EQ(w.lastPresentHeight, 32);
}

// Needs no window, so it stands outside the fixture and has to select the backend and reset the
// cursor state itself.
TEST(HeadlessCursor, DisplayCountFollowsTheShowHideRule) {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatInput_ResetHeadless();
  EXPECT_TRUE(PlatInput_IsCursorVisible());
  // The count starts at 0 and the cursor is visible while it is not negative. The calls take it
  // through -1, -2, -1, 0 and 1.
  EXPECT_EQ(PlatInput_ShowCursor(false), -1);
  EXPECT_FALSE(PlatInput_IsCursorVisible());
  EXPECT_EQ(PlatInput_ShowCursor(false), -2);
  EXPECT_EQ(PlatInput_ShowCursor(true), -1);
  EXPECT_FALSE(PlatInput_IsCursorVisible());  // one show does not undo two hides
  EXPECT_EQ(PlatInput_ShowCursor(true), 0);
  EXPECT_TRUE(PlatInput_IsCursorVisible());
  // The count is not capped at 0, so from here two hides are needed before the cursor disappears.
  EXPECT_EQ(PlatInput_ShowCursor(true), 1);
  EXPECT_EQ(PlatInput_CursorDisplayCount(), 1);
}

}  // namespace
