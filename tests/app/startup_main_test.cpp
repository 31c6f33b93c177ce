// The program's whole life in-process on the headless platform: the sample game played to its
// end, the start-up's failures and their boxes, the second instance, and the guarded shutdown
// after graphics that cannot start.
#include <algorithm>
#include <set>

#include "app/app.h"
#include "app/app_boxes.h"
#include "app/app_startup.h"
#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "platform/instance.h"
#include "platform/window.h"
#include "vm/variables.h"
#include "startup_fixture.h"
#include "vm/system_data.h"
#include "support/archive_entry.h"
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "support/archive_writer.h"
#include "support/scoped_env.h"
#include "support/script_builder.h"

namespace {

// The calls of the engine's initialisation and shutdown into the other subsystems.
const std::set<std::string> kLifeCycle = {
    "Sound_Start",
    "Sound_SetBgmVolume",     "Sound_SetGroupVolume",
    "Movie_BindLibrary",
    "Backlog_Reset",          "MiniGame_Stop",
    "Touch_End",              "Sound_Stop",
    "Movie_UnbindLibrary",
    "MgItem_ListDelete",
    "Backlog_Destroy",
};

// The system variable the sample game counts its runs in, as the saved system data holds it.
int32_t SavedRunCount(const std::string& folder) {
  BaseFolder = folder;
  App_OpenDataFiles();
  const bool loaded = App_LoadScripts();
  const int32_t runs = loaded ? VarBanks_Value(2, 0) : -1;
  SystemData_Free();
  App_CloseDataFiles();
  return runs;
}

}  // namespace

TEST_F(StartupTest, TheSampleGameRunsToItsEndAndKeepsItsSystemData) {
  CopySampleGame();
  EXPECT_EQ(RunMain(), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Exists("save/syssave.dat"));
  EXPECT_TRUE(Exists("save/syssvkw.dat"));
  EXPECT_FALSE(PlatWindow_Exists());
  EXPECT_EQ(Count("Sound_Start"), 1);
  EXPECT_EQ(Count("Sound_Stop"), 1);

  EXPECT_EQ(RunMain(), 0);
  EXPECT_EQ(SavedRunCount(Folder()), 2) << "the second run found what the first one saved";
}

TEST_F(StartupTest, InitialisationAndShutdownReachTheSubsystemsInOrder) {
  CopySampleGame();
  ASSERT_EQ(RunMain(), 0);
  std::vector<std::string> seen;
  for (const std::string& name : Calls())
    if (kLifeCycle.count(name)) seen.push_back(name);
  const std::vector<std::string> want = {
      "Sound_Start",
      "Sound_SetBgmVolume",
      "Sound_SetGroupVolume",
      "Sound_SetGroupVolume",
      "Movie_BindLibrary",
      "Backlog_Reset",
      // (the sample game's screen-effect module is loaded by the real plug-in host)
      // the sample game's patting scene: its start stops a mini-game, its end ends the touch
      "MiniGame_Stop",
      "Touch_End",
      // shutdown
      "MiniGame_Stop",
      "Touch_End",
      "Sound_Stop",
      "Movie_UnbindLibrary",
      "MgItem_ListDelete",
      "Backlog_Destroy",
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(KeyLayers_First(), nullptr) << "the key layers are freed at shutdown";
  EXPECT_EQ(MenuPanels_Find(1), nullptr) << "and the menu panels";
  // The volumes of the settings: music, then the effects (group 0) and the voices (group 1).
  const std::vector<SEAMCALL> groups = CallsTo("Sound_SetGroupVolume");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].args[1], 0);
  EXPECT_EQ(groups[1].args[1], 1);
}

TEST_F(StartupTest, AChangedByteInGameIniEndsAtTheDataCheck) {
  CopySampleGame();
  std::vector<uint8_t> ini = Read("GAME.ini");
  ASSERT_FALSE(ini.empty());
  ini[0] ^= 0x01;  // inside the comment: the title still reads
  Write("GAME.ini", ini);

  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].textSjis, Sjis("このアプリは『かるみあ』専用です。"));
  EXPECT_EQ(Boxes()[0].captionSjis, SampleTitle());
  EXPECT_EQ(Boxes()[0].type & PLAT_MB_TYPEMASK, PLAT_MB_OK);
  EXPECT_FALSE(Boxes()[0].owned);
  EXPECT_EQ(PlatHeadless_Window().raiseCount, 0);
  EXPECT_FALSE(Exists("save")) << "nothing is loaded or written after the check fails";
}

