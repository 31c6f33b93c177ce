#include "core/shell.h"

bool AppActive = false;
bool ModalPause = false;

namespace {
void (*GuardRelease)() = nullptr;
}  // namespace

void App_SetInstanceGuardRelease(void (*release)()) { GuardRelease = release; }

void App_ReleaseInstanceGuard() {
  void (*release)() = GuardRelease;
  GuardRelease = nullptr;
  if (release) release();
}
