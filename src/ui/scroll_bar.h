// Scroll bars: sliders whose value the script reads back through a target.
#pragma once

#include <cstdint>

#include "graphics/anm.h"

struct CDisplayObject;
struct CHitArea;

inline constexpr int32_t kScrollBarSlots = 32;
inline constexpr int32_t kScrollNameBytes = 32;

// Descriptor flags.
inline constexpr int32_t kScrollBarPlaced = 0x01;      // bar position and hit rectangle given
inline constexpr int32_t kScrollThumbPlaced = 0x02;    // thumb position, hit rectangle and travel given
inline constexpr int32_t kScrollRangeGiven = 0x04;
inline constexpr int32_t kScrollStepsGiven = 0x08;
inline constexpr int32_t kScrollTakesKeys = 0x10;      // the keys and the wheel go to the bar
inline constexpr int32_t kScrollExtraOption = 0x20;
// Item descriptor flags: position and hit rectangle given; the image on its own definition's layer.
inline constexpr int32_t kScrollItemPlaced = 0x01;
inline constexpr int32_t kScrollItemOwnLayer = 0x100;

// Target kinds.
enum : int32_t {
  kScrollTargetNone = 0,
  kScrollTargetVariable = 1,  // the target is an operand word naming a script variable
  kScrollTargetScroll = 2,    // the position of a display object
  kScrollTargetAlpha = 3,     // the opacity of a display object
  kScrollTargetBgm = 4,
  kScrollTargetVoice = 5,
  kScrollTargetSe = 6,
  kScrollTargetVoice2 = 7,    // voices of id -2
  kScrollTargetSe2 = 8,
};

// A scroll bar's description, kept whole with the bar's saved state: 188 bytes, every field a
// little-endian word at a fixed offset. The two object slots are zero in every stored copy; the
// bar keeps its objects itself.
struct SCROLLBARDESC {
  int32_t flags;                   // 0
  int32_t orientation;             // 4: the value grows 0 down, 1 right, 2 up, 3 left
  char barImage[kScrollNameBytes];    // 8
  int32_t barHit[4];               // 40: left and top insets, width, height
  char thumbImage[kScrollNameBytes];  // 56
  int32_t thumbHit[4];             // 88
  int32_t barX, barY;              // 104
  int32_t thumbX, thumbY;          // 112: the thumb at value 0
  int32_t travel;                  // 120
  int32_t lineStep;                // 124
  int32_t pageStep;                // 128
  int32_t rangeHigh;               // 132
  int32_t rangeLow;                // 136
  int32_t targetKind;              // 140
  int32_t target;                  // 144
  uint32_t barObjectSlot;          // 148: always 0
  uint32_t thumbObjectSlot;        // 152: always 0
  int32_t barRect[4];              // 156: screen hit rectangles
  int32_t thumbRect[4];            // 172
};
static_assert(sizeof(SCROLLBARDESC) == 188);
inline constexpr uint32_t kScrollBarDescBytes = 188;

// A step button (or any image) attached to a bar: 88 bytes, stored like the bar's descriptor.
struct SCROLLITEMDESC {
  int32_t flags;               // 0
  int32_t action;              // 4: 1/2 +/- line, 3/4 +/- page, 5 start, 6 end, 0x800000 close
  char image[kScrollNameBytes];  // 8
  int32_t hit[4];              // 40: hit rectangle when given
  int32_t x, y;                // 56
  uint32_t objectSlot;         // 64: always 0
  int32_t rect[4];             // 68: screen hit rectangle
  int32_t state;               // 84: 0-5
};
static_assert(sizeof(SCROLLITEMDESC) == 88);
inline constexpr uint32_t kScrollItemDescBytes = 88;

// Stored forms, field by field.
void ScrollBarDesc_ToBytes(const SCROLLBARDESC& d, uint8_t out[kScrollBarDescBytes]);
void ScrollItemDesc_ToBytes(const SCROLLITEMDESC& d, uint8_t out[kScrollItemDescBytes]);

inline constexpr int32_t kScrollItems = 253;        // step buttons 0-252
inline constexpr int32_t kScrollCloseAction = 0x800000;
inline constexpr uint32_t kScrollBlockBytes = 196;      // a saved bar without items
inline constexpr uint32_t kScrollItemBlockBytes = 92;   // per item: its index and descriptor

// Item states; each asks the item's animation for a look once animations exist.
enum : int32_t {
  kScrollItemDisabled = 0,
  kScrollItemIdle = 1,
  kScrollItemHovered = 2,
  kScrollItemLeaving = 3,
  kScrollItemPressed = 4,
  kScrollItemAppearing = 5,
};

// A slider: a bar image, a thumb image and up to 253 step buttons, whose value (0 .. range,
// reported as minimum + value) is written to a target by ApplyValue. Its hit area (priority 19,
// owner kind 4) holds the step buttons as items 0-252, the thumb as 253 and the bar as 254.
// A range or a travel below 1 pins the value at 0 and the thumb at its start.
class CScrollBar : public CAnmEventListener {
 public:
  // Clip rectangle the screen, nothing hovered, hidden; the layer band is depth x 40.
  CScrollBar(int32_t id, int32_t depth);
  virtual ~CScrollBar();
  CScrollBar(const CScrollBar&) = delete;
  CScrollBar& operator=(const CScrollBar&) = delete;

