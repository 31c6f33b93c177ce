// The program's whole life in-process on the headless platform: the sample game played to its
// end, the start-up's failures and their boxes, the second instance, and the guarded shutdown
// after graphics that cannot start.
#include <algorithm>
#include <set>

#include "app/app.h"
#include "app/app_boxes.h"
#include "app/app_startup.h"
#include "app/frame_loop.h"
#include "core/base_folder.h"
#include "core/sys_settings.h"
#include "graphics/gfx_device.h"
#include "graphics/movie.h"
#include "minigame/mg_item.h"
#include "minigame/minigame.h"
#include "platform/instance.h"
#include "platform/window.h"
#include "sound/sound.h"
#include "vm/variables.h"
#include "startup_fixture.h"
#include "vm/system_data.h"
#include "support/archive_entry.h"
#include "support/mg_probe_game.h"
#include "support/sound_probe.h"
#include "ui/backlog_internal.h"
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "support/archive_writer.h"
#include "support/scoped_env.h"
#include "support/script_builder.h"

namespace {

// What the running engine had started, as its first pass ends.
struct RUNNING {
  bool seen = false;
  bool sound = false;
  int32_t musicVolume = 1;
  int32_t wantedMusicVolume = 0;
  bool movieLibrary = false;
  bool backlog = false;
};
RUNNING Running;
void NoteRunning() {
  if (Running.seen) return;
  Running.seen = true;
  Running.sound = Sound_IsRunning();
  Running.musicVolume = SoundProbe_MusicVolume();
  Running.wantedMusicVolume = SoundProbe_Attenuation(SysSettings.bgmVolume);
  Running.movieLibrary = Movie_IsLibraryBound();
  Running.backlog = BacklogMessages != nullptr && BacklogSnapshots != nullptr;
}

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

  EXPECT_EQ(RunMain(), 0);
  EXPECT_EQ(SavedRunCount(Folder()), 2) << "the second run found what the first one saved";
}

// What the initialisation starts runs while the game plays, and the shutdown stops it all.
TEST_F(StartupTest, InitialisationStartsTheSubsystemsAndShutdownStopsThemAll) {
  CopySampleGame();
  Running = RUNNING{};
  FrameLoop_SetObserver(NoteRunning);
  ASSERT_EQ(RunMain(), 0);
  FrameLoop_SetObserver(nullptr);
  ASSERT_TRUE(Running.seen);
  EXPECT_TRUE(Running.sound);
  EXPECT_EQ(Running.musicVolume, Running.wantedMusicVolume) << "the settings' music volume reached the thread";
  EXPECT_EQ(Running.movieLibrary, Exists("FilmSurface.so"));
  EXPECT_TRUE(Running.backlog);
  // Shutdown.
  EXPECT_FALSE(Sound_IsRunning());
  EXPECT_FALSE(Movie_IsLibraryBound());
  EXPECT_FALSE(MiniGame_IsActive());
  EXPECT_FALSE(MgItem_ListExists());
  EXPECT_EQ(BacklogMessages, nullptr);
  EXPECT_EQ(BacklogSnapshots, nullptr);
  EXPECT_EQ(KeyLayers_First(), nullptr) << "the key layers are freed at shutdown";
  EXPECT_EQ(MenuPanels_Find(1), nullptr) << "and the menu panels";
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
  // What is running before: the shutdown of an engine that never started leaves it all alone.
  ASSERT_EQ(Sound_Start(0), 1);
  Sound_SetBgmVolume(1234);
  Backlog_Reset();
  ASSERT_TRUE(MgItem_ListCreate());
  CProbeGame game;
  CProbeGameSlot slot(3, &game);
  ASSERT_NE(MiniGame_Start(3, 1, 0), 0);

  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].captionSjis, SampleTitle()) << "the graphics' own box";
  EXPECT_EQ(Boxes()[1].textSjis, Sjis("ウィンドウ作成エラー"));
  EXPECT_EQ(Boxes()[1].captionSjis, "MORVA");
  EXPECT_FALSE(PlatWindow_Exists());
  // The shutdown ran before the box: the system data was written ...
  EXPECT_TRUE(Exists("save/syssave.dat"));
  // ... and nothing that never started was started or stopped.
  EXPECT_TRUE(Sound_IsRunning());
  EXPECT_EQ(SoundProbe_MusicVolume(), SoundProbe_Attenuation(1234)) << "the same sound thread";
  EXPECT_NE(BacklogMessages, nullptr);
  EXPECT_TRUE(MgItem_ListExists());
  EXPECT_TRUE(MiniGame_IsActive());
  EXPECT_EQ(game.events.size(), 1u) << "started, never ended";
  Sound_Stop();
  Backlog_Destroy();
  MgItem_ListDelete();
}
