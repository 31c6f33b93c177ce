#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "support/scoped_env.h"

TEST(PlatformBackend, SelectionIsRemembered) {
  Plat_SelectBackend(PlatBackend::Headless);
  EXPECT_TRUE(Plat_IsHeadless());
  Plat_SelectBackend(PlatBackend::Real);
  EXPECT_FALSE(Plat_IsHeadless());
}

namespace {

intptr_t QuietProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

}  // namespace

// With no display to reach, SDL would carry on with a driver that shows nothing: the game
// would run unseen, waiting for input. Creating the window fails instead, unless such a
// driver was asked for by name (as the display-less tests do).
TEST(PlatformBackend, AWindowNobodyCouldSeeIsAFailureUnlessAskedFor) {
  CScopedEnv display("DISPLAY", ":65000");
  CScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  CScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  PLATWINDOWDESC d;
  d.titleSjis = "unseen";
  d.wndProc = QuietProc;
  Plat_SelectBackend(PlatBackend::Real);
  {
    CScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(PlatWindow_Create(d));
    EXPECT_FALSE(PlatWindow_Exists());
  }
  {
    CScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_TRUE(PlatWindow_Create(d));
    PlatWindow_Destroy();
  }
  PlatWindow_Shutdown();
  Plat_SelectBackend(PlatBackend::Headless);
}

// Scripted runs ask for a driver that shows nothing by name. A box or dialog there would wait
// for an answer nobody can give: it says what it would have shown on the error stream and takes
// its first button at once, as it does where no box can be shown at all.
TEST(PlatformBackend, BoxesUnderADriverThatShowsNothingAnswerAtOnce) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "this process already shows windows on a display";
  CScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  Plat_SelectBackend(PlatBackend::Real);
  PLATWINDOWDESC d;
  d.titleSjis = "unseen";
  d.wndProc = QuietProc;
  for (bool withWindow : {false, true}) {
    SCOPED_TRACE(withWindow ? "over the main window" : "before any window");
    if (withWindow) {
      ASSERT_TRUE(PlatWindow_Create(d));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatMsgBox_Show("Quit now?", "caption", PLAT_MB_OKCANCEL), PLAT_IDOK);
    EXPECT_EQ(PlatMsgBox_Show(PlatText_Utf8ToSjis("終了しますか？"), "MORVA", PLAT_MB_YESNO | PLAT_MB_ICONQUESTION),
              PLAT_IDYES);
    std::string name = "kept";
    EXPECT_EQ(PlatDialog_RunNameEntry(&name), -1);
    EXPECT_EQ(name, "kept");
    PlatDialog_ShowVersion();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("caption: Quit now?\n"), std::string::npos) << said;
    EXPECT_NE(said.find("MORVA: 終了しますか？\n"), std::string::npos) << said;
    EXPECT_NE(said.find("バージョン情報: MORVA.exe"), std::string::npos) << said;
    if (withWindow) PlatWindow_Destroy();
  }
  PlatWindow_Shutdown();
  Plat_SelectBackend(PlatBackend::Headless);
}
