#include <gtest/gtest.h>

#include "platform/platform.h"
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
