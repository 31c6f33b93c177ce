// A fixture for running the interpreter directly (no window, no frame loop): the script stacks,
// the bindings and a fresh interpreter state, the virtual clock started, every call into a
// stand-in recorded by name, and one hit area whose widget always reports hover, so that a test
// can count how often the interpreter clears the hover of the hit areas.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "app/app_shell.h"
#include "core/hit_area.h"
#include "vm/input_events.h"
#include "core/seam_trace.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "support/script_builder.h"

class InterpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    ASSERT_TRUE(ScriptStacks_Create());
    ASSERT_TRUE(InputEvents_Create());
    InterpreterState = INTERPRETERSTATE{};
    Vars_ResetAll();
    Clock_Start();
    App_SetFullScreenToggle(App_ToggleFullScreen);
    Seam_SetHook([this](const SEAMCALL& c, int64_t* answer) {
      calls.push_back(c);
      auto it = answers.find(c.name);
      if (it != answers.end()) *answer = it->second;
    });
    hoverClears = 0;
    HitArea_ResetList();
    HitArea_SetOwnerOps(kHitOwnerTextList, &kHoverSpy);
    CHitArea* area = HitArea_Create(0, -1);
    ASSERT_NE(area, nullptr);
    area->SetOwner(kHitOwnerTextList, &hoverClears);
  }
  void TearDown() override {
    Seam_SetHook(nullptr);
    App_SetFullScreenToggle(nullptr);
    HitArea_FreeAll();
    HitArea_SetOwnerOps(kHitOwnerTextList, nullptr);
    ScriptStacks_Destroy();
    InputEvents_Destroy();
    Script_FreeImages();
  }

  // Attaches the scenario and points the interpreter at its first instruction.
  void Load(const ScriptBuilder& s) {
    ASSERT_TRUE(s.Attach());
    InterpreterState.ip = Script_GetCodeStart();
  }
  // Runs up to the next wait; true when the script ended.
  bool Run() { return Script_RunUntilWait(); }
  // Clears the wait state and runs on.
  bool Resume() {
    InterpreterState.waitState = 0;
    return Run();
  }
  uint32_t Offset() const { return Script_OffsetOf(InterpreterState.ip); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const SEAMCALL& c : calls) n += name == c.name;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (const SEAMCALL& c : calls) v.push_back(c.name);
    return v;
  }

  // Times the hover of the hit areas was cleared.
  int HoverClears() const { return hoverClears; }

  std::vector<SEAMCALL> calls;
  std::map<std::string, int64_t> answers;
  static inline int hoverClears = 0;

 private:
  static constexpr HITAREAOWNEROPS kHoverSpy = {
      .hasSelection = [](void*) { return true; },
      .select =
          [](void* owner, int32_t item) {
            if (item == -1) ++*static_cast<int*>(owner);
          },
  };
};
