// The choice list. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// One style of the list as the script describes it (names null when not given). In memory only.
struct CHOICESTYLEDESC {
  const char* hoverImage;
  const char* frameImage;
  int32_t normalColour;
  int32_t hoverColour;
  int32_t decideColour;
  int32_t extra;           // kept with the style
  const char* showSound;   // the normal style's becomes the list's show sound
  const char* hoverSound;
  const char* decideSound;
};

class CTextBrunch {
 public:
  CTextBrunch();
  virtual ~CTextBrunch();
  CTextBrunch(const CTextBrunch&) = delete;
  CTextBrunch& operator=(const CTextBrunch&) = delete;

  // The normal and the already-chosen style.
  void SetStyles(const CHOICESTYLEDESC& normal, const CHOICESTYLEDESC& chosen);
  // Adds a choice; a non-zero id already chosen takes the already-chosen style. 0 when full.
  int32_t AddChoice(const char* text, int32_t target, int32_t choiceId);
  int32_t ChoiceCount() const { return choices_; }
  // Shows the frames and texts and activates the list.
  void Show();

  // A key to the shown list: moves the selection, or decides it (Enter, Space: its target);
  // -1 otherwise.
  int32_t OnKey(int32_t key);

 private:
  int32_t choices_ = 0;
};

// AddChoice on the current list with choice id 0; nothing without a list.
void TextBrunch_AddChoice(const char* text, int32_t target);

// The interpreter's one choice list; null when none is shown.
extern CTextBrunch* ChoiceList;