TEST_F(StartupTest, AMissingGameIniIsReportedAndTheDataCheckThenFails) {
  CopySampleGame();
  std::filesystem::remove(folder_ / "GAME.ini");
  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].textSjis, Sjis("設定ファイルの読み込みに失敗しました。"));
  EXPECT_EQ(Boxes()[0].captionSjis, "MORVA");
  EXPECT_EQ(Boxes()[1].textSjis, Sjis("このアプリは『かるみあ』専用です。"));
  EXPECT_EQ(Boxes()[1].captionSjis, "") << "no configuration, no title";
}

TEST_F(StartupTest, AMissingScriptImageEndsWithItsBox) {
  CopySampleGame();
  // archive.dat again, the text image left out (graphic.bin, which the data check reads from
  // it, stays the same).
  const std::vector<uint8_t> archive = ArchiveEntry_GameWithoutTextImage((folder_ / "archive.dat").string());
  ASSERT_FALSE(archive.empty());
  Write("archive.dat", archive);
  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].textSjis, Sjis("システムファイルの読み込みに失敗しました。"));
  EXPECT_EQ(Boxes()[0].captionSjis, "MORVA");
  EXPECT_EQ(PlatHeadless_Window().raiseCount, 0);
  EXPECT_FALSE(Exists("save/syssave.dat"));
}

TEST_F(StartupTest, ASecondInstanceEndsAtOnceAndTheFirstComesToTheFront) {
  CopySampleGame();
  // The first instance: its window and its guard.
  PLATWINDOWDESC first;
  first.titleSjis = "first";
  first.wndProc = [](uint32_t m, uintptr_t w, intptr_t l) { return PlatWindow_DefProc(m, w, l); };
  ASSERT_TRUE(PlatWindow_Create(first));
  CPlatInstanceGuard guard;
  ASSERT_EQ(guard.Acquire(instance_), PlatInstanceResult::Acquired);
  const int raisedBefore = PlatHeadless_Window().raiseCount;

  EXPECT_EQ(RunMain(), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(Exists("save")) << "the second instance loads nothing";
  EXPECT_TRUE(PlatWindow_Exists()) << "the first instance's window stays";
  PlatWindow_PumpMessages();  // the first instance answers the request on its own thread
  EXPECT_EQ(PlatHeadless_Window().raiseCount, raisedBefore + 1);
}

// MORVA_INSTANCE_GUARD stands in for the game's own guard name and for no other.
TEST_F(StartupTest, TheGuardOverrideReplacesOnlyTheGamesOwnName) {
  const std::string override = instance_ + "-override";
  CScopedEnv env("MORVA_INSTANCE_GUARD", override.c_str());
  CPlatInstanceGuard running;  // a copy running under the overriding name
  ASSERT_EQ(running.Acquire(override), PlatInstanceResult::Acquired);

  EXPECT_EQ(App_Main(folder_.string(), kAppInstanceName), 0);
  EXPECT_TRUE(Boxes().empty()) << "the game's own name gave way: the running copy was found";

  // A name of the caller's own gets past the guard to the data files (none here: their box).
  EXPECT_EQ(RunMain(), 0);
  EXPECT_FALSE(Boxes().empty()) << "the explicit name was not replaced";
}

TEST_F(StartupTest, GraphicsThatCannotStartEndWithTheWindowCreationBoxAfterAGuardedShutdown) {
  CopySampleGame();
  GFXSTARTUPHOOKS hooks;
  hooks.readBack = [](GfxStartupCheck, uint32_t* pixels) {
    for (int i = 0; i < 256; ++i) pixels[i] ^= 0x00800000u;  // nothing reads back as drawn
  };
  GfxDevice_TestHook_SetStartup(hooks);

  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].captionSjis, SampleTitle()) << "the graphics' own box";
  EXPECT_EQ(Boxes()[1].textSjis, Sjis("ウィンドウ作成エラー"));
  EXPECT_EQ(Boxes()[1].captionSjis, "MORVA");
  EXPECT_FALSE(PlatWindow_Exists());
  // The shutdown ran before the box: the system data was written ...
  EXPECT_TRUE(Exists("save/syssave.dat"));
  // ... and nothing that never started was stopped.
  for (const char* never : {"Sound_Start", "Sound_Stop", "Movie_UnbindLibrary",
                            "MiniGame_Stop", "Backlog_Destroy", "MgItem_ListDelete"})
    EXPECT_EQ(Count(never), 0) << never;
}
