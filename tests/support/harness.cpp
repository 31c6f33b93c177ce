/*
 * Drives the engine one frame-loop pass at a time for a test, on the headless backend. The
 * constructor puts the engine's global state back to a known start and hooks the seam calls; Load
 * or LoadFolder then supplies the script, Start opens the window, and Run or RunUntil plays
 * passes. The input methods only queue closures by pass number, and RunUntil carries them out just
 * before that pass. Seam calls land in calls_ with the current pass, where CallsTo and Count look
 * them up, and a function registered with Answer can replace a call's result.
 */
#include "support/harness.h"

#include <utility>

#include "app/app_shell.h"
#include "app/app_startup.h"
#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "app/frame_loop.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "storage/config.h"
#include "support/script_builder.h"
#include "ui/read_control.h"

CHarness::CHarness() {
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_Select(PlatClockSource::FollowBackend);
  PlatHeadless_ResetWindow();
  PlatInput_ResetHeadless();
  PlatHeadless_ClearBoxes();
  PlatHeadless_ClearLaunches();
  PlatClock_ResetVirtual();
  InterpreterState = INTERPRETERSTATE{};
  ReadControl = 0;
  PlayTime = PLAYTIME{};
  // The settings of a new system data on the headless desktop: windowed, nothing paused.
  SysSettings_SetNew(&SysSettings, 1920, 1080);
  Vars_ResetAll();
  // The hook keeps a pointer to this object, so the object must stay where it is until the
  // destructor takes the hook away.
  Seam_SetHook([this](const SEAMCALL& call, int64_t* answer) { OnSeam(call, answer); });
}

// The window goes first, while the data files are still open and the hook is still set.
CHarness::~CHarness() {
  if (PlatWindow_Exists()) PlatWindow_Destroy();
  App_CloseDataFiles();
  Seam_SetHook(nullptr);
  PlatHeadless_ResetWindow();
}

bool CHarness::Load(const ScriptBuilder& script) { return script.Attach(); }

bool CHarness::LoadFolder(const std::string& folder) {
  std::string base = folder;
  // Puts a separator at the end, so "games/a" becomes "games/a/"; an empty folder stays empty.
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  BaseFolder = base;
  // As the program's start-up does, without the game configuration and the data check.
  App_OpenDataFiles();
  return App_LoadScripts();
}

bool CHarness::Start() {
  started_ = App_CreateMainWindow();
  return started_;
}

// Actions queued for the same pass run in the order they were added. One queued for a pass that
// has already run is never carried out.
void CHarness::At(int pass, std::function<void()> action) { inputs_.emplace(pass, std::move(action)); }

void CHarness::Click(int pass, int x, int y) {
  // The button calls take no position, so the pointer has to be moved first.
  At(pass, [x, y] {
    PlatHeadless_MouseMove(x, y);
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true);
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false);
  });
}

void CHarness::RightClick(int pass, int x, int y) {
  At(pass, [x, y] {
    PlatHeadless_MouseMove(x, y);
    PlatHeadless_MouseButton(PLAT_VK_RBUTTON, true);
    PlatHeadless_MouseButton(PLAT_VK_RBUTTON, false);
  });
}

void CHarness::Key(int pass, int vk) {
  At(pass, [vk] {
    PlatHeadless_Key(vk, true);
    PlatHeadless_Key(vk, false);
  });
}

void CHarness::Press(int pass, int x, int y) {
  At(pass, [x, y] {
    PlatHeadless_MouseMove(x, y);
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true);
  });
}

void CHarness::MoveTo(int pass, int x, int y) {
  At(pass, [x, y] { PlatHeadless_MouseMove(x, y); });
}

void CHarness::Release(int pass, int x, int y) {
  At(pass, [x, y] {
    PlatHeadless_MouseMove(x, y);
    PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false);
  });
}

void CHarness::KeyDown(int pass, int vk) {
  At(pass, [vk] { PlatHeadless_Key(vk, true); });
}

void CHarness::KeyUp(int pass, int vk) {
  At(pass, [vk] { PlatHeadless_Key(vk, false); });
}

void CHarness::Post(int pass, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  At(pass, [message, wParam, lParam] { PlatWindow_Post(message, wParam, lParam); });
}

// The pass in which the loop ends is counted too: with 5 passes behind it and the loop ending in
// pass 8, this returns 3.
int CHarness::Run(int maxPasses) {
  const int before = passes_;
  RunUntil([] { return false; }, maxPasses);
  return passes_ - before;
}

// The condition is asked after a pass, never before the first one, and not after the pass that
// ends the loop. Without a successful Start, or once ended, nothing runs.
bool CHarness::RunUntil(const std::function<bool()>& done, int maxPasses) {
  if (!started_ || ended_) return false;
  for (int i = 0; i < maxPasses; ++i) {
    const int pass = passes_ + 1;
    auto range = inputs_.equal_range(pass);
    for (auto it = range.first; it != range.second; ++it) it->second();
    // Set before the pass runs, so that seam calls made in it carry its number; calls made by the
    // input actions above still carry the previous one.
    passes_ = pass;
    if (!FrameLoop_RunPass()) {
      ended_ = true;
      return false;
    }
    if (done()) return true;
  }
  return false;
}

int32_t CHarness::WaitState() const { return InterpreterState.waitState; }

uint32_t CHarness::Offset() const { return Script_OffsetOf(InterpreterState.ip); }

int32_t CHarness::Level() const { return InterpreterState.level; }

uint64_t CHarness::Presented() const { return FrameLoop_PresentedFrames(); }

uint32_t CHarness::Now() const { return Clock_Now(); }

int32_t CHarness::Bank(int bank, int index) const { return VarBanks_Value(bank, index); }

int32_t CHarness::Result() const { return ResultRegister; }

std::vector<HARNESSCALL> CHarness::CallsTo(const std::string& name) const {
  std::vector<HARNESSCALL> out;
  for (const HARNESSCALL& c : calls_)
    if (name == c.call.name) out.push_back(c);
  return out;
}

int CHarness::Count(const std::string& name) const {
  int n = 0;
  for (const HARNESSCALL& c : calls_)
    if (name == c.call.name) ++n;
  return n;
}

void CHarness::Answer(const std::string& name,
                      std::function<int64_t(const HARNESSCALL&, int64_t)> fn) {
  answers_[name] = std::move(fn);
}

// The call is recorded before its answer is worked out, so an answer function that asks Count
// already finds the present call included. It gets the local copy, which stays valid if further
// calls make calls_ grow.
void CHarness::OnSeam(const SEAMCALL& call, int64_t* answer) {
  HARNESSCALL rec{call, passes_};
  calls_.push_back(rec);
  auto it = answers_.find(call.name);
  if (it != answers_.end()) *answer = it->second(rec, *answer);
}
