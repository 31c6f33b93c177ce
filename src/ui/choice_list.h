// The choice list. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

class CTextBrunch {
 public:
  CTextBrunch();
  virtual ~CTextBrunch();
  CTextBrunch(const CTextBrunch&) = delete;
  CTextBrunch& operator=(const CTextBrunch&) = delete;
};

// The interpreter's one choice list; null when none is shown.
extern CTextBrunch* ChoiceList;
