// Slide-in menu panels: image menus drawn above the scene. An edge panel hides beyond a screen
// edge and slides into view when the pointer reaches a strip along that edge (while edge hiding
// is on, in full screen); pop-up panels open beside an item of another panel. A panel has a base
// image and up to 256 items; an item returns a value to the script, toggles between two values,
// opens or closes a sub-panel, or closes the menu. Panels are found by the script's key; their
// objects are not in the scene list: the frame steps their slides and draws them after the
// scene. The pointer reaches items through the hit-area list (owner kinds 5, 32 and 33), the
// keys through one key layer per open panel. Main thread only.
#pragma once

#include <cstdint>

struct CDisplayObject;

inline constexpr int32_t kMenuItems = 256;
inline constexpr int32_t kMenuSlideFrames = 5;

// Item actions.
enum : int32_t {
  kMenuActionPlain = 0,     // decides its value
  kMenuActionToggle = 1,    // on value / off value
  kMenuActionSubPanel = 2,  // opens the panel whose key is its value
  kMenuActionClose = 3,
};

// Panel modes: 0 an edge panel, 1 and 2 pop-ups, 3 a panel that stops the dismiss chain.
enum : int32_t {
  kMenuModeEdge = 0,
  kMenuModeStop = 3,
};

// Edges (low 16 bits of the edge word; for pop-ups the side of the opener); bit 16: hidden
// beyond the edge until extended.
enum : int32_t {
  kMenuEdgeTop = 1,
  kMenuEdgeBottom = 2,
  kMenuEdgeLeft = 3,
  kMenuEdgeRight = 4,
  kMenuEdgeHidden = 0x10000,
};

struct MENUITEM {
  CDisplayObject* object;  // null: an empty item
  int32_t rect[4];         // hit rectangle on the screen
  int32_t action;
  int32_t value;           // plain and close value, a toggle's on value, the sub-panel's key
  int32_t offValue;
  int32_t modeMask;        // bit 0 shown while edge hiding is on, bit 1 while it is off
  int32_t keyCode;         // decides the item through the key layer; 0 none
  uint8_t toggled;
  uint8_t enabled;
};

class CMenuPanel {
 public:
  explicit CMenuPanel(int32_t key);
  ~CMenuPanel();
  CMenuPanel(const CMenuPanel&) = delete;
  CMenuPanel& operator=(const CMenuPanel&) = delete;

  int32_t Key() const { return key_; }
  // The base image (a previous one is destroyed; null keeps none), mode, edge word and strip
  // coordinates; an edge panel stands at (or beyond) its edge. False when the image cannot be made.
  bool SetBase(const char* image, int32_t mode, int32_t edge, int32_t openStrip, int32_t closeStrip);
  // An item image at index (-1 the first item without an image) with a hit rectangle relative
  // to the base; the index, or -1.
  int32_t AddItem(int32_t item, const char* image, int32_t x, int32_t y, int32_t width, int32_t height);
  // False for an index outside 0-255; an empty item takes only the close action.
  bool SetItemAction(int32_t item, int32_t action, int32_t modeMask, int32_t value1, int32_t value2,
                     int32_t keyCode);
  // Opens the panel (already open: only the edge hiding changes); parent is the panel whose
  // item opened it (null none).
  void Open(int32_t autoHide, CMenuPanel* parent);
  void Close();
  // Closes an open sub-panel; an edge panel retracts, a pop-up closes.
  void Dismiss();
  // Takes the keys and hit areas of an open panel away (true) or gives them back (false).
  void Suspend(bool on);
  void SetItemEnabled(int32_t item, bool on);
  // Edge hiding for an edge panel hidden beyond its edge.
  void SetAutoHide(int32_t on);

