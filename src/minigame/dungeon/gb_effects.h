// The dungeon battle's effects: sprite-sheet animations drawn frame by frame into a board
// slot's graphic, and the groups of five sprites that show a rising, fading number (damage,
// heal) or the miss label.
#pragma once

#include <cstdint>

struct GRAPHICCACHEENTRY;

inline constexpr int32_t kGbEffectCell = 360;    // cells are 360 pixels wide
inline constexpr int32_t kGbEffectColumns = 6;   // six to a row
inline constexpr int32_t kGbHitNumberFrames = 37;

class CMiniGameGBEffect {
 public:
  CMiniGameGBEffect() = default;
  virtual ~CMiniGameGBEffect() = default;

  // The slot shows cells of the picture (360 x 360); sound null or empty plays nothing.
  void Setup(int32_t slot, GRAPHICCACHEENTRY* picture, int32_t frames, const char* sound);
  void SetupSized(int32_t slot, GRAPHICCACHEENTRY* picture, int32_t frames, int32_t cellHeight, const char* sound);
  // Places the slot and runs: the first frame shows after delay updates, each frame for two.
  void Start(float x, float y, int32_t delay, bool loop);
  void Stop();
  void Update();
  // The source point of a frame's cell.
  static void FrameCell(int32_t frame, int32_t cellHeight, int32_t* x, int32_t* y);

  uint8_t active = 0;
  int32_t slot = 0;
  GRAPHICCACHEENTRY* picture = nullptr;
  int32_t frameCount = 0;
  int32_t cellHeight = kGbEffectCell;
  float x = 0.0f, y = 0.0f;
  int32_t tick = 0, delay = 0;
  uint8_t loop = 0;
  char sound[64] = {};
};

// Kinds of a hit-number group.
enum : int32_t { GBHIT_MISS = 0, GBHIT_PLAIN = 2, GBHIT_STRONG = 3, GBHIT_TAKEN = 4, GBHIT_HEAL = 5 };

// The digit cells of the hit numbers on the battle sheet: digit d of a kind sits at
// (x + d x width, y). The template slots' descriptors show digit 0.
struct GBDIGITCELLS {
  int32_t x, y, width, height;
};
// Kinds 2 to 5 (plain, strong, taken, heal); null for another kind.
const GBDIGITCELLS* GB_HitDigitCells(int32_t kind);

// A number of up to four digits: which places show (thousands first); the value is limited to
// 0 .. 9999, the units always show and a higher place shows from its value on.
struct GBHITDIGITS {
  int32_t digits[4];
  bool shown[4];
};
GBHITDIGITS GB_HitDigits(int32_t value);

class CGBHitEffect {
 public:
  // Thousands, hundreds, tens, units and the label.
  void SetSlots(const int32_t slotNumbers[5]);
  void Clear();
  // Copies the kind's templates into the group's slots, at the cell's offset (cells 1-9 of
  // the target grid; others move by (0, 100)); the group stays still until Start.
  void Show(int32_t kind, int32_t value, int32_t cell);
  void Start();
  // 16 frames rising 5 pixels and fading in, 12 rising 1, 8 rising 1 and fading out, then the
  // group frees its slots.
  void Update();

  int32_t slots[5] = {};
  int32_t frame = 0;
  uint8_t active = 0;
};
