// Scroll bars. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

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

 private:
  int32_t id_;
  int32_t depth_;
  int32_t value_ = 0;
};
