/*
 * Keeps the callbacks the shell registers, so that lower modules can reach it without depending on
 * it.
 */
#include "core/shell.h"

bool AppActive = false;
bool ModalPause = false;

namespace {
void (*GuardRelease)() = nullptr;
void (*FullScreenToggle)() = nullptr;
}  // namespace

void App_SetFullScreenToggle(void (*toggle)()) { FullScreenToggle = toggle; }

void Window_ToggleFullScreen() {
  if (FullScreenToggle) FullScreenToggle();
}

void App_SetInstanceGuardRelease(void (*release)()) { GuardRelease = release; }

void App_ReleaseInstanceGuard() {
  void (*release)() = GuardRelease;
  // Cleared before the call, so a release that comes back here finds null.
  GuardRelease = nullptr;
  if (release) release();
}
