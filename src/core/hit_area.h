// Hit areas: every clickable thing registers one or more CHitArea nodes in the one process-wide
// list, ordered by priority (lower first). The input handlers (app/input.h) ask the list which
// area the pointer is over, what a press or a release decides and what changed while the
// pointer moved; changes the script must handle are queued as decisions {code, value} and
// taken in order.
//
// The widgets that own areas (choice list, button groups, text lists, scroll bars, menu panels,
// the touch interaction, the mini-game board) answer through a table of functions per owner
// kind (HITAREAOWNEROPS), installed by the widget's own code with HitArea_SetOwnerOps. A kind
// without a table answers as a widget with nothing hovered: no hover, decides -1, ignores the
// rest. Plain areas (kind 10) and click rectangles (34, 35, core/click_rect.h) are handled here.
//
// The owners' functions may create and remove areas while the list is being walked (a panel
// closing its sub-panel, a click rectangle swapping its areas): each walk visits every area
// that was there when it began at most once and skips the ones removed meanwhile.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/util.h"

inline constexpr int32_t kHitScreenWidth = 1280;
inline constexpr int32_t kHitScreenHeight = 720;
inline constexpr int32_t kHitItems = 256;      // items 0-255 of a rectangle table or a mask
inline constexpr uint8_t kHitMaskNoItem = 255;
inline constexpr int32_t kScrollThumbItem = 253;  // the hovered item of a scroll bar's thumb
inline constexpr int32_t kScrollTrackItem = 254;  // and of its track

// Data types of an area.
enum : int32_t {
  kHitDataRects = 0,    // 256 rectangles, item = the first that holds the point
  kHitDataMask = 1,     // 1280 x 720 bytes of item numbers, 255 none
  kHitDataOutside = 2,  // one rectangle; item 0 while the point lies outside it
};

// Owner kinds. Kinds from kHitFirstEdgeKind on are not hovered: they act when the pointer
// reaches them (panel strips, click rectangles).
enum : int32_t {
  kHitOwnerChoiceList = 1,
  kHitOwnerButtonGroup = 2,
  kHitOwnerTextList = 3,
  kHitOwnerScrollBar = 4,
  kHitOwnerMenuPanel = 5,
  kHitOwnerPlain = 10,
  kHitOwnerTouch = 20,
  kHitOwnerMiniGame = 21,
  kHitOwnerPanelOpenStrip = 32,
  kHitOwnerPanelCloseStrip = 33,
  kHitOwnerClickRectEnter = 34,  // a click rectangle waiting for the pointer to enter
  kHitOwnerClickRectLeave = 35,  // and waiting for it to leave
};
inline constexpr int32_t kHitFirstEdgeKind = 32;
inline constexpr int32_t kHitOwnerKinds = 36;

// Priorities the engine's widgets use.
enum : int32_t {
  kHitPriorityMenuItems = 0,
  kHitPriorityPlain = 10,  // the transition's input catcher
  kHitPriorityChoiceList = 15,
  kHitPriorityButtonGroup = 16,
  kHitPriorityClickRectEnter = 17,
  kHitPriorityClickRectLeave = 18,
  kHitPriorityScrollBar = 19,
  kHitPriorityTouch = 20,
  kHitPriorityMiniGame = 21,
  kHitPriorityPanelStrips = 31,
};

// Decision codes (HitArea_DecideClick, HitArea_DecideDragStart, the queue).
enum : int32_t {
  kHitDecideNone = 0,
  kHitDecidePanelTook = 1,    // a menu panel took the click
  kHitDecideChoice = 2,       // {0, selected index, target (-1 none), 0}
  kHitDecideButton = 3,       // {group id, hovered entry, decided value, mode target}
  kHitDecideTextList = 4,     // {0, index, decided value, 0}
  kHitDecideScrollBar = 7,    // {bar id, hovered item, decided value, 0}
  kHitDecidePanelItem = 8,    // {panel values, decided value, 0}
  kHitDecideScrollDrag = 9,   // value: the scroll bar's id
  kHitDecideClickRect = 10,   // value: the script offset to enter
  kHitDecideTouch = 20,
  kHitDecideTouchDrag = 21,   // value: the item under the pointer
  kHitDecideMiniGame = 22,
  kHitDecideMiniGameDrag = 23,
  kHitDecidePlain = 255,
};

