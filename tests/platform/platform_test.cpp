#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/window.h"

TEST(PlatformBackend, SelectionIsRemembered) {
  Plat_SelectBackend(PlatBackend::Headless);
  EXPECT_TRUE(Plat_IsHeadless());
  Plat_SelectBackend(PlatBackend::Real);
  EXPECT_FALSE(Plat_IsHeadless());
}

namespace {

intptr_t QuietProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

// Sets an environment variable for one scope and puts back what was there.
class CEnvSwap {
 public:
  CEnvSwap(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
  }
  ~CEnvSwap() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace

// With no display to reach, SDL would carry on with a driver that shows nothing: the game
// would run unseen, waiting for input. Creating the window fails instead, unless such a
// driver was asked for by name (as the display-less tests do).
TEST(PlatformBackend, AWindowNobodyCouldSeeIsAFailureUnlessAskedFor) {
  CEnvSwap display("DISPLAY", ":65000");
  CEnvSwap wayland("WAYLAND_DISPLAY", nullptr);
  CEnvSwap runtime("XDG_RUNTIME_DIR", nullptr);
  PLATWINDOWDESC d;
  d.titleSjis = "unseen";
  d.wndProc = QuietProc;
  Plat_SelectBackend(PlatBackend::Real);
  {
    CEnvSwap driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(PlatWindow_Create(d));
    EXPECT_FALSE(PlatWindow_Exists());
  }
  {
    CEnvSwap driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_TRUE(PlatWindow_Create(d));
    PlatWindow_Destroy();
  }
  PlatWindow_Shutdown();
  Plat_SelectBackend(PlatBackend::Headless);
}
