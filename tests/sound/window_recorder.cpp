// A headless main window that records what reaches its procedure (kept apart: the window's
// message record and the thread queue's record share a name).
#include "window_recorder.h"

#include <vector>

#include "platform/platform.h"
#include "platform/window.h"

namespace {
struct SEEN {
  uint32_t message;
  uintptr_t wParam;
};
std::vector<SEEN> g_seen;
intptr_t RecordingProc(uint32_t message, uintptr_t wParam, intptr_t) {
  g_seen.push_back({message, wParam});
  return 0;
}
}  // namespace

bool WindowRecorder_Start() {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatHeadless_ResetWindow();
  PLATWINDOWDESC desc;
  desc.wndProc = RecordingProc;
  g_seen.clear();
  return PlatWindow_Create(desc);
}

bool WindowRecorder_Saw(uint32_t message, uintptr_t wParam) {
  PlatWindow_PumpMessages();
  for (const SEEN& s : g_seen)
    if (s.message == message && s.wParam == wParam) return true;
  return false;
}

void WindowRecorder_Stop() { PlatWindow_Destroy(); }
