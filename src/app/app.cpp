#include "app/app.h"

#include <cstring>
#include <memory>

#include "app/app_boxes.h"
#include "app/app_shell.h"
#include "app/app_startup.h"
#include "core/base_folder.h"
#include "app/data_check.h"
#include "app/frame_loop.h"
#include "core/launch.h"
#include "platform/instance.h"
#include "platform/sysinfo.h"
#include "platform/window.h"
#include "vm/script_image.h"
#include "storage/game_ini.h"
#include "vm/system_data.h"

namespace {

CPlatInstanceGuard* Guard = nullptr;

void ReleaseGuard() {
  if (Guard) Guard->Release();
}

// After a start-up that ends before the game ran: what the steps before it loaded is let go
// (nothing is written), the guard is given up and the box, if any, has been shown.
int EndStartup() {
  Script_FreeImages();
  SystemData_Free();
  App_CloseDataFiles();
  GameIni_Release();
  App_ReleaseInstanceGuard();
  Guard = nullptr;
  PlatWindow_Shutdown();
  return 0;
}

}  // namespace

int App_Main(const std::string& baseFolder, const char* instanceName) {
  // One copy per user: a second start asks the first to come to the front and ends.
  // The game's own name may be replaced from outside (platform/instance.h); a name the caller
  // chose stays as it is.
  const std::string guardName = instanceName == nullptr || std::strcmp(instanceName, kAppInstanceName) == 0
                                    ? PlatInstance_GameGuardName(kAppInstanceName)
                                    : std::string(instanceName);
  std::unique_ptr<CPlatInstanceGuard> guard = std::make_unique<CPlatInstanceGuard>();
  switch (guard->Acquire(guardName)) {
    case PlatInstanceResult::AlreadyRunning:
      return 0;
    case PlatInstanceResult::OtherUser:
      App_ShowStartupBox(kTextOtherUser, kEngineCaption);
      PlatWindow_Shutdown();
      return 0;
    case PlatInstanceResult::Unavailable:  // no guard can be had here: run without one
      break;
    case PlatInstanceResult::Acquired:
      Guard = guard.get();
      App_SetInstanceGuardRelease(&ReleaseGuard);
      break;
  }

  const PLATSYSVERSION version = PlatSys_Version();
  QuickCloseInFullScreen = version.major >= 6 && version.minor >= 1;

  BaseFolder = baseFolder;
  if (BaseFolder.empty()) BaseFolder = "./";
  if (BaseFolder.back() != '/' && BaseFolder.back() != '\\') BaseFolder += '/';

  App_OpenDataFiles();
  App_LoadGameConfig();  // a failure has been reported; the game runs without a title
  if (!App_CheckDataFiles()) {
    App_ShowStartupBox(kTextDataCheck, App_GameTitle());
    return EndStartup();
  }
  if (!App_LoadScripts()) {
    App_ShowStartupBox(kTextSystemFiles, kEngineCaption);
    return EndStartup();
  }
  if (!App_CreateMainWindow()) {
    // A failed initialisation has already run the shutdown (the system data was written).
    App_ShowStartupBox(kTextWindowCreate, kEngineCaption);
    return EndStartup();
  }

  const int exitCode = FrameLoop_Run();

  GameIni_Release();
  // The new instance must not find this one still holding the guard.
  App_ReleaseInstanceGuard();
  Guard = nullptr;
  Launch_RelaunchOnExit();
  PlatWindow_Shutdown();
  return exitCode;
}
