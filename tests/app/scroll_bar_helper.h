// A scroll bar for the input tests: no images, its value (range 0-100, line step 10, page step
// 50) written to bank 1 [index], so a test sees each ApplyValue in the bank.
#pragma once

#include <cstdint>

#include "support/script_builder.h"
#include "ui/scroll_bar.h"

inline CScrollBar* Test_VariableBar(int32_t id, int32_t index, bool takesKeys, int32_t orientation = 0) {
  CScrollBar* bar = new CScrollBar(id, 0);
  SCROLLBARDESC d{};
  d.flags = kScrollStepsGiven | (takesKeys ? kScrollTakesKeys : 0);
  d.orientation = orientation;
  d.lineStep = 10;
  d.pageStep = 50;
  d.targetKind = kScrollTargetVariable;
  d.target = static_cast<int32_t>(sb::Var(1, index));
  bar->Setup(d);
  bar->SetRange(0, 100);
  return bar;
}
