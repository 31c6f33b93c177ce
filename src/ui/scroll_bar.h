// Scroll bars. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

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

class CScrollBar {
 public:
  CScrollBar(int32_t id, int32_t depth);
  virtual ~CScrollBar();
  CScrollBar(const CScrollBar&) = delete;
  CScrollBar& operator=(const CScrollBar&) = delete;

  // Copies the description, makes the bar and the thumb and sets range and steps; 0 when an
  // image cannot be made.
  int32_t Setup(const SCROLLBARDESC& desc);
  // Attaches an item; 1 added, 0 failed.
  int32_t AddItem(const SCROLLITEMDESC& desc);
  void Show();
  void Hide();
  // 1 while shown.
  int32_t IsShown() const { return shown_; }
  // Moves bar, thumb and items; false without a description.
  bool MoveBy(int32_t dx, int32_t dy);
  // Hit rectangles are cut to it.
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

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

 private:
  int32_t id_;
  int32_t depth_;
  int32_t value_ = 0;
  int32_t shown_ = 0;
};

// The script's scroll bars by slot; null = empty.
extern CScrollBar* ScrollBars[kScrollBarSlots];
