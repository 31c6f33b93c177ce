// Scroll bars. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

inline constexpr int32_t kScrollBarSlots = 32;

class CScrollBar {
 public:
  CScrollBar(int32_t id, int32_t depth);
  virtual ~CScrollBar();
  CScrollBar(const CScrollBar&) = delete;
  CScrollBar& operator=(const CScrollBar&) = delete;

  // Writes the line and page steps; false (outputs unchanged) when they are not set.
  bool GetSteps(int32_t* line, int32_t* page);
  // Sets the value, clamped to 0 .. Maximum(), and places the thumb.
  void SetValue(int32_t value);
  int32_t Value() const { return value_; }
  int32_t Maximum() const;
  // Writes minimum + value to the bar's target. 1.
  int32_t ApplyValue();
  // One wheel message (wParam of WM_MOUSEWHEEL) steps the value; minimum + the value. The
  // target is not written.
  int32_t OnWheel(uintptr_t wParam);
  // Page Up, Page Down, Home, End and the arrows of the bar's axis step the value; minimum +
  // the value, -1 for other keys. The target is not written.
  int32_t OnKey(int32_t key);
  // The keys and the wheel go to this bar.
  bool TakesKeys();
  // The saved block (196 + 92 per item); a null buffer only measures.
  uint32_t Serialize(uint8_t* buffer) const;

 private:
  int32_t id_;
  int32_t depth_;
  int32_t value_ = 0;
};

// The script's scroll bars by slot; null = empty.
extern CScrollBar* ScrollBars[kScrollBarSlots];
