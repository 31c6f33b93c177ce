// A stand-in widget for every owner kind of the hit areas: it keeps its hovered item, answers
// decisions with a set value, and logs what the list asked of it. HitAreaTest installs it for
// all widget kinds and empties the list around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/click_rect.h"
#include "core/hit_area.h"
#include "graphics/graphic_cache.h"

struct FAKEWIDGET {
  int32_t id = 0;
  int32_t hovered = -1;     // -1 none
  int32_t value = 0;        // what Decide answers while an item is hovered
  int32_t besideValue = -1; // what Decide(-1) answers (a click beside a menu panel)
  int32_t modeTarget = 0;
  bool dragMoves = true;    // Drag answers that the thumb moved
  bool jumpOk = true;       // JumpTo answers that the thumb meets the clip
  std::vector<std::string> log;
  // Runs when the widget is told to drop its hover or a click lands beside it: a widget that
  // closes a sub-panel then, removing areas while the list is walked.
  std::function<void()> onLeave;

  void Log(const std::string& s) { log.push_back(s); }
  int Count(const std::string& s) const {
    int n = 0;
    for (const std::string& e : log) n += e == s;
    return n;
  }
};

inline const HITAREAOWNEROPS kFakeWidgetOps = {
    .hasSelection = [](void* o) { return static_cast<FAKEWIDGET*>(o)->hovered >= 0; },
    .select =
        [](void* o, int32_t item) {
          FAKEWIDGET* w = static_cast<FAKEWIDGET*>(o);
          w->Log("select " + std::to_string(item));
          if (item == -1 && w->onLeave) w->onLeave();
          if (item == -1)
            w->hovered = -1;
          else if (item == -2)
            w->hovered = w->hovered < 0 ? 0 : w->hovered;
          else
            w->hovered = item;
        },
    .decide =
        [](void* o, int32_t item) {
          FAKEWIDGET* w = static_cast<FAKEWIDGET*>(o);
          w->Log("decide " + std::to_string(item));
          if (item == -1 && w->onLeave) w->onLeave();
          if (item == -1) return w->besideValue;
          return w->hovered < 0 ? -1 : w->value;
        },
    .id = [](void* o) { return static_cast<FAKEWIDGET*>(o)->id; },
    .index = [](void* o) { return static_cast<FAKEWIDGET*>(o)->hovered; },
    .modeTarget =
        [](void* o, int32_t entry) {
          FAKEWIDGET* w = static_cast<FAKEWIDGET*>(o);
          w->Log("modeTarget " + std::to_string(entry));
          return w->modeTarget;
        },
    .dropPressEffect = [](void* o) { static_cast<FAKEWIDGET*>(o)->Log("dropPressEffect"); },
    .dismissRoot = [](void* o) { static_cast<FAKEWIDGET*>(o)->Log("dismissRoot"); },
    .extend = [](void* o, int32_t on) { static_cast<FAKEWIDGET*>(o)->Log("extend " + std::to_string(on)); },
    .beginDrag =
        [](void* o, int32_t x, int32_t y) {
          static_cast<FAKEWIDGET*>(o)->Log("beginDrag " + std::to_string(x) + "," + std::to_string(y));
        },
    .endDrag = [](void* o) { static_cast<FAKEWIDGET*>(o)->Log("endDrag"); },
    .drag =
        [](void* o, int32_t x, int32_t y) {
          FAKEWIDGET* w = static_cast<FAKEWIDGET*>(o);
          w->Log("drag " + std::to_string(x) + "," + std::to_string(y));
          return w->dragMoves;
        },
    .jumpTo =
        [](void* o, int32_t x, int32_t y) {
          FAKEWIDGET* w = static_cast<FAKEWIDGET*>(o);
          w->Log("jumpTo " + std::to_string(x) + "," + std::to_string(y));
          return w->jumpOk;
        },
};

inline void InstallFakeWidgets(bool on) {
  for (int32_t kind : {kHitOwnerChoiceList, kHitOwnerButtonGroup, kHitOwnerTextList, kHitOwnerScrollBar,
                       kHitOwnerMenuPanel, kHitOwnerTouch, kHitOwnerMiniGame})
    HitArea_SetOwnerOps(kind, on ? &kFakeWidgetOps : nullptr);
}

// A widget area of one rectangle, item 0 unless told.
inline CHitArea* MakeArea(int32_t priority, int32_t kind, void* owner, IRECT rect, int32_t item = 0,
                          int32_t levelFilter = -1) {
  CHitArea* a = HitArea_Create(priority, levelFilter);
  if (!a) return nullptr;
  a->SetOwner(kind, owner);
  a->SetDataType(kHitDataRects, nullptr);
  a->SetRect(rect, item);
  return a;
}

// Every queued decision, oldest first, as {code, value}.
inline std::vector<std::pair<int32_t, int32_t>> PopAll() {
  std::vector<std::pair<int32_t, int32_t>> out;
  int32_t value = 0;
  for (int32_t code; (code = HitArea_PopDecision(&value)) != kHitDecideNone;) out.emplace_back(code, value);
  return out;
}

class HitAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphicCache_ConnectHitAreas();
    HitArea_ResetList();
    ClickRects_ResetList();
    InstallFakeWidgets(true);
  }
  void TearDown() override {
    ClickRects_FreeAll();
    HitArea_FreeAll();
    InstallFakeWidgets(false);
  }
};
