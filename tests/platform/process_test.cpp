// Starting programs: argument vectors reach the program unchanged, nothing goes through a
// shell, and the headless backend records instead of starting.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Texts that a shell or a careless quoting would change.
const std::vector<std::string> kAwkward = {
    "plain",
    "with space",
    "  leading and trailing  ",
    "quote\"double",
    "quote'single",
    "semi;colon; echo injected",
    "$(touch PWNED)",
    "`touch PWNED`",
    "back\\slash",
    "",
    "*",
    "ünïcödé ゲーム",
    "https://example.invalid/share?text=a b&x='1';y=\"2\"",
};

// Each test starts on the real backend, even after one that switched to headless, and gets a
// folder of its own for the files its programs write.
class Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Real);
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char tmpl[] = "/tmp/morva-process-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    PlatHeadless_ClearLaunches();
  }

  // Reads in binary so that NUL bytes survive. A file that cannot be opened gives an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // Waits (bounded) for a file that another process writes.
  static bool WaitForFile(const std::string& path) {
    // At most 500 waits of 10 ms, about five seconds. The size is checked too, because a file can
    // exist before anything has been written to it.
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(path) && fs::file_size(path) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string dir_;
};

// Every piece must end in NUL, so empty arguments are kept: "a", NUL, NUL gives "a" and "". Text
// after the last NUL is dropped.
std::vector<std::string> SplitNul(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

TEST_F(Processes, ArgumentsReachTheProgramUnchanged) {
  // This path follows the script on the command line, so the shell sees it as $0 and the awkward
  // texts as $@. The script first moves to its folder, so a touch run by mistake would leave PWNED
  // where the last check looks.
  std::string out = dir_ + "/args";
  // The program itself writes each argument it received, NUL-terminated.
  std::vector<std::string> argv = {
      "/bin/sh", "-c", "cd \"$(dirname \"$0\")\" && for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\"", out};
  argv.insert(argv.end(), kAwkward.begin(), kAwkward.end());
  int code = -1;
  ASSERT_TRUE(PlatProcess_Start(argv, true, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SplitNul(Slurp(out)), kAwkward);
  EXPECT_FALSE(fs::exists(dir_ + "/PWNED"));
}

TEST_F(Processes, WaitingGivesTheExitStatus) {
  int code = -1;
  ASSERT_TRUE(PlatProcess_Start({"/bin/sh", "-c", "exit 7"}, true, &code));
  EXPECT_EQ(code, 7);
  // $$ is the shell's own process id, so it ends by signal 15 rather than by exiting. Such an end
  // is reported as 128 plus the signal number, here 143, as shells do.
  ASSERT_TRUE(PlatProcess_Start({"sh", "-c", "kill -TERM $$"}, true, &code));  // found on PATH
  EXPECT_EQ(code, 128 + 15);
}

TEST_F(Processes, AMissingProgramIsAFailure) {
  EXPECT_FALSE(PlatProcess_Start({"/nonexistent/program"}, true));
  // This call does not wait, yet it must still report that the program could not be started.
  EXPECT_FALSE(PlatProcess_Start({"morva-no-such-program"}, false));
  EXPECT_FALSE(PlatProcess_Start({}, false));
  EXPECT_FALSE(PlatProcess_Start({""}, false));
}

TEST_F(Processes, StartedProgramsGetNoFilesOfOurs) {
  // Deliberately inheritable, at a number the shell's own files won't take.
  int held = open((dir_ + "/held").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(held, 0);
  // A descriptor made by dup2 does not have the close-on-exec flag, so a child would inherit 57
  // unless starting a program shuts it out.
  int leaked = dup2(held, 57);
  close(held);
  ASSERT_EQ(leaked, 57);
  std::string out = dir_ + "/fds";
  ASSERT_TRUE(PlatProcess_Start(
      {"/bin/sh", "-c", "for f in /proc/$$/fd/*; do printf '%s\\n' \"${f##*/}\"; done > \"$0\"", out}, true));
  close(leaked);
  std::istringstream fds(Slurp(out));
  std::string line;
  bool sawStdin = false;
  while (std::getline(fds, line)) {
    EXPECT_NE(line, std::to_string(leaked));
    if (line == "0") sawStdin = true;
  }
  // Shows that the listing really ran. Without this, an empty output file would pass the loop
  // above.
  EXPECT_TRUE(sawStdin);
}

TEST_F(Processes, TheDesktopHandlerGetsTheTargetAsOneArgument) {
  // A stand-in for the desktop's handler, found first on PATH, records what it was given.
  std::string out = dir_ + "/opened";
  std::string fake = dir_ + "/xdg-open";
  {
    std::ofstream f(fake);
    // Writes under a temporary name and then renames, so WaitForFile cannot see a half-written
    // file under the final name.
    f << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << out << ".tmp\" && mv \"" << out << ".tmp\" \"" << out << "\"\n";
  }
  chmod(fake.c_str(), 0700);
  const char* oldPath = std::getenv("PATH");
  std::string saved = oldPath != nullptr ? oldPath : "";
  // The folder goes in front and the old PATH stays behind it, because the script still needs to
  // find mv.
  setenv("PATH", (dir_ + ":" + saved).c_str(), 1);
  bool started = PlatProcess_OpenWithDesktop(kAwkward.back());
  // Restored before any assertion, since a failing ASSERT leaves the test at once and would keep
  // the changed PATH for later tests.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(started);
  // The handler is not waited for when it is started, so its output may come a little later.
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(SplitNul(Slurp(out)), std::vector<std::string>{kAwkward.back()});
}

TEST_F(Processes, HeadlessStartsAreRecordedNotRun) {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatHeadless_ClearLaunches();
  int code = -1;
  ASSERT_TRUE(PlatProcess_Start({"/bin/sh", "-c", "touch " + dir_ + "/ran"}, true, &code));
  // A recorded start reports exit status 0 although nothing ran.
  EXPECT_EQ(code, 0);
  for (const std::string& target : kAwkward) {
    if (!target.empty()) {
      EXPECT_TRUE(PlatProcess_OpenWithDesktop(target));
    }
  }
  // An empty target is refused and leaves no record, which is why the loops here skip it.
  EXPECT_FALSE(PlatProcess_OpenWithDesktop(""));
  EXPECT_TRUE(PlatProcess_OpenFolder("/games/My Game\\save\\"));
  ASSERT_TRUE(PlatProcess_Relaunch({"/games/My Game/start.dat", "1"}));

  const auto& runs = PlatHeadless_Launches();
  // One plain start, the 13 awkward texts less the empty one, then the folder and the relaunch: 1
  // + 12 + 2 = 15.
  ASSERT_EQ(runs.size(), 1 + kAwkward.size() - 1 + 2);
  EXPECT_TRUE(runs[0].wait);
  EXPECT_FALSE(fs::exists(dir_ + "/ran"));
  // Record 0 is the plain start. After the loop, i stands at the folder record, and the relaunch
  // follows it.
  size_t i = 1;
  for (const std::string& target : kAwkward) {
    if (target.empty()) continue;
    EXPECT_EQ(runs[i].argv, (std::vector<std::string>{"xdg-open", target}));
    EXPECT_FALSE(runs[i].wait);
    ++i;
  }
  // Backslashes in the folder path have become slashes, while the space and the closing separator
  // are kept.
  EXPECT_EQ(runs[i].argv, (std::vector<std::string>{"xdg-open", "/games/My Game/save/"}));
  const auto& relaunch = runs[i + 1].argv;
  ASSERT_EQ(relaunch.size(), 3u);
  // A relaunch puts the path of the running program in front of the arguments it was given.
  EXPECT_EQ(relaunch[0], PlatProcess_SelfPath());
  // Tied to the name of the test program: renaming that binary means changing this line.
  EXPECT_EQ(fs::path(relaunch[0]).filename(), "test_platform");
  EXPECT_EQ(relaunch[1], "/games/My Game/start.dat");
  EXPECT_EQ(relaunch[2], "1");
}

TEST_F(Processes, TheVolumeMixerFallsBackToTheNextOne) {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatHeadless_ClearLaunches();
  // Makes the headless backend treat these names as not installed, so the fallback can be tested
  // whatever the machine has.
  PlatHeadless_SetMissingPrograms({"pavucontrol"});
  ASSERT_TRUE(PlatProcess_OpenVolumeMixer());
  // The attempt that failed is not recorded, only the program that was taken instead.
  ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
  EXPECT_EQ(PlatHeadless_Launches()[0].argv, (std::vector<std::string>{"pwvucontrol"}));
  PlatHeadless_ClearLaunches();
  // With all three names missing there is nothing left to try, so the call fails and records
  // nothing.
  PlatHeadless_SetMissingPrograms({"pavucontrol", "pwvucontrol", "gnome-control-center"});
  EXPECT_FALSE(PlatProcess_OpenVolumeMixer());
  EXPECT_TRUE(PlatHeadless_Launches().empty());
}

}  // namespace
