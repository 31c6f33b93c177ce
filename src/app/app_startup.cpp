/*
 * Brings up the data files, the configuration, the scripts and the main window, each as a separate
 * step for the caller to order. The scripts have to be loaded before the window is made: the
 * system data that comes with them holds the saved window position, and creating the window
 * already starts the script. The position passes through one packed word in SysSettings.
 */
#include "app/app_startup.h"

#include "app/app_boxes.h"
#include "app/app_shell.h"
#include "app/mini_games.h"
#include "minigame/mg_playdata.h"
#include "minigame/mg_share.h"
#include "minigame/minigame.h"
#include "vm/script_image.h"
#include "storage/archive.h"
#include "storage/game_ini.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "storage/screenshot.h"
#include "core/sys_settings.h"


namespace {
constexpr uint32_t kCodeScenarioVersion = 0xFFFF0102u;
constexpr int32_t kVersionWithMarker = 990;
constexpr int32_t kVersionDefault = 1000;
}  // namespace

void WindowPosition_Get(int* x, int* y) {
  const uint32_t word = static_cast<uint32_t>(SysSettings.WindowPosition);
  *x = static_cast<int16_t>(word >> 16);
  *y = static_cast<int16_t>(word & 0xFFFFu);
}

void WindowPosition_Set(int x, int y) {
  // Masking y keeps the sign bits of a negative y out of x's half. For x = -8, y = 30 the word is
  // 0xFFF8001E, and the int16_t casts in WindowPosition_Get turn 0xFFF8 back into -8.
  SysSettings.WindowPosition =
      static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFFu));
}

void App_OpenDataFiles() {
  FileLock_Init();
  LooseFiles_Create();
  for (const char* folder : {"graph", "se", "voice", "bgm"}) LooseFiles_RegisterFolder(folder);
  Archive_Init();
}

// Releases in the reverse order of App_OpenDataFiles, so the lock taken up first goes last.
void App_CloseDataFiles() {
  Archive_Destroy();
  LooseFiles_Destroy();
  FileLock_Delete();
}

bool App_LoadGameConfig() {
  if (GameIni_Load(&GameInfo)) return true;
  App_ShowStartupBox(kTextConfigRead, kEngineCaption);
  return false;
}

int32_t App_ComputeScenarioVersion() {
  uint32_t version = 0;
  if (Script_FindOperand(kCodeScenarioVersion, 0, &version)) return static_cast<int32_t>(version);
  return Script_HasVersionMarker() ? kVersionWithMarker : kVersionDefault;
}

bool App_LoadScripts() {
  MgPlayData_Register();  // the system data loads the play data
  MiniGame_Init();
  // The result screens' board pictures are saved through the screenshot's save dialog.
  MgShare_BindFileChooser(&Screenshot_ChooseFileName);
  App_InstallMiniGames();
  SaveFolder_Init();
  if (!Script_Load()) return false;
  // Searches the script image, so it has to follow a successful Script_Load.
  ScenarioVersion = App_ComputeScenarioVersion();
  return true;
}

void App_PlaceWindow(const PLATSIZE& desktop, int* x, int* y) {
  WindowPosition_Get(x, y);
  // Only the corner is tested. On a 1920 x 1080 desktop a rejected position becomes x = 640 / 2 =
  // 320 and y = 720 / 5 = 144.
  if (*x >= 0 && *y >= 0 && *x < desktop.width && *y < desktop.height) return;
  *x = (desktop.width - kClientWidth) / 2;
  *y = (2 * desktop.height - 2 * kClientHeight) / 5;
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  WindowPosition_Set(*x, *y);
}

bool App_CreateMainWindow() {
  PLATWINDOWDESC desc;
  desc.titleSjis = App_GameTitle();
  App_PlaceWindow(PlatWindow_DesktopSize(), &desc.frameX, &desc.frameY);
  desc.clientWidth = kClientWidth;
  desc.clientHeight = kClientHeight;
  desc.wndProc = &App_WndProc;
  if (!PlatWindow_Create(desc)) return false;
  // Shown by now: the new window comes to the front and takes the keyboard.
  PlatWindow_Raise();
  return true;
}
