// The choice list. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

class CTextBrunch {
 public:
  CTextBrunch();
  virtual ~CTextBrunch();
  CTextBrunch(const CTextBrunch&) = delete;
  CTextBrunch& operator=(const CTextBrunch&) = delete;

  // A key to the shown list: moves the selection, or decides it (Enter, Space: its target);
  // -1 otherwise.
  int32_t OnKey(int32_t key);
};

// The interpreter's one choice list; null when none is shown.
extern CTextBrunch* ChoiceList;
