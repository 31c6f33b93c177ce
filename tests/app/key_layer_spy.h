// A key layer that stands for every widget in the input tests: it maps every code to itself at
// one level and decides through a spy, which records the keys that reach the key layers and
// answers what the test asks for (-1 by default: not mapped, the key goes on).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/hit_area.h"
#include "ui/key_layers.h"

class CKeyLayerSpy {
 public:
  // Installs the layer (after the engine's start, which empties the list) answering at level.
  explicit CKeyLayerSpy(int32_t level = 0) {
    ops_.decide = [](void* owner, int32_t item) {
      auto* spy = static_cast<CKeyLayerSpy*>(owner);
      spy->keys.push_back(item);
      return spy->answer(item);
    };
    previous_ = &HitArea_GetOwnerOps(kHitOwnerChoiceList);
    HitArea_SetOwnerOps(kHitOwnerChoiceList, &ops_);
    CKeyLayer* layer = KeyLayers_Insert(0, level);
    if (!layer) return;
    layer->BindWidget(kHitOwnerChoiceList, this);
    for (int32_t code = 0; code < kKeyLayerCodes; ++code) layer->MapCode(code, code);
  }
  ~CKeyLayerSpy() {
    KeyLayers_RemoveWidget(this);
    HitArea_SetOwnerOps(kHitOwnerChoiceList, previous_);
  }
  CKeyLayerSpy(const CKeyLayerSpy&) = delete;
  CKeyLayerSpy& operator=(const CKeyLayerSpy&) = delete;

  std::vector<int32_t> keys;  // the codes that reached the layers, in order
  std::function<int32_t(int32_t)> answer = [](int32_t) { return -1; };

 private:
  HITAREAOWNEROPS ops_;
  const HITAREAOWNEROPS* previous_ = nullptr;  // the choice list's own table, put back after
};