  // Copies the description, makes the bar and the thumb (hidden) and sets range and steps by
  // the target kind; 0 when the bar was emptied or an image cannot be made (the description is
  // then dropped). Without both image names only the description is kept (1).
  int32_t Setup(const SCROLLBARDESC& desc);
  // minimum and range = maximum - minimum (maximum 0: the travel); false without a description.
  bool SetRange(int32_t minimum, int32_t maximum);
  bool SetSteps(int32_t line, int32_t page);
  // Writes the line and page steps; false (outputs unchanged) when they are not set.
  bool GetSteps(int32_t* line, int32_t* page);
  // Attaches a step button; 1 added, 0 failed.
  int32_t AddItem(const SCROLLITEMDESC& desc);
  // Hit rectangles are cut to it.
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // value - minimum, clamped to 0 .. range; places the thumb. The target is not written.
  void SetValue(int32_t value);
  int32_t Value() const { return value_; }
  int32_t Minimum() const { return min_; }
  int32_t Maximum() const { return range_; }
  // Writes minimum + value to the bar's target. 1.
  int32_t ApplyValue();

  // Thumb drags: BeginDrag is ignored while one runs; Drag answers whether one runs; EndDrag
  // snaps the thumb to the value and answers whether one ran.
  void BeginDrag(int32_t x, int32_t y);
  bool Drag(int32_t x, int32_t y);
  bool EndDrag();
  // A press on the bar: the thumb centred on the point, the value in proportion; true when the
  // thumb's hit rectangle still meets the clip rectangle.
  bool JumpTo(int32_t x, int32_t y);
  // Page Up, Page Down, Home, End and the arrows of the bar's axis step the value; minimum +
  // the value, -1 for other keys or without a description. The target is not written.
  int32_t OnKey(int32_t key);
  // One wheel message (wParam of WM_MOUSEWHEEL) moves one line step whatever its notches;
  // minimum + the value, 0 for less than a notch. The target is not written.
  int32_t OnWheel(uintptr_t wParam);

  // Hover: -1 none, -2 item 0 when none is hovered.
  void Select(int32_t item);
  bool HasSelection() const { return hovered_ >= 0; }
  int32_t Hovered() const { return hovered_; }
  // A click on item (-2 the hovered one): 0 after a step, kScrollCloseAction for a close item,
  // -1 when nothing was done (nothing or the thumb or bar hovered, no description, a drag ended).
  int32_t Decide(int32_t item);
  // The item's state (0-5); apply 0 only records it (the end of an animation).
  void SetItemState(int32_t item, int32_t state, int32_t apply);
  int32_t ItemState(int32_t item) const;

  void Show();
  void Hide();
  // 1 while shown.
  int32_t IsShown() const { return shown_; }
  // Moves bar, thumb and items; false without a description.
  bool MoveBy(int32_t dx, int32_t dy);
  // Every image to layer level x 40 + 29 and the hit area to the level (negative: 0).
  void SetDepth(int32_t level);
  // The animation players set this word before they report an item's end (SetItemState with
  // apply 0); nothing else reads it.
  void MarkAnimationStarted() { animationReported_ = 1; }
  // The animations of item have run up to the event it sent: the item goes to state 1 (event
  // kind 2) or 2 (kind 8), marked as reported by its animation.
  void OnAnmEventReached(uint32_t kind, int32_t item) override;
  // The keys and the wheel go to this bar.
  bool TakesKeys();
  // The saved block (196 + 92 per item); a null buffer only measures; 0 without a description.
  uint32_t Serialize(uint8_t* buffer) const;
  // Deletes items, thumb and bar and drops the description; the bar is then unusable.
  void RemoveAll();

  int32_t Id() const { return id_; }
  bool Dragging() const { return dragging_ != 0; }
  const SCROLLBARDESC* Description() const { return desc_; }
  CDisplayObject* ThumbObject() const { return thumb_; }
  CDisplayObject* BarObject() const { return bar_; }
  void ThumbPosition(int32_t* x, int32_t* y) const {
    *x = thumbX_;
    *y = thumbY_;
  }

 private:
  struct ITEM {
    SCROLLITEMDESC desc;
    CDisplayObject* object;
  };
  void ClearParts();
  bool Vertical() const;
  bool Reversed() const;
  void PlaceThumb();
  void SetHitItem(const int32_t rect[4], int32_t item);
  void EnsureHitArea();
  void MoveThumbTo(int32_t along);
  void SetFromAxis(int32_t along);
  int32_t Clamp(int64_t v) const;
  int32_t Result() const { return min_ + value_; }

  int32_t valid_ = 1;
  int32_t hovered_ = -1;
  int32_t animationReported_ = 0;
  int32_t value_ = 0;
  int32_t min_ = 0;
  int32_t range_ = 0;
  int32_t thumbX_ = 0, thumbY_ = 0;
  int32_t dragging_ = 0;
  int32_t dragStartX_ = 0, dragStartY_ = 0;
  int32_t dragThumbX_ = 0, dragThumbY_ = 0;
  int32_t id_;
  CHitArea* hit_ = nullptr;
  int32_t clip_[4] = {0, 0, 1280, 720};
  int32_t shown_ = 0;
  int32_t level_;
  SCROLLBARDESC* desc_ = nullptr;
  CDisplayObject* bar_ = nullptr;
  CDisplayObject* thumb_ = nullptr;
  ITEM* items_[kScrollItems] = {};
};

// The script's scroll bars by slot; null = empty.
extern CScrollBar* ScrollBars[kScrollBarSlots];
