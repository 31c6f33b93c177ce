// The single-instance guard, within one process and across processes and users. The guard
// answers on a thread of its own (hence the suite name: these also run under the thread checker).
#include "platform/instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/window.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

intptr_t QuietProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

// Runs body in a child process and returns its exit code.
template <typename F>
int InChild(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstanceGuardThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatHeadless_ResetWindow();
    char tmpl[] = "/tmp/morva-guard-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old != nullptr) oldXdg_ = old;
    hadXdg_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    name_ = "guard-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    PlatHeadless_ResetWindow();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (hadXdg_)
      setenv("XDG_RUNTIME_DIR", oldXdg_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

  std::string dir_;
  std::string name_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

TEST_F(InstanceGuardThreads, ASecondGuardFindsTheFirstUntilItIsReleased) {
  CPlatInstanceGuard first, second;
  ASSERT_EQ(first.Acquire(name_), PlatInstanceResult::Acquired);
  EXPECT_TRUE(first.Held());
  bool raised = true;
  EXPECT_EQ(second.Acquire(name_, &raised), PlatInstanceResult::AlreadyRunning);
  EXPECT_FALSE(raised);  // the first copy has no window yet
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.Acquire(name_), PlatInstanceResult::Acquired);
  // Other names are other guards.
  CPlatInstanceGuard other;
  EXPECT_EQ(other.Acquire(name_ + "-b"), PlatInstanceResult::Acquired);
}

TEST_F(InstanceGuardThreads, TheRunningCopyIsAskedToComeToTheFront) {
  PLATWINDOWDESC d;
  d.wndProc = QuietProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  PlatWindow_Minimize();
  CPlatInstanceGuard first, second;
  ASSERT_EQ(first.Acquire(name_), PlatInstanceResult::Acquired);
  bool raised = false;
  EXPECT_EQ(second.Acquire(name_, &raised), PlatInstanceResult::AlreadyRunning);
  EXPECT_TRUE(raised);
  // The request is carried out on the main thread, at its next pump.
  EXPECT_EQ(PlatHeadless_Window().raiseCount, 0);
  PlatWindow_PumpMessages();
  EXPECT_EQ(PlatHeadless_Window().raiseCount, 1);
  EXPECT_FALSE(PlatWindow_IsMinimized());
}

TEST_F(InstanceGuardThreads, TwoProcessesShareOneGuard) {
  CPlatInstanceGuard first;
  ASSERT_EQ(first.Acquire(name_), PlatInstanceResult::Acquired);
  const std::string name = name_;
  auto tryInChild = [&name] {
    CPlatInstanceGuard g;
    return static_cast<int>(g.Acquire(name));
  };
  EXPECT_EQ(InChild(tryInChild), static_cast<int>(PlatInstanceResult::AlreadyRunning));
  first.Release();
  EXPECT_EQ(InChild(tryInChild), static_cast<int>(PlatInstanceResult::Acquired));
  // The child's guard went with the child.
  EXPECT_EQ(first.Acquire(name_), PlatInstanceResult::Acquired);
}

TEST_F(InstanceGuardThreads, AnotherUsersCopyIsToldApart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to run as root to start a copy as another user";
  CPlatInstanceGuard first;
  ASSERT_EQ(first.Acquire(name_), PlatInstanceResult::Acquired);
  const std::string name = name_;

  // Another user, with a runtime folder of its own: only the machine-wide socket meets ours.
  constexpr uid_t kUserA = 65532;
  std::string fallbackA = "/tmp/morva-" + std::to_string(kUserA);
  int r = InChild([&name] {
    if (setgid(kUserA) != 0 || setuid(kUserA) != 0) return 100;
    unsetenv("XDG_RUNTIME_DIR");
    CPlatInstanceGuard g;
    return static_cast<int>(g.Acquire(name));
  });
  EXPECT_EQ(r, static_cast<int>(PlatInstanceResult::OtherUser));
  std::error_code ec;
  fs::remove_all(fallbackA, ec);

  // A fallback folder that someone else owns is not used.
  constexpr uid_t kUserB = 65533;
  std::string fallbackB = "/tmp/morva-" + std::to_string(kUserB);
  fs::remove_all(fallbackB, ec);
  ASSERT_EQ(mkdir(fallbackB.c_str(), 0700), 0);
  r = InChild([&name] {
    if (setgid(kUserB) != 0 || setuid(kUserB) != 0) return 100;
    unsetenv("XDG_RUNTIME_DIR");
    CPlatInstanceGuard g;
    return static_cast<int>(g.Acquire(name + "-other"));
  });
  EXPECT_EQ(r, static_cast<int>(PlatInstanceResult::OtherUser));
  fs::remove_all(fallbackB, ec);
}

// The override is for the game's own name only: guards named explicitly stay apart with it set
// (a whole test run may set it), and the game's name gives way to it.
TEST_F(InstanceGuardThreads, TheOverrideReplacesOnlyTheGamesOwnName) {
  const std::string override = name_ + "-override";
  {
    CScopedEnv env("MORVA_INSTANCE_GUARD", override.c_str());
    CPlatInstanceGuard a, b;
    ASSERT_EQ(a.Acquire(name_ + "-a"), PlatInstanceResult::Acquired);
    EXPECT_EQ(b.Acquire(name_ + "-b"), PlatInstanceResult::Acquired) << "two explicit names, two guards";
    EXPECT_TRUE(fs::exists(dir_ + "/" + name_ + "-a.lock"));
    EXPECT_FALSE(fs::exists(dir_ + "/" + override + ".lock"));
    EXPECT_EQ(PlatInstance_GameGuardName("GAME"), override);
  }
  {
    CScopedEnv env("MORVA_INSTANCE_GUARD", "");
    EXPECT_EQ(PlatInstance_GameGuardName("GAME"), "GAME");
  }
  CScopedEnv env("MORVA_INSTANCE_GUARD", nullptr);
  EXPECT_EQ(PlatInstance_GameGuardName("GAME"), "GAME");
}

TEST_F(InstanceGuardThreads, TheNameCannotLeaveTheRuntimeFolder) {
  CPlatInstanceGuard g;
  ASSERT_EQ(g.Acquire("../" + name_ + "/x"), PlatInstanceResult::Acquired);
  EXPECT_TRUE(fs::exists(dir_ + "/.._" + name_ + "_x.lock"));
  EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / name_));
}

}  // namespace
