// Slide-in menu panels as the input handlers, the frame draw and the shell use them. Stand-in
// bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

inline constexpr int32_t kMenuItems = 256;

// Item actions.
enum : int32_t {
  kMenuActionPlain = 0,     // decides its value
  kMenuActionToggle = 1,    // on value / off value
  kMenuActionSubPanel = 2,  // opens the panel whose key is its value
  kMenuActionClose = 3,
};

class CMenuPanel {
 public:
  explicit CMenuPanel(int32_t key);
  ~CMenuPanel();
  CMenuPanel(const CMenuPanel&) = delete;
  CMenuPanel& operator=(const CMenuPanel&) = delete;

  int32_t Key() const { return key_; }
  // The base image, mode, edge type (1-4, +0x10000 hidden at the edge) and strip sizes.
  void SetBase(const char* image, int32_t mode, int32_t edgeType, int32_t openStrip, int32_t closeStrip);
  // An item image at index (-1 the first free) with a hit rectangle relative to the base; the
  // index, or -1.
  int32_t AddItem(int32_t item, const char* image, int32_t x, int32_t y, int32_t width, int32_t height);
  // False for an index outside 0-255; an empty slot takes only the close action.
  bool SetItemAction(int32_t item, int32_t action, int32_t modeMask, int32_t value1, int32_t value2,
                     int32_t keyCode);
  // Opens the panel; opener is the panel whose sub-panel item opened it (null none).
  void Open(int32_t autoHide, CMenuPanel* opener);
  void Close();
  // Removes the keys and hit areas of an open panel (true) or puts them back (false).
  void Suspend(bool on);
  void SetItemEnabled(int32_t item, bool on);

 private:
  int32_t key_;
};

// A new empty panel appended to the list; null on failure.
CMenuPanel* MenuPanels_Create(int32_t key);
// The panel of the key; null when none.
CMenuPanel* MenuPanels_Find(int32_t key);
// Destroys the panel of the key with its objects.
void MenuPanels_Destroy(int32_t key);

// Dismisses the open top panel unless it or a parent has a hovered item (a press elsewhere).
void MenuPanels_DismissOpen();
// One slide step of every panel while any slides (once per drawn frame).
void MenuPanels_StepSlides();
// Draws every panel's base and item images (at the end of a frame, above the scene).
void MenuPanels_DrawAll();
// Empties the panel list (engine initialisation).
void MenuPanels_Init();
// Destroys every panel (shutdown).
void MenuPanels_DestroyAll();
// Edge hiding on (1, after switching to full screen) or off (0, after switching to a window)
// for every edge-hidden panel.
void MenuPanels_SetAutoHide(int32_t on);
