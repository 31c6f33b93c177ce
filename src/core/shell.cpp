#include "core/app_shell.h"

namespace {
void (*GuardRelease)() = nullptr;
}  // namespace

void App_SetInstanceGuardRelease(void (*release)()) { GuardRelease = release; }

void App_ReleaseInstanceGuard() {
  void (*release)() = GuardRelease;
  GuardRelease = nullptr;
  if (release) release();
}