// How the widget of an owner kind answers for its areas; owner is the area's owner. Any entry
// may be null. Kinds 32 and 33 (panel strips) use the table of kind 5. What each entry stands
// for: choice list (1) HasSelection, Select, Decide, index = the selected choice; button group
// (2) HasSelection, Select, Decide, id, index = the hovered entry, GetModeTarget,
// DropPressEffect; text list (3) HasSelection, Select, Decide, index; scroll bar (4)
// HasSelection, Select, Decide, id, index = the hovered item (253 thumb, 254 track),
// BeginDrag, EndDrag, Drag, JumpTo; menu panel (5) HasSelection, Select, Decide, id and index
// = its two identifying values, FindRoot + Dismiss, Extend; touch (20) Touch_HasHover,
// Touch_SetHover; mini-game board (21) MiniGame_HasFocus, MiniGame_SetFocus.
struct HITAREAOWNEROPS {
  // An item of the widget is hovered (hover query of the list).
  bool (*hasSelection)(void* owner) = nullptr;
  // Hover item; -1 clears the hover, -2 hovers the first selectable item when none is.
  void (*select)(void* owner, int32_t item) = nullptr;
  // The value decided for item (-2 the hovered one, -1 a click beside a menu panel: -2 when
  // the panel took it); -1 decides nothing.
  int32_t (*decide)(void* owner, int32_t item) = nullptr;
  int32_t (*id)(void* owner) = nullptr;
  int32_t (*index)(void* owner) = nullptr;
  int32_t (*modeTarget)(void* owner, int32_t entry) = nullptr;
  void (*dropPressEffect)(void* owner) = nullptr;
  void (*dismissRoot)(void* owner) = nullptr;
  // Slides the panel into view (1) or back (0).
  void (*extend)(void* owner, int32_t on) = nullptr;
  // Thumb drags, and a press on the track: drag answers whether the thumb moved, jumpTo
  // whether the moved thumb still meets the bar's clip rectangle.
  void (*beginDrag)(void* owner, int32_t x, int32_t y) = nullptr;
  void (*endDrag)(void* owner) = nullptr;
  bool (*drag)(void* owner, int32_t x, int32_t y) = nullptr;
  bool (*jumpTo)(void* owner, int32_t x, int32_t y) = nullptr;
};

// Where mask areas get their byte masks: the graphic cache, which registers itself when it
// starts (graphics/graphic_cache.h). Until then a mask area cannot be made.
struct HITAREAMASKS {
  // A mask of packed size (width << 16 | height, filled with 255), or of the named image when
  // the size is 0; its width and height, or null.
  uint8_t* (*load)(uint32_t packedSize, const char* name, int32_t* width, int32_t* height) = nullptr;
  // Sets a rectangle of the mask to value.
  void (*fillRect)(uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value) = nullptr;
  void (*release)(const void* mask) = nullptr;
};
void HitArea_SetMaskSource(const HITAREAMASKS& masks);

// Installs the table of an owner kind (null removes it). The table must outlive its use.
void HitArea_SetOwnerOps(int32_t kind, const HITAREAOWNEROPS* ops);
// The table of an owner kind (panel strips: the panels'); an empty table when none is installed.
const HITAREAOWNEROPS& HitArea_GetOwnerOps(int32_t kind);

struct CHitArea {
  CHitArea* prev;
  CHitArea* next;
  uint8_t changed;      // an item rectangle was stored
  int32_t priority;
  int32_t levelFilter;  // -1 every level; otherwise only the level equal to it (widgets may rewrite it)
  int32_t dataType;     // kHitData*, or another value: no data
  void* data;           // int32 rectangles (left, top, right, bottom) or the mask bytes
  int32_t maskWidth;    // the mask's own size (a loaded image may not be 1280 x 720)
  int32_t maskHeight;
  uint8_t plainHover;   // the hover flag of a plain area
  void* owner;
  int32_t ownerKind;
  uint8_t disabled;     // the area takes part in no test (widgets set and clear it)
  int32_t dragState;    // 0 none, 1 this area is dragged, 2 another area is dragged
  uint8_t visitMark;

