#include "core/launch.h"

#include <vector>

#include "core/base_folder.h"
#include "platform/file.h"
#include "platform/process.h"

namespace {
RELAUNCHREQUEST Request{false, std::string(), 0};
}  // namespace

void Launch_SetRelaunch(const char* target, int32_t option) {
  Request = RELAUNCHREQUEST{false, std::string(), 0};
  if (!target) return;
  Request.pending = true;
  Request.target = target;
  Request.option = option;
}

void Launch_ClearRelaunch() {
  Request = RELAUNCHREQUEST{false, std::string(), 0};
}

void Launch_RelaunchOnExit() {
  if (!Request.pending) return;
  const std::string target = BaseFolder + Request.target;
  PlatProcess_Relaunch({PlatFile_NativePath(target.c_str()), Request.option != 0 ? "1" : "0"});
}

bool Launch_OpenFolder(const char* subFolder, const char* base) {
  // A base from the script that is not absolute is taken in the game's folder, never in
  // whatever folder the process happens to be in.
  std::string path = BaseFolder;
  if (base && (base[0] == '/' || base[0] == '\\')) {
    path = base;
  } else if (base) {
    path += base;
  }
  if (subFolder) path += subFolder;
  // Only an existing folder is handed to the desktop: a file name from the data would
  // otherwise open (or run) whatever the desktop associates with it.
  if (!PlatFile_IsFolder(path.c_str())) return false;
  // The folder as it is named on disk (its letters' case and encoding), one argument.
  const std::string native = PlatFile_NativePath(path.c_str());
  if (native.empty()) return false;
  return PlatProcess_OpenFolder(native);
}

bool Launch_OpenVolumeMixer() {
  return PlatProcess_OpenVolumeMixer();
}

const RELAUNCHREQUEST& Launch_Request() { return Request; }
