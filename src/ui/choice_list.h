// The choice list: one framed line of text per story choice, stacked in the middle of the
// screen, chosen with the mouse (owner kind 1 of the hit-area list) or the keys. Main thread.
#pragma once

#include <cstdint>

struct CDisplayObject;
struct CHitArea;
struct GLYPHSPRITE;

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

// A style as the list keeps it; names copied (empty: none).
struct CHOICESTYLE {
  int32_t valid = 0;
  char hoverImage[32] = {};
  char frameImage[32] = {};
  int32_t frameWidth = 0;   // filled from the first frame of the style
  int32_t frameHeight = 0;
  uint32_t normalColour = 0;
  uint32_t hoverColour = 0;
  uint32_t decideColour = 0;
  char hoverSound[32] = {};
  char decideSound[32] = {};
};

// A choice's text: a null-terminated array of glyph sprites and the line's current y.
struct TEXTLINE {
  GLYPHSPRITE** glyphs = nullptr;
  int32_t y = 0;
};

// Builds the line of text (Shift-JIS) in colour; null without memory. The line is centred on
// the 1280-pixel screen unless a glyph could not be made.
TEXTLINE* TextLine_Layout(const char* text, uint32_t colour);
void TextLine_SetY(TEXTLINE* line, int32_t y);
void TextLine_SetColors(TEXTLINE* line, uint32_t colour);
void TextLine_Show(TEXTLINE* line, bool show);
void TextLine_Free(TEXTLINE* line);

inline constexpr int32_t kChoiceMax = 254;

class CTextBrunch {
 public:
  CTextBrunch();
  virtual ~CTextBrunch();
  CTextBrunch(const CTextBrunch&) = delete;
  CTextBrunch& operator=(const CTextBrunch&) = delete;

  // The normal and the already-chosen style; the normal one's show sound is the list's.
  void SetStyles(const CHOICESTYLEDESC& normal, const CHOICESTYLEDESC& chosen);
  // Adds a choice; a non-zero id already chosen takes the already-chosen style. The new
  // choice's index, or -1 when it cannot be added (full, no memory, no room on screen).
  int32_t AddChoice(const char* text, int32_t target, int32_t choiceId);
  int32_t ChoiceCount() const { return static_cast<int32_t>(count_); }
  // Shows the frames and texts and activates the list; Hide undoes it.
  void Show();
  void Hide();
  bool IsShown() const { return shown_ != 0; }
  bool HasSelection() const { return valid_ && selected_ != -1; }
  int32_t Selected() const { return selected_; }
  // Highlights index; -1 none; -2 choice 0 when nothing is highlighted.
  void Select(int32_t index);
  // The target of the decided choice (-2: the highlighted one), or -1.
  int32_t Decide(int32_t index);

  // A key: moves the highlight, or decides it (Enter, Space: its target); -1 otherwise.
  virtual int32_t OnKey(int32_t key);

  // For tests and drawing checks: choice i's frame rectangle, text line and style.
  bool GetRect(int32_t i, int32_t rect[4]) const;
  const TEXTLINE* Line(int32_t i) const;
  bool IsTakenStyle(int32_t i) const;
  const CHOICESTYLE& NormalStyle() const { return normal_; }
  const CHOICESTYLE& TakenStyle() const { return taken_; }
  const char* ShowSound() const { return showSound_; }

 private:
  void Layout();
  void FreeSlot(uint32_t i);
  void DestroyChoices();
  void PlaySound(const char* name) const;

  int32_t clip_[4] = {0, 0, 1280, 720};
  int32_t valid_ = 0;
  const char* texts_[255] = {};
  int32_t rects_[255][4] = {};
  int32_t targets_[255] = {};
  TEXTLINE* lines_[255] = {};
  uint32_t count_ = 0;
  CDisplayObject* hovers_[255] = {};
  CDisplayObject* frames_[255] = {};
  CHOICESTYLE* styles_[255] = {};
  int32_t ids_[255] = {};
  CHOICESTYLE normal_;
  CHOICESTYLE taken_;
  char showSound_[32] = {};
  CHitArea* hit_ = nullptr;
  int32_t selected_ = -1;
  int32_t shown_ = 0;
};

// AddChoice on the current list with choice id 0; nothing without a list.
void TextBrunch_AddChoice(const char* text, int32_t target);

// The interpreter's one choice list; null when none is shown.
extern CTextBrunch* ChoiceList;