  // Hover: -1 none, -2 the first item with an image.
  void Select(int32_t item);
  bool HasSelection() const;
  // This panel or an open descendant has a hovered item.
  bool ChainHasSelection() const;
  // The value decided for item (-2 the hovered one, -1 a click beside the panels); -1 nothing,
  // -2 handled without a value.
  int32_t Decide(int32_t item);
  // The top of the opener chain; null when a panel of mode 3 is on it.
  CMenuPanel* FindRoot();

  // Slides an edge panel into view (1) or back (0).
  void Extend(int32_t on);
  void StartSlide(int32_t dx, int32_t dy);
  void StepSlide();
  // Moves base, items and the sub-panels of sub-panel items.
  void MoveBy(int32_t dx, int32_t dy);
  // A pop-up placed beside its opener item's image (x, y, w, h), on the side its edge names.
  void PlaceBeside(int32_t x, int32_t y, int32_t w, int32_t h);
  void BindKeys(bool on);
  // 0 the items, 1 the open strip, 2 the items and the close strip.
  void BuildHitAreas(int32_t mode);
  // Switches a toggle item; its new value (on value or off value).
  int32_t ToggleItem(int32_t item);
  // The base, then each item image.
  void Draw();

  // State, for the frame and for tests.
  bool IsOpen() const { return open_; }
  bool IsExtended() const { return extended_; }
  bool IsSliding() const { return slideFrames_ > 0; }
  bool IsSuspended() const { return suspended_; }
  int32_t Hovered() const { return hovered_; }
  int32_t ChildItem() const { return childItem_; }
  CMenuPanel* Child() const { return child_; }
  CMenuPanel* Parent() const { return parent_; }
  CDisplayObject* Base() const { return base_; }
  const MENUITEM& Item(int32_t i) const { return items_[i]; }
  // The base's position; (0, 0) without a base.
  void BasePosition(int32_t* x, int32_t* y) const;
  // A panel being destroyed: forget every link to it.
  void ForgetPanel(const CMenuPanel* gone);

 private:
  bool HasContent() const { return open_ && hasContent_; }
  bool HiddenEdge() const { return (edge_ & kMenuEdgeHidden) != 0; }
  int32_t EdgeSide() const { return edge_ & 0xFFFF; }
  void CloseChild();
  bool OpenChild(int32_t item);
  // The look (UI state) asked of an item's animation, and an event to play after it (0 none).
  void SetItemUi(int32_t item, int32_t state, int32_t event = 0);
  void MoveByOnce(int32_t dx, int32_t dy, int depth);
  void FinishSlide();
  int32_t OpenHitMode() const;

  CDisplayObject* base_ = nullptr;
  MENUITEM items_[kMenuItems] = {};
  bool open_ = false;
  bool hasContent_ = false;
  bool extended_ = false;
  bool keysBound_ = false;
  bool suspended_ = false;
  int32_t hovered_ = -1;
  int32_t childItem_ = -1;
  int32_t mode_ = 0;
  int32_t edge_ = 0;
  int32_t openStrip_ = 0;
  int32_t closeStrip_ = 0;
  CMenuPanel* child_ = nullptr;
  CMenuPanel* parent_ = nullptr;
  int32_t key_;
  int32_t exclusive_ = 0;
  int32_t autoHide_ = 0;
  int32_t slideFrames_ = 0;
  int32_t slideDx_ = 0, slideDy_ = 0;
  int32_t movedX_ = 0, movedY_ = 0;
  int32_t slideStep_ = 0;
};

// A new empty panel appended to the list; null on failure.
CMenuPanel* MenuPanels_Create(int32_t key);
// The first panel of the key; null when none.
CMenuPanel* MenuPanels_Find(int32_t key);
// Destroys the panel of the key with its objects.
void MenuPanels_Destroy(int32_t key);
// The edge panel whose sub-panel was opened last; null none.
CMenuPanel* MenuPanels_OpenEdge();
// Panels sliding now.
int32_t MenuPanels_SlidingCount();

// Dismisses the open edge panel unless it or a descendant has a hovered item (a press elsewhere).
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
