// The real program, copied with the sample game into a folder of the test's own and started as
// a player would: with SDL's dummy drivers where nothing has to be seen, and on the virtual
// display, answering its boxes from the keyboard, where a box has to be seen and answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/app_startup.h"
#include "core/base_folder.h"
#include "platform/instance.h"
#include "platform/platform.h"
#include "vm/variables.h"
#include "vm/system_data.h"
#include "support/archive_entry.h"
#include "support/archive_writer.h"
#include "support/command_output.h"
#include "support/display_turn.h"
#include "support/program_run.h"
#include "support/scoped_env.h"
#include "support/script_builder.h"
#include "support/sample_copy.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class SampleGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = Test_Folder("morva_e2e_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    ASSERT_TRUE(SampleGame_Copy(folder_, kSampleWithProgram));
    // The copies started here, and the probes below, use a guard of their own: a sample game
    // the player runs meanwhile neither stops these tests nor is stopped by them.
    guardName_ = std::make_unique<CScopedEnv>("MORVA_INSTANCE_GUARD", ("morva-e2e-" + std::to_string(getpid())).c_str());
    runtime_ = std::make_unique<CTestRuntimeFolder>();
  }
  void TearDown() override {
    guardName_.reset();
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    SampleGame_Remove(folder_);
    runtime_.reset();
  }

  // Starts the copied program (support/program_run.h).
  pid_t Start(bool onDisplay) {
    const pid_t pid = TestProgram_Start((folder_ / "morva").string(), onDisplay);
    if (pid > 0) running_.push_back(pid);
    return pid;
  }

  // The exit code, or -1 when the program has not ended within the time (or was killed).
  int Wait(pid_t pid, int seconds) {
    bool ended = false;
    const int code = TestProgram_Wait(pid, seconds, &ended);
    if (ended) std::erase(running_, pid);
    return code;
  }

  bool Running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
  }

  bool WaitFor(const fs::path& path, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The shown window of the process titled exactly title (UTF-8), waited for up to twenty
  // seconds; "" when none showed. (Searched by process: xdotool's name search does not match
  // Japanese.)
  std::string FindWindow(pid_t pid, const std::string& title) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      const std::string ids = Test_CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
      size_t start = 0;
      while (start < ids.size()) {
        const size_t nl = ids.find('\n', start);
        const std::string id = ids.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? ids.size() : nl + 1;
        if (!id.empty() && Test_CommandOutput("xdotool getwindowname " + id + " 2>/dev/null") == title) return id;
      }
      if (!Running(pid)) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  static bool Xdo(const std::string& args) {
    return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Starts the program on the display, answers the box captioned caption with Enter and
  // returns the program's exit code (-1 when the box never showed or the program did not end).
  int AnswerStartupBox(const std::string& caption) {
    CDisplayTurn turn;
    const pid_t pid = Start(true);
    const std::string box = FindWindow(pid, caption);
    if (box.empty()) return -1;
    // Pressed on the focused box through the keyboard itself, not sent to the window: the box
    // closes on the press, and a release sent after it to the gone window would fail and leave
    // the display holding the key down for whoever comes next. On a busy display the new box
    // may not take the keyboard at once: asked again while it is still there.
    for (int i = 0; i < 10; ++i) {
      if (Xdo("windowfocus --sync " + box)) Xdo("key Return");
      bool ended = false;
      const int code = TestProgram_Wait(pid, 2, &ended);
      if (ended) {
        std::erase(running_, pid);
        return code;
      }
      if (Test_CommandOutput("xdotool getwindowname " + box + " 2>/dev/null") != caption) break;
    }
    return Wait(pid, 20);
  }

  std::vector<uint8_t> Read(const std::string& rel) {
    std::ifstream f(folder_ / rel, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::ofstream f(folder_ / rel, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path folder_;
  std::vector<pid_t> running_;
  std::unique_ptr<CScopedEnv> guardName_;
  std::unique_ptr<CTestRuntimeFolder> runtime_;
};

// The tests that need the program's windows on a display, and xdotool to answer them.
class SampleGameOnDisplay : public SampleGame {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display (the test suite runs this under Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    SampleGame::SetUp();
  }
};

// The system variable the sample game counts its runs in, read back from the saved system data.
int32_t SavedRunCount(const fs::path& folder) {
  Plat_SelectBackend(PlatBackend::Headless);
  BaseFolder = folder.string() + "/";
  App_OpenDataFiles();
  const bool loaded = App_LoadScripts();
  const int32_t runs = loaded && SystemData_IsLoaded() ? VarBanks_Value(2, 0) : -1;
  SystemData_Free();
  App_CloseDataFiles();
  return runs;
}

}  // namespace

// The first run plays the whole evening (some 50 s on the clock); on a busy machine or in a
// checked build it takes longer, so each run of the program gets 150 s.
TEST_F(SampleGame, RunsToItsEndAndKeepsItsSystemDataAcrossRuns) {
  EXPECT_EQ(Wait(Start(false), 150), 0);
  EXPECT_TRUE(fs::exists(folder_ / "save" / "syssave.dat"));
  EXPECT_TRUE(fs::exists(folder_ / "save" / "syssvkw.dat"));
  EXPECT_EQ(Wait(Start(false), 150), 0);
  EXPECT_EQ(SavedRunCount(folder_), 2);
}

TEST_F(SampleGame, ASecondInstanceEndsAtOnceAndTheFirstIsAskedToTheFront) {
  const pid_t first = Start(false);
  // The save folder is made once the first instance holds the guard.
  ASSERT_TRUE(WaitFor(folder_ / "save", 20));
  const pid_t second = Start(false);
  EXPECT_EQ(Wait(second, 10), 0);
  EXPECT_TRUE(Running(first));
  // Asking as a second instance would: the first one answers that it came to the front (once
  // its window is up).
  bool raised = false;
  for (int i = 0; i < 100 && !raised && Running(first); ++i) {
    CPlatInstanceGuard probe;
    ASSERT_EQ(probe.Acquire(PlatInstance_GameGuardName(kAppInstanceName), &raised), PlatInstanceResult::AlreadyRunning);
    if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(Wait(first, 150), 0);
}

TEST_F(SampleGameOnDisplay, AChangedByteInGameIniShowsTheDataCheckBoxAndEnds) {
  std::vector<uint8_t> ini = Read("GAME.ini");
  ASSERT_FALSE(ini.empty());
  ini[0] ^= 0x01;  // in the comment line: the title still reads
  Write("GAME.ini", ini);
  EXPECT_EQ(AnswerStartupBox("MORVA サンプル"), 0) << "the box is captioned with the game's title";
  EXPECT_FALSE(fs::exists(folder_ / "save"));
}

TEST_F(SampleGameOnDisplay, AMissingScriptImageShowsItsBoxAndEnds) {
  // archive.dat without the text image; graphic.bin, which the data check reads from it, stays.
  const std::vector<uint8_t> archive = ArchiveEntry_GameWithoutTextImage((folder_ / "archive.dat").string());
  ASSERT_FALSE(archive.empty());
  Write("archive.dat", archive);
  EXPECT_EQ(AnswerStartupBox("MORVA"), 0);
  EXPECT_FALSE(fs::exists(folder_ / "save" / "syssave.dat"));
}

TEST_F(SampleGameOnDisplay, TheWindowShowsOnTheDisplayWithTheGamesTitle) {
  CDisplayTurn turn;
  const pid_t pid = Start(true);
  const std::string window = FindWindow(pid, "MORVA サンプル");
  EXPECT_FALSE(window.empty());
  if (!window.empty()) {
    const std::string geometry = Test_CommandOutput("xdotool getwindowgeometry " + window);
    EXPECT_NE(geometry.find("1280x720"), std::string::npos) << geometry;
  }
  EXPECT_EQ(Wait(pid, 150), 0);
}