  void SetOwner(int32_t kind, void* newOwner);
  // Frees the old data and makes the new: a zero-filled rectangle table (type 0), the named
  // image as a mask or a mask without items when no name is given (type 1), one zero rectangle
  // (type 2). False, with no data left, for another type or when the data cannot be made.
  bool SetDataType(int32_t type, const char* imageName);
  // Clips the rectangle to the screen and stores it as item (type 0; fails when the clipped
  // rectangle is empty), paints item into the mask over it (type 1; an empty rectangle paints
  // nothing and succeeds) or stores it as the one rectangle (type 2; fails when empty). False
  // for an item outside 0-255 or without data. Success marks the area changed.
  bool SetRect(const IRECT& rect, int32_t item);
  // Type 0: zeroes rectangle item; type 1: every mask byte equal to item becomes 255; type 2:
  // zeroes the rectangle.
  void ClearItem(int32_t item);
  // The item at (x, y) for an interpreter level, or -1 (disabled, filtered out, no data, nothing
  // there). A type-2 area answers 0 while the point lies outside its rectangle.
  int32_t HitTest(int32_t x, int32_t y, int32_t level) const;
  bool HasHover() const;
  void SetHover(bool on);
  // As SetHover(false); a button group first drops its press effect.
  void ClearHover();
  // A scroll bar whose thumb is hovered, or a touch area.
  bool IsDraggable() const;

  void FreeData();
};

// A new area, inserted before the first area of equal or higher priority (so among equals the
// newest is tested first); null when it cannot be allocated. No owner (a plain area), no data.
CHitArea* HitArea_Create(int32_t priority, int32_t levelFilter);
// The first area of the list, for walks; null when empty.
CHitArea* HitArea_First();

// Disabled flag of every area of owner (kind -1), or only of its areas of that kind.
void HitArea_SetOwnerDisabled(void* owner, int32_t kind, bool disabled);
// Unlinks and frees every area of owner (priority -1: of any priority), then drops the owner's
// queued decisions.
void HitArea_RemoveOwner(void* owner, int32_t priority);

// Hover off on every area that reports hover (the interpreter level changed).
void HitArea_ClearAllHover();
// ClearHover on every enabled, undragged widget area (kind below 32) that reports hover.
void HitArea_ClearWidgetHover();
// The first enabled, undragged widget area (kind below 32) with an item at (x, y); null.
CHitArea* HitArea_FindAt(int32_t x, int32_t y, int32_t level);

// A press on a draggable area: it (a scroll bar starting its own drag at x, y) is hovered and
// dragged; every other area loses its hover and waits.
void HitArea_BeginDrag(CHitArea* area, int32_t x, int32_t y);
// Ends the drag (a dragged scroll bar ends its own).
void HitArea_EndDrag();
bool HitArea_IsDragging();

// The decision queue, oldest first. Queue: false when the node cannot be allocated. Pop: the
// oldest code (0 when empty), its value to *value when given.
bool HitArea_QueueDecision(void* owner, int32_t code, int32_t value);
int32_t HitArea_PopDecision(int32_t* value);

// Left-button release: what the hovered area decides, with its four values (group, entry,
// value, mode target), zero unless set. Without a hovered area, each menu panel is offered the
// click beside it; 1 when one took it, else 0.
int32_t HitArea_DecideClick(int32_t values[4]);
// Left-button press: 9 when the press on a hovered scroll bar's track moved its thumb there
// ({bar id, hovered item, 0, 0}), 21 on a hovered touch area, 23 on the hovered mini-game board,
// else 0.
int32_t HitArea_DecideDragStart(int32_t x, int32_t y, int32_t level, int32_t values[4]);
// A pointer move to (x, y): drag steps while dragging; otherwise the hover moves to the first
// widget area under the pointer, then panel strips and click rectangles the pointer reached
// act. True when decisions were queued.
bool HitArea_OnMouseMove(int32_t x, int32_t y, int32_t level);

// Empty list, no drag, empty queue (engine start; nothing is freed).
void HitArea_ResetList();
// Frees the queue and every area (shutdown).
void HitArea_FreeAll();
