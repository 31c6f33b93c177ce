// Starting outside programs: the relaunch's arguments, folders and the volume mixer, each
// argument passed on as it is.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "core/base_folder.h"
#include "core/launch.h"
#include "platform/instance.h"
#include "platform/process.h"
#include "startup_fixture.h"
#include "support/script_builder.h"

using namespace sb;

TEST_F(StartupTest, TheRelaunchPassesTheTargetAndTheOptionAsTwoArguments) {
  struct CASE {
    int32_t option;
    const char* flag;
  } cases[] = {{0, "0"}, {1, "1"}, {5, "1"}, {-1, "1"}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.option);
    PlatHeadless_ClearLaunches();
    Launch_SetRelaunch("update dir\\game.exe", c.option);
    Launch_RelaunchOnExit();
    ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
    const std::vector<std::string>& argv = PlatHeadless_Launches()[0].argv;
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[0], PlatProcess_SelfPath());
    EXPECT_EQ(argv[1], Folder() + "update dir/game.exe");
    EXPECT_EQ(argv[2], c.flag);
    EXPECT_FALSE(PlatHeadless_Launches()[0].wait);
  }
}

TEST_F(StartupTest, NoRelaunchWithoutARequest) {
  Launch_ClearRelaunch();
  Launch_RelaunchOnExit();
  Launch_SetRelaunch("game.exe", 1);
  Launch_SetRelaunch(nullptr, 1);  // forgets the request
  Launch_RelaunchOnExit();
  EXPECT_TRUE(PlatHeadless_Launches().empty());
  EXPECT_FALSE(Launch_Request().pending);
}

TEST_F(StartupTest, TheRelaunchStartsLastWithTheGuardGivenUp) {
  CopySampleGame();
  // A loose scenario beside the program comes before the archive's: it asks for a relaunch.
  ScriptBuilder s;
  const int32_t target = s.File("game.exe");
  s.Op(0x01001A04, {static_cast<uint32_t>(target), Imm(1), Imm(0)}).Op(0x01000001);
  ASSERT_TRUE(s.WriteFiles(folder_.string()));
  bool guardFree = false;
  // As the new instance would start: is the guard free by then?
  PlatHeadless_SetLaunchObserver([&](const PLATLAUNCHRECORD&) {
    CPlatInstanceGuard probe;
    guardFree = probe.Acquire(instance_) == PlatInstanceResult::Acquired;
  });
  EXPECT_EQ(RunMain(), 0);
  EXPECT_TRUE(guardFree) << "a new instance would find this one still running";
  ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
  EXPECT_EQ(PlatHeadless_Launches()[0].argv.back(), "1");
}

TEST_F(StartupTest, AFolderWithSpacesOpensAsOneArgument) {
  std::filesystem::create_directories(folder_ / "my saves");
  std::filesystem::create_directories(folder_ / "a b;c" / "x \"y\"");
  const std::string absolute = Folder() + "a b;c/";
  ASSERT_TRUE(Launch_OpenFolder("my saves", nullptr));
  ASSERT_TRUE(Launch_OpenFolder("x \"y\"", absolute.c_str()));
  ASSERT_EQ(PlatHeadless_Launches().size(), 2u);
  EXPECT_EQ(PlatHeadless_Launches()[0].argv, (std::vector<std::string>{"xdg-open", Folder() + "my saves"}));
  EXPECT_EQ(PlatHeadless_Launches()[1].argv, (std::vector<std::string>{"xdg-open", absolute + "x \"y\""}));
}

// A base from the data is taken in the game's folder unless absolute, and only an existing
// folder is ever handed to the desktop.
TEST_F(StartupTest, OnlyExistingFoldersOpenAndRelativeBasesStartInTheGameFolder) {
  std::filesystem::create_directories(folder_ / "data" / "shots");
  std::ofstream(folder_ / "data" / "notes.txt") << "x";
  const std::string absolute = Folder() + "data/";
  struct Case {
    const char* sub;
    const char* base;
    std::string opened;  // empty: refused
  };
  const Case cases[] = {
      {"shots", "data/", Folder() + "data/shots"},    // relative base: in the game's folder
      {"shots", absolute.c_str(), absolute + "shots"},  // absolute base as given
      {"notes.txt", "data/", ""},                     // a file
      {"missing", "data/", ""},                       // no such folder
      {"shots", "/nonexistent-base/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + c.sub);
    PlatHeadless_ClearLaunches();
    EXPECT_EQ(Launch_OpenFolder(c.sub, c.base), !c.opened.empty());
    if (c.opened.empty()) {
      EXPECT_TRUE(PlatHeadless_Launches().empty());
    } else {
      ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
      EXPECT_EQ(PlatHeadless_Launches()[0].argv, (std::vector<std::string>{"xdg-open", c.opened}));
    }
  }
}

TEST_F(StartupTest, TheVolumeMixerIsTheFirstInstalledOneOrNothing) {
  PlatHeadless_SetMissingPrograms({"pavucontrol"});
  EXPECT_TRUE(Launch_OpenVolumeMixer());
  ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
  EXPECT_EQ(PlatHeadless_Launches()[0].argv[0], "pwvucontrol");
  PlatHeadless_ClearLaunches();
  PlatHeadless_SetMissingPrograms({"pavucontrol", "pwvucontrol", "gnome-control-center"});
  EXPECT_FALSE(Launch_OpenVolumeMixer());
  EXPECT_TRUE(PlatHeadless_Launches().empty());
}
