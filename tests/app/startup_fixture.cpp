/*
 * Gives each start-up test a fresh process state and a disposable game folder. The engine's
 * globals outlive a test, so SetUp puts the platform, the settings and the game information back
 * to a known start, and TearDown undoes what the run left behind. Write, Read and CopySampleGame
 * work on the folder that SetUp made, and RunMain then starts the program on it.
 */
#include "startup_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/app.h"
#include "app/app_startup.h"
#include "app/frame_loop.h"
#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "storage/config.h"
#include "storage/game_ini.h"
#include "support/test_folder.h"

// The backend is chosen first, since the clock source is told to follow it.
void StartupTest::SetUp() {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_Select(PlatClockSource::FollowBackend);
  PlatClock_ResetVirtual();
  PlatHeadless_ResetWindow();
  PlatInput_ResetHeadless();
  PlatHeadless_ClearBoxes();
  PlatHeadless_ClearLaunches();
  SysSettings_SetNew(&SysSettings, 1920, 1080);
  GameInfo = GAMEINFO{};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps two runs of the same test apart: the folder and the guard name are both
  // built from this, for example StartupTest-NoRelaunchWithoutARequest-4242.
  const std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid());
  instance_ = "morva-test-" + name;
  runtime_ = std::make_unique<CTestRuntimeFolder>();
  folder_ = Test_Folder("morva_startup_" + name);
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  BaseFolder = Folder();
}

// GoogleTest calls this after a failed assertion too, so a window may or may not still be there.
// The data files are closed before their folder is deleted.
void StartupTest::TearDown() {
  FrameLoop_SetObserver(nullptr);
  PlatHeadless_ClearLaunches();
  GfxDevice_TestHook_SetStartup({});
  if (PlatWindow_Exists()) PlatWindow_Destroy();
  App_CloseDataFiles();
  PlatHeadless_ResetWindow();
  BaseFolder.clear();
  runtime_.reset();
  // With an error code, remove_all reports a failure instead of throwing out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

// A failed assertion leaves only this function; the calling test carries on. Subfolders are not
// copied.
void StartupTest::CopySampleGame() {
  const std::filesystem::path game = std::filesystem::path(MORVA_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::exists(game / "GAME.ini")) << "the sample game is built into " << game;
  for (const auto& entry : std::filesystem::directory_iterator(game)) {
    if (!entry.is_regular_file() || entry.path().filename() == "morva") continue;
    std::filesystem::copy_file(entry.path(), folder_ / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

void StartupTest::Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories((folder_ / rel).parent_path());
  std::ofstream f(folder_ / rel, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector, so callers check for that.
std::vector<uint8_t> StartupTest::Read(const std::string& rel) const {
  std::ifstream f(folder_ / rel, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int StartupTest::RunMain() { return App_Main(folder_.string(), instance_.c_str()); }

std::string StartupTest::SampleTitle() { return Sjis("MORVA サンプル"); }

std::string StartupTest::Sjis(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }
